/*
 * Lets the operator add one grade to, or remove ticked grades from, the stored list of grades
 * whose weekly offs go unpaid. openWoLessGrade builds the window and loads the grade choices and
 * the list before showing it. Add and Remove write to the database and then refill the list from
 * it, so the rows come from a fresh read and not from edits to the widgets. Database errors are
 * caught here and shown to the operator.
 */
#include "paysetup/frm_wo_less_grade.h"

#include "paysetup/wo_less_grade.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace paysetup {

frmwoLessGrade::frmwoLessGrade(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmwoLessGrade"));
    setWindowTitle(QStringLiteral("WO Less Grade"));
    // Closing destroys the window, so openWoLessGrade creates it with new and does not use the
    // pointer after showing it.
    setAttribute(Qt::WA_DeleteOnClose);

    lblTitle = new QLabel(QStringLiteral("WO Less Grade"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    auto* group = new QGroupBox(this);
    cmbGrade = new QComboBox(group);
    cmbGrade->setObjectName(QStringLiteral("cmbGrade"));
    cmbGrade->setEditable(false);
    cmdOK = new QPushButton(QStringLiteral("Add"), group);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Push buttons in a QDialog are auto-default unless told otherwise. With this off on all three
    // buttons, Enter does not press one by accident.
    cmdOK->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("Remove"), group);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("Grade"), group));
    row->addWidget(cmbGrade, 1);
    row->addWidget(cmdOK);
    row->addWidget(Command1);

    livMachine = new QTreeWidget(this);
    livMachine->setObjectName(QStringLiteral("livMachine"));
    livMachine->setRootIsDecorated(false);
    livMachine->setHeaderLabels({QStringLiteral("Sr."), QStringLiteral("Grade Code"), QStringLiteral("Grade Name")});

    cmdCLose = new QPushButton(QStringLiteral("Close"), this);
    cmdCLose->setObjectName(QStringLiteral("cmdCLose"));
    cmdCLose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCLose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(group);
    layout->addWidget(livMachine);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmwoLessGrade::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &frmwoLessGrade::Command1_Click);
    // Esc presses Close: QDialog's reject does the same.
    connect(cmdCLose, &QPushButton::clicked, this, &frmwoLessGrade::cmdCLose_Click);
}

void frmwoLessGrade::Form_Load()
{
    FillGrades();
    FillList();
}

void frmwoLessGrade::FillGrades()
{
    cmbGrade->clear();
    // "ALL" carries no item data, which is how cmdOK_Click tells it from a grade. It is added
    // before the query, so index 0 exists even when the read fails.
    cmbGrade->addItem(QStringLiteral("ALL"));
    try {
        for (const Grade& g : gradeChoices(shell::gcnPayroll()))
            cmbGrade->addItem(g.name + " : " + g.code, g.code);
    } catch (const db::Error& e) {
        shell::showError(e.text());
    }
    cmbGrade->setCurrentIndex(0);
}

void frmwoLessGrade::FillList()
{
    livMachine->clear();
    try {
        int sr = 0;
        for (const Grade& g : woLessGrades(shell::gcnPayroll())) {
            auto* item = new QTreeWidgetItem(livMachine, {QString::number(++sr), g.code, g.name});
            // A tree item shows no check box until a check state is set. Command1_Click reads this
            // state from column 0.
            item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const db::Error& e) {
        shell::showError(e.text());
    }
}

void frmwoLessGrade::cmdOK_Click()
{
    // The entry carries its grade's code: a name holding ":" cannot cut it.
    const QString code = cmbGrade->currentData().toString();
    if (code.isEmpty()) {
        ui::msgBox(kChooseAGrade, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    try {
        addWoLessGrade(shell::gcnPayroll(), code);
    } catch (const db::Error& e) {
        shell::showError(e.text());
        // Leaves before the refill and the "Record Saved" message, which would otherwise follow a
        // failed write.
        return;
    }
    FillList();
    ui::msgBox(kRecordSaved);
}

void frmwoLessGrade::Command1_Click()
{
    QStringList codes;
    for (int i = 0; i < livMachine->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = livMachine->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            codes << item->text(1).trimmed();
    }
    try {
        removeWoLessGrades(shell::gcnPayroll(), codes);
    } catch (const db::Error& e) {
        shell::showError(e.text());
    }
    // Runs after a failed removal too, so the list shows what is stored. The refill drops the
    // ticks.
    FillList();
}

void frmwoLessGrade::cmdCLose_Click()
{
    close();
}

void openWoLessGrade()
{
    auto* window = new frmwoLessGrade(shell::frmMdiMain::instance());
    // The constructor only builds the controls, so the data has to be loaded before the window is
    // shown.
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace paysetup
