#pragma once
// The PF family's worked month, June 2021, on the pay-run fixture's setup
// (PF 12 %, EPF 3.67 %, FPF 8.33 %, PF wage limit 15,000 with PFFIXED,
// EPFFixed and FPFFixed "Y", PFRND 0) with the account rates 0.5 % (A/c 21),
// 0.5 % (A/c 02) and 0.01 % (A/c 22). The pay rows as a processed month
// stores them, EPF being PF less FPF:
//   P01: basic + DA 12,000: PF wages 12,000, pension wages 12,000;
//        PF 12 % = 1,440; FPF 8.33 % = 999.60 -> 1,000; EPF 1,440 - 1,000 = 440.
//   P02, joined 1 June 2021: basic + DA 25,000, capped at 15,000 for both
//        wages; PF 1,800; FPF 1,249.50 -> 1,250; EPF 550.
//   P03, 58 years old in 2020: PF wages 9,000, no pension wages; PF 1,080;
//        his pension share 750 goes to EPF: FPF 0, EPF 330 + 750 = 1,080.
// N 3, W 36,000, WF 27,000, E 440 + 550 + 1,080 = 2,070,
// F 1,000 + 1,250 = 2,250, P 1,440 + 1,800 + 1,080 = 4,320 (= E + F).
#include "report_fixture.h"

#include "reports/hand_over.h"
#include "reports/pf_family.h"
#include "shell/report_control.h"

namespace reports::testing {

// Keeps, for every printed run, the slots and the selection the control held.
class SlotSink : public RecordingSink {
public:
    void print(const report::PageModel& model) override
    {
        RecordingSink::print(model);
        const report::ReportControl& c = shell::rptPayroll();
        QStringList s;
        for (int i = 0; i < report::kFormulaSlots; ++i)
            s << c.formulas(i);
        slotTexts.push_back(s);
        selections.push_back(c.selectionFormula());
        files.push_back(c.reportFileName().section('/', -1));
    }
    std::vector<QStringList> slotTexts;
    std::vector<QString> selections;
    std::vector<QString> files;
};

class PfTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        slotSink = std::make_shared<SlotSink>();
        sink = slotSink;
        report::setPrintSink(sink);
        conn().execute("UPDATE pay_setup SET PFAC21 = 0.5, PFAC02 = 0.5, PFAC22 = 0.01");
        conn().execute(
            "UPDATE tblCompany SET COMPANYADDRESS = '12 Mill Road, Kanpur', PFNO = 'UP/KNP/12345', "
            "DefaultCompany = 'Y' WHERE COMPANYCODE = 'C01'");
        conn().execute(
            "UPDATE tblCompany SET COMPANYADDRESS = '4 Canal Street, Agra', PFNO = 'UP/AGR/777' "
            "WHERE COMPANYCODE = 'C02'");
        challanHandOver() = {};
    }

    // The worked month's three members, in company C01, P03 in department
    // `p03Dept`.
    void workedMonth(const QString& p03Dept = "D01")
    {
        staff("P01", "C01", "D01", {{"VPF_NO", 101}});
        staff("P02", "C01", "D01", {{"VPF_NO", 102}});
        staff("P03", "C01", p03Dept, {{"VPF_NO", 103}});
        conn().execute("UPDATE tblEmployee SET DATEOFJOIN = ? WHERE PAYCODE = 'P02'", {QDate(2021, 6, 1)});
        conn().execute(
            "UPDATE tblEmployee SET GUARDIANNAME = 'Ram Lal', SEX = 'M', DATEOFBIRTH = ? WHERE "
            "PAYCODE = 'P01'",
            {QDate(1985, 3, 12)});
        pfPay("P01", 12000, 12000, 1440, 440, 1000);
        pfPay("P02", 15000, 15000, 1800, 550, 1250);
        pfPay("P03", 9000, 0, 1080, 1080, 0);
    }

    void pfPay(const QString& code, double wages, double pensionWages, double pf, double epf, double fpf,
               const QDate& month = kJune)
    {
        workedPay(code,
                  {{"AMTONPF", wages},
                   {"AmtOnFPF", pensionWages},
                   {"VPF_AMT", pf},
                   {"VEPF_AMT", epf},
                   {"VFPF_AMT", fpf},
                   {"VVPF_AMT", 0},
                   {"AMTONVPF", 0},
                   {"VABS", 2}},
                  month);
    }

    void challanRow()
    {
        insert("TblPfChallanDetails", {{"Mon_Year", kJune},
                                       {"PfBankName", "First Bank"},
                                       {"BankName", "City Bank"},
                                       {"BranchName", "Civil Lines"},
                                       {"ChequeAmt", 9200},
                                       {"ChequeDate", QDate(2021, 7, 10)},
                                       {"ChequeNo", "004512"},
                                       {"Depositor", "Accounts Clerk"}});
    }

    // The slots 1 to 19 of a printed run, "" for an unset slot.
    QStringList slotsOf(size_t run) const { return slotSink->slotTexts.at(run).mid(1, 19); }

    std::shared_ptr<SlotSink> slotSink;
};

}  // namespace reports::testing
