// The database layer on the run's back end: bound values, case and blanks,
// all-or-nothing transactions, driver errors, schema, catalogue and dialect.
#include "platform/db/catalogue.h"
#include "platform/db/dialect.h"
#include "platform/db/schema.h"
#include "support/db_faults.h"
#include "support/program_test.h"

namespace {

QStringList lower(QStringList names)
{
    for (QString& n : names)
        n = n.toLower();
    return names;
}

class DbLayer : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "tblProbe";
        t.columns = {db::text("CODE", 3).required(), db::text("NAME", 50),  db::decimal("AMOUNT", 10, 2),
                     db::date("MON_YEAR"),           db::dateTime("STAMP"), db::integer("QTY").withDefault(7)};
        t.primaryKey = {"CODE"};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
    }
};

TEST_F(DbLayer, TextMatchesWithoutRegardToCaseOrTrailingBlanks)
{
    conn().execute("INSERT INTO tblProbe (CODE, NAME) VALUES (?, ?)", {"c01", "Acme Ltd   "});
    // Stored without padding, found by any case and with padding.
    EXPECT_EQ(scalar("SELECT NAME FROM tblProbe WHERE CODE = ?", {"C01"}).toString(), "Acme Ltd");
    EXPECT_TRUE(conn().exists("SELECT CODE FROM tblProbe WHERE CODE = ?", {"C01   "}));
    EXPECT_TRUE(conn().exists("SELECT CODE FROM tblProbe WHERE NAME LIKE ?", {"acme%"}));
    // Lower-case codes sort inside the default range of codes.
    EXPECT_TRUE(conn().exists("SELECT CODE FROM tblProbe WHERE CODE BETWEEN ? AND ?", {"000", "ZZZ"}));
    // A key differing only in case is the same key.
    EXPECT_THROW(conn().execute("INSERT INTO tblProbe (CODE) VALUES (?)", {"C01"}), db::Error);
}

TEST_F(DbLayer, BoundValuesAreNeverReadAsSql)
{
    const QString hostile = "x'); DELETE FROM tblProbe; --";
    conn().execute("INSERT INTO tblProbe (CODE, NAME) VALUES (?, ?)", {"A1", hostile});
    EXPECT_EQ(scalar("SELECT NAME FROM tblProbe WHERE CODE = ?", {"A1"}).toString(), hostile);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe").toInt(), 1);
}

TEST_F(DbLayer, DatesAndNumbersRoundTrip)
{
    conn().execute("INSERT INTO tblProbe (CODE, AMOUNT, MON_YEAR, STAMP) VALUES (?, ?, ?, ?)",
                   {"D1", 1234.56, QDate(2026, 2, 1), QDateTime(QDate(2026, 2, 3), QTime(17, 38, 5))});
    auto row = conn().queryRow("SELECT * FROM tblProbe WHERE CODE = ?", {"D1"});
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number("amount"), 1234.56);
    EXPECT_EQ(row->date("MON_YEAR"), QDate(2026, 2, 1));
    EXPECT_EQ(row->dateTime("STAMP"), QDateTime(QDate(2026, 2, 3), QTime(17, 38, 5)));
    EXPECT_EQ(row->integer("QTY"), 7);  // the declared default
    EXPECT_EQ(row->text("NAME"), "");   // NULL reads as empty text

    auto [from, to] = db::dialect::monthRange(QDate(2026, 2, 17));
    EXPECT_TRUE(conn().exists("SELECT CODE FROM tblProbe WHERE MON_YEAR >= ? AND MON_YEAR < ?", {from, to}));
    std::tie(from, to) = db::dialect::monthRange(QDate(2026, 3, 1));
    EXPECT_FALSE(conn().exists("SELECT CODE FROM tblProbe WHERE MON_YEAR >= ? AND MON_YEAR < ?", {from, to}));

    const QString moved = db::dialect::addDays(conn().backend(), "MON_YEAR", "?");
    EXPECT_EQ(db::toDate(scalar("SELECT " + moved + " FROM tblProbe WHERE CODE = ?", {28, "D1"})), QDate(2026, 3, 1));
    EXPECT_EQ(scalar("SELECT " + db::dialect::monthOf(conn().backend(), "MON_YEAR") + " FROM tblProbe").toInt(), 2);
    EXPECT_EQ(scalar("SELECT " + db::dialect::yearOf(conn().backend(), "MON_YEAR") + " FROM tblProbe").toInt(), 2026);
}

