#include "interfaces/pay_master_import.h"
#include "interfaces/frm_import_master.h"
#include "support/laptop_screen.h"

#include "platform/db/schema.h"
#include "platform/excel/workbook.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen_fit.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "shell/show_request.h"
#include "support/db_faults.h"
#include "support/program_test.h"
#include "support/qt_print.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using interfaces::ImportRefused;
using test::XlsxCell;

class PayMasterImportTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        test::loginAsAdministrator();
        // The template of each book; the second book's pays by cheque.
        for (const auto& [book, payment] : {std::pair{"pay_master", "R"}, {"pay_masterd", "C"}})
            conn().execute(QStringLiteral("INSERT INTO %1 (PAYCODE, VPAYMENTBY, VEMPLOYEETYPE, VDA_F, VIT_1, VDT_2, "
                                          "VOT_RATE, VTDS_F, VBANKCODE, REMARK1, VPF_Per, FlatVPF, VPF_ALLOWED, "
                                          "WealFair_Allowed, PFApplicableFrom, VBASIC, VD_1) VALUES ('9999', ?, 'O', "
                                          "'F', 'A', 'B', 25.5, 'N', 'B1', 'Thanks', 12, 100, 'Y', 'Y', ?, 1, 2)")
                               .arg(QString::fromLatin1(book)),
                           {QString::fromLatin1(payment), QDate(2020, 4, 1)});
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE, ImportData) VALUES ('CLERK', 'U', 'Y')");
        shell::g().gstrUserId = "CLERK";
    }

    // One of the books kept beside the tests, imported as a whole.
    std::optional<int> importBook(const char* name)
    {
        return interfaces::importPayMaster(
            conn(), test::sourceFile(QStringLiteral("platform/excel_fixtures/%1").arg(QString::fromLatin1(name))),
            [](const QStringList&) { return true; }, {}, db::Fragment::all());
    }

    // The line of a refusal naming the cell `cell` of `column` in row `row`,
    // paycode `paycode`: a text stored as 0.
    static QString textAsZero(int row, const QString& paycode, const QString& column, QChar cell)
    {
        return QStringLiteral(
                   "Row %1, paycode %2, %3: cannot be read (a formula giving text in %4%1, stored as the "
                   "number 0)\n")
            .arg(QString::number(row), paycode, column, QString(cell));
    }

    // Imports the LibreOffice book `name`, expecting it refused naming `rows`
    // (lines of textAsZero), with the advice, and nothing else.
    void expectRefusedNaming(const char* name, const QString& rows)
    {
        try {
            importBook(name);
            ADD_FAILURE() << "imported";
        } catch (const ImportRefused& e) {
            EXPECT_EQ(
                e.text(),
                QStringLiteral("Nothing was imported from %1. These rows of the sheet Pay_Master need correcting:\n")
                        .arg(QString::fromLatin1(name)) +
                    rows +
                    "The program that wrote the workbook stored a number in place of the text some formulas "
                    "give; some spreadsheet programs do so each time they save an .xls.\n"
                    "Open the workbook in a spreadsheet program and save it there as an .xlsx workbook, then "
                    "import that, or type the values in place of those formulas.");
        }
    }

    // The same of the accounts (column C) of the rows of `paycodes`, from
    // row 2 on.
    void expectAccountsRefused(const char* name, const QStringList& paycodes)
    {
        QString rows;
        for (int i = 0; i < paycodes.size(); ++i)
            rows += textAsZero(i + 2, paycodes.at(i), QStringLiteral("VBankAcc"), u'C');
        expectRefusedNaming(name, rows);
    }

    // A "Pay_Master" sheet: the listed headings (lower-cased when asked), then
    // one row per map of heading -> cell; other columns are left as gaps.
    QString workbook(const std::vector<std::map<QString, XlsxCell>>& rows, bool lowerCase = false,
                     const QStringList& drop = {})
    {
        QStringList headings = interfaces::importedColumns();
        for (const QString& d : drop)
            headings.removeAll(d);
        std::vector<std::vector<XlsxCell>> sheet(1);
        for (const QString& h : headings)
            sheet[0].push_back(test::str(lowerCase ? h.toLower() : h));
        for (const auto& row : rows) {
            std::vector<XlsxCell> cells;
            for (const QString& h : headings)
                cells.push_back(row.count(h) ? row.at(h) : test::gap());
            sheet.push_back(cells);
        }
        const QString path = folder() + QStringLiteral("/master%1.xlsx").arg(++books_);
        EXPECT_TRUE(test::writeXlsx(path, {{"Summary", {{test::str("x")}}}, {"Pay_Master", sheet}}));
        return path;
    }

    QStringList book(const QString& table = "pay_master")
    {
        QStringList rows;
        for (const db::Row& r : conn().query("SELECT * FROM " + table + " ORDER BY PAYCODE")) {
            QStringList v;
            for (const char* c :
                 {"PAYCODE", "VBASIC", "VPAYMENTBY", "VBANKACC", "PF_ALLOWED", "ESI_ALLOWED", "VI_1", "VD_1", "VPF_NO",
                  "VDA_F", "VIT_1", "VDT_2", "REMARK1", "VPF_Per", "FlatVPF", "VBANKCODE", "WealFair_Allowed"})
                v << (r.isNull(c) ? QStringLiteral("null") : r.text(c).trimmed());
            v << r.date("PFApplicableFrom").toString(Qt::ISODate);
            rows << v.join(u' ');
        }
        return rows;
    }

    // Imports a sheet that lacks no column: being asked is a fault.
    std::optional<int> import(const QString& path, const std::function<void(const QString&)>& progress = {})
    {
        return interfaces::importPayMaster(
            conn(), path,
            [](const QStringList& missing) {
                ADD_FAILURE() << "asked about " << missing.join(", ").toStdString();
                return false;
            },
            progress, db::Fragment::all());
    }

    QString refusal(const QString& path)
    {
        try {
            import(path);
        } catch (const ImportRefused& e) {
            return e.text();
        }
        ADD_FAILURE() << "imported " << path.toStdString();
        return QString();
    }

private:
    int books_ = 0;
};

using test::num;
using test::str;

TEST_F(PayMasterImportTest, ImportsSheetRowsWithTheTemplatesSettings)
{
    // Headings in another case; a number paycode; blank-only, empty and
    // filled accounts; switches in any case; an empty PayCode skipped.
    const QString path = workbook(
        {
            {{"PayCode", num(1001)}, {"VBASIC", num(12000)}, {"PF_ALLOWED", str("y")}, {"VPF_NO", num(42)}},
            {{"PayCode", str(" E2 ")}, {"VBASIC", str("9000.5")}, {"VBankAcc", str("   ")}, {"ESI_ALLOWED", str("N")}},
            {{"PayCode", test::gap()}, {"VBASIC", num(1)}},
            {{"PayCode", str("E3")}, {"VBankAcc", num(123456789012)}, {"VI_1", num(99999.99)}, {"VD_1", num(7)}},
        },
        true);
    QStringList progress;
    EXPECT_EQ(import(path, [&](const QString& p) { progress << p; }), 3);
    EXPECT_EQ(progress, (QStringList{"1001", "E2", "E3"}));
    // Template: R, F, A, B, Thanks, 12, 100, B1, Y, 2020-04-01; its own basic
    // and deduction 1 are not copied. A cell with no value stores no value.
    const QString t = "F A B Thanks 12 100 B1 Y 2020-04-01";
    EXPECT_EQ(book(), (QStringList{
                          "1001 12000 R null Y N 0 0 42 " + t,
                          "9999 1 R null null null null 2 null " + t,
                          "E2 9000.5 R  N N 0 0 null " + t,
                          "E3 0 B 123456789012 N N 99999.99 7 null " + t,
                      }));
}

