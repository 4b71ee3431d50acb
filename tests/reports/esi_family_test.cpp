// The ESI family on the worked contribution period (esi_fixture.h): the
// employer's share, the selection texts of every key, the statement, the
// return in Form 6, the challan, the Form 5 return and the registers of the
// period with their edge cases, the six-month limit and the login's filters.
#include "esi_fixture.h"

#include "reports/catalogue.h"

#include <QRegularExpression>

namespace {

using namespace reports;
using namespace reports::testing;

using EsiFamily = EsiTest;

const QStringList kCopies = {"hk='(QUARDUPLICATE)'", "hk='(TRIPLICATE)'", "hk='(DUPLICATE)'", "hk='(ORIGINAL)'"};

const char* const kErData =
    "SELECT paycode, M1, M2, M3, M4, M5, M6, A1, A2, A3, A4, A5, A6, E1, E2, E3, E4, E5, E6, ER1, ER2, ER3, ER4, "
    "ER5, ER6 FROM TblForm6ERData ORDER BY paycode";

// The worked period's registers, figure group by figure group: days, wages,
// employee's ESI, employer's ESI.
const QStringList kWorkedErData = {
    "E11|30|31|30|31|31|30|15000|15000|15000|15000|15000|15000|113|113|113|113|113|113|488|488|488|488|488|488",
    "E12|30|31|30|31|31|30|20000|20000|20000|22000|22000|22000|150|150|150|165|165|165|650|650|650|715|715|715"};

TEST(EsiEmployer, EachRowsWagesCappedOnItsOwn)
{
    const EsiTerms open{true, 3.25, false, 21000};
    const EsiTerms capped{true, 3.25, true, 21000};
    struct Case {
        const char* what;
        EsiTerms terms;
        std::vector<double> wages;
        double total, share;
    } cases[] = {
        // One month above the limit: 21,000 x 3.25 % = 682.50; uncapped 812.50.
        {"one month capped", capped, {25000}, 25000, 682.5},
        {"one month open", open, {25000}, 25000, 812.5},
        // Six months of 15,000, never above the limit: 6 x 487.50 = 2,925
        // whether capped or not (a cap on the period's total would give
        // 682.50).
        {"six months under the limit", capped, {15000, 15000, 15000, 15000, 15000, 15000}, 90000, 2925},
        // 3 x 650 + 3 x 682.50 (22,000 capped at 21,000) = 3,997.50.
        {"three months above", capped, {20000, 20000, 20000, 22000, 22000, 22000}, 126000, 3997.5},
        // An arrear paid in a month is part of that month's row: 20,000 and
        // an arrear of 2,000 are one row of 22,000, capped at 21,000: 682.50
        // (the arrear counted apart would give 650 + 65 = 715).
        {"a month with its arrear", capped, {22000}, 22000, 682.5},
    };
    for (const Case& c : cases) {
        const auto row = ESI_Employer(c.terms, "E11", QDate(2021, 9, 1), c.wages, 0);
        ASSERT_TRUE(row.has_value()) << c.what;
        EXPECT_EQ(row->paycode, "E11") << c.what;
        EXPECT_DOUBLE_EQ(row->wages, c.total) << c.what;
        EXPECT_DOUBLE_EQ(row->share, c.share) << c.what;
    }
    EXPECT_FALSE(ESI_Employer(EsiTerms{}, "E11", QDate(2021, 9, 1), {15000}, 113).has_value());
}

// The texts each key leaves for the control, from the dialog's selection S,
// the employee type and the pay book (July 2021).
TEST_F(EsiFamily, SelectionTextsOfEveryKey)
{
    const QString s = " {tblemployee.PayCode} in ('E11' to 'E12')";
    const QString july21 = "2021,07,01) to Date (2021,07,31)";
    const QString joined = " and {tblemployee.dateofjoin} in Date(" + july21;
    struct Case {
        const char* key;
        bool withS;
        const char* type;
        bool firstBook;
        QString expected;
    } cases[] = {
        {"ESI1", false, "", true, "{PAY_TEMP.VESI_AMT} > 0 "},
        {"ESI1", true, "R", true, s + " And {PAY_TEMP.VESI_AMT} > 0 "},
        {"ESI2", false, "", true, "{form6.Vpf_AMT} > 0 AND {form6.MON_YEAR} in Date(" + july21},
        {"ESI2", true, "R", false, s + " and {form6.Vpf_AMT} > 0 AND {form6.MON_YEAR} in Date(" + july21},
        {"ESI3", false, "R", true, "{PAY_TEMP.VESI_AMT} > 0 "},
        {"ESI3", true, "", true, s + " And {PAY_TEMP.VESI_AMT} > 0 "},
        // Form 1 keeps the dialog's text exactly.
        {"ESI4", false, "R", true, ""},
        {"ESI4", true, "R", true, s},
        {"ESI5", false, "", true, " {PAY_MASTER.ESI_ALLOWED}='Y'"},
        {"ESI5", false, "R", true, " {PAY_MASTER.VEmployeeType} ='R' AND {PAY_MASTER.ESI_ALLOWED}='Y'"},
        {"ESI5", true, "", false, s + "and  {PAY_MASTERd.ESI_ALLOWED}='Y'"},
        {"ESI5", true, "R", true, s + "and  {PAY_MASTER.VEmployeeType} ='R' AND {PAY_MASTER.ESI_ALLOWED}='Y'"},
        // ESI10 and ESI11 close with a blank.
        {"ESI10", false, "", true, " {PAY_MASTER.ESI_ALLOWED}='Y' "},
        {"ESI10", true, "R", false, s + "and  {PAY_MASTERd.VEmployeeType} ='R' AND {PAY_MASTERd.ESI_ALLOWED}='Y' "},
        {"ESI11", false, "", true, " {PAY_MASTER.ESI_ALLOWED}='Y' " + joined},
        {"ESI11", true, "", true, s + "and  {PAY_MASTER.ESI_ALLOWED}='Y' " + joined},
        {"ESI11", false, "R", false, " {PAY_MASTERd.VEmployeeType} ='R' AND {PAY_MASTERd.ESI_ALLOWED}='Y' " + joined},
        {"ESI7", false, "", true, " {PAY_MASTER.ESI_ALLOWED}='Y'"},
        {"ESI7", true, "R", true, s + "and  {PAY_MASTER.VEmployeeType} ='R' AND {PAY_MASTER.ESI_ALLOWED}='Y'"},
        // The return in Form 6 reads a table that names no employee.
        {"ESI8", true, "R", true, ""},
    };
    for (const Case& c : cases) {
        RunInputs in = july(c.key);
        in.firstPayBook = c.firstBook;
        SelectionState sel;
        sel.empTypeLetter = c.type;
        ReportRun run{conn(), shell::rptPayroll(), in, payrun::PayBook::of(c.firstBook), sel};
        run.mstrSelectionFormula = c.withS ? s : QString();
        ESIRep(run);
        EXPECT_EQ(run.mstrSelectionFormula.toStdString(), c.expected.toStdString())
            << c.key << (c.withS ? " with S" : "") << " type '" << c.type << "' book " << c.firstBook;
        shell::rptPayroll().reset();
    }
}

// Form 5 of the worked period. The registers' figures are each month's pay
// row; the employer's 487.50 rounds up to 488. The return: the six
// challans; employees 3 x (113 + 150) + 3 x (113 + 165) = 789 + 834 = 1,623;
// employer 3 x 1,137.50 up to 1,138 + 3 x 1,202.50 up to 1,203 = 3,414 +
// 3,609 = 7,023; the default company's particulars and the period.
TEST_F(EsiFamily, TheFormFiveReturnOfTheWorkedPeriod)
{
    workedPeriod();
    selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('E11' to 'E11')";
    ASSERT_TRUE(generate(period("ESI6")).ran);
    EXPECT_EQ(rows(kErData), kWorkedErData);
    EXPECT_EQ(rows("SELECT M1, M2, M3, M4, M5, M6, A1, A2, A3, A4, A5, A6, EsiEmployee, EsiEmployer FROM "
                   "TblESIForm5ROC"),
              QStringList({"2021-04-01|2021-05-01|2021-06-01|2021-07-01|2021-08-01|2021-09-01|"
                           "1401|1401|1401|1481|1481|1481|1623|7023"}));
    EXPECT_EQ(rows("SELECT D1, N1, B1, D6, N6, B6, EmployerShare, Employeeshare FROM TblESIForm5ROC"),
              QStringList({"2021-05-15|City Bank|Civil Lines|2021-10-15|City Bank|Civil Lines|null|null"}));
    EXPECT_EQ(rows("SELECT EmployerCode, CompanyName, CompanyAddress, PeriodFrom, PeriodTo, Employername, "
                   "EmployerDesignation, EmployerAddress FROM TblESIForm5ROC"),
              QStringList({"KN/21000123/001|Carrow Mills|12 Mill Road, Kanpur|2021-04-01|2021-09-30|R. K. Verma|"
                           "Director|7 Park Lane, Kanpur"}));
    // Both pages, neither narrowed by the dialog's selection.
    EXPECT_EQ(slotSink->files, (std::vector<QString>{"ESIForm5-ROC-I.rpt", "ESIForm5-ROC-II.RPT"}));
    EXPECT_EQ(slotSink->selections, (std::vector<QString>{"", ""}));
    EXPECT_EQ(sink->printed[1].pages.size(), 1u);
    const QString second = printedLines(1).join('\n');
    EXPECT_TRUE(second.contains("Employee E11") && second.contains("Employee E12")) << second.toStdString();

    // With ESIFIXED "Y" E12's July to September wages are capped at 21,000:
    // 682.50 up to 683 each; the employer's months 487.50 + 682.50 = 1,170;
    // 3,414 + 3 x 1,170 = 6,924. The employees' own shares are as stored.
    conn().execute("UPDATE pay_setup SET ESIFIXED = 'Y'");
    ASSERT_TRUE(generate(period("ESI6")).ran);
    EXPECT_EQ(rows("SELECT ER1, ER2, ER3, ER4, ER5, ER6 FROM TblForm6ERData WHERE paycode = 'E12'"),
              QStringList({"650|650|650|683|683|683"}));
    EXPECT_EQ(rows("SELECT EsiEmployee, EsiEmployer FROM TblESIForm5ROC"), QStringList({"1623|6924"}));
}

// The register in Form 6 lists who joined or left in the period: E13 joined
// on 15 June (paid June to September), E14 left on 20 August (paid April to
// August); E11 and E12 joined in 2015 and stay active; E15 joined in June
// but his pay rows say he is no ESI member.
TEST_F(EsiFamily, TheRegisterOfJoinersAndLeavers)
{
    workedPeriod();
    member("E13");
    member("E14");
    member("E15");
    conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE IN ('E13', 'E15')", {QDate(2021, 6, 15)});
    conn().execute("UPDATE tblEmployee SET ACTIVE = 'N', LEAVINGDATE = ? WHERE PAYCODE = 'E14'", {QDate(2021, 8, 20)});
    for (int k = 0; k < 6; ++k) {
        const QDate month = kApril.addMonths(k);
        if (k >= 2) {
            esiPay("E13", month, 15000, 113);
            workedPay("E15", {{"AMTONESI", 15000}, {"VESI_AMT", 0}, {"ESI_ALLOWED", "N"}}, month);
        }
        if (k <= 4)
            esiPay("E14", month, 15000, 113);
    }
    ASSERT_TRUE(generate(period("ESI7")).ran);
    EXPECT_EQ(rows(kErData),
              QStringList({"E13|0|0|30|31|31|30|0|0|15000|15000|15000|15000|0|0|113|113|113|113|0|0|488|488|488|488",
                           "E14|30|31|30|31|31|0|15000|15000|15000|15000|15000|0|113|113|113|113|113|0|488|488|488|"
                           "488|488|0"}));
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_EQ(slotSink->files[0], "ESIForm6-Register of Employees.rpt");
    EXPECT_EQ(slotsOf(0).mid(0, 9), QStringList({"MONTH1=4", "MONTH2=5", "MONTH3=6", "MONTH4=7", "MONTH5=8", "MONTH6=9",
                                                 "ContributionFrom='Apr 2021'", "ContributionTo='Sep 2021'", ""}));
    EXPECT_EQ(slotsOf(0)[9], "CompanyName='Carrow Mills'");
    EXPECT_EQ(slotSink->selections[0], "{PAY_MASTER.ESI_ALLOWED}='Y'");
    const QString printed = printedLines(0).join('\n');
    EXPECT_TRUE(printed.contains("Employee E13") && printed.contains("Employee E14")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Employee E11")) << printed.toStdString();
}

// Form 7 keeps the employer's share as computed: 487.50, 650 and 715. The
// question is asked once; Yes prints part I and part II, No the A3 form.
TEST_F(EsiFamily, FormSevenInOneOrTwoPasses)
{
    workedPeriod();
    struct Case {
        ui::Answer answer;
        std::vector<QString> files;
    } cases[] = {
        {ui::Answer::Yes, {"ESIForm7-Register of Employees-I.rpt", "ESIForm7-Register of Employees-II.rpt"}},
        {ui::Answer::No, {"ESIForm7-Register of Employees.rpt"}},
    };
    for (const Case& c : cases) {
        sink->printed.clear();
        slotSink->slotTexts.clear();
        slotSink->selections.clear();
        slotSink->files.clear();
        messages->expect({"Do you want to generate the report in A4 ? ", false, c.answer, {}, {}});
        ASSERT_TRUE(generate(period("ESI9")).ran);
        messages->verify();
        EXPECT_EQ(slotSink->files, c.files);
        EXPECT_EQ(rows("SELECT paycode, ER1, ER2, ER3, ER4, ER5, ER6 FROM TblForm6ERData ORDER BY paycode"),
                  QStringList({"E11|487.5|487.5|487.5|487.5|487.5|487.5", "E12|650|650|650|715|715|715"}));
        for (size_t r = 0; r < c.files.size(); ++r) {
            EXPECT_EQ(slotsOf(r).mid(0, 8),
                      QStringList({"MONTH1=4", "MONTH2=5", "MONTH3=6", "MONTH4=7", "MONTH5=8", "MONTH6=9",
                                   "ContributionFrom='Apr 2021'", "ContributionTo='Sep 2021'"}));
            EXPECT_EQ(slotSink->selections[r], "{PAY_MASTER.ESI_ALLOWED}='Y'");
        }
    }
}

// The return in Form 6 over the period. form6: E11 6 x 15,000 = 90,000
// wages, 6 x 113 = 678, 183 days; E12 3 x 20,000 + 3 x 22,000 = 126,000,
// 3 x 150 + 3 x 165 = 945, 183 days; both dated September, their last
// month. G = 3.25 % x 216,000 = 7,020. TblEmployerESI: 3.25 % x 90,000 =
// 2,925 and 3.25 % x 126,000 = 4,095.
TEST_F(EsiFamily, TheReturnInFormSixOfThePeriod)
{
    workedPeriod();
    ASSERT_TRUE(generate(period("ESI2")).ran);
    EXPECT_EQ(rows("SELECT paycode, mon_year, AMTONPF, vpf_amt, vpre FROM form6 ORDER BY paycode"),
              QStringList({"E11|2021-09-01|90000|678|183", "E12|2021-09-01|126000|945|183"}));
    EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"),
              QStringList({"E11|90000|2925", "E12|126000|4095"}));
    EXPECT_EQ(slotSink->slotTexts[0][0], "hk=' April 2021 to September 2021'");
    EXPECT_EQ(slotsOf(0).mid(0, 3),
              QStringList({"totesi=Sum({form6.Vpf_amt})+7020", "esie=Sum({form6.Vpf_amt})", "esi=7020"}));
    EXPECT_EQ(slotSink->selections[0],
              "{form6.Vpf_AMT} > 0 AND {form6.MON_YEAR} in Date(2021,04,01) to Date (2021,09,30)");

    // ESIFIXED "Y" caps each month: E11 never above the limit keeps 2,925;
    // E12 3 x 650 + 3 x 682.50 = 3,997.50. G stays uncapped.
    conn().execute("UPDATE pay_setup SET ESIFIXED = 'Y'");
    slotSink->slotTexts.clear();
    ASSERT_TRUE(generate(period("ESI2")).ran);
    EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"),
              QStringList({"E11|90000|2925", "E12|126000|3997.5"}));
    EXPECT_EQ(slotsOf(0)[2], "esi=7020");

