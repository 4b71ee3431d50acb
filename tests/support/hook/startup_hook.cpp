// A start-up hook for tests that run the built program as a process: loaded
// into it with LD_PRELOAD, it plays the operator. It answers every message
// box (Yes to the quit question, the default button otherwise), logs in with
// the name and password it is given, and once the main window stands, asks
// to leave through the main window's exit command. Everything it sees and
// does is written, one line each, to the log file the test reads.
//
//   PAYROLL_TEST_HOOK_LOG       the log file (required)
//   PAYROLL_TEST_HOOK_USER      the login's name; no login when unset
//   PAYROLL_TEST_HOOK_PASSWORD  its password
//   PAYROLL_TEST_HOOK_EXIT      the main window's command to leave by
//                               (an action's name; "logout" when unset), or
//                               "close-box": close the login window instead
//                               of logging in
//
// It links Qt only, never the program's libraries: it finds windows and
// controls by their object names, as a person finds them by their captions.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>

namespace {

QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void note(const QString& line)
{
    QFile log(env("PAYROLL_TEST_HOOK_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((line + "\n").toUtf8());
}

// Runs `action` from the event loop rather than from the poll: the action may
// open a modal loop, and the poll's timer must go on firing inside it.
template <typename F>
void later(F action)
{
    QTimer::singleShot(0, qApp, action);
}

class Operator : public QObject {
public:
    Operator()
    {
        user_ = env("PAYROLL_TEST_HOOK_USER");
        password_ = env("PAYROLL_TEST_HOOK_PASSWORD");
        exitCommand_ = env("PAYROLL_TEST_HOOK_EXIT");
        if (exitCommand_.isEmpty())
            exitCommand_ = QStringLiteral("logout");
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &Operator::look);
        poll->start(50);
        // A program that never ends would hang the test: give up after a minute.
        QTimer::singleShot(60000, this, [] {
            note(QStringLiteral("hook: gave up waiting"));
            std::_Exit(97);
        });
        connect(qApp, &QCoreApplication::aboutToQuit, [] { note(QStringLiteral("hook: the event loop ends")); });
        // What the program made of a file-size limit as it started: a write
        // error, or the end of the process.
        struct sigaction xfsz {};
        ::sigaction(SIGXFSZ, nullptr, &xfsz);
        note(xfsz.sa_handler == SIG_IGN ? QStringLiteral("hook: SIGXFSZ ignored")
                                        : QStringLiteral("hook: SIGXFSZ not ignored"));
    }

private:
    void look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || seen(w))
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                answer(box);
            } else if (w->objectName() == QLatin1String("frmLogin") && exitCommand_ == QLatin1String("close-box")) {
                closeBox(w);
            } else if (w->objectName() == QLatin1String("frmLogin") && !user_.isEmpty() && !loggedIn_) {
                logIn(w);
            } else if (w->objectName() == QLatin1String("frmMdiMain") && !leaving_) {
                leave(w);
            }
        }
    }

    void answer(QMessageBox* box)
    {
        done_ << box;
        note(QStringLiteral("box: ") + box->text());
        QAbstractButton* button = box->button(QMessageBox::Yes);
        if (!button || !box->text().contains(QLatin1String("quit")))
            button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
        if (!button)
            return;
        QPointer<QAbstractButton> target(button);
        note(QStringLiteral("answer: ") + button->text().remove(u'&'));
        later([target] {
            if (target)
                target->click();
        });
    }

    void logIn(QWidget* login)
    {
        auto* user = login->findChild<QLineEdit*>(QStringLiteral("txtUser"));
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        auto* ok = login->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        if (!user || !password || !ok)
            return;
        loggedIn_ = true;
        done_ << login;
        user->setText(user_);
        password->setText(password_);
        note(QStringLiteral("login: ") + user_);
        QPointer<QPushButton> target(ok);
        later([target] {
            if (target)
                target->click();
        });
    }

    void closeBox(QWidget* window)
    {
        done_ << window;
        note(QStringLiteral("close box: ") + window->objectName());
        QPointer<QWidget> target(window);
        later([target] {
            if (target)
                target->close();
        });
    }

    void leave(QWidget* main)
    {
        auto* command = main->findChild<QAction*>(exitCommand_);
        if (!command)
            return;
        leaving_ = true;
        note(QStringLiteral("main window: ") + main->windowTitle());
        note(QStringLiteral("exit: ") + exitCommand_);
        QPointer<QAction> target(command);
        later([target] {
            if (target)
                target->trigger();
        });
    }

    // Windows already handled; a box that has gone no longer counts, so a new
    // one at the same address is answered too.
    bool seen(QWidget* w)
    {
        done_.removeAll(QPointer<QWidget>());
        for (const QPointer<QWidget>& d : done_)
            if (d == w)
                return true;
        return false;
    }

    QString user_, password_, exitCommand_;
    QList<QPointer<QWidget>> done_;
    bool loggedIn_ = false;
    bool leaving_ = false;
};

void start()
{
    if (env("PAYROLL_TEST_HOOK_LOG").isEmpty())
        return;
    note(QStringLiteral("hook: started"));
    // Made once the application's event loop can run it.
    QTimer::singleShot(0, qApp, [] { new Operator; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
