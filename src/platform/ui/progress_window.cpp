#include "platform/ui/progress_window.h"

#include "platform/db/waiting.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace ui {

namespace {

// Wide enough for a month's progress on one line, narrow enough for any
// screen: a longer text takes more lines.
constexpr int kStatusWidth = 420;
// The lines the text has room for from the start: a fixed-size window is
// not grown by the desktop once it is shown.
constexpr int kStatusLines = 3;

}  // namespace

ProgressWindow::ProgressWindow(const QString& title, std::function<void()> stop)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), stop_(std::move(stop))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    status = new QLabel;
    status->setObjectName("lblStatus");
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    status->setFixedWidth(kStatusWidth);
    status->setMinimumHeight(status->fontMetrics().lineSpacing() * kStatusLines);
    bar = new QProgressBar;
    bar->setObjectName("barProgress");
    cmdClose = new QPushButton("&Close");
    cmdClose->setObjectName("cmdClose");
    layout->addWidget(status);
    layout->addWidget(bar);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);
    QObject::connect(cmdClose, &QPushButton::clicked, this, [this] { stop_(); });
}

void ProgressWindow::setStatus(const QString& text)
{
    if (status->text() == text)
        return;
    status->setText(text);
    // A text longer than the room kept for it: the window's layout does
    // not grow it for a label's extra lines.
    const int needed = status->heightForWidth(kStatusWidth);
    if (needed > status->minimumHeight()) {
        status->setMinimumHeight(needed);
        adjustSize();
    }
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // The window goes when the work is over; until then closing it stops it.
    stop_();
    event->ignore();
}

QString waitingText()
{
    return QStringLiteral(
        "Another workstation is writing to the database. This work waits until it has finished; Close stops it.");
}

namespace {

class WaitingWindow : public db::Waiting {
public:
    WaitingWindow() : window_(new ProgressWindow(kPayrollTitle, [this] { stopped_ = true; }))
    {
        window_->setObjectName("frmWaiting");
        window_->bar->setRange(0, 0);
        window_->setStatus(waitingText());
        window_->show();
    }
    ~WaitingWindow() override { delete window_; }

    bool keepWaiting() override
    {
        QApplication::processEvents();
        return !stopped_;
    }

private:
    QPointer<ProgressWindow> window_;
    bool stopped_ = false;
};

}  // namespace

void registerWaitingWindow()
{
    db::registerWaiting([]() -> std::unique_ptr<db::Waiting> {
        // Windows live on the application's own thread only.
        if (!qApp || QThread::currentThread() != qApp->thread())
            return nullptr;
        return std::make_unique<WaitingWindow>();
    });
}

}  // namespace ui
