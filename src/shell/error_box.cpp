/*
 * Turns exceptions into message boxes and counts the failures told to the user. The counters only
 * grow, so a FailuresSaid made before a piece of work keeps their values as a mark, and a later
 * difference shows that something was said since.
 */
#include "shell/error_box.h"

#include "platform/db/connection.h"
#include "platform/db/waiting.h"
#include "platform/ui/messages.h"

namespace shell {

namespace {

struct Said {
    int failures = 0;
    int away = 0;
};

Said& said()
{
    static Said counts;
    return counts;
}

void noteSaid(const db::Error& failure)
{
    ++said().failures;
    if (db::inProgramWords(failure))
        ++said().away;
}

}  // namespace

QString errorText(const std::exception& e)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e))
        return dbError->text();
    return QString::fromUtf8(e.what());
}

void showError(const QString& text, ui::Icon icon, const QString& title)
{
    noteSaid(db::Error(text));
    ui::msgBox(text, ui::Buttons::Ok, icon, title);
}

bool lookedUp(const std::function<void()>& lookup)
{
    try {
        lookup();
        return true;
    } catch (const std::exception& e) {
        showError(errorText(e));
        return false;
    }
}

QString failureText(const std::exception& e, const std::function<QString(const QString& reason)>& frame)
{
    // An error already in the program's words is shown as it stands; the frame is put only around
    // other reasons.
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e); dbError && db::inProgramWords(*dbError))
        return dbError->text();
    return frame(errorText(e));
}

void undoneBox(const QString& work, const std::exception& e)
{
    const auto* dbError = dynamic_cast<const db::Error*>(&e);
    // Other exceptions are wrapped in a db::Error, the type noteSaid takes, so they are counted
    // too.
    noteSaid(dbError ? *dbError : db::Error(errorText(e)));
    ui::msgBox(failureText(e, [&work](const QString& reason) { return ui::undoneText(work, reason); }), ui::Buttons::Ok,
               ui::Icon::Critical, ui::kPayrollTitle);
}

// If three failures were told before, failures_ is 3; one failing lookedUp makes the count 4 and
// any() true.
FailuresSaid::FailuresSaid() : failures_(said().failures), away_(said().away) {}

bool FailuresSaid::any() const
{
    return said().failures != failures_;
}

bool FailuresSaid::databaseAway() const
{
    return said().away != away_;
}

}  // namespace shell
