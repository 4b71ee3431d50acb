// The report tree: its nodes, one copy of each however often it is opened,
// and what choosing a node hands over.
#include "shell/report_tree.h"
#include "platform/db/connection.h"
#include "reports/catalogue.h"
#include "reports/frm_pay_report.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/show_request.h"
#include "support/program_test.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Checks the main window's report tree from filling it to handing a node over. load_report builds
// the nodes, a click reaches tvwReports_NodeClick, and that sets the report caption and calls
// windowOpener while the requested choice is in force. The fixture puts a recorder in place of
// windowOpener, so most tests see which window would open without opening it; one test restores
// the real opener and looks at the inputs shown. Nodes are mostly found by key, because a group
// and a report may share a caption. The main state is shared by the tests and is reset after each.
int countNodes(QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// Owns one main window for each test and records what its tree asks to have opened.
class ReportTree : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        w = new shell::frmMdiMain;
        // Replaces the opener before the window is shown. The choice has to be read inside the
        // call, since it is cleared once the opener returns. Name and choice are added together,
        // so equal positions in the two lists belong to one opening unless a test clears one of
        // them.
        w->windowOpener = [this](const QString& name, const QString&) {
            opened << name;
            choices << shell::requestedShow().choice;
            return true;
        };
        w->show();
    }
    void TearDown() override
    {
        // The window goes first, while the state it works with and the base fixture's set-up still
        // exist. The guarded pointer turns null if the window is already gone, and deleting null
        // does nothing.
        delete w.data();
        // Puts back the caption and the other main state, so that the next test does not see this
        // one's values.
        shell::resetMainState();
        ProgramTest::TearDown();
    }
    // Gives nullptr for a key that is not in the tree, which some tests expect and others rule out
    // before using the node.
    QTreeWidgetItem* node(const QString& key) { return shell::findReportNode(w->tvwReports, key); }

    // Guarded, so that it does not dangle if the window is destroyed during a test.
    QPointer<shell::frmMdiMain> w;
    QStringList opened;
    QStringList choices;  // the request's choice as each window opened
};

