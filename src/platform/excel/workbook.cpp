#include "platform/excel/workbook.h"

#include "platform/excel/stored_results.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace excel {

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString Cell::toText() const
{
    switch (kind) {
        case Kind::Text:
            return textValue;
        case Kind::Number:
            return numberText(numberValue);
        case Kind::Boolean:
            return numberValue != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Kind::Error:
            return textValue;
        case Kind::Empty:
            break;
    }
    return QString();
}

namespace {

// One piece of a number format's code, as the code is read: text shown as it
// stands (quoted, escaped by a backslash, the space an underscore keeps, or
// nothing for a fill), what stands in brackets (a colour, a locale, or the
// unit of an elapsed time), the end of a section, or a character of the code
// itself (a date's or time's letter, a digit's place, a sign).
struct FormatPiece {
    enum class Kind { Shown, Bracket, SectionEnd, Code } kind;
    QString text;      // Shown: the text; Bracket: what is inside; Code: the character
    qsizetype at = 0;  // where in the code it starts
};

std::vector<FormatPiece> formatPieces(QStringView code)
{
    std::vector<FormatPiece> pieces;
    using Kind = FormatPiece::Kind;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const qsizetype at = i;
        const QChar c = code[i];
        if (c == u'"' || c == u'[') {
            const QChar close = c == u'"' ? QChar(u'"') : QChar(u']');
            const qsizetype from = i + 1;
            while (++i < code.size() && code[i] != close) {
            }
            pieces.push_back({c == u'"' ? Kind::Shown : Kind::Bracket,
                              code.mid(from, std::min(i, code.size()) - from).toString(), at});
        } else if (c == u';') {
            pieces.push_back({Kind::SectionEnd, {}, at});
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            ++i;
            pieces.push_back({Kind::Shown,
                              c == u'\\'  ? QString(code[i])
                              : c == u'_' ? QStringLiteral(" ")
                                          : QString(),
                              at});
        } else {
            pieces.push_back({Kind::Code, QString(c), at});
        }
    }
    return pieces;
}

// The unit of an elapsed time a bracket holds ([h], [mm], [ss]), or 0.
char16_t elapsedUnit(const QString& inside)
{
    const char16_t unit = inside.isEmpty() ? 0 : QChar::toLower(inside[0].unicode());
    const bool same =
        std::all_of(inside.begin(), inside.end(), [&](QChar ch) { return QChar::toLower(ch.unicode()) == unit; });
    return same && (unit == u'h' || unit == u'm' || unit == u's') ? unit : 0;
}

// The kind of a built-in number format that shows a date or time; nothing
// for any other id, whose code tells.
std::optional<DateKind> builtInKind(int formatId)
{
    if (formatId >= 14 && formatId <= 17)
        return DateKind::Date;
    if ((formatId >= 18 && formatId <= 21) || formatId == 45 || formatId == 47)
        return DateKind::Time;
    if (formatId == 22)
        return DateKind::DateTime;
    if (formatId == 46)
        return DateKind::Elapsed;
    return std::nullopt;
}

// The kind of one section of a code, given as its pieces.
DateKind sectionKind(const std::vector<FormatPiece>& pieces)
{
    bool y = false, m = false, d = false, h = false, s = false, elapsed = false;
    for (const FormatPiece& p : pieces) {
        if (p.kind == FormatPiece::Kind::SectionEnd) {
            break;
        } else if (p.kind == FormatPiece::Kind::Bracket) {
            elapsed = elapsed || elapsedUnit(p.text) != 0;
        } else if (p.kind == FormatPiece::Kind::Code) {
            const char16_t c = QChar::toLower(p.text[0].unicode());
            y = y || c == u'y';
            m = m || c == u'm';
            d = d || c == u'd';
            h = h || c == u'h';
            s = s || c == u's';
        }
    }
    if (elapsed)
        return DateKind::Elapsed;
    if (y && m && d && h)
        return DateKind::DateTime;
    if ((y && m) || (m && d))
        return DateKind::Date;
    if ((h && m) || (m && s))
        return DateKind::Time;
    return DateKind::None;
}

}  // namespace

