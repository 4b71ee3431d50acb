// How a run holds its records and its amounts: values come back as they were
// read, and an amount kept as a number prints as the pattern and the rounding
// rule give it, worked here by hand.
#include "platform/report/format.h"
#include "platform/report/page_model.h"
#include "platform/report/rows.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

TEST(ReportRows, ValuesComeBackAsReadRecordByRecordAfterReordering)
{
    // Three records of (department, name, amount, date); the department
    // repeats down the first two, the name only looks alike ("Asha " and
    // "ASHA" differ), the third record has nulls.
    report::RowStore rows(4);
    const QVariant records[3][4] = {
        {"D01", "Asha ", 1234.5, "2021-04-30"},
        {"D01", "ASHA", qlonglong(7), QVariant()},
        {"D02", QVariant(), QVariant(), "2021-05-01 10:30:00"},
    };
    for (const auto& record : records)
        for (const QVariant& v : record)
            rows.append(v);
    ASSERT_EQ(rows.rows(), 3);

    auto check = [&](long long row, int from) {
        const auto& r = records[from];
        EXPECT_EQ(rows.value(row, 0).text, r[0].toString());
        EXPECT_EQ(rows.value(row, 1).kind, r[1].isNull() ? report::Value::Kind::Null : report::Value::Kind::Text);
        EXPECT_EQ(rows.value(row, 1).text, r[1].toString());
        EXPECT_EQ(rows.value(row, 2).kind, r[2].isNull() ? report::Value::Kind::Null : report::Value::Kind::Number);
        EXPECT_EQ(rows.value(row, 2).number, r[2].toDouble());
        EXPECT_EQ(rows.value(row, 3).kind, r[3].isNull() ? report::Value::Kind::Null : report::Value::Kind::Date);
    };
    for (int r = 0; r < 3; ++r)
        check(r, r);
    EXPECT_EQ(rows.value(2, 3).date, QDateTime(QDate(2021, 5, 1), QTime(10, 30)));
    // As sums read them: an amount, nothing as 0, a name as 0.
    EXPECT_EQ(rows.number(0, 2), 1234.5);
    EXPECT_EQ(rows.number(2, 2), 0);
    EXPECT_EQ(rows.number(0, 1), 0);

    rows.reorder({2, 0, 1});
    check(0, 2);
    check(1, 0);
    check(2, 1);
}

TEST(ReportRows, AnAmountPrintsByItsPatternWhenRead)
{
    // 2.675 is 2.67499999... in binary; its 15-digit text 2.67500000000000
    // rounds half away from zero to 2.68. 0.005 likewise to 0.01, so -0.005
    // prints -0.01; -0.004 rounds to nothing and prints without a sign.
    // 12345678.9 to whole rupees is 12345679: groups of two before the last
    // three. 9999999999999.99 keeps all its fifteen digits;
    // 99999999999999.99 is 99999999999999.984375 in binary, whose 15-digit
    // text is 1.00000000000000e14: ten lakh crore.
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {2.675, "0.00", "2.68"},
        {-1234.565, "#,##0.00", "-1,234.57"},
        {-0.005, "0.00", "-0.01"},
        {-0.004, "0.00", "0.00"},
        {12345678.9, "#,##,##0", "1,23,45,679"},
        {100000, "#,##,##0.00", "1,00,000.00"},
        {3.1, "#.##", "3.1"},
        {0.07, "#.00", ".07"},
        {9999999999999.99, "#,##0.00", "99,99,99,99,99,999.99"},
        {99999999999999.99, "#,##0.00", "10,00,00,00,00,00,000.00"},
    };
    auto look = QExplicitlySharedDataPointer<report::NumberLook>(new report::NumberLook);
    look->font = "DejaVu Sans";
    look->size = 8;
    for (const Case& c : cases) {
        look->pattern = QString::fromLatin1(c.pattern);
        EXPECT_EQ(report::formatNumber(c.value, look->pattern), c.text) << c.value;
        const report::ItemText amount(c.value, look);
        EXPECT_EQ(amount.toString(), c.text) << c.value;
        EXPECT_FALSE(amount.isEmpty());
    }

    // A box too narrow for the amount shows # marks, never a cut amount.
    look->pattern = "#,##0.00";
    look->width = 6;
    const report::ItemText wide(1234567.5, look);
    EXPECT_TRUE(QString(wide).contains(QRegularExpression("^#+$"))) << QString(wide).toStdString();

    // Text written over an amount replaces it.
    report::ItemText replaced = wide;
    replaced = QString("Total");
    EXPECT_EQ(replaced.toString(), "Total");
    replaced.clear();
    EXPECT_TRUE(replaced.isEmpty());
}

}  // namespace
