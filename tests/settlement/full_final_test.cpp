// The settlement of a leaver through the window: APPLY's figures, the leave
// list, "&Ok"'s rows, the undo and redo, the refusals, and every command
// leaving the tables as they were when a statement fails.
#include "settlement/full_final.h"
#include "masters/employee_search.h"
#include "payrun/capture.h"
#include "payrun/engine.h"
#include "payrun/frm_capture.h"
#include "payrun/month_run.h"
#include "platform/db/waiting.h"
#include "platform/db/work_lock.h"
#include "platform/ui/number_box.h"
#include "settlement/frm_full_final.h"
#include "settlement/frm_gratuity.h"
#include "settlement/frm_leave_encash.h"
#include "settlement/gratuity.h"
#include "settlement/leave_encash.h"
#include "settlement_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace settlement;
using settlement::testing::SettlementTest;
using settlement::testing::Values;

// The worked settlement's rules: every head to whole rupees, salary days the
// month's; medical reimbursed; PF on basic and DA at 12 = 3.67 + 8.33,
// capped at 15000; ESI 0.75 % on basic, HRA, DA and overtime, capped at
// 21000; no PF or ESI on leave; EL (L03) encashable on basic, HRA and DA by
// the month's days; bonus on the basic, April to March, after 30 days, on a
// wage up to 7000 of salaries up to 21000, 8.33 %; gratuity 15 days' basic
// and DA per year of 26 days after 5 years.
class FullFinal : public SettlementTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        SettlementTest::SetUp();
        office();
        conn().execute("UPDATE tblLeaveMaster SET LeaveCode = 'PL' WHERE LeaveField = 'L01'");
        conn().execute(
            "UPDATE tblLeaveMaster SET LeaveCode = 'EL', LeaveDescription = 'Earned Leave'"
            " WHERE LeaveField = 'L03'");
        setup({{"ESILIMIT", 21000},
               {"ESIFIXED", "Y"},
               {"LEAVEPF", "N"},
               {"LEAVEESI", "N"},
               {"LVFIELD", "L03"},
               {"LEAVEREL", "111000000000000"},
               {"LIOnMonDay", "Y"},
               {"BONUS_WORKDAYS", 30},
               {"GRADUTY_FORMULA", " ( ( BASIC + DA ) * 15 / 26 * YEAR ) "},
               {"GRADUTY_YRLIMIT", 5}});
        conn().execute("UPDATE pay_formula SET FORM = ' ( BASIC ) ' WHERE CODE = 'W'");
        leaver("E01", {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"VHRA_RATE", 4000}});
        // Loan of 1000 a month from June to September 2025.
        for (int m = 6; m <= 9; ++m)
            insert(
                "TBLADVANCEDATA",
                {{"PAYCODE", "E01"}, {"A_L", "L"}, {"IDNO", 1}, {"MON_YEAR", QDate(2025, m, 1)}, {"INST_AMT", 1000}});
        ledger("E01", 2025, {{"L03_Add", 15}, {"L03", 3}});
        // 24 days present in each month of April 2024 to March 2025: 288.
        for (int m = 0; m < 12; ++m)
            insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2024, 4, 1).addMonths(m)}, {"VPRE", 24}});
    }

    // An employee joined 1 March 2018, monthly-rated at these rates with
    // conveyance 800 and medical 1250 prorated and deduction 1 at 300; PF,
    // ESI, professional tax, bonus and gratuity; June 2025 captured with 11
    // days present, 2 weekly offs and 1 day of CL.
    void leaver(const QString& code, const Values& rates, const Values& june = {})
    {
        officeEmployee(code, QDate(2018, 3, 1));
        leaversPayMaster(code, rates);
        Values attendance = {{"VPRE", 11}, {"VWO", 2}, {"VCL", 1}};
        attendance.insert(attendance.end(), june.begin(), june.end());
        captureFromMaster(code, QDate(2025, 6, 1), attendance);
    }

    // The leaver's pay master row in the book of the fixture's helpers.
    void leaversPayMaster(const QString& code, const Values& rates)
    {
        Values v = {{"VCONV_RATE", 800}, {"VCONV_F", ""},        {"VMED_RATE", 1250},
                    {"VI_1", 0},         {"VD_1", 300},          {"VTDS_RATE", 0},
                    {"VOT_RATE", 0},     {"BONUS_ALLOWED", "Y"}, {"GRADUTY_ALLOWED", "Y"}};
        v.insert(v.end(), rates.begin(), rates.end());
        payMaster(code, v);
    }

    // Types the paycode and tabs on to the leaving date.
    static void check(FrmFullFinal* w, const QString& code = "E01")
    {
        w->txtPaycodeFrom->setText(code);
        w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
    }

    // The worked leaver's entry up to APPLY: leaving 14 June 2025, paid in
    // July, EL ticked in the list, 16 notice days.
    static void applyWorked(FrmFullFinal* w, const QString& code = "E01")
    {
        check(w, code);
        w->txtapplicablefrom->setDate(QDate(2025, 6, 14));
        w->txtPayableMonth->setDate(QDate(2025, 7, 1));
        w->cmdLeaveShow->click();
        if (w->lstLeaveBalance->count() > 0) {
            w->lstLeaveBalance->item(0)->setCheckState(Qt::Checked);
            w->cmdLeaveShow->click();
        }
        w->txtNoticeMonth->setValue(16);
        w->cmdAccept->click();
    }

    // "Pay Processing" of a month over the paycodes `from` to `to`.
    void process(const QDate& month, const QString& from = "E01", const QString& to = "E01")
    {
        payrun::RunSelection s(db::Fragment::all());
        s.paycodeFrom = from;
        s.paycodeTo = to;
        s.dateFrom = month;
        s.dateTo = month.addMonths(1).addDays(-1);
        s.book = &book();
        db::Transaction tx(conn());
        payrun::RXDoProcess(conn(), s);
        tx.commit();
    }

    // July's pay run of E01, the month the settlement is paid with: the
    // month row's leave encashment amount and days.
    std::pair<double, double> leavePaidInJuly()
    {
        insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2025, 7, 1)}});
        insert(book().reimbursh, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2025, 7, 1)}});
        process(QDate(2025, 7, 1));
        const auto paid = conn().queryRow("SELECT LeaveEncashment_Amt, LvEncash_Days FROM " + book().payResult +
                                              " WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                                          {QDate(2025, 7, 1)});
        EXPECT_TRUE(paid);
        return paid ? std::pair{paid->number("LeaveEncashment_Amt"), paid->number("LvEncash_Days")}
                    : std::pair{0.0, 0.0};
    }

    // One press of OK in the pay-run window over every paycode, for June 2025
    // from `from`, without an import: month rows captured again when asked,
    // the register kept.
    payrun::RunEnd runJune(db::Connection& c, payrun::RunMode mode, const QDate& from, const QString& company)
    {
        payrun::RunSelection s(db::Fragment::all());
        s.paycodeFrom = "0000000000";
        s.paycodeTo = "ZZZZZZZZZZ";
        s.dateFrom = from;
        s.dateTo = QDate(2025, 6, 30);
        s.companyCode = company;
        s.book = &book();
        payrun::MonthRunRequest request(s);
        request.mode = mode;
        request.today = QDate(2025, 7, 2);
        payrun::RunOperator answers;
        answers.ask = [](payrun::RunQuestion q) { return q != payrun::RunQuestion::OverwriteRegister; };
        return payrun::runPayMonth(c, {}, request, answers).end;
    }

    // The fixture's helpers writing to the other pay book while `work` runs.
    void inOtherBook(const std::function<void()>& work)
    {
        firstBook = !firstBook;
        work();
        firstBook = !firstBook;
    }

    double june(const QString& column, const QString& code = "E01")
    {
        return scalar("SELECT " + column + " FROM " + book().payResult + " WHERE PAYCODE = ? AND MON_YEAR = ?",
                      {code, QDate(2025, 6, 1)})
            .toDouble();
    }
};

