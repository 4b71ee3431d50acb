// Holidays within the login: a head of one company's department and a user
// who sees only himself are offered, listed, saved, changed, deleted, marked
// and given back nothing beyond their login, step by step.
#include "masters/frm_browse.h"
#include "masters/frm_holiday.h"
#include "masters/master_delete.h"
#include "masters_fixture.h"
#include "shell/frm_option_user.h"
#include "shell/login_filters.h"
#include "shell/master_browser.h"

#include <QListWidget>
#include <algorithm>

namespace {

using masters::frmHoliday;

struct Login {
    const char* name;
    const char* type;
    const char* companies;
    const char* departments;
    const char* paycode;
    QStringList employees;  // the login's own of E1 to E4
};

// E1 and E2 work in C01's department D01, E3 in C01's D02, E4 in C02's D01.
const std::vector<Login>& logins()
{
    static const std::vector<Login> all = {
        {"head of C01 D01", "H", "C01", "D01", "", {"E1", "E2"}},
        // E2 shares his company and department: only the own paycode keeps him out.
        {"employee E1", "U", "", "", "E1", {"E1"}},
    };
    return all;
}

class HolidayReach : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        shell::g().gintCalendarMinYear = 2021;
        shell::g().gintCalendarMaxYear = 2021;
        insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'ONE'), ('C02', 'TWO')");
        insert(
            "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES'), ('D02', 'DYEING')");
        const std::tuple<const char*, const char*, const char*> staff[] = {
            {"E1", "C01", "D01"}, {"E2", "C01", "D01"}, {"E3", "C01", "D02"}, {"E4", "C02", "D01"}};
        for (const auto& [paycode, company, department] : staff) {
            insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, 'X', ?, ?)",
                   {paycode, company, department});
            insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, CARDNO) VALUES (?, ?)", {paycode, paycode});
        }
    }
    // The day rows of every employee on a date: shift `planned` worked as
    // `attended`.
    void dayRows(const QDate& date, const QString& planned, const QString& attended)
    {
        for (const char* paycode : {"E1", "E2", "E3", "E4"})
            insert(
                "INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT, ShiftAttended, STATUS, HOLIDAY_VALUE) "
                "VALUES (?, ?, ?, ?, 'A', 0)",
                {paycode, date, planned, attended});
    }
    void calendar(const QDate& day, const QVariant& processed)
    {
        insert("INSERT INTO tblcalander (mDate, nRTCProc) VALUES (?, ?)", {QDateTime(day, QTime(0, 0)), processed});
    }
    void holiday(const QDate& day, const QDate& adjusted, const char* company, const char* department)
    {
        insert(
            "INSERT INTO Holiday (HDate, Holiday, AdjustmentHoliday, OT_Factor, CompanyCode, DepartmentCode) "
            "VALUES (?, 'REPUBLIC DAY', ?, 2, ?, ?)",
            {day, adjusted.isValid() ? QVariant(adjusted) : QVariant(), company, department});
    }
    void logIn(const Login& l) { loginAs(l.type, l.companies, l.departments, l.paycode); }
    // The employees whose day shows `what`: "HLD" for the status, else the
    // shift attended.
    QStringList employeesWith(const QDate& date, const QString& what)
    {
        QStringList out;
        for (const db::Row& r : conn().query(
                 "SELECT PAYCODE FROM tblTimeRegister WHERE DATEOFFICE = ? AND (STATUS = ? OR ShiftAttended = ?) "
                 "ORDER BY PAYCODE",
                 {date, what, what}))
            out << r.text("PAYCODE");
        return out;
    }
    QStringList holidays()
    {
        QStringList out;
        for (const db::Row& r :
             conn().query("SELECT CompanyCode, DepartmentCode FROM Holiday ORDER BY CompanyCode, DepartmentCode"))
            out << r.text(0) + " " + r.text(1);
        return out;
    }
    void expectRefusal()
    {
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    }
};

QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST_F(HolidayReach, ThePickerAndTheListHoldOnlyTheLoginsOwn)
{
    holiday({2021, 1, 26}, {}, "C01", "D01");
    holiday({2021, 1, 26}, {}, "C02", "D01");
    holiday({2021, 8, 15}, {}, "C01", "D02");
    for (const Login& l : logins()) {
        SCOPED_TRACE(l.name);
        logIn(l);
        shell::frmHolidayOption picker;
        EXPECT_EQ(entries(picker.LstCompanySource), QStringList{"C01 - ONE"});
        EXPECT_EQ(entries(picker.LstDepartmentsSource), QStringList{"D01 - STORES"});
        browse(18, [](masters::frmBrowse* b) {
            ASSERT_EQ(b->rowCount(), 1);
            EXPECT_EQ(b->DcBrowse->text(0, 0), "26/01/2021");
            EXPECT_EQ(b->DcBrowse->text(0, 2), "C01");
        });
    }
    messages->verify();
}

