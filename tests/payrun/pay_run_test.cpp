// A month captured and processed on a real database, in either pay book:
// the stored figures, worked by hand from the pay rules; a second run that
// changes nothing; and failures and Cancel that leave the month as it was.
#include "attendance/data_maintenance.h"
#include "pay_run_fixture.h"
#include "paysetup/formula_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace payrun;
using namespace payrun::testing;

class PayRun : public PayRunTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        PayRunTest::SetUp();
        // E01 the worked month; E02 the same in a grade whose weekly offs are
        // not paid; E03 daily-rated with instalments and an arrear; E04
        // piece-rated; E05 entitled to bonus; E06 without attendance.
        for (const char* c : {"E01", "E02", "E03", "E04", "E05", "E06"})
            employee(c, QDate(2015, 1, 1), {}, QString(c) == "E02" ? "WL" : "G1");
        insert("tblWOLessGrade", {{"GradeCode", "WL"}});
        payMaster("E01");
        payMaster("E02");
        payMaster("E03", {{"VEMPLOYEETYPE", "D"}, {"VBASIC", 500}});
        payMaster("E04", {{"VEMPLOYEETYPE", "P"}});
        payMaster("E05", {{"BONUS_ALLOWED", "Y"}});
        payMaster("E06");
        workedAttendance("E01");
        workedAttendance("E02");
        workedAttendance("E05");
        attendance("E03", 1, {{"Presentvalue", 20}, {"Absentvalue", 2}, {"HOLIDAY_VALUE", 1}, {"WO_VALUE", 4}});
        attendance("E04", 1, {{"Presentvalue", 26}, {"WO_VALUE", 4}, {"VEmployeeType", "P"}});
        piece("E04", 12.005, 100, 1200.50, 3);
        piece("E04", 8, 100, 800, 4);
        instalment("E03", "A", 2021001, 500);
        instalment("E03", "A", 2021002, 500);
        instalment("E03", "L", 2021003, 1000);
        // Another month's instalment is not this month's.
        instalment("E03", "L", 2021003, 1000, QDate(2021, 7, 1));
        marchArrear("E03", 2000, 400, 288, 2400);
    }
};

