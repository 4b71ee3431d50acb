#pragma once
// The last resort for an exception that no window caught: its text in the
// program's error box, and the run goes on. The transaction guards the
// exception passed on its way have rolled back their work by then, so the
// database holds what it held before the command.
#include <QApplication>
#include <functional>

namespace shell {

// Runs one delivery (an event, a start-up step); an exception that leaves it
// is shown instead of ending the program. Gives the delivery's result, false
// after an exception.
bool runGuarded(const std::function<bool()>& delivery);

// The program's application object: every event is delivered guarded.
class PayrollApplication : public QApplication {
public:
    PayrollApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace shell
