#pragma once
// The paycode box of the loan, settlement and piece windows: capitals, at most
// ten characters, F2 opens the employee search for the caller's id, and
// leaving it reports the control that takes the focus.
#include "payrun/advances.h"

#include <QObject>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace payrun {

class PaycodeBox : public QObject {
    Q_OBJECT
public:
    // `leaving` runs when the box loses the focus, with the control that gets it.
    PaycodeBox(QLineEdit* box, int searchCaller, std::function<void(QWidget*)> leaving);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    int caller_;
    std::function<void(QWidget*)> leaving_;
};

// A schedule in the grid: month, instalment, (cash,) balance; each row keeps
// its month as the first cell's data.
void showSchedule(QTableWidget* grid, const std::vector<ScheduleRow>& rows, bool withCash);
// Amounts as the grids and boxes show them: "3000.00".
QString amountText(Paise paise);
// The labels showing an employee, "--" style placeholders put back by `clear`.
void showEmployee(const std::vector<QLabel*>& labels, const QStringList& values);

// Places a loan window as the main window's other entry windows: its top at
// half the main window's height less half its own, left at `left` or, when
// negative, at the side panel's width.
void placeWindow(QWidget* window, int left = -1);

}  // namespace payrun
