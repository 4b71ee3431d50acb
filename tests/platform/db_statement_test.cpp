// Prepared statements, forward reads, multi-row inserts, SQL pieces with
// their values, nested transactions and the schema's indexes and version, on
// the run's back end.
#include "platform/db/paged_read.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "support/held_open.h"
#include "support/program_test.h"
#include "support/written_elsewhere.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

class DbStatements : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "tblProbe";
        t.columns = {db::text("CODE", 10).required(), db::text("NAME", 50), db::decimal("AMOUNT", 10, 2),
                     db::date("MON_YEAR")};
        t.primaryKey = {"CODE"};
        t.indexes = {{"ix_probe_name", {"NAME"}, false}, {"ux_probe_month", {"NAME", "MON_YEAR"}, true}};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
    }
    int count() { return scalar("SELECT COUNT(*) FROM tblProbe").toInt(); }

    // `n` rows of `month`, coded `prefix` and a number (M0, M1, ... for May).
    void monthRows(const QString& prefix, const QString& name, const QDate& month, int n)
    {
        db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME", "AMOUNT", "MON_YEAR"});
        for (int i = 0; i < n; ++i)
            rows.add({prefix + QString::number(i), name + QString::number(i), 1, month});
        rows.flush();
    }
    // June's `n` rows (J0, J1, ...) set to 2 by one staged update.
    void updateJune(int n)
    {
        db::BulkUpdate update(conn(), "tblProbe", {"AMOUNT"}, {"CODE"},
                              db::Fragment{"MON_YEAR >= ? AND MON_YEAR < ?", {QDate(2026, 6, 1), QDate(2026, 7, 1)}},
                              {"MON_YEAR"});
        for (int i = 0; i < n; ++i)
            update.add({2, QString("J%1").arg(i)});
        update.flush();
    }
};

