/*
 * Runs the payroll setup against a database: loading the pay_setup row into a PayrollSetup,
 * checking its boxes for numbers, and applying it back. The round-trip tests build a setup with
 * distinctSetup, apply it, load it again and compare the two through describe. The refusal and
 * failure tests take describe's lines before the call and expect the same lines afterwards, so a
 * half-done write would show. One test lets two threads apply at once over their own connections.
 * The last tests cover the leave, formula and head name lookups and the number format of the
 * boxes.
 */
#include "paysetup/payroll_setup.h"

#include "shell/globals.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <algorithm>
#include <array>
#include <latch>
#include <thread>
#include <tuple>

namespace {

using paysetup::PayrollSetup;

// Every value of a setup as "name=value" lines, so that two setups compare
// field by field and a difference names the field.
QStringList describe(const PayrollSetup& s)
{
    QStringList d;
    auto add = [&d](const QString& name, const QVariant& value) { d << name + u'=' + value.toString(); };
    // Takes the ticks as auto because the callers pass arrays of different lengths. The ticks
    // true, false, true become "101", so a tick is known by its position, and changing the order
    // of a list below changes what its digits mean.
    auto flags = [](auto ticks) {
        QString t;
        for (bool b : ticks)
            t += b ? u'1' : u'0';
        return t;
    };
    for (int i = 0; i < 10; ++i) {
        // Only the first entry spells out std::pair; it fixes the element type, and the braced
        // entry after it is converted to that. The lines are numbered from 1, so index 0 gives
        // "earn1." and "ded1.".
        for (const auto& [kind, h] : {std::pair{"earn", s.earnings[i]}, {"ded", s.deductions[i]}}) {
            const QString p = QStringLiteral("%1%2.").arg(QString::fromLatin1(kind)).arg(i + 1);
            add(p + "name", h.name);
            add(p + "rate", h.rate);
            add(p + "formula", h.formula);
            add(p + "round", h.round);
        }
    }
    add("tds.rate", s.tds.rate);
    add("tds.formula", s.tds.formula);
    add("tds.round", s.tds.round);
    // With distinctSetup's ticks on basic, da and medical, the first, third and fifth digits are
    // 1.
    add("rnd", flags(std::array{s.basicRnd, s.hraRnd, s.daRnd, s.convRnd, s.medicalRnd, s.otAmtRnd}));
    add("maxDays", s.maxDaysForFullCalc);
    // The optional has three states, and each needs its own text: "true", "false", or "neither"
    // when it is empty. Without the last one, an unset choice could not be told from a false one.
    add("salOnMonDay", s.salOnMonDay ? QVariant(*s.salOnMonDay) : QVariant("neither"));
    add("noOfSalDay", s.noOfSalDay);
    add("salOn", flags(std::array{s.salOnP, s.salOnH, s.salOnW, s.salOnL}));
    for (const auto& [name, v] : {std::pair{"pfLimit", s.pfLimit},
                                  {"pf", s.pf},
                                  {"epfLimit", s.epfLimit},
                                  {"epf", s.epf},
                                  {"fpfLimit", s.fpfLimit},
                                  {"fpf", s.fpf},
                                  {"pfE", s.pfE},
                                  {"vpf", s.vpf},
                                  {"pfRnd", s.pfRnd},
                                  {"pfAc02", s.pfAc02},
                                  {"pfAc21", s.pfAc21},
                                  {"pfAc22", s.pfAc22},
                                  {"esiLimit", s.esiLimit},
                                  {"esi", s.esi},
                                  {"esiE", s.esiE},
                                  {"esiRnd", s.esiRnd},
                                  {"gradutyYrLimit", s.gradutyYrLimit},
                                  {"gradutyFormula", s.gradutyFormula},
                                  {"bonusSalaryLimit", s.bonusSalaryLimit},
                                  {"bonusWorkDays", s.bonusWorkDays},
                                  {"bonusWageLimit", s.bonusWageLimit},
                                  {"bonusLimit", s.bonusLimit},
                                  {"bonusRate", s.bonusRate},
                                  {"bonusFormula", s.bonusFormula},
                                  {"noticeFormula", s.noticeFormula},
                                  {"lvField", s.lvField},
                                  {"noOfLiDay", s.noOfLiDay}})
        add(QString::fromLatin1(name), v);
    add("fixed", flags(std::array{s.pfFixed, s.epfFixed, s.fpfFixed, s.epf58, s.esiFixed}));
    add("pfRel", flags(s.pfRel));
    add("esiRel", flags(s.esiRel));
    add("reimbRel", flags(s.reimbRel));
    add("leaveRel", flags(s.leaveRel));
    add("allowed",
        flags(std::array{s.pfAllowed, s.vpfAllowed, s.esiAllowed, s.profTaxAllowed, s.bonusAllowed, s.gradutyAllowed}));
    add("liOnMonDay", s.liOnMonDay ? QVariant(*s.liOnMonDay) : QVariant("neither"));
    add("leavePfEsi", flags(std::array{s.leavePf, s.leaveEsi}));
    // An empty end of the period is written as 0, so distinctSetup gives "4-3" and a setup with
    // neither end gives "0-0".
    add("bonusYear", QStringLiteral("%1-%2").arg(s.bonusYearFrom.value_or(0)).arg(s.bonusYearTo.value_or(0)));
    add("bonusFlags", flags(std::array{s.bonusRnd, s.bonusArrier}));
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("remark%1").arg(i + 1), s.remarks[i]);
    return d;
}

