// The employee search as the screens that open it with F2 use it: a window
// built here stands in for the callers.
#include "masters/employee_search.h"
#include "masters/masters_fixture.h"

#include <QListView>
#include <QStringListModel>
#include <QTest>

namespace {

class Search : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        // The dialog owns both boxes as their parent; `from` and `to` are plain pointers that
        // dangle once it is reset.
        caller = std::make_unique<QDialog>();
        from = new QLineEdit(caller.get());
        to = new QLineEdit(caller.get());
        caller->show();
        // Names sort S, R, P; the first has more than 25 characters.
        employee("E01", "SHARMA RAJENDRA PRASAD KUMAR", "C01", "D01", true);
        employee("E02", "RAO SUNITA", "C01", "D02", true);
        employee("E03", "PATEL AMIT", "C02", "D01", false);
    }
    void TearDown() override
    {
        // Reset on an empty pointer does nothing, so this also holds when SetUp was skipped before
        // the dialog was made.
        caller.reset();
        MastersTest::TearDown();
    }

    void employee(const QString& paycode, const QString& name, const QString& company, const QString& dept,
                  bool payMaster)
    {
        insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, ?, ?)",
               {paycode, name, company, dept});
        if (payMaster)
            insert("INSERT INTO pay_master (PAYCODE) VALUES (?)", {paycode});
    }

    // Presses F2 in the box; the search is handed to `drive`, which returns
    // the lines it saw.
    QStringList pressF2(QLineEdit* box, std::function<void(masters::frmSearch*)> drive)
    {
        QStringList seen;
        windows->onModal("frmSearch", [&](QDialog* d) {
            auto* s = qobject_cast<masters::frmSearch*>(d);
            // The lines are copied before the driver acts, so they show the list as it opened. The
            // key click must run the whole modal window before it returns, or `seen` would come
            // back empty.
            seen = s->lines->stringList();
            drive(s);
        });
        QTest::keyClick(box, Qt::Key_F2);
        return seen;
    }

    std::unique_ptr<QDialog> caller;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
};

QStringList paycodes(const QStringList& lines)
{
    QStringList codes;
    for (const QString& l : lines)
        codes << masters::paycodeOfLine(l);
    return codes;
}

TEST_F(Search, ALongNameStillPicksItsPaycodeAndBothBoxesAreFilled)
{
    ASSERT_TRUE(masters::wireEmployeeSearch(from, 25, {from, to}));
    const QStringList lines = pressF2(from, [](masters::frmSearch* s) {
        EXPECT_EQ(s->windowTitle(), "Smart Search");
        EXPECT_EQ(s->selectedLine(), 0);
        QTest::keyClicks(s->txtSearchText, "sh");
        EXPECT_EQ(s->txtSearchText->text(), "SH");
        s->cmdOK->click();
    });
    ASSERT_EQ(lines.size(), 2);
    // The name is cut to 25 characters and followed by three spaces, so the paycode starts at
    // index 28 however long the name is.
    EXPECT_EQ(lines.last(), "SHARMA RAJENDRA PRASAD KU   E01");
    EXPECT_EQ(lines.last().indexOf("E01"), 28) << "the paycode begins at the 29th character";
    EXPECT_EQ(from->text(), "E01");
    EXPECT_EQ(to->text(), "E01");
    EXPECT_FALSE(masters::searchState().gbSearchOpen);
    EXPECT_EQ(masters::searchState().gintSearchCaller, 25);
}

TEST_F(Search, OnlyTheLeaveApplicationFindsEmployeesWithoutAPayMaster)
{
    // Id 3 lists all three employees, id 15 only those with a pay master, so E03 is missing from
    // the second list. Both are sorted by name: PATEL, RAO, SHARMA.
    ASSERT_TRUE(masters::wireEmployeeSearch(from, 3, {from, to}));
    ASSERT_TRUE(masters::wireEmployeeSearch(to, 15, {to, from}));
    EXPECT_EQ(paycodes(pressF2(from, [](masters::frmSearch* s) { s->cmdOK->click(); })),
              QStringList({"E03", "E02", "E01"}));
    EXPECT_EQ(paycodes(pressF2(to, [](masters::frmSearch* s) { s->cmdOK->click(); })), QStringList({"E02", "E01"}));

    // The second pay book offers only its own pay masters.
    insert("INSERT INTO pay_masterd (PAYCODE) VALUES ('E03')");
    // Clearing this flag switches the pay master test to pay_masterd, where only E03 has a row.
    shell::g().gbFirstPayBook = false;
    EXPECT_EQ(paycodes(pressF2(to, [](masters::frmSearch* s) { s->cmdOK->click(); })), QStringList({"E03"}));
}

TEST_F(Search, AHeadOfDepartmentSeesOnlyHisCompaniesAndDepartments)
{
    // Company and department must both match: E02 fails on D02 and E03 on C02. Id 3 is used so
    // that the pay master filter plays no part.
    loginAs("H", "C01", "D01");
    ASSERT_TRUE(masters::wireEmployeeSearch(from, 3, {from, to}));
    EXPECT_EQ(paycodes(pressF2(from, [](masters::frmSearch* s) { s->reject(); })), QStringList({"E01"}));
}

TEST_F(Search, ArrowsMoveThePickAndClosingWithoutAPickWritesNothing)
{
    ASSERT_TRUE(masters::wireEmployeeSearch(from, 3, {from, to}));
    from->setText("OLD");
    pressF2(from, [](masters::frmSearch* s) {
        QTest::keyClick(s->txtSearchText, Qt::Key_Up);
        EXPECT_EQ(s->selectedLine(), 0) << "nothing above the first line";
        QTest::keyClick(s->txtSearchText, Qt::Key_Down);
        QTest::keyClick(s->txtSearchText, Qt::Key_Down);
        EXPECT_EQ(s->selectedLine(), 2);
        QTest::keyClicks(s->txtSearchText, "XYZ");
        EXPECT_EQ(s->selectedLine(), 2) << "no match keeps the selection";
        s->reject();
    });
    EXPECT_EQ(from->text(), "OLD");
    EXPECT_TRUE(masters::searchState().gbSearchOpen) << "the caller still skips its checks";
    QTest::keyClick(from, Qt::Key_A);
    EXPECT_FALSE(masters::searchState().gbSearchOpen) << "any key in the box clears it";

    pressF2(from, [](masters::frmSearch* s) {
        QTest::keyClick(s->txtSearchText, Qt::Key_Down);
        QTest::keyClick(s->txtSearchText, Qt::Key_Enter);
    });
    EXPECT_EQ(from->text(), "E02") << "Enter picks";
}

TEST_F(Search, OnlyTheTwelveCallersAreWired)
{
    // Both refused calls must leave the box without a key handler, which the F2 below confirms.
    EXPECT_FALSE(masters::wireEmployeeSearch(from, 4, {from}));
    EXPECT_FALSE(masters::wireEmployeeSearch(from, 25, {from})) << "id 25 writes two boxes";
    QTest::keyClick(from, Qt::Key_F2);
    EXPECT_FALSE(masters::searchState().gbSearchOpen) << "an unwired box opens nothing";
}

}  // namespace
