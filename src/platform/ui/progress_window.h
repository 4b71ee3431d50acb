#pragma once
// The window of work that writes for a while or waits for another
// workstation: what is happening, a bar, and Close, which asks the work to
// stop. Application-modal, so that no other window takes input meanwhile.
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class ProgressWindow : public QWidget {
public:
    // `stop` is called for Close and for closing the window; the window goes
    // when its owner deletes it.
    ProgressWindow(const QString& title, std::function<void()> stop);

    // The text, wrapped to the window's width and shown whole however long.
    void setStatus(const QString& text);

    QLabel* status;
    QProgressBar* bar;
    QPushButton* cmdClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> stop_;
};

// What a write says while another workstation's writing holds the database.
QString waitingText();

// Shows every transaction's wait for another workstation in a
// ProgressWindow with waitingText(), whose Close stops the wait. Called once
// by the program.
void registerWaitingWindow();

}  // namespace ui
