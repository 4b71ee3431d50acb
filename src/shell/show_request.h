#pragma once
// How a command asks for the window it opens: modal or modeless, with or
// without the main window as owner, with the browser's Delete off, and what
// the command chose for the window to show (the kind of import, the master
// the browser lists, the report). The registered opener reads the request
// while it runs; an opener that shows its window one way only ignores the
// mode. The choice travels with the
// opening instead of through the session's values, so the window's own
// subsystem keeps it.
#include <QString>

namespace shell {

enum class ShowMode { Modal, Modeless, ModelessNoOwner };

struct ShowRequest {
    ShowMode mode = ShowMode::Modal;
    bool deleteOff = false;       // the master browser's Delete button stays off
    bool editorUnlocked = false;  // the text viewer opens for editing
    QString choice = QString();   // what the command chose the window to show
};

// The request of the command that is opening a window now; the default
// (modal, Delete as the user's rights set it) outside every command.
const ShowRequest& requestedShow();

// Makes a request current for as long as the scope lives.
class ShowRequestScope {
public:
    explicit ShowRequestScope(ShowRequest request);
    ~ShowRequestScope();
    ShowRequestScope(const ShowRequestScope&) = delete;
    ShowRequestScope& operator=(const ShowRequestScope&) = delete;

private:
    ShowRequest previous_;
};

}  // namespace shell
