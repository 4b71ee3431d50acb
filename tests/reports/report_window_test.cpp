// The report window's set-up by key and date, and the selection dialog's
// texts: worked from the rules for each key, with the dates of the cases
// chosen so that month lengths and year ends show.
#include "masters/employee_search.h"
#include "reports/catalogue.h"
#include "reports/frm_pay_option.h"
#include "reports/frm_pay_report.h"
#include "reports/hand_over.h"
#include "reports/selection.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/show_request.h"
#include "support/program_test.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace reports;

// Tests the report window's set-up at three levels: the plain rules that turn a key into a period,
// a family and its inputs, the controls and dates the window then shows, and the selection dialog,
// whose OK leaves its result in shared records. Those records, chosenReport() above all, outlive a
// window, so the fixtures set the key before they load one and clear the selection between tests.
// Today is fixed in mid-March, so the month before it is February, the shortest one.
const QDate kToday(2021, 3, 15);

// PF2 and PF3 propose the same twelve months here, 1 March 2021 to 28 February 2022. They part
// only when a From date is chosen, as the next test shows.
TEST(ReportPeriod, ProposedOnOpening)
{
    struct Case {
        const char* key;
        QDate from, to;
    } cases[] = {
        // The month before today's: 1 to 28 February 2021.
        {"Salary1", {2021, 2, 1}, {2021, 2, 28}},
        {"PF1", {2021, 2, 1}, {2021, 2, 28}},
        // The wage year from March of today's year.
        {"PF2", {2021, 3, 1}, {2022, 2, 28}},
        {"PF3", {2021, 3, 1}, {2022, 2, 28}},
        // Six months from February: to 31 July.
        {"ESI6", {2021, 2, 1}, {2021, 7, 31}},
        {"ESI8", {2021, 2, 1}, {2021, 7, 31}},
    };
    for (const Case& c : cases) {
        const Period p = initialPeriod(c.key, kToday);
        EXPECT_EQ(p.first, c.from) << c.key;
        EXPECT_EQ(p.second, c.to) << c.key;
    }
    // January's previous month is December of the year before.
    EXPECT_EQ(initialPeriod("Salary2", QDate(2021, 1, 10)), Period(QDate(2020, 12, 1), QDate(2020, 12, 31)));
}

// For all keys here but PF2 the To date is the From date plus the key's months, less a day: six
// months from 1 October 2021 give 31 March 2022, twelve from 17 June 2021 give 16 June 2022. PF2
// moves the From date itself back to 1 March, which is why the expected From is a column apart
// from the chosen date.
TEST(ReportPeriod, FollowsTheFromDate)
{
    struct Case {
        const char* key;
        QDate chosen, from, to;
    } cases[] = {
        // 31 January + 1 month is 28 February; less a day: 27 February.
        {"Salary2", {2021, 1, 31}, {2021, 1, 31}, {2021, 2, 27}},
        {"Salary2", {2021, 6, 1}, {2021, 6, 1}, {2021, 6, 30}},
        // Any June date: the wage year of the To date's year, from March.
        {"PF2", {2021, 6, 17}, {2021, 3, 1}, {2022, 2, 28}},
        {"PF3", {2021, 6, 17}, {2021, 6, 17}, {2022, 6, 16}},
        {"ArrearRep5", {2021, 4, 1}, {2021, 4, 1}, {2022, 3, 31}},
        {"ESI7", {2021, 4, 1}, {2021, 4, 1}, {2021, 9, 30}},
        {"ESI9", {2021, 10, 1}, {2021, 10, 1}, {2022, 3, 31}},
    };
    for (const Case& c : cases) {
        const Period p = periodFromDate(c.key, c.chosen);
        EXPECT_EQ(p.first, c.from) << c.key;
        EXPECT_EQ(p.second, c.to) << c.key;
    }
}

