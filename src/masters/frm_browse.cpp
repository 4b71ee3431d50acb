#include "masters/frm_browse.h"
#include "masters/master_delete.h"
#include "shell/error_box.h"

#include "platform/db/waiting.h"
#include "platform/ui/messages.h"
#include "shell/connections.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "shell/openers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>
#include <utility>

namespace masters {

namespace {
// A type of its own: session values are kept by type.
struct BrowseState {
    QString gstrBrowseFind;
};
}  // namespace

QString& browseFind()
{
    return shell::sessionState<BrowseState>().gstrBrowseFind;
}

using shell::errorText;
using shell::showError;

namespace {

// Rows read at a time at the most: a long way down the list (Find, the end of
// the list) is read in pages this long.
constexpr int kLongPage = 5000;
// Rows Find reads at a time when it searches past the rows read so far.
constexpr int kFindBatch = 2000;

// The waiting shown while the list reads a long way on.
class WaitingCursor {
public:
    explicit WaitingCursor(bool show) : shown_(show)
    {
        if (shown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitingCursor()
    {
        if (shown_)
            QApplication::restoreOverrideCursor();
    }
    WaitingCursor(const WaitingCursor&) = delete;
    WaitingCursor& operator=(const WaitingCursor&) = delete;

private:
    bool shown_;
};

}  // namespace

// Rows of texts kept in one block: about a quarter of a megabyte of cells
// for a list of ten columns.
constexpr int kBlockRows = 1024;

void BrowseModel::Cells::reset(int columns)
{
    blocks_.clear();
    columns_ = std::max(0, columns);
}

void BrowseModel::Cells::add(QString text)
{
    const size_t full = size_t(kBlockRows) * size_t(columns_);
    if (blocks_.empty() || blocks_.back().size() == full) {
        blocks_.emplace_back();
        blocks_.back().reserve(full);
    }
    blocks_.back().push_back(std::move(text));
}

const QString& BrowseModel::Cells::at(int row, int column) const
{
    const auto& block = blocks_[size_t(row / kBlockRows)];
    return block[size_t(row % kBlockRows) * size_t(columns_) + size_t(column)];
}

void BrowseModel::Cells::cut(int rows)
{
    const size_t blocks = size_t((rows + kBlockRows - 1) / kBlockRows);
    blocks_.resize(std::min(blocks_.size(), blocks));
    if (!blocks_.empty())
        blocks_.back().resize(
            std::min(blocks_.back().size(), size_t(rows - (int(blocks) - 1) * kBlockRows) * size_t(columns_)));
}

BrowseModel::BrowseModel(QObject* parent) : QAbstractTableModel(parent) {}

BrowseModel::~BrowseModel()
{
    release();
}

bool BrowseModel::setRows(std::unique_ptr<db::PagedRead> rows, std::vector<ListColumn> columns, int firstRows)
{
    // The new listing is counted and its first page read before the list
    // shown changes: a listing that cannot be read leaves the one before.
    BrowseModel next;
    next.reader_ = std::move(rows);
    next.ended_ = next.reader_ == nullptr;
    next.columns_ = std::move(columns);
    next.cells_.reset(int(next.columns_.size()));
    next.batch_ = batch_;
    try {
        if (next.reader_) {
            next.length_ = int(std::min<qint64>(next.reader_->count(), std::numeric_limits<int>::max()));
            next.fetch(std::max(firstRows, 1));
        }
    } catch (const db::Error&) {
        failure_ = std::current_exception();
        return false;
    }
    beginResetModel();
    reader_ = std::move(next.reader_);
    ended_ = next.ended_;
    columns_ = std::move(next.columns_);
    std::swap(cells_, next.cells_);
    read_ = next.read_;
    length_ = next.length_;
    wanted_ = -1;
    failure_ = nullptr;
    endResetModel();
    return true;
}

void BrowseModel::clear()
{
    release();
    beginResetModel();
    columns_.clear();
    cells_.reset(0);
    read_ = 0;
    length_ = 0;
    ended_ = true;
    wanted_ = -1;
    failure_ = nullptr;
    endResetModel();
}

void BrowseModel::release()
{
    reader_.reset();
}

void BrowseModel::setLength(int rows)
{
    if (rows > length_) {
        beginInsertRows(QModelIndex(), length_, rows - 1);
        length_ = rows;
        endInsertRows();
    } else if (ended_ && rows < length_) {
        beginRemoveRows(QModelIndex(), rows, length_ - 1);
        length_ = rows;
        endRemoveRows();
    }
}

int BrowseModel::fetch(int count)
{
    const int columns = int(columns_.size());
    const int first = read_;
    int n = 0;
    try {
        n = reader_->fetch(count, [&](const db::RowView& row) {
            for (int c = 0; c < columns; ++c)
                cells_.add(displayText(row.value(c), columns_[size_t(c)]));
        });
    } catch (const db::Error&) {
        // The page is read again whole from the same place.
        cells_.cut(first);
        throw;
    }
    read_ += n;
    ended_ = reader_->atEnd();
    if (ended_)
        release();
    // Rows the grid held a place for show what was read; rows past the
    // length counted lengthen the list; at the end it is as long as it is.
    const int shown = std::min(read_, length_);
    if (shown > first && columns > 0)
        emit dataChanged(index(first, 0), index(shown - 1, columns - 1));
    setLength(read_);
    return n;
}

bool BrowseModel::readOn(int row)
{
    if (row < read_)
        return row >= 0;
    if (ended_ || !reader_ || busy_ || failedNow_)
        return false;
    const QScopedValueRollback busy(busy_, true);
    // More than a few screenfuls away takes more than a moment on a long
    // list: the waiting shows.
    const WaitingCursor waiting(qint64(row) - read_ > qint64(4) * std::max(batch_, 32));
    try {
        while (!ended_ && read_ <= row) {
            const qint64 wanted = std::clamp<qint64>(qint64(row) + 1 - read_, batch_, kLongPage);
            fetch(int(wanted));
        }
    } catch (const db::Error& e) {
        failure_ = std::current_exception();
        emit failed(e.text() + QStringLiteral("\n\nThe list could not be read to its end: %L1 of its rows have "
                                              "been read. It reads on from there when asked again.")
                                   .arg(read_));
        failedNow_ = true;
        QMetaObject::invokeMethod(
            this, [this] { failedNow_ = false; }, Qt::QueuedConnection);
        return false;
    }
    failure_ = nullptr;
    return row < read_;
}

bool BrowseModel::readToTheEnd()
{
    readOn(std::numeric_limits<int>::max() - 1);
    return ended_;
}

QString BrowseModel::text(int row, int column)
{
    readOn(row);
    return readText(row, column);
}

QString BrowseModel::readText(int row, int column) const
{
    if (row < 0 || row >= read_ || column < 0 || column >= cells_.columns())
        return QString();
    return cells_.at(row, column);
}

int BrowseModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : length_;
}

int BrowseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const int row = index.row();
    // After a failure only an asking reader reads on: the painting does not
    // ask again by itself, which would say the failure again each time the
    // box that says it is closed.
    if (row >= read_ && !ended_ && !failure_) {
        // A row the grid shows before it was read: read on to it once the
        // grid has finished what it is doing, and show it then.
        const bool asked = wanted_ >= 0;
        wanted_ = std::max(wanted_, row);
        if (!asked) {
            auto* self = const_cast<BrowseModel*>(this);
            QMetaObject::invokeMethod(
                self,
                [self] {
                    const int row = std::exchange(self->wanted_, -1);
                    if (!self->failure_)
                        self->readOn(row);
                },
                Qt::QueuedConnection);
        }
    }
    return readText(row, index.column());
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(columns_.size()))
        return columns_[size_t(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

frmBrowse::frmBrowse(int kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setObjectName("frmBrowse");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName("lblCaption");
    QFont heading = lblCaption->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblCaption->setFont(heading);

    DcBrowse = new BrowseModel(this);
    DcBrowse->setObjectName("DcBrowse");
    GrdBrowse = new QTableView(this);
    GrdBrowse->setObjectName("GrdBrowse");
    GrdBrowse->setModel(DcBrowse);
    GrdBrowse->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdBrowse->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdBrowse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdBrowse->setAlternatingRowColors(true);
    GrdBrowse->verticalHeader()->setDefaultSectionSize(GrdBrowse->fontMetrics().height() + 6);
    GrdBrowse->setMinimumSize(720, 380);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    CmdAddnew = button("CmdAddnew", "&Append");
    CmdAddnew->setDefault(true);
    cmdModify = button("cmdModify", "&Modify");
    cmdDelete = button("cmdDelete", "&Delete");
    cmdFind = button("cmdFind", "&Find");
    Command4 = button("Command4", "&Close");

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdAddnew, cmdModify, cmdDelete, cmdFind})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Command4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(GrdBrowse, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A new listing starts from its headings; its rows widen the columns as
    // they are read.
    connect(DcBrowse, &QAbstractItemModel::modelReset, this, &frmBrowse::fitColumns);
    connect(DcBrowse, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { widenColumns(first.row(), last.row()); });
    connect(DcBrowse, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { widenColumns(first, last); });
    // The grid knows the whole length of the list; the rows it comes to show
    // are read on to as it gets there, whichever way it got there (the
    // scroll bar, Page Down, the current row moved).
    connect(GrdBrowse->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmBrowse::readOnToShown);
    connect(GrdBrowse->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { widenColumns(0, readRows() - 1); });
    connect(GrdBrowse->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid() || DcBrowse->readOn(current.row()) || !DcBrowse->lastFailure())
                    return;
                // A row that could not be read is not left current, as if it
                // were empty: the current row goes back to the last row
                // read, once the grid has finished moving to it.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (currentRow() >= readRows() && readRows() > 0)
                            setCurrentRow(readRows() - 1);
                    },
                    Qt::QueuedConnection);
            });
    // Ctrl+End goes to the last row of the whole list: the list is read to
    // its end first, so that rows another workstation added meanwhile are
    // in it.
    GrdBrowse->installEventFilter(this);
    // A grid made taller shows rows further down the list.
    GrdBrowse->viewport()->installEventFilter(this);
    // Rows read on while the grid stands at its end lengthen the scroll bar
    // under the rows shown: the grid paints its rows afresh where they now
    // stand, but the row numbers beside them were only moved along with what
    // they showed before, half a row away. They are painted afresh too.
    QWidget* numbers = GrdBrowse->verticalHeader()->viewport();
    connect(GrdBrowse->verticalScrollBar(), &QScrollBar::rangeChanged, numbers, qOverload<>(&QWidget::update));
    connect(CmdAddnew, &QPushButton::clicked, this, &frmBrowse::CmdAddnew_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmBrowse::cmdModify_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBrowse::cmdDelete_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmBrowse::cmdFind_Click);
    connect(Command4, &QPushButton::clicked, this, &frmBrowse::Command4_Click);
    // Reading on as the grid scrolls happens inside the grid's own handling:
    // the box waits until that is done.
    connect(
        DcBrowse, &BrowseModel::failed, this, [](const QString& text) { showError(text); }, Qt::QueuedConnection);

    // Form_Load: at the left edge, a little below the top of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left(), area.top() + 47);
    }
    if (shell::g().gstrAltDbMode == "Y") {
        CmdAddnew->setVisible(false);
        cmdModify->setVisible(false);
        cmdDelete->setVisible(false);
    }
    shell::setActiveBrowser(this);
}

