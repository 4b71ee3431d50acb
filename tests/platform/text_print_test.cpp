// The text-printing road without windows: the page-range copy, the print loop
// into a recording sink, and the runner that hands raw jobs to `lp`.
#include "platform/print/text_print.h"
#include "support/dbf_files.h"
#include "support/file_limit.h"
#include "support/program_test.h"
#include "support/qt_print.h"
#include "support/recording_printers.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

const QString FF = QStringLiteral("\f");

// Three pages: page 1 ends at line 3, page 2 at line 7; line 5 holds blanks
// around a form feed, which breaks the printed page but ends no range page.
const QStringList kThreePages = {"A1", "A2", FF, "B1", " \f ", "B2", FF, "C1", "C2"};

struct RangeCase {
    int from, to;
    QStringList expected;
    const char* why;
};

TEST(TextPrintRange, CopiesPagesAsTheLoopReadsThem)
{
    const std::vector<RangeCase> cases = {
        {2, 2, {"B1", " \f ", "B2", FF}, "page 2 only, closed by its form-feed line"},
        {1, 1, {"A1", "A2", FF}, "from 1 starts at the first line"},
        {0, 1, {"A1", "A2", FF}, "from 0 also starts at the first line"},
        {3, 3, {"C1", "C2"}, "the last page has no form feed after it"},
        {2, 3, {"B1", " \f ", "B2", FF, "C1", "C2"}, "two pages"},
        {2, 0, {"B1", " \f ", "B2", FF, "C1", "C2"}, "to two below from is never reached: runs to the end"},
        {2, 1, {"B1"}, "to one below from: the counter already equals it after the first line"},
        {4, 4, {}, "a page past the end: the skip reads the last line and stops"},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(print::copyPageRange(kThreePages, c.from, c.to), c.expected) << c.why;
    EXPECT_EQ(print::pageCount(kThreePages), 3);
}

TEST(TextPrintRange, LinesOfAText)
{
    EXPECT_EQ(print::textLines("a\r\nb\n"), QStringList({"a", "b"}));
    EXPECT_EQ(print::textLines("a\n\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(print::textLines(""), QStringList());
}

TEST(TextPrintRange, StripAmpersand)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"&Append", "Append"}, {"Prin&t", "Print"}, {"A && B", "A  B"}, {"plain", "plain"}, {"", ""}};
    for (const auto& [in, out] : cases) {
        QString s = in;
        print::StripAmpersand(s);
        EXPECT_EQ(s, out) << in.toStdString();
    }
}

class TextPrintLoop : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        print::resetPrintState();
        sink = std::make_shared<test::RecordingTextSink>();
        print::setTextPrintSink(sink);
    }
    void TearDown() override
    {
        print::setTextPrintSink(nullptr);
        ProgramTest::TearDown();
    }
    QString file(const QStringList& lines)
    {
        const QString path = QDir(folder()).filePath("job.txt");
        print::writeLines(path, lines);
        return path;
    }
    void run(const QStringList& lines, int copies)
    {
        print::PrintTextFile(file(lines), job, copies, [this](const QString& status, bool) { statuses << status; });
    }

    std::shared_ptr<test::RecordingTextSink> sink;
    print::TextJob job;
    QStringList statuses;
};

TEST_F(TextPrintLoop, EveryFormFeedLineBreaksThePage)
{
    run(kThreePages, 1);
    // " \f " trimmed is a form feed too, so it breaks the printed page.
    EXPECT_EQ(sink->calls,
              QStringList({"begin", "A1", "A2", "<page>", "B1", "<page>", "B2", "<page>", "C1", "C2", "end"}));
    EXPECT_EQ(statuses, QStringList({"Status : Printing...", "Status :    Printing Over"}));
    EXPECT_FALSE(print::printState().gbPrintJobActive);
}

TEST_F(TextPrintLoop, CopiesFollowEachOtherWithoutABreak)
{
    run({"X1", "X2"}, 2);
    EXPECT_EQ(sink->calls, QStringList({"begin", "X1", "X2", "X1", "X2", "end"}));
}

// A form feed breaks the page only for a line after it: at the text's end it
// adds no blank page, yet still parts two copies; two in a row keep the
// blank page between them.
TEST_F(TextPrintLoop, APageBreakIsMadeForTheLineAfterIt)
{
    const struct {
        QStringList lines;
        int copies;
        QStringList calls;
    } cases[] = {
        {{"B1", "B2", "\f"}, 1, {"begin", "B1", "B2", "end"}},
        {{"B1", "\f"}, 2, {"begin", "B1", "<page>", "B1", "end"}},
        {{"X", "\f", " \f ", "Y", "\f"}, 1, {"begin", "X", "<page>", "<page>", "Y", "end"}},
    };
    for (const auto& c : cases) {
        sink->calls.clear();
        run(c.lines, c.copies);
        EXPECT_EQ(sink->calls, c.calls) << c.lines.join('|').toStdString();
    }
}

