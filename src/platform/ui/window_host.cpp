/*
 * Fits each window to its screen and hands it to the current host, which by default runs dialogs
 * with exec() and puts modeless child windows into the MDI area. Host and area are function-local
 * statics shared by all callers.
 */
#include "platform/ui/window_host.h"

#include "platform/ui/screen_fit.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {
namespace {

QPointer<QMdiArea>& area()
{
    // A QPointer turns null when the area is destroyed, so showModeless() then falls back to a
    // plain show().
    static QPointer<QMdiArea> a;
    return a;
}

class ScreenHost : public WindowHost {
public:
    int showModal(QDialog* window) override { return window->exec(); }
    void showModeless(QWidget* window) override
    {
        if (area() && !window->isWindow()) {
            // A child already wrapped in a subwindow is not wrapped twice.
            if (!window->parentWidget() || !qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                area()->addSubWindow(window);
            window->parentWidget()->show();
        }
        window->show();
        window->raise();
        window->activateWindow();
    }
};

std::shared_ptr<WindowHost>& current()
{
    static std::shared_ptr<WindowHost> host = std::make_shared<ScreenHost>();
    return host;
}

}  // namespace

int showModal(QDialog* window)
{
    fitToScreen(window);
    return current()->showModal(window);
}
void showModeless(QWidget* window)
{
    fitToScreen(window);
    current()->showModeless(window);
}
void setMdiArea(QMdiArea* a)
{
    area() = a;
}
QMdiArea* mdiArea()
{
    return area();
}

std::shared_ptr<WindowHost> setWindowHost(std::shared_ptr<WindowHost> host)
{
    auto previous = current();
    // A null host brings back a new ScreenHost, so current() stays callable.
    current() = host ? std::move(host) : std::make_shared<ScreenHost>();
    return previous;
}

}  // namespace ui
