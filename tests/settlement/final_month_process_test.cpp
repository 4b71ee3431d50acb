// The leaving month on the reduced rules, and the month's attendance
// captured from the time register up to the settlement date: their edge
// cases as tables, each on a fresh month, with the figures by hand.
#include "settlement/final_month.h"
#include "settlement_fixture.h"

#include <functional>

namespace {

using namespace settlement;
using settlement::testing::SettlementTest;
using settlement::testing::Values;

class FinalMonthProcess : public SettlementTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        SettlementTest::SetUp();
        employee("E01", QDate(2015, 1, 1));
    }

    // A fresh month row of E01 from its pay master (the fixture's rates with
    // `master`) and the attendance given.
    void month(const QDate& first, const Values& master, const Values& attendance)
    {
        for (const QString& t : {book().payMaster, book().payResult, book().reimbursh})
            conn().execute("DELETE FROM " + t);
        payMaster("E01", master);
        captureFromMaster("E01", first, attendance);
    }

    double stored(const QString& column, const QDate& first)
    {
        return scalar("SELECT " + column + " FROM " + book().payResult + " WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                      {first})
            .toDouble();
    }
};

TEST_P(FinalMonthProcess, TheReducedRules)
{
    const QDate june(2021, 6, 1), october(2021, 10, 1), november(2021, 11, 1);
    setup({{"SalOnH", "N"}, {"SalOnW", "N"}, {"ESILIMIT", 21000}, {"ESI", 4.75}});
    insert("pay_formula", {{"CODE", "O"}, {"FORM", " 120 "}});
    struct Case {
        const char* name;
        QDate first;
        Values master, attendance;
        const char* column;
        double value;
    };
    const Values fullMonth = {{"VPRE", 30}};
    const Case cases[] = {
        // 20 present + 2 holidays + 4 weekly offs + 1 CL = 27 of 30 days,
        // whatever the setup says of holidays and weekly offs: 30000 / 30 x 27.
        {"paid days", june, {{"VBASIC", 30000}}, {{"VPRE", 20}, {"VHLD", 2}, {"VWO", 4}, {"VCL", 1}}, "VSALARY", 27000},
        {"month days", june, {}, {{"VPRE", 20}, {"VHLD", 2}, {"VWO", 4}, {"VCL", 1}}, "VTOTAL_DAY", 30},
        // A daily-rated employee is paid by the month: 15000 / 30 x 30.
        {"daily rate", june, {{"VEMPLOYEETYPE", "D"}}, fullMonth, "VSALARY", 15000},
        // Overtime 90 minutes at 100 an hour: 150; by a formula giving 120
        // as the hourly rate: 120 / 60 x 90 = 180.
        {"overtime rate", june, {}, {{"VPRE", 30}, {"VOT", 1.30}}, "VOT_AMT", 150},
        {"overtime formula", june, {{"VOT_FLAG", "O"}}, {{"VPRE", 30}, {"VOT", 1.30}}, "VOT_AMT", 180},
        // "N" names a formula too, and none is stored under it: TDS 0.
        {"TDS code N", june, {}, fullMonth, "VTDS_AMT", 0},
        // PF on 20000 with PFFIXED "N" (set below for this case), to paise:
        // PF 12 % = 2400, EPF 3.67 % of the limit 15000 = 550.50, FPF the
        // rest 1849.50; the PF wage stays whole.
        {"PF", june, {{"VBASIC", 20000}, {"VDA_RATE", 0}}, fullMonth, "VPF_AMT", 2400},
        {"PF EPF", june, {{"VBASIC", 20000}, {"VDA_RATE", 0}}, fullMonth, "VEPF_AMT", 550.50},
        {"PF FPF", june, {{"VBASIC", 20000}, {"VDA_RATE", 0}}, fullMonth, "VFPF_AMT", 1849.50},
        {"PF wage", june, {{"VBASIC", 20000}, {"VDA_RATE", 0}}, fullMonth, "AMTONPF", 20000},
        // ESI wage 15000 + 6000 + 3000 = 24000 above 21000: in October
        // neither wage nor ESI; in November the wage with ESI 0.
        {"ESI October", october, {}, {{"VPRE", 31}}, "AMTONESI", 0},
        {"ESI November", november, {}, fullMonth, "AMTONESI", 24000},
        {"ESI November amount", november, {}, fullMonth, "VESI_AMT", 0},
        // ESI wage 1640 (basic only): 0.75 % = 12.30, kept to paise.
        {"ESI to paise", june, {{"VBASIC", 1640}, {"VDA_RATE", 0}, {"VHRA_RATE", 0}}, fullMonth, "VESI_AMT", 12.30},
        // No paid day: deduction 1 stays at its rate, 200.
        {"paid days 0", june, {}, {{"VPRE", 0}}, "VD_1_AMT", 200},
    };
    for (const Case& c : cases) {
        setup({{"PFFIXED", QString(c.name).startsWith("PF") ? "N" : "Y"}, {"PFRND", 2}});
        month(c.first, c.master, c.attendance);
        const auto f = DoFinalMonthProcess(conn(), book(), "E01", c.first.addDays(9));
        ASSERT_TRUE(f) << c.name;
        EXPECT_DOUBLE_EQ(stored(c.column, c.first), c.value) << c.name;
    }
}

