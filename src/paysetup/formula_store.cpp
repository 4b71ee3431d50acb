/*
 * Reads and writes the pay_formula table. PayFormulaStore loads all rows on the first request and
 * answers later ones from memory, while the free functions query the database at every call and
 * let db::Error pass to their caller.
 */
#include "paysetup/formula_store.h"

namespace paysetup {

std::optional<QString> PayFormulaStore::formulaText(QChar code)
{
    if (!formulas_) {
        // Filled aside and moved into formulas_ after the loop, so a read that breaks off halfway
        // leaves no partial table behind.
        QHash<QChar, QString> read;
        try {
            ++reads_;
            for (const db::Row& row : conn_.query(QStringLiteral("SELECT CODE, FORM FROM pay_formula"))) {
                const QString c = row.text(QStringLiteral("CODE")).trimmed().toUpper();
                // Lookups come by single character, so a blank or longer code could not be asked
                // for and is skipped. Codes differing only in case share one key, and the row read
                // last wins.
                if (c.size() == 1)
                    read.insert(c[0], row.text(QStringLiteral("FORM")));
            }
        } catch (const db::Error& e) {
            // Not remembered: the next formula asked for tries again.
            if (unreadable_ == Unreadable::DatabaseError)
                throw;
            throw FormulaError(kFormulaTableUnreadable, e.text());
        }
        formulas_ = std::move(read);
    }
    const auto found = formulas_->constFind(code.toUpper());
    if (found == formulas_->constEnd())
        return std::nullopt;
    return *found;
}

QStringList storedFormulaCodes(db::Connection& conn)
{
    QStringList codes;
    for (const db::Row& row : conn.query(QStringLiteral("SELECT CODE FROM pay_formula ORDER BY CODE")))
        codes << row.text(0).trimmed();
    return codes;
}

std::optional<QString> storedFormula(db::Connection& conn, const QString& code)
{
    const auto row = conn.queryRow(QStringLiteral("SELECT FORM FROM pay_formula WHERE CODE = ?"), {code.trimmed()});
    if (!row)
        return std::nullopt;
    return row->text(0).trimmed();
}

void insertFormula(db::Connection& conn, const QString& code, const QString& text)
{
    conn.execute(QStringLiteral("INSERT INTO pay_formula (CODE, FORM) VALUES (?, ?)"), {code, text});
}

bool updateFormula(db::Connection& conn, const QString& code, const QString& text)
{
    return conn.execute(QStringLiteral("UPDATE pay_formula SET FORM = ? WHERE CODE = ?"), {text, code}) > 0;
}

}  // namespace paysetup
