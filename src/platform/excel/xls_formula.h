#pragma once
// What a formula of a binary .xls workbook can give, told from its parsed
// tokens (BIFF8's, or the older BIFF5's) and from the cells they refer to.
// A FORMULA record stores the formula's result, but a writer that keeps no
// text result in .xls stores a number there instead (0, with no STRING record
// after it); only the formula can tell that the number is not its value.
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace excel::biff {

class Line;

// A text case folded, as a sheet matches texts: without regard to case.
QString caseFolded(QString text);

// The one value a key, an index or a condition is known to be: a number, a
// truth value (kept apart from numbers, which spreadsheets do not all match
// alike), a text (case folded: a sheet matches texts without regard to
// case) or an empty cell.
struct Known {
    enum class Kind : quint8 { Number, Truth, Text, Empty } kind = Kind::Empty;
    double number = 0;
    QString text;
    // Where a typed text of the book's table of texts gives it, its place
    // there, which finds it in a line keyed for lookups without hashing it;
    // -1 else. No part of its value.
    qint64 shared = -1;

    static Known of(double n) { return {Kind::Number, n, {}}; }
    static Known ofText(QString t) { return {Kind::Text, 0, caseFolded(std::move(t))}; }
    bool operator==(const Known& o) const { return kind == o.kind && number == o.number && text == o.text; }
};

// What a formula, or a cell a formula refers to, can give. A truth value
// counts as the number 1 or 0, as a writer with no type for it stores one;
// an error is none of these.
struct Gives {
    // The cells of a row or column of a sheet that a lookup can give,
    // from place `first` to `last` along it: the numbers they hold.
    struct Held {
        std::shared_ptr<const Line> line;
        int first = 0;
        int last = 0;
    };
    bool text = false;
    bool anyNumber = false;       // a number it computes, or reads from a cell
    std::vector<double> numbers;  // else the numbers it can give: constants
    std::vector<Held> held;       // and the numbers cells a lookup gives hold
    // Where what it gives, unless an error, is one value the judge knows.
    std::optional<Known> one;
    // It can give a blank, which a writer stores as 0: an empty cell a
    // lookup the judge cannot pin lands on, or the empty text (`emptyText`).
    // A writer that drops text results stores 0 for a text too, so that 0
    // stands for a formula that can give text only where the book shows its
    // writer keeps them.
    bool blank = false;
    bool emptyText = false;

    static Gives anything() { return {true, true, {}, {}, {}}; }
    static Gives someNumber() { return {false, true, {}, {}, {}}; }
    static Gives someText() { return {true, false, {}, {}, {}}; }
    static Gives constant(double n) { return {false, false, {n}, {}, Known::of(n)}; }
    static Gives truth() { return {false, false, {1, 0}, {}, {}}; }
    static Gives truthOf(bool b)
    {
        return {false, false, {b ? 1.0 : 0.0}, {}, Known{Known::Kind::Truth, b ? 1.0 : 0.0, {}}};
    }
    static Gives textOf(const QString& t) { return {true, false, {}, {}, Known::ofText(t)}; }
    // The empty text, which counts as an empty cell: no text to refuse.
    static Gives emptyTextOnly() { return {false, false, {}, {}, Known::ofText(QStringLiteral("")), true, true}; }
    // Whether it gives no value at all, only an error.
    bool none() const { return !text && !anyNumber && numbers.empty() && held.empty() && !blank; }
    void add(const Gives& other);
    // Whether a stored number can be the formula's value: not where it gives
    // text and, of numbers, only constants or numbers of the cells a lookup
    // gives that the stored one is none of, nor a blank's 0 that
    // `blankStands` does not let stand.
    bool canBe(double stored, bool blankStands) const;
};

// The cells of one sheet as a formula that refers to them sees them: what
// each holds (a number's or truth value's own value, not a text), where each
// formula's record starts in the workbook stream, and where the parsed
// tokens of each shared or array formula stand, by the first cell of its
// range.
class SheetCells {
public:
    enum class Holds : quint8 { Text, Number, Truth, Error, Formula };
    // The record that holds a formula's tokens for the cells of its range:
    // a shared formula's relative references count from each cell that uses
    // it, an array formula's name the cells they say.
    enum class Range : quint8 { Shared, Array };
    // A cell (row, col), both from 0: a formula or a text, whose record
    // starts at `record`, or an error. A later cell of the same place
    // replaces an earlier one.
    void add(int row, int col, Holds holds, qsizetype record = 0);
    // A number, or a truth value (1 or 0), and its value.
    void addValue(int row, int col, Holds holds, double value);
    // The `count` bytes of tokens at `tokens` in the stream, of the shared
    // or array formula whose range starts at (row, col).
    void addRange(int row, int col, qsizetype tokens, qsizetype count, Range range);
    // The sheet cannot be read through: any cell of it may give anything.
    void unknown() { known_ = false; }
    // Called once all are added.
    void finish();

    struct Cell {
        quint32 at = 0;  // row * 256 + column
        Holds holds = Holds::Text;
        union {
            qsizetype record = 0;  // a formula's
            double value;          // a number's or truth value's
        };
        int row() const { return int(at / 256); }
        int col() const { return int(at % 256); }
    };
    struct Tokens {
        qsizetype at = 0;
        qsizetype count = 0;
        Range range = Range::Shared;
    };
    bool known() const { return known_; }
    // The cell at (row, col); nothing for an empty one.
    const Cell* find(int row, int col) const;
    // Where the tokens of the shared or array formula whose range starts at
    // (row, col) stand, their count and the kind of record.
    std::optional<Tokens> range(int row, int col) const;
    // The cells of column `index` (`column`) or of row `index`, in order
    // along it; or put in `along`, whose room is kept from one line to the
    // next.
    std::vector<const Cell*> line(bool column, int index) const;
    void line(bool column, int index, std::vector<const Cell*>& along) const;
    // The columns (`column`) or rows from `from` to `to` that hold a cell.
    std::vector<int> indexes(bool column, int from, int to) const;

private:
    void byColumn() const;
    // A cell of the place added, for its record or value; none past IV.
    Cell* added(int row, int col, Holds holds);
    std::vector<Cell> cells_;                // by place, row by row
    std::vector<quint32> rowStarts_;         // where each row's cells start, and past the last row
    mutable std::vector<quint32> byColumn_;  // their indexes, column by column, made when first asked
    std::map<quint32, Tokens> ranges_;
    bool known_ = true;
};

// What the cells of one row or column of a sheet can give, place by place
// along it (a column's rows, a row's columns): worked out once, however many
// lookups look into it, at the cost of the cells it holds. A lookup's line
// may be keyed by another along the same places (VLOOKUP's result column by
// the table's first column, INDEX's by the range its MATCH searches): an
// empty key matches nothing, so only the places whose key holds a cell are
// places the lookup can land on. An empty place it can land on gives 0.
class Line {
public:
    // The places that give text, that may give anything, and that hold a
    // cell (of a keyed line, only under a key).
    std::vector<int> text, anything, held;
    // A keyed line's: the places whose key holds a cell, shared by every
    // line of the same key.
    std::shared_ptr<const std::vector<int>> keys;
    // The numbers the cells hold, by number, then place.
    std::vector<std::pair<double, int>> numbers;

    // What the places `first` to `last` can give.
    Gives over(const std::shared_ptr<const Line>& self, int first, int last) const;
    // Whether a place from `first` to `last` holds `n`.
    bool holds(double n, int first, int last) const;
};

// Judges the stored numbers of a workbook's formulas: each formula cell, each
// line a lookup reads, each range of lines a lookup with a worked-out index
// reads and each defined name is judged once, at the cost of what it reads.
// A choice the sheet's own cells decide (a lookup's key or index, a
// condition, the cell of a range a plain formula takes) is judged by the one
// cell or branch it takes, where the judge knows the key, index or
// condition; an exact lookup finds its key in its row or column keyed once
// (each value to the places holding it), however many lookups look into it.
// What a judgement needs and has not been judged yet is judged first, from a
// work list rather than the call stack, so a chain of references of any
// depth is followed to its end; a cell, line or name reached again while it
// is being judged (a ring) gives anything there.
class FormulaJudge {
public:
    struct Book {
        QByteArrayView stream;  // the workbook stream, which the book keeps
        bool biff8 = true;
        int sheets = 0;  // how many the book has
        // The cells of sheet `index`, asked once.
        std::function<SheetCells(int index)> cells;
        // The sheet of this workbook that an entry of its list of sheets
        // (EXTERNSHEET) names; nothing for another workbook's sheet, or a
        // range of sheets.
        std::function<std::optional<int>(quint16 entry)> sheetOf;
        // Each defined name (NAME), in the order of the names: the name, and
        // where its parsed tokens stand in the stream and their count.
        struct Name {
            QString name;
            qsizetype tokens = 0;
            qsizetype count = 0;
        };
        std::vector<Name> names;
        // The text of the cell whose record starts at `record`, case folded
        // (a sheet matches texts without regard to case): a text cell's, or
        // the text a formula's result stores after it; nothing where it
        // holds none.
        std::function<std::optional<QString>(qsizetype record)> text;
        // The place in the book's table of texts of the text the cell whose
        // record starts at `record` gives; nothing where it gives none of
        // them.
        std::function<std::optional<qint64>(qsizetype record)> shared;
        // Whether the book's writer keeps text results, so that a 0 it
        // stores is no text: nothing where that is not known, and a value
        // that stands only on a blank's 0 may then be anything. Asked at
        // most once, and only where a blank's 0 is in question.
        std::function<std::optional<bool>()> keepsTexts;
    };

    explicit FormulaJudge(Book book);
    // What a number stored for a formula is: its value as far as the judge
    // can tell, or a number where the formula gives text, or one where it
    // can give nothing but an error (what the sheet shows then is no number).
    // Or the number a writer stores for a formula whose value is the empty
    // text, which reads as that formula's empty text.
    enum class Stored : quint8 { Value, ForText, ForError, ForBlank };
    // What `stored` is for the formula whose FORMULA record starts at
    // `record` of the stream, in cell (row, col) of sheet `sheet`.
    Stored judgeStored(int sheet, int row, int col, qsizetype record, double stored);
    // Whether the formula whose FORMULA record starts at `record`, in cell
    // (row, col) of sheet `sheet`, its result stored as the number
    // `stored`, gives one text the judge knows that is neither empty nor
    // all spaces: that number shows that the writer drops such texts.
    bool givesShownText(int sheet, int row, int col, qsizetype record, double stored);

    // A cell of the book: its sheet, row and column.
    struct Place {
        int sheet = 0;
        int row = 0;
        int col = 0;
        quint64 key() const { return (quint64(quint32(sheet)) << 32) | (quint32(row) << 8) | quint32(col); }
    };
    // A rectangle of cells of one sheet.
    struct Area {
        int sheet = 0;
        int row1 = 0, row2 = 0, col1 = 0, col2 = 0;
    };
    // Where the tokens being judged come from: a cell's own FORMULA record,
    // a shared formula's (relative references count from the cell that
    // uses it), an array formula's, or a defined name's.
    enum class Source : quint8 { Cell, Shared, Array, Name };

    // The rows or columns `index1` to `index2` of a sheet that a lookup can
    // land on, from place `first` to `last` along each; keyed by row or
    // column `key` (-1: none).
    struct LineAt {
        int sheet = 0;
        bool column = true;
        int index1 = 0;
        int index2 = 0;
        int key = -1;
        int first = 0;
        int last = 0;
        auto tuple() const { return std::tuple(sheet, column, index1, index2, key, first, last); }
    };
    // What the tokens up to a point give, as a formula's operand or a
    // defined name's: what it gives, the cells whose value it is and the
    // lines a lookup lands on (not yet looked at), the cells a reference
    // names (for a lookup, or a name used in an array formula), and for a
    // MATCH the row or column it searches.
    struct Operand {
        Gives gives;
        std::vector<Place> cells;
        std::vector<LineAt> lines;
        std::optional<Area> area;
        bool reference = false;  // it is a reference and nothing more
        std::optional<LineAt> match;
        // It names IFERROR, as a writer names a function the format is
        // older than: the first argument of a call by name.
        bool ifError = false;
        // It is #N/A: a lookup that finds its key nowhere, or NA().
        bool notAvailable = false;
    };

private:
    // What a cell holds as a formula or lookup sees it; a truth value's
    // number is 1 or 0.
    struct Value {
        enum class Kind : quint8 { Text, Number, Truth, Error, Anything };
        Value() = default;
        Value(Kind k, double n = 0, QString t = {}, bool s = true) : kind(k), number(n), text(std::move(t)), sure(s) {}
        Kind kind = Kind::Anything;
        double number = 0;
        // A formula's text, case folded, where the judge knows it; a stored
        // number of a formula that may give text as well is not sure.
        QString text;
        bool sure = true;
        // The empty text, which a lookup landing on it or a sheet showing it
        // takes for an empty cell.
        bool blank() const { return kind == Kind::Text && !text.isNull() && text.isEmpty(); }
    };
    // Where an exact lookup of a known key lands along a row or column, as
    // each way spreadsheets match lands: a text and a number never matched,
    // or a text key matched with a number it reads as (a number key never
    // lands on a text). Each the first place that matches the key, -1 for
    // none (#N/A); unless a place before it may hold what the judge cannot
    // tell (not sure).
    struct Found {
        bool sure = false;
        std::array<int, 2> places{-1, -1};
    };
    // A row or column keyed for exact lookups: its texts (case folded), each
    // found by its hash in a table of buckets (open addressing, at least twice
    // the texts), which holds where its places start, each place then
    // leading to the next of the same text; its numbers by value, then
    // place; and the places whose text, or number, the judge cannot tell.
    // The hash is seeded afresh for each book, so that no file can choose
    // texts that fall in the same buckets; all it holds is sized by the
    // line's own cells.
    // A line of a few cells, as a row of a sheet often is, is kept only once
    // a second lookup looks into it: until then it is keyed afresh, in room
    // the judge keeps from one line to the next, so that a book that
    // searches each of its rows once keeps none of them.
    struct KeyLine {
        struct Slot {
            std::size_t hash = 0;
            qsizetype text = -1;  // of `distinct`; -1 for an empty bucket
        };
        // The most texts a line searched text by text holds.
        static constexpr std::size_t kFew = 8;
        std::size_t seed = 0;
        std::vector<Slot> buckets;  // none for a line of a few texts
        std::vector<QString> distinct;
        std::vector<qsizetype> first;     // by text of `distinct`: its first place's index
        std::vector<int> places;          // in order along the line
        std::vector<qsizetype> sameText;  // of each place, the next of its text; -1 after the last
        std::vector<std::pair<double, int>> numbers;
        std::vector<int> numberPlaces;  // the places of `numbers`, in order along the line
        std::vector<int> unsureText, unsureNumber;
        // Keys the texts (each with its place, in order along the line).
        // A text of the line with its place, and its place in the book's
        // table of texts (-1 where it is none of them).
        struct Text {
            QString text;
            int place = 0;
            qint64 shared = -1;
        };
        // By place in the book's table of texts, of the places of the
        // line's texts that have one, the index in `places` of the first
        // place of that text.
        std::vector<std::pair<qint64, qsizetype>> byShared;
        void keyTexts(const std::vector<Text>& texts);
        // Emptied to be keyed again, its room kept.
        void clear();
        // The index in `places` of the first place of `text`; -1 for none.
        qsizetype firstOf(const Known& key) const;
    };
    enum class State : quint8 { New, Open, Done };
    // Something to judge: a formula cell, a line, a range of lines, a name.
    struct Node {
        enum class Kind : quint8 { Cell, Line, Range, Name } kind = Kind::Cell;
        Place place;  // a cell's
        LineAt line;  // a line's (index1 its index), a range's
        int name = 0;
    };
    template <typename T>
    struct Judged {
        T judged{};
        State state = State::New;
    };
    using LineKey = std::tuple<int, bool, int, int>;  // sheet, column, index, key
    using RangeKey = std::tuple<int, bool, int, int, int, int, int>;

    // The body of the record that starts at `record`; nothing past the stream.
    std::optional<QByteArrayView> recordBody(qsizetype record) const;
    // What the formula of the FORMULA record at `record` can give.
    Gives formula(const Place& at, qsizetype record);
    // What the parsed tokens give, in the cell `at`; `origin` the first cell
    // of an array formula's range.
    Operand operand(const Place& at, QByteArrayView tokens, Source source, const Place& origin);
    // What an operand gives, its cells and lines looked at.
    Gives resolve(const Operand& top);
    // What a reference to a cell gives.
    Gives cell(const Place& at);
    // What a lookup's line or lines give between their places.
    Gives lookup(const LineAt& at);
    // What a formula whose tokens give `gives` holds, its result stored as
    // the number `stored`, and what that number is.
    Value judged(const Gives& gives, double stored);
    // Whether the book's writer keeps text results, nothing where that is
    // not known; asked once.
    std::optional<bool> keepsTexts();
    // What the formula whose FORMULA record starts at `record`, in cell
    // `at`, holds, its result stored as the number `stored`; judged once.
    const Value& stored(const Place& at, qsizetype record, double stored);
    // Where an exact lookup of `key` lands along row or column `index` of a
    // sheet, from place `first` to `last`.
    Found find(const Known& key, int sheet, bool column, int index, int first, int last);
    // A row or column keyed, once where it is kept; nothing while what it
    // holds is judged first, and a null one where it cannot be told (a
    // ring, a sheet that cannot be read). A line that is not kept holds
    // until the next line is asked for.
    std::optional<KeyLine*> keyLine(int sheet, bool column, int index);

    // What has been judged, or for what is being judged (a ring) anything;
    // for what has not, nothing, with the node marked missing.
    std::optional<Value> value(const Place& at, const SheetCells::Cell& c);
    std::optional<std::shared_ptr<const Line>> line(int sheet, bool column, int index, int key);
    std::optional<Operand> name(int index);
    // Judges `nodes` and all they need, deepest first.
    void judge(std::vector<Node> nodes);
    // One try at judging a node: false where it needs what is missing.
    bool judgeOnce(const Node& node);
    State& stateOf(const Node& node);
    // The places along a line of a sheet that hold a cell.
    std::shared_ptr<const std::vector<int>> keysOf(int sheet, bool column, int index);
    const SheetCells& sheet(int index);

    Book book_;
    std::size_t seed_ = 0;  // of the hash of every line's texts
    std::map<int, SheetCells> sheets_;
    std::unordered_map<quint64, Judged<Value>> cells_;
    std::map<LineKey, Judged<std::shared_ptr<const Line>>> lines_;
    std::map<RangeKey, Judged<Gives>> ranges_;
    std::map<int, Judged<std::optional<Operand>>> names_;
    std::map<std::tuple<int, bool, int>, std::shared_ptr<const std::vector<int>>> keys_;
    std::map<std::tuple<int, bool, int>, std::unique_ptr<KeyLine>> keyLines_;
    // The line keyed last where it is not kept, and the room its cells and
    // texts are gathered in.
    KeyLine fewKeyed_;
    std::vector<const SheetCells::Cell*> along_;
    std::vector<KeyLine::Text> texts_;
    // By sheet and rows or columns, the lines of a few cells a lookup has
    // looked into once, by index: sized by the last that holds a cell.
    std::map<std::pair<int, bool>, std::vector<bool>> lookedInto_;
    std::vector<Node> missing_;  // what the try under way needs
    std::optional<std::optional<bool>> keepsTexts_;
};

}  // namespace excel::biff
