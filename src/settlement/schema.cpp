#include "settlement/schema.h"

#include "attendance/schema.h"
#include "paybook/columns.h"

namespace settlement {

namespace {

constexpr int kPaycode = 10;

void addCashDays(std::vector<db::Column>& columns)
{
    for (const QString& field : attendance::leaveFields())
        columns.push_back(db::real(field + "_CASH").withDefault(0));
}

}  // namespace

db::Table fullFinalTable()
{
    db::Table t;
    t.name = "pay_fullfinal";
    t.columns = {db::text("PAYCODE", kPaycode).required(), paybook::money("VCONV_AMT"), paybook::money("VMED_AMT")};
    for (int k = 1; k <= 10; ++k)
        t.columns.push_back(paybook::money(QStringLiteral("VI_%1_AMT").arg(k)));
    for (db::Column c :
         {paybook::money("VNETSALARY"), db::date("LEAVING_DATE"), db::decimal("ESIONLEAVE", 10, 2).withDefault(0),
          db::decimal("VLEAVE", 7, 2), paybook::money("VLEAVE_INCASH"), db::decimal("VGRATUITY_DUR", 7, 2),
          paybook::money("VGRATUITY_AMT"), db::decimal("VNOTICE_MONTH", 5, 0), paybook::money("vNOTICE_AMT"),
          paybook::money("loan_AMT"), paybook::money("Advance_AMT"), db::date("mon_year"),
          db::decimal("OtherDeduction", 10, 2)})
        t.columns.push_back(c);
    // The days this settlement booked per leave kind, so that undoing it
    // gives back exactly those days.
    addCashDays(t.columns);
    // The encashment row as it stood before the settlement folded its leave
    // into it: the undo puts these back.
    for (db::Column c :
         {db::text("ENC_ACC_YEAR", 8), db::integer("ENC_NEW_ROW").withDefault(0), db::date("ENC_PRV_PAYED_DATE"),
          paybook::money("ENC_PRV_VPF_AMT"), paybook::money("ENC_PRV_VEPF_AMT"), paybook::money("ENC_PRV_VFPF_AMT"),
          db::decimal("ENC_PRV_ESIONLEAVE", 10, 2), db::decimal("ENC_PRV_AMTONESI", 10, 2),
          paybook::money("ENC_PRV_PAIDEARLIER_AMT"), db::real("ENC_PRV_PAIDEARLIER_DAYS")})
        t.columns.push_back(c);
    // The pay book whose leaving month the settlement priced (PayBook::number):
    // that month is the settlement's until it is undone. Empty in a
    // settlement stored before the book was kept, whose month is then kept
    // in both books.
    t.columns.push_back(db::integer("PAY_BOOK"));
    t.primaryKey = {"PAYCODE"};
    return t;
}

db::Table gratuityTable()
{
    db::Table t;
    t.name = "PAY_GRATUITY";
    t.columns = {db::text("PAYCODE", kPaycode).required(), db::date("ASONDATE"), paybook::money("GRATUITY_AMT"),
                 db::decimal("PERIOD", 7, 2)};
    t.primaryKey = {"PAYCODE"};
    return t;
}

db::Table leaveEncashmentTable()
{
    db::Table t;
    t.name = "PAY_LEAVEENCASHMENT";
    // The columns the pay run read before this table was ours keep their
    // shape, so that databases of every version agree; every writer sets
    // the amount and the ESI itself.
    t.columns = {db::text("PAYCODE", kPaycode), db::text("ACC_YEAR", 8), db::date("PAYED_date")};
    for (const char* m : {"ENCASHMENT_AMT", "VPF_AMT", "VEPF_AMT", "VFPF_AMT", "ESIONLEAVE", "AmtOnEsi"})
        t.columns.push_back(paybook::money(m));
    addCashDays(t.columns);
    // What of the row a pay run paid before the row was paid again in a
    // later month (a settlement folding its leave into the year's row): the
    // later month pays only the rest.
    t.columns.push_back(paybook::money("PaidEarlier_Amt").withDefault(0));
    t.columns.push_back(db::real("PaidEarlier_Days").withDefault(0));
    t.indexes = {{"ux_pay_leaveencashment_year", {"PAYCODE", "ACC_YEAR"}, true}};
    return t;
}

QString accYear(int year)
{
    return QString::number(year) + QString::number(year + 1).rightJustified(4, u' ');
}

void declareTables()
{
    db::Schema::instance().add({fullFinalTable(), gratuityTable(), leaveEncashmentTable()});
}

}  // namespace settlement