TEST_P(PayRun, TheWorkedMonth)
{
    captureAndProcess();

    // E01: the worked month (salary_test.cpp TheWorkedMonth).
    const db::Row e1 = monthRow("E01");
    const std::pair<const char*, double> worked[] = {
        {"VPRE", 20},        {"VABS", 2},
        {"VCL", 1},          {"VPL_EL", 2},
        {"VOT", 2.30},       {"VSALARY", 14000},
        {"VDA_AMT", 3000},   {"VHRA_AMT", 6000},
        {"VCONV_AMT", 1600}, {"VMED_AMT", 0},
        {"VOT_AMT", 250},    {"VI_1_AMT", 500},
        {"VD_1_AMT", 200},   {"VTDS_AMT", 1000},
        {"AMTONPF", 15000},  {"VPF_AMT", 1800},
        {"VEPF_AMT", 550},   {"VFPF_AMT", 1250},
        {"AmtOnEPF", 15000}, {"AmtOnFPF", 15000},
        {"AMTONESI", 23250}, {"VESI_AMT", 175},
        {"ESIONOT", 2},      {"PROF_TAX_AMT", 200},
        {"VTOTAL_DAY", 30},  {"VTDAYS", 30},
        {"VLEAVE", 3},       {"VWO", 4},
        {"VHLD", 1},         {"VPAID_WO", 4},
        {"VPAID_HLD", 1},    {"Bonus_Amt", 0},
        {"Arrear_Amt", 0},   {"LeaveEncashment_Amt", 0},
    };
    for (const auto& [column, value] : worked)
        EXPECT_DOUBLE_EQ(e1.number(column), value) << column;
    EXPECT_DOUBLE_EQ(scalar("SELECT VMED_AMT FROM " + book().reimbursh + " WHERE PAYCODE = 'E01'").toDouble(), 1250);

    // E02: 26 salary days; 20 + 1 + 3 = 24 paid, 26 with the credit;
    // 15000 / 26 x 24 = 13846.15 -> 13846; DA 3000 / 26 x 26. The grade
    // pays none of its 4 weekly offs, but the month row keeps the 4 that
    // attendance counted; the 0 paid is stored beside them.
    const db::Row e2 = monthRow("E02");
    EXPECT_EQ(e2.number("VTOTAL_DAY"), 26);
    EXPECT_EQ(e2.number("VTDAYS"), 26);
    EXPECT_EQ(e2.number("VSALARY"), 13846);
    EXPECT_EQ(e2.number("VDA_AMT"), 3000);
    EXPECT_EQ(e2.number("VWO"), 4);
    EXPECT_EQ(e2.number("VPAID_WO"), 0);
    EXPECT_EQ(e2.number("VPAID_HLD"), 1);

    // E03: 20 + 1 + 4 = 25 paid, 27 with the credit. Basic 500 x 22 present
    // (20 + 2 credited) = 11000; DA 3000 / 30 x 27 = 2700. PF wage 13700:
    // 12 % = 1644, FPF 1141.21 -> 1141, EPF 1644 - 1141 = 503, plus the
    // arrear's PF 288 and PF wage 2400. Instalments of June only.
    const db::Row e3 = monthRow("E03");
    EXPECT_EQ(e3.number("VSALARY"), 11000);
    EXPECT_EQ(e3.number("VDA_AMT"), 2700);
    EXPECT_EQ(e3.number("VADVANCE"), 1000);
    EXPECT_EQ(e3.number("VFINE"), 1000);
    EXPECT_EQ(e3.number("VPF_AMT"), 1644 + 288);
    EXPECT_EQ(e3.number("VEPF_AMT"), 503);
    EXPECT_EQ(e3.number("VFPF_AMT"), 1141);
    EXPECT_EQ(e3.number("AMTONPF"), 13700 + 2400);
    EXPECT_EQ(e3.number("arrear_Days"), 26);
    EXPECT_EQ(e3.number("Arrear_Amt"), 2400);
    EXPECT_EQ(e3.date("Arrearforthemonth"), QDate(2021, 3, 1));

    // E04: the pieces 1200.50 + 800 are the month's basic rate; the basic
    // 2000.5 rounds to 2001; 26 + 4 paid days.
    const db::Row e4 = monthRow("E04");
    EXPECT_DOUBLE_EQ(e4.number("VBASIC"), 2000.5);
    EXPECT_EQ(e4.number("VSALARY"), 2001);
    EXPECT_EQ(e4.number("VTDAYS"), 30);

    // E05: bonus wage 15000 x 0.6 = 9000, capped at 7000: 8.33 % = 583.10 -> 583.
    const auto bonus = conn().queryRow("SELECT * FROM " + book().payBonus + " WHERE Paycode = 'E05'");
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->date("Mon_Year"), QDate(2021, 6, 1));
    EXPECT_EQ(bonus->number("Bonus_Amount"), 583);
    EXPECT_DOUBLE_EQ(bonus->number("Bonus_Percentage"), 8.33);
    EXPECT_EQ(bonus->number("PreDays"), 30);
    EXPECT_EQ(bonus->number("BonusOnAmt"), 9000);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payBonus).toInt(), 1);

    // E06: one empty register row; nothing paid but the full conveyance and
    // TDS; no deduction without paid days.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payRegister + " WHERE Paycode = 'E06'").toInt(), 1);
    EXPECT_EQ(db::toDate(scalar("SELECT DateOffice FROM " + book().payRegister + " WHERE Paycode = 'E06'")),
              kPlaceholderDate);
    const db::Row e6 = monthRow("E06");
    EXPECT_EQ(e6.number("VTDAYS"), 0);
    EXPECT_EQ(e6.number("VSALARY"), 0);
    EXPECT_EQ(e6.number("VCONV_AMT"), 1600);
    EXPECT_EQ(e6.number("VD_1_AMT"), 0);

    // The other book is untouched.
    const PayBook& other = PayBook::of(!firstBook);
    for (const QString& t : {other.payResult, other.reimbursh, other.payRegister, other.payBonus})
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + t).toInt(), 0) << t.toStdString();
}

TEST_P(PayRun, ProcessingTwiceStoresTheSameRows)
{
    captureAndProcess();
    const QStringList once = dump();
    RXDoProcess(conn(), june());
    EXPECT_EQ(dump(), once);
    // The weekly-off-less grade is priced on its attendance's 4 weekly offs
    // again (26 salary days), not on the 0 stored as paid (which would give
    // 30 salary days and 15000 / 30 x 24 = 12000).
    EXPECT_EQ(monthRow("E02").number("VSALARY"), 13846);
    EXPECT_EQ(monthRow("E02").number("VWO"), 4);
    captureAndProcess();
    EXPECT_EQ(dump(), once);
}