// The reduced rules take the month's days and the paid days as they come,
// whatever the grade: an employee of a grade whose weekly offs the pay run
// does not pay, 24 present + 1 holiday + 4 weekly offs + 1 CL = 30 paid days
// of June's 30, earns the whole basic 15000 and DA 3000 (not 15000 / 26 x 30
// = 17308 and 3000 / 26 x 30 = 3462, the weekly offs taken out of the
// month's days and left in the paid days).
TEST_P(FinalMonthProcess, AGradeWithoutPaidWeeklyOffsIsPaidOnTheMonthsDays)
{
    insert("tblWOLessGrade", {{"GradeCode", "WL"}});
    conn().execute("UPDATE tblEmployee SET GradeCode = 'WL' WHERE PAYCODE = 'E01'");
    const QDate june(2021, 6, 1);
    month(june, {}, {{"VPRE", 24}, {"VHLD", 1}, {"VWO", 4}, {"VCL", 1}});
    ASSERT_TRUE(DoFinalMonthProcess(conn(), book(), "E01", QDate(2021, 6, 30)));
    const std::pair<const char*, double> paid[] = {
        {"VTOTAL_DAY", 30}, {"VTDAYS", 30}, {"VSALARY", 15000}, {"VDA_AMT", 3000}, {"VHRA_AMT", 6000}};
    for (const auto& [column, value] : paid)
        EXPECT_DOUBLE_EQ(stored(column, june), value) << column;
}

TEST_P(FinalMonthProcess, NetSalaryAndGratuity)
{
    setup({{"GRADUTY_FORMULA", " ( BASIC + DA ) * 15 / 26 * YEAR"}, {"GRADUTY_YRLIMIT", 5}, {"ESILIMIT", 21000}});
    // 30 of 30 days, no overtime: basic 15000 + DA 3000 + HRA 6000 +
    // conveyance 1600 + earning 1 500 = 26100 (medical reimbursed). PF 12 %
    // of the capped 15000 = 1800; ESI wage 24000 above the limit: 0; TDS
    // "N" no formula: 0; PT 200; deduction 1 200.
    // Net 26100 - (200 + 1800 + 200) = 23900.
    month(QDate(2021, 6, 1), {{"GRADUTY_ALLOWED", "Y"}}, {{"VPRE", 30}});
    const auto f = DoFinalMonthProcess(conn(), book(), "E01", QDate(2021, 6, 30));
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->netSalary, 23900);
    // 2015-01-01 to 2021-06-30: 2372 + 1 = 2373 / 365 = 6.50 -> 7 years:
    // (15000 + 3000) x 15 / 26 x 7 = 72692.31 -> 72692.
    EXPECT_EQ(f->gratuityYears, 7.0);
    EXPECT_DOUBLE_EQ(f->gratuityAmount, 72692);
    // A month that was never captured: nothing.
    EXPECT_FALSE(DoFinalMonthProcess(conn(), book(), "E01", QDate(2021, 8, 31)));
}

TEST_P(FinalMonthProcess, AFaultLeavesTheMonthAsItWas)
{
    month(QDate(2021, 6, 1), {{"VIT_1", "Q"}}, {{"VPRE", 30}});
    insert("pay_formula", {{"CODE", "Q"}, {"FORM", " BASIC / ( PRE - 30 ) "}});
    const QStringList before = dumpTables();
    try {
        DoFinalMonthProcess(conn(), book(), "E01", QDate(2021, 6, 30));
        ADD_FAILURE() << "no fault";
    } catch (const std::exception& e) {
        EXPECT_TRUE(finalMonthErrorText(e).contains("Formula Q, Paycode E01")) << finalMonthErrorText(e).toStdString();
    }
    EXPECT_EQ(dumpTables(), before);
}

