#include "platform/excel/xls_formula.h"
#include "platform/excel/little_endian.h"

#include <QRandomGenerator>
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
    Lookup,    // a cell of a range it is given (LOOKUP, INDEX, HLOOKUP, VLOOKUP)
    Anything,  // what a cell it finds some other way holds, or text or a number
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
    {28, -1, Returns::Lookup},     // LOOKUP
    {29, -1, Returns::Lookup},     // INDEX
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
    {101, -1, Returns::Lookup},    // HLOOKUP
    {102, -1, Returns::Lookup},    // VLOOKUP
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
            return Gives::truthOf(true);
        case Returns::False:
            return Gives::truthOf(false);
        case Returns::Error:
            return {};
        case Returns::Branches:
        case Returns::Lookup:
        case Returns::Anything:
            break;
    }
    return Gives::anything();
}

// Function numbers the judge follows into the cells they give.
constexpr quint16 kRow = 8;
constexpr quint16 kColumn = 9;
constexpr quint16 kLookup = 28;
constexpr quint16 kIndex = 29;
constexpr quint16 kMatch = 64;
constexpr quint16 kIf = 1;
constexpr quint16 kOffset = 78;
constexpr quint16 kChoose = 100;
constexpr quint16 kHLookup = 101;
// A call of a function by its name (the first argument), as a writer calls
// one newer than the format; IFERROR is named so.
constexpr quint16 kByName = 255;

// Whether a known value counts as TRUE as a condition; nothing for a text,
// which is no condition.
std::optional<bool> truthOf(const std::optional<Known>& k)
{
    if (!k || k->kind == Known::Kind::Text)
        return std::nullopt;
    return k->kind != Known::Kind::Empty && k->number != 0;
}

// Whether the sheets order a text as the judge does, character by character:
// only letters a to z (case folded) and digits, which every spreadsheet
// sorts alike, digits first.
bool plainOrder(const QString& t)
{
    return std::all_of(t.begin(), t.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); });
}

// What a comparison (its token, < to <>) of two known values gives, as a
// sheet compares: an empty cell as 0, the empty text or FALSE beside what it
// is compared with; numbers by value, texts without regard to case, a
// number below any text. Nothing where spreadsheets differ or the judge does
// not order (a truth value beside a number or a text, texts of other
// characters in order).
std::optional<bool> compared(Known x, Known y, quint8 token)
{
    using Kind = Known::Kind;
    const auto fill = [](Known& empty, const Known& other) {
        if (empty.kind == Kind::Empty && other.kind != Kind::Empty)
            empty = {other.kind == Kind::Text ? Kind::Text : other.kind, 0, {}};
    };
    fill(x, y);
    fill(y, x);
    const bool equal = token == 0x0B, unequal = token == 0x0E;
    if (x.kind == Kind::Empty || (x.kind == y.kind && x.kind != Kind::Text)) {
        const double a = x.number, b = y.number;
        switch (token) {
            case 0x09:
                return a < b;
            case 0x0A:
                return a <= b;
            case 0x0B:
                return a == b;
            case 0x0C:
                return a >= b;
            case 0x0D:
                return a > b;
            default:
                return a != b;
        }
    }
    // The order found, as -1, 0 or 1, for an operator that orders.
    const auto ordered = [token](int order) -> bool {
        switch (token) {
            case 0x09:
                return order < 0;
            case 0x0A:
                return order <= 0;
            case 0x0C:
                return order >= 0;
            default:
                return order > 0;
        }
    };
    if (x.kind == Kind::Text && y.kind == Kind::Text) {
        if (equal || unequal)
            return (x.text == y.text) == equal;
        if (!plainOrder(x.text) || !plainOrder(y.text))
            return std::nullopt;
        return ordered(x.text.compare(y.text));
    }
    if (x.kind == Kind::Text || y.kind == Kind::Text) {
        if (equal || unequal)
            return unequal;  // a text is never a number or a truth value
        // A number sorts before every text; a truth value after it in one
        // spreadsheet and as a number in another.
        if (x.kind == Kind::Number)
            return ordered(-1);
        if (y.kind == Kind::Number)
            return ordered(1);
    }
    return std::nullopt;
}

// A number as a sheet writes it in text (joined with &): its shortest form
// of up to 15 significant digits, no trailing zeros; nothing where a sheet
// would write an exponent, whose form spreadsheets do not share.
std::optional<QString> numberAsText(double n)
{
    if (n == 0)
        return QStringLiteral("0");  // also for -0
    if (!std::isfinite(n))
        return std::nullopt;
    const QString t = QString::number(n, 'g', 15);
    if (t.contains(u'e'))
        return std::nullopt;
    return t;
}

// A known value as a text function reads it: a text as it is, a number as
// the sheet writes it, an empty cell as the empty text; nothing for a truth
// value, which spreadsheets write differently.
std::optional<QString> asText(const Known& k)
{
    switch (k.kind) {
        case Known::Kind::Text:
            return k.text.isNull() ? QStringLiteral("") : k.text;
        case Known::Kind::Number:
            return numberAsText(k.number);
        case Known::Kind::Empty:
            return QStringLiteral("");
        case Known::Kind::Truth:
            break;
    }
    return std::nullopt;
}

// A known value as arithmetic reads it: a number or truth value as its
// number, an empty cell as 0; nothing for a text, which one spreadsheet
// reads as a number where another refuses it.
std::optional<double> asNumber(const Known& k)
{
    switch (k.kind) {
        case Known::Kind::Number:
        case Known::Kind::Truth:
            return k.number;
        case Known::Kind::Empty:
            return 0.0;
        case Known::Kind::Text:
            break;
    }
    return std::nullopt;
}

// What a known value gives.
Gives givesOf(const Known& k)
{
    switch (k.kind) {
        case Known::Kind::Number:
            return Gives::constant(k.number);
        case Known::Kind::Truth:
            return Gives::truthOf(k.number != 0);
        case Known::Kind::Text:
            return k.text.isEmpty() ? Gives::emptyTextOnly() : Gives::textOf(k.text);
        case Known::Kind::Empty:
            break;
    }
    return Gives::constant(0);
}

// A text the judge cannot count character by character as a sheet does: one
// with characters past the first 65,536, each two here.
bool paired(const QString& t)
{
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSurrogate(); });
}

// The text of a text function, by its number, from its arguments' known
// values; nothing where one is not known, the function gives an error, or
// the judge does not work it out.
std::optional<Known> textFunction(quint16 number, const std::vector<Known>& arguments)
{
    std::vector<QString> texts;
    for (const Known& a : arguments) {
        const std::optional<QString> t = asText(a);
        if (!t)
            return std::nullopt;
        texts.push_back(*t);
    }
    // A count or place: a number's whole part.
    const auto whole = [&](std::size_t i) -> std::optional<qsizetype> {
        const std::optional<double> n = asNumber(arguments[i]);
        if (!n || *n < 0 || *n > 1e9)
            return std::nullopt;
        return qsizetype(std::trunc(*n));
    };
    const std::size_t count = arguments.size();
    const auto text = [](const QString& t) { return Known::ofText(t); };
    switch (number) {
        case 336:  // CONCATENATE
        {
            QString joined;
            for (const QString& t : texts)
                joined += t;
            return text(joined);
        }
        case 118:  // TRIM: spaces at the ends, and each inner run but one
        {
            if (count != 1)
                return std::nullopt;
            return text(texts[0].split(u' ', Qt::SkipEmptyParts).join(u' '));
        }
        case 112:  // LOWER, UPPER, PROPER: texts are kept case folded
        case 113:
        case 114:
            if (count != 1)
                return std::nullopt;
            return text(texts[0]);
        case 162:  // CLEAN: the characters below the space
        {
            if (count != 1 ||
                std::any_of(texts[0].begin(), texts[0].end(), [](QChar c) { return c >= u'\x7F' && c <= u'\x9F'; }))
                return std::nullopt;  // which of these go is not alike everywhere
            QString kept;
            for (const QChar c : texts[0])
                if (c >= u' ')
                    kept += c;
            return text(kept);
        }
        case 32:  // LEN
            if (count != 1 || paired(texts[0]))
                return std::nullopt;
            return Known::of(double(texts[0].size()));
        case 115:  // LEFT, RIGHT: one character, or as many as asked
        case 116:
        case 31: {  // MID: from a place (from 1), as many as asked
            if (count < 1 || paired(texts[0]))
                return std::nullopt;
            if (number == 31) {
                const std::optional<qsizetype> from = count == 3 ? whole(1) : std::nullopt;
                const std::optional<qsizetype> chars = count == 3 ? whole(2) : std::nullopt;
                if (!from || !chars || *from < 1)
                    return std::nullopt;
                return text(texts[0].mid(std::min(*from - 1, texts[0].size()), *chars));
            }
            const std::optional<qsizetype> chars = count == 1 ? 1 : count == 2 ? whole(1) : std::nullopt;
            if (!chars)
                return std::nullopt;
            return text(number == 115 ? texts[0].left(*chars) : texts[0].right(*chars));
        }
        default:
            break;
    }
    return std::nullopt;
}

// VALUE of a known value: a number as it is; a text of a plain decimal
// number (a sign, digits, a point, an exponent), spaces around it; nothing
// for another text (thousands, currency, dates read as each sheet reads
// them), an empty cell or a truth value.
std::optional<Known> valueOf(const Known& k)
{
    if (k.kind == Known::Kind::Number)
        return k;
    if (k.kind != Known::Kind::Text)
        return std::nullopt;
    const QString t = k.text.trimmed();
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < t.size() && digit(t[i]); ++i)
        ++digits;
    if (i < t.size() && t[i] == u'.')
        for (++i; i < t.size() && digit(t[i]); ++i)
            ++digits;
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && t[i] == u'e') {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (i == t.size() || !digit(t[i]))
            return std::nullopt;
        while (i < t.size() && digit(t[i]))
            ++i;
    }
    if (i != t.size() || t.size() > 40)
        return std::nullopt;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return Known::of(n);
}

