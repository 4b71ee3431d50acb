#pragma once
// The tables of the monthly pay run: the pay register, the month rows and the
// reimbursement rows of each pay book, bonus, leave balance, arrears, loans
// and advances, piece work, and the professional-tax slabs that the salary
// engine reads before their own subsystem owns them.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace payrun {

// The table names of one pay book, from a fixed list: nothing typed or read
// from the database ever names a table.
struct PayBook {
    QString payRegister;  // tblpayregister / tblpayregisterd
    QString payResult;    // pay_result / pay_resultd
    QString reimbursh;    // PAY_REIMURSH / PAY_REIMURSHd
    QString payMaster;    // pay_master / pay_masterd
    bool first = true;

    static const PayBook& firstBook();
    static const PayBook& secondBook();
    // The book of the login (gbFirstPayBook).
    static const PayBook& current();
    static const PayBook& of(bool firstBook);
};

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
db::Table payBonusTable();
db::Table leaveBalanceTable();
db::Table arrearTable();
db::Table advanceTable();
db::Table advanceDataTable();
db::Table pieceDataTable();

// Paycodes match without regard to case and trailing blanks: the key under
// which the run keeps what it read for an employee.
QString paycodeKey(const QString& paycode);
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
