#pragma once
// The .xlsx workbook: a zip of XML parts. The workbook part names the sheets
// and the part of each, the shared strings part holds the table of texts,
// the styles part the number format of each cell format, and a sheet's part
// its cells: a text, a number read in its cell's number format by the rule
// the .xls reader follows, a formula's stored result (what the sheet shows),
// a TRUE, FALSE or error. Every part is read within the bounds in cells.h.
#include "platform/excel/cells.h"

#include <quazip.h>

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace excel::xlsx {

class Book {
public:
    // Throws Error naming `path` for a file that is no zip, or whose
    // workbook part or its relationships are missing or damaged.
    explicit Book(const QString& path);

    // The names of the sheets, in workbook order.
    const QStringList& names() const { return names_; }
    // The cells of sheet `index` (of names()) that hold something. Throws
    // Error for a damaged part or a cell beyond XFD1048576, and kTooLarge
    // for a part past the bounds on its size, its nesting or its elements.
    std::map<CellAt, Cell> cells(int index);

private:
    void readWorkbook();
    // Refuses a sheet's part of more cells than a sheet may hold before any
    // is kept: counts, as the .xls reader does, the cells the read would
    // keep (those with a value, a formula or an inline text), and refuses
    // as soon as the count passes kMaxCells.
    void checkCells(const QString& partName);
    void readSharedStrings();
    void readStyles();
    // The cell a value of the type `type` gives (t="s", "str", "b", ...).
    Cell cellOf(const QString& type, const QString& value, const QString& inlineText) const;
    [[noreturn]] void badReference(const QString& partName, const QString& ref) const;

    QString path_;
    QuaZip zip_;
    QStringList names_;
    std::vector<QString> parts_;                 // the part of each sheet
    std::shared_ptr<const SharedTexts> shared_;  // the table of texts
    QString stylesPart_;
    CellFormats formats_;
    bool calculateOnOpening_ = false;
    bool from1904_ = false;
};

}  // namespace excel::xlsx
