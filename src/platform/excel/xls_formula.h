#pragma once
// What a formula of a binary .xls workbook can give, told from its parsed
// tokens (BIFF8's, or the older BIFF5's) and from the cells they refer to.
// A FORMULA record stores the formula's result, but a writer that keeps no
// text result in .xls stores a number there instead (0, with no STRING record
// after it); only the formula can tell that the number is not its value.
#include <QByteArrayView>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace excel::biff {

// What a formula, or a cell a formula refers to, can give. A truth value
// counts as the number 1 or 0, as a writer with no type for it stores one;
// an error is none of these.
struct Gives {
    bool text = false;
    bool anyNumber = false;       // a number it computes, or reads from a cell
    std::vector<double> numbers;  // else the numbers it can give: constants

    static Gives anything() { return {true, true, {}}; }
    static Gives someNumber() { return {false, true, {}}; }
    static Gives someText() { return {true, false, {}}; }
    static Gives constant(double n) { return {false, false, {n}}; }
    static Gives truth() { return {false, false, {1, 0}}; }
    void add(const Gives& other);
    // Whether a stored number can be the formula's value: not where it gives
    // text and, of numbers, only constants that the stored one is none of.
    bool canBe(double stored) const;
};

// The cells of one sheet as a formula that refers to them sees them: what
// each holds (not its text or number), where each formula's record starts
// in the workbook stream, and where the parsed tokens of each shared or
// array formula stand, by the first cell of its range.
class SheetCells {
public:
    enum class Holds : quint8 { Text, Number, Truth, Error, Formula };
    // A cell (row, col), both from 0; `record`: where a formula's FORMULA
    // record starts. A later cell of the same place replaces an earlier one.
    void add(int row, int col, Holds holds, qsizetype record = 0);
    // The `count` bytes of tokens at `tokens` in the stream, of the shared
    // or array formula whose range starts at (row, col).
    void addShared(int row, int col, qsizetype tokens, qsizetype count);
    // The sheet cannot be read through: any cell of it may give anything.
    void unknown() { known_ = false; }
    // Called once all are added.
    void finish();

    struct Cell {
        quint32 at = 0;  // row * 256 + column
        Holds holds = Holds::Text;
        qsizetype record = 0;
    };
    bool known() const { return known_; }
    // The cell at (row, col); nothing for an empty one.
    const Cell* find(int row, int col) const;
    // Where the tokens of the shared or array formula whose range starts at
    // (row, col) stand, and their count.
    std::optional<std::pair<qsizetype, qsizetype>> shared(int row, int col) const;

private:
    std::vector<Cell> cells_;
    std::map<quint32, std::pair<qsizetype, qsizetype>> shared_;
    bool known_ = true;
};

// Judges the stored numbers of a workbook's formulas: each formula cell that
// another refers to is judged once, and a sheet's cells are read for it only
// when a formula refers to them. A chain of references that comes back to
// a cell, or runs deeper than kDeepest, gives anything.
class FormulaJudge {
public:
    struct Book {
        QByteArrayView stream;  // the workbook stream, which the book keeps
        bool biff8 = true;
        // The cells of sheet `index`, asked once.
        std::function<SheetCells(int index)> cells;
        // The sheet of this workbook that an entry of its list of sheets
        // (EXTERNSHEET) names; nothing for another workbook's sheet, or a
        // range of sheets.
        std::function<std::optional<int>(quint16 entry)> sheetOf;
    };
    static constexpr int kDeepest = 64;

    explicit FormulaJudge(Book book) : book_(std::move(book)) {}
    // Whether `stored` can be the value of the formula whose FORMULA record
    // starts at `record` of the stream, in cell (row, col) of sheet `sheet`.
    bool canBe(int sheet, int row, int col, qsizetype record, double stored);

private:
    // A cell of the book: its sheet, row and column.
    struct Place {
        int sheet = 0;
        int row = 0;
        int col = 0;
        quint64 key() const { return (quint64(quint32(sheet)) << 32) | (quint32(row) << 8) | quint32(col); }
    };
    // The body of the record that starts at `record`; nothing past the stream.
    std::optional<QByteArrayView> recordBody(qsizetype record) const;
    // What the formula of the FORMULA record at `record` can give.
    Gives formula(const Place& at, qsizetype record);
    // What the parsed tokens can give: a shared formula's with its relative
    // references as offsets from `at`.
    Gives tokens(const Place& at, QByteArrayView tokens, bool shared);
    // What a reference to a cell gives.
    Gives cell(const Place& at);
    const SheetCells& sheet(int index);

    Book book_;
    std::map<int, SheetCells> sheets_;
    std::map<quint64, Gives> judged_;  // formula cells others refer to
    std::set<quint64> open_;           // the chain being judged
};

}  // namespace excel::biff