    // An arrear paid to E12 in August (2,000 wages, 15 ESI, 3 days of an
    // earlier month) is in his August row as the pay run stored it: 24,000
    // and 180. It counts once: 128,000 / 960, his days stay 183 and his row
    // is dated September, his last pay month; his employer's share, August
    // capped at 21,000 like July and September, stays 3,997.50. G = 3.25 %
    // x 218,000 = 7,085.
    insert("arrear", {{"paycode", "E12"},
                      {"mon_year", QDate(2021, 8, 1)},
                      {"paiddays", 3},
                      {"ARREARESIONAMT", 2000},
                      {"arrearesi", 15}});
    conn().execute(
        "UPDATE " + book().payResult + " SET AMTONESI = 24000, VESI_AMT = 180 WHERE PAYCODE = 'E12' AND MON_YEAR = ?",
        {QDate(2021, 8, 1)});
    slotSink->slotTexts.clear();
    ASSERT_TRUE(generate(period("ESI2")).ran);
    EXPECT_EQ(rows("SELECT paycode, mon_year, AMTONPF, vpf_amt, vpre FROM form6 WHERE paycode = 'E12'"),
              QStringList({"E12|2021-09-01|128000|960|183"}));
    EXPECT_EQ(rows("SELECT ESIEmployer FROM TblEmployerESI WHERE paycode = 'E12'"), QStringList({"3997.5"}));
    EXPECT_EQ(slotsOf(0)[2], "esi=7085");
}