TEST_F(PayMasterImportTest, BadRowsOrAMissingPaycodeColumnWriteNothing)
{
    struct Case {
        std::vector<std::map<QString, XlsxCell>> rows;
        QString says;
    };
    const std::vector<Case> cases = {
        {{{{"PayCode", str("123456789")}}}, "Row 2, paycode 123456789: a paycode has at most 8 characters"},
        {{{{"PayCode", str("E1")}}, {{"PayCode", str("e1")}}}, "Row 3, paycode e1: the paycode is in the sheet twice"},
        {{{{"PayCode", str("9999")}}}, "Row 2, paycode 9999: the paycode has a pay master already"},
        {{{{"PayCode", str("E1")}, {"VBASIC", str("12a")}}}, "Row 2, paycode E1, VBASIC: is not a number"},
        {{{{"PayCode", str("E1")}, {"VI_1", num(100000)}}}, "Row 2, paycode E1, VI_1: is too large for its column"},
        // Five whole digits fit VI_2, but 99999.995 rounds to 100000.00.
        {{{{"PayCode", str("E1")}, {"VI_2", num(99999.995)}}}, "Row 2, paycode E1, VI_2: is too large for its column"},
        {{{{"PayCode", str("E1")}, {"VPAN_NO", str("ABCDE1234FXYZ")}}},
         "Row 2, paycode E1, VPAN_NO: is longer than 12 characters"},
        {{{{"PayCode", str("E1")}, {"ESI_ALLOWED", str("Yes")}}}, "Row 2, paycode E1, ESI_ALLOWED: must be Y or N"},
        {{{{"PayCode", str("E1")}, {"VPF_NO", num(1.5)}}}, "Row 2, paycode E1, VPF_NO: is not a whole number"},
    };
    const QStringList before = book();
    for (const Case& c : cases) {
        const QString text = refusal(workbook(c.rows));
        EXPECT_TRUE(text.startsWith("Nothing was imported from ")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_EQ(book(), before);
    }
    // Twenty-five bad rows: ten listed, then how many more.
    std::vector<std::map<QString, XlsxCell>> many;
    for (int i = 0; i < 25; ++i)
        many.push_back({{"PayCode", str(QStringLiteral("B%1").arg(i))}, {"VBASIC", str("x")}});
    const QString text = refusal(workbook(many));
    EXPECT_TRUE(text.contains("Row 11, paycode B9, VBASIC")) << text.toStdString();
    EXPECT_FALSE(text.contains("paycode B10,")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("... and 15 more.")) << text.toStdString();

    // Without paycodes there is nothing to ask about.
    EXPECT_TRUE(refusal(workbook({{{"VBASIC", num(1)}}}, false, {"PayCode"})).endsWith(".xlsx has no column PayCode."));
    EXPECT_EQ(refusal(folder() + "/none.xlsx").left(39), QStringLiteral("The workbook none.xlsx cannot be read: "));
    EXPECT_EQ(book(), before);
}

// A sheet "Pay_Master" whose rows are given as raw cell elements, for cells
// a careful writer never makes: cached errors, numbers spelt with commas,
// references to shared texts the workbook lacks.
QString hostileWorkbook(const QString& path, const QStringList& headings, const QList<QByteArray>& rows)
{
    QByteArray sheet = "<worksheet><sheetData><row r=\"1\">";
    QByteArray sst = "<sst>";
    for (int i = 0; i < headings.size(); ++i) {
        sheet += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\" t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
        sst += "<si><t>" + headings[i].toUtf8() + "</t></si>";
    }
    sheet += "</row>";
    for (int r = 0; r < rows.size(); ++r)
        sheet += "<row r=\"" + QByteArray::number(r + 2) + "\">" + rows[r] + "</row>";
    sheet += "</sheetData></worksheet>";
    sst += "</sst>";
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    const std::pair<const char*, QByteArray> parts[] = {
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Pay_Master\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/sharedStrings.xml", sst},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))));
        EXPECT_EQ(f.write(data), data.size());
        f.close();
    }
    zip.close();
    return path;
}

// A cell that holds no number where a number belongs is listed like a text
// there, never taken as 0; so is a negative rate, and a row whose paycode
// cell cannot be read is listed instead of passed over.
TEST_F(PayMasterImportTest, CellsThatHoldNoNumberOrCannotBeReadAreListed)
{
    // Columns A PayCode, B VBASIC, C VDA_RATE, D VBankAcc, E VD_1.
    const QString path = hostileWorkbook(
        folder() + "/hostile.xlsx", {"PayCode", "VBASIC", "VDA_RATE", "VBankAcc", "VD_1"},
        {
            R"(<c r="A2" t="inlineStr"><is><t>E1</t></is></c><c r="B2" t="e"><f>C2/0</f><v>#DIV/0!</v></c>)",
            R"(<c r="A3" t="inlineStr"><is><t>E2</t></is></c><c r="B3"><v>12,000</v></c>)",
            R"(<c r="A4" t="inlineStr"><is><t>E3</t></is></c><c r="B4"><v>1e999</v></c><c r="C4"><v>-50</v></c>)",
            R"(<c r="A5" t="s"><v>99</v></c><c r="B5"><v>9000</v></c>)",
            R"(<c r="A6" t="inlineStr"><is><t>E5</t></is></c><c r="D6" t="e"><v>#N/A</v></c>)",
            R"(<c r="A7" t="inlineStr"><is><t>E6</t></is></c><c r="B7"><v>12000</v></c><c r="C7"><v>0</v></c>)",
            // A deduction's amount may be negative: a refund.
            R"(<c r="A8" t="inlineStr"><is><t>E7</t></is></c><c r="E8"><v>-250</v></c>)",
        });
    const QStringList before = book();
    const QString text = refusal(path);
    EXPECT_EQ(text,
              "Nothing was imported from hostile.xlsx. These rows of the sheet Pay_Master need correcting:\n"
              "Row 2, paycode E1, VBASIC: is not a number (#DIV/0!)\n"
              "Row 3, paycode E2, VBASIC: is not a number\n"
              "Row 4, paycode E3, VBASIC: is not a number\n"
              "Row 4, paycode E3, VDA_RATE: must not be negative\n"
              "Row 5, PayCode: cannot be read (a shared text the workbook lacks (99))\n"
              "Row 6, paycode E5, VBankAcc: cannot be read (#N/A)");
    EXPECT_EQ(book(), before);
}

// An .xls sheet imports what it shows: a basic of =B2*2 its stored 25,001.
// A typed error or TRUE in a number column, or a result that cannot be read,
// is refused with its row, never taken for 0 or 1.
TEST_F(PayMasterImportTest, AnXlsSheetImportsTheValuesItShows)
{
    const QStringList headings = interfaces::importedColumns();
    ASSERT_EQ(headings.at(1), "VBASIC");  // column B
    auto xls = [&](const QString& name, const std::function<void(test::XlsBook&)>& rows) {
        test::XlsBook book;
        book.sheet("Pay_Master");
        for (int c = 0; c < headings.size(); ++c)
            book.text(0, c, headings.at(c));
        rows(book);
        const QString path = folder() + u'/' + name;
        EXPECT_TRUE(book.write(path));
        return path;
    };
    const QString good = xls("good.xls", [](test::XlsBook& b) {
        b.text(1, 0, "E1");
        b.formula(1, 1, 25001);
    });
    EXPECT_EQ(import(good), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E1'").toDouble(), 25001);

    const QString bad = xls("bad.xls", [](test::XlsBook& b) {
        b.text(1, 0, "E2");
        b.boolErr(1, 1, test::kXlsDiv0, true);
        b.text(2, 0, "E3");
        b.boolErr(2, 1, 1, false);
        b.text(3, 0, "E4");
        b.formulaResult(3, 1, test::XlsResult::Error, test::kXlsNa);
        b.text(4, 0, "E5");
        b.formulaResult(4, 1, test::XlsResult::Text, 0, {}, false);
        b.text(5, 0, "E6");
        b.number(5, 1, 9000);
    });
    const QStringList before = book();
    EXPECT_EQ(refusal(bad),
              "Nothing was imported from bad.xls. These rows of the sheet Pay_Master need correcting:\n"
              "Row 2, paycode E2, VBASIC: is not a number (#DIV/0!)\n"
              "Row 3, paycode E3, VBASIC: is not a number\n"
              "Row 4, paycode E4, VBASIC: is not a number (#N/A)\n"
              "Row 5, paycode E5, VBASIC: is not a number (the stored result of B5 cannot be read)");
    EXPECT_EQ(book(), before);
}

// Two common writers store no formula results. One writes every formula's
// result in an .xls as the empty text: =B2*2 (25,001 in a spreadsheet),
// =IF(B3>20000,"Y","N") and =1/0 would import as a basic of 0, PF "N" and
// 0. The other writes 0 for every formula of an .xlsx and asks the reader to
// calculate on opening. Such a cell in a number or Y/N column is a cell to
// correct, saying what the file holds and what the column needs, with a word
// on storing the results; an empty text from a formula in a text column is
// the empty text it shows. Nothing is written.
TEST_F(PayMasterImportTest, AFormulaWhoseResultTheFileDoesNotHoldIsRefused)
{
    const QStringList headings = interfaces::importedColumns();
    const int basic = int(headings.indexOf("VBASIC"));
    const int pf = int(headings.indexOf("PF_ALLOWED"));
    const int da = int(headings.indexOf("VDA_RATE"));
    const int pan = int(headings.indexOf("VPAN_NO"));
    ASSERT_EQ(excel::cellName(1, basic), "B2");
    ASSERT_EQ(excel::cellName(1, pf), "V2");
    ASSERT_EQ(excel::cellName(1, da), "H2");
    ASSERT_EQ(excel::cellName(1, pan), "G2");

    test::XlsBook xls;
    xls.sheet("Pay_Master");
    for (int c = 0; c < headings.size(); ++c)
        xls.text(0, c, headings.at(c));
    xls.text(1, 0, "E1");
    xls.formulaResult(1, basic, test::XlsResult::EmptyText);  // =B2*2
    xls.formulaResult(1, pf, test::XlsResult::EmptyText);     // =IF(B3>20000,"Y","N")
    xls.formulaResult(1, da, test::XlsResult::EmptyText);     // =1/0
    xls.formulaResult(1, pan, test::XlsResult::EmptyText);    // a text column: the empty text
    xls.text(2, 0, "E2");
    xls.number(2, basic, 9000);
    const QString xlsPath = folder() + "/uncalculated.xls";
    ASSERT_TRUE(xls.write(xlsPath));

    const QString xlsxPath = folder() + "/uncalculated.xlsx";
    std::vector<std::vector<XlsxCell>> sheet(3);
    for (const QString& h : headings) {
        sheet[0].push_back(str(h));
        sheet[1].push_back(test::gap());
        sheet[2].push_back(test::gap());
    }
    sheet[1][0] = str("E1");
    sheet[1][std::size_t(basic)] = test::formula("B3*2", 0);
    sheet[1][std::size_t(pf)] = test::formula("IF(B3>20000,\"Y\",\"N\")", 0);
    sheet[1][std::size_t(da)] = test::formula("1/0", 0);
    sheet[2][0] = str("E2");
    sheet[2][std::size_t(basic)] = num(9000);
    ASSERT_TRUE(test::writeXlsx(xlsxPath, {{"Pay_Master", sheet}}, true));

    // The .xls holds the empty text as each result: the message says so, and
    // what the column needs. The .xlsx holds no result at all.
    auto refused = [](const QString& path, const QString& basicCause, const QString& daCause, const QString& pfCause,
                      const QString& hint) {
        return "Nothing was imported from " + QFileInfo(path).fileName() +
               ". These rows of the sheet Pay_Master need correcting:\n"
               "Row 2, paycode E1, VBASIC: " +
               basicCause + "\nRow 2, paycode E1, VDA_RATE: " + daCause +
               "\nRow 2, paycode E1, PF_ALLOWED: " + pfCause + "\n" + hint;
    };
    const QString noResult = "holds a formula whose result the workbook does not hold";
    const QStringList before = book();
    EXPECT_EQ(refusal(xlsPath),
              refused(xlsPath, "holds a formula whose stored result is empty text; the column needs a number",
                      "holds a formula whose stored result is empty text; the column needs a number",
                      "holds a formula whose stored result is empty text; the column needs Y or N",
                      "If the sheet shows a value in such a cell, the program that wrote the workbook did not store "
                      "it: open the workbook in a spreadsheet program and save it there, and the results are "
                      "stored with their formulas."));
    EXPECT_EQ(refusal(xlsxPath),
              refused(xlsxPath, noResult, noResult, noResult,
                      "The program that wrote the workbook stored some formulas without their results.\n"
                      "Open the workbook in a spreadsheet program and save it there as an .xlsx workbook, then "
                      "import that, or type the values in place of those formulas."));
    EXPECT_EQ(book(), before);

    // The same formulas with their results stored, as a spreadsheet program
    // saves them: 25,001, "Y" and 12.5 import as the sheet shows them.
    test::XlsBook saved;
    saved.sheet("Pay_Master");
    for (int c = 0; c < headings.size(); ++c)
        saved.text(0, c, headings.at(c));
    saved.text(1, 0, "E1");
    saved.formula(1, basic, 25001);
    saved.formulaResult(1, pf, test::XlsResult::Text, 0, "Y");
    saved.formula(1, da, 12.5);
    saved.formulaResult(1, pan, test::XlsResult::EmptyText);
    const QString savedPath = folder() + "/saved.xls";
    ASSERT_TRUE(saved.write(savedPath));
    EXPECT_EQ(import(savedPath), 1);
    const auto row =
        conn().queryRow("SELECT VBASIC, PF_ALLOWED, VDA_RATE, VPAN_NO FROM pay_master WHERE PAYCODE = 'E1'");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->value("VBASIC").toDouble(), 25001);
    EXPECT_EQ(row->text("PF_ALLOWED").trimmed(), "Y");
    EXPECT_DOUBLE_EQ(row->value("VDA_RATE").toDouble(), 12.5);
    EXPECT_EQ(row->text("VPAN_NO").trimmed(), "");
}

// LibreOffice stores a text formula's result in an .xls as the number 0,
// however often the workbook is saved there: a bank account of
// =IF(B2>0,"SBI 1001","none") reads 0, a basic of =TEXT(12000,"0") 0. Each
// is refused with its row, paycode, column and cell, saying that a number
// stands for a text, and the word says what works: saving as .xlsx (which
// keeps the text) or typing the value. Nothing is written; the same sheet
// as an .xlsx imports the account and pays by bank.
TEST_F(PayMasterImportTest, ATextFormulaStoredAsANumberIsRefusedSayingWhatWorks)
{
    const QStringList headings = interfaces::importedColumns();
    ASSERT_EQ(headings.mid(0, 3), (QStringList{"PayCode", "VBASIC", "VBankAcc"}));  // A, B, C
    // IF(B2>0,"SBI 1001","none"): B2, 0, >, IF's jump, "SBI 1001", a jump,
    // "none", a jump, IF of three; TEXT(12000,"0").
    const QByteArray account = QByteArray::fromHex("44010001001e00000d19020f00170800") + "SBI 1001" +
                               QByteArray::fromHex("19080e00170400") + "none" + QByteArray::fromHex("1908030042030100");
    const QByteArray basic = QByteArray::fromHex("1ee02e170100") + "0" + QByteArray::fromHex("413000");
    test::XlsBook xls;
    xls.sheet("Pay_Master");
    for (int c = 0; c < headings.size(); ++c)
        xls.text(0, c, headings.at(c));
    xls.text(1, 0, "6001");
    xls.number(1, 1, 12000);
    xls.formula(1, 2, 0, account);
    xls.text(2, 0, "6002");
    xls.formula(2, 1, 0, basic);
    const QString path = folder() + "/saved by LibreOffice.xls";
    ASSERT_TRUE(xls.write(path));

    const QStringList before = book();
    EXPECT_EQ(refusal(path),
              "Nothing was imported from saved by LibreOffice.xls. These rows of the sheet Pay_Master need "
              "correcting:\n"
              "Row 2, paycode 6001, VBankAcc: cannot be read (a formula giving text in C2, stored as the number 0)\n"
              "Row 3, paycode 6002, VBASIC: cannot be read (a formula giving text in B3, stored as the number 0)\n"
              "The program that wrote the workbook stored a number in place of the text some formulas give; some "
              "spreadsheet programs do so each time they save an .xls.\n"
              "Open the workbook in a spreadsheet program and save it there as an .xlsx workbook, then import that, "
              "or type the values in place of those formulas.");
    EXPECT_EQ(book(), before);

    const QString xlsx = workbook({
        {{"PayCode", str("6001")},
         {"VBASIC", num(12000)},
         {"VBankAcc", test::formulaText("IF(B2>0,\"SBI 1001\",\"none\")", "SBI 1001")}},
        {{"PayCode", str("6002")}, {"VBASIC", test::formulaText("TEXT(12000,\"0\")", "12000")}},
    });
    EXPECT_EQ(import(xlsx), 2);
    const auto row = conn().queryRow("SELECT VBankAcc, VPaymentby FROM pay_master WHERE PAYCODE = '6001'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("VBankAcc").trimmed(), "SBI 1001");
    EXPECT_EQ(row->text("VPaymentby").trimmed(), "B");
    EXPECT_DOUBLE_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = '6002'").toDouble(), 12000);
}

// LibreOffice's own .xls books (made by excel_fixtures/
// make_libreoffice_books.sh), each column a formula's road to its value:
// - libreoffice_text_as_zero.xls gives three accounts as text and stores
//   each as the number 0: {=D2} of "SBI 77" (an array formula, stored so by
//   LibreOffice itself), VLOOKUP(A3,Banks!A:B,2,0) of "SBI 1002" and TxtName
//   (Banks!$B$3, "SBI 1003"), the last two 0 as a book that came with 0
//   stored keeps them when LibreOffice saves it again. Each is refused with
//   its row and cell, and nothing is written; the basic of 6004,
//   VLOOKUP(A5,Rates!A:B,2,0), is the 11,000 Rates holds and is not named.
// - libreoffice_formulas.xls is read as its sheet shows it: 6001's basic
//   {=E2} is E2's 15,000; 6002's VLOOKUP of its paycode in Rates 12,000 and
//   in Banks "SBI 1002"; 6003's NumName (Rates!$B$3) 9,000 and TxtName
//   "SBI 1003"; 6004's INDEX(Rates!$B$1:$B$9,MATCH(A5,Rates!$A$1:$A$9,0)),
//   the fourth row, 11,000, and the same of Banks!B:B "SBI 1004". Each with
//   an account pays by bank.
TEST_F(PayMasterImportTest, LibreOfficesFormulasImportAsTheirSheetShowsThem)
{
    const QStringList before = book();
    expectAccountsRefused("libreoffice_text_as_zero.xls", {"6001", "6002", "6003"});
    EXPECT_EQ(book(), before);

    EXPECT_EQ(importBook("libreoffice_formulas.xls"), 4);
    QStringList imported;
    for (const auto& r : conn().query("SELECT PAYCODE, VBASIC, VPAYMENTBY, VBANKACC FROM pay_master WHERE PAYCODE"
                                      " IN ('6001', '6002', '6003', '6004') ORDER BY PAYCODE"))
        imported << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.text(0), QString::number(r.number("VBASIC")), r.text(2), r.text(3).trimmed());
    EXPECT_EQ(imported, (QStringList{"6001 15000 B SBI 1001", "6002 12000 B SBI 1002", "6003 9000 B SBI 1003",
                                     "6004 11000 B SBI 1004"}));
}

// LibreOffice's .xls of every road a formula takes to another cell (made by
// excel_fixtures/make_libreoffice_books.sh, calculated by LibreOffice, then
// saved again with 0 stored for each text): an array formula
// {=Accounts!B2:B4} over three cells, NameOfName (naming TxtName, naming
// Banks!$B$3), ConstName (="CONST 1"), FormulaName (=Banks!$B$2&"-x"), a
// chain of 99 references down to "DEEP 5".
// - libreoffice_roads.xls gives the accounts as texts by those roads, each
//   stored as 0: each is refused with its row and cell, and nothing is
//   written. 7009's INDEX(Accounts!B:B,MATCH(A9,Accounts!A:A,0)) lands on
//   the account 7009 has not typed yet, which shows 0, and so does 7003's
//   cell of the array, Accounts!B4 (7009's): neither is refused.
// - libreoffice_roads_numbers.xls gives the basics by the same roads:
//   {=Rates!B2:B4} 12,000, 9,000 and 11,000 (Rates' rows 2 to 4);
//   NumNameOfName (NumName, Rates!$B$3) 9,000; ConstNum 7,007; FormulaNum
//   (=Rates!$B$2*2) 24,000; a chain down to 4,321. All import. 7009's
//   account, the 0 its lookup gives for the account not typed yet, is no
//   account: it imports blank, and 7009 is paid as the template pays one
//   with no account ("R", cash).
TEST_F(PayMasterImportTest, EveryRoadOfALibreOfficeFormulaImportsAsTheSheetShowsIt)
{
    const QStringList before = book();
    try {
        importBook("libreoffice_roads.xls");
        ADD_FAILURE() << "imported";
    } catch (const ImportRefused& e) {
        EXPECT_EQ(
            e.text(),
            "Nothing was imported from libreoffice_roads.xls. These rows of the sheet Pay_Master need "
            "correcting:\n"
            "Row 2, paycode 7001, VBankAcc: cannot be read (a formula giving text in C2, stored as the number 0)\n"
            "Row 3, paycode 7002, VBankAcc: cannot be read (a formula giving text in C3, stored as the number 0)\n"
            "Row 5, paycode 7004, VBankAcc: cannot be read (a formula giving text in C5, stored as the number 0)\n"
            "Row 6, paycode 7005, VBankAcc: cannot be read (a formula giving text in C6, stored as the number 0)\n"
            "Row 7, paycode 7006, VBankAcc: cannot be read (a formula giving text in C7, stored as the number 0)\n"
            "Row 8, paycode 7007, VBankAcc: cannot be read (a formula giving text in C8, stored as the number 0)\n"
            "The program that wrote the workbook stored a number in place of the text some formulas give; some "
            "spreadsheet programs do so each time they save an .xls.\n"
            "Open the workbook in a spreadsheet program and save it there as an .xlsx workbook, then import "
            "that, or type the values in place of those formulas.");
    }
    EXPECT_EQ(book(), before);

    EXPECT_EQ(importBook("libreoffice_roads_numbers.xls"), 8);
    QStringList imported;
    for (const auto& r : conn().query("SELECT PAYCODE, VBASIC, VBANKACC FROM pay_master WHERE PAYCODE LIKE '70%'"
                                      " ORDER BY PAYCODE"))
        imported << QStringLiteral("%1 %2 %3").arg(r.text(0), QString::number(r.number("VBASIC")), r.text(2).trimmed());
    EXPECT_EQ(imported,
              (QStringList{"7001 12000 SBI 7001", "7002 9000 SBI 7002", "7003 11000 SBI 7003", "7004 9000 SBI 7004",
                           "7005 7007 SBI 7005", "7006 24000 SBI 7006", "7007 4321 SBI 7007", "7009 8000 "}));
    EXPECT_EQ(scalar("SELECT VPAYMENTBY FROM pay_master WHERE PAYCODE = '7009'").toString(), "R");
}

// LibreOffice's .xls of five pay structures whose accounts are looked up by
// paycode with an exact match on the sheet Accounts (made by
// excel_fixtures/make_libreoffice_books.sh, calculated by LibreOffice, then
// saved again with 0 stored for each text): F001 to F004 land on "ACC 1" to
// "ACC 4", F005 on its account not typed yet, which the sheet shows as 0.
// By INDEX(Accounts!B:B,MATCH(A2,Accounts!A:A,0)) and by
// VLOOKUP(A2,Accounts!A:B,2,0), each book is refused naming C2 to C5, not
// C6, and nothing is written: no account the sheet shows imports as "0".
TEST_F(PayMasterImportTest, AnExactLookupOfATypedPaycodeIsJudgedAtTheAccountItLandsOn)
{
    const QStringList before = book();
    for (const char* name : {"libreoffice_exact_index.xls", "libreoffice_exact_vlookup.xls"}) {
        SCOPED_TRACE(name);
        // What a book wrongly imported is no part of the next book's import.
        conn().execute("DELETE FROM pay_master WHERE PAYCODE LIKE 'F00%'");
        expectAccountsRefused(name, {"F001", "F002", "F003", "F004"});
        EXPECT_EQ(book(), before);
    }
}

// A new joiner's account, CPF, PF, ESI and PAN numbers are looked up from
// cells not typed yet: each formula gives 0, which the file stores as its
// result, a number. No account or statutory number is 0, so each reads as
// the blank the sheet shows: the row imports as the same row typed with
// those cells left empty, paid as the template pays one with no account
// (its "R", cash), from the .xlsx and the .xls alike. A typed 0 is what the
// clerk typed and imports as before, "0" and paid by bank; a formula's
// account of another number is that account.
TEST_F(PayMasterImportTest, AFormulasZeroInAnAccountOrStatutoryNumberIsABlank)
{
    const QStringList identifiers = {"VBankAcc", "VCPF_NO", "VPF_NO", "VESI_NO", "VPAN_NO"};
    const QStringList headings = interfaces::importedColumns();
    // The cells the lookups land on, in no imported column: empty for the
    // joiner, 5550001 for the one whose account was found.
    const int lookedUp = int(headings.size()) + 3;
    auto tokens = [&](int row) {  // =<lookedUp><row>, a reference kept as it stands
        QByteArray t = QByteArray::fromHex("44");
        t += char(row & 0xFF);
        t += char(row >> 8);
        t += char(lookedUp & 0xFF);
        t += char(lookedUp >> 8);
        return t;
    };
    const QString ref = excel::cellName(3, lookedUp);  // the joiner's, in row 4

    test::XlsBook xls;
    xls.sheet("Pay_Master");
    for (int c = 0; c < headings.size(); ++c)
        xls.text(0, c, headings.at(c));
    std::vector<std::map<QString, XlsxCell>> xlsxRows;
    // Row 2, typed blank; row 3, typed 0; row 4, the joiner; row 5, found.
    const char* rows[] = {"BLANK", "TYPED0", "JOINER", "FOUND"};
    for (int r = 0; r < 4; ++r) {
        const QString code = QString::fromLatin1(rows[r]);
        xls.text(r + 1, 0, "X" + code);
        xls.number(r + 1, 1, 10000);
        std::map<QString, XlsxCell> xlsxRow = {{"PayCode", str("Y" + code)}, {"VBASIC", num(10000)}};
        for (const QString& column : identifiers) {
            const int c = int(headings.indexOf(column));
            if (r == 1) {
                xls.number(r + 1, c, 0);
                xlsxRow[column] = num(0);
            } else if (r == 2) {
                xls.formula(r + 1, c, 0, tokens(r + 1));
                xlsxRow[column] = test::formula(ref, 0);
            } else if (r == 3) {
                xls.formula(r + 1, c, 5550001, tokens(r + 1));
                xlsxRow[column] = test::formula(excel::cellName(4, lookedUp), 5550001);
            }
        }
        xlsxRows.push_back(xlsxRow);
    }
    xls.number(4, lookedUp, 5550001);
    const QString xlsPath = folder() + "/joiner.xls";
    ASSERT_TRUE(xls.write(xlsPath));
    EXPECT_EQ(import(xlsPath), 4);
    EXPECT_EQ(import(workbook(xlsxRows)), 4);

    auto imported = [&](const QString& paycode) {
        const auto r = conn().queryRow(
            "SELECT VPAYMENTBY, VBANKACC, VCPF_NO, VPF_NO, VESI_NO, VPAN_NO FROM pay_master WHERE PAYCODE = ?",
            {paycode});
        QStringList v;
        for (const char* c : {"VPAYMENTBY", "VBANKACC", "VCPF_NO", "VPF_NO", "VESI_NO", "VPAN_NO"})
            v << (!r ? QStringLiteral("missing") : r->isNull(c) ? QStringLiteral("null") : r->text(c).trimmed());
        return v.join(u'|');
    };
    for (const char* book : {"X", "Y"}) {
        SCOPED_TRACE(book);
        const QString b = QString::fromLatin1(book);
        // A cell with no value stores no value; no account pays as the template.
        EXPECT_EQ(imported(b + "BLANK"), "R|null|null|null|null|null");
        EXPECT_EQ(imported(b + "JOINER"), "R|null|null|null|null|null");
        EXPECT_EQ(imported(b + "TYPED0"), "B|0|0|0|0|0");
        EXPECT_EQ(imported(b + "FOUND"), "B|5550001|5550001|5550001|5550001|5550001");
    }
}

// LibreOffice's .xls of the same five accounts looked up by a key the sheet
// works out with its own functions (made by
// excel_fixtures/make_libreoffice_books.sh, then saved again with 0 stored
// for each text): VLOOKUP(TRIM(A2),Accounts!A:B,2,0) and
// INDEX(Accounts!B:B,MATCH(UPPER(A2),Accounts!A:A,0)). The key is worked
// out as the sheet computes it, so each book is refused naming C2 to C5,
// which show "ACC 1" to "ACC 4", and not C6, whose account is not typed
// yet: no account imports as "0". In libreoffice_iferror_blank.xls the
// accounts are numbers looked up by IFERROR(VLOOKUP(A2,Accounts!A:B,2,0),""),
// and G005 is found nowhere: the sheet shows a blank, which LibreOffice
// stored as 0. It is no text: the book imports, G001 to G004 with their
// accounts paid by bank, G005 with no account, paid as the template pays
// (R), as a row with its account left empty is.
TEST_F(PayMasterImportTest, AKeyTheSheetWorksOutIsJudgedAtTheAccountItLandsOn)
{
    const QStringList before = book();
    for (const char* name : {"libreoffice_trim_key.xls", "libreoffice_upper_key.xls"}) {
        SCOPED_TRACE(name);
        conn().execute("DELETE FROM pay_master WHERE PAYCODE LIKE 'F00%'");
        expectAccountsRefused(name, {"F001", "F002", "F003", "F004"});
        EXPECT_EQ(book(), before);
    }

    EXPECT_EQ(importBook("libreoffice_iferror_blank.xls"), 5);
    QStringList imported;
    for (const auto& r : conn().query("SELECT PAYCODE, VBASIC, VPAYMENTBY, VBANKACC FROM pay_master WHERE PAYCODE"
                                      " LIKE 'G00%' ORDER BY PAYCODE"))
        imported << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.text(0), QString::number(r.number("VBASIC")), r.text(2), r.text(3).trimmed());
    EXPECT_EQ(imported, (QStringList{"G001 1000 B 5001", "G002 1000 B 5002", "G003 1000 B 5003", "G004 1000 B 5004",
                                     "G005 1000 R "}));
}

