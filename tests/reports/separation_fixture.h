#pragma once
// The separation reports' worked leaver, settled as the settlement stores
// it: E01 joined 1 March 2018 at basic 10,000, DA 2,000, HRA 4,000,
// conveyance 800 (prorated), medical 1,250 (reimbursed) and deduction 1 of
// 300, left on 14 June 2025 with 12 days of EL (L03) encashed and 16 notice
// days not served, paid in July 2025. Its figures, worked by hand:
//   June 2025: 30 days, 11 present + 2 weekly offs + 1 CL = 14 paid:
//     basic 10000 / 30 x 14 = 4666.67 -> 4,667; DA 2000 / 30 x 14 = 933.33
//     -> 933; HRA 4000 / 30 x 14 = 1866.67 -> 1,867; conveyance 800 / 30 x 14
//     = 373.33 -> 373; medical reimbursed: 0; earnings 7,840.
//     PF 12 % of basic + DA 5,600 = 672; ESI 0.75 % of basic + HRA + DA
//     7,467 = 56.0 -> 56; professional tax on 7,840: 175; deduction 1 300;
//     June's loan instalment (VFINE) 1,000; deductions 2,203. Bonus paid
//     with the month (more than 30 days worked from April 2024 to March
//     2025): 8.33 % of the wage limit 7000 / 30 x 14 = 272.11 -> 272;
//     earnings with it 8,112; net 8,112 - 2,203 = 5,909.
//   Leave: (basic 10000 + HRA 4000 + DA 2000) / 30 days of June x 12 days
//     = 6,400.00, no PF or ESI on leave: net 6,400.00.
//   Gratuity: 1 March 2018 to 14 June 2025 is 7.30 years, 7 completed:
//     (10000 + 2000) x 15 / 26 x 7 = 48461.54 -> 48,462.00 on wages 12,000.
//   Notice: 16 x 10000 / 26 = 6153.85 -> 6,154, deducted: -6,154.00.
//   Loan instalments after June (July to September): 3 x 1000 = 3,000.
//   Net payable: 5909 + 6400 + 48462 - 6154 - 3000 = 51,617.00.
#include "pf_fixture.h"

#include "settlement/full_final.h"

