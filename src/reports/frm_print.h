#pragma once
// Printing the viewer's text: the print dialog "Print" (an installed printer
// or a PDF file, line by line), the page-range dialog "Page Range" and the
// raw road through the printing system.
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace reports {

// A range box's page: four digits read as a number; anything else (empty or
// partly filled) gives `fallback`.
int rangeBoxPage(const QString& text, int fallback);
// What an unreadable "To" box stands for: the copy then runs to the end.
constexpr int kLastPage = 0x7fffffff;

class FrmPrint : public QDialog {
    Q_OBJECT
public:
    // `text` is what the viewer shows.
    explicit FrmPrint(const QString& text, QWidget* parent = nullptr);

    void FillNoOfCopiesCombo(int count);
    void PrinterRefresh();
    // The activation's settings; showing the dialog runs it.
    void Activate();

    QGroupBox* fraPrinter;
    QComboBox* cmbPrinter;
    QPushButton* cmdRefresh;
    QLabel* lblType;
    QLabel* lblStatus;
    QLabel* lblTitle;
    QGroupBox* fraOrientation;
    QRadioButton* optPortrait;
    QRadioButton* optLandscape;
    QLabel* picOrientation;
    QGroupBox* fraColor;
    QRadioButton* optColor;
    QRadioButton* optGrey;
    QComboBox* cmbCopies;
    QLineEdit* txtFontSize;
    QGroupBox* fraPages;
    QRadioButton* optAll;
    QRadioButton* optRange;
    QLabel* lblFrom;
    QLabel* lblTo;
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QPushButton* cmdPrint;
    QPushButton* cmdAbort;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void cmdPrint_Click();
    void cmdAbort_Click();
    void cmdCancel_Click();
    void cmbPrinter_Click();
    void optRange_Click();
    void optAll_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showOrientation();

    QString text_;
    int refreshes_ = 0;
};

class frmPageSelection : public QDialog {
    Q_OBJECT
public:
    explicit frmPageSelection(QWidget* parent = nullptr);

    QRadioButton* optAll;
    QRadioButton* optRange;
    QLabel* lblFrom;
    QLabel* lblTo;
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void txtFrom_Validate();
    void cmdOk_Click();
    void cmdCancel_Click();
};

// The printing notice; nothing shows it.
class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);
    QLabel* lblMessage;
};

// The raw road: asks for the pages, writes them to TempRep.txt in the program
// folder (each line ended by CR LF) and hands the condensed-off code and that
// file's bytes to the default printer through `lp`.
void DosPrinting(QWidget* parent, const QString& text);

// Fills the list box cmbUser of `window` with the user names of tblUser and
// selects the first.
void FillUserCombo(QWidget* window);

}  // namespace reports
