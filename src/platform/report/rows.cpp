/*
 * Keeps a report's records as one long run of cells, row after row, so a value's place is row
 * times width plus column. append turns each incoming value into a cell: numbers and truth values
 * lie in the cell itself, while texts, dates and bytes go to side lists and the cell holds their
 * index. value() goes the same way back.
 */
#include "platform/report/rows.h"

#include <algorithm>
#include <stdexcept>

namespace report {

RowStore::RowStore(int width) : width_(std::max(1, width)) {}

void RowStore::append(const QVariant& value)
{
    // Nothing, numbers and plain texts, the most of a register's values, go
    // in as they are, as Value::fromVariant would read them.
    Cell c;
    if (value.isNull() || !value.isValid()) {
        push(c);
        return;
    }
    if (isNumberVariant(value)) {
        c.kind = Value::Kind::Number;
        c.number = value.toDouble();
        push(c);
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(value.constData());
        // A text that may be a date goes on to Value::fromVariant, whose kind decides how it is
        // stored.
        if (!mayBeDateText(text)) {
            appendText(text);
            return;
        }
    }
    Value v = Value::fromVariant(value);
    c.kind = v.kind;
    switch (v.kind) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Number:
            c.number = v.number;
            break;
        case Value::Kind::Bool:
            c.number = v.truth ? 1 : 0;
            break;
        case Value::Kind::Text:
            appendText(v.text);
            return;
        case Value::Kind::Date:
        case Value::Kind::Bytes:
            if (others_.size() >= UINT32_MAX)
                throw std::length_error("too many values for one report");
            c.index = std::uint32_t(others_.size());
            others_.push_back(std::move(v));
            break;
    }
    push(c);
}

void RowStore::appendText(const QString& text)
{
    Cell c;
    c.kind = Value::Kind::Text;
    // The cell one record up in the same column: with width 3 and count_ 7 the new cell is row 2,
    // column 1, and the one above is cell 4. The first record has none.
    const Cell* above = count_ >= size_t(width_) ? &cellAt(count_ - size_t(width_)) : nullptr;
    if (above && above->kind == Value::Kind::Text && texts_[above->index] == text) {
        c.index = above->index;
    } else {
        if (texts_.size() >= UINT32_MAX)
            throw std::length_error("too many texts for one report");
        c.index = std::uint32_t(texts_.size());
        texts_.push_back(text);
    }
    push(c);
}

void RowStore::push(const Cell& c)
{
    // The low 16 bits of count_ are zero at 0, 65536, 131072 and so on, just when the last block
    // is full or none exists yet.
    if ((count_ & (kBlock - 1)) == 0)
        blocks_.push_back(std::make_unique_for_overwrite<Cell[]>(kBlock));
    blocks_.back()[count_ & (kBlock - 1)] = c;
    ++count_;
}

void RowStore::appendEmpty()
{
    for (int i = 0; i < width_; ++i)
        push(Cell{});
}

Value RowStore::value(long long row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
        case Value::Kind::Number:
            return Value::of(c.number);
        case Value::Kind::Bool:
            return Value::ofBool(c.number != 0);
        case Value::Kind::Text:
            return Value::of(texts_[c.index]);
        case Value::Kind::Date:
        case Value::Kind::Bytes:
            return others_[c.index];
        case Value::Kind::Null:
            break;
    }
    return {};
}

void RowStore::reorder(const std::vector<long long>& order)
{
    // Only cells move. Their indexes stay good because texts_ and others_ are left as they are,
    // and texts shared by several cells stay shared.
    RowStore sorted(width_);
    const size_t w = size_t(width_);
    for (long long r : order) {
        for (size_t i = 0; i < w; ++i)
            sorted.push(cellAt(size_t(r) * w + i));
    }
    blocks_ = std::move(sorted.blocks_);
    count_ = sorted.count_;
}

}  // namespace report
