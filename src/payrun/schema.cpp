/*
 * Builds the column lists and table definitions of the monthly pay run and hands them, with the
 * data repairs for older rows, to the program's schema. The shared column lists are built once, on
 * first use, and both the tables and the name lists are drawn from them, so names and columns
 * agree in order. Builders that take a name are called once for each pay book; the others describe
 * a table both books share. The repairs are registered as callbacks and work on the connection
 * they are given, first reading or copying old values and only then overwriting them.
 */
#include "payrun/schema.h"

#include "paybook/columns.h"
#include "paybook/heads.h"
#include "paybook/leave_fields.h"
#include "payrun/capture.h"
#include "platform/db/dialect.h"

#include <map>

namespace payrun {

namespace {

// Width of the pay code column in each table here, kept in one place so that codes compared
// between tables have the same room.
constexpr int kPaycode = 10;

// The name is a parameter because the tables spell it differently (PAYCODE, Paycode, paycode). The
// column is required since most tables use it in their key; the leave balance table, which has no
// key, builds its own optional one.
db::Column paycode(const QString& name = QStringLiteral("PAYCODE"))
{
    return db::text(name, kPaycode).required();
}
// A calculation code or a switch: one letter.
db::Column code(const QString& name)
{
    return db::text(name, 1);
}
// Day counts (halves occur), counts, hours.minutes and minute totals.
db::Column days(const QString& name)
{
    return db::decimal(name, 18, 2);
}

// Keeps the order of the columns, so a value list built for these names can be bound by position.
QStringList namesOf(const std::vector<db::Column>& columns)
{
    QStringList names;
    for (const auto& c : columns)
        names << c.name;
    return names;
}

}  // namespace

const std::vector<db::Column>& payResultColumns()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The order of the push_back calls is the stored order: inserting a column in the
    // middle shifts the position of each one after it.
    static const std::vector<db::Column> columns = [] {
        std::vector<db::Column> c = {
            paycode(),
            paybook::money("VBASIC"),
            paybook::money("VSALARY"),
            paybook::money("VDA_RATE"),
            code("VDA_F"),
            paybook::money("VDA_AMT"),
            paybook::money("VMED_RATE"),
            code("VMED_F"),
            paybook::money("VMED_AMT"),
            paybook::money("VCONV_RATE"),
            code("VCONV_F"),
            paybook::money("VCONV_AMT"),
            paybook::money("VHRA_RATE"),
            code("VHRA_F"),
            paybook::money("VHRA_AMT"),
            days("VOT"),
            paybook::money("VOT_RATE"),
            code("VOT_FLAG"),
            paybook::money("VOT_AMT"),
        };
        // Nineteen columns come before this loop, so counted from 0, head k starts at 19 + 3 * (k
        // - 1): head 1 takes 19 to 21 and head 10 takes 46 to 48.
        for (int k = 1; k <= 10; ++k) {
            const paybook::Head& h = paybook::earningHead(k);
            c.push_back(paybook::money(h.rate));
            c.push_back(code(h.code));
            c.push_back(paybook::money(h.amount));
        }
        for (const char* f : {"PF_ALLOWED", "ESI_ALLOWED", "VPF_ALLOWED", "PROF_TAX_ALLOWED"})
            c.push_back(code(f));
        for (const char* m : {"AMTONPF", "VPF_AMT", "VEPF_AMT", "VFPF_AMT", "AMTONESI", "VESI_AMT", "VTDS_RATE"})
            c.push_back(paybook::money(m));
        c.push_back(code("VTDS_F"));
        c.push_back(paybook::money("VTDS_AMT"));
        // Deductions put the code before the rate, unlike the earnings above, so the two groups
        // can't be read with the same offsets. Counted from 0, head k starts at 62 + 3 * (k - 1),
        // with its rate one further and its amount two further.
        for (int k = 1; k <= 10; ++k) {
            const paybook::Head& h = paybook::deductionHead(k);
            c.push_back(code(h.code));
            c.push_back(paybook::money(h.rate));
            c.push_back(paybook::money(h.amount));
        }
        for (const char* m :
             {"PROF_TAX_AMT", "VVPF_AMT", "AmtOnEPF", "AmtOnFPF", "AMTONVPF", "ESIONOT", "VFINE", "VADVANCE"})
            c.push_back(paybook::money(m));
        for (const char* d : {"VTOTAL_DAY", "VPRE", "VABS", "VTDAYS", "VHLD", "VWO", "VLEAVE", "VCL", "VSL"})
            c.push_back(days(d));
        // Required because it forms the key of the month row together with PAYCODE.
        c.push_back(db::date("MON_YEAR").required());
        for (const char* d : {"VPL_EL", "VOTHER_LV", "VLATE", "VEARLY"})
            c.push_back(days(d));
        c.push_back(db::date("Arrearforthemonth"));
        for (const char* d : {"VT_LATE", "VT_EARLY", "arrear_Days"})
            c.push_back(days(d));
        c.push_back(paybook::money("Arrear_Amt"));
        c.push_back(days("LvEncash_Days"));
        c.push_back(paybook::money("LeaveEncashment_Amt"));
        c.push_back(paybook::money("Bonus_Amt"));
        // The weekly offs and holidays the run paid (what the slips print);
        // VWO and VHLD keep what attendance says.
        c.push_back(days("VPAID_WO"));
        // Both paid counts may be NULL, and must stay so: movePaidCountsApart knows the rows it
        // still has to convert by the two being empty.
        c.push_back(days("VPAID_HLD"));
        return c;
    }();
    return columns;
}

