// The own password change against the hashed passwords.
#include "shell/frm_password_change.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "shell/passwords.h"
#include "support/program_test.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

class PasswordChange : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        conn().execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES ('CLERK', ?, 'U')",
                       {shell::hashPassword("Old1")});
        shell::g().gstrUserId = "CLERK";
    }
    QString stored() { return scalar("SELECT Password FROM tblUser WHERE user_r = 'CLERK'").toString(); }

    // Types the three boxes and presses Ok; true when the window closed.
    bool change(const QString& old, const QString& fresh, const QString& confirm)
    {
        shell::FrmPasswordChange w;
        w.show();
        w.txtOldPassword->setText(old);
        w.txtNewPassword->setText(fresh);
        w.txtConfirmPassword->setText(confirm);
        w.cmdOk->click();
        return !w.isVisible();
    }
};

TEST_F(PasswordChange, TheWindowMasksItsBoxesAndOpensModelessFromTheMenu)
{
    ASSERT_TRUE(shell::openWindow("FrmPasswordChange"));
    ASSERT_EQ(windows->modeless().size(), 1u);
    auto* w = qobject_cast<shell::FrmPasswordChange*>(windows->modeless().front().data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), ui::kPayrollTitle);
    for (QLineEdit* box : {w->txtOldPassword, w->txtNewPassword, w->txtConfirmPassword}) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(box->text().isEmpty());
    }
    w->close();
}

TEST_F(PasswordChange, ChangesThePasswordAndStoresItHashed)
{
    EXPECT_TRUE(change("Old1", "New#1", "New#1"));
    EXPECT_TRUE(shell::isPasswordHash(stored()));
    EXPECT_TRUE(shell::verifyPassword(stored(), "New#1"));
    EXPECT_FALSE(shell::verifyPassword(stored(), "Old1"));
}

// Every refusal keeps the stored password and the window open. The login
// compares passwords exactly and refuses an apostrophe, so a password that
// differs from its confirmation only in case, or holds an apostrophe, or is
// empty, could never be used to log in.
TEST_F(PasswordChange, PasswordsThatCouldNeverLogInAreRefused)
{
    const QString mismatch = "The new & confirmed passwords do not match. Please type them again.";
    struct Case {
        const char* old;
        const char* fresh;
        const char* confirm;
        QString message;
    };
    const Case cases[] = {
        {"Old1", "New1", "New2", mismatch},
        {"Old1", "New1", "new1", mismatch},
        {"Old1", "O'Neil#1", "O'Neil#1", "A password may not contain an apostrophe (')."},
        {"Old1", "a'b#1", "a'b#1", "A password may not contain an apostrophe (')."},
        {"Old1", "", "", "Please Enter Password"},
        {"Old1", "   ", "   ", "Please Enter Password"},
        {"old2", "New1", "New1", "Password is incorrect"},
    };
    const QString before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fresh) + "/" + c.confirm);
        messages->expect({c.message, false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
        EXPECT_FALSE(change(c.old, c.fresh, c.confirm));
        messages->verify();
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(PasswordChange, AUserWithoutARowIsToldAndNothingIsWritten)
{
    shell::g().gstrUserId = "GHOST";
    messages->expectContaining("GHOST");
    EXPECT_FALSE(change("x", "y", "y"));
}

// The built-in login's password is a setting, whatever its name: the window
// says where it is set, stores nothing and closes.
TEST_F(PasswordChange, TheBuiltInLoginIsToldWhereItsPasswordIsSet)
{
    for (const char* name : {"QVN", "SETUP"}) {
        SCOPED_TRACE(name);
        if (QString(name) != "QVN")
            QSettings(folder() + "/Settings.ini", QSettings::IniFormat).setValue("Login/BuiltInName", "Setup");
        conn().execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES (?, ?, 'A')",
                       {QString(name), shell::lockedPassword()});
        shell::g().gstrUserId = name;
        messages->expectContaining(QDir::toNativeSeparators(folder() + "/Settings.ini"));
        EXPECT_TRUE(change("anything", "New#1", "New#1"));
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        EXPECT_TRUE(messages->shown().back().text.contains("BuiltInPassword"));
        EXPECT_TRUE(shell::isLockedPassword(
            scalar("SELECT Password FROM tblUser WHERE user_r = ?", {QString(name)}).toString()));
    }
}

}  // namespace
