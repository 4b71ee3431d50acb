#pragma once
// The Form 16 tests' office: the pay-run tests' setup (every head rounded to
// rupees, REIMBREL 010000000000, PFREL 101000000000000, PF 12 % capped at
// 15000, professional tax 200 above 15000) and a man whose pay master pays
// basic 12000, DA 3000 (full rate), HRA 4800, conveyance 800 (full rate),
// medical 1250 (a reimbursement) and earning 1 500 a month, with the
// worksheet's constants, his "T" band and the tax slabs of men and women.
#include "incometax/frm_form16.h"
#include "payrun/pay_run_fixture.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QTest>

namespace incometax::testing {

using payrun::testing::Values;

class Form16Office : public payrun::testing::PayRunTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        PayRunTest::SetUp();
        setConnectionGlobals();
        shell::g().gbFirstPayBook = firstBook;
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        insert("tblCompany", {{"COMPANYCODE", "C01"},
                              {"COMPANYNAME", "Carrowby Mills"},
                              // 40 characters: the second line repeats 31 to 40.
                              {"COMPANYADDRESS", "12 Mill Road, Tannery Lane, Ward 7 Kanpu"},
                              {"PANNUM", "AAACC1234C"},
                              {"TANNUMBER", "KNPC01234E"},
                              {"TDSCIRCLE", "Ward 2(1) Kanpur"}});
        insert("tblGrade", {{"GradeCode", "G1"}, {"GradeNAME", "Foreman"}});
        employee("E01", QDate(2000, 1, 1));
        conn().execute("UPDATE tblEmployee SET SEX = 'M' WHERE PAYCODE = 'E01'");
        payMaster("E01", {{"VBASIC", 12000},
                          {"VDA_RATE", 3000},
                          {"VDA_F", "F"},
                          {"VHRA_RATE", 4800},
                          {"VCONV_RATE", 800},
                          {"VI_1", 500},
                          {"ESI_ALLOWED", "N"}});
        insert("pay_form16_setup", {{"id_no", 1}, {"Surcharge", 0}, {"Qualifyrate", 100}, {"womentaxded", 5000}});
        insert("pay_tdstaxsetup", {{"Snno", "001"},
                                   {"ChargeOn", "T"},
                                   {"EmployeeType", "M"},
                                   {"Surcharge", 10},
                                   {"ServiceTax", 0},
                                   {"EductionTax", 2},
                                   {"MaxDeductableAmt", 100000}});
        int id = 1;
        for (const auto& [lower, upper, percent, fixed, status] :
             std::vector<std::tuple<double, double, double, double, const char*>>{
                 {0, 50000, 0, 0, "M"},
                 {50000, 60000, 10, 0, "M"},
                 {60000, 150000, 20, 1000, "M"},
                 {150000, 999999999, 30, 19000, "M"},
                 // A woman's slabs: taxing a man by these too would add to his tax.
                 {0, 999999999, 50, 700, "F"}})
            insert("pay_taxscale", {{"id_no", QStringLiteral("%1").arg(id++, 3, 10, QLatin1Char('0'))},
                                    {"Lowerlimit", lower},
                                    {"UpperLimit", upper},
                                    {"percent16", percent},
                                    {"fixed", fixed},
                                    {"empStatus", status}});
    }

    void TearDown() override
    {
        shell::g().gbFirstPayBook = true;
        PayRunTest::TearDown();
    }

    static void type(Form16Window* w, const char* box, const QString& text)
    {
        w->box(box)->clear();
        QTest::keyClicks(w->box(box), text);
    }

    static QString box(Form16Window* w, const char* name) { return w->box(name)->text(); }
};

}  // namespace incometax::testing