// ESIFIXED "Y" with no limit set (empty, or 0 as a cleared box saves it)
// caps nothing: the employer pays 3.25 % of the whole wages. July: E11
// 15,000 x 3.25 % = 487.50, E12 22,000 x 3.25 % = 715 (a limit of 21,000
// would give 682.50). The period's registers: E12's July to September 715
// each, whole rupees already.
TEST_F(EsiFamily, FixedWithoutALimitCapsNothing)
{
    workedPeriod();
    for (const QVariant& limit : {QVariant(), QVariant(0)}) {
        SCOPED_TRACE(limit.isNull() ? "no limit" : "limit 0");
        conn().execute("UPDATE pay_setup SET ESIFIXED = 'Y', ESILIMIT = ?", {limit});
        ASSERT_TRUE(generate(july("ESI1")).ran);
        EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"),
                  QStringList({"E11|15000|487.5", "E12|22000|715"}));
        ASSERT_TRUE(generate(period("ESI6")).ran);
        EXPECT_EQ(rows("SELECT ER1, ER2, ER3, ER4, ER5, ER6 FROM TblForm6ERData WHERE paycode = 'E12'"),
                  QStringList({"650|650|650|715|715|715"}));
    }
}

// The challan for July: W 15,000 + 22,000 = 37,000; E 113 + 165 = 278; R
// 3.25 % x 37,000 = 1,202.50, up to 1,203; total 1,481. The words are the
// cheque's.
TEST_F(EsiFamily, TheChallanOfJuly)
{
    workedPeriod();
    ASSERT_TRUE(generate(july("ESI3")).ran);
    ASSERT_EQ(sink->printed.size(), 4u);
    const QStringList paid = {"TOTESI=278",
                              "TOTEESI=1203",
                              "TOTAMT=1481",
                              "TOTAMTTEXT='One Thousand Four Hundred Eighty One Only.'",
                              "PFBank='ESI Collection Bank'",
                              "Bank='drawn in City Bank'",
                              "CheqDate='Dated 15/08/2021'",
                              "CheqNo='10047'",
                              "AMTONWHICH=37000",
                              "depositor = 'Accounts Clerk'",
                              "Cheqamt = '1481'",
                              "bank = 'ESI Collection Bank'",
                              ""};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(slotSink->slotTexts[i][0], kCopies[int(i)]);
        EXPECT_EQ(slotsOf(i), paid) << i;
        EXPECT_EQ(slotSink->files[i], "esimonthlychallan.rpt");
        EXPECT_EQ(slotSink->selections[i], "{PAY_TEMP.VESI_AMT} > 0");
    }

    // Without July's challan row the figures stay; the words are those of
    // 0, "Zero Only.", and the cheque's slots are empty.
    conn().execute("DELETE FROM TblEsiChallanDetails WHERE Mon_Year = ?", {QDate(2021, 7, 1)});
    slotSink->slotTexts.clear();
    sink->printed.clear();
    ASSERT_TRUE(generate(july("ESI3")).ran);
    EXPECT_EQ(slotsOf(0), QStringList({"TOTESI=278", "TOTEESI=1203", "TOTAMT=1481", "TOTAMTTEXT='Zero Only.'",
                                       "PFBank=''", "Bank='drawn in '", "CheqDate='Dated '", "CheqNo=''",
                                       "AMTONWHICH=37000", "depositor = ''", "Cheqamt = ''", "bank = ''", ""}));
    EXPECT_TRUE(printedLines(0).contains("Rupees Zero Only.")) << printedLines(0).join('\n').toStdString();

    // An arrear of 1,000 ESI wages (8 ESI) paid to E11 in July is in his
    // July row as the pay run stored it, 16,000 and 121, and counts once:
    // W 38,000, E 121 + 165 = 286, R 3.25 % x 38,000 = 1,235, total 1,521.
    insert("arrear", {{"paycode", "E11"},
                      {"mon_year", QDate(2021, 7, 1)},
                      {"paiddays", 2},
                      {"ARREARESIONAMT", 1000},
                      {"arrearesi", 8}});
    conn().execute(
        "UPDATE " + book().payResult + " SET AMTONESI = 16000, VESI_AMT = 121 WHERE PAYCODE = 'E11' AND MON_YEAR = ?",
        {QDate(2021, 7, 1)});
    slotSink->slotTexts.clear();
    ASSERT_TRUE(generate(july("ESI3")).ran);
    const QStringList s = slotsOf(0);
    EXPECT_EQ(QStringList({s[0], s[1], s[2], s[8]}),
              QStringList({"TOTESI=286", "TOTEESI=1235", "TOTAMT=1521", "AMTONWHICH=38000"}));
}

