// The Form 16 commands of the main window reach this subsystem's windows.
#include "form16_office.h"
#include "incometax/frm_form16.h"
#include "incometax/slab_windows.h"
#include "masters/frm_browse.h"
#include "platform/ui/number_box.h"
#include "shell/main_window_fixture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// Replaces the window's opener with the registered one, so a command called on the main window
// brings up the real dialog, which the handlers given to windows->onModal then close.
class Form16FromMain : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before w is used.
        if (IsSkipped())
            return;
        w->windowOpener = shell::frmMdiMain::openRegistered;
    }
};

TEST_F(Form16FromMain, TheWorksheetsOpenAndTheConstantsGiveExitBack)
{
    // The handlers go in before the commands, because a modal dialog holds up the command that
    // opened it until something closes it.
    windows->onModal("frmForm16", [](QDialog* d) { d->close(); });
    windows->onModal("frmForm16Final", [](QDialog* d) { d->close(); });
    w->mnuform16_Click();
    w->mnuForm16F_Click();

    w->menuEntry("X")->setVisible(true);  // an entry out of sight reads as disabled
    // Disabled beforehand, so that the check after the command passes only if the entry was
    // enabled again on the way.
    w->menuEntry("X")->setEnabled(false);
    windows->onModal("frmSurcharge", [](QDialog* d) { d->close(); });
    w->mnuSurchargeRate_Click();
    windows->verify();
    EXPECT_TRUE(w->menuEntry("X")->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16_setup").toInt(), 0) << "closing stores nothing";
}

TEST_F(Form16FromMain, TheDepositsOpenFromMenuButtonAndToolbarKey)
{
    // One handler for each of the three commands below: menu, button and toolbar key.
    for (int i = 0; i < 3; ++i)
        windows->onModal("frmForm16Deposits", [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Form 16 Deposits");
            d->close();
        });
    w->mnuForm16Return_Click();
    w->button("cmdForm16Return")->click();
    w->Toolbar2_ButtonClick("form16_7");
    windows->verify();
}

// The worked year's office (form16_office.h) with the main window on the
// program's own openers, as an administrator who holds the Form 16 right.
class Form16SetupFromMain : public incometax::testing::Form16Office {
protected:
    void SetUp() override
    {
        Form16Office::SetUp();
        if (IsSkipped())
            return;
        // The role and user type are globals, set before the window is constructed so that they
        // already hold when its constructor runs.
        shell::g().gstrWorkstationRole = "Server";
        shell::g().gstrUserType = "A";
        w = new shell::frmMdiMain;
    }
    void TearDown() override
    {
        // The window has no parent, so the fixture deletes it, and does so before the base class
        // takes down what it set up. After a skipped SetUp the pointer is null and the delete does
        // nothing.
        delete w.data();
        Form16Office::TearDown();
    }

    // The browser a command opened: its heading, its columns and its rows.
    struct Listing {
        // Holds copies of what the browser showed, so the checks can run after it has closed.
        QString caption;
        QStringList columns;
        int rows = 0;
    };
    static Listing listing(masters::frmBrowse* b)
    {
        Listing l{b->lblCaption->text(), {}, b->rowCount()};
        for (int c = 0; c < b->DcBrowse->columnCount(); ++c)
            l.columns << b->DcBrowse->headerData(c, Qt::Horizontal).toString();
        return l;
    }

    // A QPointer turns null by itself if the window is destroyed early, so TearDown cannot delete
    // it twice.
    QPointer<shell::frmMdiMain> w;
};

// "Standard Deduction Slab" (menu entry, shortcut button and toolbar key)
// lists the standard-deduction slabs, "TDS Setup" (menu entry and button) the
// surcharge and cess bands with the chapter VI-A ceiling, and "Surcharge
// Rate" opens the Form 16 constants.
TEST_P(Form16SetupFromMain, EachCommandOpensItsOwnTable)
{
    const QStringList slabColumns = {"id_no", "Lowerlimit", "UpperLimit", "factor1", "factor2", "fixed"};
    const struct {
        std::function<void()> road;
        const char* what;
        // An empty column list means the columns are not compared in full; the loop then looks for
        // the ceiling column alone.
        Listing expected;
    } lists[] = {
        {[this] { w->menuEntry("mnuStandardDeduction")->trigger(); },
         "menu Standard Deduction Slab",
         {" Standard Deduction Slab for Form 16", slabColumns, 3}},
        {[this] { w->button("cmdStanDeduction")->click(); },
         "button Standard Deduction Slab",
         {" Standard Deduction Slab for Form 16", slabColumns, 3}},
        {[this] { w->Toolbar2_ButtonClick("form16_1"); },
         "key form16_1",
         {" Standard Deduction Slab for Form 16", slabColumns, 3}},
        {[this] { w->menuEntry("mnuTDSSetup")->trigger(); }, "menu TDS Setup", {"Standared TDS Setup", {}, 1}},
        {[this] { w->button("cmdTDSSetup")->click(); }, "button TDS Setup", {"Standared TDS Setup", {}, 1}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        Listing seen;
        // The handler fills seen while road() is still running, so the values are there for the
        // checks that follow.
        windows->onModal("frmBrowse", [&seen](QDialog* d) {
            seen = listing(qobject_cast<masters::frmBrowse*>(d));
            d->close();
        });
        l.road();
        windows->verify();
        EXPECT_EQ(seen.caption, l.expected.caption);
        EXPECT_EQ(seen.rows, l.expected.rows);
        // The slab lists must match name for name and in order. The TDS list needs only
        // MaxDeductableAmt, in upper or lower case.
        if (!l.expected.columns.isEmpty())
            EXPECT_EQ(seen.columns, l.expected.columns);
        else
            EXPECT_TRUE(seen.columns.contains("MaxDeductableAmt", Qt::CaseInsensitive));
    }
    windows->onModal("frmSurcharge", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "General Setup for Form 16");
        d->close();
    });
    w->button("cmdSurcharge")->click();
    windows->verify();
    // None of the six commands may have raised a message box.
    EXPECT_TRUE(messages->shown().empty());
}

