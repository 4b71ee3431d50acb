#pragma once
// DBF files written byte by byte for the tests: a header with its field
// descriptors and the end mark, in the layout of dBase III (version 0x03) or
// Visual FoxPro (0x30, with the 263-byte backlink after the terminator).
#include <QByteArray>
#include <QString>
#include <vector>

namespace test {

struct DbfField {
    const char* name;
    char type;
    int width;
    int decimals = 0;
};

struct DbfLayout {
    unsigned char version = 0x03;
    unsigned char codePageMark = 0x03;
    int year = 2019;  // the header's date
    int month = 1;
    int day = 1;
    std::vector<DbfField> fields;
    QByteArray backlink;  // FoxPro only: up to 263 bytes, zero-padded
};

// One 32-byte field descriptor; bytes 12-15 (the field's address, which no
// reader uses) hold `address`.
QByteArray dbfDescriptor(const DbfField& field, quint32 address);
// The header (with no records) and the end byte 0x1A. The descriptors'
// addresses are their offsets in the record, as FoxPro writes them.
QByteArray dbfFile(const DbfLayout& layout, const QByteArray& records = {}, int recordCount = 0);
// The record length of the layout: 1 + the sum of the widths.
int dbfRecordLength(const DbfLayout& layout);

// The daily-punch template DATA.DBF: dBase III, code page 1252, fields
// EMPCD N 4.0, INTIME N 5.2, OUTTIME N 5.2, PDATE D 8, EMPPRE C 4,
// EMPNAME C 30 (header 225 bytes, records 57), dated 1 January 2019.
DbfLayout punchTemplate();

// The machine export's template: dBase III, MONTH C 6, ACCODE C 8, fifteen
// counts N 6.2 (DAYT to F17), PAYCODE C 8.
DbfLayout machineTemplate();

// DINTREPO.DBF as the daily-punch export writes it from the punch template
// (`pattern`, its bytes) on 15 March 2021 for 1 March 2021 with two rows:
// 00001234 "ASHA RAO" in 09:35:00 out 18:05:40; 000123 "RAVI KUMAR" in
// 08:05:00 with no out-time.
QByteArray workedPunchFile(const QByteArray& pattern);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace test
