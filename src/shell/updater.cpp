/*
 * Brings databases up to the declared schema while a window reports progress, either by command or
 * at login. Both go through RunWindow::upgrade, which gives db::upgrade callbacks that repaint
 * frmUpdates and return false after Cancel. The window's events are processed inside those
 * callbacks on the same thread, so a click on Cancel is answered by the call that handles it. A
 * db::Error from a run ends up as a message in runUpdates or bringUpAtLogin.
 */
#include "shell/updater.h"

#include "platform/db/catalogue.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/window_host.h"
#include "shell/config_file.h"
#include "shell/globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace shell {

frmUpdates::frmUpdates(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmUpdates");
    setWindowTitle("Updates");
    setWindowModality(Qt::ApplicationModal);
    lblDatabase = ui::named(new QLabel(this), "lblDatabase");
    Progress = ui::named(new QProgressBar(this), "Progress");
    Progress->setMinimumWidth(320);
    cmdCancel = ui::named(new QPushButton("&Cancel", this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDatabase);
    layout->addWidget(Progress);
    layout->addLayout(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUpdates::cmdCancel_Click);
}

void frmUpdates::start(const QString& database)
{
    // From here closeEvent and reject keep the window open until finished() is called. cancelled_
    // is not cleared, so a Cancel stays in force for a second database run in the same window.
    running_ = true;
    database_ = database;
    lblDatabase->setText("Updating " + database_ + "...");
    // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would turn it into a busy indicator.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    QCoreApplication::processEvents();
}

bool frmUpdates::advance(int done, int total)
{
    lblDatabase->setText("Updating " + database_ + "...");
    Progress->setRange(0, total);
    Progress->setValue(done);
    // The run occupies this thread, so painting and the Cancel click happen here; the flag is read
    // afterwards to catch a click just handled.
    QCoreApplication::processEvents();
    return !cancelled_;
}

bool frmUpdates::waiting()
{
    lblDatabase->setText("Updating " + database_ + ": waiting for another workstation to finish its work...");
    QCoreApplication::processEvents();
    return !cancelled_;
}

void frmUpdates::cmdCancel_Click()
{
    cancelled_ = true;
}

void frmUpdates::closeEvent(QCloseEvent* event)
{
    // Closing stops the run; the window goes when the run has rolled back.
    if (running_) {
        cancelled_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmUpdates::reject()
{
    // Escape reaches a dialog through reject(), so it needs the same guard as closing.
    if (running_) {
        cancelled_ = true;
        return;
    }
    QDialog::reject();
}

namespace {

// The run's window for as long as the run lasts.
class RunWindow {
public:
    RunWindow() : window_(new frmUpdates(QApplication::activeWindow()))
    {
        window_->setAttribute(Qt::WA_DeleteOnClose);
        ui::showModeless(window_);
    }
    ~RunWindow()
    {
        // The pointer is null when the window is already destroyed, for example with its parent.
        // Otherwise upgrade() has cleared the running flag by now, without which closeEvent would
        // ignore this close().
        if (!window_)
            return;
        window_->close();
        window_->deleteLater();
    }
    RunWindow(const RunWindow&) = delete;
    RunWindow& operator=(const RunWindow&) = delete;

    // Brings one database up with the window showing its progress.
    db::UpgradeRun upgrade(db::Connection& connection, const QString& name, db::UpgradeOptions options = {})
    {
        if (window_)
            window_->start(name);
        // The callbacks hold a guarded pointer of their own: a window that has gone counts as not
        // cancelled, and the run continues without it.
        QPointer<frmUpdates> w = window_;
        options.progress = [w](int done, int total) { return !w || w->advance(done, total); };
        options.waiting = [w] { return !w || w->waiting(); };
        db::UpgradeRun run;
        try {
            run = db::upgrade(connection, db::Schema::instance(), options);
        } catch (...) {
            // The flag must be cleared on failure too, or the destructor could not close the
            // window while the exception travels on.
            stopped();
            throw;
        }
        stopped();
        return run;
    }

private:
    void stopped()
    {
        if (window_)
            window_->finished();
    }
    QPointer<frmUpdates> window_;
};

// The second database, open on the session's settings while the run lasts;
// empty when the server does not hold it.
std::unique_ptr<db::Connection> openSecondDatabase()
{
    // When the session already works on the second database, the payroll run covers it; case and
    // outer blanks are ignored.
    if (g().gstrDatabaseName.trimmed().compare(kSecondDatabase, Qt::CaseInsensitive) == 0)
        return nullptr;
    db::Connection server(QStringLiteral("Updates"));
    // Connects with an empty database name, so that the server can be asked whether the second
    // database exists before it is opened.
    server.openServer(connectionSettings(QString()));
    if (!server.databaseExists(kSecondDatabase))
        return nullptr;
    auto second = std::make_unique<db::Connection>(QStringLiteral("Updates_second"));
    second->open(connectionSettings(kSecondDatabase));
    return second;
}

void refuseNewer(db::Connection& connection)
{
    if (db::storedSchemaVersion(connection) > db::kSchemaVersion)
        throw db::NewerDatabase();
}

}  // namespace

void copyForm16Setup(db::Connection& from, db::Connection& to, const db::Schema& schema)
{
    // A table the program does not declare is left alone: its columns would
    // have to be taken from the database.
    const db::Table* table = schema.find(QStringLiteral("pay_form16_setup"));
    if (!table || !from.tableExists(table->name) || !to.tableExists(table->name))
        return;
    // One row is enough to keep the target as it is, so a repeated run neither duplicates nor
    // overwrites constants.
    if (to.exists("SELECT 1 FROM " + table->name))
        return;
    const db::Catalogue catalogue = db::readCatalogue(from);
    const db::StoredTable* source = catalogue.find(table->name);
    QStringList columns;
    // Takes the declared columns that the source really has; selecting a missing one would fail
    // the query.
    for (const db::Column& c : table->columns)
        if (source && source->column(c.name))
            columns << c.name;
    if (columns.isEmpty())
        return;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    // With columns A and B this prepares INSERT INTO pay_form16_setup (A, B) VALUES (?, ?). The
    // SELECT below uses the same list, so value i belongs to mark i.
    db::Statement insert(
        to, "INSERT INTO " + table->name + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    for (const db::Row& r : from.query("SELECT " + columns.join(", ") + " FROM " + table->name)) {
        db::Params values;
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i);
        insert.execute(values);
    }
}

void runUpdates()
{
    db::Connection& payroll = gcnPayroll();
    std::unique_ptr<db::Connection> second;
    try {
        // Both databases are checked before either changes.
        refuseNewer(payroll);
        second = openSecondDatabase();
        if (second)
            refuseNewer(*second);
    } catch (const db::Error& e) {
        ui::msgBox(e.text());
        return;
    }

    QString failed;
    {
        // The window is application-modal, so this block closes it before a message box is shown.
        RunWindow window;
        QString current = g().gstrDatabaseName.trimmed();
        try {
            window.upgrade(payroll, current);
            if (second) {
                current = kSecondDatabase;
                db::UpgradeOptions options;
                // The payroll run has ended by now, so the constants are read from a database
                // already brought up.
                options.finish = [&payroll](db::Connection& c, const db::UpgradeRun&) { copyForm16Setup(payroll, c); };
                window.upgrade(*second, current, options);
            }
        } catch (const db::Error& e) {
            // The prefix tells the user which database failed. An error in the payroll run skips
            // the second one altogether.
            failed = second && current == kSecondDatabase ? current + ": " + e.text() : e.text();
        }
    }
    if (second)
        second->close();
    if (!failed.isEmpty()) {
        ui::msgBox(failed);
        return;
    }
    ui::msgBox(kUpdatedMessage, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
}

bool bringUpAtLogin(db::Connection& payroll)
{
    const int stored = db::storedSchemaVersion(payroll);
    if (stored == db::kSchemaVersion)
        return true;
    if (stored > db::kSchemaVersion) {
        ui::msgBox(db::kNewerDatabase, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return false;
    }
    // Without a version and without users this is no payroll database: the
    // login says so itself.
    if (stored == 0 && !payroll.tableExists(QStringLiteral("tblUser")))
        return true;
    // Reached only with an older database: a client whose version matches has already returned
    // true.
    if (g().gstrWorkstationRole == "Client") {
        ui::msgBox(kOlderDatabaseOnClient, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return false;
    }
    try {
        RunWindow window;
        window.upgrade(payroll, g().gstrDatabaseName.trimmed());
        return true;
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
        return false;
    }
}

}  // namespace shell
