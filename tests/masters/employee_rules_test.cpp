// The employee's rules apart from the window: the card a new or returning
// employee may take, the checks before a save and their order, the save of
// the three rows as one, and the processing window a new employee moves.
#include "masters/employee_master.h"
#include "masters/masters_fixture.h"
#include "support/db_faults.h"

namespace {

using masters::CardVerdict;
using Rules = test::MastersTest;

// Calls the employee functions of the masters namespace directly, with no window open. Card
// padding, minute texts and the processing date are plain computations, while the card check, the
// validation and the save also work on the test database. The Save fixture builds the three rows
// that saveEmployee takes, and the HeldEmployee filled by a read or an earlier save is passed on
// to the next save of the same employee.
TEST_F(Rules, CardNumbersArePaddedOnlyWithoutSmartCards)
{
    EXPECT_EQ(masters::normaliseCard("123", "N"), "00000123");
    EXPECT_EQ(masters::normaliseCard(" 00000123 ", "N"), "00000123");
    EXPECT_EQ(masters::normaliseCard("12A", "N"), "12A") << "not a number: unchanged";
    EXPECT_EQ(masters::normaliseCard(" AB12 ", "Y"), "AB12");
    EXPECT_EQ(masters::normaliseCard("123", "Y"), "123");
}

TEST_F(Rules, ACardGoesToANewHolderOnlyWhenEveryHolderHasLeft)
{
    // Card 1 is E01's; card 2 was E02's (left 31/01/2025) and E03's (left
    // 30/06/2025); card 3 is held by E04, who has not left, and was E05's.
    const auto add = [&](const QString& paycode, const QString& card, const QVariant& left) {
        // A null LEAVINGDATE marks a holder who has not left, which is what separates an active
        // holder from a former one.
        insert("INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, LEAVINGDATE) VALUES (?, ?, ?, ?)",
               {paycode, card, "NAME " + paycode, left});
    };
    // A null that still carries the date type, so the same placeholder serves both those who
    // stayed and those who left.
    const QVariant stillHere(QMetaType(QMetaType::QDate));
    add("E01", "00000001", stillHere);
    add("E02", "00000002", QDate(2025, 1, 31));
    add("E03", "00000002", QDate(2025, 6, 30));
    add("E05", "00000003", QDate(2024, 3, 31));
    add("E04", "00000003", stillHere);
    struct Case {
        const char* why;
        QString card, paycode;
        QDate joined;
        CardVerdict verdict;
        QString holder;
        QDate leaving;
    };
    // The order of the verdicts matters: his own card comes first, then any active holder, and
    // only then the leaving dates. Card 2 was left on 31/01/2025 and 30/06/2025, so the later date
    // decides: joining on 01/07/2025 gives AllLeft, joining on 01/06/2025 gives JoinBeforeLeft.
    // E03 gets Own although his joining date lies before both. Paycode "e01" matches the stored
    // E01, so case does not count.
    const std::vector<Case> cases = {
        {"free card", "00000009", "", {}, CardVerdict::Free, "", {}},
        {"own card", "00000001", "e01", QDate(2020, 1, 1), CardVerdict::Own, "", {}},
        {"active holder, new employee", "00000001", "", {}, CardVerdict::ActiveHolder, "NAME E01", {}},
        {"active holder sorts first whatever the leaving dates",
         "00000003",
         "E09",
         QDate(2026, 1, 1),
         CardVerdict::ActiveHolder,
         "NAME E04",
         {}},
        {"all left, new employee takes the latest leaving date",
         "00000002",
         "",
         {},
         CardVerdict::AllLeft,
         "",
         QDate(2025, 6, 30)},
        {"all left, joined after", "00000002", "E09", QDate(2025, 7, 1), CardVerdict::AllLeft, "", QDate(2025, 6, 30)},
        {"all left, joined before the last left", "00000002", "E09", QDate(2025, 6, 1), CardVerdict::JoinBeforeLeft, "",
         QDate(2025, 6, 30)},
        {"the last holder himself", "00000002", "E03", QDate(2020, 1, 1), CardVerdict::Own, "", {}},
    };
    for (const Case& c : cases) {
        const masters::CardCheck check = masters::checkCard(conn(), c.card, c.paycode, c.joined);
        EXPECT_EQ(check.verdict, c.verdict) << c.why;
        EXPECT_EQ(check.holderName, c.holder) << c.why;
        // The leaving date is compared only where the case names one; for the other verdicts its
        // value is left open.
        if (c.leaving.isValid()) {
            EXPECT_EQ(check.leaving, c.leaving) << c.why;
        }
    }
}

TEST_F(Rules, ChecksRefuseInOrderWithTabAndFocus)
{
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E01', 'TAKEN')");
    // A fixed day keeps the table stable and lets 14/12/2026 stand for a birth date of today,
    // which is refused because the date must lie before the current day.
    const QDate today(2026, 12, 14);
    // The baseline passes every check, so a refusal below comes from the one change its case
    // makes. Birth and join hold only the blank mask, which counts as no date and is accepted.
    masters::EmployeeChecks good;
    good.isNew = true;
    good.card = "00000009";
    good.paycode = "E09";
    good.company = "C01 ACME";
    good.category = "K01 STAFF";
    good.department = "D01 STORES";
    good.section = "S01 NORTH";
    good.grade = "G01 CLERK";
    good.name = "NEW MAN";
    good.birth = "  /  /    ";
    good.join = "  /  /    ";
    good.secondOff = "NONE";
    ASSERT_FALSE(masters::validateEmployee(conn(), good, today));

    struct Case {
        std::function<void(masters::EmployeeChecks&)> change;
        QString message;
        int tab;
        QString focus;
    };
    // The rows follow the order of the checks. Each refusal also names the tab and the control
    // that should get the focus, so a control moved to another tab needs its number changed here
    // too.
    const std::vector<Case> cases = {
        {[](auto& e) { e.card = "  "; }, "Invalid Card Number", 0, "txtCardNo"},
        {[](auto& e) { e.paycode = "   "; }, "Invalid Pay Code", 0, "txtPaycode"},
        {[](auto& e) { e.paycode = "e01"; }, "Paycode already exist.", 0, "txtPaycode"},
        {[](auto& e) { e.company = ""; }, "Please Select the Company", 0, "CboCompany"},
        {[](auto& e) { e.category = ""; }, "Please Select the Category", 0, "DBCombCat"},
        {[](auto& e) { e.department = ""; }, "Please Select the Department", 0, "DBCombDept"},
        {[](auto& e) { e.section = ""; }, "Please Select the Section", 0, "DBCombDivision"},
        {[](auto& e) { e.grade = ""; }, "Please Select the Grade", 0, "DBCombGrade"},
        {[](auto& e) { e.name = " "; }, "Name should not be empty", 0, "txtName"},
        {[](auto& e) { e.birth = "31/02/1990"; }, "Invalid Date of Birth", 1, "txtDateOfBirth"},
        {[](auto& e) { e.birth = "14/12/2026"; }, "Date of Birth must be less than current date", 1, "txtDateOfBirth"},
        {[](auto& e) { e.join = "45/01/2026"; }, "Invalid Date of Join", 1, "txtDateOfJoin"},
        {[](auto& e) { e.secondOff = "SUNDAY"; }, "Please choose second weekly off days from checkboxes", 3,
         "chkWeekDays0"},
        {[](auto& e) {
             // A ticked week gets past the previous check, so the HALF type with no half day shift
             // chosen is what gets refused.
             e.secondOff = "SUNDAY";
             e.anyWeekTicked = true;
             e.secondType = "HALF";
         },
         "Please choose Half day shift from list", 3, "CboHalfDayShift"},
        // Two faults: the earlier check speaks.
        {[](auto& e) {
             // Name and section are both empty; the section is checked earlier, so its message is
             // the one returned.
             e.name = "";
             e.section = "";
         },
         "Please Select the Section", 0, "DBCombDivision"},
    };
    for (const Case& c : cases) {
        masters::EmployeeChecks e = good;
        c.change(e);
        const auto refusal = masters::validateEmployee(conn(), e, today);
        // ASSERT rather than EXPECT, because the lines below dereference the refusal.
        ASSERT_TRUE(refusal) << c.message.toStdString();
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->tab, c.tab) << c.message.toStdString();
        EXPECT_EQ(refusal->focus, c.focus) << c.message.toStdString();
    }
    // With isNew false the stored E01 is no longer a duplicate, though the same paycode was
    // refused for a new employee above.
    masters::EmployeeChecks existing = good;
    existing.isNew = false;
    existing.paycode = "E01";
    EXPECT_FALSE(masters::validateEmployee(conn(), existing, today)) << "an existing paycode is his own";
    masters::EmployeeChecks weekTicked = good;
    weekTicked.secondOff = "SUNDAY";
    weekTicked.anyWeekTicked = true;
    // A full second off day needs no half day shift, so this passes with that box left empty.
    weekTicked.secondType = "Full";
    EXPECT_FALSE(masters::validateEmployee(conn(), weekTicked, today));
}

