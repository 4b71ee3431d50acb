/*
 * Defines the tree of reports and turns a chosen node into the name of the window to open.
 * fillReportTree walks the fixed node list and builds items that carry their key as hidden data.
 * reportKeyOf reads that key back, and chooseReport decides from it whether anything opens. The
 * caption of a report meant for frmPayReport is left in mainState().
 */
#include "shell/report_tree.h"

#include "shell/globals.h"
#include "shell/main_state.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace shell {

// Built on the first call and kept for the program's life, so callers may hold the reference.
const std::vector<ReportNode>& reportNodes()
{
    // Each entry gives key, parent key and caption; an empty parent makes a top-level node. A
    // parent has to stand before its children, because fillReportTree makes one pass and drops a
    // node whose parent is not there yet. The order of entries is also the order of siblings:
    // Salary6 comes after Salary9 under SalaryRep, although other groups lie between them in the
    // list.
    static const std::vector<ReportNode> nodes = {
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

        // Every other report the report window prints, under its family's
        // group. PF6 and PF8 print nothing, and AppLetter is the appointment
        // letters' group: it names no report of its own.
        {"Salary6", "SalaryRep", "Bank Salary Statement"},
        {"Salary7", "SalaryRep", "Non Bank Salary Statement"},
        {"Salary8", "SalaryRep", "Reimbursment Statement"},
        {"Salary12", "SalaryRep", "Salary Slip with Leave Balances"},
        {"Salary13", "SalaryRep", "Salary Slip (Short Month)"},
        {"Salary32", "SalaryRep", "Summary Statement (Section Wise)"},
        {"SalaryReg2", "SalaryRep", "Payment of Wages Register"},
        {"SalaryReg3", "SalaryRep", "Salary Register (A4, Format 2)"},
        {"SalaryReg4", "SalaryRep", "Salary Register (A3)"},

        {"PF2", "PFRep", "Form 6A (Annual Return)"},
        {"PF3", "PFRep", "Form 3A (Contribution Card)"},
        {"PF4", "PFRep", "Form 5"},
        {"PF5", "PFRep", "Form 10"},
        {"PF7", "PFRep", "PF Monthly Challan"},
        {"PF9", "PFRep", "Form 12A"},
        {"PF10", "PFRep", "Form - 2 (Revised)"},
        {"PF11", "PFRep", "Form 11"},
        {"PF12", "PFRep", "Eligibility Register"},

        {"ESI2", "ESIRep", "ESI Return of Contribution (Form 6)"},
        {"ESI3", "ESIRep", "ESI Monthly Challan"},
        {"ESI4", "ESIRep", "ESI Declaration Form (Form 1)"},
        {"ESI5", "ESIRep", "ESI Return of Declaration Forms (Form 3)"},
        {"ESI6", "ESIRep", "ESI Return of Contributions (Form 5)"},
        {"ESI7", "ESIRep", "ESI Register of Employees (Form 6)"},
        {"ESI8", "ESIRep", "ESI Contribution Period Return (Form 6)"},
        {"ESI9", "ESIRep", "ESI Register of Employees (Form 7)"},
        {"ESI10", "ESIRep", "ESIC Declaration Form (Form - 1)"},
        {"ESI11", "ESIRep", "ESIC Form 3 (Employees Appointed)"},

        {"LoanRep1", "LoanRep", "Loan Entry Statement"},
        {"LoanRep2", "LoanRep", "Loan Deduction Statement"},
        {"LoanRep3", "LoanRep", "Loan Entry Details"},
        {"LoanRep4", "LoanRep", "Advance Entry Statement"},
        {"LoanRep5", "LoanRep", "Advance Deduction Statement"},
        {"LoanRep7", "LoanRep", "Advance Loan Deduction Summery"},
        {"LoanRep8", "LoanRep", "Cash Adjustment Details"},
        {"LoanRep9", "LoanRep", "Pending Loan/Advance Details"},
        {"LoanRep10", "LoanRep", "Register of Advances (Form III)"},

        {"ArrearRep", "", "Arrear and Bonus Reports"},
        {"ArrearRep1", "ArrearRep", "Arriear Slip"},
        {"ArrearRep2", "ArrearRep", "Arriear Register"},
        {"ArrearRep3", "ArrearRep", "Bonus Statement"},
        {"ArrearRep4", "ArrearRep", "Bonus Payment Form"},
        {"ArrearRep5", "ArrearRep", "Bonus Form C"},

        {"MasterRep", "", "Salary Structure Reports"},
        {"MasterRep1", "MasterRep", "Employee Salary Structure Details"},
        {"MasterRep2", "MasterRep", "Cost to Company (Employee Wise)"},
        {"MasterRep3", "MasterRep", "Cost to Company (Company Wise)"},
        {"MasterRep4", "MasterRep", "Cost to Company (Department Wise)"},
        {"MasterRep5", "MasterRep", "Reimbursment Statement"},
        {"MasterRep6", "MasterRep", "Cost to Company (Section Wise)"},
        {"MasterRep7", "MasterRep", "Employee Salary Information Details"},

        {"PieceRep", "", "Piece Reports"},
        {"PieceRep1", "PieceRep", "Piece Master"},
        {"PieceRep2", "PieceRep", "Piece Details"},

        {"YearlyRep", "", "Separation Reports"},
        {"YearlyRep1", "YearlyRep", "Leave Encashment"},
        {"YearlyRep2", "YearlyRep", "Gratuity Statement"},
        {"YearlyRep3", "YearlyRep", "Full and Final Statement"},
        {"YearlyRep4", "YearlyRep", "Form F"},
        {"YearlyRep5", "YearlyRep", "Full and Final Summary Statement"},

        {"DedRep", "", "Deduction Reports"},
        {"Ded1", "DedRep", "Deduction - 1"},
        {"Ded2", "DedRep", "Deduction - 2"},
        {"Ded3", "DedRep", "Deduction - 3"},
        {"Ded4", "DedRep", "Deduction - 4"},
        {"Ded5", "DedRep", "Deduction - 5"},
        {"Ded6", "DedRep", "Deduction - 6"},
        {"Ded7", "DedRep", "Deduction - 7"},
        {"Ded8", "DedRep", "Deduction - 8"},
        {"Ded9", "DedRep", "Deduction - 9"},
        {"Ded10", "DedRep", "Deduction - 10"},

        {"ErnRep", "", "Earning Reports"},
        {"Ern1", "ErnRep", "Earning - 1"},
        {"Ern2", "ErnRep", "Earning - 2"},
        {"Ern3", "ErnRep", "Earning - 3"},
        {"Ern4", "ErnRep", "Earning - 4"},
        {"Ern5", "ErnRep", "Earning - 5"},
        {"Ern6", "ErnRep", "Earning - 6"},
        {"Ern7", "ErnRep", "Earning - 7"},
        {"Ern8", "ErnRep", "Earning - 8"},
        {"Ern9", "ErnRep", "Earning - 9"},
        {"Ern10", "ErnRep", "Earning - 10"},

        {"ExtraRep", "", "Other Reports"},
        {"BDay", "ExtraRep", "Birth Day"},
        {"BioData", "ExtraRep", "Biodata"},
        {"BioData3", "ExtraRep", "Biodata and Family Particulars"},
        {"PInfo", "ExtraRep", "Personal Information"},
        {"AgeProof", "ExtraRep", "Certificate of Age"},
        {"SalaryHistory", "ExtraRep", "Salary History"},
        {"Form11", "ExtraRep", "Form 11 (Personal File)"},
        {"Form25", "ExtraRep", "Form - 25"},
        {"form16dec", "ExtraRep", "Declaration of Investments for Income Tax"},
        // It sets this database's overtime against the alternate mode's, so
        // that mode has nothing to set it against.
        {"OTDiffrence", "ExtraRep", "Over Time Diffrence Report", true},
    };
    return nodes;
}

