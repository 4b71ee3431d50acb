// The text-mode salary register against files written by hand from its
// layout rules: pages per month (and department), serials, totals, the page
// break after 36 counted lines, and its refusals.
#include "reports/text_register.h"
#include "reports/frm_editor.h"
#include "reports/frm_pay_report.h"
#include "reports/frm_print.h"
#include "reports/report_fixture.h"
#include "support/dbf_files.h"
#include "support/file_limit.h"
#include "support/qt_print.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <cerrno>
#include <cstring>

namespace reports {
namespace {

using namespace reports::testing;

const QDate kApril{2021, 4, 1};
const QDate kMay{2021, 5, 1};

QString sp(int n)
{
    return QString(n, ' ');
}

QString dashes(int n)
{
    return QString(n, '-');
}

// The worked template: two text columns, two total columns.
const QString kHeading1 = " Sr. |Code      |Name           |     Basic|       Net|";
const QString kHeading2 = "     |          |               |          |          |";
const QStringList kTemplate = {"Print" + kHeading1, "Print" + kHeading2, "PayCode,10L",
                               "EmpName,15L",       "VSALARY,10R",       "V_NET,10R"};

class TextRegisterTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        resetTextReportState();
        shell::mainState().gstrCompanyName = "Carrow Mills";
        writeTemplate(kTemplate);
    }

