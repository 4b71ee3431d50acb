/*
 * Turns cell calls into BIFF records and wraps the finished stream in a compound file. Cell calls
 * append complete records to the newest sheet, so a sheet has to be started first, while texts,
 * number formats and cell XFs are collected for the whole book and written when the stream is put
 * together. Building the stream changes no state, so it can be repeated. The functions for whole
 * containers settle their sector counts before writing, because header, FAT and directory refer to
 * sectors by number.
 */
#include "support/xls_writer.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace test {

namespace {

// Low byte first whatever the host's own order: 0x0809 is appended as 09 08.
void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// Overwrites in place where put32() appends, so the array must already reach at + 4.
void set32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// The length field counts the body alone; the record takes four bytes more, which stream() adds in
// when it sizes the sheet list.
QByteArray biffRecord(quint16 type, const QByteArray& body)
{
    QByteArray r;
    put16(r, type);
    put16(r, quint16(body.size()));
    return r + body;
}

// XLUnicodeString with a 16-bit count, in UTF-16.
QByteArray unicode16(const QString& s)
{
    QByteArray b;
    put16(b, quint16(s.size()));
    // The flags byte: 1 means two bytes to a character, so a text of n UTF-16 units takes 3 + 2n
    // bytes.
    b.append(char(1));
    for (const QChar c : s)
        put16(b, c.unicode());
    return b;
}

QByteArray doubleBytes(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

// The body is 16 bytes in BIFF8 and 8 in BIFF5; `kind` is 0x0005 for the globals and 0x0010 for a
// worksheet.
QByteArray bof(int biff, quint16 kind)
{
    QByteArray b;
    put16(b, biff == 8 ? 0x0600 : 0x0500);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    if (biff == 8) {
        put32(b, 0);
        put32(b, 0x06);
    }
    return biffRecord(0x0809, b);
}

QByteArray xf(int biff, bool style, quint16 format = 0)
{
    QByteArray b;
    put16(b, 0);                                                   // font
    put16(b, format);                                              // 0: General
    put16(b, style ? 0xFFF5 : 0x0001);                             // style XF, or a cell XF of parent 0
    // The six bytes above are filled up to the fixed body size: 14 more in BIFF8, 10 in BIFF5.
    b.append(QByteArray((biff == 8 ? 20 : 16) - b.size(), '\0'));  // alignment, borders, colours
    return biffRecord(0x00E0, b);
}

}  // namespace

// The sheet added last is the one every later cell, record or declared size goes to, through
// sheets_.back(); none of those calls may come before the first sheet.
void XlsBook::sheet(const QString& name)
{
    sheets_.push_back({name, {}, 0, 0, std::nullopt});
}

// Only stored here: stream() writes it in place of the size counted from the cells, and the two
// are not compared.
void XlsBook::declare(quint32 rows, quint16 columns)
{
    sheets_.back().declared = {rows, columns};
}

// A text with its count: BIFF8's in UTF-16 after a flags byte, BIFF5's in
// the code page 1252.
QByteArray XlsBook::string(const QString& s, bool wideCount) const
{
    QByteArray b;
    // The count is of characters, not bytes: two bytes wide for cell texts and BIFF8 formats, one
    // byte (255 at most) for font names, sheet names and BIFF5 formats.
    if (wideCount)
        put16(b, quint16(s.size()));
    else
        b.append(char(s.size()));
    if (biff_ == 5)
        return b + s.toLatin1();
    b.append(char(1));
    for (const QChar c : s)
        put16(b, c.unicode());
    return b;
}

// Row, column and XF open the record, and `rest` is what its type adds. The last row and column
// are kept as maxima, so cells may be added in any order without upsetting the default DIMENSIONS.
void XlsBook::cell(quint16 type, int row, int col, const QByteArray& rest, quint16 xf)
{
    Sheet& s = sheets_.back();
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(col));
    put16(b, xf);  // 15: the default cell XF
    s.cells += biffRecord(type, b + rest);
    s.lastRow = std::max(s.lastRow, row);
    s.lastCol = std::max(s.lastCol, col);
}

void XlsBook::text(int row, int col, const QString& value)
{
    if (biff_ == 5) {
        cell(0x0204, row, col, string(value, true));
        return;
    }
    // Offers the next free index, and keeps the old one for a text seen before: "A", "B", "A" give
    // cells with 0, 1, 0 and two entries in shared_. The map and the list must grow together, or
    // the indexes go astray.
    const auto [kept, added] = sharedAt_.try_emplace(value, int(shared_.size()));
    if (added)
        shared_ << value;
    const int at = kept->second;
    QByteArray b;
    put32(b, quint32(at));
    cell(0x00FD, row, col, b);
}