// Tells headings from reports by key alone, without looking at the tree. A node that is given
// children needs its key here too, or chooseReport would treat the heading as a report.
bool isReportGroupKey(const QString& key)
{
    // Some of these groups are not in the tree; their keys still open nothing.
    static const QStringList groups = {"SalaryRep",  "SalaryReg",     "SalarySlip", "PFRep",     "ESIRep",
                                       "STATURYRep", "LoanRep",       "ArrearRep",  "MasterRep", "PieceRep",
                                       "Salary3",    "DedRep",        "ErnRep",     "ExtraRep",  "PerFile",
                                       "YearlyRep",  "BioDataFormat", "AppLetter"};
    // The match is exact and case-sensitive. Salary3 reads like a report key but heads Salary11
    // and Salary31, so it belongs to the groups.
    return groups.contains(key);
}

QString reportKeyOf(const QTreeWidgetItem* item)
{
    // A null item, such as no current selection, and an item without a key both give an empty
    // string, which chooseReport answers with no window.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Finds an item by its key, not by its caption, since captions repeat: SalaryReg and Salary1 are
// both "Salary Register".
QTreeWidgetItem* findReportNode(QTreeWidget* tree, const QString& key)
{
    // The iterator visits parents before their children at all depths, collapsed branches
    // included, and yields null at the end.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (reportKeyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

// Only adds: items already in the tree are neither removed nor renamed, so a second call on a
// filled tree changes nothing in the same mode. Each node searches the tree from its start, which
// is affordable for a list of this size.
void fillReportTree(QTreeWidget* tree)
{
    // Only a capital "Y" counts as the alternate mode. It is read once per fill, so a later change
    // of mode does not touch a tree already built.
    const bool alternateMode = g().gstrAltDbMode == "Y";
    for (const ReportNode& node : reportNodes()) {
        // OTDiffrence is the entry that sets this flag, so it is left out in the alternate mode
        // and listed otherwise.
        if (node.outsideAlternateModeOnly && alternateMode)
            continue;
        const QString key = QString::fromLatin1(node.key);
        // Keeps keys unique in the tree: the first item with a key wins, and a repeated entry or a
        // repeated fill is passed over.
        if (findReportNode(tree, key))
            continue;
        const QString parentKey = QString::fromLatin1(node.parent);
        QTreeWidgetItem* item = nullptr;
        if (parentKey.isEmpty()) {
            // Constructing an item with the tree or with a parent item appends it there and hands
            // over its ownership, so nothing here deletes it.
            item = new QTreeWidgetItem(tree);
        } else if (QTreeWidgetItem* parent = findReportNode(tree, parentKey)) {
            // Salary11 shows the nesting: its parent Salary3 was placed under SalaryRep earlier in
            // this pass, so Salary11 lands on the third level.
            item = new QTreeWidgetItem(parent);
        } else {
            // A node whose parent is missing is skipped rather than moved to the top level, and
            // its own children are then skipped the same way.
            continue;
        }
        // Keys and captions are read as Latin-1, so the list must stay within those characters; a
        // caption in Hindi script would not survive.
        item->setText(0, QString::fromLatin1(node.caption));
        // The key has to be stored under the same column and role that reportKeyOf reads. Both the
        // search for parents and the later choice of a report depend on it.
        item->setData(0, Qt::UserRole, key);
    }
}

// Returns the name of the window for a key, or an empty string when nothing is to open. Opening it
// is left to the caller. For example, "PF1" with "PF Statement" stores that caption and gives
// frmPayReport, while "PFRep" gives an empty string and stores nothing.
QString chooseReport(const QString& key, const QString& caption)
{
    // Headings leave here before the caption is touched, so clicking one keeps the caption of the
    // report chosen before it.
    if (key.isEmpty() || isReportGroupKey(key))
        return {};
    // The personal documents have a window of their own. This return also comes before the caption
    // is stored, so gstrReportCaption still names the earlier report.
    if (key == "PerDocument")
        return QStringLiteral("FrmPFileReport");
    // Stored before the window name is returned, so the caption is in place by the time the caller
    // can open the window.
    mainState().gstrReportCaption = caption;
    // Any other key ends here, even one that is not in reportNodes(); the key is not checked
    // against the list.
    return QStringLiteral("frmPayReport");
}

}  // namespace shell
