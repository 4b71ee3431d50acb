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
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace {

using interfaces::frmRelation;
using interfaces::frmUtility;
using interfaces::Ostrelinterface;
using shell::LoginFilterState;

class PayrollInterface : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        interfaces::resetInterfaceState();
        frmUtility::setToday([] { return QDate(2021, 3, 15); });
        Ostrelinterface::setToday([] { return QDate(2021, 3, 15); });
        auto& g = shell::g();
        g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = LoginFilterState::all();
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('W', 'WORKER')");
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S1', 'STORES')");
        for (const char* c : {"C01", "C02"})
            conn().execute("INSERT INTO tblCompany (COMPANYCODE) VALUES (?)", {QString(c)});
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')");
        for (const auto& [code, field] : std::vector<std::pair<QString, QString>>{
                 {"CL", "L01"}, {"ML", "L02"}, {"SL", "L03"}, {"XL", "L21"}})
            conn().execute("INSERT INTO tblLeaveMaster (LeaveCode, LeaveField) VALUES (?, ?)", {code, field});
    }
    void TearDown() override
    {
        frmUtility::setToday({});
        Ostrelinterface::setToday({});
        DbTest::TearDown();
    }

    QString path(const QString& name) const { return QDir(folder()).filePath(name); }

    void employee(const QString& code, const QString& name, const QVariant& left = {}, const QString& company = "C01",
                  const QString& cat = "W")
    {
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, ACTIVE, COMPANYCODE, "
                       "DEPARTMENTCODE, CAT, DivisionCode, LEAVINGDATE) VALUES (?, ?, ?, 'Y', ?, 'D01', ?, 'S1', ?)",
                       {code, name, code.right(4), company, cat, left});
    }
    // One day of the register: column names and values.
    void day(const QString& code, const QDate& date, const QVariantMap& values = {})
    {
        QStringList columns = {"PAYCODE", "DATEOFFICE"};
        db::Params params = {code, date};
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << it.key();
            params << it.value();
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        conn().execute("INSERT INTO tblTimeRegister (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                       params);
    }
    // This session's summary rows by paycode: column -> value.
    std::map<QString, db::Row> payout()
    {
        interfaces::useSessionPayout(conn());
        std::map<QString, db::Row> rows;
        for (const db::Row& r : conn().query("SELECT * FROM tblPAYOUT"))
            rows[r.text("paycode")] = r;
        return rows;
    }
    // Runs Process on the window for the period.
    void process(frmUtility* w, const QDate& from, const QDate& to)
    {
        w->txtFromDate->setDate(from);
        w->txtToDate->setDate(to);
        w->CmdProcess->click();
        messages->verify();
        EXPECT_TRUE(w->cmdnext->isVisibleTo(w));
        EXPECT_FALSE(w->fraMonth->isVisibleTo(w));
        EXPECT_FALSE(w->CmdProcess->isVisibleTo(w));
        EXPECT_FALSE(w->cmdOption->isVisibleTo(w));
    }
    // Answers the next input box with `text` (OK), or Cancel when empty.
    void answer(const QString& text, const QString& prompt = {}, const QString& title = {},
                const QString& offered = {})
    {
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
        payoutRow("00001234", "ASHA RAO", "1234", QDateTime(QDate(2021, 1, 31), QTime(0, 0)),
                  {{"monthdays", 31}, {"holiday_value", 1}, {"wo_value", 4}, {"leave1", 1}, {"leave2", 2},
                   {"leave3", 0.5}, {"leave4", 0}, {"leave7", 1}, {"absentvalue", 1.5}, {"presentvalue", 20},
                   {"otduration", 12.30}});
    }
};

// ---------------------------------------------------------------- summary