// Framed as records now and used by stream() in BIFF8 only. Cells made with text() still carry
// indexes into shared_, which then point into this table instead.
void XlsBook::sharedTexts(const QByteArray& sst, const std::vector<QByteArray>& continues)
{
    QByteArray records = biffRecord(0x00FC, sst);
    for (const QByteArray& body : continues)
        records += biffRecord(0x003C, body);
    sharedTexts_ = records;
}

// The index is written unchecked, whether or not the table has such a text.
void XlsBook::sharedText(int row, int col, quint32 index)
{
    QByteArray b;
    put32(b, index);
    cell(0x00FD, row, col, b);
}

void XlsBook::globalRecord(quint16 type, const QByteArray& body)
{
    globalRecords_ += biffRecord(type, body);
}

// Defines the format only; a cell takes it on when it is added with the same id.
void XlsBook::numberFormat(quint16 id, const QString& code)
{
    formats_.emplace_back(id, code);
}

// The cell XF of a number format: 15, the default, for General.
quint16 XlsBook::cellFormat(quint16 formatId)
{
    if (formatId == 0)
        return 15;
    // XFs are numbered by first use after the 16 fixed ones: formats 14, 164 and 14 again give 16,
    // 17 and 16. Entries must not be sorted or removed, since cells already written hold these
    // numbers.
    auto at = std::find(cellFormats_.begin(), cellFormats_.end(), formatId);
    if (at == cellFormats_.end())
        at = cellFormats_.insert(at, formatId);
    return quint16(16 + (at - cellFormats_.begin()));
}

void XlsBook::number(int row, int col, double value, quint16 formatId)
{
    cell(0x0203, row, col, doubleBytes(value), cellFormat(formatId));
}

namespace {

// The RK form of a number: a whole number of 30 bits, or the upper 30 bits
// of a double whose other bits are 0, each perhaps a hundredth of it.
std::optional<quint32> rkOf(double value)
{
    // The plain value is tried before its hundredfold, and the whole-number form before the
    // double. 5 becomes (5 << 2) | 2 = 0x16; 0.01 fails as it stands, but times 100 it is 1 and
    // becomes (1 << 2) | 3 = 7. A third fits neither way.
    for (const bool hundredths : {false, true}) {
        const double v = hundredths ? value * 100 : value;
        // The shift by two leaves 30 bits for a signed number, hence the bound of 2^29. Going
        // through qint32 keeps the sign bits: -1 becomes 0xFFFFFFFC | 2 = 0xFFFFFFFE.
        if (v == std::floor(v) && std::fabs(v) < (1 << 29))
            return (quint32(qint32(v)) << 2) | 0x02 | (hundredths ? 0x01 : 0);
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        // The lower word is dropped and the last two bits of the upper one hold the flags, so all
        // 34 must be 0. 0.5 is 0x3FE0000000000000 and packs as 0x3FE00000.
        if ((bits & 0x3FFFFFFFFULL) == 0)
            return quint32(bits >> 32) | (hundredths ? 0x01 : 0);
    }
    return std::nullopt;
}

}  // namespace

bool XlsBook::rk(int row, int col, double value, quint16 formatId)
{
    // Packed before cellFormat() is called, so a refused value adds neither a cell nor a cell XF.
    const auto packed = rkOf(value);
    if (!packed)
        return false;
    QByteArray b;
    put32(b, *packed);
    cell(0x027E, row, col, b, cellFormat(formatId));
    return true;
}

// The row and first column stand once, each value takes six bytes (XF and RK), and the last column
// closes the record: three values from column 2 end with 4. The body is gathered apart from the
// sheet, so a value that does not pack leaves the cells as they were.
bool XlsBook::mulRk(int row, int col, const std::vector<double>& values, quint16 formatId)
{
    const quint16 xf = cellFormat(formatId);
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(col));
    for (const double v : values) {
        const auto packed = rkOf(v);
        if (!packed)
            return false;
        put16(b, xf);
        put32(b, *packed);
    }
    const int last = col + int(values.size()) - 1;
    put16(b, quint16(last));
    Sheet& s = sheets_.back();
    s.cells += biffRecord(0x00BD, b);
    // cell() is bypassed, because its XF directly follows the column, so the extent is kept up
    // here.
    s.lastRow = std::max(s.lastRow, row);
    s.lastCol = std::max(s.lastCol, last);
    return true;
}

