#pragma once
// The month row as the salary engine prices it and the priced result as a
// month row stores it: one reader from any row of the month's shape (the
// pay run's month rows, the arrears' work rows, the reports' pay_temp) and
// one list of the columns a result fills.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QSqlRecord;

namespace db {
class RowView;
}

namespace paybook {

// A rate and its code: the calculation code of DA, HRA, conveyance and
// medical ("F" full rate) or the formula code of an earning or deduction.
struct RatedHead {
    double rate = 0;
    QString code;
};

// The month row as capture left it, with the pay master's extras.
struct MonthRow {
    QString paycode;
    double basic = 0;  // VBASIC
    RatedHead da, hra, conv, med, tds;
    double otRate = 0;
    QString otFlag;
    std::array<RatedHead, 10> earn, ded;
    bool pfAllowed = false, vpfAllowed = false, esiAllowed = false, profTaxAllowed = false;

    // Attendance as captured.
    double pre = 0, abs = 0, hld = 0, wo = 0, late = 0, early = 0, ot = 0;
    double cl = 0, sl = 0, plEl = 0, otherLv = 0;

    // From the pay master and the employee.
    QString employeeType;  // "D" daily, "P" piece, else monthly
    bool bonusAllowed = false;
    double vpfPer = 0, flatVpf = 0;
    QDate dateOfBirth;  // null when unknown
};

enum class BonusAction { Keep, Delete, Store };

struct SalaryResult {
    double salaryDays = 0, paidDays = 0, leaveDays = 0, weeklyOffs = 0, holidays = 0;
    double basic = 0, da = 0, hra = 0, conv = 0, med = 0, ot = 0, tds = 0;
    std::array<double, 10> earn{}, ded{};
    double pfWage = 0, pf = 0, epf = 0, fpf = 0, vpf = 0, epfWage = 0, fpfWage = 0;
    double esiWage = 0, esi = 0, esiOnOt = 0;
    double gross = 0, profTax = 0;
    double fine = 0, advance = 0;  // loan and advance instalments

    // Reimbursement row.
    double reimbConv = 0, reimbMed = 0;
    std::array<double, 10> reimbEarn{};

    // Arrears and encashment paid with the month (already in the PF and ESI
    // figures above).
    double arrearDays = 0, arrearAmount = 0;
    QDate arrearForMonth;  // null: none
    double encashDays = 0, encashAmount = 0;

    BonusAction bonusAction = BonusAction::Keep;
    double bonus = 0, bonusWage = 0, bonusRate = 0;
};

// The month row's own columns the reader reads (all of them in the stored
// month row).
const QStringList& monthRowColumns();
// What the reader takes from the pay master and the employee when the row
// carries it under these names: VEMPLOYEETYPE, BONUS_ALLOWED, VPF_Per,
// FlatVPF, DateOfBirth.
const QStringList& monthRowExtraColumns();

// Reads month rows of one shape: the columns are found once, in the first
// row (or the record) given; a column the shape lacks reads as empty.
class MonthRowReader {
public:
    explicit MonthRowReader(const db::Row& shape);
    explicit MonthRowReader(const db::RowView& shape);
    explicit MonthRowReader(const QSqlRecord& shape);
    // Rows given as values for these columns, read as the columns' stored
    // values would be.
    explicit MonthRowReader(const QStringList& columns);

    MonthRow read(const db::Row& row) const;
    MonthRow read(const db::RowView& row) const;
    MonthRow read(const QSqlRecord& row) const;
    MonthRow read(const db::Params& values) const;
    // Rows handed over value by value: the value, the number and the text at
    // a position of the columns the reader was made from.
    MonthRow read(const std::function<QVariant(int)>& value, const std::function<double(int)>& number,
                  const std::function<QString(int)>& text) const;

private:
    template <typename Find>
    void locate(Find find);
    template <typename Value>
    MonthRow readWith(Value value) const;
    template <typename Value, typename Number, typename Text>
    MonthRow readWith(Value value, Number number, Text text) const;

    std::vector<int> positions_;
};

// The columns of a stored month row that a priced result fills, and their
// values in the same order: the month's amounts (what the salary structure
// reports write back) ...
const QStringList& monthAmountColumns();
// ... and everything the pay run stores: the amounts, the days, the PF
// wages of the employer's shares, the arrears and encashment paid.
const QStringList& storedColumns();
// The values of `columns` (names from storedColumns, matched without
// regard to case). Throws std::invalid_argument for another name.
db::Params storedValues(const SalaryResult& result, const QStringList& columns);

// The same for many results: the columns are looked up once.
class StoredValues {
public:
    explicit StoredValues(const QStringList& columns);
    db::Params operator()(const SalaryResult& result) const;
    // The same values appended to `values`.
    void appendTo(db::Params& values, const SalaryResult& result) const;

private:
    std::vector<std::function<QVariant(const SalaryResult&)>> values_;
};

}  // namespace paybook
