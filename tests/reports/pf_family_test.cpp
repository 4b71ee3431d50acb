// The PF family on the worked month (pf_fixture.h): the challan and Form 12A
// slots and copies, the annual return's form6, the selection texts of the
// statement and the returns, the account charges' edge cases and the login's
// restriction.
#include "pf_fixture.h"

#include "platform/db/waiting.h"
#include "reports/catalogue.h"
#include "reports/work_tables.h"
#include "support/db_faults.h"

#include "masters/frm_browse.h"
#include "masters/frm_code_masters.h"

namespace {

using namespace reports;
using namespace reports::testing;

using PfFamily = PfTest;

const QStringList kCopies = {"hk='(QUARDUPLICATE)'", "hk='(TRIPLICATE)'", "hk='(DUPLICATE)'", "hk='(ORIGINAL)'"};

// The establishment the last challan or Form 12A left.
QStringList establishment(db::Connection& c)
{
    QStringList rows;
    c.each("SELECT CompanyName, CompanyAddress, CompanyPFNumber FROM TblCompanyNameForPF", {},
           [&](const db::RowView& r) { rows << r.text(0) + " | " + r.text(1) + " | " + r.text(2); });
    return rows;
}

// The challan and then Form 12A in the same program run. Challan: A21 =
// 36,000 x 0.5 % = 180 (whole, nothing to round up); A02 = 180; x = 36,000 x
// 0.01 % = 3.6, r = 4 < 200 while A21 is not 0, so A22 = 200; T = 2,070 +
// 2,250 + 4,320 + 180 + 180 + 200 = 9,200. Form 12A: A02 180 rounded up is
// 180; A22 = M2 = 3.6 rounded up = 4 (r 4 is not below 2); T = 9,004. P02
// joined in June, no one left: at the start 3 - 1 + 0 = 2 members.
TEST_F(PfFamily, TheChallanAndForm12AOfTheWorkedMonth)
{
    workedMonth();
    challanRow();
    ASSERT_TRUE(generate(june("PF7")).ran);
    ASSERT_EQ(sink->printed.size(), 4u);
    const QStringList challan = {"totemp=3",
                                 "totepf=2070",
                                 "totfpf=2250",
                                 "totpf=4320",
                                 "amtonpf=36000",
                                 "pfac21=180",
                                 "pfac02=180",
                                 "pfac22=200",
                                 "",
                                 "amt2='Nine Thousand Two Hundred  Only.'",
                                 "PFBank='First Bank'",
                                 "Bank='City Bank'",
                                 "Branch='Civil Lines'",
                                 "Cheqamt='0000009200.00'",
                                 "CheqDate='10/07/2021'",
                                 "CheqNo='004512'",
                                 "Depositor='Accounts Clerk'",
                                 "formonth='June-2021'",
                                 "AmtOnPf2='27000'"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(slotSink->slotTexts[i][0], kCopies[int(i)]);
        EXPECT_EQ(slotsOf(i), challan) << i;
        EXPECT_EQ(slotSink->files[i], "pfmonthlychallan.rpt");
        EXPECT_EQ(slotSink->selections[i], "");
        EXPECT_TRUE(slotSink->slotTexts[i][20].isEmpty());
    }
    EXPECT_EQ(establishment(conn()), QStringList({"Carrow Mills | 12 Mill Road, Kanpur | UP/KNP/12345"}));

    sink->printed.clear();
    slotSink->slotTexts.clear();
    ASSERT_TRUE(generate(june("PF9")).ran);
    ASSERT_EQ(sink->printed.size(), 4u);
    const QStringList form12A = {"totemp=3",
                                 "totepf=2070",
                                 "totfpf=2250",
                                 "totpf=4320",
                                 "amtonpf=36000",
                                 "pfac21=180",
                                 "pfac02=180",
                                 "pfac22=4",
                                 "",
                                 "amt2='Nine Thousand Four Only.'",
                                 "PFBank=''",
                                 "Bank='1'",
                                 "Branch='0'",
                                 "Cheqamt='0000009200.00'",
                                 "CheqDate='10/07/2021'",
                                 "CheqNo='2'",
                                 "Depositor=''",
                                 "formonth='June-2021'",
                                 "amtonfpf= 27000.00 "};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(slotSink->slotTexts[i][0], kCopies[int(i)]);
        EXPECT_EQ(slotsOf(i), form12A) << i;
    }
    EXPECT_EQ(establishment(conn()), QStringList({"Carrow Mills | 12 Mill Road, Kanpur | UP/KNP/12345"}));
}

