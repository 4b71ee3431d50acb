/*
 * Lets a paycode box of another screen look an employee up by name. wireEmployeeSearch puts a key
 * filter on the box; F2 there records the caller in the session's EmployeeSearchState and runs
 * frmSearch modally. The dialog reads that caller id in its constructor, so the state must be set
 * before the dialog is created. Each employee is held as one fixed-width text line, from which the
 * paycode is cut again when a line is picked. The filter then writes that paycode into the
 * caller's target boxes.
 */
#include "masters/employee_search.h"

#include "paybook/books.h"
#include "platform/db/statement.h"
#include "platform/ui/typing.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <map>

namespace masters {

namespace {

// The callers and the number of boxes their pick writes.
const std::map<int, int>& callers()
{
    static const std::map<int, int> ids = {{3, 2},  {9, 1},  {10, 1}, {11, 1}, {15, 2}, {16, 1},
                                           {20, 1}, {21, 1}, {22, 1}, {25, 2}, {26, 1}, {27, 1}};
    return ids;
}

// Callers below this id search every employee; the others only employees
// with a pay master.
constexpr int kPayMasterCallers = 8;

}  // namespace

QString searchLine(const QString& paycode, const QString& name)
{
    // The paycode starts at index 28 whatever the name's length: "ANITA" is 5 characters plus 20
    // blanks of padding, then 3 blanks. paycodeOfLine depends on this layout, so the two must
    // change together.
    return name.left(25).leftJustified(25, QLatin1Char(' ')) + QStringLiteral("   ") + paycode.trimmed();
}

QString paycodeOfLine(const QString& line)
{
    // Index 27 is the last of the three separating blanks and the paycode begins at 28; trimming
    // drops that blank.
    return line.mid(27).trimmed();
}

int searchTargetCount(int callerId)
{
    const auto it = callers().find(callerId);
    return it == callers().end() ? 0 : it->second;
}

QStringList searchLines(db::Connection& c, int callerId, bool firstPayBook)
{
    QString sql;
    QStringList joined = {"tblEmployee"};
    // Of the ids in callers(), only 3 falls below the limit and skips the pay master join.
    if (callerId < kPayMasterCallers) {
        sql = "SELECT tblEmployee.PAYCODE, tblEmployee.EMPNAME FROM tblEmployee WHERE ";
    } else {
        // The pay book's table comes from these two names only.
        const QString payMaster = paybook::PayBook::of(firstPayBook).payMaster;
        sql = "SELECT tblEmployee.PAYCODE, tblEmployee.EMPNAME FROM tblEmployee, " + payMaster + " WHERE " + payMaster +
              ".PAYCODE = tblEmployee.PAYCODE AND ";
        joined << payMaster;
    }
    const db::Fragment filters = shell::loginEmployeeColumns();
    // The text so far ends in WHERE or AND, so the login filter has to supply a complete condition
    // even when it restricts nothing.
    sql += filters.sql + " ORDER BY tblEmployee.EMPNAME";
    QStringList lines;
    c.each(sql, filters.params, [&lines](const db::RowView& r) { lines << searchLine(r.text(0), r.text(1)); });
    // Sorts whole lines without regard to case, whatever collation the database used. Lines with
    // the same name part fall in paycode order.
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

frmSearch::frmSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSearch");
    setWindowTitle("Smart Search");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    lblSearch = new QLabel("Search Window", this);
    txtSearchText = new QLineEdit(this);
    txtSearchText->setObjectName("txtSearchText");
    txtSearchText->setMaxLength(30);
    ui::setTyping(txtSearchText, 0, ui::Typing::UpperCase);
    // Lets the arrow keys move the list selection while the focus stays in the search box.
    txtSearchText->installEventFilter(this);
    lblResult = new QLabel("&Result Window (Employee List)", this);
    lines = new QStringListModel(this);
    lstSearch = new QListView(this);
    lstSearch->setObjectName("lstSearch");
    lstSearch->setModel(lines);
    lstSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSearch->setUniformItemSizes(true);
    // The blanks padding each name line the paycodes up in a column only when all characters are
    // equally wide.
    lstSearch->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstSearch->setMinimumSize(lstSearch->fontMetrics().horizontalAdvance(QString(40, 'M')), 300);
    lblResult->setBuddy(lstSearch);
    cmdOK = new QPushButton("Double Click on List to Select or Press this Button", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setToolTip("Click For Ok");
    // Enter pressed in the search box triggers the default button and so picks the selected line.
    cmdOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSearch);
    layout->addWidget(txtSearchText);
    layout->addWidget(lblResult);
    layout->addWidget(lstSearch, 1);
    layout->addWidget(cmdOK);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtSearchText, &QLineEdit::textChanged, this, &frmSearch::txtSearchText_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmSearch::cmdOK_Click);
    connect(lstSearch, &QListView::doubleClicked, this, &frmSearch::cmdOK_Click);

