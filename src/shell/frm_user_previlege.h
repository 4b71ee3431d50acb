#pragma once
// The user rights window: adds and modifies tblUser rows, opened by the master
// browser's Append and Modify for the user list.
#include <QDialog>
#include <QMap>

#include "platform/ui/values_read.h"
#include "shell/user_accounts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace shell {

class frmUserPrevilege : public QDialog {
    Q_OBJECT
public:
    explicit frmUserPrevilege(QWidget* parent = nullptr);

    QLineEdit* txtUser;
    QLineEdit* txtUser_Description;
    QLineEdit* txtPassword;
    QComboBox* cbousertype;
    QLabel* lblPayCode;
    QLineEdit* txtPayCode;
    QPushButton* cmdselectction;
    QTabWidget* SSTab1;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;

    // The check box of a right, by its name ("chkMain") or its tblUser column.
    QCheckBox* rightBox(const QString& nameOrColumn) const;
    bool isNew() const { return isNew_; }
    // The account as the window's controls hold it.
    UserAccount account() const;
    // The name and password checks; a refusal is shown, its box focused.
    bool Validate();

public Q_SLOTS:
    void Form_Load();
    void cbousertype_Click();
    void cmdselectction_Click();
    void CmdOK_Click();
    void CmdCancel_Click();
    void txtUser_Change();

protected:
    void done(int result) override;

private:
    void groupClicked(const QString& groupColumn, bool on);
    void showAccountRights(const UserAccount& account);
    QMap<QString, QCheckBox*> byColumn_;  // upper-cased column -> box
    QMap<QString, QCheckBox*> byName_;    // upper-cased box name -> box
    bool isNew_ = true;
    ui::ValuesRead valuesRead_;
    bool unloaded_ = false;
};

}  // namespace shell
