// The pay-month tables as a fresh database holds them: the month row's fixed
// column order (reports copy it by position), the twins of the second book
// and the keys that keep one row per employee and month.
#include "payrun/schema.h"

#include "support/program_test.h"

#include <QDate>

namespace {

using PayMonthTables = test::DbTest;

// The list is checked as code, without a database. Inserting a column anywhere but at the end
// shifts those after it, and reports that copy by position would then show the wrong figures.
TEST(PayResultColumns, SitAtTheirFixedPositions)
{
    QStringList c = payrun::payResultColumnNames();
    // ASSERT, because the lookups below go up to position 124 and would run past the end of a
    // shorter list.
    ASSERT_EQ(c.size(), 124);
    // Position (1-based) and name, including every place a report relies on.
    const std::vector<std::pair<int, const char*>> fixed = {
        {1, "PAYCODE"},
        {2, "VBASIC"},
        {3, "VSALARY"},
        {4, "VDA_RATE"},
        {6, "VDA_AMT"},
        {7, "VMED_RATE"},
        {10, "VCONV_RATE"},
        {13, "VHRA_RATE"},
        {16, "VOT"},
        {17, "VOT_RATE"},
        {19, "VOT_AMT"},
        {20, "VI_1"},
        {21, "VIT_1"},
        {22, "VI_1_AMT"},
        {47, "VI_10"},
        {49, "VI_10_AMT"},
        {50, "PF_ALLOWED"},
        {53, "PROF_TAX_ALLOWED"},
        {54, "AMTONPF"},
        {59, "VESI_AMT"},
        {60, "VTDS_RATE"},
        {62, "VTDS_AMT"},
        {63, "VDT_1"},
        {64, "VD_1"},
        {65, "VD_1_AMT"},
        {92, "VD_10_AMT"},
        {93, "PROF_TAX_AMT"},
        {97, "AMTONVPF"},
        {101, "VTOTAL_DAY"},
        {102, "VPRE"},
        {104, "VTDAYS"},
        {105, "VHLD"},
        {106, "VWO"},
        {109, "VSL"},
        {110, "MON_YEAR"},
        {111, "VPL_EL"},
        {114, "VEARLY"},
        {115, "Arrearforthemonth"},
        {116, "VT_LATE"},
        {118, "arrear_Days"},
        {121, "LeaveEncashment_Amt"},
        {122, "Bonus_Amt"},
        {123, "VPAID_WO"},
        {124, "VPAID_HLD"},
    };
    for (const auto& [position, name] : fixed)
        EXPECT_EQ(c[position - 1], QString::fromLatin1(name)) << position;
    // Stands last because it changes the list: a removed name would shift the positions checked
    // above. The result is the number of names removed, so 0 means they all differ.
    EXPECT_EQ(c.removeDuplicates(), 0);
}

// The same employee and month go into both books, which also shows that they are separate tables:
// if they were one, the insert of the second round would fail.
TEST_F(PayMonthTables, BothBooksHaveTheSameColumnsAndKeepOneRowPerEmployeeAndMonth)
{
    for (bool first : {true, false}) {
        const auto& book = payrun::PayBook::of(first);
        EXPECT_EQ(conn().columns(book.payResult).size(), 124) << book.payResult.toStdString();
        EXPECT_EQ(conn().columns(book.payRegister).size(), 23) << book.payRegister.toStdString();
        EXPECT_EQ(conn().columns(book.reimbursh).size(), 14) << book.reimbursh.toStdString();
        conn().execute("INSERT INTO " + book.payResult + " (PAYCODE, MON_YEAR) VALUES (?, ?)",
                       {"0001", QDate(2021, 6, 1)});
        // The first insert must succeed and only its repeat may throw, so the refusal comes from
        // the key and not from columns left out.
        EXPECT_THROW(conn().execute("INSERT INTO " + book.payResult + " (PAYCODE, MON_YEAR) VALUES (?, ?)",
                                    {"0001", QDate(2021, 6, 1)}),
                     db::Error);
    }
    // Outside the loop, since the bonus table is not taken from a book. Without a column list the
    // values depend on the table's column order.
    conn().execute("INSERT INTO Pay_Bonus VALUES (?, ?, ?, ?, ?, ?)",
                   {"0001", QDate(2021, 6, 1), 583.1, 8.33, 30, 9000});
    // The four amounts differ from the first row's; employee and month alone make it a duplicate.
    EXPECT_THROW(
        conn().execute("INSERT INTO Pay_Bonus VALUES (?, ?, ?, ?, ?, ?)", {"0001", QDate(2021, 6, 1), 1, 1, 1, 1}),
        db::Error);
}

}  // namespace
