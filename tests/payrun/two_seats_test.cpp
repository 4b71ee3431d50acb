// Two and three workstations pressing OK at the same moment: whatever each
// runs, in either pay book, and in whichever order, every run finishes, and
// the months end as the same presses leave them one after the other. A
// press over the month another workstation is writing, in either book,
// waits for it and says so; a press over another month waits for nothing
// (on PostgreSQL: SQLite has one write lock for the whole database, so
// there every press waits). "Updates" on an older database and a run wait
// for each other the same way, never into a deadlock.
#include "pay_run_fixture.h"
#include "seat.h"
#include "shell/updater.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace payrun;
using namespace payrun::testing;

const QDate kJune(2021, 6, 1);
const QDate kJuly(2021, 7, 1);
const QStringList kStaff = {"E01", "E02", "E03", "E04"};

// E01 and E02 of company C01, E03 and E04 of C02, in both pay books and
// entitled to bonus, each with the worked attendance in June and in July in
// both books, both months of both books captured and priced once. The books
// pay different basic rates, so that each book's bonus shows whose it is.
class TwoSeats : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        for (const QString& c : kStaff)
            employee(c, QDate(2015, 1, 1));
        for (const bool first : {true, false}) {
            firstBook = first;
            for (const QString& c : kStaff)
                payMaster(c, {{"BONUS_ALLOWED", "Y"}, {"VBASIC", first ? 9000 : 8100}});
        }
        firstBook = true;
        conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02' WHERE PAYCODE IN ('E03', 'E04')");
        captured();
    }

    // The tables a run writes, of both books.
    QStringList written() const
    {
        QStringList tables;
        for (const PayBook* b : {&PayBook::firstBook(), &PayBook::secondBook()})
            tables << b->payResult << b->reimbursh << b->payRegister << b->payBonus;
        return tables;
    }

    // The months as each round starts them.
    void captured()
    {
        for (const QString& t : written())
            conn().execute("DELETE FROM " + t);
        for (const bool first : {true, false}) {
            firstBook = first;
            for (const QDate& month : {kJune, kJuly}) {
                for (const QString& c : kStaff)
                    workedAttendance(c, month);
                // The register as attendance left it, not overwritten.
                RunOperator answers;
                answers.ask = [](RunQuestion q) { return q != RunQuestion::OverwriteRegister; };
                EXPECT_EQ(runPayMonth(conn(), {}, request({RunMode::Capture, month, "", first}), answers).end,
                          RunEnd::Done);
            }
        }
        firstBook = true;
    }

    struct Press {
        RunMode mode;
        QDate month;
        QString company;
        bool firstBook = true;
        QString from = "0000000000", to = "ZZZZZZZZZZ";
    };

    MonthRunRequest request(const Press& p) const
    {
        MonthRunRequest r(june(p.from, p.to));
        r.mode = p.mode;
        r.selection.dateFrom = p.month;
        r.selection.dateTo = p.month.addMonths(1).addDays(-1);
        r.selection.companyCode = p.company;
        r.selection.book = &PayBook::of(p.firstBook);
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

    // A database one version behind: the second book's bonus table not made
    // yet and the pay register's index by month lost; on PostgreSQL the
    // formulas' key lost too. Updates then alters a table every run reads
    // (the formulas) and one a run writes (the register).
    void makeOlder()
    {
        conn().execute("DROP TABLE " + PayBook::secondBook().payBonus);
        conn().execute("DROP INDEX ix_tblpayregister_month");
        if (conn().backend() == db::Backend::PostgreSQL)
            conn().execute("ALTER TABLE pay_formula DROP CONSTRAINT pay_formula_pkey");
        conn().execute("UPDATE tblSchemaVersion SET Version = ?", {db::kSchemaVersion - 1});
    }

    // "Updates" pressed on this workstation: `act` is handed its window at
    // every pass of the window's events until it answers that it acted.
    void pressUpdates(const std::function<bool(shell::frmUpdates*)>& act)
    {
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* w = qobject_cast<shell::frmUpdates*>(test::topLevel("frmUpdates"));
            if (w && act(w))
                watch.stop();
        });
        watch.start();
        shell::runUpdates();
    }

    // "paycode amount" of a book's bonus rows of a month.
    QStringList bonusOf(const PayBook& book, const QDate& month)
    {
        QStringList rows;
        for (const db::Row& r : conn().query("SELECT Paycode, Bonus_Amount FROM " + book.payBonus +
                                                 " WHERE Mon_Year >= ? AND Mon_Year < ? ORDER BY Paycode",
                                             {month, month.addMonths(1)}))
            rows << r.text(0) + " " + QString::number(r.number("Bonus_Amount"));
        return rows;
    }
};

