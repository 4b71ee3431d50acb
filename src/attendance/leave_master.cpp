/*
 * Keeps the leave types of tblLeaveMaster: finds free fields for new ones, checks an entry, and
 * converts it between the window's texts and the stored letters and numbers. An entry should pass
 * validateLeaveEntry and checkLeaveNumbers before saveLeaveType, which runs neither itself and
 * stores a text that is no number as 0. loadLeaveType turns the row back with the reverse
 * encodings, so a change to one side has to be matched on the other.
 */
#include "attendance/leave_master.h"

#include "attendance/schema.h"
#include "platform/ui/number_box.h"

#include <QSet>

namespace attendance {

namespace {

const QString kTitled = ui::kPayrollTitle;

QString typeLetter(const QString& type)
{
    return type.trimmed().left(1).toUpper();
}

// Reverses typeLetter. Any letter but L or A, an empty one included, reads as Present, so a loaded
// entry has a type even when the column is blank.
QString typeName(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    if (l == QStringLiteral("L"))
        return QStringLiteral("Leave");
    if (l == QStringLiteral("A"))
        return QStringLiteral("Absent");
    return QStringLiteral("Present");
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

double numberOf(const QString& text)
{
    return ui::numberIn(text).value_or(0);
}

}  // namespace

QStringList freeLeaveFields(db::Connection& conn)
{
    QSet<QString> taken;
    // Stored fields are normalised before the comparison, so a row holding "l03 " still takes L03.
    for (const auto& r : conn.query("SELECT LeaveField FROM tblLeaveMaster"))
        taken.insert(r.text(0).trimmed().toUpper());
    QStringList free;
    for (const QString& f : leaveFields())
        if (!taken.contains(f))
            free << f;
    return free;
}

std::vector<LeaveRefusal> validateLeaveEntry(db::Connection& conn, const LeaveTypeEntry& e, bool isNew)
{
    if (leaveFieldOf(e.field).isEmpty())
        return {{"Leave Field should be from L01 to L20.", ui::Icon::Information, "txtLEaveField"}};
    if (e.code.trimmed().isEmpty())
        return {{"Leave Code should not be empty.", ui::Icon::Information, "txtLeaveCode"}};
    if (e.description.trimmed().isEmpty())
        return {{"Leave Description should not be empty.", ui::Icon::Information, "txtLeaveDescription"}};
    // A changed code may not take another type's code either.
    if (isNew ? conn.exists("SELECT 1 FROM tblLeaveMaster WHERE LeaveCode = ?", {e.code.trimmed()})
              : conn.exists("SELECT 1 FROM tblLeaveMaster WHERE LeaveCode = ? AND LeaveField <> ?",
                            {e.code.trimmed(), leaveFieldOf(e.field)}))
        return {{"Leavecode already exists please verify. ", ui::Icon::Exclamation, "txtLeaveCode"}};
    // From here on refusals add up instead of returning at once: an entry without a type whose
    // limits are 5 and 2 gets both messages.
    std::vector<LeaveRefusal> refusals;
    if (e.type.trimmed().isEmpty())
        refusals.push_back({"Please Select the Leave Type", ui::Icon::Information, "cboLeaveType"});
    // Numbers are compared as numbers when both boxes hold one, since as texts "9" would sort
    // after "10". The text order decides only when a box holds no number. Equal limits pass.
    const auto min = ui::numberIn(e.smin), max = ui::numberIn(e.smax);
    if (min && max ? *min > *max : e.smin > e.smax)
        refusals.push_back({"Sanction Limit not Proper", ui::Icon::Information, "SanLimitMin"});
    return refusals;
}

// Looks only at the boxes saveLeaveType stores as typed: two for an accruing type, five when it is
// also carried, none otherwise. The list's order decides which box is named when several are
// wrong.
std::optional<LeaveRefusal> checkLeaveNumbers(const LeaveTypeEntry& e)
{
    std::vector<std::tuple<QString, QString, QString>> used;
    if (e.accrual) {
        used = {{e.smin, kMinCaption, "SanLimitMin"}, {e.smax, kMaxCaption, "SanLimitMax"}};
        if (e.carried)
            used.insert(used.end(), {{e.present, kPresentCaption, "maskPre"},
                                     {e.leave, kLeaveCaption, "maskLv"},
                                     {e.limit, kLimitCaption, "maskLimit"}});
    }
    for (const auto& [text, caption, control] : used)
        if (!ui::numberIn(text))
            return LeaveRefusal{"Please enter a number in " + caption, ui::Icon::Information, control};
    return std::nullopt;
}

void saveLeaveType(db::Connection& conn, const LeaveTypeEntry& e, bool isNew)
{
    const QString field = leaveFieldOf(e.field);
    // Carried without accrual counts as fixed, so texts left in those boxes are stored as 0.
    const bool carried = e.accrual && e.carried;
    db::Transaction tx(conn);
    // A new row starts with just its field and code, and the UPDATE below fills it like an
    // existing one. The shared transaction keeps a failure between the two from leaving a
    // half-filled row.
    if (isNew)
        conn.execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES (?, ?)", {field, e.code.trimmed()});
    conn.execute(
        "UPDATE tblLeaveMaster SET LeaveCode = ?, LeaveDescription = ?, IsOffInclude = ?, IsHolidayInclude = ?,"
        " IsLeaveAccrual = ?, SMIN = ?, SMAX = ?, PRESENT = ?, LEAVE = ?, LEAVELIMIT = ?, FIXED = ?, LeaveType = ?"
        " WHERE LeaveField = ?",
        {e.code.trimmed().toUpper(), e.description.trimmed(), yesNo(e.offInclude), yesNo(e.holidayInclude),
         yesNo(e.accrual), e.accrual ? numberOf(e.smin) : 0.0, e.accrual ? numberOf(e.smax) : 0.0,
         carried ? numberOf(e.present) : 0.0, carried ? numberOf(e.leave) : 0.0, carried ? numberOf(e.limit) : 0.0,
         yesNo(!carried), typeLetter(e.type), field});
    tx.commit();
}

std::optional<LeaveTypeEntry> loadLeaveType(db::Connection& conn, const QString& field)
{
    const auto r = conn.queryRow("SELECT * FROM tblLeaveMaster WHERE LeaveField = ?", {field.trimmed()});
    if (!r)
        return std::nullopt;
    LeaveTypeEntry e;
    e.field = r->text("LeaveField").trimmed();
    e.code = r->text("LeaveCode").trimmed();
    e.description = r->text("LeaveDescription").trimmed();
    e.type = typeName(r->text("LeaveType"));
    const auto on = [&](const char* c) { return r->text(c).trimmed().toUpper() == QStringLiteral("Y"); };
    e.offInclude = on("IsOffInclude");
    e.holidayInclude = on("IsHolidayInclude");
    e.accrual = on("IsLeaveAccrual");
    // FIXED is stored as the opposite of carried, so N means carried. Accrual is required as well,
    // as it is when saving.
    e.carried = e.accrual && r->text("FIXED").trimmed().toUpper() == QStringLiteral("N");
    // Two or three digits before the point and two after it, the same shapes as the entry's
    // defaults "00.00" and "000.00".
    const ui::NumberFormat days{2, 2}, limit{3, 2};
    e.smin = ui::numberForm(r->number("SMIN"), days);
    e.smax = ui::numberForm(r->number("SMAX"), days);
    e.present = ui::numberForm(r->number("PRESENT"), days);
    e.leave = ui::numberForm(r->number("LEAVE"), days);
    e.limit = ui::numberForm(r->number("LEAVELIMIT"), limit);
    return e;
}

}  // namespace attendance
