#pragma once
// The report work tables (refilled by every report run) and the register's
// column headings.
#include "platform/db/schema.h"

#include <QStringList>

namespace reports {

// The month row's columns in their order, then the twenty head captions.
const std::vector<db::Column>& payTempColumns();
QStringList payTempColumnNames();
// The heading flags of the register, in table order.
const QStringList& headerFlagColumns();

db::Table payTempTable();
db::Table reportHeaderTable();
db::Table reportHeaderPrintTable();
db::Table balanceLeaveTable();
db::Table otDifferenceTable();
db::Table paySummaryTable();
db::Table form6Table();
db::Table companyNameForPfTable();
// The columns of arrear in their order, then VIES_1 to VIES_10.
db::Table arrearRegTable();
// One row per month of how its contribution was paid.
db::Table pfChallanDetailsTable();
db::Table esiChallanDetailsTable();
// The ESI reports': the employer's share of each employee's ESI wages of a
// period, the six months' figures of each employee of a contribution period,
// and the period's one-row return with its challans and totals.
db::Table employerEsiTable();
db::Table form6ErDataTable();
db::Table esiForm5RocTable();
// Each employee's tax deposits of a year side by side, up to 14, for Form 16.
db::Table form16PayTempTable();
// The office's standing choice of personal-file documents.
db::Table personalFileReportTable();
constexpr int kDepositSlots = 14;

// The tables a run empties and refills: each session works on its own.
const std::vector<db::Table>& workTables();

void declareTables();

}  // namespace reports
