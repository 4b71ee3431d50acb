#include "platform/excel/workbook.h"

#include "support/program_test.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <cmath>

namespace {

using excel::Cell;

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

// Each record as "row: kind text | kind text ...".
QStringList describe(const excel::Sheet& sheet)
{
    QStringList lines = {sheet.columns.join(u'|')};
    for (const excel::Record& r : sheet.records) {
        QStringList cells;
        for (const Cell& c : r.cells) {
            const char* kind = c.kind == Cell::Kind::Number ? "n" : c.kind == Cell::Kind::Text ? "t" : "-";
            cells << QString::fromLatin1(kind) + u' ' + c.toText();
        }
        lines << QString::number(r.sheetRow) + u':' + cells.join(u'|');
    }
    return lines;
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

}  // namespace
