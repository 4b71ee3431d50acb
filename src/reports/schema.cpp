/*
 * Builds the column lists, keys and seed row of the report tables as db::Table values and
 * registers them with the shared db::Schema. Each table has one builder, so declareTables, which
 * registers it, and workTables, which lists what a run empties and refills, work from the same
 * definition. Columns that belong to other modules, such as the month row, the arrear row and the
 * head names, are fetched by call, so a change there alters these tables too. The heading flags
 * come from a single list that shapes both heading tables, the seed row and the repair that copies
 * one into the other.
 */
#include "reports/schema.h"

#include "paybook/columns.h"
#include "paybook/heads.h"
#include "payrun/schema.h"
#include "reports/personal_file.h"

namespace reports {

namespace {

// Width of the paycode columns declared here. pay_temp and arrearreg take their columns from
// payrun, so changing this constant does not reach them.
constexpr int kPaycode = 10;

db::Column flag(const QString& name)
{
    return db::text(name, 1);
}

}  // namespace

const std::vector<db::Column>& payTempColumns()
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid and the captions are read only that once.
    static const std::vector<db::Column> columns = [] {
        std::vector<db::Column> c = payrun::payResultColumns();
        // Deduction captions go in before earning captions. payTempColumnNames passes on the same
        // order, so code that pairs names with values by position depends on it.
        for (const QString& caption : paybook::deductionCaptions())
            c.push_back(db::text(caption, 12));
        for (const QString& caption : paybook::earningCaptions())
            c.push_back(db::text(caption, 12));
        return c;
    }();
    return columns;
}

QStringList payTempColumnNames()
{
    // Derived from the table's own columns rather than written out again, so the names cannot
    // drift from what pay_temp holds.
    QStringList names;
    for (const db::Column& c : payTempColumns())
        names << c.name;
    return names;
}

const QStringList& headerFlagColumns()
{
    // A name added here becomes a column of both heading tables, is seeded with Y unless
    // reportHeaderTable skips it, and joins the column list that the repair copies.
    static const QStringList columns = {"Paycode",     "Cardnumber", "DOJ",  "DOB",   "EmpName", "DepartmentName",
                                        "Designation", "PFNumber",   "ESi",  "GName", "OT",      "Medical",
                                        "Conv",        "DA",         "HRA",  "CL",    "EL",      "SL",
                                        "OLeave",      "HLD",        "Bank", "Cat",   "Mstatus"};
    return columns;
}

db::Table payTempTable()
{
    // No key: a paycode may come twice (a structure report copies what the
    // pay master holds).
    db::Table t = db::makeTable("pay_temp", payTempColumns());
    // The structure reports write their figures back by paycode.
    t.indexes = {{"pay_temp_paycode", {"PAYCODE"}, false}};
    return t;
}

db::Table reportHeaderTable()
{
    std::vector<db::Column> c;
    for (const QString& name : headerFlagColumns())
        c.push_back(flag(name));
    db::Table t = db::makeTable("TblReportHeader", std::move(c));
    // A new database prints the register's names although the heading window
    // is out of sight: every flag but category and marital status set.
    QVariantList seed;
    // The column name and its value are added in the same pass, so the two lists stay equal in
    // length and matched by position. With 23 flags and two skipped, the seed row holds 21 Y
    // values; Cat and Mstatus get no value from it.
    for (const QString& name : headerFlagColumns()) {
        if (name == "Cat" || name == "Mstatus")
            continue;
        t.seedColumns << name;
        seed << QStringLiteral("Y");
    }
    t.seedRows = {seed};
    return t;
}

db::Table reportHeaderPrintTable()
{
    std::vector<db::Column> c;
    for (const QString& name : headerFlagColumns())
        c.push_back(flag(name));
    // The one column the heading table does not have. The repair names only the shared flags, so a
    // copied row leaves this one unset.
    c.push_back(db::text("PaycodeNumber", kPaycode));
    return db::makeTable("TblReportHeaderPrint", std::move(c));
}

