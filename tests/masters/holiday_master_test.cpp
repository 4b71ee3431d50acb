// Holidays: the checks in order, both saving roads on seeded day rows (a day
// not yet processed is marked, a processed day moves the shift to the
// adjustment day), the calendar miss and Modify's locked boxes.
#include "masters/frm_holiday.h"
#include "masters_fixture.h"
#include "support/db_faults.h"

namespace {

using masters::frmHoliday;
using test::MastersTest;

// Drives the holiday window against a seeded database and reads the tables back to see what a save
// did. SetUp gives four employees one row each for 26 and 30 January 2021, and each test adds the
// calendar row that decides which road the save takes. The picks live outside the window in
// masters::holidayPicks(), so a test sets them before it clicks OK. An expected message is queued
// before the click that raises it. Results are compared through day() for the day rows and
// holidays() for the count of saved rows.
class HolidayMaster : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself; without the return the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // With both limits at 2021, a date in 2022 is refused for its year while every other date
        // used here passes.
        shell::g().gintCalendarMinYear = 2021;
        shell::g().gintCalendarMaxYear = 2021;
        // E1, E2 are in the picked companies and department; E3 is in
        // another department, E4 in another company.
        const std::tuple<const char*, const char*, const char*> staff[] = {
            {"E1", "C01", "D01"}, {"E2", "C02", "D01"}, {"E3", "C01", "D02"}, {"E4", "C03", "D01"}};
        for (const auto& [paycode, company, department] : staff) {
            insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, 'X', ?, ?)",
                   {paycode, company, department});
            // The two days differ in the shift attended, G on the 26th and OFF on the 30th, so a
            // shift moved from one to the other shows.
            for (const QDate day : {QDate(2021, 1, 26), QDate(2021, 1, 30)})
                insert(
                    "INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT, ShiftAttended, STATUS, "
                    "HOLIDAY_VALUE) VALUES (?, ?, 'G', ?, 'A', 0)",
                    {paycode, day, day.day() == 26 ? "G" : "OFF"});
        }
        // E2 is left out although he is picked, and E3 is put in although he is not, so the shift
        // move can be tested on each condition alone.
        insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, CARDNO) VALUES ('E1', '1'), ('E3', '3')");
    }
    void TearDown() override { MastersTest::TearDown(); }
    // A null `processed` makes the day one still to be marked; "Y" sends the save down the
    // adjustment road. Without a row the date counts as outside the calendar.
    void calendar(const QDate& day, const QVariant& processed)
    {
        insert("INSERT INTO tblcalander (mDate, nRTCProc) VALUES (?, ?)", {QDateTime(day, QTime(0, 0)), processed});
    }
    // Both arguments are lists of SQL-quoted codes, such as 'C01','C02', quotes included.
    void pick(const QString& companies, const QString& departments)
    {
        masters::holidayPicks() = {companies, departments};
    }
    void type(frmHoliday& w, const QString& date, const QString& reason, const QString& adjustment = {})
    {
        w.txtDate->setText(date);
        w.txtHoliday->setText(reason);
        w.txtAdjustmentHoliday->setText(adjustment);
    }
    // The day rows of a date: "paycode status value shift".
    QStringList day(const QDate& date)
    {
        QStringList out;
        for (const db::Row& r :
             conn().query("SELECT * FROM tblTimeRegister WHERE DATEOFFICE = ? ORDER BY PAYCODE", {date}))
            out << r.text("PAYCODE") + " " + r.text("STATUS") + " " + QString::number(r.number("HOLIDAY_VALUE")) + " " +
                       r.text("ShiftAttended");
        return out;
    }
    int holidays() { return scalar("SELECT COUNT(*) FROM Holiday").toInt(); }
};

