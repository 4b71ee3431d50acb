// Every list the master browser offers, longer than a page, holds the rows
// that one plain SELECT of the same listing gives, each once and in the same
// order, to its end: read by pages of any size, scrolled through a screenful
// at a time, and reached at once by Ctrl+End. The rows are written as another
// program may write them: keys that differ from the one before them only by a
// blank at their end, one-letter flags that differ only in their case, empty
// values now and then, date-times apart by a millionth of a second, dates
// with a time of day, doubles that their shortest text alone tells apart.
#include "masters_fixture.h"

#include "masters/browse_kinds.h"
#include "platform/db/paged_read.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"

#include <QTableView>
#include <QTest>
#include <cmath>

namespace {

class ListPaging : public test::MastersTest {
protected:
    // The value of a column in row `i` (from 1). Rows come in pairs whose
    // texts differ only by a blank at their end; numbers tell every row apart.
    static QVariant value(const db::Table& t, const db::Column& c, int i)
    {
        const int pair = (i + 1) / 2;
        const bool blank = i % 2 == 0;
        const bool keyed = t.primaryKey.contains(c.name, Qt::CaseInsensitive);
        // Codes join the lists' tables to each other: they are never empty.
        const bool code = c.name.endsWith("CODE", Qt::CaseInsensitive);
        if (!keyed && !code && !c.notNull && i % 7 == 0)
            return QVariant();
        switch (c.type) {
            case db::Type::Text: {
                if (t.name.compare("tblSetup", Qt::CaseInsensitive) == 0 &&
                    c.name.compare("SETUPID", Qt::CaseInsensitive) == 0)
                    return QString::number(pair);  // versions saved twice under one number
                if (c.size == 1 && keyed)
                    return QString::number(i, 36).toUpper();  // a formula's letter
                if (c.size == 1)
                    return QString(i % 2 ? "Y" : "y");
                QString text = QString("K%1").arg(pair, 4, 10, QChar('0'));
                // A short code in capitals and digits, base 36, so that a
                // three-letter code still tells 300 rows apart.
                if (c.size > 0 && text.size() + 1 > c.size)
                    text = QString::number(pair, 36).toUpper().rightJustified(c.size - 1, QChar('0')).right(c.size - 1);
                return db::exactText(blank ? text + " " : text);
            }
            // As text, the way another program writes them: the program's own
            // writes keep whole seconds. A pair falls on one day (on one
            // second), a date with a time of day or a millionth apart.
            case db::Type::Date: {
                const QString day = QDate(2001, 1, 1).addDays(pair).toString("yyyy-MM-dd");
                return blank ? day + " 00:00:00.000" : day;
            }
            case db::Type::DateTime:
                return QDate(2001, 1, 1).addDays(pair).toString("yyyy-MM-dd") +
                       (blank ? " 09:00:00.500001" : " 09:00:00.5");
            case db::Type::Real:
                return i / 3.0;
            case db::Type::Blob:
                return QVariant();
            case db::Type::Decimal:
                return i % int(std::pow(10, c.size - c.scale));
            default:
                return i;
        }
    }

    // Every table of a kind holds `rows` rows, keyed alike so that the list's
    // joins find each other's rows. The user list keeps the logged-in user.
    void fill(const masters::BrowseKind& k, int rows)
    {
        db::Transaction tx(conn());
        for (const QString& name : k.tables) {
            const db::Table* t = db::Schema::instance().find(name);
            ASSERT_NE(t, nullptr) << name.toStdString();
            if (t->name.compare("tblUser", Qt::CaseInsensitive) != 0)
                conn().execute("DELETE FROM " + t->name);
            QStringList columns;
            for (const db::Column& c : t->columns)
                if (c.type != db::Type::Blob)
                    columns << c.name;
            // A short key holds so many rows at the most: a letter 35, a
            // letter and a blank after it 72.
            int room = rows;
            for (const QString& key : t->primaryKey) {
                const db::Column* c = t->column(key);
                if (c->type == db::Type::Text && c->size == 1)
                    room = std::min(room, 35);
                else if (c->type == db::Type::Text && c->size == 2)
                    room = std::min(room, 72);
            }
            db::BulkInsert insert(conn(), t->name, columns);
            for (int i = 1; i <= room; ++i) {
                db::Params values;
                for (const db::Column& c : t->columns)
                    if (c.type != db::Type::Blob)
                        values << value(*t, c, i);
                insert.add(values);
            }
            insert.flush();
        }
        tx.commit();
    }

