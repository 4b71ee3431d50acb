#pragma once
// The master browser: lists the rows of one master (the kind the opening
// command chose) and opens the master's edit window for Append and Modify.
#include "masters/browse_kinds.h"
#include "platform/db/paged_read.h"
#include "shell/master_browser.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSet>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace masters {

// The grid-search criterion the pay master's save leaves for the browser
// ("(Paycode='E001')"): the browser opens on that row. A new login starts
// without one.
QString& browseFind();

// The rows of a listing, read a page at a time only as far as the grid
// shows them or a search needs them, so a list of a hundred thousand rows
// opens as fast as a list of ten and holds only what has been read. Between
// pages nothing is open on the database: the list left open keeps no other
// workstation from writing.
class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BrowseModel(QObject* parent = nullptr);
    ~BrowseModel() override;

    // Lists the rows of a paged read under these columns; reads none yet.
    void setRows(std::unique_ptr<db::PagedRead> rows, std::vector<ListColumn> columns);
    // No columns, no rows.
    void clear();
    // Stops reading; the rows read so far stay.
    void release();

    // Reads up to `count` more rows; gives the number read. A failure stops
    // the reading and is given by lastError().
    int fetch(int count);
    // Rows the grid asks for at a time.
    void setBatchSize(int rows) { batch_ = std::max(1, rows); }
    int batchSize() const { return batch_; }
    QString lastError() const { return error_; }
    // The failure itself, as it was thrown (a server out of reach among
    // them); null when the last reading went well.
    std::exception_ptr lastFailure() const { return failure_; }

    // The shown text of a cell read so far; empty outside them.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // Reading further failed with this text.
    void failed(const QString& text);

private:
    std::unique_ptr<db::PagedRead> reader_;
    bool reading_ = false;
    std::vector<ListColumn> columns_;
    std::vector<QString> cells_;  // row by row
    int rows_ = 0;
    int batch_ = 32;
    QString error_;
    std::exception_ptr failure_;
};

class frmBrowse : public QDialog, public shell::MasterBrowser {
    Q_OBJECT
public:
    explicit frmBrowse(int kind, QWidget* parent = nullptr);
    ~frmBrowse() override;

    QLabel* lblCaption;
    QTableView* GrdBrowse;
    BrowseModel* DcBrowse;  // the listed rows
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

    // Keeps Delete off for as long as the browser is open, whatever the user
    // type and the edit windows set: for a command that lists a master
    // without letting its rows be deleted.
    void setDeleteLocked(bool locked);

    // Rows read so far: at least the first page of a listing, more as the
    // grid scrolls or Find searches on.
    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // Rows one page of the grid shows.
    int pageRows() const;
    // Stops reading the listing on; the rows read stay shown.
    void releaseListing();
    // Lists the rows before the browser is shown; false when the server
    // could not be reached (said in a box), so that no empty list opens.
    bool listBeforeShowing();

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
    // The first row from `from` whose column holds the value, reading on
    // through the listing as far as needed; -1 when none.
    int findRow(int column, const QString& value, bool numeric, int from = 0);
    void applyBrowseFind();
    void deleteUser();
    // Appends or modifies through the edit window, then lists once.
    void editAndRelist();
    void fitColumns();
    // Widens the columns for the rows read on from `first` to `last`: a
    // value listed further down is shown whole too.
    void widenColumns(int first, int last);
    void enableDelete(bool enabled);
    // The texts measured so far, per column.
    std::vector<QSet<QString>> measured_;
    const BrowseKind* currentKind() const;
    // The kind chosen when the browser opened: a browser left open lists its
    // own master whatever opens after it.
    int kind_ = 0;
    bool deleteLocked_ = false;
    // The last listing found the server out of reach.
    bool serverAway_ = false;
    bool activated_ = false;
    bool editing_ = false;
};

}  // namespace masters
