#pragma once
// The head-wise, piece, loan, arrear and bonus, and structure reports on the
// report fixture: E01 (company C01, department D01) and E02 (C01, D02) with
// the pay master of the pay-run tests and June 2021's worked pay rows. Each
// printed run keeps the template, the slots, the selection and the sort
// fields the control held.
#include "report_fixture.h"

#include "shell/report_control.h"

#include <QRegularExpression>

namespace reports::testing {

class ControlSink : public RecordingSink {
public:
    void print(const report::PageModel& model) override
    {
        RecordingSink::print(model);
        const report::ReportControl& c = shell::rptPayroll();
        QStringList s, sorts;
        for (int i = 0; i < report::kFormulaSlots; ++i)
            s << c.formulas(i);
        for (int i = 0; i < report::kSortSlots; ++i)
            sorts << c.sortFields(i);
        slotTexts.push_back(s);
        sortTexts.push_back(sorts);
        selections.push_back(c.selectionFormula());
        files.push_back(c.reportFileName().section('/', -1));
    }
    void clear()
    {
        printed.clear();
        slotTexts.clear();
        sortTexts.clear();
        selections.clear();
        files.clear();
    }
    std::vector<QStringList> slotTexts, sortTexts;
    std::vector<QString> selections, files;
};

class PayFamiliesTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        controlSink = std::make_shared<ControlSink>();
        sink = controlSink;
        report::setPrintSink(sink);
        conn().execute("UPDATE pay_setup SET ESILIMIT = 21000");
        staff("E01", "C01", "D01");
        staff("E02", "C01", "D02");
        // The loan entry finds an employee through his category.
        insert("tblCatagory", {{"CAT", "K01"}, {"CATAGORYNAME", "Staff"}});
        conn().execute("UPDATE tblEmployee SET CAT = 'K01'");
        workedPay("E01");
        workedPay("E02");
    }

    // A department head of C01's D01.
    void headOfD01()
    {
        shell::Globals& g = shell::g();
        g.gstrUserType = "H";
        g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
        g.gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"});
        g.gstrDeptFilter = shell::LoginFilterState::of("tblDepartment", "DepartmentCode", {"D01"});
    }

    RunInputs period(const QString& key, const QDate& from, const QDate& to) const
    {
        RunInputs in = june(key);
        in.from = from;
        in.to = to;
        return in;
    }

    // The printed lines of a run that match `pattern`, one a line.
    std::string linesWith(const QString& pattern, size_t run = 0) const
    {
        QStringList found;
        const QRegularExpression re(pattern);
        for (const QString& l : printedLines(run)) {
            if (re.match(l).hasMatch())
                found << l.simplified();
        }
        return found.join('\n').toStdString();
    }

    std::shared_ptr<ControlSink> controlSink;
};

}  // namespace reports::testing