// The number in a key matters, not just its prefix: neighbours such as PF9 and PF11, or ESI2 and
// ESI3, fall on different sides of a rule. A new key therefore needs its own entry in each of
// these lookups.
TEST(ReportCatalogue, FamiliesInputsAndDirectKeys)
{
    EXPECT_EQ(familyOf("Salary1"), "SalaryRep");
    EXPECT_EQ(familyOf("salary32"), "SalaryRep");
    // Salary3 has the prefix of the salary family but no family of its own, and the answer is an
    // empty text rather than an error. The selection rules further down still treat it as a key.
    EXPECT_EQ(familyOf("Salary3"), "");
    EXPECT_EQ(familyOf("PF12"), "PFRep");
    EXPECT_EQ(familyOf("DedTDS"), "DeductionRep");
    EXPECT_EQ(familyOf("form16dec"), "DocumentRep");

    EXPECT_EQ(periodInput("STATURYRep2"), PeriodInput::Year);
    EXPECT_EQ(periodInput("YearlyRep1"), PeriodInput::Year);
    EXPECT_EQ(periodInput("MasterRep7"), PeriodInput::None);
    EXPECT_EQ(periodInput("PF11"), PeriodInput::None);
    EXPECT_EQ(periodInput("PF9"), PeriodInput::Dates);
    EXPECT_EQ(periodInput("BDay"), PeriodInput::Dates);

    // The two lists pair close neighbours on purpose: PF12 is direct and PF10 is not, LoanRep8 is
    // and LoanRep9 is not. A rule that went by prefix or by a range of numbers would fail on one
    // of them.
    for (const char* direct : {"ESI2", "ESI11", "PF3", "PF12", "LoanRep8", "ArrearRep5", "MasterRep7", "form16dec"})
        EXPECT_TRUE(isDirectSet(direct)) << direct;
    for (const char* filled : {"Salary1", "ESI1", "ESI3", "PF1", "PF10", "LoanRep9", "MasterRep6", "YearlyRep3"})
        EXPECT_FALSE(isDirectSet(filled)) << filled;
}

class ReportWindow : public test::DbTest {
protected:
    // The key goes into the shared record before the window is built and set up. The returned
    // pointer belongs to the fixture and dies with the next open(), so a test must not keep one
    // across two calls.
    frmPayReport* open(const QString& key)
    {
        chosenReport().key = key;
        window = std::make_unique<frmPayReport>();
        window->InitReportWindow(kToday);
        return window.get();
    }
    // The window is destroyed before the base class takes its fixture down, so no widget outlives
    // what the base has set up.
    void TearDown() override
    {
        window.reset();
        test::DbTest::TearDown();
    }
    std::unique_ptr<frmPayReport> window;
};

// The checks use isHidden(), which tells a child control's own state even while its window is not
// on the screen. isVisible() would be false for each control of a window not shown, and the cases
// could not be told apart.
TEST_F(ReportWindow, ShowsTheInputsOfTheKey)
{
    // No case shows both the dates and the year, and YearlyRep3 shows neither: it has the full and
    // final frame instead. An empty details text means that the details button is hidden.
    struct Case {
        const char* key;
        bool registerOrder, membership, reportType, overtime, fullFinal, dates, year;
        const char* details;
    } cases[] = {
        {"Salary1", true, true, true, true, false, true, false, ""},
        {"Salary12", false, true, false, true, false, true, false, ""},
        {"SalaryReg3", true, true, false, true, false, true, false, ""},
        {"Salary31", false, false, false, true, false, true, false, ""},
        {"YearlyRep3", false, false, false, true, true, false, false, ""},
        {"BankStatment", false, false, true, false, false, true, false, ""},
        {"STATURYRep1", false, false, false, false, false, false, true, ""},
        {"PF7", false, false, false, false, false, true, false, "&PF Details"},
        {"ESI3", false, false, false, false, false, true, false, "&ESI Details"},
    };
    for (const Case& c : cases) {
        frmPayReport* w = open(c.key);
        EXPECT_EQ(!w->FrameSortSalaryRegister->isHidden(), c.registerOrder) << c.key;
        EXPECT_EQ(!w->FrmEsiPfOption->isHidden(), c.membership) << c.key;
        EXPECT_EQ(!w->frameReportOption->isHidden(), c.reportType) << c.key;
        EXPECT_EQ(!w->FrameOT->isHidden(), c.overtime) << c.key;
        EXPECT_EQ(!w->FrameFullFinalSelection->isHidden(), c.fullFinal) << c.key;
        EXPECT_EQ(!w->txtFromDate->isHidden(), c.dates) << c.key;
        EXPECT_EQ(!w->txtAccyearFrom->isHidden(), c.year) << c.key;
        EXPECT_EQ(!w->cmdPfDetails->isHidden(), QString(c.details) != "") << c.key;
        // PF and ESI keys share this one button and differ in its text. The text is compared only
        // where the button is shown, since the table says nothing of it for the other keys.
        if (QString(c.details) != "") {
            EXPECT_EQ(w->cmdPfDetails->text(), c.details);
        }
        // Every key offers the paycode order alone, the selection and F.F.
        EXPECT_FALSE(w->Frame1->isHidden());
        EXPECT_FALSE(w->optSort[0]->isHidden());
        EXPECT_TRUE(w->optSort[1]->isHidden());
        EXPECT_FALSE(w->FrmFullFinal->isHidden());
        EXPECT_TRUE(w->OptWithFF->isChecked());
    }
}

