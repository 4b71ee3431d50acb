/*
 * Links TBLPAYOUT columns, or typed formulas, to the fields of a DBF link file, stores the links
 * and then runs the transfer. The constructor builds the controls and calls load, which fills the
 * lists; openRelation shows the window only if that succeeded. Next starts disabled and is enabled
 * by Save, so links are saved, or the save's question is answered No, before a transfer. The link
 * file's name is shared through interfaceState(), and load may replace it with the stored one.
 * Cancel and a finished transfer close the owner dialog as well.
 */
#include "interfaces/frm_relation.h"

#include "interfaces/field_links.h"
#include "interfaces/interface_state.h"
#include "interfaces/payout_schema.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/globals.h"
#include "shell/input_box.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace interfaces {

namespace {

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A list's current item can remain current after it is deselected, so both states are checked.
// With nothing selected the result is an empty text.
QString selectedText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void warn(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
}

}  // namespace

frmRelation::frmRelation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRelation"));
    setWindowTitle(QStringLiteral("Interface Relation"));
    move(0, 47);

    lstDestination = named(new QListWidget, "lstDestination");
    lstSource = named(new QListWidget, "lstSource");
    lstLink = named(new QListWidget, "lstLink");
    txtformula = named(new QLineEdit, "txtformula");
    txtformula->setMaxLength(80);
    cboTableSource = named(new QComboBox, "cboTableSource");
    cboTableDestination = named(new QComboBox, "cboTableDestination");
    cmdLink = named(new QPushButton(QStringLiteral("&Link")), "cmdLink");
    cmdDlink = named(new QPushButton(QStringLiteral("&Remove Link")), "cmdDlink");
    cmdformula = named(new QPushButton(QStringLiteral("Click for Set Formula")), "cmdformula");
    cmdSaveLink = named(new QPushButton(QStringLiteral("&Save  Link")), "cmdSaveLink");
    cmdNext = named(new QPushButton(QStringLiteral("&Next >>")), "cmdNext");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    // Keeps Enter in the formula box from pressing one of the buttons.
    for (QPushButton* b : {cmdLink, cmdDlink, cmdformula, cmdSaveLink, cmdNext, cmdCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("OUTPUT DETAILS")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("INPUT DETAILS")), 0, 1);
    grid->addWidget(lstDestination, 1, 0);
    grid->addWidget(lstSource, 1, 1);
    grid->addWidget(cboTableDestination, 2, 0);
    grid->addWidget(cboTableSource, 2, 1);
    grid->addWidget(txtformula, 3, 0, 1, 2);
    grid->addWidget(lstLink, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdLink, cmdDlink, cmdformula, cmdSaveLink, cmdNext, cmdCancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // The table boxes stay hidden, though load still puts the table names into them.
    cboTableSource->hide();
    cboTableDestination->hide();

    connect(cmdLink, &QPushButton::clicked, this, &frmRelation::cmdLink_Click);
    connect(cmdDlink, &QPushButton::clicked, this, &frmRelation::cmdDlink_Click);
    connect(cmdformula, &QPushButton::clicked, this, &frmRelation::cmdformula_Click);
    connect(cmdSaveLink, &QPushButton::clicked, this, &frmRelation::cmdSaveLink_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmRelation::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRelation::cmdCancel_Click);
    // Must come last, since load fills and disables the controls created above. It may show a
    // message box before the window itself is visible.
    load();
}

// Looked up anew on each call because load can change the shared name. An empty result means that
// the file was not found, and the callers test for it.
QString frmRelation::linkFilePath() const
{
    return dbf::findFile(platform::programFolder(), interfaceState().gstrLinkFile.trimmed());
}

