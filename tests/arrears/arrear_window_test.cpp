// The arrear window: its opening state, the rate options, the question about
// a stored arrear, and storing, revising and keeping arrears; two seats
// computing at once; a store that fails.
#include "arrears/arrear_entry.h"
#include "arrears/frm_new_arrier.h"
#include "arrears_fixture.h"
#include "masters/employee_search.h"
#include "platform/ui/number_box.h"
#include "shell/globals.h"
#include "support/db_faults.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace arrears;
using arrears::testing::ArrearsTest;

const QDate kNovember(2023, 11, 1);

class ArrearWindow : public ArrearsTest {
protected:
    void SetUp() override
    {
        ArrearsTest::SetUp();
        workedSetup();
        for (int k = 6; k <= 10; ++k)
            conn().execute(QStringLiteral("UPDATE pay_setup SET VIES_%1 = NULL").arg(k));
        conn().execute("UPDATE pay_setup SET VIES_1 = 'Special', VIES_5 = 'Washing'");
        employee("E01", QDate(2015, 1, 1));
        employee("E02", QDate(2015, 1, 1));
        payMaster("E01", {{"VBASIC", 10000}, {"VIT_1", "A"}, {"VIT_3", "C"}});
        payMaster("E02");
    }

    static QString box(QDialog* w, const QString& name)
    {
        auto* b = w->findChild<QLineEdit*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b ? b->text() : QString();
    }

    // One arrear of E01 computed and stored as another seat would.
    // E01's November 2023 on a basic rate, 30 days paid, payable March 2024.
    static ArrearRequest request(const QString& session, double basic)
    {
        ArrearRequest q;
        q.session = session;
        q.paycode = "E01";
        q.payableMonth = QDate(2024, 3, 1);
        q.forMonth = kNovember;
        q.rates[0] = basic;
        q.paidDays = 30;
        return q;
    }

    void storeFor(const QDate& forMonth, double basic, const QString& session = "elsewhere")
    {
        ArrearRequest q = request(session, basic);
        q.forMonth = forMonth;
        ASSERT_TRUE(applyArrear(conn(), q));
        ASSERT_TRUE(storeArrear(conn(), session, "E01", forMonth));
        clearWorkRows(conn(), session);
    }

    int arrears(const QDate& forMonth)
    {
        return scalar("SELECT COUNT(*) FROM arrear WHERE paycode = 'E01' AND for_month = ?", {forMonth}).toInt();
    }
    double storedBasic(const QDate& forMonth)
    {
        return scalar("SELECT arrearbasic FROM arrear WHERE paycode = 'E01' AND for_month = ?", {forMonth}).toDouble();
    }
    int workRows() { return scalar("SELECT COUNT(*) FROM arreartemp").toInt(); }
};

