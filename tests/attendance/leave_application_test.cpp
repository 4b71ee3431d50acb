// Leave vouchers on seeded days: numbering, the leave list, the continuous
// days limit, posting with its day tests, withdrawal, and a failure that
// writes nothing.
#include "attendance/leave_application.h"
#include "attendance/frm_leave_application.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/program_test.h"
#include "support/written_elsewhere.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace attendance;

// Posts and withdraws leave vouchers against a small database and reads the result back from three
// places: the day rows of tblTimeRegister, the yearly totals in tblleaveledger and the counter in
// tblVoucherNo. The fixture seeds four leave types, two employees and one ledger row, and a test
// then adds the register days it needs before posting, since a voucher marks existing days and
// creates none. What a day holds and what the ledger counts as availed have to move together, so
// most tests check both sides. The last test drives the same path through the window.
class LeaveVouchers : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it is tested again
        // here; without this the seeding below would run for a skipped test.
        if (IsSkipped())
            return;
        // The fourth argument is the kind that decides whether two halves add up to one day: CL
        // and SL share "L", AB is "A". Only OD includes weekly offs. SMAX 0 sets no limit, which
        // is why a five-day CL voucher can post in the tests below.
        type("L01", "CL", "CASUAL LEAVE", "L", "N", 0);
        type("L02", "SL", "SICK LEAVE", "L", "N", 0);
        type("L03", "AB", "ABSENCE", "A", "N", 0);
        type("L04", "OD", "ON DUTY", "P", "Y", 0);
        for (const char* code : {"E01", "E02"}) {
            conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE) VALUES (?, ?, 'Y')", {code, code});
            conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES (?, 'GEN')", {code});
        }
        // Only E01 gets a ledger row. E02 is left without one on purpose: the tests use it for the
        // row that the leave list creates and for the posting refused with "Accrual Not found".
        // Credit 5 and availed 0 give E01 an opening CL balance of 5.
        conn().execute(
            "INSERT INTO tblleaveledger (paycode, lyear, L01, L01_Add, L02, L03) VALUES ('E01', 2021, 0, 5,"
            " 0, 0)");
        // The employees are inserted without a COMPANYCODE, so both login filters are set to all
        // rather than to named companies.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    }
    void type(const char* field, const char* code, const char* name, const char* letter, const char* offIncluded,
              double smax)
    {
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType, IsOffInclude,"
            " IsHolidayInclude, SMIN, SMAX) VALUES (?, ?, ?, ?, ?, 'N', 0, ?)",
            {field, code, name, letter, offIncluded, smax});
    }
    // Adds one register row for day d of March 2021. The paycode and date given as arguments
    // replace such keys in values, while SHIFT is filled with "GEN" only when the caller gave
    // none, so a test can seed a weekly off with "OFF".
    void day(const char* code, int d, const QVariantMap& values = {})
    {
        QVariantMap row = values;
        row.insert("PAYCODE", code);
        row.insert("DATEOFFICE", QDate(2021, 3, d));
        if (!row.contains("SHIFT"))
            row.insert("SHIFT", "GEN");
        // Names and values are collected in one pass over the map, so the nth question mark is
        // bound to the value of the nth column.
        QStringList columns;
        db::Params params;
        for (auto it = row.begin(); it != row.end(); ++it) {
            columns << it.key();
            params << it.value();
        }
        QStringList marks(columns.size(), "?");
        conn().execute("INSERT INTO tblTimeRegister (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                       params);
    }
    // Builds a voucher for an inclusive range of days in March 2021, starting at E01; a different
    // paycodeTo widens it to several employees. The number is fixed at 7, so a posting moves the
    // counter to a value that asking for numbers alone would not reach.
    Voucher voucher(int from, int to, const char* field = "L01", Duration d = Duration::FullDay,
                    const char* paycodeTo = "E01")
    {
        Voucher v;
        v.number = "0000000007";
        v.paycodeFrom = "E01";
        v.paycodeTo = paycodeTo;
        v.from = QDate(2021, 3, from);
        v.to = QDate(2021, 3, to);
        v.leaveField = field;
        v.duration = d;
        v.approved = QDate(2021, 2, 27);
        v.reason = "FAMILY";
        return v;
    }
    // A missing day yields an empty Row instead of failing here, so the expectation that follows
    // is what reports it.
    db::Row dayRow(const char* code, int d)
    {
        return conn()
            .queryRow("SELECT * FROM tblTimeRegister WHERE PAYCODE = ? AND DATEOFFICE = ?", {code, QDate(2021, 3, d)})
            .value_or(db::Row());
    }
    // The column name is put into the statement as text because a bound parameter can stand for a
    // value but not for a column. Pass only a ledger column name such as L01.
    double availed(const char* field, const char* code = "E01", int year = 2021)
    {
        return scalar(QString("SELECT %1 FROM tblleaveledger WHERE paycode = ? AND lyear = ?").arg(field), {code, year})
            .toDouble();
    }
    // Keeps the notices in the order they were raised and drops their titles; a test that cares
    // about a title reads r.notices itself.
    QStringList texts(const PostingResult& r)
    {
        QStringList t;
        for (const Notice& n : r.notices)
            t << n.text;
        return t;
    }
};

