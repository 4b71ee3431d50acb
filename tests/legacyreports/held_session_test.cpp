// The runs that make their session's own work tables, each holding that
// session until it ends. Kept beside the legacy reports, the last of the
// subsystems, so that one table reaches every such run of the program.
#include "legacy_fixture.h"

#include "attendance/schema.h"
#include "attendance/summary_tables.h"
#include "interfaces/attendance_summary.h"
#include "interfaces/field_links.h"
#include "interfaces/machine_export.h"
#include "interfaces/payout_schema.h"
#include "platform/db/waiting.h"
#include "platform/db/work_table.h"
#include "support/db_faults.h"
#include "support/dbf_files.h"

#include <QDir>
#include <QFile>

namespace {

using namespace legacyreports;
using namespace legacyreports::testing;

class HeldSession : public LegacyRunTest {
protected:
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }

    // A file the run writes, as text; nothing when it wrote none.
    QString written(const QString& name) const
    {
        return QFile::exists(path(name)) ? QString::fromLatin1(test::readFile(path(name))) : QString();
    }
    // The records of a DBF file the run writes, past its header.
    QString records(const QString& name) const
    {
        if (!QFile::exists(path(name)))
            return {};
        const QByteArray bytes = test::readFile(path(name));
        return QString::fromLatin1(bytes.mid(quint8(bytes[8]) | quint8(bytes[9]) << 8));
    }

    // The paycodes of this session's own copy of `table`.
    QString sessionRows(const db::Table& table)
    {
        db::useSessionTable(conn(), table);
        QStringList codes;
        conn().each("SELECT Paycode FROM " + table.name + " ORDER BY Paycode", {},
                    [&](const db::RowView& r) { codes << r.text(0).trimmed(); });
        return codes.join(' ');
    }
};

std::string sharedRows(db::Connection& other, const QString& table)
{
    QStringList codes;
    other.each("SELECT Paycode FROM " + table + " ORDER BY Paycode", {},
               [&](const db::RowView& r) { codes << r.text(0).trimmed(); });
    return codes.join(' ').toStdString();
}

