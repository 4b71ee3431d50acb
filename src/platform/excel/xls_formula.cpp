#include "platform/excel/xls_formula.h"
#include "platform/excel/little_endian.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace excel::biff {

namespace {

// The size of what follows a token of a formula's parsed tokens (BIFF8's,
// or where they differ BIFF5's); nothing for a token this reader does not
// know the size of.
std::optional<qsizetype> tokenSize(QByteArrayView tokens, qsizetype at, bool biff8)
{
    const quint8 token = quint8(tokens[at]);
    const auto byte = [&](qsizetype k) { return at + k < tokens.size() ? quint8(tokens[at + k]) : quint8(0); };
    if (token >= 0x03 && token <= 0x16)
        return 0;  // operators, parentheses, a missing argument
    switch (token) {
        case 0x01:  // a shared or array formula's reference
        case 0x02:
            return 4;
        case 0x17:  // a text constant: its count, BIFF8's flags, its characters
            return biff8 ? 2 + qsizetype(byte(1)) * ((byte(2) & 0x01) ? 2 : 1) : 1 + qsizetype(byte(1));
        case 0x19:  // an attribute; CHOOSE's lists its jumps
            return 3 + ((byte(1) & 0x04) ? 2 * (qsizetype(byte(2) | byte(3) << 8) + 1) : 0);
        case 0x1C:
        case 0x1D:
            return 1;
        case 0x1E:
            return 2;
        case 0x1F:
            return 8;
        default:
            break;
    }
    if (token < 0x20 || token > 0x7F)
        return std::nullopt;
    // An operand or function of any class (reference, value or array).
    static constexpr std::array<qint8, 32> biff8Sizes = {7,  2,  3,  4,  4,  8,  6,  6,  6,  2, 4, 8,  4, 8,  -1, -1,
                                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, 6, 6, 10, 6, 10, -1, -1};
    static constexpr std::array<qint8, 32> biff5Sizes = {7,  2,  3,  14, 3,  6,  6,  6,  6,  2,  3,
                                                         6,  3,  6,  -1, -1, -1, -1, -1, -1, -1, -1,
                                                         -1, -1, -1, 24, 17, 20, 17, 20, -1, -1};
    const qint8 size = (biff8 ? biff8Sizes : biff5Sizes)[token & 0x1F];
    return size < 0 ? std::nullopt : std::optional<qsizetype>(size);
}

// What a function gives, by its number in the workbook's list of functions.
enum class Returns : quint8 {
    Number,
    Text,
    Truth,
    True,
    False,
    Error,
    Branches,  // one of its arguments after the first (IF, CHOOSE)
    Anything,  // what the cell it looks up holds, or text or a number
};

struct Function {
    quint16 number;
    qint8 arguments;  // -1: written with its count of arguments
    Returns returns;
};

// The functions a formula of a payroll sheet is likely to hold, by number.
// One not here gives anything; one written without its count of arguments
// that is not here makes the whole formula give anything.
constexpr Function kFunctions[] = {
    {0, -1, Returns::Number},      // COUNT
    {1, -1, Returns::Branches},    // IF
    {2, 1, Returns::Truth},        // ISNA
    {3, 1, Returns::Truth},        // ISERROR
    {4, -1, Returns::Number},      // SUM
    {5, -1, Returns::Number},      // AVERAGE
    {6, -1, Returns::Number},      // MIN
    {7, -1, Returns::Number},      // MAX
    {8, -1, Returns::Number},      // ROW
    {9, -1, Returns::Number},      // COLUMN
    {10, 0, Returns::Error},       // NA
    {13, -1, Returns::Text},       // DOLLAR
    {14, -1, Returns::Text},       // FIXED
    {19, 0, Returns::Number},      // PI
    {20, 1, Returns::Number},      // SQRT
    {24, 1, Returns::Number},      // ABS
    {25, 1, Returns::Number},      // INT
    {26, 1, Returns::Number},      // SIGN
    {27, 2, Returns::Number},      // ROUND
    {28, -1, Returns::Anything},   // LOOKUP
    {29, -1, Returns::Anything},   // INDEX
    {30, 2, Returns::Text},        // REPT
    {31, 3, Returns::Text},        // MID
    {32, 1, Returns::Number},      // LEN
    {33, 1, Returns::Number},      // VALUE
    {34, 0, Returns::True},        // TRUE
    {35, 0, Returns::False},       // FALSE
    {36, -1, Returns::Truth},      // AND
    {37, -1, Returns::Truth},      // OR
    {38, 1, Returns::Truth},       // NOT
    {39, 2, Returns::Number},      // MOD
    {48, 2, Returns::Text},        // TEXT
    {63, 0, Returns::Number},      // RAND
    {64, -1, Returns::Number},     // MATCH
    {65, 3, Returns::Number},      // DATE
    {66, 3, Returns::Number},      // TIME
    {67, 1, Returns::Number},      // DAY
    {68, 1, Returns::Number},      // MONTH
    {69, 1, Returns::Number},      // YEAR
    {70, -1, Returns::Number},     // WEEKDAY
    {71, 1, Returns::Number},      // HOUR
    {72, 1, Returns::Number},      // MINUTE
    {73, 1, Returns::Number},      // SECOND
    {74, 0, Returns::Number},      // NOW
    {78, -1, Returns::Anything},   // OFFSET
    {82, -1, Returns::Number},     // SEARCH
    {86, 1, Returns::Number},      // TYPE
    {100, -1, Returns::Branches},  // CHOOSE
    {101, -1, Returns::Anything},  // HLOOKUP
    {102, -1, Returns::Anything},  // VLOOKUP
    {109, -1, Returns::Number},    // LOG
    {111, 1, Returns::Text},       // CHAR
    {112, 1, Returns::Text},       // LOWER
    {113, 1, Returns::Text},       // UPPER
    {114, 1, Returns::Text},       // PROPER
    {115, -1, Returns::Text},      // LEFT
    {116, -1, Returns::Text},      // RIGHT
    {117, 2, Returns::Truth},      // EXACT
    {118, 1, Returns::Text},       // TRIM
    {119, 4, Returns::Text},       // REPLACE
    {120, -1, Returns::Text},      // SUBSTITUTE
    {121, 1, Returns::Number},     // CODE
    {124, -1, Returns::Number},    // FIND
    {125, -1, Returns::Anything},  // CELL
    {126, 1, Returns::Truth},      // ISERR
    {127, 1, Returns::Truth},      // ISTEXT
    {128, 1, Returns::Truth},      // ISNUMBER
    {129, 1, Returns::Truth},      // ISBLANK
    {130, 1, Returns::Text},       // T
    {131, 1, Returns::Number},     // N
    {140, 1, Returns::Number},     // DATEVALUE
    {141, 1, Returns::Number},     // TIMEVALUE
    {148, -1, Returns::Anything},  // INDIRECT
    {162, 1, Returns::Text},       // CLEAN
    {169, -1, Returns::Number},    // COUNTA
    {183, -1, Returns::Number},    // PRODUCT
    {190, 1, Returns::Truth},      // ISNONTEXT
    {197, -1, Returns::Number},    // TRUNC
    {198, 1, Returns::Truth},      // ISLOGICAL
    {204, -1, Returns::Text},      // USDOLLAR
    {207, 4, Returns::Text},       // REPLACEB
    {208, -1, Returns::Text},      // LEFTB
    {209, -1, Returns::Text},      // RIGHTB
    {210, 3, Returns::Text},       // MIDB
    {211, 1, Returns::Number},     // LENB
    {212, 2, Returns::Number},     // ROUNDUP
    {213, 2, Returns::Number},     // ROUNDDOWN
    {214, 1, Returns::Text},       // ASC
    {215, 1, Returns::Text},       // DBCS
    {219, -1, Returns::Text},      // ADDRESS
    {220, -1, Returns::Number},    // DAYS360
    {221, 0, Returns::Number},     // TODAY
    {227, -1, Returns::Number},    // MEDIAN
    {228, -1, Returns::Number},    // SUMPRODUCT
    {244, 1, Returns::Anything},   // INFO
    {285, 2, Returns::Number},     // FLOOR
    {288, 2, Returns::Number},     // CEILING
    {336, -1, Returns::Text},      // CONCATENATE
    {337, 2, Returns::Number},     // POWER
    {344, -1, Returns::Number},    // SUBTOTAL
    {345, -1, Returns::Number},    // SUMIF
    {346, 2, Returns::Number},     // COUNTIF
    {347, 1, Returns::Number},     // COUNTBLANK
    {354, -1, Returns::Text},      // ROMAN
    {359, -1, Returns::Anything},  // HYPERLINK
};

const Function* function(quint16 number)
{
    const auto at = std::lower_bound(std::begin(kFunctions), std::end(kFunctions), number,
                                     [](const Function& f, quint16 n) { return f.number < n; });
    return at != std::end(kFunctions) && at->number == number ? at : nullptr;
}

// What a function gives, by what it returns; not for IF and CHOOSE.
Gives functionGives(Returns returns)
{
    switch (returns) {
        case Returns::Number:
            return Gives::someNumber();
        case Returns::Text:
            return Gives::someText();
        case Returns::Truth:
            return Gives::truth();
        case Returns::True:
            return Gives::constant(1);
        case Returns::False:
            return Gives::constant(0);
        case Returns::Error:
            return {};
        case Returns::Branches:
        case Returns::Anything:
            break;
    }
    return Gives::anything();
}

}  // namespace

