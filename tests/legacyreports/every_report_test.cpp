// Every report of "Report Generation" runs in each of the four sort orders (each sort field on a table the template
// reads), and its pages make a PDF of as many pages.
#include "legacy_fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace legacyreports;
using namespace legacyreports::testing;

class EveryReport : public LegacyRunTest {
protected:
    void SetUp() override
    {
        LegacyRunTest::SetUp();
        if (IsSkipped())
            return;
        staff("E01", "C01", "D01");
        staff("E02", "C02", "D02");
        // Forms 5 and 10: one joiner and one leaver of April.
        conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'E01'", {QDate(2021, 4, 5)});
        conn().execute("UPDATE tblEmployee SET LEAVINGDATE = ? WHERE PAYCODE = 'E02'", {QDate(2021, 4, 20)});
        workedPay("E01", {}, kApril);
        workedPay("E02", {}, kApril);
        insert(book().reimbursh, {{"PAYCODE", "E01"}, {"MON_YEAR", kApril}, {"VCONV_AMT", 1600}});
        // A loan and an advance of April, each with April's instalment.
        int id = 1;
        for (const char* kind : {"L", "A"}) {
            insert("TBLADVANCE", {{"PAYCODE", "E01"},
                                  {"IDNO", id},
                                  {"MON_YEAR", kApril},
                                  {"ADV_AMT", 12000},
                                  {"INST_AMT", 1000},
                                  {"INSTNO", 12},
                                  {"A_L", kind}});
            insert("TBLADVANCEDATA", {{"PAYCODE", "E01"},
                                      {"A_L", kind},
                                      {"IDNO", id++},
                                      {"MON_YEAR", kApril},
                                      {"INST_AMT", 1000},
                                      {"CASH_AMT", 500},
                                      {"BALANCE_AMT", 11000}});
        }
        insert("arrear", {{"paycode", "E01"},
                          {"mon_year", kApril},
                          {"for_month", QDate(2021, 1, 1)},
                          {"paiddays", 2},
                          {"arrearbasic_amt", 1000}});
        insert("Pay_Bonus", {{"Paycode", "E01"}, {"Mon_Year", kApril}, {"Bonus_Amount", 1250}});
        // The income-tax worksheets of 2021-22 and a tax deposit.
        for (const char* table : {"pay_form16data", "pay_form16dataF"})
            insert(table, {{"PAYCODE", "E01"}, {"ACC_YEAR", "20212022"}, {"GROSS", 180000}});
        insert("pay_form16pay", {{"paycode", "E01"},
                                 {"paydate", QDate(2021, 5, 7)},
                                 {"acc_year", "20212022"},
                                 {"amount", 1500},
                                 {"bank", "City Bank"}});
    }

    int pdfPages(const QString& file)
    {
        QProcess pdfinfo;
        pdfinfo.start("pdfinfo", {file});
        if (!pdfinfo.waitForFinished(60000))
            return -1;
        const QRegularExpressionMatch m =
            QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};

TEST_F(EveryReport, RunsInEverySortOrderAndMakesItsPdf)
{
    int reports = 0;
    for (int tab = 0; tab < kTabs; ++tab) {
        for (int index = 0; index < optionCaptions(tab).size(); ++index) {
            const Option option{tab, index};
            ++reports;
            const std::string what = optionCaptions(tab)[index].toStdString();
            for (int sort = 0; sort < 4; ++sort) {
                LegacyInputs in = april(option);
                in.sortOption = sort;
                ASSERT_TRUE(run(in).ran) << what << " / " << sortCaptions()[sort].toStdString();
            }
            const auto pages = control.lastPages();
            ASSERT_NE(pages, nullptr) << what;
            const QString file = folder() + QStringLiteral("/report_%1_%2.pdf").arg(tab).arg(index);
            report::writePdf(*pages, file);
            EXPECT_EQ(pdfPages(file), int(pages->pages.size())) << what;
            EXPECT_GE(pages->pages.size(), 1u) << what;
        }
    }
    EXPECT_EQ(reports, 36);
}

// The second pay book: every report reads the twins of the pay tables, the
// month's fill as much as the templates and their selection texts.
TEST_F(EveryReport, RunsOnTheSecondPayBook)
{
    firstBook = false;
    for (const char* code : {"E01", "E02"}) {
        payMaster(code);
        workedPay(code, {{"VSALARY", 12345}}, kApril);
    }
    insert(book().reimbursh, {{"PAYCODE", "E02"}, {"MON_YEAR", kApril}, {"VCONV_AMT", 1600}});
    for (int tab = 0; tab < kTabs; ++tab) {
        for (int index = 0; index < optionCaptions(tab).size(); ++index) {
            const Option option{tab, index};
            ASSERT_TRUE(run(april(option)).ran) << optionCaptions(tab)[index].toStdString();
        }
    }
    // The last month's fill of the register came from the second book.
    ASSERT_TRUE(run(april({kSalary, 0})).ran);
    EXPECT_EQ(amounts("pay_temp", "PAYCODE", {"VSALARY"}), QStringList({"E01:12345.00", "E02:12345.00"}));
    ASSERT_TRUE(run(april({kSalary, 7})).ran);
    EXPECT_EQ(amounts("pay_temp", "PAYCODE", {"VCONV_AMT"}), QStringList({"E02:1600.00"}));
}

}  // namespace
