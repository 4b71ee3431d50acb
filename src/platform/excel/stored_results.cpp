#include "platform/excel/stored_results.h"

#include <QByteArrayView>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace excel::biff {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastSectorId = 0xFFFFFFFA;  // ids from here on mark no sector
// The most a binary workbook may weigh before it is refused unread.
constexpr qint64 kMaxFileSize = 4 * kMaxPartSize;

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The sectors of a compound file and the chains through them.
class Container {
public:
    Container(const QByteArray& file, const QString& path) : file_(file), path_(path)
    {
        if (file.size() < 512)
            cutShort();
        if (!file.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            unreadable(path_, QStringLiteral("its file header is not an Excel workbook's."));
        const char* h = file.constData();
        const int shift = u16(h + 30);
        if ((shift != 9 && shift != 12) || u16(h + 32) != 6)
            unreadable(path_, QStringLiteral("its file header gives a block size no workbook has."));
        sectorSize_ = 1 << shift;
        sectorCount_ = quint32((file.size() - 1) / sectorSize_);  // the header takes the first
        miniCutoff_ = u32(h + 56);
        // The FAT's own sectors: the first 109 in the header, the rest along
        // the DIFAT chain.
        const quint32 fatCount = u32(h + 44);
        if (fatCount > sectorCount_)
            cutShort();
        std::vector<quint32> fatSectors;
        for (quint32 i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(h + 76 + 4 * i));
        // A sector holds a part of the FAT or of the DIFAT once: a FAT that
        // lists one sector over and over would index far more sectors than
        // the file holds, and make a chain through it as long.
        std::vector<bool> taken(sectorCount_, false);
        auto take = [&](quint32 id) {
            if (id < sectorCount_) {
                if (taken[id])
                    bad();
                taken[id] = true;
            }
            return sector(id);
        };
        quint32 difat = u32(h + 68);
        while (fatSectors.size() < fatCount) {
            const QByteArray s = take(difat);
            const int perSector = sectorSize_ / 4 - 1;
            for (int i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(s.constData() + 4 * i));
            difat = u32(s.constData() + 4 * perSector);
        }
        for (const quint32 id : fatSectors) {
            const QByteArray s = take(id);
            for (int i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(u32(s.constData() + 4 * i));
        }
        directory_ = sectorChain(u32(h + 48));
        miniFatStart_ = u32(h + 60);
    }

    // The first of `names` found at the top of the root storage (one of the
    // same name inside an embedded object is another workbook's), or, where
    // the tree of the root's children holds none of them, the first stream
    // of those names the directory lists.
    QByteArray stream(const QStringList& names)
    {
        const qsizetype entries = directory_.size() / 128;
        if (entries == 0)
            bad();
        std::vector<std::optional<qsizetype>> inTree(std::size_t(names.size()));
        std::vector<bool> seen(std::size_t(entries), false);
        std::vector<quint32> pending = {u32(directory_.constData() + 76)};
        while (!pending.empty()) {
            const quint32 id = pending.back();
            pending.pop_back();
            if (id >= quint32(entries) || seen[id])
                continue;
            seen[id] = true;
            const char* e = directory_.constData() + 128 * qsizetype(id);
            for (qsizetype n = 0; n < names.size(); ++n)
                if (!inTree[std::size_t(n)] && named(e, names[n]))
                    inTree[std::size_t(n)] = id;
            pending.push_back(u32(e + 68));  // left sibling
            pending.push_back(u32(e + 72));  // right sibling
        }
        std::optional<qsizetype> found;
        for (const auto& id : inTree)
            if (!found)
                found = id;
        for (qsizetype n = 0; n < names.size() && !found; ++n)
            for (qsizetype i = 1; i < entries && !found; ++i)
                if (named(directory_.constData() + 128 * i, names[n]))
                    found = i;
        if (!found)
            return {};
        const char* e = directory_.constData() + 128 * *found;
        const quint32 start = u32(e + 116);
        const qint64 size = u32(e + 120);
        if (size > file_.size())
            cutShort();
        QByteArray data;
        if (size < miniCutoff_) {
            const char* root = directory_.constData();
            const QByteArray miniStream = sectorChain(u32(root + 116));
            std::vector<quint32> miniFat;
            const QByteArray miniFatBytes = sectorChain(miniFatStart_);
            for (qsizetype k = 0; k + 4 <= miniFatBytes.size(); k += 4)
                miniFat.push_back(u32(miniFatBytes.constData() + k));
            data = chain(start, miniFat, 64, [&](quint32 id) {
                if ((qint64(id) + 1) * 64 > miniStream.size())
                    bad();
                return QByteArrayView(miniStream).sliced(qsizetype(id) * 64, 64);
            });
        } else {
            data = sectorChain(start);
        }
        if (data.size() < size)
            bad();
        data.truncate(qsizetype(size));
        return data;
    }

private:
    [[noreturn]] void bad() const { unreadable(path_, QStringLiteral("its compound file is damaged.")); }
    [[noreturn]] void cutShort() const
    {
        unreadable(path_, QStringLiteral("it ends before the parts its own index lists; it may have been cut short."));
    }

    static bool named(const char* e, const QString& name)
    {
        const int nameBytes = u16(e + 64);
        return e[66] == 2 && nameBytes >= 2 && nameBytes <= 64 &&
               QString::fromUtf16(reinterpret_cast<const char16_t*>(e), (nameBytes - 2) / 2)
                       .compare(name, Qt::CaseInsensitive) == 0;
    }

    // A sector's bytes as the file holds them: the last one of the file may
    // be cut short.
    QByteArrayView held(quint32 id) const
    {
        if (id >= kLastSectorId)
            bad();
        if (id >= sectorCount_)
            cutShort();
        const qsizetype at = (qsizetype(id) + 1) * sectorSize_;
        return QByteArrayView(file_).sliced(at, std::min<qsizetype>(sectorSize_, file_.size() - at));
    }

    // A sector, what the file does not hold of it as zeros.
    QByteArray sector(quint32 id) const
    {
        QByteArray s = held(id).toByteArray();
        s.append(QByteArray(sectorSize_ - s.size(), '\0'));
        return s;
    }

    // The sectors of a chain through the FAT.
    QByteArray sectorChain(quint32 id) const
    {
        return chain(id, fat_, sectorSize_, [this](quint32 at) { return held(at); });
    }

    // The units of a chain in order, each `size` bytes (what `at` does not
    // hold of one as zeros). A chain holds each unit once, so never more
    // than the file holds: a unit met again is a loop, however long the
    // table that leads round it, and a chain that leaves the table is damage
    // too. The chain is followed to its end before any of it is copied, so
    // a large stream is copied once, into room made for it whole.
    template <typename At>
    QByteArray chain(quint32 id, const std::vector<quint32>& table, int size, At at) const
    {
        std::vector<quint32> ids;
        std::vector<bool> met(table.size(), false);
        while (id != kEndOfChain) {
            if (id >= kLastSectorId)
                bad();
            at(id);  // refuses a unit the file does not hold
            if (id >= table.size() || met[id])
                bad();
            met[id] = true;
            ids.push_back(id);
            id = table[id];
        }
        QByteArray out;
        out.reserve(qsizetype(ids.size()) * size);
        for (const quint32 unit : ids) {
            const QByteArrayView bytes = at(unit);
            out.append(bytes);
            out.append(size - bytes.size(), '\0');
        }
        return out;
    }

    const QByteArray& file_;
    QString path_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
    quint32 miniFatStart_ = kEndOfChain;
    std::vector<quint32> fat_;
    QByteArray directory_;
};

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
        case 0x24:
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

// The records of a workbook stream, one after the other from an offset.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : stream_(stream), at_(at) {}
    // The next record; nothing at the stream's end or where a record would
    // run past it.
    std::optional<Record> next()
    {
        if (at_ < 0 || at_ + 4 > stream_.size())
            return std::nullopt;
        const char* p = stream_.constData() + at_;
        const qsizetype length = u16(p + 2);
        if (at_ + 4 + length > stream_.size())
            return std::nullopt;
        Record r{u16(p), stream_.mid(at_ + 4, length)};
        at_ += 4 + length;
        return r;
    }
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

// The characters of a BIFF8 string from `at` in `body`, going on into the
// CONTINUE records that follow when it is longer than its record; each
// CONTINUE starts again with the flags byte. Nothing when it is cut short.
std::optional<QString> unicodeChars(const QByteArray& body, qsizetype at, int count, Records& records)
{
    QString out;
    QByteArray part = body;
    while (true) {
        if (at >= part.size())
            return std::nullopt;
        const bool wide = (quint8(part[at]) & 0x01) != 0;
        ++at;
        while (out.size() < count && at + (wide ? 2 : 1) <= part.size()) {
            out += wide ? QChar(u16(part.constData() + at)) : QChar(quint8(part[at]));
            at += wide ? 2 : 1;
        }
        if (out.size() == count)
            return out;
        const auto more = records.peek();
        if (!more || more->type != kContinue)
            return std::nullopt;
        part = records.next()->body;
        at = 0;
    }
}

struct SheetEntry {
    qsizetype offset = 0;
    QString name;
};

// The number an RK value packs into 32 bits: a whole number in the upper 30
// bits, or the upper 30 bits of a double, either of them a hundred times
// the value when the lowest bit is set.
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

}  // namespace

QByteArray compoundStream(const QByteArray& file, const QString& name, const QString& path)
{
    return Container(file, path).stream({name});
}

QByteArray workbookStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        unreadable(path, f.errorString() + u'.');
    if (f.size() > kMaxFileSize)
        throw Error(kTooLarge);
    const QByteArray file = f.readAll();
    Container container(file, path);
    const QByteArray stream = container.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (stream.isEmpty())
        unreadable(path, QStringLiteral("it holds no workbook this program can read."));
    return stream;
}