class SettlementCapture : public SettlementTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        SettlementTest::SetUp();
        employee("E01", QDate(2015, 1, 1));
        payMaster("E01");
    }

    QString timeRegister() const { return firstBook ? "tblTimeRegister" : "tblTimeRegisterd"; }

    void day(int d, const Values& values)
    {
        Values v = {{"PAYCODE", "E01"}, {"DATEOFFICE", QDate(2025, 5, d)}};
        v.insert(v.end(), values.begin(), values.end());
        insert(timeRegister(), v);
    }

    double stored(const QString& column)
    {
        return scalar("SELECT " + column + " FROM " + book().payResult + " WHERE PAYCODE = 'E01'").toDouble();
    }
};

TEST_P(SettlementCapture, DaysUpToTheSettlementDate)
{
    struct Case {
        const char* name;
        std::function<void()> days;
        QDate date;
        std::vector<std::pair<const char*, double>> expected;
    };
    const Values present = {{"PRESENTVALUE", 1}};
    const Case cases[] = {
        // Days 1, 10, 15 and 16 present: the 15th reads three, the 1st one.
        {"to the 15th",
         [&] {
             for (int d : {1, 10, 15, 16})
                 day(d, present);
         },
         QDate(2025, 5, 15),
         {{"VPRE", 3}, {"VWO", 0}}},
        {"the 1st alone",
         [&] {
             for (int d : {1, 10})
                 day(d, present);
         },
         QDate(2025, 5, 1),
         {{"VPRE", 1}}},
        // First half CL, second half EL: half a day each.
        {"half days",
         [&] {
             day(2, {{"LEAVETYPE1", "L"},
                     {"FIRSTHALFLEAVECODE", "CL"},
                     {"LEAVEAMOUNT1", 0.5},
                     {"LEAVETYPE2", "L"},
                     {"SECONDHALFLEAVECODE", "EL"},
                     {"LEAVEAMOUNT2", 0.5},
                     {"LEAVEVALUE", 1}});
             // First half empty, second half SL: the first half's amount to other leave.
             day(3, {{"LEAVETYPE1", "L"},
                     {"FIRSTHALFLEAVECODE", ""},
                     {"LEAVEAMOUNT1", 0.5},
                     {"LEAVETYPE2", "L"},
                     {"SECONDHALFLEAVECODE", "SL"},
                     {"LEAVEAMOUNT2", 0.5},
                     {"LEAVEVALUE", 1}});
         },
         QDate(2025, 5, 31),
         {{"VCL", 0.5}, {"VPL_EL", 0.5}, {"VSL", 0.5}, {"VOTHER_LV", 0.5}, {"VLEAVE", 2}}},
        // PL is earned leave, ML other leave; a day not of type "L" adds to
        // no kind but counts in the leave total.
        {"whole days",
         [&] {
             day(4, {{"LEAVETYPE", "L"}, {"LEAVECODE", "PL"}, {"LEAVEAMOUNT", 1}, {"LEAVEVALUE", 1}});
             day(5, {{"LEAVETYPE", "L"}, {"LEAVECODE", "ML"}, {"LEAVEAMOUNT", 1}, {"LEAVEVALUE", 1}});
             day(6, {{"LEAVETYPE", "A"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}, {"LEAVEVALUE", 1}});
         },
         QDate(2025, 5, 31),
         {{"VPL_EL", 1}, {"VOTHER_LV", 1}, {"VCL", 0}, {"VLEAVE", 3}}},
        // 90 minutes of overtime are 1.30 hours.minutes.
        {"overtime",
         [&] {
             day(7, {{"OTDURATION", 90}});
         },
         QDate(2025, 5, 31),
         {{"VOT", 1.30}}},
        // A new row takes the increment from April: 15000 + 1000.
        {"increment",
         [&] {
             day(8, present);
             insert("tblIncrement", {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2025, 4, 1)}, {"VBASIC", 1000}});
         },
         QDate(2025, 5, 31),
         {{"VBASIC", 16000}}},
    };
    for (const Case& c : cases) {
        for (const QString& t : {timeRegister(), book().payResult, book().reimbursh, QStringLiteral("tblIncrement")})
            conn().execute("DELETE FROM " + t);
        c.days();
        EXPECT_TRUE(DATACAPTURE(conn(), book(), "E01", c.date)) << c.name;
        for (const auto& [column, value] : c.expected)
            EXPECT_DOUBLE_EQ(stored(column), value) << c.name << " " << column;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().reimbursh).toInt(), 1) << c.name;
    }
}

