// The yearly leave credits: the carried credit's arithmetic, the runs over
// the ledger, the yearly run's refusal and a failure that writes nothing.
#include "attendance/leave_accrual.h"
#include "attendance/frm_auto_leave.h"
#include "platform/db/statement.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QPushButton>

namespace {

using namespace attendance;

TEST(CarriedCredit, EarnsByPresenceCarriesTheBalanceAndStopsAtTheLimit)
{
    struct Case {
        const char* why;
        double days, present, leave, limit, carry, credit;
    };
    const std::vector<Case> cases = {
        {"260 / 20 x 1 = 13, + (15 - 10) = 18", 260, 20, 1, 30, 5, 18},
        {"18 capped at 15", 260, 20, 1, 15, 5, 15},
        {"a limit of 0 takes everything", 260, 20, 1, 0, 5, 0},
        {"250 / 20 = 12.5 rounds half away to 13, + 5", 250, 20, 1, 30, 5, 18},
        {"PRESENT 0 divides by 1: 10 x 0.5 = 5", 10, 0, 0.5, 30, 0, 5},
        {"no day present: the carry alone", 0, 20, 1, 30, 5, 5},
        {"an overdrawn year: 2 - 6 = -4, no floor", 0, 20, 1, 30, -4, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(carriedCredit(c.days, c.present, c.leave, c.limit, c.carry), c.credit) << c.why;
}

class Accrual : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // CL carried (20 days present earn 1, at most 30), SL fixed, EL
        // without accrual.
        type("L01", "CL", "Y", "N", 20, 1, 30);
        type("L02", "SL", "Y", "Y", 0, 0, 0);
        type("L03", "EL", "N", "Y", 0, 0, 0);
        employee("E01", "Y", "C01");
        employee("E02", "Y", "C01");
        employee("E03", "N", "C01");
        employee("E04", "Y", "C02");
        // E01: last year credited 15 CL (availed 10) and 7 SL; this year's
        // row holds availed and encashed days and an EL credit.
        conn().execute(
            "INSERT INTO tblleaveledger (paycode, lyear, L01_Add, L01, L02_Add) VALUES ('E01', 2023, 15,"
            " 10, 7)");
        conn().execute(
            "INSERT INTO tblleaveledger (paycode, lyear, L01, L01_CASH, L03_Add) VALUES ('E01', 2024, 2, 1,"
            " 4)");
        // 260 days present in 2024, 40 in 2023.
        db::BulkInsert days(conn(), "tblTimeRegister", {"PAYCODE", "DATEOFFICE", "PRESENTVALUE"});
        for (int d = 0; d < 260; ++d)
            days.add({"E01", QDate(2024, 1, 1).addDays(d), 1});
        for (int d = 0; d < 40; ++d)
            days.add({"E01", QDate(2023, 3, 1).addDays(d), 1});
        days.flush();
        shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "COMPANYCODE", {"C01"});
        shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    }
    void type(const char* field, const char* code, const char* accrual, const char* fixed, double present, double leave,
              double limit)
    {
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, IsLeaveAccrual, FIXED, PRESENT, LEAVE,"
            " LEAVELIMIT) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {field, code, accrual, fixed, present, leave, limit});
    }
    void employee(const char* code, const char* active, const char* company)
    {
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE, COMPANYCODE) VALUES (?, ?, ?, ?)",
                       {code, code, active, company});
    }
    std::optional<db::Row> ledger(const char* code, int year = 2024)
    {
        return conn().queryRow("SELECT * FROM tblleaveledger WHERE paycode = ? AND lyear = ?", {code, year});
    }
};

TEST_F(Accrual, TheOpeningRunCreditsTheYearOfItsDaysWithinTheFilters)
{
    ASSERT_EQ(accrueLeave(conn(), openingAccrual(2024)), AccrualOutcome::Completed);
    const auto e1 = ledger("E01");
    ASSERT_TRUE(e1);
    // CL: 260 / 20 x 1 = 13 earned + (15 - 10) carried = 18.
    EXPECT_EQ(e1->number("L01_Add"), 18);
    // SL, fixed: last year's credit again.
    EXPECT_EQ(e1->number("L02_Add"), 7);
    // EL does not accrue; availed and encashed days stay.
    EXPECT_EQ(e1->number("L03_Add"), 4);
    EXPECT_EQ(e1->number("L01"), 2);
    EXPECT_EQ(e1->number("L01_CASH"), 1);
    EXPECT_EQ(e1->text("acc_flag"), "Y");
    // E02: a new row of zeros, marked.
    const auto e2 = ledger("E02");
    ASSERT_TRUE(e2);
    EXPECT_EQ(e2->number("L01_Add"), 0);
    EXPECT_TRUE(!e2->isNull("L20"));
    EXPECT_EQ(e2->text("acc_flag"), "Y");
    // Inactive, and outside the user's companies.
    EXPECT_FALSE(ledger("E03"));
    EXPECT_FALSE(ledger("E04"));
    // A second run for the year is allowed and gives the same.
    accrueLeave(conn(), openingAccrual(2024));
    EXPECT_EQ(ledger("E01")->number("L01_Add"), 18);
}