TEST_F(DbStatements, APreparedStatementRunsManyTimesWithItsOwnValues)
{
    db::Statement insert(conn(), "INSERT INTO tblProbe (CODE, NAME, AMOUNT) VALUES (?, ?, ?)");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(insert.execute({QString("C%1").arg(i), QString("Name %1").arg(i), i * 1.5}), 1);
    EXPECT_THROW(insert.execute({"C1", "dup", 0}), db::Error) << "a duplicate key fails the run, not the next";
    EXPECT_EQ(insert.execute({"C9", "x'); DELETE FROM tblProbe; --", 2}), 1);
    EXPECT_EQ(count(), 6);

    db::Statement find(conn(), "SELECT AMOUNT FROM tblProbe WHERE CODE = ?");
    EXPECT_DOUBLE_EQ(find.scalar({"C3"}).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(find.scalar({"c4"}).toDouble(), 6.0) << "codes match without regard to case";
    EXPECT_FALSE(find.scalar({"none"}).isValid());
}

TEST_F(DbStatements, EachReadsForwardByPositionAndByName)
{
    db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME", "AMOUNT", "MON_YEAR"});
    rows.add({"A1", "Ann", 10.25, QDate(2026, 1, 1)});
    rows.add({"A2", QVariant(), QVariant(), QVariant()});
    rows.flush();
    QStringList seen;
    conn().each("SELECT CODE, NAME, AMOUNT, MON_YEAR FROM tblProbe ORDER BY CODE", {}, [&](const db::RowView& r) {
        EXPECT_EQ(r.indexOf("amount"), 2);
        EXPECT_EQ(r.indexOf("missing"), -1);
        seen << r.text(0) + "|" + r.text("name") + "|" + QString::number(r.number("AMOUNT")) + "|" +
                    r.date(3).toString("yyyy-MM-dd") + "|" + (r.isNull("NAME") ? "null" : "set");
    });
    EXPECT_EQ(seen, (QStringList{"A1|Ann|10.25|2026-01-01|set", "A2||0||null"}));

    // A prepared query reads again with other values, and a read may run
    // other statements on the same connection while it goes.
    db::Statement byCode(conn(), "SELECT NAME FROM tblProbe WHERE CODE >= ? ORDER BY CODE");
    int inner = 0;
    for (const char* from : {"A1", "A2"}) {
        byCode.each({QString(from)},
                    [&](const db::RowView&) { inner += conn().scalar("SELECT COUNT(*) FROM tblProbe").toInt(); });
    }
    EXPECT_EQ(inner, 2 * 2 + 2);

    // Values stay values, whatever they hold; a question mark inside a quoted
    // text of the statement is no placeholder.
    const QString hostile = "a\\'); DELETE FROM tblProbe; --?";
    conn().execute("INSERT INTO tblProbe (CODE, NAME) VALUES ('H1', ?)", {hostile});
    QStringList found;
    conn().each("SELECT NAME FROM tblProbe WHERE CODE <> '?' AND NAME = ? AND MON_YEAR IS NULL", {hostile},
                [&](const db::RowView& r) { found << r.text(0); });
    EXPECT_EQ(found, QStringList{hostile});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe").toInt(), 3);
}

TEST_F(DbStatements, NamesInTheCodeFindTheFirstColumnOfThatNameInAnyOrder)
{
    conn().execute("INSERT INTO tblProbe (CODE, NAME, AMOUNT) VALUES ('A1', 'Ann', 5)");
    QStringList seen;
    conn().each("SELECT NAME AS X, CODE, CODE AS X, AMOUNT FROM tblProbe", {}, [&](const db::RowView& r) {
        // Out of the columns' order, in any case, twice; a second "X" is
        // never the one found.
        seen << r.text("amount") + "|" + r.text("x") + "|" + r.text("Code") + "|" + r.text("X") + "|" +
                    QString::number(r.indexOf("nothing"));
    });
    EXPECT_EQ(seen, QStringList{"5|Ann|A1|Ann|-1"});
}

// A listing read a page at a time, as a grid reads on while its user
// scrolls: between pages nothing is open, so another workstation writes at
// once, and the next page goes on after the last row shown whatever was
// written meanwhile.
TEST_F(DbStatements, APagedReadHoldsNothingBetweenPagesAndGoesOnAfterItsLastRow)
{
    for (int i = 1; i <= 9; ++i)
        conn().execute("INSERT INTO tblProbe (CODE, NAME) VALUES (?, 'first')", {QString("C%1").arg(i * 10)});
    db::PagedQuery q;
    q.columns = {"CODE", "NAME"};
    q.from = "tblProbe";
    q.key = {{"CODE"}};
    db::PagedRead reader(conn(), q);
    QStringList seen;
    const auto collect = [&](const db::RowView& r) { seen << r.text(0) + " " + r.text(1); };
    EXPECT_EQ(reader.fetch(3, collect), 3);
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(test::heldOpen(conn()), "") << "after a page";

    // Another workstation that would fail at once rather than wait.
    db::Connection other("second workstation");
    other.open(conn().settings());
    if (other.backend() == db::Backend::SQLite)
        other.execute("PRAGMA busy_timeout = 0");
    EXPECT_NO_THROW({
        db::Transaction tx(other);
        other.execute("INSERT INTO tblProbe (CODE, NAME) VALUES ('C05', 'before'), ('C35', 'after')");
        tx.commit();
    }) << "a transaction";
    EXPECT_NO_THROW(other.execute("DELETE FROM tblProbe WHERE CODE = 'C40'")) << "a statement on its own";
    EXPECT_NO_THROW(other.execute("UPDATE tblProbe SET NAME = 'changed' WHERE CODE = 'C50'"));
    other.close();

    EXPECT_EQ(reader.fetch(10, collect), 6);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.fetch(10, collect), 0);
    EXPECT_EQ(seen, (QStringList{"C10 first", "C20 first", "C30 first", "C35 after", "C50 changed", "C60 first",
                                 "C70 first", "C80 first", "C90 first"}))
        << "a row added before the last one shown is left for the next listing; one deleted ahead is not shown";
    EXPECT_EQ(test::heldOpen(conn()), "");
}

// Read in pages of any size, a listing hands over the rows the same listing
// read by one statement gives, each once: a key that ties (without regard to
// case, too), a key that is NULL, dates in the key.
TEST_F(DbStatements, APagedReadHandsEveryRowOnceInTheOrderOfTheWholeListing)
{
    struct Row {
        const char* code;
        QVariant name;
        QVariant month;
    };
    const QVariant none;
    const std::vector<Row> rows = {
        {"A1", none, QDate(2025, 5, 1)},
        {"A2", "tie", none},
        {"A3", none, none},
        {"A4", "tie", QDate(2025, 4, 1)},
        {"A5", "TIE", QDate(2025, 2, 1)},
        {"A6", "Tie", none},
        {"A7", "alone", QDate(2025, 6, 1)},
        {"A8", none, QDate(2025, 5, 1)},
        {"A9", "tie", QDate(2025, 3, 1)},
        {"B1", "zed", QDate(2025, 4, 1)},
    };
    for (const Row& r : rows)
        conn().execute("INSERT INTO tblProbe (CODE, NAME, MON_YEAR) VALUES (?, ?, ?)",
                       {QString(r.code), r.name, r.month});
    struct Case {
        const char* what;
        std::vector<db::OrderKey> key;
        const char* tiesBy;
    };
    const std::vector<Case> cases = {
        {"a key that ties and is NULL", {{"NAME", true}}, "tblProbe"},
        {"a date that ties and is NULL", {{"MON_YEAR", true}}, "tblProbe"},
        {"a nullable date, then a unique code", {{"MON_YEAR", true}, {"CODE"}}, ""},
        {"a nullable name, a nullable date, a unique code", {{"NAME", true}, {"MON_YEAR", true}, {"CODE"}}, ""},
        {"no key: the listing is one page", {}, ""},
    };
    for (const Case& c : cases) {
        db::PagedQuery q;
        q.columns = {"CODE", "NAME", "MON_YEAR"};
        q.from = "tblProbe";
        q.where = "CODE <> ?";
        q.params = {"B1"};
        q.key = c.key;
        q.tiesBy = c.tiesBy;
        QStringList whole;
        conn().each(q.sql(conn().backend()), q.params, [&](const db::RowView& r) { whole << r.text(0); });
        ASSERT_EQ(whole.size(), 9) << c.what;
        for (int page : {1, 2, 3, 4, 100}) {
            SCOPED_TRACE(std::string(c.what) + ", pages of " + std::to_string(page));
            db::PagedRead reader(conn(), q);
            QStringList seen;
            int calls = 0;
            while (!reader.atEnd() && ++calls < 50)
                reader.fetch(page, [&](const db::RowView& r) { seen << r.text(0); });
            EXPECT_EQ(seen, whole);
        }
    }
}

