// The number box holds the number typed, whatever the habit: plain numbers,
// the mask's leading zeros, a point typed or left to the box; and a box that
// is only passed through keeps what it showed.
#include "platform/ui/number_box.h"
#include "platform/script/rounding.h"
#include "platform/ui/binding.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Typed {
    const char* keys;  // "{Home}" presses Home; everything else is typed
    ui::NumberFormat format;
    const char* shownAfter;  // the box's text once left
    double value;
};

std::ostream& operator<<(std::ostream& os, const Typed& t)
{
    return os << '"' << t.keys << "\" into " << t.format.whole << '.' << t.format.decimals;
}

// A window with a box before and after the number box, so Tab enters and
// leaves it as the operator's keys would.
class NumberBoxTyping : public ::testing::TestWithParam<Typed> {
protected:
    void SetUp() override
    {
        window.setLayout(new QVBoxLayout);
        window.layout()->addWidget(before = new QLineEdit(&window));
        window.layout()->addWidget(box = new ui::NumberBox(&window, GetParam().format));
        window.layout()->addWidget(after = new QLineEdit(&window));
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void type(QWidget* target, QString keys)
    {
        while (!keys.isEmpty()) {
            if (keys.startsWith(QStringLiteral("{Home}"))) {
                QTest::keyClick(target, Qt::Key_Home);
                keys.remove(0, 6);
            } else {
                QTest::keyClicks(target, keys.left(1));
                keys.remove(0, 1);
            }
        }
    }

    QDialog window;
    QLineEdit* before = nullptr;
    ui::NumberBox* box = nullptr;
    QLineEdit* after = nullptr;
};

TEST_P(NumberBoxTyping, EnteredByTabOrClickHoldsTheNumberTyped)
{
    const Typed& t = GetParam();
    // Entered with Tab: the shown text is selected and typing replaces it.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    type(box, QString::fromLatin1(t.keys));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(box->text().toStdString(), t.shownAfter);
    ASSERT_TRUE(box->value().has_value());
    EXPECT_DOUBLE_EQ(*box->value(), t.value);

    // Entered without a selection (a click), then Home: the same.
    box->setValue(0);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Home);
    type(box, QString::fromLatin1(t.keys));
    after->setFocus();
    EXPECT_EQ(box->text().toStdString(), t.shownAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, NumberBoxTyping, ::testing::Values(
    Typed{"2500", {7, 2}, "0002500.00", 2500},
    Typed{"0002500", {7, 2}, "0002500.00", 2500},
    Typed{"2500.5", {7, 2}, "0002500.50", 2500.5},
    Typed{"000250050", {7, 2}, "0002500.50", 2500.5},  // the mask's habit: the point comes by itself
    Typed{"12.5", {3, 2}, "012.50", 12.5},
    Typed{"{Home}12.5", {3, 2}, "012.50", 12.5},
    Typed{"7.25", {3, 2}, "007.25", 7.25},
    Typed{".5", {2, 2}, "00.50", 0.5},
    Typed{"12.345", {2, 2}, "12.34", 12.34},          // a third decimal is refused
    Typed{"123", {2, 2}, "12.30", 12.3},              // a third whole digit opens the decimals
    Typed{"1a2,5", {3, 2}, "125.00", 125},            // letters and commas are refused
    Typed{"2.5", {1, 0}, "2", 2},                     // no point, and no room, in a box without decimals
    Typed{"930", {2, 2, u':'}, "93:00", 93},          // hours and minutes: the same rule
    Typed{"9.30", {2, 2, u':'}, "09:30", 9.3}));
// clang-format on

TEST(NumberBox, PassedThroughKeepsWhatItShowedAndAnEmptiedBoxHoldsNoNumber)
{
    QDialog window;
    window.setLayout(new QVBoxLayout);
    auto* box = new ui::NumberBox(&window, {7, 2});
    auto* other = new QLineEdit(&window);
    window.layout()->addWidget(box);
    window.layout()->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    box->setText(QStringLiteral("12345678.00"));  // more whole digits than the box has: shown whole
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), QStringLiteral("12345678"));
    EXPECT_EQ(box->numberText(), QStringLiteral("12345678.00")) << "entered but not typed in";
    other->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("12345678.00"));

    box->setValue(0);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), QString()) << "an untouched zero leaves room to type";
    other->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("0000000.00"));
    EXPECT_EQ(box->value(), 0.0);

    // Typing and erasing again is no change.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("5"));
    QTest::keyClick(box, Qt::Key_Backspace);
    other->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("0000000.00"));

    box->setValue(25);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Backspace);
    other->setFocus();
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(box->value().has_value());
}

