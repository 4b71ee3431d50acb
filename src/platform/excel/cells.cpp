#include "platform/excel/cells.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace excel {

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

void SharedTexts::reserve(qsizetype count)
{
    ends_.reserve(ends_.size() + std::size_t(std::max<qsizetype>(count, 0)));
}

void SharedTexts::append(QStringView text)
{
    // Where a text ends is kept in four bytes.
    if (chars_.size() + text.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw Error(kTooLarge);
    chars_ += text;
    ends_.push_back(quint32(chars_.size()));
}

QString SharedTexts::at(qsizetype index) const
{
    const qsizetype from = index == 0 ? 0 : qsizetype(ends_[std::size_t(index - 1)]);
    return chars_.mid(from, qsizetype(ends_[std::size_t(index)]) - from);
}

Cell Cell::text(const QString& t)
{
    Cell c;
    c.kind = Kind::Text;
    c.text_ = t;
    return c;
}

Cell Cell::sharedText(const std::shared_ptr<const SharedTexts>& texts, qint64 index)
{
    if (!texts || index < 0 || index >= texts->size())
        return error(QStringLiteral("a shared text the workbook lacks (%1)").arg(index));
    Cell c;
    c.kind = Kind::Text;
    c.text_ = Shared{texts, quint32(index)};
    return c;
}

Cell Cell::number(double n)
{
    Cell c;
    c.kind = Kind::Number;
    c.numberValue = n;
    return c;
}

Cell Cell::boolean(bool b)
{
    Cell c;
    c.kind = Kind::Boolean;
    c.numberValue = b ? 1.0 : 0.0;
    return c;
}

Cell Cell::error(const QString& what)
{
    Cell c;
    c.kind = Kind::Error;
    c.text_ = what;
    return c;
}

QString Cell::toText() const
{
    switch (kind) {
        case Kind::Text:
        case Kind::Error:
            if (const auto* shared = std::get_if<Shared>(&text_))
                return shared->texts->at(shared->index);
            if (const auto* shown = std::get_if<Shown>(&text_))
                return shown->format.text(numberValue, shown->from1904);
            return std::get<QString>(text_);
        case Kind::Number:
            return numberText(numberValue);
        case Kind::Boolean:
            return numberValue != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Kind::Empty:
            break;
    }
    return QString();
}

Cell Cell::noResult(int row, int col)
{
    Cell c = error(QStringLiteral("a formula with no stored result in %1").arg(cellName(row, col)));
    c.formula = Formula::NoResult;
    return c;
}

Cell Cell::numberForText(int row, int col, double stored)
{
    Cell c = error(QStringLiteral("a formula giving text in %1, stored as the number %2")
                       .arg(cellName(row, col), numberText(stored)));
    c.formula = Formula::NumberForText;
    return c;
}

namespace {

// One piece of a number format's code, as the code is read: text shown as it
// stands (quoted, escaped by a backslash, the space an underscore keeps, or
// nothing for a fill), what stands in brackets (a colour, a locale, or the
// unit of an elapsed time), the end of a section, or a character of the code
// itself (a date's or time's letter, a digit's place, a sign).
struct FormatPiece {
    enum class Kind { Shown, Bracket, SectionEnd, Code } kind;
    QStringView text;  // Shown: the text; Bracket: what is inside; Code: the character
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
            pieces.push_back(
                {c == u'"' ? Kind::Shown : Kind::Bracket, code.mid(from, std::min(i, code.size()) - from), at});
        } else if (c == u';') {
            pieces.push_back({Kind::SectionEnd, {}, at});
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            ++i;
            pieces.push_back({Kind::Shown,
                              c == u'\\'  ? code.sliced(i, 1)
                              : c == u'_' ? QStringView(u" ")
                                          : QStringView(),
                              at});
        } else {
            pieces.push_back({Kind::Code, code.sliced(i, 1), at});
        }
    }
    return pieces;
}

// The unit of an elapsed time a bracket holds ([h], [mm], [ss]), or 0.
char16_t elapsedUnit(QStringView inside)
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
DateKind sectionKind(std::span<const FormatPiece> pieces)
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

ElapsedTime::ElapsedTime(QStringView code)
{
    auto text = [&](QStringView t) {
        if (parts_.empty() || parts_.back().unit != Unit::Text)
            parts_.push_back({});
        parts_.back().text += t;
    };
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
                parts_.push_back({unitOf(unit), {}, int(p.text.size()), true});
        } else if (c == u'h' || c == u'm' || c == u's') {
            const int width = run(c);
            parts_.push_back({unitOf(c), {}, width, false});
        } else if (c == u'.' && codeChar(k + 1) == u'0' && !parts_.empty() && parts_.back().unit == Unit::Seconds) {
            ++k;
            const int width = std::min(run(u'0'), 3);
            fraction_ = std::max(fraction_, width);
            parts_.push_back({Unit::Fraction, {}, width, false});
        } else {
            text(p.text);
        }
    }
}