QStringList payResultColumnNames()
{
    return namesOf(payResultColumns());
}

const std::vector<db::Column>& payRegisterColumns()
{
    // Only the pay code is required; a row may leave any other column empty.
    static const std::vector<db::Column> columns = {
        paycode("Paycode"),
        db::integer("processmonth"),
        db::date("DateOffice"),
        db::integer("HoursWorked"),
        db::integer("OTDURATION"),
        db::integer("EarlyDeparture"),
        // Minutes in a daily row, hours.minutes in the import's summary row.
        db::decimal("LATEARRIVAL", 18, 2),
        db::decimal("TOTALLOSSHRS", 18, 2),
        days("LeaveValue"),
        days("Presentvalue"),
        days("Absentvalue"),
        days("HOLIDAY_VALUE"),
        days("WO_VALUE"),
        db::text("LeaveCode", 3),
        days("LeaveAmount"),
        code("leavetype1"),
        code("leavetype2"),
        code("leavetype"),
        db::text("firsthalfleavecode", 3),
        db::text("secondHalfLeaveCode", 3),
        days("LeaveAmount1"),
        days("LeaveAmount2"),
        code("VEmployeeType"),
    };
    return columns;
}

QStringList payRegisterColumnNames()
{
    return namesOf(payRegisterColumns());
}

const std::vector<db::Column>& reimburshColumns()
{
    static const std::vector<db::Column> columns = [] {
        std::vector<db::Column> c = {paycode(), db::date("MON_YEAR").required(), paybook::money("VCONV_AMT"),
                                     paybook::money("VMED_AMT")};
        // The amount columns take their names from the same heads as the month row, so an earning
        // has one column name in both tables.
        for (int k = 1; k <= 10; ++k)
            c.push_back(paybook::money(paybook::earningHead(k).amount));
        return c;
    }();
    return columns;
}

db::Table payRegisterTable(const QString& name)
{
    // No key: an employee has one row per attendance day, and the attendance
    // import adds a summary row of its own. The capture reads a month's rows
    // employee by employee, day by day, in this index's order.
    db::Table t = db::makeTable(name, payRegisterColumns());
    // The index name includes the table name, which gives each book's register an index name of
    // its own.
    t.indexes = {{"ix_" + name + "_month", {"processmonth", "Paycode", "DateOffice"}}};
    return t;
}