namespace {

// What follows a formula's result: its flags and its parsed tokens, by
// default those of =B2*2 (a relative reference, the integer 2, times).
QByteArray formulaTail(QByteArray rgce)
{
    if (rgce.isEmpty()) {
        rgce.append(char(0x24));
        put16(rgce, 1);
        // Rows and columns count from 0: the 1 before this is row 2, and here column 1 is B, with
        // the top two bits marking both as relative.
        put16(rgce, 0xC001);
        rgce.append(char(0x1E));
        put16(rgce, 2);
        rgce.append(char(0x05));
    }
    QByteArray b;
    put16(b, 0);  // flags
    put32(b, 0);  // chn
    put16(b, quint16(rgce.size()));
    return b + rgce;
}

}  // namespace

void XlsBook::formula(int row, int col, double cached, const QByteArray& tokens)
{
    cell(0x0006, row, col, doubleBytes(cached) + formulaTail(tokens));
}

void XlsBook::formulaResult(int row, int col, XlsResult type, quint8 value, const QString& cachedText, bool withString,
                            const QByteArray& tokens)
{
    // A result that is no number takes the eight bytes where formula() puts its double: the type
    // in byte 0, the value in byte 2, and 0xFFFF at the end, by which a reader tells it from a
    // number.
    QByteArray result(8, '\0');
    result[0] = char(type);
    result[2] = char(value);
    result[6] = char(0xFF);
    result[7] = char(0xFF);
    cell(0x0006, row, col, result + formulaTail(tokens));
    // The FORMULA record says only that the result is a text; the text itself is in the STRING
    // record, which has to come directly after it. EmptyText gets none.
    if (type == XlsResult::Text && withString)
        record(0x0207, string(cachedText, true));
}

// The value comes before the flag that says how to read it: TRUE is 1, 0 and a division by zero 7,
// 1.
void XlsBook::boolErr(int row, int col, quint8 value, bool isError)
{
    QByteArray b;
    b.append(char(value));
    b.append(char(isError ? 1 : 0));
    cell(0x0205, row, col, b);
}

// Leaves lastRow and lastCol alone, so a cell added this way does not widen the default
// DIMENSIONS.
void XlsBook::record(quint16 type, const QByteArray& body)
{
    sheets_.back().cells += biffRecord(type, body);
}

