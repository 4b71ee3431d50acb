#include "platform/excel/xls_book.h"
#include "platform/excel/little_endian.h"

#include "platform/excel/compound_file.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace excel::biff {

namespace {

// The most a binary workbook may weigh before it is refused unread.
constexpr qint64 kMaxFileSize = 4 * kMaxPartSize;

constexpr quint8 kNumError = 0x24;
// The columns a sheet has (A to IV).
constexpr int kColumns = 256;

QString errorText(quint8 code)
{
    switch (code) {
        case 0x00:
            return QStringLiteral("#NULL!");
        case 0x07:
            return QStringLiteral("#DIV/0!");
        case 0x0F:
            return QStringLiteral("#VALUE!");
        case 0x17:
            return QStringLiteral("#REF!");
        case 0x1D:
            return QStringLiteral("#NAME?");
        case kNumError:
            return QStringLiteral("#NUM!");
        case 0x2A:
            return QStringLiteral("#N/A");
        case 0x2B:
            return QStringLiteral("#GETTING_DATA");
        default:
            return QStringLiteral("error %1").arg(code);
    }
}

Cell unreadableResult(int row, int col)
{
    return Cell::error(QStringLiteral("the stored result of %1 cannot be read").arg(cellName(row, col)));
}

struct Record {
    quint16 type = 0;
    QByteArray body;
};
// A record seen where the stream holds it, by a reader that keeps nothing of
// it once it has read the next.
struct RecordView {
    quint16 type = 0;
    QByteArrayView body;
};

// The records of a workbook stream, one after the other from an offset.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : stream_(stream), at_(at) {}
    // The next record; nothing at the stream's end or where a record would
    // run past it.
    std::optional<Record> next()
    {
        const std::optional<RecordView> r = nextView();
        if (!r)
            return std::nullopt;
        return Record{r->type, r->body.toByteArray()};
    }
    std::optional<RecordView> nextView()
    {
        if (at_ < 0 || at_ + 4 > stream_.size())
            return std::nullopt;
        const char* p = stream_.constData() + at_;
        const qsizetype length = u16(p + 2);
        if (at_ + 4 + length > stream_.size())
            return std::nullopt;
        at_ += 4 + length;
        return RecordView{u16(p), QByteArrayView(p + 4, length)};
    }
    // Where the next record starts.
    qsizetype at() const { return at_; }
    // The bytes of the stream from there on.
    qsizetype left() const { return stream_.size() - at_; }
    std::optional<Record> peek()
    {
        const qsizetype at = at_;
        auto r = next();
        at_ = at;
        return r;
    }

private:
    const QByteArray& stream_;
    qsizetype at_;
};

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kSheet = 0x0085;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kContinue = 0x003C;
// Records that may stand between a formula and the STRING of its text.
constexpr quint16 kSharedFormula = 0x04BC;
constexpr quint16 kArray = 0x0221;
constexpr quint16 kTable = 0x0236;

constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kFilePass = 0x002F;
// The workbooks formulas refer to (this one among them) and the list of
// sheets of theirs that a reference to another sheet names by its place.
constexpr quint16 kSupBook = 0x01AE;
constexpr quint16 kExternSheet = 0x0017;
// A defined name: a name for a formula, most often a reference.
constexpr quint16 kName = 0x0018;

// The bytes of a record and of the CONTINUE records after it, read in order
// as one. Where a text's characters run on into a CONTINUE, that record
// starts again with a flags byte that says how wide they are.
class Continued {
public:
    Continued(const QByteArray& body, Records& records) : part_(body), records_(records) {}

