#include "payrun/capture.h"

#include "paybook/month_row.h"
#include "paysetup/increments.h"
#include "platform/db/dialect.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <array>
#include <functional>
#include <memory>

namespace payrun {

int processMonth(const QDate& payMonth)
{
    return payMonth.month() * 10000 + payMonth.year();
}

namespace {

QString upper(const QString& text)
{
    return text.trimmed().toUpper();
}

// The month-row kind of a leave code: casual, privilege/earned, sick, other.
double* kindOf(const QString& code, AttendanceSummary& s)
{
    const QString c = upper(code);
    if (c == QStringLiteral("CL"))
        return &s.cl;
    if (c == QStringLiteral("EL") || c == QStringLiteral("PL"))
        return &s.plEl;
    if (c == QStringLiteral("SL"))
        return &s.sl;
    return &s.otherLv;
}

void count(const RegisterRow& r, AttendanceSummary& s, double& otMinutes)
{
    otMinutes += r.otDuration;
    s.tEarly += r.earlyDeparture;
    s.tLate += r.lateArrival;
    if (r.lateArrival > 0)
        s.late += 1;
    if (r.earlyDeparture > 0)
        s.early += 1;
    s.pre += r.presentValue;
    s.abs += r.absentValue;
    s.hld += r.holidayValue;
    s.wo += r.woValue;
    s.leave += r.leaveValue;
    const bool firstHalf = upper(r.leaveType1) == QStringLiteral("L") && !r.firstHalfLeaveCode.trimmed().isEmpty();
    const bool secondHalf = upper(r.leaveType2) == QStringLiteral("L") && !r.secondHalfLeaveCode.trimmed().isEmpty();
    if (firstHalf || secondHalf) {
        *kindOf(r.firstHalfLeaveCode, s) += r.leaveAmount1;
        *kindOf(r.secondHalfLeaveCode, s) += r.leaveAmount2;
    } else if (upper(r.leaveType) == QStringLiteral("L")) {
        *kindOf(r.leaveCode, s) += r.leaveAmount;
    }
}

// The selection's company, of an employee of qualifiedEmployees().
constexpr const char* kOfCompany = "a.COMPANYCODE = ?";

// The leavers whose month the selection's pay month is and whose settlement,
// made in its book or in a book not recorded, holds that month: a query of
// their paycodes.
db::Fragment settledInMonth(const RunSelection& s)
{
    const auto [start, end] = db::dialect::monthRange(s.payMonth());
    return {
        "SELECT PAYCODE FROM pay_fullfinal WHERE LEAVING_DATE >= ? AND LEAVING_DATE < ? AND"
        " (PAY_BOOK IS NULL OR PAY_BOOK = ?)",
        {start, end, s.book->number()}};
}

}  // namespace

db::Fragment RunSelection::paycodes(const QString& paycodeColumn) const
{
    // A settled leaver's leaving month in the book it was settled in holds
    // what the settlement paid him, which the pay run's rules would price
    // otherwise (the absence credit, the PF wage, the ESI ceiling, the
    // bonus): no run reads, prices, recaptures or removes his rows of it.
    const db::Fragment settled = settledInMonth(*this);
    const db::Fragment unsettled{paycodeColumn + " NOT IN (" + settled.sql + ")", settled.params};
    return shell::paycodesOf(employees, paycodeColumn) && unsettled;
}

// The employees who take part: the run's employees in the range, with a pay
// master row of the book, employed on some day after the period's first day
// and joined by its last day.
QString qualifiedEmployees(const RunSelection& s, db::Params& params, bool withCompany, const QString& columns)
{
    const db::Fragment runs = s.paycodes("a.PAYCODE");
    const db::Fragment joined = db::Fragment::untilDay("a.DATEOFJOIN", s.dateTo);
    QString sql = "SELECT " + columns + " FROM tblEmployee a, " + s.book->payMaster +
                  " b WHERE a.PAYCODE = b.PAYCODE AND a.PAYCODE BETWEEN ? AND ?"
                  " AND (a.LEAVINGDATE >= ? OR a.LEAVINGDATE IS NULL) AND " +
                  joined.sql + " AND " + runs.sql;
    params << s.paycodeFrom << s.paycodeTo << s.dateFrom.addDays(1) << joined.params << runs.params;
    if (withCompany && !s.companyCode.isEmpty()) {
        sql += QStringLiteral(" AND ") + kOfCompany;
        params << s.companyCode;
    }
    return sql;
}

QStringList settledOnly(db::Connection& conn, const RunSelection& s)
{
    // The run's employees in the range, of its company, with a pay master
    // row of the book, whose month is kept: whatever the period, since it
    // is kept from a capture that starts after the leaving date too.
    const db::Fragment settled = settledInMonth(s);
    db::Fragment kept = shell::paycodesOf(s.employees, "a.PAYCODE") &&
                        db::Fragment{"a.PAYCODE IN (" + settled.sql + ")", settled.params};
    if (!s.companyCode.isEmpty())
        kept = kept && db::Fragment{kOfCompany, {s.companyCode}};
    QStringList paycodes;
    conn.each("SELECT a.PAYCODE FROM tblEmployee a JOIN " + s.book->payMaster +
                  " b ON b.PAYCODE = a.PAYCODE WHERE a.PAYCODE BETWEEN ? AND ? AND " + kept.sql + " ORDER BY a.PAYCODE",
              db::Params{s.paycodeFrom, s.paycodeTo} + kept.params,
              [&](const db::RowView& r) { paycodes << r.text(0).trimmed(); });
    if (paycodes.isEmpty())
        return {};
    // Anyone else a run of the range could take, in any company (an import
    // covers the range whatever the company): an employee who takes part,
    // or month or register rows of the month.
    const auto [start, end] = db::dialect::monthRange(s.payMonth());
    const db::Fragment runs = s.paycodes("PAYCODE");
    db::Params others;
    const QString anyoneElse = "SELECT 1 FROM (" + qualifiedEmployees(s, others, false) +
                               " UNION ALL SELECT PAYCODE FROM " + s.book->payResult +
                               " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND PAYCODE BETWEEN ? AND ? AND " + runs.sql +
                               " UNION ALL SELECT Paycode FROM " + s.book->payRegister +
                               " WHERE processmonth = ? AND Paycode BETWEEN ? AND ? AND " + runs.sql + ") X LIMIT 1";
    others << start << end << s.paycodeFrom << s.paycodeTo << runs.params << processMonth(s.payMonth()) << s.paycodeFrom
           << s.paycodeTo << runs.params;
    return conn.exists(anyoneElse, others) ? QStringList() : paycodes;
}

namespace {

// A daily row read from a copied row or from a forward read, its columns
// found by `at` (a name, or its position in a forward read).
template <typename R, typename At>
RegisterRow readRegisterRow(const R& r, At at)
{
    RegisterRow row;
    row.dateOffice = r.date(at(0, "DateOffice"));
    row.otDuration = r.number(at(1, "OTDURATION"));
    row.earlyDeparture = r.number(at(2, "EarlyDeparture"));
    row.lateArrival = r.number(at(3, "LATEARRIVAL"));
    row.leaveValue = r.number(at(4, "LeaveValue"));
    row.presentValue = r.number(at(5, "Presentvalue"));
    row.absentValue = r.number(at(6, "Absentvalue"));
    row.holidayValue = r.number(at(7, "HOLIDAY_VALUE"));
    row.woValue = r.number(at(8, "WO_VALUE"));
    row.leaveCode = r.text(at(9, "LeaveCode"));
    row.leaveAmount = r.number(at(10, "LeaveAmount"));
    row.leaveType1 = r.text(at(11, "leavetype1"));
    row.leaveType2 = r.text(at(12, "leavetype2"));
    row.leaveType = r.text(at(13, "leavetype"));
    row.firstHalfLeaveCode = r.text(at(14, "firsthalfleavecode"));
    row.secondHalfLeaveCode = r.text(at(15, "secondHalfLeaveCode"));
    row.leaveAmount1 = r.number(at(16, "LeaveAmount1"));
    row.leaveAmount2 = r.number(at(17, "LeaveAmount2"));
    row.employeeType = r.text(at(18, "VEmployeeType"));
    return row;
}

// The register columns of a forward read, found once in its first row.
class RegisterColumns {
public:
    int operator()(int k, const char* name)
    {
        if (!row_)
            return -1;
        if (positions_[std::size_t(k)] == kUnknown)
            positions_[std::size_t(k)] = row_->indexOf(name);
        return positions_[std::size_t(k)];
    }
    RegisterRow read(const db::RowView& r)
    {
        row_ = &r;
        return readRegisterRow(r, std::ref(*this));
    }

private:
    static constexpr int kUnknown = -2;
    const db::RowView* row_ = nullptr;
    std::array<int, 19> positions_ = [] {
        std::array<int, 19> a{};
        a.fill(kUnknown);
        return a;
    }();
};

}  // namespace

RegisterRow registerRow(const db::Row& r)
{
    return readRegisterRow(r, [](int, const char* name) { return QString::fromLatin1(name); });
}

// The rate columns of a month row, in the order capture sets them; the
// amount rates take the month's increments.
const QStringList& rateColumns()
{
    static const QStringList columns = [] {
        QStringList c = {"VBASIC",    "VDA_RATE",  "VDA_F",      "VCONV_RATE",  "VCONV_F",
                         "VMED_RATE", "VMED_F",    "PF_ALLOWED", "VPF_ALLOWED", "VOT_RATE",
                         "VOT_FLAG",  "VHRA_RATE", "VHRA_F",     "ESI_ALLOWED"};
        for (int k = 1; k <= 10; ++k)
            c << QStringLiteral("VDT_%1").arg(k) << QStringLiteral("VD_%1").arg(k);
        for (int k = 1; k <= 10; ++k)
            c << QStringLiteral("VIT_%1").arg(k) << QStringLiteral("VI_%1").arg(k);
        c << "VTDS_RATE"
          << "VTDS_F"
          << "PROF_TAX_ALLOWED";
        return c;
    }();
    return columns;
}

const QStringList kAttendanceColumns = {"VOT",  "VT_EARLY", "VT_LATE", "VPRE",   "VABS",
                                        "VHLD", "VLEAVE",   "VLATE",   "VEARLY", "VWO"};
const QStringList kLeaveKindColumns = {"VCL", "VSL", "VPL_EL", "VOTHER_LV"};

db::Params attendanceValues(const AttendanceSummary& s)
{
    return {s.vot, s.tEarly, s.tLate, s.pre, s.abs, s.hld, s.leave, s.late, s.early, s.wo};
}

void ProgressPacer::step(const QString& status, int percent)
{
    if (due())
        show(status, percent);
}

bool ProgressPacer::due()
{
    // Started once, before any workstation's run reads it.
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    const qint64 now = clock.elapsed();
    if (last_ >= 0 && now - last_ < 150)
        return false;
    last_ = now;
    return true;
}

void ProgressPacer::show(const QString& status, int percent)
{
    if (progress_.show)
        progress_.show(status, percent);
    if (progress_.cancelled && progress_.cancelled())
        throw RunCancelled();
}

db::WorkLock payMonthLock(const QDate& payMonth)
{
    return {QStringLiteral("pay month"), payMonth.year() * 100 + payMonth.month()};
}

QString payMonthText(const QDate& payMonth)
{
    return QLocale::c().monthName(payMonth.month()) + u' ' + QString::number(payMonth.year());
}

QString waitingText(const QDate& payMonth)
{
    return QStringLiteral(
               "Another workstation is running the pay of %1. This run waits until it has finished; Close stops it.")
        .arg(payMonthText(payMonth));
}

QString updatesWaitingText()
{
    return QStringLiteral(
        "Another workstation is bringing the database up to date (Updates). This run waits until it has finished; "
        "Close stops it.");
}

namespace {

// A wait that shows `text` and raises RunCancelled once the operator
// cancelled.
std::function<bool()> shownWait(const QString& text, const RunProgress& progress)
{
    return [text, &progress] {
        if (progress.show)
            progress.show(text, 0);
        if (progress.cancelled && progress.cancelled())
            throw RunCancelled();
        return true;
    };
}

}  // namespace

std::function<bool()> payMonthWait(db::Connection& conn, const RunSelection& selection, const RunProgress& progress)
{
    // On SQLite the one write lock stands for every work lock: who holds it
    // is told by Updates' mark alone.
    return [&conn, month = shownWait(waitingText(selection.payMonth()), progress),
            updates = shownWait(updatesWaitingText(), progress)] {
        return db::updatesRunning(conn) ? updates() : month();
    };
}

void lockPayMonth(db::Connection& conn, const RunSelection& selection, const RunProgress& progress)
{
    if (!db::takeWorkLock(conn, db::schemaLock(db::LockMode::Shared), shownWait(updatesWaitingText(), progress)) ||
        !db::takeWorkLock(conn, payMonthLock(selection.payMonth()), payMonthWait(conn, selection, progress)))
        throw RunCancelled();
}

AttendanceSummary summariseAttendance(const std::vector<RegisterRow>& rows, const QDate& leavingDate)
{
    AttendanceSummary s;
    double otMinutes = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && leavingDate.isValid() && rows[i].dateOffice > leavingDate)
            break;
        count(rows[i], s, otMinutes);
    }
    s.vot = shell::MinutesToHourMin(QString::number(otMinutes, 'f', 0));
    s.pieceRated = !rows.empty() && upper(rows.back().employeeType) == QStringLiteral("P");
    return s;
}