namespace reports::testing {

class Separation : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        slotSink = std::make_shared<SlotSink>();
        sink = slotSink;
        report::setPrintSink(sink);
        conn().execute(
            "UPDATE pay_setup SET REIMBREL = '010000000000', ESILIMIT = 21000, ESIFIXED = 'Y', LEAVEPF = 'N', "
            "LEAVEESI = 'N', LVFIELD = 'L03', LEAVEREL = '111000000000000', LIOnMonDay = 'Y', "
            "BONUS_WORKDAYS = 30, GRADUTY_FORMULA = ' ( ( BASIC + DA ) * 15 / 26 * YEAR ) ', GRADUTY_YRLIMIT = 5");
        conn().execute("UPDATE pay_formula SET FORM = ' ( BASIC ) ' WHERE CODE = 'W'");
        const std::tuple<const char*, const char*, const char*> kinds[] = {
            {"L01", "PL", "Privilege Leave"}, {"L02", "CL", "Casual Leave"}, {"L03", "EL", "Earned Leave"}};
        for (const auto& [field, code, description] : kinds)
            insert("tblLeaveMaster",
                   {{"LeaveField", field}, {"LeaveCode", code}, {"LeaveDescription", description}, {"LeaveType", "L"}});
        leaver("E01", "C01", "D01");
    }

    // A leaver as the worked one, of a company and department, settled.
    void leaver(const QString& code, const QString& company, const QString& dept)
    {
        employee(code, QDate(2018, 3, 1));
        conn().execute(
            "UPDATE tblEmployee SET COMPANYCODE = ?, DEPARTMENTCODE = ?, DESIGNATION = 'Weaver', ACTIVE = 'Y' "
            "WHERE PAYCODE = ?",
            {company, dept, code});
        payMaster(code, {{"VBASIC", 10000},
                         {"VDA_RATE", 2000},
                         {"VHRA_RATE", 4000},
                         {"VCONV_RATE", 800},
                         {"VCONV_F", ""},
                         {"VMED_RATE", 1250},
                         {"VI_1", 0},
                         {"VD_1", 300},
                         {"VTDS_RATE", 0},
                         {"VOT_RATE", 0},
                         {"BONUS_ALLOWED", "Y"},
                         {"GRADUTY_ALLOWED", "Y"}});
        captureJune(code);
        for (int m = 6; m <= 9; ++m)
            insert("TBLADVANCEDATA",
                   {{"PAYCODE", code}, {"A_L", "L"}, {"IDNO", 1}, {"MON_YEAR", QDate(2025, m, 1)}, {"INST_AMT", 1000}});
        insert("tblLeaveLedger", {{"paycode", code}, {"lyear", 2025}, {"L03_Add", 15}, {"L03", 3}});
        for (int m = 0; m < 12; ++m)
            insert(book().payResult, {{"PAYCODE", code}, {"MON_YEAR", QDate(2024, 4, 1).addMonths(m)}, {"VPRE", 24}});
        settle(code);
    }

    // The settlement as APPLY and "&Ok" store it: leaving on 14 June 2025
    // with the 12 days of EL, 16 notice days, paid in July.
    void settle(const QString& code)
    {
        settlement::SettlementRequest request;
        request.paycode = code;
        request.leavingDate = QDate(2025, 6, 14);
        request.payableMonth = QDate(2025, 7, 1);
        request.leaveDays = 12;
        request.noticeDays = 16;
        const settlement::ApplyOutcome applied = settlement::applySettlement(conn(), book(), request);
        ASSERT_FALSE(applied.refusal) << applied.refusal->toStdString();
        settlement::SettlementEntry entry;
        entry.request = request;
        entry.figures = applied.figures;
        entry.leaveSet = {{"L03", 12}};
        settlement::storeSettlement(conn(), book(), entry);
    }

    // June 2025 as capture makes it from the pay master: 11 days present,
    // 2 weekly offs, 1 day of CL.
    void captureJune(const QString& code)
    {
        QStringList columns = {"VBASIC",  "VDA_RATE",   "VDA_F",       "VHRA_RATE",   "VHRA_F",          "VCONV_RATE",
                               "VCONV_F", "VMED_RATE",  "VMED_F",      "VOT_RATE",    "VOT_FLAG",        "VTDS_RATE",
                               "VTDS_F",  "PF_ALLOWED", "ESI_ALLOWED", "VPF_ALLOWED", "PROF_TAX_ALLOWED"};
        for (int k = 1; k <= 10; ++k)
            columns << QStringLiteral("VI_%1").arg(k) << QStringLiteral("VIT_%1").arg(k)
                    << QStringLiteral("VD_%1").arg(k) << QStringLiteral("VDT_%1").arg(k);
        const QDate june(2025, 6, 1);
        conn().execute("INSERT INTO " + book().payResult + " (PAYCODE, MON_YEAR, " + columns.join(", ") +
                           ") SELECT PAYCODE, ?, " + columns.join(", ") + " FROM " + book().payMaster +
                           " WHERE PAYCODE = ?",
                       {june, code});
        insert(book().reimbursh, {{"PAYCODE", code}, {"MON_YEAR", june}});
        conn().execute(
            "UPDATE " + book().payResult + " SET VPRE = 11, VWO = 2, VCL = 1 WHERE PAYCODE = ? AND MON_YEAR = ?",
            {code, june});
    }

    RunInputs yearly(const QString& key) const
    {
        RunInputs in = june(key);
        in.from = QDate(2025, 6, 1);
        in.to = QDate(2025, 6, 30);
        in.accYearFrom = "2025";
        in.accYearTo = "2026";
        return in;
    }

    RunInputs leftInJune(const QString& key) const
    {
        RunInputs in = yearly(key);
        in.fullFinalDateRange = true;
        in.fullFinalFrom = QDate(2025, 6, 1);
        in.fullFinalTo = QDate(2025, 6, 30);
        return in;
    }

    // Every page of the last runs, "--- page n" before each.
    QStringList pages() const
    {
        QStringList lines;
        for (const report::PageModel& m : sink->printed) {
            for (size_t p = 0; p < m.pages.size(); ++p) {
                lines << QStringLiteral("--- page %1").arg(p + 1);
                lines += report::pageLines(m.pages[p]);
            }
        }
        return lines;
    }

    std::shared_ptr<SlotSink> slotSink;
};

}  // namespace reports::testing
