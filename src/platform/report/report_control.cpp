/*
 * Checks the settings of a report, fills the pages from the open connection and hands them to the
 * printer, a PDF file or a preview. The slot setters only store text; nothing is read until a run,
 * which works from the settings as they stand then. A run either sends its pages at once or, while
 * output is held, queues them with a copy of its settings. Sending the queue puts those settings
 * back for a moment, because the sending step takes the destination, file name and window state
 * from the control itself.
 */
#include "platform/report/report_control.h"

#include "platform/report/engine.h"
#include "platform/report/errors.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/template.h"
#include "platform/ui/messages.h"

#include <QFileInfo>

namespace report {

namespace {

// Slot `index` of a list of `count` slots; a slot outside it is an error.
template <typename List>
auto& slot(List& list, int index, const char* what)
{
    // Both ends are checked before indexing: with 21 slots, 20 is the last index accepted, and -1
    // or 21 throws.
    if (index < 0 || index >= list.size())
        throw ReportError(kOutputFailed, QStringLiteral("There is no %1 slot %2").arg(what).arg(index));
    return list[index];
}

}  // namespace

ReportControl::ReportControl()
{
    // Gives the slot lists their full length; while they are empty, every index would be refused.
    reset();
}

void ReportControl::setFormulas(int index, const QString& assignment)
{
    slot(formulas_, index, "formula") = assignment;
}

QString ReportControl::formulas(int index) const
{
    return slot(formulas_, index, "formula");
}

void ReportControl::setSortFields(int index, const QString& field)
{
    slot(sortFields_, index, "sort") = field;
}

QString ReportControl::sortFields(int index) const
{
    return slot(sortFields_, index, "sort");
}

void ReportControl::setAction(int action)
{
    // Any other value is ignored without an error.
    if (action == 1)
        run();
}

void ReportControl::reset()
{
    reportFileName_.clear();
    selectionFormula_.clear();
    formulas_ = QStringList(kFormulaSlots, QString());
    sortFields_ = QStringList(kSortSlots, QString());
    destination_ = kToWindow;
    printFileName_.clear();
    windowState_ = kWindowNormal;
}

void ReportControl::run()
{
    // Never a print of what an earlier run left: no template, no output.
    if (reportFileName_.trimmed().isEmpty())
        throw ReportError(kNoTemplate, QStringLiteral("No report template is set."));
    const QString file = findTemplate(reportFileName_);
    if (file.isEmpty())
        throw ReportError(kTemplateNotFound,
                          QStringLiteral("The report template %1 is not found.").arg(reportFileName_));
    if (!connection_ || !connection_->isOpen())
        throw ReportError(kDatabaseFailed, QStringLiteral("The report has no open connection to the database."));
    // Tested before the data is read, so a held run fails here and not later when the queue is
    // sent.
    if (destination_ == kToFile && printFileName_.trimmed().isEmpty())
        throw ReportError(kOutputFailed, QStringLiteral("No file is named for the report."));

    RunSettings settings;
    settings.templateFile = file;
    settings.selection = selectionFormula_;
    settings.formulaSlots = formulas_;
    settings.sortSlots = sortFields_;
    settings.tableMap = tableMap_;
    auto model = std::make_shared<PageModel>(fillReport(*connection_, settings));
    // Only the last suffix goes: "pay.slip.rpt" gives "pay.slip". The PDF title and the print
    // job's name come from this.
    model->title = QFileInfo(file).completeBaseName();
    if (holding_) {
        held_.push_back({reportFileName_, selectionFormula_, formulas_, sortFields_, destination_, printFileName_,
                         windowState_, model});
    } else {
        send(model);
    }
    // Reached only if sending did not throw; otherwise the pages of the earlier run stay. A held
    // run gets here before its pages are sent.
    lastPages_ = std::move(model);
}

void ReportControl::sendHeld()
{
    std::vector<Output> held;
    // Empties the queue first, so a throw below drops the outputs not yet sent and a later call
    // cannot send any twice.
    held.swap(held_);
    for (Output& output : held) {
        swapSettings(output);
        struct Restore {
            ReportControl& control;
            Output& output;
            // The same exchange done a second time undoes the first, also when sending throws.
            ~Restore() { control.swapSettings(output); }
        } restore{*this, output};
        send(output.pages);
    }
}

void ReportControl::swapSettings(Output& output)
{
    std::swap(reportFileName_, output.reportFileName);
    std::swap(selectionFormula_, output.selectionFormula);
    std::swap(formulas_, output.formulas);
    std::swap(sortFields_, output.sortFields);
    std::swap(destination_, output.destination);
    std::swap(printFileName_, output.printFileName);
    std::swap(windowState_, output.windowState);
}

void ReportControl::send(const std::shared_ptr<const PageModel>& pages)
{
    switch (destination_) {
        case kToPrinter:
            printSink().print(*pages);
            break;
        case kToFile:
            writePdf(*pages, printFileName_);
            break;
        // Any value other than printer or file ends in a preview.
        default:
            showPreview(pages, windowState_ == kWindowMaximised);
            break;
    }
    // Whatever could not be worked out on a page is told once the rest is out.
    const QString faults = faultsText(*pages);
    if (!faults.isEmpty())
        ui::msgBox(faults, ui::Buttons::Ok, ui::Icon::Exclamation);
}

}  // namespace report