TEST_P(FullFinal, TheWorkedLeaver)
{
    drive<FrmFullFinal>("FrmFullFinal", [this](FrmFullFinal* w) {
        EXPECT_FALSE(w->cmdOk->isEnabled());
        check(w);
        EXPECT_EQ(w->LblEmployeename->text(), "Employee E01");
        EXPECT_EQ(w->LblDepartment->text(), "Weaving");
        w->txtapplicablefrom->setDate(QDate(2025, 6, 14));
        w->txtPayableMonth->setDate(QDate(2025, 7, 1));
        w->cmdLeaveShow->click();
        ASSERT_EQ(w->lstLeaveBalance->count(), 1);
        // EL: 15 credited - (3 taken + 0 encashed).
        EXPECT_EQ(w->lstLeaveBalance->item(0)->text(), "L03 - EL  - 12.00");
        w->lstLeaveBalance->item(0)->setCheckState(Qt::Checked);
        w->cmdLeaveShow->click();
        EXPECT_EQ(w->txtLeave->text(), "00012.00");
        w->txtNoticeMonth->setValue(16);
        w->cmdAccept->click();
        // Gratuity: 2018-03-01 to 2025-06-14 is 2662 days; 2663 / 365 =
        // 7.2959 -> 7.30 >= 5 -> 7 years: (10000 + 2000) x 15 / 26 x 7 =
        // 48461.54 -> 48462.
        EXPECT_EQ(w->txtGratuity->text(), "048462.00");
        // Leave: (basic 10000 + HRA 4000 + DA 2000) / 30 days of June x 12.
        EXPECT_EQ(w->txtLeaveInCash->text(), "006400.00");
        // Notice: 16 x 10000 / 26 = 6153.85 -> 6154.
        EXPECT_EQ(w->txtNoticePay->text(), "006154.00");
        // Loan instalments after 14 June: July to September.
        EXPECT_EQ(w->txtLoan->text(), "003000.00");
        EXPECT_EQ(w->txtAdvance->text(), "000000.00");
        // The month's net as its row holds it, the bonus paid with it too:
        // 7840 + bonus 272 - (deduction 300 + loan 1000 + ESI 56 + PF 672 +
        // PT 175) = 5909.
        EXPECT_EQ(w->Txtnetpay->text(), "005909.00");
        EXPECT_TRUE(w->cmdOk->isEnabled());
        w->cmdOk->click();
        // The window says what it stored and is clear for the next leaver:
        // no name beside the empty paycode, no figure of E01's.
        EXPECT_EQ(w->lblStored->text(),
                  "Stored the full and final settlement of E01 Employee E01, leaving on 14/06/2025: net salary "
                  "5909.00, gratuity 48462.00, leave in cash 6400.00, notice pay 6154.00 recovered, loan 3000.00 and "
                  "advance 0.00 recovered.");
        EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
        for (QLabel* l : {w->LblEmployeename, w->LblDepartment, w->LblDesignation})
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
        EXPECT_FALSE(w->cmdOk->isEnabled());
        EXPECT_FALSE(w->cmdAccept->isEnabled());
        for (ui::NumberBox* b : {w->txtGratuity, w->txtLeaveInCash, w->txtNoticePay, w->txtLoan, w->txtLeave})
            EXPECT_EQ(b->value(), 0.0) << b->objectName().toStdString();
        EXPECT_EQ(w->Txtnetpay->text(), "000000.00");
        // The next paycode typed takes the note away.
        w->txtPaycodeFrom->setText("E");
        EXPECT_TRUE(w->lblStored->text().isEmpty());
    });

    // June: 30 days, 11 present + 2 weekly offs + 1 CL = 14 paid.
    const std::pair<const char*, double> month[] = {
        {"VTDAYS", 14},        {"VSALARY", 4667},  // 10000 / 30 x 14 = 4666.67
        {"VDA_AMT", 933},                          // 2000 / 30 x 14 = 933.33
        {"VHRA_AMT", 1867},                        // 4000 / 30 x 14 = 1866.67
        {"VCONV_AMT", 373},                        // 800 / 30 x 14 = 373.33
        {"VMED_AMT", 0},                           // reimbursed
        {"VD_1_AMT", 300},                         // its full rate
        {"AMTONPF", 5600},                         // basic + DA
        {"VPF_AMT", 672},                          // 12 %
        {"VFPF_AMT", 466},                         // 8.33 % = 466.48
        {"VEPF_AMT", 206},                         // 672 - 466
        {"AMTONESI", 7467},                        // basic + HRA + DA
        {"VESI_AMT", 56},                          // 0.75 % = 56.0025 -> 56.00 -> 56
        {"PROF_TAX_AMT", 175},                     // gross 7840
        {"VFINE", 1000},                           // June's loan instalment
        {"Bonus_Amt", 272},                        // 8.33 % of 7000 / 30 x 14 = 272.11
    };
    for (const auto& [column, value] : month)
        EXPECT_EQ(june(column), value) << column;
    EXPECT_EQ(scalar("SELECT VMED_AMT FROM " + book().reimbursh + " WHERE PAYCODE = 'E01'").toDouble(), 583);
    EXPECT_EQ(scalar("SELECT Bonus_Amount FROM " + book().payBonus + " WHERE Paycode = 'E01'").toDouble(), 272);

    const auto employee =
        conn().queryRow("SELECT ACTIVE, LEAVINGDATE, LEAVINGREASON FROM tblEmployee WHERE PAYCODE = 'E01'");
    EXPECT_EQ(employee->text(0), "N");
    EXPECT_EQ(employee->date("LEAVINGDATE"), QDate(2025, 6, 14));
    EXPECT_EQ(employee->text(2).trimmed(), "FULL & FINAL");
    const auto gratuity =
        conn().queryRow("SELECT ASONDATE, GRATUITY_AMT, PERIOD FROM PAY_GRATUITY WHERE PAYCODE = 'E01'");
    EXPECT_EQ(gratuity->date("ASONDATE"), QDate(2025, 6, 14));
    EXPECT_EQ(gratuity->value(1).toDouble(), 48462);
    EXPECT_EQ(gratuity->value(2).toDouble(), 7);
    const auto encash = conn().queryRow("SELECT * FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = 'E01'");
    EXPECT_EQ(encash->text("ACC_YEAR"), "20252026");
    EXPECT_EQ(encash->number("ENCASHMENT_AMT"), 6400);
    EXPECT_EQ(encash->date("PAYED_date"), QDate(2025, 7, 1));
    EXPECT_EQ(encash->number("L03_CASH"), 12);
    EXPECT_EQ(encash->number("VPF_AMT") + encash->number("ESIONLEAVE"), 0);
    EXPECT_EQ(scalar("SELECT L03_CASH FROM tblLeaveLedger WHERE paycode = 'E01'").toDouble(), 12);
    const auto settled = conn().queryRow("SELECT * FROM pay_fullfinal WHERE PAYCODE = 'E01'");
    const std::pair<const char*, double> row[] = {
        {"VNETSALARY", 5909},     {"VLEAVE", 12},        {"VLEAVE_INCASH", 6400}, {"VGRATUITY_DUR", 7},
        {"VGRATUITY_AMT", 48462}, {"VNOTICE_MONTH", 16}, {"vNOTICE_AMT", -6154},  {"loan_AMT", 3000},
        {"Advance_AMT", 0},       {"L03_CASH", 12},      {"ESIONLEAVE", 0}};
    for (const auto& [column, value] : row)
        EXPECT_EQ(settled->number(column), value) << column;
    EXPECT_EQ(settled->date("mon_year"), QDate(2025, 6, 1));
    EXPECT_EQ(settled->date("LEAVING_DATE"), QDate(2025, 6, 14));
}

TEST_P(FullFinal, TheVariantInALeaversMonth)
{
    // Basic 20000 above the PF limit and 2 days absent: 11 present + 2
    // weekly offs + 1 CL = 14 paid, the absence not credited. DA 4000 / 30
    // x 14 = 1866.67 -> 1867 (16 days with the credit would give 2133);
    // PF on basic 9333 + DA 1867 = 11200 as earned, not the limit prorated:
    // 12 % = 1344.
    leaver("E02", {{"VBASIC", 20000}, {"VDA_RATE", 4000}, {"VHRA_RATE", 0}}, {{"VABS", 2}});
    ledger("E02", 2025, {{"L03_Add", 12}});
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w, "E02");
        w->cmdOk->click();
    });
    EXPECT_EQ(june("VSALARY", "E02"), 9333);
    EXPECT_EQ(june("VDA_AMT", "E02"), 1867);
    EXPECT_EQ(june("AMTONPF", "E02"), 11200);
    EXPECT_EQ(june("VPF_AMT", "E02"), 1344);
}