TEST_F(ReportTree, TheFirstThirtyFiveNodesKeepTheirOrderParentsAndCaptions)
{
    w->load_report();
    // The six groups that came first stay the first roots, in their order.
    const char* firstRoots[] = {"SalaryRep", "PFRep", "ESIRep", "STATURYRep", "LoanRep", "PerFile"};
    // Roots are checked by position here, because the child-order loop at the end of this test
    // looks only at nodes below a parent.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shell::reportKeyOf(w->tvwReports->topLevelItem(i)), firstRoots[i]) << i;

    // Key, parent key and caption, with an empty parent for a root. The rows run depth first, each
    // parent before its children, which is the order in which the tree iterator walks.
    const std::tuple<const char*, const char*, const char*> first[] = {
        {"SalaryRep", "", "Salary Reports"},
        {"SalaryReg", "SalaryRep", "Salary Register"},
        {"Salary1", "SalaryReg", "Salary Register"},
        {"SalarySlip", "SalaryRep", "Salary Slip"},
        {"Salary2", "SalarySlip", "Salary Slip"},
        {"Salary10", "SalarySlip", "Salary Slip in Hindi"},
        {"DedTDS", "SalaryRep", "TDS Deduction Report"},
        {"PAnalysis", "SalaryRep", "Performance Analysis"},
        {"BankStatment", "SalaryRep", "Bank Salary Transfer Statement"},
        {"Salary3", "SalaryRep", "Summary Statement"},
        {"Salary11", "Salary3", "Salary Summary - Employee Wise"},
        {"Salary31", "Salary3", "Summary Statement (Deaprtment Wise)"},
        {"Salary4", "SalaryRep", "Salary by Cheque"},
        {"Salary5", "SalaryRep", "Salary by Cash"},
        {"Salary9", "SalaryRep", "Over Time Report"},
        {"PFRep", "", "PF Reports"},
        {"PF1", "PFRep", "PF Statement"},
        {"ESIRep", "", "ESI Reports"},
        {"ESI1", "ESIRep", "ESI Statement"},
        {"STATURYRep", "", "STATURY Reports"},
        {"STATURYRep1", "STATURYRep", "Perposed Computation Chart"},
        {"STATURYRep2", "STATURYRep", "Perposed Form16"},
        {"STATURYRep3", "STATURYRep", "Final Computation Chart"},
        {"STATURYRep4", "STATURYRep", "Final Form16"},
        {"LoanRep", "", "Advance Reports"},
        {"LoanRep6", "LoanRep", "Advance Entry Details"},
        {"PerFile", "", "Personal File"},
        {"IDCard", "PerFile", "Identity Card"},
        {"BioDataFormat", "PerFile", "Application for Employment"},
        {"BioData2", "BioDataFormat", "Application in English"},
        {"BioData4", "BioDataFormat", "Application in Hindi"},
        {"AppLetter", "PerFile", "Appointment Letter"},
        {"AppLetterRep", "AppLetter", "Appointment Letter (English)"},
        {"AppLetterHin", "AppLetter", "Appointment Letter (Hindi)"},
        {"PerDocument", "PerFile", "Personal File Documents"},
    };
    QStringList firstKeys;
    for (const auto& [key, parent, caption] : first) {
        firstKeys << key;
        QTreeWidgetItem* item = node(key);
        // Fatal, since the next two checks use the node.
        ASSERT_NE(item, nullptr) << key;
        EXPECT_EQ(item->text(0), caption) << key;
        // A root has no parent item, and the key read from that null parent is expected to be
        // empty, as in the table.
        EXPECT_EQ(shell::reportKeyOf(item->parent()), parent) << key;
    }
    // In the same order, and under each group before any node added later.
    QStringList walked;
    // Nodes outside the table are passed over, so they may stand between the first ones without
    // upsetting the comparison.
    for (QTreeWidgetItemIterator it(w->tvwReports); *it; ++it) {
        if (firstKeys.contains(shell::reportKeyOf(*it)))
            walked << shell::reportKeyOf(*it);
    }
    // Equal lists also rule out a second node with one of these keys, since it would make the
    // walked list longer.
    EXPECT_EQ(walked, firstKeys);
    // The walk above would accept PF2 placed before PF1, because it skips PF2. Here the flag turns
    // on at the first added child of a parent, and a first key found after it fails.
    for (QTreeWidgetItemIterator it(w->tvwReports); *it; ++it) {
        bool later = false;
        for (int i = 0; i < (*it)->childCount(); ++i) {
            const QString key = shell::reportKeyOf((*it)->child(i));
            EXPECT_FALSE(later && firstKeys.contains(key)) << key.toStdString();
            later = later || !firstKeys.contains(key);
        }
    }
}

// Every key the report window handles, by the group whose node offers it.
// None: PF6 and PF8 print nothing, and AppLetter is the appointment letters'
// group.
const std::pair<const char*, const char*> kOffered[] = {
    {"SalaryReg", "Salary1"},
    {"SalarySlip", "Salary2 Salary10"},
    {"Salary3", "Salary11 Salary31"},
    {"SalaryRep",
     "Salary4 Salary5 Salary6 Salary7 Salary8 Salary9 Salary12 Salary13 Salary32 SalaryReg2 SalaryReg3 SalaryReg4 "
     "DedTDS PAnalysis BankStatment"},
    {"PFRep", "PF1 PF2 PF3 PF4 PF5 PF7 PF9 PF10 PF11 PF12"},
    {"ESIRep", "ESI1 ESI2 ESI3 ESI4 ESI5 ESI6 ESI7 ESI8 ESI9 ESI10 ESI11"},
    {"STATURYRep", "STATURYRep1 STATURYRep2 STATURYRep3 STATURYRep4"},
    {"LoanRep", "LoanRep1 LoanRep2 LoanRep3 LoanRep4 LoanRep5 LoanRep6 LoanRep7 LoanRep8 LoanRep9 LoanRep10"},
    {"ArrearRep", "ArrearRep1 ArrearRep2 ArrearRep3 ArrearRep4 ArrearRep5"},
    {"MasterRep", "MasterRep1 MasterRep2 MasterRep3 MasterRep4 MasterRep5 MasterRep6 MasterRep7"},
    {"PieceRep", "PieceRep1 PieceRep2"},
    {"YearlyRep", "YearlyRep1 YearlyRep2 YearlyRep3 YearlyRep4 YearlyRep5"},
    {"DedRep", "Ded1 Ded2 Ded3 Ded4 Ded5 Ded6 Ded7 Ded8 Ded9 Ded10"},
    {"ErnRep", "Ern1 Ern2 Ern3 Ern4 Ern5 Ern6 Ern7 Ern8 Ern9 Ern10"},
    {"PerFile", "IDCard"},
    {"BioDataFormat", "BioData2 BioData4"},
    {"AppLetter", "AppLetterRep AppLetterHin"},
    {"ExtraRep", "BDay BioData BioData3 PInfo AgeProof SalaryHistory Form11 Form25 form16dec OTDiffrence"},
    {"", "PF6 PF8 AppLetter"},
};