TEST_F(ReportWindow, DatesOfTheKeyAndTheYearBoxes)
{
    frmPayReport* w = open("PF2");
    EXPECT_EQ(w->txtFromDate->date(), QDate(2021, 3, 1));
    EXPECT_EQ(w->TxtToDate->date(), QDate(2022, 2, 28));
    w->txtFromDate->setDate(QDate(2021, 6, 9));
    // setDate() alone does not move the focus, so the handler is called directly. PF2 does not
    // accept a start within the year: 9 June goes back to 1 March and the To date stays at 28
    // February 2022.
    w->txtFromDate_LostFocus();
    EXPECT_EQ(w->txtFromDate->date(), QDate(2021, 3, 1));
    EXPECT_EQ(w->TxtToDate->date(), QDate(2022, 2, 28));

    w = open("STATURYRep1");
    // The text is sent key by key, because a validator on a Qt line edit acts on typing and is
    // passed by with setText(). The letter and the dash are dropped and the four digits stay, in
    // their order.
    QTest::keyClicks(w->txtAccyearFrom, "20a2-1");
    EXPECT_EQ(w->txtAccyearFrom->text(), "2021");

    w = open("YearlyRep5");
    EXPECT_TRUE(w->OptAllDate->isChecked());
    EXPECT_TRUE(w->FrameDateFullFinal->isHidden());
    // click() is used rather than setChecked() because it also emits the clicked signal, as a
    // user's click would. The range then starts as a single day, with both ends on the date given
    // to InitReportWindow.
    w->OptDateRange->click();
    EXPECT_FALSE(w->FrameDateFullFinal->isHidden());
    EXPECT_EQ(w->DtpFromFullFinal->date(), kToday);
    EXPECT_EQ(w->DtpToFullFinal->date(), kToday);
}

// The report tree hands its key over with the opening of the window; the
// window opened without a choice (the toolbar's report runner) shows the
// report chosen last, and a new session starts with none.
TEST_F(ReportWindow, TakesTheKeyFromItsOpeningAndKeepsItForTheNext)
{
    // The record starts with another key than the request, so that PF7 can only have come from the
    // opening.
    chosenReport().key = "Salary1";
    QStringList keys;
    QList<bool> pfDetails;
    // Notes the key and the details button while the window is open, so they can be compared after
    // both openings are over. The button shows that the controls were set up for the key, not just
    // that the key was stored.
    const auto look = [&](frmPayReport* w) {
        keys << w->inputs().key;
        pfDetails << !w->cmdPfDetails->isHidden();
    };
    {
        // The block limits the request's life: the scope ends with it, so the second opening below
        // finds no choice and must fall back on the key kept in chosenReport(). The request is
        // declared before the scope that refers to it and so is destroyed after it.
        shell::ShowRequest request;
        request.choice = "PF7";
        shell::ShowRequestScope scope(request);
        ASSERT_TRUE(windows->drive<frmPayReport>("frmPayReport", look));
    }
    EXPECT_EQ(chosenReport().key, "PF7");
    ASSERT_TRUE(windows->drive<frmPayReport>("frmPayReport", look));
    EXPECT_EQ(keys, QStringList({"PF7", "PF7"}));
    EXPECT_EQ(pfDetails, QList<bool>({true, true}));

    // A second record is filled so that the reset is seen to clear more than the report key.
    challanHandOver().toBank = "First Bank";
    shell::resetGlobals();
    EXPECT_TRUE(chosenReport().key.isEmpty());
    EXPECT_TRUE(challanHandOver().toBank.isEmpty());
}