TEST_F(PayrollInterface, ProcessSumsTheWorkedPeriod)
{
    employee("00001234", "ASHA RAO");
    // Day 1: a full day with 45 minutes of overtime and 12 late; day 2: half
    // present, the first half on casual leave, 20 minutes early out; day 3:
    // the weekly off.
    day("00001234", QDate(2021, 2, 1),
        {{"PRESENTVALUE", 1}, {"HOURSWORKED", 480}, {"OTDURATION", 45}, {"LATEARRIVAL", 12}, {"TOTALLOSSHRS", 12}});
    day("00001234", QDate(2021, 2, 2),
        {{"PRESENTVALUE", 0.5}, {"LEAVEVALUE", 0.5}, {"FIRSTHALFLEAVECODE", "CL"}, {"LEAVEAMOUNT1", 0.5},
         {"HOURSWORKED", 240}, {"EARLYDEPARTURE", 20}, {"TOTALLOSSHRS", 20}});
    day("00001234", QDate(2021, 2, 3), {{"WO_VALUE", 1}});
    // A day outside the period counts nothing.
    day("00001234", QDate(2021, 2, 4), {{"PRESENTVALUE", 1}, {"HOURSWORKED", 480}});

    frmUtility w;
    EXPECT_EQ(w.windowTitle(), "Dialmere Payroll Interface ");
    EXPECT_EQ(w.lblHeading->text(), "                        Payroll Interface");
    // The window opens on the month before today (15/03/2021).
    EXPECT_EQ(w.txtFromDate->date(), QDate(2021, 2, 1));
    EXPECT_EQ(w.txtToDate->date(), QDate(2021, 2, 28));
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
    const std::vector<std::pair<const char*, double>> expected = {
        {"presentvalue", 1.5},    // 1 + 0.5
        {"absentvalue", 0},       //
        {"holiday_value", 0},     //
        {"wo_value", 1},          // day 3
        {"leavevalue", 0.5},      // day 2
        {"hoursworked", 12.00},   // 480 + 240 = 720 minutes = 12 h 00
        {"otduration", 0.45},     // 45 minutes
        {"latearrival", 0.12},    // 12 minutes
        {"earlydeparture", 0.20}, // 20 minutes
        {"totallosshrs", 0.32},   // 12 + 20 = 32 minutes
        {"osduration", 0},        //
        {"monthdays", 3},         // 01/02 to 03/02, both counted
        {"payabledays", 3},       // 1.5 present + 0 holiday + 1 weekly off + 0.5 leave
        {"latedays", 1},          // day 1
        {"earlydays", 1},         // day 2
        {"leave1", 0.5},          // CL is L01
    };
    for (const auto& [column, value] : expected)
        EXPECT_DOUBLE_EQ(r.number(column), value) << column;
    for (int i = 2; i <= 20; ++i)
        EXPECT_DOUBLE_EQ(r.number(QString("leave%1").arg(i)), 0) << i;
}