// A setup in which every value differs from the starting row's and from its
// neighbours, written as the window shows it, so that Apply followed by a
// reload must give it back unchanged.
PayrollSetup distinctSetup()
{
    PayrollSetup s;
    for (int i = 0; i < 10; ++i) {
        // The index drives the variation: head 1 gets rate "0000100.25", no formula and rounding
        // on, head 2 gets "0000200.25", formula B and rounding off. Rounding is on for every third
        // head while formulas alternate, so the two patterns do not move together.
        s.earnings[i] = {QStringLiteral("EARN HEAD %1").arg(i + 1), paysetup::boxNumber(100 * (i + 1) + 0.25, 7, 2),
                         i % 2 ? QStringLiteral("B") : paysetup::kNoFormula, i % 3 == 0};
        // The formulas alternate the other way round from the earnings and the rounding starts one
        // head later, so earnings and deductions stored in each other's place would show. The
        // apostrophe would break a statement that pasted the name between quotes unescaped.
        s.deductions[i] = {QStringLiteral("Ded'n %1").arg(i + 1), paysetup::boxNumber(10 * (i + 1) + 0.5, 7, 2),
                           i % 2 ? paysetup::kNoFormula : QStringLiteral("A"), i % 3 == 1};
    }
    s.tds = {QString(), QStringLiteral("0000123.45"), QStringLiteral("C"), true};
    s.basicRnd = s.daRnd = s.medicalRnd = true;
    s.maxDaysForFullCalc = QStringLiteral("3");
    // The starting row loads this as true, so false proves that Apply wrote it.
    s.salOnMonDay = false;
    s.noOfSalDay = QStringLiteral("26");
    s.salOnP = s.salOnW = true;
    s.pfLimit = QStringLiteral("0015000.00");
    s.pf = QStringLiteral("03.67");
    s.epfLimit = QStringLiteral("0006500.00");
    s.epf = QStringLiteral("08.33");
    s.fpfLimit = QStringLiteral("0015000.00");
    s.fpf = QStringLiteral("08.33");
    s.pfE = QStringLiteral("12.00");
    s.vpf = QStringLiteral("02.50");
    s.pfRnd = QStringLiteral("2");
    s.pfAc02 = QStringLiteral("00.50");
    s.pfAc21 = QStringLiteral("00.25");
    s.pfAc22 = QStringLiteral("00.01");
    s.pfFixed = s.fpfFixed = s.epf58 = true;
    // Ticks 1, 3, 6 and 15 of 15. The last one is set so that a stored string cut short by a
    // character would show; the ESI and reimbursement lists below end in a tick for the same
    // reason.
    s.pfRel = {true, false, true, false, false, true, false, false, false, false, false, false, false, false, true};
    s.esiLimit = QStringLiteral("0021000.00");
    s.esi = QStringLiteral("03.25");
    s.esiE = QStringLiteral("00.75");
    s.esiRnd = QStringLiteral("1");
    s.esiFixed = true;
    s.esiRel = {true,  true,  true,  true,  true,  false, false, false,
                false, false, false, false, false, false, false, true};
    s.pfAllowed = s.esiAllowed = s.gradutyAllowed = true;
    s.reimbRel = {true, true, false, false, false, false, false, false, false, false, false, true};
    s.leaveRel = {true, false, true, false, false, false, false, false, false, false, false, false, false, true, false};
    s.lvField = QStringLiteral("L01,L03");
    s.liOnMonDay = false;
    s.noOfLiDay = QStringLiteral("30");
    s.leaveEsi = true;
    s.gradutyYrLimit = QStringLiteral("5.00");
    s.gradutyFormula = QStringLiteral("( BASIC * 15 / 26 * YEAR )");
    s.bonusSalaryLimit = QStringLiteral("0021000.00");
    s.bonusWorkDays = QStringLiteral("030.00");
    s.bonusWageLimit = QStringLiteral("0007000.00");
    s.bonusLimit = QStringLiteral("0016800.00");
    s.bonusRate = QStringLiteral("008.33");
    // The period starts at a higher month than it ends, running over the turn of the year, and
    // must be stored as it stands, not put in order.
    s.bonusYearFrom = 4;
    s.bonusYearTo = 3;
    s.bonusArrier = true;
    s.bonusFormula = QStringLiteral("D");
    s.noticeFormula = QStringLiteral("one month's basic");
    // An apostrophe and an empty remark in the middle: the empty one must keep its place and not
    // pull the later remarks forward.
    s.remarks = {QStringLiteral("Remark one"), QStringLiteral("It's the second"), QString(), QStringLiteral("4"),
                 QStringLiteral("Fifth")};
    return s;
}

