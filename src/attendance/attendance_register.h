#pragma once
// The hand-kept attendance register: a month of day codes per employee and
// the counts they give.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace attendance {

struct RegisterCounts {
    double wo = 0, pre = 0, abs = 0, hld = 0, el = 0, cl = 0, sl = 0, leave = 0, other = 0;
};

// Counts the days' codes, each by the first rule it matches; an empty or
// unknown code is other leave (half of one with "H_").
RegisterCounts countDays(const QStringList& codes);

// The code a list entry writes into a day: "Present P" gives "P" (a half:
// "H_P"); absent, weekly off and holiday are whole days either way; a leave
// code, and "Leave L", give their code or "H_" and it.
QString dayCode(const QString& entry, bool half);

// The list of entries: the fixed ones around the leave master's codes.
QStringList dayCodeEntries(db::Connection& conn);

struct RegisterSelection {
    explicit RegisterSelection(db::Fragment employees) : employees(std::move(employees)) {}

    QString paycodeFrom, paycodeTo;       // trimmed
    QString companyCode, departmentCode;  // empty: all
    // The employees the window may write for, as a condition on
    // tblEmployee's columns: the login's. No default, so that a window
    // cannot forget them.
    db::Fragment employees;
};

// One row per chosen employee for the month: the 31 day texts as given and
// the counts of the month's own days, replacing the month's row. One
// transaction; returns the employees written. Raises db::Error.
int processRegister(db::Connection& conn, const QDate& month, const QStringList& dayTexts,
                    const RegisterSelection& selection);

}  // namespace attendance
