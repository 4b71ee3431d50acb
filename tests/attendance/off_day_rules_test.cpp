// The weekly-off rules: off days between absences, the release of
// provisional absences, and weekly offs forfeited by absences or too few
// present days, as plain rules and as runs over the register.
#include "attendance/off_day_rules.h"
#include "attendance/frm_verification.h"
#include "shell/globals.h"
#include "support/program_test.h"
#include "support/written_elsewhere.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

using namespace attendance;

// A day in one letter:
//   P present, A absent, a half absent (and half present),
//   W weekly off (shift "OFF"), H holiday (shift "G"), w weekly off with a punch,
//   1 provisional absence "A1" on an "OFF" shift, 2 the same on shift "G".
// A day written back renders as the letter of its new state, so "1" is a
// sandwiched weekly off and "W" a weekly off given back; "?" is a state no
// rule should make (a status that does not go with its values).
OffDay dayOf(QChar c)
{
    OffDay d;
    d.shiftAttended = QStringLiteral("G");
    switch (c.toLatin1()) {
        case 'P':
            d.status = "P", d.presentValue = 1, d.punchedIn = true;
            break;
        case 'A':
            d.status = "A", d.absentValue = 1;
            break;
        case 'a':
            d.status = "HLF", d.absentValue = 0.5, d.presentValue = 0.5, d.punchedIn = true;
            break;
        case 'W':
            d.status = "WO", d.woValue = 1, d.shiftAttended = "OFF";
            break;
        case 'w':
            d.status = "WO", d.woValue = 1, d.shiftAttended = "OFF", d.punchedIn = true;
            break;
        case 'H':
            d.status = "HLD", d.holidayValue = 1;
            break;
        case '1':
            d.status = "A1", d.absentValue = 1, d.shiftAttended = "OFF";
            break;
        case '2':
            d.status = "A1", d.absentValue = 1;
            break;
        default:
            ADD_FAILURE() << "no day letter " << c.toLatin1();
    }
    return d;
}

std::vector<OffDay> daysOf(const QString& letters)
{
    std::vector<OffDay> days;
    QDate day(2021, 3, 1);
    for (QChar c : letters) {
        days.push_back(dayOf(c));
        days.back().date = day;
        day = day.addDays(1);
    }
    return days;
}

QString render(const std::vector<OffDay>& days)
{
    QString out;
    for (const OffDay& d : days) {
        const bool off = d.shiftAttended == "OFF";
        QChar c = '?';
        if (d.status == "A1" && d.absentValue == 1 && d.woValue == 0 && d.holidayValue == 0)
            c = off ? '1' : '2';
        else if (d.status == "WO" && d.woValue == 1 && d.absentValue == 0)
            c = d.punchedIn ? 'w' : 'W';
        else if (d.status == "HLD" && d.holidayValue == 1 && d.absentValue == 0)
            c = 'H';
        else if (d.status == "P" && d.presentValue == 1)
            c = 'P';
        else if (d.status == "A" && d.absentValue == 1)
            c = 'A';
        else if (d.status == "HLF")
            c = 'a';
        out += c;
    }
    return out;
}

struct RuleCase {
    const char* name;
    const char* before;
    const char* after;
};

template <typename Rule>
void checkCases(const std::vector<RuleCase>& cases, Rule rule)
{
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OffDay> days = daysOf(c.before);
        const ChangedDays changed = rule(days);
        EXPECT_EQ(render(days), QString(c.after));
        // Exactly the days whose letter differs are reported for writing.
        ChangedDays differing;
        for (int i = 0; i < int(days.size()); ++i)
            if (QString(c.before).at(i) != QString(c.after).at(i))
                differing.push_back(i);
        EXPECT_EQ(changed, differing);
    }
}

TEST(OffDaysBetweenAbsences, TheRuleWalksTheDaysWithTheStartCountingAsAnAbsence)
{
    checkCases(
        {
            // Mon A; Tue W and Wed H lie between Mon's and Thu's absences:
            // both "A1". Fri present clears the flag, so Sat W stays. Sun
            // absent; the "A1" Monday after it is followed by a present
            // Tuesday: given back as its "OFF" shift says, a weekly off.
            {"the worked week", "AWHAPWA1P", "A12APWAWP"},
            {"absent, weekly off, absent", "AWA", "A1A"},
            {"absent, weekly off, holiday, absent", "AWHA", "A12A"},
            {"present, weekly off, absent", "PWA", "PWA"},
            {"a weekly off first, before an absence", "WA", "1A"},
            {"an A1 on an OFF shift given back", "A1P", "AWP"},
            {"an A1 on another shift given back as a holiday", "A2P", "AHP"},
            {"an A1 run still closed by an absence", "A11A", "A11A"},
            {"an A1 run after a present day is given back at once", "P1A", "PWA"},
            {"a weekly off at the end", "AW", "AW"},
            {"an A1 run at the end after an absence stays", "PA1", "PA1"},
            {"an A1 run at the end after a present day goes back", "P1", "PW"},
            {"a half absence before never sandwiches", "aWA", "aWA"},
            {"a half absence after never sandwiches", "AWa", "AWa"},
            {"the absence closing a run opens the next", "AWAHA", "A1A2A"},
        },
        markSandwichedOffDays);
}

