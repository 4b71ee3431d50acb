#include "paysetup/increments.h"

#include "paybook/heads.h"
#include "paybook/paycode.h"
#include "shell/globals.h"

namespace paysetup {

namespace {

QString sumList()
{
    QStringList sums;
    for (const QString& h : incrementHeads())
        sums << QStringLiteral("SUM(%1) AS %1").arg(h);
    return sums.join(u',');
}

HeadAmounts amountsOf(const db::Row& row)
{
    HeadAmounts a;
    for (int i = 0; i < kIncrementHeads; ++i)
        a[i] = row.number(incrementHeads().at(i));
    return a;
}

std::optional<CurrentSalary> salaryThrough(db::Connection& conn, const QString& paycode, const QDate& month)
{
    const QString book = shell::payBookTable(QStringLiteral("pay_master"));
    const auto base =
        conn.queryRow("SELECT " + incrementHeads().join(u',') + " FROM " + book + " WHERE PAYCODE = ?", {paycode});
    if (!base)
        return std::nullopt;
    CurrentSalary s;
    s.rates = amountsOf(*base);
    const HeadAmounts sums = incrementSums(conn, paycode, month);
    for (int i = 0; i < kIncrementHeads; ++i)
        s.rates[i] += sums[i];
    const QStringList names = paybook::earningCaptions() + paybook::deductionCaptions();
    if (const auto setup = conn.queryRow("SELECT " + names.join(u',') + " FROM pay_setup")) {
        for (int i = 0; i < 10; ++i) {
            s.earningNames[static_cast<std::size_t>(i)] = setup->text(names.at(i));
            s.deductionNames[static_cast<std::size_t>(i)] = setup->text(names.at(10 + i));
        }
    }
    return s;
}

}  // namespace

const QStringList& incrementHeads()
{
    static const QStringList heads = paybook::rateColumns(paybook::incrementedHeads());
    return heads;
}

int incrementHeadIndex(const QString& column)
{
    for (int i = 0; i < kIncrementHeads; ++i)
        if (incrementHeads().at(i).compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

double HeadAmounts::value(const QString& column) const
{
    const int i = incrementHeadIndex(column);
    return i < 0 ? 0.0 : (*this)[i];
}

QDate incrementCutoff(const QDate& payMonth)
{
    return QDate(payMonth.year(), payMonth.month(), 1);
}

HeadAmounts incrementSums(db::Connection& conn, const QString& paycode, const QDate& payMonth)
{
    const auto row =
        conn.queryRow("SELECT " + sumList() + " FROM tblIncrement WHERE PAYCODE = ? AND APPLICABLEFROM <= ?",
                      {paycode.trimmed(), incrementCutoff(payMonth)});
    return row ? amountsOf(*row) : HeadAmounts{};
}

bool hasIncrementInForce(db::Connection& conn, const QString& paycode, const QDate& payMonth)
{
    return conn.exists("SELECT 1 FROM tblIncrement WHERE PAYCODE = ? AND APPLICABLEFROM <= ?",
                       {paycode.trimmed(), incrementCutoff(payMonth)});
}

QString MonthIncrements::key(const QString& paycode)
{
    return paybook::paycodeKey(paycode);
}

const HeadAmounts& MonthIncrements::of(const QString& paycode) const
{
    static const HeadAmounts none;
    const auto it = sums_.constFind(key(paycode));
    return it == sums_.constEnd() ? none : it.value();
}

bool MonthIncrements::has(const QString& paycode) const
{
    return sums_.contains(key(paycode));
}

MonthIncrements monthIncrements(db::Connection& conn, const QDate& payMonth)
{
    MonthIncrements m;
    const auto rows =
        conn.query("SELECT PAYCODE, " + sumList() + " FROM tblIncrement WHERE APPLICABLEFROM <= ? GROUP BY PAYCODE",
                   {incrementCutoff(payMonth)});
    for (const db::Row& r : rows) {
        // Codes that differ only in case are one employee: their sums add up.
        HeadAmounts& sums = m.sums_[MonthIncrements::key(r.text("PAYCODE"))];
        const HeadAmounts add = amountsOf(r);
        for (int i = 0; i < kIncrementHeads; ++i)
            sums[i] += add[i];
    }
    return m;
}

std::optional<CurrentSalary> ShowCurrentSalary(db::Connection& conn, const QString& paycode, const QDate& month)
{
    return salaryThrough(conn, paycode.trimmed(), month);
}

std::optional<CurrentSalary> GetActualSalary(db::Connection& conn, const QString& paycode, const QDate& month)
{
    return salaryThrough(conn, paycode.trimmed(), incrementCutoff(month).addMonths(-1));
}

db::Table incrementTable()
{
    // The pay master's layout, so that a delta sits under its rate's name;
    // only the 26 deltas and APPLICABLEFROM are ever written. Deltas are
    // whole amounts: numeric(9) and numeric(5) without decimals.
    auto wide = [](const QString& c) { return db::decimal(c, 9, 0); };
    auto narrow = [](const QString& c) { return db::decimal(c, 5, 0); };
    auto flag = [](const QString& c) { return db::text(c, 1); };

    db::Table t;
    t.name = QStringLiteral("tblIncrement");
    t.columns = {
        db::text("PAYCODE", 10).required(),
        wide("VBASIC"),
        flag("VPAYMENTBY"),
        db::text("VBANKACC", 18),
        flag("VEMPLOYEETYPE"),
        db::text("VCPF_NO", 16),
        narrow("VPF_NO"),
        db::text("VESI_NO", 12),
        db::text("VPAN_NO", 12),
        wide("VDA_RATE"),
        flag("VDA_F"),
        wide("VHRA_RATE"),
        flag("VHRA_F"),
        narrow("VCONV_RATE"),
        flag("VCONV_F"),
        narrow("VMED_RATE"),
        flag("VMED_F"),
        narrow("VOT_RATE"),
        flag("VOT_FLAG"),
    };
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(paybook::earningHead(i).rate));
        t.columns.push_back(flag(paybook::earningHead(i).code));
    }
    for (const char* c :
         {"PF_ALLOWED", "VESI_ALLOWED", "VPF_ALLOWED", "BONUS_ALLOWED", "GRADUTY_ALLOWED", "PROF_TAX_ALLOWED"})
        t.columns.push_back(flag(QString::fromLatin1(c)));
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(paybook::deductionHead(i).rate));
        t.columns.push_back(flag(paybook::deductionHead(i).code));
    }
    t.columns.push_back(wide("VTDS_RATE"));
    t.columns.push_back(flag("VTDS_F"));
    t.columns.push_back(flag("VBANKCODE"));
    for (int i = 1; i <= 5; ++i)
        t.columns.push_back(db::text(QStringLiteral("REMARK%1").arg(i), 150));
    t.columns.push_back(db::date("APPLICABLEFROM").required());
    t.primaryKey = {"PAYCODE", "APPLICABLEFROM"};
    return t;
}

db::Table woLessGradeTable()
{
    // No key: a grade may be listed twice, and removing it removes both.
    db::Table t;
    t.name = QStringLiteral("tblwoLessGrade");
    t.columns = {db::text("GradeCode", 3)};
    return t;
}

void declareIncrementTables()
{
    db::Schema::instance().add({incrementTable(), woLessGradeTable()});
}

}  // namespace paysetup
