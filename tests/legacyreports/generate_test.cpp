// Generate of "Report Generation" on April 2021: the checks and their boxes,
// the month's rows by payment mode and login, the reimbursed heads, a
// failing step, and the window's own control beside the main window's.
#include "legacy_fixture.h"

#include "legacyreports/frm_pay_report1.h"
#include "reports/frm_pay_option.h"
#include "support/db_faults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace legacyreports;
using namespace legacyreports::testing;

class Generate : public LegacyRunTest {
protected:
    void SetUp() override
    {
        LegacyRunTest::SetUp();
        if (IsSkipped())
            return;
        staff("E01", "C01", "D01");
        staff("E02", "C02", "D02");
        workedPay("E01", {}, kApril);
        workedPay("E02", {}, kApril);
    }

    QStringList payTempCodes()
    {
        QStringList codes;
        conn().each("SELECT PAYCODE FROM pay_temp ORDER BY PAYCODE", {},
                    [&](const db::RowView& r) { codes << r.text(0).trimmed(); });
        return codes;
    }
};

TEST_F(Generate, ChecksStopTheRunWithTheirMessages)
{
    struct Case {
        const char* what;
        Option option;
        QDate from, to;
        const char* accYear;
        const char* text;
        ui::Icon icon;
        QString title;
        reports::RunFocus focus;
    } cases[] = {
        {"no report chosen yet",
         {},
         kApril,
         {2021, 4, 30},
         "",
         "Choose a report on one of the tabs first.",
         ui::Icon::Information,
         "",
         reports::RunFocus::None},
        {"a chart without the year",
         {kStatury, 0},
         kApril,
         {2021, 4, 30},
         "  ",
         "Please specify the Accounting Year",
         ui::Icon::None,
         "",
         reports::RunFocus::AccountingYear},
        {"To before From, even where the month is not checked",
         {kPF, 1},
         kApril,
         {2021, 3, 31},
         "",
         "To-Date is less than From-Date",
         ui::Icon::Critical,
         "Error",
         reports::RunFocus::ToDate},
        {"more than From's month",
         {kSalary, 1},
         kApril,
         {2021, 5, 1},
         "",
         "Difference is more than one month",
         ui::Icon::Critical,
         "Error",
         reports::RunFocus::ToDate},
        {"no pay rows in To's month",
         {kPF, 0},
         {2021, 5, 1},
         {2021, 5, 31},
         "",
         "Please capture data for May 2021",
         ui::Icon::Information,
         "",
         reports::RunFocus::None},
    };
    for (const Case& c : cases) {
        LegacyInputs in = april(c.option);
        in.from = c.from;
        in.to = c.to;
        in.accYearFrom = c.accYear;
        messages->expect({c.text, false, ui::Answer::Ok, c.title, c.icon});
        const LegacyOutcome out = run(in);
        messages->verify();
        EXPECT_FALSE(out.ran) << c.what;
        EXPECT_EQ(out.focus, c.focus) << c.what;
    }
    EXPECT_EQ(control.lastPages(), nullptr);

    // Form 6A is not held to one month nor to the month's pay rows.
    LegacyInputs sixA = april({kPF, 1});
    sixA.from = QDate(2021, 5, 1);
    sixA.to = QDate(2021, 5, 31);
    EXPECT_TRUE(run(sixA).ran);
}