// Keys another program wrote, which differ from the one before them only by
// blanks at their end or by the case of a letter, date-times apart by less
// than a second (or by nothing but a millionth of one), numerics wider than a
// double holds and doubles that fifteen digits do not tell apart: each page
// starts right after the last row shown, as the database compares it, so no
// row is shown twice, none is passed over, and the reading comes to an end.
TEST_F(DbStatements, APagedReadGoesOnExactlyAfterTheLastRowShown)
{
    // Written as literals, as another program writes them: the program's own
    // writes trim the blanks and keep whole seconds.
    conn().execute(
        "INSERT INTO tblProbe (CODE, NAME) VALUES ('', 'Y'), ('  ', 'y'), ('A', 'Y'), ('A ', 'y'), "
        "('A  ', 'Y'), ('E01', 'y'), ('E01 ', 'Y'), ('E02', 'y')");
    ASSERT_EQ(count(), 8);
    db::Table places;
    places.name = "tblPlaces";
    places.columns = {db::text("CODE", 10).required(), db::dateTime("AT"), db::decimal("QTY", 38, 20),
                      db::real("RATE")};
    db::Schema schema;
    schema.add(places);
    db::createMissing(conn(), schema);
    // SQLite keeps the date-times as the text written, and the numerics as
    // doubles (0.1 and 0.10000000000000001 are one double there, and tie).
    conn().execute(
        "INSERT INTO tblPlaces (CODE, AT, QTY, RATE) VALUES "
        "('P1', '2026-03-31 23:59:59.999999', 0.1, 0.3), "
        "('P2', '2026-03-31 23:59:59.999998', 0.10000000000000001, 0.30000000000000004), "
        "('P3', '2026-03-31 23:59:59', 0.10000000000000002, 0.30000000000000004), "
        "('P4', '2026-03-31 23:59:59.5', 12345678901234567.89, 0.1), "
        "('P5', '2026-04-01 00:00:00.000001', 12345678901234567.88, 1.7976931348623157e308), "
        "('P6', NULL, NULL, NULL), "
        "('P7', '2026-03-31 23:59:59.999999', 0.1, 0.3), "
        "('P8', '2026-04-01 00:00:00', 12345678901234567.9, 0.30000000000000004)");
    struct Case {
        const char* what;
        const char* from;
        std::vector<db::OrderKey> key;
        const char* tiesBy;
    };
    const std::vector<Case> cases = {
        {"codes with blanks at their end", "tblProbe", {{"CODE"}}, ""},
        {"names alike but for their case", "tblProbe", {{"NAME", true}}, "tblProbe"},
        {"date-times apart by less than a second", "tblPlaces", {{"AT", true}}, "tblPlaces"},
        {"numerics past a double's digits", "tblPlaces", {{"QTY", true}}, "tblPlaces"},
        {"doubles alike to fifteen digits", "tblPlaces", {{"RATE", true}}, "tblPlaces"},
        {"a date-time, a double, a numeric, a code",
         "tblPlaces",
         {{"AT", true}, {"RATE", true}, {"QTY", true}, {"CODE"}},
         ""},
    };
    for (const Case& c : cases) {
        db::PagedQuery q;
        q.columns = {"CODE"};
        q.from = c.from;
        q.key = c.key;
        q.tiesBy = c.tiesBy;
        QStringList whole;
        conn().each(q.sql(conn().backend()), {}, [&](const db::RowView& r) { whole << "[" + r.text(0) + "]"; });
        ASSERT_EQ(whole.size(), 8) << c.what;
        for (int page : {1, 2, 3, 7}) {
            SCOPED_TRACE(std::string(c.what) + ", pages of " + std::to_string(page));
            db::PagedRead reader(conn(), q);
            QStringList seen;
            int calls = 0;
            while (!reader.atEnd() && ++calls < 50)
                reader.fetch(page, [&](const db::RowView& r) { seen << "[" + r.text(0) + "]"; });
            EXPECT_LT(calls, 50) << "the reading comes to its end";
            EXPECT_EQ(seen.join(" ").toStdString(), whole.join(" ").toStdString());
        }
    }

    // A distinct listing of names alike but for their case is one row, read
    // in pages as at once.
    db::PagedQuery names;
    names.columns = {"NAME"};
    names.distinct = true;
    names.from = "tblProbe";
    names.key = {{"NAME", true}};
    for (int page : {1, 10}) {
        db::PagedRead reader(conn(), names);
        int rows = 0;
        for (int calls = 0; !reader.atEnd() && calls < 10; ++calls)
            rows += reader.fetch(page, [](const db::RowView&) {});
        EXPECT_EQ(rows, 1) << "pages of " << page;
    }
}

