#pragma once
// The month's capture: which employees take part, the pay register made
// ready (one empty row for whoever has none), and the month rows built from
// the register with the month's rates, increments and piece amounts.
#include "payrun/schema.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/work_lock.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace payrun {

// Leave days of a month by kind.
struct LeaveKinds {
    double cl = 0, sl = 0, plEl = 0, otherLv = 0;
};
// Per employee (under paycodeKey): the leave kinds an attendance import
// summed for employees whose month row did not exist yet.
using ImportedLeave = QHash<QString, LeaveKinds>;

// What a run covers: a paycode range, the period and the pay book. The whole
// run belongs to the month of the period's last day.
struct RunSelection {
    explicit RunSelection(db::Fragment employees) : employees(std::move(employees)) {}

    QString paycodeFrom, paycodeTo;  // trimmed
    QDate dateFrom, dateTo;
    QString companyCode;  // empty: every company
    // The employees the run may touch, as a condition on tblEmployee's own
    // columns: a window that starts a run hands it the login's
    // (shell::loginEmployeeColumns()). The rows of anyone else in the range
    // are neither read for the run nor written. There is no default, so that
    // a caller that forgets them does not build.
    db::Fragment employees;
    const PayBook* book = &PayBook::firstBook();
    // The import's summary row carries no leave codes, and the import can
    // only set the leave kinds of a month row that exists: a month row that
    // this capture creates from the import's rows takes them from here.
    const ImportedLeave* importedLeave = nullptr;

    QDate payMonth() const { return QDate(dateTo.year(), dateTo.month(), 1); }
    // The run's employees as a condition on a paycode column: those of
    // `employees`, less the leavers whose settlement, made in this book (or
    // in a book not recorded), paid their last month in the run's month.
    // That month keeps the settlement's rows (month, reimbursement, bonus
    // and register rows) until the settlement is undone.
    db::Fragment paycodes(const QString& paycodeColumn) const;
};

// The pay month as the register writes it: 62021 for June 2021.
int processMonth(const QDate& payMonth);

// Progress of a long run: the status text and the share done, shown a few
// times a second; `cancelled` is asked as often and stops the run.
struct RunProgress {
    std::function<void(const QString& status, int percent)> show;
    std::function<bool()> cancelled;
};

// Shows progress a few times a second and asks, as often, whether the
// operator cancelled (then raises RunCancelled).
class ProgressPacer {
public:
    explicit ProgressPacer(const RunProgress& progress) : progress_(progress) {}
    void step(const QString& status, int percent);
    // As step(), the status made only when it is shown: most steps are not.
    template <typename Status>
    void stepWith(Status status, int percent)
    {
        if (due())
            show(status(), percent);
    }

private:
    bool due();
    void show(const QString& status, int percent);

    const RunProgress& progress_;
    qint64 last_ = -1;
};

// A run stopped at the operator's request.
class RunCancelled : public std::runtime_error {
public:
    RunCancelled() : std::runtime_error("cancelled") {}
};

// What a window says of a run that was stopped.
inline const QString kRunCancelled = QStringLiteral("The run was cancelled. Nothing has been changed.");

// The lock every run that writes a month holds until it commits (the pay
// run's import, capture and processing, the attendance import), whichever
// pay book it writes: two presses over the same month, from any
// workstation, run one after the other, never into each other's rows. The
// books share tables of the month (the employees' leave, advances,
// arrears), so a month of one book is not run beside the same month of the
// other either.
db::WorkLock payMonthLock(const QDate& payMonth);
// The pay month as a run's messages name it: "June 2021".
QString payMonthText(const QDate& payMonth);
// What a run shows while another workstation runs the month's pay.
QString waitingText(const QDate& payMonth);
// What a run shows while another workstation's Updates brings the database
// up to date.
QString updatesWaitingText();
// What a run of `selection` on `conn` asks while it waits for another
// workstation: shows waitingText (updatesWaitingText while Updates holds its
// mark) and raises RunCancelled once the operator cancelled. Give it to the
// run's db::Transaction, which waits on SQLite.
std::function<bool()> payMonthWait(db::Connection& conn, const RunSelection& selection, const RunProgress& progress);
// Takes the selection's month lock for the transaction running on `conn`,
// first in it: the schema's lock shared (so that Updates, which holds it
// alone, never alters a table under a run), showing updatesWaitingText while
// it waits, then the month's, waiting as payMonthWait says.
void lockPayMonth(db::Connection& conn, const RunSelection& selection, const RunProgress& progress);

