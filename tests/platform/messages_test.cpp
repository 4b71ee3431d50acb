// What a message box shows of its text: a value pasted or read from a file
// can be any length, and a box must still fit on the screen with its OK.
#include "platform/ui/messages.h"
#include "support/program_test.h"

#include <gtest/gtest.h>

namespace {

class MessageText : public test::ProgramTest {};

// Runs without a blank, lines and texts too long to read are cut in their
// middle, where "…" stands for what was left out; their start and end (a
// file's name, a row's cause) stay. What fits is shown as it is.
TEST_F(MessageText, LongValuesAreCutInTheirMiddle)
{
    const QString paste(20000, u'A');
    const QString path = u'/' + QString(89, u'p');  // 90 characters: a long file name, whole
    const QString words = QStringLiteral("ab ").repeated(1000);
    QStringList hundred;
    for (int i = 1; i <= 100; ++i)
        hundred << QStringLiteral("line %1").arg(i);
    QStringList forty = hundred.mid(0, 30);
    forty << QStringLiteral("…");
    forty += hundred.mid(91);
    struct Case {
        const char* what;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"a text the box holds", " Data saved successful \r Do you want to another ",
         " Data saved successful \r Do you want to another "},
        {"a framed text", ui::framed("Saved"), ui::framed("Saved")},
        {"a long file name", "The file " + path + " cannot be written", "The file " + path + " cannot be written"},
        // The run is the paycode and its colon, 20,001 characters: its first
        // 66 and last 33 stay, 100 with the ellipsis.
        {"a pasted paycode", "Row 2, paycode " + paste + ": a paycode has at most 8 characters",
         "Row 2, paycode " + QString(66, u'A') + QStringLiteral("…") + QString(32, u'A') +
             ": a paycode has at most 8 characters"},
        // 3,000 characters of short words: the first 266 and last 133 of the line.
        {"a long line of words", words, words.left(266) + QStringLiteral("…") + words.right(133)},
        // 100 lines: the first 30, the ellipsis, the last 9.
        {"a hundred lines", hundred.join(u'\n'), forty.join(u'\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->expect(c.shown);
        ui::msgBox(c.text);
        messages->verify();
    }
    // Two megabytes on one line come down to a box of 400 characters.
    messages->expectContaining(QStringLiteral("…"));
    ui::msgBox(QString(2 * 1024 * 1024, u'x'));
    EXPECT_EQ(messages->shown().back().text.size(), 100);
}

}  // namespace