// Bulk rows travel as COPY text on PostgreSQL and through the engine's own
// statement on SQLite: every awkward value comes back as it went, trailing
// blanks trimmed as every bound text is.
TEST_F(DbStatements, BulkWritesRoundTripAwkwardValues)
{
    db::Table t;
    t.name = "tblCopyProbe";
    t.columns = {db::text("CODE", 10).required(), db::text("NOTE", 200), db::decimal("AMOUNT", 10, 2),
                 db::date("MON_YEAR"), db::integer("PIECES")};
    t.primaryKey = {"CODE"};
    db::Schema schema;
    schema.add(t);
    db::createMissing(conn(), schema);
    struct Case {
        const char* code;
        QVariant note, amount, month, pieces;
        QString noteBack;  // as read: NULL reads as ""
        double amountBack;
        QString monthBack;
    };
    const QVariant none;
    const Case cases[] = {
        {"Q1", "O'Brien said \"no\"", 1.5, QDate(2026, 1, 31), 3, "O'Brien said \"no\"", 1.5, "2026-01-31"},
        {"B1", "C:\\pay\\new\\N \\.", none, none, none, "C:\\pay\\new\\N \\.", 0, ""},
        {"T1", "a\tb\nc\rd", 12.34, QDate(2024, 2, 29), 15000000.0, "a\tb\nc\rd", 12.34, "2024-02-29"},
        {"D1", QString::fromUtf8("वेतन पर्ची   "), -0.5, QDate(2000, 1, 1), 0, QString::fromUtf8("वेतन पर्ची"), -0.5,
         "2000-01-01"},
        {"N1", "\\N", 0.0, none, -7, "\\N", 0, ""},
        // A null text is NULL, an empty one is empty.
        {"N2", QVariant(QString()), 1, none, none, "", 1, ""},
        {"E1", "", 99999999.99, none, none, "", 99999999.99, ""},
    };
    {
        db::Transaction tx(conn());
        db::BulkInsert rows(conn(), "tblCopyProbe", {"CODE", "NOTE", "AMOUNT", "MON_YEAR", "PIECES"});
        for (const Case& c : cases)
            rows.add({c.code, c.note, c.amount, c.month, c.pieces});
        rows.flush();
        tx.commit();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto r =
            conn().queryRow("SELECT NOTE, AMOUNT, MON_YEAR, PIECES FROM tblCopyProbe WHERE CODE = ?", {c.code});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text("NOTE"), c.noteBack);
        EXPECT_EQ(r->isNull("NOTE"), c.note.isNull() || c.note.toString().isNull());
        EXPECT_DOUBLE_EQ(r->number("AMOUNT"), c.amountBack);
        EXPECT_EQ(r->isNull("AMOUNT"), c.amount.isNull());
        EXPECT_EQ(r->date("MON_YEAR").isValid() ? r->date("MON_YEAR").toString("yyyy-MM-dd") : QString(), c.monthBack);
        EXPECT_EQ(r->isNull("PIECES"), c.pieces.isNull());
        EXPECT_EQ(r->integer("PIECES"), c.pieces.toInt());
    }

    if (conn().backend() == db::Backend::PostgreSQL) {
        // The server refuses a date that does not exist: its message, with
        // the code of the row it stopped at, and nothing of the transaction
        // stays.
        db::Transaction tx(conn());
        db::BulkInsert rows(conn(), "tblCopyProbe", {"CODE", "MON_YEAR"});
        rows.add({"L1", "2026-02-28"});
        rows.add({"L2", "2026-02-30"});
        try {
            rows.flush();
            ADD_FAILURE() << "the date was written";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().contains("out of range")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("L2")) << e.text().toStdString();
        }
    }
    EXPECT_FALSE(conn().exists("SELECT 1 FROM tblCopyProbe WHERE CODE IN ('L1', 'L2')"));
}