TEST_F(PayrollInterface, HoursAndMonthDaysOfAWholeMonth)
{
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
    struct Case {
        const char* what;
        QVariantMap day;
        std::map<int, double> leave;  // leaveN -> days; the others 0
    };
    // CL is L01, ML L02, SL L03; XL has the field L21, which is no slot.
    const std::vector<Case> cases = {
        {"both halves, each by its own amount; the day's code is not looked at",
         {{"FIRSTHALFLEAVECODE", "CL"}, {"LEAVEAMOUNT1", 0.5}, {"SECONDHALFLEAVECODE", "ML"}, {"LEAVEAMOUNT2", 0.25},
          {"LEAVECODE", "SL"}, {"LEAVEAMOUNT", 1}},
         {{1, 0.5}, {2, 0.25}}},
        {"second half only", {{"SECONDHALFLEAVECODE", "SL"}, {"LEAVEAMOUNT2", 0.5}, {"LEAVEAMOUNT1", 0.75}},
         {{3, 0.5}}},
        {"whole day", {{"LEAVECODE", "ml"}, {"LEAVEAMOUNT", 1}}, {{2, 1}}},
        {"unknown code", {{"LEAVECODE", "ZZ"}, {"LEAVEAMOUNT", 1}}, {}},
        {"field outside L01-L20", {{"LEAVECODE", "XL"}, {"LEAVEAMOUNT", 1}}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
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
    employee("00000001", "LEFT BEFORE", QDate(2021, 1, 31));
    employee("00000002", "LEFT WITHIN", QDate(2021, 2, 10));
    employee("00000003", "NO CATEGORY ROW", {}, "C01", "Q");
    employee("00000004", "OTHER COMPANY", {}, "C02");
    employee("00000005", "STAYING");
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
    frmUtility h;
    process(&h, QDate(2021, 2, 1), QDate(2021, 2, 28));
    rows = payout();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->first, "00000004");

    // The selection narrows it further and is left as it was.
    shell::g().gstrEmpCompanyFilter = LoginFilterState::all();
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
    workedPayout();
    frmUtility w;
    process(&w, QDate(2021, 2, 1), QDate(2021, 2, 28));
    EXPECT_TRUE(payout().empty());
    // Leaving the From date sets To one month later less a day.
    w.txtFromDate->setDate(QDate(2021, 1, 15));
    w.txtFromDate_LostFocus();
    EXPECT_EQ(w.txtToDate->date(), QDate(2021, 2, 14));
}

// ---------------------------------------------------------------- Machine.DBF

test::DbfLayout machineTemplate()
{
    test::DbfLayout l;
    l.fields = {{"MONTH", 'C', 6},   {"ACCODE", 'C', 8},  {"DAYT", 'N', 6, 2},  {"HOLI", 'N', 6, 2},
                {"USL", 'N', 6, 2},  {"UML", 'N', 6, 2},  {"UCL", 'N', 6, 2},   {"UEL", 'N', 6, 2},
                {"UNPAID", 'N', 6, 2}, {"ONDUTY", 'N', 6, 2}, {"F11", 'N', 6, 2}, {"F12", 'N', 6, 2},
                {"DAYW", 'N', 6, 2}, {"PDDAYS", 'N', 6, 2}, {"OVERTM", 'N', 6, 2}, {"F16", 'N', 6, 2},
                {"F17", 'N', 6, 2},  {"PAYCODE", 'C', 8}};
    return l;
}

// The records of a DBF file as their bytes (the deletion mark first).
QList<QByteArray> recordBytes(const QString& file)
{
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
    test::writeFile(path("Data2.DBF"), test::dbfFile(machineTemplate()));
    workedPayout();
    struct Case {
        ui::Answer weeklyOff;
        const char* holidays;  // field 4
        const char* paid;      // field 14
    };
    // Yes: holidays 1 + weekly offs 4 = 5; paid 20 present + 4 weekly off +
    // 1 holiday + leave (1 + 2 + 0.5 + 0 + 1) = 29.5. No: 1 and 25.5.
    for (const Case& c : {Case{ui::Answer::Yes, "  5.00", " 29.50"}, Case{ui::Answer::No, "  1.00", " 25.50"}}) {
        Ostrelinterface w;
        messages->expect({"Do You Want To Include Weekly Off ...", false, c.weeklyOff, ui::kDefaultTitle,
                          ui::Icon::Information});
        messages->expect({"Data Inserted Sucessfully   on Report File Machine.DBF", false, ui::Answer::Ok,
                          ui::kDefaultTitle, ui::Icon::None});
        w.cmdinterface->click();
        messages->verify();
        EXPECT_EQ(w.ProgressBar1->value(), 0);
        const QByteArray expected = QByteArray(" ") + "202101" + "00001234" + " 31.00" + c.holidays + "  0.50" +
                                    "  0.00" + "  1.00" + "  2.00" + "  1.50" + "  1.00" + "  0.00" + "  0.00" +
                                    " 20.00" + c.paid + " 12.30" + "  0.00" + "  0.00" + "00001234";
        EXPECT_EQ(recordBytes(path("Machine.DBF")), QList<QByteArray>({expected}));
    }
}

TEST_F(PayrollInterface, MachineMonthsCodesAndRowsItCannotHold)
{
    test::writeFile(path("Data2.DBF"), test::dbfFile(machineTemplate()));
    payoutRow("00000001", "JAN", "1", QDateTime(QDate(2022, 1, 31), QTime()), {});
    payoutRow("00000002", "DEC", "AB12", QDateTime(QDate(2021, 12, 31), QTime()), {});
    payoutRow("EMP7", "LETTERS", "77", QDateTime(QDate(2021, 12, 31), QTime()), {});
    payoutRow("00000004", "NO END", "4", QVariant(), {});
    payoutRow("1234567890", "TOO LONG", "5", QDateTime(QDate(2021, 12, 31), QTime()), {});
    Ostrelinterface w;
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::No);
    messages->expect("Data Inserted Sucessfully   on Report File Machine.DBF");
    messages->expect({"These employees' rows were not written: they have no period end or a code longer than "
                      "its field.\n00000004, 1234567890",
                      false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    w.cmdinterface->click();
    messages->verify();
    QStringList heads;
    for (const QByteArray& r : recordBytes(path("Machine.DBF")))
        heads << QString::fromLatin1(r.left(15) + "|" + r.right(8));
    // Months with two digits; a card or paycode with letters as it is.
    EXPECT_EQ(heads, QStringList({" 20220100000001|00000001", " 202112AB12    |00000002", " 20211200000077|EMP7    "}));
}

TEST_F(PayrollInterface, MachineWithoutRowsOrTemplateKeepsTheEarlierFile)
{
    test::writeFile(path("Machine.DBF"), "earlier");
    Ostrelinterface w;
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::Yes);
    messages->expect("The template Data2.DBF is not in the program folder; nothing was written.");
    w.cmdinterface->click();
    test::writeFile(path("Data2.DBF"), test::dbfFile(machineTemplate()));
    messages->expect("Do You Want To Include Weekly Off ...", ui::Answer::Yes);
    messages->expect({"Data Doesn't inserted since no data is over there", false, ui::Answer::Ok, ui::kDefaultTitle,
                      ui::Icon::Information});
    w.cmdinterface->click();
    messages->verify();
    EXPECT_EQ(test::readFile(path("Machine.DBF")), "earlier");
}

}  // namespace
