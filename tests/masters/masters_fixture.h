#pragma once
// A database, a logged-in user and the master browser opened as the main
// window opens it, for the masters' tests.
#include "masters/frm_browse.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "shell/openers.h"
#include "shell/session.h"
#include "support/program_test.h"
#include "support/users.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace test {

class MastersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        loginAs("A");
    }

    // Sets the session of a user of this type as the login does; the user
    // holds every right, so only the type and its filters tell users apart.
    void loginAs(const QString& type, const QString& companies = QString(), const QString& departments = QString(),
                 const QString& paycode = QString())
    {
        const QString name = "TEST" + type;
        conn().execute("DELETE FROM tblUser WHERE user_r = ?", {name});
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE, auth_comp, auth_dept, PayCode) VALUES (?, ?, ?, ?, ?)",
                       {name, type, companies, departments, paycode});
        test::grantEveryRight(conn(), name);
        shell::setSessionState(*conn().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {name}));
    }

    // Opens the browser on a kind as the main window does and works it.
    void browse(int kind, std::function<void(masters::frmBrowse*)> drive)
    {
        windows->onModal("frmBrowse", [drive](QDialog* d) {
            drive(qobject_cast<masters::frmBrowse*>(d));
            d->close();
        });
        ASSERT_TRUE(test::openBrowser(kind));
    }

    // The next input box is answered with this text (OK), or cancelled.
    void answerInputBox(const QString& text, bool ok = true)
    {
        windows->onModal("InputBox", [text, ok](QDialog* d) {
            auto* box = qobject_cast<shell::InputBox*>(d);
            box->txtInput->setText(text);
            (ok ? box->cmdOK : box->cmdCancel)->click();
        });
    }

    void insert(const QString& sql, const db::Params& params = {}) { conn().execute(sql, params); }
};

}  // namespace test
