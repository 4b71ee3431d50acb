/*
 * Declares a Qt dialog whose widgets are public and are created in the constructor with the dialog
 * as their ancestor, so Qt deletes them and no destructor is needed.
 */
#pragma once
// The logged-in user changes the own password.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class FrmPasswordChange : public QDialog {
    Q_OBJECT
public:
    explicit FrmPasswordChange(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLineEdit* txtOldPassword;
    QLineEdit* txtNewPassword;
    QLineEdit* txtConfirmPassword;
    QPushButton* cmdOk;
    QPushButton* cmdcancel;

public Q_SLOTS:
    void cmdOk_Click();
    void cmdcancel_Click();

private:
    void refuseNewPassword(const QString& text);
};

}  // namespace shell
