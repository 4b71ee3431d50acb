// The printed pages of the slip, the Hindi slip, the register and the two
// summaries, line by line against the files in golden/, with the layout
// around the figures. Two employees of the worked slip's June (gross
// 28,100.00 each):
//   E01, department D01, UAN 100200300400, born 15/08/1990, PF 2,300.00 of
//     which 500.00 voluntary: deductions 2300 + 200 tax + 300 canteen + 1000
//     advance = 3,800.00, net 28100 - 3800 = 24,300.00;
//   E02, department D02, no PF number kept (the hidden number 0): the slip's
//     "PF No" stays empty; PF 1,800.00: deductions 3,300.00, net 24,800.00.
// Both in section S01. Every total: gross 56,200.00, PF 2300 + 1800 =
// 4,100.00, deductions 3800 + 3300 = 7,100.00, net 24300 + 24800 = 49,100.00;
// the summaries' PF wages within the limit 15000 + 15000 = 30,000.00. The
// voluntary PF counts once, inside the PF, in the register and in both
// summaries alike.
// Set PAYROLL_WRITE_GOLDEN=1 to write the files afresh, then read them through.
#include "report_fixture.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {

using namespace reports;
using namespace reports::testing;

class Golden : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        staff("E01", "C01", "D01", {{"VCPF_NO", "100200300400"}, {"VPF_NO", 0}});
        staff("E02", "C01", "D02", {{"VPF_NO", 0}});
        conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = 'E01'", {QDate(1990, 8, 15)});
        insert("tblDivision", {{"DivisionCode", "S01"}, {"DivisionNAME", "Spinning"}});
        workedPay("E01", {{"VPF_AMT", 2300}, {"VVPF_AMT", 500}});
        workedPay("E02");
        conn().execute("UPDATE pay_setup SET VIES_1 = 'Washing', VDES_1 = 'Canteen'");
    }

    void compare(const QString& name)
    {
        ASSERT_EQ(sink->printed.size(), 1u) << name.toStdString();
        QStringList lines;
        for (size_t p = 0; p < sink->printed[0].pages.size(); ++p) {
            lines << QStringLiteral("--- page %1").arg(p + 1);
            lines += report::pageLines(sink->printed[0].pages[p]);
        }
        const QString file = test::sourceFile("reports/golden/" + name + ".txt");
        if (qEnvironmentVariableIsSet("PAYROLL_WRITE_GOLDEN")) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
            out.write((lines.join('\n') + '\n').toUtf8());
            return;
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
        const QStringList expected = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines, expected) << name.toStdString();
    }
};

TEST_F(Golden, SlipHindiSlipRegisterAndSummaries)
{
    struct Case {
        const char* key;
        const char* golden;
    } cases[] = {{"Salary2", "salaryslip"},
                 {"Salary10", "hindisalaryslip"},
                 {"Salary1", "salrega4"},
                 {"Salary31", "summary"},
                 {"Salary32", "SUMMARYSectionWise"}};
    for (const Case& c : cases) {
        sink->printed.clear();
        if (QString(c.key) == "Salary1")
            messages->expect("Do you want in A4 Size", ui::Answer::Yes);
        ASSERT_TRUE(generate(june(c.key)).ran) << c.key;
        compare(c.golden);
    }
}

// The Hindi slip written to PDF gives back, through pdftotext, the words and
// figures its page shows: conjuncts and vowel signs included, so a slip can
// be searched and copied.
TEST_F(Golden, TheHindiSlipsPdfReadsAsItsPage)
{
    ASSERT_TRUE(generate(june("Salary10")).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    const QString file = folder() + "/hindi.pdf";
    report::writePdf(sink->printed[0], file);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", file, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    QStringList read;
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n')) {
        if (!line.simplified().isEmpty())
            read << line.simplified();
    }
    QStringList shown;
    for (const QString& line : report::pageLines(sink->printed[0].pages[0])) {
        if (!line.simplified().isEmpty())
            shown << line.simplified();
    }
    // Word for word: pdftotext may put two texts a hair apart in height on
    // one line.
    EXPECT_EQ(read.join(u' ').toStdString(), shown.join(u' ').toStdString());
    EXPECT_TRUE(read.contains(QString::fromUtf8("कर्मचारी का नाम Employee E01 ESI No")));
}

}  // namespace