// The statement for July: the employer's shares 3.25 % x 15,000 = 487.50
// and 3.25 % x 22,000 = 715. With an arrear paid to E11 in July (1,000
// wages, 8 ESI, 2 days of an earlier month), which the pay run put into his
// July row (16,000 and 121), his form6 row is 16,000 / 121 / 31 days, the
// arrear once, and his employer's share 3.25 % x 16,000 = 520.
TEST_F(EsiFamily, TheStatementOfJulyWithAnArrear)
{
    workedPeriod();
    ASSERT_TRUE(generate(july("ESI1")).ran);
    EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"),
              QStringList({"E11|15000|487.5", "E12|22000|715"}));
    EXPECT_EQ(slotSink->slotTexts[0][0], "Header=' ESI Statement For the Month of July 2021'");
    EXPECT_EQ(slotsOf(0)[0], "Esiemployer=3.25");
    EXPECT_EQ(slotSink->selections[0], "{PAY_TEMP.VESI_AMT} > 0");
    EXPECT_TRUE(printedLines(0).join('\n').contains("487.50")) << printedLines(0).join('\n').toStdString();

    insert("arrear", {{"paycode", "E11"},
                      {"mon_year", QDate(2021, 7, 1)},
                      {"paiddays", 2},
                      {"ARREARESIONAMT", 1000},
                      {"arrearesi", 8}});
    conn().execute(
        "UPDATE " + book().payResult + " SET AMTONESI = 16000, VESI_AMT = 121 WHERE PAYCODE = 'E11' AND MON_YEAR = ?",
        {QDate(2021, 7, 1)});
    ASSERT_TRUE(generate(july("ESI1")).ran);
    EXPECT_EQ(rows("SELECT paycode, mon_year, AMTONPF, vpf_amt, vpre FROM form6 ORDER BY paycode"),
              QStringList({"E11|2021-07-01|16000|121|31", "E12|2021-07-01|22000|165|31"}));
    EXPECT_EQ(rows("SELECT paycode, ESIEmployer FROM TblEmployerESI ORDER BY paycode"),
              QStringList({"E11|520", "E12|715"}));

    // The printed line of E11: days 31, wages 16,000, his own 121, the
    // employer's 520, total 121 + 520 = 641. The report's totals: wages
    // 16,000 + 22,000 = 38,000, own 121 + 165 = 286, employer 520 + 715 =
    // 1,235, total 1,521.
    const QStringList lines = printedLines(1);
    const auto lineOf = [&](const QString& code) {
        for (const QString& l : lines) {
            if (l.startsWith(code))
                return l.simplified();
        }
        return QString();
    };
    EXPECT_TRUE(lineOf("E11").endsWith("31.00 16,000.00 121.00 520.00 641.00")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineOf("E12").endsWith("31.00 22,000.00 165.00 715.00 880.00")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineOf("Report total").endsWith("38,000.00 286.00 1,235.00 1,521.00"))
        << lines.join('\n').toStdString();
}

