// Generate from the period checks to the printed pages, on a processed June
// 2021: the messages that stop a run, the month's fill by key and book, the
// login's filters, the zeroing of reimbursable heads, the stand-in family of
// the challans and the worked slip's totals.
#include "report_fixture.h"
#include "reports/esi_family.h"

#include "platform/db/waiting.h"
#include "platform/report/errors.h"
#include "reports/catalogue.h"
#include "reports/personnel_family.h"
#include "reports/pf_family.h"
#include "support/db_faults.h"

#include <QDir>
#include <QFile>

namespace {

using namespace reports;
using namespace reports::testing;

class Pipeline : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        staff("E01", "C01", "D01");
        staff("E02", "C02", "D02");
        workedPay("E01");
        workedPay("E02");
    }
};

TEST_F(Pipeline, StopsWithItsMessages)
{
    struct Case {
        const char* key;
        QDate from, to;
        const char* accYear;
        const char* text;
        ui::Icon icon;
        const char* title;
        RunFocus focus;
    } cases[] = {
        {"STATURYRep1",
         {2021, 6, 1},
         {2021, 6, 30},
         "  ",
         "Please specify the Accounting Year",
         ui::Icon::None,
         "",
         RunFocus::AccountingYear},
        // Before the direct set's skip: every key refuses a reversed period.
        {"PF2",
         {2021, 6, 1},
         {2021, 5, 31},
         "",
         "To-Date is less than From-Date",
         ui::Icon::Critical,
         "Error",
         RunFocus::ToDate},
        {"Salary2",
         {2021, 6, 1},
         {2021, 7, 1},
         "",
         "Difference is more than one month",
         ui::Icon::Critical,
         "Error",
         RunFocus::ToDate},
        {"Salary2",
         {2021, 7, 1},
         {2021, 7, 31},
         "",
         "Please capture data for July 2021",
         ui::Icon::Information,
         "",
         RunFocus::None},
    };
    for (const Case& c : cases) {
        RunInputs in = june(c.key);
        in.from = c.from;
        in.to = c.to;
        in.accYearFrom = c.accYear;
        messages->expect({c.text, false, ui::Answer::Ok, c.title, c.icon});
        const RunOutcome out = generate(in);
        messages->verify();
        EXPECT_FALSE(out.ran) << c.text;
        EXPECT_EQ(out.focus, c.focus) << c.text;
    }
    EXPECT_TRUE(sink->printed.empty());
}

TEST_F(Pipeline, TheWorkedSlip)
{
    struct Case {
        const char* reimbRel;
        bool withOt;
        const char* gross;
        const char* deductions;
        const char* net;
    } cases[] = {
        // 15000 + 3000 + 6000 + 1600 + 1250 + 500 + 750 = 28100; PF 1800 +
        // tax 200 + deduction 1 300 + advance 1000 (loan empty, ESI 0) = 3300.
        {"000000000000", true, "28,100.00", "3,300.00", "24,800.00"},
        // Conveyance reimbursable leaves the slip: 28100 - 1600 = 26500.
        {"100000000000", true, "26,500.00", "3,300.00", "23,200.00"},
        // Without OT: 28100 - 750 = 27350; ESI 0 - ESI on OT 0 stays 0.
        {"000000000000", false, "27,350.00", "3,300.00", "24,050.00"},
    };
    for (const Case& c : cases) {
        sink->printed.clear();
        conn().execute("UPDATE pay_setup SET REIMBREL = ?", {c.reimbRel});
        RunInputs in = june("Salary2");
        in.withOt = c.withOt;
        ASSERT_TRUE(generate(in).ran);
        ASSERT_EQ(sink->printed.size(), 1u);
        const QStringList lines = printedLines();
        const QString all = lines.join('\n');
        EXPECT_TRUE(all.contains("Gross Earnings " + QString(c.gross))) << c.reimbRel << "\n" << all.toStdString();
        EXPECT_TRUE(all.contains("Total Deductions " + QString(c.deductions))) << c.reimbRel;
        EXPECT_TRUE(all.contains("Net Pay " + QString(c.net))) << c.reimbRel;
    }
}