TEST_F(Rules, TimeBoxesShowMinutesAsHoursAndAnEmptiedBoxIsNone)
{
    // Each pair is checked in both directions: 90 is 1 * 60 + 30, hence "01:30". 1440 must give
    // "24:00" and not wrap to "00:00", which rules out a clock time type for the conversion.
    const std::vector<std::pair<int, QString>> cases = {{10, "00:10"},   {240, "04:00"}, {300, "05:00"}, {120, "02:00"},
                                                        {1440, "24:00"}, {90, "01:30"},  {0, "00:00"}};
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(masters::minutesText(minutes), text);
        EXPECT_EQ(masters::textMinutes(text), minutes) << text.toStdString();
    }
    EXPECT_EQ(masters::textMinutes("  :  "), 0);
    EXPECT_EQ(masters::textMinutes(""), 0);
}

TEST_F(Rules, ANewEmployeeMovesTheProcessingWindowOnlyForward)
{
    // The result is the later of the first day of today's month and the second date. For 14
    // December, 20 November loses to 1 December, while 20 December wins; an invalid date leaves
    // the first of the month.
    const QDate today(2026, 12, 14);
    EXPECT_EQ(masters::processDateFrom(today, {}), "01/Dec/2026");
    EXPECT_EQ(masters::processDateFrom(today, QDate(2026, 11, 20)), "01/Dec/2026");
    EXPECT_EQ(masters::processDateFrom(today, QDate(2026, 12, 20)), "20/Dec/2026");
    EXPECT_EQ(masters::processDateFrom(QDate(2026, 5, 3), QDate(2026, 5, 1)), "01/May/2026");
}

