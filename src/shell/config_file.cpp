/*
 * Turns the connection settings into the lines of Config.ini and back, and builds the database
 * driver's settings from them. Reading the file and taking the fields directly both end in
 * takeLines, so the globals come out the same by either road. The driver settings are built from
 * the globals alone, and WriteConfigFile does not set the connection globals, so one of those two
 * roads must be taken before a changed setting reaches a connection.
 */
#include "shell/config_file.h"

#include "platform/files/safe_save.h"
#include "platform/registry/paths.h"
#include "shell/globals.h"

#include <QFile>
#include <stdexcept>

namespace shell {

QString configFilePath()
{
    return platform::programFile(QStringLiteral("Config.ini"));
}

namespace {

QByteArray fileBytes(const ConnectionFields& f)
{
    // The place in this list is the line number takeLines switches on, so an entry added or moved
    // here needs the same change there.
    const QStringList lines = {
        f.server, f.dsn, f.userId, QString(), f.database, QStringLiteral("0"), QString::number(f.roleIndex)};
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    return bytes;
}

// Takes the lines of the file, the first seven at most, into the globals and
// the fields; returns how many it took.
int takeLines(const QByteArray& bytes, ConnectionFields& f)
{
    g().gintLinesPerPage = 58;
    QList<QByteArray> raw = bytes.split('\n');
    // The end of the last line is no line of its own.
    if (!raw.isEmpty() && raw.constLast().isEmpty())
        raw.removeLast();
    int read = 0;
    bool roleRead = false;
    for (const QByteArray& bytesOfLine : raw) {
        if (read == 7)
            break;
        QString line = QString::fromLocal8Bit(bytesOfLine);
        // Splitting at the line feed leaves the carriage return on the text; kept, it would become
        // part of the host or database name.
        while (line.endsWith('\r'))
            line.chop(1);
        ++read;
        switch (read) {
            case 1:
                g().gstrServerName = f.server = line;
                break;
            case 2:
                g().gstrDSN = f.dsn = line;
                break;
            case 3:
                g().gstrDbUserId = f.userId = line;
                break;
            case 4:
                // An older file may still hold a password; a current one never does.
                if (!line.isEmpty())
                    f.password = line;
                g().gstrDbPassword = f.password;
                break;
            case 5:
                g().gstrDatabaseName = f.database = line;
                break;
            case 6:
                break;
            case 7: {
                bool ok = false;
                const double value = line.trimmed().toDouble(&ok);
                const int index = ok ? int(value) : 0;
                // Only a value of exactly 0 or 1 counts: "1" and "1.0" give index 1 and "Client",
                // while "2", "0.5" or "abc" give index 0 and "Server".
                f.roleIndex = (ok && value == index && (index == 0 || index == 1)) ? index : 0;
                g().gstrWorkstationRole = (ok && value != 0 && f.roleIndex == 1) ? "Client" : "Server";
                roleRead = true;
                break;
            }
        }
    }
    if (read >= 6 && !roleRead) {
        f.roleIndex = 0;
        g().gstrWorkstationRole = "Server";
    }
    return read;
}

}  // namespace

void WriteConfigFile(const ConnectionFields& f)
{
    g().gintLinesPerPage = 58;
    const QByteArray bytes = fileBytes(f);
    QFile kept(configFilePath());
    if (kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes)
        return;
    kept.close();
    files::saveWhole(configFilePath(), bytes);
}

int ReadConfigFile(ConnectionFields& f)
{
    QFile file(configFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        g().gintLinesPerPage = 58;
        return 0;
    }
    return takeLines(file.readAll(), f);
}

void TakeConnectionFields(ConnectionFields& f)
{
    // Goes through the file's own bytes, so the text passes the same local 8-bit conversion as on
    // disk. The password line is empty there, so the typed password stays in the fields and
    // reaches its global.
    takeLines(fileBytes(f), f);
}

db::Backend configuredBackend()
{
    // Any other text, an empty one included, selects SQLite.
    const QString dsn = g().gstrDSN.trimmed();
    if (dsn.compare("PostgreSQL", Qt::CaseInsensitive) == 0 || dsn.compare("Postgres", Qt::CaseInsensitive) == 0)
        return db::Backend::PostgreSQL;
    return db::Backend::SQLite;
}

db::Settings connectionSettings(const QString& databaseName)
{
    db::Settings s;
    s.backend = configuredBackend();
    QString host = g().gstrServerName.trimmed();
    // "db1:5433" gives host db1 and port 5433. When the part after the colon is no number, the
    // whole text stays the host and the port is left as it was.
    const int colon = host.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            s.port = port;
            host = host.left(colon);
        }
    }
    s.host = host;
    s.user = g().gstrDbUserId;
    s.password = g().gstrDbPassword;
    s.database = databaseName.trimmed();
    s.sqliteFolder = platform::programFolder();
    return s;
}

}  // namespace shell
