// "Selection Criteria": the lists it offers, what a choice of entries and
// active boxes selects from the attendance rows, and what Cancel keeps.
#include "shell/frm_report_selection.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "shell/main_state.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using shell::frmReportSelection;
using shell::LoginFilterState;

// Drives the selection dialog through its own widgets and judges the outcome by the employees
// whose attendance rows the stored condition picks out. The fixture fills the master tables, five
// employees and their shifts before each test. A test then builds a dialog, moves entries across
// with pick, accepts or cancels, and reads the condition and the company names back from the
// shared shell state. The dialog reads the login filters from that same state, so they have to be
// set before it is built. Running the condition as a query, instead of comparing its text, leaves
// its wording free to change.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Moves the entries of these codes across with the ">" button, one by one.
void pick(QListWidget* source, QPushButton* addOne, const QStringList& codes)
{
    // Rows are looked up afresh for each code, because moving an entry takes it out of the source
    // list and shifts the rows after it.
    for (const QString& code : codes) {
        // Drops whatever is still selected, so that the button moves just the entry chosen below.
        source->clearSelection();
        bool found = false;
        for (int i = 0; i < source->count(); ++i) {
            // Compares the code kept in the item's user data, not the visible text, which also
            // holds the name.
            if (source->item(i)->data(Qt::UserRole).toString() == code) {
                source->item(i)->setSelected(true);
                found = true;
            }
        }
        // A fatal assertion leaves only this helper, not the calling test. The remaining codes are
        // then not moved, and the test goes on with the failure recorded.
        ASSERT_TRUE(found) << code.toStdString();
        addOne->click();
    }
}

// Gives each test known master data and staff, plus selected() to turn a condition into the
// paycodes it finds.
class ReportSelection : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before the database is used.
        if (IsSkipped())
            return;
        auto& g = shell::g();
        // The login filters are global and one test narrows them, so each test starts with all
        // four wide open.
        g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = LoginFilterState::all();
        conn().execute(
            "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'One'), ('C02', 'Two'), "
            "('C03', 'Three')");
        conn().execute(
            "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'Weaving'), "
            "('D02', 'Dyeing')");
        conn().execute(
            "INSERT INTO tblDivision (DivisionCode, DivisionName) VALUES ('S01', 'Looms'), "
            "('S02', 'Yard')");
        conn().execute("INSERT INTO tblGrade (GradeCode, GradeName) VALUES ('G01', 'Skilled'), ('G02', 'Helper')");
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('K1', 'Worker'), ('K2', 'Staff')");
        // Both times sit on the same dummy date. Shift N therefore ends at 06:05 "before" it
        // starts at 22:00, and its list entry still has to show the two times as they stand.
        for (const auto& [code, start, end] :
             {std::tuple{"G", QTime(9, 0), QTime(17, 30)}, std::tuple{"N", QTime(22, 0), QTime(6, 5)}})
            conn().execute("INSERT INTO tblShiftMaster (Shift, STARTTIME, ENDTIME) VALUES (?, ?, ?)",
                           {code, QDateTime(QDate(1900, 1, 1), start), QDateTime(QDate(1900, 1, 1), end)});
        // Each employee differs from the others in the column a case picks on.
        struct Emp {
            // The pointers keep the order of the INSERT's columns below, because they are bound by
            // position.
            const char *code, *name, *sex, *active, *company, *dept, *section, *grade, *cat;
            QStringList shifts;
        };
        // The paycodes differ in length, leading zeros and letter case, so a code that is trimmed,
        // padded or folded shows up in the expected lists. Two of the five are not active: 0000999
        // and E05.
        const Emp staff[] = {
            {"00001234", "ASHA RAO", "F", "Y", "C01", "D01", "S01", "G01", "K1", {"G", "N"}},
            {"000123", "RAVI KUMAR", "M", "Y", "C02", "D02", "S02", "G02", "K2", {"N"}},
            {"0000999", "LEFT EARLIER", "M", "N", "C01", "D02", "S01", "G02", "K1", {"G"}},
            {"e04", "meena iyer", "F", "Y", "C03", "D01", "S02", "G01", "K2", {"G"}},
            {"E05", "OLD HAND", "F", "N", "C02", "D01", "S02", "G01", "K1", {"N"}},
        };
        for (const Emp& e : staff) {
            conn().execute(
                "INSERT INTO tblEmployee (PAYCODE, EMPNAME, SEX, ACTIVE, COMPANYCODE, DEPARTMENTCODE, "
                "DIVISIONCODE, GRADECODE, CAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {e.code, e.name, e.sex, e.active, e.company, e.dept, e.section, e.grade, e.cat});
            // Days start again at 1 for each employee. ASHA RAO gets shift G on 1 March and N on 2
            // March, so a shift condition can match one of her rows and not the other.
            int day = 1;
            for (const QString& shift : e.shifts)
                conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFTATTENDED) VALUES (?, ?, ?)",
                               {e.code, QDate(2021, 3, day++), shift});
        }
    }

    // The employees whose attendance rows the condition selects.
    QStringList selected(const db::Fragment& where)
    {
        // DISTINCT reduces an employee with several matching days to one code. An empty condition
        // becomes 1=1 to keep the WHERE valid, and the final sort makes the result independent of
        // the database's row order and collation.
        QStringList codes;
        conn().each(
            "SELECT DISTINCT tblEmployee.PAYCODE FROM tblTimeRegister INNER JOIN tblEmployee ON "
            "tblTimeRegister.PAYCODE = tblEmployee.PAYCODE WHERE " +
                (where.sql.isEmpty() ? QStringLiteral("1=1") : where.sql),
            where.params, [&](const db::RowView& r) { codes << r.text(0); });
        codes.sort();
        return codes;
    }
};

