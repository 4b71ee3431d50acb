#include "shell/report_tree.h"

#include "shell/main_state.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace shell {

const std::vector<ReportNode>& reportNodes()
{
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
    };
    return nodes;
}

bool isReportGroupKey(const QString& key)
{
    // Some of these groups are not in the tree; their keys still open nothing.
    static const QStringList groups = {"SalaryRep",  "SalaryReg",     "SalarySlip", "PFRep",     "ESIRep",
                                       "STATURYRep", "LoanRep",       "ArrearRep",  "MasterRep", "PieceRep",
                                       "Salary3",    "DedRep",        "ErnRep",     "ExtraRep",  "PerFile",
                                       "YearlyRep",  "BioDataFormat", "AppLetter"};
    return groups.contains(key);
}

QString reportKeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QTreeWidgetItem* findReportNode(QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (reportKeyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

void fillReportTree(QTreeWidget* tree)
{
    for (const ReportNode& node : reportNodes()) {
        const QString key = QString::fromLatin1(node.key);
        if (findReportNode(tree, key))
            continue;
        const QString parentKey = QString::fromLatin1(node.parent);
        QTreeWidgetItem* item = nullptr;
        if (parentKey.isEmpty()) {
            item = new QTreeWidgetItem(tree);
        } else if (QTreeWidgetItem* parent = findReportNode(tree, parentKey)) {
            item = new QTreeWidgetItem(parent);
        } else {
            continue;
        }
        item->setText(0, QString::fromLatin1(node.caption));
        item->setData(0, Qt::UserRole, key);
    }
}

QString chooseReport(const QString& key, const QString& caption)
{
    if (key.isEmpty() || isReportGroupKey(key))
        return {};
    if (key == "PerDocument")
        return QStringLiteral("FrmPFileReport");
    mainState().gstrReportCaption = caption;
    return QStringLiteral("frmPayReport");
}

}  // namespace shell
