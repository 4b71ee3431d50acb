// What each typing rule lets through, and that upper-casing touches Latin
// letters only, whatever the box.
#include "platform/ui/typing.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>

namespace {

struct Rule {
    ui::Typing rule;
    const char* typed;
    const char* kept;
};

class TypingRules : public ::testing::TestWithParam<Rule> {};

TEST_P(TypingRules, KeepWhatTheRuleAllows)
{
    const Rule& r = GetParam();
    EXPECT_EQ(ui::typedAs(r.rule, QString::fromUtf8(r.typed)).toStdString(), r.kept);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, TypingRules, ::testing::Values(
    Rule{ui::Typing::Any, "ab-1 é", "ab-1 é"},
    Rule{ui::Typing::UpperCase, "ab-1 é ß", "AB-1 É ß"},          // ß has no single capital: kept
    Rule{ui::Typing::UpperCase, "mh12 Ελένη", "MH12 Ελένη"},      // Greek is left as typed
    Rule{ui::Typing::CodeKey, "a-1.é", "A1."},
    Rule{ui::Typing::Digits, "12a.3४", "12.3"},                    // a Devanagari digit is not a card digit
    Rule{ui::Typing::Name, "मैं नहीं", "मैं नहीं"},                    // two marks after one letter
    Rule{ui::Typing::Name, "\u200dक्\u200dष", "क्\u200dष"},         // a joiner only within a word
    Rule{ui::Typing::Name, "𝐀li", "𝐀LI"}));                         // a letter beyond the first plane
// clang-format on

TEST(Typing, ADroppedCharacterLeavesTheCursorAfterWhatWasKept)
{
    QLineEdit box;
    ui::setTyping(&box, 10, ui::Typing::Name);
    QTest::keyClicks(&box, "ram");
    box.setCursorPosition(1);
    QTest::keyClicks(&box, "1'");
    EXPECT_EQ(box.text(), QStringLiteral("R'AM"));
    EXPECT_EQ(box.cursorPosition(), 2);
    QTest::keyClicks(&box, "abcdefghij");
    EXPECT_EQ(box.text().size(), 10) << "the typing limit holds";
}

TEST(Typing, WhatTheBoxAlreadyShowedIsNeverFiltered)
{
    // A name stored by an import with a hyphen and a digit, typed on.
    QLineEdit box;
    ui::setTyping(&box, 25, ui::Typing::Name);
    box.setText(QStringLiteral("mary-jane 2"));
    QTest::keyClicks(&box, " x-");
    EXPECT_EQ(box.text(), QStringLiteral("mary-jane 2 X"));
    box.setCursorPosition(4);
    QTest::keyClicks(&box, "1a");
    EXPECT_EQ(box.text(), QStringLiteral("maryA-jane 2 X"));
    EXPECT_EQ(box.cursorPosition(), 5);
}

}  // namespace
