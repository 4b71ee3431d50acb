#pragma once
// The payroll report tree: its groups and every report the report window
// prints, and what choosing a node hands to the report runner.
#include <QString>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

struct ReportNode {
    const char* key;
    const char* parent;  // empty for a root node
    const char* caption;
    bool outsideAlternateModeOnly = false;
};

// Every node in the order it is added.
const std::vector<ReportNode>& reportNodes();

// Whether a key names a group: choosing it opens nothing.
bool isReportGroupKey(const QString& key);

// Adds the nodes the tree does not hold yet, so filling it again leaves one
// node per key. The key is kept in the item's data (column 0, Qt::UserRole).
void fillReportTree(QTreeWidget* tree);
QString reportKeyOf(const QTreeWidgetItem* item);
QTreeWidgetItem* findReportNode(QTreeWidget* tree, const QString& key);

// Choosing a node: sets, for the report runner, the caption its label shows
// (mainState().gstrReportCaption), and returns the window to open:
// frmPayReport, or FrmPFileReport for the personal-file documents. The key
// goes with the opening as the request's choice; the reports keep it. A
// group returns empty and changes nothing.
QString chooseReport(const QString& key, const QString& caption);

}  // namespace shell
