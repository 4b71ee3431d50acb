// On a laptop screen of 1366 x 768 every window the main window opens, the
// edit windows of the master lists included, and the main window itself fit
// the screen with their title bar and borders: no button sits off screen.
// On the way, every month box of those windows takes a month typed into it.
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/window_host.h"
#include "shell/frm_login.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"
#include "shell/time_office_state.h"
#include "support/laptop_screen.h"
#include "support/program_test.h"
#include "support/users.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

using test::kLaptop;

// A window as it stood once shown.
struct Seen {
    QString name;
    QSize size;   // without its frame
    QRect outer;  // where its frame lies, on the screen or in the main window's area
    QRect area;   // where it may lie
    bool mdiChild = false;
};

// The first widget around `b`, up to its top-level window, that does not
// show the whole of it as things stand; none when `b` is in sight.
const QWidget* clipping(const QWidget* b)
{
    QRect r = b->rect();
    const QWidget* w = b;
    while (!w->isWindow()) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(r))
            return w;
    }
    return nullptr;
}

// Shows every window for real and notes how it stands, then closes it; an
// employee or other master list also opens its edit window through Append.
class FitRecorder : public ui::WindowHost, public ui::Responder {
public:
    int showModal(QDialog* window) override
    {
        note(window);
        if (auto* append = window->findChild<QPushButton*>("CmdAddnew"); append && append->isEnabled())
            append->click();
        window->hide();
        return QDialog::Rejected;
    }
    void showModeless(QWidget* window) override
    {
        if (ui::mdiArea() && !window->isWindow() && !qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            ui::mdiArea()->addSubWindow(window);
        note(window);
        modeless << window;
    }
    ui::Answer respond(const ui::Message& message) override
    {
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

    void note(QWidget* window)
    {
        QWidget* shown = window->isWindow() ? window : window->parentWidget();
        shown->show();
        window->show();
        QCoreApplication::processEvents();
        Seen s;
        s.name = window->objectName();
        s.size = window->size();
        s.mdiChild = !window->isWindow();
        if (s.mdiChild) {
            s.outer = shown->geometry();
            s.area = ui::mdiArea()->viewport()->rect();
        } else {
            s.outer = QRect(window->pos(), window->size().grownBy(ui::kFrameAllowance));
            s.area = window->screen()->availableGeometry();
        }
        // Every button in sight as the window opens: inside the window and
        // inside every scroll area around it, with nothing scrolled.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            // A grid's corner button is part of the grid, not a command.
            if (!b->isVisibleTo(window) || qobject_cast<QAbstractItemView*>(b->parentWidget()))
                continue;
            if (const QWidget* cut = clipping(b))
                ADD_FAILURE() << s.name.toStdString() << ": " << b->metaObject()->className() << " "
                              << b->objectName().toStdString() << " \"" << b->text().toStdString()
                              << "\" is out of sight within " << cut->metaObject()->className() << " "
                              << cut->objectName().toStdString() << " (window " << s.size.width() << "x"
                              << s.size.height() << ")";
        }
        seen.push_back(s);

        for (QDateEdit* box : window->findChildren<QDateEdit*>()) {
            if (box->displayFormat() != QStringLiteral("MM/yyyy") || !box->isEnabled())
                continue;
            SCOPED_TRACE((s.name + "." + box->objectName()).toStdString());
            EXPECT_NE(qobject_cast<ui::MonthBox*>(box), nullptr) << "a month box of its own kind";
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, "11/2026");
            EXPECT_EQ(box->date(), QDate(2026, 11, 1));
            monthBoxes << s.name + "." + box->objectName();
        }
    }

    std::vector<Seen> seen;
    QStringList monthBoxes;
    QList<QPointer<QWidget>> modeless;
};

class WindowFit : public test::DbTest {
protected:
    void TearDown() override
    {
        shell::resetDesktop();
        shell::resetMainState();
        shell::resetTimeOffice();
        DbTest::TearDown();
    }

    // The walk itself, on a screen of the laptop's size.
    void walk();
};

