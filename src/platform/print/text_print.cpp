/*
 * Prints a text file line by line on a printer or into a PDF, feeds raw bytes to another program,
 * and reads, writes, counts and cuts lists of lines in which a lone form feed ends a page.
 * PrintTextFile reads the file whole and then drives the current sink: begin, then line and
 * newPage, then end or abort. The sink, the raw printer and the print state live in function
 * statics shared by the whole process, without a lock. Errors of the safe save leave here as plain
 * runtime errors with the same text.
 */
#include "platform/print/text_print.h"

#include "platform/files/safe_save.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <stdexcept>

namespace print {

namespace {

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

// Blanks only: QString::trimmed() would take the form feed too.
QString trimBlanks(const QString& s)
{
    // b and e bound the half-open range that stays: two blanks, a form feed and a blank give b = 2
    // and e = 3, so the form feed alone is returned. A text of blanks gives an empty one.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Draws each line at y_, in the device's own pixels, and owns the device for one job. begin() may
// throw with the job half set up, so its caller must call abort() after a failure; abort() is also
// harmless when nothing was begun.
class PainterSink : public TextPrintSink {
public:
    QStringList printers() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }

    void begin(const TextJob& job) override
    {
        // A job left over from an earlier begin() is dropped first, its PDF with it, so that two
        // jobs never share these members.
        drop();
        QPagedPaintDevice* device = nullptr;
        if (job.printer == kPdfPrinter) {
            // Written through the safe save: the page a PDF printer has, on
            // a writer whose every byte is checked before the file replaces
            // an earlier one.
            const QPageLayout page = QPrinter(QPrinter::HighResolution).pageLayout();
            try {
                pdf_ = std::make_unique<files::SafeSave>(job.pdfFile);
            } catch (const files::Error& e) {
                throw failure(e.text());
            }
            writer_ = std::make_unique<QPdfWriter>(&pdf_->device());
            writer_->setResolution(kPdfResolution);
            writer_->setPageLayout(page);
            // Set after the page layout, which carries an orientation of its own and would
            // overwrite this one.
            writer_->setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            device = writer_.get();
            resolution_ = kPdfResolution;
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(job.printer);
            if (info.isNull())
                throw failure(kNoPrinter);
            printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            printer_->setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            printer_->setColorMode(job.colour ? QPrinter::Color : QPrinter::GrayScale);
            device = printer_.get();
            resolution_ = printer_->resolution();
        }
        device_ = device;
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device))
            throw failure(QStringLiteral("The printer %1 could not be opened.").arg(job.printer));
        QFont font(QStringLiteral("Courier New"));
        // Where Courier New is not installed, the hint asks for another typewriter face, so that
        // columns lined up with blanks have a chance to stay so.
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSizeF(job.fontSize);
        painter_->setFont(font);
        // Measured for this device, so the line height is in the same pixels as y_ and the page
        // height that line() compares it with.
        const QFontMetricsF metrics(painter_->font(), device);
        lineHeight_ = metrics.lineSpacing();
        ascent_ = metrics.ascent();
        y_ = 0;
    }

    void line(const QString& text) override
    {
        // A line that would pass the page's bottom goes to the next page.
        if (y_ > 0 && y_ + lineHeight_ > device_->pageLayout().paintRectPixels(resolution_).height())
            newPage();
        // drawText() takes the baseline, not the top of the line, hence the ascent. On a page 1000
        // high with lines of 300, three lines start at 0, 300 and 600; a fourth would end at 1200
        // and goes to the next page. A line taller than the page is still drawn, since at y_ = 0
        // no break is made.
        painter_->drawText(QPointF(0, y_ + ascent_), text);
        y_ += lineHeight_;
    }

    void newPage() override
    {
        if (!device_->newPage()) {
            // A PDF's page is refused when its file could not take the last
            // one: the system's reason is the one to give.
            if (pdf_)
                abandonPdf(QStringLiteral("the PDF could not be drawn."));
            throw failure(QStringLiteral("The printer refused a new page."));
        }
        y_ = 0;
    }

    void end() override
    {
        // Ending the painter finishes the document, so it comes before its device is destroyed,
        // and the writer goes before commit() closes the device it writes to.
        const bool drawn = !painter_ || painter_->end();
        painter_.reset();
        writer_.reset();
        printer_.reset();
        device_ = nullptr;
        if (!pdf_)
            return;
        if (!drawn)
            abandonPdf(QStringLiteral("the PDF could not be drawn."));
        // Moved out of the member, so that pdf_ is empty whether or not commit() throws, and the
        // abort() that follows a failure finds nothing left to drop.
        const std::unique_ptr<files::SafeSave> pdf = std::move(pdf_);
        try {
            pdf->commit();
        } catch (const files::Error& e) {
            throw failure(e.text());
        }
    }