bool registerHasRows(db::Connection& conn, const RunSelection& s)
{
    // The first register row of a qualified employee is enough: the
    // employees as a join and the read stopped there, since PostgreSQL's
    // plan of the same test as IN (...) over a register it has no figures
    // for yet takes minutes at ten thousand employees.
    db::Params params;
    const QString qualified = qualifiedEmployees(s, params, true);
    const QString sql = "SELECT 1 FROM " + s.book->payRegister + " R JOIN (" + qualified +
                        ") Q ON Q.PAYCODE = R.Paycode WHERE R.processmonth = ? LIMIT 1";
    return conn.exists(sql, params + db::Params{processMonth(s.payMonth())});
}

const QStringList& MonthRowSink::sinkColumns()
{
    static const QStringList c = {"SinkEmployeeType", "SinkBonusAllowed", "SinkVpfPer", "SinkFlatVpf",
                                  "SinkDateOfBirth",  "SinkWoLess",       "SinkPriced"};
    return c;
}

bool DATACAPTURE(db::Connection& conn, const RunSelection& s, bool overwrite, const QDate& today,
                 const RunProgress& progress, MonthRowSink* sink, bool* sank)
{
    if (sank)
        *sank = false;
    const PayBook& book = *s.book;
    const QDate month = s.payMonth();
    const auto [monthStart, monthEnd] = db::dialect::monthRange(month);
    const int mt = processMonth(month);
    // The register may have been filled a moment ago (by the import of this
    // very press): the joins below are planned for what the tables hold.
    // Where another workstation's run holds a table's figures, this run
    // goes on without waiting for it, its joins kept from nested loops.
    bool fresh = conn.refreshStatistics(book.payRegister, {"Paycode", "processmonth"});
    fresh = conn.refreshStatistics("tblEmployee", {"PAYCODE", "LEAVINGDATE", "DATEOFJOIN", "COMPANYCODE"}) && fresh;
    fresh = conn.refreshStatistics(book.payMaster, {"PAYCODE"}) && fresh;
    const db::WithoutNestedLoops planned(conn, !fresh);

    // Who takes part, by the very text of his paycode; and whether he is of
    // the chosen company, which alone earns a register row below.
    std::vector<std::pair<QString, bool>> takingPart;
    QSet<QString> takingPartCodes;
    {
        db::Params params;
        QString ofCompany = QStringLiteral("1");
        if (!s.companyCode.isEmpty()) {
            ofCompany = QStringLiteral("CASE WHEN ") + kOfCompany + QStringLiteral(" THEN 1 ELSE 0 END");
            params << s.companyCode;
        }
        conn.each(qualifiedEmployees(s, params, false, "a.PAYCODE, " + ofCompany) + " ORDER BY a.PAYCODE", params,
                  [&](const db::RowView& r) { takingPart.emplace_back(r.text(0), r.number(1) != 0); });
        takingPartCodes.reserve(qsizetype(takingPart.size()));
        for (const auto& [code, ofCompany] : takingPart)
            takingPartCodes.insert(code);
    }
    // The paycodes the month's register holds, and whether each is in the
    // range. A register paycode the same text as a taking part employee's
    // is his under any collation: only another text can be one to remove.
    // Only the run's employees are in the range.
    const db::Fragment runs = s.paycodes("Paycode");
    QSet<QString> withRows;
    auto readRegister = [&] {
        bool strangers = false;
        withRows.clear();
        withRows.reserve(qsizetype(takingPart.size()));
        conn.each("SELECT DISTINCT Paycode, CASE WHEN Paycode BETWEEN ? AND ? AND " + runs.sql +
                      " THEN 1 ELSE 0 END FROM " + book.payRegister + " WHERE processmonth = ?",
                  db::Params{s.paycodeFrom, s.paycodeTo} + runs.params + db::Params{mt}, [&](const db::RowView& r) {
                      const QString code = r.text(0);
                      if (r.number(1) != 0 && !takingPartCodes.contains(code))
                          strangers = true;
                      withRows.insert(paycodeKey(code));
                  });
        return strangers;
    };

    // The month's rows of employees in the range who no longer take part.
    {
        const QString range = " Paycode BETWEEN ? AND ? AND " + runs.sql + " AND Paycode NOT IN (";
        db::Params keep = db::Params{s.paycodeFrom, s.paycodeTo} + runs.params;
        const QString qualified = qualifiedEmployees(s, keep, false) + ")";
        if (readRegister()) {
            conn.execute("DELETE FROM " + book.payRegister + " WHERE processmonth = ? AND" + range + qualified,
                         db::Params{mt} + keep);
            readRegister();
        }
        for (const QString& table : {book.payResult, book.reimbursh})
            conn.execute("DELETE FROM " + table + " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND" + range + qualified,
                         db::Params{monthStart, monthEnd} + keep);
    }

    // Every employee who takes part has register rows afterwards: one empty
    // row for whoever has none, and for whoever's rows are overwritten.
    {
        db::BulkInsert insert(conn, book.payRegister, payRegisterColumnNames());
        std::unique_ptr<db::Statement> remove;
        for (const auto& [code, ofCompany] : takingPart) {
            if (!ofCompany)
                continue;
            QDate date = kPlaceholderDate;
            if (withRows.contains(paycodeKey(code))) {
                if (!overwrite)
                    continue;
                if (!remove)
                    remove = std::make_unique<db::Statement>(
                        conn, "DELETE FROM " + book.payRegister + " WHERE Paycode = ? AND processmonth = ?");
                remove->execute({code, mt});
                date = today;
            }
            insert.add({code, mt, date, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", "", "", "", "", 0, 0, ""});
        }
        insert.flush();
    }

    // The month rows, from the register, one employee's rows at a time, with
    // the employee's pay master row beside each.
    const QStringList& rates = rateColumns();
    QStringList masterColumns;
    std::vector<int> heads;  // per rate column, the increment head it takes, or -1
    for (const QString& c : rates) {
        masterColumns << "M." + c;
        heads.push_back(paysetup::incrementHeadIndex(c));
    }
    QSet<QString> monthRows, reimbRows;
    for (const auto& [table, set] : {std::pair{book.payResult, &monthRows}, {book.reimbursh, &reimbRows}})
        conn.each("SELECT PAYCODE FROM " + table + " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND PAYCODE BETWEEN ? AND ?",
                  {monthStart, monthEnd, s.paycodeFrom, s.paycodeTo},
                  [set = set](const db::RowView& r) { set->insert(paycodeKey(r.text(0))); });
    QHash<QString, double> pieceAmounts;
    conn.each("SELECT paycode, SUM(pamount) FROM tblpiecedata WHERE mon_year >= ? AND mon_year < ? GROUP BY paycode",
              {monthStart, monthEnd}, [&](const db::RowView& r) {
                  if (!r.isNull(1))
                      pieceAmounts.insert(paycodeKey(r.text(0)), r.number(1));
              });
    const paysetup::MonthIncrements increments = paysetup::monthIncrements(conn, month);
    // A first capture of the month hands the rows to be priced to the sink.
    const bool sinking = sink && monthRows.isEmpty() && reimbRows.isEmpty();
    QString sinkSelect;
    if (sinking) {
        sink->begin();
        if (sank)
            *sank = true;
        const QStringList& as = MonthRowSink::sinkColumns();
        sinkSelect = ", M.VEMPLOYEETYPE AS " + as[0] + ", M.BONUS_ALLOWED AS " + as[1] + ", M.VPF_Per AS " + as[2] +
                     ", M.FlatVPF AS " + as[3] + ", E.DATEOFBIRTH AS " + as[4] +
                     ", CASE WHEN E.GradeCode IN (SELECT W.GradeCode FROM tblWOLessGrade W) THEN 1 ELSE 0 END AS " +
                     as[5] + ", CASE WHEN E.PAYCODE IS NOT NULL THEN 1 ELSE 0 END AS " + as[6];
    }

    const QStringList insertColumns =
        QStringList{"PAYCODE", "MON_YEAR"} + rates + kAttendanceColumns + kLeaveKindColumns;
    db::BulkInsert insertRow(conn, book.payResult, insertColumns);
    std::unique_ptr<db::BulkUpdate> updateRow;
    db::BulkInsert insertReimb(conn, book.reimbursh, {"PAYCODE", "MON_YEAR"});

    // One employee's rows as read so far, and what the first of them brings.
    struct Employee {
        QString code;
        QDate leaving;
        bool hasMaster = false;
        db::Params values;  // the paycode, the month and the rates, so far
        db::Params extras;  // the sink's, when it prices the employee
        std::vector<RegisterRow> rows;
    } current;
    bool found = false;
    qint64 read = 0, total = 0;
    ProgressPacer pacer(progress);
    // Takes the employee's values over: he is done with.
    auto write = [&](Employee& e) {
        if (!e.hasMaster)
            return;
        const QString key = paycodeKey(e.code);
        const AttendanceSummary summary = summariseAttendance(e.rows, e.leaving);
        db::Params values = std::move(e.values);
        constexpr qsizetype kFirstRate = 2;
        if (summary.pieceRated && pieceAmounts.contains(key))
            values[kFirstRate] = pieceAmounts.value(key);
        if (!monthRows.contains(key)) {
            LeaveKinds kinds{summary.cl, summary.sl, summary.plEl, summary.otherLv};
            // Overwritten register rows are no longer the import's.
            if (s.importedLeave && !overwrite)
                kinds = s.importedLeave->value(key, kinds);
            values << attendanceValues(summary);
            values << kinds.cl << kinds.sl << kinds.plEl << kinds.otherLv;
            if (!e.extras.isEmpty()) {
                // Priced and written with its reimbursement row by the sink.
                sink->add(insertColumns, std::move(values), e.extras, int(read * 100 / std::max<qint64>(total, 1)));
                return;
            }
            insertRow.add(std::move(values));
        } else {
            if (!updateRow)
                updateRow = std::make_unique<db::BulkUpdate>(
                    conn, book.payResult, rates + kAttendanceColumns, QStringList{"PAYCODE"},
                    db::Fragment{"MON_YEAR >= ? AND MON_YEAR < ?", {monthStart, monthEnd}}, QStringList{"MON_YEAR"});
            updateRow->add(values.mid(kFirstRate) + attendanceValues(summary) + db::Params{e.code});
        }
        if (!reimbRows.contains(key))
            insertReimb.add({e.code, month});
    };
    // With a company chosen, only its employees' month rows are made or
    // refreshed: processing prices no other, and a row refreshed here but
    // left unpriced would hold capture's attendance beside the amounts of an
    // earlier run (the paid days before the absence credit, say), so that
    // the month's figures would depend on the order of the presses.
    db::Fragment registerRuns = s.paycodes("R.Paycode");
    if (!s.companyCode.isEmpty())
        registerRuns = registerRuns && db::Fragment::eq("E.COMPANYCODE", s.companyCode);
    const db::Params range = db::Params{mt, s.paycodeFrom, s.paycodeTo} + registerRuns.params;
    const QString ofEmployee = s.companyCode.isEmpty() ? QString() : " JOIN tblEmployee E ON E.PAYCODE = R.Paycode";
    total =
        db::toNumber(conn.scalar("SELECT COUNT(*) FROM " + book.payRegister + " R" + ofEmployee +
                                     " WHERE R.processmonth = ? AND R.Paycode BETWEEN ? AND ? AND " + registerRuns.sql,
                                 range));
    int sinkAt = -1;
    RegisterColumns registerColumns;
    // The columns each row is read by, found in the first row.
    struct {
        int paycode = -1, leaving = -1, master = -1;
    } at;
    QString currentKey;
    conn.each("SELECT R.*, E.LEAVINGDATE AS EmployeeLeavingDate, M.PAYCODE AS MasterPaycode, " +
                  masterColumns.join(", ") + sinkSelect + " FROM " + book.payRegister +
                  " R LEFT JOIN tblEmployee E ON E.PAYCODE = R.Paycode LEFT JOIN " + book.payMaster +
                  " M ON M.PAYCODE = R.Paycode WHERE R.processmonth = ? AND R.Paycode BETWEEN ? AND ? AND " +
                  registerRuns.sql + " ORDER BY R.Paycode, R.DateOffice",
              range, [&](const db::RowView& r) {
                  if (!found) {
                      at.paycode = r.indexOf("Paycode");
                      at.leaving = r.indexOf("EmployeeLeavingDate");
                      at.master = r.indexOf("MasterPaycode");
                  }
                  found = true;
                  ++read;
                  const QString code = r.text(at.paycode).trimmed();
                  // The same text is the same employee; another text may
                  // still be, in another case.
                  const bool same = !current.rows.empty() && (code == current.code || paycodeKey(code) == currentKey);
                  if (!same) {
                      if (!current.rows.empty())
                          write(current);
                      pacer.stepWith([&] { return "Capturing data for Paycode -- " + code + " -- Please Wait.."; },
                                     int(read * 100 / std::max<qint64>(total, 1)));
                      current.code = code;
                      currentKey = paycodeKey(code);
                      current.leaving = r.date(at.leaving);
                      current.hasMaster = !r.isNull(at.master);
                      current.rows.clear();
                      current.values.clear();
                      current.extras.clear();
                      if (sinking && current.hasMaster) {
                          if (sinkAt < 0)
                              sinkAt = r.indexOf(MonthRowSink::sinkColumns().first());
                          const int count = int(MonthRowSink::sinkColumns().size());
                          if (r.number(sinkAt + count - 1) != 0)
                              for (int k = 0; k < count; ++k)
                                  current.extras << r.value(sinkAt + k);
                      }
                      if (current.hasMaster) {
                          const paysetup::HeadAmounts& raise = increments.of(code);
                          // The master's columns follow the register's, in the order of rates.
                          const int first = at.master + 1;
                          // With room for the rest of the month row, and for
                          // the priced values a sink writes beside them.
                          current.values.reserve(insertColumns.size() +
                                                 (current.extras.isEmpty() ? 0 : paybook::storedColumns().size()));
                          current.values << code << month;
                          for (int k = 0; k < rates.size(); ++k) {
                              const int head = heads[size_t(k)];
                              if (head >= 0)
                                  current.values << r.number(first + k) + raise[head];
                              else
                                  current.values << r.value(first + k);
                          }
                      }
                  }
                  current.rows.push_back(registerColumns.read(r));
              });
    if (!current.rows.empty())
        write(current);
    insertRow.flush();
    insertReimb.flush();
    if (updateRow)
        updateRow->flush();
    if (sinking)
        sink->flush();
    // The register's rows of another company in the range count as found.
    if (!found && !s.companyCode.isEmpty())
        found = conn.exists(
            "SELECT 1 FROM " + book.payRegister + " WHERE processmonth = ? AND Paycode BETWEEN ? AND ? AND " + runs.sql,
            db::Params{mt, s.paycodeFrom, s.paycodeTo} + runs.params);

    // Month rows, and their reimbursement rows, of employees without a pay
    // master row go, whatever the range; with a sink, when the sink's month
    // ends, which removes the same rows.
    if (sinking && found)
        return found;
    for (const QString& table : {book.payResult, book.reimbursh})
        conn.execute("DELETE FROM " + table +
                         " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND PAYCODE NOT IN (SELECT PAYCODE FROM " +
                         book.payMaster + ") AND " + runs.sql,
                     db::Params{monthStart, monthEnd} + runs.params);
    return found;
}

}  // namespace payrun
