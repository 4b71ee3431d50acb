// Increment entry: the window's questions, its rates in force and the row it
// saves in place of the month's old one.
#include "arrears/frm_increment.h"
#include "arrears/increment_entry.h"
#include "arrears_fixture.h"
#include "masters/employee_search.h"
#include "platform/ui/number_box.h"
#include "shell/globals.h"
#include "support/db_faults.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace arrears;
using arrears::testing::ArrearsTest;

class IncrementEntry : public ArrearsTest {
protected:
    void SetUp() override
    {
        ArrearsTest::SetUp();
        employee("E01", QDate(2015, 1, 1));
        conn().execute("UPDATE tblEmployee SET DESIGNATION = 'Fitter' WHERE PAYCODE = 'E01'");
        // Basic 15000, earning 1 500, deduction 1 5000 (the rest as the
        // pay-run office has them).
        payMaster("E01", {{"VD_1", 5000}});
        conn().execute("UPDATE pay_setup SET VIES_1 = 'Special', VDES_1 = 'Canteen'");
        increment("E01", QDate(2021, 3, 1), {{"VBASIC", 1000}});
        increment("E01", QDate(2021, 6, 1), {{"VBASIC", 500}, {"VD_1", 100}});
    }

    static QString text(frmIncrement* w, const char* name)
    {
        auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        return box ? box->text() : QString();
    }
    static void type(frmIncrement* w, const char* name, const QString& value)
    {
        w->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(value);
    }
    static bool incrementsEnabled(frmIncrement* w)
    {
        for (auto* box : w->incrementBoxes) {
            if (!box->isEnabled())
                return false;
        }
        return true;
    }
    int rows(const QString& code)
    {
        return scalar("SELECT COUNT(*) FROM tblIncrement WHERE PAYCODE = ?", {code}).toInt();
    }
};

// The code is checked only on the way to the month picker; the rates in force
// then include the chosen month's increment; every increment box adds to its
// current box, a deduction's as an earning's.
TEST_F(IncrementEntry, PaycodeCheckRatesInForceAndCalculatedBoxes)
{
    drive<frmIncrement>("frmIncrement", [this](frmIncrement* w) {
        EXPECT_EQ(w->windowTitle(), "Increment");
        EXPECT_EQ(w->txtapplicablefrom->date(), QDate::currentDate());
        EXPECT_EQ(text(w, "txtBasic"), "0000000.00");

        // An empty code and a month without anything asks nothing.
        w->txtapplicablefrom->setDate(QDate(2021, 6, 15));

        QTest::keyClicks(w->txtPaycodeFrom, "e01");
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        // F2 searches the employees with a pay master; the pick comes back.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        windows->onModal("frmSearch", [](QDialog* d) {
            auto* search = qobject_cast<masters::frmSearch*>(d);
            QTest::keyClicks(search->txtSearchText, "employee e01");
            search->cmdOK->click();
        });
        w->txtPaycodeFrom->clear();
        QTest::keyClick(w->txtPaycodeFrom, Qt::Key_F2);
        EXPECT_EQ(masters::searchState().gintSearchCaller, 27);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");

        w->txtPaycodeFrom->setText("NOBODY");
        w->txtPaycodeFrom_LostFocus(w->cmdOk);  // no check on the way to OK
        messages->expect({kIncrementInvalidPaycode, false, ui::Answer::Ok, QString(), ui::Icon::Critical});
        w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "");

        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
        EXPECT_EQ(w->lblempname->text(), "Employee E01");
        EXPECT_EQ(w->lblempdepartment->text(), "Fitter");
        // June 2021: 15000 + 1000 (March) + 500 (June); deduction 1 5000 + 100.
        EXPECT_EQ(text(w, "txtPBasic"), "0016500.00");
        EXPECT_EQ(text(w, "txtEarningBasic"), "0016500.00");
        EXPECT_EQ(text(w, "txtDedRate1"), "0005100.00");
        EXPECT_EQ(text(w, "txtErn1"), "Special");
        EXPECT_EQ(text(w, "txtDed1"), "Canteen");

        type(w, "txtDecDedRate1", "0001000.00");
        EXPECT_EQ(text(w, "txtClacDecRate1"), "0006100.00");  // 1000 + 5100
        type(w, "txtIncErnRate1", "250");
        EXPECT_EQ(text(w, "txtClacErnRate1"), "0000750.00");  // 250 + 500
        w->cmdcancel->click();
    });
}

// OK replaces the month's row only, stores whole rupees, clears the grid and
// says nothing; the month then loads as a stored increment and asks before
// it is replaced.
TEST_F(IncrementEntry, SaveReplacesOnlyTheMonthsRow)
{
    drive<frmIncrement>("frmIncrement", [this](frmIncrement* w) {
        w->txtapplicablefrom->setDate(QDate(2022, 4, 1));
        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
        type(w, "txtConv", "100.50");
        type(w, "txtBasic", "2.5");
        w->cmdOk->click();  // no question, no message
        EXPECT_EQ(text(w, "txtPBasic"), "0000000.00");
        EXPECT_EQ(text(w, "txtErn1"), "0000000.00");
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        // Half a rupee goes up, away from zero, also from an even rupee.
        EXPECT_EQ(stored("E01", QDate(2022, 4, 1), "VCONV_RATE").toDouble(), 101);
        EXPECT_EQ(stored("E01", QDate(2022, 4, 1), "VBASIC").toDouble(), 3);
        EXPECT_EQ(rows("E01"), 3);

        // Choosing April 2022 again: the stored increment over the rates in
        // force before April (15000 + 1000 + 500 = 16500).
        w->txtapplicablefrom->setDate(QDate(2022, 5, 1));  // May has none: no question
        messages->expect(kIncrementExistsOnMonth, ui::Answer::Yes);
        w->txtapplicablefrom->setDate(QDate(2022, 4, 1));
        EXPECT_EQ(text(w, "txtConv"), "0000101.00");
        EXPECT_EQ(text(w, "txtPBasic"), "0016500.00");
        EXPECT_EQ(text(w, "txtEarningBasic"), "0016503.00");
        EXPECT_TRUE(incrementsEnabled(w));

        type(w, "txtConv", "150");
        messages->expect(kIncrementExistsOnSave, ui::Answer::No);
        w->cmdOk->click();
        EXPECT_EQ(stored("E01", QDate(2022, 4, 1), "VCONV_RATE").toDouble(), 101);
        EXPECT_EQ(text(w, "txtConv"), "150");  // No leaves the screen as it was

        messages->expect(kIncrementExistsOnSave, ui::Answer::Yes);
        w->cmdOk->click();
        EXPECT_EQ(stored("E01", QDate(2022, 4, 1), "VCONV_RATE").toDouble(), 150);
        EXPECT_EQ(rows("E01"), 3);
        EXPECT_EQ(stored("E01", QDate(2021, 6, 1), "VBASIC").toDouble(), 500);
        w->cmdcancel->click();
    });
}

