// Edit windows of the setup while the database server cannot be reached:
// opening one and saving from one say that the server cannot be reached and
// that nothing changed (never the connection's own words), and once the
// server is back the same command works.
#include "masters/frm_browse.h"
#include "paysetup/pay_master_fixture.h"
#include "platform/db/waiting.h"
#include "shell/globals.h"
#include "shell/main_window_loading.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/scripted_windows.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

namespace {

using test::ServerAway;

struct AwayCase {
    const char* label;
    const char* window;
    const char* save;
    // Types an entry that Save stores.
    std::function<void(QDialog*)> fill;
    const char* countStored;  // how many rows the entry's save leaves
};

void PrintTo(const AwayCase& c, std::ostream* os)
{
    *os << c.label;
}

// The small payroll on a server this workstation can lose.
class ServerToLose : public test::PayMasterFixture {
protected:
    void SetUp() override
    {
        test::PayMasterFixture::SetUp();
        if (!IsSkipped() && conn().backend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a SQLite file has no server to lose";
    }
};

class ServerUnreachable : public ServerToLose, public ::testing::WithParamInterface<AwayCase> {
protected:
    void SetUp() override
    {
        ServerToLose::SetUp();
        if (IsSkipped())
            return;
        browser.m_bModeNew = true;
        browser.mstrButtonCliked = "Append";
        shell::setActiveBrowser(&browser);
    }
    void TearDown() override
    {
        shell::setActiveBrowser(nullptr);
        ServerToLose::TearDown();
    }
    void expectUnreachable() { messages->expectContaining(db::unreachableText(QString())); }

    test::PayMasterBrowser browser;
};

TEST_P(ServerUnreachable, OpeningAndSavingSayTheServerCannotBeReachedThenWork)
{
    const AwayCase& c = GetParam();
    const QString window = QString::fromLatin1(c.window);
    const int before = scalar(QString::fromLatin1(c.countStored)).toInt();
    {
        ServerAway away(conn());
        const std::size_t shownBefore = windows->shownNames().size();
        expectUnreachable();
        shell::openWindow(window);
        messages->verify();
        EXPECT_EQ(windows->shownNames().size(), shownBefore) << "opened without its rows";
    }
    bool shown = false;
    windows->onModal(window, [&](QDialog* w) {
        shown = true;
        c.fill(w);
        auto* save = w->findChild<QPushButton*>(QString::fromLatin1(c.save));
        ASSERT_NE(save, nullptr);
        {
            ServerAway away(conn());
            expectUnreachable();
            save->click();
            messages->verify();
            EXPECT_TRUE(w->isVisible()) << "the entry stays";
        }
        save->click();
        EXPECT_FALSE(w->isVisible()) << "saved once the server is back";
    });
    shell::openWindow(window);
    messages->verify();
    EXPECT_TRUE(shown);
    EXPECT_EQ(scalar(QString::fromLatin1(c.countStored)).toInt(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(SetupWindows, ServerUnreachable,
                         ::testing::Values(AwayCase{"FormulaSetup", "frmFormula", "cmdOk",
                                                    [](QDialog* w) {
                                                        w->findChild<QLineEdit*>("txtFormula")->setText("BASIC");
                                                    },
                                                    "SELECT COUNT(*) FROM pay_formula"},
                                           AwayCase{"ProfessionalTaxSlab", "frmProfTaxSlab", "cmdSave",
                                                    [](QDialog* w) {
                                                        w->findChild<QLineEdit*>("mskLLimit")->setText("5000");
                                                        w->findChild<QLineEdit*>("mskULimit")->setText("9999");
                                                        w->findChild<QLineEdit*>("mskFixed")->setText("150");
                                                    },
                                                    "SELECT COUNT(*) FROM professionaltax"}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.label); });

struct ListCase {
    const char* label;
    int kind;
    bool appends;  // Append opens the setup's own edit window
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.label;
}

class ListsBehind : public ServerToLose, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override
    {
        ServerToLose::SetUp();
        if (IsSkipped())
            return;
        test::loginAsAdministrator();
        shell::g().gstrUserType = "A";
        shell::insertDefaultTimeOfficePolicy(conn());
        conn().execute(
            "INSERT INTO professionaltax (id_no, Lowerlimit, UpperLimit, TAXAMOUNT) VALUES (1, 5000, 9999, 150)");
        conn().execute("INSERT INTO pay_master (PAYCODE, VBASIC) VALUES ('E002', 9000)");
    }

    // `act` shows one box, which says that the server cannot be reached in
    // the program's words and nothing else before them.
    void expectUnreachableOnce(const std::function<void()>& act)
    {
        messages->expectContaining(db::unreachableText(QString()));
        act();
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        EXPECT_TRUE(messages->shown().back().text.startsWith(db::unreachableText(QString())))
            << messages->shown().back().text.toStdString();
    }
};

// The lists the setup windows are reached through, opened while the server
// cannot be reached: one box says so in the program's words and no empty
// list opens; once the server is back the list opens with its rows.
TEST_P(ListsBehind, OpeningSaysTheServerCannotBeReachedOnceAndOpensNothing)
{
    const int kind = GetParam().kind;
    int opened = 0;
    int listed = -1;
    windows->onModal("frmBrowse", [&](QDialog* d) {
        ++opened;
        listed = qobject_cast<masters::frmBrowse*>(d)->rowCount();
        d->close();
    });
    {
        ServerAway away(conn());
        expectUnreachableOnce([&] { test::openBrowser(kind); });
        EXPECT_EQ(opened, 0) << "an empty list opened";
    }
    test::openBrowser(kind);
    EXPECT_EQ(opened, 1);
    EXPECT_GT(listed, 0);
}

// Append in a list whose server has gone since it was listed: the edit
// window says once that the server cannot be reached; the list keeps the
// rows it read, and says nothing more.
TEST_P(ListsBehind, AppendSaysTheServerCannotBeReachedOnce)
{
    const ListCase& c = GetParam();
    if (!c.appends)
        GTEST_SKIP() << "the list's Append opens no window of the setup";
    windows->onModal("frmBrowse", [&](QDialog* d) {
        auto* b = qobject_cast<masters::frmBrowse*>(d);
        const int rows = b->rowCount();
        ASSERT_TRUE(b->CmdAddnew->isEnabled());
        {
            ServerAway away(conn());
            expectUnreachableOnce([&] { b->CmdAddnew->click(); });
            EXPECT_EQ(b->rowCount(), rows);
        }
        d->close();
    });
    test::openBrowser(c.kind);
}

INSTANTIATE_TEST_SUITE_P(SetupLists, ListsBehind,
                         ::testing::Values(ListCase{"FormulaSetup", 22, true},
                                           ListCase{"ProfessionalTaxSlab", 35, true},
                                           ListCase{"TimeOfficeSetup", 14, false},
                                           ListCase{"EmployeeSetup", 21, false}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

}  // namespace
