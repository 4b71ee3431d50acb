#pragma once
// "Import Master": imports pay structures from an Excel workbook's sheet
// "Pay_Master". The main window opens it choosing the kind "Master"; its
// leave mode ("LeaveAssign") is kept though nothing chooses it.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace interfaces {

inline const QString kNoTemplate = QStringLiteral("Please Enter a employee with Paycode - 9999 and CardNo - 00009999");
inline const QString kSelectFile = QStringLiteral("Please select file Location");
inline const QString kMasterImported = QStringLiteral("Master Imported.");
// What the leave mode ends with: for how many of the rows it took from the
// sheet the leave application posted leave.
QString leaveImportedText(int entered, int taken);
inline const QString kImportTitle = QStringLiteral("Carrowby");
inline const QString kNotAllowed = QStringLiteral("You are not allowed to import data.");

class frmImportMaster : public QDialog {
    Q_OBJECT
public:
    explicit frmImportMaster(QWidget* parent = nullptr);
    void Form_Load();

    // Which import the opening command chose: "Master" or "LeaveAssign".
    QString importKind;

    QLineEdit* txtFile;
    QPushButton* Browse;
    QPushButton* GetRecords;
    QPushButton* Command1;
    QLabel* Label1;
    QLabel* Label2;

    // Asks the operator for a workbook; empty when cancelled. Tests replace it.
    static std::function<QString(QWidget* parent)>& chooseFile();

public Q_SLOTS:
    void Browse_Click();
    void GetRecords_Click();
    void Command1_Click();

private:
    void importMaster();
    void importLeave();
};

void openImportMaster();

}  // namespace interfaces
