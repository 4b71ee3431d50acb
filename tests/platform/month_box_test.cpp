// The month box takes the month as the operator types it, wherever the
// cursor stands when typing starts, and still steps with the arrow keys.
#include "platform/ui/month_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Typed {
    const char* keys;  // "{End}", "{Up}", "{Backspace}" press those keys; everything else is typed
    const char* shownAfter;
    QDate month;
};

std::ostream& operator<<(std::ostream& os, const Typed& t)
{
    return os << '"' << t.keys << '"';
}

// A box before and after the month box, so that Tab enters and leaves it. The
// box shows 05/2021 before each case.
class MonthBoxTyping : public ::testing::TestWithParam<Typed> {
protected:
    void SetUp() override
    {
        window.setLayout(new QVBoxLayout);
        window.layout()->addWidget(before = new QLineEdit(&window));
        window.layout()->addWidget(box = new ui::MonthBox(&window));
        window.layout()->addWidget(after = new QLineEdit(&window));
        box->setDate(QDate(2021, 5, 1));
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void type(QString keys)
    {
        const std::pair<QString, Qt::Key> named[] = {{QStringLiteral("{End}"), Qt::Key_End},
                                                     {QStringLiteral("{Up}"), Qt::Key_Up},
                                                     {QStringLiteral("{Backspace}"), Qt::Key_Backspace}};
        while (!keys.isEmpty()) {
            bool pressed = false;
            for (const auto& [token, key] : named) {
                if (keys.startsWith(token)) {
                    QTest::keyClick(box, key);
                    keys.remove(0, token.size());
                    pressed = true;
                }
            }
            if (!pressed) {
                QTest::keyClicks(box, keys.left(1));
                keys.remove(0, 1);
            }
        }
    }

    QDialog window;
    QLineEdit* before = nullptr;
    ui::MonthBox* box = nullptr;
    QLineEdit* after = nullptr;
};

TEST_P(MonthBoxTyping, HoldsTheMonthTyped)
{
    const Typed& t = GetParam();
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    type(QString::fromLatin1(t.keys));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(box->text().toStdString(), t.shownAfter);
    EXPECT_EQ(box->date(), t.month);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, MonthBoxTyping, ::testing::Values(
    Typed{"11/2026", "11/2026", QDate(2026, 11, 1)},
    Typed{"{End}11/2026", "11/2026", QDate(2026, 11, 1)},   // the cursor in the year: still the whole month
    Typed{"{End}112026", "11/2026", QDate(2026, 11, 1)},    // without the slash
    Typed{"3/2026", "03/2026", QDate(2026, 3, 1)},          // one digit, then the slash
    Typed{"032026", "03/2026", QDate(2026, 3, 1)},
    Typed{"12026", "01/2026", QDate(2026, 1, 1)},           // five digits: the last four are the year
    Typed{"11", "11/2021", QDate(2021, 11, 1)},             // a month alone keeps the year shown
    Typed{"11/20", "11/2021", QDate(2021, 11, 1)},          // an unfinished year is dropped
    Typed{"1{Backspace}3/2026", "03/2026", QDate(2026, 3, 1)},
    Typed{"00/2026", "05/2021", QDate(2021, 5, 1)},         // no month 00: the box keeps its month
    Typed{"{Up}", "06/2021", QDate(2021, 6, 1)},            // the arrows step the month
    Typed{"{End}{Up}", "05/2022", QDate(2022, 5, 1)}));     // ... or the year where the cursor stands
// clang-format on

TEST(MonthBox, ShowsWhatIsTypedAndTakesTheMonthOnceTheYearIsWhole)
{
    QDialog window;
    window.setLayout(new QVBoxLayout);
    auto* box = new ui::MonthBox(&window);
    window.layout()->addWidget(box);
    box->setDate(QDate(2021, 5, 1));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_End);

    QTest::keyClicks(box, "11/20");
    EXPECT_EQ(box->text(), QStringLiteral("11/20"));
    EXPECT_EQ(box->date(), QDate(2021, 5, 1)) << "nothing taken before the year is whole";
    QTest::keyClicks(box, "26");
    EXPECT_EQ(box->text(), QStringLiteral("11/2026"));
    EXPECT_EQ(box->date(), QDate(2026, 11, 1));
    // The next digit starts the next month afresh.
    QTest::keyClicks(box, "0");
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    QTest::keyClicks(box, "22027");
    EXPECT_EQ(box->date(), QDate(2027, 2, 1));
    EXPECT_EQ(box->displayFormat(), QStringLiteral("MM/yyyy"));
}

}  // namespace
