// A row read and written back is found by what was read: the punches and the
// holiday another program wrote, with a fraction of a second or a time of
// day, are gathered, marked, dropped and deleted as any other.
#include "attendance/day_processing_ora.h"
#include "attendance/punch_gathering.h"
#include "masters/master_delete.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"
#include "support/program_test.h"
#include "support/written_elsewhere.h"

namespace {

class RowsFoundAgain : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        test::loginAsAdministrator();
        shell::resetTimeOffice();
        shell::timeOffice().gintDuplicateCheckMin = 5;
        shell::timeOffice().gstrSmart = "N";
    }
    void TearDown() override
    {
        shell::resetTimeOffice();
        DbTest::TearDown();
    }
    // The rows of a query, each as its values joined by blanks; a date-time
    // to the minute, so that both back ends show it alike.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const db::Row& r : conn().query(sql)) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i) {
                const QDateTime t = db::toDateTime(r.value(i));
                values << (r.value(i).isNull()                       ? QStringLiteral("-")
                           : t.isValid() && r.text(i).contains(u':') ? t.toString("dd/MM hh:mm")
                                                                     : r.text(i).trimmed());
            }
            out << values.join(' ');
        }
        return out;
    }
};

// Each case's rows are written by another program's connection as SQL
// literals, as it stores them: on PostgreSQL a date-time keeps its fraction,
// on SQLite a day keeps the time of day written with it.
TEST_F(RowsFoundAgain, ARowWrittenWithAFractionOrATimeOfDayIsFoundByWhatWasRead)
{
    conn().execute("INSERT INTO tblmachine (ID_NO, LOCATION, A_R, IN_OUT) VALUES ('03', 'CANTEEN', 'T', '')");
    conn().execute(
        "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, DATEOFJOIN) VALUES ('E1', 'EMPLOYEE E1', 'C1', ?)",
        {QDate(2020, 1, 1)});

    struct Case {
        const char* name;
        QStringList written;  // by the other program
        std::function<void()> road;
        QString outcome;  // a query of what the road left
        QStringList expected;
    };
    const Case cases[] = {
        {"the terminal road's canteen punch, gathered twice",
         {"INSERT INTO tempdata (CARDNO, officepunch, INOUT, ERROR_CODE, ID_NO, PROCESS, DOOR_TIME) "
          "VALUES ('00000042', '2024-03-09 12:30:00.250', 'O', 'E0', '03', 'N', '5')"},
         [&] {
             attendance::GatherPunchesOra(conn(), {2024, 3, 10});
             attendance::GatherPunchesOra(conn(), {2024, 3, 10});
         },
         "SELECT 'canteen', Cardno, OfficePunch FROM tblcanteen "
         "UNION ALL SELECT 'to gather', CARDNO, officepunch FROM tempdata",
         // Stored once, and marked gathered: none left to gather again.
         {"canteen 00000042 09/03 12:30"}},
        {"dated punches beside one without a date",
         {"INSERT INTO RAWDATA (CARDNO, officepunch, INOUT, ID_NO) VALUES ('C1', '2021-03-01 08:00:00.5', 'I', '01')",
          "INSERT INTO RAWDATA (CARDNO, officepunch, INOUT, ID_NO) VALUES ('C1', '2021-03-01 17:30:00.75', 'O', '01')",
          "INSERT INTO RAWDATA (CARDNO, officepunch, INOUT, ID_NO) VALUES ('C1', NULL, 'I', '01')"},
         [&] {
             attendance::GatherPunches(conn());
             // The next day's upload: the window starts on its day, not on
             // the day gathered before.
             test::writeElsewhere(conn(), {"INSERT INTO RAWDATA (CARDNO, officepunch, INOUT, ID_NO) "
                                           "VALUES ('C1', '2021-03-02 09:00:00.125', 'I', '01')"});
             attendance::GatherPunches(conn());
         },
         "SELECT 'raw', CARDNO, officepunch FROM RAWDATA UNION ALL "
         "SELECT 'gathered', Cardno, OfficePunch FROM MachineRawPunch ORDER BY 1, 3",
         {"gathered C1 01/03 08:00", "gathered C1 01/03 17:30", "gathered C1 02/03 09:00", "raw C1 -"}},
        {"a repeat within the duplicate window",
         {"INSERT INTO MachineRawPunch (Cardno, OfficePunch, IsManual, PAYCODE) "
          "VALUES ('C7', '2021-04-01 08:00:00.5', 'N', 'E7')",
          "INSERT INTO MachineRawPunch (Cardno, OfficePunch, IsManual, PAYCODE) "
          "VALUES ('C7', '2021-04-01 08:02:00.5', 'N', 'E7')"},
         [&] {
             attendance::RemoveDuplicatePunches(conn(), {2021, 4, 1}, 5);
         },
         "SELECT Cardno, OfficePunch FROM MachineRawPunch WHERE Cardno = 'C7'",
         // 08:02 is two minutes after 08:00, inside the window of 5.
         {"C7 01/04 08:00"}},
        {"a holiday whose day was written with a time of day",
         {"INSERT INTO Holiday (HDate, HOLIDAY, CompanyCode, DepartmentCode) "
          "VALUES ('2026-01-26 00:00:00', 'REPUBLIC', 'C01', 'D01')"},
         [&] {
             masters::deleteMaster(conn(), 18, masters::DeleteKeys{"26/01/2026", "C01"}, true);
         },
         "SELECT HOLIDAY, CompanyCode FROM Holiday",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeElsewhere(conn(), c.written);
        try {
            c.road();
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
        EXPECT_EQ(rows(c.outcome), c.expected);
    }
}

}  // namespace