// The database going away as the engine reads what the template's tables
// hold (another workstation's lock held past the wait, the server out of
// reach) is said as the failure it is, never as a template naming a column
// its table lacks; once the database is back the same run prints.
TEST_F(Pipeline, TheDatabaseGoneAsTheTemplateIsCheckedIsSaidSo)
{
    db::Connection other("second workstation");
    other.open(conn().settings());
    {
        // The slip reads the columns of pay_temp, then of tblemployee, which
        // it joins on line 5: the database goes as the second read goes.
        test::StoppedAtStatement stopped(conn(), other,
                                         conn().backend() == db::Backend::SQLite ? "table_info" : "pg_attribute", 2);
        messages->expectContaining("Error Number      : 20505\rError Description : " + stopped.said());
        generate(june("Salary2"));
        messages->verify();
        EXPECT_TRUE(stopped.stopped()) << "the database went elsewhere in the run";
        for (const auto& box : messages->shown())
            EXPECT_FALSE(box.text.contains("20502") || box.text.contains("join column")) << box.text.toStdString();
        EXPECT_TRUE(sink->printed.empty());
    }
    ASSERT_TRUE(generate(june("Salary2")).ran);
    EXPECT_EQ(sink->printed.size(), 1u);
}

// The server gone as a run writes the session's own work tables (the month's
// rows into pay_temp, the slip's list of paycodes): nothing of them outlives
// the session, so the box says that nothing has been changed, never that a
// change may not have been saved and is to be looked for; once the server is
// back the same run prints.
TEST_F(Pipeline, TheServerGoneAsTheWorkTablesAreWrittenSaysNothingWasChanged)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to lose: another workstation's lock refuses a write before it "
                        "is made";
    db::Connection other("second workstation");
    other.open(conn().settings());
    const QString nothingChanged = db::unreachableText(QString()).section('.', 0, 0);
    for (const char* statement : {"DELETE FROM pay_temp", "INSERT INTO pay_temp", "DELETE FROM TblReportHeaderPrint",
                                  "INSERT INTO TblReportHeaderPrint"}) {
        SCOPED_TRACE(statement);
        sink->printed.clear();
        {
            test::StoppedAtStatement stopped(conn(), other, statement);
            messages->expectContaining(nothingChanged);
            generate(june("Salary2"));
            messages->verify();
            EXPECT_TRUE(stopped.stopped()) << "the server went elsewhere in the run";
            for (const auto& box : messages->shown())
                EXPECT_FALSE(box.text.contains("may not have been saved")) << box.text.toStdString();
            EXPECT_TRUE(sink->printed.empty());
        }
        ASSERT_TRUE(generate(june("Salary2")).ran);
        EXPECT_EQ(sink->printed.size(), 1u);
    }
}

// A run whose session ends midway, once its work tables are made (a
// restart of the server, an administrator ending it), the server within
// reach at once: the run goes on in no new session, where the shared tables
// of the work tables' names would give the report their rows, so it prints
// nothing and shows one box saying that nothing has been changed, and the
// shared tables are left as they were. The next run prints the report as an
// undisturbed run prints it.
TEST_F(Pipeline, ARunWhoseSessionEndsMidwayPrintsNothingAndTheNextPrintsTheReport)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no session to end";
    ASSERT_TRUE(generate(june("Salary2")).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    const QStringList undisturbed = printedLines();
    // Rows another workstation left in the shared tables of the names.
    db::Connection other("second workstation");
    other.open(conn().settings());
    other.execute("INSERT INTO pay_temp (PAYCODE, MON_YEAR) VALUES ('SHARED', '2021-06-01')");
    other.execute("INSERT INTO TblReportHeaderPrint (PaycodeNumber) VALUES ('SHARED')");
    struct Case {
        const char* when;
        const char* marker;
        bool afterItsAnswer;
    };
    const Case cases[] = {
        // Between two statements: the next one finds the session gone.
        {"once the column flags are written", "INSERT INTO TblReportHeaderPrint", true},
        // As a read goes, which changes nothing and was sent again.
        {"as the report reads its tables", "pg_attribute", false},
    };
    const QString nothingChanged = db::unreachableText(QString()).section('.', 0, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.when);
        test::SessionEndedAtStatement ended(conn(), k.marker, k.afterItsAnswer);
        sink->printed.clear();
        const size_t boxes = messages->shown().size();
        messages->expectContaining(nothingChanged);
        generate(june("Salary2"));
        messages->verify();
        EXPECT_TRUE(ended.ended()) << "the session ended elsewhere in the run";
        EXPECT_EQ(messages->shown().size() - boxes, 1u);
        for (const auto& box : messages->shown())
            EXPECT_FALSE(box.text.contains("may not have been saved")) << box.text.toStdString();
        EXPECT_TRUE(sink->printed.empty());
        for (const char* shared : {"SELECT PAYCODE FROM pay_temp", "SELECT PaycodeNumber FROM TblReportHeaderPrint"}) {
            const std::vector<db::Row> rows = other.query(shared);
            ASSERT_EQ(rows.size(), 1u) << shared;
            EXPECT_EQ(rows[0].text(0), "SHARED") << shared;
        }
        sink->printed.clear();
        ASSERT_TRUE(generate(june("Salary2")).ran) << "the next run";
        ASSERT_EQ(sink->printed.size(), 1u);
        EXPECT_EQ(printedLines(), undisturbed);
    }
}