// Each book keeps the bonus its own rates earn, whichever book ran last.
// Bonus formula W = BASIC x 0.6, rate 8.33 %, wage limit 7000, to whole
// rupees; 30 paid days (20 present, 1 holiday, 4 weekly offs, 3 leave, 2
// absent credited):
//   June (30 days), first book, basic 9000: 5400 x 8.33 % = 449.82 -> 450;
//   June, second book, basic 8100: 4860 x 8.33 % = 404.838 -> 405;
//   July (31 days), first book: 5400 / 31 x 30 x 8.33 % = 435.31 -> 435;
//   July, second book: 4860 / 31 x 30 x 8.33 % = 391.78 -> 392.
// The first book's June stays when the second book's June is run again.
TEST_F(TwoSeats, EachPayBookKeepsItsOwnBonusRows)
{
    pressHere({RunMode::Processing, kJune, "", false});
    const std::vector<std::tuple<QDate, const PayBook*, QString>> cases = {
        {kJune, &PayBook::firstBook(), "450"},
        {kJune, &PayBook::secondBook(), "405"},
        {kJuly, &PayBook::firstBook(), "435"},
        {kJuly, &PayBook::secondBook(), "392"},
    };
    for (const auto& [month, book, amount] : cases) {
        QStringList expected;
        for (const QString& c : kStaff)
            expected << c + " " + amount;
        EXPECT_EQ(bonusOf(*book, month), expected) << book->payBonus.toStdString() << " " << month.month();
    }
}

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
    const Press captureJuneSecond{RunMode::Capture, kJune, "", false};
    const Press processJuneFirst{RunMode::Processing, kJune, ""};
    const Press processJuneSecond{RunMode::Processing, kJune, "", false};
    const Press captureJuneFirst{RunMode::Capture, kJune, ""};
    const Case cases[] = {
        {"capturing one company while another workstation processes the other",
         captureJuneC01,
         {{processJuneC02, true}}},
        {"processing one company while another workstation captures the other",
         processJuneC02,
         {{captureJuneC01, true}}},
        {"capturing one range while another workstation processes another",
         {RunMode::Capture, kJune, "", true, "E01", "E02"},
         {{{RunMode::Processing, kJune, "", true, "E03", "E04"}, true}}},
        {"two presses over the same range", {RunMode::Processing, kJune, ""}, {{{RunMode::Capture, kJune, ""}, true}}},
        // The order of figures a capture and a processing refresh, which
        // once closed a circle of two runs waiting for each other.
        {"capturing June while another workstation processes July", captureJuneC01, {{processJuly, false}}},
        {"processing July while another workstation captures June", processJuly, {{captureJuneC01, false}}},
        {"three workstations: June's capture, June's processing of the other company and July's capture",
         captureJuneC01,
         {{processJuneC02, true}, {captureJuly, false}}},
        // The two pay books over one month share the month's lock.
        {"processing the first book while another workstation processes the second",
         processJuneFirst,
         {{processJuneSecond, true}}},
        {"processing the second book while another workstation processes the first",
         processJuneSecond,
         {{processJuneFirst, true}}},
        {"capturing the first book while another workstation captures the second",
         captureJuneFirst,
         {{captureJuneSecond, true}}},
        {"capturing the second book while another workstation captures the first",
         captureJuneSecond,
         {{captureJuneFirst, true}}},
        {"three workstations: the first book's capture, the second book's processing and July's capture",
         captureJuneFirst,
         {{processJuneSecond, true}, {captureJuly, false}}},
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
            const QStringList together = dump(written());

            // The same presses, one after the other on one workstation.
            captured();
            pressHere(c.first);
            for (const Later& l : c.later)
                pressHere(l.press);
            EXPECT_EQ(together, dump(written()));
            captured();
        }
    }
}

