// DBF tables: files made from a template keep its header byte for byte, each
// field type is encoded as dBase and FoxPro readers expect, and a failed
// write leaves the earlier file untouched.
#include "platform/dbf/table.h"
#include "support/dbf_files.h"
#include "support/file_limit.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using test::DbfLayout;
using test::readFile;
using test::writeFile;

class DbfTest : public test::ProgramTest {
protected:
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    QString makeTemplate(const DbfLayout& layout, const QString& name = "DATA.DBF")
    {
        writeFile(path(name), test::dbfFile(layout));
        return path(name);
    }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST_F(DbfTest, AFileFromTheTemplateHoldsTheWorkedBytes)
{
    const QString data = makeTemplate(test::punchTemplate());
    const QByteArray pattern = readFile(data);
    {
        dbf::Output out(data, path("DINTREPO.DBF"));
        EXPECT_EQ(out.table().append({1234, 9.35, 18.05, QDate(2021, 3, 1), "0000", "ASHA RAO"}), 0);
        EXPECT_EQ(out.table().append({123, 8.05, 0.0, QDate(2021, 3, 1), "000", "RAVI KUMAR"}), 0);
        out.commit(QDate(2021, 3, 15));
    }
    const QByteArray expected = test::workedPunchFile(pattern);
    const QByteArray written = readFile(path("DINTREPO.DBF"));
    ASSERT_EQ(written.size(), 340);  // 225 + 2 x 57 + 1
    EXPECT_EQ(written.toHex(' '), expected.toHex(' '));
    // EMPCD: the name, six zero bytes, "N", its address (1), width 4, no decimals.
    EXPECT_EQ(written.mid(32, 32).toHex(' '),
              hex("45 4D 50 43 44 00 00 00 00 00 00 4E 01 00 00 00 04 00").append(14, '\0').toHex(' '));
    EXPECT_EQ(written[224], '\x0D');
    // The template is never changed, and no temporary file stays behind.
    EXPECT_EQ(readFile(data), pattern);
    EXPECT_EQ(filesInFolder(), QStringList({"DATA.DBF", "DINTREPO.DBF"}));

    // Read back: the same values, the text right-trimmed.
    const auto t = dbf::Table::open(path("DINTREPO.DBF"));
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->read(1), QVariantList({123.0, 8.05, 0.0, QDate(2021, 3, 1), "000", "RAVI KUMAR"}));
    const std::vector<int> offsets = {1, 5, 10, 15, 23, 27};
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(t->fields()[i].offset, offsets[i]) << t->fields()[i].name.toStdString();
}

TEST_F(DbfTest, AFileWithoutRecordsStillCarriesItsDate)
{
    const QString data = makeTemplate(test::punchTemplate());
    QByteArray expected = readFile(data);
    {
        dbf::Output out(data, path("EMPTY.DBF"));
        out.commit(QDate(2021, 3, 15));
    }
    expected[1] = char(121);  // 2021
    expected[2] = 3;
    expected[3] = 15;
    EXPECT_EQ(readFile(path("EMPTY.DBF")).toHex(' '), expected.toHex(' '));
}

