/*
 * Builds DBF files in memory and moves raw bytes to and from disk for the tests. dbfFile derives
 * the header and record lengths from a layout's fields, then appends the descriptors, the
 * terminator, the caller's ready-made records and the end byte. The two templates supply layouts
 * for it; workedPunchFile instead spells out its header and rows by hand and takes only the
 * descriptors from the bytes it is given.
 */
#include "support/dbf_files.h"

#include <gtest/gtest.h>
#include <QFile>

namespace test {

namespace {
// Low byte first: 225 in two bytes becomes E1 00. Bits beyond `bytes` are dropped silently.
void putLE(QByteArray& b, int at, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
}  // namespace

QByteArray dbfDescriptor(const DbfField& field, quint32 address)
{
    QByteArray d(32, '\0');
    const QByteArray name(field.name);
    // Ten characters at most, so byte 10 stays zero and ends the name.
    for (int i = 0; i < name.size() && i < 10; ++i)
        d[i] = name[i];
    d[11] = field.type;
    putLE(d, 12, address, 4);
    d[16] = char(field.width);
    d[17] = char(field.decimals);
    return d;
}

int dbfRecordLength(const DbfLayout& layout)
{
    int n = 1;
    for (const DbfField& f : layout.fields)
        n += f.width;
    return n;
}

QByteArray dbfFile(const DbfLayout& layout, const QByteArray& records, int recordCount)
{
    const bool fox = layout.version == 0x30;
    // Six fields give 32 + 192 + 1 = 225; the FoxPro backlink would make that 488.
    const int headerLength = 32 + 32 * int(layout.fields.size()) + 1 + (fox ? 263 : 0);
    QByteArray b(32, '\0');
    b[0] = char(layout.version);
    b[1] = char(layout.year - 1900);
    b[2] = char(layout.month);
    b[3] = char(layout.day);
    putLE(b, 4, quint32(recordCount), 4);
    putLE(b, 8, quint32(headerLength), 2);
    putLE(b, 10, quint32(dbfRecordLength(layout)), 2);
    b[29] = char(layout.codePageMark);
    // Offset 0 holds the record's deletion mark, so in the punch template EMPCD lies at 1, INTIME
    // at 5 and OUTTIME at 10.
    quint32 offset = 1;
    for (const DbfField& f : layout.fields) {
        b += dbfDescriptor(f, offset);
        offset += quint32(f.width);
    }
    b += '\x0D';
    // Padded or cut to exactly 263 bytes; otherwise the records would not start where the header
    // length says.
    if (fox)
        b += layout.backlink.leftJustified(263, '\0', true);
    // Taken as they are: the caller keeps their number and widths in step with `recordCount` and
    // the layout.
    b += records;
    b += '\x1A';
    return b;
}

DbfLayout punchTemplate()
{
    DbfLayout l;
    l.fields = {{"EMPCD", 'N', 4, 0}, {"INTIME", 'N', 5, 2}, {"OUTTIME", 'N', 5, 2},
                {"PDATE", 'D', 8, 0}, {"EMPPRE", 'C', 4, 0}, {"EMPNAME", 'C', 30, 0}};
    return l;
}

DbfLayout machineTemplate()
{
    DbfLayout l;
    l.fields = {{"MONTH", 'C', 6},     {"ACCODE", 'C', 8},    {"DAYT", 'N', 6, 2},   {"HOLI", 'N', 6, 2},
                {"USL", 'N', 6, 2},    {"UML", 'N', 6, 2},    {"UCL", 'N', 6, 2},    {"UEL", 'N', 6, 2},
                {"UNPAID", 'N', 6, 2}, {"ONDUTY", 'N', 6, 2}, {"F11", 'N', 6, 2},    {"F12", 'N', 6, 2},
                {"DAYW", 'N', 6, 2},   {"PDDAYS", 'N', 6, 2}, {"OVERTM", 'N', 6, 2}, {"F16", 'N', 6, 2},
                {"F17", 'N', 6, 2},    {"PAYCODE", 'C', 8}};
    return l;
}

QByteArray workedPunchFile(const QByteArray& pattern)
{
    // Header: version 3; 2021 = 1900 + 0x79, March, the 15th; two records;
    // header length 32 + 6 x 32 + 1 = 225 (0xE1); record length
    // 1 + 4 + 5 + 5 + 8 + 4 + 30 = 57 (0x39); bytes 12-28 zero, the code
    // page mark 0x03 at 29, then two zero bytes.
    QByteArray f = QByteArray::fromHex("03 79 03 0F 02 00 00 00 E1 00 39 00");
    f += QByteArray(17, '\0');
    f += QByteArray::fromHex("03 00 00");
    // The six descriptors and the terminator 0x0D as the template holds them.
    f += pattern.mid(32, 6 * 32 + 1);
    // 00001234 splits 4 + 4: 1234 and "0000"; 09:35 is 9.35, 18:05:40 is
    // 18.05 (seconds dropped); the name blank-padded to 30.
    f += ' ' + QByteArray("1234") + " 9.35" + "18.05" + "20210301" + "0000" + "ASHA RAO" + QByteArray(22, ' ');
    // 000123 splits 3 + 3: 123 and "000" (padded to 4); no out-time is 0.
    f += ' ' + QByteArray(" 123") + " 8.05" + " 0.00" + "20210301" + "000 " + "RAVI KUMAR" + QByteArray(20, ' ');
    f += '\x1A';
    return f;  // 225 + 2 x 57 + 1 = 340 bytes
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Not fatal, since gtest's fatal assertions need a void function: the test goes on with an
        // empty array.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace test
