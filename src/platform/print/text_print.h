#pragma once
// Printing plain-text reports: the page-range copy both printing roads share,
// the line-by-line print loop on a printer or a PDF file, and the raw road
// that hands the bytes to the printing system's `lp`. The printer and the
// `lp` runner are sinks that tests replace, so no test reaches a printer.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace print {

// What a print job of the print loop is to look like.
struct TextJob {
    QString printer;  // a name of printers(), or kPdfPrinter
    QString pdfFile;  // the file a kPdfPrinter job writes
    double fontSize = 9;
    bool landscape = false;
    bool colour = false;
};

// The entry of the printer list that writes the pages to a PDF file.
inline const QString kPdfPrinter = QStringLiteral("PDF file");
// The report engine's text for a workstation without printers.
inline const QString kNoPrinter = QStringLiteral("No printer is installed.");

// Where the print loop sends its lines. The default paints on a QPrinter in
// Courier New (Liberation Mono where fontconfig stands it in).
class TextPrintSink {
public:
    virtual ~TextPrintSink() = default;
    // The installed printers' names and the default one (empty: none).
    virtual QStringList printers() = 0;
    virtual QString defaultPrinter() = 0;
    // A job: begin, lines and page breaks, then end (sent) or abort (dropped).
    // Every call may throw std::runtime_error with the device's text.
    virtual void begin(const TextJob& job) = 0;
    virtual void line(const QString& text) = 0;
    virtual void newPage() = 0;
    virtual void end() = 0;
    virtual void abort() = 0;
};

std::shared_ptr<TextPrintSink> setTextPrintSink(std::shared_ptr<TextPrintSink> sink);
TextPrintSink& textPrintSink();

// Hands a job's bytes to the printing system. The default starts `lp` through
// QProcess with an argument list (never a shell) and waits for it to queue the
// job.
class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    virtual bool printerInstalled() = 0;
    // Runs `program` with `arguments`, `input` on its standard input; returns
    // the error text, empty when the job was queued.
    virtual QString run(const QString& program, const QStringList& arguments, const QByteArray& input) = 0;
};

std::shared_ptr<RawPrinter> setRawPrinter(std::shared_ptr<RawPrinter> printer);
RawPrinter& rawPrinter();

// The command line of a raw job for the default printer: the job comes on
// standard input, so no file name reaches the command.
QStringList lpArguments();

// A page of a text report ends at a line that is exactly one form feed.
bool isPageEnd(const QString& line);
// The lines of a text, as a line-by-line reader gives them back from a file
// holding the text followed by a line end.
QStringList textLines(const QString& text);
// Pages `from` to `to` of `source`, ending with the form-feed line that closes
// page `to` when the text goes on. From 0 or 1 starts at the first line; a
// `to` that the copy never reaches runs it to the end.
QStringList copyPageRange(const QStringList& source, int from, int to);
// The number of pages of a text (its form-feed lines plus one).
int pageCount(const QStringList& lines);

// Writes lines to a file, each followed by `lineEnd`, through the safe save
// (the earlier file stays unless the new one is whole); throws
// std::runtime_error naming the file and the cause.
void writeLines(const QString& path, const QStringList& lines, const QString& lineEnd = QStringLiteral("\n"));
QStringList readLines(const QString& path);

// The state of the print loop, reached by the print dialog's Abort.
struct PrintState {
    bool gbPageSelectCancelled = false;
    bool gbPrintAllPages = true;
    int gintPrintFromPage = 0;
    int gintPrintToPage = 0;
    bool gbPrintJobActive = false;
    bool gbPrintContinue = false;
    QString gstrReportTitle;  // the print dialog's title label; nothing sets it
};
PrintState& printState();
void resetPrintState();

// Reports the loop's progress: the status text, and whether the hourglass shows.
using PrintProgress = std::function<void(const QString& status, bool busy)>;

// Prints the lines of `path` `copies` times through the sink: a line whose
// trimmed text is a form feed starts a new page for the lines after it (a
// form feed at the very end starts none), every other line is printed;
// events are processed after each line so that Abort can clear
// gbPrintContinue. Copies follow each other without a page break unless the
// text ends with a form feed. Throws std::runtime_error when the file cannot
// be read, the device fails or a job is already printing.
void PrintTextFile(const QString& path, const TextJob& job, int copies, const PrintProgress& progress = {});

// "&Append" -> "Append".
void StripAmpersand(QString& text);
// Closes the printing notice; nothing opens one, so it has nothing to do.
void UnloadMessageForm();

}  // namespace print
