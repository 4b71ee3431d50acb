#include "platform/excel/workbook.h"

#include "platform/excel_reading.h"

#include "support/dbf_files.h"
#include "support/program_test.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace {

class ExcelBoundsTest : public test::ProgramTest {};

// The sheet Pay_Master of `path` as read, and the most memory the read
// took beyond what the process held before it; nothing where the system
// does not tell.
std::optional<std::pair<excel::Sheet, qint64>> measuredRead(const QString& path)
{
    const test::PeakMemory peak;
    if (!peak.available())
        return std::nullopt;
    excel::Sheet sheet = excel::readSheet(path, "Pay_Master");
    return std::pair(std::move(sheet), peak.growth());
}

// A number format's text costs once, however many cells show it: 100,000
// numbers shown as an elapsed time with 4,000 characters of text after it
// (8 KB once, 800 MB once a cell) read within a few times the file beyond
// what the same numbers take in [h]:mm, in both formats. Each reads as the
// format shows it: d days are 24d hours.
TEST_F(ExcelBoundsTest, ALongNumberFormatCostsItsTextOnceHoweverManyCellsShowIt)
{
    constexpr int kNumbers = 100'000;
    constexpr int kColumns = 256;
    const QString words(3990, u'x');
    const QString shortCode = "[h]:mm";
    const QString longCode = "[h]:mm\" " + words + u'"';
    const auto days = [](int k) { return double(1 + k % 100); };
    // Row 1 names the column; the numbers follow, 256 a row.
    auto writeXls = [&](const QString& path, const QString& code) {
        test::XlsBook book;
        book.numberFormat(164, code);
        book.sheet("Pay_Master");
        book.text(0, 0, "Hours");
        for (int k = 0; k < kNumbers; k += kColumns) {
            std::vector<double> row;
            for (int c = k; c < std::min(k + kColumns, kNumbers); ++c)
                row.push_back(days(c));
            EXPECT_TRUE(book.mulRk(1 + k / kColumns, 0, row, 164));
        }
        test::writeFile(path, test::compoundFile("Workbook", book.stream(), 12));
    };
    auto writeXlsx = [&](const QString& path, const QString& code) {
        std::vector<std::vector<test::XlsxCell>> rows = {{test::str("Hours")}};
        for (int k = 0; k < kNumbers; ++k) {
            if (k % kColumns == 0)
                rows.emplace_back();
            rows.back().push_back(test::formatted(days(k), 164, code));
        }
        EXPECT_TRUE(test::writeXlsx(path, {{"Pay_Master", rows}}));
    };
    for (const bool xls : {true, false}) {
        SCOPED_TRACE(xls ? ".xls" : ".xlsx");
        const QString path = folder() + (xls ? "/hours.xls" : "/hours.xlsx");
        const auto write = [&](const QString& code) {
            xls ? writeXls(path, code) : writeXlsx(path, code);
            return QFileInfo(path).size();
        };
        // Once before measuring, so the reader's code is resident.
        write(shortCode);
        excel::readSheet(path, "Pay_Master");
        const auto shortRead = measuredRead(path);
        if (!shortRead)
            GTEST_SKIP() << "this system does not give a process its peak memory";
        const qint64 size = write(longCode);
        const auto longRead = measuredRead(path);
        ASSERT_TRUE(longRead);
        std::fprintf(stderr, "long %lld short %lld size %lld\n", (long long)longRead->second,
                     (long long)shortRead->second, (long long)size);
        EXPECT_LT(longRead->second, shortRead->second + 3 * size + 256 * 1024)
            << longRead->second / 1024 << " KB, with [h]:mm " << shortRead->second / 1024 << " KB";

        const excel::Sheet& sheet = longRead->first;
        ASSERT_EQ(sheet.records.size(), std::size_t((kNumbers + kColumns - 1) / kColumns));
        // Number k (from 0) is 1 + k % 100 days: the first 1 day, 24 hours;
        // number 298 (row 3, column 43) 99 days, 2,376 hours; the last,
        // number 99,999, 100 days.
        EXPECT_EQ(sheet.cell(sheet.records[0], 0).kind, excel::Cell::Kind::Text);
        EXPECT_EQ(sheet.cell(sheet.records[0], 0).toText(), "24:00 " + words);
        EXPECT_EQ(sheet.cell(sheet.records[1], 42).toText(), "2376:00 " + words);
        EXPECT_EQ(sheet.cell(sheet.records.back(), (kNumbers - 1) % kColumns).toText(), "2400:00 " + words);
    }
}

