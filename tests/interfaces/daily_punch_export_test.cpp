// "Payroll Interface", the daily-punch export: DINTREPO.DBF byte for byte,
// the date checks in their order, the rows the file cannot hold, the
// selection and login limits, and a failed or refused run that leaves the
// earlier file as it was.
#include "interfaces/daily_punch_export.h"
#include "interfaces/frm_datainterface.h"
#include "platform/db/waiting.h"
#include "platform/dbf/table.h"
#include "shell/frm_report_selection.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/dbf_files.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

using interfaces::frmdatainterface;
using shell::LoginFilterState;

// The success box's text is matched character for character, three spaces included, so a change to
// the exporter's wording has to be made here too.
const QString kDone = "Data Inserted Sucessfully   on Report File DINTREPO.DBF";

// Each test starts from a pinned date, open login filters and a fresh DATA.DBF. It adds employees
// and register days, drives the window through withWindow() and generate(), then judges the run by
// the bytes or records of DINTREPO.DBF and by the boxes shown.
class DailyPunchExport : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // about here before the globals and the template are touched.
        if (IsSkipped())
            return;
        // The pinned day is what an empty From box takes when it is entered, which lets a test
        // expect 15/03/2021.
        frmdatainterface::setToday([] { return QDate(2021, 3, 15); });
        auto& g = shell::g();
        // These filters are globals that outlive a test. Opening all four stops one test's
        // narrowed login from hiding another's rows.
        g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = LoginFilterState::all();
        writeTemplate(test::punchTemplate());
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp as well, so this reset must not depend
        // on the database.
        frmdatainterface::setToday({});
        DbTest::TearDown();
    }

    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    void writeTemplate(const test::DbfLayout& layout) { test::writeFile(path("DATA.DBF"), test::dbfFile(layout)); }
    // A missing file and an empty one both give an empty array. Tests that compare with an earlier
    // report therefore first assert that the earlier one has content; otherwise two absences would
    // pass as equal.
    QByteArray report() const
    {
        return QFile::exists(path("DINTREPO.DBF")) ? test::readFile(path("DINTREPO.DBF")) : "";
    }

    // The department is fixed at D01, which the head-of-department case relies on: there the
    // company alone separates the employees.
    void employee(const QString& code, const QString& name, const QString& active = "Y", const QString& company = "C01")
    {
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, "
            "?, ?, 'D01')",
            {code, name, active, company});
    }
    // One day of the register; an invalid time is no punch.
    void day(const QString& code, const QDate& date, const QTime& in, const QTime& out = QTime())
    {
        // An invalid time is stored as NULL, not as midnight. A valid one is joined to the day, so
        // 17:00 on 2 March 2021 becomes 2021-03-02 17:00.
        conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, IN1, OUT2) VALUES (?, ?, ?, ?)",
                       {code, date, in.isValid() ? QVariant(QDateTime(date, in)) : QVariant(),
                        out.isValid() ? QVariant(QDateTime(date, out)) : QVariant()});
    }
    // Two exportable days on 1 March 2021. The expected bytes come from test::workedPunchFile, so
    // the seconds in 18:05:40, the blanks around RAVI KUMAR and his missing out-time cannot be
    // changed here alone.
    void workedRows()
    {
        employee("00001234", "ASHA RAO");
        employee("000123", "  RAVI KUMAR  ");
        day("00001234", QDate(2021, 3, 1), QTime(9, 35), QTime(18, 5, 40));
        day("000123", QDate(2021, 3, 1), QTime(8, 5));
    }

    // Opens the window, hands it to `work`, and closes it.
    void withWindow(const std::function<void(frmdatainterface*)>& work)
    {
        // The handler is registered before the window opens because the dialog is driven from
        // inside the openWindow call.
        windows->onModal("frmdatainterface", [&](QDialog* d) {
            auto* w = qobject_cast<frmdatainterface*>(d);
            ASSERT_NE(w, nullptr);
            work(w);
            // Cancel ends the dialog once the work is done, so that openWindow can return.
            w->cmdcancel->click();
        });
        EXPECT_TRUE(shell::openWindow("frmdatainterface"));
        windows->verify();
    }
    // Types the period and presses "&Generate", expecting these boxes.
    void generate(frmdatainterface* w, const QString& from, const QString& to, const QStringList& boxes)
    {
        // Both boxes are set on each call because a successful run empties them.
        w->MaskEDBoxFROM->setText(from);
        w->MaskEdBoxTO->setText(to);
        // The boxes have to be expected before the click, since they appear while it is being
        // handled. A caller that also checks title, icon or a second box queues its own
        // expectations and passes an empty list.
        for (const QString& text : boxes)
            messages->expect(text);
        w->cmdGenerate->click();
        messages->verify();
    }
    // The paycodes of the records in DINTREPO.DBF, rebuilt from their two parts.
    QStringList exported()
    {
        // Field 4 holds the first half of the paycode and field 0 the second half as a number,
        // which has lost its leading zeros. Both halves have the same length, so the prefix gives
        // the width to pad to: "000" and 101 make "000101".
        QStringList codes;
        const auto t = dbf::Table::open(path("DINTREPO.DBF"));
        t->each([&](const QVariantList& r) {
            const QString prefix = r[4].toString();
            codes << prefix + QString::number(r[0].toInt()).rightJustified(prefix.size(), '0');
        });
        return codes;
    }
};