// LibreOffice's .xls of five paycodes typed as texts ("101") whose accounts
// are keyed by numbers (101) on the sheet Accounts, the fifth not typed yet,
// saved again with 0 stored for each text. LibreOffice matches the text
// with the number and shows "ACC 1" to "ACC 4": the book is refused
// naming C2 to C5, not C6 (the account not typed yet, which the sheet shows
// as 0), none of them imports as "0", and nothing is written.
TEST_F(PayMasterImportTest, APaycodeTypedAsTextNeverImportsItsAccountAsZero)
{
    const QStringList before = book();
    expectAccountsRefused("libreoffice_text_paycode.xls", {"101", "102", "103", "104"});
    EXPECT_EQ(book(), before);
}

// A book whose writer keeps a text result only where it is blank (" " or
// ""), storing every other as 0 (made by
// excel_fixtures/make_libreoffice_books.sh from a book LibreOffice
// calculated): P201's and P202's account, ESI, PAN and CPF numbers are
// looked up by VLOOKUP(H2*1,Acc!$A:$G,...), H2 the text "201", and the
// sheet shows "ACC 201", "ESI 201", "PAN00201" and "CPF 201"; the key 203
// has none typed yet, so a lookup the reader cannot work out may land on a
// blank. The blanks it keeps show no kept text, so the 0s are refused,
// each naming its cell, and nothing is written; none imports blank, paid
// in cash. The same book saved by LibreOffice as .xlsx imports as shown,
// paid by bank.
TEST_F(PayMasterImportTest, ABookKeepingOnlyBlankTextsNeverImportsAShownTextAsBlank)
{
    const QStringList before = book();
    QString rows;
    for (const int row : {2, 3})
        for (const auto& [column, cell] :
             {std::pair{"VBankAcc", 'C'}, {"VCPF_NO", 'F'}, {"VESI_NO", 'D'}, {"VPAN_NO", 'E'}})
            rows += textAsZero(row, QStringLiteral("P%1").arg(199 + row), QString::fromLatin1(column),
                               QChar::fromLatin1(cell));
    expectRefusedNaming("libreoffice_blanks_kept.xls", rows);
    EXPECT_EQ(book(), before);

    EXPECT_EQ(importBook("libreoffice_blanks_kept.xlsx"), 2);
    QStringList imported;
    for (const auto& r : conn().query("SELECT PAYCODE, VPAYMENTBY, VBANKACC, VESI_NO, VPAN_NO, VCPF_NO FROM "
                                      "pay_master WHERE PAYCODE LIKE 'P20%' ORDER BY PAYCODE"))
        imported << QStringLiteral("%1 %2 %3|%4|%5|%6")
                        .arg(r.text(0), r.text(1), r.text(2).trimmed(), r.text(3).trimmed(), r.text(4).trimmed(),
                             r.text(5).trimmed());
    EXPECT_EQ(imported,
              (QStringList{"P201 B ACC 201|ESI 201|PAN00201|CPF 201", "P202 B ACC 202|ESI 202|PAN00202|CPF 202"}));
}