db::Table balanceLeaveTable()
{
    // Balances come in half days.
    return db::makeTable("TblBalanceLeave",
                         {db::text("paycode", kPaycode).required(), db::decimal("VCL", 9, 2),
                          db::decimal("VPL_EL", 9, 2), db::decimal("VSL", 9, 2)},
                         {"paycode"});
}

db::Table otDifferenceTable()
{
    // The key is the paycode alone although the row carries a month, so the table holds one row
    // per employee and cannot keep two months side by side.
    std::vector<db::Column> c = {db::text("paycode", kPaycode).required(), db::date("Mon_year")};
    // Gives ot1, ot_rate1, ot_amt1 and EsiOnot1, then the same four ending in 2, so one row sets
    // both books' overtime next to each other.
    for (const char* book : {"1", "2"}) {
        c.push_back(db::decimal(QStringLiteral("ot") + book, 18, 2));
        c.push_back(paybook::money(QStringLiteral("ot_rate") + book));
        c.push_back(paybook::money(QStringLiteral("ot_amt") + book));
        c.push_back(paybook::money(QStringLiteral("EsiOnot") + book));
    }
    return db::makeTable("OTDiffrence", std::move(c), {"paycode"});
}

db::Table paySummaryTable()
{
    // No key is declared, so the table itself does not stop a group from appearing twice; whoever
    // fills it must write one row per group.
    std::vector<db::Column> c = {db::text("DEPARTMENTCODE", 3)};
    for (const char* m : {"VSALARY", "VPF_AMT", "VVPF_AMT", "VHRA_AMT", "VMED_AMT", "VCONV_AMT", "VESI_AMT",
                          "VPROF_TAX_AMT", "VTDS_AMT"})
        c.push_back(paybook::money(m));
    // The column names are taken from paybook's head definitions, ten deductions and then ten
    // earnings, so they follow any renaming there. Code that writes pay_summary should get the
    // names the same way.
    for (int k = 1; k <= 10; ++k)
        c.push_back(paybook::money(paybook::deductionHead(k).amount));
    for (int k = 1; k <= 10; ++k)
        c.push_back(paybook::money(paybook::earningHead(k).amount));
    c.push_back(paybook::money("VDA_AMT"));
    c.push_back(paybook::money("amtonesi"));
    for (const char* k : {"TOTEMPLOYEE", "ESIMEMBER", "PFMEMBER1", "PFMEMBER2", "VPFMEMBER1", "VPFMEMBER2"})
        c.push_back(db::integer(k));
    for (const char* m : {"VADVANCE", "VFINE", "VOT_AMT", "VEPF_AMT", "VFPF_AMT", "amtonPF"})
        c.push_back(paybook::money(m));
    c.push_back(db::decimal("VESIE_AMT", 10, 2));
    c.push_back(paybook::money("Bonus_Amt"));
    c.push_back(db::integer("LvEncash_Days"));
    for (const char* m : {"LeaveEncashment_Amt", "arrear_amt", "AmtOnEPF", "AmtOnFPF"})
        c.push_back(paybook::money(m));
    return db::makeTable("pay_summary", std::move(c));
}

db::Table form6Table()
{
    // Neither column is required and there is no key, so an employee can have a row for each of
    // several months.
    std::vector<db::Column> c = {db::text("paycode", kPaycode), db::date("mon_year")};
    for (const char* m : {"AMTONPF", "AMTONVPF", "vpf_amt", "VVPF_AMT", "VEPF_AMT", "VFPF_AMT"})
        c.push_back(paybook::money(m));
    c.push_back(db::decimal("vpre", 9, 2));
    return db::makeTable("form6", std::move(c));
}

// The arrear register of a month: the arrear rows paid in it with the ten
// earning heads' captions, so the slip names each head as the setup does.
db::Table arrearRegTable()
{
    // Only the columns are taken from the arrear table. Its key and indexes stay behind, so any
    // uniqueness that arrear enforces does not hold here.
    std::vector<db::Column> c = payrun::arrearTable().columns;
    for (const QString& caption : paybook::earningCaptions())
        c.push_back(db::text(caption, 12));
    return db::makeTable("arrearreg", std::move(c));
}