// Adds to the database fixture the two helpers the tests share: reading the setup back and putting
// in pay master rows.
class PayrollSetupTest : public test::DbTest {
protected:
    // A missing row is recorded as a failure, but the test goes on with a default setup, since an
    // ASSERT cannot be used in a function that returns a value. Tests that expect no row call
    // loadPayrollSetup directly.
    PayrollSetup loaded()
    {
        auto s = paysetup::loadPayrollSetup(conn());
        EXPECT_TRUE(s.has_value());
        return s.value_or(PayrollSetup{});
    }
    void addPayMaster(const QString& table, const QString& paycode)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text, while the
        // values are bound. The old remark is there so that a test can tell an overwritten row
        // from an untouched one.
        conn().execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (PAYCODE, REMARK1) VALUES (?, ?)"),
                       {paycode, QStringLiteral("old remark")});
    }
};

TEST_F(PayrollSetupTest, NewDatabaseHasAStartingRow)
{
    const PayrollSetup s = loaded();
    EXPECT_EQ(s.pfLimit, QStringLiteral("0015000.00"));
    EXPECT_EQ(s.earnings[0].formula, paysetup::kNoFormula);
    EXPECT_EQ(s.earnings[0].rate, QStringLiteral("0000000.00"));
    EXPECT_EQ(s.bonusFormula, paysetup::kNoFormula);
    EXPECT_EQ(s.maxDaysForFullCalc, QStringLiteral("0"));
    EXPECT_EQ(s.salOnMonDay, std::optional<bool>(true));
}

