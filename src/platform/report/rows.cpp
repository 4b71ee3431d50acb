#include "platform/report/rows.h"

#include <algorithm>
#include <stdexcept>

namespace report {

RowStore::RowStore(int width) : width_(std::max(1, width)) {}

void RowStore::append(const QVariant& value)
{
    Value v = Value::fromVariant(value);
    Cell c;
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
        case Value::Kind::Text: {
            const size_t above = cells_.size() >= size_t(width_) ? cells_.size() - size_t(width_) : size_t(-1);
            if (above != size_t(-1) && cells_[above].kind == Value::Kind::Text &&
                texts_[cells_[above].index] == v.text) {
                c.index = cells_[above].index;
            } else {
                if (texts_.size() >= UINT32_MAX)
                    throw std::length_error("too many texts for one report");
                c.index = std::uint32_t(texts_.size());
                texts_.push_back(std::move(v.text));
            }
            break;
        }
        case Value::Kind::Date:
        case Value::Kind::Bytes:
            if (others_.size() >= UINT32_MAX)
                throw std::length_error("too many values for one report");
            c.index = std::uint32_t(others_.size());
            others_.push_back(std::move(v));
            break;
    }
    cells_.push_back(c);
}

void RowStore::appendEmpty()
{
    for (int i = 0; i < width_; ++i)
        cells_.emplace_back();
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
    std::vector<Cell> sorted;
    sorted.reserve(cells_.size());
    const size_t w = size_t(width_);
    for (long long r : order)
        sorted.insert(sorted.end(), cells_.begin() + long(size_t(r) * w), cells_.begin() + long(size_t(r + 1) * w));
    cells_ = std::move(sorted);
}

}  // namespace report