// The first request creates the counter at 1 and answers 2. Asking again still answers 2, because
// only a posting moves the counter: voucher 7 is posted, so the next number is 8.
TEST_F(LeaveVouchers, NumbersStartAtTwoAndFollowTheLastPosted)
{
    EXPECT_EQ(nextVoucherNumber(conn()), "0000000002");
    EXPECT_EQ(scalar("SELECT VoucherNo FROM tblVoucherNo").toString(), "0000000001");
    EXPECT_EQ(nextVoucherNumber(conn()), "0000000002");
    day("E01", 1);
    postVoucher(conn(), voucher(1, 1));
    EXPECT_EQ(nextVoucherNumber(conn()), "0000000008");
}

// The balance is credit less availed: CL 5 - 2.5 = 2.50, SL 0 - 2.5 = -2.50. In the second part
// 0.50 rounds to 0 and counts as no balance, 0.75 rounds to 1 and does, and a line without a
// number has none.
TEST_F(LeaveVouchers, TheListShowsEachTypesBalance)
{
    conn().execute("UPDATE tblleaveledger SET L01 = 2.5, L02 = 2.5 WHERE paycode = 'E01'");
    const QStringList lines = leaveLines(conn(), "E01", 2021);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "L01 - CASUAL LEAVE - 02.50");
    // The whole line is 26 characters, so a cut at 29 loses nothing of the balance at its end.
    EXPECT_EQ(lines[0].left(29).size(), 26);
    EXPECT_EQ(lines[1], "L02 - SICK LEAVE - -02.50");
    // Without a row for the year one is made with zeros.
    EXPECT_EQ(leaveLines(conn(), "E02", 2021)[0], "L01 - CASUAL LEAVE - 00.00");
    EXPECT_EQ(scalar("SELECT L20_Add FROM tblleaveledger WHERE paycode = 'E02'").toDouble(), 0);
    // Without a paycode and year the line ends after the description, as there is no ledger row to
    // take a balance from.
    EXPECT_EQ(leaveLines(conn())[3], "L04 - ON DUTY");

    // A balance that rounds (halves to even) to a day or more asks nothing.
    for (const auto& [line, has] : std::vector<std::pair<QString, bool>>{{"L01 - CASUAL LEAVE - 00.50", false},
                                                                         {"L01 - CASUAL LEAVE - 00.75", true},
                                                                         {"L01 - CASUAL LEAVE - -01.00", false},
                                                                         {"L01 - CASUAL LEAVE", false},
                                                                         {"L01 - CL", false}})
        EXPECT_EQ(lineHasBalance(line), has) << line.toStdString();
}

TEST_F(LeaveVouchers, AFullDayVoucherPostsTheDaysTheRegisterHolds)
{
    // The 3rd has no register row, so the voucher for the 1st to the 5th posts four days and the
    // ledger rises by 4, not 5.
    for (int d : {1, 2, 4, 5})
        day("E01", d);
    const PostingResult r = postVoucher(conn(), voucher(1, 5));
    EXPECT_TRUE(texts(r).isEmpty());
    EXPECT_EQ(r.daysPosted, 4);
    EXPECT_EQ(availed("L01"), 4);
    const db::Row d = dayRow("E01", 4);
    EXPECT_EQ(d.text("LeaveCode"), "CL");
    EXPECT_EQ(d.text("LeaveType"), "L");
    EXPECT_EQ(d.number("LeaveAmount"), 1);
    EXPECT_EQ(d.text("Voucher_No"), "0000000007");
    EXPECT_EQ(d.text("Reason"), "FAMILY");
    EXPECT_EQ(d.date("LeaveAprDate"), QDate(2021, 2, 27));
    // A full day is held in LeaveCode alone and leaves the half columns null. Posting a half must
    // therefore look at LeaveCode and LeaveAmount too, as AHalfDayIsNotPostedOverAWholeDaysLeave
    // checks.
    EXPECT_TRUE(d.isNull("FIRSTHALFLEAVECODE"));
    EXPECT_EQ(scalar("SELECT VoucherNo FROM tblVoucherNo").toString(), "");  // no counter row yet: nothing to raise

    // Three fourths of a day.
    day("E01", 8);
    postVoucher(conn(), voucher(8, 8, "L01", Duration::ThreeFourth));
    EXPECT_EQ(dayRow("E01", 8).number("LeaveAmount"), 0.75);
    EXPECT_EQ(availed("L01"), 4.75);
}

