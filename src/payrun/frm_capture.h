#pragma once
// "Capturing Data" / "Processing Data": the window from which a pay month is
// captured and processed. The window reads its fields and shows the boxes;
// runPayMonth asks its questions and does the run, in one transaction, so a
// failure or Close during the run leaves every table as it was.
#include "payrun/month_run.h"
#include "platform/ui/progress_window.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace payrun {

class frmCapture : public QWidget {
    Q_OBJECT
public:
    explicit frmCapture(QWidget* parent = nullptr);

    void Form_Load();
    bool processingMode() const { return processing_; }
    bool running() const { return running_; }
    // While a run writes: the run's progress, application-modal, so that no
    // other window takes input; its Close cancels the run. Null otherwise.
    QWidget* runProgressWindow() const { return progressWindow_; }

    QLabel* lblDateFrom;
    QDateEdit* txtDateFrom;
    QLabel* lblDateTo;
    QDateEdit* txtDateTo;
    QLabel* lblPaycodeFrom;
    QLineEdit* txtPaycodeFrom;
    QLabel* lblPaycodeTo;
    QLineEdit* txtPaycodeTo;
    QLabel* lblCompany;
    QComboBox* CboCompany;
    QPushButton* cmdOk;
    QPushButton* cmdClose;
    QLabel* lblDisplay;
    QProgressBar* Progress;

public slots:
    void cmdOk_Click();
    void cmdClose_Click();
    void txtDateFrom_LostFocus();
    void txtPaycodeFrom_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool runMonth();
    void startRun();
    void finishRun();
    void showProgress(const QString& status, int percent);
    QString companyCode() const;

    bool processing_ = false;
    bool running_ = false;
    bool cancelRequested_ = false;
    ui::ProgressWindow* progressWindow_ = nullptr;
};

// The attendance database the window offers to import from before a run,
// when one is registered.
void registerAttendanceSource(AttendanceSource source);

// Opens the window modeless in the mode gstrCaptureMode names.
void openCapture();

}  // namespace payrun
