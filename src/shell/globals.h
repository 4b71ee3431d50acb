#pragma once
// The program's shared state: connection settings, the logged-in state and the
// values windows hand to one another, under the names the program has always
// used for them. One instance, reached through g(); tests reset it.
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "shell/login_filters.h"

#include <QString>
#include <functional>

namespace shell {

struct Globals {
    // Start-up defaults (set by Main and the splash window).
    QString gstrCaptureMode;   // "True" capture, "False" processing
    QString gstrPaycodeFrom;   // default start of an employee-code range
    QString gstrPaycodeTo;     // default end of an employee-code range
    int gintModuleSet = 0;     // groups of rights the rights window offers
    bool gbSqlServer = false;  // always true once the splash has loaded
    QString gstrShortDate;     // the short-date setting read at start
    bool gbShortDateFound = false;

    // Connection settings (Config.ini).
    QString gstrServerName;       // line 1: PostgreSQL host or host:port
    QString gstrDSN;              // line 2: back end, "SQLite" or "PostgreSQL"
    QString gstrDbUserId;         // line 3
    QString gstrDbPassword;       // typed at login; lives only for the run
    QString gstrDatabaseName;     // line 5
    QString gstrWorkstationRole;  // "Server" or "Client" (line 7)
    int gintLinesPerPage = 0;

    // Logged-in state.
    QString gstrLoginUserName;  // the user name as typed
    QString gstrUserId;         // tblUser.user_r
    QString gstrUserType;       // "A", "H" or "U"
    // The login filters (shell::filterFor turns them into conditions).
    LoginFilterState gstrCompanyFilter;
    LoginFilterState gstrDeptFilter;
    LoginFilterState gstrEmpCompanyFilter;
    LoginFilterState gstrEmpDeptFilter;
    bool gbFirstPayBook = true;
    QString gstrAltDbMode;  // "Y" after the built-in login
    QString gvarLoggedIn;
    QString gvarNewEmployee;
    bool gbPunchesGathered = false;
    // The processing period of the calendar: set by the employee save and the
    // punch gathering, read by the time office's processing and the day-end.
    QString gstrProcessDateFrom;
    QString gstrProcessDateTo;
    QString gstrRunTimeMTable;  // trimmed user id + "RunTimeM"
    QString gstrAutoProcess;    // read at login; nothing follows from it

    // What the shell's own windows leave for the session. A value one later
    // subsystem hands another lives with that subsystem, or travels with the
    // opening of its window (the request's choice).
    // The user's companies and departments, between the rights window and
    // its picker.
    QString gstrAuthComp;
    QString gstrAuthDept;
    // The export screens' selection from "Selection Criteria": a condition
    // over tblEmployee and tblTimeRegister; empty selects every row.
    db::Fragment gvarSelectionWhere;
    // The calendar's years and the folders of the photographs and
    // signatures, as the main window loads them from the settings.
    int gintCalendarMinYear = 0;
    int gintCalendarMaxYear = 0;
    QString gstrPhotoPath;
    QString gstrSignPath;
};

Globals& g();
// Puts every value back as at program start (the main window's and the time
// office's state too, and every subsystem's own hand-over values) and closes
// the connections.
void resetGlobals();
// A subsystem that keeps hand-over values of its own registers here how to
// put them back, so the shell never holds another subsystem's state.
void registerStateReset(std::function<void()> reset);

// A subsystem's own session values: made on first use and put back by
// resetGlobals, so a new login never sees what an earlier one left there.
// The values are found by their type, so each subsystem keeps them in a
// struct of its own, never a bare QString or int.
template <typename State>
State& sessionState()
{
    static State state;
    static const bool registered = (registerStateReset([] { state = State{}; }), true);
    Q_UNUSED(registered);
    return state;
}

// The program's connections.
db::Connection& gcnPayroll();
db::Connection& gcnAttendance();
db::Connection& gcnMaster();

// The pay book twin of a pay table: "pay_master" or "pay_masterd" and so on.
// Only the tables that have a second-book twin are accepted.
QString payBookTable(const QString& firstBookTable);
// The first-book names of the tables that have a second-book twin.
const QStringList& payBookTwins();

}  // namespace shell