// A press that captures a month with no month rows yet writes each row once,
// priced; it must leave what capture followed by processing leaves. The
// cases are where the two could part: the bonus year's present days, which
// the stored months hold but this month's row not yet, and a company
// restriction, under which an employee of another company in the range with
// attendance in the register is neither captured nor priced.
TEST_P(PayRun, OnePressWritesWhatCaptureThenProcessingWrite)
{
    struct Case {
        const char* name;
        const char* bonusYear;  // months "from-to" of the bonus year
        double earlierPresent;  // VPRE of E05's month row of March 2021
        double workDays;        // BONUS_WORKDAYS
        const char* company;
        bool bonusStored;  // E05's bonus row of June
    };
    const Case cases[] = {
        // June is of the year Apr 2020 - Mar 2021, which holds only March's
        // 10 days: 10 < 15, no bonus (with June's 20 it would be 30).
        {"June outside the bonus year", "4-3", 10, 15, "", false},
        // A calendar bonus year holds March and June: 10.5 + 20 = 30.5,
        // rounded half to even 30 >= 25, bonus (without June's 20: 10).
        {"June inside the bonus year", "1-12", 10.5, 25, "", true},
        // E07 of company C02 is in the range, his attendance in the register.
        {"one company of two", "4-3", 0, 0, "C01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList years = QString(c.bonusYear).split('-');
        conn().execute("UPDATE pay_setup SET BonusYearFrom = ?, BonusYearTo = ?, BONUS_WORKDAYS = ?",
                       {years[0].toInt(), years[1].toInt(), c.workDays});
        conn().execute("DELETE FROM " + book().payResult);
        conn().execute("DELETE FROM " + book().reimbursh);
        conn().execute("DELETE FROM " + book().payBonus);
        insert(book().payResult, {{"PAYCODE", "E05"}, {"MON_YEAR", QDate(2021, 3, 1)}, {"VPRE", c.earlierPresent}});
        if (QString(c.company) == "C01" && !conn().exists("SELECT 1 FROM tblEmployee WHERE PAYCODE = 'E07'")) {
            employee("E07", QDate(2015, 1, 1));
            conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02' WHERE PAYCODE = 'E07'");
            payMaster("E07");
            workedAttendance("E07");
        }
        RunSelection s = june();
        s.companyCode = c.company;

        QStringList twoSteps;
        {
            db::Transaction tx(conn());
            ASSERT_TRUE(DATACAPTURE(conn(), s, false, QDate(2021, 7, 2)));
            RXDoProcess(conn(), s);
            twoSteps = dump();
        }  // rolled back

        MonthRunRequest request(s);
        request.mode = RunMode::Capture;
        request.today = QDate(2021, 7, 2);
        RunOperator answers;
        answers.ask = [](RunQuestion q) { return q != RunQuestion::OverwriteRegister; };
        EXPECT_EQ(runPayMonth(conn(), {}, request, answers).processed, 6);
        EXPECT_EQ(dump(), twoSteps);
        EXPECT_EQ(conn().exists("SELECT 1 FROM " + book().payBonus + " WHERE Paycode = 'E05'"), c.bonusStored);
        // His month row waits for his own company's press.
        if (QString(c.company) == "C01") {
            EXPECT_FALSE(conn().exists("SELECT 1 FROM " + book().payResult + " WHERE PAYCODE = 'E07'"));
            EXPECT_FALSE(conn().exists("SELECT 1 FROM " + book().reimbursh + " WHERE PAYCODE = 'E07'"));
        }
    }
}

TEST_P(PayRun, ACorrectedMonthIsPaidAndKept)
{
    captureAndProcess();
    // "Attendance Maintinance" corrects two months of June (30 days): E06,
    // who has only the capture's empty register row, and E02 of the grade
    // whose weekly offs are not paid; each worked 24 days with 4 weekly offs
    // and 2 holidays, nothing else.
    const QDate june2021(2021, 6, 1);
    for (const char* code : {"E06", "E02"}) {
        attendance::MonthFigures f{};
        f[attendance::DaysWorked] = 24;
        f[attendance::WeeklyOffs] = 4;
        f[attendance::Holidays] = 2;
        ASSERT_EQ(attendance::saveMonthFigures(conn(), book(), code, june2021, f, true, true), 1);
    }
    struct Paid {
        const char* paycode;
        double salaryDays, paidDays, basic, da, paidWo;
    };
    const Paid paid[] = {
        // 24 present + 2 holidays + 4 weekly offs = 30 of 30: the whole
        // 15000 and 3000 (on the register's 0 weekly offs and holidays it
        // was 24 days and 15000 / 30 x 24 = 12000).
        {"E06", 30, 30, 15000, 3000, 4},
        // The grade: salary days 30 - 4 = 26, paid 24 + 2 = 26: the whole
        // 15000 and 3000; no weekly off paid.
        {"E02", 26, 26, 15000, 3000, 0},
    };
    QStringList once;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        process();
        for (const Paid& p : paid) {
            SCOPED_TRACE(p.paycode);
            const db::Row r = monthRow(p.paycode);
            EXPECT_EQ(r.number("VTOTAL_DAY"), p.salaryDays);
            EXPECT_EQ(r.number("VTDAYS"), p.paidDays);
            EXPECT_EQ(r.number("VSALARY"), p.basic);
            EXPECT_EQ(r.number("VDA_AMT"), p.da);
            EXPECT_EQ(r.number("VPAID_WO"), p.paidWo);
            EXPECT_EQ(r.number("VPAID_HLD"), 2);
            // The correction is still what the window shows.
            const auto shown = attendance::loadMonthFigures(conn(), book(), p.paycode, june2021);
            ASSERT_TRUE(shown);
            EXPECT_EQ((*shown)[attendance::DaysWorked], 24);
            EXPECT_EQ((*shown)[attendance::WeeklyOffs], 4);
            EXPECT_EQ((*shown)[attendance::Holidays], 2);
        }
        if (run == 1)
            once = dump();
        else
            EXPECT_EQ(dump(), once);
    }
}