    void writeTemplate(const QStringList& lines)
    {
        QFile f(QDir(folder()).filePath("SalaryRegister.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join("\r\n") + "\r\n").toUtf8());
    }

    void employee(const QString& code, const QString& dept)
    {
        insert("tblEmployee", {{"PAYCODE", code},
                               {"EMPNAME", "Employee " + code},
                               {"COMPANYCODE", "C01"},
                               {"DEPARTMENTCODE", dept},
                               {"PRESENTCARDNO", code}});
    }

    void pay(const QString& code, const QDate& month, double salary, double net, const Values& extra = {})
    {
        insert("Pay_SalaryReg",
               overridden({{"Paycode", code}, {"Mon_Year", month}, {"vsalary", salary}, {"v_net", net}}, extra));
    }

    QString run(const QString& order, const QDate& from = kApril, const QDate& to = QDate(2021, 5, 31))
    {
        TextRegisterInputs in;
        in.from = from;
        in.to = to;
        in.sortOrder = order;
        return writeSalaryRegister(conn(), in);
    }

    QString registerFile() const { return QDir(folder()).filePath("Dialmere.srp"); }

    QStringList written() const
    {
        QFile f(registerFile());
        if (!f.open(QIODevice::ReadOnly))
            return {"<no file>"};
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.endsWith("\r\n"));
        EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
        QStringList lines = text.split("\r\n");
        lines.removeLast();
        return lines;
    }

    // A page heading: two blank lines, the page number with the company 45
    // blanks on, a blank line, the title 45 blanks in, two blank lines, and
    // the dash line, both headings and the dash line (55 dashes: heading 2
    // is 55 characters long).
    static QStringList heading(int page, const QString& month)
    {
        return {"",
                "",
                "Page No. " + QString::number(page) + sp(45) + "Carrow Mills",
                "",
                sp(45) + "SALARY REGISTER FOR " + month,
                "",
                "",
                dashes(55),
                kHeading1,
                kHeading2,
                dashes(55)};
    }
    // An employee line: serial in five, then code in 10 and name in 15 to
    // the left, the amounts "0.00" in 10 to the right; a blank and a dash line.
    static QStringList row(int serial, const QString& code, const QString& basic, const QString& net)
    {
        return {QString::number(serial).rightJustified(5) + "|" + code.leftJustified(10) + "|" +
                    ("Employee " + code).leftJustified(15) + "|" + basic.rightJustified(10) + "|" +
                    net.rightJustified(10) + "|",
                "", dashes(55)};
    }
    // The totals line: three blanks, then 11 and 16 blanks for the two text
    // columns (width plus one), then "|" and each total in 10 to the right.
    static QString totals(const QString& basic, const QString& net)
    {
        return sp(3 + 11 + 16) + "|" + basic.rightJustified(10) + "|" + net.rightJustified(10);
    }
};

TEST_F(TextRegisterTest, MonthsOnPagesOfTheirOwn)
{
    employee("E01", "D01");
    employee("E02", "D02");
    for (const QDate& m : {kApril, kMay}) {
        pay("E01", m, 15000, 24800);
        pay("E02", m, 15000, 24800);
    }
    EXPECT_EQ(run(""), registerFile());

    // Month total: 15000 + 15000 = 30000.00 and 24800 + 24800 = 49600.00.
    // T(M) = "|  30000.00|  49600.00" has 22 characters and 30 blanks before
    // it: the line under it starts 30 - 3 = 27 blanks in with 22 + 3 dashes.
    const QString m = totals("30000.00", "49600.00");
    QStringList expected = heading(1, "April 2021");
    expected << row(1, "E01", "15000.00", "24800.00") << row(2, "E02", "15000.00", "24800.00");
    expected << dashes(55) << m + "|" << sp(27) + dashes(25) << ""
             << "\f";
    // The page number moves on after each heading and again at the month
    // total, so May starts on page 3; its serials start again at 1.
    expected << heading(3, "May 2021");
    expected << row(1, "E01", "15000.00", "24800.00") << row(2, "E02", "15000.00", "24800.00");
    // The final total: two blanks before M, and under it two blanks, E(M) =
    // 30 blanks and T(M)'s 22 dashes.
    expected << dashes(55) << "  " + m + "|"
             << "  " + sp(30) + dashes(22);
    EXPECT_EQ(written(), expected);
}

TEST_F(TextRegisterTest, DepartmentWiseStartsEachDepartmentOnANewPage)
{
    employee("E01", "D01");
    employee("E02", "D02");
    for (const QDate& m : {kApril, kMay}) {
        pay("E01", m, 15000, 24800);
        pay("E02", m, 15000, 24800);
    }
    run("DepartmentCode,Paycode");

    // One employee per department: each department total is that employee's
    // 15000.00 and 24800.00. T(D) = "|  15000.00|  24800.00" (22 characters)
    // after D's 27 blanks (11 + 16): 65 blanks after the caption, and the
    // line under it 5 + 27 blanks in.
    const QStringList deptTotal = {dashes(55), "Dept. Total->" + sp(65) + "|  15000.00|  24800.00|",
                                   sp(5 + 27) + dashes(22)};
    auto dept = [](const QString& code, const QString& name) {
        return QStringList{"", "Department Code & Name " + code + " : " + name, ""};
    };
    const QString m = totals("30000.00", "49600.00");
    QStringList expected;
    expected << heading(1, "April 2021") << dept("D01", "Weaving") << row(1, "E01", "15000.00", "24800.00");
    expected << deptTotal << "\f";
    // A new department starts a page; the serial runs on within the month.
    expected << heading(2, "April 2021") << dept("D02", "Stores") << row(2, "E02", "15000.00", "24800.00");
    expected << deptTotal << dashes(55) << m + "|" << sp(27) + dashes(25) << ""
             << "\f";
    expected << heading(4, "May 2021") << dept("D01", "Weaving") << row(1, "E01", "15000.00", "24800.00");
    expected << deptTotal << "\f";
    expected << heading(5, "May 2021") << dept("D02", "Stores") << row(2, "E02", "15000.00", "24800.00");
    expected << deptTotal << dashes(55) << "  " + m + "|"
             << "  " + sp(30) + dashes(22);
    EXPECT_EQ(written(), expected);
}

TEST_F(TextRegisterTest, ThirteenthEmployeeGoesToTheNextPage)
{
    // The heading counts 3 + 10 lines and each employee 2: after twelve the
    // counter is 13 + 24 = 37, over 36, so the thirteenth starts page 2.
    for (int i = 1; i <= 13; ++i) {
        const QString code = QStringLiteral("E%1").arg(i, 2, 10, QChar('0'));
        employee(code, "D01");
        pay(code, kApril, 100, 100);
    }
    run("", kApril, QDate(2021, 4, 30));
    const QStringList lines = written();
    const qsizetype brk = lines.indexOf("\f");
    ASSERT_GT(brk, 0);
    EXPECT_EQ(lines.mid(brk - 3, 3), row(12, "E12", "100.00", "100.00"));
    EXPECT_EQ(lines.mid(brk + 1, 11), heading(2, "April 2021"));
    EXPECT_EQ(lines.mid(brk + 12, 3), row(13, "E13", "100.00", "100.00"));
}

TEST_F(TextRegisterTest, CellsOfMinutesZerosAndMissingColumns)
{
    // vot_amt (lower case: not a total column) shown as hours.minutes; a
    // zero salary shows blanks; VCASH is no column of the query: blanks.
    writeTemplate(
        {"Print" + kHeading1, "PayCode,10L", "EmpName,15R", "vot_amt,6N", "VSALARY,10R", "VCASH,4R", "PayCode,3L"});
    employee("E01", "D01");
    pay("E01", kApril, 0, 0, {{"vot_amt", 90}});
    run("", kApril, QDate(2021, 4, 30));
    const QStringList lines = written();
    // One heading line: heading 2 is empty, so every dash line is empty.
    EXPECT_EQ(lines.mid(7, 4), QStringList({"", kHeading1, "", ""}));
    // 90 minutes are 1 hour 30: " 1.30" in five, then filled to six; a later
    // PayCode column prints nothing.
    EXPECT_EQ(lines[11], "    1|E01       |   Employee E01| 1.30 |" + sp(10) + "|" + sp(4) + "||");
    // Totals: blanks of width plus one for non-total columns, "0.00" for
    // VSALARY. M has 37 blanks before "|      0.00" and 5 + 4 after it, so
    // the line under it starts 2 + 46 blanks in, with 11 dashes.
    EXPECT_EQ(lines.mid(14, 3), QStringList({"", "  " + sp(3 + 11 + 16 + 7) + "|      0.00" + sp(5 + 4) + "|",
                                             "  " + sp(37 + 9) + dashes(11)}));
}

TEST_F(TextRegisterTest, RefusalsWriteNothing)
{
    employee("E01", "D01");
    pay("E01", kApril, 100, 100);

    messages->expect("No Data available for this report");
    EXPECT_EQ(run("", kMay, QDate(2021, 5, 31)), QString());
    EXPECT_FALSE(QFile::exists(registerFile()));

    messages->expect({"The sort order b.PayCode; DELETE FROM tblEmployee is not one of the register's orders.", false,
                      ui::Answer::Ok, "Yearly_SalaryRegister", ui::Icon::Information});
    EXPECT_EQ(run("b.PayCode; DELETE FROM tblEmployee"), QString());

    QFile::remove(QDir(folder()).filePath("SalaryRegister.TXT"));
    messages->expect({"The column template SalaryRegister.TXT is missing.", false, ui::Answer::Ok,
                      "Yearly_SalaryRegister", ui::Icon::Information});
    EXPECT_EQ(run(""), QString());
    EXPECT_FALSE(QFile::exists(registerFile()));
}

// A register too long for the room left: 200 employees make some 30 kB,
// handed to the file in one piece that a limit cuts midway. The refusal
// names the file and the system's reason, and the earlier register stays.
class TextRegisterCutShort : public TextRegisterTest {
protected:
    void SetUp() override
    {
        TextRegisterTest::SetUp();
        if (IsSkipped())
            return;
        for (int i = 1; i <= 200; ++i) {
            const QString code = QString("E%1").arg(i, 3, 10, QChar('0'));
            employee(code, "D01");
            pay(code, kApril, 15000, 24800);
        }
    }

