#pragma once
// Work beside other workstations: how a transaction shows that it waits for
// another workstation's writing, what a command says when a connection the
// server ended cannot be opened again, and a key another workstation stored
// first.
#include <QString>
#include <functional>
#include <memory>

namespace db {

// Made when a transaction's first try finds SQLite's write lock held by
// another workstation and its caller gave no keepWaiting of its own; asked
// before each next try (false stops the wait: WaitStopped, nothing begun);
// destroyed when the wait is over.
class Waiting {
public:
    virtual ~Waiting() = default;
    virtual bool keepWaiting() = 0;
};

// Registered once by the program. `show` may give nothing (work off the
// thread that shows windows); such a transaction, and every one while
// nothing is registered, waits the connection's busy time instead.
void registerWaiting(std::function<std::unique_ptr<Waiting>()> show);

// What a command says when the connection the server ended (a restart, a
// terminated session) cannot be opened again: the server's reason, and how
// to go on. Every command tries to connect again first.
QString unreachableText(const QString& reason);

class Error;
// Whether a write failed because a row with the same key is stored: on
// PostgreSQL, one that another workstation committed after this one looked
// for it and before its own insert went.
bool isDuplicateKey(const Error& e);

}  // namespace db