TEST_P(PayRun, MonthsStoredBeforeThePaidCountsHadTheirColumnsAreRepaired)
{
    captureAndProcess();
    const QStringList now = dump();
    // As an earlier run left the month: the paid counts in VWO and VHLD (E02's
    // grade 0 weekly offs), nothing beside them.
    conn().execute("UPDATE " + book().payResult +
                   " SET VWO = VPAID_WO, VHLD = VPAID_HLD, VPAID_WO = NULL, VPAID_HLD = NULL");
    ASSERT_EQ(monthRow("E02").number("VWO"), 0);
    movePaidCountsApart(conn());
    // The paid counts beside, the register's counts back (E02's 4): what a
    // run stores now; so is a second repair.
    EXPECT_EQ(dump(), now);
    movePaidCountsApart(conn());
    EXPECT_EQ(dump(), now);
    RXDoProcess(conn(), june());
    EXPECT_EQ(dump(), now);
}

TEST_P(PayRun, AFormulaFaultLeavesTheMonthAsItWas)
{
    captureAndProcess();
    const QStringList before = dump();
    // E06 has no absent days: its second earning divides by zero.
    insert("pay_formula", {{"CODE", "Z"}, {"FORM", " ( BASIC / ABS ) "}});
    conn().execute("UPDATE " + book().payMaster + " SET VIT_2 = 'Z', VBASIC = 99999 WHERE PAYCODE = 'E06'");
    conn().execute("UPDATE " + book().payMaster + " SET VBASIC = 77777");
    try {
        captureAndProcess();
        FAIL() << "the run succeeded";
    } catch (const SalaryFormulaError& e) {
        EXPECT_EQ(e.boxText(), "11  -> RXFormulaCal \nDivision by zero\nFormula Z, Paycode E06");
    }
    EXPECT_EQ(dump(), before);
}

TEST_P(PayRun, OnlyTheFormulasTheMonthUsesAreRead)
{
    // Y refers to a formula that no longer exists. Whichever head of whichever
    // employee uses Y stops the month, naming Y and the first employee (in
    // paycode order) who uses it; while nobody uses it, the month is paid.
    insert("pay_formula", {{"CODE", "Y"}, {"FORM", " ( #Q# + 1 ) "}});
    struct UseCase {
        const char* name;
        const char* column;   // pay master column given the code Y; none: unused
        const char* paycode;  // the employees given it; the first of them is named
        const char* named;
    };
    const UseCase cases[] = {
        {"nobody uses Y", nullptr, nullptr, nullptr},
        {"the third earning of E03 and E05", "VIT_3", "E03', 'E05", "E03"},
        {"the fourth deduction of E04", "VDT_4", "E04", "E04"},
        {"the overtime of E05", "VOT_FLAG", "E05", "E05"},
        {"the TDS of E02", "VTDS_F", "E02", "E02"},
        {"the bonus formula, E05 being entitled", "", "E05", "E05"},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("UPDATE pay_setup SET Bonus_Formula = 'W'");
        if (c.column && QString(c.column).isEmpty())
            conn().execute("UPDATE pay_setup SET Bonus_Formula = 'Y'");
        else if (c.column)
            conn().execute("UPDATE " + book().payMaster + " SET " + c.column + " = 'Y' WHERE PAYCODE IN ('" +
                           c.paycode + "')");
        const QStringList before = dump();
        if (!c.named) {
            captureAndProcess();
            // E01 as the worked month: 15000 / 30 x 28 = 14000.
            EXPECT_EQ(monthRow("E01").number("VSALARY"), 14000);
            continue;
        }
        try {
            captureAndProcess();
            ADD_FAILURE() << "the run succeeded";
        } catch (const SalaryFormulaError& e) {
            EXPECT_EQ(e.number(), paysetup::kFormulaMissing);
            EXPECT_EQ(e.formulaCode(), "Y");
            EXPECT_EQ(e.paycode(), c.named);
        }
        EXPECT_EQ(dump(), before);
        if (c.column && !QString(c.column).isEmpty())
            conn().execute("UPDATE " + book().payMaster + " SET " + c.column + " = '' WHERE PAYCODE IN ('" + c.paycode +
                           "')");
    }
}