    void abort() override
    {
        // The printer is told to abort while the painter is still active; drop() alone would end
        // the painter, which finishes the job normally.
        if (printer_)
            printer_->abort();
        drop();
    }

private:
    static constexpr int kPdfResolution = 1200;  // what a high-resolution PDF printer draws at

    // Drops the PDF and throws its failure: the system's reason, or `why`.
    [[noreturn]] void abandonPdf(const QString& why)
    {
        // The painter and the writer let go of the file's device first.
        painter_.reset();
        writer_.reset();
        device_ = nullptr;
        // The local owner keeps the save alive through abandon(), which always throws, and leaves
        // pdf_ empty for a later drop().
        const std::unique_ptr<files::SafeSave> pdf = std::move(pdf_);
        try {
            pdf->abandon(why);
        } catch (const files::Error& e) {
            throw failure(e.text());
        }
    }

    // Ends the job without sending it: a PDF not yet in place is removed.
    void drop()
    {
        // The order matters: the painter draws on the writer or the printer, and the writer writes
        // to the device inside pdf_, so each user goes before what it uses.
        painter_.reset();
        writer_.reset();
        printer_.reset();
        pdf_.reset();
        device_ = nullptr;
    }

    // Members are destroyed in reverse order, so the painter goes before the writer, and the
    // writer before the save whose device it uses. Keep this order when adding a member.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<files::SafeSave> pdf_;
    std::unique_ptr<QPdfWriter> writer_;
    QPagedPaintDevice* device_ = nullptr;
    int resolution_ = 0;
    std::unique_ptr<QPainter> painter_;
    double lineHeight_ = 0;
    double ascent_ = 0;
    double y_ = 0;
};

class LpPrinter : public RawPrinter {
public:
    bool printerInstalled() override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

    // Returns an empty text on success, otherwise the reason to show: the program's own error
    // output when it wrote some, else its exit code. The call blocks until the program ends or a
    // wait fails.
    QString run(const QString& program, const QStringList& arguments, const QByteArray& input) override
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted())
            return QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
        process.write(input);
        // Closing the channel lets a program that reads to the end of its input finish; bytes
        // still queued are sent first.
        process.closeWriteChannel();
        // The wait is at most 60 seconds. On a timeout the QProcess is destroyed on return, which
        // kills the program.
        if (!process.waitForFinished(60000))
            return QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            const QString error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return error.isEmpty() ? QStringLiteral("%1 failed with exit code %2.").arg(program).arg(process.exitCode())
                                   : error;
        }
        return {};
    }
};

// Returned by reference so that setTextPrintSink() can replace the pointer itself; the default
// sink is made on first use.
std::shared_ptr<TextPrintSink>& currentSink()
{
    static std::shared_ptr<TextPrintSink> sink = std::make_shared<PainterSink>();
    return sink;
}

std::shared_ptr<RawPrinter>& currentRaw()
{
    static std::shared_ptr<RawPrinter> raw = std::make_shared<LpPrinter>();
    return raw;
}

}  // namespace

// Returns the sink that was in use, so a caller can put it back later; a null pointer restores a
// new PainterSink.
std::shared_ptr<TextPrintSink> setTextPrintSink(std::shared_ptr<TextPrintSink> sink)
{
    auto previous = currentSink();
    currentSink() = sink ? std::move(sink) : std::make_shared<PainterSink>();
    return previous;
}

// The reference does not keep the sink alive. PrintTextFile holds it for a whole job while events
// run, so whoever swaps the sink meanwhile must keep the one returned.
TextPrintSink& textPrintSink()
{
    return *currentSink();
}

std::shared_ptr<RawPrinter> setRawPrinter(std::shared_ptr<RawPrinter> printer)
{
    auto previous = currentRaw();
    currentRaw() = printer ? std::move(printer) : std::make_shared<LpPrinter>();
    return previous;
}

RawPrinter& rawPrinter()
{
    return *currentRaw();
}

// With the raw option, lp passes the bytes to the printer unfiltered, so control codes in them
// arrive as written.
QStringList lpArguments()
{
    return {QStringLiteral("-o"), QStringLiteral("raw")};
}

bool isPageEnd(const QString& line)
{
    return line == QStringLiteral("\f");
}

