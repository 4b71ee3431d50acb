// One month's attendance, rates and settings store the same month rows
// whichever road took the month: one press over everyone, a press per
// company in either order, a range at a time, capture then processing, or
// two workstations pressing one company each at the same moment.
#include "pay_run_fixture.h"
#include "seat.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace payrun;
using namespace payrun::testing;

// Eight employees of the worked rates, entitled to bonus, their companies
// taking turns in paycode order so that a range cuts through both; each
// pair absent 0 to 3 days of June: present 26 less the absence, 4 weekly
// offs, the setup crediting up to 2 absent days (MaxDaysForFullCalc). Four
// more of the other kinds a road prices apart: daily-rated with a loan
// instalment and an arrear, of a grade without paid weekly offs,
// piece-rated, and a leaver whose attendance after his leaving day does
// not count.
class MonthRoads : public PayRunTest, public ::testing::WithParamInterface<bool> {
protected:
    struct Staff {
        const char* paycode;
        const char* company;
        int absent;
        Values master = {};
        const char* grade = "G1";
    };
    static const std::vector<Staff>& staff()
    {
        static const std::vector<Staff> all = {
            {"E01", "C01", 0},
            {"E02", "C02", 0},
            {"E03", "C01", 1},
            {"E04", "C02", 1},
            {"E05", "C01", 2},
            {"E06", "C02", 2},
            {"E07", "C01", 3},
            {"E08", "C02", 3},
            {"E09", "C01", 2, {{"VEMPLOYEETYPE", "D"}, {"VBASIC", 500}}},
            {"E10", "C02", 1, {}, "WL"},
            {"E11", "C01", 0, {{"VEMPLOYEETYPE", "P"}}},
            {"E12", "C02", 2},
        };
        return all;
    }

    void SetUp() override
    {
        firstBook = GetParam();
        PayRunTest::SetUp();
        companies();
        insert("tblWOLessGrade", {{"GradeCode", "WL"}});
        for (const Staff& s : staff()) {
            employee(s.paycode, QDate(2015, 1, 1), {}, s.grade);
            conn().execute("UPDATE tblEmployee SET COMPANYCODE = ? WHERE PAYCODE = ?", {s.company, s.paycode});
            Values master = {{"BONUS_ALLOWED", "Y"}};
            master.insert(master.end(), s.master.begin(), s.master.end());
            payMaster(s.paycode, master);
            attendance(s.paycode, 1,
                       {{"Presentvalue", 26 - s.absent},
                        {"Absentvalue", s.absent},
                        {"WO_VALUE", 4},
                        {"OTDURATION", 90},
                        {"VEmployeeType", QString(s.paycode) == "E11" ? "P" : ""}});
        }
        instalment("E09", "L", 2021001, 750);
        marchArrear("E09", 2000, 0, 240, 2000);
        piece("E11", 12.005, 100, 1200.50, 3);
        conn().execute("UPDATE tblEmployee SET LEAVINGDATE = ? WHERE PAYCODE = 'E12'", {QDate(2021, 6, 20)});
        attendance("E12", 25, {{"Presentvalue", 1}});
    }

    // What a road writes: the month rows, reimbursement and bonus rows, and
    // the register they were built from.
    QStringList written() { return dump({book().payResult, book().reimbursh, book().payBonus, book().payRegister}); }

    // The month as before its first capture.
    void emptyMonth()
    {
        for (const QString& t : {book().payResult, book().reimbursh, book().payBonus})
            conn().execute("DELETE FROM " + t);
    }

    struct Press {
        RunMode mode;
        QString company;
        QString from = "0000000000", to = "ZZZZZZZZZZ";
        // The company of a login that reaches that company's employees only.
        QString loginCompany = {};
    };
    static Press capture(const QString& company = {}) { return {RunMode::Capture, company}; }
    static Press range(const QString& from, const QString& to, const QString& company = {})
    {
        return {RunMode::Capture, company, from, to};
    }
    static Press processing() { return {RunMode::Processing, {}}; }
    static Press loginOf(const QString& company)
    {
        Press p = capture();
        p.loginCompany = company;
        return p;
    }

    // The cells in which two dumps of the same rows differ, as "row: column
    // was -> is"; rows only one of them holds, whole.
    static QStringList differences(const QStringList& was, const QStringList& is)
    {
        auto cells = [](const QStringList& rows) {
            std::map<QString, std::map<QString, QString>> byRow;
            for (const QString& row : rows) {
                const QStringList parts = row.split(u'|');
                // The table and the paycode, and for the register the day, name the row.
                QString key = parts.value(0);
                for (const QString& cell : parts.mid(1)) {
                    const QString column = cell.section(u'=', 0, 0);
                    if (column == "dateoffice")
                        key += "|" + cell;
                    byRow[key][column] = cell.section(u'=', 1);
                }
            }
            return byRow;
        };
        const auto before = cells(was), after = cells(is);
        QStringList found;
        for (const auto& [row, columns] : before) {
            const auto other = after.find(row);
            if (other == after.end()) {
                found << row + ": gone";
                continue;
            }
            for (const auto& [column, value] : columns)
                if (other->second.at(column) != value)
                    found << row + ": " + column + " " + value + " -> " + other->second.at(column);
        }
        for (const auto& [row, columns] : after)
            if (!before.count(row))
                found << row + ": added";
        return found;
    }

