// The printed pages of the worked loan's deduction statement, the worked
// bonus year's statement and the worked structure's cost to company, line by
// line against the files in golden/ (the figures' reasoning is in
// pay_families_test.cpp); then every template of the families on one month
// of the fixture to a PDF file.
// Set PAYROLL_WRITE_GOLDEN=1 to write the files afresh, then read them through.
#include "pay_families_fixture.h"

#include "payrun/advances.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace reports;
using namespace reports::testing;

// Prints reports on the fixture's data and checks what comes out on two levels. One test flattens
// the pages held by the sink into text lines and compares them with stored golden files; the other
// writes each page model to a PDF and reads it back with external tools. Both first enter loans,
// arrears and bonus rows, because the reports pick their rows by date and kind. The sink gathers
// runs until it is emptied, so it must be cleared between reports.
class PayFamiliesGolden : public PayFamiliesTest {
protected:
    // `month` is expected to be the first of a month: it serves as both advance and transaction
    // month, and the entry is dated the 5th. The count of 4 fits 10,000 at 3,000, which is three
    // full instalments and a last one of 1,000.
    void grant(const QString& code, payrun::AdvanceKind kind, const QString& total, const QString& instalment,
               const QDate& month)
    {
        payrun::GrantEntry e;
        e.paycode = code;
        e.kind = kind;
        e.total = total;
        e.instalment = instalment;
        e.count = "4";
        e.advanceMonth = e.transactionMonth = month;
        e.entryDate = month.addDays(4);
        payrun::grantAdvance(conn(), e);
    }

    // Takes in whatever runs the sink holds, each page under a "--- run 1 page 1" line, so a moved
    // page break shows as a difference too. A failed ASSERT here leaves only this function; the
    // calling test goes on to its next report.
    void compare(const QString& name)
    {
        QStringList lines;
        for (size_t r = 0; r < sink->printed.size(); ++r) {
            for (size_t p = 0; p < sink->printed[r].pages.size(); ++p) {
                lines << QStringLiteral("--- run %1 page %2").arg(r + 1).arg(p + 1);
                lines += report::pageLines(sink->printed[r].pages[p]);
            }
        }
        const QString file = test::sourceFile("reports/golden/" + name + ".txt");
        // Write mode returns before any comparison, so such a run passes whatever the pages say.
        if (qEnvironmentVariableIsSet("PAYROLL_WRITE_GOLDEN")) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
            out.write((lines.join('\n') + '\n').toUtf8());
            return;
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
        // Skipping empty parts drops the empty piece after the final newline that write mode adds.
        const QStringList expected = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString()) << name.toStdString();
    }
};

TEST_F(PayFamiliesGolden, LoanStatementBonusStatementAndCostToCompany)
{
    grant("E01", payrun::AdvanceKind::Loan, "10000", "3000", QDate(2021, 3, 1));
    ASSERT_TRUE(generate(period("LoanRep2", {2021, 3, 1}, {2021, 6, 30})).ran);
    compare("adv_loandstmt");

    // The worked year: eleven months of 15,000 for 30 days, a basic arrear of
    // 2,000 for 20 days, the bonus of 1,249.50 a month.
    conn().execute("UPDATE pay_setup SET BONUS_WAGELIMIT = 21000, BONUS_ARRIER = 'Y'");
    const QDate april(2020, 4, 1);
    for (int m = 0; m < 12; ++m) {
        // Month 5 counted from April is September 2020. Its 25,000 is above the wage limit of
        // 21,000, so the month earns no bonus and gets no Pay_Bonus row below; the others get 8.33
        // % of 15,000 = 1,249.50.
        const double basic = m == 5 ? 25000 : 15000;
        workedPay("E01", {{"VBASIC", basic}, {"VSALARY", basic}, {"VTDAYS", 30}}, april.addMonths(m));
        if (m != 5)
            insert("Pay_Bonus", {{"Paycode", "E01"},
                                 {"Mon_Year", april.addMonths(m)},
                                 {"Bonus_Amount", 1249.5},
                                 {"Bonus_Percentage", 8.33},
                                 {"PreDays", 30},
                                 {"BonusOnAmt", 15000}});
    }
    // The arrear is for October but paid in December; the month paid is what places it in the
    // period.
    insert("arrear", {{"paycode", "E01"},
                      {"mon_year", QDate(2020, 12, 1)},
                      {"for_month", QDate(2020, 10, 1)},
                      {"paiddays", 20},
                      {"arrearbasic_amt", 2000}});
    // Without this the loan statement would stay in the sink as run 1 and end up in the bonus
    // file.
    sink->printed.clear();
    ASSERT_TRUE(generate(period("ArrearRep3", april, {2021, 3, 31})).ran);
    compare("BonusStatement");

    sink->printed.clear();
    RunInputs in = june("MasterRep2");
    // The structure is priced for the month of `today`, so a fixed day in June keeps the figures
    // at 30 days.
    in.today = QDate(2021, 6, 15);
    ASSERT_TRUE(generate(in).ran);
    compare("empexpnmon");
}

