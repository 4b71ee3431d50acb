/*
 * Turns the choices made for a report into two parallel filters, a formula text for the report
 * template and SQL fragments with bound parameters, and supplies the company heading.
 * buildSelection only returns its result; the state shared through selection() changes when a
 * caller assigns to it or calls clearSelection.
 */
#include "reports/selection.h"

#include "platform/report/lexer.h"
#include "reports/catalogue.h"
#include "shell/frm_option_user.h"
#include "shell/login_filters.h"

namespace reports {

// One instance serves the whole process and is handed out by reference, so a change made by one
// caller is seen by all the others.
SelectionState& selection()
{
    static SelectionState s;
    return s;
}

void clearSelection()
{
    selection() = SelectionState{};
}

namespace {

// The field the paycode range of a key's formula names.
QString rangeField(const QString& key, bool firstBook)
{
    // The second book's tables carry a d suffix, so PF3 gives {Pay_Result.PayCode} for the first
    // book and {Pay_Resultd.PayCode} for the other. Keys whose field has no suffix use the same
    // field for both.
    const QString d = firstBook ? QString() : QStringLiteral("d");
    if (keyIs(key, "STATURYRep1"))
        return QStringLiteral("{Pay_form16data.PayCode}");
    if (keyIn(key, {"MasterRep1", "MasterRep7"}))
        return "{Pay_Master" + d + ".PayCode}";
    if (keyIn(key, {"PF4", "PF5"}))
        return "{pay_master" + d + ".PayCode}";
    if (keyIs(key, "PF3"))
        return "{Pay_Result" + d + ".PayCode}";
    if (keyIn(key, {"PF2", "ESI2"}))
        return QStringLiteral("{FORM6.PayCode}");
    if (keyIs(key, "Salary1"))
        return QStringLiteral("{Pay_Temp.PayCode}");
    if (keyIn(key, keyRange("LoanRep", 1, 8)))
        return QStringLiteral("{TBLADVANCE.paycode}");
    if (keyIs(key, "ArrearRep2"))
        return QStringLiteral("{tblemployee.paycode}");
    return QStringLiteral("{tblemployee.PayCode}");
}

// Points into the caller's SelectionInput without owning it, so it must not outlive that input.
struct ListCondition {
    const QStringList* items;
    const char* formulaField;
    const char* sqlColumn;
};

}  // namespace

// An address of 70 characters gives lines of 50, 20 and 0; anything past 150 is dropped.
CompanyHeading headingOf(const QString& name, const QString& address)
{
    return {name, address.mid(0, 50), address.mid(50, 50), address.mid(100, 50)};
}

CompanyHeading loginCompanyHeading(db::Connection& conn)
{
    const db::Fragment login = shell::filterFor(shell::LoginFilter::Company, {"tblCompany"});
    const std::vector<db::Row> rows =
        conn.query("SELECT COMPANYNAME, COMPANYADDRESS, DefaultCompany FROM tblCompany WHERE " + login.sql +
                       " ORDER BY COMPANYCODE",
                   login.params);
    if (rows.empty())
        return {};
    // Falls back to the lowest company code when no row is marked Y; otherwise the first marked
    // row wins.
    const db::Row* chosen = &rows.front();
    for (const db::Row& row : rows) {
        if (row.text("DefaultCompany").trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
            chosen = &row;
            break;
        }
    }
    return headingOf(chosen->text("COMPANYNAME").trimmed(), chosen->text("COMPANYADDRESS"));
}

// The result has no leading And, so the caller must join it to other conditions. An empty letter
// gives an empty text, meaning no restriction.
QString empTypeFormula(const QString& letter, bool firstPayBook)
{
    if (letter.isEmpty())
        return {};
    return QStringLiteral(" {PAY_MASTER") + (firstPayBook ? "" : "d") +
           ".VEmployeeType} =" + report::formulaText(letter);
}

SelectionState buildSelection(const SelectionInput& in)
{
    const QString from = in.fromPaycode.trimmed();
    const QString to = in.toPaycode.trimmed();
    SelectionState s;
    QString range = " " + rangeField(in.reportKey, in.firstPayBook) + " in (" + report::formulaText(from) + " to " +
                    report::formulaText(to) + ")";
    // The fragments rely on the aliases b and c, which the query they are added to must define.
    s.gstrPaySqlFilter = {QStringLiteral(" and b.paycode between ? and ?"), {from, to}};

    QString lists;
    QString companyAndDept;
    const ListCondition conditions[] = {{&in.companies, "Companycode", "Companycode"},
                                        {&in.departments, "departmentcode", "departmentcode"},
                                        {&in.categories, "Cat", "Cat"},
                                        {&in.sections, "Divisioncode", "Divisioncode"}};
    for (const ListCondition& c : conditions) {
        // An empty list means no restriction, not an empty result.
        if (c.items->isEmpty())
            continue;
        QStringList literals, marks;
        db::Params codes;
        for (const QString& item : *c.items) {
            const QString code = shell::entryCode(item);
            literals << report::formulaText(code);
            marks << QStringLiteral("?");
            codes << code;
            if (c.items == &in.companies)
                s.companies << code;
        }
        const QString formula =
            QStringLiteral(" And {tblEmployee.") + c.formulaField + "} In [" + literals.join(',') + "]";
        lists += formula;
        if (c.items == &in.companies || c.items == &in.departments)
            companyAndDept += formula;
        // Marks and codes grow together: two departments give In (?,?) with two parameters.
        // Appending text and parameters in one step keeps their order matched.
        s.gstrPaySqlFilter += {QStringLiteral(" And b.") + c.sqlColumn + " In (" + marks.join(',') + ")", codes};
    }
    // For Salary3 the formula keeps only companies and departments, while the SQL filter still
    // carries the paycode range and every list.
    s.mstrSqlWhereClause = keyIs(in.reportKey, "Salary3") ? companyAndDept : range + lists;

    const QString type = in.employeeType.trimmed();
    // The comparison with All is case-sensitive; a blank type or All leaves the employee type
    // unrestricted.
    if (!type.isEmpty() && type != QStringLiteral("All")) {
        s.empTypeLetter = type.left(1);
        s.mstrSqlEmpTypeClause = {QStringLiteral(" and c.VEmployeeType=?"), {s.empTypeLetter}};
    }
    return s;
}

}  // namespace reports
