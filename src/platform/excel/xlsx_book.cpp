#include "platform/excel/xlsx_book.h"

#include <quazipfile.h>

#include <QDir>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>

namespace excel::xlsx {

namespace {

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

void checkXml(const QXmlStreamReader& xml, const QString& path, const QString& partName)
{
    if (xml.hasError())
        unreadable(path, QStringLiteral("its part %1 is damaged (%2).").arg(partName, xml.errorString()));
}

// "12" -> row 11 (from 0). Nothing for anything but 1 to 1048576.
std::optional<int> rowOf(QStringView digits)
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

// "AB12" -> column 27 (from 0). Nothing for a reference that is not
// letters then digits within XFD1048576.
std::optional<int> columnOf(QStringView ref)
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

}  // namespace

Book::Book(const QString& path) : path_(path), zip_(path)
{
    if (!zip_.open(QuaZip::mdUnzip))
        unreadable(path, QStringLiteral("it is not a valid workbook file."));
    readWorkbook();
}

std::map<CellAt, Cell> Book::cells(int index)
{
    readSharedStrings();
    readStyles();
    const QString& partName = parts_.at(std::size_t(index));
    std::map<CellAt, Cell> cells;
    BoundedXml xml(requiredPart(partName));
    int row = -1;
    int col = -1;
    QString type;
    const NumberFormat* style = &CellFormats::general();  // the cell's, not a copy of it for every cell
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
                style = styled ? &formats_.of(styleIndex) : &CellFormats::general();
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
            // them all on opening: the sheet shows nothing the file holds,
            // so no value is read.
            if (hasFormula && (calculateOnOpening_ || !hasValue || (value.isEmpty() && type != u"str"))) {
                cells[{row, col}] = Cell::noResult(row, col);
            } else if (hasFormula) {
                cells[{row, col}] = cellOf(type, value, inlineText).asFormula();
            } else if (hasValue) {
                // A number shown as a date or time reads as the date or
                // time, not as the count of days it is.
                const Cell c = cellOf(type, value, inlineText);
                cells[{row, col}] = c.isNumber() ? style->cell(c.numberValue, from1904_) : c;
            }
        }
    }
    checkXml(xml, path_, partName);
    return cells;
}

// A part unpacked, refused past kMaxPartSize whatever its entry claims: a
// few kilobytes of zip can unpack to gigabytes.
std::optional<QByteArray> Book::part(const QString& name)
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

QByteArray Book::requiredPart(const QString& name)
{
    auto data = part(name);
    if (!data)
        unreadable(path_, QStringLiteral("it has no part %1.").arg(name));
    return *data;
}

void Book::readWorkbook()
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
        if (it != targets.end()) {
            names_ << xml.attributes().value("name").toString();
            parts_.push_back(it->second);
        }
    }
    checkXml(xml, path_, workbookName);
}

void Book::readSharedStrings()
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

// The number format of each cell format (cellXfs) in order, each named by
// id, built in or written out in numFmts.
void Book::readStyles()
{
    if (stylesPart_.isEmpty())
        return;
    const auto data = part(stylesPart_);
    if (!data)
        return;
    BoundedXml xml(*data);
    std::map<int, QString> codes;
    std::vector<int> formatOfStyle;
    // Only the workbook's number formats and the cells' own formats count:
    // those of conditional formats (dxfs) and of named styles (cellStyleXfs)
    // are not what a cell shows.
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
    formats_ = CellFormats(formatOfStyle, codes);
}

void Book::badReference(const QString& partName, const QString& ref) const
{
    unreadable(
        path_,
        QStringLiteral("its part %1 names the cell \"%2\", which is not within A1:XFD1048576.").arg(partName, ref));
}

Cell Book::cellOf(const QString& type, const QString& value, const QString& inlineText) const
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

}  // namespace excel::xlsx