TEST_F(Pipeline, FillsTheMonthByKeyBookAndLogin)
{
    staff("E03", "C01", "D01", {{"VPAYMENTBY", "R"}});
    staff("E04", "C01", "D01", {{"VPAYMENTBY", "C"}});
    // A member amount that is empty or negative is neither member nor not.
    workedPay("E03", {{"AMTONESI", QVariant()}});
    workedPay("E04", {{"AMTONPF", -5}});
    conn().execute("UPDATE tblEmployee SET ACTIVE = 'N' WHERE PAYCODE = 'E02'");
    conn().execute("UPDATE pay_master SET VPAYMENTBY = 'C' WHERE PAYCODE IN ('E01', 'E02')");

    RunInputs in = june("Salary11");
    ASSERT_TRUE(generate(in).ran);
    EXPECT_EQ(payTemp(), QStringList({"E01", "E02"}));
    // The membership conditions narrowed the run, then went with the
    // selection at its end.
    EXPECT_TRUE(selection().gstrPaySqlFilter.isEmpty());

    in.withFF = false;
    ASSERT_TRUE(generate(in).ran);
    EXPECT_EQ(payTemp(), QStringList({"E01"}));

    // Salary by cash: the pay master's payment mode, no membership test.
    ASSERT_TRUE(generate(june("Salary5")).ran);
    EXPECT_EQ(payTemp(), QStringList({"E03"}));
    ASSERT_TRUE(generate(june("Salary4")).ran);
    EXPECT_EQ(payTemp(), QStringList({"E01", "E02", "E04"}));

    // A head of department sees his own company's rows, whatever he selects.
    shell::g().gstrUserType = "H";
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "COMPANYCODE", {"C02"});
    ASSERT_TRUE(generate(june("Salary4")).ran);
    EXPECT_EQ(payTemp(), QStringList({"E02"}));
}

TEST_F(Pipeline, TheSecondBookAndTheSelection)
{
    firstBook = false;
    staff("E05", "C01", "D01");
    workedPay("E05", {{"VSALARY", 999}});
    selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"E05", "E05"}};
    selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('E05' to 'E05')";
    RunInputs in = june("Salary2");
    ASSERT_TRUE(generate(in).ran);
    EXPECT_EQ(payTemp(), QStringList({"E05"}));
    EXPECT_TRUE(printedLines().join('\n').contains("Basic 15,000.00 999.00"));
    // The run used the selection up.
    EXPECT_TRUE(selection().mstrSqlWhereClause.isEmpty());
}

