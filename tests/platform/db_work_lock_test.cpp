// Work that one workstation at a time may do: a second session waits for the
// first one's transaction, is asked all the while whether to go on, and,
// stopped, leaves the first free to commit.
#include "platform/db/schema.h"
#include "platform/db/work_lock.h"
#include "support/program_test.h"

namespace {

class DbWorkLock : public test::DbTest {
protected:
    const db::WorkLock june{"pay month pay_result", 202106};
    const db::WorkLock july{"pay month pay_result", 202107};
};

TEST_F(DbWorkLock, AHeldLockIsWaitedForUntilTheWaitIsStopped)
{
    db::Connection other("other workstation");
    other.open(conn().settings());
    auto theirs = std::make_unique<db::Transaction>(other);
    ASSERT_TRUE(db::takeWorkLock(other, june, {}));

    db::Transaction mine(conn());
    int asked = 0;
    EXPECT_FALSE(db::takeWorkLock(conn(), june, [&] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3) << "asked at once, then after each look";
    // Another month is other work on PostgreSQL; SQLite has one write lock
    // for all of them.
    asked = 0;
    const bool tookJuly = db::takeWorkLock(conn(), july, [&] { return ++asked < 2; });
    if (conn().backend() == db::Backend::PostgreSQL) {
        EXPECT_TRUE(tookJuly);
        EXPECT_EQ(asked, 0);
    } else {
        EXPECT_FALSE(tookJuly);
    }

    // The waiting session holds nothing the other's commit needs.
    other.execute("UPDATE pay_setup SET PF = 12");
    theirs->commit();
    theirs.reset();
    asked = 0;
    EXPECT_TRUE(db::takeWorkLock(conn(), june, [&] { return ++asked < 100; }));
    EXPECT_TRUE(db::takeWorkLock(conn(), june, [&] { return ++asked < 100; })) << "held already";
    EXPECT_EQ(asked, 0);
    mine.commit();

    // Held until the transaction ends, then free for the next.
    db::Transaction next(other);
    EXPECT_TRUE(db::takeWorkLock(other, june, [] { return false; }));
    next.commit();
}

TEST_F(DbWorkLock, IsTakenOnlyInsideATransaction)
{
    EXPECT_THROW(db::takeWorkLock(conn(), june, {}), db::Error);
}

}  // namespace
