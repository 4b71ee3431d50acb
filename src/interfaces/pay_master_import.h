#pragma once
// Adds pay structures in bulk from the sheet "Pay_Master" of an Excel
// workbook (.xlsx or .xls) to the login's pay book. Rates, account and
// statutory numbers and the PF and ESI switches come from the sheet; every
// other setting from the template row of paycode "9999" of the same book.
// Every row is checked before anything is written, and the rows are written
// in one transaction: a sheet is imported whole or not at all.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace interfaces {

inline const QString kImportSheet = QStringLiteral("Pay_Master");
inline const QString kTemplatePaycode = QStringLiteral("9999");

// The sheet columns the import reads, in the order it reads them.
const QStringList& importedColumns();
// The template's columns a new row copies.
const QStringList& templateColumns();

// Whether the login's book holds the template row.
bool hasImportTemplate(db::Connection& conn);

// Why an import wrote nothing: an unreadable workbook, a missing sheet or
// column, or rows that need correcting. The text is shown as it is.
class ImportRefused : public std::runtime_error {
public:
    explicit ImportRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// The most bad rows an import refusal lists before saying how many more:
// few enough that its box, with the advice after the list and its OK, fits
// a laptop's screen of 1366 x 768 when each of them takes two lines there.
inline constexpr int kListedProblems = 10;

// Asked once, after every row passed its checks and before anything is
// written, when the sheet lacks columns other than PayCode: true imports the
// rows with those columns at the pay master's defaults.
using MissingColumnsQuestion = std::function<bool(const QStringList& missing)>;

// The question's text for the missing columns of the sheet in `file`.
QString missingColumnsQuestion(const QString& file, const QStringList& missing);

// Imports the workbook; returns the number of rows added, or nothing when the
// operator declined the missing columns (nothing written). `progress` is told
// each paycode as it is written. Amounts with more decimals than their column
// keeps are rounded half away from zero. A paycode of no employee among
// `employees` (a condition on tblEmployee's columns: the window hands it the
// login's, when the login does not reach everyone) is a row to correct. A
// sheet with no row to import is refused. Throws ImportRefused (nothing
// written) or db::Error (rolled back).
std::optional<int> importPayMaster(db::Connection& conn, const QString& path, const MissingColumnsQuestion& goOn,
                                   const std::function<void(const QString& paycode)>& progress,
                                   const db::Fragment& employees);

}  // namespace interfaces
