// The copy of the organisation's codes, shifts and employees from the
// attendance product's database.
#include "masters/copy_masters.h"
#include "masters/attendance_source.h"
#include "masters/masters_fixture.h"
#include "shell/frm_login.h"
#include "shell/passwords.h"
#include "shell/time_office_state.h"
#include "support/attendance_fixture.h"
#include "support/db_faults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Works with two databases: conn() is the payroll being written and source->conn() the attendance
// database being read. Tests fill either side, run the copy and compare the two, and use the
// counter to see whether the shifts were loaded again afterwards.
class CopyMasters : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // Returning here leaves source null, which TearDown copes with.
        if (IsSkipped())
            return;
        source = std::make_unique<test::AttendanceDatabase>(folder());
        // Replaces the shell's loaders: the first just counts its calls and the second does
        // nothing. A copy that succeeds must raise the count to 1, a failed one must leave it at
        // 0.
        shell::setTimeOfficeLoaders([this] { ++shiftLoads; }, [] {});
    }
    void TearDown() override
    {
        // The attendance database was made in the base fixture's folder, so it is released before
        // the base tears down. After a skipped test the pointer is null and the reset does
        // nothing.
        source.reset();
        MastersTest::TearDown();
    }

    // Called by the tests that need rows, not by SetUp, so a test can also run against a source
    // without them. Some rows leave columns unset, such as PFNO for C02 and STARTTIME for NIT, so
    // the copy meets missing values as well as filled ones.
    void fillSource()
    {
        auto& s = *source;
        s.insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "ACME"}, {"PFNO", "PF/1"}});
        s.insert("tblCompany", {{"COMPANYCODE", "C02"}, {"COMPANYNAME", "BETA"}});
        s.insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "STORES"}, {"SendMail", "Y"}});
        s.insert("tblDivision", {{"DivisionCode", "S01"}, {"DivisionNAME", "NORTH"}});
        s.insert("tblGrade", {{"GradeCode", "G01"}, {"GradeNAME", "CLERK"}});
        s.insert("tblCatagory", {{"CAT", "K01"}, {"CATAGORYNAME", "STAFF"}});
        s.insert("tblShiftMaster",
                 {{"Shift", "GEN"}, {"STARTTIME", QDateTime(QDate(1900, 1, 1), QTime(9, 0))}, {"SHIFTDURATION", 480}});
        s.insert("tblShiftMaster", {{"Shift", "NIT"}, {"SHIFTDURATION", 420}});
        for (const QString& paycode : QStringList{"E01", "E02"}) {
            s.insert("tblEmployee", {{"PAYCODE", paycode},
                                     {"EMPNAME", "NAME " + paycode},
                                     {"ACTIVE", "Y"},
                                     {"COMPANYCODE", "C01"},
                                     {"DateOFJOIN", QDate(2024, 4, 1)},
                                     {"EmpPicture", photo}});
            s.insert("tblEmployeeShiftMaster", {{"PAYCODE", paycode}, {"SHIFT", "GEN"}, {"MAXDAYMIN", 1440}});
        }
    }

    // Every column the source holds of every copied row, in key order.
    QStringList rowsOf(db::Connection& c, const masters::CopiedTable& t)
    {
        // The columns come from the source even when the rows are read from the payroll. Columns
        // that just the payroll has stay out of the comparison, and both lists have the same
        // layout.
        const QStringList columns = masters::sourceColumns(source->conn(), t);
        QStringList rows;
        // Without the ordering by key, the same rows could come back in a different order from the
        // two databases and fail the comparison.
        for (const db::Row& r : c.query("SELECT " + columns.join(", ") + " FROM " + t.name + " ORDER BY " + t.key)) {
            QStringList values;
            // Binary values are compared as hex, two digits a byte, so the 3015-byte picture
            // becomes 6030 characters and a single changed byte shows. Turning it into text could
            // hide a difference.
            for (int i = 0; i < r.count(); ++i)
                values << (r.value(i).typeId() == QMetaType::QByteArray ? r.value(i).toByteArray().toHex() : r.text(i));
            rows << values.join("|");
        }
        return rows;
    }

    std::unique_ptr<test::AttendanceDatabase> source;
    // Starts at 0 in each test, because the framework builds a new fixture object for each one.
    int shiftLoads = 0;
    // The length of 15 is given because the data holds zero bytes: without it QByteArray would
    // stop at the first one, after 7 bytes. It counts the 14 bytes written plus the literal's
    // closing zero. The 3000 bytes added bring the picture to 3015.
    const QByteArray photo = QByteArray("GIF89a\x01\x00\x01\x00\x00\xff\x00,", 15) + QByteArray(3000, '\x7f');
};

