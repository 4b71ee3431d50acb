// Amounts typed with a third decimal are stored rounded to two places by the
// program's rule (half away from zero on the value's 15-digit text), alike on
// SQLite and PostgreSQL: a loan's grant.
#include "payrun/advances.h"
#include "support/program_test.h"

#include <gtest/gtest.h>

namespace payrun {
namespace {

class AmountsRounded : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'Company One')");
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'Stores')");
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('K1', 'Staff')");
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, CAT) "
            "VALUES ('E1', '0001', 'Asha', 'C01', 'D01', 'K1')");
    }
    double stored(const QString& sql) { return scalar(sql).toDouble(); }
};

TEST_F(AmountsRounded, ALoanGrantedWithAThirdDecimal)
{
    GrantEntry e;
    e.paycode = "E1";
    e.kind = AdvanceKind::Loan;
    // 10000.005 reads 10000.0050000000 in 15 digits: up to 10000.01.
    // 3000.004 reads 3000.00400000000: down to 3000.00.
    e.total = "10000.005";
    e.instalment = "3000.004";
    // 10000.01 / 3000 = 3 rest 1000.01: four instalments.
    e.count = "4";
    e.advanceMonth = e.transactionMonth = QDate(2021, 3, 1);
    e.entryDate = QDate(2021, 2, 27);
    ASSERT_EQ(grantAdvance(conn(), e), 2021001);
    EXPECT_EQ(stored("SELECT ADV_AMT FROM TBLADVANCE"), 10000.01);
    EXPECT_EQ(stored("SELECT INST_AMT FROM TBLADVANCE"), 3000.0);
    // The schedule: 3000 a month, balances 7000.01, 4000.01, 1000.01, and
    // the last instalment the 1000.01 left, so the balances end at 0.
    std::vector<double> balances, instalments;
    for (const auto& r :
         conn().query("SELECT INST_AMT, BALANCE_AMT FROM TBLADVANCEDATA WHERE PAYCODE = 'E1' ORDER BY MON_YEAR")) {
        instalments.push_back(r.number("INST_AMT"));
        balances.push_back(r.number("BALANCE_AMT"));
    }
    EXPECT_EQ(instalments, (std::vector<double>{3000, 3000, 3000, 1000.01}));
    EXPECT_EQ(balances, (std::vector<double>{7000.01, 4000.01, 1000.01, 0}));
}

}  // namespace
}  // namespace payrun
