// The browser's time-office kinds open their edit windows on Append and list
// what those windows saved.
#include "masters/frm_holiday.h"
#include "masters/frm_machine.h"
#include "masters/frm_reason_card.h"
#include "masters_fixture.h"
#include "shell/frm_option_user.h"
#include "shell/main_window_loading.h"

#include <QListWidget>

namespace {

using test::MastersTest;

// Each pair is a browser kind and the name of the window its Append must open. The policy and a
// leave code are stored first, so the windows open on a database that has both.
TEST_F(MastersTest, TimeOfficeKindsOpenTheirWindowsOnAppend)
{
    shell::insertDefaultTimeOfficePolicy(conn());
    insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription) VALUES ('L01', 'CL', 'CASUAL')");
    const std::pair<int, const char*> kinds[] = {
        {7, "FrmReasonCard"}, {14, "frmCorporatePolicy"}, {18, "frmHoliday"}, {20, "frmmachine"}};
    for (const auto& [kind, window] : kinds) {
        SCOPED_TRACE(window);
        // The name is captured by an explicit copy because a structured binding cannot be relied
        // on in a plain [&] capture before C++20.
        browse(kind, [&, window = window](masters::frmBrowse* b) {
            // Set by the handler, so a click that opens no window fails the test instead of
            // passing unnoticed.
            bool opened = false;
            windows->onModal(window, [&](QDialog* d) {
                opened = true;
                d->reject();
            });
            b->CmdAddnew->click();
            EXPECT_TRUE(opened);
            // The browser must be usable again once the edit window has closed.
            EXPECT_TRUE(b->isEnabled());
        });
    }
}

TEST_F(MastersTest, TheHolidaySelectionHandsOverThePickedCodes)
{
    insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'ONE'), ('C02', 'TWO')");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES')");
    masters::frmHoliday w;
    windows->onModal("frmHolidayOption", [](QDialog* d) {
        auto* picker = qobject_cast<shell::frmHolidayOption*>(d);
        picker->CmdAddAllCompany->click();
        picker->CmdAddAllDepartments->click();
        picker->cmdGenerate->click();
    });
    w.cmdselectction->click();
    // The picks are kept outside the window, so they are read here after the picker has closed.
    EXPECT_EQ(masters::pickedCodes(masters::holidayPicks().companies), QStringList({"C01", "C02"}));
    EXPECT_EQ(masters::pickedCodes(masters::holidayPicks().departments), QStringList({"D01"}));

    // The rights window's picks of a user stay out of the holiday: a new
    // picking starts empty, and one left without OK picks nothing.
    shell::g().gstrAuthComp = "C01,C02";
    shell::g().gstrAuthDept = "D01";
    windows->onModal("frmHolidayOption", [](QDialog* d) {
        auto* picker = qobject_cast<shell::frmHolidayOption*>(d);
        // The codes set above are the very ones in the tables, so a picker that took them over
        // would list C01 and C02 here.
        EXPECT_EQ(picker->LstCompanyTarget->count(), 0);
        picker->cmdCancel->click();
    });
    w.cmdselectction->click();
    // The first picking left C01, C02 and D01 behind. Cancel must clear them, not keep the earlier
    // choice.
    EXPECT_TRUE(masters::holidayPicks().companies.isEmpty());
    EXPECT_TRUE(masters::holidayPicks().departments.isEmpty());
}

}  // namespace
