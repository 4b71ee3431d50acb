/*
 * Converts database rows to the salary engine's input and its results back to column values, each
 * direction driven by one table. For reading, a constructor looks up the position of each listed
 * column once, and the read overloads pass accessors to readWith, which fills a MonthRow through
 * those positions. For writing, a list pairs column names with getters on SalaryResult, and
 * StoredValues picks the getters for the requested columns so that they can be run on many
 * results. Both tables depend on their order.
 */
#include "paybook/month_row.h"

#include "paybook/heads.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QSqlRecord>
#include <functional>
#include <stdexcept>

namespace paybook {

namespace {

// The places of the reader's columns: the month row's own, then the extras.
enum Place : int {
    Paycode,
    Basic,
    DaRate,
    DaCode,
    HraRate,
    HraCode,
    ConvRate,
    ConvCode,
    MedRate,
    MedCode,
    TdsRate,
    TdsCode,
    OtRate,
    OtFlag,
    PfAllowed,
    VpfAllowed,
    EsiAllowed,
    ProfTaxAllowed,
    Pre,
    Abs,
    Hld,
    Wo,
    Late,
    Early,
    Ot,
    Cl,
    Sl,
    PlEl,
    OtherLv,
    EarnRate,  // ten rates, then ten codes
    // EarnRate is 29, so the codes start at 39, the deduction rates at 49, the deduction codes at
    // 59, and EmployeeType lands on 69. The explicit offsets leave room for the ten columns behind
    // each name.
    EarnCode = EarnRate + 10,
    DedRate = EarnCode + 10,
    DedCode = DedRate + 10,
    EmployeeType = DedCode + 10,
    BonusAllowed,
    VpfPer,
    FlatVpf,
    DateOfBirth,
    PlaceCount
};

// The names in exactly the order of Place, since a Place is used as an index into this list. A new
// column has to go into both at the same spot.
const QStringList& allColumns()
{
    static const QStringList c = [] {
        QStringList l = {"PAYCODE", basicHead().rate};
        for (const Head* h : {&daHead(), &hraHead(), &convHead(), &medHead(), &tdsHead()})
            l << h->rate << h->code;
        l << otHead().rate << otHead().code;
        l << "PF_ALLOWED"
          << "VPF_ALLOWED"
          << "ESI_ALLOWED"
          << "PROF_TAX_ALLOWED";
        l << "VPRE"
          << "VABS"
          << "VHLD"
          << "VWO"
          << "VLATE"
          << "VEARLY"
          << "VOT"
          << "VCL"
          << "VSL"
          << "VPL_EL"
          << "VOTHER_LV";
        for (int k = 1; k <= 10; ++k)
            l << earningHead(k).rate;
        for (int k = 1; k <= 10; ++k)
            l << earningHead(k).code;
        for (int k = 1; k <= 10; ++k)
            l << deductionHead(k).rate;
        for (int k = 1; k <= 10; ++k)
            l << deductionHead(k).code;
        l << "VEMPLOYEETYPE"
          << "BONUS_ALLOWED"
          << "VPF_Per"
          << "FlatVPF"
          << "DateOfBirth";
        // Compares the counts only: two swapped names would pass and each field would read the
        // other's column.
        Q_ASSERT(l.size() == PlaceCount);
        return l;
    }();
    return c;
}

bool yes(const QString& text)
{
    // "y " counts as yes; "YES", "N" and an empty text do not, so a flag whose column is absent
    // reads as false.
    return text.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

}  // namespace

const QStringList& monthRowColumns()
{
    // EmployeeType is the first extra, so its value, 69, is also the number of the month row's own
    // columns.
    static const QStringList c = allColumns().mid(0, EmployeeType);
    return c;
}

const QStringList& monthRowExtraColumns()
{
    static const QStringList c = allColumns().mid(EmployeeType);
    return c;
}

// Fills positions_ so that entry p is the row's index of the column for Place p. A negative entry
// marks a column the shape lacks. Each constructor runs this, which is why readWith can index by
// Place without a size check.
template <typename Find>
void MonthRowReader::locate(Find find)
{
    positions_.reserve(PlaceCount);
    for (const QString& column : allColumns())
        positions_.push_back(find(column));
}

// For sources that offer only variants: the number and text accessors are derived from the value
// accessor by conversion.
template <typename Value>
MonthRow MonthRowReader::readWith(Value valueAt) const
{
    return readWith(
        valueAt, [&](int at) { return db::toNumber(valueAt(at)); }, [&](int at) { return db::toText(valueAt(at)); });
}

template <typename Value, typename Number, typename Text>
MonthRow MonthRowReader::readWith(Value valueAt, Number numberAt, Text textAt) const
{
    // These three lambdas translate a Place into a row position and keep a negative position from
    // reaching the accessors. An absent column becomes a null variant, 0.0 or an empty text.
    auto value = [&](int place) {
        const int at = positions_[std::size_t(place)];
        return at < 0 ? QVariant() : valueAt(at);
    };
    auto number = [&](int place) {
        const int at = positions_[std::size_t(place)];
        return at < 0 ? 0.0 : numberAt(at);
    };
    auto text = [&](int place) {
        const int at = positions_[std::size_t(place)];
        // An empty QString that is not null, so isNull() stays false for it.
        return at < 0 ? QString("") : textAt(at);
    };
    auto head = [&](int rate, int code) { return RatedHead{number(rate), text(code)}; };

    MonthRow m;
    m.paycode = text(Paycode).trimmed();
    m.basic = number(Basic);
    m.da = head(DaRate, DaCode);
    m.hra = head(HraRate, HraCode);
    m.conv = head(ConvRate, ConvCode);
    m.med = head(MedRate, MedCode);
    m.tds = head(TdsRate, TdsCode);
    m.otRate = number(OtRate);
    m.otFlag = text(OtFlag);
    // The arrays count from 0 and the heads from 1: earn[0] is earning 1, read from places 29 and
    // 39, and earn[9] is earning 10, from 38 and 48.
    for (int k = 0; k < 10; ++k) {
        m.earn[std::size_t(k)] = head(EarnRate + k, EarnCode + k);
        m.ded[std::size_t(k)] = head(DedRate + k, DedCode + k);
    }
    m.pfAllowed = yes(text(PfAllowed));
    m.vpfAllowed = yes(text(VpfAllowed));
    m.esiAllowed = yes(text(EsiAllowed));
    m.profTaxAllowed = yes(text(ProfTaxAllowed));
    m.pre = number(Pre);
    m.abs = number(Abs);
    m.hld = number(Hld);
    m.wo = number(Wo);
    m.late = number(Late);
    m.early = number(Early);
    m.ot = number(Ot);
    m.cl = number(Cl);
    m.sl = number(Sl);
    m.plEl = number(PlEl);
    m.otherLv = number(OtherLv);
    m.employeeType = text(EmployeeType);
    m.bonusAllowed = yes(text(BonusAllowed));
    m.vpfPer = number(VpfPer);
    m.flatVpf = number(FlatVpf);
    // Goes through the variant because the accessors cover only values, numbers and texts.
    m.dateOfBirth = db::toDate(value(DateOfBirth));
    return m;
}

MonthRowReader::MonthRowReader(const db::Row& shape)
{
    locate([&shape](const QString& c) { return shape.record().indexOf(c); });
}

MonthRowReader::MonthRowReader(const db::RowView& shape)
{
    locate([&shape](const QString& c) { return shape.indexOf(c); });
}

MonthRowReader::MonthRowReader(const QSqlRecord& shape)
{
    locate([&shape](const QString& c) { return shape.indexOf(c); });
}

MonthRowReader::MonthRowReader(const QStringList& columns)
{
    // Yields an index into the given list, so the values read later must stand in that list's
    // order. If a name occurs twice, its first place is used.
    locate([&columns](const QString& c) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(c, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    });
}

MonthRow MonthRowReader::read(const db::Params& values) const
{
    return readWith([&values](int i) { return values.value(i); });
}

MonthRow MonthRowReader::read(const std::function<QVariant(int)>& value, const std::function<double(int)>& number,
                              const std::function<QString(int)>& text) const
{
    // The functions receive positions in the constructor's shape, not Place values, and are not
    // called for absent columns.
    return readWith(value, number, text);
}

MonthRow MonthRowReader::read(const db::Row& row) const
{
    // The positions are not looked up again, so the row must have the column layout the reader was
    // made from.
    return readWith([&row](int i) { return row.value(i); });
}

MonthRow MonthRowReader::read(const db::RowView& row) const
{
    // Numbers and texts straight from the row, without a variant each.
    return readWith([&row](int i) { return row.value(i); }, [&row](int i) { return row.number(i); },
                    [&row](int i) { return row.text(i); });
}

MonthRow MonthRowReader::read(const QSqlRecord& row) const
{
    return readWith([&row](int i) { return row.value(i); });
}

namespace {

using Getter = std::function<QVariant(const SalaryResult&)>;

// Ties a column name to the function that takes its value out of a result, so names and values
// cannot drift apart.
struct StoredColumn {
    QString column;
    Getter value;
};

Getter of(double SalaryResult::*member)
{
    // Works for plain double members only; array elements and the arrear month need lambdas of
    // their own below.
    return [member](const SalaryResult& r) { return QVariant(r.*member); };
}

// The amounts of the month first (the part the reports store), then the
// rest of what the pay run stores.
const std::vector<StoredColumn>& stored()
{
    static const std::vector<StoredColumn> columns = [] {
        using R = SalaryResult;
        // The order is part of the contract: kMonthAmounts cuts this list by position, so a column
        // added among the month's amounts must also raise that count.
        std::vector<StoredColumn> c = {
            {"AMTONPF", of(&R::pfWage)},       {"VPF_AMT", of(&R::pf)},         {"VEPF_AMT", of(&R::epf)},
            {"VFPF_AMT", of(&R::fpf)},         {"VVPF_AMT", of(&R::vpf)},       {tdsHead().amount, of(&R::tds)},
            {"PROF_TAX_AMT", of(&R::profTax)}, {hraHead().amount, of(&R::hra)}, {convHead().amount, of(&R::conv)},
            {medHead().amount, of(&R::med)},   {"AMTONESI", of(&R::esiWage)},   {"ESIONOT", of(&R::esiOnOt)},
            {"VESI_AMT", of(&R::esi)},         {otHead().amount, of(&R::ot)},   {"VFINE", of(&R::fine)},
            {"VADVANCE", of(&R::advance)},     {daHead().amount, of(&R::da)},
        };
        // k is captured by value because the getter outlives the loop; deduction 1 reads ded[0].
        for (int k = 1; k <= 10; ++k)
            c.push_back({deductionHead(k).amount, [k](const R& r) { return QVariant(r.ded[std::size_t(k - 1)]); }});
        for (int k = 1; k <= 10; ++k)
            c.push_back({earningHead(k).amount, [k](const R& r) { return QVariant(r.earn[std::size_t(k - 1)]); }});
        c.push_back({basicHead().amount, of(&R::basic)});
        c.push_back({"VTDAYS", of(&R::paidDays)});
        // What only the pay run stores.
        c.push_back({"VTOTAL_DAY", of(&R::salaryDays)});
        c.push_back({"VLEAVE", of(&R::leaveDays)});
        c.push_back({"VPAID_WO", of(&R::weeklyOffs)});
        c.push_back({"VPAID_HLD", of(&R::holidays)});
        c.push_back({"AmtOnEPF", of(&R::epfWage)});
        c.push_back({"AmtOnFPF", of(&R::fpfWage)});
        c.push_back({"arrear_Days", of(&R::arrearDays)});
        c.push_back({"Arrear_Amt", of(&R::arrearAmount)});
        // An invalid date becomes a null variant that still carries the date type, rather than an
        // untyped one.
        c.push_back({"Arrearforthemonth", [](const R& r) {
                         return r.arrearForMonth.isValid() ? QVariant(r.arrearForMonth)
                                                           : QVariant(QMetaType::fromType<QDate>());
                     }});
        c.push_back({"LvEncash_Days", of(&R::encashDays)});
        c.push_back({"LeaveEncashment_Amt", of(&R::encashAmount)});
        return c;
    }();
    return columns;
}

// Seventeen fixed columns, ten deductions, ten earnings, then basic and VTDAYS: 39 in all, ending
// just before VTOTAL_DAY.
constexpr int kMonthAmounts = 17 + 10 + 10 + 2;

QStringList namesOf(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << stored()[std::size_t(i)].column;
    return names;
}

}  // namespace

const QStringList& monthAmountColumns()
{
    static const QStringList names = namesOf(kMonthAmounts);
    return names;
}

const QStringList& storedColumns()
{
    static const QStringList names = namesOf(int(stored().size()));
    return names;
}

StoredValues::StoredValues(const QStringList& columns)
{
    // The map keeps pointers into the list behind stored(), which stay valid because that list is
    // static and const. Keys are upper-cased here and at the lookup, which makes matching ignore
    // case.
    static const QHash<QString, const Getter*> byName = [] {
        QHash<QString, const Getter*> h;
        for (const StoredColumn& c : stored())
            h.insert(c.column.toUpper(), &c.value);
        return h;
    }();
    values_.reserve(std::size_t(columns.size()));
    for (const QString& column : columns) {
        const auto found = byName.constFind(column.toUpper());
        // An unknown name fails at construction, before any result is priced into values.
        if (found == byName.constEnd())
            throw std::invalid_argument("a priced result fills no column " + column.toStdString());
        values_.push_back(**found);
    }
}

db::Params StoredValues::operator()(const SalaryResult& result) const
{
    db::Params values;
    values.reserve(qsizetype(values_.size()));
    appendTo(values, result);
    return values;
}

void StoredValues::appendTo(db::Params& values, const SalaryResult& result) const
{
    // Adds one value per requested column in the requested order, leaving what is already in the
    // list, so a caller can put other parameters before or after.
    for (const auto& value : values_)
        values << value(result);
}

db::Params storedValues(const SalaryResult& result, const QStringList& columns)
{
    return StoredValues(columns)(result);
}

}  // namespace paybook
