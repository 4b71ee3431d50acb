#pragma once
// A run's hold on its connection's session, for as long as the run uses the
// work tables it made there.
#include "platform/db/connection.h"

namespace db {

// A run that makes its session's work tables (useSessionTable) holds that
// session from before it makes them until it ends. The tables go with their
// session: a statement sent on another would read or write the shared
// tables of their names, printing or storing what the run never wrote. While
// this lives, a session lost is not opened again by itself: every statement
// fails as one sent to a server out of reach (unreachableText), having
// changed nothing, or says that a change on its way may have been saved; the
// run stops at its first failure and prints nothing. The first command once
// the run has ended opens the connection again, and the next run makes its
// tables anew. Made as the run begins, it first opens again a session lost
// before it, which held nothing of the run.
class SameSession {
public:
    explicit SameSession(Connection& connection);
    ~SameSession();
    SameSession(const SameSession&) = delete;
    SameSession& operator=(const SameSession&) = delete;
    // Whether the session it holds is known gone: nothing more of the run
    // can go in.
    bool lost() const;

private:
    Connection& connection_;
    quint64 session_;
};

}  // namespace db
