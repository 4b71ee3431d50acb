#include "platform/excel/workbook.h"

#include "support/program_test.h"
#include "support/xls_writer.h"

#include <gtest/gtest.h>
#include <QtEndian>
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace {

using excel::Cell;

// The sheets a reference to another sheet names: the book's second sheet
// Banks, the first sheet of another workbook, or both sheets of the book
// at once.
enum class Sheets { Banks, OtherBook, Both };

// The BIFF function numbers the cases use.
enum : int {
    kIf = 1,
    kSum = 4,
    kLookup = 28,
    kIndex = 29,
    kLen = 32,
    kValue = 33,
    kText = 48,
    kMatch = 64,
    kOffset = 78,
    kHLookup = 101,
    kVLookup = 102,
    kIsText = 127,
    kIndirect = 148,
    kIsNa = 2,
    kIsError = 3,
    kRow = 8,
    kColumn = 9,
    kMid = 31,
    kAnd = 36,
    kOr = 37,
    kNot = 38,
    kLower = 112,
    kUpper = 113,
    kProper = 114,
    kLeft = 115,
    kRight = 116,
    kTrim = 118,
    kSubstitute = 120,
    kIsNumber = 128,
    kIsBlank = 129,
    kClean = 162,
    kConcatenate = 336,
    kAddress = 219,
    kRoman = 354,
    kInt = 25,
    kT = 130,
    kN = 131,
};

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
    // A row and column (both from 0) as a reference writes them: BIFF8's
    // row, then its column with the flags; BIFF5's row with the flags, then
    // its column. A reference written without $ (C2, not $C$2) is marked
    // relative, its row and column still the cell's own.
    QByteArray address(int row, int col, bool relative) const
    {
        const int flags = relative ? 0xC000 : 0;
        if (biff == 8)
            return u16(row) + u16((col & 0xFF) | flags);
        return u16((row & 0x3FFF) | flags) + char(col);
    }
    // A range's first and last row, then its first and last column.
    QByteArray range(int row1, int row2, int col1, int col2) const
    {
        if (biff == 8)
            return u16(row1) + u16(row2) + u16(col1) + u16(col2);
        return u16(row1) + u16(row2) + char(col1) + char(col2);
    }
    // The last row a whole column reaches (A:B).
    int lastRow() const { return biff == 8 ? 65535 : 16383; }

    // A text constant: its count, BIFF8's flags (0: a byte a character).
    QByteArray str(const char* t) const
    {
        const QByteArray chars(t);
        return QByteArray("\x17") + char(chars.size()) + (biff == 8 ? QByteArray(1, '\0') : QByteArray()) + chars;
    }
    static QByteArray integer(int v) { return "\x1e" + u16(v); }
    static QByteArray boolean(bool v) { return QByteArray("\x1d") + char(v ? 1 : 0); }
    // The cell (row, col) of the formula's sheet.
    QByteArray ref(int row, int col, bool relative = false) const { return "\x44" + address(row, col, relative); }
    // A shared formula's reference to the cell `rowOffset` rows and
    // `colOffset` columns from the cell that uses it.
    QByteArray sharedRef(int rowOffset, int colOffset) const
    {
        if (biff == 8)
            return "\x4c" + u16(rowOffset) + u16((colOffset & 0xFF) | 0xC000);
        return "\x4c" + u16((rowOffset & 0x3FFF) | 0xC000) + char(colOffset);
    }
    QByteArray area(int row1, int row2, int col1, int col2) const { return "\x25" + range(row1, row2, col1, col2); }
    // Where a reference to another sheet stands: BIFF8 names the entry of
    // the book's list of sheets (see CaseBook); BIFF5 an index below 0 for
    // this workbook (then its first and last sheet) or from 0 for another.
    QByteArray sheets(Sheets s) const
    {
        if (biff == 8)
            return u16(s == Sheets::Banks ? 0 : s == Sheets::OtherBook ? 1 : 2);
        return u16(s == Sheets::OtherBook ? 1 : -1) + QByteArray(8, '\0') + u16(s == Sheets::Banks ? 1 : 0) + u16(1);
    }
    // A cell, and a range, of another sheet; `token` the class written.
    QByteArray ref3d(Sheets s, int row, int col, bool relative = false, char token = 0x5a) const
    {
        return token + sheets(s) + address(row, col, relative);
    }
    QByteArray area3d(Sheets s, int row1, int row2, int col1, int col2, char token = 0x3b) const
    {
        return token + sheets(s) + range(row1, row2, col1, col2);
    }
    // The defined name `index` (from 1, in the order of the NAME records).
    QByteArray name(int index) const { return "\x43" + u16(index) + (biff == 8 ? u16(0) : QByteArray(12, '\0')); }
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

// The row and column (both from 0) of a cell named as a sheet names it.
std::pair<int, int> placeOf(const char* name)
{
    int col = 0;
    for (; *name >= 'A' && *name <= 'Z'; ++name)
        col = col * 26 + (*name - 'A' + 1);
    return {std::atoi(name) - 1, col - 1};
}

// One case's workbook, as small as the case allows: the sheet Pay_Master,
// whose A1 names its column and whose B5 holds the formula judged, then the
// sheet Banks. A BIFF8 book lists the sheets references to another sheet
// name (SUPBOOK, EXTERNSHEET): entry 0 Banks, entry 1 the first sheet of
// another workbook, entry 2 both sheets of this one.
class CaseBook {
public:
    CaseBook(int biff, double stored) : k{biff}, xls_(biff), stored_(stored)
    {
        if (biff == 8) {
            xls_.globalRecord(0x01AE, Tokens::u16(2) + Tokens::u16(0x0401));
            const QByteArray path = "\x01other.xls";
            xls_.globalRecord(0x01AE, Tokens::u16(1) + Tokens::u16(path.size()) + '\0' + path + Tokens::u16(5) + '\0' +
                                          QByteArray("Banks"));
            xls_.globalRecord(0x0017, Tokens::u16(3) + Tokens::u16(0) + Tokens::u16(1) + Tokens::u16(1) +
                                          Tokens::u16(1) + Tokens::u16(0) + Tokens::u16(0) + Tokens::u16(0) +
                                          Tokens::u16(0) + Tokens::u16(1));
        }
        xls_.sheet("Pay_Master");
        xls_.text(0, 0, "Formula");
    }
    const Tokens k;

    void text(const char* at, const char* t)
    {
        const auto [row, col] = placeOf(at);
        xls_.text(row, col, t);
    }
    void number(const char* at, double n)
    {
        const auto [row, col] = placeOf(at);
        xls_.number(row, col, n);
    }
    // A formula storing the number `stored`.
    void formula(const char* at, double stored, const QByteArray& tokens)
    {
        const auto [row, col] = placeOf(at);
        xls_.formula(row, col, stored, tokens);
    }
    // B5's formula, storing the case's number.
    void judged(const QByteArray& tokens) { xls_.formula(4, 1, stored_, tokens); }
    // B5 as an array formula of one cell (Ctrl+Shift+Enter): its record
    // names itself, and its tokens follow in an ARRAY record (the range,
    // flags, four unused bytes, the tokens' count, the tokens).
    void array(const QByteArray& tokens)
    {
        xls_.formula(4, 1, stored_, usesFormulaAt(4, 1));
        xls_.record(0x0221, rangeOf(4, 4) + Tokens::u16(0) + QByteArray(4, '\0') + Tokens::u16(tokens.size()) + tokens);
    }
    // B3:B5 as one array formula over the three cells: B3 and B4 store 0,
    // B5 the case's number.
    void arrayOver(const QByteArray& tokens)
    {
        xls_.formula(2, 1, 0, usesFormulaAt(2, 1));
        xls_.record(0x0221, rangeOf(2, 4) + Tokens::u16(0) + QByteArray(4, '\0') + Tokens::u16(tokens.size()) + tokens);
        xls_.formula(3, 1, 0, usesFormulaAt(2, 1));
        xls_.formula(4, 1, stored_, usesFormulaAt(2, 1));
    }
    // B4:B5 filled down with one formula, stored once in a SHRFMLA record
    // after B4 (the range, a reserved byte, the count of cells using it,
    // the tokens' count, the tokens); B4 stores `first`.
    void shared(const QByteArray& tokens, double first)
    {
        xls_.formula(3, 1, first, usesFormulaAt(3, 1));
        xls_.record(0x04BC, rangeOf(3, 4) + '\0' + char(2) + Tokens::u16(tokens.size()) + tokens);
        xls_.formula(4, 1, stored_, usesFormulaAt(3, 1));
    }
    // A defined name (NAME) for `tokens`, as LibreOffice writes one: flags,
    // key, the count of its characters and of its tokens, its scope, four
    // counts of texts it has none of, then (BIFF8: after a flags byte) the
    // name and the tokens. Its token.
    QByteArray name(const char* name, const QByteArray& tokens)
    {
        const QByteArray chars(name);
        xls_.globalRecord(0x0018, Tokens::u16(0) + '\0' + char(chars.size()) + Tokens::u16(tokens.size()) +
                                      QByteArray(8, '\0') + (k.biff == 8 ? QByteArray(1, '\0') : QByteArray()) + chars +
                                      tokens);
        return k.name(++names_);
    }
    // A typed truth value.
    void truth(const char* at, bool value)
    {
        const auto [row, col] = placeOf(at);
        xls_.boolErr(row, col, value ? 1 : 0, false);
    }
    // A formula whose result, the empty text, is stored as one (as a writer
    // that keeps text results stores it).
    void emptyText(const char* at, const QByteArray& tokens)
    {
        const auto [row, col] = placeOf(at);
        xls_.formulaResult(row, col, test::XlsResult::EmptyText, 0, {}, true, tokens);
    }
    // F1 ="kept", its text stored after it: the book shows that its writer
    // keeps text results.
    void keepsTexts() { xls_.formulaResult(0, 5, test::XlsResult::Text, 0, "kept", true, k.str("kept")); }
    // F1 =" " and G1 ="", each text stored after it: a writer may keep
    // those and store every other text as 0.
    void keepsBlankTexts()
    {
        xls_.formulaResult(0, 5, test::XlsResult::Text, 0, " ", true, k.str(" "));
        xls_.formulaResult(0, 6, test::XlsResult::Text, 0, "", true, k.str(""));
    }
    // F1 ="kept" kept, and H1 ="SBI 9" stored as 0: whatever else the book
    // keeps, its writer stored that text as a number.
    void keepsTextsButStoresOneAsZero()
    {
        keepsTexts();
        xls_.formula(0, 7, 0, k.str("SBI 9"));
    }
    // Starts the sheet Banks: the cells after are its.
    void banks() { xls_.sheet("Banks"); }

    QString write(const QString& folder) const
    {
        const QString path = folder + "/case.xls";
        return xls_.write(path) ? path : QString();
    }

private:
    static QByteArray usesFormulaAt(int row, int col) { return "\x01" + Tokens::u16(row) + Tokens::u16(col); }
    // Rows `row1` to `row2` of column B.
    static QByteArray rangeOf(int row1, int row2) { return Tokens::u16(row1) + Tokens::u16(row2) + char(1) + char(1); }

    test::XlsBook xls_;
    double stored_;
    int names_ = 0;
};

// The sheet Banks with two keys and their accounts: K1 "SBI 1", K2 1002.
void twoAccounts(CaseBook& b)
{
    b.banks();
    b.text("A1", "K1");
    b.text("B1", "SBI 1");
    b.text("A2", "K2");
    b.number("B2", 1002);
}

// How a formula's key, index or condition is given in its cell: typed; a
// formula the judge works out (=E5, E5 typed); or one it cannot follow
// (=INDIRECT("E5")), each formula storing its number, or 0 for a text as
// LibreOffice stores it.
enum class Given { Typed, WorkedOut, NotKnown };

// The cell `at` of Pay_Master giving the text `text`, or else `number`.
void give(CaseBook& b, const char* at, Given given, const char* text, double number = 0)
{
    if (given == Given::Typed) {
        if (text)
            b.text(at, text);
        else
            b.number(at, number);
        return;
    }
    if (text)
        b.text("E5", text);
    else
        b.number("E5", number);
    b.formula(at, text ? 0 : number,
              given == Given::WorkedOut ? b.k.ref(4, 4, true) : b.k.str("E5") + b.k.counted(kIndirect, 1));
}

// B5 =VLOOKUP(A5,Banks!A:B,`column`,0) with A5 `key`, then the sheet Banks
// as `banks` writes it.
std::function<void(CaseBook&)> lookUpOnBanks(const char* key, std::function<void(CaseBook&)> banks,
                                             std::function<QByteArray(const Tokens&)> column = {},
                                             Given given = Given::Typed)
{
    return [=](CaseBook& b) {
        give(b, "A5", given, key);
        b.judged(b.k.ref(4, 0, true) + b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 0, 1) +
                 (column ? column(b.k) : b.k.integer(2)) + b.k.integer(0) + Tokens::counted(kVLookup, 4));
        banks(b);
    };
}