// Writes through the engine's own statement and through COPY belong to the
// connection's transaction: a rollback undoes them with the rest.
TEST_F(DbStatements, BulkAndPreparedWritesRollBackWithTheTransaction)
{
    conn().execute("INSERT INTO tblProbe (CODE, NAME) VALUES ('K0', 'kept')");
    {
        db::Transaction tx(conn());
        db::Statement insert(conn(), "INSERT INTO tblProbe (CODE, NAME) VALUES (?, ?)");
        insert.execute({"P1", "prepared"});
        db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME"});
        for (int i = 0; i < 300; ++i)
            rows.add({QString("B%1").arg(i), "bulk"});
        rows.flush();
        db::Statement update(conn(), "UPDATE tblProbe SET NAME = ? WHERE CODE = ?");
        EXPECT_EQ(update.execute({"changed", "K0"}), 1);
        EXPECT_EQ(count(), 302);
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(conn().scalar("SELECT NAME FROM tblProbe").toString(), "kept");
}

// A text column's NULL read from a row and written back, as a run copies a
// register's or a master's values into its own rows, is written as the empty
// text, while a text that was never given stays NULL; amounts beside it keep
// their values. Both a bulk write and a prepared one.
TEST_F(DbStatements, ATextReadAsNullIsWrittenBackEmpty)
{
    conn().execute("INSERT INTO tblProbe (CODE, NAME, AMOUNT) VALUES ('R0', NULL, 2.5)");
    QVariant readName, readAmount;
    conn().each("SELECT NAME, AMOUNT FROM tblProbe WHERE CODE = 'R0'", {}, [&](const db::RowView& r) {
        readName = r.value(0);
        readAmount = r.value(1);
    });
    ASSERT_TRUE(readName.isNull());
    {
        db::Transaction tx(conn());
        db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME", "AMOUNT"});
        rows.add({"R1", readName, readAmount});
        db::Params moved{"R2", readName, readAmount};
        rows.add(std::move(moved));
        rows.add({"R3", QVariant(), readAmount});
        rows.flush();
        db::Statement insert(conn(), "INSERT INTO tblProbe (CODE, NAME, AMOUNT) VALUES (?, ?, ?)");
        insert.execute({"R4", readName, readAmount});
        tx.commit();
    }
    struct Expected {
        const char* code;
        bool nameNull;
    };
    for (const Expected& e :
         {Expected{"R1", false}, Expected{"R2", false}, Expected{"R3", true}, Expected{"R4", false}}) {
        SCOPED_TRACE(e.code);
        const auto r = conn().queryRow("SELECT NAME, AMOUNT FROM tblProbe WHERE CODE = ?", {e.code});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->isNull("NAME"), e.nameNull);
        EXPECT_EQ(r->text("NAME"), "");
        EXPECT_DOUBLE_EQ(r->number("AMOUNT"), 2.5);
    }
}

// Many rows updated by key under one shared condition (through a staging
// table and one UPDATE per batch on PostgreSQL): keys match as codes match,
// rows outside the condition keep their values, NULL is written as NULL,
// and a batch boundary loses nothing.
TEST_F(DbStatements, BulkUpdateChangesExactlyTheKeyedRowsInTheCondition)
{
    const int n = db::BulkUpdate::kRows + 3;
    {
        db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME", "AMOUNT", "MON_YEAR"});
        for (int i = 0; i < n; ++i)
            rows.add({QString("C%1").arg(i), QString("old %1").arg(i), 1, QDate(2026, 6, 1)});
        rows.add({"JULY", "old", 1, QDate(2026, 7, 1)});
        rows.flush();
    }
    {
        db::Transaction tx(conn());
        db::BulkUpdate update(conn(), "tblProbe", {"NAME", "AMOUNT"}, {"CODE"},
                              db::Fragment{"MON_YEAR >= ? AND MON_YEAR < ?", {QDate(2026, 6, 1), QDate(2026, 7, 1)}},
                              {"MON_YEAR"});
        for (int i = 0; i < n; ++i)
            update.add({QString("new %1").arg(i), i * 0.5, QString("c%1").arg(i)});
        update.add({"new", 9, "JULY"});
        update.add({QVariant(), QVariant(), "NOBODY"});
        update.flush();
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe WHERE NAME LIKE 'new %'").toInt(), n);
    for (int i : {0, db::BulkUpdate::kRows - 1, db::BulkUpdate::kRows, n - 1}) {
        const auto r = conn().queryRow("SELECT NAME, AMOUNT FROM tblProbe WHERE CODE = ?", {QString("C%1").arg(i)});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text("NAME"), QString("new %1").arg(i));
        EXPECT_DOUBLE_EQ(r->number("AMOUNT"), i * 0.5);
    }
    EXPECT_EQ(scalar("SELECT NAME FROM tblProbe WHERE CODE = 'JULY'").toString(), "old")
        << "outside the shared condition";

    // NULL goes in as NULL; a rollback undoes the batch.
    {
        db::Transaction tx(conn());
        db::BulkUpdate update(conn(), "tblProbe", {"NAME"}, {"CODE"}, db::Fragment::all(), {});
        update.add({QVariant(), "C1"});
        update.flush();
        EXPECT_TRUE(conn().exists("SELECT 1 FROM tblProbe WHERE CODE = 'C1' AND NAME IS NULL"));
    }
    EXPECT_EQ(scalar("SELECT NAME FROM tblProbe WHERE CODE = 'C1'").toString(), "new 1");
}

