#include "paysetup/schema.h"

#include "paybook/books.h"
#include "paybook/heads.h"

namespace paysetup {

namespace {

db::Column flag(const QString& name)
{
    return db::text(name, 1);
}
// A pay formula's one-letter code; empty means no formula.
db::Column formulaCode(const QString& name)
{
    return db::text(name, 1);
}

}  // namespace

// The setup row's table is declared with the setup window's binding table,
// in payroll_setup.cpp, so each of its columns is named once.

db::Table payMasterTable(const QString& name)
{
    // Rates keep two decimals (the window shows them so) beside nine whole
    // digits for the wide rates and five for the narrow ones.
    auto wide = [](const QString& c) { return db::decimal(c, 11, 2); };
    auto narrow = [](const QString& c) { return db::decimal(c, 7, 2); };

    db::Table t;
    t.name = name;
    // PAYCODE stays the first column: the master browser lists the row's
    // columns in table order and takes the paycode from that place.
    t.columns = {
        db::text("PAYCODE", 10).required(),
        wide("VBASIC"),
        db::text("VPAYMENTBY", 1),
        db::text("VBANKACC", 18),
        db::text("VEMPLOYEETYPE", 1),
        db::text("VCPF_NO", 18),
        db::integer("VPF_NO"),
        db::text("VESI_NO", 18),
        db::text("VPAN_NO", 12),
        wide("VDA_RATE"),
        db::text("VDA_F", 1),
        wide("VHRA_RATE"),
        db::text("VHRA_F", 1),
        narrow("VCONV_RATE"),
        db::text("VCONV_F", 1),
        narrow("VMED_RATE"),
        db::text("VMED_F", 1),
        narrow("VOT_RATE"),
        formulaCode("VOT_FLAG"),
    };
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(paybook::earningHead(i).rate));
        t.columns.push_back(formulaCode(paybook::earningHead(i).code));
    }
    for (const char* c :
         {"PF_ALLOWED", "ESI_ALLOWED", "VPF_ALLOWED", "BONUS_ALLOWED", "GRADUTY_ALLOWED", "PROF_TAX_ALLOWED"})
        t.columns.push_back(flag(c));
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(paybook::deductionHead(i).rate));
        t.columns.push_back(formulaCode(paybook::deductionHead(i).code));
    }
    t.columns.push_back(wide("VTDS_RATE"));
    t.columns.push_back(formulaCode("VTDS_F"));
    t.columns.push_back(db::text("VBANKCODE", 3));
    for (int i = 1; i <= 5; ++i)
        t.columns.push_back(db::text(QStringLiteral("REMARK%1").arg(i), 150));
    t.columns.push_back(db::decimal("VPF_Per", 5, 2));
    // Zero means the percentage applies; older rows start so.
    t.columns.push_back(db::decimal("FlatVPF", 12, 2).withDefault(0));
    // Carried over by the pay-master import from its template row.
    t.columns.push_back(flag("WealFair_Allowed"));
    t.columns.push_back(db::date("PFApplicableFrom"));
    t.columns.push_back(db::date("ESIApplicableFrom"));
    t.primaryKey = {"PAYCODE"};
    return t;
}

db::Table payFormulaTable()
{
    db::Table t;
    t.name = "pay_formula";
    // FORM holds the normalised text of an entry of up to 355 characters;
    // normalising adds up to three characters per operator, bracket or comma.
    t.columns = {db::text("CODE", 1).required(), db::text("FORM", 1100)};
    t.primaryKey = {"CODE"};
    return t;
}

