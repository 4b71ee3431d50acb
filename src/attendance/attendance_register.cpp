/*
 * Turns a month of day codes into counts and stores both in the attendance register. The list
 * entries a user picks from become short codes through dayCode, countDays adds those codes up, and
 * processRegister writes the same days and counts for each selected employee. Codes are plain text
 * throughout, so the spellings dayCode produces must stay those that countDays recognises.
 */
#include "attendance/attendance_register.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"

namespace attendance {

RegisterCounts countDays(const QStringList& codes)
{
    RegisterCounts c;
    for (const QString& raw : codes) {
        // Case and outer spaces do not matter: " h_cl " is counted as "H_CL".
        const QString code = raw.trimmed().toUpper();
        const bool half = code.startsWith(QStringLiteral("H_"));
        const QString kind = half ? code.mid(2) : code;
        const double part = half ? 0.5 : 1;
        if (kind == QStringLiteral("P")) {
            c.pre += part;
            // The other half of a half-present day is an absence: "H_P" adds 0.5 to pre and 0.5 to
            // abs.
            if (half)
                c.abs += part;
        } else if (kind == QStringLiteral("A")) {
            c.abs += part;
        } else if (kind == QStringLiteral("HLD")) {
            c.hld += part;
        } else if (kind == QStringLiteral("WO")) {
            c.wo += part;
        } else if (kind == QStringLiteral("EL") || kind == QStringLiteral("CL") || kind == QStringLiteral("SL")) {
            (kind == QStringLiteral("EL") ? c.el : kind == QStringLiteral("CL") ? c.cl : c.sl) += part;
            // Named leave goes into its own count and the total, so "H_CL" adds 0.5 to both cl and
            // leave; a plain "L" reaches only the total.
            c.leave += part;
        } else if (kind == QStringLiteral("L")) {
            c.leave += part;
        } else {
            c.other += code.contains(QStringLiteral("H_")) ? 0.5 : 1;
        }
    }
    return c;
}

QString dayCode(const QString& entry, bool half)
{
    const QString e = entry.trimmed();
    static const QStringList wholeEither = {"Absent A", "WeeklyOff WO", "Holy Day HLD"};
    // The code is the part after the last space, so "Holy Day HLD" gives "HLD"; returning here
    // keeps the half prefix off.
    if (wholeEither.contains(e))
        return e.section(u' ', -1);
    const QString code = e == QStringLiteral("Present P") ? QStringLiteral("P")
                         : e == QStringLiteral("Leave L") ? QStringLiteral("L")
                                                          : e;
    return half ? QStringLiteral("H_") + code : code;
}

QStringList dayCodeEntries(db::Connection& conn)
{
    QStringList entries = {"Present P", "Absent A", "WeeklyOff WO", "Holy Day HLD"};
    for (const auto& r : conn.query("SELECT LeaveCode FROM tblLeaveMaster"))
        entries << r.text(0).trimmed();
    entries << "Leave L";
    return entries;
}

int processRegister(db::Connection& conn, const QDate& month, const QStringList& dayTexts, const RegisterSelection& s)
{
    const QDate first(month.year(), month.month(), 1);
    QString sql = "SELECT PAYCODE FROM tblEmployee WHERE PAYCODE BETWEEN ? AND ? AND " + s.employees.sql;
    db::Params params = db::Params{s.paycodeFrom, s.paycodeTo} + s.employees.params;
    if (!s.companyCode.isEmpty()) {
        sql += " AND COMPANYCODE = ?";
        params << s.companyCode;
    }
    if (!s.departmentCode.isEmpty()) {
        sql += " AND DEPARTMENTCODE = ?";
        params << s.departmentCode;
    }
    const auto employees = conn.query(sql + " ORDER BY PAYCODE", params);
    // The counts are those of the month's own days.
    const RegisterCounts c = countDays(dayTexts.mid(0, first.daysInMonth()));
    QStringList columns = {"PayCode"};
    for (int d = 1; d <= 31; ++d)
        columns << QStringLiteral("Day%1").arg(d);
    columns << "WO"
            << "PRE"
            << "ABS"
            << "HLD"
            << "EL"
            << "CL"
            << "SL"
            << "LEAVE"
            << "OTHERLEAVE"
            << "Mon_Year";
    QStringList marks;
    // One placeholder per column, so the statement stays in step when a column is added above.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << "?";
    const auto [start, end] = db::dialect::monthRange(first);
    db::Transaction tx(conn);
    db::Statement remove(conn,
                         "DELETE FROM TblAttendanceRegister WHERE PayCode = ? AND Mon_Year >= ? AND Mon_Year < ?");
    db::Statement insert(
        conn, "INSERT INTO TblAttendanceRegister (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    for (const auto& e : employees) {
        const QString code = e.text(0).trimmed();
        // Deleting by month range removes the old row whichever day of the month its Mon_Year
        // holds.
        remove.execute({code, start, end});
        db::Params row{code};
        // A day missing from a short list is stored as empty text. Texts past the month's end are
        // stored but not counted: in a 30-day month the 31st has no effect on the counts.
        for (int d = 0; d < 31; ++d)
            row << dayTexts.value(d);
        // Values are bound by position, so this order must match the column list above.
        row << c.wo << c.pre << c.abs << c.hld << c.el << c.cl << c.sl << c.leave << c.other << first;
        insert.execute(row);
    }
    tx.commit();
    return int(employees.size());
}

}  // namespace attendance