// A number imports as its sheet shows it, from an .xls as from an .xlsx: a
// format whose quoted text holds letters of dates ("Emp Code " has d, m and
// o) shows the number, and an elapsed time shows its hours or minutes past
// the day. 1.5 days are 36 hours; 0.0625 days 1.5 hours, 90 minutes. Day
// 73,110 from 1900: day 61 is 1900-03-01 (day 60 the 29 February 1900
// spreadsheets show), and the 200 years to 2100-03-01 hold 49 leap days
// (1904 to 2096; 2000 is one, 2100 comes after), 61 + 200 * 365 + 49.
TEST_F(PayMasterImportTest, ANumberImportsAsItsFormatShowsItFromBothFormats)
{
    struct Case {
        const char* column;
        double value;
        int formatId;  // from 164 the workbook's own, written as `code`
        const char* code;
        const char* stored;
    };
    const Case cases[] = {
        {"VCPF_NO", 4321, 164, "\"Emp Code \"0", "4321"},
        {"VESI_NO", 77, 165, "0\" mins\"", "77"},
        {"VBASIC", 12500, 166, "#,##0\" per month\"", "12500"},
        {"VPF_NO", 6, 167, "0\" Months\"", "6"},
        {"VDA_RATE", 1200, 168, "#,##0 \"Ms\"", "1200"},
        {"VPAN_NO", 3, 169, "\"y\"0\"m\"", "3"},
        {"VCPF_NO", 1.5, 170, "[h]:mm", "36:00"},
        {"VESI_NO", 0.0625, 171, "[mm]:ss", "90:00"},
        {"VPAN_NO", 73110, 14, "", "2100-03-01"},
    };
    const QStringList headings = interfaces::importedColumns();
    test::XlsBook xls;
    xls.sheet("Pay_Master");
    for (int c = 0; c < headings.size(); ++c)
        xls.text(0, c, headings.at(c));
    std::vector<std::map<QString, XlsxCell>> xlsxRows;
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        if (c.formatId >= 164)
            xls.numberFormat(quint16(c.formatId), QString::fromLatin1(c.code));
        xls.text(row, 0, QStringLiteral("XLS%1").arg(row));
        xls.number(row, int(headings.indexOf(c.column)), c.value, quint16(c.formatId));
        xlsxRows.push_back({{"PayCode", str(QStringLiteral("XLSX%1").arg(row))},
                            {c.column, test::formatted(c.value, c.formatId, QString::fromLatin1(c.code))}});
    }
    const QString xlsPath = folder() + "/formats.xls";
    ASSERT_TRUE(xls.write(xlsPath));
    EXPECT_EQ(import(xlsPath), int(std::size(cases)));
    EXPECT_EQ(import(workbook(xlsxRows)), int(std::size(cases)));

    row = 0;
    for (const Case& c : cases) {
        ++row;
        for (const QString& paycode : {QStringLiteral("XLS%1").arg(row), QStringLiteral("XLSX%1").arg(row)}) {
            SCOPED_TRACE(testing::Message()
                         << paycode.toStdString() << ' ' << c.column << " in " << c.formatId << ' ' << c.code);
            const QVariant v =
                scalar(QStringLiteral("SELECT %1 FROM pay_master WHERE PAYCODE = ?").arg(c.column), {paycode});
            const db::Type type = db::Schema::instance().find("pay_master")->column(c.column)->type;
            const bool number = type == db::Type::Decimal || type == db::Type::Integer;
            EXPECT_EQ(number ? excel::numberText(v.toDouble()) : v.toString().trimmed(), c.stored);
        }
    }
}