// Whether a place of `sorted` lies from `first` to `last`.
bool anyWithin(const std::vector<int>& sorted, int first, int last)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), first);
    return it != sorted.end() && *it <= last;
}

}  // namespace

QString caseFolded(QString text)
{
    // Folding looks each character up in Unicode's tables; a text of ASCII
    // alone, as a sheet's mostly are, folds as its letters A to Z do, and
    // costs only a look at each.
    bool ascii = true, upper = false;
    for (const QChar c : std::as_const(text)) {
        ascii = ascii && c.unicode() < 0x80;
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!ascii)
        return std::move(text).toCaseFolded();
    if (upper)
        for (QChar& c : text)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

void Gives::add(const Gives& other)
{
    // An error gives no value, so it leaves a known value known.
    if (other.none())
        return;
    if (none()) {
        *this = other;
        return;
    }
    if (one != other.one)
        one.reset();
    text = text || other.text;
    anyNumber = anyNumber || other.anyNumber;
    blank = blank || other.blank;
    emptyText = emptyText || other.emptyText;
    for (const double n : other.numbers)
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end())
            numbers.push_back(n);
    held.insert(held.end(), other.held.begin(), other.held.end());
}

bool Gives::canBe(double stored, bool blankStands) const
{
    if (!text || anyNumber || std::find(numbers.begin(), numbers.end(), stored) != numbers.end())
        return true;
    if (blank && stored == 0 && blankStands)
        return true;
    return std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.line->holds(stored, h.first, h.last); });
}

SheetCells::Cell* SheetCells::added(int row, int col, Holds holds)
{
    if (col > 255)
        return nullptr;  // past IV: no reference names it
    Cell& c = cells_.emplace_back();
    c.at = quint32(row) * 256 + quint32(col);
    c.holds = holds;
    return &c;
}

void SheetCells::add(int row, int col, Holds holds, qsizetype record)
{
    if (Cell* c = added(row, col, holds))
        c->record = record;
}

void SheetCells::addValue(int row, int col, Holds holds, double value)
{
    if (Cell* c = added(row, col, holds))
        c->value = value;
}

void SheetCells::addRange(int row, int col, qsizetype tokens, qsizetype count, Range range)
{
    ranges_[quint32(row) * 256 + quint32(col)] = {tokens, count, range};
}

void SheetCells::finish()
{
    // In place order, the last written of a place first, so that it is the
    // one kept. A sheet is mostly written in that order, each place once, and
    // is then left as it is.
    if (std::adjacent_find(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.at >= b.at; }) !=
        cells_.end()) {
        std::reverse(cells_.begin(), cells_.end());
        std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.at < b.at; });
        cells_.erase(
            std::unique(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.at == b.at; }),
            cells_.end());
    }
    cells_.shrink_to_fit();
    // A cell is found among its row's.
    rowStarts_.assign(cells_.empty() ? 1 : std::size_t(cells_.back().row()) + 2, 0);
    for (const Cell& c : cells_)
        ++rowStarts_[std::size_t(c.row()) + 1];
    for (std::size_t r = 1; r < rowStarts_.size(); ++r)
        rowStarts_[r] += rowStarts_[r - 1];
}

const SheetCells::Cell* SheetCells::find(int row, int col) const
{
    if (row < 0 || col < 0 || col > 255 || std::size_t(row) + 1 >= rowStarts_.size())
        return nullptr;
    const quint32 at = quint32(row) * 256 + quint32(col);
    const auto from = cells_.begin() + rowStarts_[std::size_t(row)];
    const auto to = cells_.begin() + rowStarts_[std::size_t(row) + 1];
    const auto it = std::lower_bound(from, to, at, [](const Cell& c, quint32 a) { return c.at < a; });
    return it != to && it->at == at ? &*it : nullptr;
}

std::optional<SheetCells::Tokens> SheetCells::range(int row, int col) const
{
    const auto it = ranges_.find(quint32(row) * 256 + quint32(col));
    if (it == ranges_.end())
        return std::nullopt;
    return it->second;
}

void SheetCells::byColumn() const
{
    if (byColumn_.size() == cells_.size())
        return;
    // Row by row already, so a stable sort by column keeps each column's
    // rows in order.
    byColumn_.resize(cells_.size());
    for (std::size_t i = 0; i < byColumn_.size(); ++i)
        byColumn_[i] = quint32(i);
    std::stable_sort(byColumn_.begin(), byColumn_.end(),
                     [&](quint32 a, quint32 b) { return cells_[a].col() < cells_[b].col(); });
}

std::vector<const SheetCells::Cell*> SheetCells::line(bool column, int index) const
{
    std::vector<const Cell*> along;
    line(column, index, along);
    return along;
}

void SheetCells::line(bool column, int index, std::vector<const Cell*>& along) const
{
    along.clear();
    if (index < 0 || (column && index > 255))
        return;
    if (!column) {
        const auto from = std::lower_bound(cells_.begin(), cells_.end(), quint32(index) * 256,
                                           [](const Cell& c, quint32 a) { return c.at < a; });
        for (auto it = from; it != cells_.end() && it->row() == index; ++it)
            along.push_back(&*it);
        return;
    }
    byColumn();
    const auto from = std::lower_bound(byColumn_.begin(), byColumn_.end(), index,
                                       [&](quint32 i, int col) { return cells_[i].col() < col; });
    for (auto it = from; it != byColumn_.end() && cells_[*it].col() == index; ++it)
        along.push_back(&cells_[*it]);
}

std::vector<int> SheetCells::indexes(bool column, int from, int to) const
{
    std::vector<int> found;
    from = std::max(from, 0);
    if (to < from)
        return found;
    if (column) {
        byColumn();
        auto it = std::lower_bound(byColumn_.begin(), byColumn_.end(), from,
                                   [&](quint32 i, int col) { return cells_[i].col() < col; });
        while (it != byColumn_.end() && cells_[*it].col() <= to) {
            const int col = cells_[*it].col();
            found.push_back(col);
            it = std::lower_bound(it, byColumn_.end(), col + 1, [&](quint32 i, int c) { return cells_[i].col() < c; });
        }
        return found;
    }
    auto it = std::lower_bound(cells_.begin(), cells_.end(), quint32(from) * 256,
                               [](const Cell& c, quint32 a) { return c.at < a; });
    while (it != cells_.end() && it->row() <= to) {
        const int row = it->row();
        found.push_back(row);
        it = std::lower_bound(it, cells_.end(), quint32(row + 1) * 256,
                              [](const Cell& c, quint32 a) { return c.at < a; });
    }
    return found;
}

Gives Line::over(const std::shared_ptr<const Line>& self, int first, int last) const
{
    if (anyWithin(anything, first, last))
        return Gives::anything();
    Gives gives;
    gives.text = anyWithin(text, first, last);
    // A place from `first` to `last` the lookup can land on that holds no
    // cell gives a blank: of a keyed line, one whose key holds a cell; else
    // any.
    const auto count = [&](const std::vector<int>& places) {
        return std::upper_bound(places.begin(), places.end(), last) -
               std::lower_bound(places.begin(), places.end(), first);
    };
    const qint64 landings = keys ? qint64(count(*keys)) : qint64(last) - first + 1;
    if (landings > qint64(count(held)))
        gives.blank = true;
    if (!numbers.empty())
        gives.held.push_back({self, first, last});
    return gives;
}