TEST_F(ArrearWindow, OpeningStatePaycodeAndRateOptions)
{
    increment("E01", QDate(2026, 1, 1), {{"VBASIC", 500}});
    increment("E01", QDate(2026, 4, 1), {{"VBASIC", 300}, {"VI_1", 40}});
    drive<frmNewArrier>("frmNewArrier", [this](frmNewArrier* w) {
        EXPECT_EQ(w->windowTitle(), "Arrear Entry");
        for (QDateEdit* d : {w->txtPayableMonth, w->txtApplicablefrom, w->txtApplicableTo})
            EXPECT_EQ(d->date(), QDate::currentDate());
        EXPECT_TRUE(w->optPayable[0]->isChecked());
        EXPECT_TRUE(w->mskPaidDays->isHidden());
        EXPECT_TRUE(w->OptManualRate->isChecked());
        EXPECT_TRUE(w->cmdAccept->isEnabled());
        EXPECT_FALSE(w->cmdOk->isEnabled());
        // Heads 6 to 10 have no name: their rows are hidden.
        EXPECT_EQ(w->lbl[0]->text(), "Special");
        EXPECT_FALSE(w->findChild<QLineEdit*>("txtEarn5")->isHidden());
        EXPECT_TRUE(w->findChild<QLineEdit*>("txtEarn6")->isHidden());
        EXPECT_TRUE(w->findChild<QLineEdit*>("txtEarningEarn10")->isHidden());

        QTest::keyClicks(w->txtPaycodeFrom, "ab12");
        EXPECT_EQ(w->txtPaycodeFrom->text(), "AB12");
        w->txtPaycodeFrom_LostFocus(w->cmdAccept);  // only the way to the payable month checks
        messages->expect({kArrearInvalidPaycode, false, ui::Answer::Ok, QString(), ui::Icon::Information});
        w->txtPaycodeFrom_LostFocus(w->txtPayableMonth);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "");
        EXPECT_FALSE(w->cmdAccept->isEnabled());

        // F2 searches employees with a pay master and brings the pick back.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        windows->onModal("frmSearch", [](QDialog* d) {
            auto* search = qobject_cast<masters::frmSearch*>(d);
            QTest::keyClicks(search->txtSearchText, "employee e01");
            search->cmdOK->click();
        });
        QTest::keyClick(w->txtPaycodeFrom, Qt::Key_F2);
        EXPECT_EQ(masters::searchState().gintSearchCaller, 9);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        w->txtPaycodeFrom_LostFocus(w->txtPayableMonth);
        EXPECT_TRUE(w->cmdAccept->isEnabled());

        w->optPayable[1]->click();
        EXPECT_FALSE(w->mskPaidDays->isHidden());
        EXPECT_FALSE(w->Label9->isHidden());
        w->optPayable[0]->click();
        EXPECT_TRUE(w->mskPaidDays->isHidden());

        // Current rates of January 2026: 10000 + 500; April's 300 not yet.
        w->txtApplicablefrom->setDate(QDate(2026, 1, 1));
        w->OptBasicRate->click();
        EXPECT_EQ(box(w, "txtBasic"), "0010500.00");
        EXPECT_EQ(box(w, "txtEarn1"), "0000500.00");

        // The latest increment: April's deltas, From April, To last month.
        w->OptIncrementedRate->click();
        EXPECT_EQ(w->txtApplicablefrom->date(), QDate(2026, 4, 1));
        EXPECT_EQ(w->txtApplicableTo->date(), QDate::currentDate().addMonths(-1));
        EXPECT_EQ(box(w, "txtBasic"), "0000300.00");
        EXPECT_EQ(box(w, "txtEarn1"), "0000040.00");

        // Without an increment both months go to last month; rates stay.
        w->txtPaycodeFrom->setText("E02");
        w->OptIncrementedRate->click();
        EXPECT_EQ(w->txtApplicablefrom->date(), QDate::currentDate().addMonths(-1));
        EXPECT_EQ(w->txtApplicableTo->date(), QDate::currentDate().addMonths(-1));
        EXPECT_EQ(box(w, "txtBasic"), "0000300.00");

        // APPLY for a code without a pay master ends without a word.
        w->txtPaycodeFrom->setText("NOBODY");
        w->cmdAccept->click();
        EXPECT_EQ(box(w, "txtEarningBasic"), "0000000.00");
        w->cmdcancel->click();
    });
    EXPECT_EQ(workRows(), 0);
}

// The question about a stored arrear: Cancel and the close box keep it,
// Delete removes it at once, Edit shows it.
TEST_F(ArrearWindow, StoredArrearQuestion)
{
    storeFor(kNovember, 1000);
    struct Case {
        const char* what;
        std::function<void(frmarrearmessage*)> answer;
        int rowsAfter;
        const char* paycodeAfter;
        const char* basicAfter;
    };
    const Case cases[] = {
        {"Cancel", [](frmarrearmessage* q) { q->cmdCancel->click(); }, 1, "", "0000000.00"},
        {"close box", [](frmarrearmessage* q) { q->close(); }, 1, "", "0000000.00"},
        // 1000 / 30 * 30 = 1000.00 earned; PF base 1000, PF 120, ESI 7.50 -> 8.
        {"Edit", [](frmarrearmessage* q) { q->cmdEdit->click(); }, 1, "E01", "0001000.00"},
        {"Delete", [](frmarrearmessage* q) { q->cmdDelete->click(); }, 0, "", "0000000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive<frmNewArrier>("frmNewArrier", [&](frmNewArrier* w) {
            w->txtPaycodeFrom->setText("E01");
            w->txtApplicablefrom->setDate(kNovember);
            windows->onModal("frmarrearmessage", [&](QDialog* d) {
                auto* q = qobject_cast<frmarrearmessage*>(d);
                EXPECT_EQ(q->windowTitle(), "Arrear message");
                c.answer(q);
            });
            w->txtApplicablefrom_LostFocus();
            EXPECT_EQ(w->txtPaycodeFrom->text(), c.paycodeAfter);
            EXPECT_EQ(box(w, "txtBasic"), c.basicAfter);
            if (QString(c.what) == "Edit") {
                EXPECT_EQ(box(w, "txtEarningBasic"), "0001000.00");
                EXPECT_EQ(box(w, "txtCalculatedPF"), "0000120.00");
                EXPECT_EQ(box(w, "txtESIAmount"), "0000008.00");
            }
            w->cmdcancel->click();
        });
        EXPECT_EQ(arrears(kNovember), c.rowsAfter);
    }
}