// Another paycode typed after APPLY: the first employee's name, figures and
// leave go with it, and "&Ok" has nothing to store until the new one is
// applied.
TEST_P(FullFinal, AnotherPaycodeTakesThePreviousFiguresAway)
{
    leaver("E02", {{"VBASIC", 20000}, {"VDA_RATE", 4000}, {"VHRA_RATE", 0}});
    const QStringList before = dumpTables();
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        ASSERT_TRUE(w->cmdOk->isEnabled());
        ASSERT_EQ(w->txtGratuity->text(), "048462.00");
        w->TxtDeduction->setValue(250);
        w->txtPaycodeFrom->setText("E02");
        EXPECT_FALSE(w->cmdOk->isEnabled());
        for (QLabel* l : {w->LblEmployeename, w->LblDepartment, w->LblDesignation})
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
        for (ui::NumberBox* b : {w->txtGratuity, w->txtLeaveInCash, w->txtNoticePay, w->txtLoan, w->txtLeave,
                                 w->txtNoticeMonth, w->TxtDeduction})
            EXPECT_EQ(b->value(), 0.0) << b->objectName().toStdString();
        EXPECT_EQ(w->Txtnetpay->text(), "000000.00");
        EXPECT_TRUE(w->leaveCashSet().empty());
        w->cmdOk_Click();
        // The new employee's name stands alone once checked.
        check(w, "E02");
        EXPECT_EQ(w->LblEmployeename->text(), "Employee E02");
        EXPECT_EQ(w->txtGratuity->text(), "000000.00");
        EXPECT_FALSE(w->cmdOk->isEnabled());
        w->cmdcancel->click();
    });
    EXPECT_EQ(dumpTables(), before) << "nothing stored";
}

// APPLY only shows what the settlement would pay: left without "&Ok", the
// month's pay and every other row stay as they were.
TEST_P(FullFinal, ASettlementNotConfirmedChangesNoRow)
{
    leaver("E02", {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"VHRA_RATE", 4000}});
    struct Case {
        const char* name;
        std::function<void(FrmFullFinal*)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](FrmFullFinal* w) { w->cmdcancel->click(); }},
        {"the window closed", [](FrmFullFinal* w) { w->close(); }},
        {"another paycode", [](FrmFullFinal* w) { check(w, "E02"); }},
    };
    const QStringList before = dumpTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive<FrmFullFinal>("FrmFullFinal", [&](FrmFullFinal* w) {
            applyWorked(w);
            // Priced as TheWorkedLeaver's: net 5909 with June's bonus of 272.
            EXPECT_EQ(w->Txtnetpay->text(), "005909.00");
            ASSERT_TRUE(w->cmdOk->isEnabled());
            c.leave(w);
        });
        EXPECT_EQ(dumpTables(), before);
    }
}

// "Pay Processing" of a month gives its row the same figures however often
// it runs and whatever a settlement did to the row in between: one that was
// never confirmed, or one that was stored and undone.
TEST_P(FullFinal, AMonthProcessedAgainHoldsTheRowOfAFreshProcessing)
{
    const QStringList tables = {book().payResult, book().reimbursh, book().payBonus};
    process(QDate(2025, 6, 1));
    const QStringList fresh = dumpTables(tables);
    // The pay run pays no bonus with the month: it keeps it in its book's
    // bonus table (8.33 % of 7000 / 30 x 14 = 272.11 -> 272).
    EXPECT_EQ(june("Bonus_Amt"), 0);
    EXPECT_EQ(scalar("SELECT Bonus_Amount FROM " + book().payBonus + " WHERE Paycode = 'E01'").toDouble(), 272);

    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdcancel->click();
    });
    process(QDate(2025, 6, 1));
    EXPECT_EQ(dumpTables(tables), fresh);

    // Settled, June's row pays the bonus: then the settlement is undone.
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    ASSERT_EQ(june("Bonus_Amt"), 272);
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) { check(w); });
    // The undo leaves the month as the pay run prices it, before any
    // processing: a register or slip printed now pays no bonus.
    EXPECT_EQ(dumpTables(tables), fresh);
    process(QDate(2025, 6, 1));
    EXPECT_EQ(dumpTables(tables), fresh);
}

