#pragma once
// What every benchmark program shares: Qt started without a display, a fresh
// database on either back end, and the back ends this run can reach.
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// The back ends of this run: SQLite always, PostgreSQL when PAYROLL_TEST_PGHOST
// names a server.
std::vector<db::Backend> backends();
const char* backendName(db::Backend backend);

// A new, empty database of the given name on the back end, dropped again when
// the object goes. With `schema`, every declared table of the program is made.
class FreshDatabase {
public:
    FreshDatabase(db::Backend backend, const QString& name, bool schema = false);
    ~FreshDatabase();
    db::Connection& connection() { return *connection_; }
    const db::Settings& settings() const { return settings_; }

private:
    db::Settings settings_;
    std::unique_ptr<db::Connection> connection_;
};

// Starts Qt and registers the program's tables; call first in main().
void start(int& argc, char** argv);

// A benchmark program's main(): Qt and the tables, then `registerRuns` (when
// given) with the program's arguments, then Google Benchmark.
int run(int& argc, char** argv, const std::function<void(int argc, char** argv)>& registerRuns = {});

}  // namespace bench

// A main() for a benchmark program: Qt and the tables first, then Google
// Benchmark.
#define PAYROLL_BENCHMARK_MAIN()       \
    int main(int argc, char** argv)    \
    {                                  \
        return bench::run(argc, argv); \
    }