TEST_F(DbfTest, AFoxProTemplateKeepsItsHeaderAndGetsBinaryValues)
{
    DbfLayout fox;
    fox.version = 0x30;
    fox.codePageMark = 0x03;
    fox.backlink = "..\\PAYROLL.DBC";
    fox.fields = {{"CODE", 'C', 6}, {"COUNT", 'I', 4}, {"STAMP", 'T', 8},     {"PAY", 'Y', 8},
                  {"RATE", 'B', 8}, {"OK", 'L', 1},    {"_NullFlags", '0', 1}};
    const QString data = makeTemplate(fox, "fox.dbf");
    const QByteArray pattern = readFile(data);
    const QDateTime stamp(QDate(2021, 3, 1), QTime(9, 30, 15, 250));
    {
        dbf::Output out(data, path("OUT.DBF"));
        out.table().append({"A1", -2, stamp, 12.3456, 1.5, true});
        out.commit(QDate(2021, 3, 15));
    }
    const QByteArray written = readFile(path("OUT.DBF"));
    const int header = 32 + 7 * 32 + 1 + 263;
    ASSERT_EQ(written.size(), header + 1 + 6 + 4 + 8 + 8 + 8 + 1 + 1 + 1);
    // Version, date and count change; everything else of the header,
    // the backlink included, is the template's.
    EXPECT_EQ(written.left(8).toHex(' '), hex("30 79 03 0F 01 00 00 00").toHex(' '));
    EXPECT_EQ(written.mid(8, header - 8).toHex(' '), pattern.mid(8, header - 8).toHex(' '));
    QByteArray record = " A1    ";
    record += hex("FE FF FF FF");              // -2 as a little-endian int32
    record += hex("8B 86 25 00 52 15 0A 02");  // Julian day 2459275; 34,215,250 ms after midnight
    record += hex("40 E2 01 00 00 00 00 00");  // 12.3456 x 10,000 = 123,456
    record += hex("00 00 00 00 00 00 F8 3F");  // 1.5 as a double
    record += "T";
    record += '\0';
    EXPECT_EQ(written.mid(header, record.size()).toHex(' '), record.toHex(' '));
    EXPECT_EQ(written.back(), '\x1A');

    const auto t = dbf::Table::open(path("OUT.DBF"));
    EXPECT_EQ(t->version(), 0x30);
    EXPECT_EQ(t->read(0), QVariantList({"A1", -2, stamp, 12.3456, 1.5, true, QVariant()}));
}

TEST(DbfEncoding, ValuesAreWrittenAsTheirFieldsHoldThem)
{
    const dbf::Field n62{"AMOUNT", 'N', 6, 2};
    const dbf::Field c4{"NAME", 'C', 4};
    struct Case {
        dbf::Field field;
        QVariant value;
        int codePage;
        QByteArray bytes;
        int lost;
    };
    const Case cases[] = {
        // 2.675 is held as 2.67499999...; its 15-digit text 2.675 rounds
        // half away from zero to 2.68, and 0.125 to 0.13.
        {n62, 2.675, 1252, "  2.68", 0},
        {n62, 0.125, 1252, "  0.13", 0},
        {n62, -12.345, 1252, "-12.35", 0},
        // Rounds to nothing: no minus sign in front of zero.
        {n62, -0.004, 1252, "  0.00", 0},
        {n62, QVariant(), 1252, "      ", 0},
        {{"CODE", 'N', 4, 0}, 123.5, 1252, " 124", 0},
        // 1234567.005 is held just below its text; the text's half rounds up.
        {{"BIG", 'N', 12, 2}, 1234567.005, 1252, "  1234567.01", 0},
        {{"BIG", 'N', 18, 3}, -98765432109.8765, 1252, "  -98765432109.877", 0},
        {{"RATE", 'F', 8, 3}, 1.0005, 1252, "   1.001", 0},
        // "é" is 0xE9 in 1252 and 0x82 in 437; the rupee sign is in neither.
        {c4, QString::fromUtf8("é"), 1252, "\xE9   ", 0},
        {c4, QString::fromUtf8("é"), 437, "\x82   ", 0},
        {c4, QString::fromUtf8("₹10"), 1252, "?10 ", 1},
        {c4, QString::fromUtf8("😀"), 437, "?   ", 1},
        {c4, "ABCDEF", 1252, "ABCD", 0},
        {c4, QVariant(), 1252, "    ", 0},
        {{"DAY", 'D', 8}, QDate(2021, 3, 1), 1252, "20210301", 0},
        {{"DAY", 'D', 8}, QVariant(), 1252, "        ", 0},
        {{"OK", 'L', 1}, false, 1252, "F", 0},
        {{"OK", 'L', 1}, QVariant(), 1252, "?", 0},
        {{"PAY", 'Y', 8}, -0.00005, 1252, hex("FF FF FF FF FF FF FF FF"), 0},  // -1 ten-thousandth
    };
    for (const Case& c : cases) {
        QByteArray out(c.field.width, 'x');
        EXPECT_EQ(dbf::encodeValue(c.field, c.value, c.codePage, out.data()), c.lost)
            << c.value.toString().toStdString();
        EXPECT_EQ(out.toHex(' '), c.bytes.toHex(' '))
            << c.field.name.toStdString() << " " << c.value.toString().toStdString();
    }
}