QStringList textLines(const QString& text)
{
    // The pair comes first in the pattern, so a carriage return with its line feed is one break,
    // not two. "a\r\nb\n" splits into a, b and an empty piece, which is dropped below; an empty
    // text gives no lines.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // The line end written after the text makes no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Pages count from 1 and both ends are included; expects 1 <= from <= to. p is the number of pages
// already ended. For A, form feed, B, form feed, C and the range 2 to 2, A and its form feed are
// skipped (p = 1), B and its form feed are kept (p = 2), and the copy stops.
QStringList copyPageRange(const QStringList& source, int from, int to)
{
    QStringList target;
    int p = 0;
    qsizetype i = 0;
    const qsizetype n = source.size();
    while (i < n) {
        while (p < from - 1) {
            const QString& skipped = source[i++];
            // The source ended before page `from` had any line, so the result is empty; this also
            // keeps the next read within the list.
            if (i == n)
                return target;
            if (isPageEnd(skipped))
                ++p;
        }
        if (i >= n)
            break;
        const QString& kept = source[i++];
        target << kept;
        if (isPageEnd(kept))
            ++p;
        if (p == to)
            break;
    }
    return target;
}

int pageCount(const QStringList& lines)
{
    // The count starts at 1 for the page no form feed has closed yet: an empty list gives 1, and
    // A, form feed, B gives 2. A form feed as the last line also adds one.
    int pages = 1;
    for (const QString& l : lines)
        pages += isPageEnd(l) ? 1 : 0;
    return pages;
}

void writeLines(const QString& path, const QStringList& lines, const QString& lineEnd)
{
    try {
        files::SafeSave save(path);
        QTextStream out(&save.device());
        out.setEncoding(QStringConverter::Utf8);
        for (const QString& l : lines)
            out << l << lineEnd;
        // The stream buffers its text, so it is flushed before commit() closes the device. A
        // failed write needs no check here: the device remembers it and commit() throws.
        out.flush();
        save.commit();
    } catch (const files::Error& e) {
        throw failure(e.text());
    }
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(file.errorString());
    return textLines(QString::fromUtf8(file.readAll()));
}

PrintState& printState()
{
    static PrintState state;
    return state;
}

void resetPrintState()
{
    // Assigns into the same object, so references already taken from printState() stay valid and
    // see the reset values.
    printState() = PrintState{};
}

void PrintTextFile(const QString& path, const TextJob& job, int copies, const PrintProgress& progress)
{
    PrintState& s = printState();
    // The loop lets events through after each line; a second job begun from
    // one of them would take the sink's printer from under this one.
    if (s.gbPrintJobActive)
        throw failure(QStringLiteral("A print job is already running."));
    s.gbPrintJobActive = true;
    // Set before the first progress call, so an abort made from within that callback is not
    // overwritten.
    s.gbPrintContinue = true;
    if (progress)
        progress(QStringLiteral("Status : Printing..."), true);
    TextPrintSink& sink = textPrintSink();
    try {
        // Read before begin(), so a file that cannot be opened starts no job.
        const QStringList lines = readLines(path);
        sink.begin(job);
        // A page break is made when a line follows it, so the form feed that
        // closes the last page (a range ends with one) leaves no blank page,
        // while it still parts one copy from the next.
        int breaks = 0;
        for (int copy = 1; copy <= copies && s.gbPrintContinue; ++copy) {
            for (const QString& l : lines) {
                if (!s.gbPrintContinue)
                    break;
                if (trimBlanks(l) == QStringLiteral("\f")) {
                    // The count carries over from copy to copy. For A, form feed in two copies,
                    // the break waits until the second A, and the one after it is never made: two
                    // pages, no blank third. Two form feeds in a row still give a blank page
                    // between texts.
                    ++breaks;
                } else {
                    for (; breaks > 0; --breaks)
                        sink.newPage();
                    sink.line(l);
                }
                QCoreApplication::processEvents();
            }
        }
        // Abort only clears gbPrintContinue; the job is dropped here, between lines.
        if (s.gbPrintContinue)
            sink.end();
        else
            sink.abort();
    } catch (...) {
        // Reached also when reading or begin() failed, so a sink must accept abort() without a
        // job. The flag is cleared before the rethrow, or every later job would be refused; the
        // caller learns of the failure by the exception alone, without a closing progress call.
        sink.abort();
        s.gbPrintJobActive = false;
        UnloadMessageForm();
        throw;
    }
    // Cleared before the last progress call, so the callback may already start another job.
    s.gbPrintJobActive = false;
    if (progress)
        progress(s.gbPrintContinue ? QStringLiteral("Status :    Printing Over")
                                   : QStringLiteral("Status :    Printing Aborted"),
                 false);
    UnloadMessageForm();
}

void StripAmpersand(QString& text)
{
    // Works in place and removes every ampersand, doubled ones too: "&Print" becomes "Print".
    text.remove(QLatin1Char('&'));
}

void UnloadMessageForm() {}

}  // namespace print
