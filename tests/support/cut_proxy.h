#pragma once
// A way to the test's PostgreSQL server through a socket of the test's own,
// which can lose the server just as a chosen statement is sent: every session
// it carries is cut and it lets no session through again, as when the
// server's machine stops between two statements of one command. The server
// itself is never touched.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace test {

class CutProxy {
public:
    // To the server of `server` (a socket folder or a host, and a port).
    explicit CutProxy(const db::Settings& server);
    ~CutProxy();
    CutProxy(const CutProxy&) = delete;
    CutProxy& operator=(const CutProxy&) = delete;

    // `server` with the proxy in the place of the server.
    db::Settings settings() const;
    // From now on, the first message a session sends for which `at` answers
    // true goes nowhere: the server is out of reach from then on.
    void cutAt(std::function<bool(const QByteArray& message)> at);
    bool cut() const { return cut_; }
    // The server within reach again for new sessions.
    void mend();

private:
    void carry();
    bool cutting(const QByteArray& message);
    db::Settings server_;
    QTemporaryDir folder_;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    std::mutex mutex_;
    std::function<bool(const QByteArray&)> at_;
    std::atomic<bool> cut_{false};
    std::thread thread_;
};

}  // namespace test