QByteArray XlsBook::stream(bool padded) const
{
    QByteArray globals = bof(biff_, 0x0005);
    QByteArray codePage;
    // 1200 is UTF-16; a page set with codePage() counts in BIFF5 only.
    put16(codePage, biff_ == 8 ? 1200 : codePage_);
    globals += biffRecord(0x0042, codePage);
    if (from1904_) {
        QByteArray mode;
        put16(mode, 1);
        globals += biffRecord(0x0022, mode);
    }
    // One font is enough, since xf() names font 0 in each XF.
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(QByteArray(4, '\0'));
    font += string(QStringLiteral("Arial"), false);
    globals += biffRecord(0x0031, font);
    for (const auto& [id, code] : formats_) {
        QByteArray format;
        put16(format, id);
        globals += biffRecord(0x041E, format + string(code, biff_ == 8));
    }
    // Fifteen style XFs, the default cell XF as number 15, then those of cellFormats_ from 16 on.
    // cellFormat() counts on this order, so no XF may be put in between.
    for (int i = 0; i < 15; ++i)
        globals += xf(biff_, true);
    globals += xf(biff_, false);
    for (const quint16 format : cellFormats_)
        globals += xf(biff_, false, format);
    // The caller's records precede the padding, whose XFs come after those the cells use and so
    // shift no number in use. Its 4,200 bytes lie above the 4,096 at which compoundFile() turns to
    // ordinary sectors.
    globals += globalRecords_;
    // More cell formats make the stream long enough for ordinary sectors.
    if (padded)
        while (globals.size() < 4200)
            globals += xf(biff_, false);

    // The table of texts, in as many records as keep each text whole within
    // the most a record may hold (the SST, then CONTINUE records).
    constexpr qsizetype kMaxRecord = 8224;
    // The eight bytes of counts stand in the first record only and use up part of its limit.
    QByteArray body;
    put32(body, quint32(shared_.size()));
    put32(body, quint32(shared_.size()));
    QByteArray sst;
    quint16 type = 0x00FC;
    for (const QString& s : shared_) {
        const QByteArray text = unicode16(s);
        // A text that would pass the limit opens the next record. With 8,200 bytes in the body, 10
        // characters (23 bytes) still fit and 11 (25 bytes) move on. No text is split, so each
        // must fit a record by itself: 4,110 characters at most.
        if (body.size() + text.size() > kMaxRecord) {
            sst += biffRecord(type, body);
            body.clear();
            type = 0x003C;
        }
        body += text;
    }
    sst += biffRecord(type, body);
    // A table given by the caller replaces the collected one whole, and BIFF5 has neither. The
    // empty record ends the globals.
    const QByteArray tail = (biff_ == 8 ? sharedTexts_.value_or(sst) : QByteArray()) + biffRecord(0x000A, {});

    // The sheet list: each entry gives where its sheet's BOF starts.
    int sheetListSize = 0;
    // The offsets lie beyond the list, so its size is needed before its first entry is written: a
    // record header of 4 bytes, 6 of offset and flags, and the name. "Sheet1" takes 4 + 6 + 14 =
    // 24 bytes in BIFF8.
    for (const Sheet& s : sheets_)
        sheetListSize += 4 + 6 + int(string(s.name, false).size());
    qsizetype at = globals.size() + sheetListSize + tail.size();
    QByteArray sheetList;
    QByteArray bodies;
    for (const Sheet& s : sheets_) {
        QByteArray entry;
        put32(entry, quint32(at));
        entry.append(char(0));  // visible
        entry.append(char(0));  // worksheet
        entry += string(s.name, false);
        sheetList += biffRecord(0x0085, entry);
        QByteArray dimension;
        // Sizes are one past the last index: a last cell in row 4, column 2 gives 5 rows and 3
        // columns. An empty sheet declares one of each.
        const auto [rows, columns] = s.declared.value_or(std::pair(quint32(s.lastRow + 1), quint16(s.lastCol + 1)));
        if (biff_ == 8) {
            put32(dimension, 0);
            put32(dimension, rows);
        } else {
            put16(dimension, 0);
            put16(dimension, quint16(rows));
        }
        put16(dimension, 0);
        put16(dimension, columns);
        put16(dimension, 0);
        const QByteArray body = bof(biff_, 0x0010) + biffRecord(0x0200, dimension) + s.cells + biffRecord(0x000A, {});
        bodies += body;
        // The next BOF follows directly, so entries and sheet bodies must be appended in the same
        // order.
        at += body.size();
    }
    return globals + sheetList + tail + bodies;
}

