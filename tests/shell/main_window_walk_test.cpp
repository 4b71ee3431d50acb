// After an administrator's first login on a fresh database, every command of
// the main window answers: it opens a window, or a box says why not or what
// is not built yet. Nothing is silently dead.
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/frm_login.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"
#include "shell/time_office_state.h"
#include "support/program_test.h"
#include "support/users.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Shows nothing for real: modal windows return at once, everything is noted.
class Recorder : public ui::WindowHost, public ui::Responder {
public:
    int showModal(QDialog* window) override
    {
        shown << window->objectName();
        return QDialog::Rejected;
    }
    void showModeless(QWidget* window) override
    {
        shown << window->objectName();
        modeless << window;
    }
    ui::Answer respond(const ui::Message& message) override
    {
        boxes << message.text;
        switch (message.buttons) {
            case ui::Buttons::YesNo:
            case ui::Buttons::YesNoCancel:
                return ui::Answer::No;
            case ui::Buttons::OkCancel:
            case ui::Buttons::RetryCancel:
                return ui::Answer::Cancel;
            default:
                return ui::Answer::Ok;
        }
    }
    int answers() const { return static_cast<int>(shown.size() + boxes.size()); }

    QStringList shown;
    QStringList boxes;
    QList<QPointer<QWidget>> modeless;
};

class MainWindowWalk : public test::DbTest {
protected:
    void TearDown() override
    {
        shell::resetDesktop();
        shell::resetMainState();
        shell::resetTimeOffice();
        DbTest::TearDown();
    }
};

TEST_F(MainWindowWalk, EveryCommandOpensAWindowOrSaysWhyNot)
{
    // The office's administrator logs in, as an operator types it.
    test::addAdministrator(conn(), "BOSS", "Boss#1");
    auto* login = new shell::frmLogin;
    login->show();
    const db::Settings s = test::testServerSettings(QString());
    login->txtServer->setText(s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host);
    login->txtserverName->setText(s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
    login->txtuserId->setText(s.user);
    login->txtDataBase->setText(databaseName());
    QTest::keyClicks(login->txtUser, "BOSS");
    QTest::keyClicks(login->txtPassword, "Boss#1");
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    auto* w = qobject_cast<shell::frmMdiMain*>(test::topLevel("frmMdiMain"));
    ASSERT_NE(w, nullptr);
    messages->verify();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblcalander").toInt(),
              QDate(QDate::currentDate().year(), 1, 1).daysInYear());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSetup").toInt(), 1);

    shell::desktop().findProgram = [](const QString&) { return QString(); };
    auto recorder = std::make_shared<Recorder>();
    const auto previousHost = ui::setWindowHost(recorder);
    const auto previousResponder = ui::setResponder(recorder);

    // Commands that by design open no window of their own.
    const QStringList quiet = {"mnuCalculator",
                               "MnuBankInformation",
                               "cmdform16",
                               "Toolbar2/timeoffice",
                               "Toolbar1/Main",
                               "Toolbar1/Transaction",
                               "Toolbar1/Data Process",
                               "Toolbar1/Leave Management",
                               "Toolbar1/Admin",
                               "Toolbar1/Reports",
                               "mnuPayrollReport",
                               "cmdReport",
                               "Toolbar2/payreport"};
    QStringList controls;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else if (!a->isSeparator())
                controls << a->objectName();
        }
    };
    for (QAction* a : w->menuBar()->actions()) {
        if (a->menu())
            walk(a->menu());
        else if (a->objectName() != "mnu1")
            controls << a->objectName();
    }
    for (QPushButton* b : w->findChildren<QPushButton*>())
        controls << b->objectName();
    for (QToolBar* bar : {w->Toolbar1, w->Toolbar2}) {
        for (QAction* a : bar->actions()) {
            if (!a->isSeparator())
                controls << bar->objectName() + "/" + a->objectName();
        }
    }
    EXPECT_EQ(controls.size(), 64 + 26 + 7 + 23);  // menu entries, buttons, the two toolbars

    for (const QString& control : controls) {
        SCOPED_TRACE(control.toStdString());
        const int before = recorder->answers();
        bool usable = true;  // a command whose button the login leaves disabled stays shut
        if (control.contains('/')) {
            auto* bar = w->findChild<QToolBar*>(control.section('/', 0, 0));
            QAction* key = w->toolbarKey(bar, control.section('/', 1));
            usable = key->isEnabled();
            key->trigger();
        } else if (QPushButton* b = w->button(control)) {
            usable = b->isEnabled();
            b->click();
        } else {
            w->menuEntry(control)->trigger();
        }
        if (quiet.contains(control) || !usable)
            EXPECT_EQ(recorder->answers(), before);
        else
            EXPECT_GT(recorder->answers(), before) << "opened nothing and said nothing";
        for (const auto& m : recorder->modeless) {
            if (m)
                m->close();
        }
        recorder->modeless.clear();
    }
    EXPECT_TRUE(w->tvwReports->isVisible());
    EXPECT_FALSE(ended) << "every quit question was answered No";

    ui::setWindowHost(previousHost);
    ui::setResponder(previousResponder);
}

}  // namespace
