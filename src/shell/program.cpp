#include "shell/program.h"

#include "shell/globals.h"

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
    gcnPayroll().close();
    QApplication::closeAllWindows();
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

EndHandler setEndHandler(EndHandler h)
{
    EndHandler previous = handler();
    handler() = h ? std::move(h) : EndHandler(realEnd);
    return previous;
}

}  // namespace shell
