#pragma once
// The compound file (OLE2) a binary .xls workbook is stored in: a small file
// system of sectors, whose FAT, directory and mini stream lead to each
// stream it holds.
#include "platform/excel/cells.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace excel::cfb {

// The stream of the compound file `file` under the first of `names` that it
// holds (matched without regard to case); empty when it holds none of them.
// A stream at the top of the root storage comes before one of the same name
// inside an embedded object. Throws Error naming `path` for a container
// whose sectors cannot be followed.
QByteArray compoundStream(const QByteArray& file, const QStringList& names, const QString& path);

}  // namespace excel::cfb
