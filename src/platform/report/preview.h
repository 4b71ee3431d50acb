#pragma once
// The preview window of a report: page navigation (also PgUp, PgDn, Home,
// End), go to page, zoom, print (Ctrl+P), export to PDF and close. It holds
// its own copy of the pages, so a later run never changes what it shows.
#include "platform/report/page_model.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const PageModel> model, QWidget* parent = nullptr);

    int currentPage() const { return page_; }  // 0-based
    int pageCount() const { return int(model_->pages.size()); }
    const PageModel& model() const { return *model_; }
    // Zoom in per cent of the page's real size; 0 fit page, -1 fit width.
    void setZoom(int percent);
    double scale() const;  // screen dots per millimetre now shown

public slots:
    void showPage(int index);
    void cmdFirst_Click() { showPage(0); }
    void cmdPrevious_Click() { showPage(page_ - 1); }
    void cmdNext_Click() { showPage(page_ + 1); }
    void cmdLast_Click() { showPage(pageCount() - 1); }
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();

    std::shared_ptr<const PageModel> model_;
    int page_ = 0;
    int zoom_ = 0;
    QPushButton* cmdFirst;
    QPushButton* cmdPrevious;
    QSpinBox* txtPage;
    QLabel* lblPages;
    QPushButton* cmdNext;
    QPushButton* cmdLast;
    QComboBox* cboZoom;
    QPushButton* cmdPrint;
    QPushButton* cmdExport;
    QPushButton* cmdClose;
    QScrollArea* scrPage;
    QLabel* picPage;
};

// Shows a new preview of the pages through the window host, not blocked by
// a modal window that is open (the report window) and outliving it.
ReportPreview* showPreview(std::shared_ptr<const PageModel> model, bool maximised);

}  // namespace report