TEST(DbfEncoding, ValuesAFieldCannotHoldAreRefusedNamingIt)
{
    struct Case {
        dbf::Field field;
        QVariant value;
        const char* named;
    };
    const Case cases[] = {
        {{"EMPCD", 'N', 4, 0}, 12345, "EMPCD (N 4.0)"},  // five digits into four: never cut
        {{"AMOUNT", 'N', 6, 2}, -123.456, "AMOUNT (N 6.2)"},  {{"AMOUNT", 'N', 6, 2}, "abc", "AMOUNT (N 6.2)"},
        {{"PDATE", 'D', 8}, "not a date", "PDATE (D 8)"},     {{"NOTES", 'M', 10}, "text", "NOTES (M 10)"},
        {{"PICTURE", 'G', 10}, QVariant(), "PICTURE (G 10)"},
    };
    for (const Case& c : cases) {
        QByteArray out(c.field.width, ' ');
        try {
            dbf::encodeValue(c.field, c.value, 1252, out.data());
            ADD_FAILURE() << "accepted " << c.named;
        } catch (const dbf::Error& e) {
            EXPECT_TRUE(e.text().contains(c.named)) << e.text().toStdString();
        }
    }
}

TEST_F(DbfTest, CodePagesComeFromTheHeaderAndAnUnknownOneIsRefused)
{
    DbfLayout l = test::punchTemplate();
    for (const auto& [mark, page] :
         std::vector<std::pair<unsigned char, int>>{{0x01, 437}, {0x03, 1252}, {0x57, 1252}, {0x00, 1252}}) {
        l.codePageMark = mark;
        EXPECT_EQ(dbf::Table::open(makeTemplate(l))->codePage(), page) << int(mark);
    }
    l.codePageMark = 0xC8;
    try {
        dbf::Table::open(makeTemplate(l, "east.dbf"));
        ADD_FAILURE() << "opened";
    } catch (const dbf::Error& e) {
        EXPECT_TRUE(e.text().contains("east.dbf")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("0xC8")) << e.text().toStdString();
    }
    // A template with a memo field is refused before any file is made.
    DbfLayout memo;
    memo.fields = {{"CODE", 'C', 4}, {"NOTES", 'M', 10}};
    EXPECT_THROW(dbf::Output(makeTemplate(memo, "memo.dbf"), path("OUT.DBF")), dbf::Error);
    EXPECT_FALSE(filesInFolder().contains("OUT.DBF"));
}

