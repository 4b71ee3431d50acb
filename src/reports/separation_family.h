#pragma once
// The separation reports: the leave encashment of an accounting year, the
// gratuity statement, the full and final statement of each leaver with his
// last month, Form F and the full and final summary.
#include "reports/pipeline.h"

namespace reports {

// Chooses the template, the title and the selection of a separation key.
void YearlyRep(ReportRun& run);

// The leave kinds' codes handed to the encashment statement, one slot each
// from slot 1: "L01='EL'" for every leave field tblLeaveMaster names.
void leaveCodeSlots(ReportRun& run);

}  // namespace reports
