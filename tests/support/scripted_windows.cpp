/*
 * Replaces blocking modal windows with a synchronous call: showModal() looks up a driver by the
 * window's objectName, runs it on the shown window and returns the window's result. Drivers must
 * therefore be registered before the program opens the window. Each showing is logged by name, and
 * verify() fails the test for drivers left over.
 */
#include "support/scripted_windows.h"

#include "shell/show_request.h"

#include <gtest/gtest.h>
#include <QApplication>

namespace test {

std::shared_ptr<ScriptedWindows> ScriptedWindows::install()
{
    auto self = std::make_shared<ScriptedWindows>();
    ui::setWindowHost(self);
    return self;
}

ScriptedWindows& ScriptedWindows::onModal(const QString& objectName, Driver driver)
{
    // Several drivers may wait under the same name; the multimap keeps equal names in the order
    // they were added.
    drivers_.emplace(objectName, std::move(driver));
    return *this;
}

int ScriptedWindows::showModal(QDialog* window)
{
    shown_.push_back(window->objectName());
    auto it = drivers_.find(window->objectName());
    if (it == drivers_.end()) {
        ADD_FAILURE() << "Modal window shown without a driver: " << window->objectName().toStdString();
        window->reject();
        return QDialog::Rejected;
    }
    // Taken out of the map before it runs, so a driver that opens the same window again, or
    // registers further drivers, does not meet itself.
    Driver driver = std::move(it->second);
    drivers_.erase(it);
    // A window that deletes itself on close may be gone once the driver has
    // closed it, as after QDialog::exec: read its result while it lives.
    QPointer<QDialog> guard(window);
    // Clears the result of an earlier showing, so a driver that returns without closing the window
    // counts as a cancel.
    window->setResult(QDialog::Rejected);
    window->show();
    QCoreApplication::processEvents();
    int result = guard ? guard->result() : QDialog::Rejected;
    // Handling the events of show() can already have closed and deleted the window; then the
    // driver is skipped and the result read above stands.
    if (guard) {
        driver(window);
        if (guard)
            result = guard->result();
    }
    QCoreApplication::processEvents();
    if (guard && guard->isVisible())
        guard->hide();
    return result;
}

void ScriptedWindows::showModeless(QWidget* window)
{
    shown_.push_back(window->objectName());
    modeless_.emplace_back(window);
    window->show();
    QCoreApplication::processEvents();
}

void ScriptedWindows::verify()
{
    for (const auto& [name, driver] : drivers_)
        ADD_FAILURE() << "Expected modal window never shown: " << name.toStdString();
    drivers_.clear();
}

bool openBrowser(int kind)
{
    shell::ShowRequest request;
    request.choice = QString::number(kind);
    // The scope is a named local so that it lasts until openWindow() has returned.
    shell::ShowRequestScope scope(request);
    return shell::openWindow(QStringLiteral("frmBrowse"));
}

QWidget* topLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

void closeAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    // deleteLater() only posts an event, and processEvents() does not by itself deliver deferred
    // deletions, so they are sent explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace test