// June 2021 through the real pay run. E31 and E32 are present all 30 days on
// basic 10,000, DA 3,000 and HRA 2,000: ESI wages (basic, DA, HRA) 15,000
// each, their ESI 0.75 % = 112.50, up to 113. E31 is paid in June an arrear
// of April, basic 1,000 and DA 500: ESI wages 1,500 and ESI 11.25, up to 12.
// The pay run puts it into his June row: wages 15,000 + 1,500 = 16,500, ESI
// 113 + 12 = 125; his days stay June's 30 (the arrear's 30 paid days are
// April's). The employer's 3.25 %: E31 16,500 -> 536.25, E32 15,000 ->
// 487.50; together 31,500 -> 1,023.75, up to 1,024; the employees' 125 + 113
// = 238. The statement, the return in Form 6, the challan, the register in
// Form 7 and the salary register all read these figures, the arrear once.
TEST_F(EsiFamily, AnArrearPaidByThePayRunCountsOnceInEveryReport)
{
    for (const char* code : {"E31", "E32"}) {
        staff(code, "C01", "D01",
              {{"VESI_NO", QString("1100") + code},
               {"VBASIC", 10000},
               {"VDA_RATE", 3000},
               {"VHRA_RATE", 2000},
               {"PF_ALLOWED", "N"}});
        attendance(code, 1, {{"Presentvalue", 30}});
    }
    insert("arrear", {{"paycode", "E31"},
                      {"mon_year", kJune},
                      {"for_month", QDate(2021, 4, 1)},
                      {"paiddays", 30},
                      {"arrearbasic_amt", 1000},
                      {"arrearda_amt", 500},
                      {"ARREARESIONAMT", 1500},
                      {"arrearesi", 12}});
    captureAndProcess();
    const db::Row e31 = monthRow("E31");
    ASSERT_EQ(e31.number("AMTONESI"), 16500);
    ASSERT_EQ(e31.number("VESI_AMT"), 125);
    ASSERT_EQ(e31.number("VPRE"), 30);

    const QStringList form6 = {"E31|2021-06-01|16500|125|30", "E32|2021-06-01|15000|113|30"};
    const QStringList employer = {"E31|16500|536.25", "E32|15000|487.5"};
    ASSERT_TRUE(generate(june("ESI1")).ran);
    EXPECT_EQ(rows("SELECT paycode, mon_year, AMTONPF, vpf_amt, vpre FROM form6 ORDER BY paycode"), form6);
    EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"), employer);
    // The statement's line: days, wages, his own, the employer's, their sum
    // 125 + 536.25 = 661.25; the totals 238 and 1,023.75.
    const QString statement = printedLines(0).join('\n');
    EXPECT_TRUE(statement.contains("30.00 16,500.00 125.00 536.25 661.25")) << statement.toStdString();
    EXPECT_TRUE(statement.contains("31,500.00 238.00 1,023.75 1,261.75")) << statement.toStdString();

    ASSERT_TRUE(generate(june("ESI2")).ran);
    EXPECT_EQ(rows("SELECT paycode, mon_year, AMTONPF, vpf_amt, vpre FROM form6 ORDER BY paycode"), form6);
    EXPECT_EQ(rows("SELECT paycode, Amt_On_Esi, ESIEmployer FROM TblEmployerESI ORDER BY paycode"), employer);
    EXPECT_EQ(slotSink->slotTexts.back().mid(1, 3),
              QStringList({"totesi=Sum({form6.Vpf_amt})+1024", "esie=Sum({form6.Vpf_amt})", "esi=1024"}));

    ASSERT_TRUE(generate(june("ESI3")).ran);
    const QStringList challan = slotSink->slotTexts.back();
    EXPECT_EQ(QStringList({challan[1], challan[2], challan[3], challan[9]}),
              QStringList({"TOTESI=238", "TOTEESI=1024", "TOTAMT=1262", "AMTONWHICH=31500"}));

    messages->expect("Do you want to generate the report in A4 ? ", ui::Answer::No);
    ASSERT_TRUE(generate(june("ESI9")).ran);
    EXPECT_EQ(rows("SELECT paycode, M1, A1, E1, ER1 FROM TblForm6ERData ORDER BY paycode"),
              QStringList({"E31|30|16500|125|536.25", "E32|30|15000|113|487.5"}));

    // The salary register's ESI: 125 + 113 = 238.
    const size_t registerRun = sink->printed.size();
    ASSERT_TRUE(generate(june("SalaryReg3")).ran);
    const QStringList lines = printedLines(registerRun);
    const qsizetype captions = lines.lastIndexOf(QRegularExpression("^Basic DA HRA .* ESI Deductions Net Pay$"));
    ASSERT_GE(captions, 0) << lines.join('\n').toStdString();
    const QStringList totals = lines.value(captions + 1).split(' ');
    ASSERT_EQ(totals.size(), 11) << lines.value(captions + 1).toStdString();
    EXPECT_EQ(totals[8], "238.00");
}