// Once a settlement is stored, every later run of the leaving month keeps
// the leaver's rows of that month in the book it was made in (month,
// reimbursement, bonus and register rows) as the settlement stored them,
// whatever takes the month: processing, a capture over everyone or of one
// company, a capture of a period after the leaving date (which the leaver
// takes no part in), a run on another workstation. The settlement pays the
// month by its own rules, which the pay run's would price otherwise, so the
// register, the slip and the statement would disagree with what he was
// paid. The others of the range, and the leaver's month in the other book,
// are priced as the pay run prices any month.
TEST_P(FullFinal, ProcessingKeepsWhatTheSettlementStored)
{
    // June 2025 has 30 days. Each leaver: 11 present + 2 weekly offs + 1 CL
    // = 14 days paid, the absence never credited by the settlement;
    // conveyance 800 / 30 x 14 = 373.33 -> 373; deduction 1 300; the bonus
    // paid with the month, 8.33 % of the wage limit 7000 / 30 x 14 = 272.11
    // -> 272 (288 days worked from April 2024 to March 2025, above 30).
    struct Leaver {
        const char* name;
        const char* code;
        double basic, da, hra, absent;
        double daPaid, pf, net;  // the settlement's, worked below
    };
    const Leaver leavers[] = {
        // Basic 10000 / 30 x 14 = 4666.67 -> 4667, DA 2000 / 30 x 14 =
        // 933.33 -> 933, HRA 4000 / 30 x 14 = 1866.67 -> 1867: earned 7840.
        // PF 12 % of 4667 + 933 = 5600: 672; ESI 0.75 % of 7467 = 56.0 ->
        // 56; professional tax on 7840: 175. Net 7840 + 272 - (300 + 56 +
        // 672 + 175) = 6909. (The pay run would credit the 2 days absent,
        // MaxDaysForFullCalc being 2: DA on 16 days 1067, PF 688.)
        {"absent 2 days, inside the days credited", "E03", 10000, 2000, 4000, 2, 933, 672, 6909},
        // Basic 20000 / 30 x 14 = 9333.33 -> 9333, DA 4000 / 30 x 14 =
        // 1866.67 -> 1867, no HRA: earned 11573. PF 12 % of 9333 + 1867 =
        // 11200 as earned: 1344 (the pay run: the limit 15000 / 30 x 16 =
        // 8000, 960); ESI 0.75 % of 11200 = 84; professional tax on 11573:
        // 190. Net 11573 + 272 - (300 + 84 + 1344 + 190) = 9927.
        {"basic 20000 above the PF limit, absent 2 days", "E04", 20000, 4000, 0, 2, 1867, 1344, 9927},
        // As the first without the absence: the pay run would agree.
        {"no absence, basic under the limit", "E05", 10000, 2000, 4000, 0, 933, 672, 6909},
    };
    const QDate june1(2025, 6, 1);
    // E01, in the range and not settled, holds a bonus in his month that no
    // settlement stored; June in the register as the month's capture reads
    // it.
    conn().execute("UPDATE " + book().payResult + " SET Bonus_Amt = 99 WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                   {june1});
    auto registerJune = [&](const QString& code, double absent) {
        attendance(code, 1, {{"Presentvalue", 11}, {"WO_VALUE", 2}, {"Absentvalue", absent}}, june1);
        attendance(code, 2, {{"leavetype", "L"}, {"LeaveCode", "CL"}, {"LeaveAmount", 1}, {"LeaveValue", 1}}, june1);
    };
    registerJune("E01", 0);
    const QStringList tables = {book().payResult, book().reimbursh, book().payBonus, book().payRegister};
    // A leaver's rows of those tables, one a line.
    auto rowsOf = [&](const QString& code) {
        return dumpTables(tables).filter("paycode=" + code + "|").join(u'\n').toStdString();
    };
    std::map<QString, std::string> settled;
    for (const Leaver& l : leavers) {
        leaver(l.code, {{"VBASIC", l.basic}, {"VDA_RATE", l.da}, {"VHRA_RATE", l.hra}}, {{"VABS", l.absent}});
        ledger(l.code, 2025, {{"L03_Add", 12}});
        for (int m = 0; m < 12; ++m)
            insert(book().payResult, {{"PAYCODE", l.code}, {"MON_YEAR", QDate(2024, 4, 1).addMonths(m)}, {"VPRE", 24}});
        registerJune(l.code, l.absent);
        drive<FrmFullFinal>("FrmFullFinal", [&](FrmFullFinal* w) {
            applyWorked(w, l.code);
            w->cmdOk->click();
        });
        ASSERT_EQ(scalar("SELECT VNETSALARY FROM pay_fullfinal WHERE PAYCODE = ?", {l.code}).toDouble(), l.net)
            << l.name;
        settled[l.code] = rowsOf(l.code);
        ASSERT_EQ(std::count(settled[l.code].begin(), settled[l.code].end(), '\n'), 16)
            << "June, the bonus year's 12 months, June's reimbursement, bonus and 2 register rows";
    }

    struct Run {
        const char* name;
        payrun::RunMode mode;
        QDate from;
        const char* company;
        bool anotherWorkstation;
    };
    const Run runs[] = {
        {"Pay Processing of June", payrun::RunMode::Processing, june1, "", false},
        {"Pay Capturing of June", payrun::RunMode::Capture, june1, "", false},
        {"Pay Capturing of June for company C01", payrun::RunMode::Capture, june1, "C01", false},
        {"Pay Capturing from 15 June, after the leaving date", payrun::RunMode::Capture, QDate(2025, 6, 15), "", false},
        {"Pay Processing of June on another workstation", payrun::RunMode::Processing, june1, "", true},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        if (r.anotherWorkstation) {
            db::Connection other("second workstation");
            other.open(conn().settings());
            EXPECT_EQ(runJune(other, r.mode, r.from, r.company), payrun::RunEnd::Done);
            other.close();
        } else {
            EXPECT_EQ(runJune(conn(), r.mode, r.from, r.company), payrun::RunEnd::Done);
        }
        for (const Leaver& l : leavers) {
            SCOPED_TRACE(l.name);
            EXPECT_EQ(rowsOf(l.code), settled[l.code]);
            EXPECT_EQ(june("VTDAYS", l.code), 14);
            EXPECT_EQ(june("VDA_AMT", l.code), l.daPaid);
            EXPECT_EQ(june("VPF_AMT", l.code), l.pf);
            EXPECT_EQ(june("Bonus_Amt", l.code), 272);
            // The net the statement prints beside the month's row is the
            // row's.
            EXPECT_EQ(monthNetSalary(conn(), book(), l.code, june1), l.net);
        }
        // E01's bonus (272 as well) is kept in the bonus table, not paid
        // with the month.
        EXPECT_EQ(june("Bonus_Amt", "E01"), 0);
        EXPECT_EQ(scalar("SELECT Bonus_Amount FROM " + book().payBonus + " WHERE Paycode = 'E01'").toDouble(), 272);
    }

    // In the other book E03's month is the pay run's: the 2 days absent
    // credited, 16 days paid; basic on the 14 days before the credit 4667,
    // DA 2000 / 30 x 16 = 1066.67 -> 1067; PF 12 % of 4667 + 1067 = 5734:
    // 688.08 -> 688; no bonus paid with the month.
    const payrun::PayBook& other = payrun::PayBook::of(!firstBook);
    inOtherBook([&] {
        leaversPayMaster("E03", {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"VHRA_RATE", 4000}});
        captureFromMaster("E03", june1, {{"VPRE", 11}, {"VWO", 2}, {"VCL", 1}, {"VABS", 2}, {"Bonus_Amt", 99}});
        EXPECT_EQ(runJune(conn(), payrun::RunMode::Processing, june1, ""), payrun::RunEnd::Done);
    });
    const auto theirs = conn().queryRow("SELECT VTDAYS, VSALARY, VDA_AMT, VPF_AMT, Bonus_Amt FROM " + other.payResult +
                                        " WHERE PAYCODE = 'E03'");
    ASSERT_TRUE(theirs);
    const std::pair<const char*, double> priced[] = {
        {"VTDAYS", 16}, {"VSALARY", 4667}, {"VDA_AMT", 1067}, {"VPF_AMT", 688}, {"Bonus_Amt", 0}};
    for (const auto& [column, value] : priced)
        EXPECT_EQ(theirs->number(column), value) << column;
    EXPECT_EQ(rowsOf("E03"), settled["E03"]);
}

// A settlement stored before the book was kept names none: its month is
// kept in both books, since either may be the one it paid.
TEST_P(FullFinal, ASettlementOfNoKnownBookKeepsItsMonthInBothBooks)
{
    const QDate june1(2025, 6, 1);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    conn().execute("UPDATE pay_fullfinal SET PAY_BOOK = NULL");
    const payrun::PayBook& other = payrun::PayBook::of(!firstBook);
    inOtherBook([&] {
        leaversPayMaster("E01", {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"VHRA_RATE", 4000}});
        captureFromMaster("E01", june1, {{"VPRE", 11}, {"VWO", 2}, {"VCL", 1}, {"Bonus_Amt", 272}});
    });
    const QStringList tables = {book().payResult, book().reimbursh, book().payBonus,
                                other.payResult,  other.reimbursh,  other.payBonus};
    const QStringList settled = dumpTables(tables);
    // "Pay Processing" of June in the settlement's book, then in the other.
    runJune(conn(), payrun::RunMode::Processing, june1, "");
    EXPECT_EQ(dumpTables(tables), settled);
    inOtherBook([&] { runJune(conn(), payrun::RunMode::Processing, june1, ""); });
    EXPECT_EQ(dumpTables(tables), settled);
}

