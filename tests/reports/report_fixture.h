#pragma once
// A small office for the report runs: the pay-run tests' setup, employees in
// two companies and departments with their pay master, and June 2021's pay
// rows written as a processed month leaves them. Runs go to a recording
// printer, so a test reads the pages that would have been printed.
#include "payrun/pay_run_fixture.h"
#include "platform/report/render.h"
#include "reports/pipeline.h"
#include "reports/selection.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/report_control.h"

namespace reports::testing {

class RecordingSink : public report::PrintSink {
public:
    void print(const report::PageModel& model) override { printed.push_back(model); }
    std::vector<report::PageModel> printed;
};

using payrun::testing::Values;

inline const QDate kJune{2021, 6, 1};

// `base` with the columns of `extra` replaced or added.
inline Values overridden(Values base, const Values& extra)
{
    for (const auto& [c, value] : extra) {
        bool replaced = false;
        for (auto& [have, old] : base) {
            if (have.compare(c, Qt::CaseInsensitive) == 0) {
                old = value;
                replaced = true;
            }
        }
        if (!replaced)
            base.push_back({c, value});
    }
    return base;
}

class ReportRunTest : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        if (IsSkipped())
            return;
        clearSelection();
        sink = std::make_shared<RecordingSink>();
        report::setPrintSink(sink);
        // Nothing reimbursable unless a case says so.
        conn().execute("UPDATE pay_setup SET REIMBREL = '000000000000', ESI = 3.25");
        insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "Carrow Mills"}, {"SHORTNAME", "CM"}});
        insert("tblCompany", {{"COMPANYCODE", "C02"}, {"COMPANYNAME", "Bright Works"}, {"SHORTNAME", "BW"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "Weaving"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D02"}, {"DEPARTMENTNAME", "Stores"}});
        shell::Globals& g = shell::g();
        g.gstrUserType = "A";
        g.gstrCompanyFilter = shell::LoginFilterState::all();
        g.gstrEmpCompanyFilter = shell::LoginFilterState::all();
        g.gstrEmpDeptFilter = shell::LoginFilterState::all();
    }
    void TearDown() override
    {
        report::setPrintSink(nullptr);
        clearSelection();
        PayRunTest::TearDown();
    }

    // An employee of a company and department with a pay master row.
    void staff(const QString& code, const QString& company, const QString& dept, const Values& master = {},
               const QString& division = "S01")
    {
        insert("tblEmployee", {{"PAYCODE", code},
                               {"EMPNAME", "Employee " + code},
                               {"COMPANYCODE", company},
                               {"DEPARTMENTCODE", dept},
                               {"DivisionCode", division},
                               {"ACTIVE", "Y"},
                               {"DATEOFJOIN", QDate(2015, 4, 1)}});
        payMaster(code, master);
    }

    // The worked slip's June: basic earned 15000, DA 3000, HRA 6000,
    // conveyance 1600, medical 1250, earning 1 500, OT 750; PF 1800,
    // professional tax 200, deduction 1 300, advance 1000, loan empty, no ESI.
    void workedPay(const QString& code, const Values& extra = {}, const QDate& month = kJune)
    {
        Values v = {{"PAYCODE", code},     {"MON_YEAR", month}, {"VBASIC", 15000},
                    {"VSALARY", 15000},    {"VDA_RATE", 3000},  {"VDA_AMT", 3000},
                    {"VHRA_RATE", 6000},   {"VHRA_AMT", 6000},  {"VCONV_RATE", 1600},
                    {"VCONV_AMT", 1600},   {"VMED_RATE", 1250}, {"VMED_AMT", 1250},
                    {"VI_1", 500},         {"VI_1_AMT", 500},   {"VOT_RATE", 100},
                    {"VOT_AMT", 750},      {"VOT", 7.30},       {"VPF_AMT", 1800},
                    {"PROF_TAX_AMT", 200}, {"VD_1", 300},       {"VD_1_AMT", 300},
                    {"VADVANCE", 1000},    {"VESI_AMT", 0},     {"ESIONOT", 0},
                    {"AMTONPF", 15000},    {"AMTONESI", 0},     {"VTDAYS", 30},
                    {"VPRE", 26},          {"Arrear_Amt", 0},   {"LeaveEncashment_Amt", 0},
                    {"Bonus_Amt", 0},      {"VTDS_AMT", 0}};
        insert(book().payResult, overridden(v, extra));
    }

    RunInputs june(const QString& key) const
    {
        RunInputs in;
        in.key = key;
        in.from = kJune;
        in.to = QDate(2021, 6, 30);
        in.toPrinter = true;
        in.firstPayBook = firstBook;
        return in;
    }

    RunOutcome generate(const RunInputs& in) { return generateReport(conn(), shell::rptPayroll(), in); }

    // The pay_temp paycodes the last run left, in order.
    QStringList payTemp()
    {
        QStringList codes;
        conn().each("SELECT PAYCODE FROM pay_temp ORDER BY PAYCODE", {},
                    [&](const db::RowView& r) { codes << r.text(0); });
        return codes;
    }

    // Every line of every page printed by the runs so far.
    QStringList printedLines(size_t run = 0) const
    {
        QStringList lines;
        if (run < sink->printed.size()) {
            for (const report::Page& p : sink->printed[run].pages)
                lines += report::pageLines(p);
        }
        return lines;
    }

    std::shared_ptr<RecordingSink> sink;
};

}  // namespace reports::testing
