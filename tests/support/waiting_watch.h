#pragma once
// The waiting window of a write that meets another workstation's writing, as
// the operator meets it.
#include "support/scripted_windows.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace test {

// The waiting window as the operator meets it: each time it shows, what it
// says and whether it keeps every other window from input are noted, then
// `act` is done (Close pressed, or the other workstation finishing).
class WaitingWatch {
public:
    explicit WaitingWatch(std::function<void(QWidget*)> act) : act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = test::topLevel("frmWaiting");
            if (!w || w == handled_)
                return;
            handled_ = w;
            told = w->findChild<QLabel*>("lblStatus")->text();
            modal = QApplication::activeModalWidget() == w && w->windowModality() == Qt::ApplicationModal;
            ++shown;
            act_(w);
        });
        timer_.start();
    }

    QString told;
    bool modal = false;
    int shown = 0;

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QWidget* handled_ = nullptr;
};

}  // namespace test
