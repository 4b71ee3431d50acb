#pragma once
// The attendance summary work tables of a session: a period's totals per
// employee and shift (mShiftAttendance), the month's grid of days per
// employee (mGen1 for days 1 to 15, mGen2 for 16 to 31), and the per-user
// table of each day's punches in records of four. Each operation empties and
// refills its table in one transaction; a failure is shown and leaves the
// table as it was. Other workstations never see this session's rows.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace attendance {

inline const QString kNoData = QStringLiteral("No Data Present For This Report");
inline const QString kWorkTableFailed = QStringLiteral("Failed to create temperory table");

// A period's day as the tables print it: "01/Mar/2021".
QString periodText(const QDate& day);

// One row per employee and shift of the period's register days (the weekly
// offs that sort after a shift count in that shift's row), with the sums of
// the days. False, after a message, when the period has no day or the
// table could not be filled.
bool BuildShiftAttendance(db::Connection& connection, const QDate& from, const QDate& to);

// One mGen1 and one mGen2 row per employee: the columns of each register
// day of the period under its day of the month, the day numbers alone for
// the days between, and the period's totals. A period without days leaves
// both tables as they were. False after a message.
bool BuildAttendanceGrid(db::Connection& connection, const QDate& from, const QDate& to);

// Makes this session's per-user punch table (gstrRunTimeMTable) afresh.
// False after a message.
bool CreateRunTimeTable(db::Connection& connection);

// Adds to the per-user table, for every employee and day of the period, the
// day's gathered punches in records of four. False after a message.
bool FillRunTimePunches(db::Connection& connection, const QDate& from, const QDate& to);

}  // namespace attendance
