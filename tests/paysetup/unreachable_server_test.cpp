// Edit windows of the setup while the database server cannot be reached:
// opening one and saving from one say that the server cannot be reached and
// that nothing changed (never the connection's own words), and once the
// server is back the same command works.
#include "paysetup/pay_master_fixture.h"
#include "platform/db/waiting.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/db_faults.h"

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

class ServerUnreachable : public test::PayMasterFixture, public ::testing::WithParamInterface<AwayCase> {
protected:
    void SetUp() override
    {
        test::PayMasterFixture::SetUp();
        if (IsSkipped())
            return;
        if (conn().backend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a SQLite file has no server to lose";
        browser.m_bModeNew = true;
        browser.mstrButtonCliked = "Append";
        shell::setActiveBrowser(&browser);
    }
    void TearDown() override
    {
        shell::setActiveBrowser(nullptr);
        test::PayMasterFixture::TearDown();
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

}  // namespace
