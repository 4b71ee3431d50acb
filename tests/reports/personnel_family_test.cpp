// The personnel and document reports: the template, title and selection of
// every key, and what the reports print on a small office: birthdays of the
// month by day, the bank advice's net pay, the overtime of the two payroll
// databases side by side, the muster roll's counts, age and salary history.
#include "report_fixture.h"

#include "platform/report/template.h"
#include "reports/catalogue.h"
#include "reports/frm_pay_report.h"
#include "reports/hand_over.h"
#include "reports/personnel_family.h"
#include "support/program_test.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace reports;
using namespace reports::testing;

class PersonnelFamily : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        staff("E01", "C01", "D01");
        staff("E02", "C02", "D02");
        staff("E03", "C01", "D01");
        for (const char* code : {"E01", "E02", "E03"})
            workedPay(code);
    }

    // The family routine of the key, run alone on a control of its own.
    struct Chosen {
        QString templateFile, title, selection;
    };
    Chosen choose(const RunInputs& in, const QString& dialogSelection = QString())
    {
        report::ReportControl control;
        control.setConnection(&conn());
        ReportRun run{.conn = conn(),
                      .control = control,
                      .in = in,
                      .book = payrun::PayBook::of(in.firstPayBook),
                      .selection = selection()};
        run.mstrSelectionFormula = dialogSelection;
        const QString family = familyOf(in.key);
        if (family == "PersonnelRep")
            PersonnelRep(run);
        else if (family == "DocumentRep")
            DocumentRep(run);
        const QString path = control.reportFileName();
        return {path.isEmpty() ? QString() : path.section('/', -2), run.mstrTitleFormula, run.mstrSelectionFormula};
    }

    RunInputs june(const QString& key, ReportType type = ReportType::Standard) const
    {
        RunInputs in = ReportRunTest::june(key);
        in.reportType = type;
        return in;
    }

    void hUser()
    {
        shell::Globals& g = shell::g();
        g.gstrUserType = "H";
        g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
        g.gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"});
    }

    // The lines of the last run that start with one of the codes.
    QStringList employeeLines(const QStringList& codes = {"E01", "E02", "E03", "E04"})
    {
        QStringList out;
        for (const QString& l : printedLines(sink->printed.size() - 1)) {
            for (const QString& c : codes) {
                if (l.startsWith(c + " "))
                    out << l;
            }
        }
        return out;
    }
};

TEST_F(PersonnelFamily, EveryKeyNamesItsTemplateAndTitle)
{
    using T = ReportType;
    struct Case {
        const char* key;
        T type;
        const char* templateFile;  // in Reports/; empty: none
        const char* title;
    } cases[] = {
        {"IDCard", T::Standard, "IdentityCard.rpt", "Rendal='Identity Card'"},
        {"AppLetterRep", T::Standard, "AppointMentLetter.rpt", "Rendal='Appointment Letter'"},
        {"AppLetterHin", T::Standard, "EmployeeBiodataHindi.rpt", ""},
        {"BDay", T::Standard, "employeebirthday.rpt", "Rendal='Birth Day'"},
        {"BDay", T::DepartmentWise, "employeebirthdaydeptwise.rpt", "Rendal='Birth Day'"},
        {"BDay", T::SectionWise, "employeebirthdaysectionwise.rpt", "Rendal='Birth Day'"},
        {"BioData", T::Standard, "employeebiodata.rpt", ""},
        {"PInfo", T::Standard, "employeePersonalInformation.rpt", ""},
        {"PAnalysis", T::Standard, "PerformanceAnalysis.rpt",
         "Rendal='Performance Analysis For the Month of June 2021'"},
        {"PAnalysis", T::SectionWise, "PerformanceAnalysis.rpt",
         "Rendal='Performance Analysis For the Month of June 2021'"},
        {"BankStatment", T::Standard, "BankTransfer.rpt",
         "Rendal=' BankSalary Transfer Statment For the Month of June 2021'"},
        {"Form11", T::Standard, "Form11.rpt", ""},
        {"Form25", T::Standard, "FORM - 25.rpt", "Rendal=' Form - 25 For the Month of June 2021'"},
        {"BioData2", T::Standard, "Employeebiodata2.rpt", ""},
        {"BioData3", T::Standard, "Employeebiodata3.rpt", ""},
        {"BioData4", T::Standard, "Employeebiodata4.rpt", ""},
        {"AgeProof", T::Standard, "EmployeeAgeProof.rpt", ""},
        {"SalaryHistory", T::Standard, "EmpSalaryHistory.rpt", ""},
        {"form16dec", T::Standard, "Form16 up act.rpt", ""},
        // A document key without a template: the run says there is none.
        {"AppLetter", T::Standard, "", ""},
    };
    for (const Case& c : cases) {
        const Chosen got = choose(june(c.key, c.type));
        const QString expected = *c.templateFile ? "Reports/" + QString(c.templateFile) : QString();
        EXPECT_EQ(got.templateFile.toStdString(), expected.toStdString()) << c.key;
        EXPECT_EQ(got.title.toStdString(), c.title) << c.key;
        // Every template named is there to be read.
        if (*c.templateFile) {
            EXPECT_FALSE(report::findTemplate(folder() + "/Reports/" + c.templateFile).isEmpty()) << c.templateFile;
        }
    }
    // The alternate-database mode reads its own folder.
    RunInputs alt = june("IDCard");
    alt.altDbMode = true;
    EXPECT_EQ(choose(alt).templateFile, "Reports_QVN/IdentityCard.rpt");

    // The key without a template stops the run with the program's words.
    messages->expect("There is no report for the key AppLetter.", ui::Answer::Ok);
    EXPECT_FALSE(generate(june("AppLetter")).ran);
    messages->verify();
    EXPECT_TRUE(sink->printed.empty());
}