TEST(Reverification, ProvisionalAbsencesNotConfirmedAreReleased)
{
    checkCases(
        {
            {"a Sunday A1 before a present Monday", "1P", "WP"},
            {"before an absent Monday it stays", "1A", "1A"},
            {"on a working shift it becomes a holiday", "2P", "HP"},
            {"a half absence does not confirm it", "1a", "Wa"},
            {"a run goes back whole", "A12P", "AWHP"},
            {"a run on the window's last days is kept", "P11", "P11"},
        },
        releaseProvisionalAbsences);
}

TEST(Reverification, WeeklyOffsBetweenAbsencesBecomeProvisionalAbsences)
{
    checkCases(
        {
            {"Saturday absent, Sunday off, Monday absent", "AWA", "A1A"},
            {"Monday half absent", "AWa", "A1a"},
            {"Monday present", "AWP", "AWP"},
            {"a weekly off worked is kept", "AwA", "AwA"},
            {"a run of off days", "AWHA", "A12A"},
            {"a run at the window's end", "AW", "AW"},
            {"a half absence before does not start it", "aWA", "aWA"},
        },
        markOffDaysAfterAbsence);
}

TEST(Reverification, WeeklyOffsNeedEnoughPresentDaysBeforeThem)
{
    checkCases(
        {
            {"three presents before it", "PPPWP", "PPP1P"},
            {"four presents", "PPPPWP", "PPPPWP"},
            // The count starts again after each weekly off.
            {"the count starts again", "PPPPWPPPWP", "PPPPWPPP1P"},
            {"absences neither count nor reset", "PPAPWP", "PPAP1P"},
            {"a worked weekly off neither counts nor resets", "PPPwPWP", "PPPwPWP"},
            {"a run of off days goes whole", "PPPWHP", "PPP12P"},
            {"a run at the window's end is kept", "PPPW", "PPPW"},
        },
        [](std::vector<OffDay>& days) { return markUnearnedOffDays(days, 4); });
}

TEST(Reverification, TheWindowRunsFromMondayToMonday)
{
    struct Case {
        QDate month, from, to;
    };
    const Case cases[] = {
        // 1 March 2021 a Monday, 31 March a Wednesday: back two days.
        {{2021, 3, 15}, {2021, 3, 1}, {2021, 3, 29}},
        // 1 August 2021 a Sunday (back six days), 31 August a Tuesday.
        {{2021, 8, 1}, {2021, 7, 26}, {2021, 8, 30}},
        // 31 October 2021 a Sunday: forward to Monday 1 November; 1 October a
        // Friday: back four days.
        {{2021, 10, 9}, {2021, 9, 27}, {2021, 11, 1}},
        // 31 May 2021 a Monday: it stays; 1 May a Saturday: back five.
        {{2021, 5, 1}, {2021, 4, 26}, {2021, 5, 31}},
    };
    for (const Case& c : cases) {
        const auto [from, to] = verificationWindow(c.month);
        EXPECT_EQ(from, c.from) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(to, c.to) << c.month.toString(Qt::ISODate).toStdString();
    }
}

