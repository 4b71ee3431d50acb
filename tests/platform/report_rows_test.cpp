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

TEST(ReportRows, ARegisterOfManyRecordsReadsBackAcrossTheStoresBlocks)
{
    // 40,000 records of three columns are 120,000 values: more than one
    // block of the store. The department repeats down its run of 100
    // records, also where a run crosses from one block into the next.
    constexpr int kRecords = 40000;
    report::RowStore rows(3);
    for (int r = 0; r < kRecords; ++r) {
        rows.append(QString("D%1").arg(r / 100));
        rows.append(r);
        rows.append(r % 7 == 0 ? QVariant() : QVariant(QString("E%1").arg(r)));
    }
    ASSERT_EQ(rows.rows(), kRecords);
    auto check = [&](long long at, int record) {
        EXPECT_EQ(rows.value(at, 0).text, QString("D%1").arg(record / 100)) << at;
        EXPECT_EQ(rows.number(at, 1), record) << at;
        EXPECT_EQ(rows.kind(at, 2), record % 7 == 0 ? report::Value::Kind::Null : report::Value::Kind::Text) << at;
        if (record % 7 != 0) {
            EXPECT_EQ(rows.value(at, 2).text, QString("E%1").arg(record)) << at;
        }
    };
    // 65,536 values end the first block: record 21,845 holds the last of it
    // and the first of the next.
    for (int r : {0, 21844, 21845, 21846, kRecords - 1})
        check(r, r);

    std::vector<long long> reversed(kRecords);
    for (int r = 0; r < kRecords; ++r)
        reversed[size_t(r)] = kRecords - 1 - r;
    rows.reorder(reversed);
    ASSERT_EQ(rows.rows(), kRecords);
    for (int r = 0; r < kRecords; ++r)
        check(r, kRecords - 1 - r);
}

TEST(ReportRows, APageGivesBackEachItemAsItWasPut)
{
    auto look = QExplicitlySharedDataPointer<report::NumberLook>(new report::NumberLook);
    look->pattern = "#,##,##0.00";
    auto other = QExplicitlySharedDataPointer<report::NumberLook>(new report::NumberLook);
    other->pattern = "0";

    report::PageItem amount;
    amount.rect = QRectF(10.1, 20.3, 18, 4);
    amount.text = report::ItemText(123456.5, look);
    amount.font = "DejaVu Sans";
    amount.size = 7;
    amount.bold = true;
    amount.align = int(Qt::AlignRight);
    report::PageItem name = amount;
    name.rect.moveTop(24.7);
    name.text = QString("ASHA RANI");
    report::PageItem line;
    line.kind = report::PageItem::Kind::Line;
    line.rect = QRectF(10, 30, 270, -0.5);
    line.lineWidth = 0.5;
    report::PageItem picture;
    picture.kind = report::PageItem::Kind::Image;
    picture.rect = QRectF(5, 5, 15, 15);
    picture.image = QImage(4, 4, QImage::Format_RGB32);
    picture.image.fill(Qt::red);

    report::PageModel model;
    model.pages.resize(2);
    report::PageItems& first = model.pages[0].items;
    for (const report::PageItem& item : {amount, name, line, picture, amount})
        first.push_back(item);
    ASSERT_EQ(first.size(), 5u);
    auto same = [](const report::PageItem& got, const report::PageItem& put) {
        EXPECT_EQ(got.kind, put.kind);
        EXPECT_EQ(got.rect, put.rect);
        EXPECT_EQ(got.text.toString(), put.text.toString());
        EXPECT_EQ(got.text.isAmount(), put.text.isAmount());
        EXPECT_EQ(got.font, put.font);
        EXPECT_EQ(got.size, put.size);
        EXPECT_EQ(got.bold, put.bold);
        EXPECT_EQ(got.align, put.align);
        EXPECT_EQ(got.lineWidth, put.lineWidth);
        EXPECT_EQ(got.image, put.image);
    };
    same(first[0], amount);
    same(first[1], name);
    same(first[2], line);
    same(first[3], picture);
    same(first[4], amount);
    EXPECT_EQ(first[0].text.toString(), "1,23,456.50");

    // An amount written over an item of its look stays an amount; one of
    // another look keeps the text it printed; a blank clears the item.
    first.setText(4, report::ItemText(8, look));
    EXPECT_EQ(first[4].text.toString(), "8.00");
    EXPECT_TRUE(first[4].text.isAmount());
    first.setText(1, report::ItemText(7, look));
    EXPECT_EQ(first[1].text.toString(), "7.00");
    first.setText(0, report::ItemText(7.4, other));
    EXPECT_EQ(first[0].text.toString(), "7");
    first.setText(4, {});
    EXPECT_TRUE(first[4].text.isEmpty());

    // A second page of the same report uses the first page's styles; a copy
    // of the model reads the same.
    report::PageItems& second = model.pages[1].items;
    second.shareStyles(first);
    second.add(second.style({}), 12.5, QString("Page 2"));
    const report::PageModel copy = model;
    EXPECT_EQ(copy.pages[1].items[0].text.toString(), "Page 2");
    EXPECT_EQ(copy.pages[1].items[0].rect, QRectF(0, 12.5, 0, 0));
    EXPECT_EQ(report::pageLines(copy.pages[0]), (QStringList{"7", "7.00"}));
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