TEST_F(PersonnelFamily, SelectionsOfTheMusterRollAndTheDirectDocuments)
{
    const QString dialog = " {tblemployee.PayCode} in ('E01' to 'E02')";
    const QString month = "{TblAttendanceRegister.MON_YEAR} in Date(2021,06,01) to Date (2021,06,30)";
    struct Case {
        const char* key;
        QString dialog;
        bool hUser;
        QString expected;
    } cases[] = {
        // Form 25: the month condition alone, or after the dialog's text.
        {"Form25", "", false, month},
        {"Form25", dialog, false, dialog + " and " + month},
        // An "H" user's companies and departments narrow what the register
        // itself reads.
        {"Form25", dialog, true,
         "(" + dialog.trimmed() + " and " + month +
             ") And {tblEmployee.CompanyCode} In ['C01'] And {tblEmployee.DepartmentCode} In ['D01']"},
        // The fill keeps pay_temp to the login: nothing more for it.
        {"BankStatment", dialog, true, dialog},
        {"BDay", dialog, true, dialog},
        // The direct documents read the masters.
        {"IDCard", "", false, ""},
        {"IDCard", "", true, "{tblEmployee.CompanyCode} In ['C01'] And {tblEmployee.DepartmentCode} In ['D01']"},
        {"form16dec", dialog, true,
         "(" + dialog.trimmed() +
             ") And {tblEmployee.CompanyCode} In ['C01'] And {tblEmployee.DepartmentCode} In ['D01']"},
        {"PAnalysis", dialog, false, dialog},
    };
    for (const Case& c : cases) {
        if (c.hUser)
            hUser();
        EXPECT_EQ(choose(june(c.key), c.dialog).selection.toStdString(), c.expected.toStdString())
            << c.key << (c.hUser ? " (H user)" : "");
        shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::all();
        shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    }
}

