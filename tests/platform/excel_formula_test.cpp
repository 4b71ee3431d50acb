#include "platform/excel/workbook.h"

#include "support/program_test.h"
#include "support/xls_writer.h"

#include <gtest/gtest.h>
#include <QtEndian>
#include <initializer_list>

namespace {

using excel::Cell;

// A formula's parsed tokens as an .xls stores them, written by hand: BIFF8's
// or the older BIFF5's, in reverse Polish order (operands, then what takes
// them), cell references of the value class as LibreOffice writes them.
struct Tokens {
    int biff = 8;

    static QByteArray u16(int v)
    {
        QByteArray b(2, '\0');
        qToLittleEndian(quint16(v), b.data());
        return b;
    }
    // A text constant: its count, BIFF8's flags (0: a byte a character).
    QByteArray str(const char* t) const
    {
        const QByteArray chars(t);
        return QByteArray("\x17") + char(chars.size()) + (biff == 8 ? QByteArray(1, '\0') : QByteArray()) + chars;
    }
    static QByteArray integer(int v) { return "\x1e" + u16(v); }
    // The cell (row, col), both from 0, as written: absolute in a cell's own
    // formula; in a shared formula the row and column are offsets from the
    // cell that uses it, marked relative.
    QByteArray ref(int row, int col, bool offsets = false) const
    {
        if (biff == 8)
            return "\x44" + u16(row) + u16((col & 0xFF) | (offsets ? 0xC000 : 0));
        return "\x44" + u16((row & 0x3FFF) | (offsets ? 0xC000 : 0)) + char(col);
    }
    QByteArray sharedRef(int rowOffset, int colOffset) const
    {
        return "\x4c" + u16(rowOffset) + u16((colOffset & 0xFF) | 0xC000);
    }
    // A cell of a sheet named by entry `entry` of the workbook's list of
    // sheets (EXTERNSHEET): BIFF8 only.
    static QByteArray ref3d(int entry, int row, int col) { return "\x5a" + u16(entry) + u16(row) + u16(col); }
    // A range of one sheet, A1:B2 style.
    static QByteArray area(int row1, int row2, int col1, int col2)
    {
        return "\x25" + u16(row1) + u16(row2) + u16(col1) + u16(col2);
    }
    // A function of a fixed count of arguments, and one written with its
    // count; both after their arguments.
    static QByteArray fixed(int number) { return "\x41" + u16(number); }
    static QByteArray counted(int number, int arguments) { return QByteArray("\x42") + char(arguments) + u16(number); }
    static QByteArray op(char code) { return QByteArray(1, code); }
    // IF as a spreadsheet writes it: the condition, a jump past the first
    // branch (tAttrIf), the branch, a jump past the second (tAttrSkip), the
    // second, a jump past IF, then IF of three arguments.
    static QByteArray ifOf(const QByteArray& condition, const QByteArray& yes, const QByteArray& no)
    {
        return condition + "\x19\x02" + u16(yes.size() + 4) + yes + "\x19\x08" + u16(no.size() + 4 + 3) + no +
               "\x19\x08" + u16(3) + counted(1, 3);
    }
    // CHOOSE: the index, its table of jumps (tAttrChoose: the count, then an
    // offset to each branch and past the last), each branch and a jump past
    // CHOOSE, then CHOOSE.
    static QByteArray chooseOf(const QByteArray& index, const std::vector<QByteArray>& branches)
    {
        QByteArray jumps = "\x19\x04" + u16(int(branches.size()));
        QByteArray body;
        int offset = 2 * (int(branches.size()) + 1);
        for (const QByteArray& b : branches) {
            jumps += u16(offset);
            offset += b.size() + 4;
            body += b + "\x19\x08" + u16(0);
        }
        return index + jumps + u16(offset) + body + counted(100, int(branches.size()) + 1);
    }
};

// The BIFF function numbers the cases use.
enum : int {
    kIf = 1,
    kSum = 4,
    kIndex = 29,
    kLen = 32,
    kValue = 33,
    kText = 48,
    kIsText = 127,
    kAddress = 219,
    kRoman = 354,
};

// The cell as "kind text", as a sheet shows it (a standard text, which a
// failing check prints).
std::string shown(const Cell& c)
{
    const char* kind = c.kind == Cell::Kind::Number    ? "n "
                       : c.kind == Cell::Kind::Text    ? "t "
                       : c.kind == Cell::Kind::Boolean ? "b "
                       : c.kind == Cell::Kind::Error   ? "e "
                                                       : "- ";
    return kind + c.toText().toStdString();
}

// The records of the globals that name sheets for references to other
// sheets: this workbook (two sheets), another workbook, then the list of
// sheets (EXTERNSHEET): entry 0 this book's sheet 1 (Banks), entry 1 the
// other book's first sheet, entry 2 this book's sheets 0 to 1 at once.
void addSheetList(test::XlsBook& book)
{
    book.globalRecord(0x01AE, Tokens::u16(2) + Tokens::u16(0x0401));
    const QByteArray path = "\x01other.xls";
    book.globalRecord(
        0x01AE, Tokens::u16(1) + Tokens::u16(path.size()) + '\0' + path + Tokens::u16(5) + '\0' + QByteArray("Banks"));
    book.globalRecord(0x0017, Tokens::u16(3) + Tokens::u16(0) + Tokens::u16(1) + Tokens::u16(1) + Tokens::u16(1) +
                                  Tokens::u16(0) + Tokens::u16(0) + Tokens::u16(0) + Tokens::u16(0) + Tokens::u16(1));
}

class ExcelFormulaTest : public test::ProgramTest {};

// LibreOffice's .xls stores a formula's text result as the number 0, with no
// STRING record after it. A formula that can give only text, or text and
// constants that 0 is none of, cannot have 0 for its value: its cell is
// refused, naming it. A formula that gives numbers or truth values (which
// LibreOffice stores as 1 and 0), or anything this reader cannot tell, reads
// its stored number.
//
// The sheet: C2 holds 7, D2 the text "SBI 1001", E2 3, and Z99 nothing;
// Banks!A1 holds the text "SBI 1001" and Banks!A2 the number 1001. Each
// formula stands in column B of its row, the results stored as LibreOffice
// stores them: SUM(C2,E2) is 10, C2>5 is TRUE (1), LEN("AC"&C2) of "AC7" 3,
// VALUE(TEXT(C2,"0")) 7, ISTEXT(D2) TRUE (1); =E2 3 and =Banks!A2 1001; a
// reference to the empty Z99 is 0.
TEST_F(ExcelFormulaTest, AStoredNumberAFormulaCannotGiveIsRefused)
{
    const Tokens k;
    const QByteArray c2 = k.ref(1, 2), d2 = k.ref(1, 3), e2 = k.ref(1, 4);
    const QByteArray cPositive = c2 + k.integer(0) + k.op(0x0D);  // C2>0
    const QByteArray yesNo = k.ifOf(cPositive, k.str("yes"), k.str("no"));
    struct Case {
        const char* formula;
        QByteArray tokens;
        double stored;  // what LibreOffice stores
        const char* read;
    };
    const QString refused = "e a formula giving text in B%1, stored as the number %2";
    const std::vector<Case> cases = {
        // Numbers and truth values read as stored.
        {"SUM(C2,E2)", c2 + e2 + k.counted(kSum, 2), 10, "n 10"},
        {"IF(C2<0,\"a\",1)", k.ifOf(c2 + k.integer(0) + k.op(0x09), k.str("a"), k.integer(1)), 1, "n 1"},
        {"C2>5", c2 + k.integer(5) + k.op(0x0D), 1, "n 1"},
        {"LEN(\"AC\"&C2)", k.str("AC") + c2 + k.op(0x08) + k.fixed(kLen), 3, "n 3"},
        {"VALUE(TEXT(C2,\"0\"))", c2 + k.str("0") + k.fixed(kText) + k.fixed(kValue), 7, "n 7"},
        {"ISTEXT(D2)", d2 + k.fixed(kIsText), 1, "n 1"},
        {"E2", e2, 3, "n 3"},
        {"Banks!A2", k.ref3d(0, 1, 0), 1001, "n 1001"},
        {"Z99 (empty)", k.ref(98, 25), 0, "n 0"},
        // What cannot be told reads as stored: a cell of another workbook,
        // of a range of sheets, or one a function looks up.
        {"'[other.xls]Banks'!A1", k.ref3d(1, 0, 0), 0, "n 0"},
        {"'Pay_Master:Banks'!A1", k.ref3d(2, 0, 0), 0, "n 0"},
        {"INDEX(D2:D3,1)", k.area(1, 2, 3, 3) + k.integer(1) + k.counted(kIndex, 2), 0, "n 0"},
        // Text, stored as 0.
        {"IF(C2>0,\"yes\",\"no\")", yesNo, 0, "e"},
        {"D2", d2, 0, "e"},
        {"Banks!A1", k.ref3d(0, 0, 0), 0, "e"},
        {"CHOOSE(1,\"a\",\"b\")", k.chooseOf(k.integer(1), {k.str("a"), k.str("b")}), 0, "e"},
        {"ADDRESS(1,1)", k.integer(1) + k.integer(1) + k.counted(kAddress, 2), 0, "e"},
        {"ROMAN(12)", k.integer(12) + k.counted(kRoman, 1), 0, "e"},
        // Text or 1 where the sheet shows "a": 0 is neither, nor is it -1.
        {"IF(C2>0,\"a\",1)", k.ifOf(cPositive, k.str("a"), k.integer(1)), 0, "e"},
        {"IF(C2>0,\"a\",-1)", k.ifOf(cPositive, k.str("a"), k.integer(1) + k.op(0x13)), 0, "e"},
        // A formula cell referred to gives what it holds: B14's "yes" (its
        // stored 0 refused), B2's 10.
        {"B14 (IF(C2>0,\"yes\",\"no\"))", k.ref(13, 1), 0, "e"},
        {"B2 (SUM(C2,E2))", k.ref(1, 1), 10, "n 10"},
        // Two formulas that refer to each other give nothing to tell by.
        {"B25", k.ref(24, 1), 0, "n 0"},
        {"B24", k.ref(23, 1), 0, "n 0"},
    };
    test::XlsBook book;
    addSheetList(book);
    book.sheet("Pay_Master");
    book.text(0, 0, "Formula");
    book.text(0, 1, "Read");
    book.number(1, 2, 7);
    book.text(1, 3, "SBI 1001");
    book.number(1, 4, 3);
    int row = 1;
    for (const Case& c : cases) {
        book.text(row, 0, c.formula);
        book.formula(row++, 1, c.stored, c.tokens);
    }
    book.sheet("Banks");
    book.text(0, 0, "SBI 1001");
    book.number(1, 0, 1001);
    const QString path = folder() + "/formulas.xls";
    ASSERT_TRUE(book.write(path));

    const excel::Sheet sheet = excel::readSheet(path, "Pay_Master");
    ASSERT_EQ(sheet.records.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.formula);
        const excel::Record& r = sheet.records[i];
        const QString expected = QString::fromLatin1(c.read) == u"e"
                                     ? refused.arg(r.sheetRow).arg(excel::numberText(c.stored))
                                     : QString::fromLatin1(c.read);
        EXPECT_EQ(shown(sheet.cell(r, 1)), expected.toStdString());
        EXPECT_EQ(sheet.cell(r, 1).formulaWithNumberForText(), QString::fromLatin1(c.read) == u"e");
        EXPECT_FALSE(sheet.cell(r, 1).formulaWithoutResult());
    }
}

