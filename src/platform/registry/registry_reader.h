#pragma once
// Stands in for the user's registry hive: an INI file with one section per key
// path. A fresh install holds the short-date setting the program requires.
#include <QString>

namespace platform {

enum class RootKey { CurrentUser, LocalMachine };

class RegistryReader {
public:
    // The file that stands for the hive: PAYROLL_REGISTRY, or the user's
    // configuration folder.
    static QString hiveFile();

    // True when the value exists; its text goes into `out`.
    bool ReadValue(RootKey root, const QString& keyPath, const QString& valueName, QString& out) const;
    void WriteValue(RootKey root, const QString& keyPath, const QString& valueName, const QString& value) const;

private:
    static void ensureFreshInstall();
};

}  // namespace platform
