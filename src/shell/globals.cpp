#include "shell/globals.h"

#include "shell/day_end.h"
#include "shell/main_state.h"
#include "shell/report_control.h"
#include "shell/server_tools.h"
#include "shell/time_office_state.h"

#include <memory>
#include <stdexcept>

namespace shell {

Globals& g()
{
    static Globals globals;
    return globals;
}

namespace {
std::unique_ptr<db::Connection>& connection(int which)
{
    static std::unique_ptr<db::Connection> connections[3];
    return connections[which];
}
db::Connection& get(int which, const char* name)
{
    auto& c = connection(which);
    if (!c)
        c = std::make_unique<db::Connection>(QString::fromLatin1(name));
    return *c;
}
}  // namespace

db::Connection& gcnPayroll()
{
    return get(0, "gcnPayroll");
}
db::Connection& gcnAttendance()
{
    return get(1, "gcnAttendance");
}
db::Connection& gcnMaster()
{
    return get(2, "gcnMaster");
}

void resetGlobals()
{
    g() = Globals{};
    resetMainState();
    resetTimeOffice();
    resetDayEnd();
    resetServerTools();
    // The report control reads through gcnPayroll: it goes before the connections.
    resetReportControl();
    for (int i = 0; i < 3; ++i)
        connection(i).reset();
}

const QStringList& payBookTwins()
{
    static const QStringList twins = {"pay_master", "pay_result", "PAY_REIMURSH", "tblpayregister", "tblTimeRegister"};
    return twins;
}

QString payBookTable(const QString& firstBookTable)
{
    for (const QString& t : payBookTwins()) {
        if (t.compare(firstBookTable, Qt::CaseInsensitive) == 0)
            return g().gbFirstPayBook ? t : t + "d";
    }
    throw std::invalid_argument("no second-book twin for table " + firstBookTable.toStdString());
}

}  // namespace shell