// Each run whose session ends midway, once it has made its work tables (a
// restart of the server, an administrator ending it), the server within
// reach at once: the run goes on in no new session, where the shared table
// of a work table's name holds another workstation's row. It stops at its
// next statement, saying in the program's words that the server cannot be
// reached (in its one box where its plain function shows boxes, else to its
// window), prints and writes nothing, and leaves the shared table as it was.
// The next run makes its tables anew and goes through.
TEST_F(HeldSession, ARunWhoseSessionEndsMidwayGoesOnInNoOther)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no session to end";
    const QDate end{2021, 4, 30};
    staff("E01", "C01", "D01");
    workedPay("E01", {}, kApril);
    insert("tblCatagory", {{"CAT", "W"}, {"CATAGORYNAME", "WORKER"}});
    insert("tblDivision", {{"DivisionCode", "S01"}, {"DivisionNAME", "Spinning"}});
    conn().execute("UPDATE tblEmployee SET CAT = 'W', PRESENTCARDNO = '0001'");
    insert("tblTimeRegister",
           {{"PAYCODE", "E01"}, {"DATEOFFICE", kApril}, {"ShiftAttended", "GEN"}, {"PRESENTVALUE", 1}});
    // The machine's template and the link file, with the links of the key
    // and the name.
    test::writeFile(path(interfaces::kMachineTemplate), test::dbfFile(test::machineTemplate()));
    test::DbfLayout link;
    link.fields = {{"EMPCD", 'C', 8}, {"NAME", 'C', 50}};
    test::writeFile(path("PAYLINK.DBF"), test::dbfFile(link));
    insert("tbllink", {{"payout_fld", "PAYCODE"}, {"user_fld", "EMPCD"}, {"file_name", "PAYLINK.DBF"}, {"link_no", 1}});
    insert("tbllink", {{"payout_fld", "EMPNAME"}, {"user_fld", "NAME"}, {"file_name", "PAYLINK.DBF"}, {"link_no", 2}});

    // Another workstation's row in the shared table of a work table's name,
    // whole enough to be printed or written where a run reached it.
    db::Connection other("second workstation");
    other.open(conn().settings());
    const auto stray = [&](const QString& table) {
        other.execute("DELETE FROM " + table);
        if (table == "pay_temp")
            other.execute("INSERT INTO pay_temp (PAYCODE, MON_YEAR) VALUES ('SHARED', ?)", {kApril});
        else if (table == "tblPAYOUT")
            other.execute(
                "INSERT INTO tblPAYOUT (paycode, empname, presentcardno, fromdate, todate, presentvalue, monthdays) "
                "VALUES ('SHARED', 'ANOTHER DESK', '9999', ?, ?, 30, 30)",
                {QDateTime(kApril, QTime(0, 0)), QDateTime(end, QTime(0, 0))});
        else
            other.execute("INSERT INTO " + table + " (Paycode) VALUES ('SHARED')");
    };

    const auto summarise = [&] { interfaces::summarisePeriod(conn(), kApril, end, {}); };
    struct Run {
        const char* what;
        // A work table of the run: its shared namesake holds SHARED.
        const char* table;
        // The session ends once the nth statement holding this is answered:
        // the run's last step in making its work tables, or one that fills
        // them.
        const char* marker;
        int nth;
        // Shows its failure in a box of its own; else throws it.
        bool boxed;
        // What the run reads, made first on its session as the operator
        // makes it.
        std::function<void()> before;
        // Whether the run went through.
        std::function<bool()> go;
        // What it printed or wrote, or left in its session's table.
        std::function<QString()> out;
    };
    const std::vector<Run> runs{
        // The session ends once the report's column flags are written: the
        // template would read the shared pay_temp.
        {"the legacy reports", "pay_temp", "INSERT INTO TblReportHeaderPrint", 1, true, nullptr,
         [&] {
             return run(april({kSalary, 0})).ran;
         },
         [&] { return lines().join('\n'); }},
        {"the attendance summary", "tblPAYOUT", "CREATE TEMPORARY TABLE IF NOT EXISTS tblPAYOUT", 1, false, nullptr,
         [&] {
             summarise();
             return true;
         },
         [&] { return sessionRows(interfaces::payoutTable()); }},
        // The summary they read makes its table first: theirs is the second.
        {"the machine export", "tblPAYOUT", "CREATE TEMPORARY TABLE IF NOT EXISTS tblPAYOUT", 2, false, summarise,
         [&] { return interfaces::exportMachine(conn(), folder(), true, end).written > 0; },
         [&] { return records(interfaces::kMachineFile); }},
        {"the field-link transfer", "tblPAYOUT", "CREATE TEMPORARY TABLE IF NOT EXISTS tblPAYOUT", 2, false, summarise,
         [&] { return interfaces::transferLinks(conn(), folder(), "PAYLINK.DBF", ",") > 0; },
         [&] { return written(interfaces::kOutputText); }},
        {"the shift builder", "mShiftAttendance", "CREATE TEMPORARY TABLE IF NOT EXISTS mShiftAttendance", 1, true,
         nullptr, [&] { return attendance::BuildShiftAttendance(conn(), kApril, end); },
         [&] { return sessionRows(attendance::mShiftAttendanceTable()); }},
        {"the month's grid", "mGen1", "CREATE TEMPORARY TABLE IF NOT EXISTS mGen2", 1, true, nullptr,
         [&] { return attendance::BuildAttendanceGrid(conn(), kApril, end); },
         [&] { return sessionRows(attendance::mGenTable(1)); }},
    };
    const QString nothingChanged = db::unreachableText(QString()).section('.', 0, 0);
    for (const Run& k : runs) {
        SCOPED_TRACE(k.what);
        stray(k.table);
        {
            test::SessionEndedAtStatement ended(conn(), k.marker, true, k.nth);
            if (k.before)
                k.before();
            const size_t boxes = messages->shown().size();
            if (k.boxed)
                messages->expectContaining(nothingChanged);
            bool went = false;
            try {
                went = k.go();
                EXPECT_TRUE(k.boxed) << "said nothing to its window";
            } catch (const db::Error& e) {
                EXPECT_FALSE(k.boxed) << e.text().toStdString();
                EXPECT_TRUE(e.text().startsWith(db::unreachableText(QString()))) << e.text().toStdString();
                EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            messages->verify();
            EXPECT_FALSE(went) << "went on in a new session";
            EXPECT_TRUE(ended.ended()) << "the session ended elsewhere in the run";
            EXPECT_EQ(messages->shown().size() - boxes, k.boxed ? 1u : 0u);
            const QString out = k.out();
            EXPECT_TRUE(out.isEmpty()) << "printed or written: " << out.toStdString();
        }
        EXPECT_EQ(sharedRows(other, k.table), "SHARED") << "the shared table reached";
        // The next run is judged on its own, whatever one that went on left.
        stray(k.table);
        if (k.before)
            k.before();
        EXPECT_TRUE(k.go()) << "the next run";
        const QString out = k.out();
        EXPECT_TRUE(out.contains("E01")) << "the next run: " << out.toStdString();
        EXPECT_FALSE(out.contains("SHARED")) << "the next run: " << out.toStdString();
        EXPECT_EQ(sharedRows(other, k.table), "SHARED") << "the shared table reached by the next run";
    }
}

}  // namespace