// The table of texts costs what it holds: four million texts of one
// character (four bytes each in the file) or empty (three bytes), named by
// no cell, cost within three times the file and 16 MB, where a string each
// took some 300 MB and 116 MB. The cells that name the table read their
// texts, the last one too.
TEST_F(ExcelBoundsTest, TheTableOfTextsCostsWithinAFewTimesItsFile)
{
    constexpr quint32 kTexts = 4'000'000;
    constexpr qsizetype kMaxRecord = 8224;  // the body of a BIFF8 record at the most
    const QString path = folder() + "/texts.xls";
    // A table of "PayCode", `kTexts` times `filler`, then "E001", each text
    // its count, a flags byte (one byte a character) and its characters, in
    // as few records as hold whole texts.
    auto write = [&](const QByteArray& filler) {
        auto text = [](const QByteArray& t) {
            QByteArray b(3, '\0');
            qToLittleEndian<quint16>(quint16(t.size()), b.data());
            return b + t;
        };
        std::vector<QByteArray> records(1, QByteArray(8, '\0'));
        qToLittleEndian<quint32>(kTexts + 2, records[0].data());
        qToLittleEndian<quint32>(kTexts + 2, records[0].data() + 4);
        auto add = [&](const QByteArray& t) {
            if (records.back().size() + t.size() > kMaxRecord)
                records.emplace_back();
            records.back() += t;
        };
        add(text("PayCode"));
        const QByteArray one = text(filler);
        for (quint32 i = 0; i < kTexts; ++i)
            add(one);
        add(text("E001"));
        test::XlsBook book;
        book.sharedTexts(records.front(), std::vector<QByteArray>(records.begin() + 1, records.end()));
        book.sheet("Pay_Master");
        book.sharedText(0, 0, 0);
        book.sharedText(1, 0, kTexts + 1);
        book.sharedText(1, 1, kTexts);
        test::writeFile(path, test::compoundFile("Workbook", book.stream(), 12));
        return QFileInfo(path).size();
    };
    // Once before measuring, so the reader's code is resident.
    write("a");
    excel::readSheet(path, "Pay_Master");
    for (const char* filler : {"a", ""}) {
        SCOPED_TRACE(*filler ? "one character" : "empty");
        const qint64 size = write(filler);
        const auto read = measuredRead(path);
        if (!read)
            GTEST_SKIP() << "this system does not give a process its peak memory";
        EXPECT_EQ(test::describe(read->first), (QStringList{"PayCode", QStringLiteral("2:t E001|t %1").arg(filler)}));
        EXPECT_LT(read->second, 3 * size + 16 * 1024 * 1024) << read->second / 1024 << " KB";
    }
}

// The table of texts makes room for no more texts than its bytes can hold,
// whatever count it declares: a table of two texts that claims 4,294,967,295
// of them (16 GB of room at four bytes a text) reads in an address space of
// 40 MB more than the process holds.
TEST_F(ExcelBoundsTest, TheTableOfTextsMakesRoomForWhatItsBytesHoldNotWhatItsCountClaims)
{
    // The SST: the count of uses and of texts, then "PayCode" and "E001",
    // each its count, a flags byte (one byte a character) and characters.
    QByteArray sst(8, '\0');
    qToLittleEndian<quint32>(2, sst.data());
    qToLittleEndian<quint32>(0xFFFFFFFF, sst.data() + 4);
    for (const char* text : {"PayCode", "E001"}) {
        QByteArray head(3, '\0');
        qToLittleEndian<quint16>(quint16(std::strlen(text)), head.data());
        sst += head + text;
    }
    test::XlsBook book;
    book.sharedTexts(sst, {});
    book.sheet("Pay_Master");
    book.sharedText(0, 0, 0);
    book.sharedText(1, 0, 1);
    const QString path = folder() + "/claims.xls";
    ASSERT_TRUE(book.write(path));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(test::readWithinAddressSpace(path, 40 * 1024 * 1024), testing::ExitedWithCode(0),
                "^read: PayCode / 2:t E001\n$");
}