// A sheet with its headings and no row to import says so; nothing is
// claimed imported.
TEST_F(PayMasterImportTest, ASheetWithNoRowIsToldSo)
{
    const QString path = workbook({{{"PayCode", str("  ")}, {"VBASIC", num(500)}}});
    const QStringList before = book();
    EXPECT_EQ(refusal(path), "Nothing was imported: the sheet Pay_Master of " + QFileInfo(path).fileName() +
                                 " holds no row with a PayCode.");
    const QString empty = workbook({});
    EXPECT_EQ(refusal(empty), "Nothing was imported: the sheet Pay_Master of " + QFileInfo(empty).fileName() +
                                  " holds no row with a PayCode.");
    EXPECT_EQ(book(), before);
}

// Rows that passed every check but that the database refuses: the driver's
// text, on PostgreSQL with the paycode of the row it stopped at, and not one
// row of the sheet stays.
TEST_F(PayMasterImportTest, ARowTheDatabaseRefusesWritesNothing)
{
    const QStringList before = book();
    test::refuseWrites(conn(), "pay_master", "INSERT");
    std::vector<std::map<QString, XlsxCell>> rows;
    for (const char* code : {"E1", "E2", "E3"})
        rows.push_back({{"PayCode", str(code)}, {"VBASIC", num(1000)}});
    try {
        import(workbook(rows));
        ADD_FAILURE() << "imported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().contains("refused by the test")) << e.text().toStdString();
        if (conn().backend() == db::Backend::PostgreSQL) {
            EXPECT_TRUE(e.text().contains("pay_master")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("PAYCODE E1")) << e.text().toStdString();
        }
    }
    EXPECT_EQ(book(), before);
}

