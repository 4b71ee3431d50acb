// The printed pages of the slip, the Hindi slip, the register and the
// department summary, line by line against the files in golden/: the worked
// slip's figures (gross 28,100.00, deductions 3,300.00, net 24,800.00 for
// each of two employees) and the layout around them. Set
// PAYROLL_WRITE_GOLDEN=1 to write the files afresh, then read them through.
#include "report_fixture.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QTextStream>

namespace {

using namespace reports;
using namespace reports::testing;

class Golden : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        staff("E01", "C01", "D01");
        staff("E02", "C01", "D02");
        workedPay("E01");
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

TEST_F(Golden, SlipHindiSlipRegisterAndSummary)
{
    struct Case {
        const char* key;
        const char* golden;
    } cases[] = {
        {"Salary2", "salaryslip"}, {"Salary10", "hindisalaryslip"}, {"Salary1", "salrega4"}, {"Salary31", "summary"}};
    for (const Case& c : cases) {
        sink->printed.clear();
        if (QString(c.key) == "Salary1")
            messages->expect("Do you want in A4 Size", ui::Answer::Yes);
        ASSERT_TRUE(generate(june(c.key)).ran) << c.key;
        compare(c.golden);
    }
}

}  // namespace
