#pragma once
// The master browser as the edit windows it opens see it. The browser itself
// lives with the masters; the windows it opens live in several subsystems
// (the user rights window here in the shell among them), so they reach it
// through this contract rather than through the browser's class.
#include <QString>

class QDialog;

namespace shell {

class MasterBrowser {
public:
    virtual ~MasterBrowser() = default;

    // True after Append, false after Modify: the edit window reads it when it
    // loads and when it unloads.
    bool m_bModeNew = false;
    // The last button pressed: "Append", "Modify" or "Delete".
    QString mstrButtonCliked;

    // The browser's own window: the owner of every edit window it opens.
    virtual QDialog* browserWindow() = 0;
    // Text of a column of the grid's current row; empty when there is none.
    virtual QString GrdBrowseText(int column) const = 0;
    // Lists the current kind again and sets the buttons.
    virtual void Table_Details() = 0;
    // Delete and Modify by the user type; with `masters` Delete stays off and
    // Modify on.
    virtual void EnableBtns(bool masters = false) = 0;
    // Shows the rows an edit window has just saved.
    virtual void RefreshDataControl() = 0;
    virtual void setDeleteEnabled(bool enabled) = 0;
    virtual void setBrowserEnabled(bool enabled) = 0;
};

// The browser that is open now, or nullptr.
MasterBrowser* activeBrowser();
void setActiveBrowser(MasterBrowser* browser);

// What every edit window does when it has saved: the browser's buttons by the
// user type, the browser usable again, Delete off until the list is read anew.
void afterEditSave();
// What every edit window does when it closes: the browser lists its kind
// again and is usable.
void afterEditClose();

}  // namespace shell