    // Form_Load: the list anew each time, its first line selected.
    try {
        lines->setStringList(
            searchLines(shell::gcnPayroll(), searchState().gintSearchCaller, shell::g().gbFirstPayBook));
    } catch (const std::exception& e) {
        // After a failed read the dialog still opens with an empty list, and selectLine(0) below
        // then does nothing.
        shell::showError(shell::errorText(e));
    }
    selectLine(0);
}

void frmSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    move(0, 0);
    txtSearchText->setFocus();
}

int frmSearch::selectedLine() const
{
    const QModelIndex i = lstSearch->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void frmSearch::selectLine(int row)
{
    // Out-of-range rows are ignored, which callers rely on: Down on the last line asks for one row
    // too many and the selection stays put.
    if (row < 0 || row >= lines->rowCount())
        return;
    const QModelIndex i = lines->index(row);
    lstSearch->setCurrentIndex(i);
    lstSearch->scrollTo(i);
}

void frmSearch::txtSearchText_Change()
{
    const QString text = txtSearchText->text();
    const QStringList all = lines->stringList();
    for (int row = 0; row < all.size(); ++row) {
        // The first line with the typed prefix wins. Empty text matches row 0, so clearing the box
        // returns to the top; text that matches nothing leaves the selection where it was.
        if (all.at(row).startsWith(text, Qt::CaseInsensitive)) {
            selectLine(row);
            return;
        }
    }
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearchText && event->type() == QEvent::KeyPress) {
        const int row = selectedLine();
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
                if (row > 0)
                    selectLine(row - 1);
                // Up and Down are consumed even when the selection cannot move, so they never
                // reach the edit box.
                return true;
            case Qt::Key_Down:
                if (row >= 0)
                    selectLine(row + 1);
                return true;
            case Qt::Key_Right:
                if (row >= 0 && lstSearch->isVisible()) {
                    // Setting the text fires txtSearchText_Change, which searches again with the
                    // copied line. The box holds 30 characters, so the copy ends after the first
                    // two of the paycode.
                    txtSearchText->setText(lines->stringList().at(row));
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearch::cmdOK_Click()
{
    const int row = selectedLine();
    // With no line selected the pick still counts, with an empty paycode.
    paycode_ = row >= 0 ? paycodeOfLine(lines->stringList().at(row)) : QString();
    picked_ = true;
    accept();
}

namespace {

// Watches a caller's paycode box for keys.
class SearchKeys : public QObject {
public:
    // The box is the parent, so the filter is destroyed along with it.
    SearchKeys(QLineEdit* box, int callerId, std::vector<QPointer<QLineEdit>> targets)
        : QObject(box), callerId_(callerId), targets_(std::move(targets))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        EmployeeSearchState& g = searchState();
        g.gbSearchOpen = false;
        // Returning false lets every other key go on to the box as usual.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F2)
            return false;
        g.gintSearchCaller = callerId_;
        // Raised before the dialog takes the focus from the box, so the caller's leaving check
        // already sees the search as open.
        g.gbSearchOpen = true;
        QPointer<frmSearch> search = new frmSearch(qobject_cast<QWidget*>(watched));
        ui::showModal(search);
        // The dialog is a child of the box and could be destroyed during the modal loop; the
        // QPointer is then null and the delete below does nothing.
        if (search && search->picked()) {
            const QString paycode = search->paycode();
            for (const QPointer<QLineEdit>& target : targets_)
                if (target)
                    target->setText(paycode);
            // Lowered only after the targets are written. Closing without a pick leaves it set
            // until the next key press in a wired box.
            g.gbSearchOpen = false;
        }
        delete search.data();
        return true;
    }

private:
    int callerId_;
    // Each pointer turns null when its box is destroyed, and the write after a pick skips it.
    std::vector<QPointer<QLineEdit>> targets_;
};

}  // namespace

EmployeeSearchState& searchState()
{
    // One state per session, shared by all the key filters and the dialog.
    return shell::sessionState<EmployeeSearchState>();
}

bool wireEmployeeSearch(QLineEdit* box, int callerId, const std::vector<QLineEdit*>& targets)
{
    // The zero test matters on its own: an unknown id with an empty target list would otherwise
    // pass the count comparison as 0 against 0.
    if (!box || searchTargetCount(callerId) == 0 || int(targets.size()) != searchTargetCount(callerId))
        return false;
    std::vector<QPointer<QLineEdit>> kept(targets.begin(), targets.end());
    box->installEventFilter(new SearchKeys(box, callerId, std::move(kept)));
    return true;
}

}  // namespace masters
