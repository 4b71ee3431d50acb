// Windows that read their stored row (or table) as they open and write it
// back whole: when that read fails, a Save must not put the empty boxes over
// the stored values. Each window is opened with its table away (renamed),
// the table comes back, the operator types what the window's own checks
// accept, and Save is pressed: the stored rows are as before.
#include "masters/masters_fixture.h"
#include "platform/ui/values_read.h"
#include "shell/main_window_loading.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

struct UnreadCase {
    const char* label;
    const char* window;  // objectName of the window
    int browseKind;      // 0: opened by its own name, else Modify on the browser's first row
    const char* table;   // taken away for the opening
    const char* save;    // the button that writes
    int loadBoxes;       // the boxes the failed opening shows (the browser's listing after it says nothing more)
    bool opens;          // false: a failed opening shows no window at all
    std::vector<const char*> seed;
    // What the operator types before Save: values the window's own checks
    // accept, so that nothing but the guard stops the blank boxes.
    std::vector<std::pair<const char*, const char*>> typed = {};
    // The table whose rows a save must keep, when not the one taken away.
    const char* kept = nullptr;
};

void PrintTo(const UnreadCase& c, std::ostream* os)
{
    *os << c.label;
}

class UnreadWindows : public test::MastersTest, public ::testing::WithParamInterface<UnreadCase> {
protected:
    // Every row of the table, each column named, in a stable order.
    QStringList rows(const QString& table)
    {
        QStringList all;
        for (const db::Row& r : conn().query("SELECT * FROM " + table)) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.columnName(i).toUpper() + u'=' + db::toText(r.value(i));
            all << values.join(u'|');
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    void rename(const QString& from, const QString& to) { conn().execute("ALTER TABLE " + from + " RENAME TO " + to); }
};

TEST_P(UnreadWindows, SaveAfterAFailedOpeningLeavesTheStoredRows)
{
    const UnreadCase& c = GetParam();
    // The time-office policy's stored row is the one a new office starts with.
    if (QString::fromLatin1(c.table) == "tblSetup")
        shell::insertDefaultTimeOfficePolicy(conn());
    for (const char* sql : c.seed)
        conn().execute(QString::fromLatin1(sql));
    const QString table = QString::fromLatin1(c.table);
    const QString away = table + "_away";
    const QString kept = c.kept ? QString::fromLatin1(c.kept) : table;
    const QStringList before = rows(kept);
    ASSERT_FALSE(before.isEmpty()) << "the case stores a row to lose";

    bool isAway = false;
    const auto takeAway = [&] {
        rename(table, away);
        isAway = true;
        for (int i = 0; i < c.loadBoxes; ++i)
            messages->expectContaining(QString());
    };
    const auto bringBack = [&] {
        if (isAway)
            rename(away, table);
        isAway = false;
    };
    bool shown = false;
    if (c.opens)
        windows->onModal(QString::fromLatin1(c.window), [&](QDialog* w) {
            shown = true;
            messages->verify();
            bringBack();
            for (const auto& [box, text] : c.typed) {
                auto* typedBox = w->findChild<QLineEdit*>(QString::fromLatin1(box));
                ASSERT_NE(typedBox, nullptr) << box;
                typedBox->setText(QString::fromLatin1(text));
            }
            auto* save = w->findChild<QPushButton*>(QString::fromLatin1(c.save));
            ASSERT_NE(save, nullptr);
            messages->expect({ui::valuesNotReadText(), false, ui::Answer::Ok, QString(), ui::Icon::Exclamation});
            save->click();
            messages->verify();
            EXPECT_TRUE(w->isVisible()) << "the window stays open";
            w->reject();
        });
    if (c.browseKind == 0) {
        takeAway();
        shell::openWindow(QString::fromLatin1(c.window));
    } else {
        browse(c.browseKind, [&](masters::frmBrowse* b) {
            ASSERT_GT(b->rowCount(), 0);
            b->setCurrentRow(0);
            takeAway();
            b->cmdModify->click();
            bringBack();
        });
    }
    bringBack();
    messages->verify();
    EXPECT_EQ(shown, c.opens);
    EXPECT_EQ(rows(kept), before);
}

// clang-format off
const std::vector<UnreadCase> kCases = {
        UnreadCase{"PayrollSetup", "frmSetup", 0, "pay_setup", "cmdSave", 1, true,
                   {"UPDATE pay_setup SET VIES_1 = 'SPECIAL', PF = 12, ESI = 1.75, MaxDaysForFullCalc = 2, "
                    "Bonus_Formula = 'A'"}},
        UnreadCase{"TimeOfficeSetup", "frmCorporatePolicy", 0, "tblSetup", "cmdOK", 1, true, {},
                   {{"txtSetupNo", "2"}, {"txtShort", "120"}, {"txtprewo", "1"}}},
        UnreadCase{"UserRights", "frmUserPrevilege", 13, "tblUser", "CmdOK", 1, true, {}, {{"txtUser", "TESTA"}}},
        UnreadCase{"Company", "frmCompany", 1, "tblCompany", "cmdOK", 1, true,
                   {"INSERT INTO tblCompany (CompanyCode, CompanyName, CompanyAddress) VALUES ('C1', 'Carrowby Mills', "
                    "'Mill Road')"},
                   {{"txtCompanyCode", "C1"}, {"txtCompanyName", "Carrowby Mills"}}},
        UnreadCase{"Shift", "frmShift", 6, "tblShiftMaster", "cmdOK", 1, true,
                   {"INSERT INTO tblShiftMaster (Shift, STARTTIME, ENDTIME, SHIFTDURATION, SHIFTPOSITION) VALUES ('GEN', "
                    "'1900-01-01 09:00:00', '1900-01-01 17:30:00', 510, 'DAY')"},
                   {{"txtShiftCode", "GEN"}, {"txtStartTime", "09:00"}, {"txtShiftEndTime", "17:30"},
                    {"txtShiftHours", "08:30"}, {"txtShiftLunchStartTime", "13:00"}, {"txtLunchDuration", "00:30"},
                    {"txtLunchDeduction", "00:30"}, {"txtOTdeductAfter", "00:00"}, {"txtOTStartAfter", "00:00"},
                    {"txtOTDeduct", "00:00"}}},
        UnreadCase{"ReasonCard", "FrmReasonCard", 7, "tblReasonMaster", "CmdOk", 1, true,
                   {"INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription) VALUES ('L01', 'CL', 'CASUAL')",
                    "INSERT INTO tblReasonMaster (ReasonCode, Description, LeaveCode, LeaveValue) VALUES ('R1', "
                    "'Sent on duty', 'CL', 1)"},
                   {{"txtReasonCard", "R1"}, {"txtReasonDescription", "Sent on duty"}}},
        UnreadCase{"LeaveType", "frmLeave", 10, "tblLeaveMaster", "Cmdok", 1, true,
                   {"INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType) VALUES ('L01', "
                    "'CL', 'CASUAL', 'L')"},
                   {{"txtLEaveField", "L01"}, {"txtLeaveCode", "CL"}, {"txtLeaveDescription", "CASUAL"}}},
        UnreadCase{"Machine", "frmmachine", 20, "tblmachine", "Command1", 1, true,
                   {"INSERT INTO tblmachine (ID_NO, LOCATION, A_R, IN_OUT) VALUES ('01', 'GATE ONE', 'A', 'I')"},
                   {{"txtidno", "01"}, {"txtloc", "GATE ONE"}}},
        UnreadCase{"PersonalFileReports", "FrmPersonalFileReport", 0, "TblPersonalFileReport", "cmdSave", 1, true,
                   {"DELETE FROM TblPersonalFileReport",
                    "INSERT INTO TblPersonalFileReport (BioData, Form2) VALUES ('Y', 'Y')"}},
        // These refuse to open when their read fails.
        // The employee's formula lists are not read: a Save would store no
        // overtime formula in place of the stored one.
        UnreadCase{"EmployeeSetup", "frmMasterMaintenance", 21, "pay_formula", "cmdOk", 1, false,
                   {"INSERT INTO tblCompany (CompanyCode, CompanyName) VALUES ('C1', 'Carrowby Mills')",
                    "INSERT INTO tblDepartment (DepartmentCode, DepartmentName) VALUES ('D1', 'Weaving')",
                    "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, COMPANYCODE, DEPARTMENTCODE, ACTIVE) "
                    "VALUES ('E001', 'Asha Rao', 'E001', 'C1', 'D1', 'Y')",
                    "INSERT INTO pay_formula (CODE, FORM) VALUES ('A', '( BASIC / 26 / 8 )')",
                    "INSERT INTO pay_master (PAYCODE, VBASIC, VDA_RATE, VOT_FLAG) VALUES ('E001', 12000, 1500, 'A')"},
                   {}, "pay_master"},
        UnreadCase{"FormulaSetup", "frmFormula", 22, "pay_formula", "cmdOk", 1, false,
                   {"INSERT INTO pay_formula (CODE, FORM) VALUES ('A', '( BASIC * 2 )')"}},
        UnreadCase{"ProfessionalTaxSlab", "frmProfTaxSlab", 35, "professionaltax", "cmdSave", 1, false,
                   {"INSERT INTO professionaltax (id_no, Lowerlimit, UpperLimit, TAXAMOUNT) VALUES (1, 5000, 9999, 150)"}},
        UnreadCase{"TdsSurchargeBand", "frmTDSTaxSetup", 33, "pay_tdstaxsetup", "cmdSave", 1, false,
                   {"INSERT INTO pay_tdstaxsetup (Snno, Surcharge, ChargeOn, EmployeeType) VALUES ('1', 10, 'T', 'M')"}},
        UnreadCase{"Form16Constants", "frmSurcharge", 0, "pay_form16_setup", "cmdSave", 1, false,
                   {"DELETE FROM pay_form16_setup",
                    "INSERT INTO pay_form16_setup (id_no, Qualifyrate, womentaxded) VALUES (1, 20, 5000)"}},
        UnreadCase{"ReportHeader", "FrmReportHeading", 0, "TblReportHeader", "cmdSave", 1, false,
                   {"DELETE FROM TblReportHeader", "INSERT INTO TblReportHeader (Paycode, EmpName) VALUES ('Y', 'Y')"}}};
// clang-format on

std::string caseName(const ::testing::TestParamInfo<UnreadCase>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, UnreadWindows, ::testing::ValuesIn(kCases), caseName);

// A row another workstation deleted after the list was read: Modify opens
// on nothing stored, says so, and its Save must not put the blank boxes
// back as that row.
class GoneRows : public UnreadWindows {};

TEST_P(GoneRows, ModifyOfARowDeletedSinceTheListingStoresNothing)
{
    const UnreadCase& c = GetParam();
    for (const char* sql : c.seed)
        conn().execute(QString::fromLatin1(sql));
    const QString table = QString::fromLatin1(c.table);
    const QStringList before = rows(table);
    ASSERT_FALSE(before.isEmpty()) << "the case stores a row to delete";

    bool shown = false;
    windows->onModal(QString::fromLatin1(c.window), [&](QDialog* w) {
        shown = true;
        messages->verify();
        messages->expect({ui::valuesNotReadText(), false, ui::Answer::Ok, QString(), ui::Icon::Exclamation});
        w->findChild<QPushButton*>(QString::fromLatin1(c.save))->click();
        messages->verify();
        w->reject();
    });
    browse(c.browseKind, [&](masters::frmBrowse* b) {
        ASSERT_GT(b->rowCount(), 0);
        b->setCurrentRow(0);
        conn().execute("DELETE FROM " + table);
        messages->expectContaining("no longer exists");
        b->cmdModify->click();
    });
    messages->verify();
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows(table), QStringList()) << "nothing was stored in its place";
}

std::vector<UnreadCase> browsedRows()
{
    std::vector<UnreadCase> browsed;
    for (const UnreadCase& c : kCases) {
        const QString label = QString::fromLatin1(c.label);
        // One row each of the masters that modify a single listed row.
        if (label == "Company" || label == "Shift" || label == "ReasonCard" || label == "LeaveType" ||
            label == "Machine")
            browsed.push_back(c);
    }
    return browsed;
}

INSTANTIATE_TEST_SUITE_P(BrowsedMasters, GoneRows, ::testing::ValuesIn(browsedRows()), caseName);

}  // namespace
