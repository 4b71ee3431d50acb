/*
 * Database steps share one shape: the name is checked, the server is reached through gcnMaster,
 * the work is done, and a db::Error becomes a message box and a false result. Removing a database
 * first closes the payroll and attendance connections that point at it, and the install step
 * chains starting and attaching. Results that outlive a call, such as the two flags, sit in the
 * one state object behind serverTools(). The rest stands apart from the databases: registry values
 * read and written through numbered handles, setup.iss and LOG.txt, and a child process run under
 * a time limit.
 */
#include "shell/server_tools.h"

#include "platform/db/connection.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "shell/config_file.h"
#include "shell/frm_attch_database.h"
#include "shell/globals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <stdexcept>

namespace shell {
namespace {

// What a failed step says: its own first words, then the server's reason.
void showFailure(const QString& firstWords, const QString& reason)
{
    ui::msgBox(firstWords + QLatin1Char('\r') + reason);
}

// Judges the trimmed name but leaves the caller's text as it is, so callers trim again before
// using it. They ask this first, so a refused name opens no connection.
bool nameAccepted(const QString& name, const QString& firstWords)
{
    if (db::isValidDatabaseName(name.trimmed()))
        return true;
    showFailure(firstWords, QStringLiteral("\"%1\" is not a database name.").arg(name));
    return false;
}

// Worked out anew on each call: if the process changes its current directory between a write and a
// read, the two use different files.
QString setupFile()
{
    return QDir::current().filePath(QStringLiteral("setup.iss"));
}

}  // namespace

ServerToolsState& serverTools()
{
    static ServerToolsState s;
    return s;
}

// Assigns into the same static object, so references already taken from serverTools() stay valid
// and see the cleared values.
void resetServerTools()
{
    serverTools() = ServerToolsState{};
}

// ---------------------------------------------------------------- registry

long RegAccess::OpenRegKey(RootKey root, const QString& subKey, long access, long)
{
    // Handles count up from 1 and are not reused within one RegAccess, which leaves 0 free to mean
    // "no handle given" in the two methods below. Opening only records the root and path; whether
    // the value exists shows when it is read.
    const long handle = next_++;
    keys_[handle] = Key{root, subKey, access};
    return handle;
}

long RegAccess::CloseRegKey(long keyHandle)
{
    keys_.erase(keyHandle);
    return 0;
}

// With a handle given, root and subKey are ignored and the path recorded at opening is used. A
// handle that is unknown or already closed yields the default, just as a missing value does.
QVariant RegAccess::GetRegSetting(const QString& valueName, long keyHandle, RootKey root, const QString& subKey,
                                  long reserved, const QVariant& defaultValue)
{
    const bool own = keyHandle == 0;
    const long handle = own ? OpenRegKey(root, subKey, kKeyRead, reserved) : keyHandle;
    QVariant result = defaultValue;
    const auto it = keys_.find(handle);
    QString text;
    if (it != keys_.end() && platform::RegistryReader().ReadValue(it->second.root, it->second.path, valueName, text))
        result = text.trimmed();
    if (own)
        CloseRegKey(handle);
    return result;
}

long RegAccess::SetRegSetting(const QString& valueName, const QString& data, long keyHandle, RootKey root,
                              const QString& subKey, long reserved)
{
    const bool own = keyHandle == 0;
    const long handle = own ? OpenRegKey(root, subKey, kKeyWrite, reserved) : keyHandle;
    // Stays 1 when the handle is not in the map; nothing is written then.
    long result = 1;
    const auto it = keys_.find(handle);
    if (it != keys_.end()) {
        platform::RegistryReader().WriteValue(it->second.root, it->second.path, valueName, data);
        result = 0;
    }
    if (own)
        CloseRegKey(handle);
    return result;
}

void IsLocalServerInstalled()
{
    try {
        RegAccess reg;
        const QVariant version =
            reg.GetRegSetting(QStringLiteral("CurrentVersion"), 0, platform::RootKey::LocalMachine,
                              QStringLiteral("SOFTWARE\\Microsoft\\MSSQLServer\\MSSQLServer\\CurrentVersion"));
        // The default passed is an invalid QVariant, so a missing value and one holding only
        // blanks both count as not installed.
        serverTools().gbLocalServerInstalled = version.isValid() && !version.toString().isEmpty();
    } catch (const std::exception& e) {
        ui::msgBox(QStringLiteral("MSDE Check") + QString::fromLocal8Bit(e.what()));
        serverTools().gbLocalServerInstalled = false;
    }
}

// ---------------------------------------------------------------- local database

bool StartLocalServer()
{
    try {
        // An open master connection is reused, so each step can call this first without
        // reconnecting.
        if (!gcnMaster().isOpen())
            gcnMaster().openServer(connectionSettings(QString()));
        // A server that opened but does not answer is no server. (An
        // embedded database has no server: its folder is all there is.)
        if (gcnMaster().backend() == db::Backend::PostgreSQL)
            gcnMaster().scalar(QStringLiteral("SELECT 1"));
        return true;
    } catch (const db::Error& e) {
        ui::msgBox(QStringLiteral("Could not start or connect to SQL Server") + QLatin1Char('\r') + e.text());
        return false;
    }
}

bool AttachLocalDatabase(const QString& databaseName, QString&, QString&)
{
    const QString firstWords = QStringLiteral("Database failed to attach.  ");
    if (!nameAccepted(databaseName, firstWords) || !StartLocalServer())
        return false;
    try {
        // A database that is there already counts as attached.
        if (gcnMaster().databaseExists(databaseName.trimmed()))
            return true;
        attachDatabase(databaseName, QString());
        return true;
    } catch (const db::Error& e) {
        showFailure(firstWords, e.text());
        return false;
    }
}

bool DetachLocalDatabase(const QString& databaseName)
{
    const QString name = databaseName.trimmed();
    // Names are compared without regard to case, and gcnMaster is left alone because the drop runs
    // through it. Finding no matching connection still counts as success.
    for (db::Connection* c : {&gcnPayroll(), &gcnAttendance()}) {
        if (c->isOpen() && c->settings().database.compare(name, Qt::CaseInsensitive) == 0)
            c->close();
    }
    return true;
}

bool RemoveLocalDatabase(const QString& databaseName)
{
    const QString firstWords = QStringLiteral("Remove failed.  ");
    if (!nameAccepted(databaseName, firstWords) || !StartLocalServer())
        return false;
    // A server such as PostgreSQL refuses to drop a database that still has sessions, so the
    // program's own go first. They stay closed afterwards, even when the drop fails.
    DetachLocalDatabase(databaseName);
    try {
        gcnMaster().dropDatabase(databaseName.trimmed());
        return true;
    } catch (const db::Error& e) {
        showFailure(firstWords, e.text());
        return false;
    }
}

bool CreateLocalDatabase(const QString& databaseName, const QString&)
{
    const QString firstWords = QStringLiteral("Device creation failed.  ");
    if (!nameAccepted(databaseName, firstWords) || !StartLocalServer())
        return false;
    try {
        gcnMaster().createDatabase(databaseName.trimmed());
        return true;
    } catch (const db::Error& e) {
        showFailure(firstWords, e.text());
        return false;
    }
}

bool CreateSampleTable(const QString& databaseName)
{
    const QString firstWords = QStringLiteral("Create Tables failed.  ");
    if (!nameAccepted(databaseName, firstWords))
        return false;
    try {
        db::Connection c(QStringLiteral("sample_table"));
        c.open(connectionSettings(databaseName.trimmed()));
        // AUTOINCREMENT is accepted only directly after INTEGER PRIMARY KEY, so each variant
        // carries its own primary key clause instead of sharing one in the statement below.
        const QString identity = c.backend() == db::Backend::PostgreSQL
                                     ? QStringLiteral(
                                           "CategoryID INTEGER GENERATED BY DEFAULT AS IDENTITY "
                                           "(START WITH 1 INCREMENT BY 1) NOT NULL PRIMARY KEY")
                                     : QStringLiteral("CategoryID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL");
        const QString picture =
            c.backend() == db::Backend::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
        // There is no IF NOT EXISTS: a second call on the same database ends in the failure
        // message and false.
        c.execute(QStringLiteral("CREATE TABLE Categories (") + identity +
                  QStringLiteral(", CategoryName VARCHAR(15) NOT NULL, Description TEXT NULL, Picture ") + picture +
                  QStringLiteral(" NULL)"));
        return true;
    } catch (const db::Error& e) {
        showFailure(firstWords, e.text());
        return false;
    }
}

QString InstallLocalDatabase()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (StartLocalServer()) {
        // Named variables are needed because the parameters are non-const references, which cannot
        // bind to temporaries.
        QString dataFile = platform::programFile(kLocalDatabase + QStringLiteral(".mdf"));
        QString logFile = platform::programFile(kLocalDatabase + QStringLiteral(".ldf"));
        serverTools().gbLocalDbAttached = AttachLocalDatabase(kLocalDatabase, dataFile, logFile);
    } else {
        ui::msgBox(QStringLiteral("SQL Server MSDE didn't start"));
    }
    // Override cursors stack, so each set needs its restore. The two calls above catch db::Error
    // themselves, so a database failure still reaches this line.
    QApplication::restoreOverrideCursor();
    return QString();
}

