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

// The rows of a listing. The listing is counted when it is opened, so the
// grid knows its whole length from the start; the rows themselves are read a
// page at a time, only as far as the grid shows them or a search needs them,
// so a list of a hundred thousand rows opens as fast as a list of ten and
// holds only what has been read. Between pages nothing is open on the
// database: the list left open keeps no other workstation from writing.
// Rows another workstation adds or removes meanwhile make the length right
// as the reading meets them; at the end of the listing it is exact.
class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BrowseModel(QObject* parent = nullptr);
    ~BrowseModel() override;

    // Lists the rows of a paged read under these columns: counts them and
    // reads the first `firstRows`. False when either failed (lastFailure()):
    // the list shown before is kept as it was, and reads on as before.
    bool setRows(std::unique_ptr<db::PagedRead> rows, std::vector<ListColumn> columns, int firstRows);
    // No columns, no rows.
    void clear();
    // Stops reading for good, as the window closes: the rows read so far
    // stay, and so does the length counted.
    void release();

    // The one way the list reads on, whoever asks (the grid painting a row,
    // the scroll bar, the current row, Ctrl+End, Find): reads until row `row`
    // has been read or the listing has ended; true when the row is read. A
    // read that goes a long way on shows the wait. A page that fails leaves
    // the list as it was, at its place, and is said once, by failed(), after
    // whatever the grid is doing. One key press or click can ask by several
    // roads at once (the current row moved, then the grid scrolled to it):
    // after a failure nothing more is asked until the program waits for its
    // user again, so the press waits and is answered once. The next press
    // reads on from the same row, on PostgreSQL once the server is back.
    bool readOn(int row);
    // readOn as far as the listing goes, rows added meanwhile included.
    bool readToTheEnd();
    // The listing has been read to its end: the rows read are the list.
    bool atEnd() const { return ended_; }
    // Rows read so far.
    int readRows() const { return read_; }
    // Rows the grid reads on by at the least.
    void setBatchSize(int rows) { batch_ = std::max(1, rows); }
    int batchSize() const { return batch_; }
    // The failure itself, as it was thrown (a server out of reach among
    // them); null when the last reading went well.
    std::exception_ptr lastFailure() const { return failure_; }

    // The shown text of a cell, read on to first; empty outside the list.
    QString text(int row, int column);
    // The shown text of a cell read so far; empty for a row not read yet.
    QString readText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // Reading on failed; the text says why, and that the list reads on when
    // asked again.
    void failed(const QString& text);

private:
    // The texts of the rows read, a block of rows at a time: a block once
    // made is never moved, so reading on costs the rows it reads, not the
    // rows read before them.
    class Cells {
    public:
        void reset(int columns);
        // Appends one row's texts (columns() of them), given one by one.
        void add(QString text);
        const QString& at(int row, int column) const;
        // Drops what was added after `rows` whole rows.
        void cut(int rows);
        int columns() const { return columns_; }

    private:
        std::vector<std::vector<QString>> blocks_;
        int columns_ = 0;
    };
    // Reads one page of up to `count` further rows; gives how many were
    // read. Throws db::Error, leaving what was read before as it was.
    int fetch(int count);
    // The length as the rows read say it: `rows` at the end of the listing,
    // at least `rows` before it.
    void setLength(int rows);
    std::unique_ptr<db::PagedRead> reader_;
    bool ended_ = false;
    bool busy_ = false;
    std::vector<ListColumn> columns_;
    Cells cells_;
    int read_ = 0;
    int length_ = 0;
    int batch_ = 32;
    // The furthest row a grid asked for that is not read yet.
    mutable int wanted_ = -1;
    std::exception_ptr failure_;
    // A read failed in what the program is doing now (readOn).
    bool failedNow_ = false;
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

    // Rows the list holds: counted when it was listed, exact once its end
    // has been read.
    int rowCount() const;
    // Rows read so far: at least the first page of a listing, more as the
    // grid scrolls or Find searches on.
    int readRows() const;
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // The first row from `from` whose column holds the value, reading on
    // through the listing to its end as far as needed; kNoRow when the
    // listing holds none, kUnread when it could not be read that far (the
    // list has said why).
    static constexpr int kNoRow = -1;
    static constexpr int kUnread = -2;
    int findRow(int column, const QString& value, bool numeric, int from = 0);
    void applyBrowseFind();
    void deleteUser();
    // Appends or modifies through the edit window, then lists once.
    void editAndRelist();
    void fitColumns();
    // Reads on to the last row the grid shows; at the grid's foot, to the
    // end of the list, and keeps the grid at its foot. A read that failed
    // leaves the grid on the last rows read.
    void readOnToShown();
    // Widens the columns for the rows from `first` to `last` that the grid
    // shows: a value listed further down is shown whole too once the grid
    // comes to it.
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
    // The grid goes back to the last rows read after a read that failed.
    bool steppingBack_ = false;
    // A listing that fails is not said: the press has said a failure already.
    bool quietFailure_ = false;
    // The rows a grid made taller shows are to be read.
    bool shownToRead_ = false;
};

}  // namespace masters