// The worked year's line 3 is 198000, in the seeded slab 2 (above 100000 up
// to 500000, no percentage, 20000 fixed): standard deduction 20000. Slab 2
// changed through its window to 10 % with a ceiling of 25000 gives 10 % of
// 198000 = 19800, under the ceiling.
TEST_P(Form16SetupFromMain, ASlabChangedInItsWindowChangesTheProposedDeduction)
{
    // Opens a new worksheet on each call with the same date, pay code and rent figure, and returns
    // the deduction it shows. The 198000 is checked each time, so a different result can come only
    // from the slab.
    auto proposedDeduction = [this] {
        QString shown;
        windows->onModal("frmForm16", [&shown](QDialog* d) {
            auto* f = qobject_cast<incometax::Form16Window*>(d);
            f->dtpDateFrom->setDate(QDate(2004, 4, 1));
            type(f, "txtPaycode", "E01");
            type(f, "txtHraActPayed", "60000");
            f->cmdProcess->click();
            EXPECT_EQ(box(f, "txtSum2"), "198000.00");
            shown = box(f, "txtStandardDed");
            f->close();
        });
        w->button("cmdForm16Proposed")->click();
        windows->verify();
        return shown;
    };
    EXPECT_EQ(proposedDeduction(), "20000.00");

    windows->onModal("frmBrowse", [this](QDialog* d) {
        auto* b = qobject_cast<masters::frmBrowse*>(d);
        // Rows count from 0, so row 1 is the second slab; the next line confirms its id_no before
        // anything is changed.
        b->setCurrentRow(1);
        ASSERT_EQ(b->GrdBrowseText(0), "2");
        // Registered from inside the browser's handler, since the slab window opens on top of the
        // browser when Modify is clicked.
        windows->onModal("frmSDeduction", [](QDialog* e) {
            auto* slab = qobject_cast<incometax::frmSDeduction*>(e);
            ASSERT_NE(slab, nullptr);
            EXPECT_EQ(slab->mskFixed->value(), 20000);
            for (const auto& [box, text] : {std::pair{slab->mskFactor1, "10"}, std::pair{slab->mskFixed, "25000"}}) {
                box->setFocus();
                // Selecting the old text makes the first key replace it; otherwise 25000 would be
                // typed into the 20000 already there.
                box->selectAll();
                QTest::keyClicks(box, text);
            }
            slab->cmdSave->click();
        });
        b->cmdModify->click();
        // The browser has to close here, or the button click that opened it would not return.
        d->close();
    });
    w->button("cmdStanDeduction")->click();
    windows->verify();
    // Reads the row straight from the table, so a failed save shows up here and not as a wrong
    // deduction later.
    const auto slab = conn().queryRow("SELECT factor1, fixed FROM pay_f16standarddeduction WHERE id_no = 2");
    ASSERT_TRUE(slab);
    EXPECT_DOUBLE_EQ(slab->number("factor1"), 10);
    EXPECT_DOUBLE_EQ(slab->number("fixed"), 25000);

    EXPECT_EQ(proposedDeduction(), "19800.00");
}

// A TEST_P runs only when its suite is instantiated; the single value runs each test of this
// fixture once.
INSTANTIATE_TEST_SUITE_P(FirstBook, Form16SetupFromMain, ::testing::Values(true));

}  // namespace
