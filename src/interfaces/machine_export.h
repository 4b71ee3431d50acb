#pragma once
// Machine.DBF: this session's attendance summary (tblPAYOUT) in a fixed
// layout of 18 fields, written by position into a file made from the
// template Data2.DBF of the program folder.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace interfaces {

inline const QString kMachineTemplate = QStringLiteral("Data2.DBF");
inline const QString kMachineFile = QStringLiteral("Machine.DBF");

// A code written in an 8-character field: a code of digits only is padded
// with leading zeros to 8 digits, any other is left as it is.
QString eightDigits(const QString& code);

// The template is missing, unreadable or cannot take the layout; the text
// says which and that nothing was written.
class MachineTemplateRefused : public std::runtime_error {
public:
    explicit MachineTemplateRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

struct MachineExportResult {
    int rows = 0;         // summary rows
    int written = 0;      // records in the file; none: no file was written
    QStringList skipped;  // paycodes of rows the file cannot hold
};

using MachineProgress = std::function<void(int done, int total)>;

// Writes one record per summary row. `includeWeeklyOff` counts weekly offs
// with the holidays (field 4) and the paid days (field 14). Rows without a
// period end or with a code longer than its field are not written and are
// named in the result. The file replaces the earlier one only when complete
// and holding at least one record.
// Throws MachineTemplateRefused, dbf::Error and db::Error.
MachineExportResult exportMachine(db::Connection& conn, const QString& folder, bool includeWeeklyOff,
                                  const QDate& today, const MachineProgress& progress = {});

}  // namespace interfaces