TEST_F(PayMasterImportTest, AMissingColumnIsAskedAboutOnceAndKeepsItsDefault)
{
    // No VBankAcc and no VD_10 heading. VD_10 then keeps the table's default
    // (no value), where the empty VD_9 cell of a present column stores 0; with
    // no account column the payment mode is the template's "R".
    const QString path =
        workbook({{{"PayCode", str("E1")}, {"VBASIC", num(500)}, {"VD_1", num(3)}}, {{"PayCode", str("E2")}}}, false,
                 {"VBankAcc", "VD_10"});
    const QStringList before = book();
    std::vector<QStringList> asked;
    const auto answer = [&asked](bool yes) {
        return [&asked, yes](const QStringList& missing) {
            asked.push_back(missing);
            return yes;
        };
    };
    EXPECT_EQ(interfaces::importPayMaster(conn(), path, answer(false), {}, db::Fragment::all()), std::nullopt);
    EXPECT_EQ(book(), before);
    EXPECT_EQ(interfaces::importPayMaster(conn(), path, answer(true), {}, db::Fragment::all()), 2);
    EXPECT_EQ(asked, (std::vector<QStringList>{{"VBankAcc", "VD_10"}, {"VBankAcc", "VD_10"}}));
    const auto e1 = conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E1'");
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->number("VBASIC"), 500);
    EXPECT_EQ(e1->number("VD_1"), 3);
    EXPECT_EQ(e1->text("VPAYMENTBY"), "R");
    EXPECT_TRUE(e1->isNull("VD_10"));
    EXPECT_FALSE(e1->isNull("VD_9"));
    EXPECT_EQ(e1->text("VDA_F"), "F") << "the template's settings still come";

    // Bad rows (E1 is there now) are refused before any question.
    asked.clear();
    EXPECT_THROW(interfaces::importPayMaster(conn(), workbook({{{"PayCode", str("E1")}}}, false, {"VD_10"}),
                                             answer(true), {}, db::Fragment::all()),
                 ImportRefused);
    EXPECT_TRUE(asked.empty());

    // The older format's fixture holds PayCode, VBASIC, VBankAcc and a Name
    // the import does not read: 1001 with account "00123" pays by bank, E002
    // (no account) and E003 (blanks only) as the template.
    EXPECT_EQ(interfaces::importPayMaster(conn(), test::sourceFile("platform/excel_fixtures/pay_master.xls"),
                                          answer(true), {}, db::Fragment::all()),
              3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), interfaces::importedColumns().size() - 3);
    EXPECT_EQ(asked[0].first(), "VCPF_NO");
    QStringList imported;
    for (const auto& r : conn().query("SELECT PAYCODE, VBASIC, VPAYMENTBY, VBANKACC FROM pay_master WHERE PAYCODE"
                                      " IN ('1001', 'E002', 'E003') ORDER BY PAYCODE"))
        imported << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.text(0), QString::number(r.number("VBASIC")), r.text(2), r.text(3).trimmed());
    EXPECT_EQ(imported, (QStringList{"1001 12500.5 B 00123", "E002 9000 R ", "E003 0.1 R "}));
    EXPECT_EQ(interfaces::missingColumnsQuestion("pay_master.xls", {"VCPF_NO", "VPF_NO"}),
              "The sheet Pay_Master of pay_master.xls has no column VCPF_NO, VPF_NO. Import its rows with those"
              " columns at the pay master's default?");
    EXPECT_EQ(interfaces::missingColumnsQuestion("m.xlsx", {"VD_10"}),
              "The sheet Pay_Master of m.xlsx has no column VD_10. Import its rows with that column at the pay"
              " master's default?");
}

