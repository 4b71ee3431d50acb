/*
 * Keeps the time-office values and the two loaders in function-local statics, created on first
 * use.
 */
#include "shell/time_office_state.h"

namespace shell {
namespace {
Loader& shiftLoader()
{
    static Loader l;
    return l;
}
Loader& rulesLoader()
{
    static Loader l;
    return l;
}
}  // namespace

TimeOfficeState& timeOffice()
{
    static TimeOfficeState state;
    return state;
}

void resetTimeOffice()
{
    // Assigns over the one object, so references already taken from timeOffice() stay valid.
    timeOffice() = TimeOfficeState{};
}

void setTimeOfficeLoaders(Loader loadShiftTimings, Loader loadSetupRules)
{
    shiftLoader() = std::move(loadShiftTimings);
    rulesLoader() = std::move(loadSetupRules);
}

std::pair<Loader, Loader> timeOfficeLoaders()
{
    return {shiftLoader(), rulesLoader()};
}

void runLoadShiftTimings()
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (shiftLoader())
        shiftLoader()();
}

void runLoadSetupRules()
{
    if (rulesLoader())
        rulesLoader()();
}

}  // namespace shell