// buildSelection gives the same choice in two forms: a formula for the report with the codes
// written into it, and an SQL condition with a question mark for each code and the values beside
// it.
TEST(ReportSelection, TextsOfTheSelection)
{
    // The values must stand in the order of the question marks: the two ends of the range first,
    // then the codes list by list. The key and the pay book decide which table the formula's range
    // names, while the SQL uses the alias b throughout. Salary3 shows that the two forms can
    // differ: its formula has no range and no category, yet its SQL keeps both.
    struct Case {
        const char* key;
        bool firstBook;
        QStringList companies, departments, categories, sections;
        const char* type;
        const char* formula;
        const char* sql;
        db::Params values;
    } cases[] = {
        {"PF1",
         true,
         {},
         {},
         {},
         {},
         "All",
         " {tblemployee.PayCode} in ('0000000000' to 'ZZZZZZZZZZ')",
         " and b.paycode between ? and ?",
         {"0000000000", "ZZZZZZZZZZ"}},
        {"Salary1",
         true,
         {"C01 - ONE", "C02 - TWO"},
         {},
         {},
         {},
         "All",
         " {Pay_Temp.PayCode} in ('0000000000' to 'ZZZZZZZZZZ') And {tblEmployee.Companycode} In ['C01','C02']",
         " and b.paycode between ? and ? And b.Companycode In (?,?)",
         {"0000000000", "ZZZZZZZZZZ", "C01", "C02"}},
        // Company, department, category, section: in that order.
        {"Salary2",
         true,
         {"C01 - ONE"},
         {"D01 - X"},
         {"K01 - Y"},
         {"S01 - Z"},
         "All",
         " {tblemployee.PayCode} in ('0000000000' to 'ZZZZZZZZZZ') And {tblEmployee.Companycode} In ['C01'] And "
         "{tblEmployee.departmentcode} In ['D01'] And {tblEmployee.Cat} In ['K01'] And {tblEmployee.Divisioncode} In "
         "['S01']",
         " and b.paycode between ? and ? And b.Companycode In (?) And b.departmentcode In (?) And b.Cat In (?) And "
         "b.Divisioncode In (?)",
         {"0000000000", "ZZZZZZZZZZ", "C01", "D01", "K01", "S01"}},
        {"PF3",
         false,
         {},
         {},
         {},
         {},
         "All",
         " {Pay_Resultd.PayCode} in ('0000000000' to 'ZZZZZZZZZZ')",
         " and b.paycode between ? and ?",
         {"0000000000", "ZZZZZZZZZZ"}},
        {"LoanRep4",
         true,
         {},
         {},
         {},
         {},
         "All",
         " {TBLADVANCE.paycode} in ('0000000000' to 'ZZZZZZZZZZ')",
         " and b.paycode between ? and ?",
         {"0000000000", "ZZZZZZZZZZ"}},
        // The summary keeps the company and department lists alone.
        {"Salary3",
         true,
         {"C01 - ONE"},
         {"D01 - X"},
         {"K01 - Y"},
         {},
         "All",
         " And {tblEmployee.Companycode} In ['C01'] And {tblEmployee.departmentcode} In ['D01']",
         " and b.paycode between ? and ? And b.Companycode In (?) And b.departmentcode In (?) And b.Cat In (?)",
         {"0000000000", "ZZZZZZZZZZ", "C01", "D01", "K01"}},
    };
    for (const Case& c : cases) {
        SelectionInput in;
        in.reportKey = c.key;
        in.firstPayBook = c.firstBook;
        // The blanks around the code are there to be trimmed: both the formula and the first value
        // are expected without them.
        in.fromPaycode = " 0000000000 ";
        in.toPaycode = "ZZZZZZZZZZ";
        in.companies = c.companies;
        in.departments = c.departments;
        in.categories = c.categories;
        in.sections = c.sections;
        in.employeeType = c.type;
        const SelectionState s = buildSelection(in);
        EXPECT_EQ(s.mstrSqlWhereClause, c.formula) << c.key;
        EXPECT_EQ(s.gstrPaySqlFilter.sql, c.sql) << c.key;
        EXPECT_EQ(s.gstrPaySqlFilter.params, c.values) << c.key;
        // The type "All" adds no condition, so the clause is empty rather than one that matches
        // every type.
        EXPECT_TRUE(s.mstrSqlEmpTypeClause.isEmpty()) << c.key;
    }

    SelectionInput typed;
    typed.reportKey = "Salary2";
    typed.fromPaycode = "E'01";
    typed.toPaycode = "E'01";
    typed.employeeType = "Dailly Wages";
    const SelectionState s = buildSelection(typed);
    // A quote typed into the range stays a literal of the formula.
    EXPECT_EQ(s.mstrSqlWhereClause, " {tblemployee.PayCode} in ('E''01' to 'E''01')");
    // The employee type has a clause of its own on the alias c and is not part of the formula
    // checked above. Whoever uses the selection must add it separately.
    EXPECT_EQ(s.mstrSqlEmpTypeClause.sql, " and c.VEmployeeType=?");
    EXPECT_EQ(s.mstrSqlEmpTypeClause.params, db::Params{"D"});
    // The formula for the type is made from the letter alone; the flag picks PAY_MASTER when true
    // and PAY_MASTERd when false.
    EXPECT_EQ(empTypeFormula(s.empTypeLetter, true), " {PAY_MASTER.VEmployeeType} ='D'");
    EXPECT_EQ(empTypeFormula(s.empTypeLetter, false), " {PAY_MASTERd.VEmployeeType} ='D'");
}