    // Each row's shown texts, joined.
    static QString joined(const QStringList& cells) { return "[" + cells.join("|") + "]"; }

    // The listing as one plain SELECT reads it.
    QStringList plain(const masters::ListQuery& q)
    {
        const db::PagedQuery p = q.paged();
        QStringList rows;
        conn().each(p.sql(conn().backend()), p.params, [&](const db::RowView& r) {
            QStringList cells;
            for (int c = 0; c < int(q.columns.size()); ++c)
                cells << masters::displayText(r.value(c), q.columns[size_t(c)]);
            rows << joined(cells);
        });
        return rows;
    }

    // The listing read by pages of `page` rows.
    QStringList paged(const masters::ListQuery& q, int page, int atMost)
    {
        db::PagedRead reader(conn(), q.paged());
        QStringList rows;
        for (int calls = 0; !reader.atEnd() && calls < atMost; ++calls)
            reader.fetch(page, [&](const db::RowView& r) {
                QStringList cells;
                for (int c = 0; c < int(q.columns.size()); ++c)
                    cells << masters::displayText(r.value(c), q.columns[size_t(c)]);
                rows << joined(cells);
            });
        return rows;
    }

    static QStringList shown(masters::frmBrowse* b)
    {
        QStringList rows;
        for (int r = 0; r < b->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < b->DcBrowse->columnCount(); ++c)
                cells << b->DcBrowse->readText(r, c);
            rows << joined(cells);
        }
        return rows;
    }

    // The rows of the browser's screenful page.
    static int screenful()
    {
        masters::frmBrowse probe(1);
        return probe.pageRows();
    }

    void checkEveryKind(int rowsOverAPage)
    {
        const int page = screenful();
        const int rows = rowsOverAPage > 0 ? rowsOverAPage : page + 1;
        for (int kind = 1; kind <= 40; ++kind) {
            const masters::BrowseKind* k = masters::browseKind(kind);
            if (!k || !masters::kindBuilt(*k))
                continue;
            SCOPED_TRACE("list " + std::to_string(kind) + " (" + k->caption.trimmed().toStdString() + "), " +
                         std::to_string(rows) + " rows");
            fill(*k, rows);
            const std::optional<masters::ListQuery> q = masters::listQuery(conn(), *k);
            ASSERT_TRUE(q.has_value());
            const QStringList whole = plain(*q);
            ASSERT_GT(whole.size(), page) << "more rows than a page";

            for (int size : {1, 7, page})
                EXPECT_EQ(paged(*q, size, 2 * rows + 5), whole) << "pages of " << size;

            // Scrolled a screenful at a time to the last row.
            browse(kind, [&](masters::frmBrowse* b) {
                b->show();
                EXPECT_LT(b->readRows(), whole.size()) << "the first page alone is read on opening";
                EXPECT_EQ(b->rowCount(), whole.size()) << "the grid knows the whole length";
                QTableView* grid = b->GrdBrowse;
                grid->setFocus();
                for (int press = 0; press < 2 * rows && b->currentRow() < b->rowCount() - 1; ++press)
                    QTest::keyClick(grid, Qt::Key_PageDown);
                EXPECT_EQ(b->currentRow(), whole.size() - 1) << "Page Down reaches the last row";
                EXPECT_EQ(b->readRows(), whole.size());
                EXPECT_EQ(shown(b), whole);
                QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
                EXPECT_EQ(b->currentRow(), 0) << "Ctrl+Home goes back to the first";
            });
            // One Ctrl+End from the list just opened.
            browse(kind, [&](masters::frmBrowse* b) {
                b->show();
                b->GrdBrowse->setFocus();
                QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier);
                EXPECT_EQ(b->currentRow(), whole.size() - 1) << "one Ctrl+End lands on the last row";
                EXPECT_EQ(shown(b), whole);
            });
        }
    }
};

