#pragma once
// The tables of the Form 16 computation: the slabs and constants it reads and
// the stored worksheets.
#include "platform/db/schema.h"

#include <QStringList>

namespace incometax {

db::Table professionalTaxTable();
db::Table form16SetupTable();
db::Table taxScaleTable();
db::Table tdsTaxSetupTable();
db::Table standardDeductionTable();
// The stored worksheet of the proposed window (71 columns) and of the final
// window (the first 62).
db::Table form16DataTable();
db::Table form16DataFinalTable();
// The bonus paid in a financial year (no window writes it) and the tax deposits.
db::Table bonusPaidTable();
db::Table taxDepositTable();

// The columns of a stored worksheet, in table order: 71 for the proposed
// window, 62 for the final one.
const QStringList& form16Columns(bool proposed);
// The four free-text columns among them; the three key columns are text too.
bool isMatterColumn(const QString& column);

void declareTables();

}  // namespace incometax
