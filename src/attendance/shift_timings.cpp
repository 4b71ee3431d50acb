/*
 * Turns the rows of tblShiftMaster into space-separated text lines and keeps them in the list
 * shared through shell::timeOffice(). LoadShiftTimings starts the run on the main connection;
 * readShiftTimings clears the list and appends one line per row, in whatever order the query
 * returns them. The cell helpers throw db::Error for a missing column or an unusable value, and
 * that error ends the run and reaches LoadShiftTimings, which shows it.
 */
#include "attendance/shift_timings.h"

#include "platform/db/dialect.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"

#include <QApplication>
#include <cmath>

namespace attendance {
namespace {

QVariant column(const db::Row& row, const QString& name)
{
    if (!row.has(name))
        throw db::Error(QStringLiteral("The column %1 is missing from tblShiftMaster.").arg(name));
    return row.value(name);
}

QString timeText(const db::Row& row, const QString& name)
{
    const QVariant v = column(row, name);
    if (v.isNull())
        return {};
    const QTime t = db::dialect::timeOf(v);
    if (!t.isValid())
        throw db::Error(QStringLiteral("The %1 of a shift is not a time of day.").arg(name));
    return t.toString(QStringLiteral("HH:mm"));
}

// Rounds to a whole number and pads with zeros after the sign: 15 at width 3 gives "015", -5 at
// width 2 gives "-05". More digits than the width are kept whole.
QString paddedNumber(const db::Row& row, const QString& name, int width)
{
    const QVariant v = column(row, name);
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("The %1 of a shift is not a number.").arg(name));
    const long long n = std::llround(d);
    const QString digits = QString::number(std::llabs(n)).rightJustified(width, '0');
    return n < 0 ? '-' + digits : digits;
}

}  // namespace

QString shiftTimingLine(const db::Row& shift)
{
    // A null value still takes its place as an empty field, so two spaces then stand together and
    // the fields keep their order when split on single spaces.
    const QStringList fields = {column(shift, "Shift").toString(),
                                timeText(shift, "StartTime"),
                                timeText(shift, "EndTime"),
                                timeText(shift, "LunchTime"),
                                timeText(shift, "LunchEndTime"),
                                column(shift, "ShiftPosition").toString().left(1),
                                paddedNumber(shift, "LunchDeduction", 2),
                                paddedNumber(shift, "OtStartAfter", 3),
                                paddedNumber(shift, "OtDeductAfter", 4),
                                paddedNumber(shift, "OtDeductHrs", 3)};
    return fields.join(' ');
}

void readShiftTimings(db::Connection& c)
{
    QStringList& lines = shell::timeOffice().shiftTimingLines;
    lines.clear();
    for (const db::Row& row : c.query("SELECT * FROM tblShiftMaster"))
        lines << shiftTimingLine(row);
}

void LoadShiftTimings()
{
    try {
        readShiftTimings(shell::gcnPayroll());
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace attendance
