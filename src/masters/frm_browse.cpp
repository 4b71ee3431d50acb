#include "masters/frm_browse.h"
#include "shell/error_box.h"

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
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace masters {

using shell::errorText;
using shell::showError;

namespace {

const BrowseKind* currentKind()
{
    return browseKind(shell::g().gintMasterKind);
}

}  // namespace

frmBrowse::frmBrowse(QWidget* parent) : QDialog(parent)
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

    DcBrowse = new QStandardItemModel(this);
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

    connect(CmdAddnew, &QPushButton::clicked, this, &frmBrowse::CmdAddnew_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmBrowse::cmdModify_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBrowse::cmdDelete_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmBrowse::cmdFind_Click);
    connect(Command4, &QPushButton::clicked, this, &frmBrowse::Command4_Click);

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

frmBrowse::~frmBrowse()
{
    if (shell::activeBrowser() == this)
        shell::setActiveBrowser(nullptr);
}

int frmBrowse::rowCount() const
{
    return DcBrowse->rowCount();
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
    GrdBrowse->setCurrentIndex(DcBrowse->index(row, 0));
    GrdBrowse->selectRow(row);
}

QString frmBrowse::GrdBrowseText(int column) const
{
    const int row = currentRow();
    if (row < 0 || column < 0 || column >= DcBrowse->columnCount())
        return QString();
    const QStandardItem* item = DcBrowse->item(row, column);
    return item ? item->text() : QString();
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
    const int kind = shell::g().gintMasterKind;
    const bool alt = shell::g().gstrAltDbMode == "Y";
    const bool editable = !alt || kind == 13 || kind == 22;
    CmdAddnew->setVisible(editable);
    cmdModify->setVisible(editable || kind == 1);
    cmdDelete->setVisible(editable);
}

void frmBrowse::Table_Details()
{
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
    try {
        db::Connection& conn = shell::gcnPayroll();
        const std::optional<ListQuery> q = listQuery(conn, *k);
        if (!q) {
            // Only the leave credits have nothing to list: no leave types yet.
            ui::msgBox("No leaves entered in the master ", ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        const std::vector<db::Row> rows = conn.query(q->sql(), q->params);
        DcBrowse->clear();
        QStringList headers;
        for (const ListColumn& c : q->columns)
            headers << c.header;
        DcBrowse->setColumnCount(headers.size());
        DcBrowse->setHorizontalHeaderLabels(headers);
        for (const db::Row& r : rows) {
            QList<QStandardItem*> items;
            for (int i = 0; i < int(q->columns.size()); ++i)
                items << new QStandardItem(displayText(r.value(i), q->columns[i]));
            DcBrowse->appendRow(items);
        }
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }

    // The buttons by the rows listed and the user type.
    const QString type = shell::g().gstrUserType;
    if (rowCount() > 0) {
        const bool edits = type == "A" || type == "H";
        CmdAddnew->setEnabled(edits);
        cmdModify->setEnabled(edits);
        cmdDelete->setEnabled(edits);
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
    GrdBrowse->resizeColumnsToContents();
    setCurrentRow(0);
    setWindowTitle(k->caption);
    lblCaption->setText(k->caption);
    if (k->hasPaycode && !shell::g().gstrBrowseFind.isEmpty())
        applyBrowseFind();
}

void frmBrowse::applyBrowseFind()
{
    // The pay master save leaves "(Paycode='code')": the listing opens on
    // that row.
    static const QRegularExpression criterion(
        "^\\s*\\(?\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'((?:[^']|'')*)'\\s*\\)?\\s*$");
    const auto m = criterion.match(shell::g().gstrBrowseFind);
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
        cmdDelete->setEnabled(type == "A");
        cmdModify->setEnabled(type != "U");
    }
}

void frmBrowse::RefreshDataControl()
{
    Table_Details();
}
void frmBrowse::setDeleteEnabled(bool enabled)
{
    cmdDelete->setEnabled(enabled);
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
    shell::g().gstrAddNew = "Y";
    OpenMasterForms();
    Form_Activate();
}

void frmBrowse::cmdModify_Click()
{
    mstrButtonCliked = "Modify";
    shell::g().gstrAddNew = "N";
    m_bModeNew = false;
    if (rowCount() == 0)
        return;
    OpenMasterForms();
    Form_Activate();
}

void frmBrowse::cmdDelete_Click()
{
    mstrButtonCliked = "Delete";
    if (rowCount() == 0)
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
    if (k->kind == 13) {
        deleteUser();
        return;
    }
    // The other masters are deleted with the checks of the employee master,
    // which comes with it.
    ui::msgBox("Deleting from the list " + k->caption.trimmed() + " is not part of this version of the program yet.",
               ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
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

int frmBrowse::findRow(int column, const QString& value, bool numeric, int from) const
{
    const QString wanted = value.trimmed();
    bool wantedIsNumber = false;
    const double wantedNumber = wanted.toDouble(&wantedIsNumber);
    for (int row = from; row < rowCount(); ++row) {
        const QStandardItem* item = DcBrowse->item(row, column);
        const QString cell = item ? item->text().trimmed() : QString();
        if (numeric) {
            bool ok = false;
            const double n = cell.toDouble(&ok);
            if (ok && wantedIsNumber && n == wantedNumber)
                return row;
        } else if (cell.compare(wanted, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
    return -1;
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
    const int row = column < 0 ? -1 : findRow(column, value, k->findNumeric);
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
    QDialog::done(result);
}

}  // namespace masters
