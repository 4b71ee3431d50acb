// The report control and its outputs: the members and their persistence,
// runs in a row, template lookup, every error of a run, the preview, the
// printer through a stand-in sink and PDF files read back with poppler.
#include "platform/report/errors.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/report_control.h"
#include "report_fixture.h"
#include "support/dbf_files.h"
#include "support/file_limit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

class RecordingSink : public report::PrintSink {
public:
    void print(const report::PageModel& model) override { printed.push_back(model); }
    std::vector<report::PageModel> printed;
};

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString("(%1 failed: %2)").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext's page texts with the blanks of the layout made single.
std::vector<QStringList> pdfPages(const QString& file)
{
    std::vector<QStringList> pages;
    QStringList all = run("pdftotext", {"-layout", file, "-"}).split(u'\f');
    if (!all.isEmpty() && all.last().trimmed().isEmpty())
        all.removeLast();
    for (const QString& page : all) {
        QStringList lines;
        for (const QString& line : page.split(u'\n')) {
            const QString simple = line.simplified();
            if (!simple.isEmpty())
                lines << simple;
        }
        pages.push_back(lines);
    }
    return pages;
}

class ReportOutput : public test::ReportFixture {
protected:
    void SetUp() override
    {
        test::ReportFixture::SetUp();
        if (IsSkipped())
            return;
        sink = std::make_shared<RecordingSink>();
        report::setPrintSink(sink);
        control.setConnection(&conn());
    }
    void TearDown() override
    {
        report::setPrintSink(nullptr);
        test::ReportFixture::TearDown();
    }
    // The path as the report windows write it: folder + "\Reports\" + name.
    QString windowsPath(const QString& name) const { return folder() + "\\Reports\\" + name; }

    report::ReportError runError()
    {
        try {
            control.run();
        } catch (const report::ReportError& e) {
            return e;
        }
        return report::ReportError(0, "no error");
    }

    // "Export PDF" from the open preview, the file's name typed into the
    // dialog's name box as the operator would (who agrees to replace a file
    // already there).
    void exportFromPreview(const QString& name)
    {
        auto* preview = qobject_cast<report::ReportPreview*>(windows->modeless().back().data());
        ASSERT_TRUE(preview);
        windows->onModal("dlgExport", [this, name](QDialog* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(d);
            d->setDirectory(folder());
            d->setOption(QFileDialog::DontConfirmOverwrite);
            auto* box = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(box);
            box->setText(name);
            dialog->accept();
        });
        preview->findChild<QPushButton*>("cmdExport")->click();
    }

    // April's register shown in the preview and exported from it.
    void previewAndExportRegister(const QString& name)
    {
        control.setReportFileName(windowsPath("register.rpt"));
        control.setSelectionFormula(april());
        control.run();
        ASSERT_EQ(windows->modeless().size(), 1u);
        exportFromPreview(name);
    }

    std::shared_ptr<RecordingSink> sink;
    report::ReportControl control;
};

TEST_F(ReportOutput, SettingsPersistUntilResetAndResetKeepsTheConnection)
{
    control.setReportFileName(windowsPath("slots.rpt"));
    control.setSelectionFormula(april());
    control.setFormulas(0, "Rendal='First'");
    control.setFormulas(20, "hbank='SBI'");
    control.setSortFields(2, "+{rpt_pay.PAYCODE}");
    control.setDestination(report::kToPrinter);
    control.setWindowState(report::kWindowMaximised);
    control.setTableMap({{"rpt_pay", "rpt_pay"}});
    control.setAction(1);
    control.setAction(1);  // the same settings again
    ASSERT_EQ(sink->printed.size(), 2u);
    for (const auto& model : sink->printed) {
        const QStringList lines = report::pageLines(model.pages[0]);
        EXPECT_EQ(lines[0], "Rendal:First");
        EXPECT_EQ(lines[1], "hbank:SBI");
    }
    EXPECT_EQ(control.reportFileName(), windowsPath("slots.rpt"));  // readable back

    control.reset();
    EXPECT_EQ(control.reportFileName(), "");
    EXPECT_EQ(control.selectionFormula(), "");
    EXPECT_EQ(control.formulas(0), "");
    EXPECT_EQ(control.formulas(20), "");
    EXPECT_EQ(control.sortFields(2), "");
    EXPECT_EQ(control.destination(), report::kToWindow);
    EXPECT_EQ(control.windowState(), report::kWindowNormal);
    EXPECT_EQ(control.connection(), &conn());
    EXPECT_EQ(control.tableMap().size(), 1u);
    EXPECT_THROW(control.setFormulas(21, "x=1"), report::ReportError);
    EXPECT_THROW(control.setSortFields(3, "+{a.b}"), report::ReportError);
}

