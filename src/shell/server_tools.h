#pragma once
// Set-up tools for a database on the session's own back end, for an
// installer's INI file and log, for running a program and for the registry
// hive. Nothing in the running program calls them; each answers False or
// empty text after saying what went wrong, and none ends the program.
#include "platform/registry/registry_reader.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

namespace shell {

struct ServerToolsState {
    // Nothing sets the login: the tools use the session's own.
    QString gstrLocalLogin;
    QString gstrLocalPassword;
    bool gbLocalServerInstalled = false;
    bool gbLocalDbAttached = false;
};
ServerToolsState& serverTools();
void resetServerTools();

// The tools' own database.
inline const QString kLocalDatabase = QStringLiteral("KqdDB");

// Access to the registry hive by key handles.
class RegAccess {
public:
    using RootKey = platform::RootKey;
    static constexpr long kKeyRead = 0x20019;
    static constexpr long kKeyWrite = 0x20006;

    // The value's text, trimmed; the default (or an invalid value) when the
    // value is not there. Without a handle the key is opened and closed here.
    QVariant GetRegSetting(const QString& valueName, long keyHandle = 0, RootKey root = RootKey::CurrentUser,
                           const QString& subKey = QString(), long reserved = 0,
                           const QVariant& defaultValue = QVariant());
    // 0 when written.
    long SetRegSetting(const QString& valueName, const QString& data, long keyHandle = 0,
                       RootKey root = RootKey::CurrentUser, const QString& subKey = QString(), long reserved = 0);
    // A handle for root\subKey; 0 on any error.
    long OpenRegKey(RootKey root, const QString& subKey = QString(), long access = kKeyRead, long reserved = 0);
    long CloseRegKey(long keyHandle);

private:
    struct Key {
        RootKey root;
        QString path;
        long access;
    };
    std::map<long, Key> keys_;
    long next_ = 1;
};

// Whether the local server's version is recorded in the hive; sets
// gbLocalServerInstalled.
void IsLocalServerInstalled();

// The back end's server through gcnMaster, opened when it is not yet.
bool StartLocalServer();
// True when the database exists or has been made with every declared table.
// The file paths are not used: the back end places its own files.
bool AttachLocalDatabase(const QString& databaseName, QString& dataFile, QString& logFile);
// Closes the program's connections to the database.
bool DetachLocalDatabase(const QString& databaseName);
bool RemoveLocalDatabase(const QString& databaseName);
// An empty database; the back end chooses where its files go.
bool CreateLocalDatabase(const QString& databaseName, const QString& folder);
// The sample table Categories in the database.
bool CreateSampleTable(const QString& databaseName);
// Starts the server and attaches KqdDB; sets gbLocalDbAttached. Empty text.
QString InstallLocalDatabase();

// setup.iss in the current directory.
void WriteSetupValue(const QString& section, const QString& key, const QString& value);
QString ReadSetupValue(const QString& section, const QString& key);

// The fourth ":"-separated field of LOG.txt in the program folder, its line
// breaks counting as separators.
QString ReadLogField();

// Runs the program with its arguments (no shell) and waits, keeping the
// window responsive. On the time limit the process is ended, the operator
// told, and std::runtime_error thrown; also when it cannot start.
void RunAndWait(const QString& program, const QStringList& arguments = {}, int timeLimitMs = 10 * 60 * 1000);
inline const QString kNoResponseText =
    QStringLiteral("There is no response from the command line statement.  Process Terminated");

}  // namespace shell