// The month's rows are often written a moment before they are updated, in
// the same transaction, while the server's figures for the table still
// describe the month as empty. Planned on those, the staged join compares
// every staged row with every row of the month: minutes per batch at a
// hundred thousand employees. The update brings the figures up to date first.
TEST_F(DbStatements, BulkUpdatePlansForTheRowsTheMonthHoldsNow)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite plans without the server's figures";
    const int n = 3000;
    monthRows("M", "May ", QDate(2026, 5, 1), n);
    // The figures as the server's own analysis left them: no June at all.
    conn().execute("ANALYZE tblProbe");
    auto juneEstimate = [this] {
        const QString plan = scalar(
                                 "EXPLAIN SELECT * FROM tblProbe WHERE MON_YEAR >= '2026-06-01' AND "
                                 "MON_YEAR < '2026-07-01'")
                                 .toString();
        const QRegularExpressionMatch m = QRegularExpression("rows=(\\d+)").match(plan);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    db::Transaction tx(conn());
    monthRows("J", "June ", QDate(2026, 6, 1), n);
    ASSERT_LT(juneEstimate(), 10) << "the stale figures this test is about";
    updateJune(n);
    EXPECT_GT(juneEstimate(), n / 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe WHERE AMOUNT = 2").toInt(), n);
}

// Another workstation's run may be refreshing the same figures, holding
// them until it commits. Waiting for it could close a circle (each run
// holding a table whose figures the other wants); the update neither waits
// nor plans on the stale figures: it joins without nested loops, for that
// statement alone.
TEST_F(DbStatements, BulkUpdateNeverWaitsForFiguresAnotherSessionHolds)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps no figures to wait for";
    const int n = 3000;
    monthRows("M", "May ", QDate(2026, 5, 1), n);
    conn().execute("ANALYZE tblProbe");
    // Each statement that writes the table notes how it was planned.
    conn().execute("CREATE TABLE probe_plans (NESTLOOP TEXT)");
    conn().execute(
        "CREATE FUNCTION note_plan() RETURNS trigger AS $$ BEGIN INSERT INTO probe_plans VALUES "
        "(current_setting('enable_nestloop')); RETURN NULL; END $$ LANGUAGE plpgsql");
    conn().execute("CREATE TRIGGER note_plan AFTER UPDATE ON tblProbe FOR EACH STATEMENT EXECUTE FUNCTION note_plan()");

    db::Connection other("other workstation");
    other.open(conn().settings());
    db::Transaction theirs(other);
    other.execute("ANALYZE tblProbe");
    // Bounds a wait the update must not make at all.
    conn().execute("SET lock_timeout = '60s'");

    db::Transaction tx(conn());
    monthRows("J", "June ", QDate(2026, 6, 1), n);
    updateJune(n);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProbe WHERE AMOUNT = 2").toInt(), n);
    QStringList plans;
    for (const db::Row& r : conn().query("SELECT NESTLOOP FROM probe_plans"))
        plans << r.text(0);
    EXPECT_EQ(plans, QStringList{"off"});
    EXPECT_EQ(scalar("SELECT current_setting('enable_nestloop')").toString(), "on") << "for that statement alone";
    tx.commit();
    theirs.commit();
}

TEST_F(DbStatements, BulkInsertWritesEveryRowInFullAndPartialStatements)
{
    db::Transaction tx(conn());
    db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME", "AMOUNT"});
    ASSERT_GT(rows.rowsPerStatement(), 1);
    const int n = rows.rowsPerStatement() * 2 + 7;  // two full statements and a remainder
    double total = 0;
    for (int i = 0; i < n; ++i) {
        rows.add({QString("B%1").arg(i, 5, 10, QChar('0')), QString("N%1").arg(i), i + 0.25});
        total += i + 0.25;
    }
    rows.flush();
    tx.commit();
    EXPECT_EQ(rows.written(), n);
    EXPECT_EQ(count(), n);
    EXPECT_NEAR(scalar("SELECT SUM(AMOUNT) FROM tblProbe").toDouble(), total, 1e-6);
    EXPECT_THROW(rows.add({"only one value"}), db::Error);
}

