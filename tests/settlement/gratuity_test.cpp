// Gratuity: years of service, the " YEAR " token, and the run over every
// employee of the pay master, with worked figures.
#include "settlement/gratuity.h"
#include "payrun/salary.h"
#include "paysetup/formula_store.h"
#include "settlement/frm_gratuity.h"
#include "settlement_fixture.h"
#include "shell/helpers.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

using namespace settlement;
using settlement::testing::SettlementTest;

// The rule as the worked settlement uses it: fifteen days' basic and DA per
// year, reckoned on 26 days, after at least five years. Stored without a
// blank after its last token, as the setup window stores it.
const QString kFormula = QStringLiteral(" ( BASIC + DA ) * 15 / 26 * YEAR");

struct YearsCase {
    const char* name;
    QDate joined, end;
    double minYears;
    bool due;
    double years;
    double amount;
};

TEST(GratuityYears, CountedToTwoDecimalsThenWholeWhenTheMinimumIsMet)
{
    // Basic 10000 and DA 2000: the amount is 12000 x 15 / 26 x whole years,
    // 5 -> 34615.38, 6 -> 41538.46, 7 -> 48461.54, to whole rupees.
    const YearsCase cases[] = {
        // 1825 days + 1 = 1826 / 365 = 5.0027 -> 5.00: the minimum itself qualifies.
        {"five years to the day", QDate(2016, 4, 1), QDate(2021, 3, 31), 5, true, 5, 34615},
        // 1820 + 1 = 1821 / 365 = 4.9890 -> 4.99: under 5, kept to two decimals.
        {"just under five", QDate(2016, 4, 1), QDate(2021, 3, 26), 5, false, 4.99, 0},
        // 1641 + 1 = 1642 / 365 = 4.4986 -> 4.50 >= 4, rounded half away: 5.
        {"a half year rounds up", QDate(2016, 4, 1), QDate(2020, 9, 28), 4, true, 5, 34615},
        // 2191 + 1 = 2192 / 365 = 6.0055 -> 6.01 -> 6.
        {"six years and a bit", QDate(2015, 4, 1), QDate(2021, 3, 31), 5, true, 6, 41538},
        // 2662 + 1 = 2663 / 365 = 7.2959 -> 7.30 -> 7.
        {"the worked leaver", QDate(2018, 3, 1), QDate(2025, 6, 14), 5, true, 7, 48462},
    };
    for (const YearsCase& c : cases) {
        paysetup::PayValues v;
        v.basic = 10000;
        v.da = 2000;
        struct NoFormulas : paysetup::FormulaSource {
            std::optional<QString> formulaText(QChar) override { return std::nullopt; }
        } none;
        GratuityCalculator calc({kFormula, c.minYears}, none);
        const GratuityFigures f = calc.compute(c.joined, c.end, v, "E01");
        EXPECT_EQ(f.due, c.due) << c.name;
        EXPECT_DOUBLE_EQ(f.years, c.years) << c.name;
        EXPECT_DOUBLE_EQ(f.amount, c.amount) << c.name;
    }
}

TEST(GratuityFormula, EveryCapitalYearTokenIsReplaced)
{
    const struct {
        const char* formula;
        const char* text;
    } cases[] = {
        // At the very end, with no blank after it.
        {" ( ( BASIC + DA ) * 15 / 26 * YEAR", "( ( BASIC + DA ) * 15 / 26 *07.00"},
        // At the very start.
        {"YEAR * BASIC ", "07.00* BASIC"},
        {" BASIC * YEAR / YEAR ", "BASIC *07.00/07.00"},
        // Small letters are not the token; a formula without it is unchanged.
        {" BASIC * year ", "BASIC * year"},
        {" ( BASIC * 2 ) ", "( BASIC * 2 )"},
        // Part of a longer word is not the token.
        {" BASIC * YEARS ", "BASIC * YEARS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gratuityFormulaText(c.formula, 7), c.text) << c.formula;
}

class GratuityRun : public SettlementTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        SettlementTest::SetUp();
        setup({{"GRADUTY_FORMULA", kFormula}, {"GRADUTY_YRLIMIT", 5}});
        const settlement::testing::Values entitled = {{"VBASIC", 10000}, {"VDA_RATE", 2000}, {"GRADUTY_ALLOWED", "Y"}};
        // E01 six years to the as-on date; E02 not entitled; E03 without a
        // date of joining; E04 under the minimum with an earlier row; E05
        // left before the as-on date; E06 inactive.
        employee("E01", QDate(2015, 4, 1));
        employee("E02", QDate(2015, 4, 1));
        employee("E03", QDate());
        employee("E04", QDate(2018, 4, 1));
        employee("E05", QDate(2015, 4, 1), QDate(2020, 3, 31));
        employee("E06", QDate(2010, 4, 1));
        conn().execute("UPDATE tblEmployee SET ACTIVE = 'N' WHERE PAYCODE = 'E06'");
        for (const char* c : {"E01", "E03", "E04", "E05", "E06"})
            payMaster(c, entitled);
        payMaster("E02", {{"VBASIC", 10000}, {"GRADUTY_ALLOWED", "N"}});
        insert("PAY_GRATUITY",
               {{"PAYCODE", "E04"}, {"ASONDATE", QDate(2020, 3, 31)}, {"GRATUITY_AMT", 111}, {"PERIOD", 2}});
    }
};