// June 2021: P01 and P02 members all month; J01 and J02 joined on 1 and 14
// June; L01 left on 20 June, his last month paid and contributing; N01 is no
// PF member, his row holds no PF. Each member: wages and pension wages
// 15,000, PF 1,800, EPF 550, FPF 1,250. Five rows have PF among the month's
// six: the challan's subscribers are the five, as Form 12A counts them.
// Form 12A: joined 2, left 1; at the start 5 - 2 = 3 (P01, P02, L01), at the
// end 5 - 1 = 4 (P01, P02, J01, J02). Pension wages 5 x 15,000 = 75,000
// print as an amount, like the wages beside them.
TEST_F(PfFamily, SubscribersJoinersAndLeaversOfTheMonth)
{
    for (const char* code : {"P01", "P02", "J01", "J02", "L01"}) {
        staff(code, "C01", "D01");
        pfPay(code, 15000, 15000, 1800, 550, 1250);
    }
    staff("N01", "C01", "D01", {{"PF_ALLOWED", "N"}});
    workedPay("N01", {{"AMTONPF", 0}, {"AmtOnFPF", 0}, {"VPF_AMT", 0}, {"VEPF_AMT", 0}, {"VFPF_AMT", 0}});
    conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'J01'", {QDate(2021, 6, 1)});
    conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'J02'", {QDate(2021, 6, 14)});
    conn().execute("UPDATE tblEmployee SET ACTIVE = 'N', LEAVINGDATE = ? WHERE PAYCODE = 'L01'", {QDate(2021, 6, 20)});

    ASSERT_TRUE(generate(june("PF7")).ran);
    EXPECT_EQ(slotsOf(0).mid(0, 5),
              QStringList({"totemp=5", "totepf=2750", "totfpf=6250", "totpf=9000", "amtonpf=75000"}));
    const QStringList challan = printedLines(0);
    EXPECT_TRUE(challan.contains("Total subscribers: 5 Paid into: ")) << challan.join('\n').toStdString();
    EXPECT_TRUE(challan.contains("Total wages due: 75,000.00 Pension wages: 75,000.00"))
        << challan.join('\n').toStdString();

    sink->printed.clear();
    slotSink->slotTexts.clear();
    ASSERT_TRUE(generate(june("PF9")).ran);
    const QStringList s = slotsOf(0);
    EXPECT_EQ(QStringList({s[0], s[11], s[12], s[15]}),
              QStringList({"totemp=5", "Bank='2'", "Branch='1'", "CheqNo='3'"}));
    const QStringList form = printedLines(0);
    EXPECT_TRUE(form.contains("Subscribers at the start: 3 Joined in the month: 2")) << form.join('\n').toStdString();
    EXPECT_TRUE(form.contains("Left in the month: 1 Subscribers at the end: 4")) << form.join('\n').toStdString();
}

