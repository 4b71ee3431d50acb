// Amounts imported from a workbook with a third decimal are stored rounded to
// two places by the program's rule (half away from zero on the value's
// 15-digit text), alike on SQLite and PostgreSQL.
#include "interfaces/pay_master_import.h"
#include "shell/globals.h"
#include "support/program_test.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>

namespace {

class ImportAmounts : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        conn().execute("INSERT INTO pay_master (PAYCODE, VPAYMENTBY, VEMPLOYEETYPE) VALUES (?, 'R', 'O')",
                       {interfaces::kTemplatePaycode});
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE, ImportData) VALUES ('CLERK', 'U', 'Y')");
        shell::g().gstrUserId = "CLERK";
    }
};

TEST_F(ImportAmounts, APayMasterSheetWithThirdDecimals)
{
    std::vector<test::XlsxCell> headings, row;
    for (const QString& h : interfaces::importedColumns()) {
        headings.push_back(test::str(h));
        // 15000.555 -> 15000.56 (third decimal 5: up); "150.005" as text ->
        // 150.01; 0.125 -> 0.13; 25.994 -> 25.99 (third decimal 4: down).
        if (h == "PayCode")
            row.push_back(test::str("E1"));
        else if (h == "VBASIC")
            row.push_back(test::num(15000.555));
        else if (h == "VI_1")
            row.push_back(test::str("150.005"));
        else if (h == "VD_1")
            row.push_back(test::num(0.125));
        else if (h == "VDA_RATE")
            row.push_back(test::num(25.994));
        else
            row.push_back(test::gap());
    }
    const QString path = folder() + "/amounts.xlsx";
    ASSERT_TRUE(test::writeXlsx(path, {{"Pay_Master", {headings, row}}}));
    EXPECT_EQ(interfaces::importPayMaster(conn(), path), 1);
    const auto r = conn().queryRow("SELECT VBASIC, VI_1, VD_1, VDA_RATE FROM pay_master WHERE PAYCODE = 'E1'");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number("VBASIC"), 15000.56);
    EXPECT_EQ(r->number("VI_1"), 150.01);
    EXPECT_EQ(r->number("VD_1"), 0.13);
    EXPECT_EQ(r->number("VDA_RATE"), 25.99);
}

}  // namespace