// A time written as text in any of the shapes terminals and imports use is
// read whole: SQLite keeps the text as written, PostgreSQL parses it on the
// way in, and both must read back the same instant.
TEST_F(DbLayer, DateTimesWrittenAsTextAreReadWhole)
{
    const QDate day(2021, 3, 1);
    const struct {
        const char* stored;
        QTime read;
    } cases[] = {
        {"2021-03-01 08:00:00", {8, 0}},
        {"2021-03-01 08:00", {8, 0}},  // no seconds
        {"2021-03-01T08:00", {8, 0}},  // a T between date and time
        {"2021-03-01T17:45:30", {17, 45, 30}},
        {"2021-03-01 8:00:00", {8, 0}},  // a one-digit hour
        {"2021-03-01 8:05", {8, 5}},
        {"2021-03-01 23:59:59.250", {23, 59, 59, 250}},
        {"2021-03-01", {0, 0}},  // a date alone is its midnight
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString code = QString::number(++n);
        conn().execute("INSERT INTO tblProbe (CODE, STAMP) VALUES (?, ?)", {code, QString(c.stored)});
        EXPECT_EQ(conn().queryRow("SELECT STAMP FROM tblProbe WHERE CODE = ?", {code})->dateTime("STAMP"),
                  QDateTime(day, c.read));
    }
}