// An establishment code as long as today's, 18 characters like the
// employee's PF number it fills, typed into the company master: the box
// takes 18 (a 19th and 20th typed are refused), and the challan, Form 12A
// and the annual return in Form 6A print it whole for P11 of that company.
TEST_F(PfFamily, TheCompanysPfNumberFromItsWindowPrintsWhole)
{
    const QString code = "MH/PUN/0012345/000";
    windows->onModal("frmBrowse", [&](QDialog* d) {
        windows->onModal("frmCompany", [&](QDialog* c) {
            auto* w = qobject_cast<masters::frmCompany*>(c);
            QTest::keyClicks(w->txtCompanyCode, "c03");
            QTest::keyClicks(w->txtCompanyName, "Deccan Looms");
            QTest::keyClicks(w->txtPf, code + "99");
            EXPECT_EQ(w->txtPf->text(), code);
            w->cmdOK->click();
        });
        qobject_cast<masters::frmBrowse*>(d)->CmdAddnew->click();
        d->close();
    });
    ASSERT_TRUE(test::openBrowser(1));
    windows->verify();
    EXPECT_EQ(conn().scalar("SELECT PFNO FROM tblCompany WHERE COMPANYCODE = 'C03'").toString(), code);

    staff("P11", "C03", "D01");
    pfPay("P11", 12000, 12000, 1440, 440, 1000);
    ASSERT_TRUE(generate(june("PF7")).ran);
    EXPECT_EQ(establishment(conn()), QStringList({"Deccan Looms |  | " + code}));
    EXPECT_TRUE(printedLines(0).join('\n').contains("PF Code No.: " + code))
        << printedLines(0).join('\n').toStdString();

    sink->printed.clear();
    ASSERT_TRUE(generate(june("PF9")).ran);
    EXPECT_TRUE(printedLines(0).join('\n').contains("Code No.: " + code)) << printedLines(0).join('\n').toStdString();

    sink->printed.clear();
    RunInputs in = june("PF2");
    in.from = QDate(2021, 3, 1);
    in.to = QDate(2022, 2, 28);
    ASSERT_TRUE(generate(in).ran);
    ASSERT_EQ(sink->printed.size(), 2u);
    EXPECT_TRUE(printedLines(1).join('\n').contains("PF Code: " + code)) << printedLines(1).join('\n').toStdString();
}

// A22 with no rate is no charge: T = 2,070 + 2,250 + 4,320 + 180 + 180 = 9,000
// in the challan and in Form 12A alike. With PFFIXED "N" P02's PF wages stay
// 25,000: W = 12,000 + 25,000 + 9,000 = 46,000, A02 = 230, while the EDLI
// contribution is worked on wages up to the 15,000 ceiling: 36,000 x 0.5 % =
// 180; x = 4.6, r = 5 < 200, so A22 = 200 as before.
TEST_F(PfFamily, NoA22ChargeWithoutARateAndEdliWagesCapped)
{
    workedMonth();
    conn().execute("UPDATE pay_setup SET PFAC22 = 0");
    for (const char* key : {"PF7", "PF9"}) {
        slotSink->slotTexts.clear();
        ASSERT_TRUE(generate(june(key)).ran) << key;
        EXPECT_EQ(slotsOf(0)[7], "pfac22=0") << key;
        EXPECT_EQ(slotsOf(0)[9], "amt2='Nine Thousand  Only.'") << key;
    }

    conn().execute("UPDATE pay_setup SET PFAC22 = 0.01, PFFIXED = 'N'");
    conn().execute("UPDATE " + book().payResult + " SET AMTONPF = 25000 WHERE PAYCODE = 'P02'");
    slotSink->slotTexts.clear();
    ASSERT_TRUE(generate(june("PF7")).ran);
    const QStringList s = slotsOf(0);
    EXPECT_EQ(s[4], "amtonpf=46000");
    EXPECT_EQ(s[5], "pfac21=180");
    EXPECT_EQ(s[6], "pfac02=230");
    EXPECT_EQ(s[7], "pfac22=200");
}

