// The worked arrear: an increment from January 2026 entered in the window,
// January and February recomputed on it in the arrear window and stored
// payable in March 2026, and the March pay run paying both.
#include "arrears/frm_increment.h"
#include "arrears/frm_new_arrier.h"
#include "arrears/increment_entry.h"
#include "arrears_fixture.h"
#include "payrun/capture.h"
#include "payrun/engine.h"
#include "platform/ui/number_box.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace arrears;
using arrears::testing::ArrearsTest;

class WorkedArrear : public ArrearsTest {
protected:
    void SetUp() override
    {
        ArrearsTest::SetUp();
        workedSetup();
        employee("E01", QDate(2015, 1, 1));
        // DA and HRA prorated, conveyance at its full rate, earning 1 by
        // formula A; PF and ESI, no VPF.
        payMaster("E01", {{"VDA_F", ""},
                          {"VHRA_F", ""},
                          {"VCONV_F", "F"},
                          {"VIT_1", "A"},
                          {"PF_ALLOWED", "Y"},
                          {"ESI_ALLOWED", "Y"},
                          {"VPF_ALLOWED", "N"}});
        // The days paid in January and February 2026.
        insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2026, 1, 1)}, {"VTDAYS", 31}});
        insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2026, 2, 1)}, {"VTDAYS", 25}});
    }

    static QString box(QDialog* w, const char* name)
    {
        auto* b = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b ? b->text() : QString();
    }
};