// "Updates" on an older database and a run of the month, in both orders:
// whichever came first goes on, the other waits and says so, its Cancel
// stops it with nothing changed, and once the first has ended the other
// runs. Neither holds a table the other waits for, so they never wait for
// each other in a circle.
TEST_F(TwoSeats, UpdatesOnAnOlderDatabaseAndARunWaitForEachOther)
{
    const QString updatesWaits = "waiting for another workstation to finish its work";
    const Press captureJune{RunMode::Capture, kJune, "C01"};
    const Press processJuly{RunMode::Processing, kJuly, ""};

    // The run first, held while it writes.
    makeOlder();
    {
        Seat run(conn().settings(), request(captureJune));
        run.holdWhenWriting();
        run.start();
        ASSERT_TRUE(run.waitUntilWriting()) << run.failure.toStdString();

        // Updates waits for it, says so, and its Cancel stops it.
        QString told;
        messages->expect("The update was stopped; this database was left as it was.");
        pressUpdates([&](shell::frmUpdates* w) {
            if (!w->lblDatabase->text().contains(updatesWaits))
                return false;
            told = w->lblDatabase->text();
            w->cmdCancel->click();
            return true;
        });
        messages->verify();
        EXPECT_TRUE(told.contains(updatesWaits)) << told.toStdString();
        EXPECT_FALSE(run.over());
        EXPECT_EQ(db::storedSchemaVersion(conn()), db::kSchemaVersion - 1);

        // Pressed again, it waits until the run has ended, then brings the
        // database up.
        bool runEndedFirst = false;
        messages->expect(shell::kUpdatedMessage);
        pressUpdates([&](shell::frmUpdates* w) {
            if (!w->lblDatabase->text().contains(updatesWaits))
                return false;
            run.release();
            runEndedFirst = run.waitUntilOver();
            // A run stuck behind a table Updates holds ends only when
            // Updates lets go.
            if (!runEndedFirst)
                w->cmdCancel->click();
            return true;
        });
        messages->verify();
        EXPECT_TRUE(runEndedFirst) << "the run and Updates waited for each other";
        run.join();
        EXPECT_EQ(run.end, RunEnd::Done) << run.failure.toStdString();
        EXPECT_EQ(db::storedSchemaVersion(conn()), db::kSchemaVersion);
    }

    // Updates first, held inside its run: a capture of June and a processing
    // of July pressed meanwhile both wait and say so; Cancel stops the
    // capture, and the processing runs once Updates has ended.
    makeOlder();
    {
        std::unique_ptr<Seat> june, july;
        bool bothWaited = false;
        messages->expect(shell::kUpdatedMessage);
        pressUpdates([&](shell::frmUpdates* w) {
            if (w->Progress->value() < 1)
                return false;
            june = std::make_unique<Seat>(conn().settings(), request(captureJune));
            july = std::make_unique<Seat>(conn().settings(), request(processJuly));
            june->start();
            july->start();
            bothWaited = june->waitUntilWaiting() && july->waitUntilWaiting();
            // Each says that the database is being brought up to date, not
            // that another workstation runs its month.
            EXPECT_EQ(june->waitedFor(), updatesWaitingText());
            EXPECT_EQ(july->waitedFor(), updatesWaitingText());
            june->cancel();
            EXPECT_TRUE(june->waitUntilOver());
            EXPECT_FALSE(july->over());
            return true;
        });
        messages->verify();
        EXPECT_TRUE(bothWaited) << "a run pressed during Updates did not wait for it";
        ASSERT_TRUE(june && july);
        june->join();
        EXPECT_TRUE(june->stopped) << june->failure.toStdString();
        july->join();
        EXPECT_EQ(july->end, RunEnd::Done) << july->failure.toStdString();
        EXPECT_EQ(db::storedSchemaVersion(conn()), db::kSchemaVersion);
    }
}

}  // namespace
