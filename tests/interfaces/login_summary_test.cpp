// Process of the payroll interface for a "U" user sums his own attendance
// only, so the summary, and Machine.DBF and the transfer made from it, carry
// no one else's days.
#include "interfaces/frm_utility.h"
#include "interfaces/interface_state.h"
#include "interfaces/payout_schema.h"
#include "shell/globals.h"
#include "shell/session.h"
#include "support/program_test.h"

#include <QDateEdit>
#include <QPushButton>
#include <tuple>

namespace {

using interfaces::frmUtility;

// Three employees each have one present day in February 2021, so a summary that ignored the login
// would hold three paycodes. The test logs one of them in, runs Process and reads the summary
// back.
class LoginSummary : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The interface's state is shared by the whole process, so it is reset before each test.
        interfaces::resetInterfaceState();
        frmUtility::setToday([] { return QDate(2021, 3, 15); });
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('W', 'WORKER')");
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S1', 'STORES')");
        // The companies and departments that the employees below are placed in are entered ahead
        // of them.
        for (const char* c : {"C01", "C02"})
            conn().execute("INSERT INTO tblCompany (COMPANYCODE) VALUES (?)", {QString(c)});
        for (const char* d : {"D01", "D02"})
            conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES (?)", {QString(d)});
        // 00000002 shares the user's company and department: only his own
        // paycode keeps him out. 00000003 is of another company and department.
        const std::tuple<const char*, const char*, const char*> staff[] = {
            {"00000001", "C01", "D01"}, {"00000002", "C01", "D01"}, {"00000003", "C02", "D02"}};
        for (const auto& [code, company, dept] : staff) {
            conn().execute(
                "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, ACTIVE, COMPANYCODE, DEPARTMENTCODE, CAT, "
                "DivisionCode) VALUES (?, ?, ?, 'Y', ?, ?, 'W', 'S1')",
                {QString(code), "EMPLOYEE " + QString(code), QString(code).right(4), QString(company), QString(dept)});
            // 5 February lies inside the period the test processes, so the dates exclude nobody
            // and the login alone decides who is summed.
            conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, PRESENTVALUE) VALUES (?, ?, 1)",
                           {QString(code), QDate(2021, 2, 5)});
        }
    }
    void TearDown() override
    {
        frmUtility::setToday({});
        DbTest::TearDown();
    }
};

TEST_F(LoginSummary, ProcessForAUserSumsOnlyHimself)
{
    conn().execute("INSERT INTO tblUser (user_r, USERTYPE, PayCode) VALUES ('ASHA', 'U', '00000001')");
    // The session is set from the stored user row, and before Process is clicked, since the login
    // is what has to narrow the sum.
    shell::setSessionState(*conn().queryRow("SELECT * FROM tblUser WHERE user_r = 'ASHA'"));

    frmUtility w;
    w.txtFromDate->setDate(QDate(2021, 2, 1));
    w.txtToDate->setDate(QDate(2021, 2, 28));
    w.CmdProcess->click();
    // A box here would mean that Process had stopped or asked something, and the summary below
    // would prove nothing.
    EXPECT_TRUE(messages->shown().empty());

    interfaces::useSessionPayout(conn());
    QStringList summed;
    // Paycodes are trimmed so that padding in the column does not affect the comparison.
    for (const db::Row& r : conn().query("SELECT paycode FROM tblPAYOUT ORDER BY paycode"))
        summed << r.text("paycode").trimmed();
    // The whole list is compared, so a row for the colleague in the same department fails the test
    // just as a missing row for the user does.
    EXPECT_EQ(summed, QStringList{"00000001"});
}

}  // namespace
