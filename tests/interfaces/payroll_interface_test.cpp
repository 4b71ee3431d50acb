// The payroll interface: the period's attendance summed per employee, the
// link file's name and its pristine copy, Machine.DBF byte for byte, the
// stored field links and the transfer into the link file and OUTPUT.TXT.
#include "interfaces/field_links.h"
#include "interfaces/frm_relation.h"
#include "interfaces/frm_utility.h"
#include "interfaces/interface_state.h"
#include "interfaces/link_file.h"
#include "interfaces/machine_export.h"
#include "interfaces/ostrelinterface.h"
#include "interfaces/payout_schema.h"
#include "platform/dbf/table.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "support/dbf_files.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace {

using interfaces::frmRelation;
using interfaces::frmUtility;
using interfaces::Ostrelinterface;
using shell::LoginFilterState;

// Fixture for the whole file. It pins today, seeds the master rows that the employees refer to,
// and gives helpers in two groups: employee() and day() build the attendance that Process sums,
// while payoutRow() and workedPayout() write the summary directly for the tests that start after
// Process. Expected messages and answers to input boxes are queued before the click that raises
// them, and the verify() calls follow the click.
class PayrollInterface : public test::DbTest {
protected:
    // The base SetUp comes first because it provides conn(), folder(), messages and windows. A
    // skip inside it returns from that function alone, so IsSkipped() has to be asked here as well
    // before the connection is used.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The interface state outlives the windows and holds the link file's name, so a name left
        // by one test would otherwise be there when the next one opens a window.
        interfaces::resetInterfaceState();
        // Both windows take today from a replaceable function. With 15/03/2021 the default period
        // is the month before, 01/02 to 28/02, whatever day the tests run on.
        frmUtility::setToday([] { return QDate(2021, 3, 15); });
        Ostrelinterface::setToday([] { return QDate(2021, 3, 15); });
        auto& g = shell::g();
        // No login restriction to begin with. LeaversJoinsSelectionAndLoginDecideWhoIsSummed
        // narrows the employee company filter itself and puts it back to all() before it tries the
        // selection.
        g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = LoginFilterState::all();
        // The codes that employee() uses by default need their master rows: an employee whose
        // category has no row here is left out of the summary, as the one with category Q shows.
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('W', 'WORKER')");
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S1', 'STORES')");
        for (const char* c : {"C01", "C02"})
            conn().execute("INSERT INTO tblCompany (COMPANYCODE) VALUES (?)", {QString(c)});
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')");
        // LeaveField decides the summary column: L01 is leave1, L02 leave2, L03 leave3. XL points
        // at L21 on purpose, one past the twenty columns there are.
        for (const auto& [code, field] :
             std::vector<std::pair<QString, QString>>{{"CL", "L01"}, {"ML", "L02"}, {"SL", "L03"}, {"XL", "L21"}})
            conn().execute("INSERT INTO tblLeaveMaster (LeaveCode, LeaveField) VALUES (?, ?)", {code, field});
    }
    // The clocks are static, so the pinned date would reach tests of other fixtures if it were not
    // cleared here.
    void TearDown() override
    {
        frmUtility::setToday({});
        Ostrelinterface::setToday({});
        DbTest::TearDown();
    }

    QString path(const QString& name) const { return QDir(folder()).filePath(name); }

    // Adds an active employee of department D01 and division S1. The card number is the last four
    // characters of the code, so 00001234 gets card 1234. Without a leaving date the empty
    // QVariant is bound as NULL.
    void employee(const QString& code, const QString& name, const QVariant& left = {}, const QString& company = "C01",
                  const QString& cat = "W")
    {
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, ACTIVE, COMPANYCODE, "
            "DEPARTMENTCODE, CAT, DivisionCode, LEAVINGDATE) VALUES (?, ?, ?, 'Y', ?, 'D01', ?, 'S1', ?)",
            {code, name, code.right(4), company, cat, left});
    }
    // One day of the register: column names and values.
    void day(const QString& code, const QDate& date, const QVariantMap& values = {})
    {
        // The two key columns come first, then the map's entries in key order. Name and value are
        // appended in the same pass, which keeps each placeholder on its own column. Columns not
        // passed are not named in the INSERT at all.
        QStringList columns = {"PAYCODE", "DATEOFFICE"};
        db::Params params = {code, date};
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << it.key();
            params << it.value();
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        // Column names cannot be bound as parameters, so they are joined into the statement; the
        // values go through the placeholders.
        conn().execute("INSERT INTO tblTimeRegister (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                       params);
    }
    // This session's summary rows by paycode: column -> value.
    std::map<QString, db::Row> payout()
    {
        // Call useSessionPayout() before touching tblPAYOUT, as the other direct uses of the table
        // in these tests do.
        interfaces::useSessionPayout(conn());
        // The map sorts by paycode, so walking it gives a fixed order without an ORDER BY. Two
        // rows of one paycode would collapse into one, and asking with [] for a paycode that is
        // missing creates an empty row, hence the size checks in the tests.
        std::map<QString, db::Row> rows;
        for (const db::Row& r : conn().query("SELECT * FROM tblPAYOUT"))
            rows[r.text("paycode")] = r;
        return rows;
    }
    // Runs Process on the window for the period.
    void process(frmUtility* w, const QDate& from, const QDate& to)
    {
        // To is set after From because leaving the From field works out a new To. A fresh window
        // starts on February 2021, so both dates are given explicitly even when they match that
        // default.
        w->txtFromDate->setDate(from);
        w->txtToDate->setDate(to);
        w->CmdProcess->click();
        messages->verify();
        // The window is never shown here, so isVisible() would be false for every control.
        // isVisibleTo(w) tells whether the control would appear if the window did, which is what
        // Process switches: the entry controls go and Next comes.
        EXPECT_TRUE(w->cmdnext->isVisibleTo(w));
        EXPECT_FALSE(w->fraMonth->isVisibleTo(w));
        EXPECT_FALSE(w->CmdProcess->isVisibleTo(w));
        EXPECT_FALSE(w->cmdOption->isVisibleTo(w));
    }
    // Answers the next input box with `text` (OK), or Cancel when empty.
    void answer(const QString& text, const QString& prompt = {}, const QString& title = {}, const QString& offered = {})
    {
        // The handler runs later, when the click under test opens the box, so it captures by
        // value: the arguments of answer() are gone by then. An empty prompt or title is not
        // compared, but the offered text always is, so a box that proposes a stored name fails
        // unless the caller passes that name.
        windows->onModal("InputBox", [=](QDialog* d) {
            auto* box = qobject_cast<shell::InputBox*>(d);
            ASSERT_NE(box, nullptr);
            if (!prompt.isEmpty()) {
                EXPECT_EQ(box->lblPrompt->text(), prompt);
            }
            if (!title.isEmpty()) {
                EXPECT_EQ(box->windowTitle(), title);
            }
            EXPECT_EQ(box->txtInput->text(), offered);
            box->txtInput->setText(text);
            (text.isEmpty() ? box->cmdCancel : box->cmdOK)->click();
        });
    }
    // A summary row as Process leaves it; the numbers by column.
    void payoutRow(const QString& code, const QString& name, const QString& card, const QVariant& to,
                   const QVariantMap& numbers, const QDate& from = QDate(2021, 1, 1))
    {
        // Writes the summary without running Process, so a test can hold rows that the attendance
        // would not give. The end is a QVariant so that it can be NULL, which stands for a row
        // without a period end.
        interfaces::useSessionPayout(conn());
        QStringList columns = {"paycode", "empname", "presentcardno", "fromdate", "todate"};
        db::Params params = {code, name, card, QDateTime(from, QTime(0, 0)), to};
        for (auto it = numbers.begin(); it != numbers.end(); ++it) {
            columns << it.key();
            params << it.value();
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        conn().execute("INSERT INTO tblPAYOUT (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", params);
    }
    // The worked row of the Machine.DBF and transfer examples.
    void workedPayout()
    {
        // January 2021 with different figures in most columns, so that a swapped column shows in
        // the output. Leave 1, 2, 3, 4 and 7 add up to 4.5 days. The overtime 12.30 means 12 hours
        // 30 minutes. leave5 is not set, and the division by zero case of the transfer relies on
        // that.
        payoutRow("00001234", "ASHA RAO", "1234", QDateTime(QDate(2021, 1, 31), QTime(0, 0)),
                  {{"monthdays", 31},
                   {"holiday_value", 1},
                   {"wo_value", 4},
                   {"leave1", 1},
                   {"leave2", 2},
                   {"leave3", 0.5},
                   {"leave4", 0},
                   {"leave7", 1},
                   {"absentvalue", 1.5},
                   {"presentvalue", 20},
                   {"otduration", 12.30}});
    }
};

// ---------------------------------------------------------------- summary

TEST_F(PayrollInterface, ProcessSumsTheWorkedPeriod)
{
    // Follows one employee from the register to the summary row: three days inside the period with
    // different kinds of value, one day just after it, then every figure compared with a sum
    // worked by hand.
    employee("00001234", "ASHA RAO");
    // Day 1: a full day with 45 minutes of overtime and 12 late; day 2: half
    // present, the first half on casual leave, 20 minutes early out; day 3:
    // the weekly off.
    day("00001234", QDate(2021, 2, 1),
        {{"PRESENTVALUE", 1}, {"HOURSWORKED", 480}, {"OTDURATION", 45}, {"LATEARRIVAL", 12}, {"TOTALLOSSHRS", 12}});
    day("00001234", QDate(2021, 2, 2),
        {{"PRESENTVALUE", 0.5},
         {"LEAVEVALUE", 0.5},
         {"FIRSTHALFLEAVECODE", "CL"},
         {"LEAVEAMOUNT1", 0.5},
         {"HOURSWORKED", 240},
         {"EARLYDEPARTURE", 20},
         {"TOTALLOSSHRS", 20}});
    day("00001234", QDate(2021, 2, 3), {{"WO_VALUE", 1}});
    // A day outside the period counts nothing.
    day("00001234", QDate(2021, 2, 4), {{"PRESENTVALUE", 1}, {"HOURSWORKED", 480}});

    frmUtility w;
    EXPECT_EQ(w.windowTitle(), "Dialmere Payroll Interface ");
    EXPECT_EQ(w.lblHeading->text(), "                        Payroll Interface");
    // The window opens on the month before today (15/03/2021).
    EXPECT_EQ(w.txtFromDate->date(), QDate(2021, 2, 1));
    EXPECT_EQ(w.txtToDate->date(), QDate(2021, 2, 28));
    // Next stays hidden until Process has run; process() checks that it has appeared afterwards.
    EXPECT_FALSE(w.cmdnext->isVisibleTo(&w));
    process(&w, QDate(2021, 2, 1), QDate(2021, 2, 3));

    auto rows = payout();
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows["00001234"];
    EXPECT_EQ(r.text("empname"), "ASHA RAO");
    EXPECT_EQ(r.text("presentcardno"), "1234");
    EXPECT_EQ(r.text("companycode"), "C01");
    EXPECT_EQ(r.text("cat"), "W");
    EXPECT_EQ(r.date("fromdate"), QDate(2021, 2, 1));
    EXPECT_EQ(r.date("todate"), QDate(2021, 2, 3));
    // The register keeps durations in minutes, the summary as hours before the point and minutes
    // after it. So 45 minutes are 0.45 and not 0.75, and 32 minutes lost are 0.32. Late and early
    // days count the days, not the minutes.
    const std::vector<std::pair<const char*, double>> expected = {
        {"presentvalue", 1.5},     // 1 + 0.5
        {"absentvalue", 0},        //
        {"holiday_value", 0},      //
        {"wo_value", 1},           // day 3
        {"leavevalue", 0.5},       // day 2
        {"hoursworked", 12.00},    // 480 + 240 = 720 minutes = 12 h 00
        {"otduration", 0.45},      // 45 minutes
        {"latearrival", 0.12},     // 12 minutes
        {"earlydeparture", 0.20},  // 20 minutes
        {"totallosshrs", 0.32},    // 12 + 20 = 32 minutes
        {"osduration", 0},         //
        {"monthdays", 3},          // 01/02 to 03/02, both counted
        {"payabledays", 3},        // 1.5 present + 0 holiday + 1 weekly off + 0.5 leave
        {"latedays", 1},           // day 1
        {"earlydays", 1},          // day 2
        {"leave1", 0.5},           // CL is L01
    };
    for (const auto& [column, value] : expected)
        EXPECT_DOUBLE_EQ(r.number(column), value) << column;
    // The half day of CL must land in leave1 alone, so the other nineteen columns are checked for
    // zero.
    for (int i = 2; i <= 20; ++i)
        EXPECT_DOUBLE_EQ(r.number(QString("leave%1").arg(i)), 0) << i;
}

TEST_F(PayrollInterface, HoursAndMonthDaysOfAWholeMonth)
{
    // The two days lie on the first and the last date of the period, so losing either end would
    // change the 7.30 (200 alone would be 3.20). Month days come from the period's length: 28,
    // although the register has two rows.
    employee("00000001", "ONE");
    // 200 + 250 = 450 minutes = 7 h 30.
    day("00000001", QDate(2021, 2, 1), {{"HOURSWORKED", 200}});
    day("00000001", QDate(2021, 2, 28), {{"HOURSWORKED", 250}});
    frmUtility w;
    process(&w, QDate(2021, 2, 1), QDate(2021, 2, 28));
    auto rows = payout();
    EXPECT_DOUBLE_EQ(rows["00000001"].number("hoursworked"), 7.30);
    EXPECT_DOUBLE_EQ(rows["00000001"].number("monthdays"), 28);
}

TEST_F(PayrollInterface, LeaveGoesToTheSlotOfItsKind)
{
    // One employee per case, all summed by a single run of Process. A slot not named in leave must
    // be 0, so days booked to a wrong slot fail as well as days that are missing.
    struct Case {
        const char* what;
        QVariantMap day;
        std::map<int, double> leave;  // leaveN -> days; the others 0
    };
    // CL is L01, ML L02, SL L03; XL has the field L21, which is no slot.
    const std::vector<Case> cases = {
        {"both halves, each by its own amount; the day's code is not looked at",
         {{"FIRSTHALFLEAVECODE", "CL"},
          {"LEAVEAMOUNT1", 0.5},
          {"SECONDHALFLEAVECODE", "ML"},
          {"LEAVEAMOUNT2", 0.25},
          {"LEAVECODE", "SL"},
          {"LEAVEAMOUNT", 1}},
         {{1, 0.5}, {2, 0.25}}},
        {"second half only",
         {{"SECONDHALFLEAVECODE", "SL"}, {"LEAVEAMOUNT2", 0.5}, {"LEAVEAMOUNT1", 0.75}},
         {{3, 0.5}}},
        {"whole day", {{"LEAVECODE", "ml"}, {"LEAVEAMOUNT", 1}}, {{2, 1}}},
        {"unknown code", {{"LEAVECODE", "ZZ"}, {"LEAVEAMOUNT", 1}}, {}},
        {"field outside L01-L20", {{"LEAVECODE", "XL"}, {"LEAVEAMOUNT", 1}}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Gives 00000100 to 00000104, eight characters each. The loop that checks the rows builds
        // the same codes again, so the two patterns must stay alike.
        const QString code = QString("0000010%1").arg(i);
        employee(code, cases[i].what);
        day(code, QDate(2021, 2, 10), cases[i].day);
    }
    frmUtility w;
    process(&w, QDate(2021, 2, 1), QDate(2021, 2, 28));
    auto rows = payout();
    for (size_t i = 0; i < cases.size(); ++i) {
        const db::Row& r = rows[QString("0000010%1").arg(i)];
        for (int slot = 1; slot <= 20; ++slot) {
            const auto it = cases[i].leave.find(slot);
            EXPECT_DOUBLE_EQ(r.number(QString("leave%1").arg(slot)), it == cases[i].leave.end() ? 0 : it->second)
                << cases[i].what << " leave" << slot;
        }
    }
}

TEST_F(PayrollInterface, LeaversJoinsSelectionAndLoginDecideWhoIsSummed)
{
    // The period starts on 01/02/2021. Leaving on 31/01, the day before, excludes the employee;
    // leaving on 10/02 does not. The other rows each differ from the staying employee in a single
    // point, the category or the company.
    employee("00000001", "LEFT BEFORE", QDate(2021, 1, 31));
    employee("00000002", "LEFT WITHIN", QDate(2021, 2, 10));
    employee("00000003", "NO CATEGORY ROW", {}, "C01", "Q");
    employee("00000004", "OTHER COMPANY", {}, "C02");
    employee("00000005", "STAYING");
    // Each of the five has a day present inside the period, so one who is missing from the summary
    // was excluded by a rule and not for want of attendance.
    for (const char* c : {"00000001", "00000002", "00000003", "00000004", "00000005"})
        day(c, QDate(2021, 2, 5), {{"PRESENTVALUE", 1}});

    frmUtility w;
    process(&w, QDate(2021, 2, 1), QDate(2021, 2, 28));
    auto rows = payout();
    QStringList codes;
    for (const auto& [code, row] : rows)
        codes << code;
    // Left before the first day: out; no category row: out.
    EXPECT_EQ(codes, QStringList({"00000002", "00000004", "00000005"}));

    // A user of company C02 only sums that company's employees.
    shell::g().gstrEmpCompanyFilter = LoginFilterState::of("tblEmployee", "COMPANYCODE", {"C02"});
    // A second window for a second run. The summary still holds three rows from the first, so the
    // size of 1 below also proves that Process replaces the rows and does not add to them.
    frmUtility h;
    process(&h, QDate(2021, 2, 1), QDate(2021, 2, 28));
    rows = payout();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->first, "00000004");

    // The selection narrows it further and is left as it was.
    shell::g().gstrEmpCompanyFilter = LoginFilterState::all();
    // The company filter had to go back to all() first: 00000005 belongs to C01, and with the
    // filter still on C02 the two conditions together would find nobody.
    shell::g().gvarSelectionWhere = db::Fragment::eq("tblEmployee.PAYCODE", "00000005");
    frmUtility s;
    process(&s, QDate(2021, 2, 1), QDate(2021, 2, 28));
    rows = payout();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->first, "00000005");
    EXPECT_FALSE(shell::g().gvarSelectionWhere.sql.isEmpty());
}

