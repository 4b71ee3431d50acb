// Deleting masters from the browser: the usage checks of every kind, the
// cascades of an employee and of a pay master, all or nothing.
#include "masters/master_delete.h"
#include "masters/masters_fixture.h"
#include "platform/db/schema.h"
#include "shell/time_office_state.h"
#include "support/db_faults.h"
#include "support/written_elsewhere.h"

namespace {

using masters::DeleteKeys;
using Delete = test::MastersTest;

// An employee on the given codes, with a shift row as the browser lists him.
void addEmployee(db::Connection& c, const QString& paycode, const QString& card, const QString& codes = "C01",
                 const QString& shift = "GEN", const QString& authShifts = QString(),
                 const QString& pattern = QString())
{
    // The one `codes` value fills company, department, division, grade and category alike, so a
    // single employee is enough to make a code used in five masters at once.
    c.execute(
        "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, ACTIVE, COMPANYCODE, DEPARTMENTCODE, DivisionCode, "
        "GradeCode, CAT) VALUES (?, ?, ?, 'Y', ?, ?, ?, ?, ?)",
        {paycode, card, "NAME " + paycode, codes, codes, codes, codes, codes});
    // The shift check looks at three places on this row: the regular shift, the list of authorised
    // shifts and the shift pattern. A test sets just the one it is about.
    c.execute(
        "INSERT INTO tblEmployeeShiftMaster (PAYCODE, CARDNO, SHIFT, AUTH_SHIFTS, SHIFTPATTERN) VALUES (?, ?, ?, "
        "?, ?)",
        {paycode, card, shift, authShifts, pattern});
}

// A row of the key, with a value in every column a declared table requires.
void insertRow(db::Connection& c, const QString& table, const QString& column, const QString& key)
{
    // The key column comes first and is there even when the table is not declared in the schema; a
    // table a test created with nothing but its key then gets a one-column row.
    QStringList columns = {column};
    db::Params values = {key};
    if (const db::Table* t = db::Schema::instance().find(table)) {
        // Inside this loop `c` is the column and hides the connection `c`, which is in reach again
        // for the insert after it.
        for (const db::Column& c : t->columns) {
            // A column that may be null or has a default can be left out. The key column is passed
            // over whatever its case, or it would stand twice in the INSERT.
            if (!c.notNull || c.defaultValue.isValid() || c.name.compare(column, Qt::CaseInsensitive) == 0)
                continue;
            columns << c.name;
            // Text columns repeat the key, so rows of two keys also differ in their other required
            // texts; dates get a fixed day and the remaining types 0.
            switch (c.type) {
                case db::Type::Text:
                    values << key;
                    break;
                case db::Type::Date:
                case db::Type::DateTime:
                    values << QDate(2026, 1, 1);
                    break;
                default:
                    values << 0;
            }
        }
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    // Names are joined into the statement, values are bound: columns and values must grow together
    // in the loop above, or the marks and the values no longer match in number.
    c.execute("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
}

// Runs the check and the delete for kinds 1 to 5 against one employee. The check gives the box to
// show, or nothing when the record may go; the delete is called after an empty answer.
TEST_F(Delete, CodesUsedByAnyEmployeeAreRefusedAndFreeCodesGo)
{
    struct Case {
        int kind;
        QString table, column, refusal;
    };
    // The refusals are compared letter for letter, so the space after "Sorry," in the company's
    // text, absent from the others, and the spelling "Catagory" are part of what is expected.
    const std::vector<Case> cases = {
        {1, "tblCompany", "COMPANYCODE",
         "Sorry, You can't delete this Company as it has been assigned for an Employee"},
        {2, "tblDepartment", "DEPARTMENTCODE",
         "Sorry,You can't delete this Department as it has been assigned for an Employee"},
        {3, "tblDivision", "DivisionCode",
         "Sorry,You can't delete this Division as it has been assigned for an Employee"},
        {4, "tblGrade", "GradeCode", "Sorry,You can't delete this Grade as it has been assigned for an Employee"},
        {5, "tblCatagory", "CAT", "Sorry,You can't delete this Catagory as it has been assigned for an Employee"},
    };
    // USD goes into all five code columns of E01, so each case below finds its code in use.
    addEmployee(conn(), "E01", "00000001", "USD");
    // A left employee still holds his codes.
    conn().execute("UPDATE tblEmployee SET ACTIVE = 'N', LEAVINGDATE = ? WHERE PAYCODE = 'E01'", {QDate(2025, 1, 31)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // Each table starts with two codes, USD held by E01 and FRE held by nobody, so one table
        // shows both a refusal and a delete.
        insert("INSERT INTO " + c.table + " (" + c.column + ") VALUES ('USD'), ('FRE')");
        const auto refusal = masters::checkDelete(conn(), c.kind, DeleteKeys{"usd", {}});
        // An assertion that stops the test, because the next lines read through the optional.
        ASSERT_TRUE(refusal) << "a code matches without regard to case";
        EXPECT_EQ(refusal->text, c.refusal);
        EXPECT_EQ(refusal->icon, ui::Icon::Information);
        EXPECT_TRUE(refusal->title.isEmpty());

        ASSERT_FALSE(masters::checkDelete(conn(), c.kind, DeleteKeys{"FRE", {}}));
        // The last argument chooses the book whose tables are worked on, as the cascade tests show
        // with both values.
        masters::deleteMaster(conn(), c.kind, DeleteKeys{"FRE", {}}, true);
        // Two rows went in and one is left; the next line makes sure it is USD, so a delete that
        // took the wrong code would not pass on the count alone.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + c.table).toInt(), 1);
        EXPECT_EQ(scalar("SELECT " + c.column + " FROM " + c.table).toString(), "USD");
    }
}

TEST_F(Delete, AShiftInUseAnywhereIsRefused)
{
    const QString refused = "Sorry,You can't delete this Shift as it has been assigned for an Employee";
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('GEN'), ('NIT'), ('AB'), ('ROT'), ('FRE')");
    // NIT is in use through the authorised list alone: "gen,nit1" contains "nit" once case is
    // ignored, although no entry equals it.
    addEmployee(conn(), "E01", "1", "C01", "GEN", "gen,nit1", "");
    // AB is likewise found inside "XAB" of the pattern. The match is by contained text, so a shift
    // may be refused because its code is part of a longer one.
    addEmployee(conn(), "E02", "2", "C01", "GEN", "", "XAB,GEN,");
    // ROT stands in the attended shift and nowhere else. E09 has no employee row, so the register
    // counts by itself, whoever the day belongs to.
    insert(
        "INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, Shift, ShiftAttended) VALUES ('E09', '2026-01-05', 'GEN',"
        " 'ROT')");
    struct Case {
        QString shift;
        bool refused;
        const char* why;
    };
    for (const Case& c : std::vector<Case>{{"GEN", true, "a regular shift"},
                                           {"NIT", true, "inside a longer authorised code, other case"},
                                           {"AB", true, "inside a longer pattern code"},
                                           {"ROT", true, "worked on some day"},
                                           {"FRE", false, "used nowhere"}}) {
        const auto refusal = masters::checkDelete(conn(), 6, DeleteKeys{c.shift, {}});
        // Compares the presence of a refusal with the expected flag, so FRE, which must pass, goes
        // through the same loop as the four that must not.
        EXPECT_EQ(refusal.has_value(), c.refused) << c.why;
        if (refusal) {
            EXPECT_EQ(refusal->text, refused);
        }
    }
}

TEST_F(Delete, OtherKindsRefuseWhatIsStillUsed)
{
    // Sets up one use for each of three kinds: leave CL on an attendance day, piece P01 in the
    // piece data and, below, bank B01 on a pay master.
    insert("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, LeaveCode) VALUES ('E01', '2026-01-05', 'CL')");
    if (!conn().tableExists("tblPieceData"))
        insert("CREATE TABLE tblPieceData (Paycode TEXT, Pcode TEXT)");
    // Goes through insertRow because the table may be a declared one with further required
    // columns, or the two-column one made just above.
    insertRow(conn(), "tblPieceData", "Pcode", "P01");
    insert("INSERT INTO pay_masterd (PAYCODE, VBANKCODE) VALUES ('E01', 'B01')");
    struct Case {
        int kind;
        QString key, text;
        ui::Icon icon;
        QString title;
    };
    // Kinds 13 and 14 are refused for other reasons than use: the name "Admin" is protected
    // although no such user is added here, and a setup record is kept when it is the last one.
    const std::vector<Case> cases = {
        {10, "CL", "Sorry,You can't delete this Leave as it has been used in Attendance", ui::Icon::Information, ""},
        {36, "P01", "There are some related information exists. So you could not delete...", ui::Icon::Critical, ""},
        {37, "B01", "Sorry,You can't delete this Bank as it has been assigned for an Employee", ui::Icon::Information,
         ""},
        {13, "Admin", "Admin user can not be delete from the software", ui::Icon::None, ui::kPayrollTitle},
        {14, "1", "Atleast one record is necessary", ui::Icon::Information, ui::kPayrollTitle},
    };
    // Any setup rows already there would lift the last-record rule, so the table is emptied and
    // given exactly one.
    insert("DELETE FROM tblSetup");
    insert("INSERT INTO tblSetup (SETUPID) VALUES ('1')");
    for (const Case& c : cases) {
        const auto refusal = masters::checkDelete(conn(), c.kind, DeleteKeys{c.key, {}});
        ASSERT_TRUE(refusal) << c.kind;
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->icon, c.icon);
        EXPECT_EQ(refusal->title, c.title);
    }
    // What is not used goes; "admin" differs from the protected name.
    for (const auto& [kind, key] :
         std::vector<std::pair<int, QString>>{{10, "SL"}, {36, "P02"}, {37, "B02"}, {13, "admin"}})
        EXPECT_FALSE(masters::checkDelete(conn(), kind, DeleteKeys{key, {}})) << kind;
    // With two setup records one may go, so the same check on kind 14 now gives no refusal.
    insert("INSERT INTO tblSetup (SETUPID) VALUES ('2')");
    EXPECT_FALSE(masters::checkDelete(conn(), 14, DeleteKeys{"2", {}}));
}

// A formula another formula refers to ("#A#", in either case) stays: the
// one referring to it could never be computed again.
TEST_F(Delete, AFormulaAnotherRefersToIsRefused)
{
    if (!conn().tableExists("pay_formula"))
        insert("CREATE TABLE pay_formula (CODE TEXT, FORM TEXT)");
    // A is used by B, written "#a#"; B by D; C by D, E and G. In G's "#C#D#" the second # closes
    // C, which leaves "D#" with no opening mark, so D is not referred to. F's "#Fa#" is the name
    // Fa, not F: names are matched whole.
    insert(
        "INSERT INTO pay_formula (CODE, FORM) VALUES ('A', '( BASIC * 10 / 100 )'), ('B', '#a# + 5'), "
        "('C', '( HRA )'), ('D', '#B# * 2 + #C#'), ('E', 'IF( BASIC > 100 ,[ #C# ],[ 0 ])'), ('F', '( #Fa# )'), "
        "('G', '#C#D# + 1')");
    struct Case {
        QString code, usedBy;
        const char* why;
    };
    // `usedBy` names the one formula the refusal mentions, and empty means the formula may be
    // deleted. Where several refer to it, the lowest code is named: D for C, ahead of E and G.
    const std::vector<Case> cases = {
        {"A", "B", "a reference in lower case"},
        {"B", "D", "one reference"},
        {"C", "D", "the first by code of D, E and G"},
        {"D", "", "G's \"#C#D#\" refers to C alone"},
        {"E", "", "no reference"},
        {"F", "", "\"#Fa#\" refers to no formula"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto refusal = masters::checkDelete(conn(), 22, DeleteKeys{c.code, {}});
        // The presence of a refusal must agree with a non-empty `usedBy`; text and icon are looked
        // at only where there is one.
        ASSERT_EQ(refusal.has_value(), !c.usedBy.isEmpty());
        if (refusal) {
            EXPECT_EQ(refusal->text, "The formula " + c.code + " is used by formula " + c.usedBy + ".");
            EXPECT_EQ(refusal->icon, ui::Icon::Information);
        }
    }
    // Once D is gone B is free.
    masters::deleteMaster(conn(), 22, DeleteKeys{"D", {}}, true);
    EXPECT_FALSE(masters::checkDelete(conn(), 22, DeleteKeys{"B", {}}));
    // C is still used by E and G, and E is now the first by code. The text repeats the key as it
    // was passed, "c", not as it is stored.
    EXPECT_EQ(masters::checkDelete(conn(), 22, DeleteKeys{"c", {}})->text, "The formula c is used by formula E.");
}

// For these six kinds the check has nothing to refuse here, and the delete must find the right
// table and key column.
TEST_F(Delete, KindsWithoutListsYetDeleteFromTheirTables)
{
    struct Case {
        int kind;
        QString table, column, key;
        bool numeric;
    };
    // Keys such as "0042", "01" and "005" are text whose leading zeros belong to the key. Kind 35
    // is the one with a numeric key.
    const std::vector<Case> cases = {
        {7, "tblReasonMaster", "ReasonCode", "R01", false}, {19, "tblCardReplace", "New_Number", "0042", false},
        {20, "tblmachine", "id_no", "01", false},           {33, "pay_tdstaxsetup", "snno", "3", false},
        {34, "pay_taxscale", "id_no", "005", false},        {35, "PROFESSIONALTAX", "id_no", "3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // A table not in the database yet is made with its key column alone, in the type the case
        // asks for.
        if (!conn().tableExists(c.table))
            insert("CREATE TABLE " + c.table + " (" + c.column + (c.numeric ? " INTEGER" : " TEXT") + ")");
        // For kind 35 the rows hold the numbers 3 and 4 while the delete is given the text "3"; it
        // must match the stored 3 and leave 4. The text tables keep "OTHER".
        const QVariant other = c.numeric ? QVariant(4) : QVariant("OTHER");
        const QVariant key = c.numeric ? QVariant(c.key.toInt()) : QVariant(c.key);
        insert("INSERT INTO " + c.table + " (" + c.column + ") VALUES (?), (?)", {key, other});
        ASSERT_FALSE(masters::checkDelete(conn(), c.kind, DeleteKeys{c.key, {}}));
        masters::deleteMaster(conn(), c.kind, DeleteKeys{c.key, {}}, true);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + c.table).toInt(), 1);
        EXPECT_EQ(scalar("SELECT " + c.column + " FROM " + c.table).toString(), other.toString());
    }
}

TEST_F(Delete, AHolidayGivesOnlyItsOwnAdjustmentDaysTheirShiftBack)
{
    // The helper puts C01 in the department as well as the company, which is what the first two
    // holidays carry, so both apply to E01.
    addEmployee(conn(), "E01", "1", "C01");
    // 26/01 is a holiday of C01 worked on Sunday 01/02; 15/08 is worked on 16/08.
    insert(
        "INSERT INTO Holiday (HDate, HOLIDAY, ADJUSTMENTHOLIDAY, COMPANYCODE, DEPARTMENTCODE) "
        "VALUES (?, 'REPUBLIC', ?, 'C01', 'C01'), (?, 'INDEPENDENCE', ?, 'C01', 'C01')",
        {QDate(2026, 1, 26), QDate(2026, 2, 1), QDate(2026, 8, 15), QDate(2026, 8, 16)});
    // The same day and name under company C02: a delete by date alone would take this row too.
    insert(
        "INSERT INTO Holiday (HDate, HOLIDAY, ADJUSTMENTHOLIDAY, COMPANYCODE, DEPARTMENTCODE) "
        "VALUES (?, 'REPUBLIC', NULL, 'C02', 'D01')",
        {QDate(2026, 1, 26)});
    // Both adjustment days are marked OFF with GEN as the planned shift, so a day given back is
    // told from one left alone by its attended shift.
    insert(
        "INSERT INTO tblTimeRegister (PAYCODE, DateOffice, Shift, ShiftAttended) VALUES ('E01', ?, 'GEN', 'OFF'),"
        " ('E01', ?, 'GEN', 'OFF')",
        {QDate(2026, 2, 1), QDate(2026, 8, 16)});

    // A holiday takes two keys, the day as dd/MM/yyyy and the company code.
    masters::deleteMaster(conn(), 18, DeleteKeys{"26/01/2026", "C01"}, true);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Holiday WHERE COMPANYCODE = 'C01'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Holiday WHERE COMPANYCODE = 'C02'").toInt(), 1) << "another company's";
    // 01/02 was the adjustment day of the deleted holiday, so its attended shift is set back from
    // OFF to the planned GEN.
    EXPECT_EQ(scalar("SELECT ShiftAttended FROM tblTimeRegister WHERE DateOffice = ?", {QDate(2026, 2, 1)}).toString(),
              "GEN");
    EXPECT_EQ(scalar("SELECT ShiftAttended FROM tblTimeRegister WHERE DateOffice = ?", {QDate(2026, 8, 16)}).toString(),
              "OFF")
        << "the holiday that stays keeps its working day moved";
}

// The Holiday Entry list of the Time Office menu deletes a holiday another
// program wrote with a time of day, and says so when the holiday it lists has
// gone on another workstation since.
TEST_F(Delete, AHolidayIsDeletedByTheDayListedOrSaidToBeGone)
{
    test::writeElsewhere(conn(), {"INSERT INTO Holiday (HDate, HOLIDAY, COMPANYCODE, DEPARTMENTCODE) VALUES "
                                  "('2026-01-26 00:00:00', 'REPUBLIC', 'C01', 'D01'), "
                                  "('2026-08-15', 'INDEPENDENCE', 'C01', 'D01')"});
    // Reads the stored rows rather than the list, so the test sees what was really deleted.
    auto holidays = [&] {
        QStringList out;
        for (const db::Row& r : conn().query("SELECT HOLIDAY FROM Holiday ORDER BY HOLIDAY"))
            out << r.text(0);
        return out;
    };
    // `browse` runs this function while the dialog is open and closes it afterwards. An ASSERT
    // that fails inside leaves the function, not the whole test.
    browse(18, [&](masters::frmBrowse* b) {
        // Makes the first row whose first column starts with the given day current, and tells
        // whether there was one; false also serves to show that a row has left the list.
        auto select = [b](const char* day) {
            for (int r = 0; r < b->rowCount(); ++r)
                if (b->DcBrowse->text(r, 0).startsWith(QLatin1String(day))) {
                    b->setCurrentRow(r);
                    return true;
                }
            return false;
        };
        ASSERT_TRUE(select("26/01/2026"));
        // The answer has to be lined up before the click, since the box opens and is answered
        // while the click is being handled.
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        b->cmdDelete->click();
        messages->verify();
        EXPECT_EQ(holidays(), QStringList{"INDEPENDENCE"}) << "the day listed is the day deleted";
        EXPECT_FALSE(select("26/01/2026")) << "listed again";

        ASSERT_TRUE(select("15/08/2026"));
        // The row goes after it was selected, so the list still shows a holiday the database no
        // longer has when Delete is pressed.
        test::writeElsewhere(conn(), {"DELETE FROM Holiday"});
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        messages->expect({"The holiday of 15/08/2026 for company C01 no longer exists; nothing was deleted.", false,
                          ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        b->cmdDelete->click();
        messages->verify();
    });
}

// Every table of a cascade (test-created with its key when no issue declares
// it yet) holds rows of the employee and of another; the other book's pay
// tables hold the employee's rows too.
class Cascade : public Delete {
protected:
    // Fills the tables of the given steps for both books with rows of E01 and E02 and gives back
    // the table names, each once, so that a test can empty them again.
    QStringList prepare(const std::vector<masters::CascadeStep>& steps)
    {
        QStringList tables;
        for (const auto& step : steps) {
            // A table used by both books comes back from both calls; without removing the repeat
            // it would be filled twice and the counts of one row would fail.
            QStringList all = masters::stepTables(step, true) + masters::stepTables(step, false);
            all.removeDuplicates();
            for (const QString& t : all) {
                if (!conn().tableExists(t))
                    insert("CREATE TABLE " + t + " (" + step.column + " TEXT)");
                // A step finds its rows by card number or by paycode, so the value stored must be
                // of the kind the step deletes by.
                const QString mine = step.key == masters::CascadeKey::Card ? "00000001" : "E01";
                const QString theirs = step.key == masters::CascadeKey::Card ? "00000002" : "E02";
                // addEmployee writes the shift row along with the employee. The shift master is
                // therefore passed over below: filling it again would give two rows per employee.
                if (t.compare("tblEmployee", Qt::CaseInsensitive) == 0) {
                    addEmployee(conn(), "E01", "00000001");
                    addEmployee(conn(), "E02", "00000002");
                } else if (t.compare("tblEmployeeShiftMaster", Qt::CaseInsensitive) != 0) {
                    for (const QString& key : {mine, theirs})
                        insertRow(conn(), t, step.column, key);
                }
                tables << t;
            }
        }
        tables.removeDuplicates();
        return tables;
    }
    int rowsOf(const QString& table, const QString& column, const QString& value)
    {
        // Table and column come from the steps or from the tests and are joined in; the value is
        // bound.
        return scalar("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ?", {value}).toInt();
    }
};

TEST_F(Cascade, AnEmployeeTakesHisRowsOfTheSessionsBookAndBothRegisters)
{
    // Each pass fills the tables, deletes E01 with one book chosen, and then looks at the tables
    // of both books.
    for (bool firstBook : {true, false}) {
        SCOPED_TRACE(firstBook ? "first book" : "second book");
        const QStringList tables = prepare(masters::employeeCascade());
        masters::deleteMaster(conn(), 8, DeleteKeys{"E01", "00000001"}, firstBook);
        for (const auto& step : masters::employeeCascade()) {
            const bool card = step.key == masters::CascadeKey::Card;
            // What belongs to the session's book must lose E01's row. A table shared by both books
            // is in this list too, so it counts as one to be cleared.
            const QStringList session = masters::stepTables(step, firstBook);
            QStringList all = session + masters::stepTables(step, !firstBook);
            all.removeDuplicates();
            for (const QString& t : all) {
                const int mine = rowsOf(t, step.column, card ? "00000001" : "E01");
                // Zero rows for a table of the session's book, one for a table that belongs to the
                // other book alone. E02 keeps his row in either case.
                EXPECT_EQ(mine, session.contains(t) ? 0 : 1) << t.toStdString();
                EXPECT_EQ(rowsOf(t, step.column, card ? "00000002" : "E02"), 1) << t.toStdString();
            }
        }
        // Empties the tables for the second pass, whose counts expect exactly one row per
        // employee. Tables created in the first pass stay and are used again.
        for (const QString& t : tables)
            insert("DELETE FROM " + t);
    }
}

TEST_F(Cascade, APayMasterTakesThePayHistoryAndLeavesTheEmployee)
{
    prepare(masters::payMasterCascade());
    // The employee is added separately, because the pay master's steps do not bring him in; the
    // count of one at the end rests on that.
    addEmployee(conn(), "E01", "00000001");
    masters::deleteMaster(conn(), 21, DeleteKeys{"E01", {}}, true);
    for (const auto& step : masters::payMasterCascade())
        for (const QString& t : masters::stepTables(step, true)) {
            EXPECT_EQ(rowsOf(t, "Paycode", "E01"), 0) << t.toStdString();
            EXPECT_EQ(rowsOf(t, "Paycode", "E02"), 1) << t.toStdString();
        }
    // prepare put this row in as part of the other book. It stays because the delete was given the
    // first book.
    EXPECT_EQ(rowsOf("pay_masterd", "Paycode", "E01"), 1);
    EXPECT_EQ(rowsOf("tblEmployee", "Paycode", "E01"), 1);
}

TEST_F(Cascade, AFailureHalfWayDeletesNothing)
{
    prepare(masters::employeeCascade());
    // Refused after prepare has filled the table, so the delete is what fails, partway through its
    // steps.
    test::refuseWrites(conn(), "pay_fullfinal");
    EXPECT_THROW(masters::deleteMaster(conn(), 8, DeleteKeys{"E01", "00000001"}, true), db::Error);
    // These three tables are among those the same delete clears. Rows already removed from them
    // when pay_fullfinal refuses must come back, which needs the whole cascade in one transaction.
    EXPECT_EQ(rowsOf("tblEmployee", "PAYCODE", "E01"), 1);
    EXPECT_EQ(rowsOf("pay_master", "PAYCODE", "E01"), 1);
    EXPECT_EQ(rowsOf("MachineRawPunch", "CARDNO", "00000001"), 1);
}

TEST_F(Cascade, PunchesOfACardGivenToAnotherEmployeeStay)
{
    // Two employees hold card 00000007. The punch carries the card alone, so it cannot be told
    // whose it is while both are there.
    addEmployee(conn(), "E01", "00000007");
    addEmployee(conn(), "E05", "00000007");
    insert("INSERT INTO MachineRawPunch (CARDNO, OFFICEPUNCH) VALUES ('00000007', '2026-01-05 09:00:00')");
    // Deleting E01 leaves the punch, as E05 still has the card; deleting E05 below leaves no
    // holder, and the count goes from 1 to 0.
    masters::deleteMaster(conn(), 8, DeleteKeys{"E01", "00000007"}, true);
    EXPECT_EQ(rowsOf("MachineRawPunch", "CARDNO", "00000007"), 1);
    masters::deleteMaster(conn(), 8, DeleteKeys{"E05", "00000007"}, true);
    EXPECT_EQ(rowsOf("MachineRawPunch", "CARDNO", "00000007"), 0) << "the last holder takes them";
}

TEST_F(Delete, FromTheBrowserAsksChecksDeletesAndListsAgain)
{
    int shiftLoads = 0;
    // Puts a counter in place of the shift loader, so the test can tell how often the browser has
    // the shift timings read again.
    shell::setTimeOfficeLoaders([&] { ++shiftLoads; }, [] {});
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('GEN'), ('NIT')");
    // GEN is now in use and NIT is free, which gives the browser one delete to refuse and one to
    // carry out.
    addEmployee(conn(), "E01", "00000001", "C01", "GEN");
    // Gives the row holding the value in that column, or -1 when the list does not have it.
    auto rowOf = [](masters::frmBrowse* b, int column, const QString& value) {
        for (int r = 0; r < b->rowCount(); ++r)
            if (b->DcBrowse->text(r, column) == value)
                return r;
        return -1;
    };
    browse(6, [&](masters::frmBrowse* b) {
        b->setCurrentRow(rowOf(b, 0, "GEN"));
        // The question comes before the check: the user confirms first and is then told that GEN
        // is in use, so two boxes are expected, in this order.
        messages->expect(
            {"Are you sure to delete this record ? ", false, ui::Answer::Yes, "Confirm", ui::Icon::Question});
        messages->expect({"Sorry,You can't delete this Shift as it has been assigned for an Employee", false,
                          ui::Answer::Ok, "", ui::Icon::Information});
        b->cmdDelete->click();
        EXPECT_GE(rowOf(b, 0, "GEN"), 0);

        b->setCurrentRow(rowOf(b, 0, "NIT"));
        // After No there is no second box, and the row stays although nothing would have refused
        // it.
        messages->expect("Are you sure to delete this record ? ", ui::Answer::No);
        b->cmdDelete->click();
        EXPECT_GE(rowOf(b, 0, "NIT"), 0);

        b->setCurrentRow(rowOf(b, 0, "NIT"));
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        b->cmdDelete->click();
        EXPECT_EQ(rowOf(b, 0, "NIT"), -1) << "listed again";
    });
    // Three presses, one load: neither the refused GEN nor the declined NIT has the timings read
    // again.
    EXPECT_EQ(shiftLoads, 1) << "the shift timings are read again after a shift goes";

    // No row is selected here; the single employee is expected to be current as soon as the list
    // opens.
    browse(8, [&](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), 1);
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        b->cmdDelete->click();
        EXPECT_EQ(b->rowCount(), 0);
    });
    // The shift row went with the employee, so a delete from the browser runs the cascade and not
    // just a delete on tblEmployee.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployeeShiftMaster").toInt(), 0);
}

TEST_F(Delete, AFailedDeleteShowsTheErrorAndKeepsTheRow)
{
    insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Stores')");
    // Has to follow the insert, which would otherwise be refused as well. No employee is on S01,
    // so the usage check lets it pass and the failure comes from the delete itself.
    test::refuseWrites(conn(), "tblDivision");
    browse(3, [&](masters::frmBrowse* b) {
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        // The database's error is shown in a box after the confirmation and does not leave the
        // browser as an exception.
        messages->expect({"refused by the test", true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        b->cmdDelete->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblDivision").toInt(), 1);
}

}  // namespace
