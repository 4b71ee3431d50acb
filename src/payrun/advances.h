#pragma once
// Advances and loans paid back by monthly instalments, and piece work: the
// rules behind the granting, settlement and piece-entry windows. Amounts are
// worked in paise so that a schedule's last balance is exactly 0.
#include "payrun/schema.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace payrun {

using Paise = qint64;

// Rupees to paise, half away from zero.
Paise toPaise(double rupees);
double toRupees(Paise paise);
// The amount a box holds: its text as a number in paise; nothing when the
// text is not a number. Blanks around it are ignored.
std::optional<Paise> paiseOf(const QString& text);

// The first day of the date's month.
QDate firstOfMonth(const QDate& day);

// A save or settlement refused before anything is written: the message (shown
// with the information icon) and the control the operator is sent back to.
class Refused : public std::runtime_error {
public:
    Refused(const QString& message, const QString& control = QString())
        : std::runtime_error(message.toStdString()), message_(message), control_(control)
    {
    }
    const QString& message() const { return message_; }
    const QString& control() const { return control_; }

private:
    QString message_;
    QString control_;
};

// The employee of a paycode as the three windows show it. Found only when the
// employee's category, company and department have their master rows.
struct AdvanceEmployee {
    QString paycode, cardNo, name, department, company, category;
};
std::optional<AdvanceEmployee> findAdvanceEmployee(db::Connection& conn, const QString& paycode);

// ---- Granting ---------------------------------------------------------------

// "A" for an advance, "L" for a loan.
enum class AdvanceKind { Advance, Loan };
QString kindCode(AdvanceKind kind);

// The smallest number of standard instalments that covers the total: the
// whole part of total / instalment, plus 1 for a remainder; 0 for an
// instalment of 0.
int instalmentCount(Paise total, Paise instalment);

// One month of a schedule.
struct ScheduleRow {
    QDate month;  // first day
    Paise instalment = 0;
    Paise cash = 0;
    Paise balance = 0;
    bool operator==(const ScheduleRow&) const = default;
};

// Consecutive months from `firstMonth`: the standard instalment each month,
// the last one what is left, the last balance 0.
std::vector<ScheduleRow> buildSchedule(Paise total, Paise instalment, const QDate& firstMonth);

// The next id of the employee in the year over both kinds: the year followed
// by a three-digit sequence. Refused past the 999th.
qint64 nextAdvanceId(db::Connection& conn, const QString& paycode, int year);

// The months a grant or a settlement wrote, and the standard instalment they
// were built with.
struct BuiltMonths {
    std::vector<ScheduleRow> rows;
    Paise standard = 0;
};

// What the granting window's boxes hold.
struct GrantEntry {
    QString paycode;
    AdvanceKind kind = AdvanceKind::Advance;
    QString total, instalment, count;  // the boxes' texts
    QDate advanceMonth, transactionMonth, entryDate;
};
// Checks as Save runs them, then writes the header and the schedule in one
// transaction. Returns the id; `built`, when given, receives the schedule.
// Throws Refused (nothing written) or db::Error (rolled back).
qint64 grantAdvance(db::Connection& conn, const GrantEntry& entry, BuiltMonths* built = nullptr);

// The ids of the employee's advances or loans, as the server returns them.
std::vector<qint64> advanceIds(db::Connection& conn, const QString& paycode, AdvanceKind kind);
// The schedule of one id and kind, month by month.
std::vector<ScheduleRow> advanceSchedule(db::Connection& conn, const QString& paycode, qint64 id, AdvanceKind kind);
// Deletes the header and the schedule of the id (either kind) in one
// transaction; returns whether a header was deleted.
bool deleteAdvance(db::Connection& conn, const QString& paycode, qint64 id);

// ---- Settlement -------------------------------------------------------------

enum class SettleBy { Salary, Cash };

// The settled month followed by the later months rebuilt with the standard
// instalment. The opening balance is the row's instalment, cash and balance;
// "Salary" replaces the month's instalment, "Cash" its cash repayment. A
// balance at or below 0 rebuilds nothing (a negative one is kept).
std::vector<ScheduleRow> settleSchedule(const ScheduleRow& row, SettleBy by, Paise amount, Paise standardInstalment);

struct Settlement {
    QString paycode;
    AdvanceKind kind = AdvanceKind::Advance;
    qint64 id = 0;
    QDate month;  // the settled schedule row
    SettleBy by = SettleBy::Salary;
    QString amount;  // the box's text; empty counts as 0
};
// Rewrites the month and rebuilds the later ones in one transaction. Returns
// false (nothing changed) when the header of that kind and id is not found;
// `rebuilt`, when given, receives the later months written. Throws Refused
// for an amount that is not a number or a header instalment of 0, db::Error
// (rolled back) for a failing statement.
bool settleAdvance(db::Connection& conn, const Settlement& settlement, BuiltMonths* rebuilt = nullptr);

// ---- Piece entry ------------------------------------------------------------

struct PieceType {
    QString code, name;
    double rate = 0;
};
std::vector<PieceType> pieceTypes(db::Connection& conn);

// Whether the book's pay master row of the employee has type "P"; false
// without a row.
bool isPieceRated(db::Connection& conn, const PayBook& book, const QString& paycode);
// The employee, refused with the window's messages when not found or not paid
// by the piece.
AdvanceEmployee checkPieceEmployee(db::Connection& conn, const PayBook& book, const QString& paycode);

// Rate x count rounded half away from zero to paise.
double pieceAmount(double rate, double count);

struct PieceEntry {
    QString paycode, pcode;
    double rate = 0, count = 0;
    QDate day;
};
enum class PieceSaved { Nothing, Inserted, Updated };
// Inserts the day's row, or, when one exists and `confirmUpdate` agrees,
// replaces its rate, count and amount (its pay month kept). A count at or
// below 0 writes nothing. A row that appears meanwhile is refused with
// "Duplicate entry. Please check.".
PieceSaved savePiece(db::Connection& conn, const PieceEntry& entry, const std::function<bool()>& confirmUpdate);
// The employee's rows of one day, in the table's column order.
struct PieceRow {
    QString paycode, pcode;
    double rate = 0, count = 0, amount = 0;
    QDate day, month;
};
std::vector<PieceRow> pieceDay(db::Connection& conn, const QString& paycode, const QDate& day);
bool deletePiece(db::Connection& conn, const QString& paycode, const QString& pcode, const QDate& day);

}  // namespace payrun