DateKind dateKind(int formatId, QStringView code)
{
    return builtInKind(formatId).value_or(sectionKind(formatPieces(code)));
}

namespace {

constexpr double kLastDay = 2958465;  // 9999-12-31 from 1900

bool hasDate(double serial)
{
    return std::isfinite(serial) && serial >= 0 && serial < kLastDay + 1;
}

}  // namespace

QString dateText(double serial, DateKind kind, bool from1904)
{
    if (kind == DateKind::None || kind == DateKind::Elapsed || !hasDate(serial))
        return QString();
    qint64 day = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(day)) * 86400);
    if (seconds == 86400 && kind != DateKind::Time) {
        ++day;
        seconds = 0;
    }
    seconds %= 86400;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QChar(u'0'))
                             .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    if (kind == DateKind::Time)
        return time;
    QString date;
    if (from1904)
        date = QDate(1904, 1, 1).addDays(day).toString(Qt::ISODate);
    else if (day == 60)
        date = QStringLiteral("1900-02-29");
    else
        date = QDate(1899, 12, 31).addDays(day < 60 ? day : day - 1).toString(Qt::ISODate);
    return kind == DateKind::Date ? date : date + u' ' + time;
}

QString elapsedText(double serial, QStringView code)
{
    if (!hasDate(serial))
        return QString();
    // The parts the code shows, in order: text as it stands, or a unit.
    enum class Unit { Text, Hours, Minutes, Seconds, Fraction };
    struct Part {
        Unit unit = Unit::Text;
        QString text;       // for Text
        int width = 0;      // digits at least (a unit), or shown (a fraction)
        bool past = false;  // counts on past the next larger unit ([h])
    };
    std::vector<Part> parts;
    auto text = [&](const QString& t) {
        if (parts.empty() || parts.back().unit != Unit::Text)
            parts.push_back({});
        parts.back().text += t;
    };
    int fraction = 0;  // the digits of a second shown
    const std::vector<FormatPiece> pieces = formatPieces(code);
    const auto codeChar = [&](std::size_t k) {
        return k < pieces.size() && pieces[k].kind == FormatPiece::Kind::Code
                   ? QChar::toLower(pieces[k].text[0].unicode())
                   : char16_t(0);
    };
    const auto unitOf = [](char16_t letter) {
        return letter == u'h' ? Unit::Hours : letter == u'm' ? Unit::Minutes : Unit::Seconds;
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const FormatPiece& p = pieces[k];
        const char16_t c = codeChar(k);
        // The length of the run of `letter` from here, which it moves past.
        auto run = [&](char16_t letter) {
            int n = 1;
            while (codeChar(k + 1) == letter) {
                ++k;
                ++n;
            }
            return n;
        };
        if (p.kind == FormatPiece::Kind::SectionEnd) {
            break;  // the code's first section alone
        } else if (p.kind == FormatPiece::Kind::Shown) {
            text(p.text);
        } else if (p.kind == FormatPiece::Kind::Bracket) {
            if (const char16_t unit = elapsedUnit(p.text))
                parts.push_back({unitOf(unit), {}, int(p.text.size()), true});
        } else if (c == u'h' || c == u'm' || c == u's') {
            const int width = run(c);
            parts.push_back({unitOf(c), {}, width, false});
        } else if (c == u'.' && codeChar(k + 1) == u'0' && !parts.empty() && parts.back().unit == Unit::Seconds) {
            ++k;
            const int width = std::min(run(u'0'), 3);
            fraction = std::max(fraction, width);
            parts.push_back({Unit::Fraction, {}, width, false});
        } else {
            text(p.text);
        }
    }
    qint64 scale = 1;
    for (int k = 0; k < fraction; ++k)
        scale *= 10;
    const qint64 total = std::llround(serial * 86400.0 * double(scale));
    QString out;
    for (const Part& p : parts) {
        qint64 value = 0;
        switch (p.unit) {
            case Unit::Text:
                out += p.text;
                continue;
            case Unit::Hours:
                value = total / (3600 * scale);
                if (!p.past)
                    value %= 24;
                break;
            case Unit::Minutes:
                value = total / (60 * scale);
                if (!p.past)
                    value %= 60;
                break;
            case Unit::Seconds:
                value = total / scale;
                if (!p.past)
                    value %= 60;
                break;
            case Unit::Fraction: {
                qint64 shown = total % scale;
                for (int k = p.width; k < fraction; ++k)
                    shown /= 10;
                out += u'.' + QStringLiteral("%1").arg(shown, p.width, 10, QChar(u'0'));
                continue;
            }
        }
        out += QStringLiteral("%1").arg(value, std::min(p.width, 2), 10, QChar(u'0'));
    }
    return out;
}