    void expectRefused(const QString& folderOfFile, int reason)
    {
        const QByteArray earlier = test::readFile(registerFile());
        ASSERT_GT(earlier.size(), 25000);
        messages->expect({"The file " + QDir::toNativeSeparators(registerFile()) +
                              " cannot be written: " + QString::fromLocal8Bit(std::strerror(reason)),
                          false, ui::Answer::Ok, "Yearly_SalaryRegister", ui::Icon::Information});
        EXPECT_EQ(run("", kApril, QDate(2021, 4, 30)), QString());
        messages->verify();
        EXPECT_EQ(test::readFile(registerFile()), earlier);
        EXPECT_EQ(QDir(folderOfFile).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());
    }
};

TEST_F(TextRegisterCutShort, ByAFileSizeLimit)
{
    ASSERT_EQ(run("", kApril, QDate(2021, 4, 30)), registerFile());
    for (const rlim_t limit : {4096, 20000}) {
        SCOPED_TRACE(limit);
        const test::FileSizeLimit limited(limit);
        expectRefused(folder(), EFBIG);
    }
}

// The register reached through a link into a small disk, filled but for a
// few kilobytes.
TEST_F(TextRegisterCutShort, ByAFullDisk)
{
    test::SmallDisk disk(QDir(folder()).filePath("disk"), 512 * 1024);
    if (!disk.made())
        GTEST_SKIP() << disk.whyNot().toStdString();
    ASSERT_TRUE(QFile::link(disk.path("Dialmere.srp"), registerFile()));
    ASSERT_EQ(run("", kApril, QDate(2021, 4, 30)), registerFile());
    ASSERT_TRUE(disk.fill(8192));
    expectRefused(disk.path("."), ENOSPC);
}

TEST_F(TextRegisterTest, SelectionAndReportByMenu)
{
    employee("E01", "D01");
    employee("E02", "D02");
    pay("E01", kApril, 15000, 24800);
    pay("E02", kApril, 15000, 24800);
    selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"E02", "E09"}};

    frmPayReport window;
    window.txtFromDate->setDate(kApril);
    window.TxtToDate->setDate(QDate(2021, 4, 30));
    window.mstrReportName = "Yearly_SalaryRegister";
    window.ReportByMenu("");
    EXPECT_EQ(window.mstrFile_Name, registerFile());
    const QStringList lines = written();
    EXPECT_EQ(lines.mid(11, 3), row(1, "E02", "15000.00", "24800.00"));
    EXPECT_EQ(lines.filter("E01").size(), 0);
    // Loaded into the viewer, which stays hidden.
    FrmEditor* viewer = FrmEditor::instance();
    EXPECT_EQ(viewer->Edit_Box->toPlainText(), lines.join("\n") + "\n");
    EXPECT_FALSE(viewer->isVisible());
    delete viewer;
}

TEST_F(TextRegisterTest, UserListFromTheUserTable)
{
    insert("tblUser", {{"USER_R", "ASHA"}, {"USERTYPE", "U"}});
    QWidget window;
    auto* list = new QComboBox(&window);
    list->setObjectName("cmbUser");
    list->addItem("stale");
    FillUserCombo(&window);
    EXPECT_TRUE(list->findText("ASHA") >= 0);
    EXPECT_EQ(list->findText("stale"), -1);
    EXPECT_EQ(list->currentIndex(), 0);
}

}  // namespace
}  // namespace reports