TEST_F(LeaveVouchers, HalvesOfOneKindMakeAWholeDay)
{
    day("E01", 1);
    // The 2nd already holds an absence in its second half. It is written straight to the register,
    // so the ledger knows nothing of it.
    day("E01", 2, {{"SECONDHALFLEAVECODE", "AB"}, {"LeaveType2", "A"}, {"LeaveAmount", 0.5}});
    Voucher first = voucher(1, 1, "L01", Duration::HalfDay);
    postVoucher(conn(), first);
    EXPECT_EQ(dayRow("E01", 1).number("LeaveAmount"), 0.5);
    // LeaveAmount is the figure for the day and LeaveAmount1 the share of the first half; with one
    // half posted both are 0.5.
    EXPECT_EQ(dayRow("E01", 1).number("LeaveAmount1"), 0.5);
    // Another code in the other half of the same day is accepted. The amount becomes 0.5 + 0.5 =
    // 1, while the ledger charges 0.5 to each type's own column.
    Voucher second = voucher(1, 1, "L02", Duration::HalfDay);
    second.secondHalf = true;
    postVoucher(conn(), second);
    const db::Row d = dayRow("E01", 1);
    EXPECT_EQ(d.number("LeaveAmount"), 1);  // CL and SL are both of kind "L"
    EXPECT_EQ(d.text("SECONDHALFLEAVECODE"), "SL");
    EXPECT_EQ(d.text("FIRSTHALFLEAVECODE"), "CL");
    EXPECT_EQ(availed("L01"), 0.5);
    EXPECT_EQ(availed("L02"), 0.5);
    // A first half of kind "L" beside a second half of kind "A": half a day.
    postVoucher(conn(), voucher(2, 2, "L01", Duration::HalfDay));
    EXPECT_EQ(dayRow("E01", 2).number("LeaveAmount"), 0.5);
    // The taken half refuses a second posting.
    const PostingResult again = postVoucher(conn(), first);
    // The voucher named first is posted again unchanged. It meets its own CL in the first half and
    // is refused, although the second half was filled by a different voucher.
    EXPECT_EQ(texts(again), QStringList{"First Half Leave already assigned"});
    EXPECT_EQ(again.notices[0].title, "Half Part selection Information");
}

TEST_F(LeaveVouchers, EachDayIsTestedAndSkippedWithItsMessage)
{
    // Each of the first four days carries a single obstacle, so each message belongs to one day: a
    // half day already counted in LeaveValue, a leave already posted, a weekly off and a holiday.
    // The 5th is free and shows that a skipped day does not end the voucher.
    day("E01", 1, {{"LeaveValue", 0.5}});
    day("E01", 2, {{"LeaveAmount", 1}, {"LeaveCode", "SL"}});
    day("E01", 3, {{"SHIFT", "OFF"}});
    day("E01", 4, {{"HOLIDAY_VALUE", 1}});
    day("E01", 5);
    day("E02", 5);  // no ledger row
    const PostingResult r = postVoucher(conn(), voucher(1, 5, "L01", Duration::FullDay, "E02"));
    EXPECT_EQ(texts(r), (QStringList{"Half Day leave already assigned. Only Half day Leave can be assigned again ...",
                                     "Some Leaves have already been assigned. Proceeding further ...",
                                     "WO / Holiday declared on 03/Mar/2021 Can't assign leave",
                                     "WO / Holiday declared on 04/Mar/2021 Can't assign leave",
                                     "Accrual Not found for Paycode='E02' and year=2021"}));
    // Only E01 on the 5th is posted. E02 has a register row that day but no ledger row to charge.
    EXPECT_EQ(r.daysPosted, 1);
    EXPECT_EQ(availed("L01"), 1);
    // Without a ledger row the day must stay unmarked too, or the register would hold leave that
    // no total counts.
    EXPECT_EQ(dayRow("E02", 5).number("LeaveAmount"), 0);
    // A type that includes weekly offs takes the weekly off.
    EXPECT_EQ(postVoucher(conn(), voucher(3, 3, "L04")).daysPosted, 1);
    // Nothing in the register for the voucher's days.
    EXPECT_EQ(texts(postVoucher(conn(), voucher(20, 21))), QStringList{kNothingPosted});
}