void Gives::add(const Gives& other)
{
    text = text || other.text;
    anyNumber = anyNumber || other.anyNumber;
    for (const double n : other.numbers)
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
            numbers.push_back(n);
}

bool Gives::canBe(double stored) const
{
    return !text || anyNumber || std::find(numbers.begin(), numbers.end(), stored) != numbers.end();
}

void SheetCells::add(int row, int col, Holds holds, qsizetype record)
{
    if (col > 255)
        return;  // past IV: no reference names it
    cells_.push_back({quint32(row) * 256 + quint32(col), holds, record});
}

void SheetCells::addShared(int row, int col, qsizetype tokens, qsizetype count)
{
    shared_[quint32(row) * 256 + quint32(col)] = {tokens, count};
}

void SheetCells::finish()
{
    // In place order, the last written of a place first, so that it is the
    // one kept.
    std::reverse(cells_.begin(), cells_.end());
    std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.at < b.at; });
    cells_.erase(std::unique(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.at == b.at; }),
                 cells_.end());
    cells_.shrink_to_fit();
}

const SheetCells::Cell* SheetCells::find(int row, int col) const
{
    if (row < 0 || col < 0 || col > 255)
        return nullptr;
    const quint32 at = quint32(row) * 256 + quint32(col);
    const auto it =
        std::lower_bound(cells_.begin(), cells_.end(), at, [](const Cell& c, quint32 a) { return c.at < a; });
    return it != cells_.end() && it->at == at ? &*it : nullptr;
}

