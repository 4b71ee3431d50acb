// Correcting a captured month: what the boxes show, the month check, what is
// written back, and the walk to the next employee.
#include "attendance/data_maintenance.h"
#include "attendance/frm_data_maintenance.h"
#include "payrun/pay_run_fixture.h"
#include "platform/ui/number_box.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace attendance;
using payrun::testing::Values;

// Three employees of one department, each with a pay master row, in a book whose monthly results
// the tests fill as they need. One group of tests calls the load, save and next-employee functions
// directly; the window tests derive from this fixture and go through the same steps by boxes and
// buttons, checking the stored row afterwards.
class Maintenance : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        if (IsSkipped())
            return;
        // Both filters start open; the test of the department head narrows one of them before it
        // opens the window.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "STORES"}});
        for (const char* code : {"E01", "E02", "E03"}) {
            employee(code, QDate(2015, 1, 1));
            payMaster(code);
        }
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01', PRESENTCARDNO = '00000001'");
    }
    // Inserts one month for an employee, with the key columns first and the test's own figures
    // after them. Figures not named are left to the table.
    void month(const QString& code, const QDate& m, const Values& values)
    {
        Values v = {{"PAYCODE", code}, {"MON_YEAR", m}};
        v.insert(v.end(), values.begin(), values.end());
        insert(book().payResult, v);
    }
    // Reads the row afresh from the current book, so it shows what was stored and not what a
    // window holds. Without such a row it gives an empty Row.
    db::Row row(const QString& code, const QDate& m)
    {
        return conn()
            .queryRow("SELECT * FROM " + book().payResult + " WHERE PAYCODE = ? AND MON_YEAR = ?", {code, m})
            .value_or(db::Row());
    }
    const QDate feb{2021, 2, 1};
};

TEST_F(Maintenance, TheDaysMustFitTheMonth)
{
    MonthFigures f{};
    struct Case {
        double present, absent, leave, holidays, weeklyOffs;
        bool fits;
    };
    // February 2021 has 28 days.
    for (const Case& c : std::vector<Case>{
             {20, 0, 0, 0, 8, true}, {19, 1, 2, 2, 4, true}, {19, 1.5, 2, 2, 4, false}, {28.5, 0, 0, 0, 0, false}}) {
        // The sums are 20 + 8 = 28, 19 + 1 + 2 + 2 + 4 = 28, the same with half a day more = 28.5,
        // and 28.5 alone. A full month still fits; half a day over does not, even when it comes
        // from one figure.
        f[DaysWorked] = c.present;
        f[Absent] = c.absent;
        f[CasualLeave] = c.leave;
        f[Holidays] = c.holidays;
        f[WeeklyOffs] = c.weeklyOffs;
        // OT and late figures never count.
        f[OtHours] = f[LateDays] = 30;
        EXPECT_EQ(daysFitTheMonth(f, feb), c.fits) << c.present + c.absent + c.leave + c.holidays + c.weeklyOffs;
    }
}

