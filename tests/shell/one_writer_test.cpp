// While a run writes, a command delivered to another window (the run keeps
// the event loop turning to repaint) must not join the run's transaction: it
// is refused with a message and the run's work is untouched by it.
#include "masters/frm_browse.h"
#include "platform/db/connection.h"
#include "shell/frm_user_previlege.h"
#include "shell/globals.h"
#include "shell/last_resort.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class OneWriter : public test::DbTest {
protected:
    int users(const QString& name) { return scalar("SELECT COUNT(*) FROM tblUser WHERE user_r = ?", {name}).toInt(); }
    void insertUser(const QString& name)
    {
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE) VALUES (?, 'A')", {name});
    }
};

// Each delivery is its own work: the run's delivery owns the transaction, a
// delivery inside it (an event while the run repaints) is refused and shown;
// the run's own nested steps still join, and its commit keeps them.
TEST_F(OneWriter, AnEventDeliveredDuringARunCannotJoinItsTransaction)
{
    messages->expect({db::busyText(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    const bool delivered = shell::runGuarded([this] {
        db::Transaction run(conn());
        insertUser("RUN");
        const bool other = shell::runGuarded([this] {
            db::Transaction save(conn());
            insertUser("OTHER");
            save.commit();
            return true;
        });
        EXPECT_FALSE(other);
        {
            db::Transaction step(conn());
            insertUser("STEP");
            step.commit();
        }
        run.commit();
        return true;
    });
    EXPECT_TRUE(delivered);
    EXPECT_EQ(users("RUN"), 1);
    EXPECT_EQ(users("STEP"), 1);
    EXPECT_EQ(users("OTHER"), 0);
}

// Through a real window: the rights window's OK pressed while a run holds its
// transaction shows why nothing was saved and keeps the entry; pressed again
// after the run, it saves.
TEST_F(OneWriter, AWindowSavingDuringARunSaysWhyAndKeepsItsEntry)
{
    auto& s = shell::g();
    s.gstrUserType = "A";
    s.gstrCompanyFilter = s.gstrDeptFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter =
        shell::LoginFilterState::all();
    windows->onModal("frmBrowse", [this](QDialog* d) {
        auto* b = qobject_cast<masters::frmBrowse*>(d);
        windows->onModal("frmUserPrevilege", [this](QDialog* d) {
            auto* w = qobject_cast<shell::frmUserPrevilege*>(d);
            QTest::keyClicks(w->txtUser, "CLERK");
            w->txtPassword->setText("Secret#1");
            {
                auto run = std::make_unique<db::Transaction>(conn());
                insertUser("RUN");
                // Pressed as a person presses it: an event the application
                // delivers while the run holds its transaction.
                messages->expect(db::busyText());
                QTest::mouseClick(w->CmdOK, Qt::LeftButton);
                messages->verify();
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->txtUser->text(), "CLERK");
                run->commit();
            }
            w->CmdOK->click();
            EXPECT_FALSE(w->isVisible());
        });
        b->CmdAddnew->click();
        d->close();
    });
    ASSERT_TRUE(test::openBrowser(13));
    EXPECT_EQ(users("RUN"), 1);
    EXPECT_EQ(users("CLERK"), 1);
}

}  // namespace