TEST(PfCharges, ByTheRulesOfEachForm)
{
    struct Case {
        const char* what;
        double wages, edli, r21, r02, r22;
        PfCharges challan, form12A;
    } cases[] = {
        // x = 0, r = 0 < 2: M2 = 2; the challan with A21 0 takes half of it.
        {"no rows", 0, 0, 0.5, 0.5, 0.01, {0, 0, 1}, {0, 0, 2}},
        // 10,000 x 0.5 % = 50 each; x = 1: M2 = 2, the challan's minimum 200.
        {"10,000", 10000, 10000, 0.5, 0.5, 0.01, {50, 50, 200}, {50, 50, 2}},
        // 10,040 x 0.5 % = 50.2: A21 rounds up to 51; A02 rounds to 50 in the
        // challan, up to 51 in Form 12A; x = 1.004.
        {"50.2", 10040, 10040, 0.5, 0.5, 0.01, {51, 50, 200}, {51, 51, 2}},
        // A21 0: the challan's A22 is M2 / 2 = 3.6 rounded up (4) / 2 = 2.
        {"no A21 rate", 36000, 36000, 0, 0.5, 0.01, {0, 180, 2}, {0, 180, 4}},
        // x = 2,503,000 x 0.01 % = 250.3, r 250 not below 200: rounded up 251.
        {"above the minimum", 2503000, 1500000, 0.5, 0.5, 0.01, {7500, 12515, 251}, {7500, 12515, 251}},
        {"no A22 rate", 36000, 36000, 0.5, 0.5, 0, {180, 180, 0}, {180, 180, 0}},
    };
    for (const Case& c : cases) {
        const PfCharges ch = pfCharges(c.wages, c.edli, c.r21, c.r02, c.r22, PfChargeRule::Challan);
        const PfCharges f = pfCharges(c.wages, c.edli, c.r21, c.r02, c.r22, PfChargeRule::Form12A);
        EXPECT_EQ(ch.ac21, c.challan.ac21) << c.what;
        EXPECT_EQ(ch.ac02, c.challan.ac02) << c.what;
        EXPECT_EQ(ch.ac22, c.challan.ac22) << c.what;
        EXPECT_EQ(f.ac21, c.form12A.ac21) << c.what;
        EXPECT_EQ(f.ac02, c.form12A.ac02) << c.what;
        EXPECT_EQ(f.ac22, c.form12A.ac22) << c.what;
    }
}

// A period whose selection finds no one: every total 0, nothing left over
// from the full run before it; the challan's A22 is (2 / 2) = 1, Form 12A's
// 2, and T is that A22. The establishment is emptied.
TEST_F(PfFamily, ASelectionWithNoRowsLeavesNoTotalsOver)
{
    workedMonth();
    ASSERT_TRUE(generate(june("PF7")).ran);
    struct Case {
        const char* key;
        const char* a22;
        const char* words;
    } cases[] = {{"PF7", "pfac22=1", "amt2='One Only.'"}, {"PF9", "pfac22=2", "amt2='Two Only.'"}};
    for (const Case& c : cases) {
        selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('X01' to 'X02')";
        selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"X01", "X02"}};
        slotSink->slotTexts.clear();
        ASSERT_TRUE(generate(june(c.key)).ran) << c.key;
        const QStringList s = slotsOf(0);
        EXPECT_EQ(s.mid(0, 7),
                  QStringList({"totemp=0", "totepf=0", "totfpf=0", "totpf=0", "amtonpf=0", "pfac21=0", "pfac02=0"}))
            << c.key;
        EXPECT_EQ(s[7], c.a22) << c.key;
        EXPECT_EQ(s[9], c.words) << c.key;
    }
    // The challan's establishment is its first row's: with none, empty texts.
    selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"X01", "X02"}};
    ASSERT_TRUE(generate(june("PF7")).ran);
    EXPECT_EQ(establishment(conn()), QStringList({" |  | "}));
}

// The establishment each key leaves: the challan the first member's company
// in paycode order, whatever the default; Form 12A the one company of the
// period, else the default one, else none, with a message.
TEST_F(PfFamily, TheEstablishmentOfEachKey)
{
    staff("P01", "C01", "D01");
    staff("P02", "C01", "D01");
    staff("P03", "C02", "D01");
    pfPay("P01", 12000, 12000, 1440, 440, 1000);
    pfPay("P02", 15000, 15000, 1800, 550, 1250);
    pfPay("P03", 9000, 0, 1080, 1080, 0);
    const QString carrow = "Carrow Mills | 12 Mill Road, Kanpur | UP/KNP/12345";
    const QString bright = "Bright Works | 4 Canal Street, Agra | UP/AGR/777";
    struct Case {
        const char* what;
        const char* key;
        const char* defaultCompany;  // "" for none
        QStringList onlyCodes;       // the selection's paycodes; empty: all
        QStringList expected;
    } cases[] = {
        {"challan: the first member's", "PF7", "C02", {}, {carrow}},
        {"challan without default", "PF7", "", {}, {carrow}},
        {"12A: the one company", "PF9", "C01", {"P03", "P03"}, {bright}},
        {"12A: two companies, the default", "PF9", "C02", {}, {bright}},
        {"12A: two companies, no default", "PF9", "", {}, {}},
    };
    for (const Case& c : cases) {
        conn().execute("UPDATE tblCompany SET DefaultCompany = CASE WHEN COMPANYCODE = ? THEN 'Y' ELSE 'N' END",
                       {QString(c.defaultCompany)});
        if (!c.onlyCodes.isEmpty())
            selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {c.onlyCodes[0], c.onlyCodes[1]}};
        if (QString(c.defaultCompany).isEmpty())
            messages->expect({"No Default Company Found", false, ui::Answer::Ok, {}, ui::Icon::Information});
        ASSERT_TRUE(generate(june(c.key)).ran) << c.what;
        messages->verify();
        EXPECT_EQ(establishment(conn()), c.expected) << c.what;
    }
}