// The register on the database: every column the rules may touch, per day.
class OffDayRuns : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        test::loginAsAdministrator();
    }
    void day(const QString& paycode, const QDate& date, QChar letter)
    {
        const OffDay d = dayOf(letter);
        conn().execute(
            "INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, STATUS, ABSENTVALUE, PRESENTVALUE, WO_VALUE, "
            "HOLIDAY_VALUE, ShiftAttended, In1, LEAVEVALUE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {paycode, date, d.status, d.absentValue, d.presentValue, d.woValue, d.holidayValue, d.shiftAttended,
             d.punchedIn ? QVariant(QDateTime(date, QTime(9, 0))) : QVariant()});
    }
    void days(const QString& paycode, const QDate& first, const QString& letters)
    {
        for (int i = 0; i < letters.size(); ++i)
            day(paycode, first.addDays(i), letters.at(i));
    }
    void employee(const QString& paycode)
    {
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES (?, ?)", {paycode, "EMPLOYEE " + paycode});
    }
    // Every stored register value, one line per day.
    QStringList dump()
    {
        QStringList out;
        for (const db::Row& r : conn().query("SELECT * FROM tblTimeRegister ORDER BY PAYCODE, DATEOFFICE")) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << db::toText(r.value(i));
            out << values.join('|');
        }
        return out;
    }
    // The day's letter as the rules see it again.
    QString letters(const QString& paycode)
    {
        std::vector<OffDay> read;
        for (const db::Row& r :
             conn().query("SELECT * FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {paycode})) {
            OffDay d;
            d.status = r.text("STATUS");
            d.absentValue = r.number("ABSENTVALUE");
            d.presentValue = r.number("PRESENTVALUE");
            d.woValue = r.number("WO_VALUE");
            d.holidayValue = r.number("HOLIDAY_VALUE");
            d.shiftAttended = r.text("ShiftAttended");
            d.punchedIn = !r.isNull("In1");
            read.push_back(d);
        }
        return render(read);
    }
    void policy(const QString& id, const QString& autoAbsent, const QString& awa, const QString& prewo, int days)
    {
        conn().execute("INSERT INTO tblSetup (SETUPID, ISAUTOABSENT, ISAWA, ISPREWO, PREWO) VALUES (?, ?, ?, ?, ?)",
                       {id, autoAbsent, awa, prewo, days});
    }
    // Fails every write of the register for one employee's days.
    void refuseUpdatesOf(const QString& paycode)
    {
        if (conn().backend() == db::Backend::SQLite) {
            conn().execute("CREATE TRIGGER refuse_day BEFORE UPDATE ON tblTimeRegister WHEN NEW.PAYCODE = '" + paycode +
                           "' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
            return;
        }
        conn().execute(
            "CREATE OR REPLACE FUNCTION refuse_by_test() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            "'refused by the test'; END $$ LANGUAGE plpgsql");
        conn().execute("CREATE TRIGGER refuse_day BEFORE UPDATE ON tblTimeRegister FOR EACH ROW WHEN (NEW.PAYCODE = '" +
                       paycode + "') EXECUTE FUNCTION refuse_by_test()");
    }
};

TEST_F(OffDayRuns, TheRegisterRunChangesOnlyTheRuledDaysOfEveryEmployee)
{
    // One employee's worked nine days; a second employee (in lower case, so
    // codes are grouped as they match) whose off day stays.
    days("E1", {2021, 3, 1}, "AWHAPWA1P");
    days("e2", {2021, 3, 1}, "PWA");
    // Not in the employee master: the rule covers the register's employees.
    days("X9", {2021, 3, 1}, "AWA");
    const QStringList before = dump();

    MarkOffDaysBetweenAbsences(conn());

    EXPECT_EQ(letters("E1"), "A12APWAWP");
    EXPECT_EQ(letters("e2"), "PWA");
    EXPECT_EQ(letters("X9"), "A1A");
    // Every other column of the changed days, and every other day, as before.
    const QStringList after = dump();
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_EQ(differing, 4) << "Tue and Wed sandwiched, the last Monday given back, X9's weekly off";
    const db::Row tue =
        *conn().queryRow("SELECT * FROM tblTimeRegister WHERE PAYCODE = 'E1' AND DATEOFFICE = ?", {QDate(2021, 3, 2)});
    EXPECT_EQ(tue.text("STATUS"), "A1");
    EXPECT_EQ(tue.number("ABSENTVALUE"), 1);
    EXPECT_EQ(tue.number("WO_VALUE"), 0);
    EXPECT_EQ(tue.number("HOLIDAY_VALUE"), 0);
    EXPECT_EQ(tue.text("ShiftAttended"), "OFF");

    // The statement form is the same rule: run again, nothing moves.
    MarkOffDaysBetweenAbsencesSql(conn());
    EXPECT_EQ(dump(), after);
}

// The attendance product writes the register: an off day it wrote with a
// time of day is written back as the day it is.
TEST_F(OffDayRuns, AnOffDayWrittenWithATimeOfDayIsRuled)
{
    days("E1", {2021, 3, 1}, "AWA");
    test::writeElsewhere(
        conn(), {"UPDATE tblTimeRegister SET DATEOFFICE = '2021-03-02 00:00:00' WHERE DATEOFFICE = '2021-03-02'"});
    MarkOffDaysBetweenAbsences(conn());
    EXPECT_EQ(letters("E1"), "A1A");
}

TEST_F(OffDayRuns, AFailureMidRunLeavesTheRegisterAsItWas)
{
    days("E1", {2021, 3, 1}, "AWA");
    days("E2", {2021, 3, 1}, "AWA");
    const QStringList before = dump();
    refuseUpdatesOf("E2");  // E1's day is written first, then E2's fails
    EXPECT_THROW(MarkOffDaysBetweenAbsences(conn()), db::Error);
    EXPECT_EQ(dump(), before);
}

TEST_F(OffDayRuns, ReverificationAppliesTheRulesOfThePolicyInForce)
{
    employee("E1");
    // March 2021: Monday 1 to Monday 29.
    //  1- 7 PPPPPP1  Sunday 7 "A1" before a present Monday: rule 1 gives it back
    //  8-14 PPPPPAW  Sunday 14 between Saturday's and Monday's absences: rule 2
    // 15-21 APPPAAW  Sunday 21 followed by a present Monday: kept
    // 22-28 PPPAAWW  three presents since Sunday 21: rule 3 takes Sat and Sun
    // 29-30 P1       Tuesday 30, an "A1" before nothing, lies outside the window
    days("E1", {2021, 3, 1}, "PPPPPP1PPPPPAWAPPPAAWPPPAAWWP1");
    // Not an employee: untouched.
    days("X9", {2021, 3, 1}, "1P");
    // Version 2 is in force though version 1 is the last row read.
    policy("2", "Y", "Y", "Y", 4);
    policy("1", "N", "N", "N", 0);

    reverifyAttendance(conn(), {2021, 3, 10}, db::Fragment::all());

    EXPECT_EQ(letters("E1"), "PPPPPPWPPPPPA1APPPAAWPPPAA11P1");
    EXPECT_EQ(letters("X9"), "1P");
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "01/Mar/2021");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "29/Mar/2021");
}

