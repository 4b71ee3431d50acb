#pragma once
// "WO Less Grade": keeps the list of grades whose weekly offs are not paid.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace paysetup {

// Said when Add is pressed while "ALL" is chosen: it is no grade to list.
inline const QString kChooseAGrade = QStringLiteral("Please select a grade to add.");
inline const QString kRecordSaved = QStringLiteral("Record Saved");

class frmwoLessGrade : public QDialog {
    Q_OBJECT
public:
    explicit frmwoLessGrade(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* lblTitle;
    // "ALL", then "name : code" entries, each carrying its code as item data.
    QComboBox* cmbGrade;
    QPushButton* cmdOK;
    QPushButton* Command1;
    // Columns "Sr.", "Grade Code", "Grade Name"; a check box on each row.
    QTreeWidget* livMachine;
    QPushButton* cmdCLose;

public Q_SLOTS:
    void cmdOK_Click();
    void Command1_Click();
    void cmdCLose_Click();

private:
    void FillGrades();
    void FillList();
};

void openWoLessGrade();

}  // namespace paysetup
