// Report Heading: the default row of a new table shown as stored, the flags
// read exactly, the hidden payroll flags kept across a save, and the row the
// pipeline copies for every employee of a run.
#include "reports/frm_report_heading.h"
#include "reports/pipeline.h"
#include "reports/work_tables.h"
#include "support/program_test.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

using namespace reports;

class ReportHeading : public test::DbTest {
protected:
    std::map<QString, QString> stored()
    {
        std::map<QString, QString> values;
        const auto row = conn().queryRow("SELECT * FROM TblReportHeader");
        for (int i = 0; row && i < row->count(); ++i)
            values[row->columnName(i).toLower()] = row->record().isNull(i) ? "NULL" : row->text(i);
        return values;
    }
    std::unique_ptr<FrmReportHeading> open()
    {
        auto w = std::make_unique<FrmReportHeading>();
        EXPECT_TRUE(w->Form_Load());
        return w;
    }
};

TEST_F(ReportHeading, ANewDatabasePrintsTheNamesAndAnEmptyTableGetsTheSameRow)
{
    // The new database carries the default row: 21 flags set, no category
    // and no marital status.
    EXPECT_EQ(stored()["empname"], "Y");
    EXPECT_EQ(stored()["cat"], "NULL");
    EXPECT_EQ(stored()["mstatus"], "NULL");

    conn().execute("DELETE FROM TblReportHeader");
    auto w = open();
    EXPECT_EQ(stored()["paycode"], "Y");
    // The window shows the row it has just inserted, so an unchanged Save
    // keeps it.
    EXPECT_TRUE(w->boxes["EmpName"]->isChecked());
    EXPECT_FALSE(w->boxes["Cat"]->isChecked());
    w->cmdSave->click();
    EXPECT_EQ(stored()["empname"], "Y");
    EXPECT_EQ(stored()["hld"], "Y");
    EXPECT_EQ(stored()["cat"], "N");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TblReportHeader").toInt(), 1);
}

TEST_F(ReportHeading, FlagsRoundTrip)
{
    conn().execute("UPDATE TblReportHeader SET Cat = 'Y', Mstatus = 'N', DOB = 'y', OT = 'N', CL = 'Y'");
    auto w = open();
    EXPECT_TRUE(w->boxes["Cat"]->isChecked());
    EXPECT_FALSE(w->boxes["Mstatus"]->isChecked());
    // Only "Y" itself counts.
    EXPECT_FALSE(w->boxes["DOB"]->isChecked());
    EXPECT_TRUE(w->fraPayroll->isHidden());
    w->boxes["Designation"]->setChecked(false);
    w->cmdSave->click();
    const auto s = stored();
    EXPECT_EQ(s.at("cat"), "Y");
    EXPECT_EQ(s.at("mstatus"), "N");
    EXPECT_EQ(s.at("dob"), "N");
    EXPECT_EQ(s.at("designation"), "N");
    // The hidden payroll flags as loaded.
    EXPECT_EQ(s.at("ot"), "N");
    EXPECT_EQ(s.at("cl"), "Y");
}

TEST_F(ReportHeading, TheRunCopiesTheRowForEveryEmployee)
{
    useSessionWorkTables(conn());
    for (const char* code : {"E01", "E02"})
        conn().execute("INSERT INTO pay_temp (PAYCODE, MON_YEAR) VALUES (?, ?)", {code, QDate(2021, 6, 1)});
    conn().execute("UPDATE TblReportHeader SET Bank = 'N', Cat = 'Y'");
    fillReportHeaderPrint(conn());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TblReportHeaderPrint WHERE EmpName = 'Y' AND Bank = 'N' AND Cat = 'Y' "
                     "AND Mstatus IS NULL")
                  .toInt(),
              2);
    EXPECT_EQ(scalar("SELECT PaycodeNumber FROM TblReportHeaderPrint ORDER BY PaycodeNumber").toString(), "E01");
}

}  // namespace