bool Line::holds(double n, int first, int last) const
{
    const auto [from, to] = std::equal_range(numbers.begin(), numbers.end(), std::pair(n, 0),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto at = std::lower_bound(from, to, first, [](const auto& e, int place) { return e.second < place; });
    return at != to && at->second <= last;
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

FormulaJudge::Value FormulaJudge::judged(const Gives& gives, double stored)
{
    if (gives.none())
        return {Value::Kind::Error};
    if (gives.one && gives.one->kind == Known::Kind::Text && gives.one->text.isEmpty())
        return {Value::Kind::Text, 0, QStringLiteral("")};
    const Value text{Value::Kind::Text, 0, gives.one ? gives.one->text : QString()};
    if (!gives.canBe(stored, true))
        return text;
    // A blank's 0 is asked about only where nothing else lets it stand;
    // where the judge cannot tell whether it stands, it may be anything.
    if (!gives.canBe(stored, false)) {
        const std::optional<bool> keeps = keepsTexts();
        if (!keeps)
            return {Value::Kind::Anything};
        if (!*keeps)
            return text;
    }
    return {Value::Kind::Number, stored, {}, !gives.text && !gives.emptyText};
}

std::optional<bool> FormulaJudge::keepsTexts()
{
    if (!keepsTexts_)
        keepsTexts_ = book_.keepsTexts ? book_.keepsTexts() : std::optional<bool>(false);
    return *keepsTexts_;
}

const FormulaJudge::Value& FormulaJudge::stored(const Place& at, qsizetype record, double stored)
{
    // Where it is kept stays put however many cells are judged meanwhile.
    Judged<Value>& root = cells_[at.key()];
    if (root.state != State::Done) {
        // Judged as any cell is, from the record given; what it needs first.
        root.state = State::Open;
        while (true) {
            missing_.clear();
            const Gives gives = formula(at, record);
            if (missing_.empty()) {
                root = {judged(gives, stored), State::Done};
                break;
            }
            judge(std::move(missing_));
        }
    }
    return root.judged;
}

bool FormulaJudge::givesShownText(int sheet, int row, int col, qsizetype record, double stored)
{
    const Value& v = this->stored({sheet, row, col}, record, stored);
    return v.kind == Value::Kind::Text && !v.text.trimmed().isEmpty();
}

FormulaJudge::Stored FormulaJudge::judgeStored(int sheet, int row, int col, qsizetype record, double stored)
{
    const Value& v = this->stored({sheet, row, col}, record, stored);
    switch (v.kind) {
        case Value::Kind::Text:
            return v.blank() ? (stored == 0 ? Stored::ForBlank : Stored::Value) : Stored::ForText;
        case Value::Kind::Error:
            return Stored::ForError;
        default:
            return Stored::Value;
    }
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
    return resolve(operand(at, body->sliced(22, count), Source::Cell, at));
}

FormulaJudge::State& FormulaJudge::stateOf(const Node& node)
{
    switch (node.kind) {
        case Node::Kind::Cell:
            return cells_[node.place.key()].state;
        case Node::Kind::Line: {
            const LineAt& l = node.line;
            return lines_[{l.sheet, l.column, l.index1, l.key}].state;
        }
        case Node::Kind::Range:
            return ranges_[node.line.tuple()].state;
        case Node::Kind::Name:
            break;
    }
    return names_[node.name].state;
}

void FormulaJudge::judge(std::vector<Node> work)
{
    // Depth first: a node tried is Open until judged, and what it needs goes
    // above it; what is Open when needed again is in a ring with it.
    std::vector<Node> needs;
    while (!work.empty()) {
        const Node node = work.back();
        State& state = stateOf(node);
        if (state == State::Done) {
            work.pop_back();
            continue;
        }
        state = State::Open;
        missing_.clear();
        if (judgeOnce(node)) {
            work.pop_back();
            continue;
        }
        needs.swap(missing_);
        for (const Node& n : needs)
            if (stateOf(n) == State::New)
                work.push_back(n);
        needs.clear();
    }
    missing_.clear();
}

bool FormulaJudge::judgeOnce(const Node& node)
{
    switch (node.kind) {
        case Node::Kind::Cell: {
            const Place& at = node.place;
            const SheetCells::Cell* c = sheet(at.sheet).find(at.row, at.col);
            const std::optional<QByteArrayView> body = c ? recordBody(c->record) : std::nullopt;
            Value v{Value::Kind::Anything};
            if (body && body->size() >= 14) {
                // A formula cell holds its stored result, or, where that is a
                // number no value of the formula can be, text.
                const char* result = body->data() + 6;
                if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
                    switch (quint8(result[0])) {
                        case 0:  // a text, in the STRING record after it
                            v = {Value::Kind::Text};
                            if (const std::optional<QString> t = book_.text ? book_.text(c->record) : std::nullopt)
                                v.text = *t;
                            break;
                        case 3:  // the empty text
                            v = {Value::Kind::Text, 0, QStringLiteral("")};
                            break;
                        case 1:
                            v = {Value::Kind::Truth, result[2] != 0 ? 1.0 : 0.0};
                            break;
                        case 2:
                            v = {Value::Kind::Error};
                            break;
                        default:
                            break;
                    }
                } else {
                    double stored = 0;
                    std::memcpy(&stored, result, 8);
                    if (std::isfinite(stored)) {
                        const Gives gives = formula(at, c->record);
                        if (!missing_.empty())
                            return false;
                        v = judged(gives, stored);
                    }
                }
            }
            cells_[at.key()] = {v, State::Done};
            return true;
        }
        case Node::Kind::Line: {
            const LineAt& l = node.line;
            const SheetCells& cells = sheet(l.sheet);
            std::shared_ptr<Line> made;
            if (cells.known()) {
                made = std::make_shared<Line>();
                auto placeOf = [&](const SheetCells::Cell& c) { return l.column ? c.row() : c.col(); };
                if (l.key >= 0)
                    made->keys = keysOf(l.sheet, l.column, l.key);
                for (const SheetCells::Cell* c : cells.line(l.column, l.index1)) {
                    const int at = placeOf(*c);
                    if (made->keys && !std::binary_search(made->keys->begin(), made->keys->end(), at))
                        continue;  // no lookup lands there
                    const std::optional<Value> v = value({l.sheet, c->row(), c->col()}, *c);
                    if (v && v->blank())
                        continue;  // the empty text, as an empty cell
                    made->held.push_back(at);
                    switch (v ? v->kind : Value::Kind::Error) {
                        case Value::Kind::Text:
                            made->text.push_back(at);
                            break;
                        case Value::Kind::Number:
                        case Value::Kind::Truth:
                            made->numbers.emplace_back(v->number, at);
                            break;
                        case Value::Kind::Error:
                            break;
                        case Value::Kind::Anything:
                            made->anything.push_back(at);
                            break;
                    }
                }
                if (!missing_.empty())
                    return false;
                std::sort(made->numbers.begin(), made->numbers.end());
            }
            lines_[{l.sheet, l.column, l.index1, l.key}] = {std::move(made), State::Done};
            return true;
        }
        case Node::Kind::Range: {
            // Each line of the range that holds a cell, as a lookup into it
            // alone sees it; a line that holds none gives 0 where a lookup
            // lands on it. Their numbers are kept as one line's, so that a
            // lookup into the range costs what a lookup into a line does.
            const LineAt& r = node.line;
            const SheetCells& cells = sheet(r.sheet);
            Gives gives = Gives::anything();
            if (cells.known()) {
                gives = {};
                const std::vector<int> holding = cells.indexes(r.column, r.index1, r.index2);
                auto merged = std::make_shared<Line>();
                for (const int index : holding) {
                    const auto l = line(r.sheet, r.column, index, r.key);
                    if (!l)
                        continue;
                    if (!*l) {
                        gives.anyNumber = gives.text = true;
                        continue;
                    }
                    const Gives over = (*l)->over(*l, r.first, r.last);
                    gives.text = gives.text || over.text;
                    gives.anyNumber = gives.anyNumber || over.anyNumber;
                    gives.blank = gives.blank || over.blank;
                    for (const auto& [n, place] : (*l)->numbers)
                        if (place >= r.first && place <= r.last)
                            merged->numbers.emplace_back(n, place);
                }
                if (!missing_.empty())
                    return false;
                if (qint64(holding.size()) < qint64(r.index2) - r.index1 + 1 && !gives.blank) {
                    bool lands = r.key < 0;
                    if (!lands) {
                        const auto keys = keysOf(r.sheet, r.column, r.key);
                        const auto at = std::lower_bound(keys->begin(), keys->end(), r.first);
                        lands = at != keys->end() && *at <= r.last;
                    }
                    gives.blank = lands;
                }
                if (!merged->numbers.empty()) {
                    std::sort(merged->numbers.begin(), merged->numbers.end());
                    gives.held.push_back({std::move(merged), r.first, r.last});
                }
            }
            ranges_[r.tuple()] = {std::move(gives), State::Done};
            return true;
        }
        case Node::Kind::Name: {
            // A name's tokens name no cell of their own: a reference in them
            // to no sheet, or counted from the cell using it, gives anything.
            std::optional<Operand> named;
            if (node.name >= 1 && std::size_t(node.name) <= book_.names.size()) {
                const Book::Name& n = book_.names[std::size_t(node.name) - 1];
                named = operand({}, book_.stream.sliced(n.tokens, n.count), Source::Name, {});
                if (!missing_.empty())
                    return false;
            }
            names_[node.name] = {std::move(named), State::Done};
            return true;
        }
    }
    return true;
}

std::optional<FormulaJudge::Value> FormulaJudge::value(const Place& at, const SheetCells::Cell& c)
{
    using Kind = Value::Kind;
    switch (c.holds) {
        case SheetCells::Holds::Text:
            return Value{Kind::Text};
        case SheetCells::Holds::Number:
            return Value{Kind::Number, c.value};
        case SheetCells::Holds::Truth:
            return Value{Kind::Truth, c.value};
        case SheetCells::Holds::Error:
            return Value{Kind::Error};
        case SheetCells::Holds::Formula:
            break;
    }
    const auto it = cells_.find(at.key());
    if (it != cells_.end() && it->second.state == State::Done)
        return it->second.judged;
    if (it != cells_.end() && it->second.state == State::Open)
        return Value{Kind::Anything};  // a ring
    missing_.push_back({Node::Kind::Cell, at, {}, 0});
    return std::nullopt;
}

std::optional<std::shared_ptr<const Line>> FormulaJudge::line(int sheetIndex, bool column, int index, int key)
{
    const auto it = lines_.find({sheetIndex, column, index, key});
    if (it != lines_.end() && it->second.state == State::Done)
        return it->second.judged;
    if (it != lines_.end() && it->second.state == State::Open)
        return std::shared_ptr<const Line>();  // a lookup into its own line
    missing_.push_back({Node::Kind::Line, {}, {sheetIndex, column, index, index, key, 0, 0}, 0});
    return std::nullopt;
}

std::optional<FormulaJudge::Operand> FormulaJudge::name(int index)
{
    const auto it = names_.find(index);
    if (it != names_.end() && it->second.state == State::Done)
        return it->second.judged ? it->second.judged
                                 : std::optional<Operand>(Operand{Gives::anything(), {}, {}, {}, false, {}});
    if (it != names_.end() && it->second.state == State::Open)
        return Operand{Gives::anything(), {}, {}, {}, false, {}};  // a ring of names
    missing_.push_back({Node::Kind::Name, {}, {}, index});
    return std::nullopt;
}

std::shared_ptr<const std::vector<int>> FormulaJudge::keysOf(int sheetIndex, bool column, int index)
{
    auto& kept = keys_[{sheetIndex, column, index}];
    if (!kept) {
        auto keys = std::make_shared<std::vector<int>>();
        for (const SheetCells::Cell* c : sheet(sheetIndex).line(column, index))
            keys->push_back(column ? c->row() : c->col());
        kept = std::move(keys);
    }
    return kept;
}

Gives FormulaJudge::cell(const Place& at)
{
    const SheetCells& cells = sheet(at.sheet);
    if (!cells.known())
        return Gives::anything();
    const SheetCells::Cell* c = cells.find(at.row, at.col);
    if (!c) {
        Gives empty = Gives::constant(0);
        empty.one = Known{};
        return empty;
    }
    const std::optional<Value> v = value(at, *c);
    if (!v)
        return {};  // judged first
    // What it gives, and the value it is where the judge knows it.
    Gives gives = Gives::anything();
    if (v->blank())
        return Gives::emptyTextOnly();
    switch (v->kind) {
        case Value::Kind::Text: {
            gives = Gives::someText();
            const std::optional<QString> typed =
                c->holds == SheetCells::Holds::Text && book_.text ? book_.text(c->record) : std::nullopt;
            if (typed)
                gives.one =
                    Known{Known::Kind::Text, 0, *typed, book_.shared ? book_.shared(c->record).value_or(-1) : -1};
            else if (!v->text.isNull())
                gives.one = Known{Known::Kind::Text, 0, v->text};
            break;
        }
        case Value::Kind::Number:
            gives = Gives::someNumber();
            if (v->sure)
                gives.one = Known::of(v->number);
            break;
        case Value::Kind::Truth:
            gives = Gives::truth();
            gives.one = Known{Known::Kind::Truth, v->number, {}};
            break;
        case Value::Kind::Error:
            return {};
        case Value::Kind::Anything:
            break;
    }
    return gives;
}

namespace {

// What a text key of a lookup reads as against a number: no number; the number
// it plainly writes (digits with a sign, a decimal point, groups of three
// after commas, an exponent, a percent sign, spaces around); or a number
// the judge does not work out, where it may write one in another way (a
// date, a time, a fraction, an amount with its currency). A spreadsheet that
// matches a text key with a number matches it where the number is written
// so; any doubt counts as a possible match.
struct ReadsAs {
    enum class Kind : quint8 { None, Number, Maybe } kind = Kind::None;
    double number = 0;
};

ReadsAs readsAs(const QString& text)
{
    using Kind = ReadsAs::Kind;
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    const QString t = text.trimmed();
    // The plain form, the commas of its groups taken out.
    QString plain;
    qsizetype i = 0;
    const auto digits = [&](bool groups) {
        const qsizetype from = i;
        qsizetype run = 0, group = -1;  // the digits since the last comma; the count of groups
        bool ok = true;
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c >= u'0' && c <= u'9') {
                plain += c;
                ++run;
            } else if (groups && c == u',' && run > 0) {
                ok = ok && (group < 0 ? run <= 3 : run == 3);
                group = std::max<qsizetype>(group, 0) + 1;
                run = 0;
            } else {
                break;
            }
        }
        return std::pair(i - from, ok && (group < 0 || run == 3));
    };
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        plain += t[i++];
    const auto [whole, grouped] = digits(true);
    qsizetype fraction = 0;
    if (i < t.size() && t[i] == u'.') {
        plain += t[i++];
        fraction = digits(false).first;
    }
    bool ok = grouped && whole + fraction > 0;
    if (ok && i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        plain += u'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            plain += t[i++];
        ok = digits(false).first > 0;
    }
    const bool percent = ok && i < t.size() && t[i] == u'%';
    if (percent)
        ++i;
    if (ok && i == t.size()) {
        bool read = false;
        const double n = plain.toDouble(&read);
        if (read && std::isfinite(n))
            return {Kind::Number, percent ? n / 100 : n};
        return {Kind::Maybe};
    }
    // Another form of a number: digits with the signs numbers, dates, times
    // and amounts are written with, and of words only months and the half of
    // the day.
    static constexpr const char16_t* kWords[] = {
        u"jan",  u"feb",    u"mar",       u"apr",     u"may",      u"jun",      u"jul",   u"aug",   u"sep",
        u"sept", u"oct",    u"nov",       u"dec",     u"january",  u"february", u"march", u"april", u"june",
        u"july", u"august", u"september", u"october", u"november", u"december", u"am",    u"pm"};
    QString word;
    for (qsizetype at = 0; at <= t.size(); ++at) {
        const QChar c = at < t.size() ? t[at] : QChar(u' ');
        if (c.isLetter()) {
            word += c.toCaseFolded();
            continue;
        }
        if (!word.isEmpty() && std::none_of(std::begin(kWords), std::end(kWords),
                                            [&](const char16_t* w) { return word == QStringView(w); }))
            return {};
        word.clear();
        if (!c.isDigit() && !c.isSpace() && !QStringView(u"+-.,/:%()").contains(c) &&
            c.category() != QChar::Symbol_Currency)
            return {};
    }
    return {Kind::Maybe};
}

}  // namespace