TEST_F(CopyMasters, PayrollTablesBecomeTheSourcesAndKeepTheirOwnColumns)
{
    fillSource();
    // The lower-case c01 must be taken as the source's C01, so its row is updated and keeps the
    // payroll's own columns instead of being removed and added afresh. C09 is not in the source
    // and must go.
    insert(
        "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME, ESINO, DefaultCompany, EmployerName, ESILocalOffice) "
        "VALUES ('c01', 'OLD NAME', 'ESI/77', 'Y', 'R. SHARMA', 'OKHLA'), ('C09', 'PAYROLL ONLY', '', 'N', '', '')");
    // With E01 and E02 in the source, one table sees all three outcomes: E01 is written over, E02
    // is added and E99 is removed.
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E01', 'OLD'), ('E99', 'PAYROLL ONLY')");
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES ('E99', 'NIT')");

    ASSERT_TRUE(masters::CopyMastersFromAttendance());

    // Equal lists mean that no source row is missing and no payroll row is left over. They also
    // show that the key took the source's spelling, C01 in place of c01.
    for (const masters::CopiedTable& t : masters::copiedTables())
        EXPECT_EQ(rowsOf(conn(), t), rowsOf(source->conn(), t)) << t.name.toStdString();
    const auto c01 = conn().queryRow("SELECT * FROM tblCompany WHERE COMPANYCODE = 'C01'");
    ASSERT_TRUE(c01);
    EXPECT_EQ(c01->text("COMPANYNAME"), "ACME");
    EXPECT_EQ(c01->text("ESINO"), "ESI/77") << "what only the payroll keeps stays";
    EXPECT_EQ(c01->text("DefaultCompany"), "Y");
    EXPECT_EQ(c01->text("EmployerName"), "R. SHARMA");
    EXPECT_EQ(c01->text("ESILocalOffice"), "OKHLA");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee WHERE PAYCODE = 'E99'").toInt(), 0);
    // E02 did not exist in the payroll, so this checks the picture of an added row, byte for byte.
    EXPECT_EQ(conn().queryRow("SELECT EmpPicture FROM tblEmployee WHERE PAYCODE = 'E02'")->value(0).toByteArray(),
              photo);
    // Once for the whole copy, not once per table.
    EXPECT_EQ(shiftLoads, 1);
}