// Every template of the families prints a month of the fixture to a PDF
// file whose pages are the page model's and whose text carries its title.
TEST_F(PayFamiliesGolden, EveryTemplateWritesItsPdf)
{
    grant("E01", payrun::AdvanceKind::Loan, "10000", "3000", QDate(2021, 6, 1));
    grant("E02", payrun::AdvanceKind::Advance, "2000", "1000", QDate(2021, 6, 1));
    // The cash adjustment report, LoanRep8, selects only rows with CASH_AMT above 0.
    conn().execute("UPDATE TBLADVANCEDATA SET CASH_AMT = 500 WHERE PAYCODE = 'E02'");
    insert("tblPiece", {{"Pcode", "B01"}, {"PName", "Bolts"}, {"Prate", 2.5}});
    // 400 pieces at 2.50 make the 1,000; the entry date must lie in June for PieceRep2 to select
    // the row.
    insert("tblpiecedata", {{"paycode", "E01"},
                            {"pcode", "B01"},
                            {"prate", 2.5},
                            {"pno", 400},
                            {"pamount", 1000},
                            {"entry_date", QDate(2021, 6, 7)},
                            {"mon_year", kJune}});
    insert("arrear", {{"paycode", "E01"},
                      {"mon_year", kJune},
                      {"for_month", QDate(2021, 4, 1)},
                      {"paiddays", 30},
                      {"arrearbasic_amt", 1000}});
    insert("Pay_Bonus", {{"Paycode", "E01"},
                         {"Mon_Year", kJune},
                         {"Bonus_Amount", 1249.5},
                         {"Bonus_Percentage", 8.33},
                         {"PreDays", 30},
                         {"BonusOnAmt", 15000}});
    // Titles are written with single blanks because the PDF text is simplified before the search:
    // ArrearRep4's slot has two blanks before "from", its title here one.
    struct Case {
        const char* key;
        const char* title;
    } cases[] = {
        {"Ern1", "Earning - 1 For the Month of June 2021"},
        {"Ern10", "Earning - 10 For the Month of June 2021"},
        {"Ded1", "Deduction - 1 For the Month of June 2021"},
        {"Ded10", "Deduction - 10 For the Month of June 2021"},
        {"DedTDS", "TDS Deduction For the Month of June 2021"},
        {"PieceRep1", "Piece Master"},
        {"PieceRep2", "Piece Details from June 2021 To June 2021"},
        {"LoanRep1", "Loan Entry Statement from June 2021 To June 2021"},
        {"LoanRep2", "Loan Deduction Statement from June 2021 To June 2021"},
        {"LoanRep3", "Loan Entry Details from June 2021 To June 2021"},
        {"LoanRep4", "Advance Entry Statement from June 2021 To June 2021"},
        {"LoanRep5", "Advance Deduction Statement from June 2021 To June 2021"},
        {"LoanRep6", "Advance Entry Details from June 2021 To June 2021"},
        {"LoanRep7", "Advance Loan Deduction Summery from June 2021 To June 2021"},
        {"LoanRep8", "Cash Adjustment Details from June 2021 To June 2021"},
        {"LoanRep9", "Pending Loan/Advance Details from June 2021 To June 2021"},
        {"LoanRep10", "REGISTER OF ADVANCES"},
        {"ArrearRep1", "Arriear Slip Paid in the Month of June 2021"},
        {"ArrearRep2", "Arriear Register Paid in the Month of June 2021"},
        {"ArrearRep3", "Bonus Statement from June 2021 To June 2021"},
        {"ArrearRep4", "Bonus Payment Form from June 2021 To June 2021"},
        {"ArrearRep5", "BONUS PAID TO EMPLOYEES FOR THE ACCOUNTING YEAR FROM June 2021 TO June 2021"},
        {"ArrearRep5", "BONUS PAID TO EMPLOYEES FOR THE ACCOUNTING YEAR FROM June 2021 TO June 2021"},
        {"MasterRep1", "Employee Salary Structure Details"},
        {"MasterRep2", "Cost to Company (Employee Wise)"},
        {"MasterRep3", "Cost to Company (Company Wise)"},
        {"MasterRep4", "Cost to Company (Department Wise)"},
        {"MasterRep5", "Reimbursment Statement"},
        {"MasterRep6", "Cost to Company (Section Wise)"},
        {"MasterRep7", "Employee Salary Information Details"},
    };
    // Flips at each ArrearRep5 case, so the two must stay next to each other: the first answers
    // Yes and writes "-a4", the second answers No and turns the suffix off for the cases after it.
    bool a4 = false;
    for (const Case& c : cases) {
        controlSink->clear();
        if (QString(c.key) == "ArrearRep5") {
            // Both papers of Form C, one after the other.
            a4 = !a4;
            messages->expect("Print Report in A4 size ?", a4 ? ui::Answer::Yes : ui::Answer::No);
        }
        ASSERT_TRUE(generate(june(c.key)).ran) << c.key;
        ASSERT_EQ(sink->printed.size(), 1u) << c.key;
        const report::PageModel& model = sink->printed[0];
        ASSERT_FALSE(model.pages.empty()) << c.key;
        const QString file = folder() + "/" + c.key + (a4 ? "-a4" : "") + ".pdf";
        report::writePdf(model, file);
        QProcess info;
        // Needs pdfinfo, and pdftotext below, on the path; if one cannot start, the wait returns
        // false and the test fails.
        info.start("pdfinfo", {file});
        ASSERT_TRUE(info.waitForFinished(60000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // The newline closing the pattern keeps a count of 1 from matching 12.
        EXPECT_TRUE(infoText.contains(QRegularExpression("Pages:\\s+" + QString::number(model.pages.size()) + "\\n")))
            << c.key << " " << infoText.toStdString();
        QProcess text;
        text.start("pdftotext", {"-layout", file, "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        // The layout option pads columns with blanks; simplified() folds these and the line breaks
        // into single blanks, so a title broken over two lines is still found.
        const QString read = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        EXPECT_TRUE(read.contains(c.title)) << c.key << ": " << read.left(300).toStdString();
    }
}

}  // namespace
