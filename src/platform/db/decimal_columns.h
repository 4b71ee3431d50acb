#pragma once
// Amounts written to a declared decimal column are stored alike on every back
// end: PostgreSQL keeps NUMERIC(p,s) to its scale by the server's own
// rounding of whatever text the driver sends, SQLite keeps every digit it is
// given. The database layer therefore rounds each value bound for such a
// column to the column's scale by the program's rounding rule, and refuses a
// value the column's precision cannot hold, before either back end sees it.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace db {

// The declared decimal columns that the placeholders of one writing statement
// fill, read from the statement's text:
//   INSERT INTO t (a, b, ...) VALUES (?, ?, ...), (...)  or  ... SELECT ?, ?, ...
//   UPDATE t SET a = ?, b = ? ...
// A placeholder that stands alone as a column's value fills that column; one
// inside an expression (SET a = a + ?) or a condition fills none and is bound
// as given.
class DecimalTargets {
public:
    // The targets of `sql` by the program's schema; nullptr when no
    // placeholder of it fills a declared decimal column. Remembered per text.
    static std::shared_ptr<const DecimalTargets> of(const QString& sql);
    // The same against a given schema, not remembered.
    static std::shared_ptr<const DecimalTargets> parse(const QString& sql, const Schema& schema);

    // The value to bind at placeholder `index` (0-based): rounded to the
    // column's scale; throws Error naming the column when the rounded value
    // needs more digits than the column's precision.
    QVariant fit(int index, const QVariant& value) const
    {
        if (index < 0 || index >= int(byPlaceholder_.size()) || byPlaceholder_[size_t(index)] < 0)
            return value;
        const Target& t = targets_[size_t(byPlaceholder_[size_t(index)])];
        return fitDecimal(t.table, t.column, t.precision, t.scale, value);
    }

    // fit() of an amount held as a double, without a variant: the same
    // value, the same refusal.
    double fitNumber(int index, double value) const
    {
        if (index < 0 || index >= int(byPlaceholder_.size()) || byPlaceholder_[size_t(index)] < 0)
            return value;
        const Target& t = targets_[size_t(byPlaceholder_[size_t(index)])];
        if (const auto near = nearPlaces(value, t.precision, t.scale))
            return *near;
        return fitDecimal(t.table, t.column, t.precision, t.scale, QVariant(value)).toDouble();
    }

    // Whether placeholder `index` fills a declared decimal column: fit()
    // leaves the values of the others as given.
    bool fills(int index) const
    {
        return index >= 0 && index < int(byPlaceholder_.size()) && byPlaceholder_[size_t(index)] >= 0;
    }

    // `value` rounded half away from zero on its 15-digit text to `scale`
    // places; Error when it does not fit `precision` digits. NULL, empty
    // text and text that is no number are left to the back end.
    static QVariant fitDecimal(const QString& table, const QString& column, int precision, int scale,
                               const QVariant& value);

private:
    // `number` rounded to `scale` places when it already lies within a
    // thousandth of the last place and fits `precision` digits (most
    // amounts); otherwise nothing, and the 15-digit text decides.
    static std::optional<double> nearPlaces(double number, int precision, int scale);

    struct Target {
        QString table;
        QString column;
        int precision = 18;
        int scale = 2;
    };
    std::vector<Target> targets_;
    std::vector<int> byPlaceholder_;  // index into targets_, -1 for none
};

}  // namespace db
