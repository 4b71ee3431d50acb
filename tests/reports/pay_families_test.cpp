// The head-wise, piece, loan, arrear and bonus, and structure reports: every
// key's template, title, slots and sort fields; the dated selections of the
// piece details and the loan reports; the loan statement and pending
// balances of a worked loan; the bonus wages of a worked year; the arrear
// register; the cost to company of a worked structure.
#include "pay_families_fixture.h"

#include "payrun/advances.h"
#include "reports/arrear_family.h"
#include "reports/frm_pay_report.h"

#include <QRadioButton>
#include "reports/hand_over.h"
#include "reports/head_families.h"

namespace {

using namespace reports;
using namespace reports::testing;

using PayFamilies = PayFamiliesTest;

// Every key of the families on June 2021, as the control held it when the
// report printed: the template, slots 0 to 3 and the sort fields. The
// setup's bonus limit is 10000, its bonus rate 8.33 and the employer's ESI
// rate 3.25.
TEST_F(PayFamilies, EveryKeyNamesItsTemplateTitleAndSlots)
{
    const QString sorts = "+{TBLEMPLOYEE.PAYCODE}||";
    struct Case {
        const char* key;
        const char* file;
        QStringList texts;  // slots 0 to 3
        QString sort;       // the three sort slots joined by "|"
    } cases[] = {
        {"Ern1", "Earning1.rpt", {"Rendal='Earning - 1 For the Month of June 2021'", "", "", ""}, sorts},
        {"Ern9", "Earning9.rpt", {"Rendal='Earning - 9 For the Month of June 2021'", "", "", ""}, sorts},
        {"Ern10", "Earning10.rpt", {"Rendal='Earning - 10 For the Month of June 2021'", "", "", ""}, sorts},
        {"Ded1", "Deduction1.rpt", {"Rendal='Deduction - 1 For the Month of June 2021'", "", "", ""}, sorts},
        {"Ded10", "Deduction10.rpt", {"Rendal='Deduction - 10 For the Month of June 2021'", "", "", ""}, sorts},
        {"DedTDS", "tdsreport.rpt", {"Rendal=' TDS Deduction For the Month of June 2021'", "", "", ""}, sorts},
        // The piece types: no title, no order whatever the window's options.
        {"PieceRep1", "PieceMaster.rpt", {"", "", "", ""}, "||"},
        {"PieceRep2",
         "Piecedetails.rpt",
         {"Rendal='Piece Details from June 2021 To June 2021'", "", "", ""},
         "+{TBLPIECEDATA.PAYCODE}|+{TBLPIECEDATA.PCODE}|+{TBLPIECEDATA.Entry_date}"},
        {"LoanRep1",
         "ADV_LOANESTMT.rpt",
         {"Rendal='Loan Entry Statement from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep2",
         "adv_loandstmt.rpt",
         {"Rendal='Loan Deduction Statement from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep3",
         "adv_loanedtl.rpt",
         {"Rendal='Loan Entry Details from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep4",
         "ADV_LOANESTMT.rpt",
         {"Rendal='Advance Entry Statement from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep5",
         "adv_loandstmt.rpt",
         {"Rendal='Advance Deduction Statement from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep6",
         "adv_loanedtl.rpt",
         {"Rendal='Advance Entry Details from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep7",
         "advloandsumm.rpt",
         {"Rendal='Advance Loan Deduction Summery from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep8",
         "advloancashr.rpt",
         {"Rendal='Cash Adjustment Details from June 2021 To June 2021'", "", "", ""},
         sorts},
        {"LoanRep9",
         "panding_adv_loandstmt.rpt",
         {"Rendal='Pending Loan/Advance Details from June 2021 To June 2021'", "", "", ""},
         sorts},
        // No title slot: the register names none.
        {"LoanRep10", "AdvanceRegisterFrmIII.rpt", {"", "", "", ""}, sorts},
        {"ArrearRep1", "Arrearslip.rpt", {"Rendal=' Arriear Slip Paid in the Month of June 2021'", "", "", ""}, sorts},
        {"ArrearRep2",
         "Arrearreg.rpt",
         {"Rendal=' Arriear Register Paid in the Month of June 2021'", "", "", ""},
         sorts},
        {"ArrearRep3",
         "BonusStatement.rpt",
         {"Header=' Bonus Statement from June 2021 To June 2021'", "hk='Jun-2021'", "hkBonus=10000", "SalLimit=8.33"},
         sorts},
        {"ArrearRep4",
         "bonuspayment.rpt",
         {"Header=' Bonus Payment Form  from June 2021 To June 2021'", "hk='Jun-2021'", "hkBonus=10000",
          "SalLimit=8.33"},
         sorts},
        {"MasterRep1",
         "empstrumon.rpt",
         {"Rendal=' Employee Salary Structure Details'", "hbank='Bank A/c No'", "", ""},
         sorts},
        {"MasterRep7",
         "EmployeePayInformation.rpt",
         {"Rendal=' Employee Salary Information Details'", "Rendal=' Employee Salary Information Details'", "", ""},
         sorts},
        {"MasterRep2",
         "empexpnmon.rpt",
         {"Rendal='Cost to Company (Employee Wise)'", "hbank='Bank A/c No'", "Esiemployer=3.25", ""},
         sorts},
        {"MasterRep3",
         "ctcsummc.rpt",
         {"Rendal=' Cost to Company (Company Wise)'", "hbank='Bank A/c No'", "Esiemployer=3.25", ""},
         sorts},
        {"MasterRep4",
         "ctcsummd.rpt",
         {"Rendal=' Cost to Company (Department Wise)'", "hbank='Bank A/c No'", "Esiemployer=3.25", ""},
         sorts},
        {"MasterRep5", "empreimb.rpt", {"Rendal=' Reimbursment Statement'", "hbank='Bank A/c No'", "", ""}, sorts},
        {"MasterRep6",
         "CTCSUMMSection.RPT",
         {"Rendal=' Cost to Company (Section Wise)'", "hbank='Bank A/c No'", "Esiemployer=3.25", ""},
         sorts},
    };
    for (const Case& c : cases) {
        controlSink->clear();
        ASSERT_TRUE(generate(june(c.key)).ran) << c.key;
        ASSERT_EQ(controlSink->files.size(), 1u) << c.key;
        EXPECT_EQ(controlSink->files[0], c.file) << c.key;
        EXPECT_EQ(controlSink->slotTexts[0].mid(0, 4), c.texts) << c.key;
        EXPECT_EQ(controlSink->sortTexts[0].join('|'), c.sort) << c.key;
    }

    // Form C asks for its paper; its title slot stays empty.
    for (const auto& [answer, file] :
         {std::pair{ui::Answer::Yes, "BonusForm-C_A4.rpt"}, std::pair{ui::Answer::No, "BonusForm-C.rpt"}}) {
        controlSink->clear();
        messages->expect("Print Report in A4 size ?", answer);
        ASSERT_TRUE(generate(june("ArrearRep5")).ran);
        EXPECT_EQ(controlSink->files.at(0), file);
        EXPECT_EQ(controlSink->slotTexts[0].mid(0, 3),
                  QStringList({"", "ContributionFrom='June 2021'", "ContributionTo='June 2021'"}));
        EXPECT_EQ(controlSink->selections[0], "{Pay_Bonus.mon_year} in Date(2021,06,01) to Date (2021,06,30)");
    }

    // An empty employer's rate is an empty value, not 0.
    conn().execute("UPDATE pay_setup SET ESI = NULL");
    controlSink->clear();
    ASSERT_TRUE(generate(june("MasterRep2")).ran);
    EXPECT_EQ(controlSink->slotTexts[0][2], "Esiemployer=");
}

// The dated selections, as each key's routine leaves them for the control,
// with and without a dialog selection and an employee type, in both books.
TEST_F(PayFamilies, DatedSelections)
{
    const QString dialog = " {TBLADVANCE.paycode} in ('E01' to 'E02')";
    struct Case {
        const char* key;
        QString dialog;
        QString type;
        bool firstBook;
        QDate from, to;
        QString selection;
    } cases[] = {
        {"LoanRep6",
         "",
         "",
         true,
         {2020, 4, 1},
         {2021, 3, 31},
         " {TBLADVANCE.A_L}='A' AND {TBLADVANCE.MON_YEAR} in Date(2020,04,01) to Date (2021,03,31)"},
        {"LoanRep1",
         "",
         "",
         true,
         {2021, 1, 1},
         {2021, 1, 31},
         " {TBLADVANCE.A_L}='L' AND {TBLADVANCE.MON_YEAR} in Date(2021,01,01) to Date (2021,01,31)"},
        {"LoanRep3",
         dialog,
         "",
         true,
         {2021, 1, 1},
         {2021, 1, 31},
         dialog + " And {TBLADVANCE.A_L}='L' AND {TBLADVANCE.MON_YEAR} in Date(2021,01,01) to Date (2021,01,31)"},
        // A type without a dialog text: two blanks after "AND".
        {"LoanRep2",
         "",
         "R",
         false,
         {2021, 3, 1},
         {2021, 6, 30},
         " {PAY_MASTERd.VEmployeeType} ='R' AND  {TBLADVANCE.A_L}='L' AND {TBLADVANCEdata.MON_YEAR} in "
         "Date(2021,03,01) to Date (2021,06,30)"},
        {"LoanRep4",
         dialog,
         "D",
         true,
         {2021, 3, 1},
         {2021, 6, 30},
         dialog + " And {PAY_MASTER.VEmployeeType} ='D' AND  {TBLADVANCE.A_L}='A' AND {TBLADVANCE.MON_YEAR} in "
                  "Date(2021,03,01) to Date (2021,06,30)"},
        {"LoanRep5",
         "",
         "",
         false,
         {2021, 3, 1},
         {2021, 6, 30},
         " {TBLADVANCE.A_L}='A' AND {TBLADVANCEdata.MON_YEAR} in Date(2021,03,01) to Date (2021,06,30)"},
        {"LoanRep7",
         dialog,
         "P",
         false,
         {2021, 3, 1},
         {2021, 6, 30},
         dialog + " And {PAY_MASTERd.VEmployeeType} ='P' AND  {TBLADVANCEdata.MON_YEAR} in Date(2021,03,01) to Date "
                  "(2021,06,30)"},
        {"LoanRep8",
         dialog,
         "",
         true,
         {2021, 3, 1},
         {2021, 6, 30},
         dialog + " And {TBLADVANCEDATA.CASH_AMT}>0 AND {TBLADVANCEdata.MON_YEAR} in Date(2021,03,01) to Date "
                  "(2021,06,30)"},
        // The pending balances drop the dialog's range and type.
        {"LoanRep9", dialog, "R", true, {2021, 6, 1}, {2021, 6, 30}, " {TBLADVANCEDATA.BALANCE_AMT}>0 "},
        {"LoanRep10", dialog, "R", true, {2021, 6, 1}, {2021, 6, 30}, dialog},
        {"PieceRep2",
         "",
         "",
         true,
         {2021, 1, 1},
         {2021, 1, 31},
         " {TBLPIECEDATA.ENTRY_DATE} in Date(2021,01,01) to Date (2021,01,31)"},
        {"PieceRep2",
         "",
         "D",
         false,
         {2021, 1, 1},
         {2021, 1, 31},
         " {PAY_MASTERd.VEmployeeType} ='D' AND  {TBLPIECEDATA.ENTRY_DATE} in Date(2021,01,01) to Date "
         "(2021,01,31)"},
        {"PieceRep2",
         " {tblemployee.PayCode} in ('E01' to 'E01')",
         "",
         true,
         {2021, 1, 1},
         {2021, 1, 31},
         " {tblemployee.PayCode} in ('E01' to 'E01') And {TBLPIECEDATA.ENTRY_DATE} in Date(2021,01,01) to Date "
         "(2021,01,31)"},
        // The bonus statements name the bonus rows' month, the type none.
        {"ArrearRep3",
         "",
         "R",
         true,
         {2020, 4, 1},
         {2021, 3, 31},
         "{Pay_Bonus.mon_year} in Date(2020,04,01) to Date (2021,03,31)"},
        {"ArrearRep4",
         " {tblemployee.PayCode} in ('E01' to 'E01')",
         "",
         false,
         {2020, 4, 1},
         {2021, 3, 31},
         " {tblemployee.PayCode} in ('E01' to 'E01') and {Pay_Bonus.mon_year} in Date(2020,04,01) to Date "
         "(2021,03,31)"},
    };
    for (const Case& c : cases) {
        RunInputs in = period(c.key, c.from, c.to);
        in.firstPayBook = c.firstBook;
        SelectionState sel;
        sel.empTypeLetter = c.type;
        ReportRun run{conn(), shell::rptPayroll(), in, payrun::PayBook::of(c.firstBook), sel};
        run.mstrSelectionFormula = c.dialog;
        if (QString(c.key).startsWith("Loan"))
            LoanRep(run);
        else if (QString(c.key).startsWith("Arrear"))
            ArrearRep(run);
        else
            PieceRep(run);
        EXPECT_EQ(run.mstrSelectionFormula.toStdString(), c.selection.toStdString())
            << c.key << " type " << c.type.toStdString();
    }
}

// The loan of 10,000 at 3,000 a month granted in March 2021 repays 3,000 in
// March (balance 7,000), April (4,000) and May (1,000) and the last 1,000 in
// June (0): 10,000 in all. E02, of department D02, has an advance of 2,000
// at 1,000 from April that a head of D01 never sees.
TEST_F(PayFamilies, TheLoanStatementAndItsPendingBalances)
{
    for (const auto& [code, kind, total, instalment, month] :
         {std::tuple{"E01", payrun::AdvanceKind::Loan, "10000", "3000", QDate(2021, 3, 1)},
          std::tuple{"E02", payrun::AdvanceKind::Advance, "2000", "1000", QDate(2021, 4, 1)}}) {
        payrun::GrantEntry e;
        e.paycode = code;
        e.kind = kind;
        e.total = total;
        e.instalment = instalment;
        e.count = "4";
        e.advanceMonth = e.transactionMonth = month;
        e.entryDate = month.addDays(4);
        payrun::grantAdvance(conn(), e);
    }
    ASSERT_TRUE(generate(period("LoanRep2", {2021, 3, 1}, {2021, 6, 30})).ran);
    EXPECT_EQ(controlSink->slotTexts[0][0], "Rendal='Loan Deduction Statement from March 2021 To June 2021'");
    EXPECT_EQ(linesWith("^\\S+ 2021 "),
              "March 2021 3,000.00 0.00 7,000.00\n"
              "April 2021 3,000.00 0.00 4,000.00\n"
              "May 2021 3,000.00 0.00 1,000.00\n"
              "June 2021 1,000.00 0.00 0.00");
    EXPECT_EQ(linesWith("Total"), "Total 10,000.00 0.00\nGrand Total 10,000.00 0.00");

    // Every instalment with a balance left, whatever the dialog chose, of
    // the head's employees only.
    selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('E02' to 'E02')";
    selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"E02", "E02"}};
    headOfD01();
    controlSink->clear();
    ASSERT_TRUE(generate(june("LoanRep9")).ran);
    EXPECT_EQ(controlSink->selections[0],
              "({TBLADVANCEDATA.BALANCE_AMT}>0) And {tblEmployee.CompanyCode} In ['C01'] And "
              "{tblEmployee.DepartmentCode} In ['D01']");
    EXPECT_EQ(linesWith("E0"),
              "E01 Employee E01 Loan 2021001 Mar 2021 3,000.00 7,000.00\n"
              "E01 Employee E01 Loan 2021001 Apr 2021 3,000.00 4,000.00\n"
              "E01 Employee E01 Loan 2021001 May 2021 3,000.00 1,000.00");
}

// The bonus wages of April 2020 to March 2021 with a wage limit of 21,000.
// E01 is paid a basic of 15,000 for 30 days in eleven months; in September
// his basic rate of 25,000 is above the limit and the month counts for
// nothing. A basic arrear of 2,000 for 20 days was paid in December (one of
// 500 paid in April 2021 lies outside the period). E02 (department D02) was
// paid 10,000 for 25 days in January only.
//   BONUS_ARRIER "Y": E01 11 x 15,000 + 2,000 = 1,67,000 and 11 x 30 + 20 =
//   350 days; "N": 1,65,000 and 330. Without a limit September counts too:
//   1,65,000 + 25,000 = 1,90,000 and 360 days.
TEST_F(PayFamilies, TheBonusWagesOfAYear)
{
    const QDate april(2020, 4, 1);
    for (int m = 0; m < 12; ++m) {
        const QDate month = april.addMonths(m);
        const double basic = month.month() == 9 ? 25000 : 15000;
        workedPay("E01", {{"VBASIC", basic}, {"VSALARY", basic}, {"VTDAYS", 30}}, month);
    }
    workedPay("E02", {{"VBASIC", 10000}, {"VSALARY", 10000}, {"VTDAYS", 25}}, QDate(2021, 1, 1));
    for (const auto& [paid, amount, days] :
         {std::tuple{QDate(2020, 12, 1), 2000, 20}, std::tuple{QDate(2021, 4, 1), 500, 5}})
        insert("arrear", {{"paycode", "E01"},
                          {"mon_year", paid},
                          {"for_month", QDate(2020, 10, 1)},
                          {"paiddays", days},
                          {"arrearbasic_amt", amount}});
    // The bonus of the eleven months within the limit: 8.33 % of 15,000.
    for (int m = 0; m < 12; ++m) {
        if (m != 5)
            insert("Pay_Bonus", {{"Paycode", "E01"},
                                 {"Mon_Year", april.addMonths(m)},
                                 {"Bonus_Amount", 1249.5},
                                 {"Bonus_Percentage", 8.33},
                                 {"PreDays", 30},
                                 {"BonusOnAmt", 15000}});
    }
    auto form6 = [this] {
        QStringList rows;
        conn().each("SELECT paycode, AMTONPF, vpre FROM form6 ORDER BY paycode", {}, [&](const db::RowView& r) {
            rows << r.text(0) + " " + QString::number(r.number(1), 'f', 2) + " " + QString::number(r.number(2), 'f', 2);
        });
        return rows.join(", ").toStdString();
    };
    struct Case {
        const char* setup;
        bool head;  // a head of D01 runs it
        const char* rows;
    } cases[] = {
        {"BONUS_WAGELIMIT = 21000, BONUS_ARRIER = 'Y'", false, "E01 167000.00 350.00, E02 10000.00 25.00"},
        {"BONUS_WAGELIMIT = 21000, BONUS_ARRIER = 'N'", false, "E01 165000.00 330.00, E02 10000.00 25.00"},
        {"BONUS_WAGELIMIT = NULL, BONUS_ARRIER = 'N'", false, "E01 190000.00 360.00, E02 10000.00 25.00"},
        {"BONUS_WAGELIMIT = 21000, BONUS_ARRIER = 'Y'", true, "E01 167000.00 350.00"},
    };
    const RunInputs year = period("ArrearRep3", april, QDate(2021, 3, 31));
    for (const Case& c : cases) {
        conn().execute(QStringLiteral("UPDATE pay_setup SET ") + c.setup);
        if (c.head)
            headOfD01();
        controlSink->clear();
        ASSERT_TRUE(generate(year).ran) << c.setup;
        EXPECT_EQ(form6(), c.rows) << c.setup;
    }
    EXPECT_EQ(controlSink->slotTexts[0].mid(0, 4),
              QStringList({"Header=' Bonus Statement from April 2020 To March 2021'", "hk='Mar-2021'", "hkBonus=10000",
                           "SalLimit=8.33"}));
    EXPECT_EQ(controlSink->selections[0],
              "({Pay_Bonus.mon_year} in Date(2020,04,01) to Date (2021,03,31)) And "
              "{tblEmployee.CompanyCode} In ['C01'] And {tblEmployee.DepartmentCode} In ['D01']");
    // Days, wages, rate and the bonus of the eleven months: 11 x 1,249.50.
    EXPECT_EQ(linesWith("^E01"), "E01 Employee E01 Weaving 350.00 1,67,000.00 8.33 13,744.50");
}

// Form C prints a line per employee from his bonus rows and numbers the
// employees, on either paper: E01 and E02 with three months each (April to
// June 2020, 30 days, 15,000 and 1,249.50 a month) are 1 and 2, each with
// 90 days, 45,000 and 3 x 1,249.50 = 3,748.50 in columns 8 and 13.
TEST_F(PayFamilies, FormCNumbersEmployeesNotBonusRows)
{
    const QDate april(2020, 4, 1);
    for (const char* code : {"E01", "E02"}) {
        for (int m = 0; m < 3; ++m)
            insert("Pay_Bonus", {{"Paycode", code},
                                 {"Mon_Year", april.addMonths(m)},
                                 {"Bonus_Amount", 1249.5},
                                 {"Bonus_Percentage", 8.33},
                                 {"PreDays", 30},
                                 {"BonusOnAmt", 15000}});
    }
    for (const ui::Answer paper : {ui::Answer::Yes, ui::Answer::No}) {
        SCOPED_TRACE(paper == ui::Answer::Yes ? "A4" : "continuous");
        sink->printed.clear();
        messages->expect("Print Report in A4 size ?", paper);
        ASSERT_TRUE(generate(period("ArrearRep5", april, QDate(2020, 6, 30))).ran);
        EXPECT_EQ(linesWith("Employee E0"),
                  "1 Employee E01 90.00 45,000.00 3,748.50 3,748.50\n"
                  "2 Employee E02 90.00 45,000.00 3,748.50 3,748.50");
    }
}

// The arrears paid in June 2021 of the employees of the type chosen, with
// the setup's captions; conveyance is reimbursed (REIMBREL's first place),
// so its arrear reads 0. E01's April arrear: basic 1,000, conveyance 100,
// Washing 50, PF 120: gross 1,000 + 50 = 1,050, net 1,050 - 120 = 930.
TEST_F(PayFamilies, TheArrearRegisterOfAMonth)
{
    conn().execute("UPDATE pay_setup SET REIMBREL = '100000000000', VIES_1 = 'Washing'");
    conn().execute("UPDATE " + book().payMaster + " SET VEMPLOYEETYPE = 'D' WHERE PAYCODE = 'E02'");
    for (const auto& [code, paid] : {std::pair{"E01", QDate(2021, 6, 1)}, std::pair{"E02", QDate(2021, 6, 1)},
                                     std::pair{"E01", QDate(2021, 5, 1)}})
        insert("arrear", {{"paycode", code},
                          {"mon_year", paid},
                          {"for_month", QDate(2021, 4, 1)},
                          {"paiddays", 30},
                          {"arrearbasic", 1000},
                          {"arrearbasic_amt", 1000},
                          {"arrearconv", 100},
                          {"arrearconv_amt", 100},
                          {"arrearamount1", 50},
                          {"arrearamount1_amt", 50},
                          {"arrearpf", 120}});
    conn().execute(
        "UPDATE arrear SET arrearda_amt = 0, arrearhra_amt = 0, arrearmed_amt = 0, arrearvpf = 0, "
        "arrearesi = 0");
    selection().mstrSqlEmpTypeClause = {" and c.VEmployeeType=?", {"R"}};
    selection().empTypeLetter = "R";
    ASSERT_TRUE(generate(june("ArrearRep2")).ran);
    const auto rows = conn().query(
        "SELECT paycode, mon_year, arrearbasic_amt, arrearconv, arrearconv_amt, arrearamount1_amt, VIES_1 FROM "
        "arrearreg");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("paycode"), "E01");
    EXPECT_EQ(rows[0].date("mon_year"), QDate(2021, 6, 1));
    EXPECT_EQ(rows[0].number("arrearbasic_amt"), 1000);
    EXPECT_EQ(rows[0].number("arrearconv"), 0);
    EXPECT_EQ(rows[0].number("arrearconv_amt"), 0);
    EXPECT_EQ(rows[0].number("arrearamount1_amt"), 50);
    EXPECT_EQ(rows[0].text("VIES_1"), "Washing");
    EXPECT_EQ(linesWith("^E01"),
              "E01 Employee E01 Apr 2021 30.00 1,000.00 0.00 0.00 0.00 0.00 50.00 1,050.00 120.00 "
              "0.00 930.00");

    // The slip, with no type chosen any more (the register used the
    // selection up): E01's and E02's June arrears alike.
    controlSink->clear();
    ASSERT_TRUE(generate(june("ArrearRep1")).ran);
    EXPECT_EQ(linesWith("^Code|^Net arrear paid"),
              "Code E01 Name Employee E01 Department Weaving\n"
              "Net arrear paid: 930.00 (Nine Hundred Thirty Only.)\n"
              "Code E02 Name Employee E02 Department Stores\n"
              "Net arrear paid: 930.00 (Nine Hundred Thirty Only.)");
}

// The cost to company on 15 June 2021 (30 days, paid days 30) of the pay
// master, priced as a full month (ESILIMIT 21000, employer's ESI 3.25 %):
//   E01: basic 15,000, DA 3,000, HRA 6,000, conveyance 1,600, medical
//     1,250, earning 1 500, overtime 100 (the rate itself): gross 27,450;
//     PF on basic + DA 18,000 capped at 15,000: 1,800; ESI wages 15,000 +
//     6,000 + 3,000 + 100 = 24,100 above the limit: no ESI, no employer's
//     ESI; CTC 27,450 + 1,800 = 29,250.00 a month, 3,51,000.00 a year.
//   E02 (basic 9,000, DA 1,000, HRA 2,000, nothing else but the overtime
//     100): gross 12,100; PF 12 % of 10,000 = 1,200; ESI wages 12,100
//     within the limit, so the employer pays 12,100 x 3.25 % = 393.25;
//     CTC 12,100 + 1,200 + 393.25 = 13,693.25, a year 1,64,319.00.
TEST_F(PayFamilies, TheCostToCompanyOfTheStructure)
{
    conn().execute("UPDATE " + book().payMaster +
                   " SET VBASIC = 9000, VDA_RATE = 1000, VHRA_RATE = 2000, VCONV_RATE = 0, VMED_RATE = 0, VI_1 = 0 "
                   "WHERE PAYCODE = 'E02'");
    RunInputs in = june("MasterRep2");
    in.today = QDate(2021, 6, 15);
    ASSERT_TRUE(generate(in).ran);
    EXPECT_EQ(linesWith("^E0|^Total"),
              "E01 Employee E01 Weaving 27,450.00 1,800.00 0.00 29,250.00 3,51,000.00\n"
              "E02 Employee E02 Stores 12,100.00 1,200.00 393.25 13,693.25 1,64,319.00\n"
              "Total: 2 employees 39,550.00 3,000.00 393.25 42,943.25 5,15,319.00");
    const auto row = conn().queryRow(
        "SELECT VTDAYS, MON_YEAR, VSALARY, AMTONESI, VESI_AMT FROM pay_temp WHERE "
        "PAYCODE = 'E01'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->number("VTDAYS"), 30);
    EXPECT_EQ(row->date("MON_YEAR"), QDate(2021, 6, 1));
    EXPECT_EQ(row->number("AMTONESI"), 24100);

    // The pay master names employees the employee master does not: priced
    // without a selection, left out with one. A type chosen keeps each of
    // its employees once, and a head of D01 sees his department only.
    payMaster("E03");
    struct Case {
        const char* what;
        std::function<void()> choose;
        const char* paycodes;
    } cases[] = {
        {"no selection", [] {}, "E01 E02 E03"},
        {"a range",
         [] {
             selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"E01", "E03"}};
         },
         "E01 E02"},
        {"the type R",
         [] {
             selection().mstrSqlEmpTypeClause = {" and c.VEmployeeType=?", {"R"}};
             selection().empTypeLetter = "R";
         },
         "E01 E02"},
        {"a head of D01", [this] { headOfD01(); }, "E01"},
    };
    for (const Case& c : cases) {
        for (const char* key : {"MasterRep1", "MasterRep4"}) {
            // A run uses the selection up: each gets it afresh.
            clearSelection();
            c.choose();
            in.key = key;
            ASSERT_TRUE(generate(in).ran) << c.what;
            EXPECT_EQ(payTemp().join(' ').toStdString(), c.paycodes) << c.what << " " << key;
        }
    }
}

// Through the report window: the tree's "Advance Entry Details" prints the
// advances granted in the window's period (June, proposed on 15 July), and a
// structure report prices the month of the day the window was opened on: 15
// February 2024 gives every row 29 days and 1 February 2024.
TEST_F(PayFamilies, ThroughTheReportWindow)
{
    payrun::GrantEntry e;
    e.paycode = "E02";
    e.kind = payrun::AdvanceKind::Advance;
    e.total = "2000";
    e.instalment = "1000";
    e.count = "2";
    e.advanceMonth = e.transactionMonth = QDate(2021, 6, 1);
    e.entryDate = QDate(2021, 6, 5);
    payrun::grantAdvance(conn(), e);
    chosenReport().key = "LoanRep6";
    {
        frmPayReport w;
        w.InitReportWindow(QDate(2021, 7, 15));
        w.optScreen[1]->setChecked(true);
        w.cmdGenerate->click();
    }
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_EQ(controlSink->slotTexts[0][0], "Rendal='Advance Entry Details from June 2021 To June 2021'");
    EXPECT_EQ(linesWith("^Granted"), "Granted June 2021 (entered 05/06/2021): 2,000.00 in 2 instalments of 1,000.00");

    chosenReport().key = "MasterRep1";
    frmPayReport w;
    w.InitReportWindow(QDate(2024, 2, 15));
    w.optScreen[1]->setChecked(true);
    w.cmdGenerate->click();
    ASSERT_EQ(sink->printed.size(), 2u);
    const auto rows = conn().query("SELECT DISTINCT VTDAYS, MON_YEAR FROM pay_temp");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number("VTDAYS"), 29);
    EXPECT_EQ(rows[0].date("MON_YEAR"), QDate(2024, 2, 1));
}

}  // namespace
