/*
 * Keeps a pointer to the open master browser, which it does not own, and refreshes that browser
 * after an edit window saves or closes. Without a browser both steps do nothing.
 */
#include "shell/master_browser.h"

namespace shell {
namespace {
MasterBrowser*& current()
{
    static MasterBrowser* browser = nullptr;
    return browser;
}
}  // namespace

MasterBrowser* activeBrowser()
{
    return current();
}
void setActiveBrowser(MasterBrowser* browser)
{
    current() = browser;
}

void afterEditSave()
{
    if (MasterBrowser* b = activeBrowser()) {
        b->RefreshDataControl();
        b->EnableBtns();
        b->setBrowserEnabled(true);
        // Must follow EnableBtns, which sets Delete by the user type and could switch it on again.
        b->setDeleteEnabled(false);
    }
}

void afterEditClose()
{
    if (MasterBrowser* b = activeBrowser()) {
        b->Table_Details();
        b->EnableBtns();
        b->setBrowserEnabled(true);
    }
}

}  // namespace shell
