// The printed pages of Form 5 (parts I and II), Form 7 on A4 (parts I and
// II), the first of July's four challan copies ("(ORIGINAL)") and the return in Form 6, line by
// line against the files in golden/ (the worked period of esi_fixture.h; the
// figures' reasoning is in esi_family_test.cpp). Form 5: the six challans of
// 1,401 and 1,481 (total 8,646), employees 1,623, employer 7,023, together
// 8,646; its second page: E11 183 days, 90,000 wages, 678, average 90,000 /
// 183 = 491.80; E12 183 days, 126,000, 945, average 688.52; totals 366 days,
// 216,000, 1,623. Form 7 on A4: April to June a month's totals 15,000 +
// 20,000 = 35,000 wages, 113 + 150 = 263, 487.50 + 650 = 1,137.50; July to
// September 37,000, 278, 1,202.50. The challan: 278, 1,203, 1,481 in words,
// wages 37,000, the July cheque. The return in Form 6: 1,623 of the employees, 7,020 of the
// employer (3.25 % of 216,000), 8,643 in all.
// Then every template of the family on the worked period to a PDF file.
// Set PAYROLL_WRITE_GOLDEN=1 to write the files afresh, then read them through.
#include "esi_fixture.h"

#include "support/xlsx_writer.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace reports;
using namespace reports::testing;

class EsiGolden : public EsiTest {
protected:
    void SetUp() override
    {
        EsiTest::SetUp();
        if (IsSkipped())
            return;
        workedPeriod();
    }

    // The pages of the printed runs `runs` (all when empty).
    void compare(const QString& name, const std::vector<size_t>& runs = {})
    {
        QStringList lines;
        for (size_t r = 0; r < sink->printed.size(); ++r) {
            if (!runs.empty() && std::find(runs.begin(), runs.end(), r) == runs.end())
                continue;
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

TEST_F(EsiGolden, FormFiveFormSevenChallanAndReturn)
{
    ASSERT_TRUE(generate(period("ESI6")).ran);
    compare("ESIForm5-ROC");

    sink->printed.clear();
    messages->expect("Do you want to generate the report in A4 ? ", ui::Answer::Yes);
    ASSERT_TRUE(generate(period("ESI9")).ran);
    compare("ESIForm7-Register of Employees-A4");

    sink->printed.clear();
    ASSERT_TRUE(generate(july("ESI3")).ran);
    ASSERT_EQ(sink->printed.size(), 4u);
    compare("esimonthlychallan", {3});

    sink->printed.clear();
    ASSERT_TRUE(generate(period("ESI2")).ran);
    compare("ESIReturnForm6");
}

// Every template of the family prints the worked period to a PDF file whose
// pages are the page model's and whose text carries the form's title.
TEST_F(EsiGolden, EveryTemplateWritesItsPdf)
{
    // E12 joined in June, so the joiners' forms have a line.
    conn().execute(
        "UPDATE tblEmployee SET DATEOFJOIN = ?, ADDRESS1 = '3 Mall Road, Kanpur', SEX = 'M', "
        "GUARDIANNAME = 'Ram Lal', DATEOFBIRTH = ? WHERE PAYCODE = 'E12'",
        {QDate(2021, 6, 15), QDate(1990, 2, 3)});
    insert("tblEmployeeInformation",
           {{"Paycode", "E12"}, {"NName1", "Sita Devi"}, {"NRelation1", "Wife"}, {"NDOB1", QDate(1992, 7, 9)}});
    struct Case {
        const char* key;
        bool month;  // July only
        ui::Answer answer;
        const char* title;  // on the first run's first page
    } cases[] = {
        {"ESI1", true, ui::Answer::Ok, "ESI Statement For the Month of July 2021"},
        {"ESI2", false, ui::Answer::Ok, "Return of contributions (Employees"},
        {"ESI3", true, ui::Answer::Ok, "CHALLAN OF CONTRIBUTIONS"},
        {"ESI4", true, ui::Answer::Ok, "FORM - 1"},
        {"ESI5", false, ui::Answer::Ok, "Return of declaration forms"},
        {"ESI6", false, ui::Answer::Ok, "FORM 5"},
        {"ESI7", false, ui::Answer::Ok, "Register of employees"},
        {"ESI8", false, ui::Answer::Ok, "Return of contributions of the contribution period"},
        {"ESI9", false, ui::Answer::Yes, "Register of employees (months 1 to 3)"},
        {"ESI9", false, ui::Answer::No, "FORM 7"},
        {"ESI10", false, ui::Answer::Ok, "DECLARATION FORM (FORM - 1)"},
        {"ESI11", false, ui::Answer::Ok, "employees appointed in the period"},
    };
    int n = 0;
    for (const Case& c : cases) {
        sink->printed.clear();
        if (c.answer != ui::Answer::Ok)
            messages->expect("Do you want to generate the report in A4 ? ", c.answer);
        ASSERT_TRUE(generate(c.month ? july(c.key) : period(c.key)).ran) << c.key;
        ASSERT_FALSE(sink->printed.empty()) << c.key;
        for (size_t r = 0; r < sink->printed.size(); ++r) {
            const report::PageModel& model = sink->printed[r];
            ASSERT_FALSE(model.pages.empty()) << c.key;
            const QString file = folder() + "/" + c.key + "-" + QString::number(n++) + ".pdf";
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