TEST_F(DailyPunchExport, WritesTheWorkedFileForTheActiveDaysWithAnInTime)
{
    workedRows();
    // Left out: a day without an in-time, a day outside the period, and an
    // employee who has left.
    day("000123", QDate(2021, 3, 2), QTime(), QTime(17, 0));
    // 28 February is the day just before the period, so it tests the lower bound at its edge.
    day("00001234", QDate(2021, 2, 28), QTime(9, 0));
    employee("000777", "GONE AWAY", "N");
    day("000777", QDate(2021, 3, 1), QTime(9, 0));
    // The template is read before the run for two uses: the expected file is built from it, and
    // the last check shows that the export left it unchanged.
    const QByteArray pattern = test::readFile(path("DATA.DBF"));
    withWindow([&](frmdatainterface* w) {
        messages->expect({kDone, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::None});
        generate(w, "01/03/2021", "01/03/2021", {});
        // After a written run both date boxes are empty again; a run that wrote nothing keeps
        // them.
        EXPECT_EQ(w->MaskEDBoxFROM->displayText(), interfaces::kEmptyDateBox);
        EXPECT_EQ(w->MaskEdBoxTO->displayText(), interfaces::kEmptyDateBox);
    });
    // Comparing as spaced hex makes a failure show which bytes differ, where raw DBF bytes would
    // be unreadable.
    EXPECT_EQ(report().toHex(' '), test::workedPunchFile(pattern).toHex(' '));
    EXPECT_EQ(test::readFile(path("DATA.DBF")), pattern);
}

