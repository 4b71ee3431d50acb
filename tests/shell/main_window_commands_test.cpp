// The checks commands make before opening their window, in their order,
// through the main window as an operator would reach them.
#include "main_window_fixture.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/main_state.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>

namespace {

// Each test walks a command through its checks on a fresh database: it asks, reads the refusal,
// inserts the row that refusal names and asks again. The helpers share the fixture's list of
// opened windows and clear it before each run, so calls can be chained within a test. A refusal
// must raise the expected box and leave the list empty, and an opening must leave exactly one name
// in it. Because the rows go in one table at a time, the sequence of messages shows the order of
// the checks.
class Prechecks : public test::MainWindowTest {
protected:
    // The assertion leaves only this helper, so after a missing entry the caller goes on; opens
    // then fails as well, since nothing was recorded.
    void run(const char* entry)
    {
        QAction* a = w->menuEntry(entry);
        ASSERT_NE(a, nullptr) << entry;
        a->trigger();
    }
    void refused(const char* entry, const QString& message, ui::Icon icon = ui::Icon::Information)
    {
        opened.clear();
        // The expectation goes in before the run because trigger() runs the command at once and
        // the box comes up inside that call.
        messages->expect({message, false, ui::Answer::Ok, ui::kPayrollTitle, icon});
        run(entry);
        messages->verify();
        EXPECT_TRUE(opened.isEmpty()) << entry;
    }
    void opens(const char* entry, const QString& window)
    {
        opened.clear();
        run(entry);
        // The whole list is compared, so a second window opened by the same command fails just as
        // a wrong one does.
        EXPECT_EQ(opened, QStringList{window}) << entry;
    }
    void insert(const QString& sql, const db::Params& params = {}) { conn().execute(sql, params); }
};

// Each insert satisfies just the check that last refused, so the next refusal must name the next
// table: company, department, section, grade, category, then shift. Only then does the browser
// open, with 8 as the kind of list to show.
TEST_F(Prechecks, EmployeeNeedsEveryCodeMasterInOrder)
{
    refused("mnuEmployee", "Please enter COMPANY detail in Company Master before Employee entry");
    insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('001', 'First Textiles')");
    refused("mnuEmployee", "Please enter DEPARTMENT detail in Department Master before Employee entry");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'Weaving')");
    refused("mnuEmployee", "Please enter SECTION detail in Section Master before Employee entry");
    insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Looms')");
    refused("mnuEmployee", "Please enter GRADE detail in Grade Master before Employee entry");
    insert("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G01', 'Skilled')");
    refused("mnuEmployee", "Please enter CATEGORY detail in Category Master before Employee entry");
    insert("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('C01', 'Worker')");
    refused("mnuEmployee", "Please enter Shift in Shift Master before Employee entry");
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('G')");
    opens("mnuEmployee", "frmBrowse");
    EXPECT_EQ(kinds.back(), 8);
}

TEST_F(Prechecks, AnEmptySectionMasterStopsEmployeeWhateverFollows)
{
    insert("INSERT INTO tblCompany (COMPANYCODE) VALUES ('001')");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')");
    insert("INSERT INTO tblGrade (GradeCode) VALUES ('G01')");
    insert("INSERT INTO tblCatagory (CAT) VALUES ('C01')");
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('G')");
    // Grade, category and shift are already filled, so the only gap is the section table. The
    // check must stop there and not be satisfied by the later tables.
    refused("mnuEmployee", "Please enter SECTION detail in Section Master before Employee entry");
    EXPECT_TRUE(kinds.isEmpty());
}

TEST_F(Prechecks, PieceEntryNeedsAPieceTypeAndSaysSoWithTheErrorIcon)
{
    refused("mnuPieceEntry", "Please make Piece Type Master entries first...", ui::Icon::Critical);
    opened.clear();
    messages->expect({"Please make Piece Type Master entries first...", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Critical});
    w->toolbarKey(w->Toolbar2, "pieceentry")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    insert("INSERT INTO tblPiece (Pcode, PName, Prate) VALUES ('P01', 'Collar', 1.25)");
    opens("mnuPieceEntry", "frmPieceEntry");
    w->button("cmdPieceEntry")->click();
    EXPECT_EQ(opened.back(), "frmPieceEntry");
}

