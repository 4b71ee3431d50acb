#pragma once
// Reason cards on a day of the daily time register: a card excuses the day's
// late arrival, early departure and overlong lunch (the minutes excused
// count as worked), or books the day, or part of it, as leave in the leave
// ledger. Two routines change a day the caller holds and saves; two write
// the register themselves.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace attendance {

// The register columns the reason cards read and change, of one day.
struct ReasonDay {
    QString paycode;
    QDate dateOffice;
    qint64 lateArrival = 0;  // minutes
    qint64 earlyDeparture = 0;
    qint64 excLunchHours = 0;
    qint64 hoursWorked = 0;
    qint64 totalLossHrs = 0;
    QString status;
    QString leaveType;
    QString leaveCode;
    double leaveAmount = 0;
};

// Each flag of the card other than "N" (Late, Early, ExcLunchHours) zeroes
// its loss; with HoursWorked other than "N" the excused minutes move from
// the loss to the hours worked. A code without a card, or a card with an
// empty code, changes nothing.
void ExcuseByReasonCard(db::Connection& connection, ReasonDay& day, const QString& reasonCode);

// The same on the second book's day (tblTimeRegisterd) of the employee and
// date, from that day's own minutes, whatever the card's code; the loss
// total is left as it stands. One transaction.
void ExcuseByReasonCardSecondBook(db::Connection& connection, const QString& paycode, const QDate& day,
                                  const QString& reasonCode);

// The leave reason's card, when it names a leave code of 1 to 3 characters,
// books its LeaveValue under the leave type's ledger field on the ledger row
// of the day's year (made when missing) and marks the day as that leave; a
// late or an early reason whose card carries a leave code clears the day's
// late arrival or early departure. An empty reason does nothing. A leave
// code that is no leave type throws db::Error and nothing is written.
//
// ApplyReasonCards writes tblTimeRegister (status: the leave code);
// ApplyReasonCardsToRecord changes `day` (status: the code, or "T_", "H_",
// "Q_" and the code for 0.75, 0.5 and any other part of a day). One
// transaction each.
void ApplyReasonCards(db::Connection& connection, const QString& paycode, const QDate& day, const QString& leaveReason,
                      const QString& lateReason, const QString& earlyReason);
void ApplyReasonCardsToRecord(db::Connection& connection, ReasonDay& day, const QString& leaveReason,
                              const QString& lateReason, const QString& earlyReason);

// The status a part-day leave gives its day.
QString leaveStatus(const QString& leaveCode, double leaveValue);

}  // namespace attendance