TEST_F(Pipeline, ZeroingStatementsFromTheReimbursementFlags)
{
    const ZeroingStatements z = zeroingStatements("110000000001");
    EXPECT_EQ(z.reimbursable,
              "UPDATE PAY_TEMP SET VMED_RATE=0,VMED_AMT=0,VCONV_RATE=0,VCONV_AMT=0,VI_10=0,VI_10_AMT=0,"
              "VIES_10=''");
    EXPECT_EQ(z.nonReimbursable,
              "UPDATE PAY_TEMP SET VI_1=0,VI_1_AMT=0,VIES_1='',VI_2=0,VI_2_AMT=0,VIES_2='',"
              "VI_3=0,VI_3_AMT=0,VIES_3='',VI_4=0,VI_4_AMT=0,VIES_4='',VI_5=0,VI_5_AMT=0,VIES_5='',"
              "VI_6=0,VI_6_AMT=0,VIES_6='',VI_7=0,VI_7_AMT=0,VIES_7='',VI_8=0,VI_8_AMT=0,VIES_8='',"
              "VI_9=0,VI_9_AMT=0,VIES_9=''");
    EXPECT_EQ(z.arrearReimbursable,
              "UPDATE ARREARREG SET arrearmed=0,arrearmed_amt=0,arrearconv=0,arrearconv_amt=0,"
              "arrearamount10=0,arrearamount10_amt=0,VIES_10=''");
    const ZeroingStatements none = zeroingStatements("");
    EXPECT_TRUE(none.reimbursable.isEmpty());
    EXPECT_TRUE(none.nonReimbursable.isEmpty());
    EXPECT_TRUE(none.arrearReimbursable.isEmpty());
}

TEST_F(Pipeline, AKeyWhoseFamilyIsNotBuiltSaysSo)
{
    // The family's routine taken away for the test, and put back after it.
    registerFamilyRoutine("ESIRep", {});
    RunInputs in = june("ESI1");
    in.caption = "ESI Statement";
    messages->expect("The report ESI Statement is not part of this version of the program yet.");
    EXPECT_FALSE(generate(in).ran);
    EXPECT_TRUE(sink->printed.empty());
    registerFamilyRoutine("ESIRep", ESIRep);
}

// The membership boxes narrow the run they were ticked for. A run that stops
// after its fill (its family not built, or a failing step) leaves the
// operator's selection as it was and nothing of its own conditions, so the
// next report with every box ticked lists ESI members and others alike.
TEST_F(Pipeline, AStoppedRunLeavesNoConditionBehind)
{
    // E01 pays ESI on 10000; E02 is not a member.
    conn().execute("UPDATE " + book().payResult + " SET AMTONESI = 10000, VESI_AMT = 75 WHERE PAYCODE = 'E01'");
    int seenByFamily = -1;
    const FamilyRoutine failing = [&seenByFamily](ReportRun& run) {
        // The family works with the run's conditions, then fails.
        const SqlClause& filter = run.selection.gstrPaySqlFilter;
        seenByFamily = run.conn
                           .scalar("SELECT COUNT(*) FROM " + run.book.payResult +
                                       " a, tblEmployee b WHERE a.PAYCODE = b.PAYCODE" + filter.sql,
                                   filter.params)
                           .toInt();
        run.conn.execute("UPDATE no_such_table SET x = 1");
    };
    // A wait the operator stopped, or a server out of reach, is said in the
    // program's words alone: no number before them.
    const db::Unreachable away("no route to host");
    const FamilyRoutine stoppedWait = [&seenByFamily](ReportRun&) {
        seenByFamily = 1;
        throw db::WaitStopped();
    };
    const FamilyRoutine serverAway = [&seenByFamily, away](ReportRun&) {
        seenByFamily = 1;
        throw away;
    };
    struct Case {
        const char* what;
        FamilyRoutine family;
        QString message;  // the start of the box's text
        int seenByFamily;
    } cases[] = {
        {"not built", {}, "The report Performance Analysis is not part of this version of the program yet.", -1},
        {"a failing step", failing, "Error Number      : ", 1},
        {"a stopped wait", stoppedWait, db::WaitStopped().text(), 1},
        {"a server out of reach", serverAway, away.text(), 1},
    };
    SelectionState chosen;
    chosen.mstrSqlWhereClause = " {tblemployee.PayCode} in ('E01' to 'E02')";
    chosen.gstrPaySqlFilter = {" and b.paycode between ? and ?", {"E01", "E02"}};
    for (const Case& c : cases) {
        registerFamilyRoutine("PersonnelRep", c.family);
        seenByFamily = -1;
        selection() = chosen;
        RunInputs stopped = june("PAnalysis");
        stopped.caption = "Performance Analysis";
        stopped.esiNonMembers = false;
        messages->expectContaining(c.message);
        EXPECT_FALSE(generate(stopped).ran) << c.what;
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        EXPECT_TRUE(messages->shown().back().text.startsWith(c.message)) << c.what;
        // The stopped run's own fill did leave E02 out.
        EXPECT_EQ(payTemp(), QStringList({"E01"})) << c.what;
        EXPECT_EQ(seenByFamily, c.seenByFamily) << c.what;
        EXPECT_EQ(selection().mstrSqlWhereClause, chosen.mstrSqlWhereClause) << c.what;
        EXPECT_EQ(selection().gstrPaySqlFilter.sql, chosen.gstrPaySqlFilter.sql) << c.what;
        EXPECT_EQ(selection().gstrPaySqlFilter.params, chosen.gstrPaySqlFilter.params) << c.what;

        EXPECT_TRUE(generate(june("Salary11")).ran) << c.what;
        EXPECT_EQ(payTemp(), QStringList({"E01", "E02"})) << c.what;
        EXPECT_TRUE(selection().gstrPaySqlFilter.isEmpty()) << c.what;
    }
    registerFamilyRoutine("PersonnelRep", PersonnelRep);
}

