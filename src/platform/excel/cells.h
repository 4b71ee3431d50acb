#pragma once
// What both workbook readers share: a cell as a sheet holds it, how a number
// format shows a number, the names of cells, the bounds on what a workbook
// may cost and the refusals.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace excel {

// An unreadable workbook or a missing sheet; the text names the cause.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// One cell as the workbook holds it: a formula gives its cached result.
// A cell that holds something no value can be read from (a cached error such
// as #DIV/0!, or a shared text the workbook lacks) is an error cell, so that
// a reader can refuse it instead of taking it for an empty one.
struct Cell {
    enum class Kind { Empty, Text, Number, Boolean, Error };
    Kind kind = Kind::Empty;
    QString textValue;  // the text, or for an error what the cell holds
    double numberValue = 0;
    // Whether the cell holds a formula, and whether the file holds its
    // result. A formula without one is an error cell: none was stored, or the
    // workbook asks to be calculated on opening, so what it stores (0) is not
    // what the sheet shows.
    enum class Formula { None, Result, NoResult };
    Formula formula = Formula::None;

    static Cell text(const QString& t) { return Cell{Kind::Text, t, 0}; }
    static Cell number(double n) { return Cell{Kind::Number, QString(), n}; }
    static Cell boolean(bool b) { return Cell{Kind::Boolean, QString(), b ? 1.0 : 0.0}; }
    static Cell error(const QString& what) { return Cell{Kind::Error, what, 0}; }
    // A formula in the cell (row, col), both from 0, whose result the file
    // does not hold: an error cell naming it.
    static Cell noResult(int row, int col);

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isError() const { return kind == Kind::Error; }
    // A formula whose result the file does not hold.
    bool formulaWithoutResult() const { return formula == Formula::NoResult; }
    // A formula whose stored result is the empty text: what the sheet shows
    // where a formula means "nothing", and also what writers that never
    // calculate store for every formula, so it gives no number or flag.
    bool formulaWithEmptyText() const
    {
        return formula == Formula::Result && kind == Kind::Text && textValue.isEmpty();
    }
    Cell asFormula() const
    {
        Cell c = *this;
        c.formula = Formula::Result;
        return c;
    }
    // The cell as text: a number as its shortest decimal text (1001, not
    // 1001.0; 0.1, not 0.1000000001), a boolean as TRUE or FALSE, an error as
    // what it holds, an empty cell as the empty text.
    QString toText() const;
};

// The shortest decimal text of a number, never in exponent form.
QString numberText(double value);
// What a number format shows a number as: a date, a time of day, both, or a
// time that runs past a day ([h]:mm shows a day and a half as 36:00).
enum class DateKind { None, Date, Time, DateTime, Elapsed };
// The kind of a number format, by its id (the built-in ones: 14 to 17 dates,
// 18 to 21, 45 and 47 times, 22 both, 46 hours past a day) or else by the
// first section of its code, the one a number above 0 shows in: a code with
// a year or day beside a month is a date, with hours too a date and time,
// with hours or seconds beside minutes a time, and with hours, minutes or
// seconds in brackets an elapsed time. Quoted and escaped text and what else
// stands in brackets ([Red], [$-409]) are no part of it.
DateKind dateKind(int formatId, QStringView code);

// An elapsed-time code read once, however many numbers are shown in it.
class ElapsedTime {
public:
    ElapsedTime() = default;
    // The code's first section.
    explicit ElapsedTime(QStringView code);
    // A number of days as the code shows it: [h]:mm gives 1.5 "36:00",
    // [mm]:ss "2160:00". The bracketed unit counts on past the day, the
    // smaller ones as on a clock; the time is taken to the nearest second
    // (or the tenth, hundredth or thousandth the code shows), and a unit the
    // code does not show is left out, not rounded into the next: [h]:mm
    // shows 36:00:45 as "36:00". The code's quoted and escaped text is shown
    // as it stands. Nothing for a number below 0 or past 9999's last day.
    QString text(double serial) const;

private:
    // The parts the code shows, in order: text as it stands, or a unit.
    enum class Unit { Text, Hours, Minutes, Seconds, Fraction };
    struct Part {
        Unit unit = Unit::Text;
        QString text;       // for Text
        int width = 0;      // digits at least (a unit), or shown (a fraction)
        bool past = false;  // counts on past the next larger unit ([h])
    };
    std::vector<Part> parts_;
    int fraction_ = 0;  // the digits of a second shown
};

// A number format as both workbook formats name one: by id, and for a
// workbook's own by its code. What a number shown in it reads as is decided
// here alone, so an .xls and an .xlsx of the same sheet read alike. A code
// has up to four sections separated by ";" (for a number above 0, below 0,
// 0 itself, and text), and a number reads as the section that shows it.
class NumberFormat {
public:
    NumberFormat() = default;
    NumberFormat(int formatId, QStringView code);
    // A number shown in this format: the date or time its section shows as
    // text, or else the number.
    Cell cell(double value, bool from1904) const;

private:
    struct Section {
        DateKind kind = DateKind::None;
        ElapsedTime elapsed;  // what an elapsed time is shown by
    };
    // The sections numbers are shown by; none where no section shows a date
    // or time.
    std::vector<Section> sections_;
};

// The number format of each cell format of a workbook, each format read once
// however many cell formats name it: a cell refers to its format, never a
// copy of it.
class CellFormats {
public:
    CellFormats() = default;
    // `formatIds`: the id of the number format of each cell format, in
    // order; `codes`: the codes of the workbook's own formats, by id.
    CellFormats(const std::vector<int>& formatIds, const std::map<int, QString>& codes);
    // The number format of cell format `index`: General for one the
    // workbook lacks.
    const NumberFormat& of(std::size_t index) const;
    static const NumberFormat& general();

private:
    std::vector<NumberFormat> formats_;    // each id named, once
    std::vector<std::uint32_t> formatOf_;  // of each cell format, its place in formats_
};

// A number formatted as a date or time of day: "2021-03-01",
// "2021-03-01 09:30:00" or "09:30:00". Days count from 1 January 1900 as
// day 1, keeping the 29 February 1900 spreadsheets show (day 60), or from
// 1 January 1904 as day 0. Nothing for a number no date has (below 0, past
// 9999), and for an elapsed time, which needs its code (ElapsedTime).
QString dateText(double serial, DateKind kind, bool from1904);
// A cell's place in its sheet: (row, column), both from 0.
using CellAt = std::pair<int, int>;
// The cell's name in the sheet ("B3" for row 2, column 1, both from 0).
QString cellName(int row, int col);
// Throws Error: "The workbook <file name> cannot be read: <cause>".
[[noreturn]] void unreadable(const QString& path, const QString& cause);

// The most bytes one part of an .xlsx workbook may unpack to.
inline constexpr qint64 kMaxPartSize = 64LL * 1024 * 1024;
// The last row and column a sheet may have (XFD1048576).
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// The most cells one sheet may hold, in either format.
inline constexpr qint64 kMaxCells = 2'000'000;
// The deepest an element of an .xlsx part may stand, and the most elements
// one part may hold: a cell takes two (its <c> and its <v>).
inline constexpr int kMaxXmlDepth = 64;
inline constexpr qint64 kMaxXmlElements = 2 * kMaxCells;
inline const QString kTooLarge = QStringLiteral("The workbook is too large or damaged.");

}  // namespace excel
