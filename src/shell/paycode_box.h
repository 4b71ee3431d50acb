#pragma once
// The paycode box the windows of several subsystems share: capitals, at most
// ten characters, F2 opens the employee search for the caller's id, and
// leaving it reports the control that takes the focus. The search belongs to
// the masters, which register how a box is wired to it.
#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;

namespace shell {

class PaycodeBox : public QObject {
    Q_OBJECT
public:
    // `leaving` runs when the box loses the focus, with the control that gets it.
    PaycodeBox(QLineEdit* box, int searchCaller, std::function<void(QWidget*)> leaving);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    std::function<void(QWidget*)> leaving_;
};

// How a paycode box is wired to the employee search for a caller's id.
using EmployeeSearchWiring = std::function<void(QLineEdit* box, int searchCaller)>;
void registerEmployeeSearch(EmployeeSearchWiring wiring);

}  // namespace shell