TEST_F(CopyMasters, ColumnsTheSourceLacksKeepTheirValueOrTakeTheirDefault)
{
    // The attendance product's shift master has no position: the payroll's
    // GEN keeps its NIGHT, the new NIT has none. An older source without a
    // grade's name: G01, held by both, keeps the payroll's name; G02, new,
    // has none. The shift duration, held by both, is the source's.
    fillSource();
    // Guards the premise: if the fixture's shift master gained this column, the position checks
    // below would no longer test a column the source lacks.
    ASSERT_FALSE(source->conn().columns("tblShiftMaster").contains("SHIFTPOSITION", Qt::CaseInsensitive));
    // Comes after fillSource, which still writes GradeNAME, and before G02, which is added without
    // a name.
    source->conn().execute("ALTER TABLE tblGrade DROP COLUMN GradeNAME");
    source->insert("tblGrade", {{"GradeCode", "G02"}});
    insert("INSERT INTO tblShiftMaster (Shift, SHIFTDURATION, SHIFTPOSITION) VALUES ('GEN', 300, 'NIGHT')");
    insert("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G01', 'SENIOR CLERK')");

    ASSERT_TRUE(masters::CopyMastersFromAttendance());

    // Runs the query anew at each call, so it must be used after the copy to see its result.
    const auto shift = [this](const char* code) {
        return conn().queryRow("SELECT SHIFTDURATION, SHIFTPOSITION FROM tblShiftMaster WHERE Shift = ?", {code});
    };
    // Both rows are read through without further checks below, so the test stops here if either is
    // missing.
    ASSERT_TRUE(shift("GEN") && shift("NIT"));
    EXPECT_EQ(shift("GEN")->number("SHIFTDURATION"), 480);
    EXPECT_EQ(shift("GEN")->text("SHIFTPOSITION"), "NIGHT");
    EXPECT_EQ(shift("NIT")->number("SHIFTDURATION"), 420);
    EXPECT_TRUE(shift("NIT")->isNull("SHIFTPOSITION"));
    EXPECT_EQ(scalar("SELECT GradeNAME FROM tblGrade WHERE GradeCode = 'G01'").toString(), "SENIOR CLERK");
    EXPECT_TRUE(conn().queryRow("SELECT GradeNAME FROM tblGrade WHERE GradeCode = 'G02'")->isNull("GradeNAME"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee").toInt(), 2) << "the tables after them are copied too";
    EXPECT_EQ(shiftLoads, 1);
}

TEST_F(CopyMasters, AMissingSourceTableChangesNothingAndSaysSo)
{
    fillSource();
    // Grades are one table among several, so the failure has to undo or prevent the writes to the
    // others as well.
    source->conn().execute("DROP TABLE tblGrade");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D09', 'PAYROLL ONLY')");
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E99', 'PAYROLL ONLY')");
    messages->expect({masters::kCopyFailedText, true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});

    EXPECT_FALSE(masters::CopyMastersFromAttendance());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblDepartment").toInt(), 1) << "departments come before grades";
    // The source has two companies and the payroll had none, so a company write that stayed would
    // show here.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblCompany").toInt(), 0);
    EXPECT_EQ(scalar("SELECT EMPNAME FROM tblEmployee").toString(), "PAYROLL ONLY");
    EXPECT_EQ(shiftLoads, 0);
}

TEST_F(CopyMasters, ImportMasterWithoutAnAttendanceDatabaseChangesNothing)
{
    source->drop();
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E99', 'PAYROLL ONLY')");
    messages->expect({masters::kCopyFailedText, true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    // Starts the copy by its window name through the shell. The true result does not mean the copy
    // worked: it is expected here together with the failure message.
    ASSERT_TRUE(shell::openWindow("CopyMastersFromAttendance"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee").toInt(), 1);
}

TEST_F(CopyMasters, OnlyAGoodLoginCopies)
{
    fillSource();
    // The password column holds the hash, so the plain "pw" typed later has to be hashed the same
    // way to match.
    insert("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES ('CLERK', ?, 'A')", {shell::hashPassword("pw")});
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E99', 'PAYROLL ONLY')");
    // Fills in the login window for the payroll test database and clicks OK; the password is the
    // one thing that varies between the two calls.
    auto login = [this](const QString& password) {
        auto* w = new shell::frmLogin;
        w->show();
        const db::Settings s = test::testServerSettings(QString());
        // The port is added only when one is set: host db with port 5432 gives db:5432, and a port
        // of 0 gives just db.
        w->txtServer->setText(s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host);
        w->txtserverName->setText(s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
        w->txtuserId->setText(s.user);
        w->txtDataBase->setText(databaseName());
        QTest::keyClicks(w->txtUser, "CLERK");
        QTest::keyClicks(w->txtPassword, password);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    };
    messages->expect("User Name or Password is incorrect . ");
    login("wrong");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee").toInt(), 1) << "a refused login copies nothing";

    login("pw");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee WHERE PAYCODE IN ('E01', 'E02')").toInt(), 2);
    // E99 is not in the source, so its removal shows that the login ran the full copy and did not
    // merely add employees.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployee WHERE PAYCODE = 'E99'").toInt(), 0);
}

}  // namespace

namespace {

// A copy refused part way, on a row written over, a row added or a row
// removed, leaves every payroll master as it was: the bulk writes belong to
// the copy's one transaction.
TEST_F(CopyMasters, ARefusalPartWayLeavesEveryMasterAsItWas)
{
    struct Case {
        const char* table;
        const char* event;
    };
    // Each case stops a different kind of write that this data is sure to need: c01 is updated
    // from C01, E02 is inserted, and the shift row of E99 is deleted.
    const Case cases[] = {{"tblCompany", "UPDATE"}, {"tblEmployee", "INSERT"}, {"tblEmployeeShiftMaster", "DELETE"}};
    fillSource();
    insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('c01', 'OLD NAME'), ('C09', 'PAYROLL ONLY')");
    insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E01', 'OLD'), ('E99', 'PAYROLL ONLY')");
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES ('E99', 'NIT')");
    // Lists each copied table's name ahead of its rows, so rows cannot pass from one table to
    // another unnoticed and an empty table still has its place.
    auto all = [this] {
        QStringList rows;
        for (const masters::CopiedTable& t : masters::copiedTables())
            rows << t.name << rowsOf(conn(), t);
        return rows;
    };
    // Taken once, before the loop. Each case must return the payroll to this same state, which is
    // also the state the next case starts from.
    const QStringList before = all();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        test::refuseWrites(conn(), c.table, c.event);
        messages->expect({masters::kCopyFailedText, true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        EXPECT_FALSE(masters::CopyMastersFromAttendance());
        EXPECT_EQ(all(), before);
        // The trigger must go before the next case, or the copy would be stopped by the earlier
        // table again. Its name is built in lower case, such as refuse_tblcompany_update.
        // PostgreSQL needs the table named in DROP TRIGGER, while SQLite's form has no ON part.
        conn().execute(
            QString("DROP TRIGGER refuse_%1_%2").arg(QString(c.table).toLower(), QString(c.event).toLower()) +
            (conn().backend() == db::Backend::PostgreSQL ? QString(" ON ") + c.table : QString()));
    }
    // Covers all three refused copies together: none of them may reach the loader.
    EXPECT_EQ(shiftLoads, 0);
}

}  // namespace