// Short texts and dates are bound from room the statement keeps for each
// placeholder: every row of a many-row statement, the remainder and a
// statement run again keep their own values, on both sides of the room's
// size (16 characters).
TEST_F(DbStatements, ShortTextsAndDatesKeepTheirOwnValuesInEveryRow)
{
    const QStringList names = {"N", "fifteen chars.!", "sixteen chars..!", "seventeen chars..", "  padded  "};
    auto nameOf = [&](int i) { return names[i % names.size()] + QString::number(i % 7); };
    auto monthOf = [](int i) { return QDate(2020, 1, 1).addDays(i); };
    db::Transaction tx(conn());
    db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME", "AMOUNT", "MON_YEAR"});
    const int n = rows.rowsPerStatement() * 2 + 3;
    for (int i = 0; i < n; ++i)
        rows.add({QString("S%1").arg(i, 5, 10, QChar('0')), nameOf(i), i, monthOf(i)});
    rows.flush();
    db::Statement again(conn(), "UPDATE tblProbe SET NAME = ?, MON_YEAR = ? WHERE CODE = ?");
    for (int i = 0; i < 3; ++i)
        again.execute({QString("again %1").arg(i), monthOf(1000 + i), QString("S%1").arg(i, 5, 10, QChar('0'))});
    tx.commit();
    int seen = 0;
    conn().each("SELECT CODE, NAME, MON_YEAR FROM tblProbe ORDER BY CODE", {}, [&](const db::RowView& r) {
        const int i = r.text(0).mid(1).toInt();
        SCOPED_TRACE(r.text(0).toStdString());
        EXPECT_EQ(r.text(1), i < 3 ? QString("again %1").arg(i) : nameOf(i));
        EXPECT_EQ(r.date(2), i < 3 ? monthOf(1000 + i) : monthOf(i));
        ++seen;
    });
    EXPECT_EQ(seen, n);
}