// A period across the year end: October to March, the fourth month January.
TEST_F(EsiFamily, MonthSlotsAcrossTheYearEnd)
{
    ASSERT_TRUE(generate(period("ESI7", QDate(2021, 10, 1), QDate(2022, 3, 31))).ran);
    EXPECT_EQ(slotsOf(0).mid(0, 8),
              QStringList({"MONTH1=10", "MONTH2=11", "MONTH3=12", "MONTH4=1", "MONTH5=2", "MONTH6=3",
                           "ContributionFrom='Oct 2021'", "ContributionTo='Mar 2022'"}));
}

// E21, paid in April and June only, at 9,100: employee 68.25 kept as 69;
// employer 3.25 % x 9,100 = 295.75, rounded up to 296 in Form 5 and the
// register in Form 6 and kept as 295.75 in Form 7. He joined on 10 April,
// so the register in Form 6 lists him too.
TEST_F(EsiFamily, MonthsWithoutPayAndTheEmployersShareByKey)
{
    member("E21");
    conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'E21'", {QDate(2021, 4, 10)});
    esiPay("E21", kApril, 9100, 69);
    esiPay("E21", QDate(2021, 6, 1), 9100, 69);
    struct Case {
        const char* key;
        QString row;
    } cases[] = {
        {"ESI6", "E21|30|0|30|0|0|0|9100|0|9100|0|0|0|69|0|69|0|0|0|296|0|296|0|0|0"},
        {"ESI7", "E21|30|0|30|0|0|0|9100|0|9100|0|0|0|69|0|69|0|0|0|296|0|296|0|0|0"},
        {"ESI9", "E21|30|0|30|0|0|0|9100|0|9100|0|0|0|69|0|69|0|0|0|295.75|0|295.75|0|0|0"},
    };
    for (const Case& c : cases) {
        if (QString(c.key) == "ESI9")
            messages->expect("Do you want to generate the report in A4 ? ", ui::Answer::No);
        ASSERT_TRUE(generate(period(c.key)).ran) << c.key;
        EXPECT_EQ(rows(kErData), QStringList({c.row})) << c.key;
    }
}

