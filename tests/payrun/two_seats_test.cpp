// Two workstations pressing OK over one month at the same moment: whatever
// each runs and in whichever order, both runs finish, and the month ends as
// the same two presses leave it one after the other.
#include "pay_run_fixture.h"
#include "seat.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QThread>

namespace {

using namespace payrun;
using namespace payrun::testing;

// E01 and E02 of company C01, E03 and E04 of C02, each with the worked
// month's attendance, and June captured and priced once.
class TwoSeats : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        for (const char* c : {"E01", "E02", "E03", "E04"}) {
            employee(c, QDate(2015, 1, 1));
            payMaster(c);
        }
        conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02' WHERE PAYCODE IN ('E03', 'E04')");
        captured();
    }

    // The month as the test starts it: the worked attendance, captured once.
    void captured()
    {
        for (const QString& t : {book().payResult, book().reimbursh, book().payRegister, QStringLiteral("Pay_Bonus")})
            conn().execute("DELETE FROM " + t);
        for (const char* c : {"E01", "E02", "E03", "E04"})
            workedAttendance(c);
        captureAndProcess();
    }

    struct Press {
        RunMode mode;
        QString company;
        QString from = "0000000000", to = "ZZZZZZZZZZ";
    };

    MonthRunRequest request(const Press& p) const
    {
        MonthRunRequest r;
        r.mode = p.mode;
        r.selection = june(p.from, p.to);
        r.selection.companyCode = p.company;
        r.today = QDate(2021, 7, 2);
        return r;
    }

    // One press on this workstation, every question answered as the seats
    // answer it.
    void pressHere(const Press& p)
    {
        RunOperator answers;
        answers.ask = [](RunQuestion) { return true; };
        EXPECT_EQ(runPayMonth(conn(), {}, request(p), answers).end, RunEnd::Done);
    }

    // Whether a session of the server waits for a lock another holds.
    bool aSessionWaits()
    {
        return conn().backend() == db::Backend::PostgreSQL &&
               conn().exists(
                   "SELECT 1 FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                   "WHERE NOT l.granted AND a.datname = current_database()");
    }
};

TEST_F(TwoSeats, BothRunsFinishWhateverTheOrderOfPresses)
{
    struct Case {
        const char* name;
        Press first, second;
    };
    const Case cases[] = {
        {"capturing one company while another workstation processes the other",
         {RunMode::Capture, "C01"},
         {RunMode::Processing, "C02"}},
        {"processing one company while another workstation captures the other",
         {RunMode::Processing, "C02"},
         {RunMode::Capture, "C01"}},
        {"capturing one range while another workstation processes another",
         {RunMode::Capture, "", "E01", "E02"},
         {RunMode::Processing, "", "E03", "E04"}},
        {"two presses over the same range", {RunMode::Processing, ""}, {RunMode::Capture, ""}},
    };
    for (const Case& c : cases) {
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            // The first workstation is held with its transaction open at its
            // first step of writing, until the second has pressed and waits.
            Seat first(conn().settings(), request(c.first));
            first.holdWhenWriting();
            first.start();
            ASSERT_TRUE(first.waitUntilWriting()) << first.failure.toStdString();
            Seat second(conn().settings(), request(c.second));
            second.start();
            QElapsedTimer bound;
            bound.start();
            while (!second.waiting() && !second.over() && !aSessionWaits() &&
                   bound.elapsed() < std::chrono::milliseconds(Seat::kBound).count())
                QThread::msleep(20);
            first.release();
            first.join();
            second.join();
            EXPECT_EQ(first.end, RunEnd::Done) << first.failure.toStdString();
            EXPECT_EQ(second.end, RunEnd::Done) << second.failure.toStdString();
            const QStringList together = dump();

            // The same two presses, one after the other on one workstation.
            captured();
            pressHere(c.first);
            pressHere(c.second);
            EXPECT_EQ(together, dump());
            captured();
        }
    }
}

}  // namespace