NumberFormat::NumberFormat(int formatId, QStringView code)
{
    if (const std::optional<DateKind> kind = builtInKind(formatId)) {
        sections_.push_back({*kind, formatId == 46 ? QStringLiteral("[h]:mm:ss") : QString()});
        return;
    }
    // The sections, each its pieces and its code; a section that shows
    // text (@) after the first is for text cells, not numbers.
    const std::vector<FormatPiece> pieces = formatPieces(code);
    std::vector<Section> sections;
    bool shownText = false;
    auto start = pieces.begin();
    while (true) {
        const auto end = std::find_if(start, pieces.end(),
                                      [](const FormatPiece& p) { return p.kind == FormatPiece::Kind::SectionEnd; });
        const qsizetype from = start == pieces.end() ? code.size() : start->at;
        const qsizetype to = end == pieces.end() ? code.size() : end->at;
        const std::vector<FormatPiece> section(start, end);
        for (const FormatPiece& p : section) {
            // A condition ([<0], [>=100]) chooses its section by rules of
            // its own: such a format's numbers are read as they are stored.
            if (p.kind == FormatPiece::Kind::Bracket && !p.text.isEmpty() &&
                (p.text[0] == u'<' || p.text[0] == u'>' || p.text[0] == u'='))
                return;
            shownText = shownText || (p.kind == FormatPiece::Kind::Code && p.text == u"@");
        }
        sections.push_back({sectionKind(section), code.sliced(from, to - from).toString()});
        if (end == pieces.end())
            break;
        start = end + 1;
    }
    if (shownText && sections.size() > 1)
        sections.pop_back();
    if (sections.size() > 3)
        sections.resize(3);  // the fourth is for text
    if (std::any_of(sections.begin(), sections.end(), [](const Section& s) { return s.kind != DateKind::None; }))
        sections_ = std::move(sections);
}

Cell NumberFormat::cell(double value, bool from1904) const
{
    if (sections_.empty())
        return Cell::number(value);
    // The section that shows the number: the one section of a format shows
    // every number, the first of two a number not below 0 and the second a
    // number below, the first of three a number above 0, the second one
    // below and the third 0 itself. A section of a number below 0 shows it
    // without its sign (the section's own text says it is below, or does
    // not); the one section shows the sign before what it shows.
    std::size_t at = 0;
    if (sections_.size() == 2)
        at = value < 0 ? 1 : 0;
    else if (sections_.size() == 3)
        at = value > 0 ? 0 : value < 0 ? 1 : 2;
    const Section& section = sections_[at];
    const bool signShown = value < 0 && at == 0;
    QString shown;
    if (section.kind == DateKind::Elapsed) {
        shown = elapsedText(std::fabs(value), section.code);
        if (signShown && !shown.isEmpty())
            shown.prepend(u'-');
    } else if (!signShown) {
        // No day stands before the first: a date's one section shows no
        // number below 0.
        shown = dateText(std::fabs(value), section.kind, from1904);
    }
    return shown.isEmpty() ? Cell::number(value) : Cell::text(shown);
}

QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

int Sheet::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Cell& Sheet::cell(const Record& record, int column) const
{
    static const Cell empty;
    const auto it = std::lower_bound(record.cells.begin(), record.cells.end(), column,
                                     [](const std::pair<int, Cell>& c, int col) { return c.first < col; });
    return it != record.cells.end() && it->first == column ? it->second : empty;
}