// A failed write leaves the earlier file as it was and says why: a value
// its field cannot hold, or a write the system refuses (a full disk, here a
// limit on how far a file may grow) with the system's reason, whether it
// comes while records are added or when the last of them and the end reach
// the disk at the close.
TEST_F(DbfTest, AFailedWriteLeavesTheEarlierFileAsItWas)
{
    const QString data = makeTemplate(test::punchTemplate());
    {
        dbf::Output out(data, path("DINTREPO.DBF"));
        out.table().append({1, 9.0, 17.0, QDate(2021, 2, 1), "0000", "EARLIER RUN"});
        out.commit(QDate(2021, 2, 2));
    }
    const QByteArray earlier = readFile(path("DINTREPO.DBF"));
    const QString refused = "The file " + QDir::toNativeSeparators(path("DINTREPO.DBF")) +
                            " cannot be written: " + QString::fromLocal8Bit(std::strerror(EFBIG));
    // Records of 57 bytes after a header of 225: 2,000 of them pass a limit
    // of 64 KiB midway; 30 (1,935 bytes) stay in the stream's buffer until
    // the close and pass a limit of 1 KiB there.
    struct Case {
        const char* what;
        int records;
        int lastCode;  // 99,999 does not fit EMPCD (N 4)
        rlim_t limit;  // none when 0
        QString text;
    };
    const Case cases[] = {
        {"a code too wide", 1, 99999, 0, "The number 99999 does not fit the field EMPCD (N 4.0)."},
        {"refused midway", 2000, 1, 64 * 1024, refused},
        {"refused at the close", 30, 1, 1024, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            std::optional<test::FileSizeLimit> limit;
            if (c.limit > 0)
                limit.emplace(c.limit);
            dbf::Output out(data, path("DINTREPO.DBF"));
            for (int i = 0; i < c.records; ++i)
                out.table().append({1234, 9.35, 18.05, QDate(2021, 3, 1), "0000", "ASHA RAO"});
            out.table().append({c.lastCode, 8.0, 0.0, QDate(2021, 3, 1), "0000", "LAST"});
            out.commit(QDate(2021, 3, 15));
            ADD_FAILURE() << "written";
        } catch (const dbf::Error& e) {
            EXPECT_EQ(e.text(), c.text);
        }
        EXPECT_EQ(readFile(path("DINTREPO.DBF")), earlier);
        EXPECT_EQ(filesInFolder(), QStringList({"DATA.DBF", "DINTREPO.DBF"}));
    }
}

// A header whose lengths disagree with its field list would make the writer
// copy a record of the claimed length out of a buffer of the real one, or
// read records from the wrong place.
TEST_F(DbfTest, ATemplateWhoseLengthsDisagreeWithItsFieldsIsRefused)
{
    // The punch template: six fields of 4 + 5 + 5 + 8 + 4 + 30 = 56 bytes,
    // so records of 1 + 56 = 57 bytes and a header of 32 + 6 x 32 + 1 = 225.
    const QByteArray good = test::dbfFile(test::punchTemplate());
    ASSERT_EQ(quint8(good[10]), 57);
    ASSERT_EQ(quint8(good[8]), 225);
    struct Case {
        const char* what;
        int at;         // the header's length field (8) or record length field (10)
        quint16 value;  // what it claims
    };
    const Case cases[] = {
        {"records of 5,000 bytes", 10, 5000},      {"records one byte longer", 10, 58},
        {"records one byte shorter", 10, 56},      {"a header a descriptor longer", 8, 257},
        {"a header a descriptor shorter", 8, 193},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray lying = good;
        lying[c.at] = char(c.value & 0xFF);
        lying[c.at + 1] = char(c.value >> 8);
        const QString data = path("LIAR.DBF");
        writeFile(data, lying);
        try {
            dbf::Output out(data, path("DINTREPO.DBF"));
            out.table().append({1234, 9.35, 18.05, QDate(2021, 3, 1), "0000", "ASHA RAO"});
            out.commit(QDate(2021, 3, 15));
            ADD_FAILURE() << "written from a lying template";
        } catch (const dbf::Error& e) {
            EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(data))) << e.text().toStdString();
        }
        EXPECT_EQ(filesInFolder(), QStringList({"LIAR.DBF"}));
    }
    // The FoxPro header carries 263 bytes of backlink after the terminator.
    DbfLayout fox = test::punchTemplate();
    fox.version = 0x30;
    EXPECT_EQ(dbf::Table::open(makeTemplate(fox, "FOX.DBF"))->headerLength(), 225 + 263);
}