QByteArray compoundFile(const QString& streamName, const QByteArray& stream, int sectorShift)
{
    constexpr quint32 kEndOfChain = 0xFFFFFFFE;
    constexpr quint32 kFree = 0xFFFFFFFF;
    constexpr quint32 kFatSector = 0xFFFFFFFD;
    const int sectorSize = 1 << sectorShift;
    // An entry takes four bytes, so one FAT sector indexes 128 sectors of 512 bytes or 1,024 of
    // 4,096.
    const quint32 perSector = quint32(sectorSize / 4);
    const bool mini = stream.size() < 4096;
    // Rounds up, and gives 0 for no bytes: 513 bytes take two sectors of 512.
    auto sectorsOf = [](qsizetype bytes, int size) { return quint32((bytes + size - 1) / size); };

    // Sectors in order: the data (the stream, or the mini stream holding
    // it), the mini FAT, the directory, the FAT.
    QByteArray miniFat;
    qsizetype dataSize = stream.size();
    if (mini) {
        const quint32 miniSectors = sectorsOf(stream.size(), 64);
        for (quint32 i = 0; i < miniSectors; ++i) {
            miniFat.append(4, '\0');
            // Each entry names the next mini sector: a stream of 200 bytes takes four, with the
            // entries 1, 2, 3 and the end mark.
            qToLittleEndian(i + 1 < miniSectors ? i + 1 : kEndOfChain, miniFat.data() + 4 * i);
        }
        dataSize = qsizetype(miniSectors) * 64;
        // 0xFF bytes make free entries up to the sector's end; the outer remainder adds nothing
        // when the sector is already full.
        miniFat.append(QByteArray((sectorSize - miniFat.size() % sectorSize) % sectorSize, char(0xFF)));
    }
    const quint32 dataSectors = sectorsOf(dataSize, sectorSize);
    // Measured from the stream itself, so it fills both the last mini sector and the last ordinary
    // one.
    const QByteArray padding(qsizetype(dataSectors) * sectorSize - stream.size(), '\0');
    const quint32 miniFatSectors = sectorsOf(miniFat.size(), sectorSize);
    const quint32 dirSector = dataSectors + miniFatSectors;
    quint32 fatSectors = 1;
    // The FAT indexes its own sectors too, so adding one can call for another. With 512-byte
    // sectors, a directory in sector 126 makes 128 in all and one FAT sector does; in sector 127
    // it makes 129 and takes two.
    while (dirSector + 1 + fatSectors > fatSectors * perSector)
        ++fatSectors;
    // The header has 109 places for FAT sectors, and this layout has no DIFAT sectors to list
    // more.
    if (fatSectors > 109)
        throw std::length_error("a stream past what the header's FAT sectors index");

    std::vector<quint32> fat;
    // Entries are appended by position, so the calls must follow the order of the parts in the
    // file. A count of 0 adds nothing, as for the mini FAT of a large stream.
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

    // The name's length is in bytes and includes the closing zero: "Book" gives 10. The name field
    // ends at byte 64, so a name may have 31 characters. Both sibling links are set to none.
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
    // The root's child is entry 1, the stream. The root's start and size describe the mini stream,
    // when there is one; the stream's own start of 0 then means mini sector 0, and otherwise
    // ordinary sector 0.
    QByteArray directory =
        entry(QStringLiteral("Root Entry"), 5, 1, mini ? 0 : kEndOfChain, mini ? sectorsOf(stream.size(), 64) * 64 : 0);
    directory += entry(streamName, 2, kFree, 0, quint32(stream.size()));
    while (directory.size() < sectorSize) {
        QByteArray empty(128, '\0');
        // The sibling and child links need the "none" mark, because a 0 would name the root entry.
        for (int k = 68; k < 80; k += 4)
            qToLittleEndian(kFree, empty.data() + k);
        directory += empty;
    }

    // The header fills a whole sector even at 4,096 bytes, so sector n starts at (n + 1) *
    // sectorSize.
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
    // The size below which a reader looks in the mini stream; it must agree with the test behind
    // `mini`.
    set32(56, 4096);
    set32(60, mini ? dataSectors : kEndOfChain);
    set32(64, miniFatSectors);
    set32(68, kEndOfChain);
    set32(72, 0);
    for (int i = 0; i < 109; ++i)
        set32(76 + 4 * i, quint32(i) < fatSectors ? dirSector + 1 + quint32(i) : kFree);
    // The order must be the one the sector numbers were computed for.
    return header + stream + padding + miniFat + directory + fatBytes;
}

