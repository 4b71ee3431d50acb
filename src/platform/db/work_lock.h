#pragma once
// Work that one workstation at a time may do on a database (a month's pay of
// one pay book): a second workstation that starts it waits until the first
// one's transaction has ended, and is asked all the while whether to go on
// waiting, so that its operator sees why and can stop.
#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace db {

struct WorkLock {
    QString work;  // the same text on every workstation: "pay month pay_result"
    int item = 0;  // which one of that work: 202106 for June 2021
};

// How often a waiting workstation looks again, and asks whether to go on.
constexpr int kWorkLockPollMs = 100;

// Takes `lock` for the transaction running on `connection`, which holds it
// until it ends; taken again by the same transaction it is simply held.
// While another session's transaction holds it, `keepWaiting` is asked at
// once and then every kWorkLockPollMs; when it says no, nothing is taken and
// the result is false.
//
// On PostgreSQL an advisory lock of the transaction. On SQLite the
// database's own write lock, which stands for every lock at once: take it
// as the transaction's first statement, before anything is read, since a
// transaction that has read keeps the writer it waits for from committing.
bool takeWorkLock(Connection& connection, const WorkLock& lock, const std::function<bool()>& keepWaiting);

}  // namespace db