TEST_F(WorkedArrear, JanuaryAndFebruaryPaidWithMarch)
{
    // The increment from January 2026, as the operator enters it; January is
    // already captured, so the window asks first.
    drive<frmIncrement>("frmIncrement", [this](frmIncrement* w) {
        w->txtPaycodeFrom->setText("E01");
        messages->expect(kIncrementSalaryProcessed, ui::Answer::Yes);
        w->txtapplicablefrom->setDate(QDate(2026, 1, 1));
        const std::pair<const char*, const char*> typed[] = {
            {"txtBasic", "1500"}, {"txtDA", "300"}, {"txtHRA", "600"}, {"txtConv", "200"}};
        for (const auto& [name, value] : typed)
            w->findChild<QLineEdit*>(name)->setText(value);
        w->cmdOk->click();
        w->cmdcancel->click();
    });

    drive<frmNewArrier>("frmNewArrier", [this](frmNewArrier* w) {
        QTest::keyClicks(w->txtPaycodeFrom, "e01");
        w->txtPaycodeFrom_LostFocus(w->txtPayableMonth);
        w->txtPayableMonth->setDate(QDate(2026, 3, 1));
        w->OptIncrementedRate->click();
        EXPECT_EQ(w->txtApplicablefrom->date(), QDate(2026, 1, 1));
        EXPECT_EQ(box(w, "txtBasic"), "0001500.00");
        EXPECT_EQ(box(w, "txtConv"), "0000200.00");
        w->txtApplicablefrom_LostFocus();  // nothing stored yet: no question
        w->cmdAccept->click();
        // January, 31 days of 31:
        //   basic 1500 / 31 * 31 = 1500.00 (to paise), DA 300 (whole rupees),
        //   HRA 600.00, conveyance 200.00 (full rate), earning 1 = 10 % of
        //   basic earned = 150; PF base 1500 + 600 + 300 = 2400, PF 12 % 288,
        //   ESI 0.75 % = 18.00, 18.
        const std::pair<const char*, const char*> january[] = {
            {"txtEarningBasic", "0001500.00"},  {"txtEarningDA", "0000300.00"},    {"txtEarningHRA", "0000600.00"},
            {"txtEarningConv", "0000200.00"},   {"txtEarningEarn1", "0000150.00"}, {"txtCalculatedPF", "0000288.00"},
            {"txtCalculatedVPF", "0000000.00"}, {"txtESIAmount", "0000018.00"}};
        for (const auto& [name, value] : january)
            EXPECT_EQ(box(w, name), value) << name;
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycodeFrom->text(), "");
        EXPECT_EQ(box(w, "txtBasic"), "0000000.00");
        EXPECT_FALSE(w->cmdAccept->isEnabled());
        EXPECT_FALSE(w->cmdOk->isEnabled());

        // February on the same increment.
        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus(w->txtPayableMonth);
        EXPECT_TRUE(w->cmdAccept->isEnabled());
        w->OptIncrementedRate->click();
        w->txtApplicablefrom->setDate(QDate(2026, 2, 1));
        w->txtApplicablefrom_LostFocus();
        w->cmdAccept->click();
        // February, 25 days of 28:
        //   basic 1500 / 28 * 25 = 1339.2857 -> 1339.29, DA 267.857 -> 268,
        //   HRA 535.714 -> 535.71, conveyance 200.00, earning 1 133.929 -> 134;
        //   PF base 1339.29 + 535.71 + 268 = 2143.00, PF 257.16 -> 257,
        //   ESI 16.0725 -> 16.07, raised to 17.
        const std::pair<const char*, const char*> february[] = {
            {"txtEarningBasic", "0001339.29"}, {"txtEarningDA", "0000268.00"},    {"txtEarningHRA", "0000535.71"},
            {"txtEarningConv", "0000200.00"},  {"txtEarningEarn1", "0000134.00"}, {"txtCalculatedPF", "0000257.00"},
            {"txtESIAmount", "0000017.00"}};
        for (const auto& [name, value] : february)
            EXPECT_EQ(box(w, name), value) << name;
        w->cmdOk->click();
        w->cmdcancel->click();
    });

    // The stored rows: rates, bases and the EPF/FPF split.
    //   January: EPF 3.67 % of 2400 = 88.08 -> 88, FPF 8.33 % of 2400 =
    //   199.92 -> 200; 88 + 200 = 288, so EPF stays.
    //   February: EPF 3.67 % of 2143 = 78.65 -> 79, FPF 8.33 % = 178.51 ->
    //   179; 79 + 179 = 258 is not 257, so EPF becomes 257 - 179 = 78.
    struct Stored {
        QDate forMonth;
        double days, basic, basicAmt, pf, epf, fpf, esi, base;
    };
    const Stored stored[] = {{{2026, 1, 1}, 31, 1500, 1500, 288, 88, 200, 18, 2400},
                             {{2026, 2, 1}, 25, 1500, 1339.29, 257, 78, 179, 17, 2143}};
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.forMonth.toString(Qt::ISODate).toStdString());
        const auto r = conn().queryRow("SELECT * FROM arrear WHERE paycode = 'E01' AND for_month = ?", {s.forMonth});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->date("mon_year"), QDate(2026, 3, 1));
        EXPECT_DOUBLE_EQ(r->number("paiddays"), s.days);
        EXPECT_DOUBLE_EQ(r->number("arrearbasic"), s.basic);
        EXPECT_DOUBLE_EQ(r->number("arrearbasic_amt"), s.basicAmt);
        EXPECT_DOUBLE_EQ(r->number("arrearpf"), s.pf);
        EXPECT_DOUBLE_EQ(r->number("arrearvpf"), 0);
        EXPECT_DOUBLE_EQ(r->number("arrearepf_amt"), s.epf);
        EXPECT_DOUBLE_EQ(r->number("arrearfpf_amt"), s.fpf);
        EXPECT_DOUBLE_EQ(r->number("arrearesi"), s.esi);
        for (const char* base : {"arrearpfonamt", "ARREARESIONAMT", "AmtOnEPF", "AmtOnFPF"})
            EXPECT_DOUBLE_EQ(r->number(base), s.base) << base;
        EXPECT_DOUBLE_EQ(r->number("arrearVpfonamt"), 0);
    }

    // March 2026 without attendance: the month itself pays nothing that
    // enters these figures (no paid days, so no PF or ESI wage), and the two
    // arrears add: days 31 + 25 = 56; earned 2750.00 + 2477.00 = 5227.00;
    // PF 288 + 257 = 545, EPF 88 + 78 = 166, FPF 200 + 179 = 379, ESI 18 + 17
    // = 35; every base 2400 + 2143 = 4543.
    payrun::RunSelection march(db::Fragment::all());
    march.paycodeFrom = "0000000000";
    march.paycodeTo = "ZZZZZZZZZZ";
    march.dateFrom = QDate(2026, 3, 1);
    march.dateTo = QDate(2026, 3, 31);
    {
        db::Transaction tx(conn());
        payrun::DATACAPTURE(conn(), march, false, QDate(2026, 4, 2));
        payrun::RXDoProcess(conn(), march);
        tx.commit();
    }
    const auto m = conn().queryRow("SELECT * FROM " + book().payResult + " WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                                   {QDate(2026, 3, 1)});
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->number("VTDAYS"), 0);
    const std::pair<const char*, double> march_figures[] = {
        {"arrear_Days", 56}, {"Arrear_Amt", 5227}, {"VPF_AMT", 545},   {"VEPF_AMT", 166},  {"VFPF_AMT", 379},
        {"VESI_AMT", 35},    {"AMTONPF", 4543},    {"AMTONESI", 4543}, {"AmtOnEPF", 4543}, {"AmtOnFPF", 4543}};
    for (const auto& [column, value] : march_figures)
        EXPECT_NEAR(m->number(column), value, 1e-6) << column;
}

}  // namespace
