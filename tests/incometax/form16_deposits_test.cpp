// Tax deposits through their window, in either pay book: entering, the
// question on a deposit entered twice, the checks before a save, the key
// filter and a refused insert.
#include "form16_office.h"
#include "incometax/frm_form16_deposits.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <variant>

namespace {

using incometax::frmForm16Deposits;
using incometax::testing::Form16Office;

// Works the deposits window by keys and clicks, as a user would, and then reads pay_form16pay to
// see what was stored. Expected messages are queued first; drive() then opens the window, runs the
// steps given to it and checks that the messages came. Order matters inside the window: Save is
// enabled only when the bank box is left with a bank and an amount in place, so deposit() fills
// that box last and leaves it. The suite runs once for each pay book.
class Form16Deposits : public Form16Office {
protected:
    // Verifying here means that a queued message which never appeared fails the test that queued
    // it, even if that test checks nothing afterwards.
    void drive(std::function<void(frmForm16Deposits*)> work)
    {
        EXPECT_TRUE(windows->drive<frmForm16Deposits>("frmForm16Deposits", work));
        messages->verify();
    }

    // The text goes in key by key because setText() would bypass the window's key filter.
    static void typeIn(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Sends the event straight to the box, so the result does not depend on the test window
    // holding the real focus. sendEvent() returns after the handler has run, so Save can be
    // checked at once.
    static void leave(QLineEdit* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    // One deposit typed in order, the bank box left last.
    static void deposit(frmForm16Deposits* w, const QString& paycode, const QString& amount, const QString& bank)
    {
        typeIn(w->txtPaycode, paycode);
        typeIn(w->txtAmount, amount);
        typeIn(w->txtBank, bank);
        leave(w->txtBank);
    }

    // Sorted by amount to give a fixed order. The amount is printed as a number, so 2500.50 comes
    // out as 2500.5.
    QStringList rows()
    {
        QStringList all;
        for (const auto& r : conn().query("SELECT paycode, paydate, acc_year, amount, bank FROM pay_form16pay "
                                          "ORDER BY amount"))
            all << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.text("paycode"), r.date("paydate").toString(Qt::ISODate), r.text("acc_year"))
                       .arg(r.number("amount"))
                       .arg(r.text("bank"));
        return all;
    }
};

TEST_P(Form16Deposits, TwoDepositsOfADayAndTheDeleteQuestion)
{
    // The answers are used in turn: No for the first repeated deposit, Yes for the second.
    messages->expect({incometax::kDepositPresent, false, ui::Answer::No, {}, ui::Icon::Question});
    messages->expect({incometax::kDepositPresent, false, ui::Answer::Yes, {}, ui::Icon::Question});
    drive([](frmForm16Deposits* w) {
        EXPECT_EQ(w->windowTitle(), "Form 16 Deposits");
        EXPECT_FALSE(w->cmdSave->isEnabled());
        // The two years are stored joined, as 20212022.
        typeIn(w->txtAccYear1, "2021");
        typeIn(w->txtAccYear2, "2022");
        w->dtpDate1->setDate(QDate(2021, 7, 7));
        deposit(w, "E01", "5000", "State Bank, Civil Lines");
        ASSERT_TRUE(w->cmdSave->isEnabled());
        w->cmdSave->click();
        // The year and the day stay for the next deposit.
        EXPECT_EQ(w->txtPaycode->text(), "");
        EXPECT_EQ(w->txtAmount->text(), "");
        EXPECT_EQ(w->txtBank->text(), "");
        EXPECT_EQ(w->txtAccYear1->text(), "2021");
        EXPECT_EQ(w->dtpDate1->date(), QDate(2021, 7, 7));
        // Saving empties the entry boxes, so Save goes back to disabled until the bank box is left
        // again.
        EXPECT_FALSE(w->cmdSave->isEnabled());

        // No question here, as the amount differs from the first deposit. The lower-case paycode
        // passes the pay master check and is stored as typed, and the apostrophe in the bank's
        // name must reach the table unchanged.
        deposit(w, "e01", "2500.50", "Sharma's Bank");  // another amount: another row
        w->cmdSave->click();
        deposit(w, "E01", "5000", "State Bank, Civil Lines");
        w->cmdSave->click();  // No: nothing changes
        // Still counts as the same deposit: 5000.00 equals 5000 as a number, and the different
        // bank plays no part in the match.
        deposit(w, "E01", "5000.00", "any");
        w->cmdSave->click();  // Yes: the 5000 goes
    });
    // Yes removes the stored 5000 and does not add the new entry in its place, so one row is left.
    EXPECT_EQ(rows(), QStringList({"e01 2021-07-07 20212022 2500.5 Sharma's Bank"}));
}

// Three clicks on Save give three refusals in the queued order: years empty, a year of two digits,
// and a paycode without a pay master row.
TEST_P(Form16Deposits, ChecksBeforeASave)
{
    employee("E99", QDate(2000, 1, 1));  // no pay master row
    messages->expect({incometax::kInvalidAccountingYear, false, ui::Answer::Ok, {}, ui::Icon::None});
    messages->expect({incometax::kInvalidAccountingYear, false, ui::Answer::Ok, {}, ui::Icon::None});
    messages->expect({incometax::kInvalidDepositPaycode, false, ui::Answer::Ok, {}, ui::Icon::None});
    drive([](frmForm16Deposits* w) {
        // Save waits for the bank box to be left with a bank and an amount.
        deposit(w, "E01", "0", "State Bank");
        EXPECT_FALSE(w->cmdSave->isEnabled()) << "an amount of 0";
        // The a and the x are dropped one by one as they are typed, while the digits and the point
        // pass.
        typeIn(w->txtAmount, "12a.5x");
        EXPECT_EQ(w->txtAmount->text(), "12.5") << "only digits and the point reach the box";
        EXPECT_FALSE(w->cmdSave->isEnabled()) << "typed after leaving the bank box";
        leave(w->txtBank);
        ASSERT_TRUE(w->cmdSave->isEnabled());

        w->cmdSave->click();  // no years
        typeIn(w->txtAccYear1, "21");
        typeIn(w->txtAccYear2, "2022");
        w->cmdSave->click();  // two digits
        // The year is put right first, so the paycode is the one thing left to fail.
        typeIn(w->txtAccYear1, "2021");
        typeIn(w->txtPaycode, "E99");
        w->cmdSave->click();  // no pay master row
        EXPECT_EQ(w->txtPaycode->text(), "E99") << "the entry stays";
        EXPECT_EQ(w->txtBank->text(), "State Bank");
    });
    EXPECT_TRUE(rows().isEmpty());
}

// The amount and year boxes take digits and the point only, but the keys
// that move within the text or delete forward still work in them.
TEST_P(Form16Deposits, MovingAndDeletingInTheFilteredBoxes)
{
    using Step = std::variant<const char*, Qt::Key>;
    // A step is either text to type or a single key to press. For example, 2021 with Left twice
    // puts the cursor between 20 and 21, Delete removes the 2 after it, and typing 3 gives 2031.
    const struct {
        const char* box;
        std::vector<Step> steps;
        const char* text;
    } cases[] = {
        {"txtAmount", {"125", Qt::Key_Left, "0"}, "1205"},
        {"txtAmount", {"125", Qt::Key_Home, "9"}, "9125"},
        {"txtAmount", {"125", Qt::Key_Home, Qt::Key_Delete}, "25"},
        {"txtAmount", {"125", Qt::Key_Home, Qt::Key_Right, ".", Qt::Key_End, "7"}, "1.257"},
        {"txtAmount", {"12", Qt::Key_Left, "x"}, "12"},
        {"txtAccYear1", {"2021", Qt::Key_Left, Qt::Key_Left, Qt::Key_Delete, "3"}, "2031"},
        {"txtAccYear2", {"202", Qt::Key_Home, Qt::Key_Delete, "3"}, "302"},
    };
    drive([&cases](frmForm16Deposits* w) {
        for (const auto& c : cases) {
            // Found by object name, so the names in the table must match those the window gives
            // its boxes.
            auto* box = w->findChild<QLineEdit*>(c.box);
            // ASSERT leaves only this lambda; the window is still closed and the messages are
            // still verified by drive().
            ASSERT_TRUE(box) << c.box;
            box->clear();
            box->setFocus();
            for (const Step& step : c.steps) {
                if (const auto* text = std::get_if<const char*>(&step))
                    QTest::keyClicks(box, *text);
                else
                    QTest::keyClick(box, std::get<Qt::Key>(step));
            }
            EXPECT_EQ(box->text(), c.text) << c.box << " " << c.text;
        }
    });
}

// The entry is valid and passes the window's own checks; the trigger then makes the database
// refuse the insert. That is the one point where the save can fail here.
TEST_P(Form16Deposits, ARefusedInsertKeepsTheEntry)
{
    if (conn().backend() == db::Backend::SQLite) {
        conn().execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON pay_form16pay BEGIN SELECT RAISE(ABORT, 'refused'); "
            "END");
    } else {
        // PostgreSQL triggers call a function, so it has to exist before the trigger; SQLite takes
        // the statement in the trigger itself.
        conn().execute(
            "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
            "'refused'; END $$");
        conn().execute("CREATE TRIGGER refuse BEFORE INSERT ON pay_form16pay FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    // Just this word is matched, as each backend puts its own wording around it.
    messages->expectContaining("refused");
    drive([](frmForm16Deposits* w) {
        typeIn(w->txtAccYear1, "2021");
        typeIn(w->txtAccYear2, "2022");
        deposit(w, "E01", "5000", "State Bank");
        w->cmdSave->click();
        // The amount stays and Save remains enabled, so the user can try again without retyping.
        EXPECT_EQ(w->txtAmount->text(), "5000");
        EXPECT_TRUE(w->cmdSave->isEnabled());
    });
    EXPECT_TRUE(rows().isEmpty());
}

// The parameter picks the pay book, and the lambda turns it into a readable ending for the test
// names: true is FirstBook, false SecondBook.
INSTANTIATE_TEST_SUITE_P(BothBooks, Form16Deposits, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
