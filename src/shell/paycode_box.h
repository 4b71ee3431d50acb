#pragma once
// The paycode box the windows of several subsystems share: capitals, at most
// ten characters, F2 opens the employee search for the caller's id, and
// leaving it reports the control that takes the focus. The search belongs to
// the masters, which register how a box is wired to it.
#include <QObject>
#include <QString>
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

// What a refused paycode leaves in its box: cleared where the box is left,
// kept where a save is refused (the operator's entry stays). Quiet is the
// check made while the operator types: nothing is shown and the box is left
// alone; a check that fails throws, for the caller to say as it says a
// failure of its own lookup (a refusal would read as an employee outside
// the login).
enum class RefusedPaycode { Cleared, Kept, Quiet };

// The one check of the login that every window taking a paycode makes before
// it reads anything of the employee and again before it writes for him:
// whether `paycode` (by default the box's text) names an employee within the
// login's companies, departments and own paycode. Outside, the refusal
// outsideLoginMessage() is shown, `box` takes the focus and the answer is
// false. A login narrowed to some employees is told the same of a code that
// no employee has, so nothing outside it can be told apart; an empty code,
// and an unknown one for a login that reaches everyone, are left to the
// window's own messages. A failed check is shown and answers false (Quiet:
// it throws).
bool paycodeWithinLogin(QLineEdit* box, RefusedPaycode refused = RefusedPaycode::Cleared);
bool paycodeWithinLogin(const QString& paycode, QLineEdit* box, RefusedPaycode refused);
// The same for a range of paycodes that a window acts on as a whole: whether
// the range holds an employee within the login. A range holding none of the
// login's employees is refused as above, `from` taking the focus; a login
// that reaches everyone leaves an empty range to the window's own messages.
bool paycodeRangeWithinLogin(QLineEdit* from, QLineEdit* to, RefusedPaycode refused = RefusedPaycode::Kept);

// How a paycode box is wired to the employee search for a caller's id.
using EmployeeSearchWiring = std::function<void(QLineEdit* box, int searchCaller)>;
void registerEmployeeSearch(EmployeeSearchWiring wiring);

}  // namespace shell
