/*
 * Describes the tables of the Form 16 computation in code: slabs, constants, two stored
 * worksheets, bonuses and tax deposits. Each table function builds a fresh db::Table, and
 * declareTables collects the results and adds them to the one schema instance in a single call.
 * The two worksheet tables are not written out by hand: form16Table derives them from the name
 * list in form16Columns, with isMatterColumn picking out the free-text columns. A change to that
 * list therefore changes the table definitions as well.
 */
#include "incometax/schema.h"

#include "paybook/columns.h"

namespace incometax {

namespace {

// The worksheet columns that hold typed descriptions. A name listed here becomes text of 255
// characters in form16Table; left out, it would fall through to a money column.
const QStringList kMatters = {"MATTER9D", "MATTER13G", "MATTERA88A", "MATTERB88A"};

}  // namespace

// SlabWindow loads a slab with "id_no = ?" and an integer, so a table edited through it must keep
// an integer column of that name.
db::Table professionalTaxTable()
{
    return db::makeTable("professionaltax",
                         {db::integer("id_no").required(), paybook::money("Lowerlimit"), paybook::money("UpperLimit"),
                          paybook::money("TAXAMOUNT")},
                         {"id_no"});
}

// Constants rather than ranges: unlike the slab tables, this one has no lower and upper limit.
db::Table form16SetupTable()
{
    return db::makeTable("pay_form16_setup",
                         {db::integer("id_no").required(), paybook::money("Amount"), paybook::money("Percent16"),
                          paybook::money("Surcharge"), paybook::money("Qualifyrate"), paybook::money("womentaxded")},
                         {"id_no"});
}

db::Table taxScaleTable()
{
    // The code is text of up to three characters, matching the three digits the code box of
    // frmTaxSlab accepts. It is the whole key, so two employee statuses cannot share a code.
    return db::makeTable("pay_taxscale",
                         {db::text("id_no", 3).required(), paybook::money("Lowerlimit"), paybook::money("UpperLimit"),
                          paybook::money("percent16"), paybook::money("fixed"), db::text("empStatus", 10)},
                         {"id_no"});
}

db::Table tdsTaxSetupTable()
{
    db::Table t = db::makeTable("pay_tdstaxsetup",
                                {db::text("Snno", 3).required(), db::real("ServiceTax"), db::real("Surcharge"),
                                 db::real("EductionTax"), db::text("ChargeOn", 10), db::real("LowerTaxAmt"),
                                 db::real("UpperTaxAmt"), db::real("MaxDeductableAmt"), db::text("EmployeeType", 10)});
    // This table names no key columns in makeTable, so the index on Snno carries the uniqueness of
    // the code. The flag is true here and false on the deposit index, where repeated rows are
    // allowed.
    t.indexes.push_back({"pay_tdstaxsetup_snno", {"Snno"}, true});
    return t;
}

db::Table standardDeductionTable()
{
    db::Table t =
        db::makeTable("pay_f16standarddeduction",
                      {db::integer("id_no").required(), paybook::money("Lowerlimit"), paybook::money("UpperLimit"),
                       paybook::money("factor1"), paybook::money("factor2"), paybook::money("fixed")},
                      {"id_no"});
    // The slabs of the year whose rebate and surcharge rules the worksheet
    // carries: 40 % of the salary up to 30000 for salaries to one lakh, then a
    // flat 20000 to five lakhs, nothing above.
    t.seedColumns = {"id_no", "Lowerlimit", "UpperLimit", "factor1", "factor2", "fixed"};
    // Values follow the order of seedColumns, so the two lists must change together. By the rule
    // above, a salary of 60000 gives 40 % = 24000, while 90000 would give 36000 and is held to
    // 30000. Neighbouring rows share a bound (100000, 500000), and 999999999 closes the last
    // range.
    t.seedRows = {{1, 0, 100000, 40, 0, 30000}, {2, 100000, 500000, 0, 0, 20000}, {3, 500000, 999999999, 0, 0, 0}};
    return t;
}

// Both lists are built once, on the first call, and returned by reference, so callers share them
// and need not copy.
const QStringList& form16Columns(bool proposed)
{
    static const QStringList all = {"PAYCODE",
                                    "ACC_YEAR",
                                    "ACCESSMENTYEAR",
                                    "GROSS",
                                    "CONVEYANCE",
                                    "HRA",
                                    "STDDEDUCTION",
                                    "ENTERTAINMENT",
                                    "TAXONEMPLOYMENT",
                                    "OTHERINCOME",
                                    "MEDICLAIM",
                                    "MEDICLAIMQ",
                                    "MEDICLAIMD",
                                    "DONATION",
                                    "DONATIONQ",
                                    "DONATIOND",
                                    "INTONHOUSING",
                                    "INTONHOUSINGQ",
                                    "INTONHOUSINGD",
                                    "MATTER9D",
                                    "VALUE9D",
                                    "VALUEQ9D",
                                    "VALUED9D",
                                    "TAXONTOTALINC",
                                    "PF",
                                    "PFQ",
                                    "LIC",
                                    "LICQ",
                                    "NSC",
                                    "NSCQ",
                                    "INTONNSC",
                                    "INTONNSCQ",
                                    "INVINBONDS",
                                    "INVINBONDSQ",
                                    "PAMTOFHOUSING",
                                    "PAMTOFHOUSINGQ",
                                    "MATTER13G",
                                    "VALUE13G",
                                    "VALUEQ13G",
                                    "EDUALLOWANCE",
                                    "EDUALLOWANCEQ",
                                    "VALUED13G",
                                    "MATTERA88A",
                                    "VALUEA88A",
                                    "VALUEAQ88A",
                                    "MATTERB88A",
                                    "VALUEB88A",
                                    "VALUEBQ88A",
                                    "WOMENTAX",
                                    "WOMENTAXQ",
                                    "SECTION89",
                                    "SURCHARGE",
                                    "TOTALTAXPAYABLE",
                                    "TDS",
                                    "TAXPAYREFUND",
                                    "BASICB",
                                    "HRAB",
                                    "CONVEYANCEB",
                                    "LEAVESALARYB",
                                    "BONUSB",
                                    "OTHERSB",
                                    "HRAACTUALLYPAYED",
                                    "serviceTax",
                                    "educationTax",
                                    "EmployeerTaxPay",
                                    "TutionFee",
                                    "TutionFeeD",
                                    "TutionFeeQ",
                                    "PensionPlan",
                                    "PensionPlanD",
                                    "PensionPlanQ"};
    // The final worksheet is a prefix of the proposed one. Index 61, HRAACTUALLYPAYED, is its last
    // column and serviceTax at index 62 is the first left out. A column inserted before that point
    // pushes another one out of the final table unless the count changes too.
    static const QStringList final = all.mid(0, 62);
    return proposed ? all : final;
}

bool isMatterColumn(const QString& column)
{
    return kMatters.contains(column, Qt::CaseInsensitive);
}

namespace {

// Picks each column's type from its name: the two keys are required text, the assessment year is
// optional text, matter columns are long text, and whatever is left becomes money. A new text
// column therefore needs its own branch or an entry in kMatters.
db::Table form16Table(const QString& name, bool proposed)
{
    std::vector<db::Column> columns;
    for (const QString& c : form16Columns(proposed)) {
        if (c == u"PAYCODE")
            columns.push_back(db::text(c, 10).required());
        else if (c == u"ACC_YEAR")
            columns.push_back(db::text(c, 8).required());
        else if (c == u"ACCESSMENTYEAR")
            columns.push_back(db::text(c, 8));
        else if (isMatterColumn(c))
            columns.push_back(db::text(c, 255));
        else
            columns.push_back(paybook::money(c));
    }
    // One worksheet per paycode and accounting year in each of the two tables.
    return db::makeTable(name, std::move(columns), {"PAYCODE", "ACC_YEAR"});
}

}  // namespace

db::Table form16DataTable()
{
    return form16Table("pay_form16data", true);
}

db::Table form16DataFinalTable()
{
    return form16Table("pay_form16dataF", false);
}

db::Table bonusPaidTable()
{
    // The key allows a single bonus row for a paycode in an accounting year.
    return db::makeTable(
        "pay_bonuspayed",
        {db::text("paycode", 10).required(), db::text("acc_year", 8).required(), paybook::money("bonusamt")},
        {"paycode", "acc_year"});
}

db::Table taxDepositTable()
{
    // One row per deposit; a deposit entered twice is caught by the window,
    // not by a key.
    db::Table t = db::makeTable("pay_form16pay", {db::text("paycode", 10), db::date("paydate"), db::text("acc_year", 8),
                                                  paybook::money("amount"), db::text("bank", 100)});
    // Serves lookups by paycode and year without being unique, since one employee can have several
    // deposits in a year.
    t.indexes.push_back({"pay_form16pay_paycode_year", {"paycode", "acc_year"}, false});
    return t;
}

void declareTables()
{
    // A table function has effect in the schema only when its result is listed here.
    db::Schema::instance().add({professionalTaxTable(), form16SetupTable(), taxScaleTable(), tdsTaxSetupTable(),
                                standardDeductionTable(), form16DataTable(), form16DataFinalTable(), bonusPaidTable(),
                                taxDepositTable()});
}

}  // namespace incometax