// Form 12A before any challan of the program's run: no cheque, no bank, no
// depositor.
TEST_F(PfFamily, Form12ABeforeAnyChallan)
{
    workedMonth();
    challanRow();
    ASSERT_TRUE(generate(june("PF9")).ran);
    const QStringList s = slotsOf(0);
    EXPECT_EQ(s[10], "PFBank=''");
    EXPECT_EQ(s[13], "");
    EXPECT_EQ(s[14], "");
    EXPECT_EQ(s[16], "Depositor=''");
}

// The annual return over March 2021 to February 2022, P01 paid the same in
// May as in June: his form6 row holds 12,000 + 12,000 = 24,000 wages, 1,440
// x 2 = 2,880 PF, 440 x 2 = 880 EPF, 1,000 x 2 = 2,000 FPF, dated June, his
// last month; P02 and P03 their June figures; P04, with no PF, no row. The
// second page follows on a reset control.
TEST_F(PfFamily, TheAnnualReturnSumsEachMembersYear)
{
    workedMonth();
    pfPay("P01", 12000, 12000, 1440, 440, 1000, QDate(2021, 5, 1));
    staff("P04", "C01", "D01");
    pfPay("P04", 0, 0, 0, 0, 0);
    RunInputs in = june("PF2");
    in.from = QDate(2021, 3, 1);
    in.to = QDate(2022, 2, 28);
    ASSERT_TRUE(generate(in).ran);

    std::vector<QStringList> rows;
    conn().each(
        "SELECT paycode, mon_year, AMTONPF, vpf_amt, VEPF_AMT, VFPF_AMT, AMTONVPF, VVPF_AMT, vpre "
        "FROM form6 ORDER BY paycode",
        {}, [&](const db::RowView& r) {
            rows.push_back({r.text(0), r.date(1).toString(Qt::ISODate), QString::number(r.number(2)),
                            QString::number(r.number(3)), QString::number(r.number(4)), QString::number(r.number(5)),
                            QString::number(r.number(6)), QString::number(r.number(7)), QString::number(r.number(8))});
        });
    // vpre: 26 present days a month in the worked pay rows.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"P01", "2021-06-01", "24000", "2880", "880", "2000", "0", "0", "52"},
                                              {"P02", "2021-06-01", "15000", "1800", "550", "1250", "0", "0", "26"},
                                              {"P03", "2021-06-01", "9000", "1080", "1080", "0", "0", "0", "26"}}));
    ASSERT_EQ(sink->printed.size(), 2u);
    EXPECT_EQ(slotSink->files, (std::vector<QString>{"PFReturnForm6A.rpt", "PFreturnForm6A-II.RPT"}));
    EXPECT_EQ(slotSink->slotTexts[0][0], "hk=' March 2021 to February 2022'");
    EXPECT_EQ(slotSink->selections[0],
              "{form6.VPF_AMT} > 0 AND {form6.MON_YEAR} in Date(2021,03,01) to Date (2022,02,28)");
}