TEST_F(DailyPunchExport, TheDateBoxesFollowTheFocusAndRefresh)
{
    withWindow([&](frmdatainterface* w) {
        EXPECT_EQ(w->windowTitle(), "Payroll Interface");
        EXPECT_EQ(w->MaskEDBoxFROM->displayText(), "15/03/2021");
        EXPECT_EQ(w->MaskEdBoxTO->displayText(), interfaces::kEmptyDateBox);
        const QList<QWidget*> order = {w->MaskEDBoxFROM, w->MaskEdBoxTO, w->cmdGenerate,
                                       w->cmdrefresh,    w->cmdcancel,   w->cmdoption};
        // The next widget the Tab key stops at.
        auto nextStop = [](QWidget* from) {
            // Qt's focus chain is a ring that also holds widgets Tab passes over, such as labels.
            // The walk skips those and stops when it is back at its start, so it ends even if
            // there is no other stop.
            QWidget* next = from->nextInFocusChain();
            while (next != from && !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            return next;
        };
        // Neighbouring pairs are compared; the wrap from the last button back to the From box is
        // not checked.
        for (qsizetype i = 0; i + 1 < order.size(); ++i)
            EXPECT_EQ(nextStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
        // Leaving the From box copies it; coming back keeps a typed date.
        w->MaskEDBoxFROM->setText("02/03/2021");
        // The focus handlers are called directly, so the result does not hang on whether the
        // test's window really gets the keyboard focus.
        w->MaskEDBoxFROM_LostFocus();
        EXPECT_EQ(w->MaskEdBoxTO->displayText(), "02/03/2021");
        w->MaskEDBoxFROM_GotFocus();
        EXPECT_EQ(w->MaskEDBoxFROM->displayText(), "02/03/2021");
        w->cmdrefresh->click();
        EXPECT_EQ(w->MaskEDBoxFROM->displayText(), interfaces::kEmptyDateBox);
        EXPECT_EQ(w->MaskEdBoxTO->displayText(), interfaces::kEmptyDateBox);
        // An empty box takes today again when entered.
        w->MaskEDBoxFROM_GotFocus();
        EXPECT_EQ(w->MaskEDBoxFROM->displayText(), "15/03/2021");
    });
}

// The rule does not count days. 15 January to 14 March is 58 days and passes, 1 January to 1
// February is 31 days and is refused, and 20 December to 5 January is 16 days and is refused for
// its change of year.
TEST_F(DailyPunchExport, TheSpanRuleGoesByYearMonthAndDay)
{
    using interfaces::SpanCheck;
    struct Case {
        QDate from, to;
        SpanCheck expected;
    };
    const Case cases[] = {
        {{2021, 1, 1}, {2021, 1, 31}, SpanCheck::Ok},             // one month
        {{2021, 1, 1}, {2021, 2, 1}, SpanCheck::MoreThanAMonth},  // the to-day is not below the from-day
        {{2021, 1, 2}, {2021, 2, 1}, SpanCheck::Ok},
        {{2021, 1, 31}, {2021, 2, 28}, SpanCheck::Ok},
        {{2021, 1, 15}, {2021, 2, 14}, SpanCheck::Ok},
        {{2021, 1, 15}, {2021, 2, 15}, SpanCheck::MoreThanAMonth},
        {{2021, 1, 15}, {2021, 3, 14}, SpanCheck::Ok},              // two months apart still pass
        {{2021, 1, 15}, {2021, 4, 14}, SpanCheck::MoreThanAMonth},  // three do not
        {{2020, 12, 20}, {2021, 1, 5}, SpanCheck::MoreThanAMonth},  // another year
        {{2021, 3, 15}, {2021, 3, 14}, SpanCheck::ToBeforeFrom},
        {{2021, 3, 15}, {2021, 3, 15}, SpanCheck::Ok},
    };
    // The cases share one assertion line, so the dates are added to the message to tell which one
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(interfaces::checkSpan(c.from, c.to), c.expected)
            << c.from.toString("dd/MM/yyyy").toStdString() << " - " << c.to.toString("dd/MM/yyyy").toStdString();
}

TEST_F(DailyPunchExport, DateMessagesComeInOrderAndWriteNothing)
{
    // 1 March has rows to export, so a missing file at the end comes from the refusals and not
    // from an empty period.
    workedRows();
    const QString invalid = "Invalid Date, Please verify. The Format of the date is [mm/dd/yyyy].";
    const QString to = "To-Date is less than From-Date";
    const QString month = "Difference is more than one month";
    struct Case {
        QString from, to;
        QString text;
        QString title;
        ui::Icon icon;
    };
    // The cases follow the order of the checks: an empty From, an empty To, dates that do not
    // exist, a To before the From, and last the span.
    const Case cases[] = {
        {"  /  /    ", "  /  /    ", "Please Fill the date from", ui::kDefaultTitle, ui::Icon::None},
        {"01/03/2021", "  /  /    ", "Please Fill the Date To", ui::kDefaultTitle, ui::Icon::None},
        // The From box is read first, as dd/mm/yyyy.
        {"31/02/2021", "  /  /2021", invalid, ui::kPayrollTitle, ui::Icon::Information},
        {"31/02/2021", "01/13/2021", invalid, ui::kPayrollTitle, ui::Icon::Information},
        {"01/03/2021", "03/15/2021", invalid, ui::kPayrollTitle, ui::Icon::Information},
        {"1/03/2021", "01/03/2021", invalid, ui::kPayrollTitle, ui::Icon::Information},
        {"15/03/2021", "14/03/2021", to, ui::kPayrollTitle, ui::Icon::Critical},
        {"20/12/2020", "05/01/2021", month, ui::kPayrollTitle, ui::Icon::Critical},
    };
    // The selection is set before the window opens so that the end of the test can show that none
    // of these refusals cleared it.
    shell::g().gvarSelectionWhere = db::Fragment::eq("tblEmployee.PAYCODE", "000123");
    withWindow([&](frmdatainterface* w) {
        // One window serves the whole list. A refusal leaves it open, and each case overwrites
        // both boxes, so nothing carries over from the case before.
        for (const Case& c : cases) {
            SCOPED_TRACE((c.from + " - " + c.to).toStdString());
            w->MaskEDBoxFROM->setText(c.from);
            w->MaskEdBoxTO->setText(c.to);
            messages->expect({c.text, false, ui::Answer::Ok, c.title, c.icon});
            w->cmdGenerate->click();
            messages->verify();
        }
    });
    // SetUp wrote no DINTREPO.DBF, so its mere existence would mean that a refused period had
    // written something.
    EXPECT_FALSE(QFile::exists(path("DINTREPO.DBF")));
    // A refused period keeps the selection for the next attempt.
    EXPECT_EQ(shell::g().gvarSelectionWhere.params, QVariantList({"000123"}));
}

TEST_F(DailyPunchExport, RowsTheFileCannotHoldAreListedAfterTheEnd)
{
    // Lengths 6 and 8 split in halves; 7 does not split; a letter in the
    // last part is not a number; "00005" is wider than the 4-byte prefix.
    employee("ABC123", "SIX");
    employee("ABCD0042", QString::fromUtf8("RÉKHA ₹ \"RANI\""));
    employee("0000999", "SEVEN");
    employee("ABC12X", "LETTER");
    employee("0000500001", "TEN");
    for (const char* code : {"ABC123", "ABCD0042", "0000999", "ABC12X", "0000500001"})
        day(code, QDate(2021, 3, 2), QTime(7, 0), QTime(15, 30));
    // A second day without an out-time gives ABCD0042 two records, yet the box below names the
    // paycode once.
    day("ABCD0042", QDate(2021, 3, 3), QTime(7, 0));
    withWindow([&](frmdatainterface* w) {
        // The order of these two expectations matters: the run first reports that it is done, then
        // lists what it left out or altered. The refused paycodes are sorted as text, so
        // 0000500001 stands before 0000999.
        messages->expect(kDone);
        messages->expect(
            {"These employees' days were not written: the file cannot hold their paycodes.\n"
             "0000500001, 0000999, ABC12X\n\n"
             "These employees' names were written with \"?\" for characters the file's code page "
             "lacks.\nABCD0042",
             false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        generate(w, "01/03/2021", "31/03/2021", {});
    });
    const auto t = dbf::Table::open(path("DINTREPO.DBF"));
    // Six register days go in and the three refused paycodes take one each, leaving three records.
    // Times are hours and minutes around a decimal point: 15:30 is 15.3, not 15.5.
    ASSERT_EQ(t->recordCount(), 3);
    // "É" is in code page 1252, the rupee sign is not; the quotes are kept.
    // Paycode order: "ABC123" before "ABCD0042".
    EXPECT_EQ(t->read(0), QVariantList({123.0, 7.0, 15.3, QDate(2021, 3, 2), "ABC", "SIX"}));
    // "É" is in code page 1252, the rupee sign is not; the quotes are kept.
    EXPECT_EQ(t->read(1),
              QVariantList({42.0, 7.0, 15.3, QDate(2021, 3, 2), "ABCD", QString::fromUtf8("RÉKHA ? \"RANI\"")}));
    // A day without an out-time is still exported, with 0.0 in its place, and follows the same
    // employee's earlier day.
    EXPECT_EQ(t->read(2),
              QVariantList({42.0, 7.0, 0.0, QDate(2021, 3, 3), "ABCD", QString::fromUtf8("RÉKHA ? \"RANI\"")}));
}

TEST_F(DailyPunchExport, ARunWhoseEveryRowIsRefusedKeepsTheEarlierFile)
{
    workedRows();
    withWindow([&](frmdatainterface* w) { generate(w, "01/03/2021", "01/03/2021", {kDone}); });
    const QByteArray earlier = report();
    // 340 bytes are the header's 225, two records of 57 and one closing byte, so this proves that
    // the first run wrote both rows.
    ASSERT_EQ(earlier.size(), 340);
    // On the 5th only paycodes the record cannot hold: seven characters do
    // not split, and "00005" is wider than the 4-byte prefix.
    employee("0000999", "SEVEN");
    employee("0000500001", "TEN");
    day("0000999", QDate(2021, 3, 5), QTime(7, 0));
    day("0000500001", QDate(2021, 3, 5), QTime(7, 0));
    withWindow([&](frmdatainterface* w) {
        messages->expect(
            {"Nothing was written; DINTREPO.DBF is as it was. The file cannot hold these employees' "
             "paycodes:\n0000500001, 0000999",
             false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        generate(w, "05/03/2021", "05/03/2021", {});
        // A run that wrote nothing keeps its period for another try.
        EXPECT_EQ(w->MaskEDBoxFROM->displayText(), "05/03/2021");
    });
    // The period did have rows, but none could be written, so the earlier file must survive byte
    // for byte instead of being replaced by a table without records.
    EXPECT_EQ(report(), earlier);
    // The exact listing also shows that no half-written or temporary file stays behind in the
    // folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList({"DATA.DBF", "DINTREPO.DBF"}));
}

// Three active employees share one day and one department, so each difference in the exported rows
// comes from the login filters or from the selection.
TEST_F(DailyPunchExport, TheSelectionAndTheLoginNarrowTheRows)
{
    employee("000101", "HEAD OFFICE", "Y", "C01");
    employee("000202", "MILL ONE", "Y", "C02");
    employee("000303", "MILL TWO", "Y", "C02");
    for (const char* code : {"000101", "000202", "000303"})
        day(code, QDate(2021, 3, 2), QTime(9, 0), QTime(17, 0));
    struct Case {
        const char* who;
        LoginFilterState company, dept, empCompany, empDept;
        QStringList rows;
    };
    const LoginFilterState all = LoginFilterState::all();
    // For the user, the department slot carries a filter on the employee's own paycode, so the
    // export has to apply that slot even when it names no department.
    const Case cases[] = {
        {"an administrator", all, all, all, all, {"000101", "000202", "000303"}},
        // A head of department: his companies and departments, on the employee's columns.
        {"a head of department",
         LoginFilterState::of("tblCompany", "CompanyCode", {"C02"}),
         LoginFilterState::of("tblDepartment", "DepartmentCode", {"D01"}),
         LoginFilterState::of("tblEmployee", "CompanyCode", {"C02"}),
         LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"}),
         {"000202", "000303"}},
        {"a user", all, LoginFilterState::of("tblEmployee", "PayCode", {"000303"}), all, all, {"000303"}},
    };
    // Each run replaces DINTREPO.DBF, so exported() sees the rows of the current login and none
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        auto& g = shell::g();
        g.gstrCompanyFilter = c.company;
        g.gstrDeptFilter = c.dept;
        g.gstrEmpCompanyFilter = c.empCompany;
        g.gstrEmpDeptFilter = c.empDept;
        withWindow([&](frmdatainterface* w) { generate(w, "01/03/2021", "31/03/2021", {kDone}); });
        EXPECT_EQ(exported(), c.rows);
    }

    // "Option" picks one employee for the next run only.
    shell::g().gstrCompanyFilter = shell::g().gstrDeptFilter = shell::g().gstrEmpCompanyFilter =
        shell::g().gstrEmpDeptFilter = all;
    withWindow([&](frmdatainterface* w) {
        // The handler for the selection window is queued before "Option" is clicked, because that
        // window opens, is answered and closes within the click.
        windows->onModal("frmReportSelection", [](QDialog* d) {
            auto* s = qobject_cast<shell::frmReportSelection*>(d);
            ASSERT_NE(s, nullptr);
            s->LstEmployeesSource->setCurrentRow(1);  // 000202 of 000101, 000202, 000303
            s->CmdAddOneEmployee->click();
            s->cmdGenerate->click();
        });
        w->cmdoption->click();
        generate(w, "01/03/2021", "31/03/2021", {kDone});
        EXPECT_EQ(exported(), QStringList({"000202"}));
        // A run that wrote its file uses the selection up. Left in place, it would silently narrow
        // the next run in the same window to 000202.
        EXPECT_TRUE(shell::g().gvarSelectionWhere.sql.isEmpty());
        generate(w, "01/03/2021", "31/03/2021", {kDone});
        EXPECT_EQ(exported(), QStringList({"000101", "000202", "000303"}));
    });
}

TEST_F(DailyPunchExport, ARefusedOrFailedRunLeavesTheEarlierFile)
{
    // A good run comes first, so each failure below has an earlier file it could damage. The size
    // check keeps the later comparisons from matching two empty results.
    workedRows();
    withWindow([&](frmdatainterface* w) { generate(w, "01/03/2021", "01/03/2021", {kDone}); });
    const QByteArray earlier = report();
    ASSERT_EQ(earlier.size(), 340);

    test::DbfLayout narrow = test::punchTemplate();
    // The second half of 00001234 is the number 1234, four digits for a field of three. This shows
    // up while a row is being written, not when the template is checked.
    narrow.fields[0].width = 3;  // 1234 does not fit N 3.0
    test::DbfLayout five = test::punchTemplate();
    five.fields.pop_back();
    test::DbfLayout dateAsNumber = test::punchTemplate();
    // The fourth field receives the day, so making it numeric gives a template with the right
    // number of fields but a wrong type.
    dateAsNumber.fields[3] = {"PDATE", 'N', 8, 0};
    test::DbfLayout eastern = test::punchTemplate();
    eastern.codePageMark = 0xC8;
    // A header claiming records of 5,000 bytes (0x1388) over 57 bytes of fields.
    QByteArray lying = test::dbfFile(test::punchTemplate());
    // Bytes 10 and 11 of a DBF header hold the record length, low byte first: 0x88 and 0x13 make
    // 0x1388, which is 5000.
    lying[10] = char(0x88);
    lying[11] = char(0x13);
    // Templates that are there but damaged: a header cut short, one claiming
    // 65,535 bytes, and one of 33 bytes with no field (records of 1 byte).
    const QByteArray good = test::dbfFile(test::punchTemplate());
    QByteArray longHeader = good;
    // Bytes 8 and 9 hold the header's length, low byte first, so two bytes of 0xFF claim 65,535.
    longHeader[8] = char(0xFF);
    longHeader[9] = char(0xFF);
    // The 32 fixed bytes are followed at once by 0x0D, which ends the field list, and 0x1A, which
    // ends the file.
    QByteArray noField = good.left(32) + "\x0D\x1A";
    // Bytes 4 to 7 are the record count. It is set to 0 because no record follows, which leaves
    // the missing fields as the thing to report.
    noField[4] = noField[5] = noField[6] = noField[7] = 0;
    noField[8] = 33;
    noField[9] = 0;
    noField[10] = 1;
    noField[11] = 0;
    const QString damaged = "The file " + QDir::toNativeSeparators(path("DATA.DBF")) + " is damaged: ";
    struct Case {
        const char* what;
        // No value and an empty array are different cases: the first leaves the folder without
        // DATA.DBF, the second writes a file of 0 bytes.
        std::optional<QByteArray> pattern;  // none: no template at all
        QString from;
        QString box;
    };
    const Case cases[] = {
        {"no template", {}, "01/03/2021", "The template DATA.DBF is not in the program folder; nothing was written."},
        {"an empty file", QByteArray(), "01/03/2021", damaged + "it holds 0 bytes, fewer than a DBF header's 32."},
        {"not a table", "DATA", "01/03/2021", damaged + "it holds 4 bytes, fewer than a DBF header's 32."},
        {"a header cut short", good.left(100), "01/03/2021",
         damaged + "its header of 225 bytes is longer than the file's 100."},
        {"a header of 65,535 bytes", longHeader, "01/03/2021",
         damaged + QStringLiteral("its header of 65535 bytes is longer than the file's %1.").arg(good.size())},
        {"no field", noField, "01/03/2021", damaged + "its header of 33 bytes holds no field."},
        {"five fields", test::dbfFile(five), "01/03/2021",
         "The template DATA.DBF has 5 fields; the export writes 6. Nothing was written."},
        {"a date into a number", test::dbfFile(dateAsNumber), "01/03/2021",
         "The field PDATE (type N) of the template DATA.DBF cannot hold the day. Nothing was written."},
        {"an unknown code page", test::dbfFile(eastern), "01/03/2021",
         "The file " + QDir::toNativeSeparators(path("DATA.DBF")) +
             " is written in a code page this program does not know (mark 0xC8 in its header)."},
        {"a record length that is not its fields'", lying, "01/03/2021",
         "The file " + QDir::toNativeSeparators(path("DATA.DBF")) +
             " is damaged: its header gives records of 5000 bytes, its fields make 57."},
        {"a number too wide", test::dbfFile(narrow), "01/03/2021",
         "File Already Exist ( Pellwick)\n0\nThe number 1234 does not fit the field EMPCD (N 3.0)."},
        {"no rows", test::dbfFile(test::punchTemplate()), "02/03/2021", "Blank report cannot Be Generated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The template of the case before is removed first; without this the case that has none
        // would find a leftover.
        QFile::remove(path("DATA.DBF"));
        if (c.pattern)
            test::writeFile(path("DATA.DBF"), *c.pattern);
        withWindow([&](frmdatainterface* w) { generate(w, c.from, c.from, {c.box}); });
        EXPECT_EQ(report(), earlier);
        // With a template the folder holds DATA.DBF and the earlier report, without one just the
        // report. A further name containing ".DBF", in either case, would raise the count.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).filter(".DBF", Qt::CaseInsensitive).size(), c.pattern ? 2 : 1)
            << "no temporary file stays";
    }

    // The server out of reach: said in the program's words alone, with no
    // number or file message before them.
    if (conn().backend() == db::Backend::PostgreSQL) {
        // The template is written again so that this part does not depend on which case the loop
        // ended with.
        writeTemplate(test::punchTemplate());
        withWindow([&](frmdatainterface* w) {
            w->MaskEDBoxFROM->setText("01/03/2021");
            w->MaskEdBoxTO->setText("01/03/2021");
            // The outage starts after the window is open and the boxes are filled, so it strikes
            // the run itself, which is why generate() is not used. It ends with this handler,
            // before Cancel is clicked and the connection is used again.
            test::ServerAway away(conn());
            messages->expectContaining(db::unreachableText(QString()));
            w->cmdGenerate->click();
            messages->verify();
            // Without a shown box, back() on the empty list would be undefined, so the test stops
            // here first.
            ASSERT_FALSE(messages->shown().empty());
            EXPECT_TRUE(messages->shown().back().text.startsWith(db::unreachableText(QString())))
                << messages->shown().back().text.toStdString();
        });
        EXPECT_EQ(report(), earlier);
    }

    // A database failure: the statement's number before the driver's text.
    conn().execute("DROP TABLE tblTimeRegister");
    // With a good template in place, the dropped table is what makes this run fail. The part
    // stands last because the runs above need that table.
    writeTemplate(test::punchTemplate());
    withWindow([&](frmdatainterface* w) {
        w->MaskEDBoxFROM->setText("01/03/2021");
        w->MaskEdBoxTO->setText("01/03/2021");
        // Just the heading and the number are matched, since the text after them comes from the
        // driver and differs between SQLite and PostgreSQL.
        messages->expectContaining("File Already Exist ( Pellwick)\n-2147217900\n");
        w->cmdGenerate->click();
        messages->verify();
    });
    EXPECT_EQ(report(), earlier);
}

// A register time is read whole: read in part, "08:30:00 PM" would be
// exported as half past eight in the morning. The run names the day it
// cannot read and keeps the earlier file.
TEST_F(DailyPunchExport, ATimeReadOnlyInPartStopsTheRun)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL refuses such a text before it is stored";
    workedRows();
    withWindow([&](frmdatainterface* w) { generate(w, "01/03/2021", "01/03/2021", {kDone}); });
    const QByteArray earlier = report();
    ASSERT_FALSE(earlier.isEmpty());
    // Each column is paired with the value workedRows() gave it, so that it can be put back after
    // its turn.
    const std::pair<const char*, const char*> times[] = {{"IN1", "2021-03-01 09:35:00"},
                                                         {"OUT2", "2021-03-01 18:05:40"}};
    for (const auto& [column, stored] : times) {
        SCOPED_TRACE(column);
        // The column's name is placed into the statement's text because a bound parameter can
        // stand for a value but not for a column.
        const QString set = QStringLiteral("UPDATE tblTimeRegister SET %1 = ? WHERE PAYCODE = '00001234'").arg(column);
        conn().execute(set, {QStringLiteral("2021-03-01 08:30:00 PM")});
        withWindow([&](frmdatainterface* w) {
            generate(w, "01/03/2021", "01/03/2021",
                     {"File Already Exist ( Pellwick)\n0\nThe day 2021-03-01 of 00001234 cannot be read."});
        });
        EXPECT_EQ(report(), earlier);
        // Putting the good time back means that the OUT2 turn fails for OUT2 alone and not for an
        // IN1 still broken.
        conn().execute(set, {QString::fromLatin1(stored)});
    }
}

TEST_F(DailyPunchExport, WithoutTheDatabaseTheWindowDoesNotOpen)
{
    // The connection is closed before the window is asked for. openWindow still returns true, so
    // the box is the sign that the window was refused.
    shell::gcnPayroll().close();
    messages->expect({"Database connection failed.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None});
    EXPECT_TRUE(shell::openWindow("frmdatainterface"));
    messages->verify();
}

}  // namespace