const BrowseKind* frmBrowse::currentKind() const
{
    return browseKind(kind_);
}

frmBrowse::~frmBrowse()
{
    releaseListing();
    if (shell::activeBrowser() == this)
        shell::setActiveBrowser(nullptr);
}

int frmBrowse::rowCount() const
{
    return DcBrowse->rowCount();
}

int frmBrowse::readRows() const
{
    return DcBrowse->readRows();
}

bool frmBrowse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GrdBrowse && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A list that could not be read to its end stays where it was.
        if (key->key() == Qt::Key_End && (key->modifiers() & Qt::ControlModifier) && !DcBrowse->readToTheEnd())
            return true;
    }
    if (watched == GrdBrowse->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // After a page failed, painting the grid reads nothing by itself, so
        // that the failure is said once: rows a taller grid comes to show
        // are read here, once the grid is laid out, whether or not a page
        // failed before. Rows shown are never left blank for a key to read.
        if (resize->size().height() > resize->oldSize().height() && !shownToRead_) {
            shownToRead_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    shownToRead_ = false;
                    readOnToShown();
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBrowse::readOnToShown()
{
    QScrollBar* bar = GrdBrowse->verticalScrollBar();
    if (steppingBack_ || DcBrowse->atEnd() ||
        (DcBrowse->readRows() >= DcBrowse->rowCount() && bar->value() < bar->maximum()))
        return;
    bool read = false;
    if (bar->value() >= bar->maximum() && bar->maximum() > 0) {
        // At the foot: the last rows, however many the list holds by now.
        const int counted = DcBrowse->rowCount();
        read = DcBrowse->readToTheEnd();
        // Rows added since the count lengthen the grid only once it lays
        // itself out again: done now, so the grid stays at its foot.
        if (read && DcBrowse->rowCount() > counted)
            GrdBrowse->scrollToBottom();
    } else {
        const int bottom = GrdBrowse->rowAt(GrdBrowse->viewport()->height() - 1);
        read = DcBrowse->readOn(bottom < 0 ? DcBrowse->rowCount() - 1 : bottom);
    }
    // Rows that could not be read are not left on the screen as if they
    // were empty: the grid goes back to the last rows read, where the next
    // pull reads on from.
    if (!read && DcBrowse->lastFailure() && DcBrowse->readRows() > 0) {
        // Asked once: a row cut by the grid's foot there is not asked for
        // again until the clerk scrolls on.
        const QScopedValueRollback back(steppingBack_, true);
        GrdBrowse->scrollTo(DcBrowse->index(DcBrowse->readRows() - 1, 0), QAbstractItemView::PositionAtBottom);
    }
}

int frmBrowse::pageRows() const
{
    const int rowHeight = std::max(1, GrdBrowse->verticalHeader()->defaultSectionSize());
    const int height = std::max(GrdBrowse->viewport()->height(), GrdBrowse->minimumHeight());
    return height / rowHeight + 1;
}

bool frmBrowse::listBeforeShowing()
{
    activated_ = true;
    Form_Activate();
    return !serverAway_;
}

void frmBrowse::releaseListing()
{
    DcBrowse->release();
}

int frmBrowse::currentRow() const
{
    const QModelIndex i = GrdBrowse->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void frmBrowse::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    GrdBrowse->selectionModel()->setCurrentIndex(DcBrowse->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmBrowse::fitColumns()
{
    // Each column as wide as its heading and every row shown; the rows the
    // grid scrolls to widen it further. The header and the grid are asked
    // what they need, as they draw: the header measures its headings in
    // bold, and the grid's cells keep room for their margins.
    QHeaderView* header = GrdBrowse->horizontalHeader();
    measured_.assign(size_t(DcBrowse->columnCount()), {});
    for (int c = 0; c < DcBrowse->columnCount(); ++c)
        header->resizeSection(c, header->sectionSizeHint(c));
    widenColumns(0, readRows() - 1);
}

void frmBrowse::widenColumns(int first, int last)
{
    // Only the rows on the screen: the rows read on the way to another one
    // (Ctrl+End, Find) are measured once the grid shows them, so that
    // reading a long list on costs its pages, not a measure of every text.
    const int top = std::max(0, GrdBrowse->rowAt(0));
    first = std::max(first, top);
    last = std::min(last, top + pageRows());
    if (first > last)
        return;
    QHeaderView* header = GrdBrowse->horizontalHeader();
    // The grid line drawn at a cell's right edge is taken from the column.
    const int gridLine = GrdBrowse->showGrid() ? 1 : 0;
    const int columns = std::min(DcBrowse->columnCount(), int(measured_.size()));
    for (int c = 0; c < columns; ++c) {
        // A column often repeats its text down the page (a company, a date,
        // a flag): each text is measured once.
        QSet<QString>& measured = measured_[size_t(c)];
        int width = header->sectionSize(c);
        for (int row = std::max(0, first); row <= last && row < readRows(); ++row) {
            const QString text = DcBrowse->readText(row, c);
            if (!measured.contains(text)) {
                measured.insert(text);
                width = std::max(width, GrdBrowse->sizeHintForIndex(DcBrowse->index(row, c)).width() + gridLine);
            }
        }
        if (width != header->sectionSize(c))
            header->resizeSection(c, width);
    }
}

QString frmBrowse::GrdBrowseText(int column) const
{
    const int row = currentRow();
    if (row < 0 || column < 0 || column >= DcBrowse->columnCount())
        return QString();
    return DcBrowse->text(row, column);
}

void frmBrowse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void frmBrowse::Form_Activate()
{
    QApplication::restoreOverrideCursor();
    Table_Details();
    const int kind = kind_;
    const bool alt = shell::g().gstrAltDbMode == "Y";
    const bool editable = !alt || kind == 13 || kind == 22;
    CmdAddnew->setVisible(editable);
    cmdModify->setVisible(editable || kind == 1);
    cmdDelete->setVisible(editable);
}

void frmBrowse::Table_Details()
{
    // An edit window calls this when it saves and when it closes; the browser
    // lists once, when it is active again.
    if (editing_)
        return;
    const BrowseKind* k = currentKind();
    if (!k)
        return;
    if (!kindBuilt(*k)) {
        DcBrowse->clear();
        setWindowTitle(k->caption);
        lblCaption->setText(k->caption);
        cmdModify->setEnabled(false);
        cmdDelete->setEnabled(false);
        cmdFind->setEnabled(false);
        ui::msgBox("The list " + k->caption.trimmed() + " is not part of this version of the program yet.",
                   ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    serverAway_ = false;
    try {
        db::Connection& conn = shell::gcnPayroll();
        const std::optional<ListQuery> q = listQuery(conn, *k);
        if (!q) {
            // Only the leave credits have nothing to list: no leave types yet.
            ui::msgBox("No leaves entered in the master ", ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        DcBrowse->setBatchSize(pageRows());
        if (!DcBrowse->setRows(std::make_unique<db::PagedRead>(conn, q->paged()), q->columns, pageRows()))
            std::rethrow_exception(DcBrowse->lastFailure());
    } catch (const db::Unreachable& e) {
        serverAway_ = true;
        if (!quietFailure_)
            showError(e.text());
        return;
    } catch (const std::exception& e) {
        if (!quietFailure_)
            showError(errorText(e));
        return;
    }

    // The buttons by the rows listed and the user type.
    const QString type = shell::g().gstrUserType;
    if (rowCount() > 0) {
        const bool edits = type == "A" || type == "H";
        CmdAddnew->setEnabled(edits);
        cmdModify->setEnabled(edits);
        enableDelete(edits);
        cmdFind->setEnabled(type != "U");
        if (k->kind == 8 && type == "H")
            cmdModify->setEnabled(true);
        if (k->kind == 18)
            cmdModify->setEnabled(false);
    } else {
        cmdModify->setEnabled(false);
        cmdDelete->setEnabled(false);
        cmdFind->setEnabled(false);
    }
    setCurrentRow(0);
    setWindowTitle(k->caption);
    lblCaption->setText(k->caption);
    if (k->hasPaycode && !browseFind().isEmpty())
        applyBrowseFind();
}

void frmBrowse::applyBrowseFind()
{
    // The pay master save leaves "(Paycode='code')": the listing opens on
    // that row.
    static const QRegularExpression criterion(
        "^\\s*\\(?\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'((?:[^']|'')*)'\\s*\\)?\\s*$");
    const auto m = criterion.match(browseFind());
    if (!m.hasMatch())
        return;
    for (int c = 0; c < DcBrowse->columnCount(); ++c) {
        if (DcBrowse->headerData(c, Qt::Horizontal).toString().compare(m.captured(1), Qt::CaseInsensitive) == 0) {
            QString value = m.captured(2);
            value.replace("''", "'");
            const int row = findRow(c, value, false, std::max(0, currentRow()));
            if (row >= 0)
                setCurrentRow(row);
            return;
        }
    }
}

void frmBrowse::EnableBtns(bool masters)
{
    cmdDelete->setEnabled(false);
    cmdModify->setEnabled(false);
    if (masters) {
        cmdModify->setEnabled(true);
        return;
    }
    if (rowCount() > 0) {
        const QString type = shell::g().gstrUserType;
        enableDelete(type == "A");
        cmdModify->setEnabled(type != "U");
    }
}

void frmBrowse::RefreshDataControl()
{
    Table_Details();
}
void frmBrowse::setDeleteEnabled(bool enabled)
{
    enableDelete(enabled);
}
void frmBrowse::setDeleteLocked(bool locked)
{
    deleteLocked_ = locked;
    if (locked)
        cmdDelete->setEnabled(false);
}
void frmBrowse::enableDelete(bool enabled)
{
    cmdDelete->setEnabled(enabled && !deleteLocked_);
}
void frmBrowse::setBrowserEnabled(bool enabled)
{
    setEnabled(enabled);
}

void frmBrowse::OpenMasterForms()
{
    const BrowseKind* k = currentKind();
    if (!k)
        return;
    try {
        if (k->kind == 10 && mstrButtonCliked == "Append") {
            // Leave types map to the twenty ledger columns L01 to L20.
            const int count = shell::gcnPayroll().scalar("SELECT COUNT(*) FROM tblLeaveMaster").toInt();
            if (count >= 20) {
                ui::msgBox("More than 20 leave entry is not allowed is this software", ui::Buttons::Ok,
                           ui::Icon::Information, ui::kPayrollTitle);
                return;
            }
        }
        if (k->editWindow.isEmpty())
            return;
        if (k->kind == 22) {
            CmdAddnew->setVisible(true);
            cmdModify->setVisible(true);
            cmdDelete->setVisible(true);
        }
        // The edit window calls back the browser that opened it, which need
        // not be the last one opened when browsers are left open side by side.
        shell::setActiveBrowser(this);
        shell::openWindow(k->editWindow);
    } catch (const std::exception& e) {
        showError(errorText(e));
    }
    QCoreApplication::processEvents();
}

void frmBrowse::CmdAddnew_Click()
{
    mstrButtonCliked = "Append";
    m_bModeNew = true;
    editAndRelist();
}

void frmBrowse::editAndRelist()
{
    const shell::FailuresSaid said;
    {
        const QScopedValueRollback editing(editing_, true);
        OpenMasterForms();
    }
    // The press has said why the edit window could not read or write: the
    // list does not say it again. Where the database cannot be read at all
    // (another workstation's lock held past the wait, the server out of
    // reach) the list is not read again either, which would only wait as
    // long for the same failure: the rows read stay.
    if (said.databaseAway() || shell::gcnPayroll().outOfReach())
        return;
    const QScopedValueRollback quiet(quietFailure_, said.any());
    Form_Activate();
}

void frmBrowse::cmdModify_Click()
{
    mstrButtonCliked = "Modify";
    m_bModeNew = false;
    if (rowCount() == 0)
        return;
    editAndRelist();
}

void frmBrowse::cmdDelete_Click()
{
    mstrButtonCliked = "Delete";
    if (deleteLocked_ || rowCount() == 0)
        return;
    DeleteSelectedRecord();
    if (rowCount() == 0) {
        cmdDelete->setEnabled(false);
        cmdModify->setEnabled(false);
    }
}

void frmBrowse::DeleteSelectedRecord()
{
    const BrowseKind* k = currentKind();
    if (!k)
        return;
    if (deleteSelectedMaster(*this, k->kind))
        Table_Details();
}

void frmBrowse::deleteUser()
{
    bool yes = true;
    shell::AskConfirmation("Are you sure to delete this record ? ", "Confirm", yes);
    if (yes) {
        const QString user = GrdBrowseText(0).trimmed();
        // Only the exact name is protected, as it always was.
        if (user == QLatin1String("Admin")) {
            ui::msgBox("Admin user can not be delete from the software", ui::Buttons::Ok, ui::Icon::None,
                       ui::kPayrollTitle);
        } else {
            try {
                shell::gcnPayroll().execute("DELETE FROM tblUser WHERE user_r = ?", {user});
            } catch (const std::exception& e) {
                showError(errorText(e));
                return;
            }
        }
    }
    Table_Details();
}

int frmBrowse::findRow(int column, const QString& value, bool numeric, int from)
{
    const QString wanted = value.trimmed();
    bool wantedIsNumber = false;
    const double wantedNumber = wanted.toDouble(&wantedIsNumber);
    // To the end of the listing itself, not of the length counted when it
    // opened: a row another workstation added since is searched too.
    for (int row = std::max(0, from);; ++row) {
        if (row >= DcBrowse->readRows() && !DcBrowse->readOn(row + kFindBatch - 1) && row >= DcBrowse->readRows())
            return DcBrowse->atEnd() ? kNoRow : kUnread;
        const QString cell = DcBrowse->readText(row, column).trimmed();
        if (numeric) {
            bool ok = false;
            const double n = cell.toDouble(&ok);
            if (ok && wantedIsNumber && n == wantedNumber)
                return row;
        } else if (cell.compare(wanted, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
}

void frmBrowse::cmdFind_Click()
{
    const BrowseKind* k = currentKind();
    if (!k)
        return;
    if (k->findPrompt.isEmpty()) {
        setCurrentRow(0);
        return;
    }
    const QString value = shell::InputBox::ask(k->findPrompt, "Find", this).value_or(QString());
    setCurrentRow(0);
    if (value.trimmed().isEmpty())
        return;
    int column = -1;
    for (int c = 0; c < DcBrowse->columnCount(); ++c)
        if (DcBrowse->headerData(c, Qt::Horizontal).toString().compare(k->findColumn, Qt::CaseInsensitive) == 0)
            column = c;
    const int row = column < 0 ? kNoRow : findRow(column, value, k->findNumeric);
    // A list that could not be read on has said so: its unread rows are not
    // said to lack the value.
    if (row == kUnread)
        return;
    if (row < 0) {
        ui::msgBox("Desired clause not found.");
        setCurrentRow(0);
        return;
    }
    setCurrentRow(row);
}

void frmBrowse::Command4_Click()
{
    close();
}

void frmBrowse::done(int result)
{
    // Closing hands the main window its Master and Exit menus back.
    if (auto* main = shell::frmMdiMain::instance()) {
        if (auto* menu = main->findChild<QMenu*>("mnuMain"))
            menu->menuAction()->setEnabled(true);
        if (auto* exitMenu = main->findChild<QMenu*>("X"))
            exitMenu->menuAction()->setEnabled(true);
        else if (auto* exitEntry = main->findChild<QAction*>("X"))
            exitEntry->setEnabled(true);
    }
    if (shell::activeBrowser() == this)
        shell::setActiveBrowser(nullptr);
    releaseListing();
    QDialog::done(result);
}

}  // namespace masters
