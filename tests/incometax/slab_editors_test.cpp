// The Form 16 setup: slab editors through the browser's edit-window
// protocol, the band editor, the constants window, on a real database.
#include "incometax/slab_windows.h"
#include "incometax/slabs.h"
#include "masters/browse_kinds.h"
#include "masters/master_delete.h"
#include "masters/masters_fixture.h"
#include "platform/ui/number_box.h"
#include "shell/master_browser.h"
#include "shell/openers.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace incometax;

class RecordingBrowser : public shell::MasterBrowser {
public:
    QDialog* browserWindow() override { return nullptr; }
    QString GrdBrowseText(int column) const override { return grid.value(column); }
    void Table_Details() override { calls << "Table_Details"; }
    void EnableBtns(bool) override { calls << "EnableBtns"; }
    void RefreshDataControl() override { calls << "RefreshDataControl"; }
    void setDeleteEnabled(bool) override {}
    void setBrowserEnabled(bool) override {}

    QMap<int, QString> grid;
    QStringList calls;
};

class SetupTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        shell::setActiveBrowser(&browser);
    }
    void TearDown() override
    {
        shell::setActiveBrowser(nullptr);
        test::DbTest::TearDown();
    }

    // Append (no grid row) or Modify of the grid row given.
    template <typename W>
    void open(const QString& window, QMap<int, QString> grid, std::function<void(W*)> work)
    {
        browser.m_bModeNew = grid.isEmpty();
        browser.grid = grid;
        EXPECT_TRUE(windows->drive<W>(window, work));
    }

    void taxSlab(const char* code, double lower, double upper, const char* status)
    {
        conn().execute(
            "INSERT INTO pay_taxscale (id_no, Lowerlimit, UpperLimit, percent16, fixed, empStatus) "
            "VALUES (?, ?, ?, 10, 0, ?)",
            {code, lower, upper, status});
    }
    void band(const char* code, const char* mode, const char* type)
    {
        conn().execute("INSERT INTO pay_tdstaxsetup (Snno, Surcharge, ChargeOn, EmployeeType) VALUES (?, 10, ?, ?)",
                       {code, mode, type});
    }

    RecordingBrowser browser;
};

TEST_F(SetupTest, TheBrowserListsTheThreeKinds)
{
    for (int kind : {33, 34, 35}) {
        const masters::BrowseKind* k = masters::browseKind(kind);
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(masters::kindBuilt(*k)) << kind;
        EXPECT_TRUE(shell::hasWindow(k->editWindow)) << kind;
    }
    EXPECT_TRUE(shell::hasWindow("frmSDeduction"));
    EXPECT_TRUE(shell::hasWindow("frmSurcharge"));
}

// The "M" slabs reach 150000; "F" has none.
TEST_F(SetupTest, TaxSlabChecksInOrder)
{
    taxSlab("001", 0, 150000, "M");
    const struct {
        const char* code;
        const char* lower;
        const char* status;
        bool isNew;
        QString refusal;  // empty: accepted
    } cases[] = {
        {"", "0", "M", true, kEnterCode},
        {"  ", "0", "", true, kEnterCode},  // the code comes first
        {"7", "150001", "", true, kSelectStatus},
        {"1", "150001", "M", true, kCodeExists},    // "1" is "001"
        {"001", "150001", "F", true, kCodeExists},  // a code is unique over every status
        {"9", "149999", "M", true, kLowerLimitInRange},
        {"9", "150000", "M", true, {}},  // equal to the highest upper limit: the test is strictly above
        {"9", "0", "F", true, {}},
        {"001", "10", "M", false, {}},  // a changed slab: no code or range test
        {"001", "10", "", false, kSelectStatus},
    };
    for (const auto& c : cases) {
        const ui::Entry entry{{"mskcode", c.code},
                              {"mskLLimit", c.lower},
                              {"mskULimit", "999999"},
                              {"mskFactor1", "10"},
                              {"mskFixed", "0"}};
        const auto r = checkTaxSlab(conn(), entry, c.status, c.isNew);
        EXPECT_EQ(r ? r->text : QString(), c.refusal) << c.code << " " << c.lower << " " << c.status;
    }
    EXPECT_EQ(proposedLowerLimit(conn(), "M"), "000150001");
    EXPECT_EQ(proposedLowerLimit(conn(), "F"), "000000");
    EXPECT_EQ(taxSlabCode("5"), "005");
    EXPECT_EQ(taxSlabCode("123"), "123");
}