TEST_F(PayMasterImportTest, AmountsAreRoundedToTheirColumnsTwoDecimals)
{
    // Half a paisa and more rounds away from zero, less rounds down; 2.675 is
    // held as 2.67499999... in binary, but its text 2.675 rounds to 2.68. A
    // text cell rounds alike. Each back end then stores the same figure.
    struct Case {
        const char* column;
        XlsxCell cell;
        double stored;
    };
    const std::vector<Case> cases = {
        {"VBASIC", num(15000.555), 15000.56}, {"VDA_RATE", num(2.675), 2.68}, {"VHRA_RATE", str("1000.125"), 1000.13},
        {"VD_2", num(-10.005), -10.01},       {"VD_1", num(99.994), 99.99},   {"VMED_RATE", num(0.005), 0.01},
    };
    std::map<QString, XlsxCell> row = {{"PayCode", str("E1")}};
    for (const Case& c : cases)
        row[c.column] = c.cell;
    ASSERT_EQ(import(workbook({row})), 1);
    const auto e1 = conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E1'");
    ASSERT_TRUE(e1);
    for (const Case& c : cases)
        EXPECT_EQ(e1->number(c.column), c.stored) << c.column;
}

TEST_F(PayMasterImportTest, SecondBookAndTheSameSheetTwice)
{
    shell::g().gbFirstPayBook = false;
    const QString path = workbook({{{"PayCode", str("E1")}}, {{"PayCode", str("E2")}, {"VBankAcc", str("X")}}});
    const QStringList firstBook = book();
    EXPECT_EQ(import(path), 2);
    EXPECT_EQ(book(), firstBook);
    const QStringList second = book("pay_masterd");
    ASSERT_EQ(second.size(), 3);
    EXPECT_TRUE(second[1].startsWith("E1 0 C ")) << second[1].toStdString();
    EXPECT_TRUE(second[2].startsWith("E2 0 B X ")) << second[2].toStdString();
    EXPECT_TRUE(refusal(path).contains("the paycode has a pay master already"));
    EXPECT_EQ(book("pay_masterd"), second);

    conn().execute("DELETE FROM pay_masterd WHERE PAYCODE = '9999'");
    EXPECT_FALSE(interfaces::hasImportTemplate(conn()));
    shell::g().gbFirstPayBook = true;
    EXPECT_TRUE(interfaces::hasImportTemplate(conn()));
}

class ImportWindowTest : public PayMasterImportTest {
protected:
    void open(std::function<void(interfaces::frmImportMaster*)> drive)
    {
        shell::ShowRequest request;
        request.choice = "Master";
        shell::ShowRequestScope scope(request);
        windows->onModal("frmImportMaster", [drive](QDialog* d) {
            auto* w = qobject_cast<interfaces::frmImportMaster*>(d);
            ASSERT_NE(w, nullptr);
            drive(w);
        });
        EXPECT_TRUE(shell::openWindow("frmImportMaster"));
    }
};

TEST_F(ImportWindowTest, ChecksInOrderThenImportsAndCloses)
{
    const QString path = workbook({{{"PayCode", str("E1")}, {"VBASIC", num(500)}}});
    interfaces::frmImportMaster::chooseFile() = [path](QWidget*) { return path; };
    open([&](interfaces::frmImportMaster* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Import Master"));
        EXPECT_EQ(w->Label1->text(), QStringLiteral("Import Master"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("--"));

        // A user without the import right.
        conn().execute("UPDATE tblUser SET ImportData = 'N'");
        messages->expect({interfaces::kNotAllowed, false, ui::Answer::Ok, ui::kPayrollTitle, {}});
        w->GetRecords->click();
        conn().execute("UPDATE tblUser SET ImportData = 'Y'");

        // No template row, then no file.
        conn().execute("UPDATE pay_master SET PAYCODE = '9998'");
        messages->expect({interfaces::kNoTemplate, false, ui::Answer::Ok, {}, ui::Icon::Critical});
        w->GetRecords->click();
        conn().execute("UPDATE pay_master SET PAYCODE = '9999'");
        messages->expect({interfaces::kSelectFile, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w->GetRecords->click();

        w->Browse->click();
        EXPECT_EQ(w->txtFile->text(), path);
        messages->expect(
            {interfaces::kMasterImported, false, ui::Answer::Ok, interfaces::kImportTitle, ui::Icon::Information});
        QPointer<QDialog> alive(w);
        w->GetRecords->click();
        EXPECT_TRUE(!alive || !alive->isVisible());
    });
    interfaces::frmImportMaster::chooseFile() = nullptr;
    EXPECT_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E1'").toDouble(), 500);
}

TEST_F(ImportWindowTest, ARefusedSheetKeepsTheWindowOpen)
{
    const QString path = workbook({{{"PayCode", str("E1")}, {"VBASIC", str("abc")}}});
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(path);
        messages->expectContaining("Row 2, paycode E1, VBASIC: is not a number");
        w->GetRecords->click();
        EXPECT_TRUE(w->isVisible());
        w->Command1->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master").toInt(), 1);
}

// On a laptop's screen a refusal naming many cells shows whole, through the
// import window: its box with its frame on the screen, and in sight every
// line of its text (the advice last) and its OK. LibreOffice's .xls of forty
// joiners whose account, CPF and ESI numbers are each a text formula stored
// as 0 names 120 cells, the first ones by row, then how many more.
TEST_F(ImportWindowTest, ARefusalNamingManyCellsFitsALaptopScreen)
{
    if (test::ranOnALaptopScreen())
        return;
    const QStringList headings = interfaces::importedColumns();
    // IF(B2>0,"SBI 1001","none"), as LibreOffice stores it.
    const QByteArray text = QByteArray::fromHex("44010001001e00000d19020f00170800") + "SBI 1001" +
                            QByteArray::fromHex("19080e00170400") + "none" + QByteArray::fromHex("1908030042030100");
    const QStringList columns = {"VBankAcc", "VCPF_NO", "VESI_NO"};
    test::XlsBook xls;
    xls.sheet("Pay_Master");
    for (int c = 0; c < headings.size(); ++c)
        xls.text(0, c, headings.at(c));
    for (int r = 1; r <= 40; ++r) {
        xls.text(r, 0, QStringLiteral("J%1").arg(r, 3, 10, QChar(u'0')));
        xls.number(r, 1, 12000);
        for (const QString& column : columns)
            xls.formula(r, int(headings.indexOf(column)), 0, text);
    }
    const QString path = folder() + "/forty joiners.xls";
    ASSERT_TRUE(xls.write(path));

    struct Shown {
        QString text;
        QSize size;
        QRect geometry;
        QRect area;
        bool okInSight = false;
        bool textInSight = false;
    };
    std::optional<Shown> shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        Shown s;
        s.text = box->text();
        s.size = box->size();
        s.geometry = box->geometry();
        s.area = box->screen()->availableGeometry();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        s.okInSight = ok && box->rect().contains(QRect(ok->mapTo(box, QPoint()), ok->size()));
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->text())
                s.textInSight = box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size())) &&
                                label->height() >= label->heightForWidth(label->width());
        shown = s;
        if (ok)
            ok->click();
    });
    const auto scripted = ui::setResponder(nullptr);  // the box as the screen shows it
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(path);
        poll.start();
        w->GetRecords->click();
        poll.stop();
        w->Command1->click();
    });
    ui::setResponder(scripted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master").toInt(), 1);

    ASSERT_TRUE(shown) << "no box shown";
    // The first cells by row, three a row, then the count of the rest.
    const QStringList lines = shown->text.split(u'\n');
    ASSERT_GT(lines.size(), interfaces::kListedProblems + 3);
    EXPECT_EQ(lines.first(),
              "Nothing was imported from forty joiners.xls. These rows of the sheet Pay_Master need correcting:");
    for (int i = 0; i < interfaces::kListedProblems; ++i) {
        const int row = 2 + i / 3;
        const QString column = columns.at(i % 3);
        EXPECT_EQ(lines.at(1 + i),
                  QStringLiteral("Row %1, paycode J%2, %3: cannot be read (a formula giving text in %4, stored as "
                                 "the number 0)")
                      .arg(row)
                      .arg(row - 1, 3, 10, QChar(u'0'))
                      .arg(column, excel::cellName(row - 1, int(headings.indexOf(column)))));
    }
    EXPECT_EQ(lines.at(1 + interfaces::kListedProblems),
              QStringLiteral("... and %1 more.").arg(120 - interfaces::kListedProblems));
    EXPECT_TRUE(lines.last().startsWith("Open the workbook in a spreadsheet program and save it there as an .xlsx"))
        << lines.last().toStdString();

    // The box with its frame within the screen, all of it in sight.
    const QSize framed = shown->size.grownBy(ui::kFrameAllowance);
    EXPECT_LE(framed.width(), shown->area.width());
    EXPECT_LE(framed.height(), shown->area.height()) << "a box " << shown->size.height() << " pixels tall";
    EXPECT_TRUE(shown->area.contains(shown->geometry));
    EXPECT_TRUE(shown->textInSight);
    EXPECT_TRUE(shown->okInSight);
}

