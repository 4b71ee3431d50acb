#pragma once
// A way to the test's PostgreSQL server through a socket of the test's own,
// which can lose the server just as a chosen statement is sent: every session
// it carries is cut and it lets no session through again, as when the
// server's machine stops between two statements of one command. Or it ends
// only the session that sends the statement, as a restart of the server or
// an administrator ends it, and lets new sessions through at once. The
// server itself is never touched.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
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
    // From now on, the session that sends the first message for which `at`
    // answers true is ended without a word to it: before the message goes
    // or, `afterItsAnswer`, once the server's whole answer to it has come
    // back, so that the session is found gone only by its next statement.
    // New sessions go through as ever.
    void endAt(std::function<bool(const QByteArray& message)> at, bool afterItsAnswer);
    // From now on, the first message for which `at` answers true goes to the
    // server, but its session never hears the answer: the session is ended
    // once the server has answered in full (whatever the message stored is
    // stored by then), or after kAnswerAwaited should no whole answer come.
    void loseTheAnswerTo(std::function<bool(const QByteArray& message)> at);
    bool ended() const { return ended_; }

    // How long a session whose answer is lost waits for the server to end
    // its answer: past it the test fails on what it finds, and never hangs.
    static constexpr std::chrono::seconds kAnswerAwaited{30};

private:
    // What meeting `at_` does: cut every session, or end the one that met it.
    enum class Meeting { Cut, EndBefore, EndAfter, EndInPlaceOfTheAnswer };
    void carry();
    // What the message meets: nothing, or the moment set by cutAt or endAt.
    std::optional<Meeting> meeting(const QByteArray& message);
    db::Settings server_;
    QTemporaryDir folder_;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    std::mutex mutex_;
    std::function<bool(const QByteArray&)> at_;
    Meeting meeting_ = Meeting::Cut;
    std::atomic<bool> cut_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace test