TEST_F(Maintenance, LateMinutesShowAsHoursAndAreWrittenOnlyWhenChanged)
{
    // Late and early are kept in minutes and shown as hours.minutes, so 45 becomes 0.45 and not
    // 0.75 of an hour. Overtime is held as hours.minutes already and passes unchanged.
    month("E01", feb, {{"VPRE", 20}, {"VWO", 8}, {"VT_LATE", 90}, {"VT_EARLY", 45}, {"VOT", 1.3}});
    // An imported month holds hours.minutes already.
    month("E02", feb, {{"VT_LATE", 1.3}});
    auto f = loadMonthFigures(conn(), book(), "E01", feb);
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ((*f)[LateHours], 1.30);   // 90 minutes
    EXPECT_DOUBLE_EQ((*f)[EarlyHours], 0.45);  // 45 minutes
    EXPECT_DOUBLE_EQ((*f)[OtHours], 1.30);     // as stored
    // A month without a row gives no figures at all, which a caller can tell apart from a month of
    // zeros.
    EXPECT_FALSE(loadMonthFigures(conn(), book(), "E01", feb.addMonths(1)));

    (*f)[DaysWorked] = 19;
    (*f)[Absent] = 1;
    (*f)[EarlyHours] = 2.15;  // 2 h 15 = 135 minutes
    // The result is the number of rows written: 1 here, and 0 for E03 below, which has no row for
    // the month.
    EXPECT_EQ(saveMonthFigures(conn(), book(), "E01", feb, *f, false, true), 1);
    const db::Row r = row("E01", feb);
    EXPECT_EQ(r.number("VPRE"), 19);
    EXPECT_EQ(r.number("VABS"), 1);
    // The late figure was not edited, so the stored 90 minutes stay; writing back what the box
    // shows would have put 1.30 there.
    EXPECT_EQ(r.number("VT_LATE"), 90);
    EXPECT_EQ(r.number("VT_EARLY"), 135);

    auto imported = loadMonthFigures(conn(), book(), "E02", feb);
    // Saved just as it was loaded, so the 1.3 stays and is not turned into 90 minutes.
    saveMonthFigures(conn(), book(), "E02", feb, *imported, false, false);
    EXPECT_DOUBLE_EQ(row("E02", feb).number("VT_LATE"), 1.3);
    EXPECT_EQ(saveMonthFigures(conn(), book(), "E03", feb, *imported, false, false), 0);
}

TEST_F(Maintenance, TheNextEmployeeIsTheBooksNextPaycode)
{
    EXPECT_EQ(nextMaintainedPaycode(conn(), book(), "E01", db::Fragment::all()), "E02");
    // Case and the trailing space do not matter here either; after the last paycode the answer is
    // empty.
    EXPECT_EQ(nextMaintainedPaycode(conn(), book(), "e02 ", db::Fragment::all()), "E03");
    EXPECT_EQ(nextMaintainedPaycode(conn(), book(), "E03", db::Fragment::all()), "");
    // Changes the book that book() gives, so E09 is entered in the other one. E02 and E03 have no
    // pay master row there and are passed over, and E01 need not be in it to serve as the starting
    // point.
    firstBook = false;
    payMaster("E09");
    EXPECT_EQ(nextMaintainedPaycode(conn(), book(), "E01", db::Fragment::all()), "E09");
}

// Adds the steps a user takes in the window: opening it on February 2021, loading an employee, and
// saving with a walk to the next. The message answers are queued before each click, since the
// messages come up during it.
class MaintenanceWindow : public Maintenance {
protected:
    frmDataMaintenance* open()
    {
        EXPECT_TRUE(shell::openWindow("frmDataMaintenance"));
        // The window opened last, or null when none is open or it is of another class; the tests
        // assert on it before going on.
        auto* w = windows->modeless().empty() ? nullptr
                                              : qobject_cast<frmDataMaintenance*>(windows->modeless().back().data());
        // A fixed month, so the tests do not depend on the day they run.
        if (w)
            w->txtDate->setDate(feb);
        return w;
    }
    void load(frmDataMaintenance* w, const QString& code)
    {
        w->txtPaycode->setText(code);
        // Calls the handler directly with the box that would receive the focus, because whether it
        // loads depends on that box.
        w->txtDate_LostFocus(w->txtDaysWorked);
    }
    // Saves the figures shown and asks for the next employee.
    void saveAndGoOn(frmDataMaintenance* w)
    {
        messages->expect("Do you want to save changes", ui::Answer::Yes);
        // This second question comes after the save; Yes to it loads the next employee, No would
        // end the walk.
        messages->expect(" Data saved successful \r Do you want to another ", ui::Answer::Yes);
        w->cmdOk->click();
        messages->verify();
    }
};