TEST_F(Prechecks, GratuityLooksAtThePayMasterOfTheSessionsBook)
{
    const QString message = "Please enter Employee Detail in Pay Master before run the Gratuity Processing";
    // With gbFirstPayBook at its starting value a row in pay_masterd does not count. Once the flag
    // is false that same row is enough, and the second half shows the reverse with pay_master and
    // the flag true.
    insert("INSERT INTO pay_masterd (PAYCODE) VALUES ('E001')");
    refused("mnuGratuityProc", message);
    shell::g().gbFirstPayBook = false;
    opens("mnuGratuityProc", "frmGRATUITY");

    insert("DELETE FROM pay_masterd");
    insert("INSERT INTO pay_master (PAYCODE) VALUES ('E001')");
    refused("mnuGratuityProc", message);
    shell::g().gbFirstPayBook = true;
    opens("mnuGratuityProc", "frmGRATUITY");
}

TEST_F(Prechecks, LeaveEncashNeedsLeavesEmployeesAndALeaveField)
{
    refused("mnuLvEncash", "Please enter Leave Detail in Leave Master before Accrual Entry ");
    insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    refused("mnuLvEncash", "Please enter Employee Detail in Employee Master before Accrual Entry");
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E001', 'Asha')");

    insert("DELETE FROM pay_setup");
    opens("mnuLvEncash", "frmLeaveEncash");  // no setup row: the window says more itself
    // Blanks and NULL part ways here: a field holding only spaces is refused, while NULL lets the
    // window open, just as a missing setup row does.
    insert("INSERT INTO pay_setup (LVFIELD) VALUES (?)", {"   "});
    refused("mnuLvEncash", "No Leave entitle for Encash");
    insert("UPDATE pay_setup SET LVFIELD = NULL");
    opens("mnuLvEncash", "frmLeaveEncash");
    insert("UPDATE pay_setup SET LVFIELD = 'L01'");
    opens("mnuLvEncash", "frmLeaveEncash");
}

TEST_F(Prechecks, LeaveApplicationAndAccrualsCheckTheirMastersInTheirOwnOrder)
{
    refused("mnuleaveapplication", "Please enter Leave Detail in Leave Master before generate the Auto Leave Accrual");
    refused("MnuLeaveAccural", "Please enter Leave Detail in Leave Master before Accrual Entry ");
    // With both tables empty this entry names the Employee Master, while the two before it name
    // the Leave Master. After the employee row is in, it moves on to the leaves.
    refused("mnuautoleave", "Please enter Employee Detail in Employee Master before generate the Auto Leave Accrual");
    insert("INSERT INTO tblEmployee (PAYCODE) VALUES ('E001')");
    refused("mnuautoleave", "Please enter Leave Detail in Leave Master before generate the Auto Leave Accrual");
    insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    opens("mnuleaveapplication", "frmLeaveApplication");
    opens("MnuLeaveAccural", "frmLeaveAccural");
    opens("mnuautoleave", "frmAutoLeave");
}

TEST_F(Prechecks, ADatabaseErrorIsShownAndOpensNothing)
{
    insert("DROP TABLE tblCompany");
    // The wording comes from the database driver and differs between backends, so no text is given
    // here and the last line checks that some was shown. The two commands also report a failure
    // differently: this one under the payroll title with the information icon, piece entry under
    // the default title with no icon.
    messages->expect({QString(), true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    run("mnuEmployee");
    insert("DROP TABLE tblPiece");
    messages->expect({QString(), true, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::None});
    run("mnuPieceEntry");
    messages->verify();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(messages->shown().front().text.isEmpty()) << "the driver's own text";
}

}  // namespace
