#include "interfaces/pay_master_import.h"

#include "paybook/heads.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/excel/workbook.h"
#include "platform/script/rounding.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace interfaces {

namespace {

QString book()
{
    return shell::payBookTable(QStringLiteral("pay_master"));
}

const db::Column* payMasterColumn(const QString& name)
{
    const db::Table* t = db::Schema::instance().find(QStringLiteral("pay_master"));
    return t ? t->column(name) : nullptr;
}

struct Problem {
    int sheetRow;
    QString paycode;
    QString column;
    QString cause;
};

// The basic, allowance and earning heads' rates: what a month pays, never
// below nothing. A deduction head's amount may be negative (a refund).
bool isRate(const QString& column)
{
    static const QSet<QString> rates = [] {
        QSet<QString> r = {"VBASIC", "VDA_RATE", "VHRA_RATE", "VCONV_RATE", "VMED_RATE"};
        for (int i = 1; i <= 10; ++i)
            r.insert(paybook::earningHead(i).rate.toUpper());
        return r;
    }();
    return rates.contains(column.toUpper());
}

// The columns that hold an account or a statutory number: what the
// employee is known by at the bank and the funds, never an amount. The
// paycode is the row's own key and is not among them.
bool isIdentifier(const QString& column)
{
    static const QSet<QString> identifiers = {"VBANKACC", "VCPF_NO", "VPF_NO", "VESI_NO", "VPAN_NO"};
    return identifiers.contains(column.toUpper());
}

// A record's cell as the import takes it. A lookup that lands on a cell not
// typed yet gives 0, and that 0 is what the file stores as the formula's
// result, whether the sheet shows it or nothing. No account or statutory
// number is 0, so there a formula's 0 reads as the blank cell it stands
// for, and the row is paid as one with no account is. A typed 0 is what
// the clerk typed, and stays.
const excel::Cell& importedCell(const excel::Sheet& sheet, const excel::Record& record, int at, const QString& column)
{
    static const excel::Cell blank;
    const excel::Cell& cell = sheet.cell(record, at);
    if (cell.formula == excel::Cell::Formula::Result && cell.isNumber() && cell.numberValue == 0 &&
        isIdentifier(column))
        return blank;
    return cell;
}

// One cell's value for its column, or the cause it cannot be stored.
QVariant valueFor(const excel::Cell& cell, const QString& column, QString* cause)
{
    const db::Column* c = payMasterColumn(column);
    const bool number = c && (c->type == db::Type::Decimal || c->type == db::Type::Integer);
    const bool flag = column.endsWith(u"_ALLOWED", Qt::CaseInsensitive);
    // Taken as empty, it would import as 0 or "N" what the sheet shows as
    // 25,001 or "Y".
    if ((number || flag) && cell.formulaWithoutResult()) {
        *cause = QStringLiteral("holds a formula whose result the workbook does not hold");
        return {};
    }
    if ((number || flag) && cell.formulaWithEmptyText()) {
        *cause = QStringLiteral("holds a formula whose stored result is empty text; the column needs %1")
                     .arg(number ? QStringLiteral("a number") : QStringLiteral("Y or N"));
        return {};
    }
    if (cell.isError()) {
        // Never taken for an empty cell, which would import as 0 or blank. A
        // formula's text may be a number's ("12000"), so that one is not said
        // to be no number.
        *cause = (number && !cell.formulaWithNumberForText() ? QStringLiteral("is not a number (%1)")
                                                             : QStringLiteral("cannot be read (%1)"))
                     .arg(cell.toText());
        return {};
    }
    const QString text = cell.toText();
    if (flag) {
        const QString flag = text.trimmed().toUpper();
        if (flag.isEmpty())
            return QStringLiteral("N");
        if (flag != u"Y" && flag != u"N")
            *cause = QStringLiteral("must be Y or N");
        return flag;
    }
    if (number) {
        if (text.trimmed().isEmpty())
            return c->type == db::Type::Integer ? QVariant() : QVariant(0.0);
        static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
        if (!cell.isNumber() && !number.match(text.trimmed()).hasMatch()) {
            *cause = QStringLiteral("is not a number");
            return {};
        }
        double v = cell.isNumber() ? cell.numberValue : text.trimmed().toDouble();
        if (c->type == db::Type::Integer) {
            if (v != std::floor(v) || std::fabs(v) > 2147483647.0)
                *cause = QStringLiteral("is not a whole number");
            return static_cast<qlonglong>(v);
        }
        if (v < 0 && isRate(column))
            *cause = QStringLiteral("must not be negative");
        // Rounded as every stored amount is, so both back ends keep the same
        // figure; a value that rounds up past the column's digits is refused.
        v = script::roundHalfAway(v, c->scale);
        if (std::fabs(v) >= std::pow(10.0, c->size - c->scale))
            *cause = QStringLiteral("is too large for its column");
        return v;
    }
    if (c && c->size > 0 && text.size() > c->size)
        *cause = QStringLiteral("is longer than %1 characters").arg(c->size);
    return text;
}

// Why formula cells were refused, for the word on storing their results.
struct Formulas {
    bool withoutResult = false;  // the file holds no result
    bool numberForText = false;  // a number stands for a formula's text
    bool emptyText = false;      // the stored result is the empty text

