#pragma once
// A small payroll for the pay master's tests: one company and department,
// three employees (E001, E002, E004; E003 has no department row), a setup
// with named and unnamed heads, formulas A and B, two banks, and E001's
// stored row with increments; and the master browser the window answers to.
#include "paysetup/formula_store.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/master_browser.h"
#include "support/program_test.h"

namespace test {

// The master browser as the pay master window sees it: its mode, the grid's
// paycode, and the calls the window makes back.
class PayMasterBrowser : public shell::MasterBrowser {
public:
    QDialog* browserWindow() override { return nullptr; }
    QString GrdBrowseText(int column) const override { return column == 2 ? paycode : QString(); }
    void Table_Details() override { calls << "Table_Details"; }
    void EnableBtns(bool) override { calls << "EnableBtns"; }
    void RefreshDataControl() override { calls << "RefreshDataControl"; }
    void setDeleteEnabled(bool) override {}
    void setBrowserEnabled(bool on) override { calls << QStringLiteral("Enabled %1").arg(on); }

    QString paycode;
    QStringList calls;
};

class PayMasterFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C1', 'Carrowby Mills')");
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D1', 'Weaving')");
        const char* employees[][7] = {
            {"E001", "00000001", "Asha", "D1", " PF1 ", "123", "AC1"},
            {"E002", "00000002", "Ravi", "D1", "PF2", "", ""},
            {"E003", "00000003", "Noor", "D9", "", "", ""},
            {"E004", "00000004", "Mina", "D1", "", "", ""},
        };
        for (const auto& e : employees)
            conn().execute(
                "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, "
                "PFNO, PF_NO, ESINO, BankAcc) VALUES (?, ?, ?, 'C1', ?, ?, ?, 'ES', ?)",
                {e[0], e[1], e[2], e[3], e[4], e[5], e[6]});
        for (const char* code : {"A", "B"})
            paysetup::insertFormula(conn(), QString::fromLatin1(code), QStringLiteral("( BASIC )"));
        for (const auto& [code, name] : {std::pair{"B1", "State Bank"}, {"B2", "City Bank"}, {"B3", "State Bank"}})
            conn().execute("INSERT INTO tblBankInformation (BankCode, BankName) VALUES (?, ?)",
                           {QString::fromLatin1(code), QString::fromLatin1(name)});
        conn().execute(
            "UPDATE pay_setup SET VIES_1 = 'SPECIAL', VI_1 = 150, VIT_1 = 'A', VIT_2 = NULL, VDES_1 = 'CANTEEN', "
            "VD_1 = 25.5, VDT_1 = ' ', VDES_7 = 'LOAN', VDT_7 = 'B', TDS_RATE = 12.5, TDS_F = 'B', PF_ALLOWED = 'Y', "
            "ESI_ALLOWED = 'Y', VPF_ALLOWED = 'N', VPF = 2.5");
        // Basic 10000 with increments of 500 (Jan 2021) and 700 (Mar 2021);
        // DA 1250 with 20 from Nov 2020; deduction 7 100 with 50 from Feb
        // 2021; TDS 300 with 99 from Jan 2021, which the window never adds.
        conn().execute(
            "INSERT INTO pay_master (PAYCODE, VBASIC, VDA_RATE, VDA_F, VHRA_RATE, VHRA_F, VOT_RATE, VOT_FLAG, "
            "VPAYMENTBY, VBANKACC, VEMPLOYEETYPE, VD_7, VIT_1, VTDS_RATE, VBANKCODE, VPF_Per, FlatVPF, PF_ALLOWED, "
            "VPF_ALLOWED, VESI_NO, VPF_NO, VCPF_NO, VPAN_NO) VALUES ('E001', 10000, 1250, 'F', 0, 'P', 25.5, 'B', "
            "'R', '12345 ', 'D', 100, 'Z', 300, 'B2', 12, 0, 'Y', 'N', ' ESI9 ', 77, 'UAN1', 'PAN1')");
        for (const auto& [month, column, delta] : {std::tuple{QDate(2021, 1, 1), "VBASIC", 500},
                                                   {QDate(2021, 3, 1), "VBASIC", 700},
                                                   {QDate(2020, 11, 1), "VDA_RATE", 20},
                                                   {QDate(2021, 2, 1), "VD_7", 50},
                                                   {QDate(2021, 1, 1), "VTDS_RATE", 99}}) {
            if (!conn().exists("SELECT 1 FROM tblIncrement WHERE PAYCODE = 'E001' AND APPLICABLEFROM = ?", {month}))
                conn().execute("INSERT INTO tblIncrement (PAYCODE, APPLICABLEFROM) VALUES ('E001', ?)", {month});
            conn().execute(QStringLiteral("UPDATE tblIncrement SET %1 = ? WHERE PAYCODE = 'E001' AND "
                                          "APPLICABLEFROM = ?")
                               .arg(QString::fromLatin1(column)),
                           {delta, month});
        }
    }
};

}  // namespace test