// The tree's nodes of these families print from the report window; the
// direct documents need no pay of the period, the others its capture.
TEST_F(PersonnelFamily, TheTreesReportsPrintFromTheReportWindow)
{
    conn().execute("DELETE FROM " + book().payResult);
    struct Case {
        const char* key;
        const char* caption;
        const char* printed;  // the template's name; empty: stopped
    } cases[] = {
        {"IDCard", "Identity Card", "IdentityCard"},
        {"AppLetterRep", "Appointment Letter (English)", "AppointMentLetter"},
        {"AppLetterHin", "Appointment Letter (Hindi)", "EmployeeBiodataHindi"},
        {"BioData2", "Application in English", ""},
        {"BioData4", "Application in Hindi", ""},
        {"PAnalysis", "Performance Analysis", ""},
        {"BankStatment", "Bank Salary Transfer Statement", ""},
    };
    for (const Case& c : cases) {
        sink->printed.clear();
        chosenReport().key = c.key;
        frmPayReport w;
        w.lblReport->setText(c.caption);
        // The window proposes June 2021 for these dates.
        w.InitReportWindow(QDate(2021, 7, 15));
        w.optScreen[1]->setChecked(true);
        if (!*c.printed)
            messages->expect("Please capture data for June 2021");
        w.cmdGenerate->click();
        messages->verify();
        if (!*c.printed) {
            EXPECT_TRUE(sink->printed.empty()) << c.key;
            continue;
        }
        ASSERT_EQ(sink->printed.size(), 1u) << c.key;
        EXPECT_EQ(sink->printed[0].title, c.printed);
        const QString page = printedLines().join('\n');
        for (const char* code : {"E01", "E02", "E03"})
            EXPECT_TRUE(page.contains(QString("Employee ") + code)) << c.key << " " << code;
    }
}

// The birthday list: whose birth month is the month of pay_temp, by day of
// the month, whatever the year; the others and those without a birth date
// are left out.
TEST_F(PersonnelFamily, BirthdaysOfTheMonthByDay)
{
    staff("E04", "C01", "D02");
    workedPay("E04");
    const std::pair<const char*, QVariant> births[] = {
        {"E01", QDate(1990, 6, 28)}, {"E02", QDate(1985, 6, 3)}, {"E03", QDate(1990, 7, 3)}, {"E04", QVariant()}};
    for (const auto& [code, born] : births)
        conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = ?",
                       {born.isNull() ? QVariant(QMetaType::fromType<QDate>()) : born, code});
    ASSERT_TRUE(generate(june("BDay")).ran);
    const QStringList lines = printedLines();
    ASSERT_GE(lines.size(), 3);
    QStringList listed;
    for (const QString& l : lines) {
        if (l.contains("/06/19"))
            listed << l;
    }
    EXPECT_EQ(listed.join('|').toStdString(), "03/06/1985 E02 Employee E02 Stores|28/06/1990 E01 Employee E01 Weaving");
    EXPECT_TRUE(lines.join('\n').contains("Birthdays in June 2021"));

    // By department: Weaving's birthday under its heading, Stores' under
    // its; Finishing, where no one was born in June, has no heading.
    insert("tblDepartment", {{"DEPARTMENTCODE", "D03"}, {"DEPARTMENTNAME", "Finishing"}});
    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D03' WHERE PAYCODE = 'E03'");
    sink->printed.clear();
    RunInputs in = june("BDay", ReportType::DepartmentWise);
    ASSERT_TRUE(generate(in).ran);
    QStringList grouped;
    for (const QString& l : printedLines()) {
        if (l.startsWith("Department:") || l.contains("/06/19"))
            grouped << l.section(' ', 0, 1);
    }
    EXPECT_EQ(grouped.join('|').toStdString(), "Department: D01|28/06/1990 E01|Department: D02|03/06/1985 E02");
}

