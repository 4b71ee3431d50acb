#pragma once
// The link file the operator names at Next: a DBF file of the program
// folder, restored before each export from the pristine copy made the first
// time (its name with "s" before the extension).
#include <QString>

namespace interfaces {

// Why `name` cannot be a link file: not a plain file name of the program
// folder ending in ".DBF" (case ignored). Empty when it can.
bool isLinkFileName(const QString& name);

// The pristine copy's name: "PAYLINK.DBF" gives "PAYLINKs.dbf".
QString pristineName(const QString& linkFile);

struct LinkFileStep {
    enum class Outcome { Ready, Missing, PermissionDenied, Failed } outcome = Outcome::Ready;
    QString text;  // the failure's text
};

// Makes the pristine copy when there is none, then replaces the link file
// with a copy of it. Names are matched without regard to case.
LinkFileStep restoreLinkFile(const QString& folder, const QString& linkFile);

}  // namespace interfaces