// The texts each key hands the control, from the dialog's selection S, the
// employee type and the pay book.
TEST_F(PfFamily, SelectionTextsOfTheStatementAndTheReturns)
{
    const QString s = " {tblemployee.PayCode} in ('P01' to 'P02')";
    const QString june21 = "2021,06,01) to Date (2021,06,30)";
    struct Case {
        const char* key;
        bool withS;
        const char* type;
        bool firstBook;
        QString expected;
    } cases[] = {
        {"PF1", false, "", true, "{PAY_TEMP.VPF_AMT}>0"},
        {"PF1", true, "R", true, s + " And {PAY_TEMP.VPF_AMT}>0"},
        {"PF3", false, "", true, " {PAY_RESULT.VPF_AMT} > 0 AND {PAY_RESULT.MON_YEAR} in Date(" + june21},
        {"PF3", false, "R", true,
         " {PAY_MASTER.VEmployeeType} ='R' AND {PAY_RESULT.VPF_AMT} > 0 AND {PAY_RESULT.MON_YEAR} in Date(" + june21},
        {"PF3", true, "", true, s + " and {PAY_RESULT.VPF_AMT} > 0 AND {PAY_RESULT.MON_YEAR} in Date(" + june21},
        {"PF3", true, "R", false,
         s +
             " AND  {PAY_MASTERd.VEmployeeType} ='R' and {PAY_RESULTd.VPF_AMT} > 0 AND {PAY_RESULTd.MON_YEAR} in "
             "Date(" +
             june21},
        {"PF4", false, "", true,
         " {PAY_MASTER.PF_ALLOWED}='Y' AND {tblemployee.active}='Y' and {tblemployee.dateofjoin} in Date(" + june21},
        {"PF4", false, "R", false,
         " {PAY_MASTERd.VEmployeeType} ='R' AND {PAY_MASTERd.PF_ALLOWED}='Y' AND {tblemployee.active}='Y' and "
         "{tblemployee.dateofjoin} in Date(" +
             june21},
        {"PF4", true, "", true,
         s + "and  {PAY_MASTER.PF_ALLOWED}='Y' AND {tblemployee.active}='Y' and {tblemployee.dateofjoin} in Date(" +
             june21},
        {"PF4", true, "R", true,
         s +
             "and  {PAY_MASTER.VEmployeeType} ='R' AND {PAY_MASTER.PF_ALLOWED}='Y' AND {tblemployee.active}='Y' and "
             "{tblemployee.dateofjoin} in Date(" +
             june21},
        {"PF5", false, "", true, " {PAY_MASTER.PF_ALLOWED}='Y' AND  {tblemployee.leavingdate} in Date(" + june21},
        {"PF5", false, "R", true,
         " {PAY_MASTER.VEmployeeType} ='R' AND {PAY_MASTER.PF_ALLOWED}='Y' AND {tblemployee.leavingdate} in Date(" +
             june21},
        {"PF5", true, "", true, s + "and  {PAY_MASTER.PF_ALLOWED}='Y' AND {tblemployee.leavingdate} in Date(" + june21},
        {"PF5", true, "R", false,
         s +
             "and  {PAY_MASTERd.VEmployeeType} ='R' AND {PAY_MASTERd.PF_ALLOWED}='Y' AND {tblemployee.leavingdate} "
             "in Date(" +
             june21},
        {"PF10", false, "R", true, "{PAY_master.Pf_allowed} = 'Y'"},
        {"PF10", true, "", false, s + " And {PAY_masterd.Pf_allowed} = 'Y' "},
        {"PF11", true, "R", true, s + " And {PAY_master.Pf_allowed} = 'Y'"},
        {"PF12", false, "", true, "{PAY_master.Pf_allowed} = 'Y' AND {tblemployee.DateOfJoin} in Date(" + june21},
        {"PF12", true, "R", false,
         s + " And {PAY_masterd.Pf_allowed} = 'Y' AND {tblemployee.DateOfJoin} in Date(" + june21},
    };
    for (const Case& c : cases) {
        RunInputs in = june(c.key);
        in.firstPayBook = c.firstBook;
        SelectionState sel;
        sel.empTypeLetter = c.type;
        ReportRun run{conn(), shell::rptPayroll(), in, payrun::PayBook::of(c.firstBook), sel};
        run.mstrSelectionFormula = c.withS ? s : QString();
        PFRep(run);
        EXPECT_EQ(run.mstrSelectionFormula.toStdString(), c.expected.toStdString())
            << c.key << (c.withS ? " with S" : "") << " type '" << c.type << "'";
    }
}

