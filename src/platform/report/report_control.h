#pragma once
// The report control: what a report window sets (template, selection,
// formula and sort slots, destination, window state) and the run that reads
// the data at once and sends the pages to a preview, the printer or a PDF
// file. Settings persist between runs until changed or reset.
#include "platform/db/connection.h"
#include "platform/report/page_model.h"
#include "platform/report/source.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

enum Destination : int { kToWindow = 0, kToPrinter = 1, kToFile = 2 };
enum WindowState : int { kWindowNormal = 0, kWindowMinimised = 1, kWindowMaximised = 2 };

constexpr int kFormulaSlots = 21;  // 0 to 20
constexpr int kSortSlots = 3;      // 0 to 2

class ReportControl {
public:
    ReportControl();

    // The open connection the runs read; no connection text, no login.
    void setConnection(db::Connection* connection) { connection_ = connection; }
    db::Connection* connection() const { return connection_; }
    // Names the runs read in place of the template's (the second pay book).
    void setTableMap(TableMap map) { tableMap_ = std::move(map); }
    const TableMap& tableMap() const { return tableMap_; }

    void setReportFileName(const QString& path) { reportFileName_ = path; }
    QString reportFileName() const { return reportFileName_; }
    void setSelectionFormula(const QString& formula) { selectionFormula_ = formula; }
    QString selectionFormula() const { return selectionFormula_; }
    // Throws ReportError for an index outside 0 to 20 (formulas) or 0 to 2 (sorts).
    void setFormulas(int index, const QString& assignment);
    QString formulas(int index) const;
    void setSortFields(int index, const QString& field);
    QString sortFields(int index) const;
    void setDestination(int destination) { destination_ = destination; }
    int destination() const { return destination_; }
    // The file of the PDF destination.
    void setPrintFileName(const QString& file) { printFileName_ = file; }
    QString printFileName() const { return printFileName_; }
    void setWindowState(int state) { windowState_ = state; }
    int windowState() const { return windowState_; }

    // Setting the action to 1 runs the report, as the report windows do.
    void setAction(int action);
    // Reads the data and sends the pages to the destination. Throws
    // ReportError for every failure; nothing is shown or printed then. A
    // value of a record that cannot be worked out is no such failure: it
    // prints blank, and one box after the output names each (PageModel::faults).
    void run();
    // Every setting back to its default but the connection and the table map
    // (and the pages held).
    void reset();

    // While held, a run that has read its data keeps its pages, with the
    // settings it ran with, instead of sending them: a report made of several
    // runs then sends all of them, or none once one of them cannot read. Not
    // held (the default), each run sends its pages as it ends.
    void holdOutput(bool hold) { holding_ = hold; }
    // Sends the pages held, in the order of their runs, each with its box of
    // what could not be worked out and with the control set as it was for
    // that run while it goes; ReportError where one cannot go, the rest then
    // dropped.
    void sendHeld();
    // Drops the pages held: nothing of them is shown or printed.
    void dropHeld() { held_.clear(); }

    // The pages of the last run that succeeded.
    std::shared_ptr<const PageModel> lastPages() const { return lastPages_; }

private:
    db::Connection* connection_ = nullptr;
    TableMap tableMap_;
    QString reportFileName_;
    QString selectionFormula_;
    QStringList formulas_;
    QStringList sortFields_;
    int destination_ = kToWindow;
    QString printFileName_;
    int windowState_ = kWindowNormal;
    std::shared_ptr<const PageModel> lastPages_;
    // A run's pages and the settings it ran with.
    struct Output {
        QString reportFileName;
        QString selectionFormula;
        QStringList formulas;
        QStringList sortFields;
        int destination;
        QString printFileName;
        int windowState;
        std::shared_ptr<const PageModel> pages;
    };
    // Exchanges the control's settings with the output's.
    void swapSettings(Output& output);
    // The pages to where the settings send them.
    void send(const std::shared_ptr<const PageModel>& pages);
    bool holding_ = false;
    std::vector<Output> held_;
};

}  // namespace report
