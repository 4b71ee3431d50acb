// Two and three workstations pressing OK at the same moment: whatever each
// runs and in whichever order, every run finishes, and the months end as
// the same presses leave them one after the other. A press over the month
// another workstation is writing waits for it and says so; a press over
// another month waits for nothing (on PostgreSQL: SQLite has one write lock
// for the whole database, so there every press waits).
#include "pay_run_fixture.h"
#include "seat.h"

#include <gtest/gtest.h>

namespace {

using namespace payrun;
using namespace payrun::testing;

const QDate kJune(2021, 6, 1);
const QDate kJuly(2021, 7, 1);

// E01 and E02 of company C01, E03 and E04 of C02, each with the worked
// attendance in June and in July, both months captured and priced once.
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

    // The months as each round starts them.
    void captured()
    {
        for (const QString& t : {book().payResult, book().reimbursh, book().payRegister, QStringLiteral("Pay_Bonus")})
            conn().execute("DELETE FROM " + t);
        for (const QDate& month : {kJune, kJuly}) {
            for (const char* c : {"E01", "E02", "E03", "E04"})
                workedAttendance(c, month);
            pressHere({RunMode::Capture, month, ""});
        }
    }

    struct Press {
        RunMode mode;
        QDate month;
        QString company;
        QString from = "0000000000", to = "ZZZZZZZZZZ";
    };

    MonthRunRequest request(const Press& p) const
    {
        MonthRunRequest r(june(p.from, p.to));
        r.mode = p.mode;
        r.selection.dateFrom = p.month;
        r.selection.dateTo = p.month.addMonths(1).addDays(-1);
        r.selection.companyCode = p.company;
        r.today = QDate(2021, 8, 2);
        return r;
    }

    // One press on this workstation, every question answered as the seats
    // answer them.
    void pressHere(const Press& p)
    {
        RunOperator answers;
        answers.ask = [](RunQuestion) { return true; };
        EXPECT_EQ(runPayMonth(conn(), {}, request(p), answers).end, RunEnd::Done);
    }
};

TEST_F(TwoSeats, EveryRunFinishesWhateverTheOrderOfPresses)
{
    struct Later {
        Press press;
        bool sameMonth;  // waits for the first press on either back end
    };
    struct Case {
        const char* name;
        Press first;
        std::vector<Later> later;
    };
    const Press captureJuneC01{RunMode::Capture, kJune, "C01"};
    const Press processJuneC02{RunMode::Processing, kJune, "C02"};
    const Press captureJuly{RunMode::Capture, kJuly, ""};
    const Press processJuly{RunMode::Processing, kJuly, ""};
    const Case cases[] = {
        {"capturing one company while another workstation processes the other",
         captureJuneC01,
         {{processJuneC02, true}}},
        {"processing one company while another workstation captures the other",
         processJuneC02,
         {{captureJuneC01, true}}},
        {"capturing one range while another workstation processes another",
         {RunMode::Capture, kJune, "", "E01", "E02"},
         {{{RunMode::Processing, kJune, "", "E03", "E04"}, true}}},
        {"two presses over the same range", {RunMode::Processing, kJune, ""}, {{{RunMode::Capture, kJune, ""}, true}}},
        // The order of figures a capture and a processing refresh, which
        // once closed a circle of two runs waiting for each other.
        {"capturing June while another workstation processes July", captureJuneC01, {{processJuly, false}}},
        {"processing July while another workstation captures June", processJuly, {{captureJuneC01, false}}},
        {"three workstations: June's capture, June's processing of the other company and July's capture",
         captureJuneC01,
         {{processJuneC02, true}, {captureJuly, false}}},
    };
    const bool oneWriter = conn().backend() == db::Backend::SQLite;
    for (const Case& c : cases) {
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            // The first workstation is held with its transaction open at its
            // first step of writing, its figures refreshed, until the others
            // have pressed.
            Seat first(conn().settings(), request(c.first));
            first.holdWhenWriting();
            first.start();
            ASSERT_TRUE(first.waitUntilWriting()) << first.failure.toStdString();
            std::vector<std::unique_ptr<Seat>> others;
            for (const Later& l : c.later) {
                others.push_back(std::make_unique<Seat>(conn().settings(), request(l.press)));
                others.back()->start();
            }
            for (std::size_t i = 0; i < others.size(); ++i) {
                Seat& other = *others[i];
                if (c.later[i].sameMonth || oneWriter) {
                    EXPECT_TRUE(other.waitUntilWaiting()) << "pressed " << i + 2 << ": " << other.failure.toStdString();
                } else {
                    // Finished while the first workstation still writes.
                    EXPECT_TRUE(other.waitUntilOver()) << "pressed " << i + 2 << " waited for the first";
                    EXPECT_FALSE(other.waited());
                    EXPECT_FALSE(first.over());
                }
            }
            first.release();
            first.join();
            EXPECT_EQ(first.end, RunEnd::Done) << first.failure.toStdString();
            for (auto& other : others) {
                other->join();
                EXPECT_EQ(other->end, RunEnd::Done) << other->failure.toStdString();
            }
            const QStringList together = dump();

            // The same presses, one after the other on one workstation.
            captured();
            pressHere(c.first);
            for (const Later& l : c.later)
                pressHere(l.press);
            EXPECT_EQ(together, dump());
            captured();
        }
    }
}

}  // namespace