// Pressed over settled leavers alone, "Pay Capturing" and "Pay Processing"
// have nothing to run (their month is kept as the settlement stored it): one
// box says so and nothing is written. A range that holds anyone else runs as
// before, and in the other book the leaver's month is the pay run's.
TEST_P(FullFinal, ARangeOfSettledLeaversAloneIsToldTheirMonthIsKept)
{
    const QDate june1(2025, 6, 1);
    auto registerJune = [&](const QString& code) {
        attendance(code, 1, {{"Presentvalue", 11}, {"WO_VALUE", 2}}, june1);
        attendance(code, 2, {{"leavetype", "L"}, {"LeaveCode", "CL"}, {"LeaveAmount", 1}, {"LeaveValue", 1}}, june1);
    };
    const Values rates = {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"VHRA_RATE", 4000}};
    // E01 and E03 settled, leaving on 14 June; E05 still employed.
    leaver("E03", rates);
    ledger("E03", 2025, {{"L03_Add", 12}});
    for (const char* code : {"E01", "E03"}) {
        registerJune(code);
        drive<FrmFullFinal>("FrmFullFinal", [&](FrmFullFinal* w) {
            applyWorked(w, code);
            w->cmdOk->click();
        });
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal WHERE PAYCODE = ?", {code}).toInt(), 1);
    }
    officeEmployee("E05", QDate(2018, 3, 1));
    leaversPayMaster("E05", rates);
    registerJune("E05");
    // A June row of a paycode without a pay master row: a capture that
    // runs clears it, a press with nothing to run leaves it.
    insert(book().payResult, {{"PAYCODE", "E09"}, {"MON_YEAR", june1}});
    const QStringList every = {"tblEmployee",    "PAY_GRATUITY",    "pay_fullfinal", "PAY_LEAVEENCASHMENT",
                               "tblLeaveLedger", "TBLADVANCEDATA",  book().payBonus, book().payResult,
                               book().reimbursh, book().payRegister};
    // Every row, or the settled leavers' rows, one a line.
    auto everyRow = [&] { return dumpTables(every).join(u'\n').toStdString(); };
    auto settledRows = [&] {
        const QStringList all = dumpTables(every);
        return (all.filter("paycode=E01|") + all.filter("paycode=E03|")).join(u'\n').toStdString();
    };
    const std::string stored = everyRow();
    const std::string settled = settledRows();

    // One press in the window over `from` to `to` for June 2025.
    auto press = [&](bool capture, const QString& from, const QString& to) {
        payrun::frmCapture* w = openCapture(capture);
        ASSERT_NE(w, nullptr);
        w->txtDateFrom->setDate(june1);
        w->txtDateFrom_LostFocus();
        w->txtPaycodeFrom->setText(from);
        w->txtPaycodeTo->setText(to);
        w->cmdOk->click();
        messages->verify();
        if (w->isVisible())
            w->close();
    };
    auto expect = [&](const QString& text, ui::Icon icon, ui::Answer answer = ui::Answer::Ok) {
        messages->expect({text, false, answer, QString(), icon});
    };

    struct Press {
        const char* name;
        bool capture;
        const char* from;
        const char* to;
        const char* box;
    };
    const Press alone[] = {
        {"Pay Capturing of E01", true, "E01", "E01",
         "The pay of June 2025 for paycode E01 is kept as the Full and Final settlement stored it, so there is "
         "nothing to capture."},
        {"Pay Processing of E01", false, "E01", "E01",
         "The pay of June 2025 for paycode E01 is kept as the Full and Final settlement stored it, so there is "
         "nothing to process."},
        {"Pay Processing of E01 to E03", false, "E01", "E03",
         "The pay of June 2025 for paycodes E01 and E03 is kept as the Full and Final settlement stored it, so "
         "there is nothing to process."},
    };
    for (const Press& p : alone) {
        SCOPED_TRACE(p.name);
        expect(p.box, ui::Icon::Information);
        press(p.capture, p.from, p.to);
        EXPECT_EQ(everyRow(), stored);
    }

    // With E05 in the range, capture and processing run as ever and the
    // settled months stay as stored. E05's June: 11 present + 2 weekly offs
    // + 1 CL = 14 days paid.
    expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
    expect("Capturing data successful of June  2025", ui::Icon::Question);
    press(true, "E01", "E05");
    EXPECT_EQ(june("VTDAYS", "E05"), 14);
    conn().execute("UPDATE " + book().payResult + " SET VDA_AMT = 0 WHERE PAYCODE = 'E05' AND MON_YEAR = ?", {june1});
    expect("Data has already been capture for the specified period. Do you want to overwrite it ?", ui::Icon::Question,
           ui::Answer::No);
    expect("Processing data successful of June  2025", ui::Icon::Question);
    press(false, "E01", "E05");
    // DA 2000 / 30 x 14 = 933.33 -> 933.
    EXPECT_EQ(june("VDA_AMT", "E05"), 933);
    EXPECT_EQ(settledRows(), settled);

    // In the other book E01's June is not the settlement's: his press alone
    // captures and processes it, 14 days paid as above.
    inOtherBook([&] {
        leaversPayMaster("E01", rates);
        registerJune("E01");
        shell::g().gbFirstPayBook = firstBook;
        expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
        expect("Capturing data successful of June  2025", ui::Icon::Question);
        press(true, "E01", "E01");
        EXPECT_EQ(june("VTDAYS"), 14);
        EXPECT_EQ(june("VDA_AMT"), 933);
        expect("Processing data successful of June  2025", ui::Icon::Question);
        press(false, "E01", "E01");
        shell::g().gbFirstPayBook = !firstBook;
    });
    EXPECT_EQ(settledRows(), settled);
}

// Undone, the settlement hands the month back to the pay run, in the book it
// was made in whichever book the window works in when it is undone.
TEST_P(FullFinal, AnUndoneSettlementHandsTheMonthBackToThePayRun)
{
    const QDate june1(2025, 6, 1);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    ASSERT_EQ(june("Bonus_Amt"), 272);
    undoSettlement(conn(), payrun::PayBook::of(!firstBook), "E01");
    // The pay run's June: the bonus kept in the bonus table, none paid with
    // the month; the same 14 days and figures otherwise (no absence, basic
    // under the PF limit): 7840 - (300 + 1000 + 56 + 672 + 175) = 5637.
    EXPECT_EQ(june("Bonus_Amt"), 0);
    EXPECT_EQ(june("VTDAYS"), 14);
    EXPECT_EQ(monthNetSalary(conn(), book(), "E01", june1), 5637.0);
    // With the settlement gone, the month is every run's again.
    conn().execute("UPDATE " + book().payResult + " SET VDA_AMT = 0 WHERE PAYCODE = 'E01' AND MON_YEAR = ?", {june1});
    EXPECT_EQ(runJune(conn(), payrun::RunMode::Processing, june1, ""), payrun::RunEnd::Done);
    EXPECT_EQ(june("VDA_AMT"), 933);
}

// "&Ok" stores the month as APPLY priced it; when what APPLY priced on has
// changed in the meantime, nothing is stored until APPLY prices it again.
TEST_P(FullFinal, OkRefusesFiguresThatNoLongerHold)
{
    messages->expect({kFiguresChanged, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    drive<FrmFullFinal>("FrmFullFinal", [this](FrmFullFinal* w) {
        applyWorked(w);
        ASSERT_TRUE(w->cmdOk->isEnabled());
        EXPECT_EQ(w->txtAdvance->text(), "000000.00");
        // An advance of 500 falls due in August, after the leaving date.
        insert("TBLADVANCEDATA",
               {{"PAYCODE", "E01"}, {"A_L", "A"}, {"IDNO", 2}, {"MON_YEAR", QDate(2025, 8, 1)}, {"INST_AMT", 500}});
        const QStringList withAdvance = dumpTables();
        w->cmdOk->click();
        EXPECT_EQ(dumpTables(), withAdvance);
        EXPECT_FALSE(w->cmdOk->isEnabled());
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");

        w->cmdAccept->click();
        EXPECT_EQ(w->txtAdvance->text(), "000500.00");
        w->cmdOk->click();
    });
    EXPECT_EQ(scalar("SELECT Advance_AMT FROM pay_fullfinal WHERE PAYCODE = 'E01'").toDouble(), 500);
    // The month stored with it: 7840 + bonus 272 - (300 + 1000 + 56 + 672 +
    // 175) = 5909, as TheWorkedLeaver works it out.
    EXPECT_EQ(june("Bonus_Amt"), 272);
    EXPECT_EQ(scalar("SELECT VNETSALARY FROM pay_fullfinal WHERE PAYCODE = 'E01'").toDouble(), 5909);
}

TEST_P(FullFinal, UndoAndRedoLeaveTheRowsAsOneSettlement)
{
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    const QStringList once = dumpTables();
    messages->expect({"Already Exist, are you sure to delete this record ? ", false, ui::Answer::Yes, "Confirm",
                      ui::Icon::Question});
    drive<FrmFullFinal>("FrmFullFinal", [this](FrmFullFinal* w) {
        check(w);
        // Undone: the employee active, the days and the amount given back.
        EXPECT_EQ(scalar("SELECT ACTIVE FROM tblEmployee WHERE PAYCODE = 'E01'").toString(), "Y");
        EXPECT_EQ(scalar("SELECT L03_CASH FROM tblLeaveLedger").toDouble(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_LEAVEENCASHMENT").toInt(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_GRATUITY").toInt(), 0);
        applyWorked(w);
        w->cmdOk->click();
    });
    EXPECT_EQ(dumpTables(), once);

    // Declining the undo keeps the settlement, and APPLY refuses to settle
    // the employee again.
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::No);
    messages->expect(kAlreadySettled);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        check(w);
        w->cmdAccept->click();
        EXPECT_FALSE(w->cmdOk->isEnabled());
    });
    EXPECT_EQ(dumpTables(), once);
}

// Undoing prices the leaving month again: a formula that cannot be worked
// out is told in the pay run's box, and the settlement stays whole.
TEST_P(FullFinal, AFormulaFaultWhileUndoingIsToldAndKeepsTheSettlement)
{
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    conn().execute("UPDATE pay_formula SET FORM = ' ( BASIC / 0 ) ' WHERE CODE = 'W'");
    const QStringList settled = dumpTables();
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
    messages->expect({"11  -> RXFormulaCal \nDivision by zero\nFormula W, Paycode E01", false, ui::Answer::Ok,
                      QString(), ui::Icon::Critical});
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) { check(w); });
    messages->verify();
    EXPECT_EQ(dumpTables(), settled);
    EXPECT_EQ(scalar("SELECT ACTIVE FROM tblEmployee WHERE PAYCODE = 'E01'").toString(), "N");
}

