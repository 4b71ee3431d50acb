#pragma once
// The month box: a date box showing "MM/yyyy" that takes a month typed as
// digits, with or without the slash, wherever the cursor stands ("11/2026",
// "112026", "3/2026" and "032026" all give the first of that month), and keeps
// the arrow keys and the spin buttons of a date box.
//
// Typing starts afresh at the first digit after entering the box or after any
// other key. Without a slash the last four digits are the year once five or
// six digits are typed. A month typed without a year keeps the year shown; a
// year of fewer than four digits is dropped when the box is left.
#include <QDateEdit>

namespace ui {

class MonthBox : public QDateEdit {
    Q_OBJECT
public:
    explicit MonthBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Tab leaves the box (a date box would go on to the year): the month is
    // typed whole, and Left and Right still move between month and year.
    bool focusNextPrevChild(bool next) override;

private:
    // Takes what has been typed into the date and shows the date again.
    void settle();
    void showTyped();
    QString typed_;  // digits and at most one slash since typing started
};

}  // namespace ui
