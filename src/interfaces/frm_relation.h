#pragma once
// "Interface Relation": links the summary's columns (or formulas over them)
// to the link file's fields, stores the links and transfers the summary
// into the link file and OUTPUT.TXT.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace interfaces {

class frmRelation : public QDialog {
    Q_OBJECT
public:
    explicit frmRelation(QWidget* parent = nullptr);

    QListWidget* lstDestination;
    QListWidget* lstSource;
    QListWidget* lstLink;
    QLineEdit* txtformula;
    QComboBox* cboTableSource;
    QComboBox* cboTableDestination;
    QPushButton* cmdLink;
    QPushButton* cmdDlink;
    QPushButton* cmdformula;
    QPushButton* cmdSaveLink;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;

    // False when the window could not load (it has said why).
    bool loaded() const { return loaded_; }

public Q_SLOTS:
    void cmdLink_Click();
    void cmdDlink_Click();
    void cmdformula_Click();
    void cmdSaveLink_Click();
    void cmdNext_Click();
    void cmdCancel_Click();

private:
    void load();
    void closeBoth();
    QString linkFilePath() const;
    bool loaded_ = false;
};

// Opens the window modally over `owner`, which it closes when it ends.
void openRelation(QWidget* owner);

}  // namespace interfaces