TEST(NumberForms, RoundHalfAwayFromZeroOnTheFifteenDigitText)
{
    EXPECT_EQ(ui::numberForm(2.675, {1, 2}), QStringLiteral("2.68"));
    EXPECT_EQ(ui::numberForm(-2.5, {1, 0}), QStringLiteral("-3"));
    EXPECT_EQ(ui::numberForm(-0.001, {1, 2}), QStringLiteral("0.00"));
    EXPECT_EQ(ui::numberForm(9.5, {2, 2, u':'}), QStringLiteral("09:50"));
    EXPECT_EQ(script::roundHalfAway(1234.5, -2), 1200.0);
    EXPECT_EQ(script::roundHalfAway(1250, -2), 1300.0);
    EXPECT_EQ(script::roundedDigits(0.005, 2), QStringLiteral("1"));
    EXPECT_EQ(ui::numberIn(QStringLiteral("  12  .5 ")), 12.5);
    for (const char* bad : {"", ".", "1e3", "8,33", "-1", "1.2.3"})
        EXPECT_FALSE(ui::numberIn(QString::fromLatin1(bad)).has_value()) << bad;
}

// A text box's limit holds for typing only.
TEST(TypingLimit, RestrictsTypingAndNeverCutsWhatIsShown)
{
    QLineEdit code;
    ui::setTyping(&code, 5, ui::Typing::CodeKey);
    QTest::keyClicks(&code, QStringLiteral("ab-c.d12"));
    EXPECT_EQ(code.text(), QStringLiteral("ABC.D"));
    QLineEdit box;
    ui::setTyping(&box, 30);
    const QString stored(150, u'x');
    box.setText(stored);
    EXPECT_EQ(box.text(), stored);
    QTest::keyClicks(&box, QStringLiteral("y"));
    EXPECT_EQ(box.text(), stored) << "nothing more goes in";
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QString(149, u'x'));
}

TEST(Binding, ChecksConvertsAndShowsByTheTable)
{
    const ui::Binding b("t", {ui::text("NAME", "txtName", 150, 30), ui::number("RATE", "mskRate", {3, 2}, "Rate"),
                              ui::count("DAYS", "txtDays", "No Of Days"), ui::whole("MAXD", "txtMax", "Max Days"),
                              ui::tick("MAIL", "chkMail", QVariant()), ui::list("F", "cboF", "None")});
    ui::Entry e = b.initial();
    EXPECT_EQ(e.value("mskRate"), QStringLiteral("000.00"));
    EXPECT_EQ(e.value("cboF"), QStringLiteral("None"));
    EXPECT_FALSE(b.check(e).has_value());
    e["txtName"] = QStringLiteral("  Halvern ");
    e["mskRate"] = QStringLiteral("12.5");
    e["txtDays"] = QString();
    e["txtMax"] = QStringLiteral("2");
    e["cboF"] = QStringLiteral("nOnE");
    EXPECT_EQ(b.stored(*b.field("txtName"), e), QStringLiteral("Halvern"));
    EXPECT_EQ(b.stored(*b.field("mskRate"), e), 12.5);
    EXPECT_EQ(b.stored(*b.field("txtDays"), e), 0.0);
    EXPECT_EQ(b.stored(*b.field("txtMax"), e), 2);
    EXPECT_TRUE(b.stored(*b.field("chkMail"), e).isNull());
    EXPECT_EQ(b.stored(*b.field("cboF"), e), QString());

    for (const auto& [control, text, caption] :
         {std::tuple{"mskRate", " . ", "Rate"}, {"txtDays", "26 days", "No Of Days"}, {"txtMax", "2.5", "Max Days"}}) {
        ui::Entry bad = e;
        bad[control] = QString::fromLatin1(text);
        const auto refusal = b.check(bad);
        ASSERT_TRUE(refusal.has_value()) << control;
        EXPECT_EQ(refusal->message, QStringLiteral("Please enter a number in ") + QString::fromLatin1(caption));
        EXPECT_EQ(refusal->control, QString::fromLatin1(control));
    }
}

}  // namespace