std::optional<std::pair<qsizetype, qsizetype>> SheetCells::shared(int row, int col) const
{
    const auto it = shared_.find(quint32(row) * 256 + quint32(col));
    if (it == shared_.end())
        return std::nullopt;
    return it->second;
}

const SheetCells& FormulaJudge::sheet(int index)
{
    auto it = sheets_.find(index);
    if (it == sheets_.end())
        it = sheets_.emplace(index, book_.cells(index)).first;
    return it->second;
}

std::optional<QByteArrayView> FormulaJudge::recordBody(qsizetype record) const
{
    if (record < 0 || record + 4 > book_.stream.size())
        return std::nullopt;
    const qsizetype length = u16(book_.stream.data() + record + 2);
    if (record + 4 + length > book_.stream.size())
        return std::nullopt;
    return book_.stream.sliced(record + 4, length);
}

bool FormulaJudge::canBe(int sheet, int row, int col, qsizetype record, double stored)
{
    return formula({sheet, row, col}, record).canBe(stored);
}

Gives FormulaJudge::formula(const Place& at, qsizetype record)
{
    // The record's body: the cell, its format, the stored result, flags,
    // then the count of the parsed tokens and the tokens.
    const std::optional<QByteArrayView> body = recordBody(record);
    if (!body || body->size() < 22)
        return Gives::anything();
    const qsizetype count = u16(body->data() + 20);
    if (22 + count > body->size())
        return Gives::anything();
    open_.insert(at.key());
    const Gives gives = tokens(at, body->sliced(22, count), false);
    open_.erase(at.key());
    return gives;
}

Gives FormulaJudge::cell(const Place& at)
{
    const SheetCells& cells = sheet(at.sheet);
    if (!cells.known())
        return Gives::anything();
    const SheetCells::Cell* c = cells.find(at.row, at.col);
    if (!c)
        return Gives::constant(0);  // an empty cell
    switch (c->holds) {
        case SheetCells::Holds::Text:
            return Gives::someText();
        case SheetCells::Holds::Number:
            return Gives::someNumber();
        case SheetCells::Holds::Truth:
            return Gives::truth();
        case SheetCells::Holds::Error:
            return {};
        case SheetCells::Holds::Formula:
            break;
    }
    // A formula cell gives what it holds: its stored result, or, where that
    // is a number no value of the formula can be, text.
    if (const auto judged = judged_.find(at.key()); judged != judged_.end())
        return judged->second;
    if (open_.contains(at.key()) || open_.size() >= std::size_t(kDeepest))
        return Gives::anything();
    const std::optional<QByteArrayView> body = recordBody(c->record);
    if (!body || body->size() < 14)
        return Gives::anything();
    const char* result = body->data() + 6;
    Gives gives = Gives::anything();
    if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
        switch (quint8(result[0])) {
            case 0:  // a text, in the STRING record after it
            case 3:  // the empty text
                gives = Gives::someText();
                break;
            case 1:
                gives = Gives::truth();
                break;
            case 2:
                gives = {};
                break;
            default:
                break;
        }
    } else {
        double stored = 0;
        std::memcpy(&stored, result, 8);
        if (std::isfinite(stored))
            gives = formula(at, c->record).canBe(stored) ? Gives::someNumber() : Gives::someText();
    }
    judged_[at.key()] = gives;
    return gives;
}