// The month the pay run captured and priced, captured again from the same
// days: nothing changes. May 2025, 31 salary days: 24 present, 2 absent
// (credited: MaxDaysForFullCalc 2), 4 weekly offs, 1 CL: 29 days before the
// credit, 31 paid with it. The capture counts no paid days of its own, so
// the row keeps the 31 its amounts were priced on (it once wrote its 29
// beside them).
TEST_P(SettlementCapture, CapturingTheSameDaysOverAPricedMonthChangesNothing)
{
    const QDate may(2025, 5, 1);
    for (const bool timeRegister : {false, true}) {
        const QString table = timeRegister ? this->timeRegister() : book().payRegister;
        const QString paycode = timeRegister ? "PAYCODE" : "Paycode", date = timeRegister ? "DATEOFFICE" : "DateOffice";
        Values days[] = {
            {{"PRESENTVALUE", 24}, {"ABSENTVALUE", 2}, {"WO_VALUE", 4}, {"OTDURATION", 90}},
            {{"LEAVETYPE", "L"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}, {"LEAVEVALUE", 1}},
        };
        for (int d = 0; d < 2; ++d) {
            Values v = {{paycode, "E01"}, {date, may.addDays(d)}};
            if (!timeRegister)
                v.push_back({"processmonth", 52025});
            v.insert(v.end(), days[d].begin(), days[d].end());
            insert(table, v);
        }
    }
    payrun::RunSelection s = june();
    s.dateFrom = may;
    s.dateTo = QDate(2025, 5, 31);
    {
        db::Transaction tx(conn());
        ASSERT_TRUE(payrun::DATACAPTURE(conn(), s, false, QDate(2025, 6, 2)));
        payrun::RXDoProcess(conn(), s);
        tx.commit();
    }
    ASSERT_EQ(stored("VTDAYS"), 31);
    auto rows = [&] { return dumpTables({book().payResult, book().reimbursh}).join(u'\n').toStdString(); };
    const std::string priced = rows();
    EXPECT_TRUE(DATACAPTURE(conn(), book(), "E01", QDate(2025, 5, 31)));
    EXPECT_EQ(rows(), priced);
}

TEST_P(SettlementCapture, AnExistingRowKeepsItsLeaveKinds)
{
    insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2025, 5, 1)}, {"VCL", 2}, {"VBASIC", 1}});
    day(4, {{"LEAVETYPE", "L"}, {"LEAVECODE", "PL"}, {"LEAVEAMOUNT", 1}, {"LEAVEVALUE", 1}});
    EXPECT_TRUE(DATACAPTURE(conn(), book(), "E01", QDate(2025, 5, 20)));
    EXPECT_EQ(stored("VCL"), 2);
    EXPECT_EQ(stored("VPL_EL"), 0);
    EXPECT_EQ(stored("VLEAVE"), 1);
    EXPECT_EQ(stored("VBASIC"), 15000);
}

TEST_P(SettlementCapture, APieceWorkersBasicAndTheMonthsCleanUp)
{
    conn().execute("UPDATE " + book().payMaster + " SET VEMPLOYEETYPE = 'P'");
    insert("tblpiecedata", {{"paycode", "E01"},
                            {"pcode", "P01"},
                            {"pamount", 4321},
                            {"entry_date", QDate(2025, 5, 3)},
                            {"mon_year", QDate(2025, 5, 1)}});
    day(3, {{"PRESENTVALUE", 1}});
    // A month row of somebody without pay master goes.
    insert(book().payResult, {{"PAYCODE", "E99"}, {"MON_YEAR", QDate(2025, 5, 1)}});
    EXPECT_TRUE(DATACAPTURE(conn(), book(), "E01", QDate(2025, 5, 31)));
    EXPECT_EQ(stored("VBASIC"), 4321);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payResult + " WHERE PAYCODE = 'E99'").toInt(), 0);

    // No daily row in June: false, nothing created.
    EXPECT_FALSE(DATACAPTURE(conn(), book(), "E01", QDate(2025, 6, 30)));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payResult).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothBooks, FinalMonthProcess, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });
INSTANTIATE_TEST_SUITE_P(BothBooks, SettlementCapture, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
