// A "U" user's reports hold his own line only: every report printed from the
// month's work table is trimmed to the employees the login reaches, his own
// paycode included, not only to its companies and departments.
#include "report_fixture.h"

#include "shell/session.h"

namespace {

using namespace reports;
using namespace reports::testing;

class LoginReach : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        // E02 shares E01's company and department, so only the own-paycode
        // filter keeps him out; E03 is of another company and department.
        staff("E01", "C01", "D01");
        staff("E02", "C01", "D01");
        staff("E03", "C02", "D02");
        for (const char* code : {"E01", "E02", "E03"})
            workedPay(code);
        // Paid into an account, so the bank's advice would list all three.
        conn().execute("UPDATE " + book().payMaster + " SET VPAYMENTBY = 'B', VBANKACC = PAYCODE, VBANKCODE = 'B01'");
        // The login as it is made for a user who sees only himself.
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE, PayCode) VALUES ('ASHA', 'U', 'E01')");
        shell::setSessionState(*conn().queryRow("SELECT * FROM tblUser WHERE user_r = 'ASHA'"));
    }
};

TEST_F(LoginReach, AUserSeesOnlyHisOwnLineInEveryReportOfTheWorkTable)
{
    QStringList keys = {"DedTDS",   "PAnalysis",     "BankStatment", "BDay", "BioData", "BioData3",
                        "AgeProof", "SalaryHistory", "PF1",          "ESI1", "Salary2"};
    for (int i = 1; i <= 10; ++i)
        keys << QStringLiteral("Ern%1").arg(i) << QStringLiteral("Ded%1").arg(i);
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        sink->printed.clear();
        ASSERT_TRUE(generate(june(key)).ran);
        EXPECT_EQ(payTemp(), QStringList{"E01"});
        for (const QString& line : printedLines())
            EXPECT_FALSE(line.contains("Employee E02") || line.contains("Employee E03")) << line.toStdString();
    }
}

}  // namespace
