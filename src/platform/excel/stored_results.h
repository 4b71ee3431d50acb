#pragma once
// The cells of a binary .xls sheet that freexl gives no value for: a
// formula's stored result (what the sheet shows) and a typed TRUE, FALSE or
// error, read from the sheet's own BIFF records in the workbook stream.
#include "platform/excel/workbook.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>

namespace excel::biff {

// (row, column), both from 0.
using CellAt = std::pair<int, int>;

// The cells of the sheet `sheetName` (matched as the workbook spells it) or,
// when no sheet of the workbook stream has that name, of sheet number
// `sheetIndex`. A result that cannot be read is an error cell naming the
// cell. Throws Error for a compound file or workbook stream that cannot be
// followed.
std::map<CellAt, Cell> storedResults(const QString& path, const QString& sheetName, int sheetIndex);

// The stream `name` of the compound file `file` (matched without regard to
// case); empty when the file has no such stream. Throws Error naming `path`
// for a container whose sectors cannot be followed.
QByteArray compoundStream(const QByteArray& file, const QString& name, const QString& path);

}  // namespace excel::biff
