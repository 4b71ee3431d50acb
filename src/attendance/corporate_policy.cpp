/*
 * Loads, checks and stores versions of the tblSetup policy, driven by one static table that ties
 * each control to its column, storage form and default. policyInForce turns the current row into
 * control texts and proposes the next setup number; checkSetupNumber and checkPolicyNumbers judge
 * the edited texts; savePolicy converts them and inserts a new row, leaving the older ones as they
 * are. The checks write nothing and savePolicy does not call them, so a caller has to run both
 * before saving.
 */
#include "attendance/corporate_policy.h"

#include "attendance/schema.h"
#include "attendance/time_office_rules.h"
#include "platform/ui/number_box.h"

#include <QRegularExpression>
#include <cmath>

namespace attendance {
namespace {

// Only Tick becomes a tick control for the binding. An Option is bound as text, so policyInForce
// sets its shown value itself.
PolicyField field(const QString& control, const QString& caption, const QString& column, PolicyForm form,
                  const QString& emptyValue, int group)
{
    ui::Field f;
    f.column = column;
    f.control = control;
    f.caption = caption;
    f.kind = form == PolicyForm::Tick ? ui::Kind::Tick : ui::Kind::Text;
    return {f, form, emptyValue, group};
}

// The leading number of a text ("12abc" is 12), if any.
std::optional<double> leadingNumber(const QString& text)
{
    // Anchored at the start, so "abc12" gives nothing. A sign and a bare fraction are taken ("-.5"
    // is -0.5), but no exponent: "1e3" reads as 1.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

// The number after a version's, checked before adding: none after the
// largest.
std::optional<long long> numberAfter(long long number)
{
    // Adding one to the largest long long is undefined in C++, so the limit is tested before the
    // sum.
    if (number == kLargestSetupNumber)
        return std::nullopt;
    return number + 1;
}

}  // namespace

// Built once on first use and never changed, so references and pointers into it stay good. A row
// added here is shown, saved and, when its form is Whole, checked with no other edit; its column
// must exist in tblSetup, because savePolicy names it in the INSERT.
const std::vector<PolicyField>& policyFields()
{
    using F = PolicyForm;
    // clang-format off
    static const std::vector<PolicyField> all = {
        field("txtSetupNo", "SetUp Register No", "SETUPID", F::AsTyped, "", 0),
        field("txtDuplicateCheckMin", "Duplicate Check Min", "DUPLICATECHECKMIN", F::Whole, "5", 0),
        field("txtMaxLateDur", "Max Late Arrival Duration ", "CHECKLATE", F::Whole, "240", 0),
        field("txtMaxElyDep", "Max Early Departure Duration", "CHECKEARLY", F::Whole, "240", 0),
        field("txtMinWorVer", "Maximum Working Min  to Verify", "TIME1", F::Whole, "60", 0),
        field("txtPresWrkDuration", "Present Marking Dur", "TIME", F::Whole, "240", 0),
        field("chkHalf", "Half Day marking", "ISHALFDAY", F::Tick, "", 0),
        field("txtMaxHlfAbsDur", "Maximum Working Hours for half day", "HALF", F::Whole, "460", 0),
        field("chkshort", "Short leave marking", "ISSHORT", F::Tick, "", 0),
        field("txtShort", "Maximum Absent Hours for Short day", "SHORT", F::Whole, "", 0),
        field("chkWoInclude", "Week Off include or not in Duty Roster", "WOINCLUDE", F::Tick, "", 0),
        field("txtS_end", "End Time for IN punch", "S_END", F::Time, "05:00", 0),
        field("txtO_end", "End Time for Out punch(Next Date) for RTC Employee with Multiple Punch", "S_OUT", F::Time, "", 0),
        field("ChkAutoShift", "Auto Shift Allowed", "ISAUTOSHIFT", F::Tick, "", 0),
        field("txtPermisEarlyMinAutoShift", "PermisEarlyMinAutoShift", "AUTOSHIFT_LOW", F::Whole, "120", 0),
        field("txtPermisLateMinAutoShift", "PermisLateMinAutoShift", "AUTOSHIFT_UP", F::Whole, "120", 0),
        field("chkNightShiftFourPunch", "Four Punch in Night Shift", "NightShiftFourPunch", F::Tick, "", 0),
        field("isPresentOnWOPresent", "isPresentOnWOPresent", "ISPRESENTONWOPRESENT", F::Tick, "", 0),
        field("isPresentOnHLDPresent", "isPresentOnHLDPresent", "ISPRESENTONHLDPRESENT", F::Tick, "", 0),
        field("txtPermisLateArr", "Permisable Late Arival", "PERMISLATEARR", F::Whole, "10", 1),
        field("txtPermisEarlydep", "Permissable Early Dep ", "PERMISEARLYDEP", F::Whole, "10", 1),
        field("txtMaxWrkDuration", "MaxWrkDuration", "MAXWRKDURATION", F::Whole, "1440", 1),
        field("isOT", "Over Time allowed", "ISOTALL", F::Tick, "", 1),
        field("isOverStay", "OverStay Allowed", "ISOVERSTAY", F::Tick, "", 1),
        field("chkOutWorkAllowed", "Out Work Allowed", "IsOutWork", F::Tick, "", 1),
        field("isAbsentOnWOAbsent", "isAuto Absent Allowed", "ISAUTOABSENT", F::Tick, "", 1),
        field("chkWobettweenabs", "Mark AWA as AAA", "ISAWA", F::Tick, "", 1),
        field("chkPrewo", "Mark WO as Absent when No of Present<No of Present for WO", "ISPREWO", F::Tick, "", 1),
        field("txtprewo", "No of Present for WO", "PREWO", F::Whole, "", 1),
        field("chkShipPAge", "Skip Page on Department", "SkipAfterDepartment", F::Tick, "", 1),
        field("chksmart", "isSmart Machine", "SMART", F::Tick, "", 1),
        field("Chkinout", "isIn-Out Applicable", "INOUT", F::Tick, "", 1),
        field("chkIs_Help", "isHelp Applicable", "isHelp", F::Tick, "", 1),
        field("chkAttAcc", "is Attendance used as Access also", "ATT_ACC", F::Tick, "", 1),
        field("txtLinesPerPage", "Lines Per Page", "LinesPerPage", F::Number, "", 1),
        field("txtLunchRate", "Lunch Rate", "meals_rate", F::Rate, "", 1),
        field("Option1", " OT = OutTime - ShiftEndTime", "ISOTOUTMINUSSHIFTENDTIME", F::Option, "", 2),
        field("Option2", " OT = Working Hrs - ShiftHrs ", "ISOTWRKGHRSMINUSSHIFTHRS", F::Option, "", 2),
        field("Option3", " OT = Early Coming + Late Dep", "ISOTEARLYCOMEPLUSLATEDEP", F::Option, "", 2),
        field("isOtRound", "  Round Over Time", "OTROUND", F::Tick, "", 2),
        field("Check4", "   OT is allowed incase of early coming     ", "ISOTEARLYCOMING", F::Tick, "", 2),
        field("txtWODeductOT", "Deduct OT on WO", "DEDUCTWOOT", F::Number, "0", 2),
        field("txtOTDedHLD", "Deduct OT in HLD", "DEDUCTHOLIDAYOT", F::Number, "0", 2),
        field("txtOTEarlyComing", "OT Early Coming Dur", "OTEARLYDUR", F::Number, "", 2),
        field("txtOTLateComingDur", "OT Late Coming Dur", "OTLATECOMINGDUR", F::Number, "", 2),
        field("txtOTRestrictEndDur", "OT Restrict End Dur", "OTRESTRICTENDDUR", F::Number, "", 2),
    };
    // clang-format on
    return all;
}

const PolicyField* policyField(const QString& control)
{
    // The control name is compared exactly, case included; an unknown one gives null, which the
    // caller has to test.
    for (const PolicyField& f : policyFields())
        if (f.field.control == control)
            return &f;
    return nullptr;
}

const ui::Binding& policyBinding()
{
    static const ui::Binding binding = [] {
        std::vector<ui::Field> fields;
        for (const PolicyField& f : policyFields())
            fields.push_back(f.field);
        return ui::Binding("tblSetup", fields);
    }();
    return binding;
}

std::optional<ui::Entry> policyInForce(db::Connection& c)
{
    const std::optional<db::Row> row = setupInForce(c);
    if (!row)
        return std::nullopt;
    // The binding fills in the controls first; the loop then replaces the texts whose form needs
    // its own reading. Whole, Number and Tick keep what the binding gave.
    ui::Entry e = policyBinding().shown(*row);
    for (const PolicyField& f : policyFields()) {
        const QVariant v = row->value(f.field.column);
        switch (f.form) {
            case PolicyForm::AsTyped: {
                // The box proposes the number for the next version, not the one stored: over
                // version 7 it shows 8.
                const std::optional<long long> next = numberAfter(setupNumber(*row));
                e[f.field.control] = next ? QString::number(*next) : QString();
                break;
            }
            case PolicyForm::Time:
                // The column holds a full date and time, of which only hours and minutes are
                // shown; a null shows as an empty box.
                e[f.field.control] = v.isNull() ? QString() : db::toDateTime(v).toString("HH:mm");
                break;
            case PolicyForm::Rate:
                e[f.field.control] = ui::numberForm(v.toDouble(), {3, 2});
                break;
            case PolicyForm::Option:
                // Anything but a Y, null included, shows the option as not chosen.
                e[f.field.control] = v.toString().trimmed() == "Y" ? "Y" : "";
                break;
            default:
                break;
        }
    }
    return e;
}

QString noSetupNumberAbove()
{
    return QStringLiteral(
               "The setup number has reached the largest number the setup can take (%1), so no new version can be "
               "numbered above the one in force. Delete that version from the Corporate Policies to save a new one.")
        .arg(kLargestSetupNumber);
}

std::optional<PolicyRefusal> checkSetupNumber(db::Connection& c, const QString& text)
{
    // The version is read again at the moment of checking, so a number proposed earlier by
    // policyInForce is refused if another version has taken it since.
    const std::optional<db::Row> inForce = setupInForce(c);
    // Over an empty table any number the setup takes numbers the first version.
    const long long highest = inForce ? setupNumber(*inForce) : -1;
    // Tested before the text, so at the limit the user gets the reason rather than "Invalid Setup
    // Number". With no version yet, highest is -1 and 0 is already acceptable.
    if (!numberAfter(highest))
        return PolicyRefusal{noSetupNumberAbove(), "txtSetupNo"};
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString t = text.trimmed();
    // A number the program reads back as a whole number, as the version in
    // force and the list's order read it.
    bool whole = false;
    const long long number = t.toLongLong(&whole);
    // Both tests of the text are needed: toLongLong alone would take "+8", and digits alone would
    // pass a number too long for long long. With version 7 in force "7" is refused and "8" passes.
    if (digits.match(t).hasMatch() && whole && number > highest)
        return std::nullopt;
    return PolicyRefusal{"Invalid Setup Number", "txtSetupNo"};
}

std::optional<PolicyRefusal> checkPolicyNumbers(const ui::Entry& e)
{
    for (const PolicyField& f : policyFields()) {
        if (f.form != PolicyForm::Whole)
            continue;
        QString t = e.value(f.field.control).trimmed();
        // A blank box is judged by the default savePolicy will store for it; a box without a
        // default must be filled in.
        if (t.isEmpty())
            t = f.emptyValue;
        bool ok = false;
        t.toDouble(&ok);
        if (!ok)
            return PolicyRefusal{"Please enter a number in " + f.field.caption, f.field.control};
    }
    return std::nullopt;
}

// The new row and the copy to employees share one transaction, so a failure before the commit
// keeps neither. Nothing here refuses a low setup number, and a Whole text that is no number would
// be stored as 0, which is why the checks must come first.
void savePolicy(db::Connection& c, const ui::Entry& e, bool copyToEmployees, const QDate& today)
{
    db::Transaction tx(c);
    // Columns the window does not show keep the values of the version in force.
    const std::optional<db::Row> inForce = setupInForce(c);
    // Keys are upper-case column names. A shown field then replaces the value carried over from
    // the old row instead of naming the same column twice in the INSERT, as "NightShiftFourPunch"
    // and "NIGHTSHIFTFOURPUNCH" would.
    QVariantMap values;
    if (inForce)
        for (const db::Column& column : tblSetupTable().columns)
            if (inForce->has(column.name))
                values[column.name.toUpper()] = inForce->value(column.name);
    for (const PolicyField& f : policyFields()) {
        QString t = e.value(f.field.control).trimmed();
        if (t.isEmpty())
            t = f.emptyValue;
        QVariant v;
        switch (f.form) {
            case PolicyForm::AsTyped:
                v = t;
                break;
            case PolicyForm::Whole:
                // Rounded to a whole number ("0#" keeps at least two digits,
                // which the number column does not keep).
                v = static_cast<qlonglong>(std::llround(t.toDouble()));
                break;
            case PolicyForm::Number:
                // llround takes halves away from zero: "7.5 min" is stored as 8, and "min" as 0.
                v = static_cast<qlonglong>(std::llround(leadingNumber(t).value_or(0.0)));
                break;
            case PolicyForm::Rate:
                // Not rounded, unlike Number: a rate keeps its decimals, so "12.75" is stored as
                // 12.75.
                v = leadingNumber(t).value_or(0.0);
                break;
            case PolicyForm::Tick:
            case PolicyForm::Option:
                // The blank that policyInForce gives an unchosen option is stored as N, as is any
                // text other than a capital Y.
                v = t == "Y" ? "Y" : "N";
                break;
            case PolicyForm::Time:
                v = QDateTime(today, QTime::fromString(t, "HH:mm"));
                break;
        }
        values[f.field.column.toUpper()] = v;
    }
    // Set after both loops so that it overrides a value carried over from the version in force.
    values["TWO"] = "N";
    QStringList columns;
    QStringList marks;
    db::Params params;
    // One pass builds names, marks and parameters, so the nth mark belongs to the nth column
    // whatever order the map keeps.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << "?";
        params << it.value();
    }
    c.execute("INSERT INTO tblSetup (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", params);
    // There is no WHERE, so each employee row loses its own settings to the new ones. The values
    // are the converted ones just inserted, looked up by upper-case column name; a misspelt key
    // would silently bind an empty value.
    if (copyToEmployees)
        c.execute(
            "UPDATE tblEmployeeShiftMaster SET ISOT = ?, PERMISLATEARRIVAL = ?, PERMISEARLYDEPRT = ?, ISAUTOSHIFT = ?, "
            "MAXDAYMIN = ?, ISOS = ?, TIME = ?, SHORT = ?, HALF = ?, ISHALFDAY = ?, ISSHORT = ?",
            {values["ISOTALL"], values["PERMISLATEARR"], values["PERMISEARLYDEP"], values["ISAUTOSHIFT"],
             values["MAXWRKDURATION"], values["ISOVERSTAY"], values["TIME"], values["SHORT"], values["HALF"],
             values["ISHALFDAY"], values["ISSHORT"]});
    tx.commit();
}

}  // namespace attendance