void unreadable(const QString& path, const QString& cause)
{
    throw Error(QStringLiteral("The workbook %1 cannot be read: %2").arg(QFileInfo(path).fileName(), cause));
}

namespace {

// Cells gathered by (row, column), both counting from 0, in any order.
using Grid = std::map<int, std::map<int, Cell>>;

Sheet toSheet(const QString& name, const Grid& grid)
{
    Sheet sheet;
    sheet.name = name;
    bool header = true;
    for (const auto& [row, cells] : grid) {
        bool any = false;
        for (const auto& [col, cell] : cells)
            any = any || !cell.isEmpty();
        if (!any)
            continue;
        const int width = cells.rbegin()->first + 1;
        if (header) {
            // The first row that holds anything names the columns.
            for (int c = 0; c < width; ++c) {
                const auto it = cells.find(c);
                sheet.columns << (it == cells.end() ? QString() : it->second.toText());
            }
            header = false;
            continue;
        }
        Record r;
        r.sheetRow = row + 1;
        r.cells.reserve(cells.size());
        for (const auto& [col, cell] : cells)
            if (!cell.isEmpty())
                r.cells.emplace_back(col, cell);
        sheet.records.push_back(std::move(r));
    }
    return sheet;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

[[noreturn]] void noSheet(const QString& path, const QString& sheetName)
{
    throw Error(QStringLiteral("The workbook %1 has no sheet named %2.").arg(fileName(path), sheetName));
}

int findName(const QStringList& names, const QString& wanted)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- .xlsx: a zip of XML parts ----

// The reader keeps every open element, and the sheet every cell: a part of a
// few kilobytes that unpacks to nested or unclosed elements would cost
// gigabytes. Every read counts the elements and how deep they stand, and the
// part is refused past either bound.
class BoundedXml : public QXmlStreamReader {
public:
    explicit BoundedXml(const QByteArray& data) : QXmlStreamReader(data) {}

    TokenType next()
    {
        const TokenType t = readNext();
        if (t == StartElement) {
            if (++depth_ > kMaxXmlDepth || ++elements_ > kMaxXmlElements)
                throw excel::Error(kTooLarge);
        } else if (t == EndElement) {
            --depth_;
        }
        return t;
    }

    // The text of the element just started, which ends it; an element
    // inside it stops the read with an error.
    QString text()
    {
        QString t = readElementText();
        if (!hasError())
            --depth_;
        return t;
    }

private:
    int depth_ = 0;
    qint64 elements_ = 0;
};

class Xlsx {
public:
    explicit Xlsx(const QString& path) : path_(path), zip_(path)
    {
        if (!zip_.open(QuaZip::mdUnzip))
            unreadable(path, QStringLiteral("it is not a valid workbook file."));
        readWorkbook();
    }

    QStringList names() const
    {
        QStringList n;
        for (const auto& s : sheets_)
            n << s.name;
        return n;
    }

    Sheet read(const QString& sheetName)
    {
        const int i = findName(names(), sheetName);
        if (i < 0)
            noSheet(path_, sheetName);
        readSharedStrings();
        readStyles();
        return toSheet(sheets_[static_cast<std::size_t>(i)].name, readCells(sheets_[static_cast<std::size_t>(i)].part));
    }

private:
    struct SheetEntry {
        QString name;
        QString part;
    };

    // A part unpacked, refused past kMaxPartSize whatever its entry claims:
    // a few kilobytes of zip can unpack to gigabytes.
    std::optional<QByteArray> part(const QString& name)
    {
        if (!zip_.setCurrentFile(name, QuaZip::csInsensitive))
            return std::nullopt;
        QuaZipFile f(&zip_);
        if (!f.open(QIODevice::ReadOnly))
            unreadable(path_, QStringLiteral("its part %1 is damaged.").arg(name));
        if (f.usize() > kMaxPartSize)
            throw Error(kTooLarge);
        QByteArray data;
        constexpr qint64 kChunk = 1024 * 1024;
        for (;;) {
            const qsizetype at = data.size();
            data.resize(at + kChunk);
            const qint64 got = f.read(data.data() + at, kChunk);
            if (got < 0)
                unreadable(path_, QStringLiteral("its part %1 is damaged.").arg(name));
            data.resize(at + got);
            if (data.size() > kMaxPartSize)
                throw Error(kTooLarge);
            if (got == 0)
                break;
        }
        f.close();
        if (f.getZipError() != UNZ_OK)
            unreadable(path_, QStringLiteral("its part %1 is damaged.").arg(name));
        return data;
    }

    QByteArray requiredPart(const QString& name)
    {
        auto data = part(name);
        if (!data)
            unreadable(path_, QStringLiteral("it has no part %1.").arg(name));
        return *data;
    }

    static void checkXml(const QXmlStreamReader& xml, const QString& path, const QString& partName)
    {
        if (xml.hasError())
            unreadable(path, QStringLiteral("its part %1 is damaged (%2).").arg(partName, xml.errorString()));
    }

    void readWorkbook()
    {
        std::map<QString, QString> targets;  // relationship id -> part
        {
            const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
            BoundedXml xml(requiredPart(relsName));
            while (!xml.atEnd()) {
                xml.next();
                if (!xml.isStartElement() || xml.name() != u"Relationship")
                    continue;
                const QString target = xml.attributes().value("Target").toString();
                // Targets are relative to the folder of the workbook part or,
                // with a leading slash, to the package's root.
                const QString resolved = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : "xl/" + target);
                targets[xml.attributes().value("Id").toString()] = resolved;
                if (xml.attributes().value("Type").endsWith(u"/styles"))
                    stylesPart_ = resolved;
            }
            checkXml(xml, path_, relsName);
        }
        const QString workbookName = QStringLiteral("xl/workbook.xml");
        BoundedXml xml(requiredPart(workbookName));
        while (!xml.atEnd()) {
            xml.next();
            if (xml.isStartElement() && xml.name() == u"calcPr") {
                const auto all = xml.attributes().value("fullCalcOnLoad");
                calculateOnOpening_ = all == u"1" || all == u"true";
            }
            if (xml.isStartElement() && xml.name() == u"workbookPr") {
                const auto from1904 = xml.attributes().value("date1904");
                from1904_ = from1904 == u"1" || from1904 == u"true";
            }
            if (!xml.isStartElement() || xml.name() != u"sheet")
                continue;
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
            const auto it = targets.find(id);
            if (it != targets.end())
                sheets_.push_back({xml.attributes().value("name").toString(), it->second});
        }
        checkXml(xml, path_, workbookName);
    }

    void readSharedStrings()
    {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        const auto data = part(name);
        if (!data)
            return;
        BoundedXml xml(*data);
        QString current;
        int phonetic = 0;  // inside a reading guide, whose text is no part of the string
        while (!xml.atEnd()) {
            xml.next();
            if (xml.isStartElement()) {
                if (xml.name() == u"si")
                    current.clear();
                else if (xml.name() == u"rPh")
                    ++phonetic;
                else if (xml.name() == u"t" && phonetic == 0)
                    current += xml.text();
            } else if (xml.isEndElement()) {
                if (xml.name() == u"si")
                    shared_ << current;
                else if (xml.name() == u"rPh")
                    --phonetic;
            }
        }
        checkXml(xml, path_, name);
    }

    // The number format of each cell format (cellXfs) in order, each named
    // by id, built in or written out in numFmts.
    void readStyles()
    {
        if (stylesPart_.isEmpty())
            return;
        const auto data = part(stylesPart_);
        if (!data)
            return;
        BoundedXml xml(*data);
        std::map<int, QString> codes;
        std::vector<int> formatOfStyle;
        // Only the workbook's number formats and the cells' own formats
        // count: those of conditional formats (dxfs) and of named styles
        // (cellStyleXfs) are not what a cell shows.
        bool inFormats = false;
        bool inCellFormats = false;
        while (!xml.atEnd()) {
            xml.next();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmts")
                    inFormats = true;
                else if (xml.name() == u"numFmt" && inFormats)
                    codes[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString();
                else if (xml.name() == u"cellXfs")
                    inCellFormats = true;
                else if (xml.name() == u"xf" && inCellFormats)
                    formatOfStyle.push_back(xml.attributes().value("numFmtId").toInt());
            } else if (xml.isEndElement()) {
                if (xml.name() == u"numFmts")
                    inFormats = false;
                else if (xml.name() == u"cellXfs")
                    inCellFormats = false;
            }
        }
        checkXml(xml, path_, stylesPart_);
        for (const int id : formatOfStyle) {
            const auto code = codes.find(id);
            formatOfCellStyle_.emplace_back(id, code == codes.end() ? QString() : code->second);
        }
    }

    // "AB12" -> column 27 (from 0). Nothing for a reference that is not
    // letters then digits within XFD1048576.
    static std::optional<int> columnOf(QStringView ref)
    {
        int col = 0;
        qsizetype i = 0;
        for (; i < ref.size() && i < 3; ++i) {
            const char32_t ch = QChar::toUpper(char32_t(ref[i].unicode()));
            if (ch < U'A' || ch > U'Z')
                break;
            col = col * 26 + int(ch - U'A' + 1);
        }
        if (i == 0 || col > kMaxColumns || !rowOf(ref.mid(i)))
            return std::nullopt;
        return col - 1;
    }

    // "12" -> row 11 (from 0). Nothing for anything but 1 to 1048576.
    static std::optional<int> rowOf(QStringView digits)
    {
        if (digits.isEmpty() || digits.size() > 7)
            return std::nullopt;
        int row = 0;
        for (const QChar ch : digits) {
            if (ch < u'0' || ch > u'9')
                return std::nullopt;
            row = row * 10 + (ch.unicode() - u'0');
        }
        if (row < 1 || row > kMaxRows)
            return std::nullopt;
        return row - 1;
    }

    [[noreturn]] void badReference(const QString& partName, const QString& ref) const
    {
        unreadable(
            path_,
            QStringLiteral("its part %1 names the cell \"%2\", which is not within A1:XFD1048576.").arg(partName, ref));
    }

    Grid readCells(const QString& partName)
    {
        Grid grid;
        BoundedXml xml(requiredPart(partName));
        int row = -1;
        int col = -1;
        QString type;
        static const NumberFormat general;
        const NumberFormat* style = &general;  // the cell's, not a copy of it for every cell
        QString value;
        QString inlineText;
        bool hasValue = false;
        bool hasFormula = false;
        while (!xml.atEnd()) {
            xml.next();
            if (xml.isStartElement()) {
                const auto n = xml.name();
                if (n == u"row") {
                    const QString r = xml.attributes().value("r").toString();
                    if (r.isEmpty()) {
                        if (++row >= kMaxRows)
                            badReference(partName, QStringLiteral("row %1").arg(row + 1));
                    } else {
                        const std::optional<int> at = rowOf(r);
                        if (!at)
                            badReference(partName, r);
                        row = *at;
                    }
                    col = -1;
                } else if (n == u"c") {
                    const QString r = xml.attributes().value("r").toString();
                    if (r.isEmpty()) {
                        if (++col >= kMaxColumns)
                            badReference(partName, QStringLiteral("column %1").arg(col + 1));
                    } else {
                        const std::optional<int> at = columnOf(r);
                        if (!at)
                            badReference(partName, r);
                        col = *at;
                    }
                    type = xml.attributes().value("t").toString();
                    bool styled = false;
                    const uint styleIndex = xml.attributes().value("s").toUInt(&styled);
                    style =
                        styled && styleIndex < formatOfCellStyle_.size() ? &formatOfCellStyle_[styleIndex] : &general;
                    value.clear();
                    inlineText.clear();
                    hasValue = false;
                    hasFormula = false;
                } else if (n == u"f") {
                    hasFormula = true;
                } else if (n == u"v") {
                    value = xml.text();
                    hasValue = true;
                } else if (n == u"t") {
                    // Inline strings, plain or in rich-text runs.
                    inlineText += xml.text();
                    hasValue = true;
                }
            } else if (xml.isEndElement() && xml.name() == u"c" && row >= 0 && col >= 0) {
                // A writer that does not compute leaves a formula with no
                // result, or an empty one where no text result is meant, or
                // stores 0 for every formula and asks the reader to calculate
                // them all on opening: the sheet shows nothing the file
                // holds, so no value is read.
                if (hasFormula && (calculateOnOpening_ || !hasValue || (value.isEmpty() && type != u"str"))) {
                    Cell c =
                        Cell::error(QStringLiteral("a formula with no stored result in %1").arg(cellName(row, col)));
                    c.formula = Cell::Formula::NoResult;
                    grid[row][col] = c;
                } else if (hasFormula) {
                    grid[row][col] = cellOf(type, value, inlineText).asFormula();
                } else if (hasValue) {
                    // A number shown as a date or time reads as the date or
                    // time, not as the count of days it is.
                    const Cell c = cellOf(type, value, inlineText);
                    grid[row][col] = c.isNumber() ? style->cell(c.numberValue, from1904_) : c;
                }
            }
        }
        checkXml(xml, path_, partName);
        return grid;
    }

    Cell cellOf(const QString& type, const QString& value, const QString& inlineText) const
    {
        if (type == u"s") {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            if (ok && i >= 0 && i < shared_.size())
                return Cell::text(shared_.at(i));
            return Cell::error(QStringLiteral("a shared text the workbook lacks (%1)").arg(value.trimmed()));
        }
        if (type == u"inlineStr")
            return Cell::text(inlineText);
        if (type == u"str" || type == u"d")
            return Cell::text(value);
        if (type == u"b")
            return Cell::boolean(value.trimmed() == u"1");
        if (type == u"e")
            return Cell::error(value.trimmed());
        // A number the file spells in a way no number is written ("12,000")
        // reads as the text it is; a reader wanting a number refuses it.
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? Cell::number(d) : Cell::text(value);
    }

    QString path_;
    QuaZip zip_;
    std::vector<SheetEntry> sheets_;
    QStringList shared_;
    QString stylesPart_;
    std::vector<NumberFormat> formatOfCellStyle_;
    bool calculateOnOpening_ = false;
    bool from1904_ = false;
};

// ---- .xls: the binary workbook, read from its records ----

class Xls {
public:
    explicit Xls(const QString& path) : path_(path), book_(biff::workbookStream(path), path) {}

