#pragma once
// Work that one workstation at a time may do on a database (a month's pay of
// one pay book): a second workstation that starts it waits until the first
// one's transaction has ended, and is asked all the while whether to go on
// waiting, so that its operator sees why and can stop.
#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace db {

enum class LockMode {
    Exclusive,  // one session at a time
    Shared,     // any number of sessions at once, none while one holds it exclusively
};

struct WorkLock {
    QString work;  // the same text on every workstation: "pay month"
    int item = 0;  // which one of that work: 202106 for June 2021
    LockMode mode = LockMode::Exclusive;
};

// Takes `lock` for the transaction running on `connection`, which holds it
// until it ends; taken again by the same transaction it is simply held.
// While another session's transaction holds it, `keepWaiting` is asked at
// once and then every kWaitPollMs; when it says no, nothing is taken and the
// result is false.
//
// On PostgreSQL an advisory lock of the transaction. On SQLite the
// database's one write lock, which the transaction took as it began (give
// the Transaction the same `keepWaiting`), stands for every work lock.
bool takeWorkLock(Connection& connection, const WorkLock& lock, const std::function<bool()>& keepWaiting);

}  // namespace db
