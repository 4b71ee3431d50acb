#include "reports/personnel_family.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/report/expression.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "shell/login_filters.h"

#include <QLocale>
#include <map>

namespace reports {

namespace {

struct PersonnelKey {
    const char* key;
    // Standard / Department Wise / Section Wise; one name serves every type.
    const char* templates[3];
    const char* title;  // the whole title, or its start when the To month follows
    bool monthFollows;
    // The template reads tables of its own rather than pay_temp, which the
    // fill keeps to the login's employees.
    bool readsMasters;
};

const PersonnelKey kKeys[] = {
    {"IDCard", {"IdentityCard.rpt"}, "Rendal='Identity Card'", false, true},
    {"AppLetterRep", {"AppointMentLetter.rpt"}, "Rendal='Appointment Letter'", false, true},
    {"AppLetterHin", {"EmployeeBiodataHindi.rpt"}, nullptr, false, true},
    {"BDay",
     {"employeebirthday.rpt", "employeebirthdaydeptwise.rpt", "employeebirthdaysectionwise.rpt"},
     "Rendal='Birth Day'",
     false,
     false},
    {"BioData", {"employeebiodata.rpt"}, nullptr, false, false},
    {"PInfo", {"employeePersonalInformation.rpt"}, nullptr, false, true},
    {"PAnalysis", {"PerformanceAnalysis.rpt"}, "Rendal='Performance Analysis For the Month of ", true, false},
    {"BankStatment", {"BankTransfer.rpt"}, "Rendal=' BankSalary Transfer Statment For the Month of ", true, false},
    // The fill keeps OTDiffrence to the login's employees.
    {"OTDiffrence",
     {"OtDiffrence.RPT", "OtDiffrenceDepartmentWise.RPT", "OtDiffrenceSectionWise.RPT"},
     "Rendal=' Over Time Diffrence Report For the Month of ",
     true,
     false},
    {"Form11", {"Form11.rpt"}, nullptr, false, true},
    {"Form25", {"FORM - 25.rpt"}, "Rendal=' Form - 25 For the Month of ", true, true},
    // The documents: none of them has a title.
    {"BioData2", {"Employeebiodata2.rpt"}, nullptr, false, true},
    {"BioData3", {"Employeebiodata3.rpt"}, nullptr, false, false},
    {"BioData4", {"Employeebiodata4.rpt"}, nullptr, false, true},
    {"AgeProof", {"EmployeeAgeProof.rpt"}, nullptr, false, false},
    {"SalaryHistory", {"EmpSalaryHistory.rpt"}, nullptr, false, false},
    {"form16dec", {"Form16 up act.rpt"}, nullptr, false, true},
};

const PersonnelKey* entryOf(const QString& key)
{
    for (const PersonnelKey& k : kKeys) {
        if (keyIs(key, k.key))
            return &k;
    }
    return nullptr;
}

// "Date(2021,06,01) to Date (2021,06,30)" of the period, as a condition on `field`.
QString periodCondition(const QString& field, const RunInputs& in)
{
    return field + " in Date(" + in.from.toString("yyyy,MM,dd") + ") to Date (" + in.to.toString("yyyy,MM,dd") + ")";
}

QString appended(const QString& selection, const QString& condition)
{
    return selection.isEmpty() ? condition : selection + " and " + condition;
}

void chooseReport(ReportRun& run, const PersonnelKey& k)
{
    const int type = k.templates[1] ? typeIndex(run.in.reportType) : 0;
    run.setTemplate(QString::fromLatin1(k.templates[type]));
    if (k.title)
        run.mstrTitleFormula = QString::fromLatin1(k.title) + (k.monthFollows ? monthYearText(run.in.to) + "'" : "");
    if (keyIs(run.in.key, "Form25"))
        run.mstrSelectionFormula =
            appended(run.mstrSelectionFormula, periodCondition("{TblAttendanceRegister.MON_YEAR}", run.in));
    if (keyIs(run.in.key, "BankStatment")) {
        // The bank's advice: whoever is paid into an account, by cheque to
        // the bank ("C") or by transfer ("B", as the pay master keeps it).
        run.conn.execute("DELETE FROM pay_temp WHERE PAYCODE NOT IN (SELECT PAYCODE FROM " + run.book.payMaster +
                         " WHERE VPAYMENTBY IN ('C', 'B') AND COALESCE(VBANKACC, '') <> '')");
    }
    if (k.readsMasters)
        restrictSelectionToLogin(run);
}

QString paycodeKey(const QString& paycode, const QDate& month)
{
    return paycode.trimmed().toUpper() + "|" + month.toString(Qt::ISODate);
}

}  // namespace

void PersonnelRep(ReportRun& run)
{
    const PersonnelKey* k = entryOf(run.in.key);
    if (!k || familyOf(run.in.key) != "PersonnelRep")
        return;
    if (keyIs(run.in.key, "OTDiffrence") && !fillOtDifference(run)) {
        // Said why; there is nothing to print.
        run.familyRan = true;
        return;
    }
    chooseReport(run, *k);
}

void DocumentRep(ReportRun& run)
{
    // AppLetter names no template: the run says there is no report for it.
    const PersonnelKey* k = entryOf(run.in.key);
    if (!k || familyOf(run.in.key) != "DocumentRep")
        return;
    chooseReport(run, *k);
}

QString alternateDatabaseName(const QString& payrollDatabase)
{
    return payrollDatabase + "_QVN";
}

bool fillOtDifference(ReportRun& run)
{
    db::Connection& conn = run.conn;
    conn.execute("DELETE FROM OTDiffrence");
    const QString twinName = alternateDatabaseName(conn.settings().database);
    if (!conn.databaseExists(twinName)) {
        ui::msgBox("The payroll database " + twinName + " of the alternate mode does not exist.", ui::Buttons::Ok,
                   ui::Icon::Information);
        return false;
    }
    // The two databases cannot be joined in one statement on every back end:
    // the twin is read on a connection of its own and matched here.
    db::Settings twinSettings = conn.settings();
    twinSettings.database = twinName;
    twinSettings.readOnly = true;
    db::Connection twin(QStringLiteral("OTDiffrenceTwin"));
    twin.open(twinSettings);

    const auto [start, end] = db::dialect::monthRange(run.in.to);
    const QString columns = "PAYCODE, MON_YEAR, VOT, VOT_RATE, VOT_AMT, ESIONOT";
    struct Overtime {
        QVariant ot, rate, amount, esi;
    };
    std::map<QString, Overtime> alternate;
    twin.each("SELECT " + columns + " FROM " + run.book.payResult + " WHERE MON_YEAR >= ? AND MON_YEAR < ?",
              {start, end}, [&](const db::RowView& r) {
                  alternate[paycodeKey(r.text(0), r.date(1))] = {r.value(2), r.value(3), r.value(4), r.value(5)};
              });
    twin.close();

    const db::Fragment login = shell::loginEmployees("PAYCODE");
    db::BulkInsert insert(
        conn, "OTDiffrence",
        {"paycode", "Mon_year", "ot1", "ot_rate1", "ot_amt1", "EsiOnot1", "ot2", "ot_rate2", "ot_amt2", "EsiOnot2"});
    std::vector<db::Params> rows;
    conn.each("SELECT " + columns + " FROM " + run.book.payResult +
                  " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND VOT_AMT > 0 AND " + login.sql + " ORDER BY PAYCODE",
              db::Params{start, end} + login.params, [&](const db::RowView& r) {
                  const auto found = alternate.find(paycodeKey(r.text(0), r.date(1)));
                  if (found == alternate.end())
                      return;
                  const Overtime& b = found->second;
                  rows.push_back({r.text(0).trimmed(), r.date(1), r.value(2), r.value(3), r.value(4), r.value(5), b.ot,
                                  b.rate, b.amount, b.esi});
              });
    for (const db::Params& row : rows)
        insert.add(row);
    insert.flush();
    return true;
}

void registerDateFunctions()
{
    // A date's part as a number; anything but a date gives nothing, which
    // prints empty and compares as no month at all.
    const auto part = [](int (QDate::*get)() const) {
        return [get](const std::vector<report::Value>& args) {
            if (args.empty() || args[0].kind != report::Value::Kind::Date || !args[0].date.isValid())
                return report::Value{};
            return report::Value::of(double((args[0].date.date().*get)()));
        };
    };
    report::registerFunction(QStringLiteral("Month"), part(&QDate::month));
    report::registerFunction(QStringLiteral("Year"), part(&QDate::year));
    report::registerFunction(QStringLiteral("Day"), part(&QDate::day));
}

}  // namespace reports
