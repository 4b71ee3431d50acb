#include "shell/schema.h"

namespace shell {

db::Table tblCalanderTable()
{
    // One row per day of the working years. The day is a date-time at
    // midnight; the two flags stay empty until the day is processed.
    db::Table t;
    t.name = "tblcalander";
    t.columns = {db::dateTime("mDate"), db::text("Process", 1), db::text("nRTCProc", 1)};
    return t;
}

void declareTables()
{
    db::Schema::instance().add(tblCalanderTable());
}

}  // namespace shell