TEST_F(LeaveVouchers, AHalfDayIsNotPostedOverAWholeDaysLeave)
{
    // A day holding CL for a full, quarter or three-quarter day keeps both
    // half columns blank; an SL half posted in either half is skipped, so the
    // day keeps its CL, CL keeps its availed amount and SL none, and the
    // withdrawal gives back exactly what was availed.
    struct Case {
        Duration posted;
        double amount;
        bool secondHalf;
    };
    for (const Case& c : std::vector<Case>{{Duration::FullDay, 1, false},
                                           {Duration::FullDay, 1, true},
                                           {Duration::Quarter, 0.25, false},
                                           {Duration::ThreeFourth, 0.75, true}}) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << (c.secondHalf ? ", second half" : ", first half"));
        // The cases share one day and one ledger row, so both tables are reset; a leave left from
        // the previous case would cause the same refusal and hide the result of this one.
        conn().execute("DELETE FROM tblTimeRegister");
        conn().execute("UPDATE tblleaveledger SET L01 = 0, L02 = 0");
        day("E01", 1);
        postVoucher(conn(), voucher(1, 1, "L01", c.posted));
        Voucher sick = voucher(1, 1, "L02", Duration::HalfDay);
        sick.secondHalf = c.secondHalf;
        const PostingResult r = postVoucher(conn(), sick);
        // The message is the one for a day already assigned, not the one for a taken half. Even a
        // quarter day blocks the half: 0.25 + 0.5 would fit into a day, but the day has a single
        // LeaveCode.
        EXPECT_EQ(texts(r), QStringList{"Some Leaves have already been assigned. Proceeding further ..."});
        EXPECT_EQ(r.daysPosted, 0);
        const db::Row d = dayRow("E01", 1);
        EXPECT_EQ(d.text("LeaveCode"), "CL");
        EXPECT_EQ(d.number("LeaveAmount"), c.amount);
        EXPECT_TRUE(d.isNull("FIRSTHALFLEAVECODE"));
        EXPECT_TRUE(d.isNull("SECONDHALFLEAVECODE"));
        EXPECT_EQ(availed("L01"), c.amount);
        EXPECT_EQ(availed("L02"), 0);
        // withdrawLeave returns a text only when it refuses, so an empty result means the leave
        // was withdrawn.
        EXPECT_FALSE(withdrawLeave(conn(), "E01", "E01", QDate(2021, 3, 1), QDate(2021, 3, 1)));
        EXPECT_EQ(availed("L01"), 0);
        EXPECT_EQ(availed("L02"), 0);
    }
}

// The limit is tested before the days are. The first voucher meets an empty register and still
// gets the limit message rather than kNothingPosted.
TEST_F(LeaveVouchers, TheContinuousDaysLimitStopsTheWholeVoucher)
{
    conn().execute("UPDATE tblLeaveMaster SET SMAX = 3 WHERE LeaveCode = 'CL'");
    // Four days apply for more than three.
    EXPECT_EQ(texts(postVoucher(conn(), voucher(10, 13))), QStringList{kContinuousLimit});
    // CL on the 8th and 9th, two days applied on the 10th and 11th, a row
    // after: 2 + 2 = 4 days judged at the 12th.
    day("E01", 8, {{"LeaveCode", "CL"}, {"LeaveAmount", 1}});
    day("E01", 9, {{"LeaveCode", "CL"}, {"LeaveAmount", 1}});
    day("E01", 10);
    day("E01", 11);
    // The run is already four days long here, but no row follows the 11th yet, so it is not
    // judged. Adding the 12th below, with no leave on it, changes the answer.
    EXPECT_FALSE(exceedsContinuousDays(conn(), "E01", "CL", 3, QDate(2021, 3, 10), QDate(2021, 3, 11)));
    day("E01", 12);
    // The lower-case code shows that codes are compared without regard to case.
    EXPECT_TRUE(exceedsContinuousDays(conn(), "E01", "cl", 3, QDate(2021, 3, 10), QDate(2021, 3, 11)));
    const PostingResult r = postVoucher(conn(), voucher(10, 11));
    // The limit stops the voucher as a whole: the 10th alone would make 3 days and fit, yet it
    // stays unposted too.
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(dayRow("E01", 10).number("LeaveAmount"), 0);
    EXPECT_EQ(availed("L01"), 0);
}

