// What the slips and the register print of an employee's numbers and dates:
// the PF number the clerk keeps, and the date of birth as the report heading
// asks for it.
#include "report_fixture.h"

namespace {

using namespace reports;
using namespace reports::testing;

class TemplateFields : public ReportRunTest {
protected:
    // The printed line that starts with `start`, or a note that none does.
    QString lineStarting(const QStringList& lines, const QString& start)
    {
        for (const QString& l : lines) {
            if (l.startsWith(start))
                return l;
        }
        return "(no line starts with " + start + ")";
    }
};

// The pay master keeps the number typed under "UAN No" as text; the numeric
// PF number is a hidden box the window saves as 0 when nothing is in it.
TEST_F(TemplateFields, ThePfNumberIsTheOneTheClerkTyped)
{
    struct Case {
        const char* code;
        QVariant typed;   // VCPF_NO
        QVariant hidden;  // VPF_NO
        const char* printed;
    } cases[] = {
        {"E01", "100200300400", 0, "100200300400"},     // the usual row: a UAN, the hidden box 0
        {"E02", "100200300400", 4711, "100200300400"},  // the typed number wins over an old numeric one
        {"E03", QVariant(), 4711, "4711"},              // an old row with only the numeric number
        {"E04", "", 0, ""},                             // nothing kept: nothing printed, never 0
        {"E05", QVariant(), QVariant(), ""},            // a row that never had either
    };
    for (const Case& c : cases) {
        staff(c.code, "C01", "D01", {{"VCPF_NO", c.typed}, {"VPF_NO", c.hidden}});
        workedPay(c.code);
    }
    struct Output {
        const char* key;
        const char* prefix;  // what stands before the number on the employee's line
    } outputs[] = {{"Salary2", "Code %1 PF No"}, {"Salary10", "Code %1 PF No"}, {"Salary1", "PF No:"}};
    for (const Output& o : outputs) {
        sink->printed.clear();
        if (QString(o.key) == "Salary1")
            messages->expect("Do you want in A4 Size", ui::Answer::Yes);
        ASSERT_TRUE(generate(june(o.key)).ran) << o.key;
        const QStringList lines = printedLines();
        if (QString(o.key) == "Salary1") {
            // The register prints "PF No: " and the number on one line of
            // each employee's block, in paycode order.
            QStringList numbers;
            for (const QString& l : lines) {
                if (l.startsWith("PF No:"))
                    numbers << l.mid(7).section(" HLD/WO", 0, 0).trimmed();
            }
            EXPECT_EQ(numbers.join('|').toStdString(), "100200300400|100200300400|4711||");
            continue;
        }
        for (const Case& c : cases) {
            const QString start = QString(o.prefix).arg(c.code);
            const QString expected = *c.printed ? start + " " + c.printed : start;
            EXPECT_EQ(lineStarting(lines, start).toStdString(), expected.toStdString()) << o.key;
        }
    }
}

TEST_F(TemplateFields, TheRegisterPrintsTheDateOfBirthWhenTheHeadingSaysSo)
{
    staff("E01", "C01", "D01");
    conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = 'E01'", {QDate(1990, 8, 15)});
    workedPay("E01");
    struct Case {
        const char* flag;
        const char* line;
    } cases[] = {
        {"Y", "DOJ: 01/04/2015 DOB: 15/08/1990 Oth. Lv Over Time 750.00 Advance 1,000.00 24,800.00"},
        {"N", "DOJ: 01/04/2015 Oth. Lv Over Time 750.00 Advance 1,000.00 24,800.00"},
    };
    for (const Case& c : cases) {
        conn().execute("UPDATE TblReportHeader SET DOB = ?", {c.flag});
        sink->printed.clear();
        messages->expect("Do you want in A4 Size", ui::Answer::Yes);
        ASSERT_TRUE(generate(june("Salary1")).ran);
        EXPECT_EQ(lineStarting(printedLines(), "DOJ:").toStdString(), c.line) << "DOB flag " << c.flag;
    }
}

}  // namespace
