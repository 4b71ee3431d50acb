#pragma once
// The time-office policy in force and the shift timing lines, as loaded at
// start. They live in the shell because the employee master (an earlier
// subsystem than attendance) reads them as a new employee's defaults; the
// attendance subsystem loads them and hands its loaders to the main window.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace shell {

struct TimeOfficeState {
    // Read by the employee master.
    int gintPermisLateArr = 0;
    int gintPermisEarlyDep = 0;
    int gintHalf = 0;
    int gintTime = 0;
    int gintShort = 0;
    int gintMaxWrkDuration = 0;
    QString gstrIsHalfDay;
    QString gstrIsShort;
    QString gstrIsOtAll;
    QString gstrIsOverStay;
    QString gstrIsAutoShift;
    QString gstrIsOutWork;
    QString gstrSmart;
    // Read by the punch gathering, the duty roster and the policy editor.
    int gintDuplicateCheckMin = 0;
    QString gstrWOInclude;
    bool gbIsHelp = false;
    // The overtime rule: 1 out time - shift end, 2 working hours - shift hours,
    // 3 early coming + late departure (whose four values load only then).
    int gintOtMethod = 0;
    int gintOtLateComingDur = 0;
    QString gstrIsOtEarlyComing;
    int gintOtEarlyDur = 0;
    int gintOtRestrictEndDur = 0;
    QString gstrSetupId;  // the version the values came from

    // One line per shift of the shift master, in read order.
    QStringList shiftTimingLines;
};

TimeOfficeState& timeOffice();
void resetTimeOffice();

// The attendance subsystem's loaders, which the main window's loading calls;
// without them those two steps are skipped.
using Loader = std::function<void()>;
void setTimeOfficeLoaders(Loader loadShiftTimings, Loader loadSetupRules);
std::pair<Loader, Loader> timeOfficeLoaders();
void runLoadShiftTimings();
void runLoadSetupRules();

}  // namespace shell