// A save naming a company or a department beyond the login is refused whole;
// one within it marks the day (or moves the shift of a processed day to the
// adjustment day) for the login's employees only.
TEST_F(HolidayReach, ASaveBeyondTheLoginIsRefusedAndMarksOnlyItsEmployees)
{
    const QDate open(2021, 1, 26), processed(2021, 8, 15), adjusted(2021, 8, 21);
    calendar(open, QVariant());
    calendar(processed, "Y");
    for (const Login& l : logins()) {
        SCOPED_TRACE(l.name);
        conn().execute("DELETE FROM Holiday");
        conn().execute("DELETE FROM tblTimeRegister");
        dayRows(open, "G", "G");
        dayRows(processed, "G", "G");
        dayRows(adjusted, "G", "OFF");
        logIn(l);
        for (const auto& [companies, departments] :
             {std::pair<QString, QString>{"'C01','C02'", "'D01'"}, {"'C01'", "'D01','D02'"}}) {
            masters::holidayPicks() = {companies, departments};
            frmHoliday w;
            w.txtDate->setText("26/01/2021");
            w.txtHoliday->setText("REPUBLIC DAY");
            expectRefusal();
            w.cmdOk->click();
            messages->verify();
            EXPECT_NE(w.result(), QDialog::Accepted);
        }
        EXPECT_EQ(holidays(), QStringList());
        EXPECT_EQ(employeesWith(open, "HLD"), QStringList());

        for (const QDate& day : {open, processed}) {
            masters::holidayPicks() = {"'C01'", "'D01'"};
            frmHoliday w;
            w.txtDate->setText(day.toString("dd/MM/yyyy"));
            w.txtHoliday->setText("HOLIDAY");
            if (day == processed)
                w.txtAdjustmentHoliday->setText(adjusted.toString("dd/MM/yyyy"));
            w.cmdOk->click();
            EXPECT_EQ(w.result(), QDialog::Accepted);
        }
        EXPECT_EQ(holidays(), (QStringList{"C01 D01", "C01 D01"}));
        EXPECT_EQ(employeesWith(open, "HLD"), l.employees);
        // The processed day's shift "G" is worked on the adjustment day.
        EXPECT_EQ(employeesWith(adjusted, "G"), l.employees);
    }
}

// The same date is a holiday of the login's C01 D01 and of two outsiders,
// each with its working day moved to 30/01, planned off and worked in "G".
// An administrator's list left open shows them all: the login still neither
// opens nor deletes an outsider's, and deleting its own gives back only its
// own employees' day off.
TEST_F(HolidayReach, ChangingOrDeletingBeyondTheLoginIsRefused)
{
    const QDate day(2021, 1, 26), adjusted(2021, 1, 30);
    for (const Login& l : logins()) {
        SCOPED_TRACE(l.name);
        conn().execute("DELETE FROM Holiday");
        conn().execute("DELETE FROM tblTimeRegister");
        for (const auto& [company, department] : {std::pair{"C01", "D01"}, {"C01", "D02"}, {"C02", "D01"}})
            holiday(day, adjusted, company, department);
        dayRows(adjusted, "OFF", "G");
        logIn(l);
        const db::Row user = *conn().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {QString("TEST") + l.type});
        loginAs("A");
        browse(18, [&](masters::frmBrowse* b) {
            ASSERT_EQ(b->rowCount(), 2);
            shell::setSessionState(user);
            auto rowOf = [b](const char* company) {
                for (int r = 0; r < b->rowCount(); ++r)
                    if (b->DcBrowse->text(r, 2) == QLatin1String(company))
                        b->setCurrentRow(r);
            };
            rowOf("C02");
            b->m_bModeNew = false;
            expectRefusal();
            shell::setActiveBrowser(b);
            shell::openWindow("frmHoliday");
            messages->verify();

            messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
            expectRefusal();
            b->cmdDelete->click();
            messages->verify();

            // Listed again for the login: its own holiday alone.
            ASSERT_EQ(b->rowCount(), 1);
            EXPECT_EQ(b->DcBrowse->text(0, 2), "C01");
        });
        EXPECT_TRUE(std::find(windows->shownNames().begin(), windows->shownNames().end(), "frmHoliday") ==
                    windows->shownNames().end())
            << "an outsider's holiday was opened";
        EXPECT_EQ(holidays(), (QStringList{"C01 D01", "C01 D02", "C02 D01"}));

        // Its own holiday goes, the outsiders' of the same date and company
        // stay, and only its employees have their day off back.
        masters::deleteMaster(conn(), 18, masters::DeleteKeys{"26/01/2021", "C01"}, true);
        EXPECT_EQ(holidays(), (QStringList{"C01 D02", "C02 D01"}));
        EXPECT_EQ(employeesWith(adjusted, "OFF"), l.employees);
    }
}

}  // namespace
