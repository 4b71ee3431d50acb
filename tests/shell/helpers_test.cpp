// The shared helpers against worked examples.
#include "shell/helpers.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "support/program_test.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <cmath>
#include <stdexcept>

namespace {

using test::DbTest;
using test::ProgramTest;

// Runs the shared helpers on worked examples: rounding, times, day and month names, amounts in
// words, fixed-width text, the time box, desktop programs and the company, run-time table and data
// control helpers. Pure functions are plain tests, mostly tables of input and expected result.
// Helpers that show messages, move the focus or start programs run on ProgramTest, and those that
// need tables on DbTest. An expected message is announced before the call that shows it, and the
// fixtures that change desktop hooks or main state put them back in TearDown.
TEST(RoundOnServer, RoundsTheFifteenDigitDecimalTextHalfAwayFromZero)
{
    struct Case {
        double value;
        int digits;
        double expected;
    };
    // Fifteen digits hide the binary error: 0.1 + 0.2 is held as 0.30000000000000004, reads
    // 0.300000000000000 and gives 0.3. With digits -2, 1250 is 12.5 hundreds, which goes up to 13
    // and gives 1300.
    const Case cases[] = {
        {2.675, 2, 2.68},  // stored as 2.67499999..., rounded as the decimal 2.675
        {1.005, 2, 1.01},  // likewise
        {2.5, 0, 3.0},     // halves go away from zero, not to even
        {3.5, 0, 4.0},        {-2.5, 0, -3.0},
        {-2.675, 2, -2.68},   {0.1 + 0.2, 2, 0.3},
        {123.456, 1, 123.5},  {123.44, 1, 123.4},
        {99.995, 2, 100.0},  // the carry runs into a new digit
        {0.004, 2, 0.0},      {0.005, 2, 0.01},
        {1250.0, -2, 1300.0},  // negative places round to hundreds
        {1249.0, -2, 1200.0}, {1234567.125, 2, 1234567.13},
        {12.3, 5, 12.3},  // nothing to round
        {0.0, 2, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(shell::RoundOnServer(c.value, c.digits), c.expected) << c.value << " to " << c.digits;
}

// The result is not decimal hours: the minutes stand as hundredths. 90 minutes are 1 hour 30 and
// give 1.30, not 1.5; 61 give 1.01. A negative count gives the same figure with a minus sign.
TEST(TimeHelpers, MinutesToHourMinGivesHoursDotMinutes)
{
    const std::pair<const char*, double> cases[] = {{"90", 1.3},   {"59", 0.59}, {"0", 0.0},     {"-90", -1.3},
                                                    {"600", 10.0}, {"61", 1.01}, {" 125 ", 2.05}};
    for (const auto& [minutes, expected] : cases)
        EXPECT_DOUBLE_EQ(shell::MinutesToHourMin(minutes), expected) << minutes;
    // Empty text is an error, not zero minutes.
    EXPECT_THROW(shell::MinutesToHourMin(""), std::invalid_argument);
    EXPECT_THROW(shell::MinutesToHourMin("ten"), std::invalid_argument);
}

// A lone minute digit is filled on the right and a lone hour digit on the left: "8.3" becomes
// 08:30, while "8.05" stays five past. Missing minutes become 00. In "12.30:15" everything after
// the first "." is kept as it stands, so the result can be longer than HH:MM.
TEST(TimeHelpers, FormatTimeTextPadsHoursAndMinutes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"8.30", "08:30"},  {"8:30", "08:30"},  {"8.3", "08:30"},  // a single minute digit is tens
        {"8.05", "08:05"},  {"10", "10:00"},    {"8", "08:00"},           {"8:", "08:00"},
        {"00:10", "00:10"}, {"23.59", "23:59"}, {"12.30:15", "12:30:15"},  // split at the first "."
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(shell::FormatTimeText(text), expected) << text;
}

// Text without a separator is whole hours: "10" is 10 x 60 = 600, not ten minutes. "8.3" is read
// as 8:30, so 8 x 60 + 30 = 510, in step with FormatTimeText.
TEST(TimeHelpers, TimeToMinutesReadsHoursAndTheLastTwoDigits)
{
    const std::pair<const char*, double> cases[] = {
        {"08:30", 510},  {"1:05", 65}, {"8.3", 510}, {"10", 600},
        {"23:59", 1439}, {"00:10", 10}};  // a time stored as 10 minutes and shown as 00:10 comes back as 10
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(shell::TimeToMinutes(text), expected) << text;
    EXPECT_THROW(shell::TimeToMinutes("ab:cd"), std::invalid_argument);
}

// Day names are found by their three-letter form, trimmed and in either case. Any other text tried
// here, a longer abbreviation or nothing at all, gives the word "NONE" and not an empty string.
TEST(DayHelpers, FullDayNameAndDaysInMonth)
{
    EXPECT_EQ(shell::FullDayName(" thu "), "THURSDAY");
    EXPECT_EQ(shell::FullDayName("sun"), "SUNDAY");
    EXPECT_EQ(shell::FullDayName("SAT"), "SATURDAY");
    EXPECT_EQ(shell::FullDayName("THURS"), "NONE");
    EXPECT_EQ(shell::FullDayName(""), "NONE");

    // The day within the month makes no difference. February is tried in a leap year and a common
    // one, and December because the month after it lies in the next year.
    EXPECT_EQ(shell::DaysInMonth(QDate(2024, 2, 1)), 29);
    EXPECT_EQ(shell::DaysInMonth(QDate(2024, 2, 29)), 29);
    EXPECT_EQ(shell::DaysInMonth(QDate(2023, 2, 15)), 28);
    EXPECT_EQ(shell::DaysInMonth(QDate(2026, 4, 30)), 30);
    EXPECT_EQ(shell::DaysInMonth(QDate(2026, 12, 31)), 31);
}

TEST(AmountInWords, SpellsRupeesAndPaiseWithIndianGrouping)
{
    // The doubled blank appears when the last two rupee digits are zero: 100000 has it, while
    // 1100011, whose thousands and hundreds are empty but whose units are not, has none. The
    // expected texts must keep these blanks exactly.
    const std::pair<double, const char*> cases[] = {
        {1234567.89, "Twelve Lac Thirty Four Thousand Five Hundred Sixty Seven And Paise Eighty Nine Only."},
        {1000, "One Thousand  Only."},  // empty groups leave their blank behind
        {100000, "One Lac  Only."},
        {105000, "One Lac Five Thousand  Only."},
        {100, "One Hundred  Only."},
        {40, "Fourty Only."},  // the spellings the challans have always carried
        {45, "Forty Five Only."},
        {90, "Ninty Only."},
        {99, "Ninty Nine Only."},
        {0.5, " And Paise Fifty Only."},  // no rupees: starts with a blank
        {0, "Zero Only."},                // a challan of nothing says so, never "Rupees  Only."
        {0.004, "Zero Only."},            // less than half a paisa is nothing
        // A crore and more: the crores are counted in the same words, then
        // the rest as below a crore (23,45,678 = 23 lac 45 thousand 678).
        {12345678, "One Crore Twenty Three Lac Forty Five Thousand Six Hundred Seventy Eight Only."},
        {10000000, "One Crore  Only."},  // empty lower groups leave their blank, as for a lac
        {10000100.5, "One Crore One Hundred  And Paise Fifty Only."},
        // 1,25,00,00,000 = 125 crore: "One Hundred Twenty Five" crores, nothing below
        {1250000000, "One Hundred Twenty Five Crore  Only."},
        {9999999.99, "Ninty Nine Lac Ninty Nine Thousand Nine Hundred Ninty Nine And Paise Ninty Nine Only."},
        {20305, "Twenty Thousand Three Hundred Five Only."},
        {1100011, "Eleven Lac Eleven Only."},
        {17.05, "Seventeen And Paise Five Only."},
        // The amount is read to the paisa first. Heads kept to the paisa and
        // summed in floating point: 42,000.00 arrives a hair below, and reads
        // 42 thousand with empty hundreds and units.
        {41999.99999999999, "Forty Two Thousand  Only."},
        {5.999, "Six Only."},  // 5.999 is 6.00 to the paisa
        // A half paisa goes to the even neighbour: 0.125 to 12 paise, 0.135
        // to 14; 99.995 to 100.00 (0 is even, 99 is not), never 100 paise.
        {0.125, " And Paise Twelve Only."},
        {0.135, " And Paise Fourteen Only."},
        {99.995, "One Hundred  Only."},
        {9999999.995, "One Crore  Only."},
        // A negative amount: "Minus " and the words of its size. -3,500 =
        // three thousand, five hundred, no units (the blank stays).
        {-3500, "Minus Three Thousand Five Hundred  Only."},
        {-0.5, "Minus And Paise Fifty Only."},  // no rupees: no second blank after Minus
        {-0.004, "Zero Only."},                 // less than half a paisa below nothing is nothing
        // 1,23,45,67,890.25 = 123 crore, 45 lac, 67 thousand, 8 hundred, 90, 25 paise.
        {1234567890.25,
         "One Hundred Twenty Three Crore Forty Five Lac Sixty Seven Thousand Eight Hundred Ninty And "
         "Paise Twenty Five Only."},
    };
    // Compared as std::string, so a failure prints readable text, in which a missing or doubled
    // blank can be seen.
    for (const auto& [amount, expected] : cases)
        EXPECT_EQ(shell::AmountInWords(amount).toStdString(), expected) << amount;
    // What cannot be spelled: no number, and amounts of 10^15 and more.
    for (const double amount : {std::nan(""), HUGE_VAL, 1e15, -1e15})
        EXPECT_THROW(shell::AmountInWords(amount), std::invalid_argument) << amount;
}

// Month numbers start at 1 and a number past 12 gives an empty name. MonthNumberOf returns the
// number as text, and empty text for a name it does not know.
TEST(SmallHelpers, MonthsBlanksAndOffsets)
{
    EXPECT_EQ(shell::MonthNameOf(1), "January");
    EXPECT_EQ(shell::MonthNameOf(12), "December");
    EXPECT_EQ(shell::MonthNameOf(13), "");
    EXPECT_EQ(shell::MonthNumberOf("March"), "3");
    EXPECT_EQ(shell::MonthNumberOf("march"), "") << "names compare exactly";
    // A combo box is a widget, so even this plain test needs the QApplication to exist.
    QComboBox months;
    shell::FillMonthList(&months);
    ASSERT_EQ(months.count(), 12);
    // List positions start at 0, so the month number is the position plus one.
    EXPECT_EQ(months.itemText(0), "January");
    EXPECT_EQ(months.itemText(11), "December");

    EXPECT_EQ(shell::RemoveBlanks(" A B  C "), "ABC");
    // Half the difference of the two widths: (15 - 10) / 2 = 2.5 and (17 - 10) / 2 = 3.5, each
    // taken to the even neighbour, unlike RoundOnServer.
    EXPECT_EQ(shell::CentringOffset(10, 15), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(shell::CentringOffset(10, 17), 4) << "3.5 rounds to the even 4";
    // The second width is the smaller one here; half the difference would be -5, and the offset
    // stops at 0.
    EXPECT_EQ(shell::CentringOffset(20, 10), 0);
}

// The number in each name is the width in characters, with two decimals and blanks on the right.
TEST(SmallHelpers, FixedWidthAmounts)
{
    EXPECT_EQ(shell::FormatAmount5(1.5), "1.50 ");
    // 1234.50 has seven characters and is cut to five, which loses the decimals without any error.
    EXPECT_EQ(shell::FormatAmount5(1234.5), "1234.");
    EXPECT_EQ(shell::FormatAmount7(12.345), "12.35  ");
    EXPECT_EQ(shell::FormatAmount10(123.4), "123.40    ");
    // 123456789.00 needs twelve characters. Unlike FormatAmount5, this width refuses the amount
    // instead of cutting it.
    EXPECT_THROW(shell::FormatAmount10(123456789.0), std::invalid_argument);
    // Two blanks stand in for each digit short of four before the point: 1.50 gets six, 12.50
    // four, 123.50 two and 1234.50 none. The character count therefore varies from 10 down to 7.
    // Zero prints as seven blanks, not as 0.00.
    EXPECT_EQ(shell::FormatAmountAligned(0), "       ");
    EXPECT_EQ(shell::FormatAmountAligned(1.5), "1.50      ");
    EXPECT_EQ(shell::FormatAmountAligned(12.5), "12.50    ");
    EXPECT_EQ(shell::FormatAmountAligned(123.5), "123.50  ");
    EXPECT_EQ(shell::FormatAmountAligned(1234.5), "1234.50");
}

TEST(SmallHelpers, TextScramblersAndDigitEncoder)
{
    EXPECT_EQ(shell::ShiftTextUp("abc", 1), "bcd");
    // Shifting down by the same amount restores the text, the blank inside it included.
    EXPECT_EQ(shell::ShiftTextDown(shell::ShiftTextUp("Pay Roll", 3), 3), "Pay Roll");
    EXPECT_EQ(shell::ShiftTextUp("ab  ", 1), "bc") << "as many characters as the trimmed text holds";
    // The result can be longer than the input: two digits give three characters here.
    EXPECT_EQ(shell::EncodeDigitsHex("09"), "710");
    EXPECT_THROW(shell::EncodeDigitsHex("1a"), std::invalid_argument);
}

class TimeBox : public ProgramTest {};

TEST_F(TimeBox, ValidateTimeBoxSaysWhatIsWrongAndKeepsTheFocusThere)
{
    // Both boxes are children of this window and are deleted with it at the end of the test.
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setInputMask("99:99");
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus is true only inside the active window, so without this wait the focus checks below
    // could fail for no fault of the helper.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The focus is put on the other box before each call, so finding it in the time box afterwards
    // proves that ValidateTimeBox moved it.
    next->setFocus();
    messages->expect({"Time should not be empty, format is HH:MM ", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Exclamation});
    EXPECT_FALSE(shell::ValidateTimeBox(box)) << "an untouched masked box holds only its \":\"";
    EXPECT_TRUE(box->hasFocus());

    next->setFocus();
    // The mask turns the keys into 25:61, which has the right shape but an hour and a minute out
    // of range.
    QTest::keyClicks(box, "2561");
    messages->expect(
        {"Time is not valid, format is HH:MM ", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    EXPECT_FALSE(shell::ValidateTimeBox(box));
    EXPECT_TRUE(box->hasFocus());

    box->setText("08:30");
    next->setFocus();
    EXPECT_TRUE(shell::ValidateTimeBox(box));
    EXPECT_TRUE(next->hasFocus()) << "a valid time leaves the focus where it is";
}

// Replaces the three hooks of shell::desktop() with recorders, so a test sees what would be
// started or opened while nothing really runs. A program counts as found only when its name is in
// `installed`, which is empty at the start of each test.
class Desktop : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        shell::desktop().findProgram = [this](const QString& name) {
            // A null string is the answer for a program that is not installed.
            return installed.contains(name) ? "/usr/bin/" + name : QString();
        };
        // Only the program path is noted; the arguments are dropped. Returning true reports a
        // successful start.
        shell::desktop().startProgram = [this](const QString& program, const QStringList&) {
            started << program;
            return true;
        };
        shell::desktop().openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    void TearDown() override
    {
        // The hooks hold this fixture's pointer, so they must be gone before it is destroyed; a
        // later call through them would reach a dead object.
        shell::resetDesktop();
        ProgramTest::TearDown();
    }
    QStringList installed;
    QStringList started;
    QList<QUrl> opened;
};

TEST_F(Desktop, CalculatorStartsTheInstalledOneAndIsSilentWithoutOne)
{
    shell::StartCalculator();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(messages->shown().empty());

    // The same call now finds a program, and what is started is the full path that findProgram
    // returned, not the bare name.
    installed << "kcalc";
    shell::StartCalculator();
    EXPECT_EQ(started, QStringList{"/usr/bin/kcalc"});
}

TEST_F(Desktop, HelpOpensThePageInTheBrowserOrSaysItIsMissing)
{
    QDir(folder()).mkpath("Help");
    QFile page(folder() + "/Help/company_master.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // An empty page is enough: the file has to exist, its content plays no part.
    page.close();

    // The blanks around the name are trimmed before the path is built.
    shell::ShowHelpTopic(" company_master.htm ");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(folder() + "/Help/company_master.htm"));

    messages->expect({"The help page \"shift_master.htm\" is not installed.", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Information});
    shell::ShowHelpTopic("shift_master.htm");
    messages->expectContaining("is not installed");
    // A path that climbs out of the Help folder gets the same answer as a missing page.
    shell::ShowHelpTopic("../Config.ini");
    EXPECT_EQ(opened.size(), 1) << "nothing outside the help folder is opened";
}

}  // namespace

namespace {

// Runs the helpers that read or change tables on the test's own database. The main state, which
// holds the company names, outlives a single test, so TearDown resets it.
class HelpersOnDb : public DbTest {
protected:
    void TearDown() override
    {
        shell::resetMainState();
        DbTest::TearDown();
    }
    void addCompany(const QString& code, const QString& name)
    {
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES (?, ?)", {code, name});
    }
    // An empty QVariant for authComp stores NULL; otherwise it is a list of company codes parted
    // by commas.
    void addUser(const QString& name, const QString& type, const QVariant& authComp)
    {
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE, auth_comp) VALUES (?, ?, ?)", {name, type, authComp});
    }
    // Sets only the two shared values that stand for a login, with no window and no password, so
    // the name need not belong to a stored user.
    void logIn(const QString& typedName, const QString& type)
    {
        shell::g().gstrLoginUserName = typedName;
        shell::g().gstrUserType = type;
    }
};

// The rows go in as 003, 001, 002 and HEAD's list is "003,001", so the expected order can come
// only from sorting by code. The trailing blanks of "Third Mills  " are trimmed before the names
// are joined.
TEST_F(HelpersOnDb, CompanyNamesFollowTheUsersCompaniesInCodeOrder)
{
    addCompany("003", "Third Mills  ");
    addCompany("001", "First Textiles");
    addCompany("002", "Second O'Brien & Co");
    addUser("ADMIN", "A", QVariant());
    addUser("HEAD", "H", "003,001");

    logIn("admin", "A");
    shell::LoadUserCompanyNames();
    EXPECT_EQ(shell::mainState().gstrCompanyName, "First Textiles, Second O'Brien & Co, Third Mills");

    logIn("HEAD", "H");
    shell::LoadUserCompanyNames();
    EXPECT_EQ(shell::mainState().gstrCompanyName, "First Textiles, Third Mills");

    logIn("nobody", "H");
    shell::LoadUserCompanyNames();
    EXPECT_EQ(shell::mainState().gstrCompanyName, "First Textiles, Second O'Brien & Co, Third Mills")
        << "a user without a row sees every company";
}

// A user who has a row but no companies is handled differently from one without a row: a message
// is shown and no names are loaded. "Before" would be lost if the helper cleared the names first.
TEST_F(HelpersOnDb, AUserWithoutCompaniesIsToldAndTheNamesStay)
{
    addCompany("001", "First Textiles");
    addUser("HEAD", "H", QVariant());
    shell::mainState().gstrCompanyName = "Before";
    logIn("HEAD", "H");
    messages->expect(
        {"No company is assigned to the user HEAD.", false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::None});
    shell::LoadUserCompanyNames();
    EXPECT_EQ(shell::mainState().gstrCompanyName, "Before");
}

TEST_F(HelpersOnDb, TheRunTimeTableIsDroppedOnlyUnderItsOwnName)
{
    conn().execute("CREATE TABLE ADMINRunTimeM (Paycode VARCHAR(10))");
    shell::g().gstrRunTimeMTable = "ADMINRunTimeM";
    shell::DropRunTimeTable();
    EXPECT_FALSE(conn().tableExists("ADMINRunTimeM"));

    // This text ends in RunTimeM like a proper name, so checking the ending alone would let it
    // through. That tblCompany still exists afterwards shows that no part of it ran.
    shell::g().gstrRunTimeMTable = "tblUser; DROP TABLE tblCompany; --RunTimeM";
    messages->expectContaining("is not a run-time table");
    shell::DropRunTimeTable();
    EXPECT_TRUE(conn().tableExists("tblCompany"));

    // The name has the right form but no such table exists. The failed drop must end in a message
    // box, not in an exception that leaves the helper.
    shell::g().gstrRunTimeMTable = "GONERunTimeM";
    messages->expect({QString(), true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    shell::DropRunTimeTable();
}

// A query model keeps the rows of its last run, so a new row shows only once the query runs again.
// The bound "000" has to survive that second run, or the condition would have no value to compare
// with.
TEST_F(HelpersOnDb, RefreshDataControlShowsRowsAddedSince)
{
    addCompany("001", "First Textiles");
    QSqlQueryModel model;
    QSqlQuery query(conn().database());
    query.prepare("SELECT COMPANYCODE FROM tblCompany WHERE COMPANYCODE >= ?");
    query.addBindValue("000");
    ASSERT_TRUE(query.exec());
    // The query is moved into the model, which owns it from here on; the local variable must not
    // be used again.
    model.setQuery(std::move(query));
    ASSERT_EQ(model.rowCount(), 1);
    addCompany("002", "Second");
    shell::RefreshDataControl(&model);
    EXPECT_EQ(model.rowCount(), 2);
}

}  // namespace
