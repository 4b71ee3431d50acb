// Filling templates into pages: each page's text worked out by hand from the
// template's measures and the fixture's rows.
#include "platform/report/errors.h"
#include "report_fixture.h"

#include <QRegularExpression>

namespace {

using Pages = std::vector<QStringList>;

Pages texts(const report::PageModel& model)
{
    Pages pages;
    for (const report::Page& p : model.pages)
        pages.push_back(report::pageLines(p));
    return pages;
}

class ReportFill : public test::ReportFixture {};

TEST_F(ReportFill, RegisterBreaksPagesPerDepartmentWithGroupPageAndReportTotals)
{
    // Body 5..49 mm. Page 1: header 5-15, "Department A" 15-23, three records
    // 23-47 would fill it, leaving no room for A's footer (8 mm, to 55): the
    // footer never opens a page alone, so A's last record goes over with it.
    // Page 2: A's header repeated, E03 23-31, A's footer 31-39; B starts a
    // new page. Page 3: B's header and three records; the fourth does not
    // fit and moves on to page 4 with B's footer and the grand total.
    // A = 1234567.50 + 1000 + 250.25 = 1235817.75; B = 500 + (null: 0) +
    // 99.50 + 10000000 = 10000599.50; all = 11236417.25. Page 1's total
    // 1234567.50 + 1000 = 1235567.50. The May row of E01 is outside the
    // selection.
    const Pages expected = {
        {"Salary Register Page 1 of 4", "Department A", "E01 Asha 12,34,567.50", "E02 Bala 1,000.00",
         "Page total 12,35,567.50"},
        {"Salary Register Page 2 of 4", "Department A", "E03 Chand 250.25", "Total A 12,35,817.75",
         "Page total 250.25"},
        {"Salary Register Page 3 of 4", "Department B", "E04 Dev 500.00", "E05 Esha", "E06 Farid 99.50",
         "Page total 599.50"},
        {"Salary Register Page 4 of 4", "Department B", "E07 Gita D'Souza 1,00,00,000.00", "Total B 1,00,00,599.50",
         "Grand total 1,12,36,417.25", "Page total 1,00,00,000.00"},
    };
    EXPECT_EQ(texts(fill("register.rpt", april(), {}, {"+{rpt_emp.PAYCODE}"})), expected);

    // The title from slot 0 keeps its leading blank.
    const auto titled = fill("register.rpt", april(), {"Rendal=' Salary Register For the Month of April 2021'"},
                             {"+{rpt_emp.PAYCODE}"});
    ASSERT_EQ(titled.pages.size(), 4u);
    EXPECT_EQ(report::pageLines(titled.pages[0]).first(), " Salary Register For the Month of April 2021 Page 1 of 4");
    EXPECT_EQ(titled.size, QSizeF(100, 60));
}

TEST_F(ReportFill, SortSlotsOrderWithinGroupsAndDescendingIsAccepted)
{
    // Names descending inside each department: A holds Chand, Bala, Asha
    // (Asha on the second page, with A's total).
    const auto model = fill("register.rpt", april() + " and {rpt_emp.DEPT} = 'a'", {}, {"-{rpt_emp.EMPNAME}", ""});
    QStringList records;
    for (const QStringList& page : texts(model))
        records += page.filter(QRegularExpression("^E0"));
    EXPECT_EQ(records, (QStringList{"E03 Chand 250.25", "E02 Bala 1,000.00", "E01 Asha 12,34,567.50"}));
}

TEST_F(ReportFill, FormulaSortsAndSuppressedRecords)
{
    // keep.rpt with its records sorted by a formula, department A left out.
    QFile f(reportFile("sorted.rpt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<report extends=\"keep.rpt\">\n<computed name=\"byName\" expr=\"{rpt_emp.EMPNAME}\"/>\n"
        "<detail height=\"12\" suppress=\"{rpt_emp.DEPT} = 'a'\">\n"
        "<text x=\"0\" y=\"0\" w=\"30\" h=\"5\" value=\"{rpt_emp.PAYCODE}\"/>\n"
        "<text x=\"0\" y=\"6\" w=\"60\" h=\"5\" value=\"{rpt_emp.EMPNAME}\"/>\n</detail>\n</report>\n");
    f.close();
    EXPECT_EQ(texts(fill("sorted.rpt", "", {}, {"-{@byName}"})),
              (Pages{{"E07", "Gita D'Souza", "E06", "Farid"}, {"E05", "Esha", "E04", "Dev"}}));
}

// The report's total never opens a page alone: keep.rpt's records of 12 mm
// from 5 mm with a 5 mm page footer (body to 30 mm) and an 8 mm report
// footer. Department A's E01 5-17 and E02 17-29 fill the page; the total
// would end at 37, so E02 goes over with it and each page counts one
// record. Where the total alone fills a page with the record (25 mm: 5 + 12
// + 25 > 30), the record stays: moving it could not keep them together.
TEST_F(ReportFill, AFooterTakesTheLastRecordAlongRatherThanOpenAPageAlone)
{
    for (const auto& [height, expected] : std::vector<std::pair<int, Pages>>{
             {8, {{"E01", "Asha", "1 on this page"}, {"E02", "Bala", "Total 2", "1 on this page"}}},
             {25, {{"E01", "Asha", "E02", "Bala", "2 on this page"}, {"Total 2", "0 on this page"}}}}) {
        QFile f(reportFile("closing.rpt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("<report extends=\"keep.rpt\">\n<reportFooter height=\"%1\">\n"
                               "<text x=\"0\" y=\"0\" w=\"60\" h=\"5\" value=\"'Total ' &amp; "
                               "Count({rpt_emp.PAYCODE})\"/>\n</reportFooter>\n<pageFooter height=\"5\">\n"
                               "<text x=\"0\" y=\"0\" w=\"60\" h=\"5\" value=\"Count({rpt_emp.PAYCODE}, page) "
                               "&amp; ' on this page'\"/>\n</pageFooter>\n</report>\n")
                    .arg(height)
                    .toUtf8());
        f.close();
        EXPECT_EQ(texts(fill("closing.rpt", "{rpt_emp.PAYCODE} in ('E01' to 'E02')", {}, {"+{rpt_emp.PAYCODE}"})),
                  expected)
            << height;
    }
}

TEST_F(ReportFill, KeepTogetherMovesARecordWholeAndOtherwiseSplitsItAtTheItemsThatFit)
{
    // Records of 12 mm from 5 mm: 5-17, 17-29; the third would end at 41 > 35.
    const QString deptA = "{rpt_emp.DEPT} = 'A'";
    EXPECT_EQ(texts(fill("keep.rpt", deptA, {}, {"+{rpt_emp.PAYCODE}"})),
              (Pages{{"E01", "Asha", "E02", "Bala"}, {"E03", "Chand"}}));
    // Allowed to split (split.rpt builds on keep.rpt): the code at 29-34 fits
    // above 35, the name at 35-40 does not and starts the next page.
    EXPECT_EQ(texts(fill("split.rpt", deptA, {}, {"+{rpt_emp.PAYCODE}"})),
              (Pages{{"E01", "Asha", "E02", "Bala", "E03"}, {"Chand"}}));
}

TEST_F(ReportFill, FormulaSlotsOfEveryKind)
{
    const QStringList given = {
        "Rendal=' Salary Register For the Month of April 2021'",
        "hbank=''",
        "Esiemployer = 4.75 ",
        // April's basic is 11236417.25 (see the register); + 12.
        "totesi=Sum({rpt_pay.BASIC})+12",
        // April's ESI 100 + 200.50 = 300.50; x 4.75 / 100 = 14.27375, rounded 14.
        "esi=round(Sum({rpt_pay.ESI})*4.75/100)",
        "bank='X'",  // the field of exactly that name; "Bank" keeps its default
        "NOTE=",     // the one field of that name in another case; prints empty
        "",
    };
    const auto model = fill("slots.rpt", april(), given);
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_EQ(
        report::pageLines(model.pages[0]),
        (QStringList{"Rendal: Salary Register For the Month of April 2021", "hbank:", "Esiemployer:4.75",
                     "totesi:1,12,36,429.25", "esi:14 half:7", "Bank:b1 bank:X", "Note:", "Unset:default shown"}));
}

TEST_F(ReportFill, SlotsNamingNoFieldOrTwoFieldsAreRefused)
{
    for (const QString& slot : {QString("Nosuch=1"), QString("BANK='z'"), QString("no equals sign")}) {
        try {
            fill("slots.rpt", april(), {slot});
            ADD_FAILURE() << "accepted " << slot.toStdString();
        } catch (const report::ReportError& e) {
            EXPECT_EQ(e.number(), report::kUnknownFormulaField) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("slots.rpt"));
        }
    }
    try {
        fill("slots.rpt", april(), {"", "esi=round(Sum({rpt_pay.NOPE}))"});
        ADD_FAILURE();
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number(), report::kExpressionFailed);
        EXPECT_TRUE(e.description().contains("Formula slot 1")) << e.description().toStdString();
    }
}

