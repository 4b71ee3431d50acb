/*
 * Shows a splash and opens the login once, after a delay or at a key press that carries text. The
 * constructor writes the session defaults into g(), so they are in place before the login exists.
 * The timer and the key handlers both end in showLogin, where loginShown_ lets only the first
 * through.
 */
#include "shell/frm_splashlic.h"

#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/frm_login.h"
#include "shell/globals.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

frmSplashlic::frmSplashlic(QWidget* parent, int delayMs) : QDialog(parent)
{
    setObjectName("frmSplashlic");
    setWindowTitle(ui::kPayrollTitle);
    Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    // A QFrame takes no focus by default. With it, key presses reach Picture1 first, where the
    // event filter sees them.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->installEventFilter(this);
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto* titles = new QVBoxLayout(Picture1);
    for (const char* word : {"Carrowby", "Payroll", "Managment"}) {
        auto* l = new QLabel(QString::fromLatin1(word), Picture1);
        QFont f = l->font();
        f.setItalic(true);
        f.setPointSize(f.pointSize() * 2);
        l->setFont(f);
        titles->addWidget(l);
    }
    auto* application = new QLabel("Application", this);
    lblPlateform = new QLabel(this);
    lblPlateform->setObjectName("lblPlateform");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Picture1);
    layout->addWidget(application);
    layout->addWidget(lblPlateform);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(delayMs);
    connect(Timer1, &QTimer::timeout, this, &frmSplashlic::Timer1_Timer);

    // Form_Load: the session defaults.
    Globals& s = g();
    s.gstrPaycodeFrom = "0000000000";
    s.gstrPaycodeTo = "ZZZZZZZZZZ";
    s.gintModuleSet = 3;
    s.gbSqlServer = true;
    lblPlateform->setText("SQL Server Edition");
}

// The delay starts when the splash is shown, not when it is built. A repeated show event neither
// restarts a running timer nor starts one after the login.
void frmSplashlic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loginShown_ && !Timer1->isActive())
        Timer1->start();
    Picture1->setFocus();
}

void frmSplashlic::showLogin()
{
    if (loginShown_)
        return;
    // Set before the window is made, so a nested call cannot open a second login.
    loginShown_ = true;
    ui::showModeless(new frmLogin);
}

void frmSplashlic::Timer1_Timer()
{
    close();
    showLogin();
}

// Stops the timer so that it cannot fire after the key has done its work.
void frmSplashlic::Form_KeyPress()
{
    hide();
    Timer1->stop();
    showLogin();
}

// Keys without text, such as Shift, keep their normal handling.
void frmSplashlic::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty()) {
        Form_KeyPress();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmSplashlic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        Form_KeyPress();
        // Returning true ends the event here, so it does not travel on to keyPressEvent.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shell