db::Table companyNameForPfTable()
{
    // The 150 characters of the address equal the three lines of 50 that headingOf cuts an address
    // into.
    return db::makeTable("TblCompanyNameForPF", {db::text("CompanyName", 50), db::text("CompanyAddress", 150),
                                                 db::text("CompanyPFNumber", 18)});
}

// Shared by the PF and ESI challans, which differ only in the table name and in the name of the
// column for the receiving bank. Mon_Year is the key, so a month has one row, and a later entry
// for it has to replace or update that row.
db::Table challanDetailsTable(const QString& name, const QString& toBankColumn)
{
    return db::makeTable(name,
                         {db::date("Mon_Year").required(), db::text(toBankColumn, 150), db::text("BankName", 150),
                          db::text("BranchName", 150), db::decimal("ChequeAmt", 12, 2), db::date("ChequeDate"),
                          db::text("ChequeNo", 50), db::text("Depositor", 150)},
                         {"Mon_Year"});
}

db::Table pfChallanDetailsTable()
{
    return challanDetailsTable("TblPfChallanDetails", "PfBankName");
}

db::Table esiChallanDetailsTable()
{
    return challanDetailsTable("TblEsiChallanDetails", "ESIBankName");
}

// ---- the ESI reports' work tables

db::Table employerEsiTable()
{
    // Keyed by paycode alone, so a period of several months must be summed per employee before the
    // row is written. The amounts are declared real, not as two-place decimals like the other ESI
    // tables' figures.
    return db::makeTable("TblEmployerESI",
                         {db::text("paycode", kPaycode).required(), db::real("Amt_On_Esi"), db::real("ESIEmployer")},
                         {"paycode"});
}

db::Table form6ErDataTable()
{
    std::vector<db::Column> c = {db::text("paycode", kPaycode).required()};
    // The outer loop runs over the figure, so the order is M1 to M6, A1 to A6, then E1 to E6, with
    // ER1 to ER6 after them: 24 figures in all. The default of 0 lets an insert leave out months
    // without figures and still have them add up; a null written explicitly is not replaced by it.
    for (const char* figure : {"M", "A", "E"}) {
        for (int k = 1; k <= 6; ++k)
            c.push_back(db::decimal(QString::fromLatin1(figure) + QString::number(k), 9, 2).withDefault(0));
    }
    for (int k = 1; k <= 6; ++k)
        c.push_back(db::decimal("ER" + QString::number(k), 12, 2).withDefault(0));
    return db::makeTable("TblForm6ERData", std::move(c), {"paycode"});
}

db::Table esiForm5RocTable()
{
    std::vector<db::Column> c;
    // Here the columns are grouped by number instead: M1, D1, A1, N1, B1, then M2 and so on, 30
    // columns for six challans. A seventh challan would have no place.
    for (int k = 1; k <= 6; ++k) {
        const QString n = QString::number(k);
        c.push_back(db::date("M" + n));
        c.push_back(db::date("D" + n));
        c.push_back(db::decimal("A" + n, 12, 2));
        c.push_back(db::text("N" + n, 150));
        c.push_back(db::text("B" + n, 150));
    }
    for (const char* m : {"EmployerShare", "Employeeshare", "EsiEmployee", "EsiEmployer"})
        c.push_back(db::decimal(QString::fromLatin1(m), 12, 2));
    c.push_back(db::text("EmployerCode", 50));
    c.push_back(db::text("CompanyName", 50));
    c.push_back(db::text("CompanyAddress", 200));
    c.push_back(db::date("PeriodFrom"));
    c.push_back(db::date("PeriodTo"));
    c.push_back(db::text("Employername", 50));
    c.push_back(db::text("EmployerDesignation", 50));
    c.push_back(db::text("EmployerAddress", 200));
    return db::makeTable("TblESIForm5ROC", std::move(c));
}

