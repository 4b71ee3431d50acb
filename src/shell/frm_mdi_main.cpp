#include "shell/frm_mdi_main.h"

#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/globals.h"
#include "shell/program.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace shell {
namespace {
QPointer<frmMdiMain>& current()
{
    static QPointer<frmMdiMain> w;
    return w;
}
}  // namespace

frmMdiMain* frmMdiMain::instance() { return current(); }

frmMdiMain::frmMdiMain(QWidget* parent) : QMainWindow(parent)
{
    current() = this;
    setObjectName("frmMdiMain");
    setWindowTitle(ui::kPayrollTitle);

    QMenu* utility = addMenu("mnuSystem", "&Utility");
    addEntry(utility, "mnuPassword", "Password");
    QMenu* master = addMenu("mnuMain", "&Master");
    addEntry(master, "mnuCompany", "Company");
    addEntry(master, "mnuDepartment", "Department");
    addEntry(master, "mnuSection", "Section");
    addEntry(master, "mnuGrade", "Grade");
    addEntry(master, "mnuCategory", "Category");
    addEntry(master, "mnuShift", "Shift", false);
    addEntry(master, "mnuEmployee", "Employee");
    QMenu* leave = addMenu("mnuleavemain", "Leave");
    addEntry(leave, "mnuleavemaster", "Leave Master");
    QMenu* admin = addMenu("mnuadmin", "Administrator");
    addEntry(admin, "mnuuser", "User Rights");

    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    for (const char* key : {"Main", "Transaction", "Data Process", "Leave Management", "Admin", "Reports", "Exit"}) {
        auto* a = new QAction(QString::fromLatin1(key), Toolbar1);
        a->setObjectName(QString::fromLatin1(key));
        Toolbar1->addAction(a);
    }
    Toolbar2 = addToolBar("Toolbar2");
    Toolbar2->setObjectName("Toolbar2");

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    Picture1 = new QFrame(central);
    Picture1->setObjectName("Picture1");
    auto* left = new QVBoxLayout(Picture1);
    Picture3 = new QFrame(Picture1);
    Picture3->setObjectName("Picture3");
    auto* inner = new QVBoxLayout(Picture3);
    Frame1 = new QGroupBox(Picture3);
    Frame1->setObjectName("Frame1");
    Frame2 = new QGroupBox(Picture3);
    Frame2->setObjectName("Frame2");
    Frame2->setVisible(false);
    inner->addWidget(Frame1);
    inner->addWidget(Frame2);
    new QVBoxLayout(Frame1);
    new QVBoxLayout(Frame2);
    for (auto [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"cmdFullnFinal", "Full and Final Entry"}, {"cmdIncrement", "Increment Entry"},
             {"cmdArearEntry", "Arear Entry"}, {"cmdPieceEntry", "Piece Entry"}, {"cmdPieceMaster", "Piece Master"},
             {"cmdProfessonal", "Professonal Tax Slab"}, {"cmdGratuityProc", "Gratuity Processing"}})
        addButton(Picture1, name, caption);
    left->addWidget(Picture3);
    for (auto [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"cmdLeaveEncash", "Leave Encash Entry"}, {"CmdCapture", "Pay Caputre"},
             {"cmdLogOut", "LogOut / Exit"}, {"cmdProcessing", "Pay Processing"}, {"cmdformula", "Formula Setup"},
             {"cmdpayrollSetup", "Payroll Setup"}, {"cmdEmpsetup", "Employee Setup"},
             {"cmdPerformance", "Attendance Maintinance"}, {"cmdLoanSetup", "Advance Setup"},
             {"cmdLoanAdjustment", "Advance Settelment"}, {"cmdform16", "Form 16 Setup      >>"},
             {"cmdReport", "Payroll Reports"}})
        addButton(Frame1, name, caption);
    for (auto [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"cmdForm16Return", "Form16 (Return)"}, {"cmdform16final", "Form16 (Final)"},
             {"cmdForm16Proposed", "Form16 (Proposed)"}, {"cmdSurcharge", "Surcharge Rate"},
             {"cmdTaxSlab", "Tax Slab"}, {"cmdStanDeduction", "Standard Deduction Slab"}})
        addButton(Frame2, name, caption);
    left->addStretch();
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName("mdiArea");
    layout->addWidget(Picture1);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
    ui::setMdiArea(mdiArea);
    resize(1100, 760);

    connect(button("cmdLogOut"), &QPushButton::clicked, this, &QWidget::close);
}

frmMdiMain::~frmMdiMain()
{
    if (ui::mdiArea() == mdiArea)
        ui::setMdiArea(nullptr);
}

QMenu* frmMdiMain::addMenu(const QString& name, const QString& caption)
{
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    return m;
}

QAction* frmMdiMain::addEntry(QMenu* menu, const QString& name, const QString& caption, bool visible)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(visible);
    return a;
}

QPushButton* frmMdiMain::addButton(QWidget* panel, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(name);
    panel->layout()->addWidget(b);
    return b;
}

QMenu* frmMdiMain::menu(const QString& name) const { return findChild<QMenu*>(name); }
QAction* frmMdiMain::menuEntry(const QString& name) const { return findChild<QAction*>(name); }
QPushButton* frmMdiMain::button(const QString& name) const { return findChild<QPushButton*>(name); }
QAction* frmMdiMain::toolbarKey(QToolBar* toolbar, const QString& key) const
{
    return toolbar->findChild<QAction*>(key);
}

void frmMdiMain::Form_Load() {}

void frmMdiMain::forceClose()
{
    forceClose_ = true;
    close();
}

void frmMdiMain::closeEvent(QCloseEvent* event)
{
    if (forceClose_ || programEnding()) {
        event->accept();
        return;
    }
    event->ignore();
    if (ui::msgBox("Do you realy want to quit", ui::Buttons::YesNo, ui::Icon::Question, ui::kPayrollTitle) ==
        ui::Answer::Yes)
        endProgram(0);
}

}  // namespace shell
