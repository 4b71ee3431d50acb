// The reports of "Report Generation" that print the other families' work
// tables, filled by those families' steps with this window's rules: the
// ESI return of the ESI family's worked period, the employer's shares of the
// ESI statement, the bonus wages of PF members and the month's arrears.
#include "legacyreports/legacy_pipeline.h"
#include "platform/report/page_model.h"
#include "reports/esi_fixture.h"

namespace {

using namespace legacyreports;
using reports::testing::Values;

LegacyInputs legacyPeriod(const Option& option, const QDate& from, const QDate& to)
{
    LegacyInputs in;
    in.option = option;
    in.from = from;
    in.to = to;
    in.today = to;
    return in;
}

class LegacyEsi : public reports::testing::EsiTest {
protected:
    LegacyOutcome run(const LegacyInputs& in) { return generateLegacyReport(conn(), control, in); }
    QStringList lines() const
    {
        QStringList out;
        for (const report::Page& p : control.lastPages()->pages)
            out += report::pageLines(p);
        return out;
    }
    report::ReportControl control;
};

// April to September 2021 (see the fixture): E11 15,000 a month, 113 each
// month, 183 days: 90,000.00 / 678.00 / 183; E12 3 x 20,000 + 3 x 22,000 =
// 1,26,000.00 / 3 x 150 + 3 x 165 = 945.00 / 183, covered to the period's
// end. The employees' 1,623.00; the employer's round(2,16,000 x 3.25 / 100)
// = 7,020.00; in all 8,643.00. Average daily wages 90000 / 183 = 491.80 and
// 126000 / 183 = 688.52.
TEST_F(LegacyEsi, TheReturnOfContributionsPage)
{
    workedPeriod();
    ASSERT_TRUE(run(legacyPeriod({kESI, 1}, reports::testing::kApril, reports::testing::kSeptember30)).ran);
    EXPECT_EQ(rows("SELECT paycode, mon_year, AMTONPF, vpf_amt, vpre FROM form6 ORDER BY paycode"),
              QStringList({"E11|2021-09-01|90000|678|183", "E12|2021-09-01|126000|945|183"}));
    EXPECT_EQ(control.formulas(1), "totesi=Sum({form6.Vpf_amt})+ round(Sum({form6.amtonpf})*3.25/100)");
    EXPECT_EQ(control.formulas(2), "esie=Sum({form6.Vpf_amt})");
    EXPECT_EQ(control.formulas(3), "esi=round(Sum({form6.amtonpf})*3.25/100)");
    const QStringList expected = {
        "FORM 6",
        "Return of contributions (Employees' State Insurance)",
        "  ",
        "Contribution period: April 2021 to September 2021 Page 1 of 1",
        "Insurance No. Name Days Wages Employee's contribution Average daily wages",
        "111100011 Employee E11 183.00 90,000.00 678.00 491.80",
        "111200012 Employee E12 183.00 1,26,000.00 945.00 688.52",
        "Total: 2 members 366.00 2,16,000.00 1,623.00",
        "Employees' contribution 1,623.00",
        "Employer's contribution 7,020.00",
        "Total contribution 8,643.00",
    };
    ASSERT_EQ(control.lastPages()->pages.size(), 1u);
    EXPECT_EQ(lines(), expected);

    // A period without ESI leaves none of these rows to print.
    ASSERT_TRUE(run(legacyPeriod({kESI, 1}, QDate(2021, 1, 1), QDate(2021, 1, 31))).ran);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM form6").toInt(), 0);
}

// The statement prints each member's employer share from TblEmployerESI,
// refilled for its month: April's 3.25 % of 15,000 = 487.50 and of 20,000 =
// 650.00; a share another run left there is gone.
TEST_F(LegacyEsi, TheStatementsEmployerShares)
{
    workedPeriod();
    insert("TblEmployerESI", {{"paycode", "E99"}, {"Amt_On_Esi", 1}, {"ESIEmployer", 999}});
    ASSERT_TRUE(run(legacyPeriod({kESI, 0}, reports::testing::kApril, QDate(2021, 4, 30))).ran);
    EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"),
              QStringList({"E11|15000|487.5", "E12|20000|650"}));
    EXPECT_EQ(control.formulas(0), "Header=' ESI Statement For the Month of April 2021'");
    EXPECT_EQ(control.formulas(1), "Esiemployer=3.25");
    EXPECT_EQ(control.selectionFormula(), "{PAY_TEMP.VESI_AMT} > 0");
}

