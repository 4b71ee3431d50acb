#pragma once
// Shows the program's windows modally or modelessly. Tests replace the host
// so that a modal window can be driven without blocking.
#include <QDialog>
#include <QPointer>
#include <memory>

class QMdiArea;

namespace ui {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Shows the window and returns when it has closed; gives QDialog's result.
    virtual int showModal(QDialog* window) = 0;
    // Shows the window and returns at once.
    virtual void showModeless(QWidget* window) = 0;
};

// Both fit the window to its screen first (screen_fit.h).
int showModal(QDialog* window);
void showModeless(QWidget* window);

// Modeless child windows go into the main window's area once it exists.
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

std::shared_ptr<WindowHost> setWindowHost(std::shared_ptr<WindowHost> host);

}  // namespace ui
