#pragma once
// The arrears tests' office: the pay-run tests' database helpers, with the
// window driver and the increment rows the tests write directly.
#include "payrun/pay_run_fixture.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <functional>

namespace arrears::testing {

class ArrearsTest : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        setConnectionGlobals();
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    }

    // Opens the window as the main window's command does and hands it to
    // `work` while it is shown modally.
    template <typename W>
    void drive(const QString& name, std::function<void(W*)> work)
    {
        EXPECT_TRUE(windows->drive(name, work));
        messages->verify();
    }

    void increment(const QString& code, const QDate& month, const payrun::testing::Values& deltas)
    {
        payrun::testing::Values v = {{"PAYCODE", code}, {"APPLICABLEFROM", month}};
        v.insert(v.end(), deltas.begin(), deltas.end());
        insert("tblIncrement", v);
    }

    // Sets columns of the payroll setup row.
    void setup(const payrun::testing::Values& values)
    {
        QStringList set;
        db::Params params;
        for (const auto& [c, v] : values) {
            set << c + " = ?";
            params << v;
        }
        conn().execute("UPDATE pay_setup SET " + set.join(", "), params);
    }

    // The worked arrear's rules: PF and ESI on basic, HRA and DA; PF 12 % in
    // EPF 3.67 % and FPF 8.33 %, PF and FPF capped at 15000, EPF not, whole
    // rupees; ESI 0.75 % to paise; basic, HRA and conveyance to paise, DA and
    // earning 1 whole; formula A = 10 % of the basic earned.
    void workedSetup()
    {
        setup({{"PFREL", "11100"},
               {"ESIREL", "11100"},
               {"PF", 12},
               {"EPF", 3.67},
               {"FPF", 8.33},
               {"PFFIXED", "Y"},
               {"PFLIMIT", 15000},
               {"FPFFixed", "Y"},
               {"FPFLimit", 15000},
               {"EPFFixed", "N"},
               {"PFRND", 0},
               {"ESIE", 0.75},
               {"ESIRND", 2},
               {"BASIC_RND", "N"},
               {"HRA_RND", "N"},
               {"CONV_RND", "N"},
               {"DA_RND", "Y"},
               {"EARN1_RND", "Y"},
               {"EPF58", "N"}});
        insert("pay_formula", {{"CODE", "A"}, {"FORM", " ( ISALARY * 10 / 100 ) "}});
    }

    // One stored delta of the employee's row of a month.
    QVariant stored(const QString& code, const QDate& month, const QString& column)
    {
        return scalar("SELECT " + column + " FROM tblIncrement WHERE PAYCODE = ? AND APPLICABLEFROM = ?",
                      {code, month});
    }
};

}  // namespace arrears::testing