TEST_F(ReportTree, EveryCatalogueKeyIsOfferedUnderItsFamilysGroup)
{
    w->load_report();
    QStringList catalogue;
    // Joins the keys of all families into one list, to be held against the table above.
    for (const reports::Family& f : reports::families())
        catalogue += f.keys;
    QStringList listed;
    for (const auto& [group, keys] : kOffered) {
        for (const QString& key : QString::fromLatin1(keys).split(' ')) {
            listed << key;
            QTreeWidgetItem* item = node(key);
            // The empty group marks keys that must not be offered as reports. Such a key is either
            // missing from the tree or, like AppLetter, a group with children.
            if (!*group) {
                EXPECT_TRUE(!item || item->childCount() > 0) << key.toStdString() << " is offered";
                continue;
            }
            ASSERT_NE(item, nullptr) << key.toStdString();
            // A report has to be a leaf, because a node with children counts as a group and opens
            // nothing.
            EXPECT_EQ(item->childCount(), 0) << key.toStdString();
            EXPECT_EQ(shell::reportKeyOf(item->parent()), group) << key.toStdString();
        }
    }
    listed.sort();
    catalogue.sort();
    // Both lists are sorted first because the table and the families group the keys differently.
    // The comparison catches a key missing on either side, and also one entered twice.
    EXPECT_EQ(listed, catalogue);
    EXPECT_EQ(catalogue.size(), 112);

    // No node offers anything else, the personal file's documents aside.
    for (QTreeWidgetItemIterator it(w->tvwReports); *it; ++it) {
        const QString key = shell::reportKeyOf(*it);
        if ((*it)->childCount() == 0 && key != "PerDocument") {
            EXPECT_TRUE(catalogue.contains(key)) << key.toStdString();
        }
    }

    const std::pair<const char*, const char*> groups[] = {
        {"ArrearRep", "Arrear and Bonus Reports"},
        {"MasterRep", "Salary Structure Reports"},
        {"PieceRep", "Piece Reports"},
        {"YearlyRep", "Separation Reports"},
        {"DedRep", "Deduction Reports"},
        {"ErnRep", "Earning Reports"},
        {"ExtraRep", "Other Reports"},
    };
    for (int i = 0; i < 7; ++i) {
        // The added groups follow the six first ones, so they take root positions 6 to 12, which
        // makes 13 roots in all.
        QTreeWidgetItem* root = w->tvwReports->topLevelItem(6 + i);
        ASSERT_NE(root, nullptr) << i;
        EXPECT_EQ(shell::reportKeyOf(root), groups[i].first);
        EXPECT_EQ(root->text(0), groups[i].second);
    }
    EXPECT_EQ(w->tvwReports->topLevelItemCount(), 13);

    // The report's title as its family prints it.
    const std::pair<const char*, const char*> titles[] = {
        {"PF7", "PF Monthly Challan"},
        {"PF9", "Form 12A"},
        {"ESI2", "ESI Return of Contribution (Form 6)"},
        {"YearlyRep3", "Full and Final Statement"},
        {"SalaryReg2", "Payment of Wages Register"},
        {"LoanRep9", "Pending Loan/Advance Details"},
        {"MasterRep4", "Cost to Company (Department Wise)"},
        {"Ded10", "Deduction - 10"},
        {"OTDiffrence", "Over Time Diffrence Report"},
    };
    for (const auto& [key, caption] : titles)
        EXPECT_EQ(node(key)->text(0), caption) << key;

    // Every report node opens the report window with its key and caption.
    for (QTreeWidgetItemIterator it(w->tvwReports); *it; ++it) {
        const QString key = shell::reportKeyOf(*it);
        if ((*it)->childCount() > 0 || key == "PerDocument")
            continue;
        // Emptied for each node, so that the comparison below proves exactly one opening. The
        // choices keep growing, and only the last one is looked at.
        opened.clear();
        w->tvwReports_NodeClick(*it);
        EXPECT_EQ(opened, QStringList{"frmPayReport"}) << key.toStdString();
        EXPECT_EQ(choices.back(), key);
        // The caption handed over is the node's own text, so changing a node's text also changes
        // the caption the report window receives.
        EXPECT_EQ(shell::mainState().gstrReportCaption, (*it)->text(0));
    }
}

