// Two workstations modify the same employee: the first to save wins and the
// second is told to open the employee again, rather than writing over the
// first's change with the rows it loaded before it.
#include "masters/employee_master.h"
#include "masters/frm_employee.h"
#include "masters/masters_fixture.h"
#include "shell/time_office_state.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using masters::frmEmployee;

class TwoWorkstations : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'ACME')");
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES')");
        insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'NORTH')");
        insert("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G01', 'CLERK')");
        insert("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('K01', 'STAFF')");
        insert("INSERT INTO tblShiftMaster (Shift) VALUES ('GEN'), ('NIT')");
        insert(
            "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, ACTIVE, EMPTYPE, COMPANYCODE, DEPARTMENTCODE, "
            "DivisionCode, GradeCode, CAT, DATEOFJOIN, DESIGNATION, EmpPicture) VALUES ('E01', '00000001', "
            "'RAM KUMAR', 'Y', 'P', 'C01', 'D01', 'S01', 'G01', 'K01', ?, 'CLERK', ?)",
            {QDate(2020, 4, 1), QByteArray("photo")});
        insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT, FIRSTOFFDAY) VALUES ('E01', 'GEN', 'SUN')");
        insert("INSERT INTO tblPersonalFile (paycode, mothername) VALUES ('E01', 'SITA')");
        shell::g().gvarLoggedIn = "Y";
        shell::timeOffice().gstrSmart = "N";
        other.open(conn().settings());
    }
    void TearDown() override
    {
        other.close();
        MastersTest::TearDown();
    }

    // What a Modify of E01 writes: a few columns of each row.
    static masters::EmployeeRecord edit(const QString& name, const QString& shift, const QString& mother)
    {
        masters::EmployeeRecord r;
        r.employee = {{"PAYCODE", "E01"}, {"EMPNAME", name}, {"ACTIVE", "Y"}};
        r.shift = {{"PAYCODE", "E01"}, {"SHIFT", shift}};
        r.personal = {{"paycode", "E01"}, {"mothername", mother}};
        return r;
    }

    QString stored(const QString& sql) { return scalar(sql).toString(); }

    db::Connection other{"second workstation"};
};

// Each change the other workstation makes between this one's load and save.
TEST_F(TwoWorkstations, AModifyIsRefusedWhenARowItWritesChangedMeanwhile)
{
    struct Case {
        const char* what;
        const char* theirs;  // run on the other workstation after this one loaded
        bool refused;
    };
    const Case cases[] = {
        {"a name the save writes", "UPDATE tblEmployee SET EMPNAME = 'RAM K' WHERE PAYCODE = 'E01'", true},
        {"the shift row", "UPDATE tblEmployeeShiftMaster SET SHIFT = 'NIT' WHERE PAYCODE = 'E01'", true},
        {"the personal file", "UPDATE tblPersonalFile SET mothername = 'GITA' WHERE paycode = 'E01'", true},
        {"the personal file deleted", "DELETE FROM tblPersonalFile WHERE paycode = 'E01'", true},
        {"the employee deleted", "DELETE FROM tblEmployee WHERE PAYCODE = 'E01'", true},
        // Columns this save does not write are nobody's edit to lose.
        {"a column the save leaves alone", "UPDATE tblEmployee SET DESIGNATION = 'HEAD CLERK' WHERE PAYCODE = 'E01'",
         false},
        {"a picture the save leaves alone", "UPDATE tblEmployee SET EmpPicture = NULL WHERE PAYCODE = 'E01'", false},
    };
    for (const Case& c : cases) {
        masters::HeldEmployee held = masters::readEmployee(conn(), "E01");
        other.execute(c.theirs);
        const QStringList theirRows = {stored("SELECT EMPNAME FROM tblEmployee WHERE PAYCODE = 'E01'"),
                                       stored("SELECT SHIFT FROM tblEmployeeShiftMaster WHERE PAYCODE = 'E01'"),
                                       stored("SELECT mothername FROM tblPersonalFile WHERE paycode = 'E01'")};
        const bool saved = masters::saveEmployee(conn(), edit("RAM", "GEN", "SITA D"), false, "E01", held);
        EXPECT_EQ(saved, !c.refused) << c.what;
        const QStringList now = {stored("SELECT EMPNAME FROM tblEmployee WHERE PAYCODE = 'E01'"),
                                 stored("SELECT SHIFT FROM tblEmployeeShiftMaster WHERE PAYCODE = 'E01'"),
                                 stored("SELECT mothername FROM tblPersonalFile WHERE paycode = 'E01'")};
        if (c.refused)
            EXPECT_EQ(now, theirRows) << c.what << ": their change stays, nothing of ours is written";
        else
            EXPECT_EQ(now, (QStringList{"RAM", "GEN", "SITA D"})) << c.what;
        // Put the fixture's rows back for the next case.
        other.execute("DELETE FROM tblEmployee WHERE PAYCODE = 'E01'");
        other.execute("DELETE FROM tblEmployeeShiftMaster WHERE PAYCODE = 'E01'");
        other.execute("DELETE FROM tblPersonalFile WHERE paycode = 'E01'");
        other.execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE, DESIGNATION, EmpPicture) VALUES ('E01', 'RAM KUMAR', "
            "'Y', 'CLERK', ?)",
            {QByteArray("photo")});
        other.execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES ('E01', 'GEN')");
        other.execute("INSERT INTO tblPersonalFile (paycode, mothername) VALUES ('E01', 'SITA')");
    }
}