    // Whether the bytes have run out, here and in every CONTINUE after.
    bool atEnd() { return !more(); }
    // A little-endian number of `bytes` bytes; nothing where they run out.
    std::optional<quint32> number(int bytes)
    {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i) {
            if (!more())
                return std::nullopt;
            v |= quint32(quint8(part_[at_++])) << (8 * i);
        }
        return v;
    }
    bool skip(qint64 bytes)
    {
        while (bytes > 0) {
            if (!more())
                return false;
            const qint64 n = std::min<qint64>(bytes, part_.size() - at_);
            at_ += qsizetype(n);
            bytes -= n;
        }
        return true;
    }
    // `count` characters, one byte each or, where `wide`, two, after what
    // `out` holds. False where they run out: the text holds no more than the
    // bytes there are, whatever its count says.
    bool chars(quint32 count, bool wide, QString& out)
    {
        for (const qsizetype end = out.size() + qsizetype(count); out.size() < end;) {
            if (at_ >= part_.size()) {
                if (!next())
                    return false;
                const auto flags = number(1);
                if (!flags)
                    return false;
                wide = (*flags & 0x01) != 0;
                continue;
            }
            if (wide && at_ + 2 > part_.size())
                return false;
            out += wide ? QChar(u16(part_.constData() + at_)) : QChar(quint8(part_[at_]));
            at_ += wide ? 2 : 1;
        }
        return true;
    }

private:
    bool more()
    {
        while (at_ >= part_.size())
            if (!next())
                return false;
        return true;
    }
    bool next()
    {
        const auto r = records_.peek();
        if (!r || r->type != kContinue)
            return false;
        part_ = records_.next()->body;
        at_ = 0;
        return true;
    }

    QByteArray part_;
    qsizetype at_ = 0;
    Records& records_;
};

// A BIFF8 text from `at` in `body`: its count of `countBytes` bytes, a flags
// byte, its characters. Nothing when it is cut short.
std::optional<QString> unicodeText(const QByteArray& body, qsizetype at, int countBytes, Records& records)
{
    Continued in(body, records);
    if (!in.skip(at))
        return std::nullopt;
    const auto count = in.number(countBytes);
    const auto flags = in.number(1);
    QString text;
    if (!count || !flags || !in.chars(*count, (*flags & 0x01) != 0, text))
        return std::nullopt;
    return text;
}

// The table of texts: each text its count, flags, the count of its
// formatting runs and the size of its phonetic guide where the flags say,
// its characters, then those runs and that guide, which are passed over.
// The count of texts the table starts with is trusted for room no further
// than the bytes left could hold, three a text at the least; nothing when a
// text is cut short.
std::optional<SharedTexts> sharedTexts(const QByteArray& body, Records& records)
{
    Continued in(body, records);
    SharedTexts texts;
    if (body.size() >= 8)
        texts.reserve(std::min<qint64>(u32(body.constData() + 4), (body.size() + records.left()) / 3));
    if (!in.skip(8))
        return std::nullopt;
    QString text;  // each text in turn, in room kept from one to the next
    while (!in.atEnd()) {
        const auto count = in.number(2);
        const auto flags = in.number(1);
        if (!count || !flags)
            return std::nullopt;
        const auto runs = (*flags & 0x08) ? in.number(2) : std::optional<quint32>(0);
        const auto guide = (*flags & 0x04) ? in.number(4) : std::optional<quint32>(0);
        if (!runs || !guide)
            return std::nullopt;
        text.resize(0);
        if (!in.chars(*count, (*flags & 0x01) != 0, text) || !in.skip(4 * qint64(*runs)) || !in.skip(*guide))
            return std::nullopt;
        texts.append(text);
    }
    return texts;
}

// The name by which a BIFF5 workbook's code page is decoded.
QByteArray codePageName(quint16 codePage)
{
    switch (codePage) {
        case 367:
            return "US-ASCII";
        case 10000:
        case 32768:
            return "macintosh";
        case 32769:
            return "windows-1252";
        default:
            break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    return "CP" + QByteArray::number(codePage);
}

double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return rk & 0x01 ? value / 100 : value;
}