void WindowFit::walk()
{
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
    QCoreApplication::processEvents();

    const QRect screen = w->screen()->availableGeometry();
    ASSERT_EQ(w->screen()->size(), kLaptop);
    // Maximised, the window manager keeps its frame on the screen.
    const QSize mainOuter = w->isMaximized() ? w->size() : w->size().grownBy(ui::kFrameAllowance);
    EXPECT_LE(mainOuter.width(), screen.width());
    EXPECT_LE(mainOuter.height(), screen.height()) << "the main window's status bar below the screen";
    EXPECT_LE(w->statusBar()->geometry().bottom(), w->rect().bottom());
    // The main window takes the whole screen, and every shortcut button is
    // in sight without scrolling its panel.
    EXPECT_TRUE(w->isMaximized());
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->isVisibleTo(w)) {
            EXPECT_EQ(clipping(b), nullptr) << b->objectName().toStdString() << " out of sight";
        }
    }

    // One of each master, so that the employee list opens and its Append
    // shows "Employee Master".
    for (const char* sql : {"INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'ACME')",
                            "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES')",
                            "INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'NORTH')",
                            "INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G01', 'CLERK')",
                            "INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('K01', 'STAFF')",
                            "INSERT INTO tblShiftMaster (Shift) VALUES ('GEN')"})
        conn().execute(sql);

    shell::desktop().findProgram = [](const QString&) { return QString(); };
    auto recorder = std::make_shared<FitRecorder>();
    const auto previousHost = ui::setWindowHost(recorder);
    const auto previousResponder = ui::setResponder(recorder);

    std::vector<std::function<void()>> commands;
    std::function<void(QMenu*)> menu = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu())
                menu(a->menu());
            else if (!a->isSeparator())
                commands.push_back([a] { a->trigger(); });
        }
    };
    for (QAction* a : w->menuBar()->actions()) {
        if (a->menu())
            menu(a->menu());
    }
    for (QPushButton* b : w->findChildren<QPushButton*>())
        commands.push_back([b] {
            if (b->isEnabled())
                b->click();
        });
    for (QToolBar* bar : {w->Toolbar1, w->Toolbar2}) {
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                commands.push_back([a] {
                    if (a->isEnabled())
                        a->trigger();
                });
    }
    for (const auto& command : commands) {
        command();
        for (const auto& m : recorder->modeless)
            if (m)
                m->close();
        recorder->modeless.clear();
    }
    ui::setWindowHost(previousHost);
    ui::setResponder(previousResponder);

    QStringList names;
    for (const Seen& seen : recorder->seen) {
        SCOPED_TRACE(seen.name.toStdString());
        names << seen.name;
        if (seen.mdiChild) {
            EXPECT_TRUE(seen.area.contains(seen.outer)) << "beyond the main window's area";
            continue;
        }
        EXPECT_LE(seen.size.width() + ui::kFrameAllowance.left() + ui::kFrameAllowance.right(), seen.area.width());
        EXPECT_LE(seen.size.height() + ui::kFrameAllowance.top() + ui::kFrameAllowance.bottom(), seen.area.height());
    }
    for (const char* box : {"frmAdvanceEntry.dtpMonth", "frmAdvanceEntry.dtpTmonth", "frmNewArrier.txtPayableMonth",
                            "frmIncrement.txtapplicablefrom", "frmDataMaintenance.txtDate"})
        EXPECT_TRUE(recorder->monthBoxes.contains(box)) << box << " never typed in";
    // The walk reached the windows that did not fit before.
    for (const char* name : {"frmEmployee", "frmMasterMaintenance", "frmBrowse", "frmSetup"})
        EXPECT_TRUE(names.contains(name)) << name << " never opened; opened: " << names.join(", ").toStdString();
    // And the windows of the Form 16 panel, the standard-deduction slab's among them.
    for (const char* name : {"frmSDeduction", "frmTDSTaxSetup", "frmTaxSlab", "frmProfTaxSlab", "frmSurcharge",
                             "frmForm16", "frmForm16Final", "frmForm16Deposits"})
        EXPECT_TRUE(names.contains(name)) << name << " never opened; opened: " << names.join(", ").toStdString();
}

TEST_F(WindowFit, EveryWindowFitsALaptopScreenWithItsFrame)
{
    // The test screen may be of another size: the walk then runs again in a
    // program whose screen is the laptop's.
    if (!test::ranOnALaptopScreen())
        walk();
}

}  // namespace