class LegacyFamilies : public reports::testing::ReportRunTest {
protected:
    LegacyOutcome run(const LegacyInputs& in) { return generateLegacyReport(conn(), control, in); }
    QStringList amounts(const QString& sql)
    {
        QStringList out;
        conn().each(sql, {}, [&](const db::RowView& r) {
            QStringList values;
            for (int i = 1; i < r.count(); ++i)
                values << QString::number(r.number(i), 'f', 2);
            out << r.text(0).trimmed() + ":" + values.join(',');
        });
        return out;
    }
    report::ReportControl control;
};

// The bonus wage limit is 7,000. E01, a PF member with PF deducted, earned a
// basic of 6,500 in April and in May and was paid in May a basic arrear of
// 1,000: 13,000.00, or 14,000.00 when arrears count for bonus. E02 is no PF
// member, E03 had no PF deducted and E04's basic of 8,000 is above the limit.
TEST_F(LegacyFamilies, BonusWagesOfPfMembers)
{
    for (const char* code : {"E01", "E02", "E03", "E04"})
        staff(code, "C01", "D01");
    conn().execute("UPDATE " + book().payMaster + " SET PF_ALLOWED = 'N' WHERE PAYCODE = 'E02'");
    for (const QDate& month : {QDate(2021, 4, 1), QDate(2021, 5, 1)}) {
        workedPay("E01", {{"VBASIC", 6500}, {"VSALARY", 6500}}, month);
        workedPay("E02", {{"VBASIC", 6500}, {"VSALARY", 6500}}, month);
        workedPay("E03", {{"VBASIC", 6500}, {"VSALARY", 6500}, {"VPF_AMT", 0}}, month);
        workedPay("E04", {{"VBASIC", 8000}, {"VSALARY", 8000}}, month);
    }
    insert("arrear", {{"paycode", "E01"},
                      {"mon_year", QDate(2021, 5, 1)},
                      {"for_month", QDate(2021, 1, 1)},
                      {"arrearbasic_amt", 1000}});
    struct Case {
        const char* arrears;
        const char* wages;
    } cases[] = {{"Y", "E01:14000.00"}, {"N", "E01:13000.00"}};
    for (const Case& c : cases) {
        conn().execute("UPDATE pay_setup SET BONUS_ARRIER = ?", {c.arrears});
        ASSERT_TRUE(run(legacyPeriod({kArrear, 2}, QDate(2021, 4, 1), QDate(2021, 5, 31))).ran) << c.arrears;
        EXPECT_EQ(amounts("SELECT paycode, AMTONPF FROM form6 ORDER BY paycode"), QStringList({c.wages})) << c.arrears;
    }
    EXPECT_EQ(control.formulas(0), "Header=' Bonus Statement from April 2021 To May 2021'");
    EXPECT_EQ(control.formulas(1), "hk='May-2021'");
    EXPECT_EQ(control.formulas(2), "hkBonus=10000");
    EXPECT_EQ(control.formulas(3), "SalLimit=8.33");
    EXPECT_EQ(control.selectionFormula(), "{form6.AMTONPF} > 0");
}