TEST_F(ListPaging, EveryListAPagePlusOneLong)
{
    checkEveryKind(0);
}

TEST_F(ListPaging, EveryList300Long)
{
    checkEveryKind(300);
}

// The leave register is the time office's program's table, which this
// program lists (ordered by the day of the leave) but does not declare: made
// here as that program makes it, its days written as it writes them, to the
// millionth of a second. Days a millionth apart, days alike to the last
// digit, days with no time and none at all: each row comes once, in pages of
// any size.
TEST_F(ListPaging, TheLeaveRegisterOfTheTimeOfficeReadsWholeByItsDaysToTheMillionth)
{
    const db::Table t = db::makeTable(
        "tblLeaveRegister", {db::text("PayCode", 10), db::text("VoucherNo", 10), db::dateTime("DateOFfice"),
                             db::text("LeaveCode", 3), db::dateTime("ApprDate"), db::text("LeaveReason", 50),
                             db::text("isHalfDay", 1), db::text("LeaveField", 3), db::decimal("LeaveDuration", 5, 2),
                             db::text("isFullDay", 1), db::text("FirstHalf", 1), db::text("SecondHalf", 1)});
    for (const QString& ddl : db::createTableDdl(t, conn().backend()))
        conn().execute(ddl);
    const int page = screenful();
    const int rows = page + 9;
    const char* const times[] = {" 10:15:30.250001", " 10:15:30.25", " 10:15:30.250001", "", " 10:15:30.999999"};
    QStringList values;
    for (int i = 1; i <= rows; ++i) {
        const QString day = QDate(2026, 1, 1).addDays(i / 10).toString("yyyy-MM-dd");
        const QString at = i % 11 == 0 ? "NULL" : "'" + day + times[i % 5] + "'";
        values << QString("('E%1', 'V%2', %3, 'CL', %3, 'sick', 'N', 'L01', 1, 'Y', 'N', 'N')")
                      .arg(i % 4)
                      .arg(i, 3, 10, QChar('0'))
                      .arg(at);
    }
    conn().execute(
        "INSERT INTO tblLeaveRegister (PayCode, VoucherNo, DateOFfice, LeaveCode, ApprDate, LeaveReason, "
        "isHalfDay, LeaveField, LeaveDuration, isFullDay, FirstHalf, SecondHalf) VALUES " +
        values.join(", "));

    const masters::BrowseKind* k = masters::browseKind(12);
    ASSERT_NE(k, nullptr);
    const std::optional<masters::ListQuery> q = masters::listQuery(conn(), *k);
    ASSERT_TRUE(q.has_value());
    const QStringList whole = plain(*q);
    ASSERT_EQ(whole.size(), rows);
    for (int size : {1, 7, page}) {
        const QStringList seen = paged(*q, size, 2 * rows + 5);
        EXPECT_EQ(seen.size(), whole.size()) << "pages of " << size;
        EXPECT_EQ(seen.join("\n").toStdString(), whole.join("\n").toStdString()) << "pages of " << size;
    }
}

// Policy versions in the order of their numbers: the version in force, listed
// last, can be found and chosen however many versions were saved.
TEST_F(ListPaging, TheLastPolicyVersionIsListedAndFoundBehindMany)
{
    const masters::BrowseKind* k = masters::browseKind(14);
    ASSERT_NE(k, nullptr);
    for (int versions : {18, 300}) {
        SCOPED_TRACE(std::to_string(versions) + " versions");
        fill(*k, 2 * versions);  // two rows a number
        browse(14, [&](masters::frmBrowse* b) {
            b->show();
            EXPECT_EQ(b->rowCount(), 2 * versions);
            answerInputBox(QString::number(versions));
            b->cmdFind->click();
            windows->verify();
            messages->verify();
            EXPECT_EQ(b->currentRow(), 2 * versions - 2) << "Find goes to the first row of the last number";
            EXPECT_EQ(b->GrdBrowseText(0), QString::number(versions));
        });
    }
}

}  // namespace
