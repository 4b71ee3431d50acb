// The master browser opened by the main window's commands: modal or left
// open beside the main window, with or without it as owner, and with Delete
// kept off when the command asks for it.
#include "masters_fixture.h"

#include "shell/frm_mdi_main.h"
#include "shell/show_request.h"

#include <QPointer>

namespace {

using shell::ShowMode;

class BrowserShowing : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        shell::g().gstrWorkstationRole = "Server";
        main = new shell::frmMdiMain;
        // One row in every master the employee command checks first.
        insert("INSERT INTO tblCompany (COMPANYCODE) VALUES ('001')");
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')");
        insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Stores')");
        insert("INSERT INTO tblGrade (GradeCode) VALUES ('G01')");
        insert("INSERT INTO tblCatagory (CAT, CatagoryName) VALUES ('C01', 'Skilled')");
        insert("INSERT INTO tblShiftMaster (Shift) VALUES ('G')");
    }
    void TearDown() override
    {
        test::closeAllWindows();
        delete main.data();
        MastersTest::TearDown();
    }

    // Opens the browser on a kind through its registered opener with this
    // request current, as the main window's commands do.
    static void openAs(int kind, shell::ShowRequest request)
    {
        request.choice = QString::number(kind);
        shell::ShowRequestScope scope(request);
        ASSERT_TRUE(shell::openWindow("frmBrowse"));
    }

    // The browser the last modeless showing put up.
    masters::frmBrowse* leftOpen() const
    {
        const auto shown = windows->modeless();
        return shown.empty() ? nullptr : qobject_cast<masters::frmBrowse*>(shown.back().data());
    }

    QPointer<shell::frmMdiMain> main;
};

TEST_F(BrowserShowing, ModelessCommandsLeaveTheBrowserOpenWithItsOwnerAndDelete)
{
    struct Case {
        const char* name;
        std::function<void(shell::frmMdiMain&)> open;
        QString caption;
        bool owned;          // by the main window
        bool deleteEnabled;  // an administrator with rows listed
    };
    const std::vector<Case> cases = {
        {"category list", [](shell::frmMdiMain& w) { w.OpenCategoryList(); }, " Category Details", true, true},
        {"section list", [](shell::frmMdiMain& w) { w.OpenSectionList(); }, " Section Details", true, true},
        {"employee copy, without owner", [](shell::frmMdiMain& w) { w.EmployeeModeless(); }, " Employee Details", false,
         false},
        {"a list asked with Delete off",
         [](shell::frmMdiMain&) {
             openAs(5, {ShowMode::Modeless, true});
         },
         " Category Details", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = windows->modeless().size();
        c.open(*main);
        ASSERT_EQ(windows->modeless().size(), before + 1) << "shown modeless, not modal";
        QPointer<masters::frmBrowse> b = leftOpen();
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->isModal());
        EXPECT_EQ(b->parentWidget(), c.owned ? static_cast<QWidget*>(main.data()) : nullptr);
        EXPECT_EQ(b->lblCaption->text(), c.caption);
        // The employee list is empty: Delete is off by the rows, not a lock.
        EXPECT_EQ(b->cmdDelete->isEnabled(), c.deleteEnabled);
        b->Command4->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(b) << "a browser left open goes when it is closed";
    }
}

TEST_F(BrowserShowing, DeleteAskedOffStaysOffWhateverTheEditWindowsAndRightsSet)
{
    // Without the lock the same round trip ends with Delete on again: the
    // closing edit window lists anew and sets the buttons by the user type.
    for (const bool locked : {false, true}) {
        for (const ShowMode mode : {ShowMode::Modal, ShowMode::Modeless}) {
            SCOPED_TRACE(std::string(locked ? "locked" : "unlocked") + (mode == ShowMode::Modal ? ", modal" : ""));
            auto work = [&](masters::frmBrowse* b) {
                EXPECT_EQ(b->parentWidget(), main.data());
                EXPECT_EQ(b->cmdDelete->isEnabled(), !locked) << "when shown";
                windows->onModal("frmCategory", [](QDialog* d) { d->reject(); });
                b->cmdModify->click();
                EXPECT_TRUE(b->cmdModify->isEnabled()) << "listed again";
                EXPECT_EQ(b->cmdDelete->isEnabled(), !locked) << "after the edit window";
                b->setDeleteEnabled(true);
                EXPECT_EQ(b->cmdDelete->isEnabled(), !locked) << "asked on by an edit window";
                b->EnableBtns();
                EXPECT_EQ(b->cmdDelete->isEnabled(), !locked) << "by the user type";
                // The command itself, as a shortcut would run it, asks nothing
                // while Delete is locked.
                const size_t before = messages->shown().size();
                if (!locked)
                    messages->expectContaining("", ui::Answer::No);
                b->cmdDelete_Click();
                EXPECT_EQ(messages->shown().size(), before + (locked ? 0 : 1));
            };
            if (mode == ShowMode::Modal)
                windows->onModal("frmBrowse", [&](QDialog* d) { work(qobject_cast<masters::frmBrowse*>(d)); });
            openAs(5, {mode, locked});
            if (mode == ShowMode::Modeless)
                work(leftOpen());
            windows->verify();
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblCatagory").toInt(), 1) << "nothing deleted";
        }
    }
}

TEST_F(BrowserShowing, ABrowserLeftOpenKeepsItsListWhileAnotherComesAndGoes)
{
    // More categories than one page shows, so the open list still has rows
    // to read after the other browser has gone.
    db::BulkInsert rows(conn(), "tblCatagory", {"CAT", "CatagoryName"});
    for (int i = 2; i <= 400; ++i)
        rows.add({QString("K%1").arg(i, 3, 10, QChar('0')), "Grade"});
    rows.flush();
    main->OpenCategoryList();
    QPointer<masters::frmBrowse> categories = leftOpen();
    ASSERT_TRUE(categories);
    const int firstPage = categories->readRows();
    ASSERT_LT(firstPage, 400);

    windows->onModal("frmBrowse", [](QDialog* d) {
        auto* sections = qobject_cast<masters::frmBrowse*>(d);
        EXPECT_EQ(sections->lblCaption->text(), " Section Details");
        EXPECT_EQ(sections->rowCount(), 1);
        sections->Command4->click();
    });
    openAs(3, {ShowMode::Modal});

    EXPECT_TRUE(categories->DcBrowse->readOn(firstPage + 99)) << "reads on past the first page";
    EXPECT_GE(categories->readRows(), firstPage + 100);
    EXPECT_EQ(categories->DcBrowse->readText(firstPage + 99, 0), QString("K%1").arg(firstPage + 100, 3, 10, QChar('0')))
        << "it reads on where it stopped";
    // Its Modify opens the category window, which lists the categories again.
    windows->onModal("frmCategory", [](QDialog* d) { d->reject(); });
    categories->cmdModify->click();
    windows->verify();
    EXPECT_EQ(categories->lblCaption->text(), " Category Details");
    EXPECT_EQ(categories->GrdBrowseText(0), "C01");
}

}  // namespace
