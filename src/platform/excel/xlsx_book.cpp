#include "platform/excel/xlsx_book.h"

#include <quazipfile.h>

#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <optional>

namespace excel::xlsx {

namespace {

// The bytes a part is unpacked in at a time.
constexpr qint64 kPiece = 256 * 1024;

// A part of the workbook unpacked a piece at a time, never held whole: a few
// kilobytes of zip can unpack to gigabytes, so it is refused (kTooLarge)
// past the bytes it may unpack to, whatever its entry claims.
class Part {
public:
    // The part `name` of `zip`; found() is false where the workbook has none.
    Part(QuaZip& zip, const QString& path, const QString& name, qint64 maxBytes)
        : file_(&zip), path_(path), name_(name), maxBytes_(maxBytes)
    {
        found_ = zip.setCurrentFile(name, QuaZip::csInsensitive);
        if (!found_)
            return;
        if (!file_.open(QIODevice::ReadOnly))
            damaged();
        if (file_.usize() > maxBytes_)
            throw Error(kTooLarge);
    }

    bool found() const { return found_; }
    // Throws Error where the workbook has no such part.
    void require() const
    {
        if (!found_)
            unreadable(path_, QStringLiteral("it has no part %1.").arg(name_));
    }

    // The next piece; empty at the part's end.
    QByteArray piece()
    {
        QByteArray piece(kPiece, Qt::Uninitialized);
        const qint64 got = file_.read(piece.data(), kPiece);
        if (got < 0)
            damaged();
        if ((bytes_ += got) > maxBytes_)
            throw Error(kTooLarge);
        piece.truncate(got);
        return piece;
    }

    // Throws Error where the part's bytes are not those its entry's checksum
    // gives: what is left of them is read to the end, and passed over.
    void finish()
    {
        while (!piece().isEmpty()) {
        }
        file_.close();
        if (file_.getZipError() != UNZ_OK)
            damaged();
    }

    // Throws Error: the part is damaged, for `why` where one is given.
    [[noreturn]] void damaged(const QString& why = {}) const
    {
        unreadable(path_, why.isEmpty() ? QStringLiteral("its part %1 is damaged.").arg(name_)
                                        : QStringLiteral("its part %1 is damaged (%2).").arg(name_, why));
    }

private:
    QuaZipFile file_;
    QString path_;
    QString name_;
    qint64 maxBytes_ = 0;
    qint64 bytes_ = 0;
    bool found_ = false;
};

// A part read as XML as it unpacks. The reader keeps every open element and
// each piece of XML (a text, a tag with its attributes) whole: a part is
// refused (kTooLarge) past the elements it may hold, past kMaxXmlDepth open
// elements or where a piece takes more than kMaxXmlToken bytes. A sheet's
// part may hold what kMaxCells cells take (kMaxSheetPartSize,
// kMaxSheetElements), and what its read keeps is bounded by the count of its
// cells (Book::checkCells); any other part holds kMaxPartSize bytes and
// kMaxXmlElements elements at the most.
class PartXml : public QXmlStreamReader {
public:
    enum class Kind { Sheet, Other };
    PartXml(QuaZip& zip, const QString& path, const QString& name, Kind kind)
        : part_(zip, path, name, kind == Kind::Sheet ? kMaxSheetPartSize : kMaxPartSize),
          maxElements_(kind == Kind::Sheet ? kMaxSheetElements : kMaxXmlElements)
    {
    }

    bool found() const { return part_.found(); }
    void require() const { part_.require(); }

