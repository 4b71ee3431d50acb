// The head-wise, piece, loan, arrear and bonus, and structure reports: every
// key's template, title, slots and sort fields; the dated selections of the
// piece details and the loan reports; the loan statement and pending
// balances of a worked loan; the bonus wages of a worked year; the arrear
// register; the cost to company of a worked structure.
#include "pay_families_fixture.h"

#include "payrun/advances.h"
#include "reports/arrear_family.h"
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

}  // namespace
