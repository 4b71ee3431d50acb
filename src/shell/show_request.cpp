/*
 * Keeps the current request in one function-local static; each scope saves it, replaces it and
 * restores it when destroyed, so nested openings unwind.
 */
#include "shell/show_request.h"

namespace shell {
namespace {
ShowRequest& current()
{
    static ShowRequest r;
    return r;
}
}  // namespace

const ShowRequest& requestedShow()
{
    return current();
}

ShowRequestScope::ShowRequestScope(ShowRequest request) : previous_(current())
{
    current() = request;
}

ShowRequestScope::~ShowRequestScope()
{
    current() = previous_;
}

}  // namespace shell
