// An employee's Form 16 year on a real database, in either pay book: the
// proposed worksheet projected from his pay master, accepted and shown again
// as stored; the final worksheet summed from his pay results. Every figure is
// worked by hand beside the test.
#include "form16_office.h"
#include "incometax/form16_process.h"
#include "incometax/form16_store.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

using incometax::Form16Window;
using incometax::testing::Form16Office;

using Form16Year = Form16Office;

// The boxes of the worked year after "Process Query", with the reasoning.
// Each month: basic 12000, DA 3000, HRA 4800, conveyance 800, earning 1 500,
// medical 0 (a reimbursement) -> gross 21100 -> professional tax 200; PF wage
// basic + DA = 15000 -> 12 % = 1800.
const std::vector<std::pair<const char*, const char*>> kWorkedProposed = {
    {"txtCompName", "Carrowby Mills"},
    {"txtAddress1", "12 Mill Road, Tannery Lane, Ward 7 Kanpu"},
    {"txtAddress2", "rd 7 Kanpu"},  // characters 31 to 40
    {"txtEmpName", "Employee E01"},
    {"txtDesignation", "Foreman"},
    {"txtPan", "AAACC1234C"},
    {"txtTan", "KNPC01234E"},
    {"txtTDS", "Ward 2(1) Kanpur"},
    {"txtPanEmp", "APPLIED FOR"},
    {"txtMaxDeduction", "100000"},
    {"txtBasicB", "144000.00"},     // 12 x 12000
    {"txtHraB", "57600.00"},        // 12 x 4800
    {"txtConveyanceB", "9600.00"},  // 12 x 800
    {"txtLeaveSalaryB", "0.00"},
    {"txtBonusB", "0.00"},
    {"txtOthersB", "42000.00"},  // 12 x (DA 3000 + earning 500)
    {"txtGross", "253200.00"},   // 144000 + 57600 + 9600 + 42000
    {"txtPf", "21600.00"},       // 12 x 1800
    {"txtProfTax", "2400.00"},   // 12 x 200
    {"txtConveyance", "9600.00"},
    {"txtHRA", "45600.00"},  // rent 60000 - 14400 < 57600 received < 72000 half basic
    {"txtSum1", "55200.00"},
    {"txtSum2", "198000.00"},
    {"txtStandardDed", "20000.00"},  // 198000 in (100000, 500000]: the fixed 20000
    {"txtSum3", "22400.00"},         // 20000 + 2400
    {"txtSum4", "175600.00"},
    {"txtGrossTotalInc", "175600.00"},
    {"txtGrossTotalIncB", "175600.00"},
    {"txtMediclaimD", "8000.00"},
    {"txtDonationQ", "0.00"},  // no donation; the limit 16760
    {"txtDonationD", "0.00"},
    {"txtSum5", "8000.00"},
    {"txtTotalIncome", "167600.00"},
    {"txtTotalTax", "24280.00"},  // men's slab above 150000: 19000 + 30 % of 17600
    {"txtPfQ", "21600.00"},
    {"txtLICQ", "10000.00"},
    {"txtSum6Q", "31600.00"},     // under the ceiling of 70000
    {"txtSum6Final", "4740.00"},  // line 8 in (150000, 500000]: 15 %
    {"txtSum8", "4740.00"},
    {"txtSum9", "19540.00"},
    {"txtSurcharge", "0.00"},       // 167600 is not above 850000
    {"txtEducationTax", "391.00"},  // 2 % of 19540 = 390.8
    {"txtSum10", "19931.00"},
    {"txtTaxDeducted", "0.00"},
    {"txtlessunder16b", "0.00"},
    {"txtSum11", "19931.00"},
    {"txtWomenTax", ""},  // a man's relief boxes are empty and disabled
    {"txtWomenTaxQ", ""},
};

void expectBoxes(Form16Window* w, const std::vector<std::pair<const char*, const char*>>& boxes, const char* when)
{
    for (const auto& [name, text] : boxes)
        EXPECT_EQ(w->box(name)->text(), QString::fromLatin1(text)) << name << " " << when;
}

