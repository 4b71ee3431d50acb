// What the main window prepares when the login first shows it.
#include "shell/main_window_loading.h"
#include "platform/registry/paths.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/time_office_state.h"
#include "support/program_test.h"

#include <QGroupBox>
#include <QListWidget>

namespace {

// Checks what Form_Load prepares, in its order: status lines and folders, the calendar of the
// year, the default policy row, and then the two time office loaders. The tests pass a fixed
// moment so that dates and day counts are exact; 2026 is not a leap year, which gives 365 days.
// The loaders and the main state belong to the whole process, so the fixture detaches the loaders
// before a test and restores them and resets the state after it.
const QDateTime kDecemberEvening(QDate(2026, 12, 12), QTime(17, 38, 41));

class Loading : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The pair is saved before it is cleared, so that TearDown can put it back. With no
        // loaders set, Form_Load is tested by itself, and a test that needs them installs its own.
        savedLoaders = shell::timeOfficeLoaders();
        shell::setTimeOfficeLoaders(nullptr, nullptr);
        w = new shell::frmMdiMain;
    }
    void TearDown() override
    {
        // The pointer is null when SetUp skipped before building the window, and deleting null
        // does nothing.
        delete w.data();
        shell::setTimeOfficeLoaders(savedLoaders.first, savedLoaders.second);
        shell::resetMainState();
        shell::resetTimeOffice();
        DbTest::TearDown();
    }
    int calendarDays() { return scalar("SELECT COUNT(*) FROM tblcalander").toInt(); }
    // The aggregate is pasted into the SQL text, so it has to be a function name such as MIN or
    // MAX.
    QDate calendarDay(const char* aggregate)
    {
        return db::toDate(scalar(QString("SELECT %1(mDate) FROM tblcalander").arg(aggregate)));
    }

    QPointer<shell::frmMdiMain> w;
    std::pair<shell::Loader, shell::Loader> savedLoaders;
};

TEST_F(Loading, AnEmptyCalendarReceivesEveryDayOfTheYearAtMidnight)
{
    // 2024 is a leap year with 366 days. 2100 divides by 4 but also by 100 and not by 400, so it
    // has 365; a plain test for division by 4 would give one day too many.
    const std::pair<int, int> years[] = {{2024, 366}, {2026, 365}, {2100, 365}};
    for (const auto& [year, days] : years) {
        // The calendar is emptied for each year, as the counts and the first and last day below
        // are those of a single year.
        conn().execute("DELETE FROM tblcalander");
        EXPECT_EQ(shell::seedCalendar(conn(), year), days) << year;
        EXPECT_EQ(calendarDays(), days) << year;
        EXPECT_EQ(calendarDay("MIN"), QDate(year, 1, 1));
        EXPECT_EQ(calendarDay("MAX"), QDate(year, 12, 31));
        // A total of 365 could also come from one day missing and another stored twice; the
        // distinct count rules that out.
        EXPECT_EQ(scalar("SELECT COUNT(DISTINCT mDate) FROM tblcalander").toInt(), days);
    }
    const QDateTime first = db::toDateTime(scalar("SELECT MIN(mDate) FROM tblcalander"));
    EXPECT_EQ(first.time(), QTime(0, 0));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblcalander WHERE Process IS NOT NULL OR nRTCProc IS NOT NULL").toInt(), 0);
}