TEST_F(PayrollInterface, APeriodWithoutDaysEmptiesTheSummaryAndStillShowsNext)
{
    // Starts with a January row in the summary so that there is something to empty. February has
    // no register rows, and the old row must not survive to be exported as if it belonged to the
    // new period.
    workedPayout();
    frmUtility w;
    process(&w, QDate(2021, 2, 1), QDate(2021, 2, 28));
    EXPECT_TRUE(payout().empty());
    // Leaving the From date sets To one month later less a day.
    w.txtFromDate->setDate(QDate(2021, 1, 15));
    // Called directly, as a window that is not shown gets no focus events. 15/01 plus a month is
    // 15/02, less a day 14/02.
    w.txtFromDate_LostFocus();
    EXPECT_EQ(w.txtToDate->date(), QDate(2021, 2, 14));
}

// ---------------------------------------------------------------- Machine.DBF

// The records of a DBF file as their bytes (the deletion mark first).
QList<QByteArray> recordBytes(const QString& file)
{
    // Finds the records from the header alone: bytes 4 and 5 give the count, 8 and 9 the header's
    // length, 10 and 11 a record's length, low byte first. The count is really four bytes wide;
    // two are enough for files of a few records. The file must exist and hold its header. The
    // casts matter where char is signed: a length byte of 225 would otherwise become negative.
    const QByteArray bytes = test::readFile(file);
    const int header = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int length = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    const int count = quint8(bytes[4]) | quint8(bytes[5]) << 8;
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i)
        records << bytes.mid(header + i * length, length);
    return records;
}

