/*
 * Puts three masked password boxes before the logged-in user and leaves the decision to
 * changePassword, which gets their text together with the user id and the payroll connection.
 * cmdOk_Click maps each outcome to a message and either keeps the dialog open for another try or
 * closes it. The refusals that concern the new password share refuseNewPassword. No check of the
 * passwords is made in the dialog itself.
 */
#include "shell/frm_password_change.h"

#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/session.h"
#include "shell/user_accounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

FrmPasswordChange::FrmPasswordChange(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmPasswordChange");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    lblHeading = new QLabel("Password Change", this);
    lblHeading->setObjectName("lblHeading");
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    // Every password box goes through this helper, so none can be added without the masked echo
    // mode.
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    txtOldPassword = box("txtOldPassword");
    txtNewPassword = box("txtNewPassword");
    txtConfirmPassword = box("txtConfirmPassword");
    cmdOk = new QPushButton("&Ok", this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setDefault(true);
    cmdcancel = new QPushButton("&Cancel", this);
    cmdcancel->setObjectName("cmdcancel");

    auto* form = new QFormLayout;
    // Given a text label, QFormLayout makes the box the label's buddy, so Alt with the marked
    // letter moves the focus there.
    form->addRow("&Old Password", txtOldPassword);
    form->addRow("&New Password", txtNewPassword);
    form->addRow("Con&firm New Password", txtConfirmPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdcancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOk, &QPushButton::clicked, this, &FrmPasswordChange::cmdOk_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &FrmPasswordChange::cmdcancel_Click);

    // Form_Load
    txtOldPassword->clear();
    txtNewPassword->clear();
    txtConfirmPassword->clear();
    setWindowTitle(ui::kPayrollTitle);
}

// Each refusal returns from inside the switch, so the close() at the end is reached only after
// Changed. BuiltIn closes too, since no retry could succeed.
void FrmPasswordChange::cmdOk_Click()
{
    try {
        switch (changePassword(gcnPayroll(), g().gstrUserId, txtOldPassword->text(), txtNewPassword->text(),
                               txtConfirmPassword->text())) {
            case PasswordChange::EmptyPassword:
                refuseNewPassword(kPasswordEmpty);
                return;
            case PasswordChange::Apostrophe:
                refuseNewPassword(kPasswordApostrophe);
                return;
            case PasswordChange::Mismatch:
                refuseNewPassword("The new & confirmed passwords do not match. Please type them again.");
                return;
            // The text is selected so that the next typing replaces it; the two new-password boxes
            // keep their contents.
            case PasswordChange::WrongOldPassword:
                ui::msgBox("Password is incorrect", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
                txtOldPassword->setFocus();
                txtOldPassword->selectAll();
                return;
            case PasswordChange::NoSuchUser:
                ui::msgBox("The user " + g().gstrUserId + " was not found.", ui::Buttons::Ok, ui::Icon::Information,
                           ui::kPayrollTitle);
                return;
            case PasswordChange::BuiltIn:
                ui::msgBox("The built-in login's password is not changed here. " + builtInPasswordSettingText(),
                           ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
                close();
                return;
            case PasswordChange::Changed:
                break;
        }
    } catch (const std::exception& e) {
        // The pointer form of dynamic_cast gives null for other exceptions, and then what() is
        // read as UTF-8. The dialog stays open with its entries.
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        ui::msgBox(dbError ? dbError->text() : QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Information,
                   ui::kPayrollTitle);
        return;
    }
    close();
}

// Selects only the new password; the old and the confirming entry stay as typed.
void FrmPasswordChange::refuseNewPassword(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
    txtNewPassword->setFocus();
    txtNewPassword->selectAll();
}

void FrmPasswordChange::cmdcancel_Click()
{
    close();
}

}  // namespace shell
