// The personal file: the office's standing choice of documents through its
// window, and the printing of chosen documents for a range of employees.
#include "report_fixture.h"

#include "reports/frm_personal_file.h"
#include "reports/personal_file.h"
#include "support/db_faults.h"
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

// The documents print one run each over the range, each employee from a
// new page in paycode order, English before Hindi, in the order of the
// window's boxes; a letter with no language ticked prints nothing.
TEST_F(PersonalFile, EachDocumentPrintsOnceOverTheRangeInOrder)
{
    struct Case {
        const char* name;
        PersonalFileDocuments documents;
        const char* templates;
    } cases[] = {
        {"both application letters",
         {.application = true, .applicationEnglish = true, .applicationHindi = true},
         "Employeebiodata2.rpt|Employeebiodata4.rpt"},
        {"a letter without a language", {.appointment = true, .form11 = true}, "PFFORM11.rpt"},
        {"the table's order",
         {.application = true,
          .applicationHindi = true,
          .appointment = true,
          .appointmentEnglish = true,
          .appointmentHindi = true,
          .form11 = true,
          .form2 = true,
          .formF = true,
          .formD = true,
          .confirmation = true},
         "Employeebiodata4.rpt|AppointMentLetter.rpt|EmployeeBiodataHindi.rpt|PFFORM11.rpt|PFFORM-2.rpt|Form "
         "F.rpt|FormD.rpt|ConfirmationLetter.rpt"},
        {"the languages without their letter", {.applicationEnglish = true, .appointmentHindi = true}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(personalFileTemplates(c.documents).join('|').toStdString(), c.templates) << c.name;
    }

    // E03 typed in lower case: codes compare without regard to case.
    PersonalFileRun run;
    run.fromPaycode = "e01";
    run.toPaycode = "E03";
    run.toPrinter = true;
    run.documents = {.appointment = true, .appointmentEnglish = true, .appointmentHindi = true, .formF = true};
    EXPECT_EQ(printPersonalFiles(conn(), shell::rptPayroll(), run).join('|').toStdString(),
              "AppointMentLetter.rpt|EmployeeBiodataHindi.rpt|Form F.rpt");
    EXPECT_EQ(runs().join('|').toStdString(), "E01,E02,E03|E01,E02,E03|E01,E02,E03");
    EXPECT_EQ(sink->printed[0].title, "AppointMentLetter");
    EXPECT_EQ(sink->printed[1].title, "EmployeeBiodataHindi");
}

// An "H" user prints only his companies' and departments' employees; a
// login in the second pay book still prints the first book's rates; a
// slot an earlier report left does not stop the documents.
TEST_F(PersonalFile, TheLoginsEmployeesFromTheFirstPayBook)
{
    shell::Globals& g = shell::g();
    g.gstrUserType = "H";
    g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    g.gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"});
    insert("pay_masterd", {{"PAYCODE", "E01"}, {"VBASIC", 99999}});
    g.gbFirstPayBook = false;
    report::ReportControl& control = shell::rptPayroll();
    control.setFormulas(5, "hbank='Bank A/c No'");

    PersonalFileRun run;
    run.fromPaycode = "E01";
    run.toPaycode = "E03";
    run.toPrinter = true;
    run.documents = {.appointment = true, .appointmentEnglish = true};
    EXPECT_EQ(printPersonalFiles(conn(), control, run), QStringList{"AppointMentLetter.rpt"});
    EXPECT_EQ(runs().join('|').toStdString(), "E01,E03");
    const QString letter = printedLines().join('\n');
    EXPECT_TRUE(letter.contains("Basic salary 15,000.00")) << letter.toStdString();
    EXPECT_FALSE(letter.contains("99,999.00"));
    g.gbFirstPayBook = true;
}

// The personal file sets no company slots, so Form 11 and Form 2 name each
// employee's own company as the establishment: E01 and E03 of C01, E02 of
// C02, each on his own page.
TEST_F(PersonalFile, PfFormsNameTheEmployeesCompany)
{
    conn().execute("UPDATE tblCompany SET COMPANYADDRESS = '12 Mill Road, Kanpur' WHERE COMPANYCODE = 'C01'");
    conn().execute("UPDATE tblCompany SET COMPANYADDRESS = '4 Canal Street, Agra' WHERE COMPANYCODE = 'C02'");
    PersonalFileRun run;
    run.fromPaycode = "E01";
    run.toPaycode = "E03";
    run.toPrinter = true;
    run.documents = {.form11 = true, .form2 = true};
    ASSERT_EQ(printPersonalFiles(conn(), shell::rptPayroll(), run).join('|').toStdString(),
              "PFFORM11.rpt|PFFORM-2.rpt");
    const QStringList expected = {"Carrow Mills, 12 Mill Road, Kanpur", "Bright Works, 4 Canal Street, Agra",
                                  "Carrow Mills, 12 Mill Road, Kanpur"};
    for (size_t r = 0; r < 2; ++r) {
        ASSERT_EQ(sink->printed[r].pages.size(), 3u) << r;
        for (size_t p = 0; p < 3; ++p) {
            const QString page = report::pageLines(sink->printed[r].pages[p]).join(' ').simplified();
            EXPECT_TRUE(page.contains(expected[int(p)])) << r << ": " << page.toStdString();
        }
    }
}

TEST_F(PersonalFile, PrintingWindow)
{
    EXPECT_TRUE(windows->drive<FrmPFileReport>("FrmPFileReport", [&](FrmPFileReport* w) {
        EXPECT_EQ(w->windowTitle(), "Personal File Report");
        EXPECT_TRUE(w->optToWindows->isChecked());
        EXPECT_FALSE(w->fraApplication->isVisibleTo(w));
        EXPECT_FALSE(w->fraAppointment->isVisibleTo(w));

        // Only blanks: the paycode is asked for.
        QTest::keyClicks(w->txtFromPaycode, "   ");
        messages->expect("Please Enter The Paycode for the Personal File", ui::Answer::Ok);
        w->cmdGenerate->click();
        messages->verify();

        // Tabbing away from From copies it into To.
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->txtFromPaycode->clear();
        w->txtFromPaycode->setFocus();
        QTest::keyClicks(w->txtFromPaycode, "E02");
        QTest::keyClick(w->txtFromPaycode, Qt::Key_Tab);
        EXPECT_EQ(w->txtToPaycode->text(), "E02");

        // To emptied by hand: no employee lies in the range.
        w->txtToPaycode->clear();
        messages->expect("Employee Not found in Master", ui::Answer::Ok);
        w->cmdGenerate->click();
        messages->verify();
        EXPECT_TRUE(sink->printed.empty());

        // A letter checked shows its languages with English ticked; cleared,
        // it hides them and keeps the ticks; checked again, English again.
        w->chkAppointment->click();
        EXPECT_TRUE(w->fraAppointment->isVisibleTo(w));
        EXPECT_TRUE(w->chkAppointmentEnglish->isChecked());
        EXPECT_FALSE(w->chkAppointmentHindi->isChecked());
        w->chkAppointmentEnglish->click();
        w->chkAppointmentHindi->click();
        w->chkAppointment->click();
        EXPECT_FALSE(w->fraAppointment->isVisibleTo(w));
        EXPECT_FALSE(w->chkAppointmentEnglish->isChecked());
        EXPECT_TRUE(w->chkAppointmentHindi->isChecked());
        w->chkAppointment->click();
        EXPECT_TRUE(w->chkAppointmentEnglish->isChecked());
        EXPECT_TRUE(w->chkAppointmentHindi->isChecked());
        w->chkApplication->click();
        EXPECT_TRUE(w->fraApplication->isVisibleTo(w));
        EXPECT_TRUE(w->chkApplicationEnglish->isChecked());

        // E01 to E02 to the printer: the application and the two
        // appointment letters, one run each, the window staying open.
        w->txtFromPaycode->setText("E01");
        w->txtToPaycode->setText("E02");
        w->optToPrinter->click();
        w->cmdGenerate->click();
        EXPECT_EQ(runs().join('|').toStdString(), "E01,E02|E01,E02|E01,E02");
        ASSERT_EQ(sink->printed.size(), 3u);
        EXPECT_EQ(sink->printed[0].title, "Employeebiodata2");
        EXPECT_EQ(sink->printed[1].title, "AppointMentLetter");
        EXPECT_EQ(sink->printed[2].title, "EmployeeBiodataHindi");
        EXPECT_TRUE(w->isVisible());
        w->cmdClose->click();
        EXPECT_FALSE(w->isVisible());
    }));
}

// The standing choice: an empty table opens clear; what is saved comes
// back; Close keeps the boxes as left for the program's run although the
// table keeps the saved row; a new login reads the table again.
TEST_F(PersonalFile, StandingChoiceWindow)
{
    const auto stored = [&] {
        QStringList rows;
        conn().each("SELECT " + personalFileChoiceColumns().join(", ") + " FROM TblPersonalFileReport", {},
                    [&](const db::RowView& r) {
                        QString row;
                        for (int i = 0; i < r.count(); ++i)
                            row += r.text(i);
                        rows << row;
                    });
        return rows.join('|');
    };
    const auto ticks = [](FrmPersonalFileReport* w) {
        QString t;
        for (QAbstractButton* b : w->choiceControls())
            t += b->isChecked() ? "Y" : "N";
        return t;
    };
    EXPECT_TRUE(windows->drive<FrmPersonalFileReport>("FrmPersonalFileReport", [&](FrmPersonalFileReport* w) {
        EXPECT_EQ(w->windowTitle(), "Personal File Reports ");
        EXPECT_EQ(ticks(w), "NNNNNNNNNNNNNNNN");
        EXPECT_FALSE(w->fraBioData->isVisibleTo(w));
        EXPECT_FALSE(w->fraAppLetter->isVisibleTo(w));
        w->chkBioData->click();
        EXPECT_TRUE(w->fraBioData->isVisibleTo(w));
        w->optBioDataEng2->click();
        w->chkForm2->click();
        w->chkAppLetter->click();
        EXPECT_TRUE(w->fraAppLetter->isVisibleTo(w));
        EXPECT_FALSE(w->optAppLetterHindi2->isVisibleTo(w));
        w->optAppLetterHindi1->click();
        w->chkForm3->click();
        w->cmdSave->click();
        EXPECT_FALSE(w->isVisible());
    }));
    // Columns: BioData, English-1, English-2, Hindi, Form2, FormF, EnrForm,
    // EmpWages, Form1, AgeProof, Form11, AppLetter, English, Hindi-I,
    // Hindi-2, Form3.
    EXPECT_EQ(stored().toStdString(), "YNYNYNNNNNNYNYNY");

    EXPECT_TRUE(windows->drive<FrmPersonalFileReport>("FrmPersonalFileReport", [&](FrmPersonalFileReport* w) {
        EXPECT_EQ(ticks(w), "YNYNYNNNNNNYNYNY");
        w->chkBioData->click();
        EXPECT_FALSE(w->fraBioData->isVisibleTo(w));
        w->chkAgeProof->click();
        w->cmdClose->click();
    }));
    EXPECT_EQ(stored().toStdString(), "YNYNYNNNNNNYNYNY");
    EXPECT_TRUE(windows->drive<FrmPersonalFileReport>("FrmPersonalFileReport", [&](FrmPersonalFileReport* w) {
        EXPECT_EQ(ticks(w), "NNYNYNNNNYNYNYNY");
        EXPECT_FALSE(w->fraBioData->isVisibleTo(w));
        w->cmdClose->click();
    }));

    // A new login: the table's row again, with the frames it calls for.
    forgetPersonalFileReport();
    EXPECT_TRUE(windows->drive<FrmPersonalFileReport>("FrmPersonalFileReport", [&](FrmPersonalFileReport* w) {
        EXPECT_EQ(ticks(w), "YNYNYNNNNNNYNYNY");
        EXPECT_TRUE(w->fraBioData->isVisibleTo(w));
        EXPECT_TRUE(w->fraAppLetter->isVisibleTo(w));
    }));

    // An empty table saved untouched gives sixteen "N".
    conn().execute("DELETE FROM TblPersonalFileReport");
    forgetPersonalFileReport();
    EXPECT_TRUE(windows->drive<FrmPersonalFileReport>("FrmPersonalFileReport",
                                                      [&](FrmPersonalFileReport* w) { w->cmdSave->click(); }));
    EXPECT_EQ(stored().toStdString(), "NNNNNNNNNNNNNNNN");
    forgetPersonalFileReport();
}

// A save the database refuses half-way keeps the stored row whole, says
// why and leaves the window open with the boxes as ticked.
TEST_F(PersonalFile, ARefusedSaveKeepsTheRowAndTheWindow)
{
    savePersonalFileChoice(conn(), {true});
    test::refuseWrites(conn(), "TblPersonalFileReport", "INSERT");
    EXPECT_TRUE(windows->drive<FrmPersonalFileReport>("FrmPersonalFileReport", [&](FrmPersonalFileReport* w) {
        w->show();
        w->chkForm11->click();
        messages->expectContaining("refused by the test");
        w->cmdSave->click();
        messages->verify();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->chkForm11->isChecked());
        w->cmdClose->click();
    }));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TblPersonalFileReport").toInt(), 1);
    EXPECT_EQ(scalar("SELECT BioData FROM TblPersonalFileReport").toString(), "Y");
    EXPECT_EQ(scalar("SELECT Form11 FROM TblPersonalFileReport").toString(), "N");
    forgetPersonalFileReport();
}

