// Every report of the tree on the paper: run on a worked month with a
// leaver, each printed page is measured as the renderer lays it out. No text
// runs past the sheet, none is cut at its box, no two texts of one line run
// together, and no run prints a page with nothing on it.
#include "separation_fixture.h"

#include "platform/report/engine.h"
#include "platform/report/lexer.h"
#include "reports/catalogue.h"
#include "reports/work_tables.h"
#include "shell/helpers.h"
#include "support/page_geometry.h"

#include <QRegularExpression>

namespace {

using namespace reports;
using namespace reports::testing;

class OnThePaper : public Separation {
protected:
    void SetUp() override
    {
        Separation::SetUp();
        if (IsSkipped())
            return;
        conn().execute(
            "UPDATE tblCompany SET COMPANYADDRESS = '12 Mill Road, Kanpur', PFNO = 'UP/KNP/12345', "
            "DefaultCompany = 'Y' WHERE COMPANYCODE = 'C01'");
        // Heads named as long as the setup takes them (12 characters).
        conn().execute(
            "UPDATE pay_setup SET VIES_1 = 'Washing Allw', VIES_2 = 'Night Shift', VDES_1 = 'Welfare Fund', "
            "VDES_2 = 'Canteen', REIMBREL = '011100000000'");
        // A second employee with a full month of pay beside the leaver.
        staff("E02", "C01", "D02", {{"VPAYMENTBY", "B"}, {"VBANKACC", "30012345678901"}, {"VBANKCODE", "B01"}});
        workedPay("E02", {{"VI_2", 1080}, {"VI_2_AMT", 1080}, {"VD_2", 98}, {"VD_2_AMT", 98}}, QDate(2025, 6, 1));
        for (const char* table : {"pay_form16data", "pay_form16dataF"})
            insert(table, {{"PAYCODE", "E01"}, {"ACC_YEAR", "20252026"}, {"GROSS", 120000}});
        insert("pay_form16pay", {{"paycode", "E01"},
                                 {"paydate", QDate(2025, 7, 7)},
                                 {"acc_year", "20252026"},
                                 {"amount", 1000},
                                 {"bank", "Canara Bank"}});
    }

    // The overtime difference is read from the alternate mode's database,
    // which this office has not: the node says so, and its templates are
    // measured filled from a row of their table.
    QStringList overtimeDifference()
    {
        messages->expectContaining("of the alternate mode does not exist.");
        generate(leftInJune("OTDiffrence"));
        messages->verify();
        insert("OTDiffrence", {{"paycode", "E02"},
                               {"Mon_year", QDate(2025, 6, 1)},
                               {"ot1", 12.5},
                               {"ot_rate1", 100},
                               {"ot_amt1", 1250},
                               {"EsiOnot1", 22},
                               {"ot2", 7.5},
                               {"ot_rate2", 100},
                               {"ot_amt2", 750},
                               {"EsiOnot2", 13}});
        QStringList faults;
        for (const char* file : {"OtDiffrence.RPT", "OtDiffrenceDepartmentWise.RPT", "OtDiffrenceSectionWise.RPT"}) {
            report::RunSettings settings;
            settings.templateFile = folder() + "/Reports/" + file;
            sink->printed.push_back(report::fillReport(conn(), settings));
            faults += faultsOfPrinted(QStringLiteral("OTDiffrence ") + file);
        }
        return faults;
    }

