#pragma once
// The records a run reads, held as the report language sees them: numbers
// as numbers and texts as texts, sixteen bytes a value besides the texts
// themselves; a column that repeats the text of the record before (a
// department code down its group) holds it once.
#include "platform/report/value.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <deque>
#include <memory>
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

    long long rows() const { return (long long)(count_ / size_t(width_)); }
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
    // The cells lie in blocks of a fixed size: a growing store never copies
    // the cells it holds, nor holds two copies of them while it grows.
    static constexpr int kBlockBits = 16;
    static constexpr size_t kBlock = size_t(1) << kBlockBits;
    const Cell& cellAt(size_t i) const { return blocks_[i >> kBlockBits][i & (kBlock - 1)]; }
    const Cell& cell(long long row, int column) const { return cellAt(size_t(row) * size_t(width_) + size_t(column)); }
    void push(const Cell& c);
    void appendText(const QString& text);

    int width_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::deque<QString> texts_;
    std::vector<Value> others_;  // dates and pictures
};

}  // namespace report