// A job started while one prints is refused; the running one goes on.
TEST_F(TextPrintLoop, ASecondJobIsRefusedWhileOnePrints)
{
    const QString second = QDir(folder()).filePath("second.txt");
    print::writeLines(second, {"S1"});
    bool refused = false;
    sink->onLine = [&](int line) {
        if (line == 1) {
            try {
                print::PrintTextFile(second, job, 1);
            } catch (const std::runtime_error&) {
                refused = true;
            }
        }
    };
    run({"L1", "L2"}, 1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(sink->calls, QStringList({"begin", "L1", "L2", "end"}));
    EXPECT_FALSE(print::printState().gbPrintJobActive);
}

TEST_F(TextPrintLoop, AbortStopsBeforeTheNextLineAndDropsTheJob)
{
    // What Abort does while the loop lets events through after a line.
    sink->onLine = [](int line) {
        if (line == 3)
            print::printState().gbPrintContinue = false;
    };
    run({"L1", "L2", "L3", "L4", "L5"}, 2);
    EXPECT_EQ(sink->calls, QStringList({"begin", "L1", "L2", "L3", "abort"}));
    EXPECT_EQ(statuses.last(), "Status :    Printing Aborted");
    EXPECT_FALSE(print::printState().gbPrintJobActive);
}

TEST_F(TextPrintLoop, AMissingFileFailsWithoutAJob)
{
    EXPECT_THROW(print::PrintTextFile(QDir(folder()).filePath("none.txt"), job, 1), std::runtime_error);
    EXPECT_FALSE(print::printState().gbPrintJobActive);
    EXPECT_FALSE(sink->calls.contains("end"));
}

// Writers of whole files cut short by a limit: the print work file
// (writeLines) and a text printed to a PDF file, each 40 pages long. Either
// is refused with the system's reason, naming the file, and leaves the
// earlier file as it was with nothing half-written beside it.
class TextFilesCutShort : public TextPrintLoop {
protected:
    static QStringList fortyPages()
    {
        QStringList lines;
        for (int p = 1; p <= 40; ++p) {
            for (int l = 1; l <= 50; ++l)
                lines << QString("%1|E%2|Employee of page %3|%4.00|")
                             .arg(l, 5)
                             .arg(p * 100 + l, 6, 10, QChar('0'))
                             .arg(p, -20)
                             .arg(10000 + 37 * l, 10);
            lines << FF;
        }
        return lines;
    }

    // The file's writers, each putting its file in place or throwing.
    struct Writer {
        const char* name;
        std::function<void(TextFilesCutShort&, const QString& file)> write;
    };
    std::vector<Writer> writers()
    {
        return {
            {"writeLines", [](TextFilesCutShort&, const QString& file) { print::writeLines(file, fortyPages()); }},
            {"text printed to a PDF file",
             [](TextFilesCutShort& t, const QString& file) {
                 print::setTextPrintSink(nullptr);  // the program's own printing
                 t.job.printer = print::kPdfPrinter;
                 t.job.pdfFile = file;
                 print::PrintTextFile(t.source, t.job, 1);
             }},
        };
    }

    void SetUp() override
    {
        TextPrintLoop::SetUp();
        source = QDir(folder()).filePath("register.txt");
        print::writeLines(source, fortyPages());
    }

    void expectRefused(const Writer& w, const QString& file, int reason)
    {
        const QByteArray earlier = test::readFile(file);
        try {
            w.write(*this, file);
            ADD_FAILURE() << "written whole: " << test::readFile(file).size() << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), ("The file " + QDir::toNativeSeparators(file) +
                                              " cannot be written: " + QString::fromLocal8Bit(std::strerror(reason)))
                                                 .toStdString());
        }
        EXPECT_EQ(test::readFile(file), earlier);
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_FALSE(print::printState().gbPrintJobActive);
    }

    QString source;
};

TEST_F(TextFilesCutShort, ByAFileSizeLimit)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString file = QDir(folder()).filePath("earlier.out");
        w.write(*this, file);
        ASSERT_GT(test::readFile(file).size(), 70000);
        for (const rlim_t limit : {2048, 8192, 20000, 65536}) {
            SCOPED_TRACE(limit);
            const test::FileSizeLimit limited(limit);
            expectRefused(w, file, EFBIG);
        }
    }
}

TEST_F(TextFilesCutShort, ByAFullDisk)
{
    test::SmallDisk disk(QDir(folder()).filePath("disk"), 1024 * 1024);
    if (!disk.made())
        GTEST_SKIP() << disk.whyNot().toStdString();
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString file = disk.path("earlier.out");
        QFile::remove(disk.path("filler"));
        w.write(*this, file);
        for (const qint64 room : {4096, 65536}) {
            SCOPED_TRACE(room);
            ASSERT_TRUE(disk.fill(room));
            expectRefused(w, file, ENOSPC);
        }
    }
}

// The default runner starts its program with an argument list and reads its
// exit: /bin/cat stands for a program that queues the job.
TEST(RawPrinting, TheRunnerWaitsForTheProgramAndReportsItsFailure)
{
    print::setRawPrinter(nullptr);
    print::RawPrinter& lp = print::rawPrinter();
    EXPECT_EQ(lp.run("cat", {}, "job"), QString());
    EXPECT_FALSE(lp.run("false", {}, "job").isEmpty());
    EXPECT_TRUE(lp.run("/no/such/lp", {}, "job").contains("could not be started"));
    // The printer name never reaches the command: the job comes on standard
    // input and goes to the default printer.
    EXPECT_EQ(print::lpArguments(), QStringList({"-o", "raw"}));
}

}  // namespace
