#pragma once
// What both workbook readers share: a cell as a sheet holds it, how a number
// format shows a number, the names of cells, the bounds on what a workbook
// may cost and the refusals.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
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

struct Cell;

// A number format as both workbook formats name one: by id, and for a
// workbook's own by its code. What a number shown in it reads as is decided
// here alone, so an .xls and an .xlsx of the same sheet read alike. A code
// has up to four sections separated by ";" (for a number above 0, below 0,
// 0 itself, and text), and a number reads as the section that shows it.
class NumberFormat {
public:
    NumberFormat() = default;
    NumberFormat(int formatId, QStringView code);
    // A number shown in this format: a text cell of the date or time its
    // section shows (made when the cell is read as text, so however long
    // the format's text, a cell costs it once), or else the number.
    Cell cell(double value, bool from1904) const;
    // The date or time a number shows as; nothing where the number itself
    // shows.
    QString text(double value, bool from1904) const;

private:
    struct Section {
        DateKind kind = DateKind::None;
        ElapsedTime elapsed;  // what an elapsed time is shown by
    };
    // The section that shows a number as a date or time, and whether the
    // number's sign stands before what it shows.
    struct Showing {
        const Section* section = nullptr;
        bool sign = false;
    };
    std::optional<Showing> showing(double value) const;
    // The sections numbers are shown by, shared by every cell shown in them;
    // none where no section shows a date or time.
    std::shared_ptr<const std::vector<Section>> sections_;
};

// A workbook's table of texts, kept as one run of characters and where each
// text ends: a text costs its characters and four bytes, where a string of
// its own costs 24 bytes even empty and a block of the heap besides (an .xls
// gives a text of one character in four bytes). Cells share the table
// (Cell::sharedText) rather than hold copies of its texts.
class SharedTexts {
public:
    // Room for `count` texts more, which the caller bounds by what its
    // bytes may hold, not by what a count in the file claims.
    void reserve(qsizetype count);
    // Adds a text at the end. Throws kTooLarge past the characters a
    // table may hold.
    void append(QStringView text);
    qsizetype size() const { return qsizetype(ends_.size()); }
    QString at(qsizetype index) const;

private:
    QString chars_;
    std::vector<quint32> ends_;  // of each text, where its characters end
};

// One cell as the workbook holds it: a formula gives its cached result.
// A cell that holds something no value can be read from (a cached error such
// as #DIV/0!, or a shared text the workbook lacks) is an error cell, so that
// a reader can refuse it instead of taking it for an empty one.
struct Cell {
    enum class Kind : std::uint8_t { Empty, Text, Number, Boolean, Error };
    Kind kind = Kind::Empty;
    // Whether the cell holds a formula, and whether the file holds its
    // result. A formula without one is an error cell: none was stored, or the
    // workbook asks to be calculated on opening, so what it stores (0) is not
    // what the sheet shows. So is a formula that gives text for which the
    // file stores a number its formula cannot give, as a writer that keeps no
    // text result in .xls does (0): the text the sheet shows is not there.
    enum class Formula : std::uint8_t { None, Result, NoResult, NumberForText };
    Formula formula = Formula::None;
    // A number; a boolean's 1 or 0; for a number its format shows as a date
    // or time (a text cell), that number.
    double numberValue = 0;

    static Cell text(const QString& t);
    // The text `index` of a workbook's table of texts, shared with it; an
    // error cell naming the index where the table has no such text.
    static Cell sharedText(const std::shared_ptr<const SharedTexts>& texts, qint64 index);
    static Cell number(double n);
    static Cell boolean(bool b);
    static Cell error(const QString& what);
    // A formula in the cell (row, col), both from 0, whose result the file
    // does not hold: an error cell naming it.
    static Cell noResult(int row, int col);
    // A formula in the cell (row, col) that gives text, for which the file
    // stores the number `stored`: an error cell naming both.
    static Cell numberForText(int row, int col, double stored);

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isError() const { return kind == Kind::Error; }
    // A formula whose result the file does not hold.
    bool formulaWithoutResult() const { return formula == Formula::NoResult; }
    // A formula that gives text, for which the file stores a number.
    bool formulaWithNumberForText() const { return formula == Formula::NumberForText; }
    // A formula whose stored result is the empty text: what the sheet shows
    // where a formula means "nothing", and also what writers that never
    // calculate store for every formula, so it gives no number or flag.
    bool formulaWithEmptyText() const { return formula == Formula::Result && kind == Kind::Text && toText().isEmpty(); }
    Cell asFormula() const
    {
        Cell c = *this;
        c.formula = Formula::Result;
        return c;
    }
    // The cell as text: a text as it stands, a number as its shortest
    // decimal text (1001, not 1001.0; 0.1, not 0.1000000001), a boolean as
    // TRUE or FALSE, an error as what it holds, an empty cell as the empty
    // text. A shared text or a number shown as a date or time is made here,
    // each time it is asked for: a sheet of two million cells keeps no text
    // of theirs.
    QString toText() const;

private:
    friend class NumberFormat;
    struct Shared {
        std::shared_ptr<const SharedTexts> texts;
        quint32 index = 0;
    };
    struct Shown {
        NumberFormat format;
        bool from1904 = false;
    };
    // A text or error cell's text: held here, in the table of texts, or
    // made from numberValue as its format shows it.
    std::variant<QString, Shared, Shown> text_;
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

// The last row and column a sheet may have (XFD1048576).
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// The most cells one sheet may hold, in either format.
inline constexpr qint64 kMaxCells = 2'000'000;

// The .xlsx reader's own bounds. The most bytes a sheet's part may unpack
// to: what kMaxCells cells take in the longest spelling writers give a
// number or a shared text with its reference, style, type and a formula
// beside it, in a row of its own every second cell (LibreOffice's
// <c r="AB1048576" s="0" t="n"><f aca="false">...</f><v>...</v></c> and
// its <row> of seven attributes run to about 150 bytes).
inline constexpr qint64 kMaxSheetPartSize = 256 * kMaxCells;
// The most bytes any other part may unpack to.
inline constexpr qint64 kMaxPartSize = 64LL * 1024 * 1024;
// The deepest an element of a part may stand.
inline constexpr int kMaxXmlDepth = 64;
// The most elements a sheet's part may hold, its rows and what stands
// beside its cells included (a cell with its formula and value takes three),
// and the most any other part may hold.
inline constexpr qint64 kMaxSheetElements = 16 * kMaxCells;
inline constexpr qint64 kMaxXmlElements = 2 * kMaxCells;
// The most bytes one piece of a part's XML may take (a text, or a tag with
// its attributes), which the XML reader holds whole: a cell's longest text,
// 32,767 characters, takes a third of it at most, each character written
// as a reference (&#x10FFFF;).
inline constexpr qint64 kMaxXmlToken = 1024 * 1024;
inline const QString kTooLarge = QStringLiteral("The workbook is too large or damaged.");

}  // namespace excel
