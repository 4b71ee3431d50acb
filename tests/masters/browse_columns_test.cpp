// Every master list shows its values and headings whole: each column at
// least as wide as the grid itself asks for the values listed and the header
// for its heading, as a list opens, as rows are read on and after a Modify.
#include "masters_fixture.h"

#include "masters/browse_kinds.h"
#include "masters/frm_browse.h"
#include "masters/frm_code_masters.h"
#include "platform/db/schema.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <set>

namespace {

using test::MastersTest;

// Fails for each column of the list narrower than the grid's or the header's
// own measure of what it holds.
void expectWhole(masters::frmBrowse* b, const std::string& list)
{
    // The measures the grid and its header take when they size a column to
    // its contents.
    const QAbstractItemView* grid = b->GrdBrowse;
    QHeaderView* header = b->GrdBrowse->horizontalHeader();
    ASSERT_GT(b->DcBrowse->columnCount(), 0) << list;
    for (int c = 0; c < b->DcBrowse->columnCount(); ++c) {
        const std::string heading = b->DcBrowse->headerData(c, Qt::Horizontal).toString().toStdString();
        EXPECT_GE(header->sectionSize(c), grid->sizeHintForColumn(c)) << list << ": the values of " << heading;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << list << ": the heading " << heading;
    }
}

// The longest value a declared column holds, for one of two rows. Texts fill
// the column with 'W' in the first row and 'Y' in the second, so that a flag
// listed as "Yes" or "No" shows both words; numbers take every digit the
// column holds (at most fifteen, as a double carries), negative in the first
// row; dates and times take two digits wherever they can.
QVariant longest(const db::Column& c, int row)
{
    const bool first = row == 0;
    switch (c.type) {
        case db::Type::Text:
            return QString(c.size > 0 ? c.size : 40, first ? u'W' : u'Y');
        case db::Type::Integer:
            return first ? QVariant(qint64(-2147483647) - 1) : QVariant(qint64(2147483647));
        case db::Type::BigInt:
            return first ? QVariant(qint64(-999999999999999)) : QVariant(qint64(999999999999999));
        case db::Type::Decimal: {
            const int digits = std::min(c.size, 15);
            QString text(digits - c.scale, u'9');
            if (c.scale > 0)
                text += u'.' + QString(c.scale, u'9');
            return first ? u'-' + text : text;
        }
        case db::Type::Real:
            return first ? -123456.789012345 : 123456.789012345;
        case db::Type::Date:
            return first ? QDate(2028, 12, 28) : QDate(2029, 11, 29);
        case db::Type::DateTime:
            return first ? QDateTime(QDate(2028, 12, 28), QTime(23, 58))
                         : QDateTime(QDate(2029, 11, 29), QTime(22, 59));
        case db::Type::Blob:
            break;
    }
    return QVariant();
}

// Columns the listing reads as more than text: their values stay of the
// kind the program writes there.
QVariant readValue(const QString& table, const QString& column, int row)
{
    const std::map<std::pair<QString, QString>, std::pair<QString, QString>> read = {
        {{"tblsetup", "setupid"}, {"2147483647", "1999999999"}},  // ordered as a whole number
        {{"tblleavemaster", "leavefield"}, {"L01", "L20"}},       // names a ledger column
    };
    const auto it = read.find({table.toLower(), column.toLower()});
    if (it == read.end())
        return QVariant();
    return row == 0 ? it->second.first : it->second.second;
}

class BrowseColumns : public MastersTest {
protected:
    // Two rows of the longest values in every table a list reads.
    void fillLongest()
    {
        std::set<QString> tables;
        for (int kind = 1; kind <= 40; ++kind)
            if (const masters::BrowseKind* k = masters::browseKind(kind); k && masters::kindBuilt(*k))
                for (const QString& t : k->tables)
                    tables.insert(t);
        for (const QString& name : tables) {
            const db::Table* t = db::Schema::instance().find(name);
            ASSERT_NE(t, nullptr) << name.toStdString();
            for (int row = 0; row < 2; ++row) {
                QStringList columns;
                db::Params values;
                for (const db::Column& c : t->columns) {
                    QVariant v = readValue(name, c.name, row);
                    if (!v.isValid())
                        v = longest(c, row);
                    if (!v.isValid())
                        continue;
                    columns << c.name;
                    values << v;
                }
                insert("INSERT INTO " + name + " (" + columns.join(", ") + ") VALUES (" +
                           QStringList(columns.size(), "?").join(", ") + ")",
                       values);
            }
        }
    }
};

TEST_F(BrowseColumns, EveryListShowsItsLongestValuesAndHeadingsWhole)
{
    fillLongest();
    int lists = 0;
    for (int kind = 1; kind <= 40; ++kind) {
        const masters::BrowseKind* k = masters::browseKind(kind);
        if (!k || !masters::kindBuilt(*k))
            continue;
        const std::string list = k->caption.trimmed().toStdString();
        browse(kind, [&](masters::frmBrowse* b) {
            EXPECT_GE(b->rowCount(), 2) << list << ": both rows listed, joined where the list joins";
            expectWhole(b, list);
        });
        EXPECT_TRUE(messages->shown().empty()) << list << ": " << messages->shown().front().text.toStdString();
        ++lists;
    }
    EXPECT_GE(lists, 20) << "every list is tried";
}

// The sections, ordered by code: more than a page of short names, and the
// longest name last, read only once the grid scrolls to it.
TEST_F(BrowseColumns, RowsReadOnAndARowModifiedWidenTheirColumns)
{
    const db::Column* name = db::Schema::instance().find("tblDivision")->column("DivisionNAME");
    const QString widest(name->size, u'W');
    db::BulkInsert rows(conn(), "tblDivision", {"DivisionCode", "DivisionNAME"});
    for (int i = 1; i < 300; ++i)
        rows.add({QString("S%1").arg(i, 3, 10, QChar('0')), "Stores"});
    rows.add({"S300", widest});
    rows.flush();

    browse(3, [&](masters::frmBrowse* b) {
        ASSERT_LT(b->readRows(), 300) << "the first page alone is read at first";
        ASSERT_EQ(b->rowCount(), 300) << "the grid knows the whole length";
        expectWhole(b, "first page");
        QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        ASSERT_EQ(b->readRows(), 300) << "the scroll bar pulled to its foot reads on to the last rows";
        ASSERT_EQ(b->DcBrowse->readText(299, 1), widest);
        expectWhole(b, "read to the end");

        // The first row takes the longest name through Modify; the list is
        // read anew, and the row is on its first page.
        bar->setValue(0);
        b->setCurrentRow(0);
        windows->onModal("frmDivision", [&](QDialog* d) {
            auto* w = qobject_cast<masters::frmDivision*>(d);
            ASSERT_NE(w, nullptr);
            w->txtDivisionName->setText(widest);
            w->cmdOK->click();
        });
        b->cmdModify->click();
        windows->verify();
        ASSERT_LT(b->readRows(), 300);
        EXPECT_EQ(b->GrdBrowseText(0), "S001");
        EXPECT_EQ(b->GrdBrowseText(1), widest);
        expectWhole(b, "after Modify");
    });
}

}  // namespace