// The month change asks first about a captured month, then about a stored
// increment; only the answers change whether the increment boxes take input.
TEST_F(IncrementEntry, MonthChangeQuestions)
{
    insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2021, 7, 1)}});
    increment("E01", QDate(2021, 7, 1), {{"VBASIC", 700}});
    increment("E01", QDate(2021, 8, 1), {{"VBASIC", 800}});
    using ui::Answer;
    struct Case {
        const char* what;
        QDate month;
        std::vector<std::pair<QString, Answer>> questions;
        bool enabled;
        const char* basicIncrement;
        const char* basicCurrent;
    };
    const Case cases[] = {
        // No to the captured month: the stored increment is shown, read only.
        {"captured, No", {2021, 7, 1}, {{kIncrementSalaryProcessed, Answer::No}}, false, "0000700.00", "0016500.00"},
        {"captured, Yes, Yes",
         {2021, 7, 1},
         {{kIncrementSalaryProcessed, Answer::Yes}, {kIncrementExistsOnMonth, Answer::Yes}},
         true,
         "0000700.00",
         "0016500.00"},
        {"captured, Yes, No",
         {2021, 7, 1},
         {{kIncrementSalaryProcessed, Answer::Yes}, {kIncrementExistsOnMonth, Answer::No}},
         false,
         "0000700.00",
         "0016500.00"},
        // No to a stored increment leaves the cleared grid.
        {"stored, No", {2021, 8, 1}, {{kIncrementExistsOnMonth, Answer::No}}, false, "0000000.00", "0000000.00"},
        // Neither: the rates through September, boxes as they were.
        {"neither", {2021, 9, 1}, {}, true, "0000000.00", "0018000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive<frmIncrement>("frmIncrement", [&](frmIncrement* w) {
            w->txtPaycodeFrom->setText("E01");
            for (const auto& [text, answer] : c.questions)
                messages->expect(text, answer);
            w->txtapplicablefrom->setDate(c.month);
            messages->verify();
            EXPECT_EQ(incrementsEnabled(w), c.enabled);
            EXPECT_EQ(text(w, "txtBasic"), c.basicIncrement);
            EXPECT_EQ(text(w, "txtPBasic"), c.basicCurrent);
            w->cmdcancel->click();
        });
    }
}

// OK refuses an unknown code and a delta its column cannot hold before it
// asks anything; a failed insert keeps the month's old row and the entry.
TEST_F(IncrementEntry, RefusalsAndFailedSave)
{
    conn().execute("UPDATE pay_setup SET VIES_6 = NULL");
    drive<frmIncrement>("frmIncrement", [this](frmIncrement* w) {
        w->txtapplicablefrom->setDate(QDate(2021, 6, 1));
        messages->verify();  // the stored June increment needs a code: none asked
        w->txtPaycodeFrom->setText("E99");
        type(w, "txtBasic", "1000");
        messages->expect({kIncrementInvalidPaycode, false, ui::Answer::Ok, QString(), ui::Icon::Critical});
        w->cmdOk->click();
        EXPECT_EQ(text(w, "txtBasic"), "1000");

        w->txtPaycodeFrom->setText("E01");
        struct Oversized {
            const char* box;
            const char* value;
            const char* caption;
        };
        const Oversized refused[] = {
            {"txtConv", "100000", "Conveyance"},
            {"txtIncErnRate1", "99999.50", "Special"},  // 100000 once made whole
            {"txtIncErnRate6", "100000", "Earning 6"},  // an unnamed head
            {"txtDecDedRate10", "123456", "Deduction 10"},
        };
        for (const Oversized& r : refused) {
            SCOPED_TRACE(r.box);
            type(w, r.box, r.value);
            messages->expect("Please enter a number in " + QString::fromLatin1(r.caption));
            w->cmdOk->click();
            messages->verify();
            type(w, r.box, "0");
        }
        // Nine digits fit the basic's column; five the conveyance's.
        type(w, "txtBasic", "9999999.49");
        type(w, "txtConv", "99999");
        test::refuseWrites(conn(), "tblIncrement", "INSERT");
        messages->expect(kIncrementExistsOnSave, ui::Answer::Yes);
        messages->expectContaining("refused by the test");
        w->cmdOk->click();
        EXPECT_EQ(stored("E01", QDate(2021, 6, 1), "VBASIC").toDouble(), 500);
        EXPECT_EQ(text(w, "txtConv"), "99999");
        w->cmdcancel->click();
    });
    EXPECT_EQ(rows("E01"), 2);
}

}  // namespace