// The key holds a full date, not a month number. Code looking for a month therefore has to compare
// a date range or the year and month, as the repairs below do.
db::Table payResultTable(const QString& name)
{
    return db::makeTable(name, payResultColumns(), {"PAYCODE", "MON_YEAR"});
}

db::Table reimburshTable(const QString& name)
{
    return db::makeTable(name, reimburshColumns(), {"PAYCODE", "MON_YEAR"});
}

// copySecondBookBonus lists these six columns by name, so a column renamed here has to be renamed
// there too.
db::Table payBonusTable(const QString& name)
{
    return db::makeTable(name,
                         {paycode("Paycode"), db::date("Mon_Year").required(), db::decimal("Bonus_Amount", 10, 2),
                          db::decimal("Bonus_Percentage", 10, 2), days("PreDays"), paybook::money("BonusOnAmt")},
                         {"Paycode", "Mon_Year"});
}

// No key and no required column: the database itself accepts several rows for one employee and
// month.
db::Table leaveBalanceTable()
{
    return db::makeTable("tblLeaveBalance", {db::text("Paycode", kPaycode), db::date("Mon_Year"), db::decimal("BCL"),
                                             db::decimal("BPL"), db::decimal("HDay")});
}

db::Table arrearTable()
{
    std::vector<db::Column> c = {paycode("paycode"), db::date("mon_year"), db::date("for_month"), days("paiddays")};
    // The two lists run in parallel, entry i of each belonging to the same item, and both need at
    // least five entries because the first loop reads them without a check.
    const QStringList rates = paybook::arrearRateColumns(), amounts = paybook::arrearAmountColumns();
    // Basic to medical rate and amount side by side, then the earnings'
    // rates and their amounts.
    for (int i = 0; i < 5; ++i) {
        // With seven names in each list the order would be r0 a0 r1 a1 up to r4 a4, then r5 r6,
        // then a5 a6.
        c.push_back(paybook::money(rates[i]));
        c.push_back(paybook::money(amounts[i]));
    }
    for (int i = 5; i < rates.size(); ++i)
        c.push_back(paybook::money(rates[i]));
    for (int i = 5; i < amounts.size(); ++i)
        c.push_back(paybook::money(amounts[i]));
    for (const char* m : {"arrearpf", "arrearvpf", "arrearepf_amt", "arrearfpf_amt", "arrearesi", "arrearpfonamt",
                          "arrearVpfonamt", "ARREARESIONAMT", "AmtOnEPF", "AmtOnFPF"})
        c.push_back(paybook::money(m));
    return db::makeTable("arrear", std::move(c));
}

// IDNO tells apart the entries of one employee. A_L is not in the key, so two rows can't differ by
// that letter alone.
db::Table advanceTable()
{
    return db::makeTable(
        "TBLADVANCE",
        {paycode(), db::bigint("IDNO").required(), db::date("MON_YEAR"), db::date("ENTRY_DATE"), db::date("TRAN_MONTH"),
         paybook::money("ADV_AMT"), paybook::money("INST_AMT"), db::integer("INSTNO"), code("A_L")},
        {"PAYCODE", "IDNO"});
}

// Adds the month to the key of TBLADVANCE, which allows one row per entry and month; that is why
// MON_YEAR is required here and optional there.
db::Table advanceDataTable()
{
    return db::makeTable("TBLADVANCEDATA",
                         {paycode(), code("A_L"), db::bigint("IDNO").required(), db::date("MON_YEAR").required(),
                          paybook::money("INST_AMT"), paybook::money("CASH_AMT"), paybook::money("BALANCE_AMT")},
                         {"PAYCODE", "IDNO", "MON_YEAR"});
}

// The key allows one row per employee, piece code and entry date; mon_year plays no part in it.
db::Table pieceDataTable()
{
    return db::makeTable(
        "tblpiecedata",
        {paycode("paycode"), db::text("pcode", 3).required(), db::decimal("prate", 9, 2), db::decimal("pno", 9, 2),
         db::decimal("pamount", 12, 2), db::date("entry_date").required(), db::date("mon_year")},
        {"paycode", "pcode", "entry_date"});
}