TEST_P(GratuityRun, EveryEntitledEmployeeAsOnTheDate)
{
    messages->expect(
        {kNoDateOfJoining + "Employee E03", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    bool open = true;
    drive<frmGRATUITY>("frmGRATUITY", [&](frmGRATUITY* w) {
        QPointer<frmGRATUITY> alive(w);
        w->dtpProcessDate->setDate(QDate(2021, 3, 31));
        w->cmdOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open = alive && alive->isVisible();
    });
    EXPECT_FALSE(open);
    const auto rows = conn().query("SELECT PAYCODE, ASONDATE, GRATUITY_AMT, PERIOD FROM PAY_GRATUITY ORDER BY PAYCODE");
    QStringList got;
    for (const auto& r : rows)
        got << r.text(0) + " " + r.date("ASONDATE").toString(Qt::ISODate) + " " +
                   QString::number(r.value(2).toDouble()) + " " + QString::number(r.value(3).toDouble());
    EXPECT_EQ(got, QStringList({
                       // 2192 / 365 = 6.01 -> 6: 12000 x 15 / 26 x 6 = 41538.46 -> 41538.
                       "E01 2021-03-31 41538 6",
                       // 2018-04-01 to 2021-03-31: 1096 / 365 = 3.00, under 5: the earlier row stays.
                       "E04 2020-03-31 111 2",
                       // To the leaving date: 1826 + 1 = 1827 / 365 = 5.01 -> 5:
                       // 12000 x 15 / 26 x 5 = 34615.38 -> 34615, as on the as-on date.
                       "E05 2021-03-31 34615 5",
                       // Inactive still counts: 2010-04-01 to 2021-03-31, 4017 / 365 =
                       // 11.01 -> 11: 12000 x 15 / 26 x 11 = 76153.85 -> 76154.
                       "E06 2021-03-31 76154 11",
                   }));
}

// The run prices on the rates in force in the month the years end in (the
// as-on date's, or a leaver's last), as the pay run pays them.
TEST_P(GratuityRun, PricesOnTheRatesInForceWhereTheYearsEnd)
{
    const settlement::testing::Values increments[] = {
        // E01: November 2020's basic 1000 and DA 500 count for March 2021;
        // April 2021's basic 5000 comes after the as-on date.
        {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2020, 11, 1)}, {"VBASIC", 1000}, {"VDA_RATE", 500}},
        {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2021, 4, 1)}, {"VBASIC", 5000}},
        // E05 left in March 2020: April 2019's 2000 counts, April 2020's
        // 3000 came after he left.
        {{"PAYCODE", "E05"}, {"APPLICABLEFROM", QDate(2019, 4, 1)}, {"VBASIC", 2000}},
        {{"PAYCODE", "E05"}, {"APPLICABLEFROM", QDate(2020, 4, 1)}, {"VBASIC", 3000}},
    };
    for (const auto& row : increments)
        insert("tblIncrement", row);
    messages->expect(kNoDateOfJoining + "Employee E03");
    drive<frmGRATUITY>("frmGRATUITY", [](frmGRATUITY* w) {
        w->dtpProcessDate->setDate(QDate(2021, 3, 31));
        w->cmdOK->click();
    });
    QStringList got;
    for (const auto& r : conn().query("SELECT PAYCODE, GRATUITY_AMT FROM PAY_GRATUITY ORDER BY PAYCODE"))
        got << r.text(0) + " " + QString::number(r.value(1).toDouble());
    EXPECT_EQ(got, QStringList({
                       // 6 years: (basic 10000 + 1000 + DA 2000 + 500) x 15 / 26 x 6 =
                       // 46730.77 -> 46731.
                       "E01 46731",
                       "E04 111",
                       // 5 years: (basic 10000 + 2000 + DA 2000) x 15 / 26 x 5 =
                       // 40384.62 -> 40385.
                       "E05 40385",
                       // No increment: (10000 + 2000) x 15 / 26 x 11 = 76153.85 -> 76154.
                       "E06 76154",
                   }));
}