// The bank advice lists whoever is paid into an account (cheque "C" or
// transfer "B" with an account number), not cash and not a blank account,
// nor who left on or before the To date, one letter per company. The worked
// month's net pay: gross
// 15,000 + 3,000 + 6,000 + 1,600 + 1,250 + 500 + 750 = 28,100 less PF 1,800,
// professional tax 200, deduction 1 300 and advance 1,000 = 24,800.
TEST_F(PersonnelFamily, BankAdviceListsWhoIsPaidIntoAnAccount)
{
    insert("tblBankInformation", {{"BankCode", "B01"}, {"BankName", "First Bank"}, {"BranchCode", "FBIN0001"}});
    staff("E04", "C01", "D01");
    staff("E05", "C01", "D01");
    workedPay("E04");
    workedPay("E05");
    const std::tuple<const char*, const char*, const char*> modes[] = {
        {"E01", "C", "1001"}, {"E02", "B", "1002"}, {"E03", "R", "1003"}, {"E04", "B", ""}, {"E05", "C", "1005"}};
    for (const auto& [code, by, account] : modes)
        conn().execute(
            "UPDATE " + book().payMaster + " SET VPAYMENTBY = ?, VBANKACC = ?, VBANKCODE = 'B01' WHERE PAYCODE = ?",
            {by, account, code});
    // E05 left on the last day of the month: his pay is not the bank's.
    conn().execute("UPDATE tblEmployee SET LEAVINGDATE = ? WHERE PAYCODE = 'E05'", {QDate(2021, 6, 30)});

    ASSERT_TRUE(generate(june("BankStatment")).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    // A letter for each company's account with the bank.
    const std::vector<report::Page>& pages = sink->printed[0].pages;
    ASSERT_EQ(pages.size(), 2u);
    struct Letter {
        const char* company;
        const char* line;
    } letters[] = {{"Carrow Mills", "1 E01 Employee E01 1001 24,800.00"},
                   {"Bright Works", "1 E02 Employee E02 1002 24,800.00"}};
    for (size_t i = 0; i < pages.size(); ++i) {
        const QStringList lines = report::pageLines(pages[i]);
        const QString page = lines.join('\n');
        EXPECT_EQ(lines.value(0).toStdString(), letters[i].company);
        EXPECT_TRUE(page.contains("The Manager, First Bank")) << page.toStdString();
        EXPECT_TRUE(page.contains("BankSalary Transfer Statment For the Month of June 2021"));
        QStringList listed;
        for (const QString& l : lines) {
            if (l.contains(" E0"))
                listed << l;
        }
        EXPECT_EQ(listed.join('|').toStdString(), letters[i].line);
        EXPECT_TRUE(lines.contains("Total (1 employees) 24,800.00")) << page.toStdString();
        EXPECT_TRUE(page.contains("Rupees Twenty Four Thousand Eight Hundred")) << page.toStdString();
        EXPECT_TRUE(lines.contains(QString("For ") + letters[i].company));
    }
}

// The muster roll prints the register's counts of the month, not another
// month's, with their totals.
TEST_F(PersonnelFamily, MusterRollCountsTheMonthOfTheRegister)
{
    const auto row = [&](const char* code, const QDate& month, double present, double absent) {
        insert("TblAttendanceRegister",
               {{"PayCode", code}, {"Mon_Year", month}, {"PRE", present}, {"ABS", absent}, {"WO", 4}, {"CL", 1}});
    };
    row("E01", kJune, 24, 1);
    row("E02", kJune, 22.5, 2.5);
    row("E01", QDate(2021, 5, 1), 20, 6);
    ASSERT_TRUE(generate(june("Form25")).ran);
    EXPECT_EQ(employeeLines().join('|').toStdString(),
              "E01 Employee E01 24.0 1.0 4.0 1.0|E02 Employee E02 22.5 2.5 4.0 1.0");
    // 24 + 22.5 = 46.5 present; 1 + 2.5 = 3.5 absent; 8 weekly offs; 2 CL.
    // Nothing kept of holidays, earned and sick leave: their totals are 0.
    EXPECT_TRUE(printedLines().join('\n').contains("Total (2 employees) 46.5 3.5 8.0 0.0 0.0 2.0 0.0 0.0 0.0"))
        << printedLines().join('\n').toStdString();
}

// Completed years at the end of the month: born 15 June 1990, 31 years by
// 30 June 2021; born 20 July 1990, still 30; born 1 June 2000, 21.
TEST_F(PersonnelFamily, AgeProofCountsCompletedYears)
{
    const std::pair<const char*, QDate> births[] = {
        {"E01", QDate(1990, 6, 15)}, {"E02", QDate(1990, 7, 20)}, {"E03", QDate(2000, 6, 1)}};
    for (const auto& [code, born] : births)
        conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = ?", {born, code});
    ASSERT_TRUE(generate(june("AgeProof")).ran);
    QStringList years;
    for (const QString& l : printedLines()) {
        if (l.startsWith("Completed years"))
            years << l;
    }
    EXPECT_EQ(years.join('|').toStdString(),
              "Completed years 31 as on the end of June 2021|Completed years 30 as on the end of June 2021|"
              "Completed years 21 as on the end of June 2021");
    EXPECT_EQ(sink->printed[0].pages.size(), 3u);
}

// The salary history: the present rates, then each increment from the
// month it applies, earliest first; an employee without one shows only the
// rates. Present total 15,000 + 3,000 + 6,000 + 1,600 + 1,250 = 26,850.
TEST_F(PersonnelFamily, SalaryHistoryListsEachIncrement)
{
    insert("tblIncrement", {{"PAYCODE", "E01"},
                            {"APPLICABLEFROM", QDate(2021, 4, 1)},
                            {"VBASIC", 1000},
                            {"VDA_RATE", 200},
                            {"VHRA_RATE", 0},
                            {"VCONV_RATE", 0},
                            {"VMED_RATE", 0}});
    insert("tblIncrement", {{"PAYCODE", "E01"},
                            {"APPLICABLEFROM", QDate(2020, 4, 1)},
                            {"VBASIC", 500},
                            {"VDA_RATE", 0},
                            {"VHRA_RATE", 250},
                            {"VCONV_RATE", 0},
                            {"VMED_RATE", 0}});
    ASSERT_TRUE(generate(june("SalaryHistory")).ran);
    QStringList lines;
    for (const QString& l : printedLines()) {
        if (l.startsWith("Present rates") || l.startsWith("Increment from") || l.startsWith("E0"))
            lines << l;
    }
    EXPECT_EQ(lines.join('\n').toStdString(),
              "E01  Employee E01  Weaving  joined 01/04/2015\n"
              "Present rates 15,000.00 3,000.00 6,000.00 1,600.00 1,250.00 26,850.00\n"
              "Increment from April 2020 500.00 0.00 250.00 0.00 0.00 750.00\n"
              "Increment from April 2021 1,000.00 200.00 0.00 0.00 0.00 1,200.00\n"
              "E02  Employee E02  Stores  joined 01/04/2015\n"
              "Present rates 15,000.00 3,000.00 6,000.00 1,600.00 1,250.00 26,850.00\n"
              "E03  Employee E03  Weaving  joined 01/04/2015\n"
              "Present rates 15,000.00 3,000.00 6,000.00 1,600.00 1,250.00 26,850.00");
}

// The report language's Month, Year and Day of a date; a missing date gives
// nothing rather than a part of some date.
TEST_F(PersonnelFamily, DatePartsInTheReportLanguage)
{
    conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = 'E01'", {QDate(1990, 8, 15)});
    conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = NULL WHERE PAYCODE = 'E02'");
    const QString file = folder() + "/Reports/dateparts.rpt";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"X(<report><data table="tblemployee"/>
      <detail height="5"><text x="0" y="0" w="150" h="5" value="{tblemployee.PAYCODE} &amp; ' ' &amp; Day({tblemployee.DATEOFBIRTH}) &amp; '/' &amp; Month({tblemployee.DATEOFBIRTH}) &amp; '/' &amp; Year({tblemployee.DATEOFBIRTH}) &amp; ' ' &amp; (Year({tblemployee.DATEOFBIRTH}) + 1)"/></detail>
      </report>)X");
    out.close();
    report::ReportControl& control = shell::rptPayroll();
    control.reset();
    control.setReportFileName(file);
    control.setSelectionFormula("{tblemployee.PAYCODE} in ['E01', 'E02']");
    control.setDestination(report::kToPrinter);
    control.setAction(1);
    control.reset();
    EXPECT_EQ(printedLines().join('|').toStdString(), "E01 15/8/1990 1991|E02 // 1");
}

}  // namespace