TEST_F(SetupTest, TaxSlabThroughTheBrowser)
{
    taxSlab("001", 0, 150000, "M");
    // Append: choosing the status proposes the lower limit; Save stores "005".
    open<frmTaxSlab>("frmTaxSlab", {}, [](frmTaxSlab* w) {
        EXPECT_EQ(w->cmdSave->text(), "&Save");
        EXPECT_FALSE(w->optionM->isChecked() || w->optionf->isChecked() || w->optionSc->isChecked());
        QTest::keyClicks(w->mskcode, "a5-");  // digits only reach the code
        EXPECT_EQ(w->mskcode->text(), "5");
        w->optionf->click();
        EXPECT_EQ(w->mskLLimit->text(), "000000");
        w->optionM->click();
        EXPECT_EQ(w->mskLLimit->text(), "000150001");
        w->mskULimit->setText("300000");
        w->mskFactor1->setText("20");
        w->cmdSave->click();
    });
    auto row = conn().queryRow("SELECT * FROM pay_taxscale WHERE id_no = '005'");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number("Lowerlimit"), 150001);
    EXPECT_DOUBLE_EQ(row->number("UpperLimit"), 300000);
    EXPECT_EQ(row->text("empStatus"), "M");
    EXPECT_TRUE(browser.calls.contains("EnableBtns"));

    // Modify: "Update", the status selected, no proposal, no range test.
    open<frmTaxSlab>("frmTaxSlab", {{0, "005"}, {5, "M"}}, [](frmTaxSlab* w) {
        EXPECT_EQ(w->cmdSave->text(), "Update");
        EXPECT_FALSE(w->mskcode->isEnabled());
        EXPECT_TRUE(w->optionM->isChecked());
        w->optionM->click();
        EXPECT_EQ(w->mskLLimit->text(), "000150001");
        w->mskLLimit->setText("10");  // overlaps slab 001, stored all the same
        w->cmdSave->click();
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT Lowerlimit FROM pay_taxscale WHERE id_no = '005'").toDouble(), 10);

    // The browser's Delete binds the code as the text it is.
    masters::deleteMaster(conn(), 34, masters::DeleteKeys{"005", {}}, true);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_taxscale").toInt(), 1);
}

TEST_F(SetupTest, TaxSlabOfAnUnknownStatus)
{
    taxSlab("002", 0, 1000, "X");
    conn().execute("INSERT INTO pay_taxscale (id_no, Lowerlimit) VALUES ('003', 5)");
    for (const auto& [code, status] : {std::pair{"002", "X"}, std::pair{"003", ""}}) {
        messages->expect({kNoEmployeeType, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        messages->expect({kSelectStatus, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        open<frmTaxSlab>("frmTaxSlab", {{0, code}, {5, status}}, [](frmTaxSlab* w) {
            w->cmdSave->click();
            w->close();
        });
        messages->verify();
    }
}

TEST_F(SetupTest, ProfessionalTaxSlabs)
{
    // First slab: id_no 1.
    open<frmProfTaxSlab>("frmProfTaxSlab", {}, [](frmProfTaxSlab* w) {
        EXPECT_EQ(w->rowNumber(), 1);
        EXPECT_EQ(w->mskLLimit->text(), "000000000");
        w->mskLLimit->setText("10001");
        w->mskULimit->setText("15000");
        w->mskFixed->setText("150");
        w->cmdSave->click();
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT TAXAMOUNT FROM professionaltax WHERE id_no = 1").toDouble(), 150);
    // After rows up to 4, the next is 5; Cancel stores nothing.
    conn().execute("INSERT INTO professionaltax (id_no, Lowerlimit, UpperLimit, TAXAMOUNT) VALUES (4, 0, 1, 62.75)");
    open<frmProfTaxSlab>("frmProfTaxSlab", {}, [](frmProfTaxSlab* w) {
        EXPECT_EQ(w->rowNumber(), 5);
        w->mskFixed->setText("99");
        w->cmdCancel->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM professionaltax").toInt(), 2);
    // A stored 62.75 shows in whole rupees and is saved so.
    open<frmProfTaxSlab>("frmProfTaxSlab", {{0, "4"}}, [](frmProfTaxSlab* w) {
        EXPECT_EQ(w->mskFixed->text(), "000000063");
        w->cmdSave->click();
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT TAXAMOUNT FROM professionaltax WHERE id_no = 4").toDouble(), 63);
    EXPECT_EQ(nextSlabNumber(conn(), "pay_f16standarddeduction"), 4);  // after the three seeded slabs
}

// "M" charges on the tax amount, "F" on bands of it.
TEST_F(SetupTest, BandChecks)
{
    band("001", "T", "M");
    band("002", "R", "F");
    auto bandOf = [](const char* code, const char* mode, const char* type) {
        TdsBand b;
        b.code = code;
        b.chargeOn = mode;
        b.employeeType = type;
        return b;
    };
    const struct {
        TdsBand band;
        bool isNew;
        QString refusal;
    } cases[] = {
        {bandOf("003", "R", "M"), true, "Your fill informations are privusly charge onOn Tax AmountPlease chage"},
        {bandOf("003", "T", "F"), true, "Your fill informations are privusly charge onOn Tax Amount RangePlease chage"},
        {bandOf("003", "T", "M"), true, {}},
        {bandOf("003", "", "M"), true, kSelectChargeMode},
        {bandOf("002", "R", "F"), true, kCodeExists},
        {bandOf("001", "T", "M"), false, {}},  // a changed band does not conflict with itself
        {bandOf("001", "R", "M"), false, {}},  // nor when it is the type's only band
        {bandOf("002", "T", "F"), false, {}},
        {bandOf("003", "T", ""), true, {}},  // no type: tested against the bands without one
    };
    for (const auto& c : cases) {
        const auto r = checkTdsBand(conn(), c.band, c.isNew);
        EXPECT_EQ(r ? r->text : QString(), c.refusal) << c.band.code.toStdString() << c.band.chargeOn.toStdString();
    }
}

TEST_F(SetupTest, BandWindow)
{
    // Append: the band boxes show only with "On Tax Range".
    open<frmTDSTaxSetup>("frmTDSTaxSetup", {}, [](frmTDSTaxSetup* w) {
        w->show();
        EXPECT_FALSE(w->mskLowerTaxAmount->isVisible());
        w->opnOnTaxRange->click();
        EXPECT_TRUE(w->mskLowerTaxAmount->isVisible() && w->lblUpperAmt->isVisible());
        w->opnontexamt->click();
        EXPECT_FALSE(w->MskUpperTaxAmt->isVisible() || w->lblLowerAmt->isVisible());
        w->mskCode->setText("007");
        w->mskSerchargeRate->setText("10");
        w->mskEducationTax->setText("2");
        w->mskServiceTax->setText("5");
        w->mskMaxDeduction->setText("100000");
        w->opnf->click();
        w->cmdSave->click();
    });
    auto b = loadTdsBand(conn(), "007");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->chargeOn, "T");
    EXPECT_EQ(b->employeeType, "F");
    EXPECT_DOUBLE_EQ(b->surcharge, 10);
    EXPECT_DOUBLE_EQ(b->educationTax, 2);
    EXPECT_DOUBLE_EQ(b->serviceTax, 5);
    ASSERT_TRUE(b->maxDeductable);
    EXPECT_DOUBLE_EQ(*b->maxDeductable, 100000);

    // Modify: mode and type as stored; the conflict refusal keeps the window.
    band("008", "R", "M");
    messages->expect("Your fill informations are privusly charge onOn Tax Amount RangePlease chage");
    open<frmTDSTaxSetup>("frmTDSTaxSetup", {{0, "007"}}, [](frmTDSTaxSetup* w) {
        EXPECT_TRUE(w->opnontexamt->isChecked());
        EXPECT_TRUE(w->opnf->isChecked());
        EXPECT_FALSE(w->mskCode->isEnabled());
        w->opnm->click();
        w->cmdSave->click();
        w->close();
    });
    messages->verify();
    EXPECT_EQ(loadTdsBand(conn(), "007")->employeeType, "F");
}

// A ceiling box left empty means no ceiling: a new band's box starts empty,
// an empty box is stored as no value and shown empty again, and emptying a
// ceiling removes it.
TEST_F(SetupTest, ABandsEmptyCeilingIsNoCeiling)
{
    auto ceiling = [this] { return scalar("SELECT MaxDeductableAmt FROM pay_tdstaxsetup WHERE Snno = '009'"); };
    open<frmTDSTaxSetup>("frmTDSTaxSetup", {}, [](frmTDSTaxSetup* w) {
        EXPECT_EQ(w->mskMaxDeduction->text(), "");
        w->mskCode->setText("009");
        w->opnontexamt->click();
        w->opnm->click();
        w->cmdSave->click();
    });
    EXPECT_TRUE(ceiling().isNull());
    ASSERT_TRUE(loadTdsBand(conn(), "009"));
    EXPECT_FALSE(loadTdsBand(conn(), "009")->maxDeductable);

    const struct {
        const char* typed;  // nullptr: the box is left as shown
        const char* shown;  // what Modify shows before
        QVariant stored;
    } steps[] = {
        {nullptr, "", QVariant()},
        {"150000", "", 150000.0},
        {"", "0150000.00", QVariant()},
    };
    for (const auto& step : steps) {
        open<frmTDSTaxSetup>("frmTDSTaxSetup", {{0, "009"}}, [&step](frmTDSTaxSetup* w) {
            EXPECT_EQ(w->mskMaxDeduction->text(), step.shown);
            if (step.typed)
                w->mskMaxDeduction->setText(step.typed);
            w->cmdSave->click();
        });
        EXPECT_EQ(ceiling().isNull(), step.stored.isNull()) << step.shown;
        if (!step.stored.isNull()) {
            EXPECT_DOUBLE_EQ(ceiling().toDouble(), step.stored.toDouble());
        }
    }
}

// A load or save that fails shows the driver's words; a failed save keeps
// the window with the entry.
TEST_F(SetupTest, AFailedSaveKeepsTheWindow)
{
    conn().execute("DROP TABLE professionaltax");
    messages->expectContaining("professionaltax");
    browser.m_bModeNew = false;
    browser.grid = {{0, "1"}};
    shell::openWindow("frmProfTaxSlab");  // a row that cannot be read opens no window
    messages->verify();
    EXPECT_TRUE(windows->shownNames().empty());
    conn().execute("DROP TABLE pay_taxscale");
    messages->expectContaining("pay_taxscale");
    open<frmTaxSlab>("frmTaxSlab", {}, [](frmTaxSlab* w) {
        w->mskcode->setText("1");
        w->optionM->setChecked(true);
        w->cmdSave->click();
        EXPECT_EQ(w->mskcode->text(), "1");
        EXPECT_EQ(w->result(), 0);
        w->close();
    });
    messages->verify();
}

TEST_F(SetupTest, ConstantsWindowKeepsTheHiddenValues)
{
    // Empty table: whole-unit forms; Save inserts row 1.
    windows->drive<frmSurcharge>("frmSurcharge", [](frmSurcharge* w) {
        EXPECT_EQ(w->mskFactor2->text(), "000");
        EXPECT_EQ(w->mskFixed->text(), "000000000");
        EXPECT_FALSE(w->mskFactor1->isVisibleTo(w));
        w->mskFactor2->setText("20");
        w->cmdSave->click();
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT Qualifyrate FROM pay_form16_setup WHERE id_no = 1").toDouble(), 20);

    conn().execute(
        "UPDATE pay_form16_setup SET Amount = 1234.56, Percent16 = 12.5, Surcharge = 2.75, "
        "Qualifyrate = 12.6, womentaxded = 20000");
    windows->drive<frmSurcharge>("frmSurcharge", [](frmSurcharge* w) {
        EXPECT_EQ(w->mskFactor2->text(), "013");  // shown in whole units
        EXPECT_EQ(w->mskFixed->text(), "000020000");
        w->cmdSave->click();
    });
    const auto row = conn().queryRow("SELECT * FROM pay_form16_setup");
    EXPECT_DOUBLE_EQ(row->number("Qualifyrate"), 13);  // the shown box saves what it shows
    EXPECT_DOUBLE_EQ(row->number("Surcharge"), 2.75);  // the hidden ones go back as loaded
    EXPECT_DOUBLE_EQ(row->number("Amount"), 1234.56);
    EXPECT_DOUBLE_EQ(row->number("Percent16"), 12.5);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16_setup").toInt(), 1);
}

}  // namespace

namespace {

using SlabsInTheBrowser = test::MastersTest;

// The real browser: Append and Modify open the edit windows, the list shows
// what they saved.
TEST_F(SlabsInTheBrowser, TaxAndProfessionalTaxSlabs)
{
    browse(34, [&](masters::frmBrowse* b) {
        windows->onModal("frmTaxSlab", [](QDialog* d) {
            auto* w = qobject_cast<incometax::frmTaxSlab*>(d);
            QTest::keyClicks(w->mskcode, "5");
            w->optionf->click();
            w->mskULimit->setText("150000");
            w->cmdSave->click();
        });
        b->CmdAddnew->click();
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->GrdBrowseText(0), "005");
        EXPECT_EQ(b->GrdBrowseText(5), "F");
        windows->onModal("frmTaxSlab", [](QDialog* d) {
            auto* w = qobject_cast<incometax::frmTaxSlab*>(d);
            EXPECT_EQ(w->cmdSave->text(), "Update");
            EXPECT_TRUE(w->optionf->isChecked());
            EXPECT_EQ(w->mskULimit->text(), "000150000");
            w->mskFactor1->setText("10");
            w->cmdSave->click();
        });
        b->cmdModify->click();
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT percent16 FROM pay_taxscale WHERE id_no = '005'").toDouble(), 10);

    browse(35, [&](masters::frmBrowse* b) {
        windows->onModal("frmProfTaxSlab", [](QDialog* d) {
            auto* w = qobject_cast<incometax::frmProfTaxSlab*>(d);
            w->mskULimit->setText("9999");
            w->mskFixed->setText("200");
            w->cmdSave->click();
        });
        b->CmdAddnew->click();
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->GrdBrowseText(0), "1");
    });
}

}  // namespace
