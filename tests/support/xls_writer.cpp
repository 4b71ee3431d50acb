#include "support/xls_writer.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace test {

namespace {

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

void set32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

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
    b.append(char(1));
    for (const QChar c : s)
        put16(b, c.unicode());
    return b;
}

// ShortXLUnicodeString: an 8-bit count, in UTF-16.
QByteArray unicode8(const QString& s)
{
    QByteArray b;
    b.append(char(s.size()));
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

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);  // BIFF8
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return biffRecord(0x0809, b);
}

QByteArray xf(bool style)
{
    QByteArray b;
    put16(b, 0);                                // font
    put16(b, 0);                                // General
    put16(b, style ? 0xFFF5 : 0x0001);          // style XF, or a cell XF of parent 0
    b.append(QByteArray(20 - b.size(), '\0'));  // alignment, borders, colours
    return biffRecord(0x00E0, b);
}

}  // namespace

void XlsBook::sheet(const QString& name)
{
    sheets_.push_back({name, {}, 0, 0});
}

void XlsBook::cell(quint16 type, int row, int col, const QByteArray& rest)
{
    Sheet& s = sheets_.back();
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(col));
    put16(b, 15);  // the default cell XF
    s.cells += biffRecord(type, b + rest);
    s.lastRow = std::max(s.lastRow, row);
    s.lastCol = std::max(s.lastCol, col);
}

void XlsBook::text(int row, int col, const QString& value)
{
    int at = int(shared_.indexOf(value));
    if (at < 0) {
        at = int(shared_.size());
        shared_ << value;
    }
    QByteArray b;
    put32(b, quint32(at));
    cell(0x00FD, row, col, b);
}

void XlsBook::number(int row, int col, double value)
{
    cell(0x0203, row, col, doubleBytes(value));
}

namespace {

// The parsed tokens of =B2*2: a relative reference, the integer 2, times.
QByteArray formulaTail()
{
    QByteArray rgce;
    rgce.append(char(0x24));
    put16(rgce, 1);
    put16(rgce, 0xC001);
    rgce.append(char(0x1E));
    put16(rgce, 2);
    rgce.append(char(0x05));
    QByteArray b;
    put16(b, 0);  // flags
    put32(b, 0);  // chn
    put16(b, quint16(rgce.size()));
    return b + rgce;
}

}  // namespace

void XlsBook::formula(int row, int col, double cached)
{
    cell(0x0006, row, col, doubleBytes(cached) + formulaTail());
}

void XlsBook::formulaResult(int row, int col, XlsResult type, quint8 value, const QString& cachedText, bool withString)
{
    QByteArray result(8, '\0');
    result[0] = char(type);
    result[2] = char(value);
    result[6] = char(0xFF);
    result[7] = char(0xFF);
    cell(0x0006, row, col, result + formulaTail());
    if (type == XlsResult::Text && withString)
        record(0x0207, unicode16(cachedText));
}

void XlsBook::boolErr(int row, int col, quint8 value, bool isError)
{
    QByteArray b;
    b.append(char(value));
    b.append(char(isError ? 1 : 0));
    cell(0x0205, row, col, b);
}

void XlsBook::record(quint16 type, const QByteArray& body)
{
    sheets_.back().cells += biffRecord(type, body);
}

QByteArray XlsBook::stream(bool padded) const
{
    QByteArray globals = bof(0x0005);
    QByteArray codePage;
    put16(codePage, 1200);
    globals += biffRecord(0x0042, codePage);
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(QByteArray(4, '\0'));
    font += unicode8(QStringLiteral("Arial"));
    globals += biffRecord(0x0031, font);
    for (int i = 0; i < 15; ++i)
        globals += xf(true);
    globals += xf(false);
    // More cell formats make the stream long enough for ordinary sectors.
    if (padded)
        while (globals.size() < 4200)
            globals += xf(false);

    QByteArray sst;
    put32(sst, quint32(shared_.size()));
    put32(sst, quint32(shared_.size()));
    for (const QString& s : shared_)
        sst += unicode16(s);
    const QByteArray tail = biffRecord(0x00FC, sst) + biffRecord(0x000A, {});

    // The sheet list: each entry gives where its sheet's BOF starts.
    int sheetListSize = 0;
    for (const Sheet& s : sheets_)
        sheetListSize += 4 + 6 + int(unicode8(s.name).size());
    qsizetype at = globals.size() + sheetListSize + tail.size();
    QByteArray sheetList;
    QByteArray bodies;
    for (const Sheet& s : sheets_) {
        QByteArray entry;
        put32(entry, quint32(at));
        entry.append(char(0));  // visible
        entry.append(char(0));  // worksheet
        entry += unicode8(s.name);
        sheetList += biffRecord(0x0085, entry);
        QByteArray dimension;
        put32(dimension, 0);
        put32(dimension, quint32(s.lastRow + 1));
        put16(dimension, 0);
        put16(dimension, quint16(s.lastCol + 1));
        put16(dimension, 0);
        const QByteArray body = bof(0x0010) + biffRecord(0x0200, dimension) + s.cells + biffRecord(0x000A, {});
        bodies += body;
        at += body.size();
    }
    return globals + sheetList + tail + bodies;
}