TEST_F(LeaveVouchers, WithdrawalGivesBackWhatEachDayHolds)
{
    // A ledger row for the year before, holding 9, shows that the withdrawal touches only the year
    // of the withdrawn days.
    conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01, L02) VALUES ('E01', 2020, 9, 9)");
    day("E01", 1);
    day("E01", 2);
    postVoucher(conn(), voucher(1, 1, "L01", Duration::HalfDay));
    Voucher sick = voucher(1, 1, "L02", Duration::HalfDay);
    sick.secondHalf = true;
    postVoucher(conn(), sick);
    postVoucher(conn(), voucher(2, 2, "L01", Duration::ThreeFourth));
    // CL has 0.5 from the 1st and 0.75 from the 2nd, together 1.25; the SL half is counted in L02.
    ASSERT_EQ(availed("L01"), 1.25);
    // The entries are counted by day, not by voucher: three vouchers were posted on two days.
    ASSERT_EQ(enteredLeave(conn(), "E01", "E01", QDate(2021, 3, 1), QDate(2021, 3, 2)).size(), 2u);

    EXPECT_FALSE(withdrawLeave(conn(), "E01", "E01", QDate(2021, 3, 1), QDate(2021, 3, 2)));
    EXPECT_EQ(availed("L01"), 0);
    EXPECT_EQ(availed("L02"), 0);
    EXPECT_EQ(availed("L01", "E01", 2020), 9);
    const db::Row d = dayRow("E01", 1);
    EXPECT_EQ(d.number("LeaveAmount"), 0);
    EXPECT_TRUE(d.isNull("FIRSTHALFLEAVECODE"));
    EXPECT_TRUE(d.isNull("Voucher_No"));
    // The withdrawal clears codes, amounts and the voucher number but leaves the reason and the
    // approval date on the day.
    EXPECT_EQ(d.text("Reason"), "FAMILY");
    EXPECT_EQ(d.date("LeaveAprDate"), QDate(2021, 2, 27));

    // A code of no type refuses the withdrawal; nothing changes.
    day("E01", 3, {{"LeaveCode", "XX"}, {"LeaveAmount", 1}});
    day("E01", 4);
    // The 4th holds a valid CL, so the range mixes a day that could be withdrawn with one that
    // cannot.
    postVoucher(conn(), voucher(4, 4));
    EXPECT_EQ(withdrawLeave(conn(), "E01", "E01", QDate(2021, 3, 3), QDate(2021, 3, 4)),
              "Leave code XX of paycode E01 on 03/Mar/2021 is in no leave type; nothing was withdrawn.");
    EXPECT_EQ(dayRow("E01", 3).number("LeaveAmount"), 1);
}

// The attendance product writes the register: a day it wrote with a time of
// day is posted and withdrawn as the day it is.
TEST_F(LeaveVouchers, ADayWrittenWithATimeOfDayIsPostedAndWithdrawn)
{
    // Only the 2nd is stored with a time. A comparison by the plain date text would miss it, or
    // count it in the ledger without marking it.
    test::writeElsewhere(conn(), {"INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT) VALUES "
                                  "('E01', '2021-03-01', 'GEN'), ('E01', '2021-03-02 00:00:00', 'GEN'), "
                                  "('E01', '2021-03-03', 'GEN')"});
    // Reads by paycode and order alone, without naming a date, so the check itself does not depend
    // on how the dates are stored. A day without leave reads as an empty code and 0.
    auto days = [&] {
        QStringList out;
        for (const db::Row& r : conn().query(
                 "SELECT LeaveCode, LeaveAmount FROM tblTimeRegister WHERE PAYCODE = 'E01' ORDER BY DATEOFFICE"))
            out << r.text(0) + " " + QString::number(db::toNumber(r.value(1)));
        return out;
    };
    EXPECT_EQ(postVoucher(conn(), voucher(1, 3)).daysPosted, 3);
    EXPECT_EQ(days(), QStringList({"CL 1", "CL 1", "CL 1"}));
    EXPECT_EQ(availed("L01"), 3) << "each day availed is a day marked";
    EXPECT_FALSE(withdrawLeave(conn(), "E01", "E01", QDate(2021, 3, 1), QDate(2021, 3, 3)));
    EXPECT_EQ(days(), QStringList({" 0", " 0", " 0"}));
    EXPECT_EQ(availed("L01"), 0);
}