// The placeholders are positional, so values must be bound in the order of the columns, followed
// by those of any WHERE clause. An empty list gives an empty string, which is no valid SET clause.
QString assignments(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << c + " = ?";
    return parts.join(", ");
}

namespace {

// Amounts the older release left empty count as none: encashed days, and the
// wages on which EPF and FPF were computed, in both pay books.
// Until now both books kept their bonus rows in one table, a run of either
// replacing the rows of its month, and which book wrote a row was never
// recorded. The first book keeps the table; the second starts with the rows
// of the months it has month rows of, so that neither book's bonus reports
// change with the update.
void copySecondBookBonus(db::Connection& conn)
{
    const PayBook& one = PayBook::firstBook();
    const PayBook& two = PayBook::secondBook();
    const QString columns = QStringLiteral("Paycode, Mon_Year, Bonus_Amount, Bonus_Percentage, PreDays, BonusOnAmt");
    // The select list is derived from the insert list, so the two can't drift apart in order.
    QStringList read;
    for (const QString& c : columns.split(QStringLiteral(", ")))
        read << "B." + c;
    const db::Backend backend = conn.backend();
    // Compares year and month rather than whole dates, because the two tables may hold different
    // days of a month: 1 March matches 31 March of the same year, but not March of another year.
    auto sameMonth = [backend](const QString& a, const QString& b) {
        return db::dialect::yearOf(backend, a) + " = " + db::dialect::yearOf(backend, b) + " AND " +
               db::dialect::monthOf(backend, a) + " = " + db::dialect::monthOf(backend, b);
    };
    // EXISTS copies a bonus row once however many month rows match it. The first book keeps its
    // rows. Nothing skips rows already present in the target, whose key is pay code and date, so
    // it must not hold the same ones yet.
    conn.execute("INSERT INTO " + two.payBonus + " (" + columns + ") SELECT " + read.join(", ") + " FROM " +
                 one.payBonus + " B WHERE EXISTS (SELECT 1 FROM " + two.payResult +
                 " R WHERE R.PAYCODE = B.Paycode AND " + sameMonth("R.MON_YEAR", "B.Mon_Year") + ")");
}

void declareRepairs()
{
    db::Schema& schema = db::Schema::instance();
    // The three repairs registered with 2 change different columns, so none relies on the result
    // of another.
    schema.repair(2, "the encashments' empty days", [](db::Connection& c, const db::UpgradeRun&) {
        for (const QString& field : paybook::leaveFields())
            db::fillWhereNull(c, "PAY_LEAVEENCASHMENT", {{field + "_CASH", 0}});
    });
    schema.repair(2, "the pay results' empty EPF and FPF wages", [](db::Connection& c, const db::UpgradeRun&) {
        for (const PayBook* book : {&PayBook::firstBook(), &PayBook::secondBook()}) {
            // Each column gets a call of its own, so whether one is empty has no bearing on the
            // other.
            db::fillWhereNull(c, book->payResult, {{"AmtOnEPF", 0}});
            db::fillWhereNull(c, book->payResult, {{"AmtOnFPF", 0}});
        }
    });
    schema.repair(2, "the weekly offs and holidays paid, kept apart from attendance",
                  [](db::Connection& c, const db::UpgradeRun&) { movePaidCountsApart(c); });
    schema.repair(17, "the second pay book's bonus rows, apart from the first book's",
                  [](db::Connection& c, const db::UpgradeRun&) { copySecondBookBonus(c); });
}

}  // namespace

void declareTables()
{
    declareRepairs();
    const PayBook& one = PayBook::firstBook();
    const PayBook& two = PayBook::secondBook();
    // Both books go through the same builders, so a column change reaches both.
    db::Schema::instance().add({
        payRegisterTable(one.payRegister),
        payRegisterTable(two.payRegister),
        payResultTable(one.payResult),
        payResultTable(two.payResult),
        reimburshTable(one.reimbursh),
        reimburshTable(two.reimbursh),
        payBonusTable(one.payBonus),
        payBonusTable(two.payBonus),
        leaveBalanceTable(),
        arrearTable(),
        advanceTable(),
        advanceDataTable(),
        pieceDataTable(),
    });
}

