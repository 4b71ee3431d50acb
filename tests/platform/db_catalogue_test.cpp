// What the database holds, read from its catalogue: a table's columns,
// whether a table exists, the whole catalogue the schema updater compares.
// A read that cannot be made (another workstation's lock held past the wait,
// the server out of reach just as the read goes) says so as any read does;
// an empty answer is only ever a true one.
#include "platform/db/catalogue.h"
#include "platform/db/schema.h"
#include "support/db_faults.h"
#include "support/program_test.h"

namespace {

class CatalogueReads : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "tblProbe";
        t.columns = {db::text("CODE", 3).required(), db::text("NAME", 50), db::decimal("AMOUNT", 10, 2)};
        t.primaryKey = {"CODE"};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
        other.open(conn().settings());
    }

    static QStringList lower(QStringList names)
    {
        for (QString& n : names)
            n = n.toLower();
        return names;
    }

    db::Connection other{"second workstation"};
};

// Each read, with the failure falling on its own statement (the first whose
// text holds the marker), and its true answer once the database is back.
TEST_F(CatalogueReads, AReadThatCannotBeMadeSaysSoAndNeverAnswersEmpty)
{
    const bool sqlite = conn().backend() == db::Backend::SQLite;
    struct Read {
        const char* what;
        QByteArray marker;
        std::function<QString(db::Connection&)> answer;
        QString truth;
    } reads[] = {
        {"the columns of a table", sqlite ? "table_info" : "pg_attribute",
         [](db::Connection& c) { return lower(c.columns("tblProbe")).join(','); }, "code,name,amount"},
        {"whether a table exists", sqlite ? "sqlite_master" : "information_schema.tables",
         [](db::Connection& c) { return QString(c.tableExists("TBLPROBE") ? "there" : "missing"); }, "there"},
        {"the catalogue's tables", sqlite ? "sqlite_master" : "information_schema.columns",
         [](db::Connection& c) {
             const db::Catalogue catalogue = db::readCatalogue(c);
             const db::StoredTable* t = catalogue.find("tblprobe");
             return t ? QString::number(t->columns.size()) + " columns" : QString("missing");
         },
         "3 columns"},
        // Past the first statement: the key and the indexes, read after the
        // columns.
        {"the catalogue's keys", sqlite ? "pragma_index_list" : "pg_index",
         [](db::Connection& c) {
             const db::Catalogue catalogue = db::readCatalogue(c);
             const db::StoredTable* t = catalogue.find("tblprobe");
             return t ? lower(t->primaryKey).join(',') : QString("missing");
         },
         "code"},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.what);
        ASSERT_EQ(read.answer(conn()), read.truth) << "before";
        {
            test::StoppedAtStatement stopped(conn(), other, read.marker);
            try {
                const QString answer = read.answer(conn());
                ADD_FAILURE() << "answered \"" << answer.toStdString() << "\" while the database was away";
            } catch (const db::Error& e) {
                EXPECT_TRUE(e.text().startsWith(stopped.said())) << e.text().toStdString();
                EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
            }
            EXPECT_TRUE(stopped.stopped()) << "the read went by another statement";
        }
        EXPECT_EQ(read.answer(conn()), read.truth) << "once the database is back";
    }
}

// The answers that are truly empty stay so: a table that is not there, one
// another workstation renamed away; and a read names what a statement of this
// connection names (a session's work table before the shared table), without
// regard to case.
TEST_F(CatalogueReads, TrueAnswersStandAsTheyAre)
{
    EXPECT_FALSE(conn().tableExists("tblNoSuchTable"));
    EXPECT_EQ(conn().columns("tblNoSuchTable"), QStringList());
    {
        test::TablesAway away(other, {"tblProbe"});
        EXPECT_FALSE(conn().tableExists("tblProbe"));
        EXPECT_EQ(conn().columns("tblProbe"), QStringList());
        EXPECT_EQ(db::readCatalogue(conn()).find("tblProbe"), nullptr);
        EXPECT_NE(db::readCatalogue(conn()).find("tblProbe_away"), nullptr);
    }
    EXPECT_EQ(lower(conn().columns("TblProbe")), QStringList({"code", "name", "amount"}));
    if (conn().backend() == db::Backend::PostgreSQL) {
        // A table of no columns at all.
        conn().execute("CREATE TABLE tblEmptyShape ()");
        EXPECT_TRUE(conn().tableExists("tblEmptyShape"));
        EXPECT_EQ(conn().columns("tblEmptyShape"), QStringList());
    }
    conn().execute("CREATE TEMPORARY TABLE tblProbe (CODE varchar(3), MINE_ONLY integer)");
    EXPECT_EQ(lower(conn().columns("tblProbe")), QStringList({"code", "mine_only"}));
    EXPECT_EQ(lower(other.columns("tblProbe")), QStringList({"code", "name", "amount"}));
    EXPECT_TRUE(conn().tableExists("tblProbe"));
}

// A read whose session ends while its rows come says so, rather than
// answering the rows that came before. PostgreSQL's driver reads the rows one
// by one; SQLite reads the file itself.
TEST_F(CatalogueReads, ARowsReadCutShortIsAFailure)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite has no session to lose midway";
    try {
        const auto rows = conn().query(
            "SELECT n, CASE WHEN n = 1000 THEN pg_terminate_backend(pg_backend_pid()) END "
            "FROM generate_series(1, 2000) n");
        ADD_FAILURE() << "answered " << rows.size() << " rows of 2000";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().startsWith(db::unreachableText(QString()))) << e.text().toStdString();
    }
    EXPECT_EQ(conn().query("SELECT n FROM generate_series(1, 2000) n").size(), 2000u) << "the next read goes in";
}

}  // namespace