// A stored arrear goes only when its replacement is stored: APPLY and
// Cancel keep it; "&Ok" stores the amounts of the last APPLY in its place;
// a From month changed after APPLY stores nothing; a failing store keeps the
// old row and the entry.
TEST_F(ArrearWindow, StoringRevisingAndKeeping)
{
    storeFor(kNovember, 1000);
    auto apply = [](frmNewArrier* w, const char* basic) {
        w->txtPaycodeFrom->setText("E01");
        w->txtPayableMonth->setDate(QDate(2024, 3, 1));
        w->txtApplicablefrom->setDate(kNovember);
        w->optPayable[1]->click();
        w->mskPaidDays->setText("12.50");
        w->findChild<QLineEdit*>("txtBasic")->setText(basic);
        w->cmdAccept->click();
    };
    drive<frmNewArrier>("frmNewArrier", [&](frmNewArrier* w) {
        apply(w, "3000");
        // 3000 / 30 * 12.5 = 1250.00.
        EXPECT_EQ(box(w, "txtEarningBasic"), "0001250.00");
        w->cmdcancel->click();
    });
    EXPECT_DOUBLE_EQ(storedBasic(kNovember), 1000);
    EXPECT_EQ(workRows(), 0);

    drive<frmNewArrier>("frmNewArrier", [&](frmNewArrier* w) {
        apply(w, "3000");
        w->findChild<QLineEdit*>("txtBasic")->setText("9000");  // typed after APPLY: not stored
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycodeFrom->text(), "");
        EXPECT_TRUE(w->OptIncrementedRate->isChecked());
        EXPECT_EQ(w->txtApplicablefrom->date(), QDate::currentDate().addMonths(-1));
        w->cmdcancel->click();
    });
    ASSERT_EQ(arrears(kNovember), 1);
    EXPECT_DOUBLE_EQ(storedBasic(kNovember), 3000);
    const auto row = conn().queryRow("SELECT * FROM arrear WHERE paycode = 'E01'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date("for_month"), kNovember);
    EXPECT_EQ(row->date("mon_year"), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(row->number("paiddays"), 12.5);
    EXPECT_DOUBLE_EQ(row->number("arrearbasic_amt"), 1250);

    drive<frmNewArrier>("frmNewArrier", [&](frmNewArrier* w) {
        apply(w, "6000");
        w->txtApplicablefrom->setDate(QDate(2023, 12, 1));
        messages->expect(kNothingStored);
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");

        w->txtApplicablefrom->setDate(kNovember);
        test::refuseWrites(conn(), "arrear", "INSERT");
        messages->expectContaining("refused by the test");
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        EXPECT_EQ(box(w, "txtEarningBasic"), "0002500.00");
        w->cmdcancel->click();
    });
    EXPECT_EQ(arrears(kNovember), 1);
    EXPECT_DOUBLE_EQ(storedBasic(kNovember), 3000);
}

// What the capture puts in the work row: months as first days, the paid days
// of the month's pay row (0 without one), the pay master's codes.
TEST_F(ArrearWindow, CaptureTakesDaysAndCodes)
{
    insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2023, 11, 1)}, {"VTDAYS", 20}});
    struct Case {
        QDate month;
        std::optional<double> typed;
        double days;
    };
    const Case cases[] = {{kNovember, std::nullopt, 20}, {{2023, 10, 1}, std::nullopt, 0}, {kNovember, 12.5, 12.5}};
    for (const Case& c : cases) {
        ArrearRequest q;
        q.session = "S1";
        q.paycode = "e01";
        q.payableMonth = QDate(2024, 3, 20);
        q.forMonth = c.month.addDays(14);
        q.rates[0] = 3000;
        q.rates[7] = 70;  // earning head 3
        q.paidDays = c.typed;
        const auto amounts = applyArrear(conn(), q);
        ASSERT_TRUE(amounts);
        const auto row = conn().queryRow("SELECT * FROM arreartemp WHERE SESSIONKEY = 'S1'");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("PAYCODE"), "E01");
        EXPECT_EQ(row->date("mon_year"), QDate(2024, 3, 1));
        EXPECT_EQ(row->date("for_month"), c.month);
        EXPECT_DOUBLE_EQ(row->number("VTDAYS"), c.days);
        EXPECT_EQ(row->text("VIT_3"), "C");
        EXPECT_DOUBLE_EQ(row->number("VI_3"), 70);
        EXPECT_DOUBLE_EQ(row->number("AMTONVPF"), 0);
        // 3000 / 30 (or 31) * days, to paise; nothing for no days.
        EXPECT_NEAR(amounts->earned[0], c.days == 0 ? 0 : 3000.0 / c.month.daysInMonth() * c.days, 0.005);
    }
    EXPECT_EQ(workRows(), 1);
}