    void note(const excel::Cell& cell)
    {
        withoutResult = withoutResult || cell.formulaWithoutResult();
        numberForText = numberForText || cell.formulaWithNumberForText();
        emptyText = emptyText || cell.formulaWithEmptyText();
    }
};

QString refusalText(const QString& file, const std::vector<Problem>& problems, const Formulas& formulas)
{
    QStringList lines = {QStringLiteral("Nothing was imported from %1. These rows of the sheet %2 need correcting:")
                             .arg(file, kImportSheet)};
    const int shown = std::min(static_cast<int>(problems.size()), kListedProblems);
    for (int i = 0; i < shown; ++i) {
        const Problem& p = problems[static_cast<std::size_t>(i)];
        // A paycode the cell does not give is left out rather than shown blank.
        lines << QStringLiteral("Row %1%2%3: %4")
                     .arg(p.sheetRow)
                     .arg(p.paycode.isEmpty() ? QString() : QStringLiteral(", paycode ") + p.paycode,
                          p.column.isEmpty() ? QString() : QStringLiteral(", ") + p.column, p.cause);
    }
    if (static_cast<int>(problems.size()) > shown)
        lines << QStringLiteral("... and %1 more.").arg(problems.size() - static_cast<std::size_t>(shown));
    // Some writers store no results, a number for a text result, or the
    // empty text for every formula: the sheet may show a value the file does
    // not hold. Saving as .xls again stores a number for a text again, so
    // what is advised is what works: an .xlsx keeps every result.
    if (formulas.withoutResult)
        lines << QStringLiteral("The program that wrote the workbook stored some formulas without their results.");
    if (formulas.numberForText)
        lines << QStringLiteral(
            "The program that wrote the workbook stored a number in place of the text some formulas give; some "
            "spreadsheet programs do so each time they save an .xls.");
    if (formulas.withoutResult || formulas.numberForText)
        lines << QStringLiteral(
            "Open the workbook in a spreadsheet program and save it there as an .xlsx workbook, then import that, "
            "or type the values in place of those formulas.");
    else if (formulas.emptyText)
        lines << QStringLiteral(
            "If the sheet shows a value in such a cell, the program that wrote the workbook did not store it: open "
            "the workbook in a spreadsheet program and save it there, and the results are stored with their "
            "formulas.");
    return lines.join(u'\n');
}

}  // namespace

const QStringList& importedColumns()
{
    static const QStringList columns = [] {
        QStringList c = {"PayCode", "VBASIC",   "VBankAcc",  "VCPF_NO",    "VPF_NO",   "VESI_NO",
                         "VPAN_NO", "VDA_RATE", "VHRA_RATE", "VCONV_RATE", "VMED_RATE"};
        for (int i = 1; i <= 10; ++i)
            c << paybook::earningHead(i).rate;
        c << QStringLiteral("PF_ALLOWED") << QStringLiteral("ESI_ALLOWED");
        for (int i = 1; i <= 10; ++i)
            c << paybook::deductionHead(i).rate;
        return c;
    }();
    return columns;
}

const QStringList& templateColumns()
{
    static const QStringList columns = [] {
        QStringList c = {"VEmployeeType", "VDA_F", "VHRA_F", "VCONV_F", "VMED_F", "VOT_RATE", "VOT_FLAG"};
        for (int i = 1; i <= 10; ++i)
            c << paybook::earningHead(i).code;
        c << QStringList{"VPF_ALLOWED", "BONUS_ALLOWED", "GRADUTY_ALLOWED", "PROF_TAX_ALLOWED"};
        for (int i = 1; i <= 10; ++i)
            c << paybook::deductionHead(i).code;
        c << QStringList{"VTDS_RATE", "VTDS_F", "Vbankcode"};
        for (int i = 1; i <= 5; ++i)
            c << QStringLiteral("Remark%1").arg(i);
        c << QStringList{"VPF_Per", "FlatVPF", "WealFair_Allowed", "PFApplicableFrom", "ESIApplicableFrom"};
        return c;
    }();
    return columns;
}

QString missingColumnsQuestion(const QString& file, const QStringList& missing)
{
    return QStringLiteral("The sheet %1 of %2 has no column %3. Import its rows with %4 at the pay master's default?")
        .arg(kImportSheet, file, missing.join(QStringLiteral(", ")),
             missing.size() == 1 ? QStringLiteral("that column") : QStringLiteral("those columns"));
}

bool hasImportTemplate(db::Connection& conn)
{
    return conn.exists("SELECT 1 FROM " + book() + " WHERE PAYCODE = ?", {kTemplatePaycode});
}

