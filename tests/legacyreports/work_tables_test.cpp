// The work tables of "Report Generation", figures worked by hand from the
// rules: the department summary with its arrears, the Form 6A rows with
// arrears of a later month, and the pay master priced for today's month.
#include "legacy_fixture.h"

#include <QFile>

namespace {

using namespace legacyreports;
using namespace legacyreports::testing;

class WorkTables : public LegacyRunTest {
protected:
    void SetUp() override
    {
        LegacyRunTest::SetUp();
        if (IsSkipped())
            return;
        staff("E01", "C01", "D01");
        staff("E02", "C01", "D02");
    }

    void arrear(const QString& code, const QDate& paidIn, const Values& values)
    {
        Values v = {{"paycode", code}, {"mon_year", paidIn}, {"for_month", QDate(2021, 1, 1)}};
        for (const auto& value : values)
            v.push_back(value);
        insert("arrear", v);
    }
};

// The worked slip's April for E01 (D01) and E02 (D02), gross 28,100.00 each,
// PF 1,800.00, deductions 3,300.00. E01 was paid in April an arrear of basic
// 1,000 and DA 200 with PF 144 on it (EPF 44, FPF 100): the department's
// salary takes 15000 + 1200 - 144 = 16,056.00 and its PF 1800 + 144 =
// 1,944.00, so D01's gross is 28100 + 1056 = 29,156.00, its deductions
// 3300 + 144 = 3,444.00 and its net 25,712.00. The two departments make one
// row each. Both PF wages are 15,000, at the limit: within it, 30,000.00.
TEST_F(WorkTables, TheDepartmentSummaryPage)
{
    insert("tblDivision", {{"DivisionCode", "S01"}, {"DivisionNAME", "Spinning"}});
    workedPay("E01", {{"VEPF_AMT", 550}, {"VFPF_AMT", 1250}}, kApril);
    workedPay("E02", {}, kApril);
    arrear("E01", QDate(2021, 4, 1),
           {{"arrearbasic_amt", 1000},
            {"arrearda_amt", 200},
            {"arrearpf", 144},
            {"arrearepf_amt", 44},
            {"arrearfpf_amt", 100}});
    // Paid in May: outside the period.
    arrear("E02", QDate(2021, 5, 1), {{"arrearbasic_amt", 5000}});

    ASSERT_TRUE(run(april({kSalary, 2})).ran);
    EXPECT_EQ(
        amounts("pay_summary", "DEPARTMENTCODE",
                {"VSALARY", "VDA_AMT", "VPF_AMT", "VEPF_AMT", "VFPF_AMT", "arrear_amt", "TOTEMPLOYEE", "PFMEMBER2"}),
        QStringList({"D01:16056.00,3000.00,1944.00,594.00,1350.00,0.00,1.00,1.00",
                     "D02:15000.00,3000.00,1800.00,0.00,0.00,0.00,1.00,1.00"}));
    EXPECT_EQ(control.formulas(0), "hk=' April 2021'");
    EXPECT_EQ(control.formulas(1), "amtpfmember1=' 0000000.00'");
    EXPECT_EQ(control.formulas(2), "amtpfmember2=' 0030000.00'");
    EXPECT_EQ(control.formulas(3), "esiamount='0000000.00'");
    EXPECT_EQ(control.sortFields(0), "+{pay_summary.departmentcode}");
    EXPECT_TRUE(control.selectionFormula().isEmpty());

    // Totals: basic 16056 + 15000 = 31,056.00; gross 29156 + 28100 =
    // 57,256.00; PF 1944 + 1800 = 3,744.00; deductions 3444 + 3300 =
    // 6,744.00; net 25712 + 24800 = 50,512.00.
    const QStringList expected = {
        "Page 1 of 1",
        "  ",
        "Summary Statement for  April 2021",
        "Department Employees ESI Mem. PF Mem. above limit PF Mem. within Basic DA HRA OT Gross PF ESI Deductions "
        "Net Pay ESI Employer",
        "D01 Weaving 1 0 0 1 16,056.00 3,000.00 6,000.00 750.00 29,156.00 1,944.00 0.00 3,444.00 25,712.00 0.00",
        "D02 Stores 1 0 0 1 15,000.00 3,000.00 6,000.00 750.00 28,100.00 1,800.00 0.00 3,300.00 24,800.00 0.00",
        "Grand total: 2 groups 2 0 0 2 31,056.00 6,000.00 12,000.00 1,500.00 57,256.00 3,744.00 0.00 6,744.00 "
        "50,512.00 0.00",
        "PF wages of members above the limit:  0000000.00    within the limit:  0030000.00    ESI wages: 0000000.00",
        "Page total: 2 groups 2 0 0 2 31,056.00 6,000.00 12,000.00 1,500.00 57,256.00 3,744.00 0.00 6,744.00 "
        "50,512.00 0.00",
    };
    ASSERT_NE(control.lastPages(), nullptr);
    EXPECT_EQ(control.lastPages()->pages.size(), 1u);
    EXPECT_EQ(lines(), expected);

    // A period without pay rows leaves no department of April behind.
    LegacyInputs may = april({kSalary, 2});
    may.from = QDate(2021, 5, 1);
    may.to = QDate(2021, 5, 31);
    messages->expect({"Please capture data for May 2021", false, ui::Answer::Ok, "", ui::Icon::Information});
    EXPECT_FALSE(run(may).ran);
    workedPay("E01", {}, QDate(2021, 3, 1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_summary").toInt(), 2);
    LegacyInputs march = april({kSalary, 2});
    march.from = QDate(2021, 3, 1);
    march.to = QDate(2021, 3, 31);
    ASSERT_TRUE(run(march).ran);
    EXPECT_EQ(amounts("pay_summary", "DEPARTMENTCODE", {"VSALARY"}), QStringList({"D01:15000.00"}));
}

// E01 contributes in April and May (PF wages 15,000, PF 1,800, EPF 550, FPF
// 1,250, 26 days each) and is paid in June an arrear with PF wages 1,000,
// PF 120, EPF 37, FPF 83 for 2 days: 31,000.00, 3,720.00, 1,137.00,
// 2,583.00, 54 days, the row's month June. E02 has PF deducted but is no PF
// member in the pay master; E03 has arrears only.
TEST_F(WorkTables, Form6ARowsWithAnArrearOfALaterMonth)
{
    staff("E03", "C01", "D01");
    conn().execute("UPDATE " + book().payMaster + " SET PF_ALLOWED = 'N' WHERE PAYCODE = 'E02'");
    for (const QDate& month : {kApril, QDate(2021, 5, 1)}) {
        workedPay("E01", {{"VEPF_AMT", 550}, {"VFPF_AMT", 1250}}, month);
        workedPay("E02", {}, month);
    }
    arrear("E01", QDate(2021, 6, 1),
           {{"arrearpfonamt", 1000}, {"arrearpf", 120}, {"arrearepf_amt", 37}, {"arrearfpf_amt", 83}, {"paiddays", 2}});
    arrear("E03", QDate(2021, 5, 1), {{"arrearpfonamt", 3000}, {"arrearpf", 360}});

    LegacyInputs in = april({kPF, 1});
    in.to = QDate(2021, 6, 30);
    ASSERT_TRUE(run(in).ran);
    EXPECT_EQ(amounts("form6", "paycode", {"AMTONPF", "vpf_amt", "VEPF_AMT", "VFPF_AMT", "vpre"}),
              QStringList({"E01:31000.00,3720.00,1137.00,2583.00,54.00"}));
    EXPECT_EQ(db::toDate(scalar("SELECT mon_year FROM form6")), QDate(2021, 6, 1));
    EXPECT_EQ(control.formulas(0), "hk=' April 2021 to June 2021'");
    EXPECT_EQ(control.selectionFormula(),
              "{form6.VPF_AMT} > 0 AND {form6.MON_YEAR} in Date(2021,04,01) to Date (2021,06,30)");
    EXPECT_TRUE(lines().join('\n').contains("Employee E01"));

    // A period without contributions leaves no rows of another run to print.
    in.from = QDate(2021, 1, 1);
    in.to = QDate(2021, 1, 31);
    ASSERT_TRUE(run(in).ran);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM form6").toInt(), 0);
}

// The pay master priced for today's month, 15 April 2021 (30 days), all 30
// paid: basic 15,000, DA 3,000, HRA 6,000, conveyance 1,600, medical 1,250,
// earning 1 500 at their rates. The reimbursement statement then blanks the
// heads that could be reimbursed but are not: earning 1 here, conveyance
// and medical being reimbursed.
TEST_F(WorkTables, ThePayMasterPricedForTodaysMonth)
{
    conn().execute("UPDATE pay_setup SET REIMBREL = '110000000000'");
    // The master tab's reports, too, want the month's pay rows.
    workedPay("E01", {}, kApril);
    ASSERT_TRUE(run(april({kMaster, 4})).ran);
    EXPECT_EQ(amounts("pay_temp", "PAYCODE",
                      {"VSALARY", "VDA_AMT", "VHRA_AMT", "VCONV_AMT", "VMED_AMT", "VI_1_AMT", "VTDAYS"}),
              QStringList({"E01:15000.00,3000.00,6000.00,1600.00,1250.00,0.00,30.00",
                           "E02:15000.00,3000.00,6000.00,1600.00,1250.00,0.00,30.00"}));
    EXPECT_EQ(db::toDate(scalar("SELECT MIN(MON_YEAR) FROM pay_temp")), kApril);
    EXPECT_EQ(control.formulas(0), "Rendal=' Reimbursment Statement'");
    EXPECT_EQ(control.formulas(1), "hbank='Bank A/c No'");

    // Without the update the priced heads stay.
    const reports::RunInputs none;
    reports::ReportRun step{.conn = conn(), .control = control, .in = none, .book = book(), .selection = {}};
    pricedStructure(step, QDate(2021, 2, 10));
    // February has 28 days, all paid: the rates again.
    EXPECT_EQ(amounts("pay_temp", "PAYCODE", {"VSALARY", "VDA_AMT", "VHRA_AMT", "VI_1_AMT", "VTDAYS"}),
              QStringList({"E01:15000.00,3000.00,6000.00,500.00,28.00", "E02:15000.00,3000.00,6000.00,500.00,28.00"}));
}

}  // namespace
