#pragma once
// The binary .xls workbook: the BIFF records of its workbook stream, from
// which every cell of a sheet is read: a text, a number read in its cell's
// number format by the rule the .xlsx reader follows, a formula's stored
// result (what the sheet shows), a typed TRUE, FALSE or error. A sheet's
// cells are kept one by one as its records give them: the size its
// DIMENSIONS record declares (65,536 rows by 256 columns, whatever it holds)
// sizes nothing.
#include "platform/excel/cells.h"
#include "platform/excel/xls_formula.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace excel::biff {

// A workbook stream (BIFF8, or the older BIFF5) as its globals give it: the
// sheets, their names and where each starts, and what its cells need (the
// table of texts, the number formats, the date system, the code page).
class Book {
public:
    // Throws Error naming `path` for a stream that is no workbook this
    // program reads, one locked by a password, or whose table of texts or
    // code page cannot be read.
    Book(QByteArray stream, const QString& path);

    // The names of the sheets, in workbook order.
    const QStringList& names() const { return names_; }
    // The cells of sheet `index` (of names()) that hold something. A result
    // that cannot be read is an error cell naming the cell, and so is a
    // number stored for a formula that cannot give it, which gives text (as
    // its tokens and the cells they refer to tell; another sheet is read for
    // it only where a formula refers to it). Throws Error for a sheet whose
    // start the globals misplace or that has a cell past IV, and kTooLarge
    // for one whose records give more than kMaxCells cells, before any is
    // kept.
    std::map<CellAt, Cell> cells(int index) const;

private:
    // A BIFF5 text in the workbook's code page.
    QString decoded(QByteArrayView bytes) const;
    // A text standing in a record's `body` from `at`: BIFF8's as every
    // BIFF8 text (running on into the CONTINUE records from `next`), BIFF5's
    // its count then its bytes in the code page.
    std::optional<QString> textIn(const QByteArray& body, qsizetype at, qsizetype next) const;
    // The text of the cell whose record starts at `record`: a text cell's,
    // or the text a formula's result stores after it.
    std::optional<QString> textOf(qsizetype record) const;
    // The place in the table of texts of the text the record at `record`
    // gives; nothing for a record that gives none of them.
    std::optional<qint64> sharedIndex(qsizetype record) const;
    // The cells of sheet `index` as a formula that refers to them sees them.
    SheetCells formulaCells(int index) const;
    // Whether the writer keeps text results: a formula of some sheet
    // stores one that is neither empty nor all spaces (its FORMULA record
    // followed by the STRING of the text), and none that the judge knows
    // gives such a text stores a number. Told once, when first asked.
    bool keepsTexts() const;
    // What the judge of formulas reads of this book; `keepsTexts` tells it
    // whether the writer keeps text results.
    FormulaJudge::Book judgeBook(std::function<std::optional<bool>()> keepsTexts) const;
    // The sheet of this workbook that entry `entry` of the list of sheets
    // names; nothing for another workbook's sheet, or a range of sheets.
    std::optional<int> sheetOf(quint16 entry) const;

    QByteArray stream_;
    QString path_;
    bool biff8_ = true;
    bool from1904_ = false;
    mutable QStringDecoder decoder_;  // BIFF5's code page
    QStringList names_;
    std::vector<qsizetype> starts_;              // where each sheet's records start
    qsizetype globalsEnd_ = 0;                   // past the globals' last record
    std::shared_ptr<const SharedTexts> shared_;  // the table of texts (BIFF8)
    // The workbooks formulas refer to (SUPBOOK): whether each is this one;
    // and the list of sheets (EXTERNSHEET) by which they name a sheet of
    // another: each entry's workbook, first and last sheet.
    std::vector<bool> thisBook_;
    std::vector<std::array<quint16, 3>> sheetList_;
    // Each defined name, where its parsed tokens stand in the stream and
    // their count (none for a name whose record cannot be read).
    std::vector<FormulaJudge::Book::Name> definedNames_;
    CellFormats formats_;
    mutable std::optional<bool> keepsTexts_;
};

// The workbook stream of the binary workbook `path`: "Workbook", or "Book"
// for the older BIFF5. Throws Error for a file past the size bound, a
// container whose sectors cannot be followed, or one with neither stream.
QByteArray workbookStream(const QString& path);

}  // namespace excel::biff