TEST_F(ReportOutput, FourChallanCopiesComeOutInOrder)
{
    control.setReportFileName(windowsPath("slots.rpt"));
    control.setDestination(report::kToPrinter);
    const QStringList copies = {"(QUARDUPLICATE)", "(TRIPLICATE)", "(DUPLICATE)", "(ORIGINAL)"};
    for (const QString& copy : copies) {
        control.setFormulas(0, "Rendal='" + copy + "'");
        control.run();
    }
    ASSERT_EQ(sink->printed.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(report::pageLines(sink->printed[size_t(i)].pages[0]).first(), "Rendal:" + copies[i]);
}

TEST_F(ReportOutput, TemplatesAreFoundWhateverTheCaseAndSeparators)
{
    // The program folder holds the real slip; this one needs no function of
    // a later subsystem.
    QFile::remove(reportFile("salaryslip.rpt"));
    ASSERT_TRUE(QFile::copy(reportFile("slots.rpt"), reportFile("salaryslip.rpt")));
    control.setDestination(report::kToPrinter);
    for (const QString& path : {windowsPath("SalarySlip.rpt"), folder() + "\\REPORTS\\\\salaryslip.RPT",
                                folder() + "/reports//SALARYSLIP.rpt"}) {
        control.setReportFileName(path);
        EXPECT_NO_THROW(control.run()) << path.toStdString();
    }
    EXPECT_EQ(sink->printed.size(), 3u);
}

TEST_F(ReportOutput, EveryFailureIsOneErrorWithNumberAndDescription)
{
    control.setDestination(report::kToPrinter);
    report::ReportError e = runError();
    EXPECT_EQ(e.number(), report::kNoTemplate);
    EXPECT_EQ(e.description(), "No report template is set.");

    control.setReportFileName(windowsPath("nosuch.rpt"));
    e = runError();
    EXPECT_EQ(e.number(), report::kTemplateNotFound);
    EXPECT_TRUE(e.description().contains("nosuch.rpt"));

    QFile bad(reportFile("bad.rpt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<report>\n<data table=\"rpt_pay\"/>\n<detail><text value=\"{rpt_pay.BASIC} +\"/></detail>\n</report>\n");
    bad.close();
    control.setReportFileName(windowsPath("bad.rpt"));
    e = runError();
    EXPECT_EQ(e.number(), report::kTemplateInvalid);
    EXPECT_TRUE(e.description().startsWith("bad.rpt:3:")) << e.description().toStdString();

    control.setReportFileName(windowsPath("slots.rpt"));
    control.setFormulas(3, "Rendl='typo'");
    e = runError();
    EXPECT_EQ(e.number(), report::kUnknownFormulaField);
    EXPECT_TRUE(e.description().contains("Rendl"));
    control.setFormulas(3, "");

    control.setSelectionFormula("{rpt_pay.PAYCODE} like 'E%'");
    e = runError();
    EXPECT_EQ(e.number(), report::kSelectionInvalid);
    EXPECT_TRUE(e.description().contains("character 19")) << e.description().toStdString();

    // The database's own text reaches the box: SQLite refuses more values
    // than it can bind, PostgreSQL a text that is no date.
    if (conn().backend() == db::Backend::SQLite) {
        QStringList many;
        for (int i = 0; i < 1500; ++i)
            many << QString("{rpt_pay.PAYCODE} = '%1'").arg(i);
        control.setSelectionFormula(many.join(" or "));
    } else {
        control.setSelectionFormula("{rpt_pay.MON_YEAR} = 'April'");
    }
    e = runError();
    EXPECT_EQ(e.number(), report::kDatabaseFailed);
    EXPECT_TRUE(e.description().contains(conn().backend() == db::Backend::SQLite ? "too large" : "date"))
        << e.description().toStdString();
    EXPECT_TRUE(sink->printed.empty());  // nothing printed by any failed run

    control.setSelectionFormula("");
    control.setConnection(nullptr);
    EXPECT_EQ(runError().number(), report::kDatabaseFailed);
}

TEST_F(ReportOutput, NoPrinterIsAnError)
{
    if (report::printerInstalled())
        GTEST_SKIP() << "this machine has a printer";
    report::setPrintSink(nullptr);
    control.setReportFileName(windowsPath("slots.rpt"));
    control.setDestination(report::kToPrinter);
    const report::ReportError e = runError();
    EXPECT_EQ(e.number(), report::kNoPrinter);
    EXPECT_EQ(e.description(), "No printer is installed.");
}

TEST_F(ReportOutput, APreviewKeepsItsPagesWhenTheNextRunRefillsTheTables)
{
    control.setReportFileName(windowsPath("register.rpt"));
    control.setSelectionFormula(april());
    control.setSortFields(0, "+{rpt_emp.PAYCODE}");
    control.setWindowState(report::kWindowMaximised);
    control.run();
    ASSERT_EQ(windows->modeless().size(), 1u);
    auto* first = qobject_cast<report::ReportPreview*>(windows->modeless()[0].data());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isMaximized());
    // Navigation by keys and buttons.
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    QTest::keyClick(first, Qt::Key_PageDown);
    EXPECT_EQ(first->currentPage(), 1);
    QTest::keyClick(first, Qt::Key_End);
    EXPECT_EQ(first->currentPage(), 3);
    QTest::keyClick(first, Qt::Key_PageDown);
    EXPECT_EQ(first->currentPage(), 3);
    QTest::keyClick(first, Qt::Key_Home);
    EXPECT_EQ(first->currentPage(), 0);
    first->findChild<QPushButton*>("cmdNext")->click();
    EXPECT_EQ(first->currentPage(), 1);
    first->findChild<QSpinBox*>("txtPage")->setValue(3);
    EXPECT_EQ(first->currentPage(), 2);

    const QStringList before = report::pageLines(first->model().pages[3]);

    conn().execute("DELETE FROM rpt_pay WHERE PAYCODE <> ?", {"E01"});
    control.run();
    ASSERT_EQ(windows->modeless().size(), 2u);
    auto* second = qobject_cast<report::ReportPreview*>(windows->modeless()[1].data());
    EXPECT_EQ(second->pageCount(), 1);
    ASSERT_EQ(first->pageCount(), 4);
    EXPECT_EQ(report::pageLines(first->model().pages[3]), before);

    first->setZoom(200);
    EXPECT_NEAR(first->scale(), first->logicalDpiX() / 25.4 * 2, 1e-9);
}

TEST_F(ReportOutput, PdfHoldsThePagesOfTheModel)
{
    const QString file = folder() + "/register.pdf";
    control.setReportFileName(windowsPath("register.rpt"));
    control.setSelectionFormula(april());
    control.setSortFields(0, "+{rpt_emp.PAYCODE}");
    control.setDestination(report::kToFile);
    control.setPrintFileName(file);
    control.run();
    EXPECT_TRUE(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+4\\n")));
    // The page of 100 x 60 mm is 283.46 x 170.08 points (whole points in the file).
    EXPECT_TRUE(run("pdfinfo", {file}).contains(QRegularExpression("Page size:\\s+283(\\.\\d+)? x 170(\\.\\d+)? pts")))
        << run("pdfinfo", {file}).toStdString();
    const auto model = control.lastPages();
    const auto pages = pdfPages(file);
    ASSERT_EQ(pages.size(), model->pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], report::pageLines(model->pages[i])) << "page " << i + 1;
}

TEST_F(ReportOutput, ThePreviewExportsItsPagesToPdf)
{
    const QString file = folder() + "/exported.pdf";
    ASSERT_NO_FATAL_FAILURE(previewAndExportRegister("exported.pdf"));
    EXPECT_TRUE(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+4\\n")));
}

// An export that cannot be written whole (a full disk, here a limit on how
// far a file may grow; a folder that is not there) says so, naming the file,
// and leaves the earlier PDF as it was with nothing half-written beside it.
TEST_F(ReportOutput, AnExportThatCannotBeWrittenWholeKeepsTheEarlierFile)
{
    const QString file = folder() + "/exported.pdf";
    ASSERT_NO_FATAL_FAILURE(previewAndExportRegister("exported.pdf"));
    const QByteArray earlier = test::readFile(file);
    ASSERT_GT(earlier.size(), 8192);
    {
        const test::FileSizeLimit limit(4096);
        messages->expectContaining("The file " + QDir::toNativeSeparators(file) + " cannot be written: ");
        exportFromPreview("exported.pdf");
    }
    messages->verify();
    EXPECT_EQ(test::readFile(file), earlier);
    EXPECT_EQ(QDir(folder()).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());

    const QString nowhere = folder() + "/no such folder/register.pdf";
    try {
        report::writePdf(*control.lastPages(), nowhere);
        ADD_FAILURE() << "wrote " << nowhere.toStdString();
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.description().startsWith("The file " + QDir::toNativeSeparators(nowhere) + " cannot be written"))
            << e.description().toStdString();
    }
}

// A register of 40 pages, 45 lines each, under a company's logo: some
// 150 kB as a PDF. Its writer hands the file many small pieces and the
// logo's picture in one large piece, and a limit meets one of them midway.
report::PageModel fortyPages()
{
    report::PageModel model;
    model.title = "forty pages";
    model.pages.resize(40);
    report::PageItem logo;
    logo.kind = report::PageItem::Kind::Image;
    logo.rect = QRectF(170, 2, 30, 7);
    logo.image = QImage(128, 128, QImage::Format_RGB32);
    QRandomGenerator grain(63);  // a photograph's grain: it does not compress
    for (int y = 0; y < logo.image.height(); ++y)
        for (int x = 0; x < logo.image.width(); ++x)
            logo.image.setPixel(x, y, grain.generate() & 0xFFFFFF);
    model.pages[0].items.push_back(logo);
    for (size_t p = 0; p < model.pages.size(); ++p)
        for (int l = 0; l < 45; ++l) {
            report::PageItem item;
            item.rect = QRectF(10, 10 + l * 6, 190, 5);
            item.text = QString("%1 E%2 Employee of page %3 line %4 %5.00")
                            .arg(l + 1, 3)
                            .arg(p * 45 + l, 5, 10, QChar('0'))
                            .arg(p + 1)
                            .arg(l + 1)
                            .arg(10000 + 37 * (p * 45 + l));
            item.font = "DejaVu Sans";
            item.size = 8;
            model.pages[p].items.push_back(item);
        }
    return model;
}

// What a PDF that could not be written whole must leave: the error names the
// file and the system's reason, the earlier PDF is as it was, and nothing
// half-written lies beside it.
void expectRefused(const report::PageModel& model, const QString& file, int reason)
{
    const QByteArray earlier = test::readFile(file);
    try {
        report::writePdf(model, file);
        ADD_FAILURE() << "written whole: " << QFileInfo(file).size() << " bytes";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.description(), "The file " + QDir::toNativeSeparators(file) +
                                       " cannot be written: " + QString::fromLocal8Bit(std::strerror(reason)));
    }
    EXPECT_EQ(test::readFile(file), earlier);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());
}