// The tokens are in reverse Polish order: each operand pushes its value,
// each operator and function takes its arguments off the top and pushes
// what it gives. IF's and CHOOSE's jumps (attributes) are not followed: the
// condition and every branch stand in order before the function, which
// gives one of its branches. A reference is looked up only where it can be
// the formula's value.
Gives FormulaJudge::tokens(const Place& at, QByteArrayView t, bool shared)
{
    struct Operand {
        Gives gives;
        std::vector<Place> cells;  // the cells whose value it is, not yet looked at
    };
    std::vector<Operand> stack;
    // The top `count` operands, taken off; nothing when fewer are there.
    auto take = [&](std::size_t count) -> std::optional<std::vector<Operand>> {
        if (stack.size() < count)
            return std::nullopt;
        std::vector<Operand> taken(std::make_move_iterator(stack.end() - std::ptrdiff_t(count)),
                                   std::make_move_iterator(stack.end()));
        stack.resize(stack.size() - count);
        return taken;
    };
    const bool biff8 = book_.biff8;
    // A reference to one cell: its row and column as written, each an offset
    // from the formula's own cell where the reference is relative and
    // written as one (a shared formula's, or a token of offsets).
    auto place = [&](int sheet, const char* d, bool offsets) -> Place {
        const quint16 rowField = u16(d);
        bool rowRelative = false;
        bool colRelative = false;
        int row = 0;
        int col = 0;
        if (biff8) {
            const quint16 colField = u16(d + 2);
            rowRelative = colField & 0x8000;
            colRelative = colField & 0x4000;
            row = rowField;
            col = colField & 0x3FFF;
            if (offsets && rowRelative)
                row = (at.row + qint16(rowField)) & 0xFFFF;
            if (offsets && colRelative)
                col = (at.col + qint8(quint8(colField & 0xFF))) & 0xFF;
        } else {
            rowRelative = rowField & 0x8000;
            colRelative = rowField & 0x4000;
            row = rowField & 0x3FFF;
            col = quint8(d[2]);
            if (offsets && rowRelative)
                row = (at.row + ((row & 0x2000) ? row - 0x4000 : row)) & 0x3FFF;
            if (offsets && colRelative)
                col = (at.col + qint8(quint8(d[2]))) & 0xFF;
        }
        return {sheet, row, col};
    };
    for (qsizetype i = 0; i < t.size();) {
        const quint8 token = quint8(t[i]);
        const std::optional<qsizetype> size = tokenSize(t, i, biff8);
        if (!size || i + 1 + *size > t.size())
            return Gives::anything();
        const char* d = t.data() + i + 1;  // what follows the token
        const bool first = i == 0;
        i += 1 + *size;
        if (token == 0x01) {
            // The whole formula is a shared or array formula's, whose tokens
            // stand in the record after the first cell of its range.
            if (shared || !first || i != t.size())
                return Gives::anything();
            const SheetCells& cells = sheet(at.sheet);
            const auto tokensAt = cells.shared(u16(d), u16(d + 2));
            if (!cells.known() || !tokensAt)
                return Gives::anything();
            return tokens(at, book_.stream.sliced(tokensAt->first, tokensAt->second), true);
        }
        if (token >= 0x03 && token <= 0x11) {
            const auto operands = take(2);
            if (!operands)
                return Gives::anything();
            stack.push_back({token <= 0x07   ? Gives::someNumber()  // + - * / ^
                             : token == 0x08 ? Gives::someText()    // &
                             : token <= 0x0E ? Gives::truth()       // < <= = >= > <>
                                             : Gives::anything(),   // ranges joined or crossed
                             {}});
            continue;
        }
        switch (token) {
            case 0x12:  // unary plus and parentheses keep their operand
            case 0x15:
                if (stack.empty())
                    return Gives::anything();
                continue;
            case 0x13: {  // minus: a constant's negative, or some number
                const auto operand = take(1);
                if (!operand)
                    return Gives::anything();
                Operand o = std::move(operand->front());
                if (o.gives.text || o.gives.anyNumber || !o.cells.empty())
                    o = {Gives::someNumber(), {}};
                for (double& n : o.gives.numbers)
                    n = -n;
                stack.push_back(std::move(o));
                continue;
            }
            case 0x14:  // percent
                if (!take(1))
                    return Gives::anything();
                stack.push_back({Gives::someNumber(), {}});
                continue;
            case 0x16:  // a missing argument, which counts as 0
                stack.push_back({Gives::constant(0), {}});
                continue;
            case 0x17:
                stack.push_back({Gives::someText(), {}});
                continue;
            case 0x19:
                // SUM of one argument; the other attributes (IF's and
                // CHOOSE's jumps, spacing, volatile) give no value.
                if (quint8(d[0]) & 0x10) {
                    if (!take(1))
                        return Gives::anything();
                    stack.push_back({Gives::someNumber(), {}});
                }
                continue;
            case 0x1C:  // an error
                stack.push_back({});
                continue;
            case 0x1D:
                stack.push_back({Gives::constant(d[0] != 0 ? 1 : 0), {}});
                continue;
            case 0x1E:
                stack.push_back({Gives::constant(u16(d)), {}});
                continue;
            case 0x1F: {
                double n = 0;
                std::memcpy(&n, d, 8);
                stack.push_back({std::isfinite(n) ? Gives::constant(n) : Gives{}, {}});
                continue;
            }
            default:
                break;
        }
        if (token < 0x20)
            return Gives::anything();
        // An operand or function of any class.
        switch (token & 0x1F) {
            case 0x01:    // a function of a fixed count of arguments
            case 0x02: {  // or of the count written with it
                const bool counted = (token & 0x1F) == 0x02;
                const Function* f = function(u16(d + (counted ? 1 : 0)) & 0x7FFF);
                const int count = counted ? quint8(d[0]) & 0x7F : f ? f->arguments : -1;
                if (count < 0)
                    return Gives::anything();
                auto arguments = take(std::size_t(count));
                if (!arguments)
                    return Gives::anything();
                if (!f || f->returns != Returns::Branches) {
                    stack.push_back({functionGives(f ? f->returns : Returns::Anything), {}});
                    continue;
                }
                // IF and CHOOSE give one of their arguments after the first;
                // IF without its third, FALSE where the condition fails.
                Operand branches{Gives{}, {}};
                if (count < 2)
                    return Gives::anything();
                for (std::size_t b = 1; b < arguments->size(); ++b) {
                    branches.gives.add((*arguments)[b].gives);
                    branches.cells.insert(branches.cells.end(), (*arguments)[b].cells.begin(),
                                          (*arguments)[b].cells.end());
                }
                if (f->number == 1 && count == 2)
                    branches.gives.add(Gives::constant(0));
                stack.push_back(std::move(branches));
                continue;
            }
            case 0x04:  // one cell
            case 0x0C:  // one cell, by offsets from the formula's
                stack.push_back({Gives{}, {place(at.sheet, d, shared || (token & 0x1F) == 0x0C)}});
                continue;
            case 0x1A: {  // one cell of a sheet by the list of sheets
                const std::optional<int> sheet = biff8 ? book_.sheetOf(u16(d)) : std::nullopt;
                const bool relative = (u16(d + 4) & 0xC000) != 0;
                if (!sheet || (shared && relative)) {
                    stack.push_back({Gives::anything(), {}});
                    continue;
                }
                stack.push_back({Gives{}, {place(*sheet, d + 2, false)}});
                continue;
            }
            case 0x0A:  // a reference to deleted cells
            case 0x0B:
            case 0x1C:
            case 0x1D:
                stack.push_back({});
                continue;
            case 0x06:  // the reference a subexpression computes: not followed
            case 0x07:
            case 0x08:
            case 0x09:
                return Gives::anything();
            default:  // an array, a name, a range
                stack.push_back({Gives::anything(), {}});
                continue;
        }
    }
    if (stack.size() != 1)
        return Gives::anything();
    Gives gives = std::move(stack.back().gives);
    for (const Place& p : stack.back().cells) {
        if (gives.anyNumber)
            break;  // then any stored number can be its value
        gives.add(cell(p));
    }
    return gives;
}

}  // namespace excel::biff