// A family of a later issue, standing in: the challans print four copies and
// the returns a second page.
class StandInFamily : public Pipeline {
protected:
    void SetUp() override
    {
        Pipeline::SetUp();
        for (const char* name : {"challan.rpt", "PFreturnForm6A-II.RPT"}) {
            QFile f(folder() + "/Reports/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(
                R"(<report page="100x60" margins="5 5 5 5"><data table="pay_temp"><join table="tblemployee" on="PAYCODE=PAYCODE"/></data>
                <formula name="hk" default="''"/><formula name="Rendal" default="'plain'"/>
                <reportHeader height="6"><text x="0" y="0" w="80" h="5" value="{@hk} &amp; {@Rendal}"/></reportHeader>
                </report>)");
        }
        registerFamilyRoutine("PFRep", [](ReportRun& run) {
            run.setTemplate("challan.rpt");
            run.mstrTitleFormula = "Rendal='x'";
        });
    }
    void TearDown() override
    {
        registerFamilyRoutine("PFRep", PFRep);
        Pipeline::TearDown();
    }
};

TEST_F(StandInFamily, FourCopiesAndASecondPage)
{
    ASSERT_TRUE(generate(june("PF7")).ran);
    ASSERT_EQ(sink->printed.size(), 4u);
    const char* copies[] = {"(QUARDUPLICATE)", "(TRIPLICATE)", "(DUPLICATE)", "(ORIGINAL)"};
    // The copy's mark takes slot 0: the title shows the template's own.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(printedLines(i).first(), QString(copies[i]) + "plain");

    sink->printed.clear();
    RunInputs in = june("PF2");
    in.to = QDate(2022, 5, 31);  // direct: no one-month limit
    ASSERT_TRUE(generate(in).ran);
    ASSERT_EQ(sink->printed.size(), 2u);
    EXPECT_EQ(printedLines(0).first(), "x");
    // The second page's control was reset: its title is the template's own.
    EXPECT_EQ(printedLines(1).first(), "plain");
}

TEST_F(StandInFamily, AFailedStepStopsTheRunAndKeepsTheSelection)
{
    registerFamilyRoutine("PFRep", [](ReportRun& run) { run.conn.execute("UPDATE no_such_table SET x = 1"); });
    selection().mstrSqlWhereClause = " {tblemployee.PayCode} in ('E01' to 'E01')";
    messages->expectContaining("Error Number      : ");
    EXPECT_FALSE(generate(june("PF1")).ran);
    messages->verify();
    EXPECT_TRUE(sink->printed.empty());
    EXPECT_FALSE(selection().mstrSqlWhereClause.isEmpty());
    EXPECT_TRUE(shell::rptPayroll().reportFileName().isEmpty());
}

}  // namespace