namespace {

// Rows of an older release lack what later setups and masters start with:
// the day bases and switches as a new setup has them, and the employee's VPF
// percentage as the setup's.
void declareRepairs()
{
    db::Schema& schema = db::Schema::instance();
    schema.repair(2, "the pay setup's empty switches", [](db::Connection& c, const db::UpgradeRun&) {
        db::fillWhereNull(c, "pay_setup", {{"SalOnMonDay", "Y"}, {"NoOfSalDay", 0}});
        db::fillWhereNull(c, "pay_setup", {{"SalOnP", "Y"}, {"SalOnH", "Y"}, {"SalOnW", "Y"}, {"SalOnL", "Y"}});
        db::fillWhereNull(c, "pay_setup", {{"LIOnMonDay", "Y"}, {"NoOfLIDay", 0}});
        db::fillWhereNull(c, "pay_setup", {{"Notice_Formula", ""}, {"Bonus_Formula", ""}});
        db::fillWhereNull(c, "pay_setup", {{"EPF58", "N"}});
        db::fillWhereNull(c, "pay_setup", {{"Bonus_SalaryLimit", 0}});
    });
    schema.repair(2, "the pay masters' empty VPF", [](db::Connection& c, const db::UpgradeRun&) {
        // Both pay books, so their twins stay alike. The setup is one row;
        // with several there is no telling which percentage was meant.
        for (const char* master : {"pay_master", "pay_masterd"}) {
            c.execute(QStringLiteral("UPDATE %1 SET VPF_Per = (SELECT MAX(VPF) FROM pay_setup) WHERE VPF_Per IS NULL "
                                     "AND (SELECT COUNT(*) FROM pay_setup) = 1")
                          .arg(QLatin1String(master)));
            db::fillWhereNull(c, QLatin1String(master), {{"FlatVPF", 0}});
        }
    });
}

}  // namespace

db::Table incrementTable()
{
    // The pay master's layout, so that a delta sits under its rate's name;
    // only the 26 deltas and APPLICABLEFROM are ever written. Deltas are
    // whole amounts: numeric(9) and numeric(5) without decimals.
    auto wide = [](const QString& c) { return db::decimal(c, 9, 0); };
    auto narrow = [](const QString& c) { return db::decimal(c, 5, 0); };
    auto flag = [](const QString& c) { return db::text(c, 1); };

    db::Table t;
    t.name = QStringLiteral("tblIncrement");
    t.columns = {
        db::text("PAYCODE", 10).required(),
        wide("VBASIC"),
        flag("VPAYMENTBY"),
        db::text("VBANKACC", 18),
        flag("VEMPLOYEETYPE"),
        db::text("VCPF_NO", 16),
        narrow("VPF_NO"),
        db::text("VESI_NO", 12),
        db::text("VPAN_NO", 12),
        wide("VDA_RATE"),
        flag("VDA_F"),
        wide("VHRA_RATE"),
        flag("VHRA_F"),
        narrow("VCONV_RATE"),
        flag("VCONV_F"),
        narrow("VMED_RATE"),
        flag("VMED_F"),
        narrow("VOT_RATE"),
        flag("VOT_FLAG"),
    };
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(paybook::earningHead(i).rate));
        t.columns.push_back(flag(paybook::earningHead(i).code));
    }
    for (const char* c :
         {"PF_ALLOWED", "VESI_ALLOWED", "VPF_ALLOWED", "BONUS_ALLOWED", "GRADUTY_ALLOWED", "PROF_TAX_ALLOWED"})
        t.columns.push_back(flag(QString::fromLatin1(c)));
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(paybook::deductionHead(i).rate));
        t.columns.push_back(flag(paybook::deductionHead(i).code));
    }
    t.columns.push_back(wide("VTDS_RATE"));
    t.columns.push_back(flag("VTDS_F"));
    t.columns.push_back(flag("VBANKCODE"));
    for (int i = 1; i <= 5; ++i)
        t.columns.push_back(db::text(QStringLiteral("REMARK%1").arg(i), 150));
    t.columns.push_back(db::date("APPLICABLEFROM").required());
    t.primaryKey = {"PAYCODE", "APPLICABLEFROM"};
    return t;
}

db::Table woLessGradeTable()
{
    // No key: a grade may be listed twice, and removing it removes both.
    db::Table t;
    t.name = QStringLiteral("tblwoLessGrade");
    t.columns = {db::text("GradeCode", 3)};
    return t;
}

void declareTables()
{
    declareRepairs();
    db::Schema::instance().add({
        paySetupTable(),
        payMasterTable(paybook::PayBook::firstBook().payMaster),
        payMasterTable(paybook::PayBook::secondBook().payMaster),
        payFormulaTable(),
        incrementTable(),
        woLessGradeTable(),
    });
}

}  // namespace paysetup