TEST_F(PfFamily, TitlesAndTemplatesOfTheStatementAndTheReturns)
{
    struct Case {
        const char* key;
        const char* templateName;
        const char* title;
    } cases[] = {
        {"PF1", "PFStatement.rpt", "Rendal=' PF Statement For the Month of June 2021'"},
        {"PF3", "PFReturnForm3A.rpt",
         "hk=' Contribution Card for the currency period of    March 2021    to    June 2021'"},
        {"PF4", "PFForm5.rpt", "hk='June 2021'"},
        {"PF5", "PFForm10.rpt", "hk='June 2021'"},
        {"PF10", "PFform-2.rpt", "Rendal='FORM - 2 (REVISED)'"},
        {"PF11", "PFFORM11.rpt", ""},
        {"PF12", "PFElgReg.rpt", ""},
    };
    for (const Case& c : cases) {
        RunInputs in = june(c.key);
        in.from = QDate(2021, 3, 1);
        SelectionState sel;
        ReportRun run{conn(), shell::rptPayroll(), in, book(), sel};
        PFRep(run);
        EXPECT_EQ(shell::rptPayroll().reportFileName().section('/', -1), c.templateName) << c.key;
        EXPECT_EQ(run.mstrTitleFormula, c.title) << c.key;
        shell::rptPayroll().reset();
    }
}

TEST_F(PfFamily, KeysWithoutAReportSaySoAndPrintNothing)
{
    workedMonth();
    for (const char* key : {"PF6", "PF8"}) {
        messages->expect(
            {QString("There is no report for the key ") + key + ".", false, ui::Answer::Ok, {}, ui::Icon::Information});
        EXPECT_FALSE(generate(june(key)).ran) << key;
        messages->verify();
    }
    EXPECT_TRUE(sink->printed.empty());
}

// A head of department D01 sees D01's members only, in the figures the
// program sums and in the forms whose templates read the tables: P03 is
// moved to D02 and joins in June too. Challan: P01 and P02, E 440 + 550 =
// 990, F 1,000 + 1,250 = 2,250, P 1,440 + 1,800 = 3,240, W 27,000.
TEST_F(PfFamily, AHeadOfDepartmentPrintsHisDepartmentOnly)
{
    workedMonth("D02");
    conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'P03'", {QDate(2021, 6, 15)});
    shell::Globals& g = shell::g();
    g.gstrUserType = "H";
    g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    g.gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"});
    g.gstrDeptFilter = shell::LoginFilterState::of("tblDepartment", "DepartmentCode", {"D01"});

    ASSERT_TRUE(generate(june("PF7")).ran);
    EXPECT_EQ(slotsOf(0).mid(0, 5),
              QStringList({"totemp=2", "totepf=990", "totfpf=2250", "totpf=3240", "amtonpf=27000"}));

    sink->printed.clear();
    ASSERT_TRUE(generate(june("PF3")).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_EQ(sink->printed[0].pages.size(), 2u);  // the cards of P01 and P02
    const QString cards = printedLines(0).join('\n');
    EXPECT_TRUE(cards.contains("Employee P02")) << cards.toStdString();
    EXPECT_FALSE(cards.contains("Employee P03")) << cards.toStdString();

    sink->printed.clear();
    ASSERT_TRUE(generate(june("PF4")).ran);
    const QString joiners = printedLines(0).join('\n');
    EXPECT_TRUE(joiners.contains("Employee P02")) << joiners.toStdString();
    EXPECT_FALSE(joiners.contains("Employee P03")) << joiners.toStdString();
    EXPECT_TRUE(slotSink->selections.back().endsWith(
        " And {tblEmployee.CompanyCode} In ['C01'] And {tblEmployee.DepartmentCode} In ['D01']"))
        << slotSink->selections.back().toStdString();
}

}  // namespace

