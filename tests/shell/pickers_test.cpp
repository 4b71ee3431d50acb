// The company and department pickers: the stored choice preselected, moves
// between the lists, and what each picker hands back.
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "support/program_test.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class Pickers : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        conn().execute(
            "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C03', 'Three'), ('C01', 'One'), "
            "('C02', 'Two')");
        conn().execute(
            "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'Weaving'), "
            "('D02', 'Dyeing'), ('D3', 'Short')");
    }
};

TEST_F(Pickers, TheStoredChoiceOpensSelectedAndSurvivesCompanyMoves)
{
    shell::g().gstrAuthComp = "C01,C03";
    shell::g().gstrAuthDept = "D02";
    shell::FrmOptionuser p("H");
    EXPECT_EQ(entries(p.LstCompanyTarget), (QStringList{"C01 - One", "C03 - Three"}));
    EXPECT_EQ(entries(p.LstCompanySource), (QStringList{"C02 - Two"}));
    EXPECT_EQ(entries(p.LstDepartmentsTarget), (QStringList{"D02 - Dyeing"}));

    p.CmdAddAllCompany->click();
    EXPECT_EQ(p.LstCompanyTarget->count(), 3);
    EXPECT_FALSE(p.CmdAddOneCompany->isEnabled()) << "an emptied list disables its buttons";
    EXPECT_EQ(entries(p.LstDepartmentsTarget), (QStringList{"D02 - Dyeing"}));
    p.CmdRemoveAllCompanies->click();
    EXPECT_EQ(entries(p.LstDepartmentsTarget), (QStringList{"D02 - Dyeing"}));
    EXPECT_TRUE(p.CmdAddOneCompany->isEnabled());

    p.CmdAddAllDepartments->click();
    p.CmdAddAllDepartments->click();  // out of an empty list: nothing changes
    EXPECT_EQ(p.LstDepartmentsTarget->count(), 3);
}

TEST_F(Pickers, OkHandsBackTheStoredFormAndWarnsAHeadWithoutDepartments)
{
    shell::FrmOptionuser p("H");
    p.LstCompanySource->setCurrentRow(1);  // C02
    p.CmdAddOneCompany->click();
    p.LstCompanySource->setCurrentRow(0);  // C01
    p.CmdAddOneCompany->click();
    messages->expect({"For Department Head Company and Department both selections required", false, ui::Answer::Ok,
                      ui::kPayrollTitle, ui::Icon::Exclamation});
    p.cmdGenerate->click();
    EXPECT_EQ(shell::g().gstrAuthComp, "C01,C02") << "in the order of the sorted list";
    EXPECT_EQ(shell::g().gstrAuthDept, "");

    shell::FrmOptionuser again("H");
    again.LstDepartmentsSource->setCurrentRow(2);  // D3
    again.CmdAddOneDepartment->click();
    again.CmdAddAllCompany->click();
    again.cmdGenerate->click();
    EXPECT_EQ(shell::g().gstrAuthDept, "D3 ") << "a short code keeps the blank of the separator";
}

TEST_F(Pickers, CancelLeavesTheChoiceAsItWas)
{
    shell::g().gstrAuthComp = "C02";
    shell::FrmOptionuser p("H");
    p.CmdRemoveAllCompanies->click();
    p.cmdCancel->click();
    EXPECT_EQ(shell::g().gstrAuthComp, "C02");
}

TEST_F(Pickers, TheHolidayPickerQuotesItsCodesAndStartsEmpty)
{
    shell::g().gstrAuthComp = "C01";
    shell::frmHolidayOption p;
    EXPECT_EQ(p.LstCompanyTarget->count(), 0);
    EXPECT_TRUE(p.SSTab1->isTabEnabled(1));
    p.cmdGenerate->click();
    EXPECT_EQ(shell::g().gstrAuthComp, "''");
    EXPECT_EQ(shell::g().gstrAuthDept, "''");

    shell::frmHolidayOption q;
    q.CmdAddAllCompany->click();
    q.cmdGenerate->click();
    EXPECT_EQ(shell::g().gstrAuthComp, "'C01','C02','C03'");
}

TEST_F(Pickers, AHeadOfDepartmentPicksOnlyAmongTheOwnCompanies)
{
    shell::g().gstrCompanyFilter = " tblcompany.companycode in('C02')";
    shell::g().gstrDeptFilter = " tblemployee.paycode='E01' ";  // names a table the list does not join
    shell::FrmOptionuser p("H");
    EXPECT_EQ(entries(p.LstCompanySource), (QStringList{"C02 - Two"}));
    EXPECT_EQ(p.LstDepartmentsSource->count(), 3);
}

}  // namespace
