#pragma once
// The tables of the monthly pay run: the pay register, the month rows and the
// reimbursement rows of each pay book, bonus, leave balance, arrears, loans
// and advances, piece work, and the professional-tax slabs that the salary
// engine reads before their own subsystem owns them.
#include "paybook/books.h"
#include "paybook/paycode.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace payrun {

// The pay books are the pay vocabulary's.
using PayBook = paybook::PayBook;

// The columns of a month row in their fixed order (124 of them: readers copy
// rows by position, so the order is part of the format).
const std::vector<db::Column>& payResultColumns();
QStringList payResultColumnNames();
// The columns of the pay register in the order every insert lists them.
const std::vector<db::Column>& payRegisterColumns();
QStringList payRegisterColumnNames();
// The reimbursement row's columns.
const std::vector<db::Column>& reimburshColumns();

db::Table payRegisterTable(const QString& name);
db::Table payResultTable(const QString& name);
db::Table reimburshTable(const QString& name);
db::Table payBonusTable(const QString& name);
db::Table leaveBalanceTable();
db::Table arrearTable();
db::Table advanceTable();
db::Table advanceDataTable();
db::Table pieceDataTable();

using paybook::paycodeKey;
// "A = ?, B = ?" for an update of these columns.
QString assignments(const QStringList& columns);

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

// The data repair that comes with VPAID_WO and VPAID_HLD, for month rows
// written before them (both still empty): runs then stored the weekly offs
// and holidays they paid in VWO and VHLD and priced on the pay register's
// counts. The paid counts move to their own columns and VWO and VHLD take
// the register's counts again where it holds rows of the month, so such a
// month is processed again as it was. The caller holds the transaction.
void movePaidCountsApart(db::Connection& conn);

}  // namespace payrun
