// The employee window as an administrator uses it from the employee list.
#include "masters/frm_employee.h"
#include "masters/masters_fixture.h"
#include "shell/time_office_state.h"
#include "support/db_faults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

namespace {

using masters::frmEmployee;

// The smallest GIF there is: one white pixel.
const QByteArray kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Fixture for the tests below. SetUp fills the master tables and the policy globals, open() drives
// the window through the real employee list, and rowsOf() takes a snapshot of one employee's
// stored rows. Tests act on the window inside the callback given to open() and read the database
// after open() returns, so they check what was really saved and not just what the boxes show.
class EmployeeWindow : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one must test for it
        // and leave before it inserts anything.
        if (IsSkipped())
            return;
        // C01 comes first and has a PF number while C02 has an empty one, so a new employee's PF
        // box shows which company supplied its default.
        insert(
            "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME, PFNO) VALUES ('C01', 'ACME', 'MH/PUN/1'), "
            "('C02', 'BETA', '')");
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES'), ('D02', 'SALES')");
        insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'NORTH')");
        insert("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G01', 'CLERK'), ('G02', 'MANAGER')");
        insert("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('K01', 'STAFF')");
        // Each code has three letters and takes four characters with its comma, so these three
        // exactly fill the 12 characters a shift pattern may hold.
        insert("INSERT INTO tblShiftMaster (Shift) VALUES ('GEN'), ('NIT'), ('ROT')");
        shell::g().gvarLoggedIn = "Y";
        auto& t = shell::timeOffice();
        // The policy is held in minutes but the window shows hours and minutes: 10 becomes 00:10,
        // 1440 becomes 24:00 and 300 becomes 05:00. Apart from the two values of 10 the numbers
        // differ, so a box filled from the wrong setting is noticed.
        t.gintPermisLateArr = 10;
        t.gintPermisEarlyDep = 10;
        t.gintMaxWrkDuration = 1440;
        t.gintTime = 240;
        t.gintHalf = 300;
        t.gintShort = 120;
        t.gstrIsHalfDay = "Y";
        // Lower case on purpose: the first test expects ISSHORT to be stored as a capital Y.
        t.gstrIsShort = "y";
        // With N here the card box accepts digits only, which the first test relies on when it
        // types 12a3.
        t.gstrSmart = "N";
        // Replaces the file dialog, which would otherwise wait for a user. The lambda reads
        // chosenFile when it is called, so a test can change the file between two clicks on
        // Browse.
        frmEmployee::setFileChooser(
            [this](QWidget*, const QString&, const QString&, const QString&) { return chosenFile; });
    }
    void TearDown() override
    {
        // The chooser is static and outlives the fixture, while its lambda holds this test's
        // pointer. It has to be cleared before the fixture is destroyed, or a later window could
        // call into a dead object.
        frmEmployee::setFileChooser(nullptr);
        MastersTest::TearDown();
    }

    // Opens the window from the employee list: Append, or Modify of a paycode.
    void open(const QString& paycode, std::function<void(frmEmployee*)> drive)
    {
        // The callback for the window is registered before the button is clicked, because the
        // click is what opens the window. Everything runs inside this call, which is why paycode
        // and drive can be captured by reference.
        browse(8, [&](masters::frmBrowse* b) {
            windows->onModal("frmEmployee", [&](QDialog* d) { drive(qobject_cast<frmEmployee*>(d)); });
            if (paycode.isEmpty()) {
                b->CmdAddnew->click();
                return;
            }
            // GrdBrowseText takes no row number and reads the current row, so the search moves the
            // selection down until column 1 matches or the rows run out.
            for (int r = 0; r < b->rowCount() && b->GrdBrowseText(1) != paycode; ++r)
                b->setCurrentRow(r);
            // If the paycode is not in the list, this leaves the lambda before Modify is clicked,
            // so another employee is not opened by mistake. It ends only the lambda; the test
            // itself carries on.
            ASSERT_EQ(b->GrdBrowseText(1), paycode);
            b->cmdModify->click();
        });
    }

    // Every column of the employee's three rows, as text (bytes in hex).
    QStringList rowsOf(const QString& paycode)
    {
        // One entry per column in the form table.column=value, so two snapshots can be compared as
        // lists and a difference names its column.
        QStringList values;
        for (const char* table : {"tblEmployee", "tblEmployeeShiftMaster", "tblPersonalFile"}) {
            const auto row = conn().queryRow(QString("SELECT * FROM %1 WHERE PAYCODE = ?").arg(table), {paycode});
            // A missing row still adds an entry, so a row lost or created by a save shows up in
            // the comparison.
            if (!row) {
                values << QString(table) + ": none";
                continue;
            }
            for (int i = 0; i < row->count(); ++i) {
                const QVariant v = row->value(i);
                // Hex keeps picture bytes comparable and printable, zero bytes included.
                values << QString(table) + "." + row->columnName(i).toLower() + "=" +
                              (v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex() : row->text(i));
            }
        }
        return values;
    }

    // Path the replaced file chooser returns; a test sets it before clicking Browse.
    QString chosenFile;
};

