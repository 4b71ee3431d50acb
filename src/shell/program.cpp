/*
 * Ends the run through a replaceable handler and remembers that the end was asked for. Connections
 * are closed both by the real handler and by ProgramScope.
 */
#include "shell/program.h"

#include "shell/connections.h"

#include <QApplication>

namespace shell {
namespace {
bool& ending()
{
    static bool flag = false;
    return flag;
}
void realEnd(int code)
{
    // Windows first: one that closes may still read or write.
    QApplication::closeAllWindows();
    closeConnections();
    QCoreApplication::exit(code);
}
EndHandler& handler()
{
    static EndHandler h = realEnd;
    return h;
}
}  // namespace

void endProgram(int exitCode)
{
    // Raised before the handler runs, so windows it closes already see programEnding() as true.
    ending() = true;
    handler()(exitCode);
}

bool programEnding()
{
    return ending();
}
void resetProgramEnding()
{
    ending() = false;
}

ProgramScope::~ProgramScope()
{
    closeConnections();
}

EndHandler setEndHandler(EndHandler h)
{
    EndHandler previous = handler();
    handler() = h ? std::move(h) : EndHandler(realEnd);
    return previous;
}

}  // namespace shell
