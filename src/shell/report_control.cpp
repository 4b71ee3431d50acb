/*
 * Creates the payroll report control on first use and hands out that same one until it is reset. A
 * reset destroys it, so references from rptPayroll must not be kept across one.
 */
#include "shell/report_control.h"

#include "platform/report/expression.h"
#include "shell/globals.h"
#include "shell/helpers.h"

#include <memory>

namespace shell {

namespace {

std::unique_ptr<report::ReportControl>& control()
{
    static std::unique_ptr<report::ReportControl> c;
    return c;
}

}  // namespace

void registerReportFunctions()
{
    // The challans and slips print their amounts in words from an expression.
    report::registerFunction(QStringLiteral("AmountInWords"), [](const std::vector<report::Value>& args) {
        // Called without arguments, the function words the amount 0.
        return report::Value::of(AmountInWords(args.empty() ? 0 : args[0].toNumber()));
    });
}

report::ReportControl& rptPayroll()
{
    auto& c = control();
    if (!c) {
        registerReportFunctions();
        c = std::make_unique<report::ReportControl>();
        c->setConnection(&gcnPayroll());
    }
    // Rebuilt on each call, not only at creation, so the control follows a change of pay book.
    report::TableMap map;
    for (const QString& table : payBookTwins())
        map.emplace_back(table, payBookTable(table));
    c->setTableMap(map);
    return *c;
}

void resetReportControl()
{
    control().reset();
}

}  // namespace shell
