// The hand-kept register: the day codes' counts, the codes the list writes,
// one row per employee and month, and the window's month of boxes.
#include "attendance/attendance_register.h"
#include "attendance/frm_form25.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace attendance;

// Each case feeds one list of day codes to countDays and compares all nine counts, so a code that
// also adds to a wrong count fails too.
TEST(RegisterCounts, TheFirstMatchingRuleCountsEachDay)
{
    struct Case {
        QStringList codes;
        RegisterCounts expected;
    };
    // A half code adds 0.5 to its own count; only H_P gives its other half to ABS. CL, SL and EL
    // count under their own kind and again in leave, L in leave alone: 1 + 1 + 1 + 1 + 0.5 = 4.5.
    // Case and surrounding blanks do not matter, as " h_p " shows.
    const std::vector<Case> cases = {
        // Two half-present days: PRE 1, ABS 1.
        {{"H_P", " h_p "}, {.pre = 1, .abs = 1}},
        {{"H_EL"}, {.el = 0.5, .leave = 0.5}},
        {{"CL", "SL", "EL", "L", "H_L"}, {.el = 1, .cl = 1, .sl = 1, .leave = 4.5}},
        {{"A", "H_A", "HLD", "H_HLD", "WO", "H_WO"}, {.wo = 1.5, .abs = 1.5, .hld = 1.5}},
        // An empty box and an unknown code are other leave; a half of one 0.5.
        {{"", "ML", "H_ML"}, {.other = 2.5}},
        {QStringList(30, "P"), {.pre = 30}},
    };
    for (const Case& c : cases) {
        const RegisterCounts r = countDays(c.codes);
        const RegisterCounts& e = c.expected;
        SCOPED_TRACE(c.codes.join(",").toStdString());
        EXPECT_EQ(r.wo, e.wo);
        EXPECT_EQ(r.pre, e.pre);
        EXPECT_EQ(r.abs, e.abs);
        EXPECT_EQ(r.hld, e.hld);
        EXPECT_EQ(r.el, e.el);
        EXPECT_EQ(r.cl, e.cl);
        EXPECT_EQ(r.sl, e.sl);
        EXPECT_EQ(r.leave, e.leave);
        EXPECT_EQ(r.other, e.other);
    }
}

// The code is the last word of the list entry. The half choice puts H_ before it, except for A, WO
// and HLD, which stay whole.
TEST(RegisterCounts, ListEntriesWriteTheirCodes)
{
    struct Case {
        const char* entry;
        const char* full;
        const char* half;
    };
    for (const Case& c : std::vector<Case>{{"Present P", "P", "H_P"},
                                           {"Absent A", "A", "A"},
                                           {"WeeklyOff WO", "WO", "WO"},
                                           {"Holy Day HLD", "HLD", "HLD"},
                                           {"EL", "EL", "H_EL"},
                                           {"Leave L", "L", "H_L"}}) {
        EXPECT_EQ(dayCode(c.entry, false), c.full) << c.entry;
        EXPECT_EQ(dayCode(c.entry, true), c.half) << c.entry;
    }
}

class Register : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one has to stop by itself
        // before it uses the database.
        if (IsSkipped())
            return;
        test::loginAsAdministrator();
        // E02 alone belongs to the other company, so a run limited to C01 must write three rows
        // and leave it out.
        for (const auto& [code, company] : std::vector<std::pair<const char*, const char*>>{
                 {"E01", "C01"}, {"E02", "C02"}, {"E03", "C01"}, {"LONGCODE10", "C01"}})
            conn().execute(
                "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, ?,"
                " 'D01')",
                {code, code, company});
    }
    std::vector<db::Row> rows() { return conn().query("SELECT * FROM TblAttendanceRegister ORDER BY PayCode"); }
};

// Runs the same month twice with one day changed; the second run must replace the three rows, not
// add to them.
TEST_F(Register, ProcessWritesOneRowPerEmployeeAndMonth)
{
    // February 2021: 28 days; the 29th to 31st hold text that does not count.
    QStringList days(31, "P");
    days[0] = days[1] = "H_P";
    days[2] = "";
    days[28] = days[29] = days[30] = "CL";
    RegisterSelection all(db::Fragment::all());
    all.paycodeFrom = "00000000";
    all.paycodeTo = "ZZZZZZZZZZ";
    all.companyCode = "C01";
    EXPECT_EQ(processRegister(conn(), QDate(2021, 2, 1), days, all), 3);
    days[5] = "A";
    EXPECT_EQ(processRegister(conn(), QDate(2021, 2, 1), days, all), 3);
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);  // E01, E03 and the ten-character code, once each
    EXPECT_EQ(r[2].text("PayCode"), "LONGCODE10");
    // 28 days: 2 halves, 1 empty, 1 absent, 24 present.
    EXPECT_EQ(r[0].number("PRE"), 25);
    // Each H_P gives half a day to both counts: PRE 24 + 2 * 0.5 = 25, ABS 1 + 2 * 0.5 = 2.
    EXPECT_EQ(r[0].number("ABS"), 2);
    EXPECT_EQ(r[0].number("OTHERLEAVE"), 1);
    EXPECT_EQ(r[0].number("CL"), 0);
    EXPECT_EQ(r[0].text("Day6"), "A");
    // Text past the month's end is still stored as given, though CL above stays 0.
    EXPECT_EQ(r[0].text("Day31"), "CL");
    EXPECT_EQ(r[0].date("Mon_Year"), QDate(2021, 2, 1));
}

// The handler is registered first and runs while openWindow shows the window; the stored row is
// checked after it returns.
TEST_F(Register, TheWindowShowsTheMonthsDaysAndFillsThem)
{
    conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'EL')");
    windows->onModal("FrmForm25", [this](QDialog* d) {
        auto* w = qobject_cast<FrmForm25*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Query Analyser");
        w->MonthView1->setCurrentPage(2021, 2);
        EXPECT_EQ(w->shownDays(), 28);
        w->MonthView1->setCurrentPage(2024, 2);
        EXPECT_EQ(w->shownDays(), 29);
        w->MonthView1->setCurrentPage(2021, 2);
        // Set before the double click, because it decides whether EL or H_EL goes into the boxes.
        w->OptHalf->setChecked(true);
        const auto el = w->List1->findItems("EL", Qt::MatchExactly);
        ASSERT_EQ(el.size(), 1);
        w->List1_DblClick(el.front());
        // Boxes count from 0: index 27 is the 28th, the last day of February 2021, and index 28
        // must stay empty.
        EXPECT_EQ(w->masOtHour[27]->text(), "H_EL");
        EXPECT_EQ(w->masOtHour[28]->text(), "");
        // Entering the first paycode also fills the last one, which limits the run to E02.
        w->TxtFromPaycode->setText("E02");
        EXPECT_EQ(w->TxtToPaycode->text(), "E02");
        messages->expect("Process Complete.");
        w->CmdProcess->click();
        messages->verify();
        w->Command1->click();
    });
    // Both messages come up before the handler's own "Process Complete.", so they are expected
    // before the window opens.
    messages->expect("Please Check the company in the Company Master");
    messages->expect("Please Check the Deartment in the Department Master");
    EXPECT_TRUE(shell::openWindow("FrmForm25"));
    windows->verify();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text("PayCode"), "E02");
    // 28 days of H_EL at 0.5 each make 14, counted as EL and again as leave.
    EXPECT_EQ(r[0].number("EL"), 14);
    EXPECT_EQ(r[0].number("LEAVE"), 14);
}

}  // namespace