QByteArray sheetJsCompoundFile(const QString& streamName, const QByteArray& stream)
{
    constexpr quint32 kEnd = 0xFFFFFFFE;
    constexpr quint32 kNone = 0xFFFFFFFF;
    struct File {
        QString name;
        QByteArray content;
        quint32 start = kEnd;
    };
    // Sorted as the library sorts names: the shorter first, then by code.
    std::vector<File> files = {{QStringLiteral("\x01Sh33tJ5"), QByteArrayLiteral("7262")}, {streamName, stream}};
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
    });
    auto up = [](qsizetype n, int size) { return quint32((n + size - 1) / size); };
    quint32 miniSize = 0;  // in 64-byte mini sectors
    quint32 bigSize = 0;   // in 512-byte sectors
    // Each stream is counted in the unit it will be stored in. The four-byte one takes a mini
    // sector, so there is always a mini stream.
    for (const File& f : files)
        (f.content.size() < 4096 ? miniSize : bigSize) += up(f.content.size(), f.content.size() < 4096 ? 64 : 512);
    const quint32 dirCount = 1;  // four entries: the root, two streams, one empty
    // Eight mini sectors fill a sector, and a mini FAT sector indexes 128: nine mini sectors need
    // two sectors of data and one of mini FAT.
    const quint32 miniStreamCount = (miniSize + 7) / 8;
    const quint32 miniFatCount = (miniSize + 127) / 128;
    const quint32 base = miniStreamCount + bigSize + dirCount + miniFatCount;
    quint32 fatCount = (base + 127) / 128;
    // The first figure leaves out the FAT's own sectors. A base of 128 seems to need one, but with
    // that one it makes 129, so two are taken.
    while ((base + fatCount + 127) / 128 > fatCount)
        ++fatCount;
    // Sector ids: the FAT, the mini FAT, the directory, the big streams, the
    // mini stream.
    const quint32 miniFatStart = fatCount;
    const quint32 dirStart = miniFatStart + miniFatCount;
    const quint32 miniStreamStart = dirStart + dirCount + bigSize;
    const quint32 total = miniStreamStart + miniStreamCount;

    QByteArray fat;
    quint32 at = 0;
    // `at` runs on from call to call, so the calls must keep to the order of the sector ids above.
    auto chain = [&](quint32 count) {
        for (quint32 i = 0; i < count; ++i, ++at)
            put32(fat, i + 1 < count ? at + 1 : kEnd);
    };
    for (quint32 i = 0; i < fatCount; ++i, ++at)
        put32(fat, 0xFFFFFFFD);
    chain(miniFatCount);
    chain(dirCount);
    for (File& f : files)
        if (f.content.size() >= 4096) {
            // Taken before chain() moves `at` past the stream.
            f.start = at;
            chain(up(f.content.size(), 512));
        }
    chain(miniStreamCount);
    while (fat.size() % 512 != 0)
        put32(fat, kEnd);
    QByteArray miniFat;
    // Starts over, because mini sectors are numbered within the mini stream and not within the
    // file.
    at = 0;
    auto miniChain = [&](quint32 count) {
        for (quint32 i = 0; i < count; ++i, ++at)
            put32(miniFat, i + 1 < count ? at + 1 : kEnd);
    };
    for (File& f : files)
        if (!f.content.isEmpty() && f.content.size() < 4096) {
            // With "Workbook" the four-byte stream takes mini sector 0, so a small workbook starts
            // at 1. An empty stream is passed over and keeps the end mark as its start.
            f.start = at;
            miniChain(up(f.content.size(), 64));
        }
    while (miniFat.size() % 512 != 0)
        put32(miniFat, kEnd);

    auto entry = [](const QString& name, quint8 type, quint32 right, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian(name.at(i).unicode(), e.data() + 2 * i);
        qToLittleEndian(quint16((name.size() + 1) * 2), e.data() + 64);
        e[66] = char(type);
        e[67] = char(1);
        qToLittleEndian(kNone, e.data() + 68);
        qToLittleEndian(right, e.data() + 72);
        qToLittleEndian(child, e.data() + 76);
        qToLittleEndian(start, e.data() + 116);
        qToLittleEndian(size, e.data() + 120);
        return e;
    };
    QByteArray directory = entry(QStringLiteral("R"), 5, kNone, 1, miniSize ? miniStreamStart : kEnd, miniSize * 64);
    // The root is entry 0, so files[i] is entry i + 1: the first names entry 2 as its right
    // sibling, the second names none.
    for (std::size_t i = 0; i < files.size(); ++i)
        directory += entry(files[i].name, 2, i + 1 < files.size() ? quint32(i + 2) : kNone, kNone, files[i].start,
                           quint32(files[i].content.size()));
    while (directory.size() < 512) {
        QByteArray empty(128, '\0');
        for (int k = 68; k < 80; k += 4)
            qToLittleEndian(kNone, empty.data() + k);
        directory += empty;
    }

    QByteArray big;
    QByteArray mini;
    for (const File& f : files) {
        QByteArray& to = f.content.size() < 4096 ? mini : big;
        const int unit = f.content.size() < 4096 ? 64 : 512;
        // Filled up in the order of `files`, the same as the chains, so each stream lies where its
        // start says.
        to += f.content + QByteArray(qsizetype(up(f.content.size(), unit)) * unit - f.content.size(), '\0');
    }
    mini.append(QByteArray(qsizetype(miniStreamCount) * 512 - mini.size(), '\0'));

    QByteArray header(512, '\0');
    const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    std::memcpy(header.data(), signature.constData(), 8);
    qToLittleEndian(quint16(0x003E), header.data() + 24);
    qToLittleEndian(quint16(0x0003), header.data() + 26);
    qToLittleEndian(quint16(0xFFFE), header.data() + 28);
    qToLittleEndian(quint16(9), header.data() + 30);
    qToLittleEndian(quint16(6), header.data() + 32);
    set32(header, 44, fatCount);
    set32(header, 48, dirStart);
    set32(header, 56, 4096);
    set32(header, 60, miniFatCount ? miniFatStart : kEnd);
    set32(header, 64, miniFatCount);
    set32(header, 68, kEnd);
    set32(header, 72, 0);
    // The FAT comes first in this layout, so its sectors are simply 0, 1 and so on.
    for (int i = 0; i < 109; ++i)
        set32(header, 76 + 4 * i, quint32(i) < fatCount ? quint32(i) : kNone);
    const QByteArray file = header + fat + miniFat + directory + big + mini;
    // The header is the one sector that `total` leaves out; a mismatch means the parts no longer
    // agree with the ids computed for them.
    Q_ASSERT(file.size() == qsizetype(total + 1) * 512);
    return file;
}

