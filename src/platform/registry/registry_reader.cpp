/*
 * Keeps settings as lines of one INI file and finds them by section and name without regard to
 * case. Reading and writing both first see to it that the file exists and then load it whole;
 * nothing is held between calls. A write changes or adds one line in memory and saves the entire
 * text again.
 */
#include "platform/registry/registry_reader.h"

#include "platform/files/safe_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <utility>
#include <vector>

namespace platform {
namespace {

QString sectionName(RootKey root, const QString& keyPath)
{
    return (root == RootKey::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER\\")
                                         : QStringLiteral("HKEY_LOCAL_MACHINE\\")) +
           keyPath;
}

// A file that cannot be opened gives no lines, just like an empty one.
std::vector<QString> readLines(const QString& file)
{
    std::vector<QString> lines;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd())
            lines.push_back(in.readLine());
    }
    return lines;
}

// Writes the hive whole or not at all. Like the registry's own writes, a
// value that cannot be stored is silently not kept.
void saveQuietly(const QString& file, const QString& text)
{
    try {
        files::saveWhole(file, text.toUtf8());
    } catch (const files::Error&) {
    }
}

}  // namespace

QString RegistryReader::hiveFile()
{
    const QByteArray env = qgetenv("PAYROLL_REGISTRY");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("CarrowbyPayroll/registry.ini"));
}

void RegistryReader::ensureFreshInstall()
{
    const QString file = hiveFile();
    // An existing file is left alone, even one without the short-date setting.
    if (QFile::exists(file))
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString text = "[" + sectionName(RootKey::CurrentUser, QStringLiteral("Control Panel\\international")) +
                         "]\nsShortDate=dd/MM/yyyy\n";
    saveQuietly(file, text);
}

bool RegistryReader::ReadValue(RootKey root, const QString& keyPath, const QString& valueName, QString& out) const
{
    ensureFreshInstall();
    const QString wanted = sectionName(root, keyPath);
    bool inSection = false;
    for (const QString& raw : readLines(hiveFile())) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            // The brackets are cut off before comparing, so [hkey_current_user\A] matches key path
            // A under CurrentUser.
            inSection = line.mid(1, line.size() - 2).compare(wanted, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // The first equals sign splits the line, so a value may hold more of them; a line without
        // one, or with nothing before it, is skipped.
        const int eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed().compare(valueName, Qt::CaseInsensitive) == 0) {
            out = line.mid(eq + 1).trimmed();
            return true;
        }
    }
    return false;
}

void RegistryReader::WriteValue(RootKey root, const QString& keyPath, const QString& valueName,
                                const QString& value) const
{
    ensureFreshInstall();
    const QString wanted = sectionName(root, keyPath);
    std::vector<QString> lines = readLines(hiveFile());
    int sectionStart = -1;
    bool written = false;
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            // The next section starts here, so the wanted one ended without the value. Inserting
            // before this header keeps the new line in its own section.
            if (sectionStart >= 0) {
                lines.insert(lines.begin() + i, valueName + "=" + value);
                written = true;
                break;
            }
            if (line.mid(1, line.size() - 2).compare(wanted, Qt::CaseInsensitive) == 0)
                sectionStart = int(i);
            continue;
        }
        const int eq = line.indexOf('=');
        if (sectionStart >= 0 && eq > 0 && line.left(eq).trimmed().compare(valueName, Qt::CaseInsensitive) == 0) {
            lines[i] = valueName + "=" + value;
            written = true;
        }
    }
    // Either the section is missing, or it is the last one and ran to the end of the file without
    // the value. Appending puts the line in the right section in both cases.
    if (!written) {
        if (sectionStart < 0)
            lines.push_back("[" + wanted + "]");
        lines.push_back(valueName + "=" + value);
    }
    QString text;
    for (const auto& l : lines)
        text += l + u'\n';
    saveQuietly(hiveFile(), text);
}

}  // namespace platform