FormulaJudge::FormulaJudge(Book book) : book_(std::move(book)), seed_(QRandomGenerator::global()->generate64()) {}

FormulaJudge::Found FormulaJudge::find(const Known& key, int sheetIndex, bool column, int index, int first, int last)
{
    // A wildcard may match many texts, the empty text empty cells, and a
    // truth value numbers in one spreadsheet and not in another.
    const bool text = key.kind == Known::Kind::Text;
    if ((text &&
         (key.text.isEmpty() || key.text.contains(u'*') || key.text.contains(u'?') || key.text.contains(u'~'))) ||
        (!text && key.kind != Known::Kind::Number))
        return {};
    const std::optional<KeyLine*> keyed = keyLine(sheetIndex, column, index);
    if (!keyed || !*keyed)
        return {};
    KeyLine& k = **keyed;
    // The first place from `first` of a list by value, then place, that
    // holds `n`, where it is not past `last`; -1 for none.
    const auto holding = [&](const std::vector<std::pair<double, int>>& list, double n) {
        const auto [from, to] = std::equal_range(list.begin(), list.end(), std::pair(n, 0),
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto at = std::lower_bound(from, to, first, [](const auto& e, int place) { return e.second < place; });
        return at != to && at->second <= last ? at->second : -1;
    };
    // Whether no place the judge cannot tell, of `unsure`, comes before
    // `match` (-1: any place to `last`).
    const auto sure = [&](int match, std::initializer_list<const std::vector<int>*> unsure) {
        return std::none_of(unsure.begin(), unsure.end(), [&](const std::vector<int>* places) {
            const auto u = std::lower_bound(places->begin(), places->end(), first);
            return u != places->end() && *u <= last && (match < 0 || *u < match);
        });
    };
    const auto earlier = [](int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
    // The first place that holds the key itself, then the first that holds
    // it or a number the text key reads as. A number key lands on no text,
    // however the text reads.
    int strict = -1, either = -1;
    if (text) {
        qsizetype i = k.firstOf(key);
        while (i >= 0 && k.places[std::size_t(i)] < first)
            i = k.sameText[std::size_t(i)];
        strict = i >= 0 && k.places[std::size_t(i)] <= last ? k.places[std::size_t(i)] : -1;
        if (!sure(strict, {&k.unsureText}))
            return {};
        const ReadsAs reads = readsAs(key.text);
        either = reads.kind == ReadsAs::Kind::Number ? earlier(strict, holding(k.numbers, reads.number)) : strict;
        if (reads.kind == ReadsAs::Kind::Number && !sure(either, {&k.unsureText, &k.unsureNumber}))
            return {};
        // Any number before the text may be written as it.
        if (reads.kind == ReadsAs::Kind::Maybe && !sure(either, {&k.unsureText, &k.unsureNumber, &k.numberPlaces}))
            return {};
    } else {
        strict = either = holding(k.numbers, key.number);
        if (!sure(strict, {&k.unsureNumber}))
            return {};
    }
    return {true, {strict, either}};
}

void FormulaJudge::KeyLine::keyTexts(const std::vector<Text>& texts)
{
    // A line of a few texts, as a row of a sheet often is, is searched
    // text by text, with no table of buckets beside it.
    std::size_t size = texts.size() <= kFew ? 0 : 16;
    while (size > 0 && size < 2 * texts.size())
        size *= 2;
    buckets.assign(size, {});
    if (size == 0) {
        distinct.reserve(texts.size());
        first.reserve(texts.size());
    }
    places.reserve(texts.size());
    sameText.assign(texts.size(), -1);
    std::vector<qsizetype> last;  // by text of `distinct`: its last place's index
    for (const auto& [text, place, shared] : texts) {
        const auto index = qsizetype(places.size());
        places.push_back(place);
        qsizetype kept = -1;  // of `distinct`
        if (size == 0) {
            const auto it = std::find(distinct.begin(), distinct.end(), text);
            kept = qsizetype(it - distinct.begin());
            if (it == distinct.end()) {
                distinct.push_back(text);
                first.push_back(index);
            } else {
                // Its places are a few: the last is found along them.
                qsizetype at = first[std::size_t(kept)];
                while (sameText[std::size_t(at)] >= 0)
                    at = sameText[std::size_t(at)];
                sameText[std::size_t(at)] = index;
            }
        } else {
            const std::size_t hash = qHash(text, seed);
            for (std::size_t at = hash & (size - 1);; at = (at + 1) & (size - 1)) {
                Slot& slot = buckets[at];
                if (slot.text < 0) {
                    kept = qsizetype(distinct.size());
                    slot = {hash, kept};
                    distinct.push_back(text);
                    first.push_back(index);
                    last.push_back(index);
                    break;
                }
                if (slot.hash == hash && distinct[std::size_t(slot.text)] == text) {
                    kept = slot.text;
                    sameText[std::size_t(last[std::size_t(kept)])] = index;
                    last[std::size_t(kept)] = index;
                    break;
                }
            }
        }
        if (shared >= 0)
            byShared.emplace_back(shared, first[std::size_t(kept)]);
    }
    // A text of the table appears once, at its first place.
    std::sort(byShared.begin(), byShared.end());
    byShared.erase(
        std::unique(byShared.begin(), byShared.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        byShared.end());
}

void FormulaJudge::KeyLine::clear()
{
    buckets.clear();
    distinct.clear();
    first.clear();
    places.clear();
    sameText.clear();
    numbers.clear();
    numberPlaces.clear();
    unsureText.clear();
    unsureNumber.clear();
    byShared.clear();
}

qsizetype FormulaJudge::KeyLine::firstOf(const Known& key) const
{
    if (key.shared >= 0) {
        const auto at = std::lower_bound(byShared.begin(), byShared.end(), std::pair(key.shared, qsizetype(-1)));
        if (at != byShared.end() && at->first == key.shared)
            return at->second;
    }
    const QString& text = key.text;
    if (buckets.empty()) {
        const auto it = std::find(distinct.begin(), distinct.end(), text);
        return it == distinct.end() ? -1 : first[std::size_t(it - distinct.begin())];
    }
    const std::size_t hash = qHash(text, seed);
    for (std::size_t at = hash & (buckets.size() - 1);; at = (at + 1) & (buckets.size() - 1)) {
        const Slot& slot = buckets[at];
        if (slot.text < 0)
            return -1;
        if (slot.hash == hash && distinct[std::size_t(slot.text)] == text)
            return first[std::size_t(slot.text)];
    }
}

std::optional<FormulaJudge::KeyLine*> FormulaJudge::keyLine(int sheetIndex, bool column, int index)
{
    if (const auto it = keyLines_.find({sheetIndex, column, index}); it != keyLines_.end())
        return it->second.get();
    const SheetCells& cells = sheet(sheetIndex);
    if (!cells.known())
        return nullptr;
    cells.line(column, index, along_);
    // A line of a few cells is kept from the second lookup into it on; one
    // of none never.
    const bool few = along_.size() <= KeyLine::kFew;
    // The room a large line's cells and texts took is let go once it is
    // keyed, not kept beside the line for the rest of the book.
    const auto letGo = [&] {
        if (!few) {
            std::vector<const SheetCells::Cell*>().swap(along_);
            std::vector<KeyLine::Text>().swap(texts_);
        }
    };
    bool keep = !few;
    std::vector<bool>* looked = nullptr;
    if (few && !along_.empty()) {
        looked = &lookedInto_[{sheetIndex, column}];
        if (std::size_t(index) >= looked->size())
            looked->resize(std::size_t(index) + 1);
        keep = (*looked)[std::size_t(index)];
    }
    // Each formula of it judged first.
    const std::size_t needed = missing_.size();
    std::unique_ptr<KeyLine> made;
    KeyLine* k = &fewKeyed_;
    if (keep) {
        made = std::make_unique<KeyLine>();
        k = made.get();
    } else {
        fewKeyed_.clear();
    }
    texts_.clear();
    for (const SheetCells::Cell* c : along_) {
        const int at = column ? c->row() : c->col();
        Value v;
        switch (c->holds) {
            case SheetCells::Holds::Text:
                v = {Value::Kind::Text};
                if (const std::optional<QString> t = book_.text ? book_.text(c->record) : std::nullopt)
                    v.text = *t;
                break;
            case SheetCells::Holds::Number:
                v = {Value::Kind::Number, c->value};
                break;
            case SheetCells::Holds::Truth:
                v = {Value::Kind::Truth, c->value};
                break;
            case SheetCells::Holds::Error:
                v = {Value::Kind::Error};
                break;
            case SheetCells::Holds::Formula:
                if (const std::optional<Value> judgedValue = value({sheetIndex, c->row(), c->col()}, *c))
                    v = *judgedValue;
                break;
        }
        switch (v.kind) {
            case Value::Kind::Text:
                if (v.text.isNull())
                    k->unsureText.push_back(at);
                else
                    // A few are searched text by text: their places in the
                    // table of texts would find them no sooner.
                    texts_.push_back({v.text, at,
                                      c->holds == SheetCells::Holds::Text && book_.shared && !few
                                          ? book_.shared(c->record).value_or(-1)
                                          : -1});
                break;
            case Value::Kind::Number:
                if (v.sure) {
                    k->numbers.emplace_back(v.number, at);
                    break;
                }
                k->unsureText.push_back(at);
                k->unsureNumber.push_back(at);
                break;
            case Value::Kind::Truth:
                k->unsureNumber.push_back(at);
                break;
            case Value::Kind::Error:
                break;
            case Value::Kind::Anything:
                k->unsureText.push_back(at);
                k->unsureNumber.push_back(at);
                break;
        }
    }
    if (missing_.size() > needed) {
        letGo();
        return std::nullopt;
    }
    k->seed = seed_;
    k->keyTexts(texts_);
    letGo();
    for (const auto& [n, at] : k->numbers)
        k->numberPlaces.push_back(at);
    std::sort(k->numbers.begin(), k->numbers.end());
    if (!keep) {
        if (looked)
            (*looked)[std::size_t(index)] = true;
        return k;
    }
    return (keyLines_[{sheetIndex, column, index}] = std::move(made)).get();
}

Gives FormulaJudge::lookup(const LineAt& at)
{
    if (at.index1 == at.index2) {
        const auto l = line(at.sheet, at.column, at.index1, at.key);
        if (!l)
            return {};  // judged first
        return *l ? (*l)->over(*l, at.first, at.last) : Gives::anything();
    }
    const auto it = ranges_.find(at.tuple());
    if (it != ranges_.end() && it->second.state == State::Done)
        return it->second.judged;
    if (it != ranges_.end() && it->second.state == State::Open)
        return Gives::anything();
    missing_.push_back({Node::Kind::Range, {}, at, 0});
    return {};
}

Gives FormulaJudge::resolve(const Operand& top)
{
    Gives gives = top.gives;
    for (const Place& p : top.cells) {
        if (gives.anyNumber)
            break;  // then any stored number can be its value
        gives.add(cell(p));
    }
    for (const LineAt& l : top.lines) {
        if (gives.anyNumber)
            break;
        gives.add(lookup(l));
    }
    return gives;
}

// The tokens are in reverse Polish order: each operand pushes its value,
// each operator and function takes its arguments off the top and pushes
// what it gives. IF's and CHOOSE's jumps (attributes) are not followed: the
// condition and every branch stand in order before the function, which
// gives one of its branches. A reference, and the cells a lookup lands on,
// are looked up only where they can be the formula's value (resolve()).
FormulaJudge::Operand FormulaJudge::operand(const Place& at, QByteArrayView t, Source source, const Place& origin)
{
    // An operand that is only what it gives.
    const auto giving = [](Gives g) { return Operand{std::move(g), {}, {}, {}, false, {}}; };
    const Operand anything = giving(Gives::anything());
    // Room for a lookup's four arguments, as most formulas need no more: room
    // for eight operands is a block too large for the allocator's quick
    // lists, and cost each formula more than the rare one that grows.
    std::vector<Operand> stack;
    stack.reserve(4);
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
    // A cell's row and column as written (BIFF8: the row, then the column
    // with the flags; BIFF5: the row with the flags, then the column), each
    // an offset from the formula's own cell where it is relative and
    // written as one (a token of offsets).
    auto address = [&](quint16 rowField, quint16 colField, bool offsets) -> std::pair<int, int> {
        if (biff8) {
            int row = rowField;
            int col = colField & 0x3FFF;
            if (offsets && (colField & 0x8000))
                row = (at.row + qint16(rowField)) & 0xFFFF;
            if (offsets && (colField & 0x4000))
                col = (at.col + qint8(quint8(colField & 0xFF))) & 0xFF;
            return {row, col};
        }
        int row = rowField & 0x3FFF;
        int col = colField & 0xFF;
        if (offsets && (rowField & 0x8000))
            row = (at.row + ((row & 0x2000) ? row - 0x4000 : row)) & 0x3FFF;
        if (offsets && (rowField & 0x4000))
            col = (at.col + qint8(quint8(colField))) & 0xFF;
        return {row, col};
    };
    auto relative = [&](quint16 rowField, quint16 colField) { return ((biff8 ? colField : rowField) & 0xC000) != 0; };
    // The sheet a reference to another sheet names: BIFF8's by the list of
    // sheets; BIFF5's by its place where the reference is this workbook's
    // (its entry below 0) and names one sheet.
    auto sheetNamed = [&](const char* d) -> std::optional<int> {
        if (biff8)
            return book_.sheetOf(u16(d));
        const quint16 first = u16(d + 10);
        if (qint16(u16(d)) >= 0 || first != u16(d + 12) || first >= book_.sheets)
            return std::nullopt;
        return int(first);
    };
    // The cells a reference token names (its kind by the token's last five
    // bits) in tokens from `from`; nothing where they cannot be told: a
    // name's reference to no sheet, a reference of a name or a shared
    // formula to another sheet that counts from the cell using it, or a
    // sheet of another workbook.
    auto reference = [&](quint8 kind, const char* d, Source from) -> std::optional<Area> {
        const bool offsets = kind == 0x0C || kind == 0x0D;
        int sheet = at.sheet;
        if (kind == 0x1A || kind == 0x1B) {
            const std::optional<int> named = sheetNamed(d);
            if (!named)
                return std::nullopt;
            sheet = *named;
            d += biff8 ? 2 : 14;
        } else if (from == Source::Name) {
            return std::nullopt;  // a name's reference to no sheet
        }
        const bool area = kind == 0x05 || kind == 0x0D || kind == 0x1B;
        quint16 row1 = u16(d), row2 = row1, col1 = 0, col2 = 0;
        if (area) {
            row2 = u16(d + 2);
            col1 = biff8 ? u16(d + 4) : quint8(d[4]);
            col2 = biff8 ? u16(d + 6) : quint8(d[5]);
        } else {
            col1 = col2 = biff8 ? u16(d + 2) : quint8(d[2]);
        }
        if ((kind == 0x1A || kind == 0x1B) && (from == Source::Shared || from == Source::Name) &&
            (relative(row1, col1) || relative(row2, col2)))
            return std::nullopt;
        const auto [r1, c1] = address(row1, col1, offsets);
        const auto [r2, c2] = address(row2, col2, offsets);
        return Area{sheet, std::min(r1, r2), std::max(r1, r2), std::min(c1, c2), std::max(c1, c2)};
    };
    // The last row a reference can name.
    const int lastRow = biff8 ? 65535 : 16383;
    // An operand of the cells a reference names: one cell, whose value it
    // is; a range, which as a value gives the one cell the formula takes:
    // in an array formula, each cell of the formula's range the cell of the
    // range at its own place (a range of one row or column repeats along the
    // other); in a plain formula, the cell on its own row of a range of one
    // column, or on its own column of a range of one row; past the range,
    // an error. A plain formula's range of several rows and columns, and a
    // range a name gives before it is used, give anything.
    auto referring = [&](const Area& a) {
        Operand o{Gives{}, {}, {}, a, true, {}};
        int row = a.row1, col = a.col1;
        if (a.row1 != a.row2 || a.col1 != a.col2) {
            if (source == Source::Array) {
                row += a.row1 == a.row2 ? 0 : at.row - origin.row;
                col += a.col1 == a.col2 ? 0 : at.col - origin.col;
            } else if (source != Source::Name && (a.row1 == a.row2 || a.col1 == a.col2)) {
                row = a.row1 == a.row2 ? row : at.row;
                col = a.col1 == a.col2 ? col : at.col;
            } else {
                o.gives = Gives::anything();
                return o;
            }
            if (row < a.row1 || row > a.row2 || col < a.col1 || col > a.col2)
                return o;  // #N/A in an array, #VALUE! in a plain formula
        }
        o.cells.push_back(Place{a.sheet, row, col});
        return o;
    };
    // The number an operand is, where it is one constant.
    auto exactly = [](const Operand& o) -> std::optional<double> {
        if (o.gives.text || o.gives.anyNumber || o.gives.numbers.size() != 1 || !o.gives.held.empty() ||
            !o.cells.empty() || !o.lines.empty())
            return std::nullopt;
        return o.gives.numbers.front();
    };
    // The one value an operand is known to be, as a key, an index or a
    // condition: a constant, or a cell whose value is known (typed, or a
    // formula the judge has worked out), however it was reached; not a
    // lookup that may land on more than one cell.
    auto knownOf = [&](const Operand& o) -> std::optional<Known> {
        if (!o.lines.empty())
            return std::nullopt;
        return resolve(o).one;
    };
    // The value an operand is known to be as a function's argument: an
    // empty cell is one only where it is referred to; a lookup that lands
    // on one gives 0. Nothing for a range of several cells, which some
    // functions take whole.
    auto argumentOf = [&](const Operand& o) -> std::optional<Known> {
        if (o.area && (o.area->row1 != o.area->row2 || o.area->col1 != o.area->col2))
            return std::nullopt;
        std::optional<Known> k = knownOf(o);
        if (k && k->kind == Known::Kind::Empty && !o.reference)
            k = Known::of(0);
        return k;
    };
    // A known number as an index: its whole part.
    auto constantOf = [&](const Operand& o) -> std::optional<double> {
        const std::optional<Known> k = knownOf(o);
        if (!k || k->kind != Known::Kind::Number)
            return std::nullopt;
        return std::trunc(k->number);
    };
    // Whether a lookup's last argument asks for an exact match (0 or FALSE).
    auto exactMatch = [&](const Operand& o) {
        const std::optional<bool> holds = truthOf(knownOf(o));
        return holds && !*holds;
    };
    // Whether an operand is an error, where that is known: what gives
    // nothing but an error is; a known value, or one cell holding a value,
    // is not.
    auto errs = [&](const Operand& o) -> std::optional<bool> {
        if (!o.lines.empty() || o.cells.size() > 1 || (!o.cells.empty() && !o.gives.none()))
            return std::nullopt;
        const Gives g = o.cells.empty() ? o.gives : cell(o.cells.front());
        if (g.none())
            return true;
        if (o.cells.empty() ? !g.one.has_value() : g.text && g.anyNumber)
            return std::nullopt;
        return false;
    };
    // The line an index worked out by MATCH lands along: along the row or
    // column its range searches, at a place whose key holds a cell, where
    // that range starts where `a` does; else any place of `a`'s line.
    auto along = [](const Area& a, bool column, int index, const Operand& index0) -> LineAt {
        if (column) {
            LineAt l{a.sheet, true, index, index, -1, a.row1, a.row2};
            if (const auto& m = index0.match; m && m->column && m->sheet == a.sheet && m->first == a.row1) {
                l.key = m->index1;
                l.last = std::min(a.row2, m->last);
            }
            return l;
        }
        LineAt l{a.sheet, false, index, index, -1, a.col1, a.col2};
        if (const auto& m = index0.match; m && !m->column && m->sheet == a.sheet && m->first == a.col1) {
            l.key = m->index1;
            l.last = std::min(a.col2, m->last);
        }
        return l;
    };
    // An operand that is the cells of `lines` a lookup lands on.
    const auto landing = [](LineAt l) { return Operand{Gives{}, {}, {l}, {}, false, {}}; };
    // What a lookup into range `a` gives at row `r` and column `c` (from 1)
    // of it: the one cell both name where both are known; a whole row or
    // column for an index of 0; where one is not known, any cell of the row
    // or column the other names (`rowIndex` and `colIndex` say how each is
    // worked out), or of the range. INDEX's road, and every lookup's once it
    // knows where it lands.
    auto within = [&](const Area& a, std::optional<double> r, std::optional<double> c, const Operand& rowIndex,
                      const Operand& colIndex) -> Operand {
        if ((r && (*r < 0 || *r > a.row2 - a.row1 + 1)) || (c && (*c < 0 || *c > a.col2 - a.col1 + 1)))
            return {};  // an error
        if (r && c && *r > 0 && *c > 0)
            return referring(
                Area{a.sheet, a.row1 + int(*r) - 1, a.row1 + int(*r) - 1, a.col1 + int(*c) - 1, a.col1 + int(*c) - 1});
        if (c && *c > 0)
            return landing(along(a, true, a.col1 + int(*c) - 1, rowIndex));
        if (r && *r > 0)
            return landing(along(a, false, a.row1 + int(*r) - 1, colIndex));
        return landing({a.sheet, true, a.col1, a.col2, -1, a.row1, a.row2});
    };
    // The places (from 1) along `l`'s row or column where an exact lookup
    // of the key `key` may land, each way spreadsheets match; none where it
    // matches nowhere (an error); nothing where the key is not known or the
    // judge cannot be sure which place matches.
    auto found = [&](const Operand& key, const LineAt& l) -> std::optional<std::vector<double>> {
        const std::optional<Known> k = knownOf(key);
        if (!k)
            return std::nullopt;
        const Found f = find(*k, l.sheet, l.column, l.index1, l.first, l.last);
        if (!f.sure)
            return std::nullopt;
        std::vector<double> places;
        for (const int place : f.places)
            if (place >= 0 && std::find(places.begin(), places.end(), place - l.first + 1) == places.end())
                places.push_back(place - l.first + 1);
        return places;
    };
    // An operand that is any of `operands`: an error only where each is.
    const auto either = [](std::vector<Operand> operands) {
        Operand any;
        for (Operand& o : operands) {
            any.gives.add(o.gives);
            any.cells.insert(any.cells.end(), o.cells.begin(), o.cells.end());
            any.lines.insert(any.lines.end(), o.lines.begin(), o.lines.end());
        }
        return operands.size() == 1 ? std::move(operands.front()) : any;
    };
    // What a lookup gives, by its function and arguments: the cells of its
    // range it can land on.
    auto lookupOf = [&](quint16 number, std::vector<Operand>& arguments) -> Operand {
        const std::size_t count = arguments.size();
        const Operand none;
        if (number == kIndex) {
            // INDEX(range, row, column); INDEX(range, place) along a range
            // of one row or column.
            if ((count != 2 && count != 3) || !arguments[0].area)
                return anything;
            if (errs(arguments[1]).value_or(false) || (count == 3 && errs(arguments[2]).value_or(false))) {
                Operand error;  // at an error, as at a MATCH that finds nothing
                error.notAvailable = arguments[1].notAvailable && errs(arguments[1]).value_or(false) &&
                                     (count == 2 || !errs(arguments[2]).value_or(true));
                return error;
            }
            const Area a = *arguments[0].area;
            const Operand* rowIndex = &arguments[1];
            const Operand* colIndex = count == 3 ? &arguments[2] : &none;
            std::optional<double> r = constantOf(*rowIndex);
            std::optional<double> c = count == 3 ? constantOf(*colIndex) : std::optional<double>(0);
            if (count == 2 && (a.col1 == a.col2 || a.row1 == a.row2)) {
                const bool column = a.col1 == a.col2;
                c = column ? std::optional<double>(1) : r;
                r = column ? r : std::optional<double>(1);
                if (!column)
                    std::swap(rowIndex, colIndex);
            }
            return within(a, r, c, *rowIndex, *colIndex);
        }
        if (number == kLookup) {
            // LOOKUP(value, keys, results): the results, keyed by the keys
            // where both run along the same places; LOOKUP(value, table):
            // the last column keyed by the first, or for a table wider than
            // tall the last row by the first.
            if (count == 2 && arguments[1].area) {
                const Area a = *arguments[1].area;
                if (a.col2 - a.col1 > a.row2 - a.row1)
                    return landing({a.sheet, false, a.row2, a.row2, a.row1, a.col1, a.col2});
                return landing({a.sheet, true, a.col2, a.col2, a.col1, a.row1, a.row2});
            }
            if (count != 3 || !arguments[2].area)
                return anything;
            const Area r = *arguments[2].area;
            const std::optional<Area> k = arguments[1].area;
            const bool sameSheet = k && k->sheet == r.sheet;
            if (r.col1 == r.col2 && sameSheet && k->col1 == k->col2 && k->row1 == r.row1 && k->row2 == r.row2)
                return landing({r.sheet, true, r.col1, r.col1, k->col1, r.row1, r.row2});
            if (r.row1 == r.row2 && sameSheet && k->row1 == k->row2 && k->col1 == r.col1 && k->col2 == r.col2)
                return landing({r.sheet, false, r.row1, r.row1, k->row1, r.col1, r.col2});
            if (r.row1 == r.row2)
                return landing({r.sheet, false, r.row1, r.row1, -1, r.col1, r.col2});
            return landing({r.sheet, true, r.col1, r.col2, -1, r.row1, r.row2});
        }
        // VLOOKUP(value, table, column, ...) gives a cell of that column of
        // the table, HLOOKUP(value, table, row, ...) of that row, keyed by
        // the table's first column or row: with an exact match of a known
        // key, the cell of the line it lands on; else any line whose key
        // holds a cell, and any column or row where the index is not known
        // (judged once for the table, however many lookups look into it).
        if ((count != 3 && count != 4) || !arguments[1].area)
            return anything;
        const Area a = *arguments[1].area;
        const bool vertical = number != kHLookup;
        const std::optional<double> k = constantOf(arguments[2]);
        const int size = vertical ? a.col2 - a.col1 + 1 : a.row2 - a.row1 + 1;
        if (k && (*k < 1 || *k > size))
            return {};  // an error
        if (count == 4 && exactMatch(arguments[3])) {
            const LineAt keys = vertical ? LineAt{a.sheet, true, a.col1, a.col1, -1, a.row1, a.row2}
                                         : LineAt{a.sheet, false, a.row1, a.row1, -1, a.col1, a.col2};
            if (const auto places = found(arguments[0], keys)) {
                if (places->empty()) {
                    Operand na;  // found nowhere: #N/A
                    na.notAvailable = true;
                    return na;
                }
                std::vector<Operand> landings;
                for (const double place : *places) {
                    Operand landed =
                        vertical ? within(a, place, k, none, arguments[2]) : within(a, k, place, arguments[2], none);
                    // Its value, not the cell it lands on: an empty one gives 0.
                    landed.reference = false;
                    landed.area.reset();
                    landings.push_back(std::move(landed));
                }
                return either(std::move(landings));
            }
        }
        const int from = k ? int(*k) - 1 : 0;
        const int to = k ? int(*k) - 1 : size - 1;
        return landing(vertical ? LineAt{a.sheet, true, a.col1 + from, a.col1 + to, a.col1, a.row1, a.row2}
                                : LineAt{a.sheet, false, a.row1 + from, a.row1 + to, a.row1, a.col1, a.col2});
    };
    // Whether an operand is an empty cell, as ISBLANK asks: a reference to
    // one cell is where that cell holds nothing (a formula's cell never is);
    // a known value or an error is not.
    auto blankOf = [&](const Operand& o) -> std::optional<bool> {
        if (o.reference && o.cells.size() == 1 && o.lines.empty() && o.gives.none()) {
            const Place& p = o.cells.front();
            const SheetCells& cells = sheet(p.sheet);
            if (!cells.known())
                return std::nullopt;
            return cells.find(p.row, p.col) == nullptr;
        }
        if (errs(o).value_or(false))
            return false;
        if (argumentOf(o))
            return false;
        return std::nullopt;
    };
    // What a function the judge works out from its arguments' known values
    // gives, by its number: text functions, VALUE, the tests of a value's
    // kind and of an error, AND, OR and NOT. Nothing where an argument is not
    // known, or the function is none of these.
    auto workedOut = [&](quint16 number, const std::vector<Operand>& arguments) -> std::optional<Operand> {
        const std::size_t count = arguments.size();
        const auto truth = [&](std::optional<bool> b) -> std::optional<Operand> {
            if (!b)
                return std::nullopt;
            return giving(Gives::truthOf(*b));
        };
        switch (number) {
            case 10: {  // NA()
                Operand na;
                na.notAvailable = true;
                return na;
            }
            case 2:  // ISNA, ISERR (an error other than #N/A), ISERROR
            case 126:
            case 3: {
                if (count != 1)
                    return std::nullopt;
                const std::optional<bool> erring = errs(arguments[0]);
                if (!erring)
                    return std::nullopt;
                if (!*erring || number == 3)
                    return truth(*erring);
                if (!arguments[0].notAvailable)
                    return std::nullopt;  // which error is not known
                return truth(number == 2);
            }
            case 129:  // ISBLANK
                return count == 1 ? truth(blankOf(arguments[0])) : std::nullopt;
            case 127:  // ISTEXT, ISNUMBER
            case 128: {
                if (count != 1)
                    return std::nullopt;
                if (errs(arguments[0]).value_or(false))
                    return truth(false);
                const std::optional<Known> k = argumentOf(arguments[0]);
                // A truth value is a number in one spreadsheet and not in
                // another.
                if (!k || (k->kind == Known::Kind::Truth && number == 128))
                    return std::nullopt;
                return truth(k->kind == (number == 127 ? Known::Kind::Text : Known::Kind::Number));
            }
            case 36:  // AND, OR: of truth values or numbers only
            case 37:
            case 38: {  // NOT, which takes an empty cell as FALSE
                if (count == 0 || (number == 38 && count != 1))
                    return std::nullopt;
                std::optional<bool> all = number != 37, any = false;
                for (const Operand& a : arguments) {
                    const std::optional<Known> k = argumentOf(a);
                    if (!k || k->kind == Known::Kind::Text || (k->kind == Known::Kind::Empty && number != 38))
                        return std::nullopt;
                    const bool holds = k->kind != Known::Kind::Empty && k->number != 0;
                    all = *all && holds;
                    any = *any || holds;
                }
                return truth(number == 36 ? all : number == 37 ? any : std::optional<bool>(!*any));
            }
            case 33: {  // VALUE
                const std::optional<Known> k = count == 1 ? argumentOf(arguments[0]) : std::nullopt;
                const std::optional<Known> n = k ? valueOf(*k) : std::nullopt;
                if (!n)
                    return std::nullopt;
                return giving(givesOf(*n));
            }
            case 31:  // MID, LEN, LOWER, UPPER, PROPER, LEFT, RIGHT, TRIM,
            case 32:  // CLEAN, CONCATENATE
            case 112:
            case 113:
            case 114:
            case 115:
            case 116:
            case 118:
            case 162:
            case 336: {
                std::vector<Known> known;
                for (const Operand& a : arguments) {
                    const std::optional<Known> k = argumentOf(a);
                    if (!k)
                        return std::nullopt;
                    known.push_back(*k);
                }
                const std::optional<Known> k = textFunction(number, known);
                if (!k)
                    return std::nullopt;
                return giving(givesOf(*k));
            }
            default:
                break;
        }
        return std::nullopt;
    };
    // OFFSET(reference, rows, columns, height, width): the cells it names
    // where each is known (the reference's height and width where left
    // out), an error past the sheet's edge; else anything.
    auto offsetOf = [&](std::vector<Operand>& arguments) -> Operand {
        const Area a = *arguments[0].area;
        const std::size_t count = arguments.size();
        const std::optional<double> rows = constantOf(arguments[1]);
        const std::optional<double> cols = constantOf(arguments[2]);
        const std::optional<double> height =
            count >= 4 ? constantOf(arguments[3]) : std::optional<double>(a.row2 - a.row1 + 1);
        const std::optional<double> width =
            count >= 5 ? constantOf(arguments[4]) : std::optional<double>(a.col2 - a.col1 + 1);
        if (!rows || !cols || !height || !width || *height < 1 || *width < 1)
            return anything;
        const double row1 = a.row1 + *rows, col1 = a.col1 + *cols;
        const double row2 = row1 + *height - 1, col2 = col1 + *width - 1;
        if (row1 < 0 || col1 < 0 || row2 > lastRow || col2 > 255)
            return {};  // #REF!
        return referring(Area{a.sheet, int(row1), int(row2), int(col1), int(col2)});
    };
    for (qsizetype i = 0; i < t.size();) {
        const quint8 token = quint8(t[i]);
        const std::optional<qsizetype> size = tokenSize(t, i, biff8);
        if (!size || i + 1 + *size > t.size())
            return anything;
        const char* d = t.data() + i + 1;  // what follows the token
        const bool first = i == 0;
        i += 1 + *size;
        if (token == 0x01) {
            // The whole formula is a shared or array formula's, whose tokens
            // stand in the record after the first cell of its range.
            if (source != Source::Cell || !first || i != t.size())
                return anything;
            const SheetCells& cells = sheet(at.sheet);
            const auto range = cells.range(u16(d), u16(d + 2));
            if (!cells.known() || !range)
                return anything;
            return operand(at, book_.stream.sliced(range->at, range->count),
                           range->range == SheetCells::Range::Array ? Source::Array : Source::Shared,
                           Place{at.sheet, u16(d), u16(d + 2)});
        }
        if (token >= 0x03 && token <= 0x11) {
            const auto operands = take(2);
            if (!operands)
                return anything;
            // Constants added, taken or multiplied give a constant (an
            // index written 1+1).
            const std::optional<double> x = exactly((*operands)[0]), y = exactly((*operands)[1]);
            if (x && y && token <= 0x05) {
                const double n = token == 0x03 ? *x + *y : token == 0x04 ? *x - *y : *x * *y;
                stack.push_back(giving(std::isfinite(n) ? Gives::constant(n) : Gives{}));
                continue;
            }
            if (token <= 0x06 || token == 0x08) {
                // Known values added, taken, multiplied, divided (by 0 an
                // error) or joined give what they compute.
                const std::optional<Known> a = argumentOf((*operands)[0]);
                const std::optional<Known> b = a ? argumentOf((*operands)[1]) : std::nullopt;
                if (a && b && token == 0x08) {
                    const std::optional<QString> p = asText(*a), q = asText(*b);
                    if (p && q) {
                        stack.push_back(giving(givesOf(Known::ofText(*p + *q))));
                        continue;
                    }
                } else if (a && b) {
                    const std::optional<double> p = asNumber(*a), q = asNumber(*b);
                    if (p && q) {
                        const double n = token == 0x03   ? *p + *q
                                         : token == 0x04 ? *p - *q
                                         : token == 0x05 ? *p * *q
                                         : *q == 0       ? NAN
                                                         : *p / *q;
                        stack.push_back(giving(std::isfinite(n) ? Gives::constant(n) : Gives{}));
                        continue;
                    }
                }
            }
            if (token >= 0x09 && token <= 0x0E) {
                // A comparison of known values gives what it finds.
                const std::optional<Known> a = argumentOf((*operands)[0]), b = argumentOf((*operands)[1]);
                const std::optional<bool> holds = a && b ? compared(*a, *b, token) : std::nullopt;
                stack.push_back(giving(holds ? Gives::truthOf(*holds) : Gives::truth()));
                continue;
            }
            stack.push_back(giving(token <= 0x07   ? Gives::someNumber()   // + - * / ^
                                   : token == 0x08 ? Gives::someText()     // &
                                   : token <= 0x0E ? Gives::truth()        // < <= = >= > <>
                                                   : Gives::anything()));  // ranges joined or crossed
            continue;
        }
        switch (token) {
            case 0x12:  // unary plus and parentheses keep their operand
            case 0x15:
                if (stack.empty())
                    return anything;
                continue;
            case 0x13: {  // minus: a constant's negative, or some number
                const auto operand = take(1);
                if (!operand)
                    return anything;
                Operand o = std::move(operand->front());
                if (o.gives.text || o.gives.anyNumber || !o.gives.held.empty() || !o.cells.empty() ||
                    !o.lines.empty()) {
                    // A known number's negative; else some number.
                    const std::optional<Known> k = argumentOf(o);
                    const std::optional<double> n = k ? asNumber(*k) : std::nullopt;
                    o = giving(n ? Gives::constant(*n) : Gives::someNumber());
                }
                for (double& n : o.gives.numbers)
                    n = -n;
                if (o.gives.one && o.gives.one->kind == Known::Kind::Number)
                    o.gives.one->number = -o.gives.one->number;
                else
                    o.gives.one.reset();
                o.area.reset();
                o.reference = false;
                o.match.reset();
                stack.push_back(std::move(o));
                continue;
            }
            case 0x14:  // percent
                if (!take(1))
                    return anything;
                stack.push_back(giving(Gives::someNumber()));
                continue;
            case 0x16:  // a missing argument, which counts as 0
                stack.push_back(giving(Gives::constant(0)));
                continue;
            case 0x17: {
                // A text constant, known where its characters read as the
                // sheet's do (BIFF5's past ASCII are in the code page).
                Gives text = Gives::someText();
                const int count = quint8(d[0]);
                const bool wide = biff8 && (quint8(d[1]) & 0x01);
                const char* chars = d + (biff8 ? 2 : 1);
                QString characters(count, Qt::Uninitialized);
                QChar* into = characters.data();
                for (int c = 0; c < count; ++c)
                    into[c] = wide ? QChar(u16(chars + 2 * c)) : QChar(quint8(chars[c]));
                if (count == 0)
                    text = Gives::emptyTextOnly();  // "" counts as an empty cell
                else if (biff8 || std::all_of(chars, chars + count, [](char c) { return quint8(c) < 0x80; }))
                    text.one = Known::ofText(std::move(characters));
                stack.push_back(giving(std::move(text)));
                continue;
            }
            case 0x19:
                // SUM of one argument; the other attributes (IF's and
                // CHOOSE's jumps, spacing, volatile) give no value.
                if (quint8(d[0]) & 0x10) {
                    if (!take(1))
                        return anything;
                    stack.push_back(giving(Gives::someNumber()));
                }
                continue;
            case 0x1C:  // an error
                stack.push_back({});
                continue;
            case 0x1D:
                stack.push_back(giving(Gives::truthOf(d[0] != 0)));
                continue;
            case 0x1E:
                stack.push_back(giving(Gives::constant(u16(d))));
                continue;
            case 0x1F: {
                double n = 0;
                std::memcpy(&n, d, 8);
                stack.push_back(giving(std::isfinite(n) ? Gives::constant(n) : Gives{}));
                continue;
            }
            default:
                break;
        }
        if (token < 0x20)
            return anything;
        // An operand or function of any class.
        const quint8 kind = token & 0x1F;
        switch (kind) {
            case 0x01:    // a function of a fixed count of arguments
            case 0x02: {  // or of the count written with it
                const bool counted = kind == 0x02;
                const quint16 number = u16(d + (counted ? 1 : 0)) & 0x7FFF;
                const Function* f = function(number);
                const int count = counted ? quint8(d[0]) & 0x7F : f ? f->arguments : -1;
                if (count < 0)
                    return anything;
                auto arguments = take(std::size_t(count));
                if (!arguments)
                    return anything;
                if (f && f->returns == Returns::Lookup) {
                    stack.push_back(lookupOf(f->number, *arguments));
                    continue;
                }
                if (f && (f->number == kRow || f->number == kColumn) && source != Source::Name &&
                    (count == 0 || ((*arguments)[0].area && (*arguments)[0].reference))) {
                    // ROW() and COLUMN(): the formula's own cell's, or the
                    // first of a reference's.
                    const bool row = f->number == kRow;
                    const int n = count == 0 ? (row ? at.row : at.col)
                                             : (row ? (*arguments)[0].area->row1 : (*arguments)[0].area->col1);
                    stack.push_back(giving(Gives::constant(n + 1)));
                    continue;
                }
                if (f && f->number == kMatch && count >= 2 && (*arguments)[1].area) {
                    // A place of the row or column searched, for INDEX: with
                    // an exact match of a known key, the place it finds.
                    const Area k = *(*arguments)[1].area;
                    Operand place = giving(Gives::someNumber());
                    if (k.col1 == k.col2)
                        place.match = LineAt{k.sheet, true, k.col1, k.col1, -1, k.row1, k.row2};
                    else if (k.row1 == k.row2)
                        place.match = LineAt{k.sheet, false, k.row1, k.row1, -1, k.col1, k.col2};
                    if (place.match && count == 3 && exactMatch((*arguments)[2]))
                        if (const auto at = found((*arguments)[0], *place.match)) {
                            if (at->size() == 1) {
                                place = giving(Gives::constant(at->front()));
                            } else if (at->empty()) {
                                place = Operand{};
                                place.notAvailable = true;
                            } else {
                                // Of two places INDEX lands along the line as
                                // for any place.
                                place.gives = {};
                                for (const double p : *at)
                                    place.gives.add(Gives::constant(p));
                            }
                        }
                    stack.push_back(std::move(place));
                    continue;
                }
                if (f && f->number == kOffset && count >= 3 && count <= 5 && (*arguments)[0].area) {
                    stack.push_back(offsetOf(*arguments));
                    continue;
                }
                if (f) {
                    if (std::optional<Operand> worked = workedOut(f->number, *arguments)) {
                        stack.push_back(std::move(*worked));
                        continue;
                    }
                }
                const bool ifError = number == kByName && count == 3 && (*arguments)[0].ifError;
                if (!ifError && (!f || f->returns != Returns::Branches)) {
                    stack.push_back(giving(functionGives(f ? f->returns : Returns::Anything)));
                    continue;
                }
                // IF, CHOOSE and IFERROR give one of their arguments after
                // the first: the one a known condition, index or error takes,
                // else any (IF without its third FALSE where the condition
                // fails).
                if (count < 2)
                    return anything;
                std::vector<Operand>& branches = *arguments;
                if (number == kIf && count == 2)
                    branches.push_back(giving(Gives::truthOf(false)));
                std::optional<std::size_t> taken;  // 0: an error
                if (number == kIf) {
                    if (const std::optional<bool> holds = truthOf(knownOf(branches[0])))
                        taken = *holds ? 1 : 2;
                } else if (number == kChoose) {
                    if (const std::optional<double> index = constantOf(branches[0]))
                        taken = *index >= 1 && *index < double(count) ? std::size_t(*index) : 0;
                } else if (const std::optional<bool> erring = errs(branches[1])) {
                    taken = *erring ? 2 : 1;
                }
                if (taken) {
                    stack.push_back(*taken == 0 ? Operand{} : std::move(branches[*taken]));
                    continue;
                }
                Operand any;
                for (std::size_t b = 1; b < branches.size(); ++b) {
                    any.gives.add(branches[b].gives);
                    any.cells.insert(any.cells.end(), branches[b].cells.begin(), branches[b].cells.end());
                    any.lines.insert(any.lines.end(), branches[b].lines.begin(), branches[b].lines.end());
                }
                stack.push_back(std::move(any));
                continue;
            }
            case 0x03: {  // a defined name, judged as what it names
                const std::size_t index = u16(d);
                if (index >= 1 && index <= book_.names.size() &&
                    book_.names[index - 1].name.compare(u"_xlfn.IFERROR", Qt::CaseInsensitive) == 0) {
                    Operand called = anything;
                    called.ifError = true;
                    stack.push_back(std::move(called));
                    continue;
                }
                std::optional<Operand> named = name(int(index));
                if (!named) {
                    stack.push_back(giving({}));  // judged first
                } else if (named->reference && named->area) {
                    stack.push_back(referring(*named->area));  // as if written here
                } else {
                    stack.push_back(std::move(*named));
                }
                continue;
            }
            case 0x04:  // one cell, or a range, of the formula's sheet
            case 0x05:
            case 0x0C:  // the same, by offsets from the formula's cell
            case 0x0D:
            case 0x1A:  // one cell, or a range, of a sheet by the list of sheets
            case 0x1B: {
                const std::optional<Area> named = reference(kind, d, source);
                stack.push_back(named ? referring(*named) : anything);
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
                return anything;
            default:  // an array, a name of another workbook
                stack.push_back(anything);
                continue;
        }
    }
    if (stack.size() != 1)
        return anything;
    return std::move(stack.back());
}

}  // namespace excel::biff
