/*
 * Decides whether a command may open its window by probing the tables it depends on. The checks
 * hand firstEmpty an ordered list of tables and messages, and an empty result means the command
 * may go on. Only the leave encashment check also looks at a value inside a table. Nothing is
 * shown or written here: the caller gets the Refusal and displays it.
 */
#include "shell/main_window_commands.h"

#include "paybook/books.h"
#include "shell/globals.h"

#include <initializer_list>
#include <utility>

namespace shell {
namespace {

using Step = std::pair<const char*, const char*>;  // table, message when it is empty

// Stops at the first table without rows, so the order of the steps decides which message the user
// sees when several are empty. One row of any content is enough to pass.
std::optional<Refusal> firstEmpty(db::Connection& c, std::initializer_list<Step> steps)
{
    for (const auto& [table, message] : steps) {
        // Table names come from the fixed lists below, never from input.
        if (!c.exists(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table)))
            return Refusal{QString::fromLatin1(message)};
    }
    return std::nullopt;
}

const char* const kLeaveBeforeAccrual = "Please enter Leave Detail in Leave Master before Accrual Entry ";
const char* const kEmployeeBeforeAccrual = "Please enter Employee Detail in Employee Master before Accrual Entry";
const char* const kLeaveBeforeAuto = "Please enter Leave Detail in Leave Master before generate the Auto Leave Accrual";

}  // namespace

std::optional<Refusal> checkBeforeEmployee(db::Connection& c)
{
    return firstEmpty(c,
                      {{"tblCompany", "Please enter COMPANY detail in Company Master before Employee entry"},
                       {"tblDepartment", "Please enter DEPARTMENT detail in Department Master before Employee entry"},
                       {"tblDivision", "Please enter SECTION detail in Section Master before Employee entry"},
                       {"tblGrade", "Please enter GRADE detail in Grade Master before Employee entry"},
                       {"tblCatagory", "Please enter CATEGORY detail in Category Master before Employee entry"},
                       {"tblShiftMaster", "Please enter Shift in Shift Master before Employee entry"}});
}

std::optional<Refusal> checkBeforePieceEntry(db::Connection& c)
{
    // Raises the icon from the Information that Refusal starts with to Critical; the message and
    // title stay as firstEmpty left them.
    auto refusal = firstEmpty(c, {{"tblpiece", "Please make Piece Type Master entries first..."}});
    if (refusal)
        refusal->icon = ui::Icon::Critical;
    return refusal;
}

std::optional<Refusal> checkBeforeGratuity(db::Connection& c, bool firstPayBook)
{
    const char* message = "Please enter Employee Detail in Pay Master before run the Gratuity Processing";
    // A Step keeps only a pointer to the table name, so this named byte array must own the
    // characters until firstEmpty has returned.
    const QByteArray payMaster = paybook::PayBook::of(firstPayBook).payMaster.toLatin1();
    return firstEmpty(c, {{payMaster.constData(), message}});
}

std::optional<Refusal> checkBeforeLeaveEncash(db::Connection& c)
{
    // The same two tables, order and messages as checkBeforeLeaveAccrual; the setup field is read
    // only once both hold rows.
    if (auto refusal =
            firstEmpty(c, {{"tblLeaveMaster", kLeaveBeforeAccrual}, {"tblEmployee", kEmployeeBeforeAccrual}}))
        return refusal;
    // A blank leave field means no leave is set up for encashment; a null
    // one (never set) lets the window open and say more itself.
    for (const db::Row& row : c.query("SELECT lvfield FROM pay_setup")) {
        // A field of two spaces trims to nothing and refuses. If pay_setup has no row the loop
        // body never runs and the command is allowed.
        if (!row.isNull("lvfield") && row.text("lvfield").trimmed().isEmpty())
            return Refusal{QStringLiteral("No Leave entitle for Encash")};
    }
    return std::nullopt;
}

std::optional<Refusal> checkBeforeLeaveApplication(db::Connection& c)
{
    return firstEmpty(c, {{"tblLeaveMaster", kLeaveBeforeAuto}});
}

std::optional<Refusal> checkBeforeLeaveAccrual(db::Connection& c)
{
    return firstEmpty(c, {{"tblLeaveMaster", kLeaveBeforeAccrual}, {"tblEmployee", kEmployeeBeforeAccrual}});
}

std::optional<Refusal> checkBeforeAutoLeaveAccrual(db::Connection& c)
{
    // Employees are tested first here, the reverse of checkBeforeLeaveAccrual: with both tables
    // empty the user is told about the Employee Master.
    return firstEmpty(
        c, {{"tblEmployee", "Please enter Employee Detail in Employee Master before generate the Auto Leave Accrual"},
            {"tblLeaveMaster", kLeaveBeforeAuto}});
}

}  // namespace shell
