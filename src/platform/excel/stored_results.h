#pragma once
// The binary .xls workbook's compound file, and the cells of a sheet that
// are read here rather than by freexl, from the sheet's own BIFF records in
// the workbook stream: a formula's stored result (what the sheet shows,
// where freexl gives nothing), a typed TRUE, FALSE or error (which freexl
// reads as 1), and every number, read in its cell's number format by the
// rule the .xlsx reader follows (freexl's own guess takes the letters of a
// format's quoted text for a date's, and a day past February 2100 for the
// day before).
#include "platform/excel/workbook.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>

namespace excel::biff {

// (row, column), both from 0.
using CellAt = std::pair<int, int>;

// Those cells of the sheet `sheetName` (matched as the workbook spells it)
// or, when no sheet of the workbook stream has that name, of sheet number
// `sheetIndex`, from the workbook stream `stream` of the file `path`. A
// result that cannot be read is an error cell naming the cell. Throws Error
// for a workbook stream that cannot be followed.
std::map<CellAt, Cell> sheetCells(const QByteArray& stream, const QString& path, const QString& sheetName,
                                  int sheetIndex);

// The workbook stream of the binary workbook `path`: "Workbook", or "Book"
// for the older BIFF5. Throws Error for a file past the size bound, a
// container whose sectors cannot be followed, or one with neither stream.
QByteArray workbookStream(const QString& path);

// The stream `name` of the compound file `file` (matched without regard to
// case); empty when the file has no such stream. Throws Error naming `path`
// for a container whose sectors cannot be followed.
QByteArray compoundStream(const QByteArray& file, const QString& name, const QString& path);

// A compound file holding the one stream `streamName`, laid out as every
// reader of the format reads it: a stream under 4,096 bytes alone in the
// mini stream of the entry "Root Entry", a larger one in sectors of
// 2^`sectorShift` bytes (9 or 12) and no mini stream at all. Throws Error
// past what 109 FAT sectors index (7 MB in sectors of 512 bytes, 456 MB in
// sectors of 4,096).
QByteArray compoundFile(const QString& streamName, const QByteArray& stream, int sectorShift = 9);
// The same compound file as what comes before the stream's bytes and what
// after them, so that a large stream is written out without a copy of it.
std::pair<QByteArray, QByteArray> compoundFileAround(const QString& streamName, const QByteArray& stream,
                                                     int sectorShift = 9);
}  // namespace excel::biff