// Texts no back end would store as a time are no date at all, rather than
// the midnight of their first ten characters.
TEST(DbReading, AnUnreadableTimeIsNoDate)
{
    for (const char* text : {"2021-03-01 08", "2021-03-01 08:0", "2021-03-01 08:00:", "2021-03-01 24:00",
                             "2021-03-01 08:60", "2021-03-01 108:00", "2021-03-01/08:00", "2021-03-01 08:00 PM",
                             "2021-02-30 08:00", "01/03/2021 08:00", "2021-3-1 08:00", "not a date", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(db::toDateTime(QString(text)).isValid());
    }
}

TEST_F(DbLayer, TransactionIsAllOrNothing)
{
    try {
        db::Transaction tx(conn());
        conn().execute("INSERT INTO tblProbe (CODE) VALUES (?)", {"T1"});
        {
            db::Transaction inner(conn());  // joins the outer one
            conn().execute("INSERT INTO tblProbe (CODE) VALUES (?)", {"T2"});
            inner.commit();
        }
        conn().execute("INSERT INTO tblProbe (CODE) VALUES (?)", {"T1"});  // duplicate key
        tx.commit();
        FAIL() << "the duplicate key was accepted";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.text().isEmpty());  // the driver's own words
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe").toInt(), 0);

    {
        db::Transaction tx(conn());
        conn().execute("INSERT INTO tblProbe (CODE) VALUES (?)", {"T3"});
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe").toInt(), 1);
}

TEST_F(DbLayer, ErrorsCarryTheDriversText)
{
    try {
        conn().query("SELECT nosuchcolumn FROM tblProbe");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().contains("nosuchcolumn", Qt::CaseInsensitive)) << e.text().toStdString();
    }
}

TEST_F(DbLayer, SchemaAddsMissingColumnsAndTablesOnly)
{
    conn().execute("INSERT INTO tblProbe (CODE) VALUES (?)", {"K1"});
    db::Table t;
    t.name = "tblProbe";
    t.columns = {db::text("CODE", 3), db::text("EXTRA", 5).withDefault("N")};
    db::Table seeded;
    seeded.name = "tblSeeded";
    seeded.columns = {db::text("K", 1), db::decimal("V")};
    seeded.seedColumns = {"K", "V"};
    seeded.seedRows = {{"a", 1.5}};
    db::Schema schema;
    schema.add(t);
    schema.add(seeded);
    db::createMissing(conn(), schema);
    db::createMissing(conn(), schema);  // a second run changes nothing
    EXPECT_EQ(scalar("SELECT EXTRA FROM tblProbe WHERE CODE = ?", {"K1"}).toString(), "N");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSeeded").toInt(), 1);
    EXPECT_TRUE(conn().columns("tblprobe").contains("extra", Qt::CaseInsensitive));
}

TEST_F(DbLayer, CreatesAndFindsDatabases)
{
    db::Connection server("server");
    server.openServer(test::testServerSettings(folder()));
    const QString name = databaseName() + "_b";
    EXPECT_FALSE(server.databaseExists(name));
    server.createDatabase(name);
    EXPECT_TRUE(server.databaseExists(name));
    EXPECT_THROW(server.createDatabase("bad name; drop"), db::Error);
    EXPECT_FALSE(server.databaseExists("bad name; drop"));
    server.dropDatabase(name);
    EXPECT_FALSE(server.databaseExists(name));
}

TEST(DbBinding, TextIsRightTrimmedAndDatesBecomeIsoText)
{
    EXPECT_EQ(db::bindable(QString("C01   ")).toString(), "C01");
    EXPECT_EQ(db::bindable(QString("  lead")).toString(), "  lead");
    EXPECT_EQ(db::bindable(QDate(2026, 12, 5)).toString(), "2026-12-05");
    EXPECT_EQ(db::bindable(QDateTime(QDate(2026, 12, 5), QTime(7, 8, 9))).toString(), "2026-12-05 07:08:09");
    EXPECT_FALSE(db::bindable(QVariant()).isValid());
}

// A read of the catalogue (a table's columns, whether a table exists, the
// whole catalogue the schema updater compares) that cannot be made, another
// workstation's lock held past the wait or the server out of reach just as
// the read goes, says so as any read does and never answers empty. The
// failure falls on the read's own statement (the first whose text holds the
// marker); once the database is back the read answers the truth.
TEST_F(DbLayer, ACatalogueReadThatCannotBeMadeSaysSoAndNeverAnswersEmpty)
{
    db::Connection other("second workstation");
    other.open(conn().settings());
    const bool sqlite = conn().backend() == db::Backend::SQLite;
    struct Read {
        const char* what;
        QByteArray marker;
        std::function<QString(db::Connection&)> answer;
        QString truth;
    } reads[] = {
        {"the columns of a table", sqlite ? "table_info" : "pg_attribute",
         [](db::Connection& c) { return lower(c.columns("tblProbe")).join(','); },
         "code,name,amount,mon_year,stamp,qty"},
        {"whether a table exists", sqlite ? "sqlite_master" : "information_schema.tables",
         [](db::Connection& c) { return QString(c.tableExists("TBLPROBE") ? "there" : "missing"); }, "there"},
        {"the catalogue's tables", sqlite ? "sqlite_master" : "information_schema.columns",
         [](db::Connection& c) {
             const db::Catalogue catalogue = db::readCatalogue(c);
             const db::StoredTable* t = catalogue.find("tblprobe");
             return t ? QString::number(t->columns.size()) + " columns" : QString("missing");
         },
         "6 columns"},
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
TEST_F(DbLayer, CatalogueReadsAnswerTrulyEmpty)
{
    db::Connection other("second workstation");
    other.open(conn().settings());
    EXPECT_FALSE(conn().tableExists("tblNoSuchTable"));
    EXPECT_EQ(conn().columns("tblNoSuchTable"), QStringList());
    {
        test::TablesAway away(other, {"tblProbe"});
        EXPECT_FALSE(conn().tableExists("tblProbe"));
        EXPECT_EQ(conn().columns("tblProbe"), QStringList());
        EXPECT_EQ(db::readCatalogue(conn()).find("tblProbe"), nullptr);
        EXPECT_NE(db::readCatalogue(conn()).find("tblProbe_away"), nullptr);
    }
    EXPECT_EQ(lower(conn().columns("TblProbe")), QStringList({"code", "name", "amount", "mon_year", "stamp", "qty"}));
    if (conn().backend() == db::Backend::PostgreSQL) {
        // A table of no columns at all.
        conn().execute("CREATE TABLE tblEmptyShape ()");
        EXPECT_TRUE(conn().tableExists("tblEmptyShape"));
        EXPECT_EQ(conn().columns("tblEmptyShape"), QStringList());
    }
    conn().execute("CREATE TEMPORARY TABLE tblProbe (CODE varchar(3), MINE_ONLY integer)");
    EXPECT_EQ(lower(conn().columns("tblProbe")), QStringList({"code", "mine_only"}));
    EXPECT_EQ(lower(other.columns("tblProbe")), QStringList({"code", "name", "amount", "mon_year", "stamp", "qty"}));
    EXPECT_TRUE(conn().tableExists("tblProbe"));
}

// A read whose session ends while its rows come says so, rather than
// answering the rows that came before. PostgreSQL's driver reads the rows one
// by one; SQLite reads the file itself.
TEST_F(DbLayer, ARowsReadCutShortIsAFailure)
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