// Two seats on one database: each stores its own figures, and neither's
// APPLY or closing touches the other's work row.
TEST_F(ArrearWindow, TwoSessionsInterleaved)
{
    auto apply = [this](const QString& session, double basic) {
        ASSERT_TRUE(applyArrear(conn(), request(session, basic)));
    };
    apply("seat-1", 1000);
    apply("seat-2", 2000);
    apply("seat-1", 1500);  // seat 1 again: seat 2's row stays
    EXPECT_EQ(workRows(), 2);
    ASSERT_TRUE(storeArrear(conn(), "seat-2", "E01", kNovember));
    EXPECT_DOUBLE_EQ(storedBasic(kNovember), 2000);
    ASSERT_TRUE(storeArrear(conn(), "seat-1", "E01", kNovember));
    EXPECT_EQ(arrears(kNovember), 1);
    EXPECT_DOUBLE_EQ(storedBasic(kNovember), 1500);
    clearWorkRows(conn(), "seat-1");
    EXPECT_EQ(workRows(), 1);
    EXPECT_FALSE(storeArrear(conn(), "seat-3", "E01", kNovember));
}

// Another workstation has its own work table: it neither sees this seat's
// row nor can store it, and the shared table keeps nothing.
TEST_F(ArrearWindow, AWorkRowStaysWithItsWorkstation)
{
    ASSERT_TRUE(applyArrear(conn(), request("seat-1", 1000)));
    db::Settings settings = test::testServerSettings(folder());
    settings.database = databaseName();
    db::Connection other("other workstation");
    other.open(settings);
    EXPECT_FALSE(storeArrear(other, "seat-1", "E01", kNovember));
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM arreartemp").toInt(), 0);
    other.close();
    EXPECT_EQ(workRows(), 1);
    ASSERT_TRUE(storeArrear(conn(), "seat-1", "E01", kNovember));
    EXPECT_DOUBLE_EQ(storedBasic(kNovember), 1000);
}

// A formula that cannot be computed stops APPLY with the engine's box; the
// work row of the last good APPLY is kept, nothing of the failed one written.
TEST_F(ArrearWindow, FormulaFaultWritesNothing)
{
    conn().execute("UPDATE pay_formula SET FORM = ' ( BASIC / ABS ) ' WHERE CODE = 'A'");
    drive<frmNewArrier>("frmNewArrier", [&](frmNewArrier* w) {
        w->txtPaycodeFrom->setText("E01");
        w->txtApplicablefrom->setDate(kNovember);
        w->findChild<QLineEdit*>("txtBasic")->setText("3000");
        messages->expectContaining("  -> RXFormulaCal ");
        w->cmdAccept->click();
        EXPECT_EQ(workRows(), 0);
        EXPECT_EQ(box(w, "txtEarningBasic"), "0000000.00");
        w->cmdcancel->click();
    });
}

}  // namespace
