// The pay run's own road from the main window's command: import the month
// from the attendance product, then capture and price it.
#include "import_fixture.h"
#include "payrun/frm_capture.h"
#include "payrun/month_run.h"
#include "shell/openers.h"
#include "support/db_faults.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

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

    payrun::frmCapture* openCapture() { return PayRunTest::openCapture(true); }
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

TEST_F(PayRunImport, TheRegistersImportIsToldOnceTheMonthIsStored)
{
    // The product holds no day of June: the run reads the hand-kept
    // register, where E01 has 24 present days, 4 weekly offs and 2 holidays.
    source->conn().execute("DELETE FROM " + timeRegister());
    insert("TblAttendanceRegister",
           {{"PayCode", "E01"}, {"Mon_Year", QDate(2021, 6, 1)}, {"PRE", 24}, {"WO", 4}, {"HLD", 2}});
    payrun::frmCapture* w = openCapture();
    ASSERT_NE(w, nullptr);
    messages->expect("Do you want to import Attendance Data From Carrowby", ui::Answer::Yes);
    messages->expect("You have already imported data.Do you want to overwrite ?", ui::Answer::No);
    messages->expect({"Data Imported successfully.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    messages->expect("Capturing data successful of June  2021");
    w->cmdOk->click();
    messages->verify();
    // 24 + 4 + 2 = 30 paid days of 30: the whole 15000.
    const db::Row m = monthRow("E01");
    EXPECT_EQ(m.number("VWO"), 4);
    EXPECT_EQ(m.number("VHLD"), 2);
    EXPECT_EQ(m.number("VTDAYS"), 30);
    EXPECT_EQ(m.number("VSALARY"), 15000);
}

TEST_F(PayRunImport, AFailedImportStopsTheRun)
{
    test::refuseWrites(conn(), book().payRegister, "INSERT");
    const QStringList before = dump();
    QPointer<payrun::frmCapture> w = openCapture();
    ASSERT_NE(w, nullptr);
    messages->expect("Do you want to import Attendance Data From Carrowby", ui::Answer::Yes);
    // The import about to fill the register, the capture asks before it.
    messages->expect("You have already imported data.Do you want to overwrite ?", ui::Answer::No);
    messages->expectContaining("refused by the test");
    w->cmdOk->click();
    messages->verify();
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(w.isNull());
}

// However the press ends after the operator said Yes to the import, the pay
// register keeps the row it had (20 present days entered on 3 June) and no
// other table changes.
TEST_F(PayRunImport, AStopAfterTheImportLeavesEveryTableAsItWas)
{
    struct StopCase {
        const char* name;
        std::function<void()> arrange;
        bool closedMonth;      // a later month has been run: the operator declines
        const char* cancelAt;  // Close on the run's progress window at this status
        const char* lastBox;   // the box that ends the press, if any
        bool containing;       // the last box contains the text
    };
    const StopCase cases[] = {
        {"Cancel while processing", [] {}, false, "Processing of ", "The run was cancelled. Nothing has been changed.",
         false},
        {"the processing fails", [this] { test::refuseWrites(conn(), book().payResult, "UPDATE"); }, false, nullptr,
         "refused by the test", true},
        {"a later month is closed and the operator declines",
         [this] {
             insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2021, 7, 1)}});
         },
         true, nullptr, nullptr, false},
    };
    insert(book().payRegister,
           {{"Paycode", "E01"}, {"processmonth", 62021}, {"DateOffice", QDate(2021, 6, 3)}, {"Presentvalue", 20}});
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const QStringList before = dump();
        QPointer<payrun::frmCapture> w = openCapture();
        ASSERT_NE(w, nullptr);
        QTimer watch;
        if (c.cancelAt) {
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* progress = w->runProgressWindow();
                auto* status = progress ? progress->findChild<QLabel*>("lblStatus") : nullptr;
                if (status && status->text().startsWith(c.cancelAt))
                    progress->findChild<QPushButton*>("cmdClose")->click();
            });
            watch.start(0);
        }
        messages->expect("Do you want to import Attendance Data From Carrowby", ui::Answer::Yes);
        if (c.closedMonth) {
            messages->expect("Processing Month Already Closed,You Want Recapture as per Current Setup?",
                             ui::Answer::No);
        } else {
            messages->expect("You have already imported data.Do you want to overwrite ?", ui::Answer::No);
        }
        if (c.lastBox && c.containing)
            messages->expectContaining(c.lastBox);
        else if (c.lastBox)
            messages->expect(c.lastBox);
        w->cmdOk->click();
        watch.stop();
        messages->verify();
        EXPECT_EQ(dump(), before);
        const auto rows = registerRows("E01");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].date("DateOffice"), QDate(2021, 6, 3));
        EXPECT_EQ(rows[0].number("Presentvalue"), 20);
        ASSERT_FALSE(w.isNull());
        w->close();
    }
}

// The function the window calls, on its own: the import's question first,
// the register's next (the import will fill it), then one transaction.
TEST_F(PayRunImport, OnePressImportsCapturesAndProcessesInOneTransaction)
{
    int opened = 0, closed = 0;
    payrun::AttendanceSource attendance;
    attendance.exists = [] { return true; };
    attendance.open = [&]() -> db::Connection* {
        ++opened;
        return &source->conn();
    };
    attendance.close = [&] { ++closed; };
    attendance.import = [](db::Connection& from, db::Connection& payroll, const payrun::RunSelection& selection,
                           const QDate& day, const payrun::RunProgress& progress) {
        return ::attendance::importAttendance(from, payroll, selection, ::attendance::ImportOptions::payRun(), day,
                                              progress);
    };
    payrun::MonthRunRequest request(june());
    request.mode = payrun::RunMode::Capture;
    request.today = today();
    QStringList asked;
    payrun::RunOperator answers;
    answers.ask = [&](payrun::RunQuestion q) {
        asked << payrun::questionText(q);
        return q == payrun::RunQuestion::Import;
    };
    const QStringList expectedQuestions = {payrun::questionText(payrun::RunQuestion::Import),
                                           payrun::questionText(payrun::RunQuestion::OverwriteRegister)};

    // The processing fails: the import's register rows go with the rest.
    test::refuseWrites(conn(), book().reimbursh, "UPDATE");
    const QStringList before = dump();
    try {
        payrun::runPayMonth(conn(), attendance, request, answers);
        ADD_FAILURE() << "the run succeeded";
    } catch (const payrun::RunStepError& e) {
        EXPECT_EQ(e.step(), payrun::RunStep::Processing);
    }
    EXPECT_EQ(asked, expectedQuestions);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);

    conn().execute(conn().backend() == db::Backend::SQLite
                       ? QString("DROP TRIGGER refuse_pay_reimursh_update")
                       : QString("DROP TRIGGER refuse_pay_reimursh_update ON PAY_REIMURSH"));
    asked.clear();
    const payrun::MonthRunResult r = payrun::runPayMonth(conn(), attendance, request, answers);
    EXPECT_EQ(r.end, payrun::RunEnd::Done);
    EXPECT_EQ(asked, expectedQuestions);
    ASSERT_TRUE(r.import);
    EXPECT_EQ(r.import->employees, 1);
    EXPECT_EQ(closed, 2);
    // The import's summary row dated the day of the run; 26 present + 2
    // weekly offs + 2 CL = 30 paid days of 30: the whole 15000.
    const auto rows = registerRows("E01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date("DateOffice"), today());
    EXPECT_EQ(monthRow("E01").number("VTDAYS"), 30);
    EXPECT_EQ(monthRow("E01").number("VSALARY"), 15000);
}

}  // namespace
