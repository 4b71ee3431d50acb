#include "payrun/month_run.h"

#include "payrun/engine.h"

namespace payrun {

QString questionText(RunQuestion question)
{
    switch (question) {
        case RunQuestion::Import:
            return QStringLiteral("Do you want to import Attendance Data From Carrowby");
        case RunQuestion::RecaptureClosedMonth:
            return QStringLiteral("Processing Month Already Closed,You Want Recapture as per Current Setup?");
        case RunQuestion::OverwriteMonthRows:
            return QStringLiteral(
                "Data has already been capture for the specified period. Do you want to overwrite it ?");
        case RunQuestion::OverwriteRegister:
            return QStringLiteral("You have already imported data.Do you want to overwrite ?");
    }
    return QString();
}

QString settledOnlyText(RunMode mode, const QDate& payMonth, const QStringList& paycodes)
{
    const QString whose = paycodes.size() == 1   ? "paycode " + paycodes.first()
                          : paycodes.size() == 2 ? "paycodes " + paycodes.join(" and ")
                                                 : QStringLiteral("the employees in this range");
    return QStringLiteral(
               "The pay of %1 for %2 is kept as the Full and Final settlement stored it, so there is "
               "nothing to %3.")
        .arg(payMonthText(payMonth), whose,
             mode == RunMode::Capture ? QStringLiteral("capture") : QStringLiteral("process"));
}

bool monthClosed(db::Connection& conn, const PayBook& book, const QDate& dateTo)
{
    const QDate latest = db::toDate(conn.scalar("SELECT MAX(MON_YEAR) FROM " + book.payResult));
    return latest.isValid() && latest.year() * 100 + latest.month() > dateTo.year() * 100 + dateTo.month();
}

MonthRunResult runPayMonth(db::Connection& payroll, const AttendanceSource& source, MonthRunRequest request,
                           const RunOperator& runOperator, const RunProgress& progress)
{
    RunSelection& s = request.selection;
    MonthRunResult result;
    auto end = [&result](RunEnd how) {
        result.end = how;
        return result;
    };
    auto ask = [&runOperator](RunQuestion q) { return runOperator.ask && runOperator.ask(q); };

    if (s.paycodeTo.isEmpty())
        s.paycodeTo = s.paycodeFrom;
    // Neither capture nor processing touches a settled leaver's kept month,
    // so a range of such leavers alone has nothing to run: told so before
    // any question (none could change that), and nothing is written, not
    // even capture's clean-up.
    if (!s.paycodeFrom.isEmpty() && s.dateFrom <= s.dateTo) {
        result.settled = settledOnly(payroll, s);
        if (!result.settled.isEmpty())
            return end(RunEnd::SettledOnly);
    }
    // The questions and checks, in the order the operator has always met
    // them; none of them writes.
    const bool import = source.exists && source.open && source.import && source.exists() && ask(RunQuestion::Import);
    if (monthClosed(payroll, *s.book, s.dateTo) && !ask(RunQuestion::RecaptureClosedMonth))
        return end(RunEnd::Declined);
    if (s.paycodeFrom.isEmpty())
        return end(RunEnd::PaycodeEmpty);
    if (s.dateFrom > s.dateTo)
        return end(RunEnd::DatesReversed);
    const auto setup = readSalarySetup(payroll);
    if (setup && !setup->salOnMonday && setup->noOfSalDay == 0)
        return end(RunEnd::NoSalaryDays);
    bool capture = request.mode == RunMode::Capture;
    const bool captured = monthRowsExist(payroll, s);
    if (s.paycodeFrom != s.paycodeTo && captured && !ask(RunQuestion::OverwriteMonthRows))
        capture = false;
    // The import only sets the leave kinds of month rows that exist, so what
    // is missing now is missing after it.
    if (!capture && !captured)
        return end(RunEnd::NotCaptured);
    // An import about to run fills the register, so the capture asks as it
    // would after it.
    bool overwrite = false;
    if (capture && (import || registerHasRows(payroll, s)))
        overwrite = ask(RunQuestion::OverwriteRegister);

    db::Connection* attendance = nullptr;
    if (import) {
        attendance = source.open();
        if (!attendance)
            return end(RunEnd::ImportUnavailable);
    }
    struct Closer {
        const AttendanceSource& source;
        bool opened;
        ~Closer()
        {
            if (opened && source.close)
                source.close();
        }
    } closer{source, attendance != nullptr};

    if (runOperator.writing)
        runOperator.writing();
    RunStep step = RunStep::Import;
    CapturePricing pricing(payroll, s, progress);
    try {
        // Before anything is read: a press over the same month on another
        // workstation runs to its end first.
        db::Transaction tx(payroll, payMonthWait(payroll, s, progress));
        lockPayMonth(payroll, s, progress);
        if (import) {
            // The import covers the range whatever the company.
            RunSelection range = s;
            range.companyCode.clear();
            range.importedLeave = nullptr;
            result.import = source.import(*attendance, payroll, range, request.today, progress);
            s.importedLeave = &result.import->leaveForNewMonthRows;
        }
        // A first capture of the month writes each month row once, priced.
        bool priced = false;
        if (capture) {
            step = RunStep::Capture;
            if (!DATACAPTURE(payroll, s, overwrite, request.today, progress, &pricing, &priced)) {
                tx.commit();
                return end(RunEnd::NoRegisterRows);
            }
        }
        step = RunStep::Processing;
        result.processed = priced ? pricing.finish() : RXDoProcess(payroll, s, progress);
        tx.commit();
    } catch (const db::Error& e) {
        throw RunStepError(pricing.writing() ? RunStep::Processing : step, e);
    }
    return end(RunEnd::Done);
}

}  // namespace payrun