TEST_F(PayrollSetupTest, ApplyRebuildsTheRowWithEveryValue)
{
    // A second row (which nothing should have made) goes with the first.
    conn().execute("INSERT INTO pay_setup (PFLIMIT) VALUES (1)");
    const PayrollSetup written = distinctSetup();
    paysetup::applyPayrollSetup(conn(), written);

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 1);
    EXPECT_EQ(describe(loaded()), describe(written));
    // "None" is stored as no code at all; the bonus list is stored as shown.
    EXPECT_EQ(scalar("SELECT VIT_1 FROM pay_setup").toString(), QString());
    // The columns count from 1 and the array from 0, so VIT_2 holds the formula of earnings[1],
    // which distinctSetup sets to B.
    EXPECT_EQ(scalar("SELECT VIT_2 FROM pay_setup").toString(), QStringLiteral("B"));
    EXPECT_EQ(scalar("SELECT PFREL FROM pay_setup").toString(), QStringLiteral("101001000000001"));
    EXPECT_EQ(scalar("SELECT ESIREL FROM pay_setup").toString(), QStringLiteral("1111100000000001"));
    EXPECT_EQ(scalar("SELECT REIMBREL FROM pay_setup").toString(), QStringLiteral("110000000001"));

    // The second Apply starts from a row that already holds B and D, so it also shows that
    // choosing no formula clears an earlier code. "nOnE" must count as no formula whatever its
    // case.
    PayrollSetup none = written;
    none.bonusFormula = paysetup::kNoFormula;
    none.earnings[1].formula = QStringLiteral("nOnE");
    paysetup::applyPayrollSetup(conn(), none);
    EXPECT_EQ(scalar("SELECT Bonus_Formula FROM pay_setup").toString(), QStringLiteral("None"));
    EXPECT_EQ(scalar("SELECT VIT_2 FROM pay_setup").toString(), QString());
}

TEST_F(PayrollSetupTest, ApplyKeepsWhatTheWindowDoesNotWrite)
{
    // PROF_TAX_RND is not among the values distinctSetup fills in. As Apply builds the row anew,
    // the column keeps its Y only if it is carried over from the old row.
    conn().execute("UPDATE pay_setup SET PROF_TAX_RND = 'Y'");
    paysetup::applyPayrollSetup(conn(), distinctSetup());
    EXPECT_EQ(scalar("SELECT PROF_TAX_RND FROM pay_setup").toString(), QStringLiteral("Y"));
}

TEST_F(PayrollSetupTest, RemarksGoToEveryPayMasterOfTheFirstBook)
{
    addPayMaster("pay_master", "0001");
    addPayMaster("pay_master", "0002");
    addPayMaster("pay_masterd", "0001");
    shell::g().gbFirstPayBook = false;  // the first book whichever book is in use
    paysetup::applyPayrollSetup(conn(), distinctSetup());
    for (const auto& row : conn().query("SELECT REMARK1, REMARK2, REMARK3, REMARK5 FROM pay_master")) {
        EXPECT_EQ(row.text(0), QStringLiteral("Remark one"));
        EXPECT_EQ(row.text(1), QStringLiteral("It's the second"));
        EXPECT_EQ(row.text(2), QString());
        EXPECT_EQ(row.text(3), QStringLiteral("Fifth"));
    }
    EXPECT_EQ(scalar("SELECT REMARK1 FROM pay_masterd").toString(), QStringLiteral("old remark"));
}

// Two workstations that loaded the setup press Apply at the same moment:
// each round leaves one row, whole as one of them wrote it, and neither was
// told of a failure.
TEST_F(PayrollSetupTest, TwoWorkstationsApplyingAtOnceLeaveOneRow)
{
    // Copied here once, so that both threads can open connections of their own to the same
    // database without touching the fixture's connection.
    const db::Settings settings = conn().settings();
    // A clash depends on timing and may not show in a single try, hence several rounds.
    for (int round = 0; round < 8; ++round) {
        std::array<PayrollSetup, 2> written;
        std::array<std::string, 2> failures;
        std::latch loadedBoth(2);
        const auto workstation = [&](int seat) {
            try {
                db::Connection c("workstation");
                c.open(settings);
                std::optional<PayrollSetup> s = paysetup::loadPayrollSetup(c);
                // Neither seat applies before both have loaded, which makes the two writes overlap
                // as closely as possible. The arrival comes before the check for a missing row, so
                // a seat that found none does not leave the other one waiting.
                loadedBoth.arrive_and_wait();
                if (!s)
                    throw db::Error("no setup row to load");
                // Two values are marked per seat, so a row mixed from both writers matches
                // neither. In round 3, seat 0 writes "10.00" with "SEAT 0 ROUND 3" and seat 1
                // writes "11.00" with "SEAT 1 ROUND 3"; the round number tells the row from one
                // left by an earlier round.
                s->pf = paysetup::boxNumber(10 + seat, 2, 2);
                s->earnings[0].name = QStringLiteral("SEAT %1 ROUND %2").arg(seat).arg(round);
                // Each thread fills only its own element, so no lock is needed. It is stored
                // before Apply, so the comparison has it even if Apply throws.
                written[seat] = *s;
                paysetup::applyPayrollSetup(c, *s);
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole program, so its
                // text is kept for the main thread to check.
                failures[seat] = e.what();
            }
        };
        std::thread first(workstation, 0);
        std::thread second(workstation, 1);
        // Both threads must have ended before their results are read, and before the locals that
        // the lambda uses by reference go out of scope.
        first.join();
        second.join();
        EXPECT_EQ(failures, (std::array<std::string, 2>{})) << "round " << round;
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 1) << "round " << round;
        const QStringList stored = describe(loaded());
        EXPECT_TRUE(stored == describe(written[0]) || stored == describe(written[1])) << "round " << round;
    }
}