// Loads the dialog for a login that sees two of three companies and no department. Tests that need
// another login change the filters and then load a dialog of their own, since the lists are filled
// on loading.
class SelectionDialog : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The selection is a shared record, so what an earlier test left would otherwise show up
        // in checks that expect it to be empty.
        clearSelection();
        // C03 is there to be left out by the login's filter. Alpha's address has 60 characters, so
        // it must break into a line of 50 and one of 10.
        for (const auto& [code, name, shortName, address] : std::vector<std::tuple<QString, QString, QString, QString>>{
                 {"C01", "Alpha Mills", "ALPHA", QString(50, 'a') + QString(10, 'b')},
                 {"C02", "Beta Works", "BETA", "Road"},
                 {"C03", "Gamma Ltd", "GAMMA", ""}})
            conn().execute(
                "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME, SHORTNAME, COMPANYADDRESS) VALUES (?,?,?,?)",
                {code, name, shortName, address});
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Stores')");
        shell::g().gstrUserType = "A";
        shell::g().gstrCompanyFilter = shell::LoginFilterState::of("tblCompany", "COMPANYCODE", {"C01", "C02"});
        // An empty list of codes means no department at all, unlike all(), which lets every one
        // through.
        shell::g().gstrDeptFilter = shell::LoginFilterState::of("tblDepartment", "DEPARTMENTCODE", {});
        chosenReport().key = "Salary2";
        dialog = std::make_unique<frmPayOption>();
        // The form is loaded last, once the rows, the login's filters and the key are in place.
        dialog->Form_Load();
    }
    void TearDown() override
    {
        dialog.reset();
        clearSelection();
        test::DbTest::TearDown();
    }
    std::unique_ptr<frmPayOption> dialog;
};

