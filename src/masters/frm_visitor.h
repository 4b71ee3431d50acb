#pragma once
// The visitor register window and its question window for a card's latest
// issue.
#include "masters/visitor_register.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace masters {

class frmVisitorMsg : public QDialog {
    Q_OBJECT
public:
    explicit frmVisitorMsg(QWidget* parent = nullptr);
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
};

class frmVisitor : public QDialog {
    Q_OBJECT
public:
    explicit frmVisitor(QWidget* parent = nullptr);

    QLineEdit* txtCardIssued;
    QCheckBox* chkNewEdit;
    QLineEdit* txtName;
    QLineEdit* txtPurpose;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtPersonToMeet;
    QLineEdit* txtDepartment;
    QLineEdit* txtValidFromTime;
    QLineEdit* txtValidTillTime;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

    ui::Entry entry() const;

public Q_SLOTS:
    void chkNewEdit_Click();
    void cmdSave_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void emptyBoxes();
    void newEntryMode();
    // The issue the window is correcting (answer 1), found by its stored
    // ValidFrom.
    std::optional<VisitorIssue> correcting_;
};

void openVisitorRegister();

}  // namespace masters