TEST_F(OffDayRuns, WithoutAutoAbsentNothingChanges)
{
    employee("E1");
    days("E1", {2021, 3, 1}, "1PAWAPPPWP");
    const QStringList before = dump();
    policy("1", "N", "Y", "Y", 4);
    reverifyAttendance(conn(), {2021, 3, 1}, db::Fragment::all());
    EXPECT_EQ(dump(), before);
}

TEST_F(OffDayRuns, TheVerificationWindowRunsTheMonthAndClosesWithoutAMessage)
{
    employee("E1");
    days("E1", {2021, 3, 7}, "1P");
    policy("1", "Y", "N", "N", 0);
    windows->onModal("frmVerification", [](QDialog* dialog) {
        auto* w = qobject_cast<frmVerification*>(dialog);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->dtpProcDate->displayFormat(), "MMyyyy");
        EXPECT_EQ(w->cmdOk->text(), "&OK");
        w->dtpProcDate->setDate({2021, 3, 1});
        w->cmdOk->click();
    });
    openVerification();
    EXPECT_EQ(letters("E1"), "WP");
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(OffDayRuns, AFailedVerificationIsShownAndTheWindowStaysOpen)
{
    employee("E1");
    days("E1", {2021, 3, 7}, "1P");
    policy("1", "Y", "N", "N", 0);
    refuseUpdatesOf("E1");
    messages->expect({"refused by the test", true, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
    windows->onModal("frmVerification", [](QDialog* dialog) {
        auto* w = qobject_cast<frmVerification*>(dialog);
        w->dtpProcDate->setDate({2021, 3, 1});
        w->cmdOk->click();
        EXPECT_EQ(w->result(), QDialog::Rejected) << "not accepted: the window stays";
        w->cmdCancel->click();
    });
    openVerification();
    EXPECT_EQ(letters("E1"), "1P");
}

// Verification by a head of company C01 re-verifies his employees' days and
// leaves every day of company C02's as it was.
TEST_F(OffDayRuns, VerificationKeepsToTheLoginsEmployees)
{
    employee("E1");
    employee("E2");
    conn().execute("UPDATE tblEmployee SET COMPANYCODE = CASE WHEN PAYCODE = 'E1' THEN 'C01' ELSE 'C02' END");
    days("E1", {2021, 3, 7}, "1P");
    days("E2", {2021, 3, 7}, "1P");
    policy("1", "Y", "N", "N", 0);
    const auto daysOf = [this](const QString& paycode) {
        QStringList out;
        for (const db::Row& r :
             conn().query("SELECT * FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {paycode})) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << db::toText(r.value(i));
            out << values.join('|');
        }
        return out;
    };
    const QStringList before = daysOf("E2");
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    windows->onModal("frmVerification", [](QDialog* dialog) {
        auto* w = qobject_cast<frmVerification*>(dialog);
        w->dtpProcDate->setDate({2021, 3, 1});
        w->cmdOk->click();
    });
    openVerification();
    // The provisional absence no absence confirms is given back: a weekly off.
    EXPECT_EQ(letters("E1"), "WP");
    EXPECT_EQ(daysOf("E2"), before);
}

}  // namespace
