// Work that one workstation at a time may do: a second session waits for the
// first one's transaction, is asked all the while whether to go on, and,
// stopped, leaves the first free to commit. PostgreSQL waits for the work's
// own lock; SQLite, with one write lock for the whole database, as the
// transaction begins.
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
    const bool pg = conn().backend() == db::Backend::PostgreSQL;
    const QVariant busyWait = pg ? QVariant() : scalar("PRAGMA busy_timeout");
    db::Connection other("other workstation");
    other.open(conn().settings());
    auto theirs = std::make_unique<db::Transaction>(other);
    ASSERT_TRUE(db::takeWorkLock(other, june, {}));
    other.execute("UPDATE pay_setup SET PF = 10");

    int asked = 0;
    const auto threeLooks = [&] { return ++asked < 3; };
    if (pg) {
        db::Transaction mine(conn(), threeLooks);
        EXPECT_EQ(asked, 0) << "begun without waiting";
        EXPECT_FALSE(db::takeWorkLock(conn(), june, threeLooks));
        EXPECT_TRUE(db::takeWorkLock(conn(), july, [] { return false; })) << "another month is other work";
        mine.commit();
    } else {
        EXPECT_THROW(db::Transaction(conn(), threeLooks), db::WaitStopped);
        EXPECT_EQ(scalar("PRAGMA busy_timeout"), busyWait) << "the connection's own wait is back";
    }
    EXPECT_EQ(asked, 3) << "asked at once, then after each look";

    // The waiting session holds nothing the other's commit needs.
    other.execute("UPDATE pay_setup SET PF = 12");
    theirs->commit();
    theirs.reset();
    {
        db::Transaction mine(conn(), [] { return false; });
        EXPECT_TRUE(db::takeWorkLock(conn(), june, [] { return false; }));
        EXPECT_TRUE(db::takeWorkLock(conn(), june, [] { return false; })) << "held already";
        EXPECT_EQ(scalar("SELECT PF FROM pay_setup").toInt(), 12);
        mine.commit();
    }

    // Held until the transaction ends, then free for the next.
    db::Transaction next(other, [] { return false; });
    EXPECT_TRUE(db::takeWorkLock(other, june, [] { return false; }));
    next.commit();
}

TEST_F(DbWorkLock, IsTakenOnlyInsideATransaction)
{
    EXPECT_THROW(db::takeWorkLock(conn(), june, {}), db::Error);
}

}  // namespace