    // What is wrong with the pages of the runs printed since the last call.
    QStringList faultsOfPrinted(const QString& run)
    {
        QStringList faults;
        if (sink->printed.empty())
            faults << run + ": nothing printed";
        for (const report::PageModel& m : sink->printed) {
            const QString name = run + " (" + m.title + "): ";
            if (m.pages.empty() || report::pageLines(m.pages[0]).isEmpty())
                faults << name + "a blank page";
            for (const QString& f : test::misplacedTexts(m))
                faults << name + f;
        }
        sink->printed.clear();
        return faults;
    }
};

TEST_F(OnThePaper, EveryReportOfTheTreeStaysOnThePaperAndApart)
{
    // The questions some keys ask, each answered both ways.
    const std::map<QString, QString> questions = {{"Salary1", "Do you want in A4 Size"},
                                                  {"ArrearRep5", "Print Report in A4 size ?"},
                                                  {"ESI9", "Do you want to generate the report in A4 ? "}};
    // Keys the tree offers no node for.
    const QStringList notOffered = {"PF6", "PF8", "AppLetter"};
    QStringList faults;
    for (const Family& family : families()) {
        for (const QString& key : family.keys) {
            if (notOffered.contains(key))
                continue;
            if (key == "OTDiffrence") {
                faults += overtimeDifference();
                continue;
            }
            const std::vector<ReportType> types =
                windowSetup(key).reportType
                    ? std::vector<ReportType>{ReportType::Standard, ReportType::DepartmentWise, ReportType::SectionWise}
                    : std::vector<ReportType>{ReportType::Standard};
            const auto question = questions.find(key);
            const std::vector<ui::Answer> answers = question == questions.end()
                                                        ? std::vector<ui::Answer>{ui::Answer::Ok}
                                                        : std::vector<ui::Answer>{ui::Answer::Yes, ui::Answer::No};
            for (const ReportType type : types) {
                for (const ui::Answer answer : answers) {
                    RunInputs in = leftInJune(key);
                    in.reportType = type;
                    if (question != questions.end())
                        messages->expect(question->second, answer);
                    const QString run = key + QStringLiteral(" type %1").arg(typeIndex(type)) +
                                        (answer == ui::Answer::No ? " (No)" : "");
                    sink->printed.clear();
                    generate(in);
                    messages->verify();
                    faults += faultsOfPrinted(run);
                }
            }
        }
    }
    EXPECT_EQ(faults.join('\n').toStdString(), "");
}

// A login narrowed to a company with no leaver: the full and final statement
// prints its heading and says it holds no one, as every other report does
// with nothing to list, rather than a blank sheet.
TEST_F(OnThePaper, ALoginWithNoLeaverInReachGetsAStatementOfNone)
{
    shell::Globals& g = shell::g();
    g.gstrUserType = "H";
    g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C02"});
    ASSERT_TRUE(generate(leftInJune("YearlyRep3")).ran);
    EXPECT_EQ(payTemp(), QStringList());
    EXPECT_EQ(printedLines(), QStringList({"Full and Final  Statement", "Total: 0 leavers"}));
}

// An employee's own login, whose employee has no Form 16 sheet of the year:
// each computation chart and certificate prints its heading and a line that
// there is no employee, as the full and final statement does, never a blank
// sheet.
TEST_F(OnThePaper, AnEmployeeLoginWithNoForm16SheetGetsAStatementOfNone)
{
    shell::Globals& g = shell::g();
    g.gstrUserType = "U";
    g.gstrDeptFilter = shell::LoginFilterState::of("tblEmployee", "PayCode", {"E02"});
    const QString proposed = "No employee has a proposed computation for the accounting year 2025-2026.";
    const QString final = "No employee has a final computation for the accounting year 2025-2026.";
    const std::pair<const char*, QStringList> cases[] = {
        {"STATURYRep1", {"Proposed computation of income tax", proposed}},
        {"STATURYRep2", {"FORM No. 16", proposed}},
        {"STATURYRep3", {"Final computation of income tax", final}},
        {"STATURYRep4", {"FORM No. 16", final}},
    };
    for (const auto& [key, lines] : cases) {
        sink->printed.clear();
        ASSERT_TRUE(generate(leftInJune(key)).ran) << key;
        ASSERT_EQ(sink->printed.size(), 1u) << key;
        EXPECT_EQ(printedLines(), lines) << key;
        EXPECT_EQ(test::misplacedTexts(sink->printed[0]), QStringList()) << key;
    }
}

// Every field that prints an amount in words, filled with the longest amount
// that reaches it, wraps within its box rather than being cut at the margin.
// The longest spellings put every group at its longest word ("Seventy
// Seven", "Seven Hundred"):
// | template                               | words of                    | column        | longest amount          |
// | esimonthlychallan.rpt TOTAMTTEXT       | the cheque paid             | decimal(12,2) | 7,77,77,77,777.77       |
// | pfmonthlychallan.rpt, pfForm12A.rpt    | the challan's total         | sums of pay   | 77,77,777,77,77,777.77  |
// |   amt2                                 |                             | decimal(18,2) |                         |
// | salaryslip.rpt, hindisalaryslip.rpt    | the net pay, either sign    | decimal(18,2) | -77,77,777,77,77,777.77 |
// | BankTransfer.rpt (a bank's total)      | the bank's nets             | decimal(18,2) | -77,77,777,77,77,777.77 |
// | Arrearslip.rpt (an employee's total)   | the net arrear              | decimal(18,2) | -77,77,777,77,77,777.77 |
// Pay amounts are spelled up to 10^15; of those, 77,77,777,77,77,777.77
// (read to 15 significant digits, so ".80", "And Paise Eighty") spells
// longest, and "Minus " adds to a net that is negative. The slips, the
// bank letter and the arrear slip run on every dept and section variant
// built on them.
TEST_F(OnThePaper, EveryAmountInWordsWrapsWithinItsBox)
{
    const double cheque = 7777777777.77;
    const double pay = 77777777777777.77;
    useSessionWorkTables(conn());
    conn().execute("DELETE FROM pay_temp");
    conn().execute("UPDATE " + book().payMaster + " SET VBANKCODE = 'B02' WHERE PAYCODE = 'E01'");
    // E01 earns the amount; E02 earns nothing and owes it: a net of minus it.
    insert("pay_temp", {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2025, 6, 1)}, {"VSALARY", pay}});
    insert("pay_temp", {{"PAYCODE", "E02"}, {"MON_YEAR", QDate(2025, 6, 1)}, {"VFINE", pay}});
    conn().execute("DELETE FROM arrearreg");
    insert("arrearreg", {{"paycode", "E01"}, {"mon_year", QDate(2025, 6, 1)}, {"arrearbasic_amt", pay}});
    insert("arrearreg", {{"paycode", "E02"}, {"mon_year", QDate(2025, 6, 1)}, {"arrearpf", pay}});
    const auto words = [](double amount) { return report::formulaText(shell::AmountInWords(amount)); };
    const std::pair<const char*, QStringList> fields[] = {
        {"esimonthlychallan.rpt", {"TOTAMTTEXT=" + words(cheque)}},
        {"pfmonthlychallan.rpt", {"amt2=" + words(pay)}},
        {"pfForm12A.rpt", {"amt2=" + words(pay)}},
        {"salaryslip.rpt", {}},
        {"hindisalaryslip.rpt", {}},
        {"BankTransfer.rpt", {}},
        {"Arrearslip.rpt", {}},
    };
    for (const auto& [file, formulas] : fields) {
        report::RunSettings settings;
        settings.templateFile = folder() + "/Reports/" + file;
        settings.formulaSlots = formulas;
        const report::PageModel model = report::fillReport(conn(), settings);
        QStringList lines;
        for (const report::Page& p : model.pages)
            lines += report::pageLines(p);
        EXPECT_GE(lines.filter(QRegularExpression("Crore .* Only\\.")).size(), formulas.isEmpty() ? 2 : 1) << file;
        EXPECT_EQ(test::misplacedTexts(model).join('\n').toStdString(), "") << file;
    }
}

// The reimbursement statement heads the earnings with the names the setup
// gives them, as the register does; in both windows that print it.
TEST_F(OnThePaper, TheReimbursementStatementNamesItsHeads)
{
    for (const char* key : {"Salary8", "MasterRep5"}) {
        sink->printed.clear();
        ASSERT_TRUE(generate(leftInJune(key)).ran) << key;
        const QStringList headings = printedLines().filter(QRegularExpression("^Code Name "));
        ASSERT_EQ(headings.size(), 1) << key;
        EXPECT_TRUE(headings[0].startsWith("Code Name Conveyance Medical Washing Allw Night Shift "))
            << key << ": " << headings[0].toStdString();
    }
}

}  // namespace