TEST_F(LeaveVouchers, AFailureMidPostingWritesNothing)
{
    // Creates the counter row at 1, so that the last check can tell a counter left alone from one
    // raised to 7.
    nextVoucherNumber(conn());
    day("E01", 1);
    day("E01", 2);
    // Only updates of the ledger fail. The register and the counter accept writes, so their
    // unchanged values show that the posting is undone as one.
    test::refuseWrites(conn(), "tblleaveledger", "UPDATE");
    EXPECT_THROW(postVoucher(conn(), voucher(1, 2)), db::Error);
    EXPECT_EQ(dayRow("E01", 1).number("LeaveAmount"), 0);
    EXPECT_EQ(scalar("SELECT VoucherNo FROM tblVoucherNo").toString(), "0000000001");
}

TEST_F(LeaveVouchers, TheWindowPostsAVoucherAndWithdrawsItsRange)
{
    shell::g().gintCalendarMinYear = 2020;
    shell::g().gintCalendarMaxYear = 2022;
    for (int d : {1, 2})
        day("E01", d);
    // The handler is registered first and runs while openWindow below holds the dialog open; the
    // checks after that call see the database once the window has closed.
    windows->onModal("frmLeaveApplication", [this](QDialog* dialog) {
        auto* w = qobject_cast<frmLeaveApplication*>(dialog);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Leave & Tour Voucher");
        EXPECT_EQ(w->txtVoucherNo->text(), "0000000002");
        EXPECT_TRUE(w->optldur[3]->isChecked());
        w->txtPaycode->setText("E01");
        // Setting a text does not move the focus, so the test calls the lost-focus handlers
        // itself, in the order a user would leave the boxes.
        w->txtPaycode_LostFocus(w->txtDatefrom);
        EXPECT_EQ(w->txtPaycodeTo->text(), "E01");
        w->txtDatefrom->setText("01/03/2021");
        w->txtDatefrom_LostFocus(w->txtDateTo);
        w->txtDateTo->setText("02/03/2021");
        w->txtDateTo_LostFocus();
        EXPECT_EQ(w->lblEmpName->text(), "E01");
        EXPECT_EQ(w->cboLeaveCode->itemText(0), "L01 - CASUAL LEAVE - 05.00");
        w->cboLeaveCode_Click();
        EXPECT_EQ(w->lblLeaveCode->text(), "L01 - CASUAL LEAVE - 05.00");
        // No question was expected and none may be pending: the balance of 5.00 is a day or more,
        // so choosing the type asks nothing.
        messages->verify();
        w->CmdOK->click();
        messages->verify();
        EXPECT_EQ(availed("L01"), 2);
        // Voucher 2 is posted, so the cleared form already offers 3.
        EXPECT_EQ(w->txtVoucherNo->text(), "0000000003");
        EXPECT_EQ(w->txtPaycode->text(), "");

        // The same range again: the choice panel, and Delete withdraws.
        w->txtPaycode->setText("E01");
        w->txtPaycodeTo->setText("E01");
        w->txtDatefrom->setText("01/03/2021");
        w->txtDateTo->setText("02/03/2021");
        w->txtDateTo_LostFocus();
        EXPECT_TRUE(w->choosing());
        messages->verify();
        w->cmdDelete->click();
        messages->verify();
        EXPECT_EQ(availed("L01"), 0);
        EXPECT_FALSE(w->choosing());

        // A year apart is refused; an unknown paycode too.
        w->txtDatefrom->setText("31/12/2021");
        // The dates are one day apart but in two calendar years, and the ledger keeps one row for
        // each year.
        w->txtDateTo->setText("01/01/2022");
        messages->expect("Year must be same");
        w->txtDateTo_LostFocus();
        w->txtPaycode->setText("NOBODY");
        messages->expect("Invalid Paycode,Please verify");
        w->txtPaycode_LostFocus(w->txtPaycodeTo);
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveApplication"));
    windows->verify();
    EXPECT_EQ(dayRow("E01", 1).number("LeaveAmount"), 0);
    EXPECT_EQ(availed("L01"), 0);
    // The counter stays at the last posted voucher, 2: offering 3 did not raise it and the
    // withdrawal did not lower it.
    EXPECT_EQ(scalar("SELECT VoucherNo FROM tblVoucherNo").toString(), "0000000002");
}

}  // namespace
