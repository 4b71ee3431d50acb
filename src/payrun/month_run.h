#pragma once
// One press of OK in the pay-run window: every question and check first,
// then the attendance import, the capture and the processing in one
// transaction, so that a failure or Cancel at any point leaves every table
// as it was before the press.
#include "payrun/capture.h"
#include "payrun/import_result.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace payrun {

enum class RunMode { Capture, Processing };

// The questions a run may put, in the order it puts them.
enum class RunQuestion {
    Import,                // the attendance database exists: import first?
    RecaptureClosedMonth,  // a later month has been run
    OverwriteMonthRows,    // the month has month rows (a range of employees only)
    OverwriteRegister,     // capture: the pay register holds rows of the month
};
// The question's text, asked with Yes and No.
QString questionText(RunQuestion question);

// The operator's side of a run.
struct RunOperator {
    // Asked each question the run puts, in turn; Yes is true.
    std::function<bool(RunQuestion)> ask;
    // Told once, after the last answer and check, that the run starts writing.
    std::function<void()> writing;
};

// The attendance product's database as the source of the import a run
// offers. Unset members: no import is offered.
struct AttendanceSource {
    // Whether the attendance database exists.
    std::function<bool()> exists;
    // Its connection, opened for the run; null when it cannot be opened
    // (the opener has told the operator why).
    std::function<db::Connection*()> open;
    // Called once the run is over when `open` gave a connection.
    std::function<void()> close;
    // The import itself (attendance's): the month of the selection brought
    // into the pay register, in the caller's transaction.
    std::function<ImportResult(db::Connection& attendance, db::Connection& payroll, const RunSelection& selection,
                               const QDate& today, const RunProgress& progress)>
        import;
};

struct MonthRunRequest {
    explicit MonthRunRequest(RunSelection selection) : selection(std::move(selection)) {}

    RunMode mode = RunMode::Capture;
    // As typed: the codes trimmed, the "To" code possibly empty. The company
    // restricts the capture and the processing, not the import.
    RunSelection selection;
    // The date register rows replaced by the import or the capture carry.
    QDate today;
};

// How a run ended without an exception.
enum class RunEnd {
    Done,               // imported, captured and processed as asked; committed
    Declined,           // the operator declined to rerun a closed month
    PaycodeEmpty,       // no "From" code
    DatesReversed,      // the period ends before it starts
    NoSalaryDays,       // the setup fixes no salary days (kNoSalaryDays)
    NotCaptured,        // nothing to process: the month has no month rows
    ImportUnavailable,  // the import was asked for, but its database cannot be opened
    NoRegisterRows,     // capture found no register row in the range; its clean-up and the import are kept
    SettledOnly,        // the range holds only leavers whose month is kept for their settlement (settledOnly)
};

struct MonthRunResult {
    RunEnd end = RunEnd::Done;
    // What the import did, when it ran.
    std::optional<ImportResult> import;
    // Employees processed.
    int processed = 0;
    // SettledOnly: the leavers' paycodes.
    QStringList settled;
};

// What a run of `mode` over the pay month `payMonth` says when its range
// holds only the leavers `paycodes`, whose month is kept for their
// settlement.
QString settledOnlyText(RunMode mode, const QDate& payMonth, const QStringList& paycodes);

// The step of the run a database error came from.
enum class RunStep { Import, Capture, Processing };

// A database error of a run, after the run's transaction was rolled back.
class RunStepError : public db::Error {
public:
    RunStepError(RunStep step, const db::Error& error) : db::Error(error), step_(step) {}
    RunStep step() const { return step_; }

private:
    RunStep step_;
};

// Whether a month later than the pay month of `dateTo` has month rows in the
// book: the run then asks before it goes on.
bool monthClosed(db::Connection& conn, const PayBook& book, const QDate& dateTo);

// Runs one press of OK. Nothing is written before every question has been
// answered and every check passed; the import, the capture and the
// processing then run in one transaction on `payroll`. Raises, after the
// rollback, RunStepError, SalaryFormulaError and RunCancelled.
MonthRunResult runPayMonth(db::Connection& payroll, const AttendanceSource& source, MonthRunRequest request,
                           const RunOperator& runOperator, const RunProgress& progress = {});

}  // namespace payrun