// The date of the placeholder row of an employee without attendance.
inline const QDate kPlaceholderDate{2006, 12, 7};

// One pay register row as the month summary reads it.
struct RegisterRow {
    QDate dateOffice;
    double otDuration = 0, earlyDeparture = 0, lateArrival = 0;
    double leaveValue = 0, presentValue = 0, absentValue = 0, holidayValue = 0, woValue = 0;
    QString leaveCode, leaveType1, leaveType2, leaveType, firstHalfLeaveCode, secondHalfLeaveCode;
    double leaveAmount = 0, leaveAmount1 = 0, leaveAmount2 = 0;
    QString employeeType;
};

// The attendance figures of a month row.
struct AttendanceSummary {
    double vot = 0;  // hours.minutes
    double tEarly = 0, tLate = 0, early = 0, late = 0;
    double pre = 0, abs = 0, hld = 0, wo = 0, leave = 0;
    double cl = 0, sl = 0, plEl = 0, otherLv = 0;
    bool pieceRated = false;  // the last row carries "P"
};

// A daily row of the pay register or the time register, by its columns.
RegisterRow registerRow(const db::Row& row);

// The rate columns of a month row, in the order capture sets them; the
// amount rates take the month's increments.
const QStringList& rateColumns();
// The attendance columns of a month row, in the order of attendanceValues,
// and the four leave kinds a new month row takes. The paid days (VTDAYS) are
// not among them: only the salary engine counts them (with the absence
// credit and the weekly offs a grade does not pay), so a row that a capture
// refreshes keeps the paid days its amounts were priced on.
extern const QStringList kAttendanceColumns;
extern const QStringList kLeaveKindColumns;
db::Params attendanceValues(const AttendanceSummary& summary);

// Summarises one employee's rows, in date order. Rows dated after the leaving
// date do not count, except the first.
AttendanceSummary summariseAttendance(const std::vector<RegisterRow>& rows, const QDate& leavingDate);

// Whether any employee of the selection already has pay register rows for
// the month: the capture then asks whether to overwrite them.
bool registerHasRows(db::Connection& conn, const RunSelection& selection);

// The employees who take part in a run: a query of their paycodes (or of
// the `columns` of `tblEmployee a` given), with its values added to
// `params`; `withCompany` restricts it to the selection's company.
QString qualifiedEmployees(const RunSelection& selection, db::Params& params, bool withCompany,
                           const QString& columns = QStringLiteral("a.PAYCODE"));

// A press that captures and processes the month hands each new month row,
// as capture builds it, to processing, which writes it once, priced.
class MonthRowSink {
public:
    virtual ~MonthRowSink() = default;
    // Capture found no month row of the month in the range: every month row
    // of the employees to price goes to add(). Called before the first row.
    virtual void begin() = 0;
    // One employee's new month row: `values` for `columns` (as capture would
    // insert them), and the pay master's and the employee's values under
    // sinkColumns(); `percent` of the capture done.
    // `values` are the sink's to keep.
    virtual void add(const QStringList& columns, db::Params&& values, const db::Params& extras, int percent) = 0;
    // Writes what is held; called once capture has written its own rows.
    virtual void flush() = 0;
    // The extras capture reads beside each employee's first register row,
    // over its register (R), employee (E) and pay master (M) rows: the pay
    // master's employee type, bonus and VPF, the employee's date of birth,
    // whether his grade is weekly-off-less, and whether processing prices
    // him (1: the employee exists).
    static const QStringList& sinkColumns();
};

// The paycodes of the selection's range (of its company, when one is
// chosen) whose month RunSelection::paycodes() keeps for their settlement,
// when the range holds no one else a run could take: no other employee who
// takes part, in any company, and no other's month or register rows of the
// month. A run of such a range has nothing to capture or process. Empty
// otherwise.
QStringList settledOnly(db::Connection& conn, const RunSelection& selection);

// Makes the pay register ready and builds the month rows: with a company
// chosen, those of its employees only, the ones processing then prices.
// `overwrite` replaces existing register rows by one placeholder dated
// `today`. Returns false when the register holds no row of the month in the
// range. Throws db::Error and RunCancelled; the caller holds the
// transaction. With a `sink`, where the range has no month row of the month
// yet, the rows of the employees processing prices go to the sink instead of
// being written; `sank` tells whether they did; the month's clean-up is then
// the sink's.
bool DATACAPTURE(db::Connection& conn, const RunSelection& selection, bool overwrite, const QDate& today,
                 const RunProgress& progress = {}, MonthRowSink* sink = nullptr, bool* sank = nullptr);

}  // namespace payrun