// Undoing a settlement (as storing one) prices the leaving month: beside another
// workstation's run of that month it waits, in the waiting window, and
// Close there leaves everything as it was. (A run that began first would
// otherwise write the month's row over what the settlement left.)
TEST_P(FullFinal, UndoingWaitsForARunOfTheLeavingMonth)
{
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    const QStringList settled = dumpTables();
    db::Connection other("second workstation");
    other.open(conn().settings());
    auto theirs = std::make_unique<db::Transaction>(other);
    ASSERT_TRUE(db::takeWorkLock(other, payrun::payMonthLock(QDate(2025, 6, 1)), {}));
    int waits = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* waiting = test::topLevel("frmWaiting")) {
            ++waits;
            waiting->findChild<QPushButton*>("cmdClose")->click();
        }
    });
    watch.start();
    EXPECT_THROW(settlement::undoSettlement(conn(), book(), "E01"), db::WaitStopped);
    watch.stop();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(dumpTables(), settled);

    // Once the other run is over, the undo goes through.
    theirs->commit();
    theirs.reset();
    other.close();
    settlement::undoSettlement(conn(), book(), "E01");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal").toInt(), 0);
}

// "&Ok" stores only what APPLY priced: a change to anything APPLY priced on
// takes "&Ok" away until APPLY prices the entry again, and then the row
// holds the new figures.
TEST_P(FullFinal, OkWaitsForApplyAfterEveryChange)
{
    struct Case {
        const char* name;
        std::function<void(FrmFullFinal*)> change;
        // What the row stored after the second APPLY shows.
        const char* table;
        const char* column;
        QVariant stored;
    };
    const Case cases[] = {
        // (basic 10000 + HRA 4000 + DA 2000) / 30 days of June x 12.
        {"leave ticked",
         [](FrmFullFinal* w) {
             w->cmdLeaveShow->click();
             w->lstLeaveBalance->item(0)->setCheckState(Qt::Checked);
             w->cmdLeaveShow->click();
         },
         "pay_fullfinal", "VLEAVE_INCASH", 6400},
        // 13 x 10000 / 26 = 5000, deducted.
        {"notice days typed", [](FrmFullFinal* w) { w->txtNoticeMonth->setValue(13); }, "pay_fullfinal", "vNOTICE_AMT",
         -5000},
        // 16 x 10000 / 26 = 6153.85 -> 6154, paid.
        {"Plus ticked", [](FrmFullFinal* w) { w->ChkPlus->setChecked(true); }, "pay_fullfinal", "vNOTICE_AMT", 6154},
        {"leaving date moved", [](FrmFullFinal* w) { w->txtapplicablefrom->setDate(QDate(2025, 6, 20)); },
         "pay_fullfinal", "LEAVING_DATE", QDate(2025, 6, 20)},
        {"payable month moved", [](FrmFullFinal* w) { w->txtPayableMonth->setDate(QDate(2025, 8, 1)); },
         "PAY_LEAVEENCASHMENT", "PAYED_date", QDate(2025, 8, 1)},
        // May has no pay result: June's net salary alone, 5909 with its bonus.
        {"previous month ticked", [](FrmFullFinal* w) { w->prvMonth->setChecked(true); }, "pay_fullfinal", "VNETSALARY",
         5909},
        // Typed with no leave chosen in the list: 16000 / 30 x 5 = 2666.67
        // -> 2667.
        {"leave days typed", [](FrmFullFinal* w) { w->txtLeave->setValue(5); }, "pay_fullfinal", "VLEAVE_INCASH", 2667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive<FrmFullFinal>("FrmFullFinal", [&](FrmFullFinal* w) {
            check(w);
            w->txtapplicablefrom->setDate(QDate(2025, 6, 14));
            w->txtPayableMonth->setDate(QDate(2025, 7, 1));
            w->txtNoticeMonth->setValue(16);
            w->cmdAccept->click();
            ASSERT_TRUE(w->cmdOk->isEnabled());
            c.change(w);
            EXPECT_FALSE(w->cmdOk->isEnabled());
            w->cmdOk_Click();
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal").toInt(), 0);
            EXPECT_EQ(scalar("SELECT ACTIVE FROM tblEmployee WHERE PAYCODE = 'E01'").toString(), "Y");
            w->cmdAccept->click();
            EXPECT_TRUE(w->cmdOk->isEnabled());
            w->cmdOk->click();
            const auto row = conn().queryRow(QStringLiteral("SELECT %1 FROM %2 WHERE PAYCODE = 'E01'")
                                                 .arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table)));
            ASSERT_TRUE(row);
            const QString column = QString::fromLatin1(c.column);
            if (c.stored.typeId() == QMetaType::QDate)
                EXPECT_EQ(row->date(column), c.stored.toDate());
            else
                EXPECT_EQ(row->number(column), c.stored.toDouble());
        });
        undoSettlement(conn(), book(), "E01");
    }

    // An APPLY refused (a month without pay results) or failing leaves
    // "&Ok" disabled, whatever an earlier APPLY priced.
    drive<FrmFullFinal>("FrmFullFinal", [this](FrmFullFinal* w) {
        applyWorked(w);
        ASSERT_TRUE(w->cmdOk->isEnabled());
        w->txtapplicablefrom->setDate(QDate(2025, 8, 14));
        messages->expect(kNoPayResult);
        w->cmdAccept->click();
        EXPECT_FALSE(w->cmdOk->isEnabled());
        w->cmdOk_Click();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal").toInt(), 0);

        w->txtapplicablefrom->setDate(QDate(2025, 6, 14));
        w->cmdAccept->click();
        ASSERT_TRUE(w->cmdOk->isEnabled());
        const QString refusal = refuseWrites(book().payResult, "E01");
        messages->expectContaining("refused");
        w->cmdAccept->click();
        EXPECT_FALSE(w->cmdOk->isEnabled());
        w->cmdOk_Click();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal").toInt(), 0);
        allowWrites(book().payResult, refusal);
    });
}

// A settlement stored before the row kept the encashment year it folded its
// leave into: the undo finds the leaving year's row and takes the amount and
// the days off it and the ledger.
TEST_P(FullFinal, UndoOfASettlementWithoutItsEncashmentYear)
{
    struct Case {
        const char* name;
        double earlierAmount, earlierDays;
    };
    const Case cases[] = {
        // 2 days (1000) encashed earlier in the year: EL 15 - (3 + 2) = 10
        // for the settlement, 16000 / 30 x 10 = 5333; the row holds 6333 and
        // 12 days until the undo.
        {"the year's row was there", 1000, 2},
        // The settlement made the row: 12 days, 6400.
        {"the settlement made the row", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("DELETE FROM PAY_LEAVEENCASHMENT");
        conn().execute("UPDATE tblLeaveLedger SET L03_CASH = ?", {c.earlierDays});
        if (c.earlierDays > 0)
            insert("PAY_LEAVEENCASHMENT", {{"PAYCODE", "E01"},
                                           {"ACC_YEAR", "20252026"},
                                           {"ENCASHMENT_AMT", c.earlierAmount},
                                           {"PAYED_date", QDate(2025, 3, 1)},
                                           {"L03_CASH", c.earlierDays}});
        drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
            applyWorked(w);
            w->cmdOk->click();
        });
        ASSERT_EQ(scalar("SELECT L03_CASH FROM PAY_LEAVEENCASHMENT").toDouble(), 12);
        // As an older version stored it: no year, no record of the row.
        conn().execute(
            "UPDATE pay_fullfinal SET ENC_ACC_YEAR = NULL, ENC_NEW_ROW = 0, ENC_PRV_PAYED_DATE = NULL,"
            " ENC_PRV_VPF_AMT = NULL, ENC_PRV_VEPF_AMT = NULL, ENC_PRV_VFPF_AMT = NULL, ENC_PRV_ESIONLEAVE = NULL,"
            " ENC_PRV_AMTONESI = NULL, ENC_PRV_PAIDEARLIER_AMT = NULL, ENC_PRV_PAIDEARLIER_DAYS = NULL");
        messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
        drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) { check(w); });
        const auto row = conn().queryRow("SELECT ENCASHMENT_AMT, L03_CASH FROM PAY_LEAVEENCASHMENT");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->number("ENCASHMENT_AMT"), c.earlierAmount);
        EXPECT_EQ(row->number("L03_CASH"), c.earlierDays);
        EXPECT_EQ(scalar("SELECT L03_CASH FROM tblLeaveLedger").toDouble(), c.earlierDays);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal").toInt(), 0);
    }
}