TEST_F(Generate, TheSalaryRegisterOfAprilThroughTheWindowsOwnControl)
{
    workedPay("E01", {{"VSALARY", 777}}, QDate(2021, 6, 1));
    conn().execute("UPDATE pay_setup SET VIES_1 = 'Washing'");
    reports::selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('E01' to 'E01')";
    reports::selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"E01", "E01"}};

    const LegacyOutcome out = run(april({kSalary, 0}));
    ASSERT_TRUE(out.ran);
    // The month's rows of every employee the login sees, with the captions:
    // the selection narrows the report, not the fill.
    EXPECT_EQ(payTempCodes(), QStringList({"E01", "E02"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp WHERE VIES_1 = 'Washing' AND VSALARY = 15000").toInt(), 2);
    EXPECT_EQ(control.formulas(0), "Rendal=' Salary Register For the Month of April 2021'");
    EXPECT_TRUE(control.reportFileName().endsWith("Reports/salrega4.rpt"));
    EXPECT_EQ(control.selectionFormula(), "{tblemployee.PayCode} in ('E01' to 'E01')");
    EXPECT_EQ(control.sortFields(0), "+{PAY_TEMP.PAYCODE}");
    EXPECT_EQ(control.windowState(), report::kWindowMaximised);
    EXPECT_EQ(control.destination(), report::kToWindow);
    EXPECT_EQ(out.shownSelection, " {tblemployee.PayCode} in ('E01' to 'E01')");
    const QString printed = lines().join('\n');
    EXPECT_TRUE(printed.contains("E01")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("E02")) << printed.toStdString();
    ASSERT_EQ(windows->modeless().size(), 1u);

    // The main window's control saw nothing of it, and the selection is used up.
    EXPECT_TRUE(shell::rptPayroll().reportFileName().isEmpty());
    EXPECT_TRUE(shell::rptPayroll().formulas(0).isEmpty());
    EXPECT_TRUE(reports::selection().mstrSqlWhereClause.isEmpty());
    EXPECT_TRUE(reports::selection().gstrPaySqlFilter.isEmpty());
}

TEST_F(Generate, StatementsByPaymentModeAndTheLoginsEmployees)
{
    conn().execute("DELETE FROM " + book().payMaster);
    conn().execute("DELETE FROM " + book().payResult);
    struct Employee {
        const char* code;
        const char* company;
        const char* paidBy;
        QVariant account;
    } staffList[] = {
        {"E01", "C01", "C", "00123"},    {"E02", "C02", "C", ""},  // an account box emptied
        {"E03", "C01", "C", QVariant()}, {"E04", "C01", "R", "555"}, {"E05", "C01", "B", "999"},
    };
    conn().execute("DELETE FROM tblEmployee");
    for (const Employee& e : staffList) {
        staff(e.code, e.company, e.code == QString("E02") ? "D02" : "D01",
              {{"VPAYMENTBY", e.paidBy}, {"VBANKACC", e.account}});
        workedPay(e.code, {}, kApril);
    }
    struct Case {
        int option;
        QStringList codes;
        const char* slot1;
    } cases[] = {
        {3, {"E01", "E02", "E03"}, "hbank='Bank A/c No'"},  // cheque
        {4, {"E04"}, "hbank=''"},                           // cash
        {5, {"E01"}, "hbank='Bank A/c No'"},                // cheque to an account
        {6, {"E02", "E03"}, "hbank=''"},                    // cheque, no account
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run(april({kSalary, c.option})).ran) << c.option;
        EXPECT_EQ(payTempCodes(), c.codes) << c.option;
        EXPECT_EQ(control.formulas(1), c.slot1) << c.option;
    }

    // A head of department sees his own departments' employees, in the
    // month's rows, in the priced pay master and in the report alike.
    shell::g().gstrUserType = "H";
    shell::g().gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DEPARTMENTCODE", {"D02"});
    ASSERT_TRUE(run(april({kSalary, 3})).ran);
    EXPECT_EQ(payTempCodes(), QStringList({"E02"}));
    ASSERT_TRUE(run(april({kMaster, 4})).ran);
    EXPECT_EQ(payTempCodes(), QStringList({"E02"}));
    EXPECT_TRUE(control.selectionFormula().contains("{tblEmployee.DEPARTMENTCODE} In ['D02']"))
        << control.selectionFormula().toStdString();
}

TEST_F(Generate, ReimbursedHeadsLeaveTheSalaryReportsOnly)
{
    // Conveyance and medical reimbursed.
    conn().execute("UPDATE pay_setup SET REIMBREL = '110000000000'");
    insert(book().reimbursh,
           {{"PAYCODE", "E01"}, {"MON_YEAR", kApril}, {"VCONV_AMT", 1600}, {"VMED_AMT", 1250}, {"VI_1_AMT", 0}});
    ASSERT_TRUE(run(april({kSalary, 0})).ran);
    EXPECT_EQ(amounts("pay_temp", "PAYCODE", {"VSALARY", "VCONV_AMT", "VMED_AMT", "VI_1_AMT"}),
              QStringList({"E01:15000.00,0.00,0.00,500.00", "E02:15000.00,0.00,0.00,500.00"}));

    // The reimbursement statement: the reimbursement rows as they are.
    ASSERT_TRUE(run(april({kSalary, 7})).ran);
    EXPECT_EQ(amounts("pay_temp", "PAYCODE", {"VSALARY", "VCONV_AMT", "VMED_AMT"}),
              QStringList({"E01:0.00,1600.00,1250.00"}));
    EXPECT_EQ(control.formulas(0), "Rendal=' Reimbursment Statement'");
    EXPECT_TRUE(control.reportFileName().endsWith("Reports/empreimb.rpt"));
}

// A step that fails ends the run with its box: nothing printed from the
// half-made table, the work table as the last good run left it and the
// dialog's selection kept for another try.
TEST_F(Generate, AFailingStepStopsTheRun)
{
    LegacyInputs sixA = april({kPF, 1});
    ASSERT_TRUE(run(sixA).ran);
    const QStringList before = amounts("form6", "paycode", {"AMTONPF"});
    ASSERT_EQ(before, QStringList({"E01:15000.00", "E02:15000.00"}));
    const size_t previews = windows->modeless().size();

    reports::selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('E01' to 'E02')";
    // This session's arrear table stands in front of the real one and lacks
    // its columns.
    conn().execute("CREATE TEMPORARY TABLE arrear (x INTEGER)");
    messages->expectContaining("Error Number      : 20505\rError Description : ");
    const LegacyOutcome out = run(sixA);
    messages->verify();
    conn().execute("DROP TABLE arrear");
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(windows->modeless().size(), previews);
    EXPECT_EQ(amounts("form6", "paycode", {"AMTONPF"}), before);
    EXPECT_EQ(reports::selection().mstrSqlWhereClause, " {tblemployee.PayCode} in ('E01' to 'E02')");
}

// The operator's way: the window opened in May proposes April; the
// selection dialog, never given a report key by this window, narrows the
// paycodes of tblemployee; Generate prints through the window's control and
// shows the selection it used on the window.
TEST_F(Generate, FromTheWindow)
{
    frmPayReport1 window;
    window.Form_Load(QDate(2021, 5, 17));
    // The salary tab is already the current one: its register is clicked.
    window.options[kSalary][0]->click();
    windows->onModal("frmPayOption", [](QDialog* d) {
        auto* dialog = qobject_cast<reports::frmPayOption*>(d);
        dialog->txtFromPayCode->setText("E02");
        dialog->txtToPayCode->setText("E02");
        dialog->cmdOK->click();
    });
    window.cmdSelection->click();
    const QString chosen = reports::selection().mstrSqlWhereClause;
    EXPECT_TRUE(chosen.startsWith(" {tblemployee.PayCode} in ('E02' to 'E02')")) << chosen.toStdString();

    window.cmdGenerate->click();
    ASSERT_NE(window.rptPayroll.lastPages(), nullptr);
    EXPECT_EQ(window.rptPayroll.formulas(0), "Rendal=' Salary Register For the Month of April 2021'");
    EXPECT_EQ(window.lblSelectionText->text(), chosen);
    EXPECT_TRUE(reports::selection().mstrSqlWhereClause.isEmpty());
    EXPECT_TRUE(shell::rptPayroll().reportFileName().isEmpty());

    // A second run without the dialog prints everyone the login sees.
    window.cmdGenerate->click();
    EXPECT_TRUE(window.lblSelectionText->text().isEmpty());
}

}  // namespace
