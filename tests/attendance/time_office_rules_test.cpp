// The time-office policy in force, as the main window's loading reads it.
#include "attendance/time_office_rules.h"
#include "attendance/shift_timings.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/main_window_loading.h"
#include "shell/time_office_state.h"
#include "support/program_test.h"

#include <map>

namespace {

// Loads the time-office policy from tblSetup into the state behind shell::timeOffice() and checks
// which version and which columns take effect. A test starts from a reset state and one default
// row, SETUPID 1; addVersion() copies that row under a new id, and the next readSetupRules() picks
// the highest. The state outlives a single load, so a value that a load does not touch keeps what
// an earlier one put there. The last test takes the same path through the main window, with the
// attendance loaders registered.
class TimeOfficeRules : public test::DbTest {
protected:
    // A skip in the base SetUp returns only from that function, so IsSkipped() has to stop this
    // one before it uses the connection.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        shell::resetTimeOffice();
        shell::insertDefaultTimeOfficePolicy(conn());
    }
    // The shared state is cleared before the base closes down, so no rule loaded here reaches the
    // next test.
    void TearDown() override
    {
        shell::resetTimeOffice();
        shell::resetMainState();
        DbTest::TearDown();
    }
    // Saves another version: the default row with some columns changed.
    void addVersion(const QString& setupId, const std::map<QString, QVariant>& changes)
    {
        // Copies whatever columns the table has, so a new column needs no change here. The default
        // row must still exist, as the result is dereferenced unchecked.
        const db::Row base = *conn().queryRow("SELECT * FROM tblSetup WHERE SETUPID = '1'");
        QStringList columns;
        QStringList marks;
        db::Params values;
        for (int i = 0; i < base.count(); ++i) {
            const QString column = base.columnName(i);
            columns << column;
            marks << "?";
            // Names are compared without case because a backend may report them in another case
            // than the tests write; PostgreSQL folds unquoted names to lower case. A plain map
            // lookup would miss them and drop the change without notice.
            const auto change = std::find_if(changes.begin(), changes.end(), [&](const auto& c) {
                return c.first.compare(column, Qt::CaseInsensitive) == 0;
            });
            if (column.compare("SETUPID", Qt::CaseInsensitive) == 0)
                values << setupId;
            else
                values << (change != changes.end() ? change->second : base.value(i));
        }
        conn().execute("INSERT INTO tblSetup (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
    }
    // Refers to the live state, so a check after a second load sees the new values.
    const shell::TimeOfficeState& rules() { return shell::timeOffice(); }
};

TEST_F(TimeOfficeRules, TheDefaultRowGivesTenMinutesGraceAndAWholeDayAtMost)
{
    ASSERT_TRUE(attendance::readSetupRules(conn()));
    EXPECT_EQ(rules().gintPermisLateArr, 10);
    EXPECT_EQ(rules().gintPermisEarlyDep, 10);
    EXPECT_EQ(rules().gintDuplicateCheckMin, 5);
    // 1440 minutes are 24 hours, the whole day of the test's name.
    EXPECT_EQ(rules().gintMaxWrkDuration, 1440);
    EXPECT_EQ(rules().gintTime, 240);
    EXPECT_EQ(rules().gintHalf, 300);
    EXPECT_EQ(rules().gintShort, 120);
    EXPECT_EQ(rules().gstrIsHalfDay, "0") << "read as not Y: a new employee starts without half-day marking";
    EXPECT_EQ(rules().gstrIsShort, "0");
    EXPECT_EQ(rules().gstrIsOtAll, "N");
    EXPECT_EQ(rules().gstrIsOutWork, "N");
    EXPECT_EQ(rules().gstrSmart, "N");
    EXPECT_EQ(rules().gintOtMethod, 2);
    EXPECT_FALSE(rules().gbIsHelp) << "a null isHelp leaves help off";
    EXPECT_EQ(shell::g().gintLinesPerPage, 58);
}

// Ids are compared as numbers. As text "9" would beat "10", and "011" would lose to both; as
// numbers 11 is above 10.
TEST_F(TimeOfficeRules, TheHighestVersionAsANumberApplies)
{
    addVersion("9", {{"PERMISLATEARR", 9}});
    addVersion("10", {{"PERMISLATEARR", 15}});
    attendance::readSetupRules(conn());
    EXPECT_EQ(rules().gstrSetupId, "10");
    EXPECT_EQ(rules().gintPermisLateArr, 15);

    addVersion("011", {{"PERMISLATEARR", 20}});
    attendance::readSetupRules(conn());
    EXPECT_EQ(rules().gintPermisLateArr, 20) << "a version kept with a leading zero is still the highest";
}

TEST_F(TimeOfficeRules, TheOvertimeRuleDecidesWhichOvertimeValuesLoad)
{
    // With both flags Y the method is 1, and with both N, as in version 3 below, it is 3. The
    // default row gives 2.
    addVersion("2", {{"ISOTOUTMINUSSHIFTENDTIME", "Y"}, {"ISOTWRKGHRSMINUSSHIFTHRS", "Y"}});
    attendance::readSetupRules(conn());
    EXPECT_EQ(rules().gintOtMethod, 1);

    addVersion("3", {{"ISOTOUTMINUSSHIFTENDTIME", "N"},
                     {"ISOTWRKGHRSMINUSSHIFTHRS", "N"},
                     {"OTLATECOMINGDUR", 11},
                     {"ISOTEARLYCOMING", "Y"},
                     {"OTEARLYDUR", 22},
                     {"OTRESTRICTENDDUR", 33}});
    attendance::readSetupRules(conn());
    EXPECT_EQ(rules().gintOtMethod, 3);
    EXPECT_EQ(rules().gintOtLateComingDur, 11);
    EXPECT_EQ(rules().gstrIsOtEarlyComing, "Y");
    EXPECT_EQ(rules().gintOtEarlyDur, 22);
    EXPECT_EQ(rules().gintOtRestrictEndDur, 33);

    addVersion("4", {{"OTLATECOMINGDUR", 99}});  // rule 2 again: the rule-3 values stay as loaded
    attendance::readSetupRules(conn());
    EXPECT_EQ(rules().gintOtMethod, 2);
    // Version 4 holds 99, but 11 remains from version 3; a 99 here would mean that rule 2 had read
    // the column too.
    EXPECT_EQ(rules().gintOtLateComingDur, 11);
}

TEST_F(TimeOfficeRules, NoRowKeepsTheValuesAndABrokenVersionIsReported)
{
    // Loads the default first, so that the 10 checked after the rows are deleted is a value that
    // was kept.
    attendance::readSetupRules(conn());
    conn().execute("DELETE FROM tblSetup");
    EXPECT_FALSE(attendance::readSetupRules(conn()));
    EXPECT_EQ(rules().gintPermisLateArr, 10);

    // The id is checked before any column is taken: the 30 in this row does not replace the 10.
    conn().execute("INSERT INTO tblSetup (SETUPID, PERMISLATEARR) VALUES ('v2', 30)");
    messages->expect({"The time-office policy version \"v2\" is not a whole number.", false, ui::Answer::Ok,
                      ui::kPayrollTitle, ui::Icon::Information});
    attendance::LoadSetupRules();
    EXPECT_EQ(rules().gintPermisLateArr, 10);

    // With a usable id the same row gets further: PERMISLATEARR loads, then the null
    // PERMISEARLYDEP stops the load.
    conn().execute("UPDATE tblSetup SET SETUPID = '2'");
    messages->expect({"The time-office policy has no whole number in PERMISEARLYDEP.", false, ui::Answer::Ok,
                      ui::kPayrollTitle, ui::Icon::Information});
    attendance::LoadSetupRules();
    EXPECT_EQ(rules().gintPermisLateArr, 30) << "values read before the failing column stay set";
}

TEST_F(TimeOfficeRules, TheMainWindowsLoadingUsesTheAttendanceLoaders)
{
    // With the table empty, the SETUPID of 1 and the grace of 10 checked at the end show that
    // loading the window puts a default policy row in place and reads it.
    conn().execute("DELETE FROM tblSetup");
    conn().execute(
        "INSERT INTO tblShiftMaster (Shift, STARTTIME, ENDTIME, LUNCHTIME, LUNCHENDTIME, SHIFTPOSITION, "
        "LUNCHDEDUCTION, OTSTARTAFTER, OTDEDUCTAFTER, OTDEDUCTHRS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {"G", QDateTime(QDate(1900, 1, 1), QTime(9, 0)), QDateTime(QDate(1900, 1, 1), QTime(17, 30)),
         QDateTime(QDate(1900, 1, 1), QTime(13, 0)), QDateTime(QDate(1900, 1, 1), QTime(13, 30)), "DAY", 30, 15, 240,
         30});
    // The loaders are shared between tests, so the earlier pair is kept and put back afterwards.
    const auto saved = shell::timeOfficeLoaders();
    attendance::registerTimeOfficeLoaders();
    {
        // The block ends the window's life before the old loaders return.
        shell::frmMdiMain w;
        w.Form_Load(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }
    shell::setTimeOfficeLoaders(saved.first, saved.second);
    EXPECT_EQ(rules().gstrSetupId, "1");
    EXPECT_EQ(rules().gintPermisLateArr, 10);
    // The position DAY is cut to D, and the last three numbers are padded with zeros: 15 to 015,
    // 240 to 0240 and 30 to 030.
    EXPECT_EQ(rules().shiftTimingLines, QStringList{"G 09:00 17:30 13:00 13:30 D 30 015 0240 030"});
}

}  // namespace