TEST_P(Form16Year, TheProposedYearProjectedAcceptedAndShownAgain)
{
    messages->expect("Going to show the previously stored data");
    EXPECT_TRUE(windows->drive<Form16Window>("frmForm16", [](Form16Window* w) {
        w->dtpDateFrom->setDate(QDate(2004, 4, 1));  // to March 2005: the year "20042005"
        type(w, "txtPaycode", "E01");
        type(w, "txtHraActPayed", "60000");
        type(w, "txtMediclaim", "8000");
        type(w, "txtLIC", "10000");
        w->cmdProcess->click();
        expectBoxes(w, kWorkedProposed, "after Process Query");
        EXPECT_FALSE(w->box("txtWomenTax")->isEnabled());
        EXPECT_FALSE(w->cmdDelete->isEnabled());
        w->cmdRefresh->click();
        expectBoxes(w, kWorkedProposed, "after Refresh");

        w->cmdAccept->click();
        EXPECT_EQ(box(w, "txtBasicB"), "");
        type(w, "txtPaycode", "E01");
        w->cmdProcess->click();
        EXPECT_TRUE(w->cmdDelete->isEnabled());
        auto stored = kWorkedProposed;
        std::erase_if(stored, [](const auto& b) { return QByteArray(b.first) == "txtHraActPayed"; });
        expectBoxes(w, stored, "as stored");
    }));
    messages->verify();
    const auto row = incometax::findForm16(conn(), incometax::Form16Kind::Proposed, "E01", "20042005");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number("TAXONTOTALINC"), 24280);
    EXPECT_DOUBLE_EQ(row->number("TOTALTAXPAYABLE"), 19931);
}

// The chapter VI-A ceiling comes from his band on every Process Query: a
// ceiling below line 10 caps it, and a band with none leaves the box empty,
// which caps nothing, even after an earlier ceiling was shown. Line 8 is
// 175600 and the mediclaim 8000 throughout (see the worked year above); the
// rebate stays 15 % of 31600 = 4740 and the cess 2 % of line 15.
TEST_P(Form16Year, TheBandsCeilingOrNone)
{
    const struct {
        QVariant ceiling;
        const char *box, *line10, *income, *tax, *line15, *cess, *total;
    } cases[] = {
        // 8000 above 5000: capped. 175600 - 5000 = 170600; 19000 + 30 % of
        // 20600 = 25180; 25180 - 4740 = 20440; 2 % = 408.8 -> 409.
        {5000, "5000", "5000", "170600.00", "25180.00", "20440.00", "409.00", "20849.00"},
        // No ceiling: the worked year. 175600 - 8000 = 167600; 19000 + 30 %
        // of 17600 = 24280; 24280 - 4740 = 19540; 2 % = 390.8 -> 391.
        {QVariant(), "", "8000.00", "167600.00", "24280.00", "19540.00", "391.00", "19931.00"},
    };
    EXPECT_TRUE(windows->drive<Form16Window>("frmForm16", [&](Form16Window* w) {
        w->dtpDateFrom->setDate(QDate(2004, 4, 1));
        type(w, "txtPaycode", "E01");
        type(w, "txtHraActPayed", "60000");
        type(w, "txtMediclaim", "8000");
        type(w, "txtLIC", "10000");
        for (const auto& c : cases) {
            conn().execute("UPDATE pay_tdstaxsetup SET MaxDeductableAmt = ?", {c.ceiling});
            w->cmdProcess->click();
            expectBoxes(w,
                        {{"txtMaxDeduction", c.box},
                         {"txtSum5", c.line10},
                         {"txtTotalIncome", c.income},
                         {"txtTotalTax", c.tax},
                         {"txtSum6Final", "4740.00"},
                         {"txtSum9", c.line15},
                         {"txtEducationTax", c.cess},
                         {"txtSum10", c.total}},
                        c.box);
        }
    }));
}

