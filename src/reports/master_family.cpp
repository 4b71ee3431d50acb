/*
 * Prices a full month from the pay master for the structure, information, cost-to-company and
 * reimbursement templates. MasterRep looks its key up in kMasterKeys, has fillStructureRows
 * rebuild pay_temp with rates, switches and captions, and then runs ComputeReportPay for the same
 * day. The steps work on shared session data, so their order matters: fill, compute, then the
 * extra statement of MasterRep5. A key that is not listed changes nothing.
 */
#include "reports/master_family.h"

#include "paybook/heads.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "reports/arrear_family.h"
#include "reports/catalogue.h"
#include "reports/report_pay.h"
#include "reports/schema.h"
#include "shell/login_filters.h"

namespace reports {

namespace {

struct MasterKey {
    const char* key;
    const char* templateName;
    const char* title;
    bool esiSlot;  // slot 2 carries the employer's ESI rate
};

const MasterKey kMasterKeys[] = {
    {"MasterRep1", "empstrumon.rpt", "Rendal=' Employee Salary Structure Details'", false},
    {"MasterRep7", "EmployeePayInformation.rpt", "Rendal=' Employee Salary Information Details'", false},
    {"MasterRep2", "empexpnmon.rpt", "Rendal='Cost to Company (Employee Wise)'", true},
    {"MasterRep3", "ctcsummc.rpt", "Rendal=' Cost to Company (Company Wise)'", true},
    {"MasterRep4", "ctcsummd.rpt", "Rendal=' Cost to Company (Department Wise)'", true},
    {"MasterRep5", "empreimb.rpt", "Rendal=' Reimbursment Statement'", false},
    {"MasterRep6", "CTCSUMMSection.RPT", "Rendal=' Cost to Company (Section Wise)'", true},
};

// The pay master's columns a structure row carries under the same name.
QStringList masterColumns()
{
    // The list is just searched, ignoring case, so its order is free; a name that pay_temp does
    // not have is never selected.
    QStringList c = {"PAYCODE",    "VBASIC",  "VDA_RATE",  "VDA_F",  "VMED_RATE", "VMED_F",
                     "VCONV_RATE", "VCONV_F", "VHRA_RATE", "VHRA_F", "VOT_RATE",  "VOT_FLAG"};
    for (int k = 1; k <= 10; ++k)
        c << paybook::earningHead(k).rate << paybook::earningHead(k).code;
    c << "PF_ALLOWED"
      << "ESI_ALLOWED"
      << "VPF_ALLOWED"
      << "PROF_TAX_ALLOWED"
      << "VTDS_RATE"
      << "VTDS_F";
    for (int k = 1; k <= 10; ++k)
        c << paybook::deductionHead(k).code << paybook::deductionHead(k).rate;
    return c;
}

}  // namespace

void fillStructureRows(ReportRun& run, const QDate& today)
{
    db::Connection& conn = run.conn;
    const SelectionState& sel = run.selection;
    const QStringList fromMaster = masterColumns();
    const QStringList captions = paybook::deductionCaptions() + paybook::earningCaptions();
    QStringList into, select;
    db::Params params;
    // Each pass adds one name to into and one expression to select, so the two stay in step; marks
    // in the select list take their values in column order.
    for (const db::Column& c : payTempColumns()) {
        into << c.name;
        if (fromMaster.contains(c.name, Qt::CaseInsensitive)) {
            select << "c." + c.name;
        } else if (captions.contains(c.name, Qt::CaseInsensitive)) {
            select << "a." + c.name;
        } else if (c.name.compare("VTDAYS", Qt::CaseInsensitive) == 0) {
            // For 15 February 2024 the paid days are 29, and MON_YEAR below becomes 1 February
            // 2024.
            select << "?";
            params << today.daysInMonth();
        } else if (c.name.compare("MON_YEAR", Qt::CaseInsensitive) == 0) {
            select << "?";
            params << QDate(today.year(), today.month(), 1);
        } else if (c.type == db::Type::Text) {
            // Columns without a source start neutral: empty text, null date or zero.
            select << "''";
        } else if (c.type == db::Type::Date || c.type == db::Type::DateTime) {
            select << "NULL";
        } else {
            select << "0";
        }
    }
    // pay_setup is joined without a condition, so it has to hold one row: an empty table would
    // yield no employees and a second row would double them.
    QString sql = "INSERT INTO pay_temp (" + into.join(", ") + ") SELECT " + select.join(", ") + " FROM " +
                  run.book.payMaster + " c, pay_setup a";
    // A selection or a type keeps the pay-master rows of employees it
    // matches; without either every row is priced, an employee missing
    // from the employee master too.
    if (!sel.mstrSqlEmpTypeClause.isEmpty() || !sel.gstrPaySqlFilter.isEmpty()) {
        // Both clauses are added straight after the join condition, so they must bring their own
        // leading AND. Their values come after those of the select list, as their marks do.
        sql += ", tblEmployee b WHERE c.PAYCODE = b.PAYCODE" + sel.mstrSqlEmpTypeClause.sql + sel.gstrPaySqlFilter.sql;
        params += sel.mstrSqlEmpTypeClause.params + sel.gstrPaySqlFilter.params;
    }
    db::Transaction tx(conn);
    conn.execute(db::dialect::truncate("pay_temp"));
    conn.execute(sql, params);
    // The pay master names everyone: a login that sees only some
    // companies, departments or himself keeps only those rows.
    if (!loginSelectionFormula().isEmpty()) {
        // The brackets make NOT cover the whole login condition. The delete shares the fill's
        // transaction, so the rows it removes are never committed.
        const db::Fragment login = shell::loginEmployees("PAYCODE");
        conn.execute("DELETE FROM pay_temp WHERE NOT (" + login.sql + ")", login.params);
    }
    tx.commit();
}

void MasterRep(ReportRun& run)
{
    for (const MasterKey& k : kMasterKeys) {
        if (!keyIs(run.in.key, k.key))
            continue;
        fillStructureRows(run, run.in.today);
        ComputeReportPay(run.conn, run.in.today);
        if (keyIs(run.in.key, "MasterRep5") && !run.mstrZeroNonReimbursable.isEmpty())
            run.conn.execute(run.mstrZeroNonReimbursable);
        companyHeading(run);
        run.setTemplate(QString::fromLatin1(k.templateName));
        run.mstrTitleFormula = QString::fromLatin1(k.title);
        // Slot 1 repeats the title for MasterRep7; the other keys get the bank caption there.
        run.control.setFormulas(
            1, keyIs(run.in.key, "MasterRep7") ? run.mstrTitleFormula : QStringLiteral("hbank='Bank A/c No'"));
        if (k.esiSlot)
            run.control.setFormulas(2, "Esiemployer=" + setupValue(run, "ESI"));
        return;
    }
}

}  // namespace reports