// An export killed mid-way cannot clear its temporary file; the next export
// of the same target does. A temporary lost under a running export fails it,
// and the message names the file the operator knows.
TEST_F(DbfTest, NoTemporaryFileOutlivesAnExport)
{
    const QString data = makeTemplate(test::punchTemplate());
    {
        dbf::Output out(data, path("DINTREPO.DBF"));
        out.table().append({1, 9.0, 17.0, QDate(2021, 2, 1), "0000", "EARLIER RUN"});
        out.commit(QDate(2021, 2, 2));
    }
    const QByteArray earlier = readFile(path("DINTREPO.DBF"));
    QString stale;
    {
        dbf::Output killed(data, path("DINTREPO.DBF"));
        killed.table().append({2, 9.0, 17.0, QDate(2021, 3, 1), "0000", "KILLED RUN"});
        const QStringList during = filesInFolder();
        ASSERT_EQ(during.size(), 3) << during.join(", ").toStdString();
        for (const QString& f : during)
            if (f != "DATA.DBF" && f != "DINTREPO.DBF")
                stale = f;
        // What a kill leaves: the half-written file stays under its name.
        QFile::copy(path(stale), path(stale + ".kept"));
    }
    QFile::rename(path(stale + ".kept"), path(stale));
    // Another target's temporary and a file merely named like one are not ours.
    writeFile(path("MACHINE" + stale.mid(8)), "other");
    writeFile(path("DINTREPO.BACKUP.DBF"), "keep");
    {
        dbf::Output out(data, path("DINTREPO.DBF"));
        out.table().append({3, 9.0, 17.0, QDate(2021, 3, 1), "0000", "NEXT RUN"});
        out.commit(QDate(2021, 3, 15));
    }
    EXPECT_EQ(filesInFolder(),
              QStringList({"DATA.DBF", "DINTREPO.BACKUP.DBF", "DINTREPO.DBF", "MACHINE" + stale.mid(8)}));
    QFile::remove(path("MACHINE" + stale.mid(8)));
    QFile::remove(path("DINTREPO.BACKUP.DBF"));
    const QByteArray next = readFile(path("DINTREPO.DBF"));

    try {
        dbf::Output out(data, path("DINTREPO.DBF"));
        out.table().append({4, 9.0, 17.0, QDate(2021, 4, 1), "0000", "LOST RUN"});
        for (const QString& f : filesInFolder())
            if (f != "DATA.DBF" && f != "DINTREPO.DBF")
                QFile::remove(path(f));
        out.commit(QDate(2021, 4, 15));
        ADD_FAILURE() << "committed a file that is gone";
    } catch (const dbf::Error& e) {
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(path("DINTREPO.DBF")) + " ")) << e.text().toStdString();
    }
    EXPECT_EQ(readFile(path("DINTREPO.DBF")), next);
    EXPECT_NE(next, earlier);
    EXPECT_EQ(filesInFolder(), QStringList({"DATA.DBF", "DINTREPO.DBF"}));
}

TEST_F(DbfTest, RecordsAreRewrittenAndDeletedOnesSkipped)
{
    DbfLayout l;
    l.fields = {{"CODE", 'C', 3}, {"QTY", 'N', 3}};
    writeFile(path("T.DBF"), test::dbfFile(l, QByteArray(" A01  1*B02  2 C03  3"), 3));
    {
        const auto t = dbf::Table::open(path("T.DBF"), true);
        EXPECT_TRUE(t->isDeleted(1));
        t->rewrite(2, {"C09", 42});
        t->append({"D04", 4});
        // Reads and writes interleaved on the open file.
        EXPECT_EQ(t->read(0), QVariantList({"A01", 1.0}));
        EXPECT_EQ(t->read(2), QVariantList({"C09", 42.0}));
        t->append({"E05", 5});
        EXPECT_EQ(t->read(3), QVariantList({"D04", 4.0}));
        t->rewrite(0, {"A07", 7});
    }
    const auto t = dbf::Table::open(path("T.DBF"));
    ASSERT_EQ(t->recordCount(), 5);
    QVariantList codes;
    t->each([&](const QVariantList& r) { codes << r[0]; });
    EXPECT_EQ(codes, QVariantList({"A07", "C09", "D04", "E05"}));
    EXPECT_EQ(readFile(path("T.DBF")).right(36), QByteArray(" A07  7*B02  2 C09 42 D04  4 E05  5\x1A"));
    EXPECT_EQ(readFile(path("T.DBF"))[4], char(5));  // the record count
}

