#pragma once
// Finding an employee by name from a paycode box of another screen: F2 in the
// box opens "Smart Search", and the employee picked there is written back
// into the box (or the boxes) of the screen that asked.
#include "platform/db/connection.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace masters {

// The list line of an employee: the name's first 25 characters padded to
// 25, three blanks, the paycode.
QString searchLine(const QString& paycode, const QString& name);
// The paycode of a list line.
QString paycodeOfLine(const QString& line);

// The lines offered to a caller: every employee within the login filters for
// callers below 8, else only those with a pay master in the session's pay
// book; sorted.
QStringList searchLines(db::Connection& connection, int callerId, bool firstPayBook);

// How many boxes the pick of a caller writes; 0 for an id no screen has.
int searchTargetCount(int callerId);

class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);

    QLabel* lblSearch;
    QLabel* lblResult;
    QLineEdit* txtSearchText;
    QListView* lstSearch;
    QStringListModel* lines;
    QPushButton* cmdOK;

    // The picked paycode once the window closed on a pick.
    bool picked() const { return picked_; }
    QString paycode() const { return paycode_; }

    int selectedLine() const;
    void selectLine(int row);

public Q_SLOTS:
    void cmdOK_Click();
    void txtSearchText_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool picked_ = false;
    QString paycode_;
};

// Which paycode box opened the employee search, and whether the search is
// open: the caller windows skip their leaving checks while it is. A new
// login starts with both cleared.
struct EmployeeSearchState {
    int gintSearchCaller = 0;
    bool gbSearchOpen = false;
};
EmployeeSearchState& searchState();

// Wires a paycode box of a caller screen: every key sets gbSearchOpen False;
// F2 sets gintSearchCaller and gbSearchOpen and shows the search modally; the
// pick goes into `targets` (as many as the caller's pick writes). False, and
// nothing wired, for an id that is not one of the callers or the wrong
// number of boxes.
bool wireEmployeeSearch(QLineEdit* box, int callerId, const std::vector<QLineEdit*>& targets);

}  // namespace masters