    // The next token, unpacking the pieces it needs.
    TokenType next()
    {
        TokenType t = readNext();
        for (qint64 given = 0; t == Invalid && error() == PrematureEndOfDocumentError;) {
            const QByteArray piece = part_.piece();
            if (piece.isEmpty())
                break;
            if ((given += piece.size()) > kMaxXmlToken + kPiece)
                throw excel::Error(kTooLarge);
            addData(piece);
            t = readNext();
        }
        if (t == StartElement) {
            if (++depth_ > kMaxXmlDepth || ++elements_ > maxElements_)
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
        QString t;
        while (!atEnd()) {
            switch (next()) {
                case Characters:
                case EntityReference:
                    t += QXmlStreamReader::text();
                    break;
                case EndElement:
                    return t;
                case StartElement:
                    raiseError(QStringLiteral("Expected character data."));
                    return t;
                default:
                    break;  // a comment or a processing instruction
            }
        }
        return t;
    }

    // Throws Error where the part's XML is damaged, or its bytes (Part).
    void finish()
    {
        if (hasError())
            part_.damaged(errorString());
        part_.finish();
    }

private:
    Part part_;
    qint64 maxElements_ = 0;
    int depth_ = 0;
    qint64 elements_ = 0;
};

// A sheet's part scanned byte by byte before it is read, many times quicker
// than the XML reader reads it, so that a sheet past its bounds is refused
// (kTooLarge) before any cell is kept: it counts the cells the read would
// keep (a <c> with a <v>, an <f> or an inline <t> in it, whatever its
// namespace) against kMaxCells and the elements against kMaxSheetElements,
// and measures each piece of XML against kMaxXmlToken. Comments, CDATA
// sections and processing instructions are passed over. A part in UTF-16 is
// scanned as its UTF-8.
class SheetScan {
public:
    // False for a document type declaration, which no part of a workbook
    // may hold (its entities could bring in what no scan sees).
    bool scan(QByteArrayView bytes)
    {
        if (!started_) {
            started_ = true;
            const auto at = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0xFF; };
            if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == '<' && at(1) == 0))
                utf16_ = QStringDecoder(QStringDecoder::Utf16LE);
            else if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0 && at(1) == '<'))
                utf16_ = QStringDecoder(QStringDecoder::Utf16BE);
        }
        if (utf16_.isValid()) {
            const QByteArray utf8 = QString(utf16_(bytes)).toUtf8();
            return scanUtf8(utf8);
        }
        return scanUtf8(bytes);
    }

private:
    enum class State { Text, Open, Name, Tag, Quoted, Bang, Comment, CData, Instruction };

    bool scanUtf8(QByteArrayView bytes)
    {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        // Moves past the run of bytes before the first for which `stop` is
        // true, and says whether one stands before the end.
        auto skip = [&](auto stop) {
            const char* from = p;
            while (p < end && !stop(*p))
                ++p;
            grow(p - from);
            return p < end;
        };
        while (p < end) {
            switch (state_) {
                case State::Text: {
                    const auto* open = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)));
                    grow((open ? open : end) - p);
                    if (!open)
                        return true;
                    p = open + 1;
                    start(State::Open);
                    grow(1);
                    break;
                }
                case State::Open: {
                    const char c = *p++;
                    grow(1);
                    if (c == '!') {
                        markup_.resize(0);
                        state_ = State::Bang;
                    } else if (c == '?') {
                        state_ = State::Instruction;
                    } else {
                        endTag_ = c == '/';
                        name_.resize(0);
                        if (!endTag_)
                            name_ += c;
                        state_ = State::Name;
                    }
                    break;
                }
                case State::Name: {
                    const char* from = p;
                    const bool ended = skip(
                        [](char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
                    name_.append(from, p - from);
                    if (!ended)
                        return true;
                    element();
                    if (*p++ == '>')
                        start(State::Text);
                    else
                        state_ = State::Tag;
                    grow(1);
                    break;
                }
                case State::Tag:
                    if (!skip([](char c) { return c == '>' || c == '"' || c == '\''; }))
                        return true;
                    if (*p == '>') {
                        start(State::Text);
                    } else {
                        quote_ = *p;
                        state_ = State::Quoted;
                    }
                    ++p;
                    grow(1);
                    break;
                case State::Quoted:
                    if (!skip([&](char c) { return c == quote_; }))
                        return true;
                    ++p;
                    grow(1);
                    state_ = State::Tag;
                    break;
                case State::Bang:
                    markup_ += *p++;
                    grow(1);
                    if (markup_ == "--") {
                        state_ = State::Comment;
                    } else if (markup_ == "[CDATA[") {
                        state_ = State::CData;
                    } else if (!QByteArrayView("--").startsWith(markup_) &&
                               !QByteArrayView("[CDATA[").startsWith(markup_)) {
                        return false;
                    }
                    break;
                case State::Comment:
                case State::CData:
                case State::Instruction: {
                    // Each ends at its own closing: "-->", "]]>", "?>".
                    const char c = *p++;
                    grow(1);
                    const bool closed = c == '>' && (state_ == State::Comment ? last_[0] == '-' && last_[1] == '-'
                                                     : state_ == State::CData ? last_[0] == ']' && last_[1] == ']'
                                                                              : last_[1] == '?');
                    last_[0] = last_[1];
                    last_[1] = c;
                    if (closed)
                        start(State::Text);
                    break;
                }
            }
        }
        return true;
    }

    // A piece of XML starts: a tag (at its "<") or the text after one.
    void start(State state)
    {
        state_ = state;
        run_ = 0;
        last_[0] = last_[1] = 0;
    }

    void grow(qint64 bytes)
    {
        if ((run_ += bytes) > kMaxXmlToken)
            throw Error(kTooLarge);
    }

    // A tag's name has been read: the element starts or ends.
    void element()
    {
        const qsizetype colon = name_.lastIndexOf(':');
        const QByteArrayView local = QByteArrayView(name_).sliced(colon + 1);
        if (endTag_) {
            if (local == "c" && holds_ && ++cells_ > kMaxCells)
                throw Error(kTooLarge);
            return;
        }
        if (++elements_ > kMaxSheetElements)
            throw Error(kTooLarge);
        if (local == "c")
            holds_ = false;
        else if (local == "v" || local == "f" || local == "t")
            holds_ = true;
    }

    State state_ = State::Text;
    bool started_ = false;
    QStringDecoder utf16_;
    qint64 run_ = 0;   // the bytes of the piece of XML read so far
    QByteArray name_;  // a tag's name, as far as read
    bool endTag_ = false;
    char quote_ = 0;     // of an attribute's value
    QByteArray markup_;  // after "<!", as far as read
    char last_[2] = {};  // the two characters before, to find an end
    qint64 cells_ = 0;
    qint64 elements_ = 0;
    bool holds_ = false;  // whether the cell being read holds something
};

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
    const QString& partName = parts_.at(std::size_t(index));
    checkCells(partName);
    readSharedStrings();
    readStyles();
    std::map<CellAt, Cell> cells;
    PartXml xml(zip_, path_, partName, PartXml::Kind::Sheet);
    xml.require();
    int row = -1;
    int col = -1;
    QString type;
    const NumberFormat* style = &CellFormats::general();  // the cell's, not a copy of it for every cell
    QString value;
    QString inlineText;
    bool hasValue = false;
    bool hasFormula = false;
    // The row or column an element's reference names, or where it names
    // none, the one after `previous`; refused past `last`.
    const auto placeOf = [&](int previous, int last, std::optional<int> (*read)(QStringView), const char* what) {
        const QString r = xml.attributes().value("r").toString();
        if (r.isEmpty()) {
            if (previous + 1 >= last)
                badReference(partName, QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(previous + 2));
            return previous + 1;
        }
        const std::optional<int> at = read(r);
        if (!at)
            badReference(partName, r);
        return *at;
    };
    while (!xml.atEnd()) {
        xml.next();
        if (xml.isStartElement()) {
            const auto n = xml.name();
            if (n == u"row") {
                row = placeOf(row, kMaxRows, rowOf, "row");
                col = -1;
            } else if (n == u"c") {
                col = placeOf(col, kMaxColumns, columnOf, "column");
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
            // The scan counted these before; should the read ever find more,
            // it stops all the same.
            if (qint64(cells.size()) > kMaxCells)
                throw Error(kTooLarge);
        }
    }
    xml.finish();
    return cells;
}