// The PDF of a long report written under a limit on how far a file may grow,
// a limit met at the start, inside the writer's buffer, and well into the
// file: each is refused as "File too large", not put in place cut.
TEST_F(ReportOutput, ALongReportCutShortByAFileSizeLimitIsRefused)
{
    const report::PageModel model = fortyPages();
    const QString file = folder() + "/register.pdf";
    report::writePdf(model, file);
    ASSERT_GT(QFileInfo(file).size(), 80000);
    for (const rlim_t limit : {2048, 4096, 8192, 20000, 65536}) {
        SCOPED_TRACE(limit);
        const test::FileSizeLimit limited(limit);
        expectRefused(model, file, EFBIG);
    }
    report::writePdf(model, file);  // and whole again once there is room
    EXPECT_TRUE(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+40\\n")));
}

// The same on a disk with a few kilobytes left: "No space left on device".
TEST_F(ReportOutput, ALongReportCutShortByAFullDiskIsRefused)
{
    const report::PageModel model = fortyPages();
    test::SmallDisk disk(folder() + "/disk", 1024 * 1024);
    if (!disk.made())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString file = disk.path("register.pdf");
    report::writePdf(model, file);
    for (const qint64 room : {4096, 8192, 65536}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(disk.fill(room));
        expectRefused(model, file, ENOSPC);
    }
}

TEST_F(ReportOutput, DevanagariIsWrittenWithADevanagariFont)
{
    const QString file = folder() + "/slip.pdf";
    control.setReportFileName(windowsPath("pictures.rpt"));
    control.setSelectionFormula(april());
    control.setDestination(report::kToFile);
    control.setPrintFileName(file);
    control.run();
    EXPECT_EQ(report::pageLines(control.lastPages()->pages[0]).first(), QString::fromUtf8("वेतन पर्ची"));
    EXPECT_TRUE(run("pdffonts", {file}).contains("NotoSansDevanagari")) << run("pdffonts", {file}).toStdString();
    // The conjunct र्च comes back whole from the text layer.
    EXPECT_EQ(pdfPages(file).at(0).value(0).toStdString(), "वेतन पर्ची");
}

// A page of the Hindi slip's words: conjuncts (कर्मचारी, शुद्ध), vowel signs
// drawn before their consonant (विभाग, निधि), Hindi and English on one
// line, in every alignment and in bold.
report::PageModel hindiPage()
{
    struct Line {
        const char* text;
        int align;
        bool bold;
    } lines[] = {
        {"कर्मचारी का नाम Priya D'Souza", Qt::AlignLeft, false},
        {"वेतन पर्ची - Salary Slip For the Month of June 2021", Qt::AlignHCenter, true},
        {"शुद्ध देय वेतन", Qt::AlignRight, true},
        {"विभाग भविष्य निधि कर्मचारी राज्य बीमा", Qt::AlignLeft, false},
        {"महंगाई भत्ता मकान किराया भत्ता 6,000.00", Qt::AlignRight, false},
        {"Gross Earnings 28,100.00", Qt::AlignLeft, false},
    };
    report::PageModel model;
    model.title = "hindi";
    model.pages.resize(1);
    double y = 10;
    for (const Line& l : lines) {
        report::PageItem item;
        item.rect = QRectF(10, y, 190, 6);
        item.text = QString::fromUtf8(l.text);
        item.font = "Noto Sans Devanagari";
        item.size = 10;
        item.bold = l.bold;
        item.align = l.align;
        model.pages[0].items.push_back(item);
        y += 8;
    }
    return model;
}

TEST_F(ReportOutput, APdfsTextLayerReadsAsThePageShowsIt)
{
    const QString file = folder() + "/hindi.pdf";
    const report::PageModel model = hindiPage();
    report::writePdf(model, file);
    const auto pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].join('\n').toStdString(), report::pageLines(model.pages[0]).join('\n').toStdString());
}