// The overtime difference sets this database against the alternate mode's,
// so in that mode there is nothing to set it against.
TEST_F(ReportTree, TheAlternateModeOffersNoOvertimeDifference)
{
    // Set before load_report, because the mode decides which nodes are built.
    shell::g().gstrAltDbMode = "Y";
    w->load_report();
    EXPECT_EQ(node("OTDiffrence"), nullptr);
    // A neighbour from the same group is still there, so the mode drops the one report and not the
    // whole group.
    EXPECT_NE(node("Form25"), nullptr);
    // reportNodes() lists the nodes for both modes, so the tree holds exactly one fewer here.
    EXPECT_EQ(countNodes(w->tvwReports), static_cast<int>(shell::reportNodes().size()) - 1);
}

// The report window that a node opens shows the inputs of its key.
TEST_F(ReportTree, ANewNodeOpensTheReportWindowWithItsKeysInputs)
{
    // Puts the real opener back in place of the fixture's recorder, so a click opens the actual
    // report window.
    w->windowOpener = shell::frmMdiMain::openRegistered;
    w->load_report();
    // Items under a collapsed parent have no rectangle on screen, and the click below needs one.
    w->tvwReports->expandAll();
    // One row for each input layout: accounting year, dates with a details button, the full and
    // final frame, and no extra inputs at all.
    struct Case {
        const char* caption;
        bool dates, year, fullFinal;
        const char* details;  // the details button's caption; empty: hidden
    } cases[] = {
        {"Leave Encashment", false, true, false, ""},
        {"PF Monthly Challan", true, false, false, "&PF Details"},
        {"ESI Monthly Challan", true, false, false, "&ESI Details"},
        {"Full and Final Statement", false, false, true, ""},
        {"Piece Master", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto found = w->tvwReports->findItems(c.caption, Qt::MatchExactly | Qt::MatchRecursive);
        // Finding by caption works only while the caption is unique in the tree. "Salary
        // Register", for instance, belongs to both a group and a report and would fail here.
        ASSERT_EQ(found.size(), 1);
        bool shown = false;
        // The report window is modal and the mouse click returns only after it closes, so the
        // handler is registered first. It runs while the window is on screen, which isVisible
        // needs in order to be true for the inputs.
        windows->onModal("frmPayReport", [&](QDialog* d) {
            auto* r = qobject_cast<reports::frmPayReport*>(d);
            ASSERT_NE(r, nullptr);
            // Set only after the cast has succeeded, so the check after the click fails if the
            // handler left early or never ran.
            shown = true;
            EXPECT_EQ(r->lblReport->text(), c.caption);
            EXPECT_EQ(r->txtFromDate->isVisible(), c.dates);
            EXPECT_EQ(r->txtAccyearFrom->isVisible(), c.year);
            EXPECT_EQ(r->txtAccyearTo->isVisible(), c.year);
            EXPECT_EQ(r->FrameFullFinalSelection->isVisible(), c.fullFinal);
            // An empty caption in the table means that the button is expected to be hidden, and
            // its text is then not compared.
            EXPECT_EQ(r->cmdPfDetails->isVisible(), *c.details != 0);
            if (*c.details) {
                EXPECT_EQ(r->cmdPfDetails->text(), c.details);
            }
            // Closes the modal window. Otherwise the mouse click that opened it would not return.
            r->cmdClose->click();
        });
        // Scrolling comes before the rectangle is taken, because the rectangle is relative to the
        // viewport and changes with the scroll position.
        w->tvwReports->scrollToItem(found[0]);
        const QRect rect = w->tvwReports->visualItemRect(found[0]);
        // Sent to the viewport, whose coordinates the rectangle uses, and not to the tree widget
        // around it.
        QTest::mouseClick(w->tvwReports->viewport(), Qt::LeftButton, {}, rect.center());
        windows->verify();
        EXPECT_TRUE(shown);
    }
}

TEST_F(ReportTree, OpeningTwiceKeepsOneCopyAndTheCloseLabelEmptiesIt)
{
    w->button("cmdReport")->click();
    EXPECT_TRUE(w->tvwReports->isVisible());
    EXPECT_TRUE(w->lblEnd->isVisible());
    EXPECT_EQ(w->imgMain->text(), "Payroll Reports");
    EXPECT_EQ(w->lblCaption->text(), "Reports");
    // Taken after the first opening, as the measure for the second opening and for the refill
    // after closing.
    const int all = countNodes(w->tvwReports);
    EXPECT_EQ(all, static_cast<int>(shell::reportNodes().size()));
    // The toolbar is a second way to the same tree. Filling it again without emptying it first
    // would raise the count.
    w->toolbarKey(w->Toolbar2, "payreport")->trigger();
    EXPECT_EQ(countNodes(w->tvwReports), all);

    // The label works as a close button: it hides the tree and itself, and removes the nodes as
    // well.
    QTest::mouseClick(w->lblEnd, Qt::LeftButton);
    EXPECT_FALSE(w->tvwReports->isVisible());
    EXPECT_FALSE(w->lblEnd->isVisible());
    EXPECT_EQ(countNodes(w->tvwReports), 0);

    // After being emptied, the tree has to fill again, so the guard against double filling must
    // not remember the earlier opening.
    w->button("cmdReport")->click();
    EXPECT_EQ(countNodes(w->tvwReports), all);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportTree, AReportHandsItsKeyAndCaptionToTheRunner)
{
    w->load_report();
    QTreeWidgetItem* salaryRegister = node("Salary1");
    w->tvwReports->expandAll();
    const QRect rect = w->tvwReports->visualItemRect(salaryRegister);
    // A real click, to cover the connection from the tree to the node handler, which the direct
    // calls elsewhere leave out. Salary1 is the third node from the top, so no scrolling is done
    // first.
    QTest::mouseClick(w->tvwReports->viewport(), Qt::LeftButton, {}, rect.center());
    // Comparing the whole list shows that one click opens the window once, not twice.
    EXPECT_EQ(opened, QStringList{"frmPayReport"});
    EXPECT_EQ(choices, QStringList{"Salary1"});
    EXPECT_EQ(shell::mainState().gstrReportCaption, "Salary Register");

    // PerDocument is the one leaf that goes to a different window, yet its key is handed over in
    // the same way.
    w->tvwReports_NodeClick(node("PerDocument"));
    EXPECT_EQ(opened.back(), "FrmPFileReport");
    EXPECT_EQ(choices.back(), "PerDocument");
    // The choice lasts only while the window opens.
    EXPECT_TRUE(shell::requestedShow().choice.isEmpty());
}

TEST_F(ReportTree, GroupsOpenNothingEvenWhenTheirCaptionIsAReports)
{
    w->load_report();
    // SalaryReg has the same caption as the report Salary1, so a handler that went by caption
    // would open a report here.
    for (const char* group : {"SalaryReg", "Salary3", "PerFile", "STATURYRep"})
        w->tvwReports_NodeClick(node(group));
    EXPECT_TRUE(opened.isEmpty());
    // The groups added later must be known as groups by their keys too.
    for (const char* key : {"ArrearRep", "ExtraRep", "YearlyRep"})
        EXPECT_TRUE(shell::isReportGroupKey(key)) << key;
}

TEST_F(ReportTree, AFailureWhileOpeningIsShownWithTheWarningIcon)
{
    w->load_report();
    // Stands for a window whose opening fails in the database. The return type is spelled out
    // because a body that only throws would otherwise be deduced as void and not fit the opener's
    // signature.
    w->windowOpener = [](const QString&, const QString&) -> bool { throw db::Error("no such table: TblReportHeader"); };
    // The box is expected before the click, as it appears during it. It carries the error's own
    // text, so the handler has to catch the exception and pass its message on unchanged.
    messages->expect(
        {"no such table: TblReportHeader", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    w->tvwReports_NodeClick(node("PF1"));
}

}  // namespace
