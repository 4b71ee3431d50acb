#include "shell/schema.h"

#include "shell/user_rights.h"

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

db::Table tblUserTable()
{
    db::Table t;
    t.name = "tblUser";
    t.columns = {db::text("user_r", 20).required(),
                 db::text("Password", 200),
                 db::text("USERDESCRIPRION", 50),
                 db::text("USERTYPE", 1),
                 db::text("auth_comp", 500),
                 db::text("auth_dept", 500),
                 db::text("PayCode", 10)};
    for (const auto& r : rightDefinitions())
        t.columns.push_back(db::text(QString::fromLatin1(r.column), 1));
    t.primaryKey = {"user_r"};
    return t;
}

void declareTables()
{
    db::Schema::instance().add(tblUserTable());
    db::Schema::instance().add(tblCalanderTable());
}

}  // namespace shell