TEST_P(GratuityRun, NobodyInThePayMasterKeepsTheWindowOpen)
{
    conn().execute("DELETE FROM " + book().payMaster);
    bool open = false;
    drive<frmGRATUITY>("frmGRATUITY", [&](frmGRATUITY* w) {
        QPointer<frmGRATUITY> alive(w);
        w->cmdOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open = alive && alive->isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_GRATUITY").toInt(), 1);
}

TEST_P(GratuityRun, AFaultLeavesEveryRowAsItWas)
{
    const QStringList before = dumpTables({"PAY_GRATUITY"});
    {
        // A formula the engine cannot compute stops the run with one box.
        setup({{"GRADUTY_FORMULA", " BASIC * year "}});
        messages->expectContaining("Formula Gratuity, Paycode E01");
        drive<frmGRATUITY>("frmGRATUITY", [](frmGRATUITY* w) { w->cmdOK->click(); });
        EXPECT_EQ(dumpTables({"PAY_GRATUITY"}), before);
    }
    {
        // A statement refused after the first rows were written: the
        // program says what was undone, the server's text as the reason.
        setup({{"GRADUTY_FORMULA", kFormula}});
        refuseWrites("PAY_GRATUITY", "E06");
        messages->expect(kNoDateOfJoining + "Employee E03");
        messages->expect({"Gratuity processing as on " + QDate::currentDate().toString("dd/MM/yyyy") +
                              " could not be completed and was undone: nothing has been changed. It can be run "
                              "again.\n\nThe database reported: ",
                          true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
        drive<frmGRATUITY>("frmGRATUITY", [](frmGRATUITY* w) { w->cmdOK->click(); });
        ASSERT_FALSE(messages->shown().empty());
        EXPECT_TRUE(messages->shown().back().text.contains("refused")) << messages->shown().back().text.toStdString();
        EXPECT_EQ(dumpTables({"PAY_GRATUITY"}), before);
    }
}

// A login narrower than the office runs the gratuity of its own employees
// and leaves everyone else's row as it was, byte for byte.
TEST_P(GratuityRun, ALoginRunsTheGratuityOfItsOwnEmployeesOnly)
{
    // E02, of company C02 and department D02, entitled like E01 and holding
    // an earlier row; E03 given a date of joining, so that only the login
    // decides who is run.
    conn().execute("UPDATE " + book().payMaster + " SET VDA_RATE = 2000, GRADUTY_ALLOWED = 'Y' WHERE PAYCODE = 'E02'");
    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01'");
    conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02', DEPARTMENTCODE = 'D02' WHERE PAYCODE = 'E02'");
    conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'E03'", {QDate(2015, 4, 1)});
    insert("PAY_GRATUITY",
           {{"PAYCODE", "E02"}, {"ASONDATE", QDate(2020, 3, 31)}, {"GRATUITY_AMT", 222}, {"PERIOD", 3}});
    const auto rowOf = [this](const char* paycode) {
        QStringList rows;
        for (const QString& row : dumpTables({"PAY_GRATUITY"}))
            if (row.contains(QStringLiteral("paycode=%1|").arg(paycode)))
                rows << row;
        return rows;
    };
    const QStringList outsider = rowOf("E02");
    ASSERT_EQ(outsider.size(), 1);
    for (const settlement::testing::NarrowLogin& login : settlement::testing::loginsThatMissE02()) {
        if (QString(login.paycode) != "E02")
            continue;
        SCOPED_TRACE(login.name);
        conn().execute("DELETE FROM PAY_GRATUITY WHERE PAYCODE = 'E01'");
        login.use();
        drive<frmGRATUITY>("frmGRATUITY", [](frmGRATUITY* w) {
            w->dtpProcessDate->setDate(QDate(2021, 3, 31));
            w->cmdOK->click();
        });
        // 2015-04-01 to 2021-03-31: 2192 / 365 = 6.01 -> 6 years:
        // 12000 x 15 / 26 x 6 = 41538.46 -> 41538.
        EXPECT_EQ(cell("PAY_GRATUITY", "GRATUITY_AMT", "E01").toDouble(), 41538);
        EXPECT_EQ(rowOf("E02"), outsider);
    }
}

INSTANTIATE_TEST_SUITE_P(BothBooks, GratuityRun, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