TEST_F(PayrollSetupTest, AFailingStatementKeepsThePreviousRow)
{
    addPayMaster("pay_master", "0001");
    const QStringList before = describe(loaded());
    // The remarks reach the pay master after the setup row has been rebuilt;
    // without the table that statement fails.
    conn().execute("DROP TABLE pay_master");
    // The failure comes late, when the new setup row is already in place, so the old values can
    // only come back if both writes belong to one transaction that is rolled back.
    EXPECT_THROW(paysetup::applyPayrollSetup(conn(), distinctSetup()), db::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 1);
    EXPECT_EQ(describe(loaded()), before);
}

TEST_F(PayrollSetupTest, BlankDayCountsAreWrittenAsZero)
{
    // Empty text and text of blanks alone are both tried. These day counts may be left blank,
    // unlike pfRnd, which is refused when empty in the table of bad boxes below.
    PayrollSetup s = distinctSetup();
    s.noOfSalDay = QString();
    s.noOfLiDay = QStringLiteral("  ");
    s.maxDaysForFullCalc = QString();
    paysetup::applyPayrollSetup(conn(), s);
    EXPECT_DOUBLE_EQ(scalar("SELECT NoOfSalDay FROM pay_setup").toDouble(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT NoOfLIDay FROM pay_setup").toDouble(), 0);
    EXPECT_EQ(scalar("SELECT MaxDaysForFullCalc FROM pay_setup").toInt(), 0);
    // toInt gives 0 for NULL as well, so the line above alone would not prove that a zero was
    // stored.
    EXPECT_FALSE(scalar("SELECT MaxDaysForFullCalc FROM pay_setup").isNull());
}

// One refusal case: the field to spoil, the text to put in it, and the message and control name
// the check must report. The pointer to member lets one test body serve fields of different names.
struct BadBox {
    QString PayrollSetup::*field;
    const char* text;
    const char* message;
    const char* control;
};

class PayrollSetupRefusalTest : public PayrollSetupTest, public ::testing::WithParamInterface<BadBox> {};

TEST_P(PayrollSetupRefusalTest, ABoxWithoutANumberIsRefusedBeforeAnythingIsWritten)
{
    const QStringList before = describe(loaded());
    PayrollSetup s = distinctSetup();
    // The rest of the setup is valid, so the refusal can only come from this one field.
    s.*(GetParam().field) = QString::fromLatin1(GetParam().text);
    const auto refusal = paysetup::checkPayrollSetup(s);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, QString::fromLatin1(GetParam().message));
    EXPECT_EQ(refusal->control, QString::fromLatin1(GetParam().control));
    // Apply makes the check itself and does not rely on its caller having done so. The exception
    // type sets a refused box apart from a database failure, which throws db::Error.
    EXPECT_THROW(paysetup::applyPayrollSetup(conn(), s), std::invalid_argument);
    EXPECT_EQ(describe(loaded()), before);
}

// The texts mark the limits of what counts as a number: trailing words, an exponent and a decimal
// comma are refused, though "1e3" would pass an ordinary conversion to double. The absent days
// must also be whole and not negative, so "2.5" and "-1" are refused there.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PayrollSetupRefusalTest,
    ::testing::Values(
        // A masked box emptied by the operator keeps only its decimal point.
        BadBox{&PayrollSetup::pfLimit, ".", "Please enter a number in Limit of Employee's PF Deduction", "mskPFLimit"},
        BadBox{&PayrollSetup::esi, "  .  ", "Please enter a number in Employer's ESI Deduction", "mskESIDed"},
        BadBox{&PayrollSetup::pfRnd, "", "Please enter a number in Rounding with Decimal Place of", "mskPFRound"},
        BadBox{&PayrollSetup::noOfSalDay, "26 days", "Please enter a number in No Of Days", "TxtNoDays"},
        BadBox{&PayrollSetup::noOfLiDay, "1e3", "Please enter a number in Leave Encash No Of Days", "TxtLINoDays"},
        BadBox{&PayrollSetup::maxDaysForFullCalc, "2.5",
               "Please enter a number in Max Absent Days for Full Days Calculation", "txtMaxDaysforFullCalculation"},
        BadBox{&PayrollSetup::maxDaysForFullCalc, "-1",
               "Please enter a number in Max Absent Days for Full Days Calculation", "txtMaxDaysforFullCalculation"},
        BadBox{&PayrollSetup::bonusRate, "8,33", "Please enter a number in Bonus Rate", "mskBonusRate"}));