// The same man's year as paid: twelve months of the rates above, with TDS of
// 5000 in June and overtime of 1000 in August; a month before and a month
// after the year are not his year's.
TEST_P(Form16Year, TheFinalYearSummedFromThePayResults)
{
    for (int i = -1; i <= 12; ++i) {
        const QDate month = QDate(2004, 4, 1).addMonths(i);
        insert(book().payResult, {{"PAYCODE", "E01"},
                                  {"MON_YEAR", month},
                                  {"VSALARY", 12000},
                                  {"VDA_AMT", 3000},
                                  {"VHRA_AMT", 4800},
                                  {"VCONV_AMT", 800},
                                  {"VMED_AMT", 0},
                                  {"VI_1_AMT", 500},
                                  {"VOT_AMT", month.month() == 8 ? 1000 : 0},
                                  {"VPF_AMT", 1800},
                                  {"PROF_TAX_AMT", 200},
                                  {"VTDS_AMT", month.month() == 6 ? 5000 : 0}});
    }
    EXPECT_TRUE(windows->drive<Form16Window>("frmForm16Final", [](Form16Window* w) {
        w->dtpDateFrom->setDate(QDate(2004, 4, 1));
        type(w, "txtPaycode", "E01");
        type(w, "txtHraActPayed", "60000");
        type(w, "txtMediclaim", "8000");
        type(w, "txtLIC", "10000");
        w->cmdProcess->click();
        expectBoxes(
            w,
            {
                {"txtBasicB", "144000.00"},     {"txtHraB", "57600.00"},
                {"txtConveyanceB", "9600.00"},  {"txtOthersB", "43000.00"},  // 12 x (3000 + 500) + overtime 1000
                {"txtGross", "254200.00"},      {"txtPf", "21600.00"},
                {"txtProfTax", "2400.00"},      {"txtHRA", "45600.00"},
                {"txtSum2", "199000.00"},                                  // 254200 - 9600 - 45600
                {"txtStandardDed", "20000.00"}, {"txtSum4", "176600.00"},  // 199000 - 22400
                {"txtSum5", "8000.00"},         {"txtTotalIncome", "168600.00"},
                {"txtTotalTax", "24580.00"},  // 19000 + 30 % of 18600
                {"txtSum6Final", "4740.00"},  // 15 % of 31600
                {"txtSum9", "19840.00"},        {"txtSurcharge", "0.00"},
                {"txtSum10", "19840.00"},       // no education tax in this window
                {"txtTaxDeducted", "5000.00"},  // June's
                {"txtSum11", "14840.00"},
            },
            "final");
    }));
}

// A period with no month in it, bonus and encashment of the year, a woman
// with her PAN, and an employee unknown to the book's pay master.
TEST_P(Form16Year, EdgesOfProcessQuery)
{
    employee("E99", QDate(2000, 1, 1));  // no pay master row
    conn().execute("UPDATE tblEmployee SET SEX = 'F' WHERE PAYCODE = 'E01'");
    conn().execute("UPDATE " + book().payMaster + " SET VPAN_NO = 'ABCPE1234F' WHERE PAYCODE = 'E01'");
    insert("pay_bonuspayed", {{"paycode", "E01"}, {"acc_year", "20052004"}, {"bonusamt", 7000}});
    insert("PAY_LEAVEENCASHMENT", {{"PAYCODE", "E01"}, {"ACC_YEAR", "20052004"}, {"ENCASHMENT_AMT", 3100}});
    messages->expect(
        {"Paycode not available in master...", false, ui::Answer::Ok, "Unrecognized Paycode", ui::Icon::Information});
    for (const char* name : {"frmForm16", "frmForm16Final"}) {
        EXPECT_TRUE(windows->drive<Form16Window>(name, [name](Form16Window* w) {
            w->dtpDateFrom->setDate(QDate(2005, 4, 1));
            w->dtpDateTo->setDate(QDate(2004, 3, 1));  // before the From month: no month at all
            type(w, "txtPaycode", "E01");
            w->cmdProcess->click();
            EXPECT_EQ(w->sheet().accountingYear(), "20052004");
            EXPECT_EQ(box(w, "txtPanEmp"), "ABCPE1234F");
            EXPECT_TRUE(w->box("txtWomenTax")->isEnabled()) << name;
            EXPECT_EQ(box(w, "txtBasicB"), "0.00");
            EXPECT_EQ(box(w, "txtPf"), "0.00");
            EXPECT_EQ(box(w, "txtBonusB"), "7000.00");
            EXPECT_EQ(box(w, "txtLeaveSalaryB"), "3100.00");
            EXPECT_EQ(box(w, "txtGross"), "10100.00");
            EXPECT_EQ(box(w, "txtProfTax"), ".00");
            // 10100 up to 100000: 40 % = 4040, under the ceiling of 30000.
            EXPECT_EQ(box(w, "txtStandardDed"), "4040.00");
            if (QByteArray(name) == "frmForm16") {
                type(w, "txtPaycode", "E99");
                w->cmdProcess->click();
                EXPECT_EQ(box(w, "txtPaycode"), "");
                EXPECT_EQ(box(w, "txtBasicB"), "");
                EXPECT_TRUE(w->box("txtPaycode")->hasFocus() || !w->isActiveWindow());
            }
        }));
    }
    messages->verify();
}

