#pragma once
// Drawing the page model: on any paint device (preview, printer, PDF), a
// PDF file, and the printer through a sink that tests replace.
#include "platform/report/page_model.h"

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace report {

// Paints one page with `dotsPerMm` device dots to a millimetre, the page's
// top-left corner at the painter's origin.
void paintPage(QPainter& painter, const Page& page, double dotsPerMm);

// Writes every page to a PDF file through the safe save, so an earlier file
// stays as it was unless the new one is written whole; throws ReportError
// kOutputFailed naming the file and the cause. The file's text layer gives back every text as printed, Devanagari
// conjuncts and vowel signs included, so a reader can search and copy it.
void writePdf(const PageModel& model, const QString& file);

// Paints every page on a printer already set up (or chosen in a dialog).
void printPages(const PageModel& model, QPrinter& printer);

// Where the printer destination sends its pages.
class PrintSink {
public:
    virtual ~PrintSink() = default;
    virtual void print(const PageModel& model) = 0;
};

// The default printer with the template's paper and orientation, without a
// dialog; with no printer it throws ReportError kNoPrinter ("No printer is
// installed.").
void printOnDefaultPrinter(const PageModel& model);
bool printerInstalled();

// The sink of the printer destination (the default printer unless a test
// installs its own); returns the previous one. nullptr restores the default.
std::shared_ptr<PrintSink> setPrintSink(std::shared_ptr<PrintSink> sink);
PrintSink& printSink();

}  // namespace report