// B5 =INDEX(Banks!B:B,MATCH(A5,Banks!A:A,0)) with A5 `key`, then the sheet
// Banks as `banks` writes it.
std::function<void(CaseBook&)> indexOfMatch(std::function<void(CaseBook&)> banks, const char* key = "K1")
{
    return [=](CaseBook& b) {
        b.text("A5", key);
        b.judged(b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 1, 1) + b.k.ref(4, 0, true) +
                 b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 0, 0) + b.k.integer(0) + b.k.counted(kMatch, 3) +
                 b.k.counted(kIndex, 2));
        banks(b);
    };
}

// One case of the judge: B5's formula, what the book holds for it and the
// number stored for it, and how B5 reads ("e": refused as a formula giving
// text).
struct Case {
    std::string formula;
    double stored;
    std::string read;
    std::function<void(CaseBook&)> write;
};

// Each case its own book, as BIFF8 and as BIFF5, written in `folder`: B5
// reads as the case says.
void expectReadings(const std::vector<Case>& cases, const QString& folder)
{
    for (const int biff : {8, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("BIFF%1: %2").arg(biff).arg(QString::fromStdString(c.formula)).toStdString());
            CaseBook book(biff, c.stored);
            c.write(book);
            const QString path = book.write(folder);
            ASSERT_FALSE(path.isEmpty());
            const excel::Sheet sheet = excel::readSheet(path, "Pay_Master");
            const auto r = std::find_if(sheet.records.begin(), sheet.records.end(),
                                        [](const excel::Record& r) { return r.sheetRow == 5; });
            ASSERT_NE(r, sheet.records.end());
            const bool refused = c.read == "e";
            const std::string expected = refused
                                             ? QStringLiteral("e a formula giving text in B5, stored as the number %1")
                                                   .arg(excel::numberText(c.stored))
                                                   .toStdString()
                                             : c.read;
            EXPECT_EQ(shown(sheet.cell(*r, 1)), expected);
            EXPECT_EQ(sheet.cell(*r, 1).formulaWithNumberForText(), refused);
        }
    }
}

class ExcelFormulaTest : public test::ProgramTest {};