    const QStringList& names() const { return book_.names(); }

    Sheet read(const QString& sheetName) const
    {
        const int index = findName(names(), sheetName);
        if (index < 0)
            noSheet(path_, sheetName);
        std::map<biff::CellAt, Cell> cells = book_.cells(index);
        Grid grid;
        for (auto& [at, cell] : cells)
            grid[at.first][at.second] = std::move(cell);
        return toSheet(names().at(index), grid);
    }

private:
    QString path_;
    biff::Book book_;
};

enum class Format { Xlsx, Xls };

Format formatOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        unreadable(path, f.errorString() + u'.');
    const QByteArray head = f.read(8);
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return Format::Xlsx;
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0")))
        return Format::Xls;
    unreadable(path, QStringLiteral("it is not an Excel workbook."));
}

// Every bound on what a workbook may cost is the reader's; should the
// system still give less memory than a sound workbook needs, that is said
// as the reader says every other refusal.
template <typename Read>
auto withinMemory(const QString& path, Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        unreadable(path, QStringLiteral("there is not enough memory to read it."));
    }
}

}  // namespace

QStringList sheetNames(const QString& path)
{
    return withinMemory(path, [&] {
        if (formatOf(path) == Format::Xlsx)
            return Xlsx(path).names();
        return Xls(path).names();
    });
}

Sheet readSheet(const QString& path, const QString& sheetName)
{
    return withinMemory(path, [&] {
        if (formatOf(path) == Format::Xlsx)
            return Xlsx(path).read(sheetName);
        return Xls(path).read(sheetName);
    });
}

}  // namespace excel
