#pragma once
// The arrears tests' office: the pay-run tests' database helpers, with the
// window driver and the increment rows the tests write directly.
#include "payrun/pay_run_fixture.h"

#include <functional>

namespace arrears::testing {

class ArrearsTest : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        setConnectionGlobals();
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

    // One stored delta of the employee's row of a month.
    QVariant stored(const QString& code, const QDate& month, const QString& column)
    {
        return scalar("SELECT " + column + " FROM tblIncrement WHERE PAYCODE = ? AND APPLICABLEFROM = ?",
                      {code, month});
    }
};

}  // namespace arrears::testing