namespace {

// The header's signature and version of a container of 4,096-byte sectors
// (version 4, 64-byte mini sectors).
void bigSectorHeader(QByteArray& file)
{
    // Expects a buffer already sized and zeroed; the FAT, directory and chain fields are left to
    // the caller.
    char* h = file.data();
    std::memcpy(h, QByteArray::fromHex("D0CF11E0A1B11AE1").constData(), 8);
    qToLittleEndian<quint16>(0x003E, h + 24);
    qToLittleEndian<quint16>(0x0004, h + 26);
    qToLittleEndian<quint16>(0xFFFE, h + 28);
    qToLittleEndian<quint16>(12, h + 30);
    qToLittleEndian<quint16>(6, h + 32);
}

}  // namespace

QByteArray selfLinkedCompoundFile(qint64 bytes, bool oneFatSector)
{
    constexpr int kSector = 4096;
    constexpr quint32 kPerSector = kSector / 4;
    constexpr quint32 kEnd = 0xFFFFFFFE;
    // One megabyte gives 1,048,576 / 4,096 - 1 = 255 sectors.
    const quint32 sectors = quint32(bytes / kSector - 1);  // the header takes the first
    // The DIFAT sectors come first and list the FAT sectors the header's 109
    // places leave over, 1,023 to a sector and the next one's id last.
    quint32 difat = 0;
    // A DIFAT sector adds 1,023 places but, where each FAT sector is its own, also takes one
    // sector away from the FAT. 255 sectors need one DIFAT sector either way, and leave 255 or 254
    // FAT entries to list.
    while (109 + difat * (kPerSector - 1) < sectors - (oneFatSector ? 0 : difat))
        ++difat;
    const quint32 fatCount = oneFatSector ? sectors : sectors - difat;
    std::vector<quint32> fatSectors;
    // With `oneFatSector` the same id, the first sector after the DIFAT, is repeated throughout.
    for (quint32 i = 0; i < fatCount; ++i)
        fatSectors.push_back(oneFatSector ? difat : difat + i);
    QByteArray file(qsizetype(sectors + 1) * kSector, '\0');
    auto sectorAt = [&](quint32 id) { return file.data() + qsizetype(id + 1) * kSector; };
    for (quint32 k = 0; k < difat; ++k) {
        for (quint32 i = 0; i < kPerSector - 1; ++i) {
            // The header holds list places 0 to 108, so DIFAT sector k goes on from 109 + 1,023k.
            const std::size_t n = 109 + k * (kPerSector - 1) + i;
            qToLittleEndian<quint32>(n < fatSectors.size() ? fatSectors[n] : 0xFFFFFFFF, sectorAt(k) + 4 * i);
        }
        qToLittleEndian<quint32>(k + 1 < difat ? k + 1 : kEnd, sectorAt(k) + 4 * (kPerSector - 1));
    }
    // Entry i of the FAT names sector i.
    for (quint32 id = difat; id < sectors && (!oneFatSector || id == difat); ++id)
        for (quint32 i = 0; i < kPerSector; ++i)
            qToLittleEndian<quint32>((oneFatSector ? 0 : (id - difat) * kPerSector) + i, sectorAt(id) + 4 * i);
    bigSectorHeader(file);
    set32(file, 44, fatCount);
    set32(file, 48, difat);  // the directory: a sector whose entry names itself
    set32(file, 56, 4096);
    set32(file, 60, kEnd);
    // The DIFAT chain starts in sector 0, or is marked as ended when the header's places are
    // enough.
    set32(file, 68, difat ? 0 : kEnd);
    set32(file, 72, difat);
    for (int i = 0; i < 109; ++i)
        set32(file, 76 + 4 * i, std::size_t(i) < fatSectors.size() ? fatSectors[std::size_t(i)] : 0xFFFFFFFF);
    return file;
}