TEST_F(PayrollInterface, MachineFileHoldsTheWorkedRecord)
{
    // The export needs the template Data2.DBF in the program folder. The result goes to
    // Machine.DBF.
    test::writeFile(path("Data2.DBF"), test::dbfFile(test::machineTemplate()));
    workedPayout();
    // The answer about weekly offs moves two fields, so both answers run on the same summary row
    // and the rest of the record must stay the same.
    struct Case {
        ui::Answer weeklyOff;
        const char* holidays;  // field 4
        const char* paid;      // field 14
    };
    // Yes: holidays 1 + weekly offs 4 = 5; paid 20 present + 4 weekly off +
    // 1 holiday + leave (1 + 2 + 0.5 + 0 + 1) = 29.5. No: 1 and 25.5.
    for (const Case& c : {Case{ui::Answer::Yes, "  5.00", " 29.50"}, Case{ui::Answer::No, "  1.00", " 25.50"}}) {
        // The second pass finds the Machine.DBF of the first and still expects a single record, so
        // a run replaces the file and does not append to it.
        Ostrelinterface w;
        messages->expect(
            {"Do You Want To Include Weekly Off ...", false, c.weeklyOff, ui::kDefaultTitle, ui::Icon::Information});
        messages->expect({"Data Inserted Sucessfully   on Report File Machine.DBF", false, ui::Answer::Ok,
                          ui::kDefaultTitle, ui::Icon::None});
        w.cmdinterface->click();
        messages->verify();
        EXPECT_EQ(w.ProgressBar1->value(), 0);
        // Fixed widths, no separators: the deletion mark, year and month of the period's end, the
        // card filled with zeros to eight digits, then numbers of six characters with two
        // decimals, and the paycode at the end. Among them 0.50 is leave3, 2.00 leave2, 1.50 the
        // absence, 20.00 the days present and 12.30 the overtime.
        const QByteArray expected = QByteArray(" ") + "202101" + "00001234" + " 31.00" + c.holidays + "  0.50" +
                                    "  0.00" + "  1.00" + "  2.00" + "  1.50" + "  1.00" + "  0.00" + "  0.00" +
                                    " 20.00" + c.paid + " 12.30" + "  0.00" + "  0.00" + "00001234";
        EXPECT_EQ(recordBytes(path("Machine.DBF")), QList<QByteArray>({expected}));
    }
}