    MonthRunRequest request(const Press& p) const
    {
        MonthRunRequest r(june(p.from, p.to));
        if (!p.loginCompany.isEmpty())
            r.selection.employees = db::Fragment::eq("COMPANYCODE", p.loginCompany);
        r.mode = p.mode;
        r.selection.companyCode = p.company;
        r.today = QDate(2021, 7, 2);
        return r;
    }

    // The register is the attendance's: never overwritten.
    static bool keepRegister(RunQuestion q) { return q != RunQuestion::OverwriteRegister; }

    void pressHere(const Press& p)
    {
        RunOperator answers;
        answers.ask = keepRegister;
        EXPECT_EQ(runPayMonth(conn(), {}, request(p), answers).end, RunEnd::Done);
    }

    // Two workstations, each pressing one of the two at the same moment:
    // the first holds the month while it writes, the second waits for it.
    void pressTogether(const Press& first, const Press& second)
    {
        Seat one(conn().settings(), request(first));
        one.answer = keepRegister;
        one.holdWhenWriting();
        one.start();
        ASSERT_TRUE(one.waitUntilWriting()) << one.failure.toStdString();
        Seat two(conn().settings(), request(second));
        two.answer = keepRegister;
        two.start();
        EXPECT_TRUE(two.waitUntilWaiting()) << two.failure.toStdString();
        one.release();
        one.join();
        two.join();
        EXPECT_EQ(one.end, RunEnd::Done) << one.failure.toStdString();
        EXPECT_EQ(two.end, RunEnd::Done) << two.failure.toStdString();
    }
};

