// The printed pages of the challan's four copies, Form 12A, the annual
// return with its second page and P01's contribution card, line by line
// against the files in golden/ (the worked month of pf_fixture.h; the
// figures' reasoning is in pf_family_test.cpp). P01 is also paid in May as in
// June, so the return and the card hold two of his months: wages 12,000 x 2
// = 24,000, PF 1,440 x 2 = 2,880, EPF 880, FPF 2,000, two days absent each
// month. The return's totals: wages 24,000 + 15,000 + 9,000 = 48,000; the
// workers' share 2,880 + 1,800 + 1,080 = 5,760; EPF 880 + 550 + 1,080 =
// 2,510; pension 2,000 + 1,250 + 0 = 3,250.
// Then every template of the family on the worked month to a PDF file.
// Set PAYROLL_WRITE_GOLDEN=1 to write the files afresh, then read them through.
#include "pf_fixture.h"

#include "support/xlsx_writer.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace reports;
using namespace reports::testing;

class PfGolden : public PfTest {
protected:
    void SetUp() override
    {
        PfTest::SetUp();
        if (IsSkipped())
            return;
        workedMonth();
        pfPay("P01", 12000, 12000, 1440, 440, 1000, QDate(2021, 5, 1));
        challanRow();
    }

    RunInputs year(const char* key)
    {
        RunInputs in = june(key);
        in.from = QDate(2021, 3, 1);
        in.to = QDate(2022, 2, 28);
        return in;
    }

    void compare(const QString& name)
    {
        QStringList lines;
        for (size_t r = 0; r < sink->printed.size(); ++r) {
            for (size_t p = 0; p < sink->printed[r].pages.size(); ++p) {
                lines << QStringLiteral("--- run %1 page %2").arg(r + 1).arg(p + 1);
                lines += report::pageLines(sink->printed[r].pages[p]);
            }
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
        EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString()) << name.toStdString();
    }
};

TEST_F(PfGolden, ChallanForm12AReturnAndCard)
{
    ASSERT_TRUE(generate(june("PF7")).ran);
    compare("pfmonthlychallan");

    sink->printed.clear();
    challanHandOver().toBank = "First Bank";
    challanHandOver().depositor = "Accounts Clerk";
    ASSERT_TRUE(generate(june("PF9")).ran);
    compare("pfForm12A");

    sink->printed.clear();
    ASSERT_TRUE(generate(year("PF2")).ran);
    compare("PFReturnForm6A");

    sink->printed.clear();
    selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('P01' to 'P01')";
    selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"P01", "P01"}};
    ASSERT_TRUE(generate(year("PF3")).ran);
    compare("PFReturnForm3A");
}

// Every template of the family prints the worked month to a PDF file whose
// pages are the page model's and whose text carries the form's title.
TEST_F(PfGolden, EveryTemplateWritesItsPdf)
{
    // P02 joined in June; P03 left in it.
    conn().execute("UPDATE tblEmployee SET LEAVINGDATE = ?, LEAVINGREASON = 'Resigned' WHERE PAYCODE = 'P03'",
                   {QDate(2021, 6, 30)});
    insert("tblEmployeeInformation",
           {{"Paycode", "P01"}, {"NName1", "Sita Devi"}, {"NRelation1", "Wife"}, {"NShare1", "100 %"}});
    struct Case {
        const char* key;
        bool year;
        const char* title;  // on the first run's first page
    } cases[] = {
        {"PF1", false, "PF Statement For the Month of June 2021"},
        {"PF2", true, "FORM 6A"},
        {"PF3", true, "FORM 3A (REVISED)"},
        {"PF4", false, "FORM 5"},
        {"PF5", false, "FORM 10"},
        {"PF7", false, "COMBINED CHALLAN OF A/C NO. 1, 2, 10, 21 AND 22"},
        {"PF9", false, "FORM 12A"},
        {"PF10", false, "FORM - 2 (REVISED)"},
        {"PF11", false, "FORM 11"},
        {"PF12", false, "ELIGIBILITY REGISTER"},
    };
    for (const Case& c : cases) {
        sink->printed.clear();
        ASSERT_TRUE(generate(c.year ? year(c.key) : june(c.key)).ran) << c.key;
        ASSERT_FALSE(sink->printed.empty()) << c.key;
        for (size_t r = 0; r < sink->printed.size(); ++r) {
            const report::PageModel& model = sink->printed[r];
            ASSERT_FALSE(model.pages.empty()) << c.key;
            const QString file = folder() + "/" + c.key + "-" + QString::number(r) + ".pdf";
            report::writePdf(model, file);
            QProcess info;
            info.start("pdfinfo", {file});
            ASSERT_TRUE(info.waitForFinished(60000));
            const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
            EXPECT_TRUE(
                infoText.contains(QRegularExpression("Pages:\\s+" + QString::number(model.pages.size()) + "\\n")))
                << c.key << " " << infoText.toStdString();
            if (r > 0)
                continue;
            QProcess text;
            text.start("pdftotext", {"-layout", file, "-"});
            ASSERT_TRUE(text.waitForFinished(60000));
            const QString read = QString::fromUtf8(text.readAllStandardOutput()).simplified();
            EXPECT_TRUE(read.contains(c.title)) << c.key << ": " << read.left(300).toStdString();
        }
    }
}

}  // namespace