namespace {

using namespace reports;
using namespace reports::testing;

// The alternate mode's payroll database beside the test's own, made whole
// from the declaration and dropped at the end.
class TwinDatabase {
public:
    explicit TwinDatabase(const db::Settings& payroll) : settings_(payroll)
    {
        settings_.database = alternateDatabaseName(payroll.database);
        settings_.readOnly = false;
        server().createDatabase(settings_.database);
        conn_ = std::make_unique<db::Connection>("twin_fill");
        conn_->open(settings_);
        db::createMissing(*conn_);
    }
    ~TwinDatabase()
    {
        try {
            conn_->close();
            std::unique_ptr<db::Connection> s = std::make_unique<db::Connection>("twin_server");
            s->openServer(settings_);
            if (s->backend() == db::Backend::PostgreSQL)
                s->execute(
                    "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> "
                    "pg_backend_pid()",
                    {settings_.database.toLower()});
            s->dropDatabase(settings_.database);
        } catch (const db::Error&) {
        }
    }
    db::Connection& conn() { return *conn_; }
    QString name() const { return settings_.database; }

private:
    db::Connection& server()
    {
        server_ = std::make_unique<db::Connection>("twin_server");
        server_->openServer(settings_);
        return *server_;
    }
    db::Settings settings_;
    std::unique_ptr<db::Connection> server_;
    std::unique_ptr<db::Connection> conn_;
};

class OvertimeDifference : public PersonnelFamily {
protected:
    // A month row of the twin with the overtime given.
    void twinPay(const QString& code, const QDate& month, double hours, double amount, double esi)
    {
        twin->conn().execute("INSERT INTO " + book().payResult +
                                 " (PAYCODE, MON_YEAR, VOT, VOT_RATE, VOT_AMT, ESIONOT) VALUES (?, ?, ?, 100, ?, ?)",
                             {code, month, hours, amount, esi});
    }
    void overtime(const QString& code, double hours, double amount, double esi)
    {
        conn().execute("UPDATE " + book().payResult + " SET VOT = ?, VOT_AMT = ?, ESIONOT = ? WHERE PAYCODE = ?",
                       {hours, amount, esi, code});
    }
    QStringList overtimeLines() { return employeeLines({"E01", "E02", "E03"}); }
    std::unique_ptr<TwinDatabase> twin;
};

// Matched by paycode and month: E01 and E02 paid overtime in both books of
// June; E03 only here (not listed); the twin's May and E02's hours here of 0
// play no part. E01: 7.30 hours, 750.00 and ESI 24.38 here against 4 hours,
// 400.00 and 13.00 there: 3.30 hours, 350.00 and 11.38 more here. E02: 5
// hours, 500.00 against 3, 300.00: 2.00, 200.00 and no ESI either side.
TEST_F(OvertimeDifference, TheMonthsOvertimeOfBothDatabasesSideBySide)
{
    twin = std::make_unique<TwinDatabase>(conn().settings());
    overtime("E01", 7.30, 750, 24.38);
    overtime("E02", 5, 500, 0);
    overtime("E03", 2, 200, 6.5);
    twinPay("E01", kJune, 4, 400, 13);
    twinPay("E01", QDate(2021, 5, 1), 9, 900, 29.25);
    twinPay("E02", kJune, 3, 300, 0);
    // An earlier run's row goes.
    insert("OTDiffrence", {{"paycode", "E09"}, {"Mon_year", kJune}});

    ASSERT_TRUE(generate(june("OTDiffrence")).ran);
    EXPECT_EQ(overtimeLines().join('\n').toStdString(),
              "E01 Employee E01 7.30 100.00 750.00 24.38 4.00 100.00 400.00 13.00 3.30 350.00 11.38\n"
              "E02 Employee E02 5.00 100.00 500.00 0.00 3.00 100.00 300.00 0.00 2.00 200.00 0.00");
    const QString page = printedLines().join('\n');
    EXPECT_TRUE(page.contains("Over Time Diffrence Report For the Month of June 2021"));
    // 750 + 500 = 1,250 against 400 + 300 = 700: 550 more here.
    EXPECT_TRUE(page.contains("Total 12.30 1,250.00 24.38 7.00 700.00 13.00 5.30 550.00 11.38")) << page.toStdString();

    // An "H" user of C01 and D01 sees only E01, by department.
    sink->printed.clear();
    hUser();
    ASSERT_TRUE(generate(june("OTDiffrence", ReportType::DepartmentWise)).ran);
    EXPECT_EQ(sink->printed[0].title, "OtDiffrenceDepartmentWise");
    EXPECT_EQ(overtimeLines().join('\n').toStdString(),
              "E01 Employee E01 7.30 100.00 750.00 24.38 4.00 100.00 400.00 13.00 3.30 350.00 11.38");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OTDiffrence").toInt(), 1);
}

TEST_F(OvertimeDifference, WithoutTheAlternateDatabaseNothingPrints)
{
    insert("OTDiffrence", {{"paycode", "E09"}, {"Mon_year", kJune}});
    messages->expect("The payroll database " + alternateDatabaseName(conn().settings().database) +
                         " of the alternate mode does not exist.",
                     ui::Answer::Ok);
    generate(june("OTDiffrence"));
    messages->verify();
    EXPECT_TRUE(sink->printed.empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OTDiffrence").toInt(), 0);
}

}  // namespace
