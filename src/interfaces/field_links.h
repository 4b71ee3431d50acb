#pragma once
// Field links: the summary's columns (or formulas over them) linked to the
// fields of the operator's link file, stored in tbllink, and the transfer
// that writes every summary row into the link file through them and the
// file's records into OUTPUT.TXT.
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/dbf/table.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace interfaces {

inline const QString kLinkSeparator = QStringLiteral("<--->");
inline const QString kOutputText = QStringLiteral("OUTPUT.TXT");
constexpr int kMaxLinks = 50;

// The type names the link checks compare: "adChar", "adNumber",
// "adDBTimeStamp", or empty for a type neither side shares.
QString FieldType(db::Type type);
QString FieldType(const dbf::Field& field);

struct Link {
    QString source;  // a summary column, or a formula of them
    QString dest;    // a field of the link file
};
QString linkItem(const Link& link);
// The source is the text before the item's first "<", the destination the
// text after its first ">".
Link parseLinkItem(const QString& item);
bool isFormula(const QString& source);
// PAYCODE or EMPCD: the link that names the employee's key.
bool isKeySource(const QString& source);

// A formula cut at its operators: the first piece, then each operator with
// the piece after it, applied strictly left to right.
struct FormulaStep {
    QChar op;  // '+' for the first piece
    QString column;
};
std::vector<FormulaStep> formulaSteps(const QString& source);

// Why a link cannot be added; empty when it can.
QString checkNewLink(const QString& source, const QString& dest);

// The stored links of `linkFile` (the file's name, matched without regard
// to case), in their order; nothing when the stored links are of another file.
std::vector<Link> storedLinks(db::Connection& conn, const QString& linkFile);

enum class SaveOutcome { TooMany, StoppedByNo, Saved };
// Asks a Yes/No question; true for Yes.
using AskFn = std::function<bool(const QString& question)>;
// Stores the items as the links of `file` (the link file's path) in one
// transaction, replacing the stored ones. A link whose type or width does
// not match is asked about: Yes leaves it out, No stops the save with the
// links before it stored. More than kMaxLinks items change nothing.
SaveOutcome saveLinks(db::Connection& conn, const QStringList& items, const QString& file, const AskFn& ask);

// The answer to the delimiter question: "N" none, "S" one blank, any other
// answer itself.
QString delimiterOf(const QString& answer);

// A transfer that cannot be made; the text names what is wrong and says that
// nothing was written.
class TransferRefused : public std::runtime_error {
public:
    explicit TransferRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

using TransferProgress = std::function<void(int done, int total)>;

// Adds one record per summary row to the link file `linkFile` of `folder`
// and sets every linked field of the records that carry the row's key, then
// writes the file's records to OUTPUT.TXT, each field followed by
// `delimiter`. Both files are replaced only when everything is written.
// Gives the summary rows transferred. Throws TransferRefused, dbf::Error and
// db::Error.
int transferLinks(db::Connection& conn, const QString& folder, const QString& linkFile, const QString& delimiter,
                  const TransferProgress& progress = {});

}  // namespace interfaces