// A login reaches only its companies, departments or, for a user who sees
// himself, his own paycode: an employee outside it is refused before
// anything of his is read, undone or listed.
TEST_P(FullFinal, AnEmployeeOutsideTheLoginIsRefused)
{
    // E02 of company C02 and department D02, settled.
    insert("tblCompany", {{"COMPANYCODE", "C02"}, {"COMPANYNAME", "Carrowby Dyes"}});
    insert("tblDepartment", {{"DEPARTMENTCODE", "D02"}, {"DEPARTMENTNAME", "Dyeing"}});
    leaver("E02", {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"VHRA_RATE", 4000}});
    ledger("E02", 2025, {{"L03_Add", 15}});
    conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02', DEPARTMENTCODE = 'D02' WHERE PAYCODE = 'E02'");
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w, "E02");
        w->cmdOk->click();
    });
    const QStringList settled = dumpTables();
    for (const settlement::testing::NarrowLogin& c : settlement::testing::loginsThatMissE02()) {
        SCOPED_TRACE(c.name);
        c.use();
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        drive<FrmFullFinal>("FrmFullFinal", [&](FrmFullFinal* w) {
            check(w, c.paycode);
            EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
            EXPECT_TRUE(w->LblEmployeename->text().isEmpty());
            EXPECT_FALSE(w->cmdAccept->isEnabled());
            EXPECT_TRUE(w->cmdLeaveShow->isHidden());
        });
        EXPECT_EQ(dumpTables(), settled);
        // The same login reaches its own employee.
        drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
            check(w);
            EXPECT_EQ(w->LblEmployeename->text(), "Employee E01");
            EXPECT_TRUE(w->cmdAccept->isEnabled());
        });
    }

    // The leave list of a paycode typed after the check is refused too.
    shell::g().gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"});
    messages->expect(shell::outsideLoginMessage());
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        check(w);
        w->txtPaycodeFrom->setText("E02");
        w->cmdLeaveShow->click();
        EXPECT_FALSE(w->lstLeaveBalance->isVisible());
        EXPECT_EQ(w->lstLeaveBalance->count(), 0);
    });
}

TEST_P(FullFinal, TheChecksOfTheWindow)
{
    // A paycode without pay structure; one that has not passed the check.
    officeEmployee("E99", QDate(2020, 1, 1));
    messages->expect("Paycode not be valid");
    messages->expect("Paycode not be valid");
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        check(w, "E99");
        EXPECT_FALSE(w->cmdAccept->isEnabled());
        EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
        w->txtPaycodeFrom->setText("E01");
        w->cmdAccept->setEnabled(true);
        w->cmdAccept->click();
    });
    // Leaving in a month that was never captured.
    messages->expect(kNoPayResult);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        check(w);
        w->txtapplicablefrom->setDate(QDate(2025, 8, 14));
        w->cmdAccept->click();
        EXPECT_FALSE(w->cmdOk->isEnabled());
    });
    // No ledger row for the leaving year.
    messages->expect({"No Leave Found.", false, ui::Answer::Ok, "Nil Balance", ui::Icon::Critical});
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        check(w);
        w->txtapplicablefrom->setDate(QDate(2024, 6, 14));
        w->cmdLeaveShow->click();
        EXPECT_FALSE(w->lstLeaveBalance->isVisible());
    });
    // Leave days typed other than the list's.
    messages->expect(kLeaveDiffers);
    drive<FrmFullFinal>("FrmFullFinal", [this](FrmFullFinal* w) {
        applyWorked(w);
        w->txtLeave->setValue(5);
        w->cmdAccept->click();
        w->cmdOk->click();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_fullfinal").toInt(), 0);
    });
    // No divisor for the leave.
    setup({{"LIOnMonDay", "N"}, {"NoOfLIDay", 0}});
    messages->expect(kNoLeaveDivisor);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        EXPECT_EQ(w->txtLeaveInCash->text(), "000000.00");
    });
}

// With no leave ledger for the leaving year the list has nothing to choose
// from: the days typed are priced by APPLY, stored by "&Ok" and paid with the
// payable month.
TEST_P(FullFinal, LeaveDaysTypedWithNoLeaveChosenArePaid)
{
    conn().execute("DELETE FROM tblLeaveLedger");
    messages->expect({"No Leave Found.", false, ui::Answer::Ok, "Nil Balance", ui::Icon::Critical});
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        check(w);
        w->txtapplicablefrom->setDate(QDate(2025, 6, 14));
        w->txtPayableMonth->setDate(QDate(2025, 7, 1));
        w->cmdLeaveShow->click();
        w->txtLeave->setValue(10);
        w->cmdAccept->click();
        // (basic 10000 + HRA 4000 + DA 2000) / 30 days of June x 10 =
        // 5333.33 -> 5333.
        EXPECT_EQ(w->txtLeaveInCash->text(), "005333.00");
        ASSERT_TRUE(w->cmdOk->isEnabled());
        w->cmdOk->click();
        EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
    });
    const auto settled = conn().queryRow("SELECT VLEAVE, VLEAVE_INCASH, L03_CASH FROM pay_fullfinal");
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->number("VLEAVE"), 10);
    EXPECT_EQ(settled->number("VLEAVE_INCASH"), 5333);
    // No kind chosen: no kind's days booked, and still no ledger.
    EXPECT_EQ(settled->number("L03_CASH"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblLeaveLedger").toInt(), 0);
    const auto encash = conn().queryRow("SELECT ENCASHMENT_AMT, PAYED_date FROM PAY_LEAVEENCASHMENT");
    ASSERT_TRUE(encash);
    EXPECT_EQ(encash->number("ENCASHMENT_AMT"), 5333);
    EXPECT_EQ(encash->date("PAYED_date"), QDate(2025, 7, 1));
    // July's pay run pays the 5333; the days were of no kind.
    EXPECT_EQ(leavePaidInJuly(), std::pair(5333.0, 0.0));
}

TEST_P(FullFinal, AFailingStatementLeavesEveryTableAsItWas)
{
    const QStringList start = dumpTables();
    // Inside APPLY: the month row refused.
    const QString refusal = refuseWrites(book().payResult, "E01");
    messages->expectContaining("refused");
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        EXPECT_FALSE(w->cmdOk->isEnabled());
    });
    EXPECT_EQ(dumpTables(), start);
    allowWrites(book().payResult, refusal);

    // Inside "&Ok": the settlement row refused after the rest was written.
    refuseWrites("pay_fullfinal");
    messages->expectContaining("refused");
    QStringList applied;
    drive<FrmFullFinal>("FrmFullFinal", [&](FrmFullFinal* w) {
        applyWorked(w);
        applied = dumpTables();
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        EXPECT_EQ(w->txtLeaveInCash->text(), "006400.00");
    });
    EXPECT_EQ(dumpTables(), applied);
}

TEST_P(FullFinal, AFailingUndoLeavesTheSettlement)
{
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        w->cmdOk->click();
    });
    const QStringList settled = dumpTables();
    refuseWrites("tblLeaveLedger");
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
    messages->expectContaining("refused");
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) { check(w); });
    EXPECT_EQ(dumpTables(), settled);
}

