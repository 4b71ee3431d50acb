#pragma once
// Stands in for the window host in tests: a modal window is handed to the
// driver the test registered for it and returns when the driver is done, so
// tests can work a modal window without blocking.
#include "platform/ui/window_host.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace test {

class ScriptedWindows : public ui::WindowHost {
public:
    using Driver = std::function<void(QDialog*)>;

    static std::shared_ptr<ScriptedWindows> install();

    // The next modal showing of the window with this objectName is handed to
    // the driver. Drivers are used once each, in order.
    ScriptedWindows& onModal(const QString& objectName, Driver driver);

    int showModal(QDialog* window) override;
    void showModeless(QWidget* window) override;

    // Every window shown, by objectName, in order.
    const std::vector<QString>& shownNames() const { return shown_; }
    std::vector<QPointer<QWidget>> modeless() const { return modeless_; }
    // Fails the test for drivers that were never used; clears them.
    void verify();

    // Opens the window by name, as the main window's commands do, and hands
    // it to `work` as its own class while it is shown modally; then verifies
    // the drivers. False when nothing opened.
    // With `active`, the window is made the active window first, for work
    // that types or moves the focus as the keyboard does.
    template <typename W>
    bool drive(const QString& objectName, std::function<void(W*)> work, bool active = false)
    {
        onModal(objectName, [work, active](QDialog* d) {
            auto* w = qobject_cast<W*>(d);
            ASSERT_NE(w, nullptr);
            if (active) {
                QApplication::setActiveWindow(w);
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            }
            work(w);
        });
        const bool opened = shell::openWindow(objectName);
        verify();
        return opened;
    }

private:
    std::multimap<QString, Driver> drivers_;
    std::vector<QString> shown_;
    std::vector<QPointer<QWidget>> modeless_;
};

// Opens the master browser on a kind through its registered opener, the kind
// chosen as the main window's commands choose it. False when nothing opened.
bool openBrowser(int kind);

// Finds the visible top-level window with this objectName, or nullptr.
QWidget* topLevel(const QString& objectName);
// Closes and deletes every top-level window (between tests).
void closeAllWindows();

}  // namespace test
