// Start-up: the short-date check, the single running copy and the splash's
// hand-over to the login.
#include "shell/startup.h"
#include "platform/registry/registry_reader.h"
#include "platform/ui/window_host.h"
#include "shell/frm_splashlic.h"
#include "shell/globals.h"
#include "support/program_test.h"

#include <QLabel>
#include <QLockFile>
#include <QTest>
#include <QTimer>

namespace {

// Runs the start-up functions in one process, with message boxes, windows and the program's end
// replaced by recorders. A case queues the messages it expects before the call; afterwards it
// reads the names of the windows shown and, in `ended`, whether the program was told to stop. The
// date cases act through the registry hive, so the stored short date has to be written before the
// check runs. The splash cases use real key events and timers, so they must let the event loop
// run.
class StartUp : public test::ProgramTest {};

const QString kDateMessage = "System date format is not set as dd/mm/yyyy. Please rectify the format ...";

TEST_F(StartUp, AFreshInstallHoldsTheRequiredShortDate)
{
    EXPECT_TRUE(shell::checkShortDateFormat());
    QString value;
    platform::RegistryReader reader;
    ASSERT_TRUE(reader.ReadValue(platform::RootKey::CurrentUser, "Control Panel\\international", "sShortDate", value));
    EXPECT_EQ(value, "dd/MM/yyyy");
}

TEST_F(StartUp, ShortDateSettingsOtherThanDayMonthYearAreRefused)
{
    struct Case {
        const char* setting;  // nullptr: the value is missing
        bool accepted;
    };
    // Letter case does not matter, but the rest must match: "DD/MM/YYYY" passes, while "d/M/yyyy"
    // fails despite having the right order, and "dd-mm-yyyy" fails on its separators.
    const Case cases[] = {{"dd/MM/yyyy", true},  {"DD/MM/YYYY", true},  {"d/M/yyyy", false},
                          {"MM/dd/yyyy", false}, {"dd-mm-yyyy", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(missing)");
        // Each case starts without a hive, so a value written by the case before cannot decide
        // this one.
        QFile::remove(platform::RegistryReader::hiveFile());
        platform::RegistryReader reader;
        if (c.setting) {
            reader.WriteValue(platform::RootKey::CurrentUser, "Control Panel\\international", "sShortDate", c.setting);
        } else {
            // The hive is written by hand so that the key exists but holds only another value; it
            // is sShortDate itself that is missing.
            QFile f(platform::RegistryReader::hiveFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[HKEY_CURRENT_USER\\Control Panel\\international]\nsLongDate=dddd\n");
        }
        if (!c.accepted)
            messages->expect({kDateMessage, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
        EXPECT_EQ(shell::checkShortDateFormat(), c.accepted);
        // Verified inside the loop, so a message that never came is reported under its own
        // setting.
        messages->verify();
    }
}

TEST_F(StartUp, MainEndsAtTheDateCheckBeforeAnyWindow)
{
    platform::RegistryReader().WriteValue(platform::RootKey::CurrentUser, "Control Panel\\international", "sShortDate",
                                          "MM/dd/yyyy");
    messages->expect(kDateMessage);
    EXPECT_FALSE(shell::Main());
    EXPECT_TRUE(ended.has_value());
    EXPECT_TRUE(windows->shownNames().empty());
    EXPECT_EQ(shell::g().gstrCaptureMode, "True");
}

TEST_F(StartUp, ASecondRunningCopyIsRefused)
{
    const QString lock = folder() + "/payroll.lock";
    QLockFile other(lock);
    // A timeout of 0 makes the attempt return at once instead of waiting for a holder.
    ASSERT_TRUE(other.tryLock(0));  // the first copy
    EXPECT_FALSE(shell::acquireSingleInstance(lock));
    other.unlock();
    EXPECT_TRUE(shell::acquireSingleInstance(lock));
    shell::releaseSingleInstance();
}

// The splash's delay is shortened: what matters is the order of key and timer.
constexpr int kShortDelayMs = 40;

TEST_F(StartUp, SplashSetsTheDefaultsAndGivesWayToOneLoginByKey)
{
    auto* splash = new shell::frmSplashlic(nullptr, kShortDelayMs);
    EXPECT_EQ(splash->lblPlateform->text(), "SQL Server Edition");
    // Checked before show(), so constructing the splash must be enough to set these.
    EXPECT_EQ(shell::g().gstrPaycodeFrom, "0000000000");
    EXPECT_EQ(shell::g().gstrPaycodeTo, "ZZZZZZZZZZ");
    EXPECT_EQ(shell::g().gintModuleSet, 3);
    EXPECT_TRUE(shell::g().gbSqlServer);
    splash->show();
    // The key goes to the picture, not the form, and is handled before keyClick returns, well
    // within the 40 ms delay.
    QTest::keyClick(splash->Picture1, Qt::Key_A);
    EXPECT_FALSE(splash->isVisible());
    QTest::qWait(3 * kShortDelayMs);  // the timer must not open a second login
    EXPECT_EQ(std::count(windows->shownNames().begin(), windows->shownNames().end(), "frmLogin"), 1);
    delete splash;
}

TEST_F(StartUp, SplashGivesWayToTheLoginAfterItsDelay)
{
    // This temporary takes the default delay and is destroyed with the statement, so its timer
    // opens nothing.
    EXPECT_EQ(shell::frmSplashlic().Timer1->interval(), 1000) << "one second in the program";
    auto* splash = new shell::frmSplashlic(nullptr, kShortDelayMs);
    splash->show();
    EXPECT_TRUE(windows->shownNames().empty()) << "not before the delay";
    // Returns as soon as a window is recorded; the 5000 ms only bound a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windows->shownNames().empty(); }, 5000));
    EXPECT_FALSE(splash->isVisible());
    // Two more delays, 80 ms, in which a timer that kept repeating would add a second login to the
    // count.
    QTest::qWait(2 * kShortDelayMs);
    EXPECT_EQ(std::count(windows->shownNames().begin(), windows->shownNames().end(), "frmLogin"), 1);
    delete splash;
}

TEST_F(StartUp, ShowSplashScreenShowsTheSplashModeless)
{
    shell::ShowSplashScreen();
    ASSERT_EQ(windows->modeless().size(), 1u);
    EXPECT_EQ(windows->modeless().front()->objectName(), "frmSplashlic");
    EXPECT_FALSE(ended.has_value());
    windows->modeless().front()->close();
}

TEST_F(StartUp, ShowSplashScreenEndsTheProgramWhenTheSplashCannotShow)
{
    struct FailingHost : ui::WindowHost {
        int showModal(QDialog*) override { return 0; }
        void showModeless(QWidget*) override { throw std::runtime_error("no display"); }
    };
    // The earlier host is kept and put back below, so the throwing one does not outlast this case.
    auto previous = ui::setWindowHost(std::make_shared<FailingHost>());
    // The exception's text follows the heading with no separator: "Software Verification" and "no
    // display" run together.
    messages->expect({"Software Verificationno display", false, ui::Answer::Ok, QString(), ui::Icon::None});
    shell::ShowSplashScreen();
    ui::setWindowHost(previous);
    EXPECT_EQ(ended, 1);
}

}  // namespace