// LibreOffice's .xls stores the result of a formula giving text as the
// number 0, with no STRING record after it: an array formula's each time,
// any other's where the workbook came with 0 stored and was saved again
// uncalculated. A formula that can give only text, or text and numbers that
// 0 is none of, cannot have 0 for its value: its cell is refused, naming it.
// A formula that gives numbers or truth values (which LibreOffice stores as
// 1 and 0), or anything this reader cannot tell, reads its stored number.
// What a formula gives is told from its tokens and the cells they name: a
// reference names the cell it says, counted from the formula's own cell
// only in a shared formula's offsets; a defined name is judged as the
// reference it names; a lookup by the cells of its range it can land on,
// which give a number only where one of them holds it.
//
// Each case its own book, as BIFF8 and as BIFF5, the formula in B5 and the
// number stored for it as LibreOffice stores it.
TEST_F(ExcelFormulaTest, AStoredNumberAFormulaCannotGiveIsRefused)
{
    const std::vector<Case> cases = {
        // Numbers and truth values read as stored: SUM(7,3) is 10, 7<0 is
        // FALSE so 1, 7>5 TRUE (1), LEN("AC7") 3, VALUE("7") 7, ISTEXT of a
        // text TRUE (1).
        {"SUM(C2,E2), C2 7, E2 3", 10, "n 10",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.number("E2", 3);
             b.judged(b.k.ref(1, 2) + b.k.ref(1, 4) + b.k.counted(kSum, 2));
         }},
        {"IF(C2<0,\"a\",1), C2 7", 1, "n 1",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(b.k.ifOf(b.k.ref(1, 2) + b.k.integer(0) + b.k.op(0x09), b.k.str("a"), b.k.integer(1)));
         }},
        {"C2>5, C2 7", 1, "n 1",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(b.k.ref(1, 2) + b.k.integer(5) + b.k.op(0x0D));
         }},
        {"LEN(\"AC\"&C2), C2 7", 3, "n 3",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(b.k.str("AC") + b.k.ref(1, 2) + b.k.op(0x08) + b.k.fixed(kLen));
         }},
        {"VALUE(TEXT(C2,\"0\")), C2 7", 7, "n 7",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(b.k.ref(1, 2) + b.k.str("0") + b.k.fixed(kText) + b.k.fixed(kValue));
         }},
        {"ISTEXT(D2), D2 \"SBI 1001\"", 1, "n 1",
         [](CaseBook& b) {
             b.text("D2", "SBI 1001");
             b.judged(b.k.ref(1, 3) + b.k.fixed(kIsText));
         }},
        {"E2, E2 3", 3, "n 3",
         [](CaseBook& b) {
             b.number("E2", 3);
             b.judged(b.k.ref(1, 4, true));
         }},
        {"Banks!A2, Banks!A2 1001", 1001, "n 1001",
         [](CaseBook& b) {
             b.judged(b.k.ref3d(Sheets::Banks, 1, 0));
             b.banks();
             b.number("A2", 1001);
         }},
        {"Z99, empty", 0, "n 0", [](CaseBook& b) { b.judged(b.k.ref(98, 25)); }},
        // A formula cell referred to gives what it holds: B4's "yes" (its
        // stored 0 refused), B4's 10.
        {"B4, B4 IF(C2>0,\"yes\",\"no\") stored 0, C2 7", 0, "e",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.formula("B4", 0, b.k.ifOf(b.k.ref(1, 2) + b.k.integer(0) + b.k.op(0x0D), b.k.str("yes"), b.k.str("no")));
             b.judged(b.k.ref(3, 1));
         }},
        {"B4, B4 SUM(C2,E2) stored 10", 10, "n 10",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.number("E2", 3);
             b.formula("B4", 10, b.k.ref(1, 2) + b.k.ref(1, 4) + b.k.counted(kSum, 2));
             b.judged(b.k.ref(3, 1));
         }},
        // What cannot be told reads as stored: a cell of another workbook,
        // of a range of sheets, one INDIRECT finds, two formulas that refer
        // to each other. OFFSET with its rows and columns known names D2.
        {"'[other.xls]Banks'!A1", 0, "n 0", [](CaseBook& b) { b.judged(b.k.ref3d(Sheets::OtherBook, 0, 0)); }},
        {"'Pay_Master:Banks'!A1, Banks!A1 \"SBI 1001\"", 0, "n 0",
         [](CaseBook& b) {
             b.judged(b.k.ref3d(Sheets::Both, 0, 0));
             b.banks();
             b.text("A1", "SBI 1001");
         }},
        {"INDIRECT(\"D2\"), D2 \"SBI 1001\"", 0, "n 0",
         [](CaseBook& b) {
             b.text("D2", "SBI 1001");
             b.judged(b.k.str("D2") + b.k.counted(kIndirect, 1));
         }},
        {"OFFSET(D2,0,0), D2 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "SBI 1001");
             b.judged(b.k.ref(1, 3) + b.k.integer(0) + b.k.integer(0) + b.k.counted(kOffset, 3));
         }},
        {"VLOOKUP(\"K1\",'[other.xls]Banks'!A:B,2,0)", 0, "n 0",
         [](CaseBook& b) {
             b.judged(b.k.str("K1") + b.k.area3d(Sheets::OtherBook, 0, b.k.lastRow(), 0, 1) + b.k.integer(2) +
                      b.k.integer(0) + b.k.counted(kVLookup, 4));
         }},
        {"B6, B6 =B5", 0, "n 0",
         [](CaseBook& b) {
             b.judged(b.k.ref(5, 1));
             b.formula("B6", 0, b.k.ref(4, 1));
         }},
        // Text, stored as 0; text or 1 where the sheet shows "a", and 0 is
        // neither, nor is it -1.
        {"IF(C2>0,\"yes\",\"no\"), C2 7", 0, "e",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(b.k.ifOf(b.k.ref(1, 2) + b.k.integer(0) + b.k.op(0x0D), b.k.str("yes"), b.k.str("no")));
         }},
        {"D2, D2 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "SBI 1001");
             b.judged(b.k.ref(1, 3, true));
         }},
        {"Banks!A1, Banks!A1 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.ref3d(Sheets::Banks, 0, 0));
             b.banks();
             b.text("A1", "SBI 1001");
         }},
        {"CHOOSE(1,\"a\",\"b\")", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.chooseOf(b.k.integer(1), {b.k.str("a"), b.k.str("b")}));
         }},
        {"ADDRESS(1,1)", 0, "e",
         [](CaseBook& b) { b.judged(b.k.integer(1) + b.k.integer(1) + b.k.counted(kAddress, 2)); }},
        {"ROMAN(12)", 0, "e", [](CaseBook& b) { b.judged(b.k.integer(12) + b.k.counted(kRoman, 1)); }},
        {"IF(C2>0,\"a\",1), C2 7", 0, "e",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(b.k.ifOf(b.k.ref(1, 2) + b.k.integer(0) + b.k.op(0x0D), b.k.str("a"), b.k.integer(1)));
         }},
        {"IF(C2>0,\"a\",-1), C2 7", 0, "e",
         [](CaseBook& b) {
             b.number("C2", 7);
             b.judged(
                 b.k.ifOf(b.k.ref(1, 2) + b.k.integer(0) + b.k.op(0x0D), b.k.str("a"), b.k.integer(1) + b.k.op(0x13)));
         }},
        // A column filled down with one formula is stored once (SHRFMLA),
        // its relative references offsets counted from each cell using it.
        {"IF(C5>0,\"yes\",\"no\") filled down from B4, C4 and C5 5", 0, "e",
         [](CaseBook& b) {
             b.number("C4", 5);
             b.number("C5", 5);
             b.shared(Tokens::ifOf(b.k.sharedRef(0, 1) + b.k.integer(0) + b.k.op(0x0D), b.k.str("yes"), b.k.str("no")),
                      0);
         }},
        {"C5 filled down from B4, C4 \"SBI 1001\", C5 4", 4, "n 4",
         [](CaseBook& b) {
             b.text("C4", "SBI 1001");
             b.number("C5", 4);
             b.shared(b.k.sharedRef(0, 1), 0);
         }},
        {"C5 filled down from B4, C4 4, C5 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.number("C4", 4);
             b.text("C5", "SBI 1001");
             b.shared(b.k.sharedRef(0, 1), 4);
         }},
        // An array formula of one cell names the cells it names; counted
        // from B5 as offsets, C2 would be D6 and D2 E6.
        {"{=C2}, C2 7007, D6 \"x\"", 7007, "n 7007",
         [](CaseBook& b) {
             b.number("C2", 7007);
             b.text("D6", "x");
             b.array(b.k.ref(1, 2, true));
         }},
        {"{=D2}, D2 \"SBI 77\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "SBI 77");
             b.array(b.k.ref(1, 3, true));
         }},
        {"{=D2&\"x\"}, D2 \"SBI 77\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "SBI 77");
             b.array(b.k.ref(1, 3, true) + b.k.str("x") + b.k.op(0x08));
         }},
        // An array formula over B3:B5 gives in each cell the cell of the
        // range at its own place, B5 the range's third; a range of one row
        // its first cell in each; past the range's end #N/A, which gives
        // nothing a stored number could be: no result of it is stored.
        {"{=Banks!A1:A3} over B3:B5, A3 \"ICICI 9\"", 0, "e",
         [](CaseBook& b) {
             b.arrayOver(b.k.area3d(Sheets::Banks, 0, 2, 0, 0));
             b.banks();
             b.number("A1", 1);
             b.number("A2", 2);
             b.text("A3", "ICICI 9");
         }},
        {"{=Banks!A1:A3} over B3:B5, A3 9, A1 \"HDFC 2002\"", 9, "n 9",
         [](CaseBook& b) {
             b.arrayOver(b.k.area3d(Sheets::Banks, 0, 2, 0, 0));
             b.banks();
             b.text("A1", "HDFC 2002");
             b.number("A3", 9);
         }},
        {"{=Banks!A1:A3&\"-x\"} over B3:B5, A3 9", 0, "e",
         [](CaseBook& b) {
             b.arrayOver(b.k.area3d(Sheets::Banks, 0, 2, 0, 0) + b.k.str("-x") + b.k.op(0x08));
             b.banks();
             b.number("A3", 9);
         }},
        {"{=Banks!B1:B3*2} over B3:B5, B3 \"x\"", 0, "n 0",
         [](CaseBook& b) {
             b.arrayOver(b.k.area3d(Sheets::Banks, 0, 2, 1, 1) + b.k.integer(2) + b.k.op(0x05));
             b.banks();
             b.text("B3", "x");
         }},
        {"{=Banks!A1:C1} over B3:B5, A1 \"SBI 1\", B1 5", 0, "e",
         [](CaseBook& b) {
             b.arrayOver(b.k.area3d(Sheets::Banks, 0, 0, 0, 2));
             b.banks();
             b.text("A1", "SBI 1");
             b.number("B1", 5);
         }},
        {"{=Banks!A1:A2} over B3:B5, A1 \"SBI 1\", A2 \"SBI 2\"", 0, "e a formula with no stored result in B5",
         [](CaseBook& b) {
             b.arrayOver(b.k.area3d(Sheets::Banks, 0, 1, 0, 0));
             b.banks();
             b.text("A1", "SBI 1");
             b.text("A2", "SBI 2");
         }},
        {"{=Banks!A1}, Banks!A1 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.array(b.k.ref3d(Sheets::Banks, 0, 0, true));
             b.banks();
             b.text("A1", "SBI 1001");
         }},
        // A defined name is judged as what it names: a reference as that
        // reference, a constant as that constant, a formula as that
        // formula, a name as the name it names; a range as a value gives
        // anything, and so does a ring of names.
        {"TxtName, naming Banks!$A$1 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.judged(b.name("TxtName", b.k.ref3d(Sheets::Banks, 0, 0, false, 0x3a)));
             b.banks();
             b.text("A1", "SBI 1001");
         }},
        {"NumName, naming Banks!$B$2 1002", 1002, "n 1002",
         [](CaseBook& b) {
             b.judged(b.name("NumName", b.k.ref3d(Sheets::Banks, 1, 1, false, 0x3a)));
             b.banks();
             b.number("B2", 1002);
         }},
        {"AreaName, naming Banks!$A$1:$B$2", 0, "n 0",
         [](CaseBook& b) {
             b.judged(b.name("AreaName", b.k.area3d(Sheets::Banks, 0, 1, 0, 1)));
             b.banks();
             b.text("A1", "SBI 1001");
         }},
        {"Word, naming =\"SBI\"", 0, "e", [](CaseBook& b) { b.judged(b.name("Word", b.k.str("SBI"))); }},
        {"Seven, naming =7007", 7007, "n 7007", [](CaseBook& b) { b.judged(b.name("Seven", b.k.integer(7007))); }},
        {"NameOfName, naming TxtName, naming Banks!$A$1 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             const QByteArray txtName = b.name("TxtName", b.k.ref3d(Sheets::Banks, 0, 0, false, 0x3a));
             b.judged(b.name("NameOfName", txtName));
             b.banks();
             b.text("A1", "SBI 1001");
         }},
        {"NameOfName, naming NumName, naming Banks!$B$2 1002", 1002, "n 1002",
         [](CaseBook& b) {
             const QByteArray numName = b.name("NumName", b.k.ref3d(Sheets::Banks, 1, 1, false, 0x3a));
             b.judged(b.name("NameOfName", numName));
             b.banks();
             b.number("B2", 1002);
         }},
        {"Formula, naming =Banks!$B$2&\"-x\", Banks!B2 1002", 0, "e",
         [](CaseBook& b) {
             b.judged(b.name("Formula", b.k.ref3d(Sheets::Banks, 1, 1, false, 0x3a) + b.k.str("-x") + b.k.op(0x08)));
             b.banks();
             b.number("B2", 1002);
         }},
        {"Twice, naming =Banks!$B$2*2, Banks!B2 1002", 2004, "n 2004",
         [](CaseBook& b) {
             b.judged(b.name("Twice", b.k.ref3d(Sheets::Banks, 1, 1, false, 0x3a) + b.k.integer(2) + b.k.op(0x05)));
             b.banks();
             b.number("B2", 1002);
         }},
        {"AreaName used in {=AreaName} over B3:B5, naming Banks!$A$1:$A$3, A3 \"SBI 3\"", 0, "e",
         [](CaseBook& b) {
             b.arrayOver(b.name("AreaName", b.k.area3d(Sheets::Banks, 0, 2, 0, 0)));
             b.banks();
             b.number("A1", 1);
             b.text("A3", "SBI 3");
         }},
        {"Ring, naming Round, naming Ring", 0, "n 0",
         [](CaseBook& b) {
             // Round is the second name, Ring the first.
             b.judged(b.name("Ring", b.k.name(2)));
             b.name("Round", b.k.name(1));
         }},
        {"VLOOKUP(\"K1\",BankTable,2,0), BankTable Banks!$A$1:$B$2: K1 \"SBI 1\", K2 1002", 0, "e",
         [](CaseBook& b) {
             const QByteArray table = b.name("BankTable", b.k.area3d(Sheets::Banks, 0, 1, 0, 1));
             b.judged(b.k.str("K1") + table + b.k.integer(2) + b.k.integer(0) + b.k.counted(kVLookup, 4));
             twoAccounts(b);
         }},
        // A lookup gives a cell of its range it can land on.
        {"VLOOKUP(\"AC\",D2:E2,1,0), D2 \"AC\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "AC");
             b.judged(b.k.str("AC") + b.k.area(1, 1, 3, 4) + b.k.integer(1) + b.k.integer(0) +
                      b.k.counted(kVLookup, 4));
         }},
        {"INDEX(D2:E2,1,1), D2 \"AC\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "AC");
             b.judged(b.k.area(1, 1, 3, 4) + b.k.integer(1) + b.k.integer(1) + b.k.counted(kIndex, 3));
         }},
        {"INDEX(C2:E2,1,3), D2 \"AC\", E2 12.5", 12.5, "n 12.5",
         [](CaseBook& b) {
             b.text("D2", "AC");
             b.number("E2", 12.5);
             b.judged(b.k.area(1, 1, 2, 4) + b.k.integer(1) + b.k.integer(3) + b.k.counted(kIndex, 3));
         }},
        {"INDEX(D2:D3,1), D2 \"SBI 1001\"", 0, "e",
         [](CaseBook& b) {
             b.text("D2", "SBI 1001");
             b.judged(b.k.area(1, 2, 3, 3) + b.k.integer(1) + b.k.counted(kIndex, 2));
         }},
        // VLOOKUP(A5,Banks!A:B,2,0) where Banks holds K1 "SBI 1" and K2
        // 1002 can give "SBI 1" or 1002 where the judge cannot tell A5; 0
        // and 5 are neither. A key whose account is empty gives 0 too. With
        // the accounts all numbers, any stored number reads.
        {"VLOOKUP(A5,Banks!A:B,2,0), Banks K1 \"SBI 1\", K2 1002", 0, "e", lookUpOnBanks("K1", twoAccounts)},
        {"the same stored 1002", 1002, "n 1002", lookUpOnBanks("K2", twoAccounts)},
        {"the same stored 5, A5 =INDIRECT(\"E5\") of K2", 5, "e",
         lookUpOnBanks("K2", twoAccounts, {}, Given::NotKnown)},
        {"the same, Banks also K3 with no account", 0, "n 0",
         lookUpOnBanks("K3",
                       [](CaseBook& b) {
                           twoAccounts(b);
                           b.text("A3", "K3");
                       })},
        {"the same, an account with no key, Banks B3 0", 0, "e",
         lookUpOnBanks("K1",
                       [](CaseBook& b) {
                           twoAccounts(b);
                           b.number("B3", 0);
                       })},
        {"the same, Banks B1 =\"SBI \"&1 stored 0 and B2 1002", 0, "e",
         lookUpOnBanks("K1",
                       [](CaseBook& b) {
                           b.banks();
                           b.text("A1", "K1");
                           b.formula("B1", 0, b.k.str("SBI ") + b.k.integer(1) + b.k.op(0x08));
                           b.text("A2", "K2");
                           b.number("B2", 1002);
                       })},
        {"VLOOKUP(A5,Banks!A:B,2,0), Banks K1 1001, K2 1002", 1001, "n 1001",
         lookUpOnBanks("K1",
                       [](CaseBook& b) {
                           b.banks();
                           b.text("A1", "K1");
                           b.number("B1", 1001);
                           b.text("A2", "K2");
                           b.number("B2", 1002);
                       })},
        {"VLOOKUP(A5,Banks!A:B,C5,0), C5 =INDIRECT(\"E5\") of 2, A5 =INDIRECT(\"E5\"), Banks K1 1001", 0, "e",
         lookUpOnBanks(
             "K1",
             [](CaseBook& b) {
                 b.formula("C5", 2, b.k.str("E5") + b.k.counted(kIndirect, 1));
                 b.banks();
                 b.text("A1", "K1");
                 b.number("B1", 1001);
             },
             [](const Tokens& k) { return k.ref(4, 2, true); }, Given::NotKnown)},
        {"HLOOKUP(\"Acc\",C1:D2,2,0), C1 \"Acc\", C2 \"SBI 1\", D1 \"Pay\", D2 5", 0, "e",
         [](CaseBook& b) {
             b.text("C1", "Acc");
             b.text("D1", "Pay");
             b.text("C2", "SBI 1");
             b.number("D2", 5);
             b.judged(b.k.str("Acc") + b.k.area(0, 1, 2, 3) + b.k.integer(2) + b.k.integer(0) +
                      b.k.counted(kHLookup, 4));
         }},
        {"LOOKUP(\"K1\",Banks!A1:A2,Banks!B1:B2), K1 \"SBI 1\", K2 1002", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.str("K1") + b.k.area3d(Sheets::Banks, 0, 1, 0, 0) + b.k.area3d(Sheets::Banks, 0, 1, 1, 1) +
                      b.k.counted(kLookup, 3));
             twoAccounts(b);
         }},
        {"LOOKUP(\"K1\",Banks!A1:B2), K1 \"SBI 1\", K2 1002", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.str("K1") + b.k.area3d(Sheets::Banks, 0, 1, 0, 1) + b.k.counted(kLookup, 2));
             twoAccounts(b);
         }},
        {"INDEX(Banks!B:B,MATCH(A5,Banks!A:A,0)), K1 \"SBI 1\", K2 1002", 0, "e", indexOfMatch(twoAccounts)},
        // An empty cell a lookup can land on gives 0 wherever it stands:
        // after the last value, under a text heading, between values; a
        // MATCH lands only where its range holds a key. An index the judge
        // cannot work out may land on any cell of the range; ROW() is the
        // formula's own row.
        {"the same, A5 K3, Banks also K3 with no account", 0, "n 0",
         indexOfMatch(
             [](CaseBook& b) {
                 twoAccounts(b);
                 b.text("A3", "K3");
             },
             "K3")},
        {"the same, Banks Code/Account headings, K1 with no account, K2 \"SBI 2\"", 0, "n 0",
         indexOfMatch([](CaseBook& b) {
             b.banks();
             b.text("A1", "Code");
             b.text("B1", "Account");
             b.text("A2", "K1");
             b.text("A3", "K2");
             b.text("B3", "SBI 2");
         })},
        {"VLOOKUP(A5,Banks!A:B,2,0), the same headings and K1 with no account", 0, "n 0",
         lookUpOnBanks("K1",
                       [](CaseBook& b) {
                           b.banks();
                           b.text("A1", "Code");
                           b.text("B1", "Account");
                           b.text("A2", "K1");
                           b.text("A3", "K2");
                           b.text("B3", "SBI 2");
                       })},
        {"INDEX(Banks!B:B,MATCH(A5,Banks!A:A,0)), A5 K2, K2 between with no account", 0, "n 0",
         indexOfMatch(
             [](CaseBook& b) {
                 b.banks();
                 b.text("A1", "K1");
                 b.text("B1", "SBI 1");
                 b.text("A2", "K2");
                 b.text("A3", "K3");
                 b.text("B3", "SBI 3");
             },
             "K2")},
        // LOOKUP's place is not worked out: it may land on "SBI 1" too,
        // which this book, keeping no text results, would store as 0.
        {"LOOKUP(\"K3\",Banks!A1:A3,Banks!B1:B3), K3 with no account", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.str("K3") + b.k.area3d(Sheets::Banks, 0, 2, 0, 0) + b.k.area3d(Sheets::Banks, 0, 2, 1, 1) +
                      b.k.counted(kLookup, 3));
             twoAccounts(b);
             b.text("A3", "K3");
         }},
        {"HLOOKUP(\"K3\",Banks!A1:C2,2,0), K3 with no account", 0, "n 0",
         [](CaseBook& b) {
             b.judged(b.k.str("K3") + b.k.area3d(Sheets::Banks, 0, 1, 0, 2) + b.k.integer(2) + b.k.integer(0) +
                      b.k.counted(kHLookup, 4));
             b.banks();
             b.text("A1", "K1");
             b.text("B1", "K2");
             b.text("C1", "K3");
             b.text("A2", "SBI 1");
             b.number("B2", 1002);
         }},
        {"HLOOKUP(\"K1\",Banks!A1:B2,1+1,0), K1 \"SBI 1\", K2 1002", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.str("K1") + b.k.area3d(Sheets::Banks, 0, 1, 0, 1) + b.k.integer(1) + b.k.integer(1) +
                      b.k.op(0x03) + b.k.integer(0) + b.k.counted(kHLookup, 4));
             b.banks();
             b.text("A1", "K1");
             b.text("B1", "K2");
             b.text("A2", "SBI 1");
             b.number("B2", 1002);
         }},
        {"INDEX(Banks!B1:B3,C5), C5 =INDIRECT(\"E5\") of 1, B1 \"SBI 1\", B2 1002, B3 empty", 0, "e",
         [](CaseBook& b) {
             give(b, "C5", Given::NotKnown, nullptr, 1);
             b.judged(b.k.area3d(Sheets::Banks, 0, 2, 1, 1) + b.k.ref(4, 2, true) + b.k.counted(kIndex, 2));
             twoAccounts(b);
         }},
        {"INDEX(Banks!B1:B2,C5), C5 1, B1 \"SBI 1\", B2 1002", 0, "e",
         [](CaseBook& b) {
             b.number("C5", 1);
             b.judged(b.k.area3d(Sheets::Banks, 0, 1, 1, 1) + b.k.ref(4, 2, true) + b.k.counted(kIndex, 2));
             twoAccounts(b);
         }},
        {"INDEX(Banks!B:B,ROW()), Banks!B5 \"SBI 5\", B9 empty", 0, "e",
         [](CaseBook& b) {
             b.judged(b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 1, 1) + b.k.counted(8, 0) + b.k.counted(kIndex, 2));
             b.banks();
             b.text("B5", "SBI 5");
         }},
        // Where the book shows its writer keeps text results, a 0 stored for
        // a lookup whose place is not worked out is no text: it stands.
        {"LOOKUP(\"K3\",Banks!A1:A3,Banks!B1:B3), K3 with no account, the book keeps text results", 0, "n 0",
         [](CaseBook& b) {
             b.keepsTexts();
             b.judged(b.k.str("K3") + b.k.area3d(Sheets::Banks, 0, 2, 0, 0) + b.k.area3d(Sheets::Banks, 0, 2, 1, 1) +
                      b.k.counted(kLookup, 3));
             twoAccounts(b);
             b.text("A3", "K3");
         }},
        {"INDEX(Banks!B1:B3,C5), C5 =INDIRECT(\"E5\") of 1, B3 empty, the book keeps text results", 0, "n 0",
         [](CaseBook& b) {
             b.keepsTexts();
             give(b, "C5", Given::NotKnown, nullptr, 1);
             b.judged(b.k.area3d(Sheets::Banks, 0, 2, 1, 1) + b.k.ref(4, 2, true) + b.k.counted(kIndex, 2));
             twoAccounts(b);
         }},
    };
    expectReadings(cases, folder());
}