void Book::checkCells(const QString& partName)
{
    Part part(zip_, path_, partName, kMaxSheetPartSize);
    part.require();
    SheetScan scan;
    for (QByteArray piece; !(piece = part.piece()).isEmpty();)
        if (!scan.scan(piece))
            part.damaged(QStringLiteral("it declares a document type"));
    part.finish();
}

void Book::readWorkbook()
{
    std::map<QString, QString> targets;  // relationship id -> part
    {
        PartXml xml(zip_, path_, QStringLiteral("xl/_rels/workbook.xml.rels"), PartXml::Kind::Other);
        xml.require();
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
        xml.finish();
    }
    PartXml xml(zip_, path_, QStringLiteral("xl/workbook.xml"), PartXml::Kind::Other);
    xml.require();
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
    xml.finish();
}

void Book::readSharedStrings()
{
    PartXml xml(zip_, path_, QStringLiteral("xl/sharedStrings.xml"), PartXml::Kind::Other);
    if (!xml.found())
        return;
    auto texts = std::make_shared<SharedTexts>();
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
                texts->append(current);
            else if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    xml.finish();
    shared_ = std::move(texts);
}

// The number format of each cell format (cellXfs) in order, each named by
// id, built in or written out in numFmts.
void Book::readStyles()
{
    if (stylesPart_.isEmpty())
        return;
    PartXml xml(zip_, path_, stylesPart_, PartXml::Kind::Other);
    if (!xml.found())
        return;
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
    xml.finish();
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
        const qint64 i = value.trimmed().toLongLong(&ok);
        return ok ? Cell::sharedText(shared_, i)
                  : Cell::error(QStringLiteral("a shared text the workbook lacks (%1)").arg(value.trimmed()));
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