// Returning early leaves loaded_ false, and openRelation then does not show the window. That
// happens without tbllink or on a database error; a link file that is missing or cannot be read
// still counts as loaded, with an empty destination list.
void frmRelation::load()
{
    cmdNext->setEnabled(false);
    cmdSaveLink->setEnabled(false);
    txtformula->hide();
    db::Connection& conn = shell::gcnPayroll();
    try {
        if (!conn.tableExists(QStringLiteral("tbllink"))) {
            ui::msgBox(QStringLiteral("TblLink Table does not Exit in Source DSN"), ui::Buttons::Ok,
                       ui::Icon::Exclamation, ui::kPayrollTitle);
            return;
        }
        cboTableSource->addItem(QStringLiteral("TBLPAYOUT"));
        cboTableSource->setCurrentIndex(0);
        for (const QString& column : payoutColumns())
            lstSource->addItem(column.toUpper());

        // A reference, so the trimming here and the assignment below change the shared name that
        // saving and transferring use later.
        QString& linkFile = interfaceState().gstrLinkFile;
        linkFile = linkFile.trimmed();
        const std::vector<Link> stored = storedLinks(conn, linkFile);
        if (!stored.empty()) {
            // When links are already stored, the file name in the tbllink row with the lowest
            // link_no replaces the one the window was opened with.
            linkFile =
                conn.scalar(QStringLiteral("SELECT file_name FROM tbllink ORDER BY link_no")).toString().trimmed();
            // Stored links are something to save already, so Save need not wait for a new link.
            cmdSaveLink->setEnabled(true);
            for (const Link& l : stored)
                lstLink->addItem(linkItem(l));
        }
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    // Must follow the block above, which may have just changed the file name this path is built
    // from.
    const QString path = linkFilePath();
    if (!path.isEmpty()) {
        cboTableDestination->addItem(QFileInfo(path).completeBaseName().toUpper());
        cboTableDestination->setCurrentIndex(0);
        try {
            const auto table = dbf::Table::open(path);
            for (const dbf::Field& f : table->fields())
                lstDestination->addItem(f.name.trimmed());
        } catch (const dbf::Error& e) {
            warn(e.text());
        }
    }
    loaded_ = true;
}

void frmRelation::cmdLink_Click()
{
    const QString formula = txtformula->text().trimmed();
    // A typed formula takes precedence over the selected column. With A+B typed and a column
    // selected, the formula is linked and the selection ignored.
    const QString source = formula.isEmpty() ? selectedText(lstSource).trimmed() : formula;
    const QString dest = selectedText(lstDestination).trimmed();
    if (!source.isEmpty()) {
        const QString item = linkItem({source, dest});
        // An identical link already in the list is passed over silently. Only a new one goes to
        // checkNewLink, which returns the reason for refusing it, or an empty text to accept. A
        // missing destination is not tested here but passed on to that check.
        if (lstLink->findItems(item, Qt::MatchExactly).isEmpty()) {
            const QString why = checkNewLink(source, dest);
            if (why.isEmpty())
                lstLink->addItem(item);
            else
                warn(why);
        }
    }
    if (lstLink->count() > 0)
        cmdSaveLink->setEnabled(true);
    // The formula is cleared even when the link was refused, so the next link starts from the list
    // selection again.
    txtformula->clear();
    txtformula->hide();
}

void frmRelation::cmdDlink_Click()
{
    const int row = lstLink->currentRow();
    // takeItem removes the item from the list and hands over its ownership, so it must be deleted
    // here. Only the list changes; the stored links are not touched by this method.
    if (row >= 0 && lstLink->item(row)->isSelected())
        delete lstLink->takeItem(row);
}

void frmRelation::cmdformula_Click()
{
    txtformula->show();
    txtformula->setFocus();
}

// Gathers the links as item texts in list order and leaves the storing to saveLinks. Errors are
// reported with the list and buttons unchanged, so Save can be pressed again.
void frmRelation::cmdSaveLink_Click()
{
    const QString path = linkFilePath();
    if (path.isEmpty()) {
        warn(QStringLiteral("The link file %1 is not in the program folder.").arg(interfaceState().gstrLinkFile));
        return;
    }
    QStringList items;
    for (int i = 0; i < lstLink->count(); ++i)
        items << lstLink->item(i)->text();
    SaveOutcome outcome;
    try {
        // saveLinks puts its questions through this callback; anything but Yes counts as a no.
        outcome = saveLinks(shell::gcnPayroll(), items, path, [](const QString& question) {
            return ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::None, ui::kPayrollTitle) == ui::Answer::Yes;
        });
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    } catch (const dbf::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    // TooMany changes nothing, so links can be removed and saved again. StoppedByNo opens the way
    // to Next but keeps the list and Save usable. Saved empties the list and turns off Link and
    // Save, and no code in this window turns Link on again.
    switch (outcome) {
        case SaveOutcome::TooMany:
            ui::msgBox(QStringLiteral("You cannot link more than 50 fields"), ui::Buttons::Ok, ui::Icon::Information,
                       ui::kPayrollTitle);
            return;
        case SaveOutcome::StoppedByNo:
            cmdNext->setEnabled(true);
            return;
        case SaveOutcome::Saved:
            cmdNext->setEnabled(true);
            lstLink->clear();
            cmdLink->setEnabled(false);
            cmdSaveLink->setEnabled(false);
            return;
    }
}

void frmRelation::cmdNext_Click()
{
    const std::optional<QString> answer = shell::InputBox::ask(
        QStringLiteral(" Enter Delimeter <N>o Space or One <S>pace or Type any one Charator delemeter "),
        QStringLiteral("Charactor Input"), this);
    // Cancelling the input box is treated like an empty answer: delimiterOf chooses the delimiter
    // and the transfer goes on.
    const QString delimiter = delimiterOf(answer.value_or(QString()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress callback below processes events during the transfer. Without disabling the
    // window, a click on Next or Cancel could run in the middle of it.
    setEnabled(false);
    // The handlers only note what went wrong, so that the window is enabled and the cursor
    // restored in one place for success and failure alike, before any box opens. An empty text
    // afterwards means success.
    QString failure;
    bool refused = false;
    try {
        transferLinks(shell::gcnPayroll(), platform::programFolder(), interfaceState().gstrLinkFile, delimiter,
                      [](int, int) { QCoreApplication::processEvents(); });
    } catch (const TransferRefused& e) {
        failure = e.text();
        refused = true;
    } catch (const dbf::Error& e) {
        failure = e.text();
    } catch (const db::Error& e) {
        failure = e.text();
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        // A refusal gets the milder icon, other errors the critical one. Next stays enabled after
        // either, so the transfer can be tried again.
        ui::msgBox(failure, ui::Buttons::Ok, refused ? ui::Icon::Exclamation : ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    cmdNext->setEnabled(false);
    ui::msgBox(QStringLiteral("Data Transfer Complete"), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    closeBoth();
}

void frmRelation::cmdCancel_Click()
{
    closeBoth();
}

// Ends this window and then the dialog it was opened over. reject hides the window without
// deleting it, so the parent can still be read afterwards; a parent that is absent or not a dialog
// is left alone.
void frmRelation::closeBoth()
{
    reject();
    if (auto* owner = qobject_cast<QDialog*>(parentWidget()))
        owner->reject();
}

void openRelation(QWidget* owner)
{
    // The constructor has already run load, so loaded() can be asked at once. QPointer turns null
    // if the owner's destruction takes the window with it, which guards the deleteLater at the
    // end.
    QPointer<frmRelation> window = new frmRelation(owner);
    if (window->loaded()) {
        ui::showModal(window);
    } else if (auto* o = qobject_cast<QDialog*>(owner)) {
        o->reject();  // no link table: nothing can be linked
    }
    if (window)
        window->deleteLater();
}

}  // namespace interfaces