// An .xlsx sheet holds as many cells as an .xls sheet, counted as the .xls
// reader counts them, however its writer spells them: two million numbers
// as LibreOffice writes them (s="0" t="n", rows of seven attributes), a
// part of some 80 MB in four million elements, read. Two million and one
// numbers as Excel writes them, in UTF-8 or in UTF-16, are refused as soon
// as the count passes, within three times the file and 64 MB, before any
// cell is kept (two million kept cells cost some 200 MB).
TEST_F(ExcelBoundsTest, AnXlsxSheetHoldsTheCellsAnXlsSheetHolds)
{
    constexpr int kColumns = 256;
    const QString path = folder() + "/many.xlsx";
    std::vector<QByteArray> letters;  // of each column, A to IV
    for (int c = 0; c < kColumns; ++c)
        letters.push_back(excel::cellName(0, c).chopped(1).toLatin1());
    // A sheet of `cells` cells in rows of 256, the cell in row r, column c
    // (both from 0) holding r * 1000 + c, as LibreOffice or as Excel writes
    // a number; in UTF-8, or in UTF-16 after its byte order mark.
    auto write = [&](qint64 cells, bool libreOffice, bool utf16 = false) {
        EXPECT_TRUE(test::rawXlsx(path, [&](QIODevice& out) {
            auto put = [&](const QByteArray& xml) {
                const QByteArray bytes =
                    utf16 ? QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(xml).utf16()), 2 * xml.size())
                          : xml;
                return out.write(bytes) == bytes.size();
            };
            if (utf16 && out.write("\xFF\xFE", 2) != 2)
                return false;
            QByteArray xml = "<worksheet><sheetData>";
            for (int r = 0; qint64(r) * kColumns < cells; ++r) {
                const QByteArray row = QByteArray::number(r + 1);
                xml += "<row r=\"" + row + "\"";
                if (libreOffice)
                    xml +=
                        " customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" "
                        "outlineLevel=\"0\" collapsed=\"false\"";
                xml += ">";
                for (int c = 0; c < kColumns && qint64(r) * kColumns + c < cells; ++c) {
                    const QByteArray value = QByteArray::number(r * 1000 + c);
                    xml += "<c r=\"" + letters[std::size_t(c)] + row + "\"";
                    xml += libreOffice ? " s=\"0\" t=\"n\"><v>" : "><v>";
                    xml += value + "</v></c>";
                }
                xml += "</row>";
                if (xml.size() > 1024 * 1024) {
                    if (!put(xml))
                        return false;
                    xml.resize(0);
                }
            }
            xml += "</sheetData></worksheet>";
            return put(xml);
        }));
        return QFileInfo(path).size();
    };

    write(excel::kMaxCells, true);
    test::expectTheMostCells(excel::readSheet(path, "Data"));

    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
        const qint64 size = write(excel::kMaxCells + 1, false, utf16);
        const test::PeakMemory peak;
        if (!peak.available())
            GTEST_SKIP() << "this system does not give a process its peak memory";
        EXPECT_EQ(test::refusal(path, "Data"), "The workbook is too large or damaged.");
        EXPECT_LT(peak.growth(), 3 * size + 64 * 1024 * 1024) << peak.growth() / 1024 << " KB";
    }
}

// A sheet's cells are counted before it is read, and an entity of a
// document type declaration could bring in cells no count sees: no part of a
// workbook declares one, and a sheet's part that does is refused as damaged.
// Comments, CDATA and processing instructions with tags in them count no
// cell and read as nothing.
TEST_F(ExcelBoundsTest, ASheetThatDeclaresADocumentTypeIsRefused)
{
    const QString path = folder() + "/declared.xlsx";
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
    ASSERT_TRUE(test::rawXlsx(path,
                              "<?xml version=\"1.0\"?><!-- <c><v>2</v></c> --><?pi <c>?>"
                              "<worksheet><sheetData><![CDATA[<c><v>3</v></c>]]>" +
                                  cells));
    EXPECT_EQ(test::describe(excel::readSheet(path, "Data")), QStringList{"1"});
    ASSERT_TRUE(test::rawXlsx(path,
                              "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY cell "
                              "\"<c><v>1</v></c>\">]><worksheet><sheetData>" +
                                  cells));
    EXPECT_EQ(test::refusal(path, "Data"),
              "The workbook declared.xlsx cannot be read: its part xl/worksheets/sheet1.xml is damaged (it declares "
              "a document type).");
}

}  // namespace
