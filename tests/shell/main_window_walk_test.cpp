// After an administrator's first login on a fresh database, every command of
// the main window answers: it opens a window, or a box says why not or what
// is not built yet. Nothing is silently dead.
#include "masters/browse_kinds.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/frm_login.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"
#include "shell/time_office_state.h"
#include "support/held_open.h"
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

// Modal windows are shown and return at once, everything is noted. Each time
// a window or a box waits for its user, whatever the program still holds open
// on the database is noted too: nothing should be.
class Recorder : public ui::WindowHost, public ui::Responder {
public:
    explicit Recorder(db::Connection& connection) : connection_(connection) {}

    int showModal(QDialog* window) override
    {
        shown << window->objectName();
        window->show();
        QCoreApplication::processEvents();
        noteHeld(window->objectName());
        window->hide();
        return QDialog::Rejected;
    }
    void showModeless(QWidget* window) override
    {
        shown << window->objectName();
        modeless << window;
        window->show();
        QCoreApplication::processEvents();
        noteHeld(window->objectName());
    }
    ui::Answer respond(const ui::Message& message) override
    {
        noteHeld("the box \"" + message.text.left(60) + "\"");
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
    // The command walked, and what was held while its windows waited.
    QString command;
    QStringList held;

private:
    void noteHeld(const QString& waiting)
    {
        const std::string what = test::heldOpen(connection_);
        if (!what.empty())
            held << command + ": " + waiting + ": " + QString::fromStdString(what);
    }
    db::Connection& connection_;
};

// More rows than a window shows at once in every table a master list reads
// (but the few that rules keep short: leave types, policy versions, users),
// keyed alike so that the lists' joins find each other's rows.
void fillTheLists(db::Connection& c)
{
    constexpr int kRows = 90;
    QSet<QString> tables;
    for (int kind = 1; kind <= 40; ++kind)
        if (const masters::BrowseKind* k = masters::browseKind(kind))
            for (const QString& t : k->tables)
                tables << t.toLower();
    for (const char* name : {"tblleavemaster", "tblsetup", "tbluser"})
        tables.remove(name);
    db::Transaction tx(c);
    for (const QString& name : tables) {
        const db::Table* t = db::Schema::instance().find(name);
        if (!t)
            continue;
        // A table whose key is too short for so many rows keeps its own.
        db::Savepoint step(c);
        c.execute("DELETE FROM " + t->name);
        QStringList columns;
        for (const db::Column& col : t->columns)
            if (col.type != db::Type::Blob)
                columns << col.name;
        db::BulkInsert rows(c, t->name, columns);
        for (int i = 1; i <= kRows; ++i) {
            db::Params values;
            for (const db::Column& col : t->columns) {
                switch (col.type) {
                    case db::Type::Text: {
                        const QString code = QString("K%1").arg(i, 4, 10, QChar('0'));
                        values << (col.size > 0 && col.size < code.size() ? code.right(col.size) : code);
                        if (col.size > 0 && col.size < code.size())
                            values.back() = QString::number(i).right(col.size);
                        break;
                    }
                    case db::Type::Date:
                        values << QDate(2001, 1, 1).addDays(i);
                        break;
                    case db::Type::DateTime:
                        values << QDateTime(QDate(2001, 1, 1).addDays(i), QTime(9, 0));
                        break;
                    case db::Type::Blob:
                        break;
                    default:
                        values << i;
                }
            }
            rows.add(values);
        }
        try {
            rows.flush();
            step.release();
        } catch (const db::Error&) {
        }
    }
    tx.commit();
}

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

    fillTheLists(conn());
    shell::desktop().findProgram = [](const QString&) { return QString(); };
    auto recorder = std::make_shared<Recorder>(conn());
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
        recorder->command = control;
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
    EXPECT_EQ(recorder->held.join("\n").toStdString(), "") << "held open while a window waited for its user";

    ui::setWindowHost(previousHost);
    ui::setResponder(previousResponder);
}

}  // namespace