TEST_F(SelectionDialog, ListsMovesAndOk)
{
    frmPayOption& d = *dialog;
    // The login's companies only; no department for the login.
    ASSERT_EQ(d.lstAvailableCompany()->count(), 2);
    EXPECT_EQ(d.lstAvailableCompany()->item(0)->text(), "C01 - ALPHA MILLS");
    // With nothing to move, both forward buttons are off; the back button is off as long as
    // nothing has been selected.
    EXPECT_FALSE(d.lists[frmPayOption::Department].singleForward->isEnabled());
    EXPECT_FALSE(d.lists[frmPayOption::Department].allForward->isEnabled());
    EXPECT_FALSE(d.lists[frmPayOption::Company].singleBack->isEnabled());

    // ">" moves the highlighted company and highlights the next one.
    d.lists[frmPayOption::Company].singleForward->click();
    EXPECT_EQ(d.lstSelectedCompany()->count(), 1);
    EXPECT_EQ(d.lstAvailableCompany()->currentItem()->text(), "C02 - BETA WORKS");
    EXPECT_TRUE(d.lists[frmPayOption::Company].singleBack->isEnabled());
    // The section tab's hidden list still gives its first section.
    d.lists[frmPayOption::Section].singleForward->click();

    // Typing a code into From copies it into To.
    d.txtFromPayCode->setText("0000000001");
    EXPECT_EQ(d.txtToPayCode->text(), "0000000001");
    // Eleven characters, one more than the other codes here. As text it still sorts after the From
    // code, so the refusal does not come from a range in the wrong order.
    d.txtToPayCode->setText("00000000012");
    // The expected message is registered before the click, because it is answered while cmdOK's
    // handler runs. verify() then shows that it did appear, and the selection must be untouched by
    // the refused OK.
    messages->expect({"Invalid Pay Code", false, ui::Answer::Ok, "Error", ui::Icon::Exclamation});
    d.cmdOK->click();
    messages->verify();
    EXPECT_TRUE(selection().mstrSqlWhereClause.isEmpty());

    d.txtToPayCode->setText("0000000009");
    d.cmdOK->click();
    // The lists with nothing selected, department and category, add no condition of their own.
    // From is still the code typed first: changing To does not write back into it.
    EXPECT_EQ(selection().mstrSqlWhereClause,
              " {tblemployee.PayCode} in ('0000000001' to '0000000009') And {tblEmployee.Companycode} In ['C01'] And "
              "{tblEmployee.Divisioncode} In ['S01']");
    // One company: its name and its address in 50-character lines.
    EXPECT_EQ(shell::mainState().gstrCompanyName, "Alpha Mills");
    EXPECT_EQ(reports::handOver().gstrCompanyAddress1, QString(50, 'a'));
    EXPECT_EQ(reports::handOver().gstrCompanyAddress2, QString(10, 'b'));
    EXPECT_EQ(reports::handOver().gstrCompanyAddress3, "");
}

TEST_F(SelectionDialog, SeveralCompaniesGiveTheirShortNames)
{
    dialog->lists[frmPayOption::Company].allForward->click();
    EXPECT_FALSE(dialog->lists[frmPayOption::Company].singleForward->isEnabled());
    dialog->cmdOK->click();
    // Each short name is followed by a comma, the last one too, so code that prints this heading
    // must expect the trailing comma.
    EXPECT_EQ(shell::mainState().gstrCompanyName, "ALPHA,BETA,");
    // The range was never touched, so these are the dialog's own opening values, which span all
    // the codes used here.
    EXPECT_EQ(selection().gstrPaySqlFilter.params, (db::Params{"0000000000", "ZZZZZZZZZZ", "C01", "C02"}));
}

// With no company selected the heading is one company of the login's two:
// the default one when the login sees it, else the first by code.
TEST_F(SelectionDialog, NoCompanySelectedHeadsWithTheLoginsCompany)
{
    struct Case {
        const char* defaultCompany;
        const char* name;
        QString address1;
    } cases[] = {
        {"C02", "Beta Works", "Road"},
        // The default company is not the login's.
        {"C03", "Alpha Mills", QString(50, 'a')},
    };
    for (const Case& c : cases) {
        // One statement sets the chosen company to Y and the others to N, so a default from the
        // previous case cannot linger.
        conn().execute("UPDATE tblCompany SET DefaultCompany = CASE WHEN COMPANYCODE = ? THEN 'Y' ELSE 'N' END",
                       {c.defaultCompany});
        // A name left from before must be overwritten even though nothing is selected.
        shell::mainState().gstrCompanyName = "Stale";
        frmPayOption d;
        d.Form_Load();
        d.cmdOK->click();
        EXPECT_EQ(shell::mainState().gstrCompanyName, c.name) << c.defaultCompany;
        EXPECT_EQ(reports::handOver().gstrCompanyAddress1, c.address1) << c.defaultCompany;
        // The company in the heading is not a choice: it must not enter the selection, where it
        // would narrow the report to that company.
        EXPECT_TRUE(selection().companies.isEmpty());
    }
}