namespace {

using namespace reports;
using namespace reports::testing;

// The second pay book's rows: the challan and the annual return read
// pay_resultd and pay_masterd, so the worked month's figures come out the
// same, and the first book's empty tables give nothing.
class PfSecondBook : public PfTest {
protected:
    void SetUp() override
    {
        firstBook = false;
        PfTest::SetUp();
    }
};

TEST_F(PfSecondBook, TheChallanAndTheReturnReadTheSecondBook)
{
    workedMonth();
    ASSERT_TRUE(generate(june("PF7")).ran);
    EXPECT_EQ(slotsOf(0).mid(0, 5),
              QStringList({"totemp=3", "totepf=2070", "totfpf=2250", "totpf=4320", "amtonpf=36000"}));

    RunInputs in = june("PF2");
    in.from = QDate(2021, 3, 1);
    in.to = QDate(2022, 2, 28);
    ASSERT_TRUE(generate(in).ran);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM form6").toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT SUM(vpf_amt) FROM form6").toDouble(), 4320.0);
}

}  // namespace

// A report printed in several runs of the control (the challan's four
// copies, the annual return's two pages) whose session ends between two of
// them, the server back at once: the runs still to come have nothing left to
// read from, so none of the report prints, the earlier copies or page
// included, and one box says that the server went and nothing has been
// changed. Before, the challan printed its first copy and then the box; the
// return printed its first page alone with no box at all. The next run
// prints the whole report as an undisturbed run does. A session that ends
// as the first run reads is said by that run alone: the runs after it are
// not tried.
TEST_F(PfFamily, AReportOfSeveralRunsWhoseSessionEndsBetweenThemPrintsNoneOfThem)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no session to end";
    workedMonth();
    pfPay("P01", 12000, 12000, 1440, 440, 1000, QDate(2021, 5, 1));
    challanRow();
    RunInputs annual = june("PF2");
    annual.from = QDate(2021, 3, 1);
    annual.to = QDate(2022, 2, 28);
    struct Case {
        const char* what;
        RunInputs in;
        size_t runs;
        // The statement at which the session ends: the nth holding the marker.
        const char* marker;
        int nth;
        bool afterItsAnswer;
    };
    const Case cases[] = {
        // The second copy's read of the establishment, before it goes.
        {"the challan, as its second copy reads", june("PF7"), 4, "t0.companyname", 2, false},
        // The first page's last statement answered: the session goes before
        // the second page asks anything.
        {"the annual return, once its first page is read", annual, 2, "CLOSE payroll_read", 2, true},
        // The first page's read of its rows, before it goes: the first page
        // has said that the session went, and the second, having nothing
        // left to read from, is not tried and says it again.
        {"the annual return, as its first page reads", annual, 2, "DECLARE payroll_read", 2, false},
    };
    const QString nothingChanged = db::unreachableText(QString()).section('.', 0, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sink->printed.clear();
        ASSERT_TRUE(generate(k.in).ran);
        ASSERT_EQ(sink->printed.size(), k.runs);
        std::vector<QStringList> undisturbed;
        for (size_t run = 0; run < k.runs; ++run)
            undisturbed.push_back(printedLines(run));
        {
            test::SessionEndedAtStatement ended(conn(), k.marker, k.afterItsAnswer, k.nth);
            sink->printed.clear();
            const size_t boxes = messages->shown().size();
            messages->expectContaining(nothingChanged);
            generate(k.in);
            messages->verify();
            EXPECT_TRUE(ended.ended()) << "the session ended elsewhere in the run";
            EXPECT_EQ(messages->shown().size() - boxes, 1u);
            EXPECT_TRUE(sink->printed.empty()) << sink->printed.size() << " runs printed";
        }
        sink->printed.clear();
        ASSERT_TRUE(generate(k.in).ran) << "the next run";
        ASSERT_EQ(sink->printed.size(), k.runs);
        for (size_t run = 0; run < k.runs; ++run)
            EXPECT_EQ(printedLines(run), undisturbed[run]) << "run " << run;
    }
}