std::optional<int> importPayMaster(db::Connection& conn, const QString& path, const MissingColumnsQuestion& goOn,
                                   const std::function<void(const QString& paycode)>& progress,
                                   const db::Fragment& employees)
{
    const QString file = QFileInfo(path).fileName();
    const auto templ = conn.queryRow("SELECT * FROM " + book() + " WHERE PAYCODE = ?", {kTemplatePaycode});
    if (!templ)
        throw ImportRefused(QStringLiteral("The pay book holds no template row %1.").arg(kTemplatePaycode));

    excel::Sheet sheet;
    try {
        sheet = excel::readSheet(path, kImportSheet);
    } catch (const excel::Error& e) {
        throw ImportRefused(e.text());
    }
    // Without paycodes there is nothing to import.
    if (sheet.column(importedColumns().first()) < 0)
        throw ImportRefused(QStringLiteral("Nothing was imported: the sheet %1 of %2 has no column %3.")
                                .arg(sheet.name, file, importedColumns().first()));
    // Another missing column keeps the table's default; the operator is asked
    // first, so a misspelt heading does not lose a column without a word.
    QStringList missing;
    QStringList columns = {"PAYCODE", "VPaymentby"};
    std::vector<int> at;  // the sheet's column of each imported column present
    at.push_back(sheet.column(importedColumns().first()));
    for (int i = 1; i < importedColumns().size(); ++i) {
        const QString& c = importedColumns().at(i);
        if (sheet.column(c) < 0) {
            missing << c;
            continue;
        }
        at.push_back(sheet.column(c));
        columns << c;
    }
    const int fromSheet = int(columns.size());
    columns << templateColumns();

    std::vector<Problem> problems;
    Formulas refusedFormulas;
    std::vector<db::Params> rows;
    QSet<QString> seen;
    // Paycodes match as the database matches them: without regard to case.
    QSet<QString> held;
    conn.each("SELECT PAYCODE FROM " + book(), {},
              [&](const db::RowView& r) { held.insert(r.text(0).trimmed().toUpper()); });
    // The employees the import may write for, when not every one.
    const std::optional<QSet<QString>> reached = shell::paycodeKeysOf(conn, employees);
    const QString paymentOfTemplate = templ->text("VPaymentby");
    for (const excel::Record& record : sheet.records) {
        const excel::Cell& code = sheet.cell(record, at[0]);
        const QString paycode = code.isError() ? QString() : code.toText().trimmed();
        if (paycode.isEmpty() && !code.isError())
            continue;
        auto bad = [&](const QString& column, const QString& cause) {
            problems.push_back({record.sheetRow, paycode, column, cause});
        };
        if (code.isError()) {
            bad(importedColumns().first(), QStringLiteral("cannot be read (%1)").arg(code.toText()));
            refusedFormulas.note(code);
        } else if (paycode.size() > 8)
            bad(QString(), QStringLiteral("a paycode has at most 8 characters"));
        else if (seen.contains(paycode.toUpper()))
            bad(QString(), QStringLiteral("the paycode is in the sheet twice"));
        else if (held.contains(paycode.toUpper()))
            bad(QString(), QStringLiteral("the paycode has a pay master already"));
        else if (reached && !reached->contains(paycode.toUpper()))
            bad(QString(), QStringLiteral("the employee is outside your companies and departments"));
        seen.insert(paycode.toUpper());

        const QString account = importedCell(sheet, record, sheet.column("VBankAcc"), "VBankAcc").toText();
        db::Params values = {paycode, account.trimmed().isEmpty() ? QVariant(paymentOfTemplate) : QVariant("B")};
        for (int i = 2; i < fromSheet; ++i) {
            const QString& column = columns.at(i);
            QString cause;
            const excel::Cell& cell = importedCell(sheet, record, at[static_cast<std::size_t>(i - 1)], column);
            values << valueFor(cell, column, &cause);
            if (!cause.isEmpty()) {
                bad(column, cause);
                refusedFormulas.note(cell);
            }
        }
        for (const QString& c : templateColumns())
            values << templ->value(c);
        rows.push_back(std::move(values));
    }
    if (!problems.empty())
        throw ImportRefused(refusalText(file, problems, refusedFormulas));
    if (rows.empty())
        throw ImportRefused(QStringLiteral("Nothing was imported: the sheet %1 of %2 holds no row with a %3.")
                                .arg(sheet.name, file, importedColumns().first()));
    if (!missing.isEmpty() && !goOn(missing))
        return std::nullopt;

    db::Transaction tx(conn);
    // The rows go in bulk; amounts are stored as the database layer stores
    // every amount, and a row the database refuses names its paycode.
    db::BulkInsert insert(conn, book(), columns);
    for (const db::Params& values : rows) {
        if (progress)
            progress(values.first().toString());
        insert.add(values);
    }
    insert.flush();
    tx.commit();
    return static_cast<int>(rows.size());
}

}  // namespace interfaces