// A head of company C01 imports pay structures of C01's employees only: a
// sheet naming an employee of C02, or a paycode nobody has, is refused whole.
TEST_F(ImportWindowTest, ASheetReachingBeyondTheLoginIsRefusedWhole)
{
    conn().execute(
        "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE) VALUES ('E1', 'ONE', 'C01'), ('E2', 'TWO', 'C02')");
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    const QString path = workbook({{{"PayCode", str("E1")}, {"VBASIC", num(500)}},
                                   {{"PayCode", str("E2")}, {"VBASIC", num(600)}},
                                   {{"PayCode", str("E7")}, {"VBASIC", num(700)}}});
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(path);
        messages->expectContaining(
            "Row 3, paycode E2: the employee is outside your companies and departments\n"
            "Row 4, paycode E7: the employee is outside your companies and departments");
        w->GetRecords->click();
        messages->verify();
        w->Command1->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master").toInt(), 1);

    const QString own = workbook({{{"PayCode", str("E1")}, {"VBASIC", num(500)}}});
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(own);
        messages->expect(
            {interfaces::kMasterImported, false, ui::Answer::Ok, interfaces::kImportTitle, ui::Icon::Information});
        w->GetRecords->click();
    });
    EXPECT_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E1'").toDouble(), 500);
}

TEST_F(ImportWindowTest, AnEmptySheetIsNotReportedImported)
{
    const QString path = workbook({});
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(path);
        messages->expect({"Nothing was imported: the sheet Pay_Master of " + QFileInfo(path).fileName() +
                              " holds no row with a PayCode.",
                          false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w->GetRecords->click();
        EXPECT_TRUE(w->isVisible());
        w->Command1->click();
    });
}

TEST_F(ImportWindowTest, AMissingColumnIsAskedAboutBeforeWriting)
{
    const QString path = workbook({{{"PayCode", str("E1")}, {"VBASIC", num(500)}}}, false, {"VD_9", "VD_10"});
    const QString file = QFileInfo(path).fileName();
    const QString question = "The sheet Pay_Master of " + file +
                             " has no column VD_9, VD_10. Import its rows with those columns at the"
                             " pay master's default?";
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(path);
        // No: nothing is written, no success is claimed, the window stays.
        messages->expect({question, false, ui::Answer::No, ui::kPayrollTitle, ui::Icon::Question});
        w->GetRecords->click();
        messages->verify();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master").toInt(), 1);
        messages->expect({question, false, ui::Answer::Yes, ui::kPayrollTitle, ui::Icon::Question});
        messages->expect(
            {interfaces::kMasterImported, false, ui::Answer::Ok, interfaces::kImportTitle, ui::Icon::Information});
        w->GetRecords->click();
    });
    EXPECT_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E1'").toDouble(), 500);
}

TEST_F(ImportWindowTest, LeaveModeOpensTheLeaveApplicationPerRowAndCountsTheLeaveEntered)
{
    // An employee E1 with casual leave to take on 1 and 2 March 2021.
    conn().execute(
        "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType) VALUES ('L01', 'CL',"
        " 'CASUAL LEAVE', 'L')");
    conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE) VALUES ('E1', 'ASHA RAO', 'Y')");
    conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES ('E1', 'GEN')");
    for (int d : {1, 2})
        conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT) VALUES ('E1', ?, 'GEN')",
                       {QDate(2021, 3, d)});
    shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    shell::g().gintCalendarMinYear = 2020;
    shell::g().gintCalendarMaxYear = 2022;

    // Rows: a good one; an empty "From " text skips; a paycode of nine
    // characters skips; a "to Date" cell without value still opens.
    const QString path = folder() + "/leave.xlsx";
    ASSERT_TRUE(test::writeXlsx(path, {{"Pay_Master",
                                        {{str("PayCode"), str("Type"), str("Paycode"), str("From "), str("to Date")},
                                         {str("E1"), str("CL"), str("E1"), str("01/03/2021"), str("02/03/2021")},
                                         {str("E2"), str("CL"), str("E2"), str(""), str("02/03/2021")},
                                         {str("E23456789"), str("CL"), str("E3"), str("01/03/2021"), str("02/03/2021")},
                                         {str("E4"), str("SL"), str("E4"), str("01/03/2021")}}}}));
    // Headings only, or rows all skipped: no leave was entered, so none is
    // reported imported and the window stays for another workbook.
    const QString none = folder() + "/noleave.xlsx";
    ASSERT_TRUE(test::writeXlsx(none, {{"Pay_Master",
                                        {{str("PayCode"), str("Type"), str("Paycode"), str("From "), str("to Date")},
                                         {str("E2"), str("CL"), str("E2"), str(""), str("02/03/2021")}}}}));
    const QString headingsOnly = folder() + "/headings.xlsx";
    ASSERT_TRUE(test::writeXlsx(
        headingsOnly, {{"Pay_Master", {{str("PayCode"), str("Type"), str("Paycode"), str("From "), str("to Date")}}}}));
    shell::ShowRequest request;
    request.choice = "LeaveAssign";
    shell::ShowRequestScope scope(request);
    windows->onModal("frmImportMaster", [&](QDialog* d) {
        auto* w = qobject_cast<interfaces::frmImportMaster*>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Import Leave"));
        EXPECT_EQ(w->Label1->text(), QStringLiteral("Import Leave"));
        for (const QString& empty : {none, headingsOnly}) {
            w->txtFile->setText(empty);
            messages->expect({"Nothing was imported: the sheet Pay_Master of " + QFileInfo(empty).fileName() +
                                  " holds no row with a PayCode and its dates.",
                              false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
            w->GetRecords->click();
            messages->verify();
            EXPECT_TRUE(w->isVisible());
        }
        w->txtFile->setText(path);
        // The leave application opens for each of the two rows taken. Both
        // closed with Cancel: no leave was entered, none is reported
        // imported, and the window stays.
        for (int row = 0; row < 2; ++row)
            windows->onModal("frmLeaveApplication", [](QDialog* leave) { leave->reject(); });
        messages->expect({"No leave was imported: no leave was entered for the 2 rows taken from the sheet.", false,
                          ui::Answer::Ok, interfaces::kImportTitle, ui::Icon::Exclamation});
        w->GetRecords->click();
        messages->verify();
        windows->verify();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTimeRegister WHERE LeaveCode = 'CL'").toInt(), 0);

        w->Command1->click();
    });
    EXPECT_TRUE(shell::openWindow("frmImportMaster"));
    windows->verify();
}

}  // namespace
