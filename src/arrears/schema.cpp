/*
 * Builds the definition of the arrear work table and adds it to the program's schema. The rate,
 * code and amount columns are generated from the wage heads, so a change to those lists changes
 * this table too.
 */
#include "arrears/schema.h"

#include "paybook/heads.h"

namespace arrears {

db::Table arrearWorkTable()
{
    auto money = [](const QString& c) { return db::decimal(c, 18, 2); };
    auto flag = [](const QString& c) { return db::text(c, 1); };
    const auto& heads = paybook::wageHeads();
    db::Table t;
    t.name = QStringLiteral("arreartemp");
    t.columns = {db::text("SESSIONKEY", 40).required(), db::text("PAYCODE", 10).required(), db::date("mon_year"),
                 db::date("for_month").required(), db::decimal("VPF_Per", 5, 2)};
    for (const QString& c : paybook::rateColumns(heads))
        t.columns.push_back(money(c));
    // The list of code columns can hold empty names; skipping them keeps a nameless column out of
    // the table.
    for (const QString& c : paybook::codeColumns(heads)) {
        if (!c.isEmpty())
            t.columns.push_back(flag(c));
    }
    for (const char* c : {"PF_ALLOWED", "VPF_ALLOWED", "ESI_ALLOWED"})
        t.columns.push_back(flag(QString::fromLatin1(c)));
    t.columns.push_back(money("FlatVPF"));
    t.columns.push_back(db::date("DateOfBirth"));
    t.columns.push_back(db::decimal("VTDAYS", 18, 2));
    for (const QString& c : paybook::amountColumns(heads))
        t.columns.push_back(money(c));
    for (const char* c :
         {"AMTONPF", "VPF_AMT", "VEPF_AMT", "VFPF_AMT", "VVPF_AMT", "AmtOnEPF", "AMTonFpf", "AMTONESI", "VESI_AMT"})
        t.columns.push_back(money(QString::fromLatin1(c)));
    t.columns.push_back(money("AMTONVPF").withDefault(0));
    // One session can hold several rows for an employee, one per for_month; mon_year takes no part
    // in the key.
    t.primaryKey = {"SESSIONKEY", "PAYCODE", "for_month"};
    return t;
}

void declareTables()
{
    db::Schema::instance().add({arrearWorkTable()});
}

}  // namespace arrears