TEST_F(MaintenanceWindow, CorrectsAMonthAndWalksOn)
{
    month("E01", feb, {{"VPRE", 20}, {"VWO", 8}, {"VT_LATE", 90}});
    month("E02", feb, {{"VPRE", 18}});
    frmDataMaintenance* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Attendance Maintinance");
    EXPECT_EQ(w->lblEmpName->text(), "--");
    // Towards Late Days nothing loads.
    w->txtPaycode->setText("E01");
    w->txtDate_LostFocus(w->txtLateDays);
    // The empty card number proves that the first call loaded nothing.
    EXPECT_EQ(w->txtCardNo->text(), "");
    w->txtDate_LostFocus(w->txtDaysWorked);
    EXPECT_EQ(w->txtCardNo->text(), "00000001");
    EXPECT_EQ(w->lblDepartmentName->text(), "STORES");
    EXPECT_EQ(w->txtDaysWorked->text(), "20.00");
    EXPECT_EQ(w->txtLate->text(), "001.30");

    // 20.5 + 8 = 28.5 days in February.
    w->txtDaysWorked->setText("20.50");
    messages->expect({"Total days cannot be greater than the Month Days. Please check", false, ui::Answer::Ok,
                      "Total days error", ui::Icon::Information});
    // The month check comes first: no question about saving is expected here, so none may appear.
    w->cmdOk->click();
    messages->verify();

    // 20 + 8 = 28 passes.
    w->txtDaysWorked->setText("19.00");
    // The day taken off the days worked is entered as absent: 19 + 1 + 8 = 28.
    w->txtAbsent->setText("01.00");
    saveAndGoOn(w);
    EXPECT_EQ(row("E01", feb).number("VPRE"), 19);
    EXPECT_EQ(row("E01", feb).number("VABS"), 1);
    EXPECT_EQ(row("E01", feb).number("VT_LATE"), 90);
    EXPECT_EQ(w->txtPaycode->text(), "E02");
    EXPECT_EQ(w->txtDaysWorked->text(), "18.00");

    // A month that went meanwhile: nothing written, on to the next.
    conn().execute("DELETE FROM " + book().payResult + " WHERE PAYCODE = 'E02'");
    messages->expect("Do you want to save changes", ui::Answer::Yes);
    messages->expect("Data not update because data not captured on Feb 2021");
    messages->expect("No attendance data is available for this employee for the specified period.");
    w->cmdOk->click();
    messages->verify();
    EXPECT_EQ(w->txtPaycode->text(), "");
}

// A head of D01 walks on from E01 to E03: E02 of D02 lies outside his login.
TEST_F(MaintenanceWindow, AHeadWalksOnToTheNextEmployeeOfHisLogin)
{
    // All three have the same month, so only the login's filter can be the reason for passing over
    // E02.
    for (const char* code : {"E01", "E02", "E03"})
        month(code, feb, {{"VPRE", 20}, {"VWO", 8}});
    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D02' WHERE PAYCODE = 'E02'");
    shell::g().gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DEPARTMENTCODE", {"D01"});
    frmDataMaintenance* w = open();
    ASSERT_NE(w, nullptr);
    load(w, "E01");
    w->txtDaysWorked->setText("19.00");
    w->txtAbsent->setText("01.00");
    saveAndGoOn(w);
    EXPECT_EQ(w->txtPaycode->text(), "E03");
    // E01 was saved with 19, so 20 shows that E03's own figures were loaded.
    EXPECT_EQ(w->txtDaysWorked->value(), 20);
}

TEST_F(MaintenanceWindow, SavesOnlyWhatWasLoaded)
{
    month("E01", feb, {{"VPRE", 20}});
    month("E02", feb, {{"VPRE", 18}});
    frmDataMaintenance* w = open();
    ASSERT_NE(w, nullptr);
    load(w, "E01");
    // The boxes still hold E01's 20 days. Saved now, they would land in E02's row, so the window
    // refuses until the figures of the employee named are loaded.
    w->txtPaycode->setText("E02");
    messages->expect("Leave the month box to load these figures before saving.");
    w->cmdOk->click();
    messages->verify();
    EXPECT_EQ(row("E02", feb).number("VPRE"), 18);

    // Leaving the month box loads the employee the paycode box names.
    w->txtDaysWorked->setFocus();
    EXPECT_EQ(w->txtDaysWorked->value(), 18);
    messages->expect("Invalid Paycode");
    load(w, "NOBODY");
    messages->verify();
    EXPECT_EQ(w->txtPaycode->text(), "");
}

}  // namespace