// Whether a record opens or closes what stands inside a sheet (a chart
// brings its own BOF and EOF), counting how deep the records after it stand.
template <typename R>
bool nesting(const R& r, int& depth)
{
    if (r.type == kBof)
        ++depth;
    else if (r.type == kEof)
        --depth;
    else
        return false;
    return true;
}

// Hands `each` the records of the sheet whose BOF `records` stands at (the
// sheet starting at `start`), each with where it starts, but those of a
// chart or other object that stands inside the sheet, until the sheet ends
// or `each` returns false. False where no sheet starts there: at the
// globals, or at no BOF.
template <typename Each>
bool eachOwnRecord(Records& records, qsizetype start, qsizetype globalsEnd, const Each& each)
{
    const auto bof = records.nextView();
    if (start < globalsEnd || !bof || bof->type != kBof)
        return false;
    int depth = 1;
    while (depth > 0) {
        const qsizetype at = records.at();
        const auto r = records.nextView();
        if (!r)
            break;
        if (nesting(*r, depth) || depth > 1)
            continue;
        if (!each(at, *r))
            break;
    }
    return true;
}

// The cells a record of a sheet keeps: none for one that holds no cell.
template <typename R>
qint64 cellsIn(const R& r)
{
    const qsizetype size = r.body.size();
    if (size < 4)
        return 0;
    switch (r.type) {
        case kLabelSst:
        case kRk:
            return size >= 10 ? 1 : 0;
        case kNumber:
            return size >= 14 ? 1 : 0;
        case kMulRk:
            // Each cell six bytes, then the last column.
            return std::max<qsizetype>(0, (size - 6) / 6);
        case kLabel:
        case kRString:
        case kBoolErr:
        case kFormula:
            return 1;
        default:
            return 0;
    }
}

// Refuses a sheet of more cells than a sheet may hold, or with a cell past
// its last column, before any cell is kept: counts what the records after
// its BOF would keep (a kept cell costs many times the six bytes that may
// give it).
void checkCells(Records records, const QString& path, const QString& sheetName)
{
    qint64 count = 0;
    int depth = 1;  // a chart's cells are not the sheet's
    while (depth > 0) {
        const auto r = records.next();
        if (!r)
            break;
        if (nesting(*r, depth))
            continue;
        const qint64 cells = depth == 1 ? cellsIn(*r) : 0;
        if (cells == 0)
            continue;
        if ((count += cells) > kMaxCells)
            throw Error(kTooLarge);
        const int row = u16(r->body.constData());
        const int col = u16(r->body.constData() + 2);
        if (col + cells > kColumns)
            unreadable(path, QStringLiteral("its sheet %1 names the cell %2, which is not within A1:IV65536.")
                                 .arg(sheetName, cellName(row, std::max(col, kColumns))));
    }
}

}  // namespace

QByteArray workbookStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        unreadable(path, f.errorString() + u'.');
    if (f.size() > kMaxFileSize)
        throw Error(kTooLarge);
    const QByteArray file = f.readAll();
    const QByteArray stream = cfb::compoundStream(file, {QStringLiteral("Workbook"), QStringLiteral("Book")}, path);
    if (stream.isEmpty())
        unreadable(path, QStringLiteral("it holds no workbook this program can read."));
    return stream;
}