QByteArray sharedChainCompoundFile(qint64 bytes, const QByteArray& stream)
{
    constexpr int kSector = 4096;
    constexpr quint32 kPerSector = kSector / 4;
    constexpr quint32 kEnd = 0xFFFFFFFE;
    constexpr quint32 kNone = 0xFFFFFFFF;
    // Mini sector 1,024 starts at byte 65,536, and its mini FAT entry at byte 4,096. A stream has
    // 64 mini sectors at most, so its entries end by byte 4,352, well before its data.
    constexpr quint32 kFirstUnit = 1024;  // 64 KB into the mini stream
    Q_ASSERT(stream.size() < 4096 && bytes % kSector == 0);
    const quint32 sectors = quint32(bytes / kSector - 1);  // the header takes the first
    quint32 fatCount = 1;
    // `sectors` already includes the FAT's own, so the count need not allow for its own growth as
    // in compoundFile().
    while (fatCount * kPerSector < sectors)
        ++fatCount;
    QByteArray file(bytes, '\0');
    auto sectorAt = [&](quint32 id) { return file.data() + qsizetype(id + 1) * kSector; };
    // The FAT's own sectors first, then one chain through all the others.
    std::vector<quint32> fat(std::size_t(fatCount) * kPerSector, kNone);
    // The chain runs in file order, so its bytes lie side by side and `chain` below can address
    // them as one block. With 255 sectors and one of FAT, entry 1 names 2 and entry 254 ends the
    // chain.
    for (quint32 id = 0; id < sectors; ++id)
        fat[id] = id < fatCount ? 0xFFFFFFFD : id + 1 < sectors ? id + 1 : kEnd;
    for (std::size_t i = 0; i < fat.size(); ++i)
        qToLittleEndian(fat[i], sectorAt(0) + 4 * i);
    // The chain's bytes from its start: the directory's entries, the mini
    // FAT's and the mini stream's alike.
    char* chain = sectorAt(fatCount);
    auto entry = [&](int at, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        char* e = chain + 128 * at;
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian(name.at(i).unicode(), e + 2 * i);
        qToLittleEndian(quint16((name.size() + 1) * 2), e + 64);
        e[66] = char(type);
        e[67] = char(1);
        qToLittleEndian(kNone, e + 68);
        qToLittleEndian(kNone, e + 72);
        qToLittleEndian(child, e + 76);
        qToLittleEndian(start, e + 116);
        qToLittleEndian(size, e + 120);
    };
    // Starts at the same sector as the directory and the mini FAT, and spans the whole chain.
    entry(0, QStringLiteral("Root Entry"), 5, 1, fatCount, (sectors - fatCount) * kSector);
    entry(1, QStringLiteral("Workbook"), 2, kNone, kFirstUnit, quint32(stream.size()));
    const quint32 units = quint32((stream.size() + 63) / 64);
    // A stream of 130 bytes takes three units: 1,024 names 1,025, that names 1,026, and that ends.
    for (quint32 i = 0; i < units; ++i)
        qToLittleEndian(i + 1 < units ? kFirstUnit + i + 1 : kEnd, chain + 4 * (kFirstUnit + i));
    // `bytes` has to leave room for this: the header, the FAT, 64 KB and then the stream.
    std::memcpy(chain + 64 * kFirstUnit, stream.constData(), std::size_t(stream.size()));
    bigSectorHeader(file);
    set32(file, 44, fatCount);
    set32(file, 48, fatCount);  // the directory
    set32(file, 56, 4096);
    set32(file, 60, fatCount);  // the mini FAT
    set32(file, 64, sectors - fatCount);
    set32(file, 68, kEnd);
    for (int i = 0; i < 109; ++i)
        set32(file, 76 + 4 * i, quint32(i) < fatCount ? quint32(i) : kNone);
    return file;
}

bool XlsBook::write(const QString& path, bool padded) const
{
    QFile f(path);
    const QByteArray bytes =
        compoundFile(biff_ == 8 ? QStringLiteral("Workbook") : QStringLiteral("Book"), stream(padded));
    // The bytes are complete before the file is opened, so a stream too large throws without
    // touching an existing file. write() may only fill a buffer, so flush() is needed to bring out
    // an error in storing them.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace test