// Supplies matching employee, shift and personal rows for one paycode, and register days for the
// tests that remove them.
class Save : public Rules {
protected:
    // The defaults describe an active employee with a typed null leaving date; all three rows must
    // carry the same paycode.
    masters::EmployeeRecord record(const QString& paycode, const QString& active = "Y",
                                   const QVariant& leaving = QVariant(QMetaType(QMetaType::QDate)))
    {
        masters::EmployeeRecord r;
        r.employee = {{"PAYCODE", paycode}, {"EMPNAME", "NAME"}, {"ACTIVE", active}, {"LEAVINGDATE", leaving}};
        r.shift = {{"PAYCODE", paycode}, {"SHIFT", "GEN"}};
        r.personal = {{"paycode", paycode}, {"mothername", "MOTHER"}};
        return r;
    }
    // E01 gets 14, 15 and 16 March in both registers. E02 gets only the 16th, a day that would go
    // too if the delete forgot the paycode.
    void registers()
    {
        for (const char* t : {"tblTimeRegister", "tblTimeRegisterd"}) {
            const QString sql = QString("INSERT INTO %1 (PAYCODE, DATEOFFICE) VALUES (?, ?)").arg(t);
            for (int day : {14, 15, 16})
                insert(sql, {"E01", QDate(2026, 3, day)});
            insert(sql, {"E02", QDate(2026, 3, 16)});
        }
    }
};

TEST_F(Save, ALeftEmployeesDaysGoFromTheLeavingDayInBothRegisters)
{
    registers();
    masters::HeldEmployee held;  // the rows the new employee's save leaves, which the Modify finds
    ASSERT_TRUE(masters::saveEmployee(conn(), record("E01"), true, QString(), held));
    // Leaving on 15 March removes the 15th and the 16th, the leaving day included, so only the
    // 14th is left of E01's three days.
    ASSERT_TRUE(masters::saveEmployee(conn(), record("E01", "N", QDate(2026, 3, 15)), false, "E01", held));
    for (const char* t : {"tblTimeRegister", "tblTimeRegisterd"}) {
        EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM %1 WHERE PAYCODE = 'E01'").arg(t)).toInt(), 1) << t;
        EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM %1 WHERE PAYCODE = 'E02'").arg(t)).toInt(), 1) << t;
    }
}

TEST_F(Save, AFailureInTheLastRowWritesNothing)
{
    // Only the insert of the personal file is made to fail, so the employee and shift rows can be
    // missing afterwards only if the save undoes them or never reaches them.
    test::refuseWrites(conn(), "tblPersonalFile", "INSERT");
    masters::HeldEmployee held;
    EXPECT_THROW((void)masters::saveEmployee(conn(), record("E01"), true, QString(), held), db::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployeeShiftMaster").toInt(), 0);
}

TEST_F(Save, AnExistingEmployeeWithoutAPersonalFileGetsOne)
{
    insert("INSERT INTO tblEmployee (PAYCODE) VALUES ('E01')");
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE) VALUES ('E01')");
    // The read finds two of the three rows. The save must therefore insert the personal file while
    // it updates the other two.
    masters::HeldEmployee held = masters::readEmployee(conn(), "E01");
    ASSERT_TRUE(masters::saveEmployee(conn(), record("E01"), false, "E01", held));
    EXPECT_EQ(scalar("SELECT mothername FROM tblPersonalFile WHERE paycode = 'E01'").toString(), "MOTHER");
    EXPECT_EQ(scalar("SELECT EMPNAME FROM tblEmployee WHERE PAYCODE = 'E01'").toString(), "NAME");
}

}  // namespace