TEST_F(ReportFill, PicturesConditionsTooWideNumbersAndDevanagari)
{
    const auto model = fill("pictures.rpt", april(), {}, {"+{rpt_emp.PAYCODE}"});
    ASSERT_EQ(model.pages.size(), 1u);
    const auto& items = model.pages[0].items;
    std::vector<report::PageItem> images;
    QStringList texts;
    for (const report::PageItem& item : items) {
        if (item.kind == report::PageItem::Kind::Image)
            images.push_back(item);
        else if (item.kind == report::PageItem::Kind::Text)
            texts << item.text;
    }
    // The logo beside the template and E01's photograph; nobody else has one.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].image.size(), QSize(6, 3));
    EXPECT_EQ(images[1].image.size(), QSize(4, 4));
    EXPECT_EQ(images[1].image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(images[1].rect, QRectF(10, 30, 15, 15));  // margin 10, after the 20 mm report header
    EXPECT_EQ(texts.first(), QString::fromUtf8("वेतन पर्ची"));
    // Basic is shown only above 5000 (E01 and E07), and 8 mm cannot hold
    // "12,34,567.50": it prints as # marks, never cut.
    const QStringList wide = texts.filter(QRegularExpression("^#+$"));
    EXPECT_EQ(wide.size(), 2);
    EXPECT_FALSE(texts.contains("1,00,00,000.00"));
    // ESI blank when zero: only E01's 100.00 and E02's 200.50 print.
    EXPECT_EQ(texts.filter(QRegularExpression("\\.\\d\\d$")), (QStringList{"100.00", "200.50"}));
}

TEST_F(ReportFill, TheSecondBookReadsTheTwinThroughTheTableMap)
{
    report::RunSettings s;
    s.templateFile = reportFile("keep.rpt");
    s.tableMap = {{"rpt_emp", "rpt_emp"}};
    // Seven records of 12 mm, two to a page.
    EXPECT_EQ(report::fillReport(conn(), s).pages.size(), 4u);

    // slots.rpt reads rpt_pay; in the second book the run reads rpt_payd,
    // and the selection may name the twin.
    s.templateFile = reportFile("slots.rpt");
    s.tableMap = {{"rpt_pay", "rpt_payd"}};
    s.selection = "{RPT_PAYd.MON_YEAR} in Date(2021,04,01) to Date(2021,04,30)";
    s.formulaSlots = {"totesi=Sum({rpt_pay.BASIC})"};
    EXPECT_TRUE(report::pageLines(report::fillReport(conn(), s).pages[0]).contains("totesi:1.00"));
}

struct BadTemplate {
    const char* body;
    int line;
    const char* says;
};

class ReportTemplateFaults : public test::ReportFixture, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(ReportTemplateFaults, NameTheFileAndLine)
{
    QFile f(reportFile("bad.rpt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("<report page=\"A4\">\n  <data table=\"rpt_pay\"/>\n") + GetParam().body + "\n</report>\n");
    f.close();
    try {
        fill("bad.rpt", "");
        FAIL() << "accepted";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number(), report::kTemplateInvalid);
        EXPECT_TRUE(e.description().startsWith(QString("bad.rpt:%1:").arg(GetParam().line)))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(GetParam().says)) << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportTemplateFaults,
    ::testing::Values(BadTemplate{"  <detail>\n    <chart/>\n  </detail>", 4, "<chart>"},
                      BadTemplate{"  <detail colour=\"red\"/>", 3, "colour"},
                      BadTemplate{"  <detail>\n    <text value=\"{rpt_emp.PAYCODE}\"/>\n  </detail>", 4,
                                  "rpt_emp is not in the report's data"},
                      BadTemplate{"  <detail>\n    <text value=\"{rpt_pay.NOPE}\"/>\n  </detail>", 4, "NOPE"},
                      BadTemplate{"  <detail>\n    <text value=\"1 +\"/>\n  </detail>", 4, "value was expected"},
                      BadTemplate{"  <detail>\n    <text value=\"Shell('rm')\"/>\n  </detail>", 4, "Shell"},
                      BadTemplate{"  <detail>\n    <text value=\"{@nosuch}\"/>\n  </detail>", 4, "nosuch"},
                      BadTemplate{"  <group name=\"g\" on=\"{rpt_pay.PAYCODE}\"/>\n  <groupFooter group=\"h\"/>", 4,
                                  "h is not a group"},
                      BadTemplate{"  <detail>\n    <image x=\"1\" file=\"none.png\"/>\n  </detail>", 4, "none.png"}));

TEST_F(ReportFill, AFormulaThatRefersToItselfIsAnError)
{
    QFile f(reportFile("loop.rpt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<report><data table=\"rpt_pay\"/><formula name=\"a\" default=\"{@b}\"/>"
        "<formula name=\"b\" default=\"{@a} + 1\"/><detail><text value=\"{@a}\"/></detail></report>");
    f.close();
    try {
        fill("loop.rpt", april());
        FAIL();
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number(), report::kExpressionFailed);
    }
}

}  // namespace
