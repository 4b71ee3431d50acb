// A long read whose next batch the server fetches while the rows of this one
// are handled, on the run's back end.
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "support/program_test.h"

namespace {

class ReadAhead : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "tblAheadProbe";
        t.columns = {db::text("CODE", 10).required(), db::decimal("AMOUNT", 10, 2), db::date("ON_DAY")};
        t.primaryKey = {"CODE"};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
        db::Transaction tx(conn());
        db::BulkInsert rows(conn(), "tblAheadProbe", {"CODE", "AMOUNT", "ON_DAY"});
        for (int i = 0; i < kRows; ++i)
            rows.add({QString("R%1").arg(i, 5, 10, QChar('0')), i + 0.25,
                      i % 2 ? QVariant(QDate(2021, 7, 1).addDays(i % 31)) : QVariant()});
        rows.flush();
        tx.commit();
    }
    // Two batches and a part of a third.
    static constexpr int kRows = 4321;
};

// Every row once, in order, with its values, across the batch boundaries; a
// handler that stops the read part way leaves the connection as it was.
TEST_F(ReadAhead, EveryRowOnceInOrderAndAStopLeavesTheConnectionUsable)
{
    int n = 0;
    double sum = 0;
    conn().eachReadAhead("SELECT CODE, AMOUNT, ON_DAY FROM tblAheadProbe WHERE CODE >= ? ORDER BY CODE", {"R"},
                         [&](const db::RowView& r) {
                             EXPECT_EQ(r.text("CODE"), QString("R%1").arg(n, 5, 10, QChar('0')));
                             EXPECT_EQ(r.date(2), n % 2 ? QDate(2021, 7, 1).addDays(n % 31) : QDate());
                             sum += r.number(1);
                             ++n;
                         });
    EXPECT_EQ(n, kRows);
    // 0.25 + 1.25 + ... : kRows * 0.25 plus 0 + 1 + ... + (kRows - 1).
    EXPECT_DOUBLE_EQ(sum, kRows * 0.25 + kRows * (kRows - 1) / 2.0);

    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        std::optional<db::Transaction> tx;
        if (inTransaction)
            tx.emplace(conn());
        int seen = 0;
        EXPECT_THROW(conn().eachReadAhead("SELECT CODE FROM tblAheadProbe ORDER BY CODE", {},
                                          [&](const db::RowView&) {
                                              if (++seen == 2500)
                                                  throw std::runtime_error("stop");
                                          }),
                     std::runtime_error);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAheadProbe").toInt(), kRows);
    }
}

// On PostgreSQL the next batch is being read on another thread while the
// rows of this one are handled: a statement the handler sends on the
// reading connection meanwhile fails in words of its own, touching nothing of
// the read, which goes on to its end; once it has ended the connection
// takes statements again.
TEST_F(ReadAhead, AStatementOnTheReadingConnectionFailsAndTheReadGoesOn)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite reads on the same connection, and the handler's statement goes in there";
    int n = 0;
    int refused = 0;
    conn().eachReadAhead("SELECT CODE FROM tblAheadProbe ORDER BY CODE", {}, [&](const db::RowView& r) {
        EXPECT_EQ(r.text(0), QString("R%1").arg(n, 5, 10, QChar('0')));
        ++n;
        if (n % 1000 == 1) {
            try {
                conn().scalar("SELECT COUNT(*) FROM tblAheadProbe");
            } catch (const db::Error& e) {
                EXPECT_TRUE(e.text().contains("reading ahead")) << e.text().toStdString();
                ++refused;
            }
        }
    });
    EXPECT_EQ(n, kRows);
    // Rows 1, 1001, 2001, 3001 and 4001, in every batch.
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAheadProbe").toInt(), kRows);
}

}  // namespace