Book::Book(QByteArray stream, const QString& path) : stream_(std::move(stream)), path_(path)
{
    // The globals: the BIFF version, the code page, the date system, the
    // table of texts, the number format of each cell format and where each
    // sheet starts.
    Records globals(stream_, 0);
    const auto bof = globals.next();
    if (!bof || bof->body.size() < 2)
        unreadable(path, QStringLiteral("its workbook stream is damaged."));
    const quint16 version = u16(bof->body.constData());
    if (bof->type != kBof || (version != 0x0600 && version != 0x0500))
        unreadable(path, QStringLiteral("it holds no workbook this program can read."));
    biff8_ = version == 0x0600;
    quint16 codePage = 1252;
    std::map<int, QString> codes;
    std::map<int, QByteArray> codeBytes;  // BIFF5's, in the code page
    std::vector<QByteArray> nameBytes;    // the same
    std::vector<int> formatOfCellFormat;
    // The globals end at their EOF, or where a writer left it out, before
    // the BOF of the first sheet after them.
    while (const auto r = globals.peek()) {
        if (r->type == kBof)
            break;
        globals.next();
        if (r->type == kEof)
            break;
        const QByteArray& b = r->body;
        switch (r->type) {
            case kFilePass:
                // What follows is scrambled by the password.
                unreadable(path, QStringLiteral("it is protected by a password; saved without one, it can be read."));
            case kCodePage:
                if (b.size() >= 2)
                    codePage = u16(b.constData());
                break;
            case kDateMode:
                if (b.size() >= 2)
                    from1904_ = u16(b.constData()) == 1;
                break;
            case kXf:
                if (b.size() >= 4)
                    formatOfCellFormat.push_back(u16(b.constData() + 2));
                break;
            case kFormat:
                if (biff8_ && b.size() >= 5) {
                    if (const auto code = unicodeText(b, 2, 2, globals))
                        codes[u16(b.constData())] = *code;
                } else if (!biff8_ && b.size() >= 3) {
                    codeBytes[u16(b.constData())] = b.mid(3, std::min<qsizetype>(quint8(b[2]), b.size() - 3));
                }
                break;
            case kSst:
                if (biff8_) {
                    auto texts = sharedTexts(b, globals);
                    if (!texts)
                        unreadable(path, QStringLiteral("its table of texts is damaged."));
                    shared_ = std::make_shared<const SharedTexts>(std::move(*texts));
                }
                break;
            case kSupBook:
                thisBook_.push_back(b.size() >= 4 && u16(b.constData() + 2) == 0x0401);
                break;
            case kName: {
                // Its flags, key, the count of its name's characters, the
                // count of its tokens, then (past 8 bytes) its name (BIFF8's
                // after a flags byte), then the tokens.
                const qsizetype record = globals.at() - 4 - b.size();
                qsizetype tokens = b.size();
                qsizetype count = 0;
                FormulaJudge::Book::Name name;
                if (b.size() >= 15) {
                    const int chars = quint8(b[3]);
                    const bool wide = biff8_ && (b[14] & 0x01);
                    const qsizetype from = biff8_ ? 15 : 14;
                    tokens = from + qsizetype(chars) * (wide ? 2 : 1);
                    count = u16(b.constData() + 4);
                    for (qsizetype at = from; at + (wide ? 2 : 1) <= std::min(tokens, b.size()); at += wide ? 2 : 1)
                        name.name += wide ? QChar(u16(b.constData() + at)) : QChar(quint8(b[at]));
                }
                if (tokens + count <= b.size()) {
                    name.tokens = record + 4 + tokens;
                    name.count = count;
                }
                definedNames_.push_back(std::move(name));
                break;
            }
            case kExternSheet:
                for (qsizetype at = 2; biff8_ && at + 6 <= b.size(); at += 6)
                    sheetList_.push_back(
                        {u16(b.constData() + at), u16(b.constData() + at + 2), u16(b.constData() + at + 4)});
                break;
            case kSheet: {
                if (b.size() < 7)
                    break;
                starts_.push_back(qsizetype(u32(b.constData())));
                const int count = quint8(b[6]);
                if (!biff8_) {
                    nameBytes.push_back(b.mid(7, std::min<qsizetype>(count, b.size() - 7)));
                    break;
                }
                QString name;
                const bool wide = b.size() > 7 && (quint8(b[7]) & 0x01) != 0;
                for (int i = 0; i < count && 8 + (i + 1) * (wide ? 2 : 1) <= b.size(); ++i)
                    name += wide ? QChar(u16(b.constData() + 8 + 2 * i)) : QChar(quint8(b[8 + i]));
                names_ << name;
                break;
            }
            default:
                break;
        }
    }
    globalsEnd_ = globals.at();  // past their last record, or where they cannot be read on
    if (!biff8_) {
        decoder_ = QStringDecoder(codePageName(codePage).constData());
        if (!decoder_.isValid())
            unreadable(path, QStringLiteral("its texts are written in a character set this program cannot read."));
        for (const QByteArray& name : nameBytes)
            names_ << decoded(name);
        for (const auto& [id, bytes] : codeBytes)
            codes[id] = decoded(bytes);
    }
    formats_ = CellFormats(formatOfCellFormat, codes);
}