// Opens the window for a new employee, checks the defaults, enters the least needed for a save and
// then reads all three tables back. The shift columns are never edited, so they prove that the
// policy values survive the way from minutes to box text and back.
TEST_F(EmployeeWindow, ANewEmployeeTakesThePolicyDefaultsAndTheCardAsPaycode)
{
    open({}, [&](frmEmployee* w) {
        EXPECT_EQ(w->windowTitle(), "Employee Master");
        EXPECT_EQ(w->sstabEmployee->currentIndex(), 0);
        for (int tab = 2; tab <= 6; ++tab)
            EXPECT_FALSE(w->sstabEmployee->isTabVisible(tab)) << tab;
        EXPECT_FALSE(w->cboActive->isEnabled());
        // The objects are paired with their expected text so that a failure can name the box
        // through objectName().
        const std::vector<std::pair<QLineEdit*, QString>> times = {
            {w->txtPermisLatearrival, "00:10"}, {w->PermisEarlyDeparture, "00:10"}, {w->masMaxWork, "24:00"},
            {w->txtPresWrkDuration, "04:00"},   {w->txtMaxHlfAbsDur, "05:00"},      {w->txtShort, "02:00"}};
        for (const auto& [box, text] : times)
            EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
        EXPECT_EQ(w->txtCPFNo->text(), "MH/PUN/1") << "the first company's PF number";
        EXPECT_TRUE(w->optFourPunch->isChecked());
        EXPECT_EQ(w->CboFirstOffDay->currentText(), "SUNDAY");

        QTest::keyClicks(w->txtCardNo, "12a3");
        EXPECT_EQ(w->txtCardNo->text(), "123") << "only digits without smart cards";
        // Leaving the card box first copies the card to the paycode as typed, then pads the card
        // to eight digits. After one call the paycode is therefore 123 and the card 00000123.
        w->txtCardNo_LostFocus();
        EXPECT_EQ(w->txtPaycode->text(), "123");
        EXPECT_EQ(w->txtCardNo->text(), "00000123");
        // A second call copies the card again, now padded, so the paycode becomes 00000123. The
        // queries after the save look the employee up under that value.
        w->txtCardNo_LostFocus();
        EXPECT_EQ(w->txtPaycode->text(), "00000123");
        QTest::keyClicks(w->txtName, "ram kumar 2");
        // The digit is refused but the blank before it stays in the box. The stored name checked
        // below has no trailing blank, so the save trims it.
        EXPECT_EQ(w->txtName->text(), "RAM KUMAR ");
        w->DBCombGrade->setCurrentIndex(1);
        // The handler is called directly after the index is set, so the test does not depend on
        // whether a change made from code triggers it.
        w->DBCombGrade_Click();
        EXPECT_EQ(w->txtDesignation->text(), "MANAGER");
        w->cmdOK->click();
    });
    const auto row = conn().queryRow("SELECT * FROM tblEmployee WHERE PAYCODE = '00000123'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("PRESENTCARDNO"), "00000123");
    EXPECT_EQ(row->text("EMPNAME"), "RAM KUMAR");
    EXPECT_EQ(row->text("COMPANYCODE"), "C01");
    EXPECT_EQ(row->text("GradeCode"), "G02");
    EXPECT_EQ(row->text("VehicleNo"), "NULL");
    EXPECT_TRUE(row->isNull("EmpPicture"));
    const QDate today = QDate::currentDate();
    // An untouched joining date defaults to the first day of the current month: opened on the
    // 17th, the window still stores the 1st.
    EXPECT_EQ(row->date("DATEOFJOIN"), QDate(today.year(), today.month(), 1));
    const auto shift = conn().queryRow("SELECT * FROM tblEmployeeShiftMaster WHERE PAYCODE = '00000123'");
    ASSERT_TRUE(shift);
    // The policy's minutes come back unchanged.
    EXPECT_EQ(shift->integer("PERMISLATEARRIVAL"), 10);
    EXPECT_EQ(shift->integer("PERMISEARLYDEPRT"), 10);
    EXPECT_EQ(shift->integer("MAXDAYMIN"), 1440);
    EXPECT_EQ(shift->integer("TIME"), 240);
    EXPECT_EQ(shift->integer("HALF"), 300);
    EXPECT_EQ(shift->integer("SHORT"), 120);
    EXPECT_EQ(shift->text("ISHALFDAY"), "Y");
    EXPECT_EQ(shift->text("ISSHORT"), "Y");
    // These come from the option checked on opening, optFourPunch, and from a shift type nobody
    // changed.
    for (const auto& [column, value] : std::vector<std::pair<const char*, const char*>>{
             {"ISPUNCHALL", "Y"}, {"INONLY", "N"}, {"TWO", "N"}, {"ISOUTWORK", "N"}, {"SHIFTTYPE", "F"}})
        EXPECT_EQ(shift->text(column), value) << column;
    // The save also writes a personal row, although the test entered nothing for it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPersonalFile WHERE paycode = '00000123'").toInt(), 1);
    // Saving a new employee also moves the processing start date to the joining date. The English
    // locale fixes the month's short name whatever language the machine uses.
    EXPECT_EQ(shell::g().gstrProcessDateFrom,
              QLocale(QLocale::English).toString(QDate(today.year(), today.month(), 1), "dd/MMM/yyyy"));
}

// Fills the three rows with values that are easily damaged on the way through a form, saves
// without an edit and compares every column. A column the window fails to load, or writes back in
// another form, makes the snapshots differ.
TEST_F(EmployeeWindow, EveryStoredColumnComesBackUnchangedThroughLoadAndSave)
{
    // The three picture columns get different bytes, so a save that swapped or shared them would
    // be caught, and EMPPHOTO holds bytes that are no picture at all. Leading zeros in the card,
    // account and terminal values would be lost if they were treated as numbers.
    insert(
        "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, GUARDIANNAME, ACTIVE, EMPTYPE, COMPANYCODE, "
        "DEPARTMENTCODE, DivisionCode, GradeCode, CAT, DATEOFBIRTH, DATEOFJOIN, LEAVINGDATE, LEAVINGREASON, SEX, "
        "ISMARRIED, BLOODGROUP, QUALIFICATION, EXPERIENCE, DESIGNATION, ADDRESS1, PINCODE1, TELEPHONE1, E_MAIL1, "
        "BUS, ADDRESS2, PINCODE2, TELEPHONE2, VehicleNo, PFNO, PF_NO, ESINO, BankAcc, AUTHORISEDMACHINE, "
        "EmpPicture, EmpSignaturePicture, EMPPHOTO) VALUES ('E01', '00000001', 'RAM KUMAR', 'SHYAM LAL', 'N', 'P', "
        "'C01', 'D01', 'S01', 'G01', 'K01', ?, ?, ?, 'RESIGNED', 'F', 'N', 'O+', 'B.COM', '5 YEARS', 'CLERK', "
        "'12 MG ROAD', '411001', '020-5551234', 'ram@example.com', 'R7', 'HOSTEL 4', '411002', '020-5559999', "
        "'MH12AB1234', 'MH/PUN/1234', '77', 'ESI123', '000123456789', '01,02,05', ?, ?, ?)",
        {QDate(1990, 5, 17), QDate(2020, 4, 1), QDate(2026, 3, 15), kGif, kGif + "sig", QByteArray("photo")});
    // There is no column list, so the values must match the table's columns in number and order; a
    // change to the schema needs a change here. The text 012.50 checks that its leading and
    // trailing zeros survive.
    insert(
        "INSERT INTO tblEmployeeShiftMaster VALUES ('E01', '00000001', 'GEN', 'R', 'GEN,NIT', 3, 'NIT', 'O', 'Y', "
        "'N', '24', 7, 'Y', 'Y', '012.50', 'SUN', 'H', 'NIT', 'MON', 15, 20, 'Y', 'N', 600, 'Y', 'GEN,NIT', 240, "
        "120, 300, 'Y', 'Y', 'N')");
    // Also in table order. Several relations and the religion have no entry of their own in the
    // window's lists, which tests that their wording is kept.
    insert(
        "INSERT INTO tblPersonalFile VALUES ('E01', 1960, 'Father', 'SITA', 1965, 'Mother-in-Law', 'RADHA', 1992, "
        "'Wife', 'Zoroastrian', 'PUNE', 'ITI', 25000, 'RADHA', 1992, '12 MG ROAD', 'Wife', 'MOHAN', 'GITA', "
        "'Father', 'Mother', 'ANU', 'PUNE', 2015, 'Grandson', 'RAM', 'RADHA', 'Father', 'Mother', 'ANU', '', '', "
        "2015, 0, 0, 'Mother', '', '', 'LIC', 'INDIAN', 'GEN', 'WEST', 'HINDI', 'ESI PUNE', 60, 40, 'N', "
        "'ABCDE1234F', '', ?, ?, 'VOT1', '', ?, ?, 'Y', 'Y', 'N', 'Y', 'N')",
        {QDate(2015, 1, 10), QDate(2016, 2, 11), QDate(2017, 3, 12), QDate(2027, 3, 11)});
    // Taken from the database and not from the literals above, so column defaults and type
    // conversions are part of what must stay the same.
    const QStringList before = rowsOf("E01");
    open("E01", [&](frmEmployee* w) {
        EXPECT_TRUE(w->txtLeavingDate->isVisible() || !w->isVisible());
        EXPECT_EQ(w->txtLeavingDate->text(), "15/03/2026");
        // The list entry ends in a blank that the stored value lacks, so the save must drop it
        // again for the snapshots to match.
        EXPECT_EQ(w->cboBlood->currentText(), "O+ ");
        // The label keeps a comma after every code, while the column holds GEN,NIT without the
        // last one; load adds it and save removes it.
        EXPECT_EQ(w->lblShiftPattern->text(), "GEN,NIT,");
        EXPECT_TRUE(w->optSinglePunchOnly->isChecked());
        EXPECT_TRUE(w->Option2->isChecked()) << "O is Overwrite";
        EXPECT_EQ(w->cmbnomrel[1]->currentText(), "Others");
        EXPECT_EQ(w->Text1[4]->text(), "Grandson");
        // Zoroastrian is shown as Others, yet the final comparison demands the original word, so
        // the save must not write the list text in its place.
        EXPECT_EQ(w->cmbreligion->currentText(), "Others");
        EXPECT_EQ(w->lstSelectedMachine->count(), 3) << "the stored terminals without a terminal table";
        // The paycode is the key of all three rows, and an existing employee's cannot be edited
        // here.
        EXPECT_FALSE(w->txtPaycode->isEnabled());
        w->cmdOK->click();
    });
    // Joined into text with one column per line, a mismatch is reported by the test library as a
    // line-by-line difference.
    EXPECT_EQ(rowsOf("E01").join('\n').toStdString(), before.join('\n').toStdString());
}

// Every list shows a code with its name; the code read back must be the
// whole code however short, or an employee of company "9" is saved as "9 A"
// and drops out of his head's login and his department's reports.
TEST_F(EmployeeWindow, CodesOfOneToThreeCharactersAreSavedWhole)
{
    struct Case {
        QString company, department, section, grade, category;
    };
    // One round for each code length, with all five masters using codes of the same length.
    const Case cases[] = {
        {"9", "7", "S", "G", "K"},
        {"C2", "D2", "S2", "G2", "K2"},
        {"C03", "D03", "S03", "G03", "K03"},
    };
    // Terminal ids are typed as one or two digits.
    insert("INSERT INTO tblmachine (ID_NO, LOCATION) VALUES ('5', 'GATE'), ('12', 'CANTEEN'), ('3', 'STORE')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company.toStdString());
        // Clears the previous round and the rows from SetUp, which leaves each of the five lists
        // with a single code. tblShiftMaster is kept because the employee inserted below still
        // uses GEN.
        for (const char* table : {"tblEmployee", "tblEmployeeShiftMaster", "tblCompany", "tblDepartment", "tblDivision",
                                  "tblGrade", "tblCatagory"})
            conn().execute(QString("DELETE FROM %1").arg(table));
        // Each name starts with a letter, so a code cut at three characters
        // picks up a blank and that letter.
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES (?, 'ACME')", {c.company});
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES (?, 'DYEING')",
                       {c.department});
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES (?, 'NORTH')", {c.section});
        conn().execute("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES (?, 'CLERK')", {c.grade});
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES (?, 'STAFF')", {c.category});
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, DivisionCode, "
            "GradeCode, CAT, ACTIVE, AUTHORISEDMACHINE) VALUES ('E01', '00000001', 'ONE', ?, ?, ?, ?, ?, 'Y', '5,12')",
            {c.company, c.department, c.section, c.grade, c.category});
        conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT, SHIFTTYPE) VALUES ('E01', 'GEN', 'F')");
        open("E01", [&](frmEmployee* w) {
            // The grade's name is offered as the designation.
            w->DBCombGrade_Click();
            EXPECT_EQ(w->txtDesignation->text(), "CLERK");
            w->cmdOK->click();
        });
        // No WHERE is needed, since the round holds a single employee.
        const auto row = conn().queryRow(
            "SELECT COMPANYCODE, DEPARTMENTCODE, DivisionCode, GradeCode, CAT, AUTHORISEDMACHINE FROM tblEmployee");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(0), c.company);
        EXPECT_EQ(row->text(1), c.department);
        EXPECT_EQ(row->text(2), c.section);
        EXPECT_EQ(row->text(3), c.grade);
        EXPECT_EQ(row->text(4), c.category);
        EXPECT_EQ(row->text(5), "5,12");
    }
}

