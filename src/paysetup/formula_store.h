#pragma once
// The pay formulas kept in the database: the source the formula engine reads
// them from during one caller's run, and the editor's reads and writes.
#include "paysetup/formula_engine.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace paysetup {

// Every stored formula, read in one query the first time one is asked for and
// kept for the life of this object. A caller makes one for its run (a pay run
// prices every formula head of thousands of employees) and drops it after, so
// the next run sees the formulas as edited meanwhile.
class PayFormulaStore : public FormulaSource {
public:
    // How a table that cannot be read is raised.
    enum class Unreadable {
        // As a fault of the formula being prepared (kFormulaTableUnreadable),
        // for the editor and the reports, which show formula faults.
        FormulaFault,
        // As the database error it is (db::Error, with the server's code),
        // for a run that writes: the run is undone and says so.
        DatabaseError,
    };
    explicit PayFormulaStore(db::Connection& conn, Unreadable unreadable = Unreadable::FormulaFault)
        : conn_(conn), unreadable_(unreadable)
    {
    }
    std::optional<QString> formulaText(QChar code) override;

    // How often the table has been read; once per run.
    int reads() const { return reads_; }

private:
    db::Connection& conn_;
    Unreadable unreadable_;
    std::optional<QHash<QChar, QString>> formulas_;
    int reads_ = 0;
};

// The codes in use, in order.
QStringList storedFormulaCodes(db::Connection& conn);
// The stored text of one code, trimmed; nothing when no formula has it.
std::optional<QString> storedFormula(db::Connection& conn, const QString& code);
// Stores a new formula. Throws db::Error (a code already in use included).
void insertFormula(db::Connection& conn, const QString& code, const QString& text);
// Changes a stored formula; false when no formula has the code (any longer).
bool updateFormula(db::Connection& conn, const QString& code, const QString& text);

}  // namespace paysetup