// The arrears paid in To's month, of employees with or without a pay-master
// row, the reimbursed conveyance's arrear cleared; May's arrear of E02 and
// the arrear of an employee the login does not see stay out.
TEST_F(LegacyFamilies, TheMonthsArrears)
{
    staff("E01", "C01", "D01");
    staff("E02", "C01", "D01");
    staff("E03", "C02", "D02");
    insert("tblEmployee",
           {{"PAYCODE", "E05"}, {"EMPNAME", "Employee E05"}, {"COMPANYCODE", "C01"}, {"DEPARTMENTCODE", "D01"}});
    workedPay("E01", {}, QDate(2021, 4, 1));
    conn().execute("UPDATE pay_setup SET REIMBREL = '100000000000', VIES_1 = 'Washing'");
    const auto arrear = [&](const char* code, const QDate& paid) {
        insert("arrear", {{"paycode", code},
                          {"mon_year", paid},
                          {"for_month", QDate(2021, 1, 1)},
                          {"arrearbasic_amt", 1000},
                          {"arrearconv_amt", 100}});
    };
    arrear("E01", QDate(2021, 4, 1));
    arrear("E05", QDate(2021, 4, 1));
    arrear("E03", QDate(2021, 4, 1));
    arrear("E02", QDate(2021, 5, 1));
    shell::g().gstrUserType = "H";
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "COMPANYCODE", {"C01"});
    for (int option : {0, 1}) {
        ASSERT_TRUE(run(legacyPeriod({kArrear, option}, QDate(2021, 4, 1), QDate(2021, 4, 30))).ran) << option;
        EXPECT_EQ(amounts("SELECT paycode, arrearbasic_amt, arrearconv_amt FROM arrearreg ORDER BY paycode"),
                  QStringList({"E01:1000.00,0.00", "E05:1000.00,0.00"}))
            << option;
        EXPECT_EQ(scalar("SELECT MIN(VIES_1) FROM arrearreg").toString(), "Washing");
    }
    EXPECT_EQ(control.formulas(0), "Rendal=' Arriear Register Paid in the Month of April 2021'");
    EXPECT_EQ(control.sortFields(0), "+{tblemployee.paycode}");
}

// Final Form 16: each employee of the year's worksheets, also one the pay
// book does not have, with his deposits in date order; the proposed one
// prints none, whatever an earlier run left.
TEST_F(LegacyFamilies, Form16Deposits)
{
    staff("E01", "C01", "D01");
    insert("tblEmployee",
           {{"PAYCODE", "E07"}, {"EMPNAME", "Employee E07"}, {"COMPANYCODE", "C01"}, {"DEPARTMENTCODE", "D01"}});
    workedPay("E01", {}, QDate(2021, 4, 1));
    for (const char* code : {"E01", "E07"}) {
        insert("pay_form16data", {{"PAYCODE", code}, {"ACC_YEAR", "20212022"}, {"GROSS", 180000}});
        insert("pay_form16dataF", {{"PAYCODE", code}, {"ACC_YEAR", "20212022"}, {"GROSS", 180000}});
    }
    const auto deposit = [&](const char* code, const QDate& day, double amount) {
        insert("pay_form16pay",
               {{"paycode", code}, {"paydate", day}, {"acc_year", "20212022"}, {"amount", amount}, {"bank", "SBI"}});
    };
    deposit("E07", QDate(2021, 9, 7), 900);
    deposit("E07", QDate(2021, 6, 7), 600);
    deposit("E01", QDate(2021, 7, 7), 700);

    LegacyInputs in = legacyPeriod({kStatury, 3}, QDate(2021, 4, 1), QDate(2021, 4, 30));
    in.accYearFrom = "2021";
    in.accYearTo = "2022";
    ASSERT_TRUE(run(in).ran);
    EXPECT_EQ(amounts("SELECT paycode, amount1, amount2 FROM pay_form16paytemp ORDER BY paycode"),
              QStringList({"E01:700.00,0.00", "E07:600.00,900.00"}));
    EXPECT_EQ(db::toDate(scalar("SELECT paydate1 FROM pay_form16paytemp WHERE paycode = 'E07'")), QDate(2021, 6, 7));
    EXPECT_EQ(control.selectionFormula(), "{pay_form16dataF.acc_year}='20212022'");
    EXPECT_EQ(control.sortFields(0), "+{pay_form16dataF.paycode}");
    EXPECT_TRUE(control.formulas(0).isEmpty());

    in.option = {kStatury, 2};
    ASSERT_TRUE(run(in).ran);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16paytemp").toInt(), 0);
    EXPECT_EQ(control.sortFields(0), "+{pay_form16data.paycode}");
}

}  // namespace