// A column filled down with one formula is stored once (SHRFMLA, after the
// first cell's record); each cell's record names that first cell, and the
// formula's relative references count from the cell that uses it. B2:B3
// hold =IF(C2>0,"yes","no") filled down, stored as 0; B4:B5 hold =C4 filled
// down, where C4 is text and C5 the number 4; B6 is an array formula
// {=D6&"x"} whose tokens follow in an ARRAY record.
TEST_F(ExcelFormulaTest, ASharedFormulaIsJudgedFromTheCellsOfEachCellThatUsesIt)
{
    const Tokens k;
    auto usesFormulaAt = [](int row, int col) { return "\x01" + Tokens::u16(row) + Tokens::u16(col); };
    // The range's first and last row, first and last column, then (for a
    // shared formula) a reserved byte and the count of cells using it, or
    // (for an array) flags and four unused bytes; the tokens' count, the
    // tokens.
    auto range = [](int row1, int row2, int col) {
        return Tokens::u16(row1) + Tokens::u16(row2) + char(col) + char(col);
    };
    const QByteArray yesNo = Tokens::ifOf(k.sharedRef(0, 1) + k.integer(0) + k.op(0x0D), k.str("yes"), k.str("no"));
    const QByteArray sameRow = k.sharedRef(0, 1);
    const QByteArray joined = k.ref(5, 3) + k.str("x") + k.op(0x08);

    test::XlsBook book;
    book.sheet("Pay_Master");
    book.text(0, 0, "PayCode");
    book.text(0, 1, "VBankAcc");
    for (int row = 1; row <= 5; ++row)
        book.text(row, 0, QString::number(6000 + row));
    book.number(1, 2, 5);
    book.formula(1, 1, 0, usesFormulaAt(1, 1));
    book.record(0x04BC, range(1, 2, 1) + '\0' + char(2) + Tokens::u16(yesNo.size()) + yesNo);
    book.formula(2, 1, 0, usesFormulaAt(1, 1));
    book.text(3, 2, "SBI 1001");
    book.number(4, 2, 4);
    book.formula(3, 1, 0, usesFormulaAt(3, 1));
    book.record(0x04BC, range(3, 4, 1) + '\0' + char(2) + Tokens::u16(sameRow.size()) + sameRow);
    book.formula(4, 1, 4, usesFormulaAt(3, 1));
    book.formula(5, 1, 0, usesFormulaAt(5, 1));
    book.record(0x0221, range(5, 5, 1) + Tokens::u16(0) + QByteArray(4, '\0') + Tokens::u16(joined.size()) + joined);
    const QString path = folder() + "/shared.xls";
    ASSERT_TRUE(book.write(path));

    const excel::Sheet sheet = excel::readSheet(path, "Pay_Master");
    std::vector<std::string> read;
    for (const excel::Record& r : sheet.records)
        read.push_back(shown(sheet.cell(r, 1)));
    EXPECT_EQ(read, (std::vector<std::string>{
                        "e a formula giving text in B2, stored as the number 0",
                        "e a formula giving text in B3, stored as the number 0",
                        "e a formula giving text in B4, stored as the number 0",
                        "n 4",
                        "e a formula giving text in B6, stored as the number 0",
                    }));
}

