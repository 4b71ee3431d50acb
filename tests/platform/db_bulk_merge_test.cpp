// Rows made equal to given rows by their key, and rows removed by key, in
// bulk: through COPY and one statement per batch on PostgreSQL, through one
// prepared statement elsewhere, on the run's back end.
#include "platform/db/bulk_merge.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "support/program_test.h"

#include <QRegularExpression>

namespace {

class BulkMerge : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "tblMergeProbe";
        t.columns = {db::text("CODE", 10).required(), db::text("NAME", 20), db::decimal("AMOUNT", 10, 2),
                     db::blob("PHOTO"), db::text("NOTE", 20).withDefault("none")};
        t.primaryKey = {"CODE"};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
        conn().execute(
            "INSERT INTO tblMergeProbe (CODE, NAME, NOTE) VALUES ('k1', 'old', 'kept'), ('K2', 'old', "
            "'kept'), ('K3', 'gone', 'kept')");
    }

    // Every row, in code order, as "CODE|NAME|AMOUNT|PHOTO as hex|NOTE".
    QStringList rows()
    {
        QStringList out;
        conn().each("SELECT CODE, NAME, AMOUNT, PHOTO, NOTE FROM tblMergeProbe ORDER BY CODE", {},
                    [&](const db::RowView& r) {
                        out << QStringList{r.text(0), r.text(1), r.isNull(2) ? "null" : QString::number(r.number(2)),
                                           r.isNull(3) ? "null" : r.value(3).toByteArray().toHex(), r.text(4)}
                                   .join('|');
                    });
        return out;
    }

    // The server's reason for refusing 123456789.0 in the row of `key`: the
    // table the row was going to and the key, but not the figure, which the
    // server quotes with the line it stopped at.
    static void expectRefusal(const db::Error& e, const char* key)
    {
        const std::string text = e.text().toStdString();
        EXPECT_TRUE(e.text().contains("overflow")) << text;
        EXPECT_TRUE(e.text().contains("tblMergeProbe", Qt::CaseInsensitive)) << text;
        EXPECT_TRUE(e.text().contains(QString(" CODE ") + key)) << text;
        EXPECT_FALSE(e.text().contains("123456789")) << text;
    }
};

TEST_F(BulkMerge, RowsAreWrittenOverOrAddedByKeyAndRemovedByKey)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    const QString awkward = QString::fromUtf8("a\tb\\N\n'वेतन\"");
    const int many = db::BulkUpsert::kRows + 2;  // across a batch boundary
    {
        db::Transaction tx(conn());
        db::BulkUpsert write(conn(), "tblMergeProbe", {"NAME", "CODE", "AMOUNT", "PHOTO"}, "CODE");
        // The key's spelling of the rows given wins; NOTE, not written, stays.
        write.add({"new", "K1", 1.5, bytes});
        write.add({"first", "K2", 2, QVariant()});
        write.add({awkward, "N1", QVariant(), QByteArray()});
        // Given again in the same batch: the later row wins.
        write.add({"second", "k2", 3, QVariant()});
        for (int i = 0; i < many; ++i)
            write.add({"bulk", QString("B%1").arg(i, 5, 10, QChar('0')), i, QVariant()});
        write.flush();
        db::deleteByKeys(conn(), "tblMergeProbe", "CODE", {"k3", "b00001", "NOT THERE"});
        tx.commit();
    }
    const QStringList all = rows();
    ASSERT_EQ(all.size(), many - 1 + 3);
    EXPECT_EQ(all.filter(QRegularExpression("^(K|k|N)")),
              (QStringList{"K1|new|1.5|" + bytes.toHex() + "|kept", "k2|second|3|null|kept",
                           "N1|" + awkward + "|null|null|none"}));
    EXPECT_TRUE(all.contains("B00000|bulk|0|null|none"));
    EXPECT_FALSE(all.contains("B00001|bulk|1|null|none"));
    EXPECT_TRUE(all.contains(QString("B%1|bulk|%2|null|none").arg(many - 1, 5, 10, QChar('0')).arg(many - 1)));
}

// Nothing of an unfinished transaction stays, and a value the server refuses
// names the table it was going to and the row's key, never the staging table
// nor the refused figure (the probe table is not among the program's declared
// tables, so the amount reaches the server unfitted).
TEST_F(BulkMerge, BulkWritesBelongToTheTransactionAndARefusalNamesTableAndKey)
{
    const QStringList before = rows();
    {
        db::Transaction tx(conn());
        db::BulkUpsert write(conn(), "tblMergeProbe", {"CODE", "NAME"}, "CODE");
        write.add({"K1", "changed"});
        write.add({"N1", "added"});
        write.flush();
        db::deleteByKeys(conn(), "tblMergeProbe", "CODE", {"K2"});
        EXPECT_EQ(rows().size(), 3);
    }
    EXPECT_EQ(rows(), before);

    if (conn().backend() != db::Backend::PostgreSQL)
        return;
    {
        db::Transaction tx(conn());
        db::BulkUpsert write(conn(), "tblMergeProbe", {"AMOUNT", "CODE"}, "CODE");
        write.add({99999999.99, "N1"});
        write.add({123456789.0, "N2"});  // more digits than the column holds
        try {
            write.flush();
            ADD_FAILURE() << "the amount was written";
        } catch (const db::Error& e) {
            expectRefusal(e, "N2");
            EXPECT_FALSE(e.text().contains("payroll_bulk_merge")) << e.text().toStdString();
        }
    }
    // Rows updated by key stage the same way and are refused the same way.
    db::Transaction tx(conn());
    db::BulkUpdate update(conn(), "tblMergeProbe", {"AMOUNT"}, {"CODE"}, db::Fragment::all(), {});
    update.add({99999999.99, "K1"});
    update.add({123456789.0, "K2"});
    try {
        update.flush();
        ADD_FAILURE() << "the amount was written";
    } catch (const db::Error& e) {
        expectRefusal(e, "K2");
        EXPECT_FALSE(e.text().contains("payroll_bulk_update")) << e.text().toStdString();
    }
}

}  // namespace