TEST_F(PayrollInterface, MachineMonthsCodesAndRowsItCannotHold)
{
    test::writeFile(path("Data2.DBF"), test::dbfFile(test::machineTemplate()));
    // Three rows that can be written and two that cannot. The ends in January 2022 and December
    // 2021 must give 202201 and 202112. The row without an end has no month to write, and the
    // paycode of ten digits does not fit a field of eight. An empty QTime beside a valid date
    // means midnight.
    payoutRow("00000001", "JAN", "1", QDateTime(QDate(2022, 1, 31), QTime()), {});
    payoutRow("00000002", "DEC", "AB12", QDateTime(QDate(2021, 12, 31), QTime()), {});
    payoutRow("EMP7", "LETTERS", "77", QDateTime(QDate(2021, 12, 31), QTime()), {});
    payoutRow("00000004", "NO END", "4", QVariant(), {});
    payoutRow("1234567890", "TOO LONG", "5", QDateTime(QDate(2021, 12, 31), QTime()), {});
    Ostrelinterface w;
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::No);
    messages->expect("Data Inserted Sucessfully   on Report File Machine.DBF");
    // The refused rows do not stop the others: the success message comes first, then this list of
    // paycodes.
    messages->expect(
        {"These employees' rows were not written: they have no period end or a code longer than "
         "its field.\n00000004, 1234567890",
         false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    w.cmdinterface->click();
    messages->verify();
    QStringList heads;
    // The first 15 bytes are the deletion mark, six for the month and eight for the card; the last
    // eight are the paycode. Digits are filled with zeros on the left (77 becomes 00000077), a
    // code with letters keeps its characters and gets blanks on the right.
    for (const QByteArray& r : recordBytes(path("Machine.DBF")))
        heads << QString::fromLatin1(r.left(15) + "|" + r.right(8));
    // Months with two digits; a card or paycode with letters as it is.
    EXPECT_EQ(heads, QStringList({" 20220100000001|00000001", " 202112AB12    |00000002", " 20211200000077|EMP7    "}));
}

TEST_F(PayrollInterface, MachineRunWhoseEveryRowIsRefusedKeepsTheEarlierFile)
{
    test::writeFile(path("Data2.DBF"), test::dbfFile(test::machineTemplate()));
    // The text is no DBF file, so the comparison at the end would notice any rewriting of it, even
    // one that adds no record.
    test::writeFile(path("Machine.DBF"), "earlier");
    payoutRow("00000004", "NO END", "4", QVariant(), {});
    payoutRow("1234567890", "TOO LONG", "5", QDateTime(QDate(2021, 12, 31), QTime()), {});
    Ostrelinterface w;
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::Yes);
    messages->expect(
        {"Nothing was written; Machine.DBF is as it was. These employees' rows have no period end or "
         "a code longer than its field:\n00000004, 1234567890",
         false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    w.cmdinterface->click();
    messages->verify();
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_EQ(test::readFile(path("Machine.DBF")), "earlier");
    // The folder must hold the template and the earlier file and no third DBF, so a refused run
    // leaves no half-made export behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).filter(".dbf", Qt::CaseInsensitive),
              QStringList({"Data2.DBF", "Machine.DBF"}));
}

TEST_F(PayrollInterface, MachineWithoutRowsOrTemplateKeepsTheEarlierFile)
{
    // Three runs of one window, each stopped for another reason. The summary is empty throughout,
    // yet the first two runs name the template: it is looked at before the rows are.
    test::writeFile(path("Machine.DBF"), "earlier");
    Ostrelinterface w;
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::Yes);
    messages->expect("The template Data2.DBF is not in the program folder; nothing was written.");
    w.cmdinterface->click();
    // There but empty: damaged, not missing.
    test::writeFile(path("Data2.DBF"), QByteArray());
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::Yes);
    messages->expect("The file " + QDir::toNativeSeparators(path("Data2.DBF")) +
                     " is damaged: it holds 0 bytes, fewer than a DBF header's 32.");
    w.cmdinterface->click();
    test::writeFile(path("Data2.DBF"), test::dbfFile(test::machineTemplate()));
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::Yes);
    messages->expect({"Data Doesn't inserted since no data is over there", false, ui::Answer::Ok, ui::kDefaultTitle,
                      ui::Icon::Information});
    w.cmdinterface->click();
    messages->verify();
    EXPECT_EQ(test::readFile(path("Machine.DBF")), "earlier");

    // Cancel closes the window and the one that opened it.
    frmUtility owner;
    // Here the windows are really shown, since the test is about closing them and isVisible() is
    // meaningful only after show().
    owner.show();
    Ostrelinterface o(&owner);
    o.show();
    o.Command1->click();
    EXPECT_FALSE(o.isVisible());
    EXPECT_FALSE(owner.isVisible());
}