TEST_P(FullFinal, LeaveIsPaidOnce)
{
    // The year's row paid 2 days (1000) with March's pay; the ledger holds
    // them, leaving EL 15 - (3 + 2) = 10 for the settlement.
    insert("PAY_LEAVEENCASHMENT", {{"PAYCODE", "E01"},
                                   {"ACC_YEAR", "20252026"},
                                   {"ENCASHMENT_AMT", 1000},
                                   {"PAYED_date", QDate(2025, 3, 1)},
                                   {"L03_CASH", 2}});
    conn().execute("UPDATE tblLeaveLedger SET L03_CASH = 2");
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        // 16000 / 30 x 10 = 5333.33 -> 5333.
        EXPECT_EQ(w->txtLeaveInCash->text(), "005333.00");
        w->cmdOk->click();
    });
    EXPECT_EQ(scalar("SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT").toDouble(), 6333);

    // July's pay run pays the settlement's 5333 and 10 days, not the year's
    // 6333 and 12.
    EXPECT_EQ(leavePaidInJuly(), std::pair(5333.0, 10.0));

    // Undone, the row is as it was after March.
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) { check(w); });
    const auto row = conn().queryRow("SELECT * FROM PAY_LEAVEENCASHMENT");
    EXPECT_EQ(row->number("ENCASHMENT_AMT"), 1000);
    EXPECT_EQ(row->date("PAYED_date"), QDate(2025, 3, 1));
    EXPECT_EQ(row->number("L03_CASH"), 2);
    EXPECT_EQ(row->number("PaidEarlier_Amt"), 0);
}

TEST_P(FullFinal, TheReimbursementHeadsAndTheSearch)
{
    // Conveyance and earnings 1 and 3 reimbursed, earning 3 without a name;
    // earnings 9 and 10 lie beyond the mask and keep the window's own.
    setup({{"REIMBREL", "1010100000"}, {"VIES_1", "Washing"}, {"VIES_3", QVariant(QMetaType::fromType<QString>())}});
    drive<FrmFullFinal>("FrmFullFinal", [this](FrmFullFinal* w) {
        EXPECT_EQ(w->windowTitle(), "Full Final Entry Window");
        EXPECT_EQ(w->lblHeading->text(), "Full & Final Entry");
        EXPECT_FALSE(w->txtEarningConv->isHidden());
        EXPECT_TRUE(w->txtEarningMed->isHidden());
        EXPECT_EQ(w->lbl[0]->text(), "Washing");
        EXPECT_FALSE(w->txtEarningEarn[0]->isHidden());
        EXPECT_TRUE(w->lbl[1]->isHidden());
        EXPECT_TRUE(w->txtEarningEarn[1]->isHidden());
        // Named nothing: an empty label shown, its box hidden.
        EXPECT_FALSE(w->lbl[2]->isHidden());
        EXPECT_TRUE(w->txtEarningEarn[2]->isHidden());
        EXPECT_EQ(w->lbl[8]->text(), "e9");
        EXPECT_FALSE(w->txtEarningEarn[9]->isHidden());
        EXPECT_TRUE(w->prvMonth->isHidden());
        EXPECT_TRUE(w->CmdBonusShow->isHidden());
        EXPECT_TRUE(w->cmdLeaveShow->isHidden());
        // F2 opens the employee search for this window.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        windows->onModal("frmSearch", [](QDialog* d) {
            auto* search = qobject_cast<masters::frmSearch*>(d);
            QTest::keyClicks(search->txtSearchText, "employee e01");
            search->cmdOK->click();
        });
        QTest::keyClick(w->txtPaycodeFrom, Qt::Key_F2);
        EXPECT_EQ(masters::searchState().gintSearchCaller, 21);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
    });
}

TEST_P(FullFinal, AFormulaFaultStopsApplyWithOneBox)
{
    setup({{"GRADUTY_FORMULA", " BASIC * year "}});
    const QStringList before = dumpTables();
    messages->expectContaining("Formula Gratuity, Paycode E01");
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        EXPECT_FALSE(w->cmdOk->isEnabled());
    });
    EXPECT_EQ(dumpTables(), before);
}

// Gratuity Processing, Leave Encash Entry and the settlement price one man
// alike, on the rates the pay run pays: the pay master's with the increments
// in force.
TEST_P(FullFinal, TheThreeWindowsPriceOnTheRatesInForce)
{
    // Leave reckoned on 26 days in each window, whatever the month.
    setup({{"LIOnMonDay", "N"}, {"NoOfLIDay", 26}});
    // From April 2025 basic 10000 + 1000 and DA 2000 + 500.
    insert("tblIncrement",
           {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2025, 4, 1)}, {"VBASIC", 1000}, {"VDA_RATE", 500}});
    // June captured again by the pay run, which adds the increments.
    insert(book().payRegister, {{"Paycode", "E01"},
                                {"processmonth", 62025},
                                {"DateOffice", QDate(2025, 6, 1)},
                                {"Presentvalue", 11},
                                {"WO_VALUE", 2}});
    {
        payrun::RunSelection month(db::Fragment::all());
        month.paycodeFrom = month.paycodeTo = "E01";
        month.dateFrom = QDate(2025, 6, 1);
        month.dateTo = QDate(2025, 6, 30);
        month.book = &book();
        db::Transaction tx(conn());
        ASSERT_TRUE(payrun::DATACAPTURE(conn(), month, false, QDate(2025, 7, 2)));
        tx.commit();
    }
    ASSERT_EQ(june("VBASIC"), 11000);

    // 2018-03-01 to 2025-06-14: 7 years (see TheWorkedLeaver); (basic 11000
    // + DA 2500) x 15 / 26 x 7 = 54519.23 -> 54519, where the stored rates
    // would give 12000 x 15 / 26 x 7 = 48462.
    // EL's 12 days: (basic 11000 + HRA 4000 + DA 2500) / 26 x 12 = 8076.92
    // -> 8077, where the stored rates would give 16000 / 26 x 12 = 7385.
    drive<frmGRATUITY>("frmGRATUITY", [](frmGRATUITY* w) {
        w->dtpProcessDate->setDate(QDate(2025, 6, 14));
        w->cmdOK->click();
    });
    EXPECT_EQ(scalar("SELECT GRATUITY_AMT FROM PAY_GRATUITY WHERE PAYCODE = 'E01'").toDouble(), 54519);

    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        w->txtPaycodeFrom->setText("E01");
        w->txtOnlyYear->setText("2025");
        w->txtPaycodeFrom_LostFocus(w->txtOnlyYear);
        // EL is the third leave kind of the master.
        EXPECT_EQ(w->mLeaveAccrual[2]->text(), "012.00");
        w->mLeaveAccrual[22]->setText("12");
        w->txtPayableMonth->setDate(QDate(2025, 7, 1));
        w->cmdOk->click();
    });
    EXPECT_EQ(scalar("SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = 'E01'").toDouble(), 8077);

    // The encashment given back, the settlement encashes the same 12 days.
    undoEncashment(conn(), "E01", 2025);
    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        applyWorked(w);
        EXPECT_EQ(w->txtGratuity->text(), "054519.00");
        EXPECT_EQ(w->txtLeaveInCash->text(), "008077.00");
    });
}

TEST_P(FullFinal, TheBonusBase)
{
    // April 2024 to March 2025: February paid a basic of 5000 at a rate of
    // 6000, within the wage limit 7000; March paid 9000 at 10000, above it,
    // and does not count; the other months paid no basic. With bonus on
    // arrears the span's basic arrear of 700 joins: 5700.
    setup({{"BONUS_WAGELIMIT", 7000}, {"BONUS_ARRIER", "Y"}});
    conn().execute("UPDATE " + book().payResult + " SET VSALARY = 9000, VBASIC = 10000 WHERE MON_YEAR = ?",
                   {QDate(2025, 3, 1)});
    conn().execute("UPDATE " + book().payResult + " SET VSALARY = 5000, VBASIC = 6000 WHERE MON_YEAR = ?",
                   {QDate(2025, 2, 1)});
    insert("arrear", {{"paycode", "E01"}, {"mon_year", QDate(2024, 11, 1)}, {"arrearbasic_amt", 700}});
    EXPECT_EQ(bonusBase(conn(), book(), "E01", QDate(2024, 4, 1), QDate(2025, 3, 1)), 5700);
    // A span outside the arrear's month: the pay alone.
    EXPECT_EQ(bonusBase(conn(), book(), "E01", QDate(2025, 1, 1), QDate(2025, 3, 1)), 5000);
}

INSTANTIATE_TEST_SUITE_P(BothBooks, FullFinal, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