TEST_F(TwoWorkstations, ARowAddedMeanwhileAndSavesAfterASaveFromTheSameWindow)
{
    // Loaded without a personal file; the other workstation then gives him one.
    insert("DELETE FROM tblPersonalFile WHERE paycode = 'E01'");
    masters::HeldEmployee held = masters::readEmployee(conn(), "E01");
    other.execute("INSERT INTO tblPersonalFile (paycode, mothername) VALUES ('E01', 'GITA')");
    EXPECT_FALSE(masters::saveEmployee(conn(), edit("RAM", "GEN", "SITA"), false, "E01", held));
    EXPECT_EQ(stored("SELECT mothername FROM tblPersonalFile WHERE paycode = 'E01'"), "GITA");

    // Read again, the edit saves; the rows it wrote are what the next save
    // from the same place must find, so that one goes through too.
    held = masters::readEmployee(conn(), "E01");
    ASSERT_TRUE(masters::saveEmployee(conn(), edit("RAM", "GEN", "SITA"), false, "E01", held));
    ASSERT_TRUE(masters::saveEmployee(conn(), edit("RAM", "NIT", "SITA"), false, "E01", held));
    EXPECT_EQ(stored("SELECT SHIFT FROM tblEmployeeShiftMaster WHERE PAYCODE = 'E01'"), "NIT");
    EXPECT_EQ(stored("SELECT mothername FROM tblPersonalFile WHERE paycode = 'E01'"), "SITA");
}

// Through the window of Master > Employee: the second save is refused with
// the message, keeps the window open with its entry, and writes nothing.
TEST_F(TwoWorkstations, TheEmployeeWindowRefusesTheSecondSave)
{
    const auto modify = [&](std::function<void(frmEmployee*)> drive) {
        browse(8, [&](masters::frmBrowse* b) {
            windows->onModal("frmEmployee", [&](QDialog* d) { drive(qobject_cast<frmEmployee*>(d)); });
            ASSERT_EQ(b->GrdBrowseText(1), "E01");
            b->cmdModify->click();
        });
    };
    modify([&](frmEmployee* w) {
        other.execute("UPDATE tblEmployee SET EMPNAME = 'RAM K' WHERE PAYCODE = 'E01'");
        w->txtName->setText("RAMESH KUMAR");
        messages->expect({masters::kEmployeeChanged, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->cmdOK->click();
        EXPECT_NE(w->result(), QDialog::Accepted);
        EXPECT_EQ(w->txtName->text(), "RAMESH KUMAR") << "the operator's entry stays";
        w->reject();
    });
    EXPECT_EQ(stored("SELECT EMPNAME FROM tblEmployee WHERE PAYCODE = 'E01'"), "RAM K");

    // Opened again, the window shows the other's change and saves over it.
    modify([&](frmEmployee* w) {
        EXPECT_EQ(w->txtName->text(), "RAM K");
        w->txtName->setText("RAMESH KUMAR");
        w->cmdOK->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    EXPECT_EQ(stored("SELECT EMPNAME FROM tblEmployee WHERE PAYCODE = 'E01'"), "RAMESH KUMAR");
}

}  // namespace