// ---------------------------------------------------------------- link file

test::DbfLayout linkLayout()
{
    // The order counts: OUTPUT.TXT lists the fields in it, and tests read values by position, OFFX
    // as 4 and FROMDT as 5. A record takes 86 bytes, the deletion mark and 8 + 50 + 6 + 6 + 7 + 8.
    test::DbfLayout l;
    l.fields = {{"EMPCD", 'C', 8},   {"NAME", 'C', 50},   {"PRE", 'N', 6, 2},
                {"PAID", 'N', 6, 2}, {"OFFX", 'N', 7, 2}, {"FROMDT", 'D', 8}};
    return l;
}

// A PAYLINK.DBF record: EMPCD, NAME, then blanks.
QByteArray linkRecord(const QByteArray& code, const QByteArray& name)
{
    // The leading blank marks a live record. The widths repeat those of linkLayout() and must
    // change with it. leftJustified() pads but does not cut, so a code over 8 or a name over 50
    // characters would shift everything behind it.
    return " " + code.leftJustified(8, ' ') + name.leftJustified(50, ' ') + QByteArray(6 + 6 + 7 + 8, ' ');
}

// The leading blank belongs to the text: when a name is stored, this prompt follows it directly,
// as in "Link File Name is PAYLINK.DBF Enter New Link File Name or Press OK ".
const QString kNextPrompt = " Enter New Link File Name or Press OK ";
const QString kNoExtension = "Type With .dbf Extention";