TEST_F(SelectionDialog, F2PicksTheEmployeeIntoTheRange)
{
    conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE) VALUES ('E07', 'Asha', 'C01')");
    conn().execute("INSERT INTO pay_master (PAYCODE) VALUES ('E07')");
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::all();
    shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    // The answer is registered before the key press, because the modal search blocks until it is
    // closed. OK is clicked without picking a row, which takes the one employee inserted above.
    windows->onModal("frmSearch", [](QDialog* d) { qobject_cast<masters::frmSearch*>(d)->cmdOK->click(); });
    QTest::keyClick(dialog->txtFromPayCode, Qt::Key_F2);
    EXPECT_EQ(masters::searchState().gintSearchCaller, 25);
    // Only From is filled by the search; To follows because a change of From is copied into it, as
    // with typing.
    EXPECT_EQ(dialog->txtFromPayCode->text(), "E07");
    EXPECT_EQ(dialog->txtToPayCode->text(), "E07");
}

// "Selection >>" takes a company's or department's code as the entry's text
// before " - ", of one, two or three characters, and the report's condition
// then finds that code's employees.
TEST_F(SelectionDialog, CodesOfAnyLengthSelectTheirEmployees)
{
    // Widens the fixture's login, which saw two companies and no department, before the dialogs
    // below are loaded.
    shell::g().gstrCompanyFilter = shell::g().gstrDeptFilter = shell::LoginFilterState::all();
    conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('9', 'Nine'), ('C2', 'Two')");
    // The name "Dyeing - Hall 2" holds the separator itself, so the code must end at the first " -
    // " and not at the last.
    conn().execute(
        "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('7', 'Dyeing - Hall 2'), ('D2', "
        "'Weaving'), ('D03', 'Stores')");
    struct Case {
        const char* company;
        const char* department;
        const char* employee;
    };
    // Each employee has a company and a department shared with no other, so a code cut short or
    // taken too long finds nobody or the wrong one.
    const Case cases[] = {{"9", "7", "E1"}, {"C2", "D2", "E2"}, {"C03", "D03", "E3"}};
    for (const Case& c : cases)
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, ?, ?)",
                       {c.employee, c.employee, c.company, c.department});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        frmPayOption d;
        d.Form_Load();
        for (const auto& [tab, code] :
             {std::pair{frmPayOption::Company, c.company}, std::pair{frmPayOption::Department, c.department}}) {
            QListWidget* available = d.lists[tab].available;
            // The separator is part of the comparison, so that a short code cannot match a longer
            // one that begins with it.
            for (int i = 0; i < available->count(); ++i)
                if (available->item(i)->text().startsWith(QString(code) + " - "))
                    available->setCurrentRow(i);
            d.lists[tab].singleForward->click();
        }
        d.cmdOK->click();
        const SelectionState& s = selection();
        // The selection keeps the bare codes, not the entries' texts with the names.
        EXPECT_EQ(s.companies, QStringList{c.company});
        EXPECT_TRUE(s.mstrSqlWhereClause.endsWith(QString(" And {tblEmployee.Companycode} In ['%1'] And "
                                                          "{tblEmployee.departmentcode} In ['%2']")
                                                      .arg(c.company, c.department)))
            << s.mstrSqlWhereClause.toStdString();
        // The fills add the condition to their reading of the employees (b).
        QStringList found;
        // The condition begins with " and", so it needs a WHERE before it; 1 = 1 provides one that
        // excludes nobody. The employees' table must carry the alias b, which the condition names.
        for (const auto& r : conn().query("SELECT b.PAYCODE FROM tblEmployee b WHERE 1 = 1" + s.gstrPaySqlFilter.sql,
                                          s.gstrPaySqlFilter.params))
            found << r.text(0);
        EXPECT_EQ(found, QStringList{c.employee});
    }
}

}  // namespace
