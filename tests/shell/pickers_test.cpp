// The company and department pickers: the stored choice preselected, moves
// between the lists, and what each picker hands back.
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "support/program_test.h"

#include <QLabel>
#include <QLineEdit>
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
    EXPECT_EQ(p.pickedCompanies, "''");
    EXPECT_EQ(p.pickedDepartments, "''");
    EXPECT_EQ(shell::g().gstrAuthComp, "C01") << "the session's picks are the rights window's";

    shell::frmHolidayOption q;
    q.CmdAddAllCompany->click();
    q.cmdGenerate->click();
    EXPECT_EQ(q.pickedCompanies, "'C01','C02','C03'");
}

TEST_F(Pickers, AHeadOfDepartmentPicksOnlyAmongTheOwnCompanies)
{
    shell::g().gstrCompanyFilter = shell::LoginFilterState::of("tblCompany", "CompanyCode", {"C02"});
    // names a table the list does not join
    shell::g().gstrDeptFilter = shell::LoginFilterState::of("tblEmployee", "PayCode", {"E01"});
    shell::FrmOptionuser p("H");
    EXPECT_EQ(entries(p.LstCompanySource), (QStringList{"C02 - Two"}));
    EXPECT_EQ(p.LstDepartmentsSource->count(), 3);
}

// The search of a picker's Unselected list, on the tab in front.
TEST_F(Pickers, FindListTextMovesToTheFirstEntryHoldingTheText)
{
    shell::frmHolidayOption p;
    struct Case {
        int tab;
        const char* typed;  // nullptr: the box is cancelled
        int currentRow;     // -1: unchanged
        bool notFound;
    };
    const Case cases[] = {
        {0, "two", 1, false},      // "C02 - Two", case ignored
        {0, "  ", -1, false},      // nothing asked for: nothing happens
        {0, nullptr, -1, false},   // cancelled: the same
        {0, "Weaving", -1, true},  // a department, not on this tab's list
        {1, "dye", 1, false},      // "D02 - Dyeing" in the sorted list D01, D02, D3
        {1, "d0", 0, false},       // the first of several
        {1, "Plumbing", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(cancelled)");
        p.SSTab1->setCurrentIndex(c.tab);
        QListWidget* list = c.tab == 1 ? p.LstDepartmentsSource : p.LstCompanySource;
        list->setCurrentRow(2);
        windows->onModal("InputBox", [&c](QDialog* box) {
            auto* input = qobject_cast<shell::InputBox*>(box);
            EXPECT_EQ(input->lblPrompt->text(), "Enter the text");
            EXPECT_EQ(input->windowTitle(), "HALVERN");
            if (!c.typed) {
                input->cmdCancel->click();
                return;
            }
            input->txtInput->setText(c.typed);
            input->cmdOK->click();
        });
        if (c.notFound)
            messages->expect({"Text not Found", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None});
        p.FindListText();
        messages->verify();
        EXPECT_EQ(list->currentRow(), c.currentRow < 0 ? 2 : c.currentRow);
    }
}

}  // namespace