// Several writers put padding after the header's end mark (one NUL is
// common, 263 bytes where FoxPro keeps its container link): the records start
// where the header's length says. A header that ends before its end mark,
// an end mark not right after the last field, or a record length other than
// 1 + the fields' widths is still refused.
TEST_F(DbfTest, AHeaderPaddedAfterItsEndMarkIsReadFromWhereItsLengthSays)
{
    DbfLayout l;
    l.fields = {{"CODE", 'C', 3}, {"QTY", 'N', 3}};
    // 32 + 2 x 32 descriptors = 96 bytes, the end mark at 96; records of 7.
    const QByteArray bare = test::dbfFile(l);
    ASSERT_EQ(bare[96], '\x0D');
    struct Case {
        const char* what;
        int padding;      // NULs after the end mark
        int headerDelta;  // added to the true header length 97 + padding
        int recordDelta;  // added to the true record length 7
        bool markMoved;   // the end mark one byte late, a NUL in its place
        bool accepted;
    };
    const Case cases[] = {
        {"no padding", 0, 0, 0, false, true},
        {"one NUL", 1, 0, 0, false, true},
        {"263 bytes", 263, 0, 0, false, true},
        {"a header that ends before its end mark", 0, -1, 0, false, false},
        {"a record length that lies", 1, 0, 1, false, false},
        {"an end mark not after the last field", 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file = bare.left(97) + QByteArray(c.padding, '\0') + " A01  1*B02  2 C03  3" + '\x1A';
        file[4] = char(3);
        file[8] = char((97 + c.padding + c.headerDelta) & 0xFF);
        file[9] = char((97 + c.padding + c.headerDelta) >> 8);
        file[10] = char(7 + c.recordDelta);
        if (c.markMoved) {
            file[96] = '\0';
            file[97] = '\x0D';
        }
        const QString name = path("PADDED.DBF");
        writeFile(name, file);
        if (!c.accepted) {
            try {
                dbf::Table::open(name);
                ADD_FAILURE() << "opened";
            } catch (const dbf::Error& e) {
                EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(name))) << e.text().toStdString();
            }
            continue;
        }
        {
            const auto t = dbf::Table::open(name);
            EXPECT_EQ(t->headerLength(), 97 + c.padding);
            QVariantList read;
            t->each([&](const QVariantList& r) { read << r; });
            EXPECT_EQ(read, QVariantList({"A01", 1.0, "C03", 3.0}));
        }
        // An export from it keeps its header, padding and all.
        {
            dbf::Output out(name, path("OUT.DBF"));
            out.table().append({"D04", 4});
            out.commit(QDate(2021, 3, 15));
        }
        const QByteArray written = readFile(path("OUT.DBF"));
        EXPECT_EQ(written.mid(32, 65 + c.padding), file.mid(32, 65 + c.padding));
        EXPECT_EQ(written.mid(97 + c.padding), QByteArray(" D04  4\x1A"));
        EXPECT_EQ(dbf::Table::open(path("OUT.DBF"))->read(0), QVariantList({"D04", 4.0}));
    }
}

TEST_F(DbfTest, FilesAreFoundWithoutRegardToCase)
{
    const QString data = makeTemplate(test::punchTemplate(), "Data.Dbf");
    EXPECT_EQ(dbf::findFile(folder(), "DATA.DBF"), data);
    EXPECT_EQ(dbf::Table::open(data)->fields().size(), 6u);
    EXPECT_EQ(dbf::findFile(folder(), "Data2.DBF"), QString());
}

}  // namespace
