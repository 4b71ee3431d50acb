#pragma once
// The records a run reads, held as the report language sees them: numbers
// as numbers and texts as texts, sixteen bytes a value besides the texts
// themselves; a column that repeats the text of the record before (a
// department code down its group) holds it once.
#include "platform/report/value.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace report {

class RowStore {
public:
    // `width` values a record; a record of no columns still counts.
    explicit RowStore(int width = 0);

    // The next value of the record being read, as Value::fromVariant reads it.
    void append(const QVariant& value);
    // A record of no columns.
    void appendEmpty();

    long long rows() const { return (long long)(cells_.size() / size_t(width_)); }
    Value value(long long row, int column) const;
    // The same as value(row, column).kind and .toNumber(), without making
    // the value: sums and amounts read a million of them.
    Value::Kind kind(long long row, int column) const { return cell(row, column).kind; }
    double number(long long row, int column) const
    {
        const Cell& c = cell(row, column);
        return c.kind == Value::Kind::Number ? c.number : value(row, column).toNumber();
    }

    // Puts the records in `order` (a permutation of the record numbers).
    void reorder(const std::vector<long long>& order);

private:
    struct Cell {
        double number = 0;        // a number, or a truth value as 1 or 0
        std::uint32_t index = 0;  // a text's place in texts_, another value's in others_
        Value::Kind kind = Value::Kind::Null;
    };
    const Cell& cell(long long row, int column) const { return cells_[size_t(row) * size_t(width_) + size_t(column)]; }

    int width_;
    std::vector<Cell> cells_;
    std::vector<QString> texts_;
    std::vector<Value> others_;  // dates and pictures
};

}  // namespace report
