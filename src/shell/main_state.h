#pragma once
// Values the main window keeps for other windows beyond the shared globals:
// the toolbar group, the text-report viewer's group, the company names of
// report headings and the caption of the report chosen in the report tree.
#include <QString>

namespace shell {

struct MainWindowState {
    QString gstrToolbarGroup;     // group number of the last Toolbar1 key, as text
    int gintTextReportGroup = 0;  // 16 once the main window has loaded
    QString gstrCompanyName;      // company names of the user, for report headings
    QString gstrReportCaption;    // caption of the report node last chosen
};

MainWindowState& mainState();
void resetMainState();

}  // namespace shell
