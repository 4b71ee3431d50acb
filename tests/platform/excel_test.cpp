#include "platform/excel/workbook.h"

#include "platform/excel/compound_file.h"
#include "platform/excel/xls_book.h"
#include "platform/excel_reading.h"

#include "support/dbf_files.h"
#include "support/program_test.h"
#include "support/qt_print.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

namespace {

using excel::Cell;
using test::describe;
using test::expectReadWithinAFewTimes;
using test::PeakMemory;
using test::rawXlsx;
using test::refusal;

// The rows of excel_fixtures/pay_master.xls, written the same way here as an
// .xlsx: a first sheet of another name, a number paycode, a row left empty, a
// gap cell, blank-only text and text beyond ASCII.
std::vector<test::XlsxSheet> payMasterBook()
{
    using namespace test;
    return {
        {"Notes", {{str("not read")}}},
        {"Pay_Master",
         {
             {str("PayCode"), str("VBASIC"), str("VBankAcc"), str("Name")},
             {num(1001), num(12500.5), str("00123"), str("Asha")},
             {},
             {str("E002"), num(9000), gap(), str("Ravi, Kumar")},
             {str("E003"), num(0.1), str("  "), inlineStr(QStringLiteral("Ñandu"))},
         }},
    };
}

class ExcelReaderTest : public test::ProgramTest {
protected:
    QString xlsx(const std::vector<test::XlsxSheet>& sheets, const QString& name = "book.xlsx")
    {
        const QString path = folder() + u'/' + name;
        EXPECT_TRUE(test::writeXlsx(path, sheets));
        return path;
    }
};

TEST_F(ExcelReaderTest, BothFormatsGiveTheSameRows)
{
    const QStringList expected = {
        "PayCode|VBASIC|VBankAcc|Name",
        "2:n 1001|n 12500.5|t 00123|t Asha",
        "4:t E002|n 9000|- |t Ravi, Kumar",
        QStringLiteral("5:t E003|n 0.1|t   |t Ñandu"),
    };
    const QString xls = test::sourceFile("platform/excel_fixtures/pay_master.xls");
    ASSERT_TRUE(QFile::exists(xls)) << xls.toStdString();
    for (const QString& path : {xlsx(payMasterBook()), xls}) {
        // The sheet is found without regard to case, in either format.
        const excel::Sheet sheet = excel::readSheet(path, "pay_master");
        EXPECT_EQ(sheet.name, QStringLiteral("Pay_Master"));
        EXPECT_EQ(describe(sheet), expected) << path.toStdString();
        EXPECT_EQ(sheet.column("PAYCODE"), 0);
        EXPECT_EQ(sheet.column("vbankacc"), 2);
        EXPECT_EQ(sheet.column("PF_ALLOWED"), -1);
        EXPECT_TRUE(sheet.cell(sheet.records[0], 7).isEmpty()) << "beyond the row's end";
        EXPECT_EQ(excel::sheetNames(path), (QStringList{"Notes", "Pay_Master"}));
    }
}

TEST_F(ExcelReaderTest, XlsxCellKinds)
{
    using namespace test;
    const QString path = xlsx({{"Kinds",
                                {{str("A"), str("B"), str("C"), str("D"), str("E"), str("F")},
                                 {formula("B3*2", 25001), boolean(true), boolean(false), formulaText("A1&B1", "AB"),
                                  num(1e15), num(-2.5)}}}});
    const excel::Sheet s = excel::readSheet(path, "KINDS");
    ASSERT_EQ(s.records.size(), 1u);
    const excel::Record& r = s.records[0];
    // A formula gives its cached result.
    EXPECT_TRUE(s.cell(r, 0).isNumber());
    EXPECT_EQ(s.cell(r, 0).toText(), QStringLiteral("25001"));
    EXPECT_EQ(s.cell(r, 1).kind, Cell::Kind::Boolean);
    EXPECT_EQ(s.cell(r, 1).toText(), QStringLiteral("TRUE"));
    EXPECT_EQ(s.cell(r, 2).toText(), QStringLiteral("FALSE"));
    EXPECT_EQ(s.cell(r, 3).toText(), QStringLiteral("AB"));
    // Large numbers never turn into exponent form (account numbers).
    EXPECT_EQ(s.cell(r, 4).toText(), QStringLiteral("1000000000000000"));
    EXPECT_EQ(s.cell(r, 5).toText(), QStringLiteral("-2.5"));
}

TEST_F(ExcelReaderTest, NumberTextIsTheShortestDecimal)
{
    const std::pair<double, const char*> cases[] = {
        {1001, "1001"},         {1001.0, "1001"}, {0.1, "0.1"},
        {12500.55, "12500.55"}, {-0.0, "0"},      {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(excel::numberText(value), QString::fromLatin1(text)) << value;
}

TEST_F(ExcelReaderTest, UnreadableFilesAndMissingSheetsNameFileAndCause)
{
    QFile junk(folder() + "/junk.xls");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("PayCode,VBASIC\n1001,500\n");
    junk.close();
    QFile fakeXls(folder() + "/fake.xls");
    ASSERT_TRUE(fakeXls.open(QIODevice::WriteOnly));
    fakeXls.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0'));
    fakeXls.close();
    const QString book = xlsx(payMasterBook());

    struct Case {
        QString path;
        QString sheet;
        QString part;  // a piece the message must hold
    };
    const Case cases[] = {
        {folder() + "/missing.xlsx", "Pay_Master", "missing.xlsx"},
        {junk.fileName(), "Pay_Master", "junk.xls cannot be read: it is not an Excel workbook."},
        {fakeXls.fileName(), "Pay_Master", "fake.xls cannot be read"},
        {book, "Pay Master", "The workbook book.xlsx has no sheet named Pay Master."},
        {test::sourceFile("platform/excel_fixtures/pay_master.xls"), "Sheet1", "has no sheet named Sheet1"},
    };
    for (const Case& c : cases) {
        try {
            excel::readSheet(c.path, c.sheet);
            ADD_FAILURE() << "read " << c.path.toStdString();
        } catch (const excel::Error& e) {
            EXPECT_TRUE(e.text().contains(c.part)) << e.text().toStdString();
        }
    }
}

// A binary workbook the reader refuses says why in a sentence, never by the
// reader library's number ("error -8"): a file cut short, a block size no
// workbook has, a mini stream said to start past the file's end.
TEST_F(ExcelReaderTest, AnXlsThatCannotBeOpenedSaysWhyInWords)
{
    QFile fixture(test::sourceFile("platform/excel_fixtures/pay_master.xls"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray good = fixture.readAll();
    QByteArray blockSize = good;
    blockSize[30] = 10;  // blocks of 2^10 bytes: only 2^9 and 2^12 are written
    // A small workbook keeps its stream in the mini stream, which starts
    // where the root entry (the directory's first) says.
    test::XlsBook small;
    small.sheet("Pay_Master");
    small.text(0, 0, "PayCode");
    const QByteArray mini = test::compoundFile("Workbook", small.stream());
    QByteArray miniNowhere = mini;
    const int root = 512 * (1 + int(qFromLittleEndian<quint32>(mini.constData() + 48)));
    qToLittleEndian<quint32>(0x7FFF, miniNowhere.data() + root + 116);

    // A workbook locked by a password, whose records after the FILEPASS
    // are scrambled; a table of texts whose text of ten characters holds
    // two; a BIFF5 workbook in a code page no character set has.
    auto book = [](int biff, const std::function<void(test::XlsBook&)>& make) {
        test::XlsBook b(biff);
        make(b);
        b.sheet("Pay_Master");
        b.text(0, 0, "PayCode");
        return test::compoundFile(biff == 8 ? "Workbook" : "Book", b.stream());
    };
    const QByteArray locked =
        book(8, [](test::XlsBook& b) { b.globalRecord(0x002F, QByteArray::fromHex("0000") + QByteArray(52, '\x11')); });
    const QByteArray textsCutShort =
        book(8, [](test::XlsBook& b) { b.sharedTexts(QByteArray::fromHex("01000000010000000a0000") + "Ra", {}); });
    const QByteArray noCharacterSet = book(5, [](test::XlsBook& b) { b.codePage(32767); });

    struct Case {
        const char* what;
        QByteArray bytes;
        QString cause;
    };
    const Case cases[] = {
        {"cut short", good.left(good.size() / 2),
         "it ends before the parts its own index lists; it may have been cut short."},
        {"locked by a password", locked, "it is protected by a password; saved without one, it can be read."},
        {"a table of texts cut short", textsCutShort, "its table of texts is damaged."},
        {"a code page no character set has", noCharacterSet,
         "its texts are written in a character set this program cannot read."},
        {"a block size no workbook has", blockSize, "its file header gives a block size no workbook has."},
        {"a mini stream past the file's end", miniNowhere,
         "it ends before the parts its own index lists; it may have been cut short."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder() + "/bad.xls";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        EXPECT_EQ(refusal(path), "The workbook bad.xls cannot be read: " + c.cause);
    }
}

// What a cell holds but no value can be read from is an error cell, never an
// empty one; a number spelt as no number is written reads as its text.
TEST_F(ExcelReaderTest, CachedErrorsAndBrokenReferencesAreErrorCells)
{
    const QString path = folder() + "/errors.xlsx";
    ASSERT_TRUE(rawXlsx(path,
                        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                        "<row r=\"2\"><c r=\"A2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                        "<c r=\"B2\"><v>12,000</v></c><c r=\"C2\" t=\"s\"><v>7</v></c>"
                        "<c r=\"D2\" t=\"e\"><v>#N/A</v></c></row></sheetData></worksheet>",
                        {"PayCode"}));
    const excel::Sheet s = excel::readSheet(path, "Data");
    ASSERT_EQ(s.records.size(), 1u);
    const excel::Record& r = s.records[0];
    EXPECT_EQ(s.cell(r, 0).kind, Cell::Kind::Error);
    EXPECT_EQ(s.cell(r, 0).toText(), "#DIV/0!");
    EXPECT_EQ(s.cell(r, 1).kind, Cell::Kind::Text);
    EXPECT_EQ(s.cell(r, 1).toText(), "12,000");
    EXPECT_EQ(s.cell(r, 2).kind, Cell::Kind::Error);
    EXPECT_EQ(s.cell(r, 2).toText(), "a shared text the workbook lacks (7)");
    EXPECT_EQ(s.cell(r, 3).kind, Cell::Kind::Error);
    EXPECT_EQ(s.cell(r, 3).toText(), "#N/A");
}

// A formula whose writer stored no result shows nothing the file holds: no
// value can be read from it, so it is an error cell, never an empty one. An
// empty result of a text formula is the empty text the sheet shows.
TEST_F(ExcelReaderTest, AnXlsxFormulaWithoutAStoredResultIsAnErrorCell)
{
    const QString path = folder() + "/uncomputed.xlsx";
    ASSERT_TRUE(rawXlsx(path,
                        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f>A2*2</f></c>"
                        "<c r=\"C2\"><f>A2*2</f><v></v></c><c r=\"D2\"><f>A2*2</f><v/></c>"
                        "<c r=\"E2\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"F2\"><f>A2*2</f><v>4</v></c>"
                        "</row></sheetData></worksheet>",
                        {"PayCode"}));
    const excel::Sheet s = excel::readSheet(path, "Data");
    EXPECT_EQ(describe(s), (QStringList{"PayCode",
                                        "2:n 2|e a formula with no stored result in B2|"
                                        "e a formula with no stored result in C2|"
                                        "e a formula with no stored result in D2|t |n 4"}));
}

// A formula cell shows its stored result, a typed TRUE or #DIV/0! the
// typed value, not a 1 (the number a typed TRUE or error is stored with
// beside its type). Each shape is
// made as writers make it: a text result in the STRING record after the
// formula (also after a shared formula, and running on into a CONTINUE
// record), booleans and errors in the formula's result and in BOOLERR
// records; a result that cannot be read names its cell. Small workbooks keep
// their stream in the compound file's mini stream, larger ones in sectors.
TEST_F(ExcelReaderTest, AnXlsSheetGivesTheValuesItShows)
{
    using test::XlsResult;
    test::XlsBook book;
    book.sheet("Notes");
    book.text(0, 0, "not read");
    book.sheet("Pay_Master");
    book.text(0, 0, "PayCode");
    book.text(0, 1, "VBASIC");
    book.text(0, 2, "Other");
    book.text(1, 0, "E001");
    book.formula(1, 1, 25001);  // =B2*2 over 12,500.50
    book.number(1, 2, 7);
    book.text(2, 0, "E002");
    book.formulaResult(2, 1, XlsResult::Text, 0, "AB");
    book.formulaResult(2, 2, XlsResult::EmptyText);
    book.text(3, 0, "E003");
    book.formulaResult(3, 1, XlsResult::Boolean, 1);
    book.formulaResult(3, 2, XlsResult::Error, test::kXlsDiv0);
    book.text(4, 0, "E004");
    book.boolErr(4, 1, 1, false);
    book.boolErr(4, 2, 0, false);
    book.text(5, 0, "E005");
    book.boolErr(5, 1, test::kXlsNa, true);
    book.formulaResult(5, 2, XlsResult::Text, 0, {}, false);  // its STRING is missing
    book.text(6, 0, "E006");
    book.record(0x0006, QByteArray::fromHex("060001000f0000000000"));  // a FORMULA cut short
    book.formulaResult(6, 2, XlsResult::Text, 0, {}, false);
    book.record(0x04BC, QByteArray(12, '\0'));                         // the shared formula it uses
    book.record(0x0207, QByteArray::fromHex("06000053484152454400"));  // "SHARED"
    book.text(7, 0, "E007");
    book.formulaResult(7, 1, XlsResult::Text, 0, {}, false);
    book.record(0x0207, QByteArray::fromHex("060000414243"));    // "ABC" of six characters
    book.record(0x003C, QByteArray::fromHex("01440045004600"));  // then "DEF" in UTF-16
    const QStringList expected = {
        "PayCode|VBASIC|Other",
        "2:t E001|n 25001|n 7",
        "3:t E002|t AB|t ",
        "4:t E003|b TRUE|e #DIV/0!",
        "5:t E004|b TRUE|b FALSE",
        "6:t E005|e #N/A|e the stored result of C6 cannot be read",
        "7:t E006|e the stored result of B7 cannot be read|t SHARED",
        "8:t E007|t ABCDEF",
    };
    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "in sectors" : "in the mini stream");
        const QString path = folder() + (padded ? "/sectors.xls" : "/mini.xls");
        ASSERT_TRUE(book.write(path, padded));
        ASSERT_EQ(book.stream(padded).size() >= 4096, padded);
        EXPECT_EQ(describe(excel::readSheet(path, "pay_master")), expected);
    }
}

// A formula whose last operation can only give text has no number for a
// result: where a writer that does not calculate stored 0 for ="AC"&"7007",
// the sheet shows AC7007, so the cell is refused as a formula giving text
// stored as a number. With its text stored, it reads that text; a
// formula that ends in a number's operation (LEN of a joined text) keeps its
// number.
TEST_F(ExcelReaderTest, AnXlsTextFormulaWithANumberForItsResultIsRefused)
{
    // BIFF8's parsed tokens: a text constant (its count, flags 0 for one
    // byte a character, its characters), joined texts, functions by number.
    auto str = [](const char* t) { return QByteArray("\x17") + char(std::strlen(t)) + '\0' + t; };
    const QByteArray joined = str("AC") + str("7007") + "\x08";
    const QByteArray space = QByteArray::fromHex(
        "194001"
        "00");                                                               // a space before what follows
    const QByteArray left = str("AC7007") + QByteArray::fromHex("1e0200") +  // the integer 2
                            QByteArray::fromHex("42027300");                 // LEFT (115) of two arguments
    const QByteArray length = joined + QByteArray::fromHex("412000");        // LEN (32)
    test::XlsBook book;
    book.sheet("Pay_Master");
    book.text(0, 0, "Shape");
    book.text(0, 1, "VBankAcc");
    struct Case {
        const char* shape;
        double stored;
        QByteArray tokens;
    };
    const Case cases[] = {
        {"joined", 0, joined},
        {"joined in parentheses", 0, joined + "\x15"},
        {"joined, then a space", 0, joined + space},
        {"a text constant", 0, str("AC7007")},
        {"LEFT", 0, left},
        {"LEN of a joined text", 6, length},
    };
    int row = 1;
    for (const Case& c : cases) {
        book.text(row, 0, c.shape);
        book.formula(row++, 1, c.stored, c.tokens);
    }
    book.text(row, 0, "joined, its text stored");
    book.formulaResult(row, 1, test::XlsResult::Text, 0, "AC7007", true, joined);
    const QString path = folder() + "/joined.xls";
    ASSERT_TRUE(book.write(path));
    const excel::Sheet s = excel::readSheet(path, "Pay_Master");
    EXPECT_EQ(describe(s), (QStringList{
                               "Shape|VBankAcc",
                               "2:t joined|e a formula giving text in B2, stored as the number 0",
                               "3:t joined in parentheses|e a formula giving text in B3, stored as the number 0",
                               "4:t joined, then a space|e a formula giving text in B4, stored as the number 0",
                               "5:t a text constant|e a formula giving text in B5, stored as the number 0",
                               "6:t LEFT|e a formula giving text in B6, stored as the number 0",
                               "7:t LEN of a joined text|n 6",
                               "8:t joined, its text stored|t AC7007",
                           }));
    ASSERT_EQ(s.records.size(), 7u);
    EXPECT_TRUE(s.cell(s.records[0], 1).formulaWithNumberForText());
    EXPECT_FALSE(s.cell(s.records[6], 1).formulaWithNumberForText());
}

// A sheet the globals place at their own start, or at their end, would read
// as a sheet with nothing in it, and a cell past the last column (IV) as a
// sheet wider than a workbook holds: each is refused, naming its cause.
TEST_F(ExcelReaderTest, AnXlsSheetMisplacedOrPastItsLastColumnIsRefused)
{
    auto stream = [](int biff, const std::function<void(test::XlsBook&)>& cells) {
        test::XlsBook book(biff);
        book.sheet("Pay_Master");
        book.text(0, 0, "PayCode");
        cells(book);
        return book.stream();
    };
    // The sheet's entry in the globals (BOUNDSHEET), which gives where its
    // BOF starts, just past the globals' EOF.
    auto moved = [](QByteArray s, auto where) {
        for (qsizetype i = 0; i + 8 <= s.size(); ++i) {
            const qsizetype start = qFromLittleEndian<quint32>(s.constData() + i + 4);
            if (s.mid(i, 2) == QByteArray::fromHex("8500") && start + 2 <= s.size() &&
                s.mid(start, 2) == QByteArray::fromHex("0908")) {
                qToLittleEndian<quint32>(quint32(where(start)), s.data() + i + 4);
                return s;
            }
        }
        ADD_FAILURE() << "no sheet entry";
        return s;
    };
    const QByteArray plain = stream(8, [](test::XlsBook&) {});
    const QString damaged = "its sheet Pay_Master is damaged.";
    struct Case {
        const char* what;
        int biff;
        QByteArray stream;
        QString cause;
    };
    const Case cases[] = {
        {"at the globals' BOF", 8, moved(plain, [](qsizetype) { return 0; }), damaged},
        {"at the globals' EOF", 8, moved(plain, [](qsizetype start) { return start - 4; }), damaged},
        {"a number in column 257", 8, stream(8, [](test::XlsBook& b) { b.number(1, 256, 7); }),
         "its sheet Pay_Master names the cell IW2, which is not within A1:IV65536."},
        {"numbers from column 251 to 260", 8,
         stream(8, [](test::XlsBook& b) { b.mulRk(1, 250, std::vector<double>(10, 7)); }),
         "its sheet Pay_Master names the cell IW2, which is not within A1:IV65536."},
        {"a BIFF5 number in column 301", 5, stream(5, [](test::XlsBook& b) { b.number(1, 300, 7); }),
         "its sheet Pay_Master names the cell KO2, which is not within A1:IV65536."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder() + "/bad.xls";
        test::writeFile(path, test::compoundFile(c.biff == 8 ? "Workbook" : "Book", c.stream));
        EXPECT_EQ(refusal(path), "The workbook bad.xls cannot be read: " + c.cause);
    }
}

// A number no sheet can show (infinite, or not a number), in a NUMBER or
// an RK record, is the error cell #NUM!, never an empty cell (an amount
// column would import it as 0) nor the text "inf".
TEST_F(ExcelReaderTest, AnXlsNumberNoSheetCanShowIsAnErrorCell)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    test::XlsBook book;
    book.sheet("Pay_Master");
    book.text(0, 0, "NUMBER");
    book.text(0, 1, "RK");
    book.number(1, 0, inf);
    ASSERT_TRUE(book.rk(1, 1, inf));
    book.number(2, 0, -inf);
    ASSERT_TRUE(book.rk(2, 1, -inf));
    book.number(3, 0, nan);
    ASSERT_TRUE(book.rk(3, 1, nan));
    book.number(4, 0, 12.5);
    ASSERT_TRUE(book.rk(4, 1, 12.5));
    const QString path = folder() + "/infinite.xls";
    ASSERT_TRUE(book.write(path));
    EXPECT_EQ(
        describe(excel::readSheet(path, "Pay_Master")),
        (QStringList{"NUMBER|RK", "2:e #NUM!|e #NUM!", "3:e #NUM!|e #NUM!", "4:e #NUM!|e #NUM!", "5:n 12.5|n 12.5"}));
}

// The bytes of `text` in UTF-16, as BIFF8 writes a wide text.
QByteArray utf16(const QString& text)
{
    QByteArray b;
    for (const QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// A BIFF8 sheet's texts as writers store them: in the table of texts, whose
// texts run on into CONTINUE records (a text split there goes on after a
// flags byte of its own, here from one byte a character to two; a rich
// text's runs and phonetic guide are split with no such byte), or standing
// in the cell, plain (LABEL) or with its formatting runs (RSTRING). A cell
// that names a text the table lacks is an error cell.
TEST_F(ExcelReaderTest, AnXlsSheetsTextsReadAsItsRecordsHoldThem)
{
    test::XlsBook book;
    book.sheet("Data");
    book.sharedTexts(QByteArray::fromHex("0500000005000000") + QByteArray::fromHex("070000") + "PayCode" +
                         QByteArray::fromHex("040000") + "Name" + QByteArray::fromHex("0a0000") + "Ravi ",
                     {QByteArray::fromHex("01") + utf16("Kumar") + QByteArray::fromHex("04000c010006000000") + "Asha" +
                          QByteArray::fromHex("0000"),
                      QByteArray::fromHex("0100") + QByteArray(6, '\0') + QByteArray::fromHex("050001") +
                          utf16(QStringLiteral("Ñandu"))});
    // A LABEL's row, column, cell format, then its text.
    auto label = [](int row, const char* text) {
        return QByteArray::fromHex("0" + QByteArray::number(row) + "000000" + "0f00") + char(std::strlen(text)) +
               QByteArray(1, '\0') + '\0' + text;
    };
    book.sharedText(0, 0, 0);
    book.sharedText(0, 1, 1);
    book.record(0x0204, label(1, "E001"));
    book.sharedText(1, 1, 2);
    // An RSTRING in UTF-16 and one formatting run.
    book.record(0x00D6,
                QByteArray::fromHex("020000000f00040001") + utf16("E002") + QByteArray::fromHex("010000000000"));
    book.sharedText(2, 1, 3);
    book.record(0x0204, label(3, "E003"));
    book.sharedText(3, 1, 9);
    book.record(0x0204, label(4, "E004"));
    book.sharedText(4, 1, 4);
    const QString path = folder() + "/texts.xls";
    ASSERT_TRUE(book.write(path));
    EXPECT_EQ(describe(excel::readSheet(path, "Data")),
              (QStringList{"PayCode|Name", "2:t E001|t Ravi Kumar", "3:t E002|t Asha",
                           "4:t E003|e a shared text the workbook lacks (9)", QStringLiteral("5:t E004|t Ñandu")}));
}

// A BIFF5 workbook's texts are bytes in its code page, in a LABEL or an
// RSTRING: 0x80 is the euro sign in the Western page (no character in
// Latin-1), and C8 E2 E0 ED are "Иван" in the Cyrillic one.
TEST_F(ExcelReaderTest, ABiff5TextReadsInTheWorkbooksCodePage)
{
    const std::tuple<quint16, QByteArray, QString> cases[] = {
        {1252, QByteArray::fromHex("80313030"), QStringLiteral("€100")},
        {1251, QByteArray::fromHex("c8e2e0ed"), QStringLiteral("Иван")},
    };
    for (const auto& [page, bytes, text] : cases) {
        SCOPED_TRACE(page);
        test::XlsBook book(5);
        book.codePage(page);
        book.sheet("Data");
        book.text(0, 0, "PayCode");
        book.text(0, 1, "Name");
        book.text(0, 2, "Rich");
        book.text(1, 0, "E001");
        const QByteArray counted = QByteArray(1, char(bytes.size())) + '\0' + bytes;
        book.record(0x0204, QByteArray::fromHex("010001000f00") + counted);
        // The same with one formatting run: its count, then where and which font.
        book.record(0x00D6, QByteArray::fromHex("010002000f00") + counted + QByteArray::fromHex("010000"));
        const QString path = folder() + "/codepage.xls";
        ASSERT_TRUE(book.write(path));
        EXPECT_EQ(describe(excel::readSheet(path, "Data")),
                  (QStringList{"PayCode|Name|Rich", "2:t E001|t " + text + "|t " + text}));
    }
}

// A number reads as its number format shows it, by one rule for an .xls
// and an .xlsx, whichever record of an .xls holds it (a NUMBER, an RK, a
// MULRK): built-in date, time and date-and-time formats, the workbook's own
// (dd/mm/yyyy), and both calendars. 1 March 2021 is day 44,256 from 1900:
// 2021-01-01 is day 44,197, then 31 days of January and 28 of February;
// from 1904 it is 1,462 days fewer, 42,794. Day 60 is the 29 February 1900
// spreadsheets show; day 73,110 is 2100-03-01: day 61 is 1900-03-01, and
// the 200 years after it hold 49 leap days (1904 to 2096), 61 + 73,000 +
// 49. An elapsed time counts its largest unit past the day: 1.5 days are 36
// hours or 2,160 minutes, and 45 seconds more show only where seconds are
// shown. A number in a format with no date in it stays a number, also where
// the format's quoted text has the letters of one.
TEST_F(ExcelReaderTest, ANumberReadsAsItsFormatShowsItInBothFormats)
{
    struct Case {
        double value;
        int formatId;
        const char* code;  // for the workbook's own formats, from 164
        const char* reads;
    };
    const double secondsPast = 1.5 + 45.0 / 86400;  // 36:00:45
    const Case cases[] = {
        {44256, 14, "", "t 2021-03-01"},
        {44256.5, 164, "dd/mm/yyyy", "t 2021-03-01"},
        {44256.75, 165, "dd-mm-yyyy hh:mm", "t 2021-03-01 18:00:00"},
        {44256.75, 22, "", "t 2021-03-01 18:00:00"},
        {0.375, 20, "", "t 09:00:00"},
        {60, 14, "", "t 1900-02-29"},
        {61, 14, "", "t 1900-03-01"},
        {1, 14, "", "t 1900-01-01"},
        {73110, 14, "", "t 2100-03-01"},
        {12.5, 2, "", "n 12.5"},
        {30, 166, "0.0", "n 30"},
        {4321, 167, "\"Emp Code \"0", "n 4321"},
        {77, 168, "0\" mins\"", "n 77"},
        {12500, 169, "#,##0\" per month\"", "n 12500"},
        {6, 170, "0\" Months\"", "n 6"},
        {1200, 171, "#,##0 \"Ms\"", "n 1200"},
        {3, 172, "\"y\"0\"m\"", "n 3"},
        {1.5, 173, "[h]:mm", "t 36:00"},
        {1.5, 174, "[mm]:ss", "t 2160:00"},
        {secondsPast, 173, "[h]:mm", "t 36:00"},
        {secondsPast, 46, "", "t 36:00:45"},
        {secondsPast, 175, "[hh]\"h\" mm\"m\" ss.0\"s\"", "t 36h 00m 45.0s"},
        // A code's sections: with two, the first shows a number not below 0
        // and the second one below, without its sign; with three, the first
        // a number above 0, the second one below, the third 0 itself. 77 is
        // above 0, so "0" shows it: the number 77, not the text "0".
        {77, 176, "0;[h]:mm", "n 77"},
        // -1.5 is below 0: "[h]:mm" shows 1.5 days, 36 hours, and no sign.
        {-1.5, 176, "0;[h]:mm", "t 36:00"},
        {77, 177, "0;-0;[h]:mm", "n 77"},
        {-77, 177, "0;-0;[h]:mm", "n -77"},
        // 0 is the third section's: 0 hours and 0 minutes.
        {0, 177, "0;-0;[h]:mm", "t 0:00"},
        // With two sections 0 is the first's.
        {0, 178, "[h]:mm;0", "t 0:00"},
        // The one section shows a number below 0 with its sign before it:
        // -1.5 days are minus 36 hours.
        {-1.5, 173, "[h]:mm", "t -36:00"},
        // A second section says "below 0" in its own words.
        {-1.5, 179, "[h]:mm;\"minus \"[h]:mm", "t minus 36:00"},
        // No day stands before the first: a date's one section shows no
        // number below 0, which reads as the number it is.
        {-1, 14, "", "n -1"},
    };
    const QStringList records = {"NUMBER", "RK", "MULRK", "MULRK"};
    QStringList expected = {"PayCode|" + records.join(u'|')};
    std::vector<std::vector<test::XlsxCell>> rows = {{test::str("PayCode")}};
    for (int c = 0; c < records.size(); ++c)
        rows[0].push_back(test::str(records.at(c)));
    // The same sheet as BIFF8 and as the older BIFF5, whose format records
    // spell their codes otherwise.
    auto xls = [&](int biff) {
        test::XlsBook book(biff);
        book.sheet("Data");
        book.text(0, 0, "PayCode");
        for (int c = 0; c < records.size(); ++c)
            book.text(0, c + 1, records.at(c));
        std::set<int> defined;
        for (const Case& c : cases)
            if (c.formatId >= 164 && defined.insert(c.formatId).second)
                book.numberFormat(quint16(c.formatId), QString::fromLatin1(c.code));
        int row = 1;
        for (const Case& c : cases) {
            const auto format = quint16(c.formatId);
            book.text(row, 0, QStringLiteral("E%1").arg(row));
            book.number(row, 1, c.value, format);
            // A value the RK form cannot hold is written as writers write it.
            if (!book.rk(row, 2, c.value, format))
                book.number(row, 2, c.value, format);
            if (!book.mulRk(row, 3, {c.value, c.value}, format)) {
                book.number(row, 3, c.value, format);
                book.number(row, 4, c.value, format);
            }
            ++row;
        }
        const QString path = folder() + QStringLiteral("/biff%1.xls").arg(biff);
        EXPECT_TRUE(book.write(path));
        return path;
    };
    int row = 1;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("E%1").arg(row);
        rows.push_back({test::str(code)});
        for (int k = 0; k < records.size(); ++k)
            rows.back().push_back(test::formatted(c.value, c.formatId, QString::fromLatin1(c.code)));
        expected << QStringLiteral("%1:t %2|%3|%3|%3|%3").arg(row + 1).arg(code, QString::fromLatin1(c.reads));
        ++row;
    }
    const QString xlsxPath = folder() + "/dates.xlsx";
    ASSERT_TRUE(test::writeXlsx(xlsxPath, {{"Data", rows}}));
    for (const QString& path : {xls(8), xls(5), xlsxPath}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(describe(excel::readSheet(path, "Data")), expected);
    }

    test::XlsBook xls1904;
    xls1904.from1904();
    xls1904.sheet("Data");
    xls1904.text(0, 0, "From");
    xls1904.number(1, 0, 42794, 14);
    ASSERT_TRUE(xls1904.write(folder() + "/1904.xls"));
    ASSERT_TRUE(test::writeXlsx(folder() + "/1904.xlsx",
                                {{"Data", {{test::str("From")}, {test::formatted(42794, 14)}}}}, false, true));
    for (const char* name : {"/1904.xls", "/1904.xlsx"})
        EXPECT_EQ(describe(excel::readSheet(folder() + name, "Data")), (QStringList{"From", "2:t 2021-03-01"})) << name;
}

TEST_F(ExcelReaderTest, ANumberFormatIsADateByItsDayMonthAndYear)
{
    using excel::DateKind;
    const std::tuple<int, const char*, DateKind> cases[] = {
        {14, "", DateKind::Date},
        {0, "", DateKind::None},
        {164, "[$-409]d-mmm-yy;@", DateKind::Date},
        {164, "mmmm yyyy", DateKind::Date},
        {164, "dd/mm/yyyy hh:mm:ss", DateKind::DateTime},
        {164, "[h]:mm", DateKind::Elapsed},
        {164, "[mm]:ss", DateKind::Elapsed},
        {46, "", DateKind::Elapsed},
        {164, "\"Emp Code \"0", DateKind::None},
        {164, "0\" Months\"", DateKind::None},
        {164, "h:mm AM/PM", DateKind::Time},
        {164, "[Red]#,##0.00", DateKind::None},
        {164, "#,##0 \"dd mm yy\"", DateKind::None},
        {164, "0\\d\\m", DateKind::None},
        {164, "General", DateKind::None},
        // The first section is the one a number above 0 shows in.
        {164, "0;[h]:mm", DateKind::None},
        {164, "[h]:mm;0", DateKind::Elapsed},
    };
    for (const auto& [id, code, kind] : cases)
        EXPECT_EQ(excel::dateKind(id, QString::fromLatin1(code)), kind) << id << ' ' << code;
}

// A workbook written by SheetJS, as BIFF8 (stream "Workbook") or BIFF5
// ("Book"), small enough for the mini stream or not, and with its last
// sector cut to the bytes it holds: its compound file is sound, only laid
// out otherwise than Excel's (its root entry named "R", a stream of its own
// before the workbook in the mini stream), and it reads as any other.
TEST_F(ExcelReaderTest, AnXlsLaidOutAsSheetJsWritesItIsRead)
{
    for (const int biff : {8, 5}) {
        for (const bool padded : {false, true}) {
            for (const bool trimmed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "BIFF" << biff << (padded ? " in sectors" : " in the mini stream")
                                                << (trimmed ? ", its end trimmed" : ""));
                test::XlsBook book(biff);
                book.sheet("Notes");
                book.text(0, 0, "not read");
                book.sheet("Pay_Master");
                book.text(0, 0, "PayCode");
                book.text(0, 1, "VBASIC");
                book.text(0, 2, "Name");
                book.text(1, 0, "E001");
                book.number(1, 1, 12500.5);
                book.text(1, 2, QStringLiteral("Ñandu"));
                book.text(2, 0, "E002");
                book.formula(2, 1, 25001);
                book.number(2, 2, 44256, 14);
                QByteArray file = test::sheetJsCompoundFile(biff == 8 ? "Workbook" : "Book", book.stream(padded));
                ASSERT_EQ(book.stream(padded).size() >= 4096, padded);
                if (trimmed)
                    while (file.endsWith('\0'))
                        file.chop(1);
                const QString path = folder() + "/sheetjs.xls";
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(file);
                out.close();
                EXPECT_EQ(excel::sheetNames(path), (QStringList{"Notes", "Pay_Master"}));
                EXPECT_EQ(describe(excel::readSheet(path, "Pay_Master")),
                          (QStringList{"PayCode|VBASIC|Name", QStringLiteral("2:t E001|n 12500.5|t Ñandu"),
                                       "3:t E002|n 25001|t 2021-03-01"}));
            }
        }
    }
}

// The compound file's chains are followed only where they lead: a chain
// that loops is refused as damage, one that leads past the file's end, or a
// stream said to be longer than the file, as a file cut short; never read as
// bytes it does not hold. The workbook is the stream at the top of the file,
// not one of the same name inside an embedded object.
TEST_F(ExcelReaderTest, ACompoundFileWhoseSectorsLeadNowhereIsRefused)
{
    test::XlsBook book;
    book.sheet("Data");
    book.text(0, 0, "PayCode");
    const QByteArray stream = book.stream(true);
    const QByteArray good = test::compoundFile("Workbook", stream);
    EXPECT_EQ(excel::cfb::compoundStream(good, {"WORKBOOK"}, "good.xls"), stream);
    EXPECT_TRUE(excel::cfb::compoundStream(good, {"Book"}, "good.xls").isEmpty());
    // Sectors of 4,096 bytes hold the same.
    EXPECT_EQ(excel::cfb::compoundStream(test::compoundFile("Workbook", stream, 12), {"Workbook"}, "big.xls"), stream);

    // The FAT's first entry is the stream's first sector; the directory's
    // second entry is the stream, its size 120 bytes in.
    const int fat = 512 * (1 + int(qFromLittleEndian<quint32>(good.constData() + 76)));
    const int size = 512 * (1 + int(qFromLittleEndian<quint32>(good.constData() + 48))) + 128 + 120;
    const QString damaged = "The workbook bad.xls cannot be read: its compound file is damaged.";
    const QString cutShort =
        "The workbook bad.xls cannot be read: it ends before the parts its own index lists; it may have been cut "
        "short.";
    struct Case {
        const char* what;
        int at;
        QByteArray bytes;
        QString refusal;
    };
    const Case cases[] = {
        {"a chain that loops", fat, QByteArray::fromHex("00000000"), damaged},
        {"a chain beyond the file", fat, QByteArray::fromHex("ffff0000"), cutShort},
        {"a stream longer than the file", size, QByteArray::fromHex("ffffff00"), cutShort},
        {"a file cut short", 600, {}, cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = good;
        if (c.bytes.isEmpty())
            bad.truncate(c.at);
        else
            bad.replace(c.at, c.bytes.size(), c.bytes);
        try {
            excel::cfb::compoundStream(bad, {"Workbook"}, folder() + "/bad.xls");
            ADD_FAILURE() << "read";
        } catch (const excel::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
    }

    // The directory moved to a last sector the file cuts short after its
    // first two entries: the entries it holds are read, those it lacks are
    // empty, and copying nothing from them is no fault.
    QByteArray cut = good;
    const quint32 last = quint32(cut.size() / 512 - 1);  // the next sector's id
    ASSERT_LT(last, 128u);                               // its entry in the first FAT sector
    qToLittleEndian<quint32>(0xFFFFFFFE, cut.data() + fat + 4 * int(last));
    const int dirAt = 512 * (1 + int(qFromLittleEndian<quint32>(good.constData() + 48)));
    cut += good.mid(dirAt, 256);
    qToLittleEndian<quint32>(last, cut.data() + 48);
    EXPECT_EQ(excel::cfb::compoundStream(cut, {"Workbook"}, "cut.xls"), stream);
    EXPECT_TRUE(excel::cfb::compoundStream(cut, {"Nothing"}, "cut.xls").isEmpty());

    // The directory's first stream renamed "Workbook" and left out of the
    // root's tree, as a stream inside a storage is: the root's child is the
    // real workbook, which is read.
    QByteArray nested = test::sheetJsCompoundFile("Workbook", stream);
    const int directory = 512 * (1 + int(qFromLittleEndian<quint32>(nested.constData() + 48)));
    for (int i = 0; i < 8; ++i)
        qToLittleEndian<quint16>(QStringLiteral("Workbook").at(i).unicode(), nested.data() + directory + 128 + 2 * i);
    ASSERT_EQ(qFromLittleEndian<quint32>(nested.constData() + directory + 128 + 72), 2u);  // its right sibling
    qToLittleEndian<quint32>(2, nested.data() + directory + 76);                           // the root's child
    qToLittleEndian<quint32>(0xFFFFFFFF, nested.data() + directory + 128 + 72);
    EXPECT_EQ(excel::cfb::compoundStream(nested, {"Workbook"}, "nested.xls"), stream);

    // An older workbook ("Book" at the top) that embeds a newer one (a
    // "Workbook" inside a storage): the top one is read, whichever name it
    // has.
    test::XlsBook older(5);
    older.sheet("Data");
    older.text(0, 0, "PayCode");
    const QByteArray olderStream = older.stream(false);
    QByteArray embedding = test::sheetJsCompoundFile("Book", olderStream);
    const int dir = 512 * (1 + int(qFromLittleEndian<quint32>(embedding.constData() + 48)));
    // The second stream, after "Book" in the root's tree, becomes the
    // embedded "Workbook", out of the tree.
    ASSERT_EQ(qFromLittleEndian<quint32>(embedding.constData() + dir + 128 + 72), 2u);
    qToLittleEndian<quint32>(0xFFFFFFFF, embedding.data() + dir + 128 + 72);
    for (int i = 0; i < 8; ++i)
        qToLittleEndian<quint16>(QStringLiteral("Workbook").at(i).unicode(), embedding.data() + dir + 256 + 2 * i);
    const QString path = folder() + "/embedding.xls";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(embedding);
    out.close();
    EXPECT_EQ(excel::biff::workbookStream(path), olderStream);
}

// A FAT whose entries each name their own sector, indexing far more sectors
// than the file holds (one sector listed as every FAT sector, or every
// sector a FAT sector): a chain through it, the directory's, would loop a
// quarter of a million times in a file of one megabyte and gather a
// gigabyte before it was called damaged. A chain meets each sector once, so
// the refusal comes at once and costs a few times the file at most.
TEST_F(ExcelReaderTest, ACompoundFileWhoseChainsLoopIsRefusedWithinAFewTimesItsSize)
{
    const QString path = folder() + "/looped.xls";
    // Once before measuring, so the reader's code is resident.
    test::writeFile(path, test::selfLinkedCompoundFile(64 * 1024, true));
    EXPECT_THROW(excel::readSheet(path, "Pay_Master"), excel::Error);
    for (const qint64 size : {64 * 1024, 1024 * 1024}) {
        for (const bool oneFatSector : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << size << " bytes, " << (oneFatSector ? "one FAT sector listed again" : "every sector FAT"));
            const QByteArray bytes = test::selfLinkedCompoundFile(size, oneFatSector);
            ASSERT_EQ(bytes.size(), size);
            test::writeFile(path, bytes);
            const PeakMemory peak;
            if (!peak.available())
                GTEST_SKIP() << "this system does not give a process its peak memory";
            try {
                excel::readSheet(path, "Pay_Master");
                ADD_FAILURE() << "read";
            } catch (const excel::Error& e) {
                EXPECT_EQ(e.text().toStdString(),
                          "The workbook looped.xls cannot be read: its compound file is damaged.");
            }
            // The file read whole and a FAT as large, with room for the
            // allocator's own pages.
            EXPECT_LT(peak.growth(), 3 * size + 256 * 1024) << peak.growth() / 1024 << " KB";
        }
    }
}

// A sheet's DIMENSIONS record may declare the largest sheet there is
// (65,536 rows by 256 columns; BIFF5 has room for 65,535 rows), whatever the
// sheet holds: a grid of that size is 16.7 million cells. The book costs what
// it holds, a few kilobytes here: its names are read and its one cell, at
// the corner the sheet declares or at A1, reads as it is stored, whether the
// book has one such sheet, eight or sixteen, and however far out the cell
// stands.
TEST_F(ExcelReaderTest, AnXlsCostsWhatItHoldsNotWhatItsSheetsDeclare)
{
    struct Case {
        int biff;
        int sheets;
        bool farCorner;  // the one cell at the last row and column declared
    };
    const Case cases[] = {{8, 1, false}, {8, 8, false}, {8, 16, false}, {8, 1, true},
                          {5, 1, false}, {5, 8, false}, {5, 1, true}};
    const QString path = folder() + "/declared.xls";
    auto write = [&](const Case& c) {
        test::XlsBook book(c.biff);
        const quint32 rows = c.biff == 8 ? 65536 : 65535;
        for (int i = 1; i <= c.sheets; ++i) {
            book.sheet(QStringLiteral("Sheet%1").arg(i));
            book.declare(rows, 256);
            if (c.farCorner)
                book.text(int(rows) - 1, 255, "PayCode");
            else
                book.text(0, 0, "PayCode");
        }
        const QByteArray file = test::compoundFile(c.biff == 8 ? "Workbook" : "Book", book.stream());
        test::writeFile(path, file);
        return file.size();
    };
    // Once in each version before measuring, so the reader's code is
    // resident, and BIFF5's code page with it.
    for (const int biff : {8, 5}) {
        write({biff, 1, false});
        EXPECT_EQ(excel::readSheet(path, "Sheet1").columns, QStringList{"PayCode"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "BIFF" << c.biff << ", " << c.sheets << " sheets"
                                        << (c.farCorner ? ", the cell at the far corner" : ""));
        const qint64 size = write(c);
        const PeakMemory peak;
        if (!peak.available())
            GTEST_SKIP() << "this system does not give a process its peak memory";
        const QString last = QStringLiteral("Sheet%1").arg(c.sheets);
        try {
            EXPECT_EQ(excel::sheetNames(path).size(), c.sheets);
            const excel::Sheet sheet = excel::readSheet(path, last);
            EXPECT_TRUE(sheet.records.empty());
            if (c.farCorner) {
                // The one row names 256 columns, the last of them IV.
                ASSERT_EQ(sheet.columns.size(), 256);
                EXPECT_EQ(sheet.columns.last(), "PayCode");
                EXPECT_EQ(sheet.columns.count(QString()), 255);
            } else {
                EXPECT_EQ(sheet.columns, QStringList{"PayCode"});
            }
        } catch (const excel::Error& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
        // The file read whole and its stream, with room for the
        // allocator's own pages, as for any container.
        EXPECT_LT(peak.growth(), 3 * size + 256 * 1024) << peak.growth() / 1024 << " KB";
    }
}

// A sheet may hold as many cells as an .xlsx sheet may, however few bytes
// give them: a MULRK record gives a number in six bytes, and a kept cell
// costs many times that. A sheet of one cell more is refused before its
// cells are kept, at a cost of a few times its file; one at the bound reads.
TEST_F(ExcelReaderTest, AnXlsSheetPastTheCellsASheetMayHoldIsRefusedWithinAFewTimesItsSize)
{
    const QString path = folder() + "/many.xls";
    // Rows of 256 numbers (A to IV), the last row holding the rest; the
    // cell in row r, column c holds r * 1000 + c.
    auto write = [&](qint64 cells) {
        test::XlsBook book;
        book.sheet("Pay_Master");
        for (int r = 0; cells > 0; ++r) {
            std::vector<double> row(std::size_t(std::min<qint64>(256, cells)));
            for (std::size_t c = 0; c < row.size(); ++c)
                row[c] = r * 1000.0 + double(c);
            EXPECT_TRUE(book.mulRk(r, 0, row));
            cells -= qint64(row.size());
        }
        const QByteArray file = test::compoundFile("Workbook", book.stream(), 12);
        test::writeFile(path, file);
        return file.size();
    };
    // Once before measuring, so the reader's code is resident.
    write(512);
    EXPECT_EQ(excel::readSheet(path, "Pay_Master").records.size(), 1u);

    const qint64 size = write(excel::kMaxCells + 1);
    {
        const PeakMemory peak;
        if (!peak.available())
            GTEST_SKIP() << "this system does not give a process its peak memory";
        try {
            excel::readSheet(path, "Pay_Master");
            ADD_FAILURE() << "read";
        } catch (const excel::Error& e) {
            EXPECT_EQ(e.text(), "The workbook is too large or damaged.");
        }
        // The file read whole and its stream, with room for the allocator's
        // own pages, as for any container.
        EXPECT_LT(peak.growth(), 3 * size + 256 * 1024) << peak.growth() / 1024 << " KB";
    }

    write(excel::kMaxCells);
    test::expectTheMostCells(excel::readSheet(path, "Pay_Master"));
}

// Cell formats share the number formats they name: ten thousand naming one
// format of 8,000 characters hold it once, not once each (160 MB).
TEST_F(ExcelReaderTest, AnXlsNumberFormatIsHeldOnceHoweverManyCellFormatsNameIt)
{
    const QString path = folder() + "/formats.xls";
    auto write = [&](int cellFormats) {
        test::XlsBook book;
        // An elapsed time for a number not below 0, and a long text for one
        // below.
        book.numberFormat(164, "[h]:mm;\"" + QString(7990, u'x') + "\"");
        book.sheet("Pay_Master");
        book.text(0, 0, "Hours");
        book.number(1, 0, 1.5, 164);  // cell format 16
        QByteArray xf(20, '\0');
        qToLittleEndian<quint16>(164, xf.data() + 2);
        qToLittleEndian<quint16>(0x0001, xf.data() + 4);
        for (int i = 0; i < cellFormats; ++i)
            book.globalRecord(0x00E0, xf);
        const QByteArray file = test::compoundFile("Workbook", book.stream(), 12);
        test::writeFile(path, file);
        return file.size();
    };
    // Once before measuring, so the reader's code is resident.
    write(1);
    EXPECT_EQ(describe(excel::readSheet(path, "Pay_Master")), (QStringList{"Hours", "2:t 36:00"}));
    const qint64 size = write(10000);
    expectReadWithinAFewTimes(path, size, {"Hours", "2:t 36:00"});
}

// A container of 16 MB whose directory, mini FAT and root's mini stream
// run through the same sectors, every sector of the file: each is as long
// as the file, and a reader that gathered the three (and the mini FAT again
// as a table) held five or six times the file. They are read where the
// file holds them, so the book costs the file and the stream it holds: the
// chains are sound, if shared, and the workbook in the mini stream is read.
TEST_F(ExcelReaderTest, AContainerWhoseChainsShareTheirSectorsCostsAFewTimesItsSize)
{
    test::XlsBook book;
    book.sheet("Pay_Master");
    book.text(0, 0, "PayCode");
    book.text(1, 0, "E001");
    const QByteArray stream = book.stream();
    const QString path = folder() + "/shared.xls";
    // Once before measuring, so the reader's code is resident.
    test::writeFile(path, test::sharedChainCompoundFile(64 * 1024 * 4, stream));
    EXPECT_EQ(excel::sheetNames(path), QStringList{"Pay_Master"});
    const qint64 size = 16 * 1024 * 1024;
    QByteArray bytes = test::sharedChainCompoundFile(size, stream);
    test::writeFile(path, bytes);
    bytes.clear();
    bytes.squeeze();
    expectReadWithinAFewTimes(path, size, {"PayCode", "2:t E001"});
}

// A sound workbook the system has not the memory for (here, an address
// space capped a little above what the process holds) is refused in the
// reader's words, not with an exception no window expects. The read runs in
// a process of its own, started afresh: memory an earlier test freed but
// the allocator kept would be room the cap does not count.
TEST_F(ExcelReaderTest, AWorkbookPastTheMemoryGivenIsRefusedInWords)
{
    test::XlsBook book;
    book.sheet("Pay_Master");
    book.text(0, 0, "PayCode");
    const QByteArray filler(8000, 'x');
    for (int i = 0; i < 4 * 1024; ++i)  // 32 MB of records the reader passes over
        book.record(0x1234, filler);
    const QString path = folder() + "/large.xls";
    test::writeFile(path, test::compoundFile("Workbook", book.stream(), 12));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Room for the file read whole, not for the stream beside it.
    EXPECT_EXIT(test::readWithinAddressSpace(path, 40 * 1024 * 1024), testing::ExitedWithCode(0),
                "The workbook large\\.xls cannot be read: there is not enough memory to read it\\.");
}

// A cell or row beyond XFD1048576, or a reference that is no reference, is
// refused before any room is made for it.
TEST_F(ExcelReaderTest, ReferencesBeyondTheLastCellAreRefused)
{
    struct Case {
        const char* row;   // the row's r attribute
        const char* cell;  // the cell's r attribute
        const char* named;
    };
    const Case cases[] = {
        {"2", "XFE2", "XFE2"},                          // column 16,385
        {"1048577", "A1048577", "1048577"},             // row 1,048,577
        {"2", "A0", "A0"},                              // rows count from 1
        {"2", "2A", "2A"},                              // digits first
        {"2", "ZZZZZZ2", "ZZZZZZ2"},                    // 321 million columns
        {"2", "AAAAAAAAAAAAAAA2", "AAAAAAAAAAAAAAA2"},  // past any int
        {"99999999999", "A2", "99999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const QString path = folder() + "/far.xlsx";
        QFile::remove(path);
        ASSERT_TRUE(
            rawXlsx(path, QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"") +
                              c.row + "\"><c r=\"" + c.cell + "\"><v>2</v></c></row></sheetData></worksheet>"));
        try {
            excel::readSheet(path, "Data");
            ADD_FAILURE() << "read";
        } catch (const excel::Error& e) {
            EXPECT_TRUE(e.text().startsWith("The workbook far.xlsx cannot be read: ")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.named))) << e.text().toStdString();
        }
    }
    // The last cell itself is a cell like any other.
    const QString path = folder() + "/last.xlsx";
    ASSERT_TRUE(rawXlsx(path,
                        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row></sheetData></worksheet>"));
    const excel::Sheet s = excel::readSheet(path, "Data");
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].sheetRow, 1048576);
    EXPECT_EQ(s.cell(s.records[0], 16383).toText(), "2");
}

// A sheet part written by `write`: its head, `count` times `piece`, then
// its tail, so that a part of hundreds of megabytes is never held whole.
std::function<bool(QIODevice&)> repeated(const QByteArray& head, const QByteArray& piece, qint64 count,
                                         const QByteArray& tail)
{
    return [=](QIODevice& out) {
        if (out.write(head) != head.size())
            return false;
        // Written a megabyte or so at a time.
        const qint64 batch = piece.isEmpty() ? 1 : std::max<qint64>(1, 1024 * 1024 / piece.size());
        const QByteArray pieces = piece.repeated(qsizetype(std::min(batch, count)));
        for (qint64 left = count; left > 0; left -= batch) {
            const QByteArray some = left >= batch ? pieces : piece.repeated(qsizetype(left));
            if (out.write(some) != some.size())
                return false;
        }
        return out.write(tail) == tail.size();
    };
}

// A part past its bounds is refused before it costs more memory or time:
// nested or unclosed elements; more elements than a sheet of two million
// cells holds, in the sheet or in its shared texts; a part of a few hundred
// kilobytes that unpacks past what its part may hold (a sheet's past what
// two million cells take, the shared texts' past 64 MB); and a run of text
// or blanks the XML reader would hold whole past a megabyte, in a part
// otherwise within its bounds.
TEST_F(ExcelReaderTest, APartPastItsBoundsIsRefused)
{
    constexpr qint64 kRun = 512 * 1024;  // within the bound on one run
    const QByteArray blanks(kRun, ' ');
    const QByteArray sheetHead = "<worksheet><sheetData>";
    const QByteArray sheetTail = "</sheetData></worksheet>";
    const auto emptySheet = repeated(sheetHead, {}, 0, sheetTail);
    QByteArray manyTexts = "<sst>";
    for (qint64 i = 0; i <= excel::kMaxXmlElements; ++i)
        manyTexts += "<si/>";
    manyTexts += "</sst>";
    QByteArray longTexts = "<sst>";
    for (qint64 i = 0; i <= excel::kMaxPartSize / kRun; ++i)
        longTexts += "<si><t>" + QByteArray(kRun, 'x') + "</t></si>";
    longTexts += "</sst>";
    struct Case {
        const char* what;
        std::function<bool(QIODevice&)> sheet;
        QByteArray sharedTexts;  // empty: the one heading
    };
    const Case cases[] = {
        {"unclosed", repeated(sheetHead, "<row>", 200000, {}), {}},
        {"nested and closed", repeated(sheetHead + QByteArray("<a>").repeated(65), "</a>", 65, sheetTail), {}},
        {"too many elements", repeated(sheetHead, "<x/>", excel::kMaxSheetElements + 1, sheetTail), {}},
        {"too many shared texts", emptySheet, manyTexts},
        {"a sheet too long",
         repeated(sheetHead, "<x>" + blanks + "</x>", excel::kMaxSheetPartSize / kRun + 1, sheetTail),
         {}},
        {"shared texts too long", emptySheet, longTexts},
        {"one run of blanks", repeated(sheetHead, blanks, 32, sheetTail), {}},
    };
    manyTexts.clear();
    longTexts.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder() + "/bomb.xlsx";
        QFile::remove(path);
        ASSERT_TRUE(rawXlsx(path, c.sheet, {"PayCode"}, c.sharedTexts));
        ASSERT_LT(QFileInfo(path).size(), 1024 * 1024);
        EXPECT_EQ(refusal(path, "Data"), "The workbook is too large or damaged.");
    }
}

}  // namespace
