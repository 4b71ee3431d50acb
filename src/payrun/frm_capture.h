#pragma once
// "Capturing Data" / "Processing Data": the window from which a pay month is
// captured and processed. One press of OK is one transaction: a failure or
// Close during the run leaves the month as it was.
#include "payrun/capture.h"

#include <QWidget>
#include <functional>
#include <optional>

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
    QString companyCode() const;

    bool processing_ = false;
    bool running_ = false;
    bool cancelRequested_ = false;
};

// The attendance import the window offers before a run, when one is
// registered: whether the attendance database exists, and the import itself
// (given the window, whose fields it reads). The import gives the leave kinds
// of the month rows the capture is about to create, or nothing when it
// failed: the run then stops.
struct AttendanceImport {
    std::function<bool()> databaseExists;
    std::function<std::optional<ImportedLeave>(frmCapture&)> run;
};
void registerAttendanceImport(AttendanceImport import);

// Opens the window modeless in the mode gstrCaptureMode names.
void openCapture();

}  // namespace payrun
