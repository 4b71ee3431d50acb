#pragma once
// How edit windows report a failure: the error's own text (the driver's words
// for a database error) in an information box with the program's title.
#include "platform/ui/messages.h"

#include <QString>
#include <exception>
#include <functional>

namespace shell {

QString errorText(const std::exception& e);
// Says a failure in a box: an information box with the program's title,
// unless a window's own box looks otherwise. Every failure said is noted for
// FailuresSaid.
void showError(const QString& text, ui::Icon icon = ui::Icon::Information, const QString& title = ui::kPayrollTitle);

// Runs a lookup a window makes for the operator (a code left, a list filled
// as the window opens). A lookup that fails has found nothing out: the
// failure is shown once (errorText) and the answer is false, so that the
// window answers nothing from it and keeps what was typed.
bool lookedUp(const std::function<void()>& lookup);

// How a box words a failure: the program's own words as they stand, once
// (a wait given up or waited for in vain, a server out of reach, a session
// the server ended); the driver's text, or another failure's, framed by
// `frame` as the box frames it (an error number, the run that was undone).
QString failureText(const std::exception& e, const std::function<QString(const QString& reason)>& frame);

// A run's failure: the undone box, which says that the run was undone and
// can be run again, with the reason; a failure in the program's own words
// alone.
void undoneBox(const QString& work, const std::exception& e);

// The failures said (showError, lookedUp, undoneBox) while this lives. One
// press of the clerk's says a failure once: work of the program's own that
// follows it in the same press (a list read again as the edit window it
// opened closes) tells by this that the press has said why already.
class FailuresSaid {
public:
    FailuresSaid();
    // Some failure has been said.
    bool any() const;
    // A failure that keeps the database from being read at all has been
    // said: another workstation's lock held past the wait, or the server out
    // of reach. Reading again now would wait as long and fail the same way.
    bool databaseAway() const;

private:
    int failures_;
    int away_;
};

}  // namespace shell
