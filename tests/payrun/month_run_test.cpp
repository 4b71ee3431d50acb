// One press of OK as the pay-run window makes it: the questions and checks
// come before anything is written, a stop among them writes nothing, and a
// failure in any step leaves every table as it was. (The import's part is in
// tests/attendance/pay_run_import_test.cpp, beside an attendance database.)
#include "pay_run_fixture.h"
#include "support/db_faults.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace payrun;
using namespace payrun::testing;

// E01 has the worked month's attendance; E02 none.
class MonthRun : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        for (const char* c : {"E01", "E02"}) {
            employee(c, QDate(2015, 1, 1));
            payMaster(c);
        }
        workedAttendance("E01");
    }

    // Runs with the answers given (Yes for a question not listed) and
    // records the questions and the start of writing in `events`.
    MonthRunResult run(RunMode mode, const RunSelection& selection, std::map<RunQuestion, bool> answers = {})
    {
        MonthRunRequest request(selection);
        request.mode = mode;
        request.today = QDate(2021, 7, 2);
        RunOperator op;
        op.ask = [this, answers](RunQuestion q) {
            events << questionText(q);
            const auto found = answers.find(q);
            return found == answers.end() || found->second;
        };
        op.writing = [this] { events << "writing"; };
        return runPayMonth(conn(), {}, request, op);
    }

    QStringList events;
};

class MonthRunStops;

struct StopCase {
    const char* name;
    RunMode mode;
    std::function<void(MonthRunStops&, RunSelection&)> arrange;
    QStringList questions;
    RunEnd end;
};

class MonthRunStops : public MonthRun, public ::testing::WithParamInterface<StopCase> {
public:
    // For the cases' arrangements.
    void closeJuly() { insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2021, 7, 1)}}); }
    void fixNoSalaryDays() { conn().execute("UPDATE pay_setup SET SalOnMonDay = 'N', NoOfSalDay = 0"); }
};

TEST_P(MonthRunStops, BeforeAnythingIsWritten)
{
    const StopCase& c = GetParam();
    RunSelection selection = june();
    c.arrange(*this, selection);
    const QStringList before = dump();
    EXPECT_EQ(run(c.mode, selection, {{RunQuestion::RecaptureClosedMonth, false}}).end, c.end);
    EXPECT_EQ(events, c.questions);
    EXPECT_EQ(dump(), before);
}

const QString kClosed = questionText(RunQuestion::RecaptureClosedMonth);

INSTANTIATE_TEST_SUITE_P(Cases, MonthRunStops,
                         ::testing::Values(StopCase{"ClosedMonthDeclined",
                                                    RunMode::Capture,
                                                    [](MonthRunStops& t, RunSelection&) { t.closeJuly(); },
                                                    {kClosed},
                                                    RunEnd::Declined},
                                           StopCase{"NoPaycode",
                                                    RunMode::Capture,
                                                    [](MonthRunStops&, RunSelection& s) { s.paycodeFrom.clear(); },
                                                    {},
                                                    RunEnd::PaycodeEmpty},
                                           StopCase{
                                               "PeriodEndsBeforeItStarts",
                                               RunMode::Capture,
                                               [](MonthRunStops&, RunSelection& s) { s.dateTo = QDate(2021, 5, 31); },
                                               {},
                                               RunEnd::DatesReversed},
                                           StopCase{"NoSalaryDays",
                                                    RunMode::Capture,
                                                    [](MonthRunStops& t, RunSelection&) { t.fixNoSalaryDays(); },
                                                    {},
                                                    RunEnd::NoSalaryDays},
                                           StopCase{"ProcessingAMonthNotCaptured",
                                                    RunMode::Processing,
                                                    [](MonthRunStops&, RunSelection&) {},
                                                    {},
                                                    RunEnd::NotCaptured}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonthRun, EveryQuestionComesBeforeTheRunWrites)
{
    EXPECT_EQ(run(RunMode::Capture, june()).end, RunEnd::Done);
    // The register held E01's rows: asked, and answered Yes, so E01's rows
    // gave way to one empty row dated the day of the run.
    EXPECT_EQ(events, QStringList({questionText(RunQuestion::OverwriteRegister), "writing"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payRegister + " WHERE Paycode = 'E01'").toInt(), 1);
    EXPECT_EQ(monthRow("E01").number("VTDAYS"), 0);

    // The rates change; No to capturing again processes the month rows as
    // they stand: E01's basic rate stays 15000 (0 paid days, basic 0) and
    // E02's too, so nothing but the month rows' amounts is recomputed.
    events.clear();
    workedAttendance("E01");
    conn().execute("UPDATE " + book().payMaster + " SET VBASIC = 20000");
    const MonthRunResult r = run(RunMode::Capture, june(), {{RunQuestion::OverwriteMonthRows, false}});
    EXPECT_EQ(r.end, RunEnd::Done);
    EXPECT_EQ(r.processed, 2);
    EXPECT_EQ(events, QStringList({questionText(RunQuestion::OverwriteMonthRows), "writing"}));
    EXPECT_EQ(monthRow("E01").number("VBASIC"), 15000);
    EXPECT_EQ(monthRow("E01").number("VPRE"), 0);

    // Yes captures again at 20000. The existing month row keeps the leave
    // kinds of the earlier capture (0), so E01 is paid 20 present + 1
    // holiday + 4 weekly offs = 25 days: 20000 / 30 x 25 = 16666.67 -> 16667.
    events.clear();
    EXPECT_EQ(run(RunMode::Capture, june(), {{RunQuestion::OverwriteRegister, false}}).end, RunEnd::Done);
    EXPECT_EQ(events, QStringList({questionText(RunQuestion::OverwriteMonthRows),
                                   questionText(RunQuestion::OverwriteRegister), "writing"}));
    EXPECT_EQ(monthRow("E01").number("VSALARY"), 16667);
}

TEST_F(MonthRun, AFailureInAnyStepLeavesEveryTableAsItWas)
{
    struct FailCase {
        const char* name;
        const char* table;  // of the first book
        const char* event;
        RunStep step;
    };
    const FailCase cases[] = {
        {"the capture cannot write the register", "tblpayregister", "INSERT", RunStep::Capture},
        {"the processing cannot write the reimbursements", "PAY_REIMURSH", "UPDATE", RunStep::Processing},
    };
    captureAndProcess();
    conn().execute("UPDATE " + book().payMaster + " SET VBASIC = 20000");
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dump();
        test::refuseWrites(conn(), c.table, c.event);
        try {
            run(RunMode::Capture, june());
            ADD_FAILURE() << "the run succeeded";
        } catch (const RunStepError& e) {
            EXPECT_EQ(e.step(), c.step);
            EXPECT_TRUE(e.text().contains("refused by the test")) << e.text().toStdString();
        }
        EXPECT_EQ(dump(), before);
        conn().execute(QStringLiteral("DROP TRIGGER refuse_%1_%2%3")
                           .arg(QString(c.table).toLower(), QString(c.event).toLower(),
                                conn().backend() == db::Backend::SQLite ? "" : " ON " + QString(c.table)));
    }
}

}  // namespace