TEST_F(Loading, SetsTheStatusLinesFoldersAndCalendarYears)
{
    shell::g().gstrLoginUserName = "qVn Clerk";
    w->Form_Load(kDecemberEvening);
    ASSERT_EQ(w->lstYear->count(), 1);
    EXPECT_EQ(w->lstYear->item(0)->text(), "December 2026");
    EXPECT_EQ(w->lstUser->item(0)->text(), "qVn Clerk") << "the name as typed";
    EXPECT_EQ(w->lstLog->item(0)->text(), "12 Dec 2026 17:38");
    // The blank at the end of both folder paths is part of the value, so code that adds a file
    // name to them has to reckon with it.
    EXPECT_EQ(shell::g().gstrPhotoPath, platform::programFolder() + "/Photo ");
    EXPECT_EQ(shell::g().gstrSignPath, platform::programFolder() + "/Sign ");
    EXPECT_EQ(shell::mainState().gintTextReportGroup, 16);
    EXPECT_EQ(calendarDays(), 365);
    EXPECT_EQ(shell::g().gintCalendarMinYear, 2026);
    EXPECT_EQ(shell::g().gintCalendarMaxYear, 2026);
    EXPECT_FALSE(w->Frame3->isVisible());
    EXPECT_FALSE(w->Label2->isVisible());
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(Loading, LoadsTheCurrentYearWhenGivenNoMoment)
{
    w->Form_Load();
    const int year = QDate::currentDate().year();
    // The expected count follows the running year, so the test also holds in a leap year, when 366
    // rows are due.
    EXPECT_EQ(calendarDays(), QDate(year, 1, 1).daysInYear());
    EXPECT_EQ(shell::g().gintCalendarMinYear, year);
    EXPECT_EQ(w->lstYear->item(0)->text(), shell::monthYearLine(QDate::currentDate()));
}

TEST_F(Loading, ACalendarHoldingOnlyLastYearIsLeftAlone)
{
    shell::seedCalendar(conn(), 2025);
    w->Form_Load(kDecemberEvening);
    // Form_Load seeds only an empty calendar. The 365 rows are still those of 2025, and the year
    // limits come from the table, not from the moment passed in.
    EXPECT_EQ(calendarDays(), 365);
    EXPECT_EQ(calendarDay("MAX"), QDate(2025, 12, 31));
    EXPECT_EQ(shell::g().gintCalendarMinYear, 2025);
    EXPECT_EQ(shell::g().gintCalendarMaxYear, 2025);
}

TEST_F(Loading, AFailedSeedingLeavesTheCalendarEmptyAndStopsTheLoading)
{
    // The trigger rejects dates from 30 June on, so a seeding in date order fails after 180 days.
    // In SQLite, ABORT undoes only the failing statement, so the earlier rows vanish only if the
    // whole seeding is one transaction. PostgreSQL needs a function for the trigger to call.
    if (conn().backend() == db::Backend::SQLite) {
        conn().execute(
            "CREATE TRIGGER calendar_full BEFORE INSERT ON tblcalander WHEN NEW.mDate >= '2026-06-30' "
            "BEGIN SELECT RAISE(ABORT, 'the calendar is full'); END");
    } else {
        conn().execute(
            "CREATE FUNCTION calendar_full() RETURNS trigger AS $$ BEGIN IF NEW.mDate >= '2026-06-30' "
            "THEN RAISE EXCEPTION 'the calendar is full'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        conn().execute(
            "CREATE TRIGGER calendar_full BEFORE INSERT ON tblcalander FOR EACH ROW EXECUTE FUNCTION "
            "calendar_full()");
    }
    bool loaderRan = false;
    shell::setTimeOfficeLoaders([&] { loaderRan = true; }, [&] { loaderRan = true; });
    messages->expect({"the calendar is full", true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w->Form_Load(kDecemberEvening);
    messages->verify();
    EXPECT_EQ(calendarDays(), 0) << "no half year is left behind";
    // An empty policy table shows that the default row is written after the calendar, and that a
    // failed seeding ends the loading before it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSetup").toInt(), 0) << "later steps do not run";
    EXPECT_FALSE(loaderRan);
    EXPECT_EQ(shell::g().gintCalendarMinYear, 0);

    // The next start seeds the whole year.
    conn().execute(conn().backend() == db::Backend::SQLite ? "DROP TRIGGER calendar_full"
                                                           : "DROP TRIGGER calendar_full ON tblcalander");
    shell::frmMdiMain again;
    // The loaders set above are still installed, so this complete run is the one that turns
    // loaderRan true.
    again.Form_Load(kDecemberEvening);
    EXPECT_EQ(calendarDays(), 365);
    EXPECT_TRUE(loaderRan);
}

TEST_F(Loading, AnEmptyPolicyTableReceivesTheDefaultRow)
{
    w->Form_Load(kDecemberEvening);
    const auto rows = conn().query("SELECT * FROM tblSetup");
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows.front();
    const std::pair<const char*, QVariant> expected[] = {
        {"SETUPID", "1"},
        {"PERMISLATEARR", 10},
        {"PERMISEARLYDEP", 10},
        {"DUPLICATECHECKMIN", 5},
        {"ISOVERSTAY", "N"},
        {"ISOTOUTMINUSSHIFTENDTIME", "N"},
        {"ISOTWRKGHRSMINUSSHIFTHRS", "Y"},
        {"ISOTEARLYCOMEPLUSLATEDEP", "N"},
        {"ISOTALL", "N"},
        {"ISOTEARLYCOMING", "N"},
        {"OTEARLYDUR", 0},
        {"OTLATECOMINGDUR", 0},
        {"OTRESTRICTENDDUR", 0},
        {"OTEARLYDEPARTUREDUR", 0},
        {"DEDUCTWOOT", 0},
        {"DEDUCTHOLIDAYOT", 0},
        {"ISPRESENTONWOPRESENT", "N"},
        {"ISPRESENTONHLDPRESENT", "N"},
        {"MAXWRKDURATION", 1440},
        {"TIME1", 1020},
        {"CHECKLATE", 240},
        {"CHECKEARLY", 240},
        {"TIME", 240},
        {"HALF", 300},
        {"SHORT", 120},
        {"ISAUTOABSENT", "N"},
        {"AUTOSHIFT_LOW", 240},
        {"AUTOSHIFT_UP", 240},
        {"ISAUTOSHIFT", "N"},
        {"ISHALFDAY", "0"},
        {"ISSHORT", "0"},
        {"TWO", "N"},
        {"WOINCLUDE", "N"},
        {"IsOutWork", "N"},
        {"NightShiftFourPunch", "N"},
        {"LinesPerPage", 58},
        {"SkipAfterDepartment", "Y"},
        {"INOUT", "N"},
        {"SMART", "N"},
        {"PREWO", 3},
        {"ISAWA", "N"},
        {"ISPREWO", "N"},
    };
    for (const auto& [column, value] : expected) {
        // The type of the expected value picks the comparison: numbers are read as integers,
        // everything else as text. That is why SETUPID stands in the table as the text "1", and
        // why the fractional meals rate is checked outside the loop.
        if (value.typeId() == QMetaType::Int)
            EXPECT_EQ(r.integer(column), value.toInt()) << column;
        else
            EXPECT_EQ(r.text(column), value.toString()) << column;
    }
    EXPECT_DOUBLE_EQ(r.number("meals_rate"), 15.5);
    EXPECT_EQ(r.dateTime("S_END"), QDateTime(QDate(2000, 3, 21), QTime(5, 0)));
    EXPECT_EQ(r.dateTime("S_OUT"), QDateTime(QDate(2000, 3, 21), QTime(5, 0)));
    // These columns stay NULL in the default row, which is not the same as holding a blank or "N".
    for (const char* column : {"OTROUND", "isHelp", "ATT_ACC"})
        EXPECT_TRUE(r.isNull(column)) << column;
}

TEST_F(Loading, APolicyTableWithAnyRowGetsNoDefault)
{
    // The row carries '7' where the default has '1', so a default that replaced it would show in
    // the last check, and one added beside it in the count.
    conn().execute("INSERT INTO tblSetup (SETUPID, PERMISLATEARR) VALUES ('7', 3)");
    EXPECT_FALSE(shell::insertDefaultTimeOfficePolicy(conn()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSetup").toInt(), 1);
    EXPECT_EQ(scalar("SELECT SETUPID FROM tblSetup").toString(), "7");
}

TEST_F(Loading, ShiftTimingsThenRulesAreLoadedOnceThePolicyRowExists)
{
    QStringList calls;
    // Each loader notes how many policy rows exist when it is called. "shifts:1" before "rules:1"
    // therefore proves both the order of the two and that the policy row came first.
    shell::setTimeOfficeLoaders([&] { calls << "shifts:" + scalar("SELECT COUNT(*) FROM tblSetup").toString(); },
                                [&] { calls << "rules:" + scalar("SELECT COUNT(*) FROM tblSetup").toString(); });
    w->Form_Load(kDecemberEvening);
    EXPECT_EQ(calls, (QStringList{"shifts:1", "rules:1"}));
}

}  // namespace