// The worked month of each absence, 30 salary days (June), at basic 15000,
// DA 3000, HRA 6000, medical 1250 (reimbursed), bonus on W = basic x 0.6
// capped at 7000, 8.33 %, over the paid days:
//   0 absent: 26 + 4 = 30 paid; basic 15000, DA 3000, HRA 6000, medical
//     1250; bonus 7000 x 8.33 % = 583.10 -> 583;
//   1 absent: 25 + 4 = 29 before the credit, 30 with it; basic on the days
//     before it, 15000 / 30 x 29 = 14500; DA, HRA, medical and the bonus on
//     the credited 30: 3000, 6000, 1250, 583;
//   2 absent: 28 before, 30 with the credit; basic 14000; the rest as above;
//   3 absent: more than 2, no credit: 27 paid; basic 13500, DA 2700, HRA
//     5400, medical 1125; bonus 7000 / 30 x 27 = 6300 x 8.33 % = 524.79 -> 525.
TEST_P(MonthRoads, EveryRoadStoresTheSameRows)
{
    struct Paid {
        double paidDays, basic, da, hra, medical, bonus;
    };
    const Paid byAbsence[] = {
        {30, 15000, 3000, 6000, 1250, 583},
        {30, 14500, 3000, 6000, 1250, 583},
        {30, 14000, 3000, 6000, 1250, 583},
        {27, 13500, 2700, 5400, 1125, 525},
    };
    pressHere(capture());
    for (const Staff& s : staff()) {
        // The eight of the worked rates.
        if (QString(s.paycode) > "E08")
            break;
        SCOPED_TRACE(s.paycode);
        const Paid& p = byAbsence[s.absent];
        const db::Row r = monthRow(s.paycode);
        EXPECT_EQ(r.number("VTDAYS"), p.paidDays);
        EXPECT_EQ(r.number("VSALARY"), p.basic);
        EXPECT_EQ(r.number("VDA_AMT"), p.da);
        EXPECT_EQ(r.number("VHRA_AMT"), p.hra);
        EXPECT_EQ(scalar("SELECT VMED_AMT FROM " + book().reimbursh + " WHERE PAYCODE = ?", {s.paycode}).toDouble(),
                  p.medical);
        EXPECT_EQ(scalar("SELECT Bonus_Amount FROM " + book().payBonus + " WHERE Paycode = ?", {s.paycode}).toDouble(),
                  p.bonus);
    }
    const QStringList onePress = written();

    const Press c01 = capture("C01"), c02 = capture("C02");
    struct Road {
        const char* name;
        std::vector<Press> presses;
        // Two workstations press the first two at the same moment.
        bool together = false;
    };
    const Road roads[] = {
        {"one company, then the other", {c01, c02}},
        {"the other company first", {c02, c01}},
        {"one range, then the rest", {range("E01", "E05"), range("E06", "E12")}},
        {"capture, then processing", {capture(), processing()}},
        {"a company at a time, then processing of everyone", {c01, c02, processing()}},
        {"a company of a range, then the other company of it",
         {range("E01", "E12", "C02"), range("E01", "E12", "C01")}},
        {"a login of each company, pressing everyone", {loginOf("C02"), loginOf("C01")}},
        {"two workstations, one company each", {c01, c02}, true},
        {"two workstations, the other company first", {c02, c01}, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        emptyMonth();
        std::size_t next = 0;
        if (road.together) {
            pressTogether(road.presses[0], road.presses[1]);
            next = 2;
        }
        for (; next < road.presses.size(); ++next)
            pressHere(road.presses[next]);
        const QStringList differ = differences(onePress, written());
        EXPECT_TRUE(differ.isEmpty()) << differ.join(u'\n').toStdString();
    }
}

// A press for one company prices that company's employees from their inputs
// as they stand now, and leaves the other company's month rows as they were
// priced, though its rates and attendance have changed since: they wait for
// that company's own press (a row refreshed but not priced would hold the
// new rate and days beside the old amounts). Changed in both companies for
// the employees of the worked rates: basic 15000 -> 18000, and 20 days
// present, 6 absent, beside the 4 weekly offs. The pressed company's, over
// June's 30 salary days:
//   6 absent is more than the 2 days the setup credits: 20 + 4 = 24 paid;
//   basic 18000 / 30 x 24 = 14400; DA 3000 / 30 x 24 = 2400; HRA 6000 / 30 x
//   24 = 4800; medical 1250 / 30 x 24 = 1000 (reimbursed); bonus on W =
//   18000 x 0.6 = 10800, within the 21000 salary limit, capped at 7000:
//   7000 / 30 x 24 = 5600 x 8.33 % = 466.48 -> 466.
TEST_P(MonthRoads, APressForOneCompanyLeavesTheOtherCompanysRowsAsPriced)
{
    auto setInputs = [this](const Staff& s, double basic, int present, int absent) {
        conn().execute("UPDATE " + book().payMaster + " SET VBASIC = ? WHERE PAYCODE = ?", {basic, s.paycode});
        conn().execute("UPDATE " + book().payRegister +
                           " SET Presentvalue = ?, Absentvalue = ? WHERE Paycode = ? AND DateOffice = ?",
                       {present, absent, s.paycode, QDate(2021, 6, 1)});
    };
    // The employees of the worked rates.
    auto worked = [](const Staff& s) { return QString(s.paycode) <= "E08"; };
    struct Case {
        const char* name;
        Press press;
        const char* pressed;
    };
    const Case cases[] = {
        {"the first company pressed", capture("C01"), "C01"},
        {"the second company pressed, over a range of both", range("E01", "E12", "C02"), "C02"},
    };
    const QStringList tables = {book().payResult, book().reimbursh, book().payBonus};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The month priced at the worked rates and attendance.
        emptyMonth();
        for (const Staff& s : staff())
            if (worked(s))
                setInputs(s, 15000, 26 - s.absent, s.absent);
        pressHere(capture());

        QStringList others;
        for (const Staff& s : staff()) {
            if (worked(s))
                setInputs(s, 18000, 20, 6);
            if (QString(s.company) != c.pressed)
                others << s.paycode;
        }
        const QStringList priced = dump(tables, others);
        ASSERT_EQ(priced.filter(book().payResult + ": ").size(), others.size()) << "a month row each";
        pressHere(c.press);

        const QStringList differ = differences(priced, dump(tables, others));
        EXPECT_TRUE(differ.isEmpty()) << differ.join(u'\n').toStdString();
        for (const Staff& s : staff()) {
            if (!worked(s) || QString(s.company) != c.pressed)
                continue;
            SCOPED_TRACE(s.paycode);
            const db::Row r = monthRow(s.paycode);
            EXPECT_EQ(r.number("VBASIC"), 18000);
            EXPECT_EQ(r.number("VPRE"), 20);
            EXPECT_EQ(r.number("VABS"), 6);
            EXPECT_EQ(r.number("VTDAYS"), 24);
            EXPECT_EQ(r.number("VSALARY"), 14400);
            EXPECT_EQ(r.number("VDA_AMT"), 2400);
            EXPECT_EQ(r.number("VHRA_AMT"), 4800);
            EXPECT_EQ(scalar("SELECT VMED_AMT FROM " + book().reimbursh + " WHERE PAYCODE = ?", {s.paycode}).toDouble(),
                      1000);
            EXPECT_EQ(
                scalar("SELECT Bonus_Amount FROM " + book().payBonus + " WHERE Paycode = ?", {s.paycode}).toDouble(),
                466);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothBooks, MonthRoads, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
