#pragma once
// The salary engine's database side: reads the setup, the slabs, the
// formulas and what the month brings once per run, prices every month row of
// the selection with computeSalary, and writes each employee's rows once.
#include "payrun/capture.h"
#include "payrun/salary.h"
#include "platform/db/connection.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace payrun {

// The setup row as the engine reads it; nothing when the table has no row.
std::optional<SalarySetup> readSalarySetup(db::Connection& conn);

// The setup fixes no salary days (neither the days of the month nor a
// number): every prorated head would divide by zero.
inline const QString kNoSalaryDays =
    QStringLiteral("Salary days are 0 in the Payroll Setup. Please set the month days or the number of days.");

// Every stored formula prepared once. Raises paysetup::FormulaError with the
// code of the formula that cannot be prepared in `failedCode`.
FormulaBook prepareFormulas(db::Connection& conn, QString* failedCode = nullptr);
// For a run that writes: only the formulas that pricing these rows under the
// variant may evaluate (formulaCodesUsed), each with what it refers to. A
// formula that cannot be prepared is raised as the SalaryFormulaError the run
// shows, naming it and the first employee whose pay uses it; a stored
// formula that nobody's pay uses is never read.
FormulaBook prepareRunFormulas(db::Connection& conn, const std::vector<MonthRow>& rows, const SalarySetup& setup,
                               const SalaryVariant& variant = {});

// The month rows of the selection; the processing mode's check.
bool monthRowsExist(db::Connection& conn, const RunSelection& selection);

// Prices and stores every month row of the selection, then removes month
// rows without a pay master row. Raises db::Error, SalaryFormulaError,
// paysetup::FormulaError, script::ScriptError and RunCancelled; the caller
// holds the transaction. Returns how many employees it priced.
int RXDoProcess(db::Connection& conn, const RunSelection& selection, const RunProgress& progress = {});

// The processing of a press that also captures: capture hands it each new
// month row and it prices the row and writes it once, with its
// reimbursement and bonus rows, instead of capture writing the row and
// processing reading it back and updating it. Raises as RXDoProcess does.
class CapturePricing : public MonthRowSink {
public:
    CapturePricing(db::Connection& conn, const RunSelection& selection, const RunProgress& progress = {});
    ~CapturePricing() override;
    void begin() override;
    void add(const QStringList& columns, db::Params&& values, const db::Params& extras, int percent) override;
    void flush() override;
    // After the capture that handed the rows: the month's clean-up, as
    // processing ends it. Returns how many employees were priced.
    int finish();
    // Whether a database error raised now is the processing's: the priced
    // rows were being written.
    bool writing() const { return writing_; }

private:
    struct Run;
    db::Connection& conn_;
    RunSelection selection_;
    RunProgress progress_;
    ProgressPacer pacer_;
    std::unique_ptr<Run> run_;
    bool writing_ = false;
};

// One employee's month priced and stored under a variant, on the pay run's
// road: what the month brings, the one update of the month row, the
// reimbursement row, the bonus and the month's clean-up. Nothing when the
// month has no row for the paycode. Raises as RXDoProcess does; the caller
// holds the transaction.
std::optional<SalaryResult> processEmployeeMonth(db::Connection& conn, const PayBook& book, const QString& paycode,
                                                 const QDate& month, const SalaryVariant& variant,
                                                 double leaveInCash = 0);

}  // namespace payrun