void movePaidCountsApart(db::Connection& conn)
{
    // Each book is converted from its own register and month rows. Once copied, a row that had a
    // value in VWO or VHLD no longer meets the condition, so a repeated run passes it over.
    for (const PayBook* book : {&PayBook::firstBook(), &PayBook::secondBook()}) {
        const QString earlier = " WHERE VPAID_WO IS NULL AND VPAID_HLD IS NULL";
        // Must be read before the update below, which fills the very columns the condition tests
        // and so would hide the rows.
        const auto rows = conn.query("SELECT PAYCODE, MON_YEAR FROM " + book->payResult + earlier);
        if (rows.empty())
            continue;
        // Saves the paid counts before VWO and VHLD are overwritten further down; the other way
        // round they would be lost.
        conn.execute("UPDATE " + book->payResult + " SET VPAID_WO = VWO, VPAID_HLD = VHLD" + earlier);

        // The register's counts of each employee and month, summed as the
        // earlier runs summed them.
        std::map<std::pair<QString, int>, AttendanceSummary> counted;
        // The LEFT JOIN keeps register rows whose employee has no record, with an empty leaving
        // date. The order by employee and month is what makes the grouping below work, since a
        // group ends where the key changes.
        const auto days = conn.query(
            "SELECT R.Paycode, R.processmonth, R.DateOffice, R.WO_VALUE, R.HOLIDAY_VALUE,"
            " E.LEAVINGDATE FROM " +
            book->payRegister +
            " R LEFT JOIN tblEmployee E ON E.PAYCODE = R.Paycode"
            " ORDER BY R.Paycode, R.processmonth, R.DateOffice");
        // The inner loop does the advancing. Its test holds for the row that gave the key, so each
        // pass takes at least one row: rows A/5, A/5, B/5 give a group of two and a group of one.
        for (std::size_t i = 0; i < days.size();) {
            const std::pair<QString, int> key{paycodeKey(days[i].text(0)), days[i].value(1).toInt()};
            const QDate leaving = db::toDate(days[i].value(5));
            std::vector<RegisterRow> mine;
            for (;
                 i < days.size() && paycodeKey(days[i].text(0)) == key.first && days[i].value(1).toInt() == key.second;
                 ++i) {
                // Only the fields needed for weekly offs and holidays are set, so only wo and hld
                // of the resulting summary are used.
                RegisterRow r;
                r.dateOffice = db::toDate(days[i].value(2));
                r.woValue = days[i].value(3).toDouble();
                r.holidayValue = days[i].value(4).toDouble();
                mine.push_back(r);
            }
            counted.emplace(key, summariseAttendance(mine, leaving));
        }
        for (const auto& r : rows) {
            const QDate month = db::toDate(r.value(1));
            const QDate first(month.year(), month.month(), 1);
            // The lookup passes the pay code through paycodeKey just as the grouping did, so both
            // sides compare in the same form.
            const auto found = counted.find({paycodeKey(r.text(0)), processMonth(first)});
            // Without register rows for the month, VWO and VHLD keep the paid counts. For a row
            // with VWO 4 and a register count of 5, the result is VPAID_WO 4 and VWO 5; with no
            // register rows both are 4.
            if (found == counted.end())
                continue;
            // The end of the range is exclusive, and the pay code is bound as stored, not as its
            // lookup key, so that the WHERE clause finds the row that was read.
            const auto [start, end] = db::dialect::monthRange(first);
            conn.execute("UPDATE " + book->payResult +
                             " SET VWO = ?, VHLD = ? WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                         {found->second.wo, found->second.hld, r.value(0), start, end});
        }
    }
}

}  // namespace payrun
