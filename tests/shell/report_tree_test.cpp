// The report tree: its nodes, one copy of each however often it is opened,
// and what choosing a node hands over.
#include "shell/report_tree.h"
#include "platform/db/connection.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/show_request.h"
#include "support/program_test.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

int countNodes(QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

class ReportTree : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        w = new shell::frmMdiMain;
        w->windowOpener = [this](const QString& name, const QString&) {
            opened << name;
            choices << shell::requestedShow().choice;
            return true;
        };
        w->show();
    }
    void TearDown() override
    {
        delete w.data();
        shell::resetMainState();
        ProgramTest::TearDown();
    }
    QTreeWidgetItem* node(const QString& key) { return shell::findReportNode(w->tvwReports, key); }

    QPointer<shell::frmMdiMain> w;
    QStringList opened;
    QStringList choices;  // the request's choice as each window opened
};

TEST_F(ReportTree, HoldsElevenGroupsAndTwentyFourChoicesUnderTheirParents)
{
    w->load_report();
    ASSERT_EQ(countNodes(w->tvwReports), 35);
    EXPECT_EQ(w->tvwReports->topLevelItemCount(), 6);
    int groups = 0;
    for (QTreeWidgetItemIterator it(w->tvwReports); *it; ++it)
        groups += (*it)->childCount() > 0;
    EXPECT_EQ(groups, 11);

    const std::tuple<const char*, const char*, const char*> samples[] = {
        {"Salary1", "SalaryReg", "Salary Register"},
        {"Salary10", "SalarySlip", "Salary Slip in Hindi"},
        {"Salary31", "Salary3", "Summary Statement (Deaprtment Wise)"},
        {"STATURYRep4", "STATURYRep", "Final Form16"},
        {"BioData4", "BioDataFormat", "Application in Hindi"},
        {"PerDocument", "PerFile", "Personal File Documents"},
    };
    for (const auto& [key, parent, caption] : samples) {
        QTreeWidgetItem* item = node(key);
        ASSERT_NE(item, nullptr) << key;
        EXPECT_EQ(item->text(0), caption);
        EXPECT_EQ(shell::reportKeyOf(item->parent()), parent) << key;
    }
    EXPECT_EQ(node("OTDiffrence"), nullptr);
}

TEST_F(ReportTree, OpeningTwiceKeepsOneCopyAndTheCloseLabelEmptiesIt)
{
    w->button("cmdReport")->click();
    EXPECT_TRUE(w->tvwReports->isVisible());
    EXPECT_TRUE(w->lblEnd->isVisible());
    EXPECT_EQ(w->imgMain->text(), "Payroll Reports");
    EXPECT_EQ(w->lblCaption->text(), "Reports");
    w->toolbarKey(w->Toolbar2, "payreport")->trigger();
    EXPECT_EQ(countNodes(w->tvwReports), 35);

    QTest::mouseClick(w->lblEnd, Qt::LeftButton);
    EXPECT_FALSE(w->tvwReports->isVisible());
    EXPECT_FALSE(w->lblEnd->isVisible());
    EXPECT_EQ(countNodes(w->tvwReports), 0);

    w->button("cmdReport")->click();
    EXPECT_EQ(countNodes(w->tvwReports), 35);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportTree, AReportHandsItsKeyAndCaptionToTheRunner)
{
    w->load_report();
    QTreeWidgetItem* salaryRegister = node("Salary1");
    w->tvwReports->expandAll();
    const QRect rect = w->tvwReports->visualItemRect(salaryRegister);
    QTest::mouseClick(w->tvwReports->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(opened, QStringList{"frmPayReport"});
    EXPECT_EQ(choices, QStringList{"Salary1"});
    EXPECT_EQ(shell::mainState().gstrReportCaption, "Salary Register");

    w->tvwReports_NodeClick(node("PerDocument"));
    EXPECT_EQ(opened.back(), "FrmPFileReport");
    EXPECT_EQ(choices.back(), "PerDocument");
    // The choice lasts only while the window opens.
    EXPECT_TRUE(shell::requestedShow().choice.isEmpty());
}

TEST_F(ReportTree, GroupsOpenNothingEvenWhenTheirCaptionIsAReports)
{
    w->load_report();
    for (const char* group : {"SalaryReg", "Salary3", "PerFile", "STATURYRep"})
        w->tvwReports_NodeClick(node(group));
    EXPECT_TRUE(opened.isEmpty());
    for (const char* key : {"ArrearRep", "ExtraRep", "YearlyRep"})
        EXPECT_TRUE(shell::isReportGroupKey(key)) << key;
}

TEST_F(ReportTree, AFailureWhileOpeningIsShownWithTheWarningIcon)
{
    w->load_report();
    w->windowOpener = [](const QString&, const QString&) -> bool { throw db::Error("no such table: TblReportHeader"); };
    messages->expect(
        {"no such table: TblReportHeader", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    w->tvwReports_NodeClick(node("PF1"));
}

}  // namespace