// Texts land where QPainter::drawText puts them with the same flags: the
// page painter lays text out itself so that a PDF can carry its characters.
TEST_F(ReportOutput, TextIsPaintedAsDrawTextPaintsIt)
{
    struct Case {
        const char* text;
        double width;
        int align;
        bool wrap;
    } cases[] = {
        {"कर्मचारी का नाम", 40, Qt::AlignLeft, false},
        {"वेतन पर्ची - Salary Slip For the Month of June 2021", 150, Qt::AlignHCenter, false},
        {"24,800.00", 30, Qt::AlignRight, false},
        {"Twenty Four Thousand Eight Hundred Only", 30, Qt::AlignLeft, true},  // three lines
        {"महंगाई भत्ता मकान किराया भत्ता", 20, Qt::AlignRight, true},
        {"Employee with a name longer than the box", 20, Qt::AlignLeft, false},  // cut at the box
        {"first\nsecond", 40, Qt::AlignLeft, false},                             // a line break
    };
    const double dotsPerMm = 8;
    for (const Case& c : cases) {
        report::PageItem item;
        item.rect = QRectF(5, 5, c.width, 20);
        item.text = QString::fromUtf8(c.text);
        item.font = "Noto Sans Devanagari";
        item.size = 9;
        item.align = c.align;
        item.wrap = c.wrap;
        report::Page page;
        page.items.push_back(item);

        QImage painted(int(200 * dotsPerMm), int(40 * dotsPerMm), QImage::Format_ARGB32);
        painted.fill(Qt::white);
        QImage expected = painted;
        {
            QPainter p(&painted);
            report::paintPage(p, page, dotsPerMm);
        }
        {
            QPainter p(&expected);
            QFont font(item.font);
            font.setPointSizeF(item.size);
            p.setFont(font);
            const QRectF r(item.rect.x() * dotsPerMm, item.rect.y() * dotsPerMm, item.rect.width() * dotsPerMm,
                           item.rect.height() * dotsPerMm);
            p.drawText(r, c.align | Qt::AlignTop | (c.wrap ? Qt::TextWordWrap : 0), item.text);
        }
        EXPECT_TRUE(painted == expected) << c.text;
    }
}

}  // namespace