QString Book::decoded(QByteArrayView bytes) const
{
    decoder_.resetState();
    return decoder_.decode(bytes);
}

std::map<CellAt, Cell> Book::cells(int index) const
{
    const QString& sheetName = names_.at(index);
    // A number in the format of its cell format, as the .xlsx reader reads one.
    // A number no sheet can show (infinite, or not a number) is the error
    // a sheet shows for it.
    auto number = [&](double value, quint16 cellFormat) {
        return std::isfinite(value) ? formats_.of(cellFormat).cell(value, from1904_)
                                    : Cell::error(errorText(kNumError));
    };
    std::map<CellAt, Cell> cells;
    // A sheet starts past the globals; at their own BOF it would read as a
    // sheet with nothing in it.
    const qsizetype start = starts_[std::size_t(index)];
    Records records(stream_, start);
    const auto sheetBof = records.next();
    if (start < globalsEnd_ || !sheetBof || sheetBof->type != kBof)
        unreadable(path_, QStringLiteral("its sheet %1 is damaged.").arg(sheetName));
    checkCells(records, path_, sheetName);
    auto text = [&](const QByteArray& body, qsizetype at) { return textIn(body, at, records.at()); };
    int depth = 1;  // a chart inside the sheet brings its own BOF and EOF
    std::optional<CellAt> awaitingText;
    // The cells of the map stay where they are as others are added, so each
    // formula's is kept rather than searched for again once the sheet is read.
    std::vector<Cell*> formulas;
    struct StoredNumber {
        CellAt at;
        qsizetype record;  // where its record starts
        Cell* cell;
    };
    std::vector<StoredNumber> storedNumbers;
    while (depth > 0) {
        const auto r = records.next();
        if (!r)
            break;
        if (awaitingText && r->type != kSharedFormula && r->type != kArray && r->type != kTable) {
            const auto [row, col] = *awaitingText;
            awaitingText.reset();
            if (r->type == kString) {
                const std::optional<QString> result = text(r->body, 0);
                cells[{row, col}] = result ? Cell::text(*result) : unreadableResult(row, col);
                continue;
            }
            cells[{row, col}] = unreadableResult(row, col);
        }
        if (nesting(*r, depth))
            continue;
        if (depth > 1 || cellsIn(*r) == 0)
            continue;
        const char* b = r->body.constData();
        const int row = u16(b);
        const int col = u16(b + 2);
        switch (r->type) {
            case kLabelSst:
                cells[{row, col}] = Cell::sharedText(shared_, u32(b + 6));
                continue;
            case kLabel:
            case kRString: {
                const std::optional<QString> t = text(r->body, 6);
                cells[{row, col}] =
                    t ? Cell::text(*t)
                      : Cell::error(QStringLiteral("the text of %1 cannot be read").arg(cellName(row, col)));
                continue;
            }
            case kNumber: {
                double value = 0;
                std::memcpy(&value, b + 6, 8);
                cells[{row, col}] = number(value, u16(b + 4));
                continue;
            }
            case kRk:
                cells[{row, col}] = number(rkValue(u32(b + 6)), u16(b + 4));
                continue;
            case kMulRk:
                // Cells side by side from `col`, each its cell format and RK
                // value, then the last column.
                for (qsizetype at = 4, c = col; at + 6 + 2 <= r->body.size(); at += 6, ++c)
                    cells[{row, int(c)}] = number(rkValue(u32(b + at + 2)), u16(b + at));
                continue;
            case kBoolErr:
                if (r->body.size() < 8)
                    cells[{row, col}] = unreadableResult(row, col);
                else if (b[7] != 0)
                    cells[{row, col}] = Cell::error(errorText(quint8(b[6])));
                else
                    cells[{row, col}] = Cell::boolean(b[6] != 0);
                continue;
            case kFormula:
                break;
            default:
                continue;
        }
        Cell& formula = cells[{row, col}];
        formulas.push_back(&formula);
        if (r->body.size() < 20) {
            formula = unreadableResult(row, col);
            continue;
        }
        const char* result = b + 6;
        if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
            switch (quint8(result[0])) {
                case 0:
                    awaitingText = CellAt{row, col};
                    break;
                case 1:
                    formula = Cell::boolean(result[2] != 0);
                    break;
                case 2:
                    formula = Cell::error(errorText(quint8(result[2])));
                    break;
                case 3:
                    formula = Cell::text(QString());
                    break;
                default:
                    formula = unreadableResult(row, col);
                    break;
            }
            continue;
        }
        double value = 0;
        std::memcpy(&value, result, 8);
        if (!std::isfinite(value)) {
            formula = unreadableResult(row, col);
            continue;
        }
        formula = Cell::number(value);
        storedNumbers.push_back({{row, col}, records.at() - 4 - r->body.size(), &formula});
    }
    if (awaitingText)
        cells[*awaitingText] = unreadableResult(awaitingText->first, awaitingText->second);
    // A writer that keeps no text result in .xls stores a number for it (0),
    // which is no value the sheet shows: where the formula cannot give that
    // number, the cell says so. Judged once the whole sheet is read, since a
    // shared formula's tokens follow its first cell.
    // Where it can give only an error, the number is no result of it.
    FormulaJudge judge(judgeBook([this]() -> std::optional<bool> { return keepsTexts(); }));
    for (const auto& [at, record, cell] : storedNumbers) {
        const double stored = cell->numberValue;
        switch (judge.judgeStored(index, at.first, at.second, record, stored)) {
            case FormulaJudge::Stored::ForText:
                *cell = Cell::numberForText(at.first, at.second, stored);
                break;
            case FormulaJudge::Stored::ForError:
                *cell = Cell::noResult(at.first, at.second);
                break;
            case FormulaJudge::Stored::ForBlank:
                *cell = Cell::text(QString());  // as a writer that keeps it stores it
                break;
            case FormulaJudge::Stored::Value:
                break;
        }
    }
    for (Cell* c : formulas)
        if (c->formula == Cell::Formula::None)
            c->formula = Cell::Formula::Result;
    return cells;
}

