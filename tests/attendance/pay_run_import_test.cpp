// The pay run's own road from the main window's command: import the month
// from the attendance product, then capture and price it.
#include "import_fixture.h"
#include "payrun/frm_capture.h"
#include "shell/openers.h"
#include "support/db_faults.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using namespace attendance::testing;

class PayRunImport : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (IsSkipped())
            return;
        staff("E01");
        payMaster("E01");
        // June 2021, 30 days: CL on the 5th and 6th, weekly offs on the 13th
        // and 20th, present on the other 26.
        for (int d = 1; d <= 30; ++d) {
            if (d == 5 || d == 6)
                day("E01", d,
                    {{"LEAVEVALUE", 1}, {"leavetype", "L"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}, {"STATUS", "CL"}});
            else if (d == 13 || d == 20)
                day("E01", d, {{"WO_VALUE", 1}, {"STATUS", "WO"}});
            else
                day("E01", d, {{"PRESENTVALUE", 1}, {"STATUS", "P"}});
        }
    }

    payrun::frmCapture* openCapture()
    {
        shell::g().gstrCaptureMode = "True";
        EXPECT_TRUE(shell::openWindow("frmCapture"));
        auto* w = windows->modeless().empty() ? nullptr
                                              : qobject_cast<payrun::frmCapture*>(windows->modeless().back().data());
        if (w) {
            w->txtDateFrom->setDate(QDate(2021, 6, 1));
            w->txtDateFrom_LostFocus();
        }
        return w;
    }
};

TEST_F(PayRunImport, FirstRunOfANewMonthPaysTheImportedLeave)
{
    payrun::frmCapture* w = openCapture();
    ASSERT_NE(w, nullptr);
    messages->expect("Do you want to import Attendance Data From Carrowby", ui::Answer::Yes);
    messages->expect("You have already imported data.Do you want to overwrite ?", ui::Answer::No);
    messages->expect("Capturing data successful of June  2021");
    w->cmdOk->click();
    messages->verify();

    const db::Row m = monthRow("E01");
    EXPECT_EQ(m.number("VCL"), 2);
    EXPECT_EQ(m.number("VPRE"), 26);
    EXPECT_EQ(m.number("VWO"), 2);
    // Salary days: the 30 days of June. Paid days: 26 present + 2 weekly
    // offs + 2 CL = 30, so the basic of 15000 is paid whole (with the leave
    // taken as absence it would be 15000 x 28 / 30 = 14000).
    EXPECT_EQ(m.number("VTDAYS"), 30);
    EXPECT_EQ(m.number("VSALARY"), 15000);
}

TEST_F(PayRunImport, AFailedImportStopsTheRun)
{
    test::refuseWrites(conn(), book().payRegister, "INSERT");
    QPointer<payrun::frmCapture> w = openCapture();
    ASSERT_NE(w, nullptr);
    messages->expect("Do you want to import Attendance Data From Carrowby", ui::Answer::Yes);
    messages->expectContaining("refused by the test");
    w->cmdOk->click();
    messages->verify();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payResult).toInt(), 0);
    EXPECT_FALSE(w.isNull());
}

}  // namespace
