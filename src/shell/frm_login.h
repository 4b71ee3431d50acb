#pragma once
// The door to the program: connection settings, the database check, the user
// check and the logged-in state.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QComboBox;
class QGroupBox;
class QLabel;

namespace shell {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    QLabel* lblLogin;
    QLabel* lblPassword;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdSetting;
    QGroupBox* Frame1;
    QLineEdit* txtServer;
    QLineEdit* txtserverName;
    QLineEdit* txtuserId;
    QLineEdit* txtgPassword;
    QLineEdit* txtDataBase;
    QComboBox* cmbSoftwareType;

    bool settingsExpanded() const;

public Q_SLOTS:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSetting_Click();
    // The user check; true when the user was accepted and the main window opened.
    bool cmdOk_Sql();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillWorkstationRoles();
    // Keeps the settings boxes in Config.ini and takes them into the session.
    void keepSettings();
    void returnToLogin();
    // A refused built-in login leaves the alternate database it opened.
    void leaveAltDbMode();
    void LoginDelay();
};

}  // namespace shell