TEST_F(HolidayMaster, RefusalsComeInOrder)
{
    const QString title = ui::kPayrollTitle;
    struct Case {
        const char *date, *reason, *adjustment;
        const char* message;
        QString title;
    };
    // No case has picks or a calendar row, so the first five messages also show that their checks
    // run before the one for the picks.
    const Case cases[] = {
        {"26/01/2021", "", "", "Please Enter the Holiday ", title},
        {"31/02/2021", "REPUBLIC DAY", "", "Enter a Valid Date", title},
        {"26/01/2022", "REPUBLIC DAY", "", "Invalid Year of Roster, Please Verify", ui::kDefaultTitle},
        {"26/01/2021", "REPUBLIC DAY", "32/01/2021", "Invalid Adjustment Date ", title},
        {"26/01/2021", "REPUBLIC DAY", "26/01/2021", "Holiday Date Should not be same Adjustment date", title},
        {"26/01/2021", "REPUBLIC DAY", "", "Company and Department selections required", title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        frmHoliday w;
        type(w, c.date, c.reason, c.adjustment);
        messages->expect({c.message, false, ui::Answer::Ok, c.title, ui::Icon::None});
        w.cmdOk->click();
    }
    EXPECT_EQ(holidays(), 0);
}

TEST_F(HolidayMaster, EveryUserTypeNeedsCompaniesAndDepartments)
{
    // The calendar knows the day, so the missing picks are the only reason left to refuse.
    calendar({2021, 1, 26}, QVariant());
    for (const char* type : {"A", "H", "U"}) {
        SCOPED_TRACE(type);
        loginAs(type);
        // A pair of quotes with nothing between them is not an empty string, yet it names no code
        // and must be refused just like one.
        for (const auto& [companies, departments] :
             {std::pair<QString, QString>{"", ""}, {"''", "'D01'"}, {"'C01'", "''"}}) {
            pick(companies, departments);
            frmHoliday w;
            // The loop variable `type` hides the fixture's method, hence this->.
            this->type(w, "26/01/2021", "REPUBLIC DAY");
            messages->expect("Company and Department selections required");
            w.cmdOk->click();
        }
    }
    // A user's authorities the rights window loaded are no picks for a holiday.
    pick("", "");
    shell::g().gstrAuthComp = "'C01'";
    shell::g().gstrAuthDept = "'D01'";
    frmHoliday w;
    type(w, "26/01/2021", "REPUBLIC DAY");
    messages->expect("Company and Department selections required");
    w.cmdOk->click();
    EXPECT_EQ(holidays(), 0);
}

TEST_F(HolidayMaster, AnUnprocessedDayIsMarkedForThePickedEmployees)
{
    calendar({2021, 1, 26}, QVariant());
    // The second run saves the same holiday again: still two rows and the same marks, so a
    // repeated save neither duplicates nor fails.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Set again in each run, because a successful save empties the picks.
        pick("'C01','C02'", "'D01'");
        frmHoliday w;
        type(w, "26/01/2021", "REPUBLIC DAY");
        w.txtOtFactor->setText("2");
        w.cmdOk->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(masters::holidayPicks().companies.isEmpty()) << "the picks are used up";
        // C01 x D01 and C02 x D01; the second save finds both rows there.
        EXPECT_EQ(holidays(), 2);
        EXPECT_EQ(day({2021, 1, 26}), QStringList({"E1 HLD 1 G", "E2 HLD 1 G", "E3 A 0 G", "E4 A 0 G"}));
    }
    const auto row = conn().queryRow("SELECT * FROM Holiday WHERE CompanyCode = 'C02'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date("HDate"), QDate(2021, 1, 26));
    EXPECT_EQ(row->text("Holiday"), "REPUBLIC DAY");
    EXPECT_TRUE(row->isNull("AdjustmentHoliday")) << "no adjustment day typed";
    EXPECT_EQ(row->integer("OT_Factor"), 2);
    EXPECT_EQ(row->text("DepartmentCode"), "D01");
    // With no adjustment day typed, the 30th keeps its OFF shifts.
    EXPECT_EQ(day({2021, 1, 30}), QStringList({"E1 A 0 OFF", "E2 A 0 OFF", "E3 A 0 OFF", "E4 A 0 OFF"}));
}

TEST_F(HolidayMaster, AProcessedDayMovesTheShiftToTheAdjustmentDay)
{
    // "Y" marks the 26th as processed, the one difference in the calendar from the test before.
    calendar({2021, 1, 26}, "Y");
    pick("'C01','C02'", "'D01'");
    frmHoliday w;
    type(w, "26/01/2021", "REPUBLIC DAY", "30/01/2021");
    w.cmdOk->click();
    EXPECT_EQ(holidays(), 2);
    EXPECT_EQ(conn().queryRow("SELECT * FROM Holiday WHERE CompanyCode = 'C01'")->date("AdjustmentHoliday"),
              QDate(2021, 1, 30));
    // E1 (picked, with a time-office row) works his 26th's shift "G" on the
    // 30th; E2 has no time-office row; E3 has one but is not picked.
    EXPECT_EQ(day({2021, 1, 30}), QStringList({"E1 A 0 G", "E2 A 0 OFF", "E3 A 0 OFF", "E4 A 0 OFF"}));
    EXPECT_EQ(day({2021, 1, 26}), QStringList({"E1 A 0 G", "E2 A 0 G", "E3 A 0 G", "E4 A 0 G"}))
        << "the holiday's own status is not changed on this road";
}

TEST_F(HolidayMaster, ADateOutsideTheCalendarOrAFailingWriteSavesNothing)
{
    pick("'C01'", "'D01'");
    {
        frmHoliday w;
        type(w, "26/01/2021", "REPUBLIC DAY");
        messages->expect({"The date 26/01/2021 is not in the calendar; nothing was saved.",
                          false,
                          ui::Answer::Ok,
                          ui::kPayrollTitle,
                          {}});
        w.cmdOk->click();
        EXPECT_NE(w.result(), QDialog::Accepted);
        // The second window below depends on this: it saves with the same picks, without another
        // pick().
        EXPECT_EQ(masters::holidayPicks().companies, "'C01'") << "the picks stay for another try";
    }
    // Now the date is found, so the save gets as far as marking the day rows, where the refused
    // UPDATE stops it.
    calendar({2021, 1, 26}, QVariant());
    test::refuseWrites(conn(), "tblTimeRegister", "UPDATE");
    frmHoliday w;
    type(w, "26/01/2021", "REPUBLIC DAY");
    messages->expectContaining("refused by the test");
    w.cmdOk->click();
    // The refusal covers only tblTimeRegister, so a count of 0 means the Holiday rows are undone
    // together with the failed marking.
    EXPECT_EQ(holidays(), 0) << "the holiday rows go with the failed marking";
}

TEST_F(HolidayMaster, ModifyShowsTheDateWithItsBoxesLocked)
{
    insert(
        "INSERT INTO Holiday (HDate, Holiday, AdjustmentHoliday, OT_Factor, CompanyCode, DepartmentCode) "
        "VALUES (?, 'REPUBLIC DAY', ?, 2, 'C01', 'D01')",
        {QDate(2021, 1, 26), QDate(2021, 1, 30)});
    browse(18, [&](masters::frmBrowse* b) {
        // Registered before the window opens, since the checks run while it is modal; reject() at
        // the end lets openWindow return.
        windows->onModal("frmHoliday", [](QDialog* d) {
            auto* w = qobject_cast<frmHoliday*>(d);
            EXPECT_EQ(w->txtDate->text(), "26/01/2021");
            EXPECT_EQ(w->txtHoliday->text(), "REPUBLIC DAY");
            EXPECT_EQ(w->txtOtFactor->text(), "2");
            EXPECT_EQ(w->txtAdjustmentHoliday->text(), "30/01/2021");
            for (QLineEdit* e : {w->txtDate, w->txtHoliday, w->txtOtFactor, w->txtAdjustmentHoliday})
                EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
            w->reject();
        });
        // The browser keeps Modify off for holidays; the window still
        // opens on the grid's date when asked to modify.
        EXPECT_FALSE(b->cmdModify->isEnabled());
        // Set by hand because the disabled button cannot be clicked; false asks the window to
        // modify rather than add.
        b->m_bModeNew = false;
        shell::openWindow("frmHoliday");
    });
}

TEST_F(HolidayMaster, TheReasonTakesLettersBlanksAndFullStops)
{
    frmHoliday w;
    // Typed key by key, since setText would bypass a validator. The 2 and the ! are dropped but
    // the blanks on both sides of the 2 stay, which leaves two blanks before Jayanti.
    QTest::keyClicks(w.txtHoliday, "Dr. B R 2 Jayanti!");
    EXPECT_EQ(w.txtHoliday->text(), "Dr. B R  Jayanti");
    // The x is dropped and the 3 finds no room after two digits, leaving 12.
    QTest::keyClicks(w.txtOtFactor, "1x23");
    EXPECT_EQ(w.txtOtFactor->text(), "12");
}

}  // namespace
