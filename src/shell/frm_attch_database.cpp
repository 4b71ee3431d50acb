/*
 * Makes sure the payroll database named in the session globals exists, and lets the operator
 * create it from a modal dialog when it does not. CheckPayrollDatabase is the entry: it opens the
 * server connection, asks for the database and, if it is absent, shows frmAttchDataBase. The
 * dialog's OK hands the name and file to attachDatabase, which creates or copies the database and
 * then adds the tables. The result travels back through g().gstrDatabaseName, which the login
 * reads afterwards, and through programEnding(), which decides the answer.
 */
#include "shell/frm_attch_database.h"

#include "platform/db/schema.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/config_file.h"
#include "shell/connections.h"
#include "shell/globals.h"
#include "shell/program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// The empty test must stand first, because at(0) needs at least one character. A leading
// underscore is refused here whatever the platform's rule says, so "_pay" fails at the second
// test. Nothing is trimmed here: the login and the dialog both pass a name already trimmed.
bool isAcceptableDatabaseName(const QString& name)
{
    return !name.isEmpty() && name.at(0) != u'_' && db::isValidDatabaseName(name);
}

bool CheckPayrollDatabase()
{
    // The settings are asked for with an empty database name, since this connection has to work
    // before the payroll database exists. A db::Error from the opening or from the existence query
    // lands in the same handler below.
    try {
        // The server connection is set up on the first attempt and kept for
        // the rest of the run.
        if (!gcnMaster().hasSettings())
            gcnMaster().openServer(connectionSettings(QString()));
        if (gcnMaster().databaseExists(g().gstrDatabaseName.trimmed()))
            return true;
    } catch (const db::Error& e) {
        ui::msgBox(ui::framed("Unable to establish Connection. check your ODBC settings or your networking."),
                   ui::Buttons::Ok, ui::Icon::Critical, "Login Failed Information");
        ui::msgBox("From Database Attach", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
        showServerReason(e);
        // Comes after the boxes so that the operator has read the reason before the program ends.
        // The false makes the login return without going on to open the payroll connection.
        endProgram(1);
        return false;
    }
    frmAttchDataBase dialog(QApplication::activeWindow());
    ui::showModal(&dialog);
    // The dialog's own result is not consulted. Cancel calls endProgram, and that is what turns
    // this answer to false.
    return !programEnding();
}

// Works in two stages: first the database is put in place, by copy or by creation, then its tables
// are added over a connection of its own. A failure in the second stage undoes the first before
// the error goes on to the caller.
void attachDatabase(const QString& databaseName, const QString& location)
{
    db::Connection& server = gcnMaster();
    const db::Settings settings = connectionSettings(databaseName);
    const QString name = databaseName.trimmed();
    // The copy is chosen only when the file exists and is not the very file the name stands for.
    // With the location left at its proposal the two absolute paths are equal and the database is
    // created; with another existing file chosen they differ and that file is copied. A location
    // that names no existing file also leads to creation.
    if (server.backend() == db::Backend::SQLite && QFile::exists(location) &&
        QFileInfo(location).absoluteFilePath() != QFileInfo(db::sqliteFile(settings, name)).absoluteFilePath()) {
        // Attaching an existing database file: take a copy under the
        // program's database folder, never move the operator's file.
        if (server.databaseExists(name))
            throw db::Error(QStringLiteral("The database \"%1\" already exists.").arg(name));
        // QFile::copy neither creates missing folders nor overwrites an existing file, so the
        // folder is made first, and a file already in the target's place makes the copy fail.
        QDir().mkpath(QFileInfo(db::sqliteFile(settings, name)).absolutePath());
        if (!QFile::copy(location, db::sqliteFile(settings, name)))
            throw db::Error(QStringLiteral("Cannot copy %1.").arg(QDir::toNativeSeparators(location)));
    } else {
        server.createDatabase(name);
    }
    try {
        // This connection lives inside the try block, so it is destroyed before the handler below
        // runs and dropDatabase is not called while it is still there.
        db::Connection fresh(QStringLiteral("attach"));
        fresh.open(settings);
        db::createMissing(fresh);
    } catch (const db::Error&) {
        // A database without its tables would only fail later: take it away.
        try {
            // For an attached file this takes away the copy; the operator's own file is not named
            // here. An error of the drop itself is swallowed so that it cannot hide the first one.
            server.dropDatabase(name);
        } catch (const db::Error&) {
        }
        // The inner handler has finished by now, so the bare throw passes on the original error
        // from opening or filling the database, not the one from the drop.
        throw;
    }
}

frmAttchDataBase::frmAttchDataBase(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAttchDataBase");
    setWindowTitle("DataBase Option");
    lblHeading = new QLabel("DataBase Attach Option", this);
    QFont f = lblHeading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblHeading->setFont(f);

    // A maxLength of 0 leaves the line edit's own default limit in place. The location uses this,
    // so that a long path is not cut.
    auto make = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    txtserverName = make("txtserverName", 50);
    txtuserId = make("txtuserId", 12);
    txtPassword = make("txtPassword", 12);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtDatabases = make("txtDatabases", 150);
    txtLocation = make("txtLocation", 0);
    lblLocation = new QLabel("Location", this);
    Browse = new QPushButton("...", this);
    Browse->setObjectName("Browse");
    cmdOK = new QPushButton("O&K", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdClose = new QPushButton("&Cancel", this);
    cmdClose->setObjectName("cmdClose");

    auto* form = new QFormLayout;
    form->addRow("DSN Name", txtserverName);
    form->addRow("User ID", txtuserId);
    form->addRow("Password", txtPassword);
    form->addRow("DataBase Name", txtDatabases);
    auto* loc = new QHBoxLayout;
    loc->addWidget(txtLocation, 1);
    loc->addWidget(Browse);
    form->addRow(lblLocation, loc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The data-source, user and password fields only show the settings.
    txtserverName->setText(g().gstrDSN);
    txtuserId->setText(g().gstrDbUserId);
    txtPassword->setText(g().gstrDbPassword);
    txtDatabases->setText(g().gstrDatabaseName);
    // Must be the same name the location is proposed from: txtDatabases_Change compares the box
    // with the proposal for this name to tell whether the operator has chosen another file.
    followedName_ = g().gstrDatabaseName;
    txtLocation->setText(proposedLocation(followedName_));
    // A server database has no file the operator could choose.
    const bool fileBased = configuredBackend() == db::Backend::SQLite;
    for (QWidget* w : std::initializer_list<QWidget*>{lblLocation, txtLocation, Browse})
        w->setVisible(fileBased);

    connect(Browse, &QPushButton::clicked, this, &frmAttchDataBase::Browse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAttchDataBase::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAttchDataBase::cmdClose_Click);
    // textEdited reports the operator's typing but not setText, so filling the box in this
    // constructor does not run the handler.
    connect(txtDatabases, &QLineEdit::textEdited, this, &frmAttchDataBase::txtDatabases_Change);
}

// Trims the name as attachDatabase does, so both arrive at the same file. The native separators
// matter because txtDatabases_Change compares this text with the box letter by letter.
QString frmAttchDataBase::proposedLocation(const QString& name) const
{
    return QDir::toNativeSeparators(db::sqliteFile(connectionSettings(name), name.trimmed()));
}

void frmAttchDataBase::txtDatabases_Change(const QString& name)
{
    // Follows while the location is the proposal for the name before this
    // edit; a file the operator browsed to stays.
    if (txtLocation->text() == proposedLocation(followedName_))
        txtLocation->setText(proposedLocation(name));
    // Updated whether or not the location moved. If the box holds the proposal for "Pay" and "s"
    // is typed, it moves to the one for "Pays" and that name is kept here; a stale "Pay" would
    // make the next letter look like an edit away from the proposal.
    followedName_ = name;
}

void frmAttchDataBase::Browse_Click()
{
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), txtLocation->text(), "(*.sqlite)");
    // The result is empty when the file dialog is cancelled, and the location then stays as it
    // was.
    if (!file.isEmpty())
        txtLocation->setText(QDir::toNativeSeparators(file));
}

// Checks the name, attaches, stores the name for the login and closes, in that order. On a bad
// name or a database error it returns without accept, so the dialog stays open with what was
// typed.
void frmAttchDataBase::cmdOK_Click()
{
    const QString name = txtDatabases->text().trimmed();
    if (!isAcceptableDatabaseName(name)) {
        ui::msgBox(kDatabaseNameRule, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        txtDatabases->setFocus();
        return;
    }
    // On a server the database is created by name; there is no file to copy.
    const QString location = configuredBackend() == db::Backend::SQLite
                                 ? QDir::fromNativeSeparators(txtLocation->text().trimmed())
                                 : QString();
    try {
        attachDatabase(name, location);
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    // The login goes on with the database just created.
    g().gstrDatabaseName = name;
    ui::msgBox("DataBase Attached Successfully", ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    accept();
}

// reject ends the modal window and endProgram makes CheckPayrollDatabase answer false. The exit
// code is 0 because the operator chose to leave; a failed connection ends with 1.
void frmAttchDataBase::cmdClose_Click()
{
    reject();
    endProgram(0);
}

}  // namespace shell