// Follows one picture through choosing, saving, reloading and removing. The order of the openings
// matters: E02 is opened straight after E01 got a photo, so any picture left over from the earlier
// window would appear there.
TEST_F(EmployeeWindow, PicturesAreStoredByteForByteRemovedAndNeverCarriedOver)
{
    const QString gif = folder() + "/photo.gif";
    const QString text = folder() + "/notes.txt";
    QFile f(gif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // kGif is built with an explicit length of 43, so its zero bytes are written too. Built from
    // the bare literal it would stop after seven bytes, at the first zero.
    f.write(kGif);
    f.close();
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a picture");
    t.close();
    insert(
        "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, DivisionCode, "
        "GradeCode, CAT, ACTIVE) VALUES ('E01', '00000001', 'ONE', 'C01', 'D01', 'S01', 'G01', 'K01', 'Y'), "
        "('E02', '00000002', 'TWO', 'C01', 'D01', 'S01', 'G01', 'K01', 'Y')");
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SECONDOFFDAY) VALUES ('E01', 'NON'), ('E02', 'NON')");

    open("E01", [&](frmEmployee* w) {
        chosenFile = text;
        // The message must be expected before the click that raises it. The refused file comes
        // first, to show that a refusal does not prevent choosing a good picture in the same
        // window.
        messages->expect({"The file " + text + " cannot be shown as a picture.", false, ui::Answer::Ok,
                          ui::kPayrollTitle, ui::Icon::Information});
        w->cmdBrowse->click();
        chosenFile = gif;
        w->cmdBrowse->click();
        EXPECT_FALSE(w->picEmployeePhoto->pixmap().isNull());
        w->cmdOK->click();
    });
    // Comparing bytes and not images proves that the file is stored as it was read; decoding and
    // encoding it again could give the same pixel with other bytes.
    EXPECT_EQ(conn().queryRow("SELECT EmpPicture FROM tblEmployee WHERE PAYCODE = 'E01'")->value(0).toByteArray(),
              kGif);

    open("E02", [&](frmEmployee* w) {
        EXPECT_TRUE(w->picEmployeePhoto->pixmap().isNull()) << "the last employee's photo is not carried over";
        w->cmdOK->click();
    });
    // The column must be NULL, so a save without a picture stores no empty value.
    EXPECT_TRUE(conn().queryRow("SELECT EmpPicture FROM tblEmployee WHERE PAYCODE = 'E02'")->isNull("EmpPicture"));

    open("E01", [&](frmEmployee* w) {
        EXPECT_FALSE(w->picEmployeePhoto->pixmap().isNull()) << "shown from the stored bytes";
        w->cmdOK->click();
    });
    EXPECT_EQ(conn().queryRow("SELECT EmpPicture FROM tblEmployee WHERE PAYCODE = 'E01'")->value(0).toByteArray(), kGif)
        << "untouched keeps";
    // Removal takes effect with the save, and the column goes back to NULL.
    open("E01", [&](frmEmployee* w) {
        w->cmdRemovePhoto->click();
        w->cmdOK->click();
    });
    EXPECT_TRUE(conn().queryRow("SELECT EmpPicture FROM tblEmployee WHERE PAYCODE = 'E01'")->isNull("EmpPicture"));
}