// The sheet Banks of the choices' cases: accounts keyed down column A, K1
// "SBI 1", K2 1002, K3 with none typed, the text "1" "SBI 4" and the number
// 1 with none typed; the first three across rows 10 and 11 (A10:C11); D5
// "SBI 5" and B8 "SBI 8", for a range in a plain formula in B5.
void accounts(CaseBook& b)
{
    b.banks();
    b.text("A1", "K1");
    b.text("B1", "SBI 1");
    b.text("A2", "K2");
    b.number("B2", 1002);
    b.text("A3", "K3");
    b.text("A4", "1");
    b.text("B4", "SBI 4");
    b.text("D5", "SBI 5");
    b.number("A6", 1);
    b.text("B8", "SBI 8");
    b.text("A10", "K1");
    b.text("B10", "K2");
    b.text("C10", "K3");
    b.text("A11", "SBI 1");
    b.number("B11", 1002);
}

// A choice the sheet's own cells decide is judged by the one cell or branch
// it takes, where the judge knows what decides it: the key of an exact
// lookup (VLOOKUP and HLOOKUP with 0 or FALSE, INDEX at MATCH with 0), the
// index of INDEX, OFFSET and CHOOSE, the condition of IF and IFERROR, the
// row or column of a plain formula that takes a cell of a range. The key or
// index is typed in A5 or C5, or worked out there (=E5, E5 typed), or given
// by a formula the judge cannot follow (=INDIRECT("E5")). Each lands on
// Banks' text "SBI 1" (refused: LibreOffice stores it as 0), its number 1002
// (read as stored), an account not typed (0, as the sheet shows), or
// nowhere (#N/A, or past the index's range an error: no number is that
// formula's result). A typed key is written in lower case, as the sheet
// matches texts. Where the judge cannot know the key, every place the
// lookup can land on counts, and one account not typed lets a stored 0
// stand. Each case its own book, as BIFF8 and as BIFF5.
TEST_F(ExcelFormulaTest, AChoiceTheSheetsOwnCellsDecideIsJudgedAtTheOneCellItTakes)
{
    enum class Lands { Text, Number, Empty, Nowhere };
    struct Road {
        const char* formula;
        bool key;                       // a key in A5, else an index in C5
        std::array<double, 4> indexes;  // by Lands, for an index
        std::function<QByteArray(const Tokens&)> tokens;
    };
    const auto vlookup = [](const Tokens& k, const QByteArray& exact) {
        return k.ref(4, 0, true) + k.area3d(Sheets::Banks, 0, k.lastRow(), 0, 1) + k.integer(2) + exact +
               Tokens::counted(kVLookup, 4);
    };
    const std::vector<Road> roads = {
        {"VLOOKUP(A5,Banks!A:B,2,0)", true, {}, [&](const Tokens& k) { return vlookup(k, k.integer(0)); }},
        {"VLOOKUP(A5,Banks!A:B,2,FALSE)", true, {}, [&](const Tokens& k) { return vlookup(k, k.boolean(false)); }},
        {"HLOOKUP(A5,Banks!A10:C11,2,0)",
         true,
         {},
         [](const Tokens& k) {
             return k.ref(4, 0, true) + k.area3d(Sheets::Banks, 9, 10, 0, 2) + k.integer(2) + k.integer(0) +
                    Tokens::counted(kHLookup, 4);
         }},
        {"INDEX(Banks!B:B,MATCH(A5,Banks!A:A,0))",
         true,
         {},
         [](const Tokens& k) {
             return k.area3d(Sheets::Banks, 0, k.lastRow(), 1, 1) + k.ref(4, 0, true) +
                    k.area3d(Sheets::Banks, 0, k.lastRow(), 0, 0) + k.integer(0) + Tokens::counted(kMatch, 3) +
                    Tokens::counted(kIndex, 2);
         }},
        {"IFERROR(VLOOKUP(A5,Banks!A:B,2,0),\"none\")", true, {}, {}},
        {"INDEX(Banks!B1:B3,C5)",
         false,
         {1, 2, 3, 4},
         [](const Tokens& k) {
             return k.area3d(Sheets::Banks, 0, 2, 1, 1) + k.ref(4, 2, true) + Tokens::counted(kIndex, 2);
         }},
        {"OFFSET(Banks!B1,C5,0)",
         false,
         {0, 1, 2, -1},
         [](const Tokens& k) {
             return k.ref3d(Sheets::Banks, 0, 1, false, 0x3a) + k.ref(4, 2, true) + k.integer(0) +
                    Tokens::counted(kOffset, 3);
         }},
        {"CHOOSE(C5,Banks!B1,Banks!B2,Banks!B3)",
         false,
         {1, 2, 3, 4},
         [](const Tokens& k) {
             return Tokens::chooseOf(k.ref(4, 2, true), {k.ref3d(Sheets::Banks, 0, 1), k.ref3d(Sheets::Banks, 1, 1),
                                                         k.ref3d(Sheets::Banks, 2, 1)});
         }},
    };
    const char* keys[] = {"k1", "k2", "k3", "k9"};
    const char* givenNames[] = {"typed", "worked out", "not known"};
    std::vector<Case> cases;
    for (const Road& road : roads)
        for (const Given given : {Given::Typed, Given::WorkedOut, Given::NotKnown})
            for (const Lands lands : {Lands::Text, Lands::Number, Lands::Empty, Lands::Nowhere})
                for (const bool keeps : {false, true}) {
                    if (keeps && given != Given::NotKnown)
                        continue;
                    const auto l = std::size_t(lands);
                    const double stored = lands == Lands::Number ? 1002 : 0;
                    std::string read = "n " + excel::numberText(stored).toStdString();
                    if (given != Given::NotKnown && lands == Lands::Text)
                        read = "e";
                    // IFERROR gives its "none" for a key found nowhere.
                    if (given != Given::NotKnown && lands == Lands::Nowhere)
                        read = road.tokens ? "e a formula with no stored result in B5" : "e";
                    // A lookup whose key or index the judge cannot know lands on
                    // any line, a text among them: its 0 stands only where the
                    // book keeps text results (OFFSET's cells and CHOOSE's own
                    // references are no lookup's lines).
                    const bool onLines = road.key || std::string(road.formula).rfind("INDEX", 0) == 0;
                    if (given == Given::NotKnown && !keeps && stored == 0 && onLines)
                        read = "e";
                    const std::string choice = road.key ? keys[l] : excel::numberText(road.indexes[l]).toStdString();
                    cases.push_back({std::string(road.formula) + ", " + (road.key ? "A5 " : "C5 ") + choice + " " +
                                         givenNames[int(given)] + (keeps ? ", the book keeps text results" : ""),
                                     stored, read, [road, given, l, keeps, &keys](CaseBook& b) {
                                         if (keeps)
                                             b.keepsTexts();
                                         if (road.key)
                                             give(b, "A5", given, keys[l]);
                                         else
                                             give(b, "C5", given, nullptr, road.indexes[l]);
                                         if (road.tokens) {
                                             b.judged(road.tokens(b.k));
                                         } else {
                                             const QByteArray ifError = b.name("_xlfn.IFERROR", {});
                                             b.judged(ifError + b.k.ref(4, 0, true) +
                                                      b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 0, 1) +
                                                      b.k.integer(2) + b.k.integer(0) + Tokens::counted(kVLookup, 4) +
                                                      b.k.str("none") + Tokens::counted(255, 3));
                                         }
                                         accounts(b);
                                     }});
                }
    // IF(C5>0,"SBI 1",0), and its condition told without regard to case.
    const auto ifPositive = [](Given given, double c5) {
        return [=](CaseBook& b) {
            give(b, "C5", given, nullptr, c5);
            b.judged(
                Tokens::ifOf(b.k.ref(4, 2, true) + b.k.integer(0) + b.k.op(0x0D), b.k.str("SBI 1"), b.k.integer(0)));
        };
    };
    // B5 as `tokens` over the sheet Banks of accounts().
    const auto onAccounts = [](std::function<QByteArray(const Tokens&)> tokens) {
        return [=](CaseBook& b) {
            b.judged(tokens(b.k));
            accounts(b);
        };
    };
    const std::vector<Case> more = {
        {"IF(C5>0,\"SBI 1\",0), C5 7 typed", 0, "e", ifPositive(Given::Typed, 7)},
        {"IF(C5>0,\"SBI 1\",0), C5 -7 typed", 0, "n 0", ifPositive(Given::Typed, -7)},
        {"IF(C5>0,\"SBI 1\",0), C5 7 worked out", 0, "e", ifPositive(Given::WorkedOut, 7)},
        {"IF(C5>0,\"SBI 1\",0), C5 7 not known", 0, "n 0", ifPositive(Given::NotKnown, 7)},
        {"IF(A5=\"K1\",\"SBI 1\",0), A5 \"k1\"", 0, "e",
         [](CaseBook& b) {
             b.text("A5", "k1");
             b.judged(
                 Tokens::ifOf(b.k.ref(4, 0, true) + b.k.str("K1") + b.k.op(0x0B), b.k.str("SBI 1"), b.k.integer(0)));
         }},
        // The number 1 lands on A6's empty account where a number never
        // matches a text, on the text "1"'s "SBI 4" where it does: 0 stands.
        // The text "1" lands on "SBI 4" either way.
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 the number 1", 0, "n 0",
         [=](CaseBook& b) {
             b.number("A5", 1);
             onAccounts([&](const Tokens& k) { return vlookup(k, k.integer(0)); })(b);
         }},
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 the text \"1\"", 0, "e", lookUpOnBanks("1", accounts)},
        // A wildcard may match several keys: every account counts, "SBI 1"
        // among them, which a book keeping no text results stores as 0.
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 \"K*\"", 0, "e", lookUpOnBanks("K*", accounts)},
        // Before the key, a cell the judge cannot tell might hold it.
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 K2, Banks A1 =INDIRECT(\"C1\") before K2 \"SBI 2\"", 0, "e",
         lookUpOnBanks("K2",
                       [](CaseBook& b) {
                           b.banks();
                           b.formula("A1", 0, b.k.str("C1") + b.k.counted(kIndirect, 1));
                           b.text("C1", "K2");
                           b.text("A2", "K2");
                           b.text("B2", "SBI 2");
                       })},
        // A range in a plain formula in B5 gives its cell on row 5, or in
        // column B; a range that row or column misses gives #VALUE!, and
        // one of several rows and columns cannot be told.
        {"Banks!D1:D9", 0, "e", onAccounts([](const Tokens& k) { return k.area3d(Sheets::Banks, 0, 8, 3, 3); })},
        {"Banks!D:D", 0, "e",
         onAccounts([](const Tokens& k) { return k.area3d(Sheets::Banks, 0, k.lastRow(), 3, 3); })},
        {"Banks!A8:E8", 0, "e", onAccounts([](const Tokens& k) { return k.area3d(Sheets::Banks, 7, 7, 0, 4); })},
        {"Banks!B1:B3", 0, "e a formula with no stored result in B5",
         onAccounts([](const Tokens& k) { return k.area3d(Sheets::Banks, 0, 2, 1, 1); })},
        {"Banks!A1:B9", 0, "n 0", onAccounts([](const Tokens& k) { return k.area3d(Sheets::Banks, 0, 8, 0, 1); })},
    };
    cases.insert(cases.end(), more.begin(), more.end());

    // Keys, indexes and conditions the sheet's own functions make of known
    // values are worked out as the sheet computes them. Pay_Master's A5, C5
    // and D5 hold what the case says; Banks is accounts() and A13 "AB CD"
    // with no account. Each key made lands on K3 or "ab cd", whose account
    // is not typed, and each index made on B3, also not typed: the stored 0
    // is what the sheet shows. A key or index the judge could not work out
    // would let the lookup land on "SBI 1" too, which a book that keeps no
    // text results (these keep none) stores as 0: refused.
    const auto with = [](const char* a5Text, std::optional<double> c5Number,
                         std::function<QByteArray(const Tokens&)> tokens) {
        return [=](CaseBook& b) {
            if (a5Text)
                b.text("A5", a5Text);
            if (c5Number)
                b.number("C5", *c5Number);
            b.judged(tokens(b.k));
            accounts(b);
            b.text("A13", "AB CD");
        };
    };
    const auto a5 = [](const Tokens& k) { return k.ref(4, 0, true); };
    const auto c5 = [](const Tokens& k) { return k.ref(4, 2, true); };
    // VLOOKUP(key,Banks!A:B,2,0).
    const auto keyed = [](std::function<QByteArray(const Tokens&)> key) {
        return [=](const Tokens& k) {
            return key(k) + k.area3d(Sheets::Banks, 0, k.lastRow(), 0, 1) + k.integer(2) + k.integer(0) +
                   Tokens::counted(kVLookup, 4);
        };
    };
    // INDEX(Banks!B1:B3,index).
    const auto indexed = [](std::function<QByteArray(const Tokens&)> index) {
        return [=](const Tokens& k) {
            return k.area3d(Sheets::Banks, 0, 2, 1, 1) + index(k) + Tokens::counted(kIndex, 2);
        };
    };
    // IF(condition,"","SBI 9"): a condition worked out TRUE gives the empty
    // text, which shows a blank and reads as one; one FALSE, or not known,
    // a text stored as 0.
    const auto blankIf = [](std::function<QByteArray(const Tokens&)> condition) {
        return [=](const Tokens& k) { return Tokens::ifOf(condition(k), k.str(""), k.str("SBI 9")); };
    };
    const auto compare = [&](std::function<QByteArray(const Tokens&)> x, std::function<QByteArray(const Tokens&)> y,
                             char op) {
        return blankIf([=](const Tokens& k) { return x(k) + y(k) + Tokens::op(op); });
    };
    const auto number = [](int n) { return [=](const Tokens& k) { return k.integer(n); }; };
    const auto text = [](const char* t) { return [=](const Tokens& k) { return k.str(t); }; };
    // VLOOKUP("K9",Banks!A:B,2,0): found nowhere, #N/A.
    const auto nowhere = keyed(text("K9"));
    const std::vector<Case> worked = {
        {"VLOOKUP(TRIM(A5),..), A5 \"  ab   cd \"", 0, "n 0",
         with("  ab   cd ", {}, keyed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kTrim); }))},
        {"VLOOKUP(UPPER(A5),..), A5 \"k3\"", 0, "n 0",
         with("k3", {}, keyed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kUpper); }))},
        {"VLOOKUP(LOWER(A5),..), A5 \"K3\"", 0, "n 0",
         with("K3", {}, keyed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kLower); }))},
        {"VLOOKUP(PROPER(A5),..), A5 \"K3\"", 0, "n 0",
         with("K3", {}, keyed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kProper); }))},
        {"VLOOKUP(CLEAN(A5),..), A5 \"K\\x013\\x0A\"", 0, "n 0",
         with("K\x01" "3\n", {}, keyed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kClean); }))},
        {"VLOOKUP(LEFT(A5,2),..), A5 \"K3X\"", 0, "n 0",
         with("K3X", {}, keyed([&](const Tokens& k) { return a5(k) + k.integer(2) + Tokens::counted(kLeft, 2); }))},
        {"VLOOKUP(RIGHT(A5,2),..), A5 \"XK3\"", 0, "n 0",
         with("XK3", {}, keyed([&](const Tokens& k) { return a5(k) + k.integer(2) + Tokens::counted(kRight, 2); }))},
        {"VLOOKUP(MID(A5,2,2),..), A5 \"XK3Y\"", 0, "n 0",
         with("XK3Y", {},
              keyed([&](const Tokens& k) { return a5(k) + k.integer(2) + k.integer(2) + Tokens::fixed(kMid); }))},
        {"VLOOKUP(A5&C5,..), A5 \"K\", C5 3", 0, "n 0",
         with("K", 3, keyed([&](const Tokens& k) { return a5(k) + c5(k) + Tokens::op(0x08); }))},
        {"VLOOKUP(CONCATENATE(A5,C5),..), A5 \"K\", C5 3", 0, "n 0",
         with("K", 3, keyed([&](const Tokens& k) { return a5(k) + c5(k) + Tokens::counted(kConcatenate, 2); }))},
        {"VLOOKUP(A5&C5,..), A5 \"K\", C5 3.5: \"K3.5\" found nowhere", 0, "e a formula with no stored result in B5",
         with("K", 3.5, keyed([&](const Tokens& k) { return a5(k) + c5(k) + Tokens::op(0x08); }))},
        // SUBSTITUTE is no function the judge works out.
        {"VLOOKUP(SUBSTITUTE(A5,\"X\",\"\"),..), A5 \"K3X\"", 0, "e",
         with("K3X", {}, keyed([&](const Tokens& k) {
                  return a5(k) + k.str("X") + k.str("") + Tokens::counted(kSubstitute, 3);
              }))},
        {"INDEX(Banks!B1:B3,LEN(A5)), A5 \"abc\"", 0, "n 0",
         with("abc", {}, indexed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kLen); }))},
        {"INDEX(Banks!B1:B3,VALUE(A5)), A5 \" 3 \"", 0, "n 0",
         with(" 3 ", {}, indexed([&](const Tokens& k) { return a5(k) + Tokens::fixed(kValue); }))},
        {"INDEX(Banks!B1:B3,C5+1), C5 2", 0, "n 0",
         with(nullptr, 2, indexed([&](const Tokens& k) { return c5(k) + k.integer(1) + Tokens::op(0x03); }))},
        {"INDEX(Banks!B1:B3,C5-1), C5 4", 0, "n 0",
         with(nullptr, 4, indexed([&](const Tokens& k) { return c5(k) + k.integer(1) + Tokens::op(0x04); }))},
        {"INDEX(Banks!B1:B3,C5*3), C5 1", 0, "n 0",
         with(nullptr, 1, indexed([&](const Tokens& k) { return c5(k) + k.integer(3) + Tokens::op(0x05); }))},
        {"INDEX(Banks!B1:B3,C5/2), C5 6", 0, "n 0",
         with(nullptr, 6, indexed([&](const Tokens& k) { return c5(k) + k.integer(2) + Tokens::op(0x06); }))},
        {"INDEX(Banks!B1:B3,-C5), C5 -3", 0, "n 0",
         with(nullptr, -3, indexed([&](const Tokens& k) { return c5(k) + Tokens::op(0x13); }))},
        {"INDEX(Banks!B1:B3,C5/0), C5 6: #DIV/0!", 0, "e a formula with no stored result in B5",
         with(nullptr, 6, indexed([&](const Tokens& k) { return c5(k) + k.integer(0) + Tokens::op(0x06); }))},
        {"INDEX(Banks!B1:B3,ROW(A3))", 0, "n 0",
         with(nullptr, {}, indexed([](const Tokens& k) { return k.ref(2, 0) + Tokens::counted(kRow, 1); }))},
        {"INDEX(Banks!B1:B3,COLUMN(C1))", 0, "n 0",
         with(nullptr, {}, indexed([](const Tokens& k) { return k.ref(0, 2) + Tokens::counted(kColumn, 1); }))},
        {"INDEX(Banks!B1:B3,COLUMN()+1) in column B", 0, "n 0",
         with(nullptr, {}, indexed([](const Tokens& k) {
                  return Tokens::counted(kColumn, 0) + k.integer(1) + Tokens::op(0x03);
              }))},
        {"IF(C5=3,\"\",\"SBI 9\"), C5 3", 0, "t ", with(nullptr, 3, compare(c5, number(3), 0x0B))},
        {"IF(C5<>4,\"\",\"SBI 9\"), C5 3", 0, "t ", with(nullptr, 3, compare(c5, number(4), 0x0E))},
        {"IF(C5<4,\"\",\"SBI 9\"), C5 3", 0, "t ", with(nullptr, 3, compare(c5, number(4), 0x09))},
        {"IF(C5<=3,\"\",\"SBI 9\"), C5 3", 0, "t ", with(nullptr, 3, compare(c5, number(3), 0x0A))},
        {"IF(C5>=3,\"\",\"SBI 9\"), C5 3", 0, "t ", with(nullptr, 3, compare(c5, number(3), 0x0C))},
        {"IF(C5>2,\"\",\"SBI 9\"), C5 3", 0, "t ", with(nullptr, 3, compare(c5, number(2), 0x0D))},
        {"IF(C5>3,\"\",\"SBI 9\"), C5 3: \"SBI 9\"", 0, "e", with(nullptr, 3, compare(c5, number(3), 0x0D))},
        // A number sorts before any text; texts without regard to case.
        {"IF(C5<A5,\"\",\"SBI 9\"), C5 99, A5 \"a\"", 0, "t ", with("a", 99, compare(c5, a5, 0x09))},
        {"IF(A5>\"ab\",\"\",\"SBI 9\"), A5 \"B\"", 0, "t ", with("B", {}, compare(a5, text("ab"), 0x0D))},
        {"IF(A5=\"k3\",\"\",\"SBI 9\"), A5 \"K3\"", 0, "t ", with("K3", {}, compare(a5, text("k3"), 0x0B))},
        {"IF(ISBLANK(D5),\"\",\"SBI 9\"), D5 empty", 0, "t ",
         with(nullptr, {}, blankIf([](const Tokens& k) { return k.ref(4, 3, true) + Tokens::fixed(kIsBlank); }))},
        {"IF(ISBLANK(A5),\"\",\"SBI 9\"), A5 \"x\"", 0, "e",
         with("x", {}, blankIf([&](const Tokens& k) { return a5(k) + Tokens::fixed(kIsBlank); }))},
        {"IF(ISNUMBER(C5),\"\",\"SBI 9\"), C5 3", 0, "t ",
         with(nullptr, 3, blankIf([&](const Tokens& k) { return c5(k) + Tokens::fixed(kIsNumber); }))},
        {"IF(ISTEXT(A5),\"\",\"SBI 9\"), A5 \"x\"", 0, "t ",
         with("x", {}, blankIf([&](const Tokens& k) { return a5(k) + Tokens::fixed(kIsText); }))},
        {"IF(ISERROR(VLOOKUP(\"K9\",..)),\"\",\"SBI 9\")", 0, "t ",
         with(nullptr, {}, blankIf([&](const Tokens& k) { return nowhere(k) + Tokens::fixed(kIsError); }))},
        {"IF(ISNA(VLOOKUP(\"K9\",..)),\"\",\"SBI 9\")", 0, "t ",
         with(nullptr, {}, blankIf([&](const Tokens& k) { return nowhere(k) + Tokens::fixed(kIsNa); }))},
        {"IF(AND(C5>0,C5<5),\"\",\"SBI 9\"), C5 3", 0, "t ",
         with(nullptr, 3, blankIf([&](const Tokens& k) {
                  return c5(k) + k.integer(0) + Tokens::op(0x0D) + c5(k) + k.integer(5) + Tokens::op(0x09) +
                         Tokens::counted(kAnd, 2);
              }))},
        {"IF(OR(C5>5,C5=3),\"\",\"SBI 9\"), C5 3", 0, "t ",
         with(nullptr, 3, blankIf([&](const Tokens& k) {
                  return c5(k) + k.integer(5) + Tokens::op(0x0D) + c5(k) + k.integer(3) + Tokens::op(0x0B) +
                         Tokens::counted(kOr, 2);
              }))},
        {"IF(NOT(C5>5),\"\",\"SBI 9\"), C5 3", 0, "t ",
         with(nullptr, 3, blankIf([&](const Tokens& k) {
                  return c5(k) + k.integer(5) + Tokens::op(0x0D) + Tokens::fixed(kNot);
              }))},
        // The empty text a formula gives is a blank wherever it stands.
        {"IF(ISBLANK(D5),\"\",VLOOKUP(D5,..)), D5 empty", 0, "t ",
         with(nullptr, {}, [&](const Tokens& k) {
             return Tokens::ifOf(k.ref(4, 3, true) + Tokens::fixed(kIsBlank), k.str(""),
                                 keyed([](const Tokens& t) { return t.ref(4, 3, true); })(k));
         })},
        {"IF(ISNA(VLOOKUP(A5,..)),\"\",VLOOKUP(A5,..)), A5 \"k9\"", 0, "t ",
         with("k9", {}, [&](const Tokens& k) {
             return Tokens::ifOf(keyed(a5)(k) + Tokens::fixed(kIsNa), k.str(""), keyed(a5)(k));
         })},
        {"IFERROR(VLOOKUP(A5,..),\"\"), A5 \"k9\"", 0, "t ",
         [&](CaseBook& b) {
             b.text("A5", "k9");
             const QByteArray ifError = b.name("_xlfn.IFERROR", {});
             b.judged(ifError + keyed(a5)(b.k) + b.k.str("") + Tokens::counted(255, 3));
             accounts(b);
         }},
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 \"k1\", Banks B1 =\"\" stored 0, B2 \"SBI 2\"", 0, "t ",
         lookUpOnBanks("k1",
                       [](CaseBook& b) {
                           b.banks();
                           b.text("A1", "K1");
                           b.formula("B1", 0, b.k.str(""));
                           b.text("A2", "K2");
                           b.text("B2", "SBI 2");
                       })},
        {"the same, B1 =\"\" stored as the empty text", 0, "t ",
         lookUpOnBanks("k1",
                       [](CaseBook& b) {
                           b.banks();
                           b.text("A1", "K1");
                           b.emptyText("B1", b.k.str(""));
                           b.text("A2", "K2");
                           b.text("B2", "SBI 2");
                       })},
        {"the same, A5 =INDIRECT(\"E5\"), B2 1002: a blank or a number", 0, "n 0",
         lookUpOnBanks(
             "K1",
             [](CaseBook& b) {
                 b.banks();
                 b.text("A1", "K1");
                 b.formula("B1", 0, b.k.str(""));
                 b.text("A2", "K2");
                 b.number("B2", 1002);
             },
             {}, Given::NotKnown)},
    };
    cases.insert(cases.end(), worked.begin(), worked.end());

    // A key the judge cannot work out (a wildcard, a truth value, a function
    // it does not follow, INDIRECT in the loop above) lets a lookup land on
    // every account, "SBI 1" and K3's not typed among them: a 0 stored for
    // it stands only where the book shows that its writer keeps text
    // results, else it is refused.
    // Only a kept text that shows something tells that the writer keeps
    // them: a book keeping " " and "" alone keeps none. Nor does one that
    // keeps "kept" but stores ="SBI 9", a text the judge knows, as 0.
    struct Unknown {
        const char* key;
        std::function<void(CaseBook&)> write;
        std::function<QByteArray(const Tokens&)> keyTokens;  // else A5
    };
    // The key `tokens` of E5, the text "1": arithmetic on a text, and
    // functions the judge does not follow.
    const auto ofE5 = [](const char* key, std::function<QByteArray(const Tokens&)> tokens) {
        return Unknown{key, [](CaseBook& b) { b.text("E5", "1"); }, tokens};
    };
    const auto e5 = [](const Tokens& k) { return k.ref(4, 4, true); };
    const std::vector<Unknown> unknown = {
        {"A5 TRUE", [](CaseBook& b) { b.truth("A5", true); }, {}},
        {"A5 =SUBSTITUTE(E5,\"X\",\"\"), E5 \"K3X\"",
         [](CaseBook& b) {
             b.text("E5", "K3X");
             b.formula("A5", 0, b.k.ref(4, 4, true) + b.k.str("X") + b.k.str("") + Tokens::counted(kSubstitute, 3));
         },
         {}},
        ofE5("key E5*1, E5 \"1\"", [=](const Tokens& k) { return e5(k) + k.integer(1) + Tokens::op(0x05); }),
        ofE5("key --E5, E5 \"1\"", [=](const Tokens& k) { return e5(k) + Tokens::op(0x13) + Tokens::op(0x13); }),
        ofE5("key E5+0, E5 \"1\"", [=](const Tokens& k) { return e5(k) + k.integer(0) + Tokens::op(0x03); }),
        ofE5("key INT(E5), E5 \"1\"", [=](const Tokens& k) { return e5(k) + Tokens::fixed(kInt); }),
        ofE5("key N(E5), E5 \"1\"", [=](const Tokens& k) { return e5(k) + Tokens::fixed(kN); }),
        ofE5("key T(E5), E5 \"1\"", [=](const Tokens& k) { return e5(k) + Tokens::fixed(kT); }),
    };
    enum class Keeps { None, Texts, OnlyBlanks, TextsButOneAsZero };
    const char* keepsNames[] = {", the book keeps none", ", the book keeps text results",
                                ", the book keeps only \" \" and \"\"",
                                ", the book keeps text results but stores =\"SBI 9\" as 0"};
    for (const Unknown& u : unknown)
        for (const Keeps keeps : {Keeps::None, Keeps::Texts, Keeps::OnlyBlanks, Keeps::TextsButOneAsZero})
            cases.push_back({std::string("VLOOKUP(key,Banks!A:B,2,0), ") + u.key + keepsNames[int(keeps)], 0,
                             keeps == Keeps::Texts ? "n 0" : "e", [=](CaseBook& b) {
                                 if (keeps == Keeps::Texts)
                                     b.keepsTexts();
                                 else if (keeps == Keeps::OnlyBlanks)
                                     b.keepsBlankTexts();
                                 else if (keeps == Keeps::TextsButOneAsZero)
                                     b.keepsTextsButStoresOneAsZero();
                                 u.write(b);
                                 b.judged(keyed(u.keyTokens ? u.keyTokens : a5)(b.k));
                                 accounts(b);
                             }});
    cases.push_back(
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 K2, Banks A1 =INDIRECT(\"C1\") before K2 \"SBI 2\", the book keeps "
         "text results",
         0, "n 0", [](CaseBook& b) {
             b.keepsTexts();
             lookUpOnBanks("K2", [](CaseBook& b) {
                 b.banks();
                 b.formula("A1", 0, b.k.str("C1") + b.k.counted(kIndirect, 1));
                 b.text("C1", "K2");
                 b.text("A2", "K2");
                 b.text("B2", "SBI 2");
             })(b);
         }});
    cases.push_back({"VLOOKUP(A5,Banks!A:B,2,0), A5 \"K*\", the book keeps text results", 0, "n 0", [](CaseBook& b) {
                         b.keepsTexts();
                         lookUpOnBanks("K*", accounts)(b);
                     }});

    // A text key and a number match in one spreadsheet and not in another:
    // Excel never matches them in an exact lookup; LibreOffice, measured
    // with MATCH, VLOOKUP and HLOOKUP with 0, matches a text key with a
    // number its cell shows as that text ("3" lands on 3, "3.00" on 3 shown
    // as 3.00, "1000" on 1000; " 3", "3.0" and "1,000" not on a 3 or 1000
    // shown plainly), and a number key with no text: 3 passes over "3" and
    // " 3", 304 over "304", 46054 over "01/02/2026". The judge does not
    // know how each number is shown, so a text key lands where either way
    // lands, any number the key reads as counting; a number key only on
    // that number. On numbered(): the text "3" finds nothing where they
    // never match, 300 where they do, so 300 stands; " 3" and "3.0" read as
    // 3 too. The number 101 finds nothing, not the text "101"'s "SBI 101":
    // no number is its result. The text "7" finds nothing, or the number
    // 7's "SBI 7": refused. The text "9" finds its own "SBI 9", or the
    // number 9's 900 first: 900 stands, and so does 0, as for any lookup
    // that may land on a number. The text "6" finds its own "SBI 11", or
    // the number 6's "SBI 6": every landing a text, 0 refused. The number
    // 2.5 finds nothing, not the text "2.5"'s 250. The number 46054 passes
    // over "304" and "01/02/2026", whose accounts are not typed, to its own
    // "SBI 46054": in a book that keeps text results its 0 is refused. The
    // text "1/2/2024" may be a date
    // any number is shown as: every account counts, 300 among them. Across
    // a row, the text "3" finds its own "SBI 3", or the number 3's 300.
    // The sheet Banks: down column A the numbers 1 to 5 with 100 to 500 in
    // C; the text "101" with "SBI 101"; the number 7 with "SBI 7"; the
    // number 9 with 900, then the text "9" with "SBI 9"; the number 6 with
    // "SBI 6", then the text "6" with "SBI 11"; the text "2.5" with 250.
    // Across rows 20 and 21 (E20:H21) the numbers 1, 2, 3 over 100, 200,
    // 300, then the text "3" over "SBI 3".
    const auto numbered = [](CaseBook& b) {
        b.banks();
        for (int i = 1; i <= 5; ++i) {
            b.number(("A" + std::to_string(i)).c_str(), i);
            b.number(("C" + std::to_string(i)).c_str(), 100 * i);
        }
        b.text("A6", "101");
        b.text("C6", "SBI 101");
        b.number("A7", 7);
        b.text("C7", "SBI 7");
        b.number("A8", 9);
        b.number("C8", 900);
        b.text("A9", "9");
        b.text("C9", "SBI 9");
        b.number("A10", 6);
        b.text("C10", "SBI 6");
        b.text("A11", "6");
        b.text("C11", "SBI 11");
        b.text("A12", "2.5");
        b.number("C12", 250);
        const char* across[] = {"E", "F", "G"};
        for (int i = 0; i < 3; ++i) {
            b.number((across[i] + std::string("20")).c_str(), i + 1);
            b.number((across[i] + std::string("21")).c_str(), 100 * (i + 1));
        }
        b.text("H20", "3");
        b.text("H21", "SBI 3");
    };
    const auto onNumbered = [=](Given given, const char* text, double number,
                                std::function<QByteArray(const Tokens&)> tokens) {
        return [=](CaseBook& b) {
            give(b, "A5", given, text, number);
            b.judged(tokens(b.k));
            numbered(b);
        };
    };
    const auto vlookup3 = [](const Tokens& k) {
        return k.ref(4, 0, true) + k.area3d(Sheets::Banks, 0, k.lastRow(), 0, 2) + k.integer(3) + k.integer(0) +
               Tokens::counted(kVLookup, 4);
    };
    const auto indexMatch = [](const Tokens& k) {
        return k.area3d(Sheets::Banks, 0, k.lastRow(), 2, 2) + k.ref(4, 0, true) +
               k.area3d(Sheets::Banks, 0, k.lastRow(), 0, 0) + k.integer(0) + Tokens::counted(kMatch, 3) +
               Tokens::counted(kIndex, 2);
    };
    const auto hlookup = [](const Tokens& k) {
        return k.ref(4, 0, true) + k.area3d(Sheets::Banks, 19, 20, 4, 7) + k.integer(2) + k.integer(0) +
               Tokens::counted(kHLookup, 4);
    };
    const std::vector<Case> readAsNumbers = {
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"3\"", 300, "n 300", onNumbered(Given::Typed, "3", 0, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"3\" worked out", 300, "n 300",
         onNumbered(Given::WorkedOut, "3", 0, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \" 3\"", 300, "n 300", onNumbered(Given::Typed, " 3", 0, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"3.0\"", 300, "n 300", onNumbered(Given::Typed, "3.0", 0, vlookup3)},
        {"INDEX(Banks!C:C,MATCH(A5,Banks!A:A,0)), A5 the text \"3\"", 300, "n 300",
         onNumbered(Given::Typed, "3", 0, indexMatch)},
        {"HLOOKUP(A5,Banks!E20:H21,2,0), A5 the text \"3\"", 300, "n 300", onNumbered(Given::Typed, "3", 0, hlookup)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the number 101", 0, "e a formula with no stored result in B5",
         onNumbered(Given::Typed, nullptr, 101, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the number 101 worked out", 0, "e a formula with no stored result in B5",
         onNumbered(Given::WorkedOut, nullptr, 101, vlookup3)},
        {"INDEX(Banks!C:C,MATCH(A5,Banks!A:A,0)), A5 the number 101", 0, "e a formula with no stored result in B5",
         onNumbered(Given::Typed, nullptr, 101, indexMatch)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"7\"", 0, "e", onNumbered(Given::Typed, "7", 0, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"9\", 900", 900, "n 900", onNumbered(Given::Typed, "9", 0, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"9\", 0", 0, "n 0", onNumbered(Given::Typed, "9", 0, vlookup3)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"6\"", 0, "e", onNumbered(Given::Typed, "6", 0, vlookup3)},
        {"INDEX(Banks!C:C,MATCH(A5,Banks!A:A,0)), A5 the text \"6\"", 0, "e",
         onNumbered(Given::Typed, "6", 0, indexMatch)},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the number 2.5", 250, "e a formula with no stored result in B5",
         onNumbered(Given::Typed, nullptr, 2.5, vlookup3)},
        {"VLOOKUP(A5,Banks!A:B,2,0), A5 the number 46054, Banks A1 \"304\", A2 \"01/02/2026\", A3 46054 "
         "\"SBI 46054\", the book keeps text results",
         0, "e",
         [](CaseBook& b) {
             b.keepsTexts();
             b.number("A5", 46054);
             b.judged(b.k.ref(4, 0, true) + b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 0, 1) + b.k.integer(2) +
                      b.k.integer(0) + Tokens::counted(kVLookup, 4));
             b.banks();
             b.text("A1", "304");
             b.text("A2", "01/02/2026");
             b.number("A3", 46054);
             b.text("B3", "SBI 46054");
         }},
        {"VLOOKUP(A5,Banks!A:C,3,0), A5 the text \"1/2/2024\"", 300, "n 300",
         onNumbered(Given::Typed, "1/2/2024", 0, vlookup3)},
    };
    cases.insert(cases.end(), readAsNumbers.begin(), readAsNumbers.end());
    expectReadings(cases, folder());
}

// A chain of references is followed to its end, whatever its depth, each
// cell judged once: every formula of a chain down to a text, its result
// stored as 0, is refused, and of a chain down to a number reads as stored.
// A chain runs down column A (A2 =A3, ...), or up it (A3 =A2, ...), or on
// from A65536 into column B, past a sheet's rows; a column filled down with
// one formula (SHRFMLA), each row the row above, is a chain as long as the
// sheet. Two cells that refer to each other give anything, and read as
// stored.
TEST_F(ExcelFormulaTest, AChainOfReferencesIsFollowedToItsEnd)
{
    const Tokens k;
    struct Case {
        const char* chain;
        int length;   // formulas
        bool down;    // each the cell below, else the cell above
        bool shared;  // filled down: one SHRFMLA
        bool text;    // ends in a text, else a number
    };
    const Case cases[] = {
        {"down 100 to a text", 100, true, false, true},
        {"up 99 to a text", 99, false, false, true},
        {"down 100 to a number", 100, true, false, false},
        {"down 100,000 through A and B to a text", 100000, true, false, true},
        {"filled down 60,000, each the row above, from a text", 60000, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain);
        const int rows = c.length + 1;  // the formulas and the end
        test::XlsBook book;
        book.sheet("Chain");
        if (c.shared) {
            // The end in A1, then A2 on the one formula =A1 (the row above),
            // written once after A2.
            book.text(0, 0, "DEEP 5");
            for (int row = 1; row <= c.length; ++row) {
                book.formula(row, 0, 0, "\x01" + Tokens::u16(1) + Tokens::u16(0));
                if (row == 1)
                    book.record(0x04BC, Tokens::u16(1) + Tokens::u16(c.length) + char(0) + char(0) + '\0' +
                                            char(c.length > 255 ? 255 : c.length) + Tokens::u16(5) +
                                            k.sharedRef(-1, 0));
            }
        } else {
            // Headings in row 1; the chain from A2 down to A65536, then on
            // from B2; its head first, or its end first.
            book.text(0, 0, "A");
            book.text(0, 1, "B");
            const auto place = [](int i) { return i < 65535 ? std::pair(1 + i, 0) : std::pair(1 + i - 65535, 1); };
            const auto chainAt = [&](int i) { return place(c.down ? i : rows - 1 - i); };
            std::vector<int> order(static_cast<std::size_t>(rows));
            for (int i = 0; i < rows; ++i)
                order[std::size_t(i)] = i;
            std::sort(order.begin(), order.end(), [&](int a, int b) { return chainAt(a) < chainAt(b); });
            for (const int i : order) {
                const auto [row, col] = chainAt(i);
                if (i == rows - 1 && c.text)
                    book.text(row, col, "DEEP 5");
                else if (i == rows - 1)
                    book.number(row, col, 4321);
                else
                    book.formula(row, col, c.text ? 0 : 4321, k.ref(chainAt(i + 1).first, chainAt(i + 1).second));
            }
        }
        const QString path = folder() + "/chain.xls";
        ASSERT_TRUE(book.write(path));

        const excel::Sheet sheet = excel::readSheet(path, "Chain");
        int refused = 0, read = 0;
        for (const excel::Record& r : sheet.records)
            for (int col = 0; col < 2; ++col) {
                const Cell cell = sheet.cell(r, col);
                refused += cell.formulaWithNumberForText() ? 1 : 0;
                read += cell.isNumber() && cell.numberValue == 4321 ? 1 : 0;
            }
        EXPECT_EQ(refused, c.text ? c.length : 0);
        EXPECT_EQ(read, c.text ? 0 : rows);
    }

    // A ring: A2 =A3, A3 =A2, both stored 0.
    test::XlsBook ring;
    ring.sheet("Chain");
    ring.text(0, 0, "A");
    ring.formula(1, 0, 0, k.ref(2, 0));
    ring.formula(2, 0, 0, k.ref(1, 0));
    const QString path = folder() + "/ring.xls";
    ASSERT_TRUE(ring.write(path));
    const excel::Sheet sheet = excel::readSheet(path, "Chain");
    ASSERT_EQ(sheet.records.size(), 2u);
    EXPECT_EQ(shown(sheet.cell(sheet.records[0], 0)), "n 0");
    EXPECT_EQ(shown(sheet.cell(sheet.records[1], 0)), "n 0");
}

// A row or column of a few cells is keyed afresh for each lookup into it
// until a second lookup looks into it, and kept from then on; either way an
// exact lookup lands where it would on any line, and a text key finds a
// number it reads as however the line was first keyed. The sheet Banks:
// down F1:G4, and across A20:D21, "K1", 2, 3 and the text "4" over "SBI 1",
// 200, 300 and "SBI 4"; D30 "K9". B5 looks A5 up down F:G or across
// A20:D21: alone, after C4 (the same lookup of "k1"), or after C3 and C4
// (both, so that B5's key is the first number to ask a line kept for a
// text). "k1" lands on "SBI 1", a text whose stored 0 is refused; the
// number 4 passes over the text "4" to nothing (#N/A, whose stored 0 is no
// result); the number 3 lands on 300, and the text "2" on 200 where a text
// matches a number. After C4 searched D:D or
// row 30 for "k9" (which they hold where F and row 20 hold "4"), B5's "k9"
// finds nothing: #N/A, whose stored 0 is no result.
TEST_F(ExcelFormulaTest, ALineOfAFewCellsLandsAlikeKeyedAfreshOrKept)
{
    enum class Road { Down, Across };
    // The lookup of `key` down F:G or across A20:D21, giving the second
    // column or row.
    const auto lookup = [](const Tokens& k, Road road, const QByteArray& key) {
        if (road == Road::Down)
            return key + k.area3d(Sheets::Banks, 0, k.lastRow(), 5, 6) + k.integer(2) + k.integer(0) +
                   Tokens::counted(kVLookup, 4);
        return key + k.area3d(Sheets::Banks, 19, 20, 0, 3) + k.integer(2) + k.integer(0) + Tokens::counted(kHLookup, 4);
    };
    const auto banks = [](CaseBook& b) {
        // Each key over its account: a text, or else a number.
        const std::pair<const char*, double> keyed[][2] = {{{"K1", 0}, {"SBI 1", 0}},
                                                           {{nullptr, 2}, {nullptr, 200}},
                                                           {{nullptr, 3}, {nullptr, 300}},
                                                           {{"4", 0}, {"SBI 4", 0}}};
        const auto put = [&](const std::string& at, const std::pair<const char*, double>& value) {
            if (value.first)
                b.text(at.c_str(), value.first);
            else
                b.number(at.c_str(), value.second);
        };
        b.banks();
        for (int i = 0; i < 4; ++i) {
            put("F" + std::to_string(i + 1), keyed[i][0]);
            put("G" + std::to_string(i + 1), keyed[i][1]);
        }
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i)
                put(std::string(1, char('A' + i)) + std::to_string(20 + row), keyed[i][row]);
        b.text("D30", "K9");
    };
    struct Key {
        const char* text;
        double number;
        double stored;
        const char* read;
    };
    const Key keys[] = {{"k1", 0, 0, "e"},
                        {nullptr, 4, 0, "e a formula with no stored result in B5"},
                        {nullptr, 3, 300, "n 300"},
                        {"2", 0, 200, "n 200"}};
    std::vector<Case> cases;
    for (const Road road : {Road::Down, Road::Across})
        for (const int before : {0, 1, 2})
            for (const Key& key : keys) {
                const std::string named =
                    key.text ? std::string("\"") + key.text + "\"" : excel::numberText(key.number).toStdString();
                cases.push_back(
                    {std::string(road == Road::Down ? "VLOOKUP(A5,Banks!F:G,2,0)" : "HLOOKUP(A5,Banks!A20:D21,2,0)") +
                         ", A5 " + named + " after " + std::to_string(before) + " lookups of \"k1\"",
                     key.stored, key.read, [=](CaseBook& b) {
                         for (int i = 2 - before; i < 2; ++i)
                             b.formula(i == 0 ? "C3" : "C4", 0, lookup(b.k, road, b.k.str("k1")));
                         give(b, "A5", Given::Typed, key.text, key.number);
                         b.judged(lookup(b.k, road, b.k.ref(4, 0, true)));
                         banks(b);
                     }});
            }
    for (const Road road : {Road::Down, Road::Across})
        cases.push_back(
            {std::string(road == Road::Down ? "VLOOKUP(A5,Banks!F:G,2,0) after C4 MATCH(A5,Banks!D:D,0)"
                                            : "HLOOKUP(A5,Banks!A20:D21,2,0) after C4 MATCH(A5,Banks!A30:D30,0)") +
                 ", A5 \"k9\"",
             0, "e a formula with no stored result in B5", [=](CaseBook& b) {
                 const QByteArray searched = road == Road::Down ? b.k.area3d(Sheets::Banks, 0, b.k.lastRow(), 3, 3)
                                                                : b.k.area3d(Sheets::Banks, 29, 29, 0, 3);
                 b.formula("C4", road == Road::Down ? 30 : 4,
                           b.k.ref(4, 0, true) + searched + b.k.integer(0) + Tokens::counted(kMatch, 3));
                 b.text("A5", "k9");
                 b.judged(lookup(b.k, road, b.k.ref(4, 0, true)));
                 banks(b);
             }});
    expectReadings(cases, folder());
}

}  // namespace
