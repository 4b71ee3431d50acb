// Amounts typed or handed over with a third decimal are stored rounded to the
// column's two places, by the program's rule (half away from zero on the
// value's 15-digit text), alike on SQLite and PostgreSQL: the pay master's
// save and the payroll setup's Apply.
#include "paysetup/pay_master.h"
#include "paysetup/pay_master_fixture.h"
#include "paysetup/payroll_setup.h"

#include <gtest/gtest.h>

namespace {

class AmountsRounded : public test::PayMasterFixture {
protected:
    double stored(const QString& sql) { return scalar(sql).toDouble(); }
};

TEST_F(AmountsRounded, PayMasterSaveStoresTwoPlaces)
{
    paysetup::PayMasterEntry e = *paysetup::newRowDefaults(conn());
    e["txtPaycode"] = "E002";
    e["cboActive"] = "Cash";
    e["cboEmpType"] = "OnRoll";
    e["txtBasic"] = "15000.555";   // 15000.5550...: third decimal 5, up to 15000.56
    e["txtDA"] = "1250.125";       // 1250.1250...: up to 1250.13
    e["txtErnRate1"] = "150.004";  // 150.0040...: down to 150.00
    e["txtDedRate1"] = "25.995";   // 25.9950...: up to 26.00
    paysetup::HeldRow held;
    ASSERT_FALSE(paysetup::savePayMaster(conn(), e, {}, true, {2021, 3, 1}, held));
    const QString row = "SELECT %1 FROM pay_master WHERE PAYCODE = 'E002'";
    EXPECT_EQ(stored(row.arg("VBASIC")), 15000.56);
    EXPECT_EQ(stored(row.arg("VDA_RATE")), 1250.13);
    EXPECT_EQ(stored(row.arg("VI_1")), 150.0);
    EXPECT_EQ(stored(row.arg("VD_1")), 26.0);
    // Read back as the window reads it, the basic shows the stored figure.
    const paysetup::LoadedRow loaded = paysetup::loadPayMaster(conn(), "E002", {2021, 3, 1}, e);
    ASSERT_TRUE(loaded.found);
    EXPECT_EQ(loaded.entry.value("txtBasic").toDouble(), 15000.56);
}

TEST_F(AmountsRounded, PayrollSetupApplyStoresTwoPlaces)
{
    paysetup::PayrollSetup s = *paysetup::loadPayrollSetup(conn());
    s.earnings[0].rate = "150.555";  // VI_1: 150.5550... up to 150.56
    s.pfLimit = "6500.005";          // PFLIMIT: 6500.0050... up to 6500.01
    s.esiLimit = "21000.994";        // ESILIMIT: 21000.9940... down to 21000.99
    s.pf = "12.005";                 // PF, two whole digits: 12.0050... up to 12.01
    paysetup::applyPayrollSetup(conn(), s);
    EXPECT_EQ(stored("SELECT VI_1 FROM pay_setup"), 150.56);
    EXPECT_EQ(stored("SELECT PFLIMIT FROM pay_setup"), 6500.01);
    EXPECT_EQ(stored("SELECT ESILIMIT FROM pay_setup"), 21000.99);
    EXPECT_EQ(stored("SELECT PF FROM pay_setup"), 12.01);
}

}  // namespace