// Checks the shift pattern, the two weekly offs and the weeks of the second off. Each step starts
// from the state the one before it left, so their order cannot be changed freely.
TEST_F(EmployeeWindow, PatternWeeksAndWeeklyOffsFollowTheirHandlers)
{
    // The policy tabs are hidden, so their controls cannot be clicked; their
    // handlers run as the window's own code runs them.
    open({}, [&](frmEmployee* w) {
        w->cboShiftType->setCurrentText("Rotational");
        w->cboShiftType_Click();
        // Each code adds four characters: GEN, NIT and ROT bring the label to 4, 8 and 12, and the
        // fourth addition leaves it unchanged.
        for (const char* shift : {"GEN", "NIT", "ROT", "GEN"}) {
            w->CboShiftPattern->setCurrentText(shift);
            w->cmdAddPattern_Click();
        }
        EXPECT_EQ(w->lblShiftPattern->text(), "GEN,NIT,ROT,") << "full at 12 characters";
        // Removing the middle code takes its comma along, so GEN and ROT stay separated by one
        // comma.
        w->cboSPat->setCurrentText("NIT");
        w->cmdDelPattern_Click();
        EXPECT_EQ(w->lblShiftPattern->text(), "GEN,ROT,");

        // A new employee's first off is SUNDAY, so choosing the same day here is a clash.
        w->CboSecondOffDay->setCurrentText("SUNDAY");
        messages->expect({"First Weekly Off and Second Weekly Off may not be same", false, ui::Answer::Ok,
                          ui::kPayrollTitle, ui::Icon::Information});
        w->CboSecondOffDay_Click();
        EXPECT_EQ(w->CboSecondOffDay->currentText(), "NONE");
        // A valid second off also relabels the week boxes. Index 1 stands for the second week,
        // hence the II.
        w->CboSecondOffDay->setCurrentText("SATURDAY");
        w->CboSecondOffDay_Click();
        EXPECT_EQ(w->chkWeekDays[1]->text(), "II - SATURDAY");
        const auto tickWeek = [w](int i) {
            // toggle() changes the box without emitting clicked, so the handler has to be called
            // as well.
            w->chkWeekDays[i]->toggle();
            w->chkWeekDays_Click(i);
        };
        // The text lists the ticked weeks as digits, each one more than its index: indexes 1 and 3
        // give 24, and unticking index 1 leaves 4.
        tickWeek(1);
        tickWeek(3);
        EXPECT_EQ(w->txtWeekdays->text(), "24");
        tickWeek(1);
        EXPECT_EQ(w->txtWeekdays->text(), "4");
        // The same clash from the other side, as the second off is still SATURDAY. The box changed
        // last is the one reset to NONE, so the earlier choice stands.
        w->CboFirstOffDay->setCurrentText("SATURDAY");
        messages->expect("First Weekly Off and Second Weekly Off may not be same");
        w->CboFirstOffDay_Click();
        EXPECT_EQ(w->CboFirstOffDay->currentText(), "NONE");
        w->reject();
    });
}

