/*
 * Ties the reason card window to tblReasonMaster through one shared binding, so insert, update and
 * load all work from the same column list. Saving checks nothing itself, so a caller runs
 * validateReason first and saves only when it returns nothing.
 */
#include "masters/reason_card.h"

#include "platform/db/statement.h"

namespace masters {

const ui::Binding& reasonCardBinding()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const ui::Binding binding("tblReasonMaster",
                                     {
                                         ui::text("ReasonCode", "txtReasonCard", 3, 3, ui::Typing::UpperCase),
                                         ui::text("Description", "txtReasonDescription", 45, 45, ui::Typing::UpperCase),
                                         ui::list("LeaveCode", "cboLeaveCode", kReasonNone),
                                         ui::count("LeaveValue", "cboLeaveValue", "Leave Value "),
                                         ui::tick("Late", "ChkLate"),
                                         ui::tick("Early", "ChkEarly"),
                                         ui::tick("ExcLunchHours", "ChkExcessLunch"),
                                         ui::tick("HoursWorked", "ChkHoursWorked"),
                                     });
    return binding;
}

std::vector<std::pair<QString, QString>> reasonLeaveEntries(db::Connection& c)
{
    std::vector<std::pair<QString, QString>> entries;
    // The code is repeated in the shown text: code "CL" with description "Casual" gives ("CL", "CL
    // Casual").
    c.each("SELECT LeaveCode, LeaveDescription FROM tblLeaveMaster ORDER BY LeaveField", {},
           [&](const db::RowView& r) { entries.emplace_back(r.text(0), r.text(0) + " " + r.text(1)); });
    return entries;
}

std::optional<ReasonRefusal> validateReason(db::Connection& c, const ui::Entry& e, bool isNew,
                                            const QString& storedCode)
{
    const QString code = e.value("txtReasonCard").trimmed();
    if (code.isEmpty())
        return ReasonRefusal{"Reason code should not be empty.", ui::Icon::None, "txtReasonCard"};
    if (e.value("txtReasonDescription").trimmed().isEmpty())
        return ReasonRefusal{"Reason name should not be empty.", ui::Icon::None, "txtReasonDescription"};
    // Trimmed and compared without case, so "abc" typed over a stored "ABC" does not count as a
    // change.
    const bool changed = code.compare(storedCode.trimmed(), Qt::CaseInsensitive) != 0;
    // An unchanged code skips the lookup, because the card's own row would be found and the card
    // could never be saved again.
    if ((isNew || changed) && c.exists("SELECT ReasonCode FROM tblReasonMaster WHERE ReasonCode = ?", {code}))
        return ReasonRefusal{"Reason code already exists.", ui::Icon::Exclamation, "txtReasonCard"};
    return std::nullopt;
}

void saveReasonCard(db::Connection& c, const ui::Entry& e, bool isNew, const QString& storedCode)
{
    const ui::Binding& b = reasonCardBinding();
    // The update finds its row by the stored code, not by the box, which may already hold a new
    // one.
    if (isNew)
        b.insert(c, e);
    else
        b.update(c, e, "ReasonCode = ?", {storedCode});
}

std::optional<ui::Entry> loadReasonCard(db::Connection& c, const QString& code)
{
    const ui::Binding& b = reasonCardBinding();
    const std::optional<db::Row> row = b.load(c, "ReasonCode = ?", {code});
    if (!row)
        return std::nullopt;
    return b.shown(*row);
}

}  // namespace masters