std::optional<QString> Book::textIn(const QByteArray& body, qsizetype at, qsizetype next) const
{
    if (biff8_) {
        Records records(stream_, next);
        return unicodeText(body, at, 2, records);
    }
    if (at + 2 > body.size())
        return std::nullopt;
    const int count = u16(body.constData() + at);
    if (at + 2 + count > body.size())
        return std::nullopt;
    return decoded(QByteArrayView(body).sliced(at + 2, count));
}

std::optional<qint64> Book::sharedIndex(qsizetype record) const
{
    if (record < 0 || record + 14 > stream_.size() || u16(stream_.constData() + record) != kLabelSst ||
        u16(stream_.constData() + record + 2) < 10)
        return std::nullopt;
    // A place past what the table holds is no text of it, whatever the
    // record says: nothing is ever sized by it.
    const qint64 index = u32(stream_.constData() + record + 10);
    if (!shared_ || index >= shared_->size())
        return std::nullopt;
    return index;
}

std::optional<QString> Book::textOf(qsizetype record) const
{
    if (const std::optional<qint64> index = sharedIndex(record))
        return shared_->at(*index);
    Records records(stream_, record);
    auto r = records.next();
    if (!r)
        return std::nullopt;
    switch (r->type) {
        case kLabel:
        case kRString:
            return textIn(r->body, 6, records.at());
        case kFormula:
            // The text of its result in the STRING record after it, past
            // the records of its shared or array formula.
            while ((r = records.next()) && (r->type == kSharedFormula || r->type == kArray || r->type == kTable)) {
            }
            if (r && r->type == kString)
                return textIn(r->body, 0, records.at());
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<int> Book::sheetOf(quint16 entry) const
{
    if (entry >= sheetList_.size())
        return std::nullopt;
    const auto [book, first, last] = sheetList_[entry];
    if (book >= thisBook_.size() || !thisBook_[book] || first != last || first >= starts_.size())
        return std::nullopt;
    return first;
}

FormulaJudge::Book Book::judgeBook(std::function<std::optional<bool>()> keepsTexts) const
{
    // The texts of the table are folded once each, however many cells and
    // formulas give them, and kept by place: what is kept is sized by the
    // texts given, never by the table.
    auto folded = std::make_shared<std::map<qint64, QString>>();
    const auto foldedText = [this, folded](qsizetype record) -> std::optional<QString> {
        const std::optional<qint64> index = sharedIndex(record);
        if (!index) {
            std::optional<QString> text = textOf(record);
            return text ? std::optional<QString>(caseFolded(std::move(*text))) : std::nullopt;
        }
        const auto [kept, added] = folded->try_emplace(*index);
        if (added)
            kept->second = caseFolded(shared_->at(*index));
        return kept->second;
    };
    return {stream_,
            biff8_,
            int(starts_.size()),
            [this](int sheet) { return formulaCells(sheet); },
            [this](quint16 entry) { return sheetOf(entry); },
            definedNames_,
            foldedText,
            [this](qsizetype record) { return sharedIndex(record); },
            std::move(keepsTexts)};
}

bool Book::keepsTexts() const
{
    if (keepsTexts_)
        return *keepsTexts_;
    // Each sheet's formulas, record by record: `each` is given each FORMULA
    // record with where it starts and, where a text result of it follows,
    // the STRING record of that text and where the record after it starts;
    // false from it ends the walk.
    using Each = std::function<bool(int, const RecordView&, qsizetype, const RecordView*, qsizetype)>;
    const auto formulas = [this](const Each& each) {
        for (std::size_t sheet = 0; sheet < starts_.size(); ++sheet) {
            const qsizetype start = starts_[sheet];
            Records records(stream_, start);
            std::optional<std::pair<RecordView, qsizetype>> formula;  // whose text result may follow
            bool ended = false;
            const bool read = eachOwnRecord(records, start, globalsEnd_, [&](qsizetype at, const RecordView& r) {
                if (formula && (r.type == kSharedFormula || r.type == kArray || r.type == kTable))
                    return true;
                if (formula) {
                    const bool text = r.type == kString;
                    if (!each(int(sheet), formula->first, formula->second, text ? &r : nullptr, records.at())) {
                        ended = true;
                        return false;
                    }
                    formula.reset();
                    if (text)
                        return true;
                }
                if (r.type == kFormula && r.body.size() >= 14)
                    formula = std::pair(r, at);
                return true;
            });
            if (ended || (read && formula && !each(int(sheet), formula->first, formula->second, nullptr, records.at())))
                return;
        }
    };
    const auto textResult = [](const RecordView& f) {
        return f.body[6] == 0 && quint8(f.body[12]) == 0xFF && quint8(f.body[13]) == 0xFF;
    };
    // Only a kept text that shows something counts: a writer may keep the
    // empty text, or spaces, and store every other text as 0.
    bool shown = false;
    formulas([&](int, const RecordView& f, qsizetype, const RecordView* string, qsizetype next) {
        if (!string || !textResult(f))
            return true;
        const std::optional<QString> text = textIn(string->body.toByteArray(), 0, next);
        shown = text && !text->trimmed().isEmpty();
        return !shown;
    });
    bool keeps = shown;
    if (keeps) {
        // A formula the judge knows gives such a text, stored as a number,
        // shows that the writer drops them, whatever else the book keeps.
        // That judge is asked nothing about blanks: what it would judge
        // otherwise under one answer is no part of the other.
        FormulaJudge judge(judgeBook([] { return std::optional<bool>(); }));
        formulas([&](int sheet, const RecordView& f, qsizetype record, const RecordView*, qsizetype) {
            if (quint8(f.body[12]) == 0xFF && quint8(f.body[13]) == 0xFF)
                return true;  // no number
            double stored = 0;
            std::memcpy(&stored, f.body.data() + 6, 8);
            if (std::isfinite(stored) &&
                judge.givesShownText(sheet, u16(f.body.data()), u16(f.body.data() + 2), record, stored))
                keeps = false;
            return keeps;
        });
    }
    keepsTexts_ = keeps;
    return keeps;
}

SheetCells Book::formulaCells(int index) const
{
    SheetCells cells;
    const qsizetype start = starts_[std::size_t(index)];
    Records records(stream_, start);
    qint64 count = 0;
    // A chart's cells are not the sheet's.
    const bool read = eachOwnRecord(records, start, globalsEnd_, [&](qsizetype at, const RecordView& r) {
        const QByteArrayView body = r.body;
        if (r.type == kSharedFormula || r.type == kArray) {
            // The range's first row, last row, first column, last column,
            // then (past flags) the count of the parsed tokens and the tokens.
            const bool shared = r.type == kSharedFormula;
            const qsizetype countAt = shared ? 8 : 12;
            if (body.size() >= countAt + 2 && countAt + 2 + u16(body.constData() + countAt) <= body.size())
                cells.addRange(u16(body.constData()), quint8(body[4]), at + 4 + countAt + 2,
                               u16(body.constData() + countAt),
                               shared ? SheetCells::Range::Shared : SheetCells::Range::Array);
            return true;
        }
        const qint64 kept = cellsIn(r);
        if (kept == 0)
            return true;
        if ((count += kept) > kMaxCells)
            return false;
        const int row = u16(body.constData());
        const int col = u16(body.constData() + 2);
        using Holds = SheetCells::Holds;
        switch (r.type) {
            case kLabelSst:
            case kLabel:
            case kRString:
                cells.add(row, col, Holds::Text, at);
                break;
            case kNumber: {
                double value = 0;
                std::memcpy(&value, body.constData() + 6, 8);
                if (std::isfinite(value))
                    cells.addValue(row, col, Holds::Number, value);
                else
                    cells.add(row, col, Holds::Error);  // what a sheet shows for it
                break;
            }
            case kRk:
                cells.addValue(row, col, Holds::Number, rkValue(u32(body.constData() + 6)));
                break;
            case kMulRk:
                for (qint64 c = 0; c < kept; ++c)
                    cells.addValue(row, col + int(c), Holds::Number, rkValue(u32(body.constData() + 6 + 6 * c)));
                break;
            case kBoolErr:
                if (body.size() >= 8 && body[7] == 0)
                    cells.addValue(row, col, Holds::Truth, body[6] != 0 ? 1 : 0);
                else
                    cells.add(row, col, Holds::Error);
                break;
            case kFormula:
                cells.add(row, col, Holds::Formula, at);
                break;
            default:
                break;
        }
        return true;
    });
    if (!read || count > kMaxCells) {
        cells.unknown();  // a sheet of too many cells is refused when it is read
        return cells;
    }
    cells.finish();
    return cells;
}

}  // namespace excel::biff