// A read that fails is shown with the driver's text and the window stays.
TEST_P(Form16Year, AFailedReadIsShown)
{
    conn().execute("DROP TABLE pay_bonuspayed");
    messages->expectContaining("pay_bonuspayed");
    EXPECT_TRUE(windows->drive<Form16Window>("frmForm16", [](Form16Window* w) {
        type(w, "txtPaycode", "E01");
        w->cmdProcess->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(box(w, "txtPaycode"), "E01");
        EXPECT_FALSE(w->cmdDelete->isEnabled());
    }));
    messages->verify();
}

// The projection is the salary engine's month: PF on the capped wage and
// VPF at the setup's rate on the whole wage, an earning by its formula, a
// formula code that names no formula, and professional tax of a gross
// between two slabs by the engine's slab choice.
TEST_P(Form16Year, TheProjectionThroughTheSalaryEngine)
{
    conn().execute("UPDATE pay_setup SET VPF = 10, PFLIMIT = 6500");
    conn().execute("UPDATE " + book().payMaster +
                   " SET VPF_ALLOWED = 'Y', VI_2 = 999, VIT_2 = 'E', VI_3 = 700, VIT_3 = 'Q' WHERE PAYCODE = 'E01'");
    insert("pay_formula", {{"CODE", "E"}, {"FORM", " ( BASIC * 0.1 ) "}});
    conn().execute("DELETE FROM professionaltax WHERE TAXAMOUNT = 200");
    insert("professionaltax", {{"id_no", 9}, {"Lowerlimit", 25000}, {"UpperLimit", 99999999}, {"TAXAMOUNT", 250}});
    conn().execute("DELETE FROM pay_tdstaxsetup");

    incometax::Form16Sheet sheet(incometax::Form16Kind::Proposed);
    sheet.set("txtPaycode", "E01");
    sheet.set("txtMaxDeduction", "55555");  // no band of his sex: kept
    sheet.setDateFrom(QDate(2004, 4, 1));
    sheet.setDateTo(QDate(2004, 6, 1));  // three months
    ASSERT_EQ(incometax::processForm16(conn(), sheet, book()), incometax::ProcessOutcome::Built);
    // A month: earning 2 = 10 % of 12000 = 1200, earning 3 nothing; gross
    // 12000 + 3000 + 4800 + 800 + 500 + 1200 = 22300, between 15000 and the
    // slab from 25000: that slab's 250. PF 12 % of 6500 = 780, VPF 10 % of
    // 15000 = 1500.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"txtBasicB", "36000.00"},     {"txtHraB", "14400.00"},
        {"txtConveyanceB", "2400.00"}, {"txtOthersB", "14100.00"},  // 3 x (3000 + 500 + 1200)
        {"txtPf", "6840.00"},                                       // 3 x (780 + 1500)
        {"txtProfTax", "750.00"},      {"txtMaxDeduction", "55555"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(sheet.text(name), QString::fromLatin1(text)) << name;
}

// A man of 65 by the end of the period's last month is taxed on the seniors'
// slabs; a paycode without an employee on the women's.
TEST_P(Form16Year, TheSlabsOfTheEmployeesStatus)
{
    conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = 'E01'", {QDate(1940, 3, 20)});
    insert("pay_taxscale", {{"id_no", "S01"},
                            {"Lowerlimit", 0},
                            {"UpperLimit", 999999999},
                            {"percent16", 5},
                            {"fixed", 0},
                            {"empStatus", "S"}});
    incometax::Form16Sheet sheet(incometax::Form16Kind::Proposed);
    sheet.set("txtPaycode", "E01");
    sheet.setDateFrom(QDate(2004, 4, 1));
    sheet.setDateTo(QDate(2005, 3, 1));  // he is 65 on 20 March 2005
    sheet.set("txtBasicB", "100000");    // less the seeded standard deduction of 30000: 70000
    incometax::recalculateForm16(conn(), sheet);
    EXPECT_EQ(sheet.text("txtTotalTax"), "3500.00");  // 5 % of 70000
    sheet.setDateTo(QDate(2005, 2, 1));               // 64 at the end of February
    incometax::recalculateForm16(conn(), sheet);
    EXPECT_EQ(sheet.text("txtTotalTax"), "3000.00");  // the men's 1000 + 20 % of 10000
    sheet.set("txtPaycode", "NOBODY");
    incometax::recalculateForm16(conn(), sheet);
    EXPECT_EQ(sheet.text("txtTotalTax"), "35700.00");  // the women's 700 + 50 % of 70000
}

INSTANTIATE_TEST_SUITE_P(BothBooks, Form16Year, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
