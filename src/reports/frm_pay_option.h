#pragma once
// "Selection Criteria": narrows a payroll report to a paycode range and to
// chosen companies, departments, categories and sections; OK leaves the
// selection for the next report run.
#include <QDialog>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace reports {

// One tab's pair of lists and its four move buttons.
struct ListPair {
    QListWidget* available = nullptr;
    QListWidget* selected = nullptr;
    QLabel* lblAvailable = nullptr;
    QLabel* lblSelected = nullptr;
    QPushButton* singleForward = nullptr;  // ">"
    QPushButton* allForward = nullptr;     // ">>"
    QPushButton* singleBack = nullptr;     // "<"
    QPushButton* allBack = nullptr;        // "<<"
};

class frmPayOption : public QDialog {
    Q_OBJECT
public:
    enum Tab { Company = 0, Department = 1, Category = 2, Shift = 3, Section = 4 };

    explicit frmPayOption(QWidget* parent = nullptr);
    void Form_Load();

    QFrame* Frame3;
    QLineEdit* txtFromPayCode;
    QLineEdit* txtToPayCode;
    QLabel* lblUnit;
    QLineEdit* txtUnit;
    QComboBox* cbocategory;
    QTabWidget* SSTab1;
    std::array<ListPair, 5> lists;
    QLabel* Label16;
    QComboBox* cboEmpType;
    QLabel* txtInformation;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Named as the window's controls are.
    QListWidget* lstAvailableCompany() const { return lists[Company].available; }
    QListWidget* lstSelectedCompany() const { return lists[Company].selected; }

public Q_SLOTS:
    void moveOne(int tab, bool forward);
    void moveAll(int tab, bool forward);
    void txtFromPayCode_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void fillList(int tab, const QStringList& items);
    void updateButtons(int tab);
};

// Shows the dialog modally; its results are in reports::selection().
void showSelection(QWidget* owner);

}  // namespace reports
