#pragma once
// The master browser: lists the rows of one master (chosen by gintMasterKind)
// and opens the master's edit window for Append and Modify.
#include "masters/browse_kinds.h"
#include "shell/master_browser.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace masters {

class frmBrowse : public QDialog, public shell::MasterBrowser {
    Q_OBJECT
public:
    explicit frmBrowse(QWidget* parent = nullptr);
    ~frmBrowse() override;

    QLabel* lblCaption;
    QTableView* GrdBrowse;
    QStandardItemModel* DcBrowse;  // the listed rows
    QPushButton* CmdAddnew;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdFind;
    QPushButton* Command4;

    // The contract of the edit windows.
    QDialog* browserWindow() override { return this; }
    QString GrdBrowseText(int column) const override;
    void Table_Details() override;
    void EnableBtns(bool masters = false) override;
    void RefreshDataControl() override;
    void setDeleteEnabled(bool enabled) override;
    void setBrowserEnabled(bool enabled) override;

    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);

public Q_SLOTS:
    // Runs each time the browser becomes the active window again: when it is
    // shown and when an edit window it opened has closed.
    void Form_Activate();
    void OpenMasterForms();
    void DeleteSelectedRecord();
    void CmdAddnew_Click();
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdFind_Click();
    void Command4_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The first row from `from` whose column holds the value; -1 when none.
    int findRow(int column, const QString& value, bool numeric, int from = 0) const;
    void applyBrowseFind();
    void deleteUser();
    bool activated_ = false;
};

}  // namespace masters