TEST_F(Accrual, TheYearlyRunCountsLastYearsDaysForEveryoneOnce)
{
    ASSERT_EQ(accrueLeave(conn(), yearlyAccrual(2024)), AccrualOutcome::Completed);
    // CL: 40 days of 2023 / 20 x 1 = 2 earned + 5 carried = 7.
    EXPECT_EQ(ledger("E01")->number("L01_Add"), 7);
    EXPECT_TRUE(ledger("E04"));  // no login filters
    EXPECT_FALSE(ledger("E03"));
    conn().execute("UPDATE tblleaveledger SET L01_Add = 99 WHERE paycode = 'E01' AND lyear = 2024");
    EXPECT_EQ(accrueLeave(conn(), yearlyAccrual(2024)), AccrualOutcome::AlreadyDone);
    EXPECT_EQ(ledger("E01")->number("L01_Add"), 99);
}

TEST_F(Accrual, AFailureWritesNothing)
{
    test::refuseWrites(conn(), "tblleaveledger", "UPDATE");
    EXPECT_THROW(accrueLeave(conn(), openingAccrual(2024)), db::Error);
    EXPECT_FALSE(ledger("E02"));
    EXPECT_EQ(ledger("E01")->number("L03_Add"), 4);
}

TEST_F(Accrual, TheWindowAsksRunsAndSaysSo)
{
    windows->onModal("frmAutoLeave", [this](QDialog* d) {
        auto* w = qobject_cast<frmAutoLeave*>(d);
        ASSERT_NE(w, nullptr);
        w->TxtDutyDate->setDate(QDate(2024, 1, 1));
        messages->expect("Are you Sure to Update Leave Accrual according to Setup for Year 2024", ui::Answer::No);
        w->cmdDutyRoster->click();
        messages->verify();
        EXPECT_FALSE(ledger("E02"));
        messages->expect("Are you Sure to Update Leave Accrual according to Setup for Year 2024", ui::Answer::Yes);
        messages->expect({"Auto Accrual Completed", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->cmdDutyRoster->click();
        messages->verify();
        w->cmdExit->click();
    });
    EXPECT_TRUE(shell::openWindow("frmAutoLeave"));
    windows->verify();
    EXPECT_EQ(ledger("E01")->number("L01_Add"), 18);
}

TEST_F(Accrual, TheMainWindowsYearlyCommandRunsTheYearlyAccrual)
{
    // The command credits the current year from last year's days and ledger.
    const int year = QDate::currentDate().year();
    conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01_Add, L01, L02_Add) VALUES ('E01', ?, 15, 10, 7)",
                   {year - 1});
    db::BulkInsert days(conn(), "tblTimeRegister", {"PAYCODE", "DATEOFFICE", "PRESENTVALUE"});
    for (int d = 0; d < 60; ++d)
        days.add({"E01", QDate(year - 1, 2, 1).addDays(d), 1});
    days.flush();
    shell::g().gstrWorkstationRole = "Server";
    shell::frmMdiMain w;
    const QString ask = "Are you Sure to Update Leave Accrual according to Setup for Year " + QString::number(year);

    messages->expect(ask, ui::Answer::No);
    w.RunLeaveAccrual();
    messages->verify();
    EXPECT_FALSE(ledger("E02", year)) << "declined: nothing written";

    messages->expect(ask, ui::Answer::Yes);
    messages->expect({"Auto Accrual Completed", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w.RunLeaveAccrual();
    messages->verify();
    const auto e1 = ledger("E01", year);
    ASSERT_TRUE(e1);
    // CL: 60 days present last year / 20 x 1 = 3 earned + (15 - 10) carried = 8.
    EXPECT_EQ(e1->number("L01_Add"), 8);
    // SL, fixed: last year's credit again.
    EXPECT_EQ(e1->number("L02_Add"), 7);
    EXPECT_EQ(e1->text("acc_flag"), "Y");
    // Every active employee, the login's companies or not; not the inactive one.
    EXPECT_TRUE(ledger("E02", year));
    EXPECT_TRUE(ledger("E04", year));
    EXPECT_FALSE(ledger("E03", year));

    messages->expect(ask, ui::Answer::Yes);
    messages->expect("Accrual Already been Done");
    w.RunLeaveAccrual();
}

}  // namespace