// ---------------------------------------------------------------- installer files

void WriteSetupValue(const QString& section, const QString& key, const QString& value)
{
    QSettings ini(setupFile(), QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
    // setValue only changes memory; syncing writes the file now, so the status below reports on
    // the write itself.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        ui::msgBox(QStringLiteral("Error writing INI file"));
}

QString ReadSetupValue(const QString& section, const QString& key)
{
    // QSettings treats a missing file as an empty one without an error, so its absence has to be
    // tested separately.
    if (!QFile::exists(setupFile())) {
        ui::msgBox(QStringLiteral("Can't find setup.iss in current directory"));
        return QString();
    }
    QSettings ini(setupFile(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        ui::msgBox(QStringLiteral("Error reading INI file"));
        return QString();
    }
    const QVariant value = ini.value(section + QLatin1Char('/') + key);
    if (!value.isValid()) {
        ui::msgBox(QStringLiteral("Can't find setup.iss in current directory"));
        return QString();
    }
    return value.toString();
}

QString ReadLogField()
{
    QFile file(platform::programFile(QStringLiteral("LOG.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromLocal8Bit(file.readAll());
    // Dropping the carriage returns first makes a CRLF one separator, not two: "a:b\r\nc:d"
    // becomes "a:b:c:d", whose field 3 is "d". With fewer than four fields, value(3) gives empty
    // text.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char(':'));
    return text.split(QLatin1Char(':')).value(3);
}

// ---------------------------------------------------------------- running a program

void RunAndWait(const QString& program, const QStringList& arguments, int timeLimitMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw std::runtime_error(process.errorString().toStdString());
    QElapsedTimer clock;
    clock.start();
    // waitForFinished also returns false when the process has already ended, for instance while
    // events were being handled; the state check then leaves the loop instead of waiting out the
    // limit. The exit code is not examined, so a normal return says only that the program ended.
    while (!process.waitForFinished(20)) {
        if (process.state() == QProcess::NotRunning)
            break;
        // Other handlers can run inside this call, so state the caller relies on may change before
        // it returns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (clock.elapsed() >= timeLimitMs) {
            process.kill();
            // Gives the killed process up to five seconds to end before the message appears and
            // the QProcess is destroyed.
            process.waitForFinished(5000);
            ui::msgBox(kNoResponseText, ui::Buttons::Ok, ui::Icon::Critical);
            throw std::runtime_error(kNoResponseText.toStdString());
        }
    }
}

}  // namespace shell
