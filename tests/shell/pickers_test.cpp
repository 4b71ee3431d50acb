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

// Selects the Unselected entry of `code` as the operator would and presses ">".
void pick(const shell::ListPair& pair, const QString& code)
{
    for (int i = 0; i < pair.source->count(); ++i)
        if (pair.source->item(i)->text().startsWith(code + " - "))
            pair.source->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    pair.addOne->click();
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
}

// ">" and "<" move exactly the entries selected, wherever they stand in the
// list, in both pickers: the company lists take one entry at a time, the
// department lists several.
TEST_F(Pickers, AMoveTakesOnlyTheSelectedEntries)
{
    struct Case {
        const char* name;
        bool companies;
        std::vector<int> rows;  // selected in the Unselected list, in order
        QStringList moved;
    };
    const Case cases[] = {
        {"the first company", true, {0}, {"C01 - One"}},
        {"a middle company", true, {1}, {"C02 - Two"}},
        {"the last company", true, {2}, {"C03 - Three"}},
        {"the last department", false, {2}, {"D3 - Short"}},
        {"several departments", false, {0, 2}, {"D01 - Weaving", "D3 - Short"}},
    };
    for (const Case& c : cases) {
        for (const bool holiday : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (holiday ? " (holiday picker)" : " (rights picker)"));
            std::unique_ptr<shell::FrmOptionuser> p =
                holiday ? std::make_unique<shell::frmHolidayOption>() : std::make_unique<shell::FrmOptionuser>("H");
            const shell::ListPair pair = c.companies ? p->companies() : p->departments();
            const QStringList all = entries(pair.source);
            for (std::size_t i = 0; i < c.rows.size(); ++i)
                pair.source->setCurrentRow(c.rows[i],
                                           i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
            pair.addOne->click();
            EXPECT_EQ(entries(pair.target), c.moved);
            QStringList left = all;
            for (const QString& e : c.moved)
                left.removeOne(e);
            EXPECT_EQ(entries(pair.source), left);

            // Back again: the last entry of the Selected list alone.
            pair.target->setCurrentRow(pair.target->count() - 1);
            pair.removeOne->click();
            EXPECT_EQ(entries(pair.target), c.moved.mid(0, c.moved.size() - 1));
        }
    }
}

// A code is the entry's text before " - ", whatever its length: what the
// picker hands back, and what it finds selected when it opens again.
TEST_F(Pickers, CodesOfOneToThreeCharactersAreWhole)
{
    conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('9', 'Nine'), ('C2', 'Short')");
    conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('7', 'Dyeing - Hall 2')");
    struct Case {
        const char* company;
        const char* department;
    };
    for (const Case& c : {Case{"9", "7"}, Case{"C2", "D3"}, Case{"C03", "D02"}}) {
        SCOPED_TRACE(c.company);
        shell::g().gstrAuthComp.clear();
        shell::g().gstrAuthDept.clear();
        {
            shell::FrmOptionuser p("H");
            pick(p.companies(), c.company);
            pick(p.departments(), c.department);
            p.cmdGenerate->click();
        }
        EXPECT_EQ(shell::g().gstrAuthComp, c.company);
        EXPECT_EQ(shell::g().gstrAuthDept, c.department);

        shell::FrmOptionuser again("H");
        ASSERT_EQ(again.LstCompanyTarget->count(), 1);
        EXPECT_TRUE(again.LstCompanyTarget->item(0)->text().startsWith(QString(c.company) + " - "));
        // A company move reads the departments again and keeps the one picked.
        again.CmdAddAllCompany->click();
        ASSERT_EQ(again.LstDepartmentsTarget->count(), 1);
        EXPECT_TRUE(again.LstDepartmentsTarget->item(0)->text().startsWith(QString(c.department) + " - "));

        shell::frmHolidayOption holiday;
        pick(holiday.companies(), c.company);
        holiday.cmdGenerate->click();
        EXPECT_EQ(holiday.pickedCompanies, QString("'%1'").arg(c.company));
    }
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
    shell::g().gstrDeptFilter = shell::LoginFilterState::of("tblDepartment", "DepartmentCode", {"D01", "D3"});
    shell::FrmOptionuser p("H");
    EXPECT_EQ(entries(p.LstCompanySource), (QStringList{"C02 - Two"}));
    EXPECT_EQ(entries(p.LstDepartmentsSource), (QStringList{"D01 - Weaving", "D3 - Short"}));

    // A login that sees only its own paycode reaches the company and the
    // department of that employee alone; of one not on the file, none.
    shell::g().gstrCompanyFilter = shell::LoginFilterState::of("tblCompany", "CompanyCode", {"C01", "C02", "C03"});
    shell::g().gstrDeptFilter = shell::LoginFilterState::of("tblEmployee", "PayCode", {"E01"});
    shell::FrmOptionuser own("H");
    EXPECT_EQ(own.LstCompanySource->count(), 0);
    EXPECT_EQ(own.LstDepartmentsSource->count(), 0);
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
