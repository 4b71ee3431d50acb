/*
 * Turns the texts of a shift's boxes into computed hours, refusals and a row of tblShiftMaster,
 * and a stored row back into texts. Calculate_Hrs rewrites the derived boxes of a ShiftEntry in
 * place, ShiftValidate then reads the entry and returns the first refusal, and saveShift converts
 * it to times of day and whole minutes. saveShift does not repeat the checks on the code or on
 * empty boxes, so ShiftValidate has to run before it. loadShift reverses the conversion, with
 * minutesText and minutesOf as the two directions for durations.
 */
#include "masters/shift_master.h"

#include "platform/db/dialect.h"
#include "shell/helpers.h"

#include <QTime>
#include <cmath>
#include <stdexcept>

namespace masters {

QString minutesText(double minutes)
{
    // Both number texts carry 15 significant digits, because QString::number would otherwise round
    // to six.
    return shell::FormatTimeText(QString::number(shell::MinutesToHourMin(QString::number(minutes, 'g', 15)), 'g', 15));
}

bool isValidTime(const QString& text)
{
    const QString t = text.trimmed();
    const int colon = t.indexOf(':');
    // The colon must stand at index 1 or 2 with exactly two characters after it: "9:05" and
    // "09:05" go on to the range check, while "9:5" and "0905" fail here.
    if (colon < 1 || colon > 2 || t.size() - colon - 1 != 2)
        return false;
    bool okH = false, okM = false;
    const int h = t.left(colon).toInt(&okH);
    const int m = t.mid(colon + 1).toInt(&okM);
    return okH && okM && h >= 0 && h < 24 && m >= 0 && m < 60;
}

bool isEmptyTimeBox(const QString& text)
{
    // Only the mask's colon and blanks count as empty. "00:00" leaves "0000" and is therefore a
    // filled box.
    QString t = text;
    t.remove(':');
    return t.trimmed().isEmpty();
}

bool insideShift(const QString& point, const QString& start, const QString& end)
{
    // Texts are compared, not numbers, which gives the order of time only while all three are
    // padded to two-digit hours: "9:00" would sort after "10:00". Both ends are excluded, so
    // nothing lies inside a shift whose start equals its end.
    if (start <= end)
        return point > start && point < end;
    // For 22:00 to 06:00, "23:30" passes by the start and "02:00" by the end, while "12:00" passes
    // neither.
    return point > start || point < end;
}

namespace {
int minutesOf(const QString& text)
{
    // Rounds instead of casting directly, since a cast would cut a value just below a whole minute
    // down to the minute before.
    return int(std::lround(shell::TimeToMinutes(text)));
}
}  // namespace

void Calculate_Hrs(ShiftEntry& s, const QString& option)
{
    // While the end box holds no time of day, the shift hours stay as they were.
    if (isValidTime(s.endTime)) {
        const int start = minutesOf(s.startTime);
        const int end = minutesOf(s.endTime);
        // An end before the start belongs to the next day, so a day's 1440 minutes are added:
        // 22:00 to 06:00 gives 360 + 1440 - 1320 = 480, shown as "08:00". Equal times give
        // "00:00", which ends the calculation below.
        s.shiftHours = minutesText(s.startTime <= s.endTime ? end - start : end + 1440 - start);
    }
    if (option != "Lunch" || s.shiftHours == "00:00")
        return;
    // A lunch that runs past midnight wraps to the new day: 23:45 plus 00:30 is 1455 minutes,
    // whose hour 24 is above 23, so 1440 comes off and 15 remains, "00:15".
    int lunchEnd = minutesOf(s.lunchStart) + minutesOf(s.lunchDuration);
    if (lunchEnd / 60 > 23)
        lunchEnd -= 24 * 60;
    s.lunchEnd = minutesText(lunchEnd);
    // Only the lunch end is tested against the shift. If it falls outside, or exactly on the start
    // or end, the lunch is dropped: in a shift from 09:00 to 17:00, a lunch at 16:45 of 00:30
    // would end at 17:15.
    if (!insideShift(s.lunchEnd, s.startTime, s.endTime)) {
        s.lunchEnd = "00:00";
        s.lunchDuration = "00:00";
    }
    // Comes after the reset above, so that a dropped lunch takes nothing off. With 09:00 to 17:30
    // and a lunch of 00:30, 510 - 30 leaves 480, "08:00".
    s.shiftHours = minutesText(minutesOf(s.shiftHours) - minutesOf(s.lunchDuration));
}

std::optional<CodeRefusal> ShiftValidate(db::Connection& c, const ShiftEntry& s, bool checkDuplicate)
{
    auto refuse = [](const QString& text, const QString& focus, ui::Icon icon = ui::Icon::Information) {
        return CodeRefusal{text, icon, ui::kPayrollTitle, focus};
    };
    // Trimmed just as saveShift trims it, so the duplicate check looks for the very code that an
    // insert would store.
    const QString code = s.code.trimmed();
    if (code.isEmpty())
        return refuse("Invalid Shift Code ", "txtShiftCode");
    if (code.compare("OFF", Qt::CaseInsensitive) == 0)
        return refuse(code + " is reserved for Weekly Off ", "txtShiftCode");
    if (code.compare("IGN", Qt::CaseInsensitive) == 0)
        return refuse(code + " is reserved for Ignorable shift employees", "txtShiftCode");
    // Codes compare and are stored without blanks on either side.
    if (checkDuplicate && c.exists("SELECT Shift FROM tblShiftMaster WHERE Shift = ?", {code}))
        return refuse("This Shift Code already exists in the table.", "txtShiftCode", ui::Icon::Exclamation);
    // The order of the rows is the order of the checks, and the first empty box decides the
    // message and the focus. The pointers refer into the caller's entry. The lunch end is not
    // listed here; it is checked with the times of day further down.
    const std::pair<const QString*, std::pair<const char*, const char*>> boxes[] = {
        {&s.startTime, {"txtStartTime", "Invalid Shift Start Time"}},
        {&s.endTime, {"txtShiftEndTime", "Invalid Shift End Time"}},
        {&s.lunchStart, {"txtShiftLunchStartTime", "Invalid Shift Lunch Start Time"}},
        {&s.lunchDuration, {"txtLunchDuration", "Invalid Shift Lunch End Time"}},
        {&s.shiftHours, {"txtShiftHours", "Invalid Shift End Time"}},
        {&s.lunchDeduction, {"txtLunchDeduction", "Invalid Shift Lunch Duration Time"}},
        {&s.otDeductAfter, {"txtOTdeductAfter", "Invalid Shift Overtime Duration After"}},
        {&s.otStartAfter, {"txtOTStartAfter", "Invalid Shift Overtime Start After"}},
        {&s.otDeduction, {"txtOTDeduct", "Invalid Shift Overtime Deduction"}},
    };
    for (const auto& [text, box] : boxes)
        if (isEmptyTimeBox(*text))
            return refuse(box.second, box.first);
    // A time of day that is no time cannot be stored; say so rather than
    // fail in the save.
    const std::pair<const QString*, const char*> times[] = {{&s.startTime, "txtStartTime"},
                                                            {&s.endTime, "txtShiftEndTime"},
                                                            {&s.lunchStart, "txtShiftLunchStartTime"},
                                                            {&s.lunchEnd, "txtShiftLunchEndTime"}};
    // Applies the same FormatTimeText and isValidTime as timeValue does, so that an entry accepted
    // here does not make saveShift throw for one of these four boxes.
    for (const auto& [text, box] : times)
        if (!isValidTime(shell::FormatTimeText(*text)))
            return CodeRefusal{"Time is not valid, format is HH:MM ", ui::Icon::Exclamation, ui::kPayrollTitle, box};
    return std::nullopt;
}

namespace {

// Converts one time box to the value stored for it. The check comes before QTime::fromString
// because that call reports a bad text only by returning an invalid QTime, which would otherwise
// travel on towards the database.
QDateTime timeValue(const QString& text)
{
    const QString t = shell::FormatTimeText(text);
    if (!isValidTime(t))
        throw std::invalid_argument("Time is not valid, format is HH:MM ");
    return db::dialect::timeOfDay(QTime::fromString(t, "HH:mm"));
}

}  // namespace

void saveShift(db::Connection& c, const ShiftEntry& s, bool isNew, const QString& key)
{
    // Names and values are matched by position alone, eleven of each. A column added or moved here
    // needs the same change in the values below.
    const QStringList columns = {"STARTTIME",     "ENDTIME",       "LUNCHTIME",      "LUNCHENDTIME",
                                 "LUNCHDURATION", "SHIFTDURATION", "LUNCHDEDUCTION", "OTDEDUCTAFTER",
                                 "OTSTARTAFTER",  "OTDEDUCTHRS",   "SHIFTPOSITION"};
    db::Params values = {timeValue(s.startTime),
                         timeValue(s.endTime),
                         timeValue(s.lunchStart),
                         timeValue(s.lunchEnd),
                         minutesOf(s.lunchDuration),
                         minutesOf(s.shiftHours),
                         minutesOf(s.lunchDeduction),
                         minutesOf(s.otDeductAfter),
                         minutesOf(s.otStartAfter),
                         minutesOf(s.otDeduction),
                         s.position};
    if (isNew) {
        // The code takes the first placeholder and the columns the rest, which is why it is put in
        // front of the values.
        c.execute("INSERT INTO tblShiftMaster (Shift, " + columns.join(", ") + ") VALUES (?" +
                      QString(", ?").repeated(columns.size()) + ")",
                  db::Params{s.code.trimmed()} + values);
        return;
    }
    QStringList sets;
    for (const QString& col : columns)
        sets << col + " = ?";
    // The key goes last because its placeholder stands in the WHERE clause, after those of the SET
    // list. Shift is not among the columns set, so an update leaves the stored code unchanged even
    // if the entry's code differs.
    values << key.trimmed();
    // Any row count other than one is an error, so an update that found no shift does not pass for
    // a save.
    if (c.execute("UPDATE tblShiftMaster SET " + sets.join(", ") + " WHERE Shift = ?", values) != 1)
        throw db::Error("The shift " + key.trimmed() + " no longer exists.");
}

std::optional<ShiftEntry> loadShift(db::Connection& c, const QString& key)
{
    const auto row = c.queryRow("SELECT * FROM tblShiftMaster WHERE Shift = ?", {key.trimmed()});
    if (!row)
        return std::nullopt;
    // A stored value that yields no valid time is shown as "00:00", the same text as midnight.
    auto timeText = [&](const char* column) {
        const QTime t = db::dialect::timeOf(row->value(column));
        return t.isValid() ? t.toString("HH:mm") : QString("00:00");
    };
    auto minutes = [&](const char* column) { return minutesText(row->integer(column)); };
    ShiftEntry s;
    s.code = row->text("Shift");
    s.startTime = timeText("STARTTIME");
    s.endTime = timeText("ENDTIME");
    s.lunchStart = timeText("LUNCHTIME");
    s.lunchEnd = timeText("LUNCHENDTIME");
    s.shiftHours = minutes("SHIFTDURATION");
    s.lunchDuration = minutes("LUNCHDURATION");
    s.lunchDeduction = minutes("LUNCHDEDUCTION");
    s.otDeductAfter = minutes("OTDEDUCTAFTER");
    s.otStartAfter = minutes("OTSTARTAFTER");
    s.otDeduction = minutes("OTDEDUCTHRS");
    const QString position = row->text("SHIFTPOSITION").trimmed();
    // The comparison is exact apart from outer blanks, so every other text, an empty one or "day"
    // included, loads as HALFDAY.
    s.position = position == "DAY" || position == "NIGHT" ? position : QString("HALFDAY");
    return s;
}

}  // namespace masters