// The return's challans: the row is made by the first month that has one;
// months without a challan keep an amount of 0 and no date.
TEST_F(EsiFamily, TheReturnsChallansOfSomeMonthsOrNone)
{
    workedPeriod();
    struct Case {
        const char* what;
        std::vector<int> months;  // months (4 = April) with a challan row
        QStringList expected;
    } cases[] = {
        {"May and July", {5, 7}, {"null|2021-05-01|null|2021-07-01|null|null|0|1401|0|1481|0|0"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        conn().execute("DELETE FROM TblEsiChallanDetails");
        for (int m : c.months)
            challan(QDate(2021, m, 1), m < 7 ? 1401 : 1481);
        ASSERT_TRUE(generate(period("ESI8")).ran) << c.what;
        EXPECT_EQ(rows("SELECT M1, M2, M3, M4, M5, M6, A1, A2, A3, A4, A5, A6 FROM TblESIForm5ROC"), c.expected)
            << c.what;
    }
}

// A period of seven months is refused before anything is written: the
// tables keep the six months of the run before, nothing prints, no question
// is asked.
TEST_F(EsiFamily, ASeventhMonthIsRefusedBeforeAnythingIsWritten)
{
    workedPeriod();
    ASSERT_TRUE(generate(period("ESI6")).ran);
    sink->printed.clear();
    for (const char* key : {"ESI6", "ESI7", "ESI8", "ESI9"}) {
        messages->expect(
            {"An ESI contribution period has at most six months.", false, ui::Answer::Ok, "Error", ui::Icon::Critical});
        const RunOutcome out = generate(period(key, kApril, QDate(2021, 10, 31)));
        messages->verify();
        EXPECT_FALSE(out.ran) << key;
        EXPECT_EQ(out.focus, RunFocus::ToDate) << key;
    }
    EXPECT_TRUE(sink->printed.empty());
    EXPECT_EQ(rows(kErData), kWorkedErData);
    EXPECT_EQ(rows("SELECT EsiEmployee, EsiEmployer FROM TblESIForm5ROC"), QStringList({"1623|7023"}));
}

// A head of department D01 sees D01's employees only: E12 is moved to D02.
// Form 5's totals are then E11's alone: 6 x 113 = 678 and 6 x 488 = 2,928;
// the registers and the return in Form 6 hold E11 only.
TEST_F(EsiFamily, AHeadOfDepartmentSeesHisDepartmentOnly)
{
    workedPeriod();
    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D02' WHERE PAYCODE = 'E12'");
    shell::Globals& g = shell::g();
    g.gstrUserType = "H";
    g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    g.gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"});
    g.gstrDeptFilter = shell::LoginFilterState::of("tblDepartment", "DepartmentCode", {"D01"});

    ASSERT_TRUE(generate(period("ESI6")).ran);
    EXPECT_EQ(rows("SELECT paycode FROM TblForm6ERData"), QStringList({"E11"}));
    EXPECT_EQ(rows("SELECT EsiEmployee, EsiEmployer FROM TblESIForm5ROC"), QStringList({"678|2928"}));

    messages->expect("Do you want to generate the report in A4 ? ", ui::Answer::No);
    sink->printed.clear();
    ASSERT_TRUE(generate(period("ESI9")).ran);
    EXPECT_EQ(rows("SELECT paycode FROM TblForm6ERData"), QStringList({"E11"}));
    const QString printed = printedLines(0).join('\n');
    EXPECT_FALSE(printed.contains("Employee E12")) << printed.toStdString();

    ASSERT_TRUE(generate(period("ESI2")).ran);
    EXPECT_EQ(rows("SELECT paycode FROM form6"), QStringList({"E11"}));

    // The declaration forms read the masters: the login's condition follows
    // the selection.
    slotSink->selections.clear();
    ASSERT_TRUE(generate(period("ESI5")).ran);
    EXPECT_EQ(slotSink->selections.back(),
              "({PAY_MASTER.ESI_ALLOWED}='Y') And {tblEmployee.CompanyCode} In ['C01'] And "
              "{tblEmployee.DepartmentCode} In ['D01']");
    const QString forms = printedLines(sink->printed.size() - 1).join('\n');
    EXPECT_TRUE(forms.contains("Employee E11")) << forms.toStdString();
    EXPECT_FALSE(forms.contains("Employee E12")) << forms.toStdString();
}

}  // namespace

namespace {

using namespace reports;
using namespace reports::testing;

// The second pay book's rows: the registers read pay_resultd.
class EsiSecondBook : public EsiTest {
protected:
    void SetUp() override
    {
        firstBook = false;
        EsiTest::SetUp();
    }
};

TEST_F(EsiSecondBook, TheReturnReadsTheSecondBook)
{
    workedPeriod();
    ASSERT_TRUE(generate(period("ESI6")).ran);
    EXPECT_EQ(rows(kErData), kWorkedErData);
    EXPECT_EQ(rows("SELECT EsiEmployee, EsiEmployer FROM TblESIForm5ROC"), QStringList({"1623|7023"}));
}

}  // namespace