QByteArray compoundFile(const QString& streamName, const QByteArray& stream)
{
    constexpr quint32 kEnd = 0xFFFFFFFE;
    constexpr quint32 kFree = 0xFFFFFFFF;
    constexpr quint32 kFatSector = 0xFFFFFFFD;
    const bool mini = stream.size() < 4096;
    auto sectorsOf = [](qsizetype bytes, int size) { return quint32((bytes + size - 1) / size); };

    // Sectors in order: the data (the stream, or the mini stream holding
    // it), the mini FAT, the directory, the FAT.
    QByteArray data = stream;
    QByteArray miniFat;
    if (mini) {
        const quint32 miniSectors = sectorsOf(stream.size(), 64);
        for (quint32 i = 0; i < miniSectors; ++i)
            put32(miniFat, i + 1 < miniSectors ? i + 1 : kEnd);
        data.append(QByteArray(qsizetype(miniSectors) * 64 - stream.size(), '\0'));
        miniFat.append(QByteArray((512 - miniFat.size() % 512) % 512, char(0xFF)));
    }
    const quint32 dataSectors = sectorsOf(data.size(), 512);
    data.append(QByteArray(qsizetype(dataSectors) * 512 - data.size(), '\0'));
    const quint32 miniFatSectors = sectorsOf(miniFat.size(), 512);
    const quint32 dirSector = dataSectors + miniFatSectors;
    quint32 fatSectors = 1;
    while ((dirSector + 1 + fatSectors) > fatSectors * 128)
        ++fatSectors;

    QByteArray fat;
    auto chain = [&](quint32 first, quint32 count) {
        for (quint32 i = 0; i < count; ++i)
            put32(fat, i + 1 < count ? first + i + 1 : kEnd);
    };
    chain(0, dataSectors);
    chain(dataSectors, miniFatSectors);
    chain(dirSector, 1);
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    fat.append(QByteArray(qsizetype(fatSectors) * 512 - fat.size(), char(0xFF)));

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
        entry(QStringLiteral("Root Entry"), 5, 1, mini ? 0 : kEnd, mini ? sectorsOf(stream.size(), 64) * 64 : 0);
    directory += entry(streamName, 2, kFree, 0, quint32(stream.size()));
    for (int i = 0; i < 2; ++i) {
        QByteArray empty(128, '\0');
        qToLittleEndian(kFree, empty.data() + 68);
        qToLittleEndian(kFree, empty.data() + 72);
        qToLittleEndian(kFree, empty.data() + 76);
        directory += empty;
    }

    QByteArray header(512, '\0');
    const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    std::memcpy(header.data(), signature.constData(), 8);
    qToLittleEndian(quint16(0x003E), header.data() + 24);
    qToLittleEndian(quint16(0x0003), header.data() + 26);
    qToLittleEndian(quint16(0xFFFE), header.data() + 28);
    qToLittleEndian(quint16(9), header.data() + 30);
    qToLittleEndian(quint16(6), header.data() + 32);
    set32(header, 44, fatSectors);
    set32(header, 48, dirSector);
    set32(header, 56, 4096);
    set32(header, 60, mini ? dataSectors : kEnd);
    set32(header, 64, miniFatSectors);
    set32(header, 68, kEnd);
    set32(header, 72, 0);
    for (int i = 0; i < 109; ++i)
        set32(header, 76 + 4 * i, quint32(i) < fatSectors ? dirSector + 1 + quint32(i) : kFree);
    return header + data + miniFat + directory + fat;
}

bool XlsBook::write(const QString& path, bool padded) const
{
    QFile f(path);
    const QByteArray bytes = compoundFile(QStringLiteral("Workbook"), stream(padded));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace test
