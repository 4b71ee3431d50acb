#pragma once
// Reads one sheet of an Excel workbook as a table: the first row gives the
// column names, every later row one record. Both workbook formats are read,
// .xlsx (a zip of XML parts) and the older binary .xls; which one a file is
// is told by its content, not its name.
#include "platform/excel/cells.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace excel {

struct Record {
    int sheetRow = 0;  // the row's number in the sheet, counting from 1
    // The cells that hold something, by column (from 0) in column order; a
    // sheet's far corner costs nothing.
    std::vector<std::pair<int, Cell>> cells;
    // One past the last column that holds something.
    int width() const { return cells.empty() ? 0 : cells.back().first + 1; }
};

struct Sheet {
    QString name;  // as the workbook spells it
    QStringList columns;
    std::vector<Record> records;

    // The index of a column, found without regard to case; -1 when missing.
    int column(const QString& name) const;
    // The cell of a record in a column (an empty cell beyond the record's end
    // or for a missing column).
    const Cell& cell(const Record& record, int column) const;
};

// The names of the workbook's sheets, in workbook order. Throws Error.
QStringList sheetNames(const QString& path);
// The sheet whose name matches without regard to case. Rows with no value at
// all are left out. Throws Error for an unreadable file or a missing sheet,
// and for a workbook that names a cell beyond XFD1048576 (an .xls beyond
// IV65536), whose sheet holds more than kMaxCells cells, or whose .xlsx
// part is past the bounds on its size, its nesting or its elements (cells.h).
Sheet readSheet(const QString& path, const QString& sheetName);

}  // namespace excel