TEST_F(PayrollInterface, NextTakesOnlyAPlainDbfNameOfTheProgramFolder)
{
    test::writeFile(path("PAYLINK.DBF"), test::dbfFile(linkLayout()));
    struct Case {
        QString answer;
        bool refused;  // "Type With .dbf Extention", then the name is asked again
    };
    // The two names with a directory end in .dbf and are refused all the same, as the file has to
    // lie in the program folder itself. The accepted name comes last, so the checks after the loop
    // see the state it left.
    for (const Case& c : {Case{"paylink", true}, Case{"../paylink.dbf", true}, Case{"sub/paylink.dbf", true},
                          Case{"PAYLINK.TXT", true}, Case{"paylink.dbf", false}}) {
        frmUtility w;
        // For a refused name the dialogs come in this order: the box, the message, the box again.
        // The second answer() also checks that the refused name is not offered in the new box.
        answer(c.answer, kNextPrompt, "Charactor Input");
        if (c.refused) {
            messages->expect({kNoExtension, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
            answer("");  // Cancel ends the step
        }
        w.cmdnext->click();
        windows->verify();
        messages->verify();
        EXPECT_EQ(w.Frame2->isVisibleTo(&w), !c.refused) << c.answer.toStdString();
    }
    // The name as typed; the pristine copy beside the file, found whatever
    // the capitals.
    EXPECT_EQ(interfaces::interfaceState().gstrLinkFile, "paylink.dbf");
    EXPECT_FALSE(dbf::findFile(folder(), "PAYLINKS.DBF").isEmpty());
    EXPECT_EQ(QDir(folder()).entryList({"*.sub"}), QStringList());

    // A name of a file that is not there ends the step with its message.
    frmUtility m;
    // The name passes the check of its form, so there is no second box; the step ends at the
    // missing file.
    answer("other.dbf");
    messages->expect({"The link file other.dbf is not in the program folder.", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Critical});
    m.cmdnext->click();
    messages->verify();
    EXPECT_FALSE(m.Frame2->isVisibleTo(&m));
}

// OK on an empty box stops Next as Cancel does; only OK says so, and where
// the link file belongs. The stored name offered and cleared is the same.
TEST_F(PayrollInterface, NextWithoutALinkFileNameSaysNothingWasPrepared)
{
    const QString told =
        "No link file was named, so nothing was prepared. Press Next and type the name of the link "
        "file, a .dbf file in the program folder " +
        QDir::toNativeSeparators(folder()) + ".";
    struct Case {
        const char* name;
        bool stored;  // tbllink names PAYLINK.DBF, which the box offers
        bool ok;      // OK on the emptied box, or Cancel
    };
    // The middle case differs from the first only in what the box offers. Clearing a stored name
    // and pressing OK must not fall back on that name.
    for (const Case& c : {Case{"OK, nothing stored", false, true}, Case{"OK, stored name cleared", true, true},
                          Case{"Cancel", false, false}}) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            conn().execute(
                "INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES ('PAYCODE', 'EMPCD', "
                "'PAYLINK.DBF', 1)");
        frmUtility w;
        // answer() presses Cancel for an empty text, so OK on an empty box needs its own handler.
        // It may capture by reference because it runs during the click below, while c is still
        // alive.
        windows->onModal("InputBox", [&](QDialog* d) {
            auto* box = qobject_cast<shell::InputBox*>(d);
            ASSERT_NE(box, nullptr);
            box->txtInput->clear();
            (c.ok ? box->cmdOK : box->cmdCancel)->click();
        });
        if (c.ok)
            messages->expect({told, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w.cmdnext->click();
        windows->verify();
        messages->verify();
        EXPECT_FALSE(w.Frame2->isVisibleTo(&w));
        EXPECT_EQ(interfaces::interfaceState().gstrLinkFile, "");
        // Each case decides for itself whether a link is stored; the row of the second would
        // otherwise make the third box offer a name.
        conn().execute("DELETE FROM tbllink");
    }
}

TEST_F(PayrollInterface, EveryNextStartsFromThePristineCopy)
{
    const QByteArray original = test::dbfFile(linkLayout(), linkRecord("00001234", "OLD"), 1);
    test::writeFile(path("PAYLINK.DBF"), original);
    conn().execute(
        "INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES ('PAYCODE', 'EMPCD', "
        "'PAYLINK.DBF', 1)");
    // The first pass makes the pristine copy, the second must restore from it. The file compares
    // equal in the first pass in any case; the proof is the second, which starts with the record
    // added at the end of the first.
    for (int run = 0; run < 2; ++run) {
        frmUtility w;
        // The stored name is offered as the title and the answer.
        answer("PAYLINK.DBF", "Link File Name is PAYLINK.DBF" + kNextPrompt, "PAYLINK.DBF", "PAYLINK.DBF");
        w.cmdnext->click();
        windows->verify();
        EXPECT_TRUE(w.Frame2->isVisibleTo(&w));
        EXPECT_EQ(test::readFile(path("PAYLINK.DBF")), original) << run;
        // An export adds a record; the next run starts without it.
        auto t = dbf::Table::open(path("PAYLINK.DBF"), true);
        t->append({"00009999", "ADDED"});
        t->close();
    }
}

// ---------------------------------------------------------------- links

class FieldLinks : public PayrollInterface {
protected:
    // Puts in place what Next leaves behind, the link file in the folder and its name in the
    // state, so the relation window can be opened without going through frmUtility. The skip is
    // asked for again because the return in the parent's SetUp leaves only that function.
    void SetUp() override
    {
        PayrollInterface::SetUp();
        if (IsSkipped())
            return;
        test::writeFile(path("PAYLINK.DBF"), test::dbfFile(linkLayout()));
        interfaces::interfaceState().gstrLinkFile = "PAYLINK.DBF";
    }
    // Writes links past the window and its checks, so a test can store some that the window would
    // refuse. The numbers start at 1 with each call and stored() sorts by them, so call it once on
    // an empty table.
    void storeLinks(const QStringList& items)
    {
        int n = 0;
        for (const QString& item : items) {
            const interfaces::Link l = interfaces::parseLinkItem(item);
            conn().execute(
                "INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES (?, ?, "
                "'PAYLINK.DBF', ?)",
                {l.source, l.dest, ++n});
        }
    }
    QStringList stored()
    {
        QStringList items;
        for (const db::Row& r : conn().query("SELECT payout_fld, user_fld FROM tbllink ORDER BY link_no"))
            items << r.text("payout_fld") + "<--->" + r.text("user_fld");
        return items;
    }
    QStringList listed(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // Makes the entry the current one, as a click would. A failed ASSERT leaves this helper but
    // not the calling test, which then goes on with the previous entry.
    void pick(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
    }
};

// One link for each field of linkLayout(): two texts, a plain number, two formulas and a date.
// Together with workedPayout() they give the line that several transfer tests expect.
const QStringList kWorkedLinks = {"PAYCODE<--->EMPCD",
                                  "EMPNAME<--->NAME",
                                  "PRESENTVALUE<--->PRE",
                                  "PRESENTVALUE+HOLIDAY_VALUE-ABSENTVALUE<--->PAID",
                                  "WO_VALUE+HOLIDAY_VALUE*MONTHDAYS<--->OFFX",
                                  "FROMDATE<--->FROMDT"};

TEST_F(FieldLinks, LinksAreAddedOnceAndOnlyBetweenKnownFields)
{
    // Nothing is linked yet, so neither Save nor Next can be pressed: Save waits for an entry in
    // the list, Next for a save.
    frmRelation w;
    EXPECT_EQ(w.windowTitle(), "Interface Relation");
    EXPECT_EQ(listed(w.lstDestination), QStringList({"EMPCD", "NAME", "PRE", "PAID", "OFFX", "FROMDT"}));
    EXPECT_EQ(w.lstSource->item(0)->text(), "PAYCODE");
    EXPECT_EQ(w.cboTableDestination->currentText(), "PAYLINK");
    EXPECT_FALSE(w.cmdSaveLink->isEnabled());
    EXPECT_FALSE(w.cmdNext->isEnabled());
    EXPECT_FALSE(w.txtformula->isVisibleTo(&w));

    pick(w.lstSource, "PAYCODE");
    pick(w.lstDestination, "EMPCD");
    w.cmdLink->click();
    w.cmdLink->click();  // the same link again adds nothing
    // Opens the formula box. The next link then takes its source from the text typed there and not
    // from the source list, and a link that is accepted hides and clears the box again.
    w.cmdformula->click();
    w.txtformula->setText("PRESENTVALUE+HOLIDAY_VALUE-ABSENTVALUE");
    pick(w.lstDestination, "PAID");
    w.cmdLink->click();
    EXPECT_FALSE(w.txtformula->isVisibleTo(&w));
    EXPECT_EQ(w.txtformula->text(), "");
    // A formula over a name the summary lacks, and a link without a field of
    // the file, are refused.
    w.cmdformula->click();
    w.txtformula->setText("PRESENTVALUE+BONUS");
    messages->expect(
        {"BONUS is not a column of the summary.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    w.cmdLink->click();
    w.lstDestination->clearSelection();
    pick(w.lstSource, "EMPNAME");
    // Clearing the selection leaves the current item in place, and PAID would still count as
    // picked; row -1 removes it.
    w.lstDestination->setCurrentRow(-1);
    messages->expect("Pick a field of the file for this link.");
    w.cmdLink->click();
    messages->verify();
    EXPECT_EQ(listed(w.lstLink), QStringList({"PAYCODE<--->EMPCD", "PRESENTVALUE+HOLIDAY_VALUE-ABSENTVALUE<--->PAID"}));
    EXPECT_TRUE(w.cmdSaveLink->isEnabled());

    // A complete save stores them, empties the list and leaves only Next.
    w.cmdSaveLink->click();
    EXPECT_EQ(stored(), QStringList({"PAYCODE<--->EMPCD", "PRESENTVALUE+HOLIDAY_VALUE-ABSENTVALUE<--->PAID"}));
    EXPECT_EQ(w.lstLink->count(), 0);
    EXPECT_FALSE(w.cmdLink->isEnabled());
    EXPECT_FALSE(w.cmdSaveLink->isEnabled());
    EXPECT_TRUE(w.cmdNext->isEnabled());
}

TEST_F(FieldLinks, StoredLinksAreShownForTheLinkFileInOtherCapitals)
{
    conn().execute(
        "INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES ('PAYCODE', 'EMPCD', "
        "'PayLink.DBF', 1), ('EMPNAME', 'NAME', 'PayLink.DBF', 2)");
    // Opening the window also changes the state: the name takes the capitals stored with the
    // links, so PAYLINK.DBF becomes PayLink.DBF.
    frmRelation w;
    EXPECT_EQ(listed(w.lstLink), QStringList({"PAYCODE<--->EMPCD", "EMPNAME<--->NAME"}));
    EXPECT_TRUE(w.cmdSaveLink->isEnabled());
    EXPECT_EQ(interfaces::interfaceState().gstrLinkFile, "PayLink.DBF");

    // OTHER.DBF has the same fields as the first file, so the empty list comes from its name
    // alone: links belong to the file they were saved for.
    interfaces::interfaceState().gstrLinkFile = "OTHER.DBF";
    test::writeFile(path("OTHER.DBF"), test::dbfFile(linkLayout()));
    frmRelation o;
    EXPECT_EQ(o.lstLink->count(), 0);
    EXPECT_FALSE(o.cmdSaveLink->isEnabled());
}

TEST_F(FieldLinks, TypeAndWidthQuestionsDecideWhatIsStored)
{
    const QStringList items = {"PAYCODE<--->EMPCD",     // the key: never asked about
                               "EMPNAME<--->PRE",       // text into a number: asked
                               "PRESENTVALUE<--->PRE",  // number into number
                               "WO_VALUE*2<--->NAME",   // a formula: never asked about
                               "EMPNAME<--->EMPCD"};    // 50 characters into 8: asked
    const QString typeQuestion = "Data type does not match for Source and Target of field PRE Continue ?";
    const QString widthQuestion = "Field width of the Destination field EMPCD is smaller than the Source. Continue ?";
    // An older link for the same file. It is gone after the save, which shows that saving replaces
    // the stored links and does not add to them.
    storeLinks({"LEAVE1<--->PRE"});
    {
        // Yes to both: those two are left out, the rest stored.
        frmRelation w;
        EXPECT_EQ(listed(w.lstLink), QStringList({"LEAVE1<--->PRE"}));
        w.lstLink->clear();
        // The entries go straight into the list, past the Link button, so that the questions of
        // Save are met with exactly these five. They are asked in list order, the type of the
        // second entry before the width of the fifth.
        for (const QString& i : items)
            w.lstLink->addItem(i);
        messages->expect({typeQuestion, false, ui::Answer::Yes, ui::kPayrollTitle, ui::Icon::None});
        messages->expect({widthQuestion, false, ui::Answer::Yes, ui::kPayrollTitle, ui::Icon::None});
        w.cmdSaveLink->click();
        messages->verify();
        EXPECT_EQ(stored(), QStringList({"PAYCODE<--->EMPCD", "PRESENTVALUE<--->PRE", "WO_VALUE*2<--->NAME"}));
        EXPECT_EQ(w.lstLink->count(), 0);
    }
    {
        // No to the second question: what came before it is stored, the list stays.
        interfaces::interfaceState().gstrLinkFile = "PAYLINK.DBF";
        frmRelation w;
        w.lstLink->clear();
        for (const QString& i : items)
            w.lstLink->addItem(i);
        messages->expect(typeQuestion, ui::Answer::Yes);
        messages->expect(widthQuestion, ui::Answer::No);
        w.cmdSaveLink->click();
        messages->verify();
        EXPECT_EQ(stored(), QStringList({"PAYCODE<--->EMPCD", "PRESENTVALUE<--->PRE", "WO_VALUE*2<--->NAME"}));
        // After No the list keeps all five entries for another try, unlike a complete save, which
        // empties it. Next is enabled too, as links have been stored.
        EXPECT_EQ(listed(w.lstLink), items);
        EXPECT_TRUE(w.cmdSaveLink->isEnabled());
        EXPECT_TRUE(w.cmdNext->isEnabled());
    }
}

TEST_F(FieldLinks, FiftyLinksAreStoredAndFiftyOneRefusedBeforeAnythingChanges)
{
    // A link that is already stored, so that the refused save can be seen to leave the table
    // alone: the limit is checked before the old links are removed.
    storeLinks({"PAYCODE<--->EMPCD"});
    QStringList items;
    // Makes 51 different formulas: the leave number runs through 1 to 20 and the factor changes
    // every twenty. Number 1 is LEAVE2+PRESENTVALUE*MONTHDAYS, 20 is LEAVE1+PRESENTVALUE*WO_VALUE
    // and 51 is LEAVE12+PRESENTVALUE*ABSENTVALUE.
    for (int i = 1; i <= 51; ++i)
        items << QString("LEAVE%1+PRESENTVALUE*%2<--->PRE")
                     .arg(i % 20 + 1)
                     .arg(QStringList({"MONTHDAYS", "WO_VALUE", "ABSENTVALUE"})[i / 20]);
    // Formulas skip the checks, so fifty go in whatever their fields.
    frmRelation w;
    w.lstLink->clear();
    for (const QString& i : items)
        w.lstLink->addItem(i);
    messages->expect(
        {"You cannot link more than 50 fields", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w.cmdSaveLink->click();
    messages->verify();
    EXPECT_EQ(stored(), QStringList({"PAYCODE<--->EMPCD"}));
    EXPECT_EQ(w.lstLink->count(), 51);
    EXPECT_FALSE(w.cmdNext->isEnabled());
    // takeItem() hands the entry over to the caller, who has to delete it. Row 50 is the
    // fifty-first, so the remaining fifty are stored in their order and the older link is
    // replaced.
    delete w.lstLink->takeItem(50);
    w.cmdSaveLink->click();
    EXPECT_EQ(stored(), items.mid(0, 50));
}

// ---------------------------------------------------------------- transfer

TEST_F(FieldLinks, TheTransferWritesTheWorkedLines)
{
    workedPayout();
    storeLinks(kWorkedLinks);
    // PAID: (20 + 1) - 1.5 = 19.5; OFFX: (4 + 1) x 31 = 155, left to right,
    // not 4 + 1 x 31 = 35.
    const QString name = QString("ASHA RAO") + QString(42, ' ');
    struct Case {
        QString answer;
        QString line;
    };
    // A delimiter follows each field, the last one included, so the line with commas ends in one.
    // S stands for a blank and N for nothing between the fields.
    for (const Case& c : {Case{",", "00001234," + name + ",20.00,19.50,155.00,01/01/2021,"},
                          Case{"S", "00001234 " + name + " 20.00 19.50 155.00 01/01/2021 "},
                          Case{"N", "00001234" + name + "20.00" + "19.50" + "155.00" + "01/01/2021"}}) {
        // A transfer adds its record to the link file, so each pass starts from an empty one;
        // otherwise the second would write two lines.
        test::writeFile(path("PAYLINK.DBF"), test::dbfFile(linkLayout()));
        EXPECT_EQ(interfaces::transferLinks(conn(), folder(), "PAYLINK.DBF", interfaces::delimiterOf(c.answer)), 1);
        EXPECT_EQ(test::readFile(path("OUTPUT.TXT")), (c.line + "\r\n").toLatin1()) << c.answer.toStdString();
    }
    // The file holds the record too.
    const auto t = dbf::Table::open(path("PAYLINK.DBF"));
    ASSERT_EQ(t->recordCount(), 1);
    const QVariantList r = t->read(0);
    EXPECT_EQ(r[0].toString(), "00001234");
    EXPECT_DOUBLE_EQ(r[4].toDouble(), 155);
    EXPECT_EQ(r[5].toDate(), QDate(2021, 1, 1));
}

TEST_F(FieldLinks, TheWindowTransfersAndClosesBothWindows)
{
    workedPayout();
    frmUtility owner;
    owner.show();
    frmRelation w(&owner);
    for (const QString& i : kWorkedLinks)
        w.lstLink->addItem(i);
    // The handler is called directly because the entries were added past the Link button and Save
    // may still be disabled, in which case click() would do nothing. The save enables Next, so
    // that one can be clicked.
    w.cmdSaveLink_Click();  // formulas and matching fields: no questions
    messages->verify();
    answer(",", " Enter Delimeter <N>o Space or One <S>pace or Type any one Charator delemeter ", "Charactor Input");
    messages->expect({"Data Transfer Complete", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w.cmdNext->click();
    windows->verify();
    messages->verify();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(owner.isVisible());
    EXPECT_TRUE(test::readFile(path("OUTPUT.TXT")).startsWith("00001234,ASHA RAO"));
}

TEST_F(FieldLinks, ARecordOfTheEmployeeInThePristineCopyGetsTheValuesToo)
{
    workedPayout();
    storeLinks(kWorkedLinks);
    // The employee already has a record here. It takes the new values, OLD giving way to ASHA RAO,
    // and a new record is appended as well, so his line appears before and after the other
    // employee's.
    test::writeFile(path("PAYLINK.DBF"),
                    test::dbfFile(linkLayout(), linkRecord("00001234", "OLD") + linkRecord("99999999", "OTHER"), 2));
    interfaces::transferLinks(conn(), folder(), "PAYLINK.DBF", ",");
    const QString name = QString("ASHA RAO") + QString(42, ' ');
    const QString worked = "00001234," + name + ",20.00,19.50,155.00,01/01/2021,\r\n";
    // The other employee's record keeps its blanks: numbers 00.00, no date.
    const QString other = "99999999," + QString("OTHER").leftJustified(50) + ",00.00,00.00,00.00,,\r\n";
    EXPECT_EQ(QString::fromLatin1(test::readFile(path("OUTPUT.TXT"))), worked + other + worked);
}

TEST_F(FieldLinks, TheLinkFilesOwnRecordsStayAsTheyAre)
{
    workedPayout();
    storeLinks({"PAYCODE<--->EMPCD", "PRESENTVALUE<--->PRE"});
    // A smaller layout of 22 bytes a record, with a logical field, written out by hand so that the
    // comparison can be made byte by byte.
    test::DbfLayout l;
    l.fields = {{"EMPCD", 'C', 8}, {"NAME", 'C', 6}, {"PRE", 'N', 6, 2}, {"OK", 'L', 1}};
    // The employee's own record with a blank logical; a record marked
    // deleted that carries his key; another employee's, its logical blank.
    const QByteArray own = " 00001234OLD     1.00 ";
    const QByteArray deleted = "*00001234GONE    9.00T";
    const QByteArray other = " 99999999OTHER        ";
    test::writeFile(path("PAYLINK.DBF"), test::dbfFile(l, own + deleted + other, 3));
    interfaces::transferLinks(conn(), folder(), "PAYLINK.DBF", ",");
    // The live record of his key takes PRE 20; the deleted one is neither
    // changed nor unmarked; blanks stay blank. The new record starts from
    // the defaults: an empty name and a false logical.
    EXPECT_EQ(recordBytes(path("PAYLINK.DBF")),
              QList<QByteArray>({" 00001234OLD    20.00 ", deleted, other, " 00001234       20.00F"}));
    // OUTPUT.TXT holds the live records only.
    EXPECT_EQ(test::readFile(path("OUTPUT.TXT")),
              "00001234,OLD   ,20.00,?,\r\n99999999,OTHER ,00.00,?,\r\n00001234,      ,20.00,F,\r\n");
}

TEST_F(FieldLinks, ATransferThatCannotBeMadeWritesNothing)
{
    struct Case {
        QStringList links;
        bool rows;
        QString message;
    };
    // Each case is stopped by a single flaw. LEAVE5 is zero because workedPayout() does not set
    // it. The last case links PAYCODE to NAME so that EMPCD is free to receive the date.
    const std::vector<Case> cases = {
        {{"EMPNAME<--->NAME"},
         true,
         "No stored link names the employee's key (PAYCODE or EMPCD); nothing was written."},
        {{"PAYCODE<--->PRE"},
         true,
         "The key field PRE of the link file is not a character field; nothing was written."},
        {{"PAYCODE<--->EMPCD", "PRESENTVALUE<--->NOPE"}, true, "The link file has no field NOPE; nothing was written."},
        {{"PAYCODE<--->EMPCD", "PRESENTVALUE+BONUS<--->PAID"},
         true,
         "BONUS is not a column of the summary; nothing was written."},
        {{"PAYCODE<--->EMPCD"}, false, "The summary has no rows to transfer; nothing was written."},
        {{"PAYCODE<--->EMPCD", "PRESENTVALUE/LEAVE5<--->PAID"},
         true,
         "Division by zero in PRESENTVALUE/LEAVE5 for paycode 00001234; nothing was written."},
        // The period's first day as text is ten characters: a C(8) field
        // would keep "2021-01-" of it.
        {{"PAYCODE<--->NAME", "FROMDATE<--->EMPCD"},
         true,
         "The value \"2021-01-01\" of FROMDATE does not fit the field EMPCD of the link file, which holds 8 "
         "characters; nothing was written."},
    };
    // The file already holds a record of the employee, so a transfer that began before all checks
    // had passed would change it and the comparison of bytes would fail.
    const QByteArray original = test::dbfFile(linkLayout(), linkRecord("00001234", "OLD"), 1);
    test::writeFile(path("OUTPUT.TXT"), "earlier");
    for (const Case& c : cases) {
        conn().execute("DELETE FROM tbllink");
        // The worked row of the case before is still in the summary and has to go, above all for
        // the case that expects no rows.
        interfaces::useSessionPayout(conn());
        conn().execute("DELETE FROM tblPAYOUT");
        storeLinks(c.links);
        if (c.rows)
            workedPayout();
        test::writeFile(path("PAYLINK.DBF"), original);
        frmRelation w;
        // Nothing was saved in this window, so Next is enabled by hand; a click on a disabled
        // button does nothing.
        w.cmdNext->setEnabled(true);
        // The delimiter is asked for before the links and rows are checked, so the refused cases
        // have to answer it too.
        answer(",");
        messages->expect({c.message, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w.cmdNext->click();
        windows->verify();
        messages->verify();
        EXPECT_EQ(test::readFile(path("PAYLINK.DBF")), original) << c.message.toStdString();
        EXPECT_EQ(test::readFile(path("OUTPUT.TXT")), "earlier") << c.message.toStdString();
        // The link file and OUTPUT.TXT and nothing else: no working file may remain after a
        // refusal.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2) << c.message.toStdString();
    }
}

TEST_F(FieldLinks, WithoutTheLinkTableTheWindowSaysSoAndClosesItsOwner)
{
    conn().execute("DROP TABLE tbllink");
    frmUtility owner;
    messages->expect(
        {"TblLink Table does not Exit in Source DSN", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    // openRelation() finds the table missing, shows the message and rejects the owner. The empty
    // list of shown windows confirms that the relation window did not come up.
    interfaces::openRelation(&owner);
    messages->verify();
    EXPECT_EQ(owner.result(), QDialog::Rejected);
    EXPECT_EQ(windows->shownNames(), std::vector<QString>());
}

}  // namespace