TEST_F(ReportSelection, OpensWithEveryListFilledAndBothActiveBoxes)
{
    frmReportSelection w;
    EXPECT_EQ(w.windowTitle(), "Selection Criteria");
    const QStringList captions = {"&Company", "&Employee", "&Department", "C&atagory", "&Shift", "Sec&tion", "&Grade"};
    // Fatal, because the loop below indexes the tabs by caption and must not run past the last
    // one.
    ASSERT_EQ(w.SSTab1->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(w.SSTab1->tabText(i), captions[i]);
    EXPECT_EQ(entries(w.LstShiftSource), QStringList({"G - 09:00 - 17:30", "N - 22:00 - 06:05"}));
    EXPECT_EQ(entries(w.LstCompanySource), QStringList({"C01 - One", "C02 - Two", "C03 - Three"}));
    // Paycodes sort as text by character code, not as numbers: 0000999 comes before 000123 because
    // their fourth characters are 0 and 1, and E05 comes before e04 because capitals precede small
    // letters.
    EXPECT_EQ(entries(w.LstEmployeesSource),
              QStringList({"00001234 - ASHA RAO", "0000999 - LEFT EARLIER", "000123 - RAVI KUMAR", "E05 - OLD HAND",
                           "e04 - meena iyer"}));
    EXPECT_EQ(entries(w.LstCategorySource), QStringList({"K1 - Worker", "K2 - Staff"}));
    EXPECT_EQ(entries(w.lstDivisionSource), QStringList({"S01 - Looms", "S02 - Yard"}));
    EXPECT_EQ(entries(w.lstGradeSource), QStringList({"G01 - Skilled", "G02 - Helper"}));
    EXPECT_EQ(entries(w.LstDepartmentsSource), QStringList({"D01 - Weaving", "D02 - Dyeing"}));
    // The company source takes one entry at a time, while the grade target allows several to be
    // marked together.
    EXPECT_EQ(w.LstCompanySource->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(w.lstGradetarget->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(w.optsexall->isChecked());
    EXPECT_TRUE(w.chkActive->isChecked());
    EXPECT_TRUE(w.chkNotActive->isChecked());
    EXPECT_EQ(w.cmdGenerate->text(), "&Ok");
    EXPECT_EQ(w.cmdCancel->text(), "&Cancel");
    // The whole paycode is the entry's code, whatever its length.
    EXPECT_EQ(w.LstEmployeesSource->item(0)->data(Qt::UserRole).toString(), "00001234");
}

TEST_F(ReportSelection, TheLoginNarrowsTheCompanyDepartmentAndEmployeeLists)
{
    auto& g = shell::g();
    // The company and department lists are filtered on their own tables, the employee list on two
    // columns of tblEmployee, hence four filters for one login.
    g.gstrCompanyFilter = LoginFilterState::of("tblCompany", "COMPANYCODE", {"C02"});
    g.gstrDeptFilter = LoginFilterState::of("tblDepartment", "DEPARTMENTCODE", {"D01"});
    g.gstrEmpCompanyFilter = LoginFilterState::of("tblEmployee", "COMPANYCODE", {"C02"});
    g.gstrEmpDeptFilter = LoginFilterState::of("tblEmployee", "DEPARTMENTCODE", {"D01"});
    frmReportSelection w;
    EXPECT_EQ(entries(w.LstCompanySource), QStringList({"C02 - Two"}));
    EXPECT_EQ(entries(w.LstDepartmentsSource), QStringList({"D01 - Weaving"}));
    // Both employee filters must hold. C02 leaves 000123 and E05, D01 leaves 00001234, E05 and
    // e04, and only E05 is in both. E05 is not active, so the list does not depend on that flag.
    EXPECT_EQ(entries(w.LstEmployeesSource), QStringList({"E05 - OLD HAND"}));
}

TEST_F(ReportSelection, PicksSelectTheRowsOfTheirEmployeesAndDays)
{
    // The seven lists follow the order of the pick calls below, and an empty one means that no
    // entry is moved. Rows are the expected paycodes in sorted order, and companyNames is the text
    // left for the report heading's state.
    struct Case {
        const char* what;
        QStringList companies, employees, departments, categories, shifts, sections, grades;
        bool active, notActive;
        QStringList rows;
        QString companyNames;
    };
    // Picks within one list widen the choice, while different lists narrow each other. C01 and C02
    // together hold four employees, and the active box alone leaves 00001234 and 000123. D01 with
    // G01 fits three, and K2 leaves only e04.
    const Case cases[] = {
        {"nothing picked", {}, {}, {}, {}, {}, {}, {}, true, true, {"00001234", "0000999", "000123", "E05", "e04"}, ""},
        {"two companies, active only",
         {"C01", "C02"},
         {},
         {},
         {},
         {},
         {},
         {},
         true,
         false,
         {"00001234", "000123"},
         "One, Two, "},
        {"not active only", {}, {}, {}, {}, {}, {}, {}, false, true, {"0000999", "E05"}, ""},
        // A shift picks days: ASHA RAO worked one night shift.
        {"the night shift", {}, {}, {}, {}, {"N"}, {}, {}, true, true, {"00001234", "000123", "E05"}, ""},
        {"one six-character paycode", {}, {"000123"}, {}, {}, {}, {}, {}, true, true, {"000123"}, ""},
        {"department, grade and category together", {}, {}, {"D01"}, {"K2"}, {}, {}, {"G01"}, true, true, {"e04"}, ""},
        {"section, two employees, not active", {}, {"e04", "E05"}, {}, {}, {}, {"S02"}, {}, false, true, {"E05"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so that no picks or box states carry over from the one
        // before.
        frmReportSelection w;
        pick(w.LstCompanySource, w.CmdAddOneCompany, c.companies);
        pick(w.LstEmployeesSource, w.CmdAddOneEmployee, c.employees);
        pick(w.LstDepartmentsSource, w.CmdAddOneDepartment, c.departments);
        pick(w.LstCategorySource, w.CmdAddOneCategory, c.categories);
        pick(w.LstShiftSource, w.CmdAddOneShift, c.shifts);
        pick(w.lstDivisionSource, w.CmdAddOneDivision, c.sections);
        pick(w.lstGradeSource, w.CmdAddOneGrade, c.grades);
        // Both boxes start checked, so a click switches one off. No case asks for both off,
        // because the dialog would not stay in that state.
        if (!c.active)
            w.chkActive->click();
        if (!c.notActive)
            w.chkNotActive->click();
        // A value that no case expects. Without it, a dialog that left the name alone when no
        // company is picked could still pass on an earlier empty string.
        shell::mainState().gstrCompanyName = "Before";
        w.cmdGenerate->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        const db::Fragment where = shell::g().gvarSelectionWhere;
        // The SQL is empty only when nothing restricts the choice, and the first case is the only
        // one that expects all five employees.
        EXPECT_EQ(where.sql.isEmpty(), c.rows.size() == 5) << where.sql.toStdString();
        EXPECT_EQ(selected(where), c.rows);
        // Each picked company's name is followed by a comma and a space, the last one included:
        // C01 and C02 give "One, Two, ".
        EXPECT_EQ(shell::mainState().gstrCompanyName, c.companyNames);
    }
}

TEST_F(ReportSelection, OneActiveBoxAlwaysStaysChecked)
{
    frmReportSelection w;
    w.chkActive->click();
    EXPECT_FALSE(w.chkActive->isChecked());
    EXPECT_TRUE(w.chkNotActive->isChecked());
    w.chkNotActive->click();  // would leave none: the other comes back
    EXPECT_TRUE(w.chkActive->isChecked());
    EXPECT_FALSE(w.chkNotActive->isChecked());
    // The rule is tried once more from the opposite state, to show that it works both ways after a
    // box has come back.
    w.chkActive->click();
    EXPECT_FALSE(w.chkActive->isChecked());
    EXPECT_TRUE(w.chkNotActive->isChecked());
}

TEST_F(ReportSelection, TheSexOptionsReloadTheEmployeesAndDropThePicks)
{
    frmReportSelection w;
    // The pick is made first so that the reload has something to drop.
    pick(w.LstEmployeesSource, w.CmdAddOneEmployee, {"000123"});
    w.optsexfemale->click();
    EXPECT_EQ(entries(w.LstEmployeesSource),
              QStringList({"00001234 - ASHA RAO", "E05 - OLD HAND", "e04 - meena iyer"}));
    EXPECT_EQ(w.LstEmployeesTarget->count(), 0);
    w.optsexmen->click();
    // 000123 is listed again although it was picked earlier, so the reload offers it anew instead
    // of losing it with the emptied target.
    EXPECT_EQ(entries(w.LstEmployeesSource), QStringList({"0000999 - LEFT EARLIER", "000123 - RAVI KUMAR"}));
    w.optsexall->click();
    EXPECT_EQ(w.LstEmployeesSource->count(), 5);
}

TEST_F(ReportSelection, FindMakesTheFirstUnselectedMatchCurrent)
{
    frmReportSelection w;
    // Takes RAVI KUMAR out of the source list, so that a search for his name has nothing left to
    // find there.
    pick(w.LstEmployeesSource, w.CmdAddOneEmployee, {"000123"});
    struct Case {
        const char* typed;  // nullptr: cancelled
        int currentRow;     // -1: unchanged
        bool notFound;
    };
    // Unselected, sorted: 00001234 ASHA RAO, 0000999 LEFT EARLIER, E05 OLD HAND, e04 meena iyer.
    const Case cases[] = {
        {"MEENA", 3, false}, {"e0", 2, false},     {"kumar", -1, true},  // RAVI KUMAR is selected already
        {"  ", -1, false},   {nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(cancelled)");
        // Row 1 is no case's match, so a current row that is still 1 afterwards shows that the
        // search left it alone.
        w.LstEmployeesSource->setCurrentRow(1);
        // The box is modal and holds up the click on cmdFind until it closes, so its handler has
        // to be in place beforehand. Capturing c by reference is fine, as the handler runs within
        // the same pass of the loop.
        windows->onModal("InputBox", [&c](QDialog* box) {
            auto* input = qobject_cast<shell::InputBox*>(box);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->lblPrompt->text(), "Enter the text");
            EXPECT_EQ(input->windowTitle(), ui::kPayrollTitle);
            if (!c.typed) {
                input->cmdCancel->click();
                return;
            }
            input->txtInput->setText(c.typed);
            input->cmdOK->click();
        });
        // Registered before the click, because the message appears while the click is still being
        // handled.
        if (c.notFound)
            messages->expect({"Text not Found", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None});
        w.cmdFind->click();
        messages->verify();
        windows->verify();
        EXPECT_EQ(w.LstEmployeesSource->currentRow(), c.currentRow < 0 ? 1 : c.currentRow);
    }
}

TEST_F(ReportSelection, CancelKeepsTheEarlierChoice)
{
    // Stands for a choice accepted earlier. C03 has a single employee, e04, whom the C01 pick
    // below would not select, so a stored pick would be noticed.
    shell::g().gvarSelectionWhere = db::Fragment::eq("tblEmployee.CompanyCode", "C03");
    shell::mainState().gstrCompanyName = "Three, ";
    frmReportSelection w;
    pick(w.LstCompanySource, w.CmdAddOneCompany, {"C01"});
    w.cmdCancel->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(selected(shell::g().gvarSelectionWhere), QStringList({"e04"}));
    EXPECT_EQ(shell::mainState().gstrCompanyName, "Three, ");
}

TEST_F(ReportSelection, TheSingleTableFormNamesTheEmployeeColumnsAlone)
{
    frmReportSelection w;
    pick(w.LstCategorySource, w.CmdAddOneCategory, {"K1"});
    pick(w.lstGradeSource, w.CmdAddOneGrade, {"G01"});
    pick(w.LstCompanySource, w.CmdAddOneCompany, {"C02"});
    w.chkActive->click();  // the active flag has no part in it
    // Called directly, without Ok: it stores its condition and the company names in the shared
    // state by itself.
    w.Set_Filter_Crystal2();
    const db::Fragment where = shell::g().gvarSelectionWhere;
    // This form goes into a query on tblEmployee alone, so its columns have to stand without the
    // table prefix that the joined form uses.
    EXPECT_FALSE(where.sql.contains("tblEmployee.")) << where.sql.toStdString();
    QStringList codes;
    conn().each("SELECT PAYCODE FROM tblEmployee WHERE " + where.sql, where.params,
                [&](const db::RowView& r) { codes << r.text(0); });
    // K1 fits 00001234, 0000999 and E05, G01 then leaves 00001234 and E05, and C02 leaves E05.
    // With one row for each employee, neither DISTINCT nor a sort is needed.
    EXPECT_EQ(codes, QStringList({"E05"}));
    EXPECT_EQ(shell::mainState().gstrCompanyName, "Two, ");
}

}  // namespace