db::Table form16PayTempTable()
{
    std::vector<db::Column> c = {db::text("paycode", kPaycode), db::text("acc_year", 8)};
    // kDepositSlots sets the number of date, amount and bank columns together, so slot 3 is
    // paydate3, amount3 and bank3. Code filling the row must stop at that limit, since a fifteenth
    // deposit has no columns.
    for (int n = 1; n <= kDepositSlots; ++n)
        c.push_back(db::date(QStringLiteral("paydate%1").arg(n)));
    // Kept for the templates that name it; nothing fills it.
    c.push_back(db::text("amount", 25));
    for (int n = 1; n <= kDepositSlots; ++n)
        c.push_back(db::decimal(QStringLiteral("amount%1").arg(n), 11, 2));
    for (int n = 1; n <= kDepositSlots; ++n)
        c.push_back(db::text(QStringLiteral("bank%1").arg(n), 60));
    return db::makeTable("pay_form16paytemp", std::move(c));
}

const std::vector<db::Table>& workTables()
{
    // The heading table, the two challan tables and the personal-file choice are absent because
    // they hold standing entries, which emptying would lose. A table added here must be declared
    // in declareTables as well.
    static const std::vector<db::Table> tables = {payTempTable(), reportHeaderPrintTable(), balanceLeaveTable(),
                                                  otDifferenceTable(), paySummaryTable(), form6Table(),
                                                  companyNameForPfTable(),
                                                  // the ESI reports'
                                                  employerEsiTable(), form6ErDataTable(), esiForm5RocTable(),
                                                  // arrear and bonus reports
                                                  arrearRegTable(),
                                                  // Form 16's deposits
                                                  form16PayTempTable()};
    return tables;
}

namespace {

// A database that had the report heading but not its printing copy gets the
// copy with the heading's flags, as the older release made it.
void declareRepairs()
{
    db::Schema::instance().repair(
        2, "the report heading's printing copy", [](db::Connection& c, const db::UpgradeRun& run) {
            // Copies only when this upgrade made the printing table and the heading was there
            // before. On a new database both are created and there are no earlier flags to carry
            // over; where the printing table already existed, a copy would add a second row.
            if (!run.created("TblReportHeaderPrint") || run.created("TblReportHeader"))
                return;
            const QString flags = headerFlagColumns().join(", ");
            // Both sides name the columns from one list, so the copy does not depend on the
            // physical column order of either table.
            c.execute("INSERT INTO TblReportHeaderPrint (" + flags + ") SELECT " + flags + " FROM TblReportHeader");
        });
}

}  // namespace

namespace {

// The text-mode salary register reads it; nothing in the program fills it
// yet, so it is declared for the register's statement to run.
db::Table salaryRegisterTable()
{
    // One row per employee and month; both parts of the key are required.
    std::vector<db::Column> c = {db::text("Paycode", kPaycode).required(), db::date("Mon_Year").required()};
    for (const char* name : {"vsalary", "vda", "vhra_amt", "vot_amt", "v_earn", "V_GROSS", "vesi_amt", "vpf_amt",
                             "vfpf_amt", "VFINE", "vadvance", "v_deduct", "vg_ded", "v_net"})
        c.push_back(paybook::money(QString::fromLatin1(name)));
    return db::makeTable("Pay_SalaryReg", std::move(c), {"Paycode", "Mon_Year"});
}

}  // namespace

db::Table personalFileReportTable()
{
    // The office's standing choice of personal-file documents: one Y/N
    // column per document.
    db::Table t;
    // Filled in by hand, without a key. The columns come from personalFileChoiceColumns, so a new
    // document there adds its Y/N column here.
    t.name = QStringLiteral("TblPersonalFileReport");
    for (const QString& c : personalFileChoiceColumns())
        t.columns.push_back(db::text(c, 1));
    return t;
}

// Every builder in this namespace has to be passed to the schema here, or its table is not
// declared. The repair's SQL waits in a lambda that is given its connection when it is run.
void declareTables()
{
    declareRepairs();
    db::Schema::instance().add({payTempTable(), reportHeaderTable(), reportHeaderPrintTable(), balanceLeaveTable(),
                                otDifferenceTable(), paySummaryTable(), form6Table(), companyNameForPfTable(),
                                pfChallanDetailsTable(), esiChallanDetailsTable(), salaryRegisterTable(),
                                employerEsiTable(), form6ErDataTable(), esiForm5RocTable()});
    db::Schema::instance().add({arrearRegTable()});
    db::Schema::instance().add(form16PayTempTable());
    db::Schema::instance().add(personalFileReportTable());
}

}  // namespace reports