TEST_F(PayrollSetupTest, HeadRatesAreCheckedToo)
{
    PayrollSetup s = distinctSetup();
    // Index 6 is the seventh head, and both the message and the control name count from 1.
    s.deductions[6].rate = QStringLiteral("abc");
    const auto refusal = paysetup::checkPayrollSetup(s);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, QStringLiteral("Please enter a number in Deductions 7 Rate / Amt"));
    EXPECT_EQ(refusal->control, QStringLiteral("txtDedRate7"));
    // Masked boxes partly filled in still hold their number.
    s.deductions[6].rate = QStringLiteral("  12  .5 ");
    EXPECT_FALSE(paysetup::checkPayrollSetup(s).has_value());
}

TEST_F(PayrollSetupTest, ShortRuleStringsLeaveTheRestUnticked)
{
    // Three ways for a stored string to fall short: fewer characters than ticks, NULL, and a
    // leading blank.
    conn().execute("UPDATE pay_setup SET PFREL = '11', ESIREL = NULL, LEAVEREL = ' 1'");
    PayrollSetup s = loaded();
    EXPECT_TRUE(s.pfRel[0] && s.pfRel[1]);
    // Counting the ticks proves that those beyond the stored text are off, without naming each
    // one.
    EXPECT_EQ(std::count(s.pfRel.begin(), s.pfRel.end(), true), 2);
    EXPECT_EQ(std::count(s.esiRel.begin(), s.esiRel.end(), true), 0);
    // The string is read trimmed: its first character is the "1".
    EXPECT_TRUE(s.leaveRel[0]);
    paysetup::applyPayrollSetup(conn(), s);
    // Saving writes the string at its full length again, 15 characters for PF and 16 for ESI, even
    // where the column held two characters or NULL.
    EXPECT_EQ(scalar("SELECT PFREL FROM pay_setup").toString(), QStringLiteral("110000000000000"));
    EXPECT_EQ(scalar("SELECT ESIREL FROM pay_setup").toString(), QString(16, u'0'));
}

TEST_F(PayrollSetupTest, UnknownDayBasisAndMissingMonthsLoadAsNothing)
{
    // Choices and months that are missing or out of range, such as month 13, load as empty
    // optionals, while a missing amount loads as a zero in the box's format.
    conn().execute(
        "UPDATE pay_setup SET SalOnMonDay = 'X', LIOnMonDay = NULL, BonusYearFrom = NULL, "
        "BonusYearTo = 13, VI_1 = NULL, PFLIMIT = NULL");
    const PayrollSetup s = loaded();
    EXPECT_FALSE(s.salOnMonDay.has_value());
    EXPECT_FALSE(s.liOnMonDay.has_value());
    EXPECT_FALSE(s.bonusYearFrom.has_value());
    EXPECT_FALSE(s.bonusYearTo.has_value());
    EXPECT_EQ(s.earnings[0].rate, QStringLiteral("0000000.00"));
    EXPECT_EQ(s.pfLimit, QStringLiteral("0000000.00"));
}

