// A list left open on one workstation, as a clerk leaves it while doing
// something else, keeps no other workstation from writing: a write on its
// own, a write in a transaction and a first login (which stores the
// password's hash) go in at once, without the window that says another
// workstation is writing; and the list still reads on to its last row.
#include "masters_fixture.h"

#include "shell/passwords.h"
#include "support/held_open.h"
#include "support/waiting_watch.h"

#include <QScrollBar>
#include <QTableView>

namespace {

class OpenList : public test::MastersTest {
protected:
    static constexpr int kRows = 3000;

    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        other.open(conn().settings());
    }
    void TearDown() override
    {
        other.close();
        MastersTest::TearDown();
    }

    // Holidays of company C01, one a day from 1 January 2001.
    void holidays()
    {
        db::Transaction t(conn());
        db::BulkInsert rows(conn(), "Holiday", {"HDate", "HOLIDAY", "CompanyCode", "DepartmentCode"});
        for (int i = 0; i < kRows; ++i)
            rows.add({QDate(2001, 1, 1).addDays(i), QString("Holiday %1").arg(i + 1), "C01", "D01"});
        rows.flush();
        t.commit();
    }

    // Employees E100001 onwards in department D01, each with a pay master row.
    void employees()
    {
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES')");
        db::Transaction t(conn());
        db::BulkInsert rows(conn(), "tblEmployee", {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE"});
        for (int i = 1; i <= kRows; ++i)
            rows.add({QString("E%1").arg(100000 + i), QString("Worker %1").arg(i), "C01", "D01"});
        rows.flush();
        insert("INSERT INTO pay_master (PAYCODE) SELECT PAYCODE FROM tblEmployee");
        t.commit();
    }

    // Reads the open list on to its end as the clerk does, the scroll bar
    // pulled to its foot until nothing more comes.
    static void scrollToTheEnd(masters::frmBrowse* b)
    {
        QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
        for (int tries = 0; tries < kRows && b->DcBrowse->canFetchMore(QModelIndex()); ++tries) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
    }

    QStringList column(masters::frmBrowse* b, int c)
    {
        QStringList texts;
        for (int row = 0; row < b->rowCount(); ++row)
            texts << b->DcBrowse->text(row, c);
        return texts;
    }

    db::Connection other{"second workstation"};
};

TEST_F(OpenList, AnotherWorkstationWritesAtOnceAndTheListReadsOnToItsEnd)
{
    holidays();
    browse(18, [&](masters::frmBrowse* b) {
        const int opened = b->rowCount();
        ASSERT_GT(opened, 0);
        ASSERT_LT(opened, kRows) << "the list opens on its first page";
        EXPECT_EQ(test::heldOpen(conn()), "") << "the open list";

        // Any waiting window is closed at once: the write then fails.
        test::WaitingWatch watch([](QWidget* w) { w->findChild<QPushButton*>("cmdClose")->click(); });
        EXPECT_NO_THROW(
            other.execute("INSERT INTO Holiday (HDate, HOLIDAY, CompanyCode, DepartmentCode) VALUES (?, 'Founders "
                          "Day', 'C02', 'D01')",
                          {QDate(2005, 6, 1)}))
            << "a write on its own";
        EXPECT_NO_THROW({
            db::Transaction t(other);
            other.execute(
                "INSERT INTO Holiday (HDate, HOLIDAY, CompanyCode, DepartmentCode) VALUES (?, 'Harvest', "
                "'C02', 'D01'), (?, 'Early', 'C02', 'D01')",
                {QDate(2006, 9, 15), QDate(2001, 1, 1)});
            t.commit();
        }) << "a write in a transaction";
        EXPECT_EQ(watch.shown, 0) << "no write waited for the open list";

        scrollToTheEnd(b);
        EXPECT_FALSE(b->DcBrowse->canFetchMore(QModelIndex()));
        EXPECT_EQ(test::heldOpen(conn()), "") << "the list read to its end";
        // Every holiday once, in date order, the two written after the first
        // page among them; the one written before it is left for the next
        // listing.
        const QStringList dates = column(b, 0);
        const QStringList names = column(b, 1);
        EXPECT_EQ(b->rowCount(), kRows + 2);
        EXPECT_EQ(names.count("Founders Day"), 1);
        EXPECT_EQ(names.count("Harvest"), 1);
        EXPECT_EQ(names.count("Early"), 0);
        EXPECT_EQ(names.count("Holiday 1"), 1);
        EXPECT_EQ(names.count(QString("Holiday %1").arg(kRows)), 1);
        EXPECT_EQ(dates.at(names.indexOf("Founders Day")), "01/06/2005");
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), kRows + 2) << "no row shown twice";
    });
    const int stored =
        scalar("SELECT COUNT(*) FROM Holiday WHERE HOLIDAY IN ('Founders Day', 'Harvest', 'Early')").toInt();
    EXPECT_EQ(stored, 3) << "each write stored once";
}

TEST_F(OpenList, AFirstLoginGoesInBesideIt)
{
    employees();
    // A user whose password an older release stored as it was typed: the
    // first login stores its hash.
    insert("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES ('CLERK', 'Clerk#1', 'U')");
    browse(21, [&](masters::frmBrowse* b) {
        ASSERT_LT(b->rowCount(), kRows);
        EXPECT_EQ(test::heldOpen(conn()), "");
        test::WaitingWatch watch([](QWidget* w) { w->findChild<QPushButton*>("cmdClose")->click(); });
        std::optional<db::Row> user;
        EXPECT_NO_THROW(user = shell::findUser(other, "CLERK", "Clerk#1"));
        EXPECT_TRUE(user.has_value()) << "the login goes in";
        EXPECT_EQ(watch.shown, 0) << "without waiting for the open list";
    });
    EXPECT_TRUE(shell::isPasswordHash(scalar("SELECT Password FROM tblUser WHERE user_r = 'CLERK'").toString()))
        << "the password is stored hashed";
}

}  // namespace