// The older BIFF5 writes its references and texts in fewer bytes; the same
// judgement holds: =D2 of a text and IF(C2>0,"yes","no") stored as 0 are
// refused, SUM(C2,E2) reads its 10.
TEST_F(ExcelFormulaTest, ABiff5FormulaIsJudgedAlike)
{
    const Tokens k{5};
    const QByteArray c2 = k.ref(1, 2);
    test::XlsBook book(5);
    book.sheet("Pay_Master");
    book.text(0, 0, "Formula");
    book.number(1, 2, 7);
    book.text(1, 3, "SBI 1001");
    book.number(1, 4, 3);
    book.formula(1, 1, 0, k.ref(1, 3));
    book.formula(2, 1, 0, Tokens::ifOf(c2 + k.integer(0) + k.op(0x0D), k.str("yes"), k.str("no")));
    book.formula(3, 1, 10, c2 + k.ref(1, 4) + k.counted(kSum, 2));
    const QString path = folder() + "/older.xls";
    ASSERT_TRUE(book.write(path));

    const excel::Sheet sheet = excel::readSheet(path, "Pay_Master");
    ASSERT_EQ(sheet.records.size(), 3u);
    EXPECT_EQ(shown(sheet.cell(sheet.records[0], 1)), "e a formula giving text in B2, stored as the number 0");
    EXPECT_EQ(shown(sheet.cell(sheet.records[1], 1)), "e a formula giving text in B3, stored as the number 0");
    EXPECT_EQ(shown(sheet.cell(sheet.records[2], 1)), "n 10");
}

// A chain of formulas each referring to the next, as long as a sheet's rows,
// is judged without running out of stack: past a depth the chain gives
// anything, so the first cells read as stored; the last, which refers to a
// text, is refused.
TEST_F(ExcelFormulaTest, ALongChainOfReferencesIsJudgedWithinADepth)
{
    const Tokens k;
    constexpr int kRows = 60000;
    test::XlsBook book;
    book.sheet("Pay_Master");
    book.text(0, 0, "Chain");
    for (int row = 1; row < kRows; ++row)
        book.formula(row, 0, 0, k.ref(row + 1, 0));
    book.text(kRows, 0, "end");
    const QString path = folder() + "/chain.xls";
    ASSERT_TRUE(book.write(path));

    const excel::Sheet sheet = excel::readSheet(path, "Pay_Master");
    ASSERT_EQ(sheet.records.size(), std::size_t(kRows));
    EXPECT_EQ(shown(sheet.cell(sheet.records.front(), 0)), "n 0");
    EXPECT_EQ(shown(sheet.cell(sheet.records[kRows - 2], 0)),
              QStringLiteral("e a formula giving text in A%1, stored as the number 0").arg(kRows).toStdString());
}

}  // namespace