// One save is refused by the window's own check and one by the database. Neither may close the
// window, lose what was typed or leave part of an employee behind.
TEST_F(EmployeeWindow, ARefusedOrFailedSaveKeepsTheWindowAndItsEntry)
{
    // Only the personal row's insert is refused, so the save gets past the window's checks and
    // fails while writing.
    test::refuseWrites(conn(), "tblPersonalFile", "INSERT");
    open({}, [&](frmEmployee* w) {
        messages->expect({"Invalid Card Number", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->cmdOK->click();
        QTest::keyClicks(w->txtCardNo, "7");
        w->txtCardNo_LostFocus();
        QTest::keyClicks(w->txtName, "SITA");
        messages->expect({"refused by the test", true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->cmdOK->click();
        // A dialog's result is Rejected until it is accepted, so this shows that the failed save
        // did not accept it.
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_EQ(w->txtName->text(), "SITA");
        w->reject();
    });
    // The employee row must be absent even though its own table refused nothing: the three tables
    // are saved together or not at all.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee").toInt(), 0);
}

// Covers the clash check made by the save itself, for a card that never went through the
// lost-focus handler. Two employees share the card, one working and one who left, so the check has
// to tell them apart.
TEST_F(EmployeeWindow, TheSaveChecksACardTypedWithoutLeavingItsBox)
{
    // E01 holds card 00000005 and works; E02 held it before and left.
    insert(
        "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, DivisionCode, "
        "GradeCode, CAT, ACTIVE, DATEOFJOIN, LEAVINGDATE) VALUES ('E01', '00000005', 'ONE', 'C01', 'D01', 'S01', "
        "'G01', 'K01', 'Y', ?, NULL), ('E02', '00000005', 'TWO', 'C01', 'D01', 'S01', 'G01', 'K01', 'N', ?, ?)",
        {QDate(2025, 7, 1), QDate(2020, 1, 1), QDate(2025, 6, 30)});
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SECONDOFFDAY) VALUES ('E01', 'NON'), ('E02', 'NON')");
    open({}, [&](frmEmployee* w) {
        w->txtPaycode->setText("E09");
        // setText runs no lost-focus handler, so the box still holds a plain 5 when OK is clicked.
        // The save must bring it to 00000005 before comparing, or it would miss the clash.
        w->txtCardNo->setText("5");
        QTest::keyClicks(w->txtName, "NEW");
        // The message names ONE, who works and holds the card, and not TWO, who has left.
        messages->expect(
            {"Employee Code Alredy Exist for ONE", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->cmdOK->click();
        EXPECT_EQ(w->txtCardNo->text(), "") << "a new employee's card box is emptied";
        EXPECT_EQ(w->result(), QDialog::Rejected) << "still open";
        w->reject();
    });
    EXPECT_FALSE(conn().queryRow("SELECT PAYCODE FROM tblEmployee WHERE PAYCODE = 'E09'"));
    // The one who left keeps his own card through a save.
    open("E02", [&](frmEmployee* w) {
        w->txtLeavingReason->setText("RETIRED");
        w->cmdOK->click();
    });
    EXPECT_EQ(scalar("SELECT LEAVINGREASON FROM tblEmployee WHERE PAYCODE = 'E02'").toString(), "RETIRED");
}

// Types each character as a keyboard layout sends it: one key event carrying
// the character (QTest's own typing knows Latin-1 only).
void typeKeys(QWidget* box, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units, and both must travel in one
        // event; sent singly, each would be half a character.
        const qsizetype units = text.at(i).isHighSurrogate() ? 2 : 1;
        const QString key = text.mid(i, units);
        // The loop adds one more itself: for a pair at index 3, i becomes 4 here and 5 at the next
        // turn.
        i += units - 1;
        // With an unknown key code the box can only go by the event's text, which is what these
        // tests are about.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        // sendEvent delivers at once and does not take ownership, so events on the stack are fine.
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
}

// Types each name into both name boxes, then compares the box and the two stored columns with the
// expected text. The first employee is opened again at the end, because loading a name must not
// alter it either.
TEST_F(EmployeeWindow, NamesAreStoredAsTyped)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Latin letters are upper-cased; Devanagari, Tamil, Greek and Cyrillic
    // keep their letters, and every vowel sign and virama stays with them;
    // apostrophes and combining accents stay; digits, hyphens and a mark with
    // no letter before it are dropped.
    const Case cases[] = {
        {"Priya प्रिया D'Souza", "PRIYA प्रिया D'SOUZA"},
        {"முருகன்", "முருகன்"},
        {"Jose\u0301 Zo\u00eb o\u2019neil", "JOSE\u0301 ZO\u00cb O\u2019NEIL"},  // a combining and a typographic mark
        {"Ελένη Ольга", "Ελένη Ольга"},
        {"\u094dराम \u093f s.k. roy-2", "राम  S.K. ROY"},  // a virama and a vowel sign with no letter before them
    };
    // Rows pile up over the cases, so each employee needs a card of its own: 1 becomes 00000001, 2
    // becomes 00000002.
    int card = 0;
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed), stored = QString::fromUtf8(c.stored);
        SCOPED_TRACE(c.typed);
        const QString number = QString::number(++card);
        open({}, [&](frmEmployee* w) {
            QTest::keyClicks(w->txtCardNo, number);
            w->txtCardNo_LostFocus();
            typeKeys(w->txtName, typed);
            typeKeys(w->txtGuardianName, typed);
            // Checked before the save, so a failure tells whether typing or storing changed the
            // name. In the last case the dropped vowel sign stood between two blanks, and both of
            // them remain.
            EXPECT_EQ(w->txtName->text(), stored);
            w->cmdOK->click();
        });
        const auto row = conn().queryRow("SELECT EMPNAME, GUARDIANNAME FROM tblEmployee WHERE PRESENTCARDNO = ?",
                                         {number.rightJustified(8, '0')});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("EMPNAME"), stored);
        EXPECT_EQ(row->text("GUARDIANNAME"), stored);
    }
    // Loaded and saved again, a name keeps every mark and apostrophe.
    const QString paycode = scalar("SELECT PAYCODE FROM tblEmployee WHERE PRESENTCARDNO = '00000001'").toString();
    open(paycode, [&](frmEmployee* w) {
        EXPECT_EQ(w->txtName->text(), QString::fromUtf8(cases[0].stored));
        w->cmdOK->click();
    });
    EXPECT_EQ(scalar("SELECT EMPNAME FROM tblEmployee WHERE PAYCODE = ?", {paycode}).toString(),
              QString::fromUtf8(cases[0].stored));
}

// A stored pattern may change only through an edit of the pattern. Each case starts from GEN,NIT,
// applies one edit, saves and compares the column.
TEST_F(EmployeeWindow, AStoredRotationIsKeptUntilItsLastCodeIsRemoved)
{
    struct Case {
        const char* type;  // stored shift type
        std::function<void(frmEmployee*)> edit;
        QVariant pattern;  // stored afterwards
    };
    // An edit that has nothing to do with shifts; it shows whether an ordinary save keeps the
    // pattern for each shift type.
    const auto rename = [](frmEmployee* w) {
        w->txtName->clear();
        QTest::keyClicks(w->txtName, "RENAMED");
    };
    // Builds an edit that removes the given codes in turn. The returned lambda copies the list,
    // because the parameter is gone by the time the edit runs.
    const auto removeCodes = [](QStringList codes) {
        return [codes](frmEmployee* w) {
            for (const QString& code : codes) {
                w->cboSPat->setCurrentText(code);
                w->cmdDelPattern_Click();
            }
        };
    };
    const Case cases[] = {
        {"F", rename, "GEN,NIT"},  // a Fixed employee shows no pattern, yet keeps his
        {"I", rename, "GEN,NIT"},
        {"R", rename, "GEN,NIT"},
        {"R", removeCodes({"NIT"}), "GEN"},
        {"R", removeCodes({"GEN", "NIT"}), ""},  // the operator removed the last code
        {"R",
         [&](frmEmployee* w) {
             removeCodes({"GEN", "NIT"})(w);
             w->CboShiftPattern->setCurrentText("ROT");
             w->cmdAddPattern_Click();
         },
         "ROT"},
        {"F",
         [](frmEmployee* w) {
             // Switching a Fixed employee to Rotational starts an empty pattern: adding NIT must
             // store NIT alone and not extend the hidden GEN,NIT.
             w->cboShiftType->setCurrentText("Rotational");
             w->cboShiftType_Click();
             w->CboShiftPattern->setCurrentText("NIT");
             w->cmdAddPattern_Click();
         },
         "NIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " -> " + c.pattern.toString().toStdString());
        // Every case reuses E01, so the row saved by the previous one has to go first.
        conn().execute("DELETE FROM tblEmployee");
        conn().execute("DELETE FROM tblEmployeeShiftMaster");
        insert(
            "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, DivisionCode, "
            "GradeCode, CAT, ACTIVE) VALUES ('E01', '00000001', 'ONE', 'C01', 'D01', 'S01', 'G01', 'K01', 'Y')");
        insert(
            "INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT, SHIFTTYPE, SHIFTPATTERN, SECONDOFFDAY) VALUES "
            "('E01', 'GEN', ?, 'GEN,NIT', 'NON')",
            {c.type});
        open("E01", [&](frmEmployee* w) {
            c.edit(w);
            w->cmdOK->click();
        });
        // Both sides are compared as text, so the case that removes the last code accepts an empty
        // value or NULL.
        EXPECT_EQ(scalar("SELECT SHIFTPATTERN FROM tblEmployeeShiftMaster WHERE PAYCODE = 'E01'").toString(),
                  c.pattern.toString());
    }
}

// The login is limited to C02 and D02. Of the two companies and two departments from SetUp one
// each may remain, while both grades stay listed.
TEST_F(EmployeeWindow, AHeadOfDepartmentListsOnlyHisCompaniesAndDepartments)
{
    loginAs("H", "C02", "D02");
    open({}, [&](frmEmployee* w) {
        EXPECT_EQ(w->CboCompany->count(), 1);
        EXPECT_EQ(w->CboCompany->currentText(), "C02 - BETA");
        EXPECT_EQ(w->DBCombDept->count(), 1);
        EXPECT_EQ(w->DBCombGrade->count(), 2) << "grades are not filtered";
        w->reject();
    });
}

// What the window opens with cannot be read: a list's table, or a new
// employee's company PF number, taken away by another workstation. One box
// says why, and no window opens whose short list or empty box would save
// another code, or none, over what is stored; once the table is back the
// window opens.
struct OpeningCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    const char* away;  // what the other workstation renames, and back
    const char* back;
    const char* said;  // in the box, whatever its case
    // The PF number case renames just one column of tblCompany, so the company list can still be
    // read and the failure comes from the new employee's default alone.
    bool append;       // a new employee, else E01 modified
};

// Without this the test library would print the parameter as raw bytes. It is found by argument
// lookup, so it must stay in the same namespace as OpeningCase.
void PrintTo(const OpeningCase& c, std::ostream* os)
{
    *os << c.label;
}

// Adds the parameter to the fixture, so these cases share its SetUp, its helpers and the masters
// they take away.
class EmployeeWindowOpening : public EmployeeWindow, public ::testing::WithParamInterface<OpeningCase> {};

// Presses the same button twice from one open list: first while something is missing, then after
// it is back. The first press must give a message and no window, the second a window and no
// further message.
TEST_P(EmployeeWindowOpening, WhatCannotBeReadIsSaidOnceAndOpensNoWindow)
{
    const OpeningCase& c = GetParam();
    // E01 uses the second company, department and grade. If a short or broken list were saved,
    // falling back to the first entry would change the row and show in the final comparison.
    insert(
        "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, ACTIVE, COMPANYCODE, DEPARTMENTCODE, "
        "DivisionCode, GradeCode, CAT) VALUES ('E01', '00000001', 'RAM KUMAR', 'Y', 'C02', 'D02', 'S01', 'G02', "
        "'K01')");
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, CARDNO, SHIFT) VALUES ('E01', '00000001', 'GEN')");
    const QStringList before = rowsOf("E01");
    // A connection of its own with the same settings, so the change comes from outside the session
    // the window uses.
    db::Connection other("second workstation");
    other.open(conn().settings());
    // E01 is selected even when a new employee is added; only the button clicked differs between
    // the two kinds of case.
    const auto press = [&](masters::frmBrowse* b) {
        for (int r = 0; r < b->rowCount() && b->GrdBrowseText(1) != "E01"; ++r)
            b->setCurrentRow(r);
        (c.append ? b->CmdAddnew : b->cmdModify)->click();
    };
    browse(8, [&](masters::frmBrowse* b) {
        other.execute(QString::fromLatin1(c.away));
        // The wording is left open here; the text actually shown is read back below and compared
        // without regard to case.
        messages->expectContaining(QString());
        press(b);
        // Undone before anything is asserted, because a failing ASSERT leaves the lambda and would
        // otherwise keep the table or column away.
        other.execute(QString::fromLatin1(c.back));
        messages->verify();
        // Guards the call to back() that follows, which is not allowed on an empty list.
        ASSERT_FALSE(messages->shown().empty());
        const QString text = messages->shown().back().text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.said), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_EQ(std::count(windows->shownNames().begin(), windows->shownNames().end(), "frmEmployee"), 0);

        // If no window opened, the callback would simply not run and nothing would fail; the flag
        // turns that into a failure.
        bool opened = false;
        windows->onModal("frmEmployee", [&](QDialog* d) {
            opened = true;
            d->close();
        });
        press(b);
        EXPECT_TRUE(opened);
    });
    // Checks the messages again after the second press, which was given no expected message.
    messages->verify();
    EXPECT_EQ(rowsOf("E01"), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ListsAndDefaults, EmployeeWindowOpening,
    ::testing::Values(
        OpeningCase{"Companies", "ALTER TABLE tblCompany RENAME TO tblCompany_away",
                    "ALTER TABLE tblCompany_away RENAME TO tblCompany", "tblCompany", false},
        OpeningCase{"Departments", "ALTER TABLE tblDepartment RENAME TO tblDepartment_away",
                    "ALTER TABLE tblDepartment_away RENAME TO tblDepartment", "tblDepartment", false},
        OpeningCase{"Categories", "ALTER TABLE tblCatagory RENAME TO tblCatagory_away",
                    "ALTER TABLE tblCatagory_away RENAME TO tblCatagory", "tblCatagory", false},
        OpeningCase{"Sections", "ALTER TABLE tblDivision RENAME TO tblDivision_away",
                    "ALTER TABLE tblDivision_away RENAME TO tblDivision", "tblDivision", true},
        OpeningCase{"Grades", "ALTER TABLE tblGrade RENAME TO tblGrade_away",
                    "ALTER TABLE tblGrade_away RENAME TO tblGrade", "tblGrade", false},
        OpeningCase{"CompanyPfNumber", "ALTER TABLE tblCompany RENAME COLUMN PFNO TO PFNO_away",
                    "ALTER TABLE tblCompany RENAME COLUMN PFNO_away TO PFNO", "PFNO", true}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.label); });
// clang-format on

}  // namespace
