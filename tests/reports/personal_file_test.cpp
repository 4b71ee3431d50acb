// The personal file: the office's standing choice of documents through its
// window, and the printing of chosen documents for a range of employees.
#include "report_fixture.h"

#include "reports/frm_personal_file.h"
#include "reports/personal_file.h"
#include "support/scripted_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace reports;
using namespace reports::testing;

class PersonalFile : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        windows = test::ScriptedWindows::install();
        staff("E01", "C01", "D01");
        staff("E02", "C02", "D02");
        staff("E03", "C01", "D01");
    }
    void TearDown() override
    {
        windows.reset();
        test::closeAllWindows();
        ReportRunTest::TearDown();
    }

    // The employees each printed run covers, by the code on its pages'
    // "(E01)" marks, one entry per run.
    QStringList runs() const
    {
        QStringList out;
        for (size_t r = 0; r < sink->printed.size(); ++r) {
            QStringList codes;
            for (const report::Page& p : sink->printed[r].pages) {
                const QString text = report::pageLines(p).join(' ');
                const QRegularExpressionMatch m = QRegularExpression("\\((E\\d\\d)\\)").match(text);
                codes << (m.hasMatch() ? m.captured(1) : "?");
            }
            out << codes.join(',');
        }
        return out;
    }

    std::shared_ptr<test::ScriptedWindows> windows;
};

TEST_F(PersonalFile, FormFPrintsAPagePerEmployee)
{
    PersonalFileRun run;
    run.fromPaycode = "E01";
    run.toPaycode = "E03";
    run.toPrinter = true;
    run.documents.formF = true;
    const QStringList printed = printPersonalFiles(conn(), shell::rptPayroll(), run);
    EXPECT_EQ(printed.join('|').toStdString(), "Form F.rpt");
    EXPECT_EQ(runs().join('|').toStdString(), "E01,E02,E03");
}

}  // namespace
