#pragma once
// "Piece Entry": a piece-rated employee's pieces per type and day.
#include "payrun/advances.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace payrun {

class frmPieceEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmPieceEntry(QWidget* parent = nullptr);
    // False when the piece types could not be read (the failure was shown).
    bool Form_Load();

    QLineEdit* txtPayCode;
    QDateEdit* dtpDate;
    QLabel* lblEmpNameVal;
    QLabel* lblEmpDepartmentVal;
    QLabel* lblEmpCompanyVal;
    QLabel* lblEmpCatagoryVal;
    // "Pcode-PName" entries, each keeping its code and master rate.
    QComboBox* cboPieceList;
    QLineEdit* mskPrate;
    QLineEdit* mskPieceNo;
    QTableWidget* grdManual;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void cboPieceList_Click();
    void txtPayCode_LostFocus();
    void grdManual_Click();
    void grdManual_Delete();
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadGrid();
};

void openPieceEntry();

}  // namespace payrun
