#include "shell/globals.h"

#include "paybook/books.h"
#include "shell/day_end.h"
#include "shell/main_state.h"
#include "shell/report_control.h"
#include "shell/server_tools.h"
#include "shell/session.h"
#include "shell/time_office_state.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace shell {

Globals& g()
{
    static Globals globals;
    // The pay books below the shell ask the session which book it works in;
    // nothing can change the book before this first call.
    static const bool bookReader = [] {
        paybook::PayBook::setCurrentReader([] { return globals.gbFirstPayBook; });
        return true;
    }();
    Q_UNUSED(bookReader);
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

namespace {
std::vector<std::function<void()>>& stateResets()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void registerStateReset(std::function<void()> reset)
{
    stateResets().push_back(std::move(reset));
}

void resetGlobals()
{
    g() = Globals{};
    for (const auto& reset : stateResets())
        reset();
    resetMainState();
    resetTimeOffice();
    resetDayEnd();
    resetServerTools();
    resetSession();
    // The report control reads through gcnPayroll: it goes before the connections.
    resetReportControl();
    for (int i = 0; i < 3; ++i)
        connection(i).reset();
}

const QStringList& payBookTwins()
{
    return paybook::twinnedTables();
}

QString payBookTable(const QString& firstBookTable)
{
    return paybook::tableOf(firstBookTable, g().gbFirstPayBook);
}

}  // namespace shell
