// The text-report viewer through its window, the sort-option dialog, the
// print dialog (into a recording sink and into a real PDF file) and the raw
// road (the bytes handed to the `lp` stand-in).
#include "platform/print/text_print.h"
#include "platform/ui/messages.h"
#include "reports/frm_editor.h"
#include "reports/frm_print.h"
#include "shell/globals.h"
#include "support/file_limit.h"
#include "support/program_test.h"
#include "support/qt_print.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <cerrno>
#include <cstring>

namespace reports {
namespace {

using Kind = test::ScriptedDialogs::Kind;

// Three pages; the blanks around the middle form feed make it a printed page
// break that ends no page of a range.
const QString kThreePages = QStringLiteral("A1\nA2\n\f\nB1\n \f \nB2\n\f\nC1\nC2");

class TextViewerTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        resetTextReportState();
        print::resetPrintState();
        dialogs = test::ScriptedDialogs::install();
        sink = std::make_shared<test::RecordingTextSink>();
        print::setTextPrintSink(sink);
        raw = std::make_shared<test::RecordingRawPrinter>();
        print::setRawPrinter(raw);
        editor = new FrmEditor;
    }
    void TearDown() override
    {
        delete editor.data();
        dialogs->verify();
        dialogs->uninstall();
        print::setTextPrintSink(nullptr);
        print::setRawPrinter(nullptr);
        ProgramTest::TearDown();
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void click(const QString& key) { editor->button(key)->click(); }
    void info(const QString& text, const QString& title = ui::kPayrollTitle)
    {
        messages->expect({text, false, ui::Answer::Ok, title, ui::Icon::Information});
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs;
    std::shared_ptr<test::RecordingTextSink> sink;
    std::shared_ptr<test::RecordingRawPrinter> raw;
    QPointer<FrmEditor> editor;
};

TEST_F(TextViewerTest, OpensAndSavesReportFiles)
{
    // The empty viewer offers "Index"; any text hides it with its separator.
    EXPECT_TRUE(editor->indexButton->isVisible());
    EXPECT_TRUE(editor->indexSeparator->isVisible());
    const QString path = write("jan.srp", "Page 1\r\nline two\r\n");

    dialogs->expect(Kind::OpenFile, std::nullopt);
    click("Open");
    EXPECT_EQ(editor->Edit_Box->toPlainText(), "");
    EXPECT_EQ(editor->StatusPanel1->text(), "");
    EXPECT_EQ(dialogs->asked.back().filter, "Dialmere Reports (*.SRP);;All Files (*.*)");

    dialogs->file(Kind::OpenFile, path);
    click("Open");
    EXPECT_EQ(editor->Edit_Box->toPlainText(), "Page 1\nline two\n");
    EXPECT_EQ(editor->StatusPanel1->text(), "Carrowby Payroll Reports - [" + path.toUpper() + " ]");
    EXPECT_FALSE(editor->indexButton->isVisible());
    EXPECT_FALSE(editor->indexSeparator->isVisible());

    editor->Edit_Box->append("added");
    const QString saved = QDir(folder()).filePath("saved.srp");
    dialogs->file(Kind::SaveFile, saved);
    click("Save");
    // The file's CR LF line ends stay, the added line's too.
    EXPECT_EQ(read(saved), "Page 1\r\nline two\r\n\r\nadded");

    dialogs->file(Kind::OpenFile, QDir(folder()).filePath("gone.srp"));
    messages->expectContaining("gone.srp");
    click("Open");
    EXPECT_EQ(messages->shown().back().title, ui::kPayrollTitle);
    EXPECT_EQ(messages->shown().back().icon, ui::Icon::Information);
    EXPECT_EQ(editor->Edit_Box->toPlainText(), "Page 1\nline two\n\nadded");
}

// A report file keeps its encoding and line ends through Open and Save: a
// file that is not valid UTF-8 is read in the 8-bit code page (Windows-1252:
// 0xE9 is e acute, 0xFC u umlaut, 0x80 the euro sign); a line added is
// written in the file's encoding, or whole in UTF-8 where the code page
// lacks a character of it.
TEST_F(TextViewerTest, ReportFilesKeepTheirEncodingAndLineEnds)
{
    struct Case {
        const char* what;
        QByteArray file;
        QString shown;
        QString added;  // appended as a new line before saving
        QByteArray saved;
    } cases[] = {
        {"code page, CR LF",
         "Jos\xe9 M\xfcller\r\nTotal \x80 5\r\n",
         QString::fromUtf8("José Müller\nTotal € 5\n"),
         {},
         "Jos\xe9 M\xfcller\r\nTotal \x80 5\r\n"},
        {"code page, a line added", "Jos\xe9\r\n", QString::fromUtf8("José\n"), QString::fromUtf8("Zoë"),
         "Jos\xe9\r\n\r\nZo\xeb"},
        {"code page, a character it lacks", "Jos\xe9\n", QString::fromUtf8("José\n"), QString::fromUtf8("₹ 5"),
         "Jos\xc3\xa9\n\n\xe2\x82\xb9 5"},
        {"UTF-8, CR LF",
         "Jos\xc3\xa9 M\xc3\xbcller\r\n",
         QString::fromUtf8("José Müller\n"),
         {},
         "Jos\xc3\xa9 M\xc3\xbcller\r\n"},
        {"UTF-8, LF", "Jos\xc3\xa9\nB\n", QString::fromUtf8("José\nB\n"), {}, "Jos\xc3\xa9\nB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->file(Kind::OpenFile, write("in.srp", c.file));
        click("Open");
        EXPECT_EQ(editor->Edit_Box->toPlainText(), c.shown);
        if (!c.added.isEmpty())
            editor->Edit_Box->append(c.added);
        const QString saved = QDir(folder()).filePath("out.srp");
        dialogs->file(Kind::SaveFile, saved);
        click("Save");
        EXPECT_EQ(read(saved), c.saved);
    }
}

// A save that cannot write the whole report (a full disk, here a limit on
// how far a file may grow; a folder that is not there) says why, naming the
// file and giving the system's reason even when part of the write went
// through, and leaves the earlier file whole with nothing half-written
// beside it.
TEST_F(TextViewerTest, ASaveThatCannotBeWrittenWholeKeepsTheEarlierFile)
{
    const QString saved = QDir(folder()).filePath("register.srp");
    editor->Edit_Box->setPlainText("earlier");
    dialogs->file(Kind::SaveFile, saved);
    click("Save");
    ASSERT_EQ(read(saved), "earlier");

    // 128,000 bytes: 2,000 lines of 63 characters and their line ends.
    editor->Edit_Box->setPlainText(QString(QString(63, u'x') + u'\n').repeated(2000));
    {
        const test::FileSizeLimit limit(64 * 1024);
        dialogs->file(Kind::SaveFile, saved);
        messages->expect("The file " + QDir::toNativeSeparators(saved) +
                         " cannot be written: " + QString::fromLocal8Bit(std::strerror(EFBIG)));
        click("Save");
    }
    messages->verify();
    EXPECT_EQ(read(saved), "earlier");
    EXPECT_EQ(QDir(folder()).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());

    const QString nowhere = QDir(folder()).filePath("no such folder/register.srp");
    dialogs->file(Kind::SaveFile, nowhere);
    messages->expectContaining("The file " + QDir::toNativeSeparators(nowhere) + " cannot be written");
    click("Save");
}

TEST_F(TextViewerTest, FindsAndStylesTheSelection)
{
    editor->Edit_Box->setPlainText("alpha beta gamma beta");
    dialogs->text("beta");
    click("Find");
    EXPECT_EQ(dialogs->asked.back().prompt, "Enter the Text to find. ");
    EXPECT_EQ(dialogs->asked.back().title, "Find");
    EXPECT_EQ(editor->Edit_Box->textCursor().selectedText(), "beta");
    EXPECT_EQ(editor->Edit_Box->textCursor().selectionStart(), 6);
    // Forward from the cursor: the second one next.
    dialogs->text("beta");
    click("Find");
    EXPECT_EQ(editor->Edit_Box->textCursor().selectionStart(), 17);
    dialogs->text("delta");
    click("Find");
    EXPECT_EQ(editor->Edit_Box->textCursor().selectionStart(), 17);
    EXPECT_EQ(editor->Edit_Box->textCursor().selectedText(), "beta");

    click("Bold");
    EXPECT_TRUE(editor->button("Bold")->isChecked());
    EXPECT_EQ(editor->Edit_Box->textCursor().charFormat().fontWeight(), QFont::Bold);
    click("Bold");
    EXPECT_FALSE(editor->button("Bold")->isChecked());
    EXPECT_EQ(editor->Edit_Box->textCursor().charFormat().fontWeight(), QFont::Normal);

    // A cancelled font dialog says so and changes nothing; a cancelled colour
    // dialog changes nothing and says nothing.
    dialogs->expect(Kind::Font, std::nullopt);
    info("No font was chosen.");
    click("Font");
    dialogs->expect(Kind::Colour, std::nullopt);
    click("Color");
    EXPECT_EQ(editor->Edit_Box->textCursor().charFormat().fontWeight(), QFont::Normal);
    ui::DialogAnswer red;
    red.colour = QColor(255, 0, 0);
    dialogs->expect(Kind::Colour, red);
    click("Color");
    EXPECT_EQ(editor->Edit_Box->textCursor().charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST_F(TextViewerTest, CutAndPasteMoveTheSelection)
{
    editor->Edit_Box->setPlainText("one two");
    QTextCursor c = editor->Edit_Box->textCursor();
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    editor->Edit_Box->setTextCursor(c);
    click("Cut");
    EXPECT_EQ(editor->Edit_Box->toPlainText(), "two");
    editor->Edit_Box->moveCursor(QTextCursor::End);
    click("Paste");
    EXPECT_EQ(editor->Edit_Box->toPlainText(), "twoone ");
}

TEST_F(TextViewerTest, TheMainWindowsEditorEntryOpensTheViewer)
{
    delete editor.data();
    shell::g().gvarSelectionWhere = db::Fragment::eq("tblEmployee.PAYCODE", "E01");
    EXPECT_TRUE(windows->drive<FrmEditor>("FrmEditor", [](FrmEditor* viewer) {
        EXPECT_EQ(viewer->windowTitle(), "Report ");
        EXPECT_EQ(viewer->Edit_Box->font().family(), "Courier New");
        EXPECT_EQ(viewer->Edit_Box->font().pointSize(), 9);
        EXPECT_EQ(viewer->Edit_Box->palette().color(QPalette::Base), QColor(192, 192, 255));
        EXPECT_EQ(viewer->Edit_Box->lineWrapMode(), QTextEdit::NoWrap);
        EXPECT_EQ(viewer->button("Print")->toolTip(), "Print   Report");
        EXPECT_EQ(viewer->menuEntry("Dos")->data().toInt(), 91);
        EXPECT_EQ(viewer->menuEntry("Windows")->data().toInt(), 92);
        viewer->button("Exit")->click();
    }));
    EXPECT_TRUE(shell::g().gvarSelectionWhere.sql.isEmpty());
}

TEST_F(TextViewerTest, UnbuiltEntriesAndExit)
{
    info(shell::notBuiltText("Put your remark"));
    click("REMARK");
    info(shell::notBuiltText("Sorting a shown report"));
    editor->menuEntry("DeptName")->trigger();
    EXPECT_EQ(editor->StatusPanel1->text(), "Please Wait - [Refreshing the Report.]");
    EXPECT_EQ(editor->menuEntry("DeptName")->text(), "Department + Name");
    EXPECT_EQ(editor->menuEntry("Cardno")->text(), "Card  Number ");

    // Exit ends the selection the export windows would narrow their next
    // run by.
    shell::g().gvarSelectionWhere = db::Fragment::eq("tblEmployee.PAYCODE", "E01");
    click("Exit");
    EXPECT_TRUE(shell::g().gvarSelectionWhere.sql.isEmpty());
    EXPECT_TRUE(shell::g().gvarSelectionWhere.params.isEmpty());
}

TEST_F(TextViewerTest, SortingOptionWritesItsOrder)
{
    frmSorting sorting;
    EXPECT_TRUE(sorting.optSort[0]->isChecked());
    EXPECT_EQ(sorting.optSort[0]->text(), "Pay Code");
    sorting.optSort[5]->click();  // "Department + Name"
    sorting.cmdOK->click();
    EXPECT_EQ(textReportState().gstrSortOrder, "DepartmentCode,EmpName");
    sorting.optSort[9]->click();  // "Catagory +Paycode"
    sorting.cmdClose->click();
    EXPECT_EQ(textReportState().gstrSortOrder, "DepartmentCode,EmpName");
}

TEST_F(TextViewerTest, PrintDialogPrintsAllOrARangeAtTheBoxSize)
{
    auto* dlg = new FrmPrint(kThreePages, editor);
    EXPECT_EQ(dlg->cmbPrinter->currentText(), "Office Laser");
    EXPECT_EQ(dlg->cmbPrinter->count(), 3);  // two printers and the PDF file
    EXPECT_EQ(dlg->lblType->text(), "Type : Office Laser");
    EXPECT_EQ(dlg->txtFontSize->text(), "08.16");
    EXPECT_EQ(dlg->cmbCopies->count(), 50);
    EXPECT_EQ(dlg->cmbCopies->currentText(), "1");
    EXPECT_TRUE(dlg->optAll->isChecked());
    EXPECT_FALSE(dlg->txtFrom->isVisibleTo(dlg));

    dlg->cmdPrint->click();
    EXPECT_EQ(sink->calls,
              QStringList({"begin", "A1", "A2", "<page>", "B1", "<page>", "B2", "<page>", "C1", "C2", "end"}));
    EXPECT_DOUBLE_EQ(sink->jobs.back().fontSize, 8.16);
    EXPECT_EQ(dlg->lblStatus->text(), "Status :    Printing Over");
    EXPECT_EQ(read(QDir(folder()).filePath("EdBXTmp")), "A1\nA2\n\f\nB1\n \f \nB2\n\f\nC1\nC2\n");

    struct Case {
        QString size, from, to;
        double printedSize;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        // Page 2 alone: its closing form feed makes no blank page after it.
        {"00.00", "0002", "0002", 1, {"begin", "B1", "<page>", "B2", "end"}},
        {"10.50", "0003", "0003", 10.5, {"begin", "C1", "C2", "end"}},
        // An empty From reads as 1, a partly filled To as the last page.
        {"10.50", "", "02", 10.5, {"begin", "A1", "A2", "<page>", "B1", "<page>", "B2", "<page>", "C1", "C2", "end"}},
    };
    for (const Case& c : cases) {
        sink->calls.clear();
        dlg->optRange->click();
        dlg->txtFontSize->setText(c.size);
        dlg->txtFrom->setText(c.from);
        dlg->txtTo->setText(c.to);
        dlg->optLandscape->setChecked(true);
        dlg->cmdPrint->click();
        EXPECT_EQ(sink->calls, c.lines) << c.size.toStdString() << " " << c.from.toStdString();
        EXPECT_DOUBLE_EQ(sink->jobs.back().fontSize, c.printedSize);
        EXPECT_TRUE(sink->jobs.back().landscape);
    }
    EXPECT_EQ(read(QDir(folder()).filePath("TEMPREP.TXT")), "A1\nA2\n\f\nB1\n \f \nB2\n\f\nC1\nC2\n");

    messages->expect({"        Nothing to Abort        ", false, ui::Answer::Ok, "Aborting", {}});
    dlg->cmdAbort->click();
    delete dlg;
}

TEST_F(TextViewerTest, AbortDuringAJobStopsIt)
{
    auto* dlg = new FrmPrint(kThreePages, editor);
    dlg->cmbCopies->setCurrentIndex(1);  // two copies
    sink->onLine = [dlg](int line) {
        if (line == 3)
            dlg->cmdAbort->click();
    };
    dlg->cmdPrint->click();
    EXPECT_EQ(sink->calls, QStringList({"begin", "A1", "A2", "<page>", "B1", "abort"}));
    EXPECT_EQ(dlg->lblStatus->text(), "Status :    Printing Aborted");
    delete dlg;
}

// A second click on Prin&t while a job prints starts no second job on the
// printer the first one holds: the button is disabled until the job ends.
TEST_F(TextViewerTest, PrintIsDisabledWhileAJobPrints)
{
    auto* dlg = new FrmPrint("L1\nL2\nL3", editor);
    std::vector<bool> enabled;
    sink->onLine = [dlg, &enabled](int) {
        enabled.push_back(dlg->cmdPrint->isEnabled());
        dlg->cmdPrint->click();
    };
    dlg->cmdPrint->click();
    EXPECT_EQ(sink->calls, QStringList({"begin", "L1", "L2", "L3", "end"}));
    EXPECT_EQ(enabled, std::vector<bool>({false, false, false}));
    EXPECT_TRUE(dlg->cmdPrint->isEnabled());
    EXPECT_EQ(dlg->lblStatus->text(), "Status :    Printing Over");
    delete dlg;
}

TEST_F(TextViewerTest, PdfFileHoldsOnlyTheRange)
{
    print::setTextPrintSink(nullptr);
    auto* dlg = new FrmPrint("First page text\n\f\nSecond page text\n\f\nThird page text", editor);
    dlg->cmbPrinter->setCurrentIndex(dlg->cmbPrinter->findText(print::kPdfPrinter));
    dlg->optRange->click();
    dlg->txtFrom->setText("0002");
    dlg->txtTo->setText("0002");
    const QString pdf = QDir(folder()).filePath("range.pdf");
    dialogs->file(Kind::SaveFile, pdf);
    dlg->cmdPrint->click();
    delete dlg;
    // One page: the form feed closing page 2 adds no blank one.
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(shown.contains("Second page text")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("First")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Third")) << shown.toStdString();
}

// The print dialog's PDF that cannot be written whole says so and keeps the
// earlier file.
TEST_F(TextViewerTest, APdfThatCannotBeWrittenWholeKeepsTheEarlierFile)
{
    print::setTextPrintSink(nullptr);
    const QString pdf = QDir(folder()).filePath("register.pdf");
    // 100 lines of 61 bytes: the dialog's work files stay within the limit below.
    const QString text = QString("A register line of sixty characters or so, to fill the page\n").repeated(100);
    auto printTo = [&](const QString& file) {
        auto* dlg = new FrmPrint(text, editor);
        dlg->cmbPrinter->setCurrentIndex(dlg->cmbPrinter->findText(print::kPdfPrinter));
        dialogs->file(Kind::SaveFile, file);
        dlg->cmdPrint->click();
        delete dlg;
    };
    printTo(pdf);
    const QByteArray earlier = read(pdf);
    ASSERT_GT(earlier.size(), 8192);
    {
        const test::FileSizeLimit limit(8192);
        messages->expectContaining("The file " + QDir::toNativeSeparators(pdf) + " cannot be written: ");
        printTo(pdf);
    }
    messages->verify();
    EXPECT_EQ(read(pdf), earlier);
    EXPECT_EQ(QDir(folder()).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(TextViewerTest, DosPrintingHandsTheBytesToLp)
{
    editor->Edit_Box->setPlainText(kThreePages);
    const QString tempRep = QDir(folder()).filePath("TempRep.txt");
    struct Case {
        bool range;
        QString from;
        QByteArray job;  // DC2, then each line and CR LF
    };
    const std::vector<Case> cases = {
        {false,
         {},
         "\x12"
         "A1\r\nA2\r\n\f\r\nB1\r\n \f \r\nB2\r\n\f\r\nC1\r\nC2\r\n"},
        // Leaving From copies it into To: pages 2 to 2.
        {true, "0002",
         "\x12"
         "B1\r\n \f \r\nB2\r\n\f\r\n"},
    };
    for (const Case& c : cases) {
        windows->onModal("frmPageSelection", [&](QDialog* d) {
            auto* p = qobject_cast<frmPageSelection*>(d);
            if (c.range) {
                p->optRange->click();
                p->txtFrom->setText(c.from);
                p->txtFrom_Validate();
            }
            p->cmdOk->click();
        });
        editor->menuEntry("Dos")->trigger();
        windows->verify();
        ASSERT_FALSE(raw->runs.empty());
        EXPECT_EQ(raw->runs.back().program, "lp");
        EXPECT_EQ(raw->runs.back().arguments, QStringList({"-o", "raw"}));
        EXPECT_EQ(raw->runs.back().input, c.job);
        EXPECT_EQ(QByteArray("\x12") + read(tempRep), c.job);
    }

    // Cancelled: nothing written, nothing started.
    QFile::remove(tempRep);
    raw->runs.clear();
    windows->onModal("frmPageSelection", [](QDialog* d) { qobject_cast<frmPageSelection*>(d)->cmdCancel->click(); });
    editor->menuEntry("Dos")->trigger();
    EXPECT_TRUE(raw->runs.empty());
    EXPECT_FALSE(QFile::exists(tempRep));

    // The printing system's refusal is shown, not taken for success.
    raw->error = "lp: Error - no default destination available.";
    windows->onModal("frmPageSelection", [](QDialog* d) { qobject_cast<frmPageSelection*>(d)->cmdOk->click(); });
    info("lp: Error - no default destination available.");
    editor->menuEntry("Dos")->trigger();

    // No printer: said before anything is asked or written.
    QFile::remove(tempRep);
    raw->installed = false;
    info("No printer is installed.");
    editor->menuEntry("Dos")->trigger();
    EXPECT_FALSE(QFile::exists(tempRep));
}

}  // namespace
}  // namespace reports
