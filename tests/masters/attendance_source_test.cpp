// The attendance product's database as the program reaches it: found by the
// name the settings give, opened read-only, never written.
#include "attendance/attendance_source.h"
#include "masters/attendance_source.h"
#include "shell/connections.h"
#include "shell/globals.h"
#include "support/attendance_fixture.h"
#include "support/program_test.h"

namespace {

// Gives each test its own source database, made with the fixture's folder, and checks what the
// shell's functions find and open against it. Rows go in through the source's own connection,
// while the program reads through the shared one from shell::gcnAttendance(), so what one side did
// can be checked from the other.
class AttendanceSource : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // again here.
        if (IsSkipped())
            return;
        source = std::make_unique<test::AttendanceDatabase>(folder());
    }
    void TearDown() override
    {
        // The shared connection outlives a test, so it is closed before the database under it
        // goes. After a skipped SetUp source is null, and reset() does nothing.
        shell::gcnAttendance().close();
        source.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<test::AttendanceDatabase> source;
};

TEST_F(AttendanceSource, IsFoundByItsConfiguredNameAndReadButNeverWritten)
{
    EXPECT_EQ(shell::attendanceDatabaseName(), source->name());
    ASSERT_TRUE(shell::AttendanceDbExists());
    source->insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "STORES"}});

    ASSERT_TRUE(shell::OpenAttendanceConnection());
    db::Connection& attendance = shell::gcnAttendance();
    // The code is stored as D01 and asked for as d01: the comparison must ignore case.
    EXPECT_EQ(
        attendance.scalar("SELECT DEPARTMENTNAME FROM tblDepartment WHERE DEPARTMENTCODE = ?", {"d01"}).toString(),
        "STORES");
    for (const QString& statement :
         {QString("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D02')"), QString("DELETE FROM tblDepartment"),
          QString("UPDATE tblEmployee SET EMPNAME = 'X'"), QString("CREATE TABLE scratch (a INTEGER)")})
        EXPECT_THROW(attendance.execute(statement), db::Error) << statement.toStdString();
    // Counted through the writable side: an INSERT let through would give 2, a DELETE let through
    // 0.
    EXPECT_EQ(source->conn().scalar("SELECT COUNT(*) FROM tblDepartment").toInt(), 1);
}

TEST_F(AttendanceSource, AbsentDatabaseIsReportedAsAbsent)
{
    source->drop();
    EXPECT_FALSE(shell::AttendanceDbExists());
    EXPECT_FALSE(ended.has_value());
}

TEST_F(AttendanceSource, DeclaresEveryColumnTheImportsRead)
{
    const db::Schema& s = attendance::attendanceSourceSchema();
    for (const char* table : {"tblTimeRegister", "tblTimeRegisterd"}) {
        ASSERT_TRUE(s.find(table)) << table;
        EXPECT_EQ(s.find(table)->columns.size(), 22u) << table;
    }
    ASSERT_TRUE(s.find("tblLeaveLedger"));
    EXPECT_TRUE(s.find("tblLeaveLedger")->column("L20_Add"));
    EXPECT_EQ(masters::copiedTables().size(), 8u);
    EXPECT_EQ(s.find("tblEmployee")->columns.size(), 39u);
}

}  // namespace