std::pair<QByteArray, QByteArray> compoundFileAround(const QString& streamName, const QByteArray& stream,
                                                     int sectorShift)
{
    constexpr quint32 kFree = 0xFFFFFFFF;
    constexpr quint32 kFatSector = 0xFFFFFFFD;
    const int sectorSize = 1 << sectorShift;
    const quint32 perSector = quint32(sectorSize / 4);
    const bool mini = stream.size() < 4096;
    auto sectorsOf = [](qsizetype bytes, int size) { return quint32((bytes + size - 1) / size); };

    // Sectors in order: the data (the stream, or the mini stream holding
    // it), the mini FAT, the directory, the FAT. The stream is not copied:
    // what comes after it starts with the zeros that fill its last sector.
    QByteArray miniFat;
    qsizetype dataSize = stream.size();
    if (mini) {
        const quint32 miniSectors = sectorsOf(stream.size(), 64);
        for (quint32 i = 0; i < miniSectors; ++i) {
            miniFat.append(4, '\0');
            qToLittleEndian(i + 1 < miniSectors ? i + 1 : kEndOfChain, miniFat.data() + 4 * i);
        }
        dataSize = qsizetype(miniSectors) * 64;
        miniFat.append(QByteArray((sectorSize - miniFat.size() % sectorSize) % sectorSize, char(0xFF)));
    }
    const quint32 dataSectors = sectorsOf(dataSize, sectorSize);
    const QByteArray padding(qsizetype(dataSectors) * sectorSize - stream.size(), '\0');
    const quint32 miniFatSectors = sectorsOf(miniFat.size(), sectorSize);
    const quint32 dirSector = dataSectors + miniFatSectors;
    quint32 fatSectors = 1;
    while (dirSector + 1 + fatSectors > fatSectors * perSector)
        ++fatSectors;
    if (fatSectors > 109)
        throw Error(kTooLarge);  // past what the header alone indexes

    std::vector<quint32> fat;
    auto chain = [&](quint32 first, quint32 count) {
        for (quint32 i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? first + i + 1 : kEndOfChain);
    };
    chain(0, dataSectors);
    chain(dataSectors, miniFatSectors);
    chain(dirSector, 1);
    fat.insert(fat.end(), fatSectors, kFatSector);
    fat.resize(std::size_t(fatSectors) * perSector, kFree);
    QByteArray fatBytes(qsizetype(fat.size()) * 4, '\0');
    for (std::size_t i = 0; i < fat.size(); ++i)
        qToLittleEndian(fat[i], fatBytes.data() + 4 * i);

    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian(name.at(i).unicode(), e.data() + 2 * i);
        qToLittleEndian(quint16((name.size() + 1) * 2), e.data() + 64);
        e[66] = char(type);
        e[67] = char(1);  // black
        qToLittleEndian(kFree, e.data() + 68);
        qToLittleEndian(kFree, e.data() + 72);
        qToLittleEndian(child, e.data() + 76);
        qToLittleEndian(start, e.data() + 116);
        qToLittleEndian(size, e.data() + 120);
        return e;
    };
    QByteArray directory =
        entry(QStringLiteral("Root Entry"), 5, 1, mini ? 0 : kEndOfChain, mini ? sectorsOf(stream.size(), 64) * 64 : 0);
    directory += entry(streamName, 2, kFree, 0, quint32(stream.size()));
    while (directory.size() < sectorSize) {
        QByteArray empty(128, '\0');
        for (int k = 68; k < 80; k += 4)
            qToLittleEndian(kFree, empty.data() + k);
        directory += empty;
    }

    QByteArray header(sectorSize, '\0');
    const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    std::memcpy(header.data(), signature.constData(), 8);
    auto set16 = [&](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
    auto set32 = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    set16(24, 0x003E);
    set16(26, sectorShift == 12 ? 4 : 3);
    set16(28, 0xFFFE);
    set16(30, quint16(sectorShift));
    set16(32, 6);
    set32(40, sectorShift == 12 ? 1 : 0);  // directory sectors, counted from version 4 on
    set32(44, fatSectors);
    set32(48, dirSector);
    set32(56, 4096);
    set32(60, mini ? dataSectors : kEndOfChain);
    set32(64, miniFatSectors);
    set32(68, kEndOfChain);
    set32(72, 0);
    for (int i = 0; i < 109; ++i)
        set32(76 + 4 * i, quint32(i) < fatSectors ? dirSector + 1 + quint32(i) : kFree);
    return {header, padding + miniFat + directory + fatBytes};
}