QString ElapsedTime::text(double serial) const
{
    if (!hasDate(serial))
        return QString();
    qint64 scale = 1;
    for (int k = 0; k < fraction_; ++k)
        scale *= 10;
    const qint64 total = std::llround(serial * 86400.0 * double(scale));
    QString out;
    for (const Part& p : parts_) {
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
                for (int k = p.width; k < fraction_; ++k)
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
        sections_ = std::make_shared<const std::vector<Section>>(
            1, Section{*kind, formatId == 46 ? ElapsedTime(u"[h]:mm:ss") : ElapsedTime()});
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
        const std::span<const FormatPiece> section(start, end);
        for (const FormatPiece& p : section) {
            // A condition ([<0], [>=100]) chooses its section by rules of
            // its own: such a format's numbers are read as they are stored.
            if (p.kind == FormatPiece::Kind::Bracket && !p.text.isEmpty() &&
                (p.text[0] == u'<' || p.text[0] == u'>' || p.text[0] == u'='))
                return;
            shownText = shownText || (p.kind == FormatPiece::Kind::Code && p.text == u"@");
        }
        const DateKind kind = sectionKind(section);
        sections.push_back(
            {kind, kind == DateKind::Elapsed ? ElapsedTime(code.sliced(from, to - from)) : ElapsedTime()});
        if (end == pieces.end())
            break;
        start = end + 1;
    }
    if (shownText && sections.size() > 1)
        sections.pop_back();
    if (sections.size() > 3)
        sections.resize(3);  // the fourth is for text
    if (std::any_of(sections.begin(), sections.end(), [](const Section& s) { return s.kind != DateKind::None; }))
        sections_ = std::make_shared<const std::vector<Section>>(std::move(sections));
}

std::optional<NumberFormat::Showing> NumberFormat::showing(double value) const
{
    if (!sections_ || !hasDate(std::fabs(value)))
        return std::nullopt;
    const std::vector<Section>& sections = *sections_;
    // The section that shows the number: the one section of a format shows
    // every number, the first of two a number not below 0 and the second a
    // number below, the first of three a number above 0, the second one
    // below and the third 0 itself. A section of a number below 0 shows it
    // without its sign (the section's own text says it is below, or does
    // not); the one section shows the sign before what it shows.
    std::size_t at = 0;
    if (sections.size() == 2)
        at = value < 0 ? 1 : 0;
    else if (sections.size() == 3)
        at = value > 0 ? 0 : value < 0 ? 1 : 2;
    const Section& section = sections[at];
    const bool sign = value < 0 && at == 0;
    // No day stands before the first: a date's one section shows no number
    // below 0.
    if (section.kind == DateKind::None || (sign && section.kind != DateKind::Elapsed))
        return std::nullopt;
    return Showing{&section, sign};
}

Cell NumberFormat::cell(double value, bool from1904) const
{
    if (!showing(value))
        return Cell::number(value);
    Cell c;
    c.kind = Cell::Kind::Text;
    c.numberValue = value;
    c.text_ = Cell::Shown{*this, from1904};
    return c;
}

QString NumberFormat::text(double value, bool from1904) const
{
    const std::optional<Showing> shown = showing(value);
    if (!shown)
        return QString();
    if (shown->section->kind != DateKind::Elapsed)
        return dateText(std::fabs(value), shown->section->kind, from1904);
    const QString time = shown->section->elapsed.text(std::fabs(value));
    return shown->sign ? u'-' + time : time;
}

CellFormats::CellFormats(const std::vector<int>& formatIds, const std::map<int, QString>& codes)
{
    std::map<int, std::uint32_t> placeOf;
    formatOf_.reserve(formatIds.size());
    for (const int id : formatIds) {
        auto [at, added] = placeOf.try_emplace(id, std::uint32_t(formats_.size()));
        if (added) {
            const auto code = codes.find(id);
            formats_.emplace_back(id, code == codes.end() ? QStringView() : QStringView(code->second));
        }
        formatOf_.push_back(at->second);
    }
}

const NumberFormat& CellFormats::of(std::size_t index) const
{
    return index < formatOf_.size() ? formats_[formatOf_[index]] : general();
}

const NumberFormat& CellFormats::general()
{
    static const NumberFormat general;
    return general;
}

QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

void unreadable(const QString& path, const QString& cause)
{
    throw Error(QStringLiteral("The workbook %1 cannot be read: %2").arg(QFileInfo(path).fileName(), cause));
}

}  // namespace excel