TEST_F(DbStatements, FragmentsComposeAndKeepTheirValuesBound)
{
    db::BulkInsert rows(conn(), "tblProbe", {"CODE", "NAME"});
    for (const char* c : {"C1", "C2", "C3", "O'K"})
        rows.add({QString(c), QString("n")});
    rows.flush();
    auto codes = [&](const db::Fragment& f) {
        QStringList out;
        conn().each("SELECT CODE FROM tblProbe WHERE " + f.sql + " ORDER BY CODE", f.params,
                    [&](const db::RowView& r) { out << r.text(0); });
        return out;
    };
    const struct {
        db::Fragment f;
        QStringList expected;
    } cases[] = {
        {db::Fragment::all(), {"C1", "C2", "C3", "O'K"}},
        {db::Fragment::none(), {}},
        {db::Fragment::in("CODE", QStringList{}), {}},
        {db::Fragment::in("CODE", QStringList{"c1", "O'K"}), {"C1", "O'K"}},
        {db::Fragment::in("CODE", QStringList{"C1", "C2"}) && db::Fragment::eq("CODE", "C2"), {"C2"}},
        {db::Fragment::eq("CODE", "C1") || db::Fragment::eq("CODE", "C3"), {"C1", "C3"}},
        {!db::Fragment::in("CODE", QStringList{"C1", "C2"}), {"C3", "O'K"}},
        {db::Fragment::all() && db::Fragment::none(), {}},
        {db::Fragment::none() || db::Fragment::eq("CODE", "C2"), {"C2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(c.f), c.expected) << c.f.sql.toStdString();
}

// Days another program wrote, some with a time of day, as SQL literals: every
// comparison of a stored day with a day takes the whole day, on a date column
// and on a date-time column alike, and a real time of day stays in its day.
TEST_F(DbStatements, EveryComparisonWithADayTakesTheWholeDayWhateverTimeItHolds)
{
    db::Table t;
    t.name = "tblDays";
    t.columns = {db::text("CODE", 10).required(), db::date("DAY"), db::dateTime("AT")};
    t.primaryKey = {"CODE"};
    db::Schema schema;
    schema.add(t);
    db::createMissing(conn(), schema);
    test::writeElsewhere(conn(), {"INSERT INTO tblDays (CODE, DAY, AT) VALUES "
                                  "('2 plain', '2021-03-02', '2021-03-02'), "
                                  "('3 plain', '2021-03-03', '2021-03-03'), "
                                  "('3 midnight', '2021-03-03 00:00:00', '2021-03-03 00:00:00'), "
                                  "('3 evening', '2021-03-03', '2021-03-03 17:30:00'), "
                                  "('4 plain', '2021-03-04', '2021-03-04')"});
    const QDate second(2021, 3, 2), third(2021, 3, 3);
    const struct {
        const char* name;
        db::Fragment (*condition)(const QString& column, const QDate& first, const QDate& last);
        QStringList expected;
    } cases[] = {
        {"from the 2nd to the 3rd",
         [](const QString& c, const QDate& a, const QDate& b) { return db::Fragment::inDays(c, a, b); },
         {"2 plain", "3 evening", "3 midnight", "3 plain"}},
        {"on the 3rd",
         [](const QString& c, const QDate&, const QDate& b) { return db::Fragment::onDay(c, b); },
         {"3 evening", "3 midnight", "3 plain"}},
        {"on or before the 3rd",
         [](const QString& c, const QDate&, const QDate& b) { return db::Fragment::untilDay(c, b); },
         {"2 plain", "3 evening", "3 midnight", "3 plain"}},
        {"after the 2nd",
         [](const QString& c, const QDate& a, const QDate&) { return db::Fragment::afterDay(c, a); },
         {"3 evening", "3 midnight", "3 plain", "4 plain"}},
        {"after the 3rd",
         [](const QString& c, const QDate&, const QDate& b) { return db::Fragment::afterDay(c, b); },
         {"4 plain"}},
    };
    for (const auto& c : cases)
        for (const char* column : {"DAY", "AT"}) {
            SCOPED_TRACE(std::string(c.name) + " by " + column);
            const db::Fragment f = c.condition(column, second, third);
            QStringList found;
            conn().each("SELECT CODE FROM tblDays WHERE " + f.sql + " ORDER BY CODE", f.params,
                        [&](const db::RowView& r) { found << r.text(0); });
            EXPECT_EQ(found.join(" | ").toStdString(), c.expected.join(" | ").toStdString());
        }
}

TEST_F(DbStatements, AnInnerScopeThatDoesNotCommitFailsTheOuterOne)
{
    try {
        db::Transaction outer(conn());
        conn().execute("INSERT INTO tblProbe (CODE) VALUES ('O1')");
        try {
            db::Transaction inner(conn());
            conn().execute("INSERT INTO tblProbe (CODE) VALUES ('I1')");
            throw std::runtime_error("a step failed");
        } catch (const std::runtime_error&) {
            // caught by a careless caller, who then commits
        }
        EXPECT_THROW(outer.commit(), db::Error);
    } catch (const db::Error&) {
        ADD_FAILURE() << "the failure must come from commit()";
    }
    EXPECT_EQ(count(), 0) << "neither row was written";

    // The connection is usable again afterwards.
    db::Transaction again(conn());
    conn().execute("INSERT INTO tblProbe (CODE) VALUES ('A1')");
    again.commit();
    EXPECT_EQ(count(), 1);
}

TEST_F(DbStatements, SchemaDeclaresIndexesAndRefusesATableDeclaredTwice)
{
    conn().execute("INSERT INTO tblProbe (CODE, NAME, MON_YEAR) VALUES ('U1', 'n', '2026-01-01')");
    EXPECT_THROW(conn().execute("INSERT INTO tblProbe (CODE, NAME, MON_YEAR) VALUES ('U2', 'N', '2026-01-01')"),
                 db::Error)
        << "the unique index holds without regard to case";

    db::Schema schema;
    db::Table t;
    t.name = "tblTwice";
    t.columns = {db::text("A")};
    schema.add(t);
    t.name = "TBLTWICE";
    EXPECT_THROW(schema.add(t), std::logic_error);
    schema.extend("tblTwice", {db::text("B")}, {{"ix_twice_b", {"B"}, false}});
    EXPECT_EQ(schema.find("tbltwice")->columns.size(), 2u);
    EXPECT_THROW(schema.extend("tblTwice", {db::text("b")}), std::logic_error);
    EXPECT_THROW(schema.extend("tblNone", {db::text("b")}), std::logic_error);

    // An index declared later is added to the existing table.
    db::Table later;
    later.name = "tblProbe";
    later.columns = {db::text("CODE", 10).required(), db::text("NAME", 50), db::decimal("AMOUNT", 10, 2),
                     db::date("MON_YEAR")};
    later.indexes = {{"ux_probe_amount", {"CODE", "AMOUNT"}, true}};
    db::Schema widened;
    widened.add(later);
    db::createMissing(conn(), widened);
    const QString indexQuery = conn().backend() == db::Backend::SQLite
                                   ? "SELECT name FROM sqlite_master WHERE type = 'index' AND lower(name) = ?"
                                   : "SELECT indexname FROM pg_indexes WHERE indexname = ?";
    EXPECT_TRUE(conn().exists(indexQuery, {"ux_probe_amount"}));
    EXPECT_EQ(db::storedSchemaVersion(conn()), db::kSchemaVersion) << "the attach records the version";
}

}  // namespace