QByteArray compoundFile(const QString& streamName, const QByteArray& stream, int sectorShift)
{
    const auto [before, after] = compoundFileAround(streamName, stream, sectorShift);
    return before + stream + after;
}

std::map<CellAt, Cell> sheetCells(const QByteArray& stream, const QString& path, const QString& sheetName,
                                  int sheetIndex)
{
    // The globals: the BIFF version, the date system, the number format of
    // each cell format and where each sheet starts.
    Records globals(stream, 0);
    const auto bof = globals.next();
    if (!bof || bof->type != kBof || bof->body.size() < 2)
        unreadable(path, QStringLiteral("its workbook stream is damaged."));
    const quint16 version = u16(bof->body.constData());
    const bool biff8 = version == 0x0600;
    if (!biff8 && version != 0x0500)
        return {};
    std::vector<SheetEntry> sheets;
    std::map<int, QString> codes;
    std::vector<int> formatOfCellFormat;
    bool from1904 = false;
    while (const auto r = globals.next()) {
        if (r->type == kEof)
            break;
        const QByteArray& b = r->body;
        if (r->type == kDateMode && b.size() >= 2) {
            from1904 = u16(b.constData()) == 1;
            continue;
        }
        if (r->type == kXf && b.size() >= 4) {
            formatOfCellFormat.push_back(u16(b.constData() + 2));
            continue;
        }
        if (r->type == kFormat && b.size() >= 3) {
            const int id = u16(b.constData());
            if (biff8 && b.size() >= 5) {
                if (const auto code = unicodeChars(b, 4, u16(b.constData() + 2), globals))
                    codes[id] = *code;
            } else if (!biff8) {
                codes[id] = QString::fromLatin1(b.constData() + 3, std::min<qsizetype>(quint8(b[2]), b.size() - 3));
            }
            continue;
        }
        if (r->type != kSheet || b.size() < 8)
            continue;
        SheetEntry s;
        s.offset = qsizetype(u32(b.constData()));
        const int count = quint8(b[6]);
        if (biff8) {
            const bool wide = (quint8(b[7]) & 0x01) != 0;
            for (int i = 0; i < count && 8 + (i + 1) * (wide ? 2 : 1) <= b.size(); ++i)
                s.name += wide ? QChar(u16(b.constData() + 8 + 2 * i)) : QChar(quint8(b[8 + i]));
        } else {
            s.name = QString::fromLatin1(b.constData() + 7, std::min<qsizetype>(count, b.size() - 7));
        }
        sheets.push_back(s);
    }
    std::vector<NumberFormat> formats;
    formats.reserve(formatOfCellFormat.size());
    for (const int id : formatOfCellFormat) {
        const auto code = codes.find(id);
        formats.emplace_back(id, code == codes.end() ? QString() : code->second);
    }
    // A number in the format of its cell format, as the .xlsx reader reads one.
    auto number = [&](double value, quint16 cellFormat) {
        return cellFormat < formats.size() ? formats[cellFormat].cell(value, from1904) : Cell::number(value);
    };
    const SheetEntry* chosen = nullptr;
    for (const SheetEntry& s : sheets)
        if (s.name == sheetName)
            chosen = &s;
    if (!chosen && sheetIndex >= 0 && std::size_t(sheetIndex) < sheets.size())
        chosen = &sheets[std::size_t(sheetIndex)];
    if (!chosen)
        unreadable(path, QStringLiteral("its sheet %1 is damaged.").arg(sheetName));

    std::map<CellAt, Cell> cells;
    Records records(stream, chosen->offset);
    const auto sheetBof = records.next();
    if (!sheetBof || sheetBof->type != kBof)
        unreadable(path, QStringLiteral("its sheet %1 is damaged.").arg(sheetName));
    int depth = 1;  // a chart inside the sheet brings its own BOF and EOF
    std::optional<CellAt> awaitingText;
    std::vector<CellAt> formulas;
    while (depth > 0) {
        const auto r = records.next();
        if (!r)
            break;
        if (awaitingText && r->type != kSharedFormula && r->type != kArray && r->type != kTable) {
            const auto [row, col] = *awaitingText;
            awaitingText.reset();
            if (r->type == kString && r->body.size() >= 2) {
                const int count = u16(r->body.constData());
                const std::optional<QString> text =
                    biff8 ? unicodeChars(r->body, 2, count, records)
                          : (r->body.size() >= 2 + count
                                 ? std::optional<QString>(QString::fromLatin1(r->body.constData() + 2, count))
                                 : std::nullopt);
                cells[{row, col}] = text ? Cell::text(*text) : unreadableResult(row, col);
                continue;
            }
            cells[{row, col}] = unreadableResult(row, col);
        }
        if (r->type == kBof) {
            ++depth;
            continue;
        }
        if (r->type == kEof) {
            --depth;
            continue;
        }
        if (depth > 1 || r->body.size() < 4)
            continue;
        const char* b = r->body.constData();
        const int row = u16(b);
        const int col = u16(b + 2);
        if (r->type == kNumber && r->body.size() >= 14) {
            double value = 0;
            std::memcpy(&value, b + 6, 8);
            if (std::isfinite(value))
                cells[{row, col}] = number(value, u16(b + 4));
            continue;
        }
        if (r->type == kRk && r->body.size() >= 10) {
            cells[{row, col}] = number(rkValue(u32(b + 6)), u16(b + 4));
            continue;
        }
        if (r->type == kMulRk) {
            // Cells side by side from `col`, each its cell format and RK
            // value, then the last column.
            for (qsizetype at = 4, c = col; at + 6 + 2 <= r->body.size(); at += 6, ++c)
                cells[{row, int(c)}] = number(rkValue(u32(b + at + 2)), u16(b + at));
            continue;
        }
        if (r->type != kFormula && r->type != kBoolErr)
            continue;
        if (r->type == kBoolErr) {
            if (r->body.size() < 8)
                cells[{row, col}] = unreadableResult(row, col);
            else if (b[7] != 0)
                cells[{row, col}] = Cell::error(errorText(quint8(b[6])));
            else
                cells[{row, col}] = Cell::boolean(b[6] != 0);
            continue;
        }
        formulas.push_back({row, col});
        if (r->body.size() < 20) {
            cells[{row, col}] = unreadableResult(row, col);
            continue;
        }
        const char* result = b + 6;
        if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
            switch (quint8(result[0])) {
                case 0:
                    awaitingText = CellAt{row, col};
                    break;
                case 1:
                    cells[{row, col}] = Cell::boolean(result[2] != 0);
                    break;
                case 2:
                    cells[{row, col}] = Cell::error(errorText(quint8(result[2])));
                    break;
                case 3:
                    cells[{row, col}] = Cell::text(QString());
                    break;
                default:
                    cells[{row, col}] = unreadableResult(row, col);
                    break;
            }
            continue;
        }
        double value = 0;
        std::memcpy(&value, result, 8);
        cells[{row, col}] = std::isfinite(value) ? Cell::number(value) : unreadableResult(row, col);
    }
    if (awaitingText)
        cells[*awaitingText] = unreadableResult(awaitingText->first, awaitingText->second);
    for (const CellAt& at : formulas)
        cells[at].formula = Cell::Formula::Result;
    return cells;
}

}  // namespace excel::biff