TEST_P(PayRun, AStatementFailingAtTheFourthEmployeeLeavesTheMonthAsItWas)
{
    captureAndProcess();
    const QStringList before = dump();
    conn().execute("UPDATE " + book().payMaster + " SET VBASIC = 20000");
    const QString table = book().payResult;
    if (conn().backend() == db::Backend::SQLite) {
        conn().execute("CREATE TRIGGER refuse_e04 BEFORE UPDATE OF VTOTAL_DAY ON " + table +
                       " WHEN NEW.PAYCODE = 'E04' BEGIN SELECT RAISE(ABORT, 'refused for E04'); END");
    } else {
        conn().execute(
            "CREATE FUNCTION refuse_e04() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.PAYCODE = 'E04' THEN "
            "RAISE EXCEPTION 'refused for E04'; END IF; RETURN NEW; END $$");
        conn().execute("CREATE TRIGGER refuse_e04 BEFORE UPDATE OF VTOTAL_DAY ON " + table +
                       " FOR EACH ROW EXECUTE FUNCTION refuse_e04()");
    }
    EXPECT_THROW(captureAndProcess(), db::Error);
    EXPECT_EQ(dump(), before);
}

// The month rows and reimbursements of a first capture go in bulk (COPY on
// PostgreSQL, the engine's own statement on SQLite); a row refused there
// undoes everything the press wrote, the register's placeholders included.
TEST_P(PayRun, ABulkWriteRefusedAtTheFourthEmployeeLeavesTheMonthAsItWas)
{
    const QStringList before = dump();
    for (const QString& table : {book().payResult, book().reimbursh}) {
        SCOPED_TRACE(table.toStdString());
        if (conn().backend() == db::Backend::SQLite) {
            conn().execute("CREATE TRIGGER refuse_e04 BEFORE INSERT ON " + table +
                           " WHEN NEW.PAYCODE = 'E04' BEGIN SELECT RAISE(ABORT, 'refused for E04'); END");
        } else {
            conn().execute(
                "CREATE OR REPLACE FUNCTION refuse_e04() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.PAYCODE = 'E04' THEN RAISE EXCEPTION 'refused for E04'; END IF; RETURN NEW; END $$");
            conn().execute("CREATE TRIGGER refuse_e04 BEFORE INSERT ON " + table +
                           " FOR EACH ROW EXECUTE FUNCTION refuse_e04()");
        }
        try {
            captureAndProcess();
            ADD_FAILURE() << "the run succeeded";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().contains("refused for E04")) << e.text().toStdString();
        }
        EXPECT_EQ(dump(), before);
        conn().execute(conn().backend() == db::Backend::SQLite ? QString("DROP TRIGGER refuse_e04")
                                                               : "DROP TRIGGER refuse_e04 ON " + table);
    }
}

TEST_P(PayRun, CancelLeavesTheMonthAsItWas)
{
    captureAndProcess();
    const QStringList before = dump();
    conn().execute("UPDATE " + book().payMaster + " SET VBASIC = 20000");
    int asked = 0;
    RunProgress progress;
    progress.cancelled = [&] { return ++asked > 1; };
    EXPECT_THROW(captureAndProcess(false, progress), RunCancelled);
    EXPECT_EQ(dump(), before);
}

INSTANTIATE_TEST_SUITE_P(BothBooks, PayRun, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
