// A session's work table is its own: two connections to one database fill
// the same declared table and each sees only its rows; the shared table
// stays empty, and nothing is left once a session ends.
#include "platform/db/work_table.h"

#include "support/program_test.h"

namespace {

using SessionWorkTable = test::DbTest;

db::Table probe()
{
    db::Table t;
    t.name = QStringLiteral("tblSessionProbe");
    t.columns = {db::text("CODE", 10).required(), db::decimal("AMOUNT", 18, 2)};
    t.primaryKey = {"CODE"};
    t.indexes = {{"tblSessionProbe_amount", {"AMOUNT"}, false}};
    return t;
}

TEST_F(SessionWorkTable, EachSessionSeesOnlyItsOwnRowsAndNothingOutlivesIt)
{
    db::Schema shared;
    shared.add(probe());
    db::createMissing(conn(), shared);

    db::Settings settings = test::testServerSettings(folder());
    settings.database = databaseName();
    auto other = std::make_unique<db::Connection>("second seat");
    other->open(settings);

    db::useSessionTable(conn(), probe());
    db::useSessionTable(*other, probe());
    conn().execute("INSERT INTO tblSessionProbe (CODE, AMOUNT) VALUES (?, ?)", {"A", 1.5});
    other->execute("INSERT INTO tblSessionProbe (CODE, AMOUNT) VALUES (?, ?)", {"A", 9});
    other->execute("INSERT INTO tblSessionProbe (CODE, AMOUNT) VALUES (?, ?)", {"B", 2});

    // A second call keeps the session's rows.
    db::useSessionTable(conn(), probe());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tblSessionProbe").toInt(), 1);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT AMOUNT FROM tblSessionProbe WHERE CODE = 'A'").toDouble(), 1.5);
    EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM tblSessionProbe").toInt(), 2);
    // The declared key holds within a session.
    EXPECT_THROW(conn().execute("INSERT INTO tblSessionProbe (CODE, AMOUNT) VALUES (?, ?)", {"A", 3}), db::Error);

    other->close();
    other.reset();
    // A third session starts empty, and the shared table never held a row.
    db::Connection third("third seat");
    third.open(settings);
    EXPECT_EQ(third.scalar("SELECT COUNT(*) FROM tblSessionProbe").toInt(), 0);
    db::useSessionTable(third, probe());
    EXPECT_EQ(third.scalar("SELECT COUNT(*) FROM tblSessionProbe").toInt(), 0);
    third.close();
}

}  // namespace
