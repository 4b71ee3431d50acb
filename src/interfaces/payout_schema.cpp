/*
 * Declares the two tables and answers questions about the columns of tblPAYOUT. The column list is
 * written once, in payoutTable(): the program's schema, each session's own work table, the list of
 * names and the lookup all start from it, so a column added there reaches all of them.
 */
#include "interfaces/payout_schema.h"

#include "reports/work_tables.h"

namespace interfaces {

namespace {

db::Column number(const char* name)
{
    return db::decimal(QString::fromLatin1(name), 18, 2);
}

}  // namespace

db::Table payoutTable()
{
    db::Table t;
    t.name = QStringLiteral("tblPAYOUT");
    t.columns = {
        db::text("paycode", 10),    db::text("empname", 50),       db::text("presentcardno", 8),
        db::text("companycode", 3), db::text("departmentcode", 3), db::text("cat", 3),
        db::dateTime("fromdate"),   db::dateTime("todate"),
    };
    // The order counts, since payoutColumns() hands the names out in it: 8 descriptive columns,
    // these 15 figures, then leave1 to leave20, 43 in all.
    for (const char* c : {"presentvalue", "absentvalue", "holiday_value", "wo_value", "totallosshrs", "leavevalue",
                          "hoursworked", "otduration", "osduration", "earlydeparture", "latearrival", "monthdays",
                          "payabledays", "latedays", "earlydays"})
        t.columns.push_back(number(c));
    for (int i = 1; i <= 20; ++i)
        t.columns.push_back(db::decimal(QStringLiteral("leave%1").arg(i), 18, 2));
    return t;
}

db::Table linkTable()
{
    db::Table t;
    t.name = QStringLiteral("tbllink");
    // link_no keeps the links in the order they were listed, which decides
    // the key link and the order fields are set in.
    t.columns = {db::text("payout_fld", 80), db::text("user_fld", 10), db::text("file_name", 64),
                 db::integer("link_no")};
    return t;
}

QStringList payoutColumns()
{
    static const QStringList names = [] {
        QStringList n;
        for (const db::Column& c : payoutTable().columns)
            n << c.name;
        return n;
    }();
    return names;
}

const db::Column* payoutColumn(const QString& name)
{
    // Static, so that the pointer returned below stays valid after the call; a local table would
    // leave it dangling.
    static const db::Table table = payoutTable();
    // Blanks around the name are dropped, so " PayCode " finds paycode; an empty name matches no
    // column.
    const QString wanted = name.trimmed();
    for (const db::Column& c : table.columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void useSessionPayout(db::Connection& conn)
{
    reports::useSessionWorkTables(conn, {payoutTable()});
}

void declareTables()
{
    db::Schema::instance().add({payoutTable(), linkTable()});
}

}  // namespace interfaces