// Up to ten ticked items the window answers that it is ready; eleven are
// too many. Close closes.
TEST_F(PersonalFile, SalaryInformationCountsTheTickedItems)
{
    EXPECT_TRUE(windows->drive<FrmSalInformationReport>("FrmSalInformationReport", [&](FrmSalInformationReport* w) {
        ASSERT_EQ(w->items.size(), 45u);
        EXPECT_EQ(w->items[0]->text(), "Paycode");
        EXPECT_EQ(w->items[24]->text(), "Prof. Tax Applicable");
        EXPECT_EQ(w->items[44]->text(), "Deduction10");
        const QString ready = "How are your Please wait for Result I am rady for display your selected result";
        messages->expect(ready, ui::Answer::Ok);
        w->cmdGenerate->click();
        for (int i = 0; i < 10; ++i)
            w->items[size_t(i * 4)]->click();
        // A greyed box does not count.
        w->items[1]->setTristate(true);
        w->items[1]->setCheckState(Qt::PartiallyChecked);
        EXPECT_EQ(w->CountSelectedItems(), 10);
        messages->expect(ready, ui::Answer::Ok);
        w->cmdGenerate->click();
        w->items[43]->click();
        messages->expect("The selected options are more then ten", ui::Answer::Ok);
        w->cmdGenerate->click();
        messages->verify();
        w->cmdClose->click();
        EXPECT_FALSE(w->isVisible());
    }));
}

}  // namespace