TEST_F(PayrollSetupTest, EmptyTableHasNoSetup)
{
    conn().execute("DELETE FROM pay_setup");
    EXPECT_FALSE(paysetup::loadPayrollSetup(conn()).has_value());
    EXPECT_FALSE(paysetup::setupHeadNames(conn()).has_value());
    // Apply creates the row.
    paysetup::applyPayrollSetup(conn(), distinctSetup());
    // With no old row to carry anything over from, Apply must still insert a complete one.
    EXPECT_EQ(describe(loaded()), describe(distinctSetup()));
}

TEST_F(PayrollSetupTest, EncashableLeaveTypes)
{
    // The rows go in out of order, and the list must come back sorted by field. L02 is left out
    // for its type N, the small "l" of L10 counts as L, and the code MATERNITY is cut to three
    // letters.
    for (const auto& [field, code, type] :
         {std::tuple{"L03", "MATERNITY", "L"}, {"L01", "CL", "L"}, {"L02", "OD", "N"}, {"L10", "EL", "l"}}) {
        conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveType) VALUES (?, ?, ?)",
                       {QString::fromLatin1(field), QString::fromLatin1(code), QString::fromLatin1(type)});
    }
    const QStringList entries = paysetup::leaveEncashEntries(conn());
    EXPECT_EQ(entries, (QStringList{"L01 - CL", "L03 - MAT", "L10 - EL"}));

    // The saved list is matched by the field in front of the dash, and blanks around the list do
    // not matter. A list of blanks alone matches nothing.
    EXPECT_TRUE(paysetup::isEncashable("L03 - MAT", " L01,L03 "));
    EXPECT_FALSE(paysetup::isEncashable("L10 - EL", "L01,L03"));
    EXPECT_FALSE(paysetup::isEncashable("L01 - CL", "   "));
    // The way back from chosen entries to the saved list: only the fields are kept, joined by
    // commas without blanks, in the form isEncashable reads.
    EXPECT_EQ(paysetup::encashFieldText({"L01 - CL", "L10 - EL"}), QStringLiteral("L01,L10"));
    EXPECT_EQ(paysetup::encashFieldText({"L03 - MAT"}), QStringLiteral("L03"));
    EXPECT_EQ(paysetup::encashFieldText({}), QString());
}

TEST_F(PayrollSetupTest, FormulaCodesAndHeadNames)
{
    for (const char* code : {"C", "A", "Q"})
        conn().execute("INSERT INTO pay_formula (CODE, FORM) VALUES (?, ?)", {QString::fromLatin1(code), "1"});
    EXPECT_EQ(paysetup::formulaCodes(conn()), (QStringList{"A", "C", "Q"}));

    // VIES_3 and VDES_10 are read into indexes 2 and 9, and a NULL name becomes an empty string
    // while the other names still load.
    conn().execute("UPDATE pay_setup SET VIES_3 = 'INCENTIVE', VDES_10 = NULL");
    const auto names = paysetup::setupHeadNames(conn());
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->earnings[2], QStringLiteral("INCENTIVE"));
    EXPECT_EQ(names->deductions[9], QString());
}

// The second argument is the number of digits before the point, filled up with zeros, and the
// third the number after it. So 8.333 with 3 and 2 gives "008.33", and with no decimals the point
// goes too, as in "2". No database is needed, hence the plain TEST.
TEST(BoxNumberTest, DisplayFormats)
{
    EXPECT_EQ(paysetup::boxNumber(15000, 7, 2), QStringLiteral("0015000.00"));
    EXPECT_EQ(paysetup::boxNumber(12.5, 2, 2), QStringLiteral("12.50"));
    EXPECT_EQ(paysetup::boxNumber(8.333, 3, 2), QStringLiteral("008.33"));
    EXPECT_EQ(paysetup::boxNumber(2, 1, 0), QStringLiteral("2"));
    EXPECT_EQ(paysetup::boxNumber(0, 1, 2), QStringLiteral("0.00"));
}

}  // namespace
