#include "paysetup/schema.h"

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
QString n(const char* prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}

// Builds the table and its single starting row together, so every column has
// its starting value next to its declaration.
class SeededTable {
public:
    explicit SeededTable(const QString& name) { table_.name = name; }

    void add(db::Column column, QVariant seed)
    {
        table_.seedColumns << column.name;
        seed_ << std::move(seed);
        table_.columns.push_back(std::move(column));
    }

    db::Table take()
    {
        table_.seedRows = {seed_};
        return std::move(table_);
    }

private:
    db::Table table_;
    QVariantList seed_;
};

const QString kNo = QStringLiteral("N");
const QString kYes = QStringLiteral("Y");
const QString kEmpty = QString();
QString zeros(int length)
{
    return QString(length, QLatin1Char('0'));
}

}  // namespace

db::Table paySetupTable()
{
    SeededTable t("pay_setup");

    // Earning and deduction heads: name, default rate, default formula, rounding.
    for (int i = 1; i <= 10; ++i) {
        t.add(db::text(n("VIES_", i), 12), kEmpty);
        t.add(db::decimal(n("VI_", i), 9, 2), 0);
        t.add(formulaCode(n("VIT_", i)), kEmpty);
        t.add(flag(n("EARN", i) + "_RND"), kNo);
    }
    for (int i = 1; i <= 10; ++i) {
        t.add(db::text(n("VDES_", i), 12), kEmpty);
        t.add(db::decimal(n("VD_", i), 9, 2), 0);
        t.add(formulaCode(n("VDT_", i)), kEmpty);
        t.add(flag(n("DED", i) + "_RND"), kNo);
    }
    t.add(db::decimal("TDS_RATE", 9, 2), 0);
    t.add(formulaCode("TDS_F"), kEmpty);
    t.add(flag("TDS_RND"), kNo);

    for (const char* c : {"BASIC_RND", "HRA_RND", "DA_RND", "CONV_RND", "MEDICAL_RND", "OTAMT_RND", "PROF_TAX_RND"})
        t.add(flag(c), kNo);

    // Salary-day basis. The defaults are the starting values an older row gets
    // when these columns are added to it.
    t.add(flag("SalOnMonDay").withDefault(kYes), kYes);
    t.add(db::decimal("NoOfSalDay", 5, 2).withDefault(0), 0);
    t.add(flag("SalOnP").withDefault(kYes), kYes);
    t.add(flag("SalOnH").withDefault(kYes), kYes);
    t.add(flag("SalOnW").withDefault(kYes), kYes);
    t.add(flag("SalOnL").withDefault(kYes), kYes);
    t.add(db::integer("MaxDaysForFullCalc"), 0);

    // PF.
    t.add(db::decimal("PFLIMIT", 9, 2), kDefaultPfLimit);
    t.add(flag("PFFIXED"), kNo);
    t.add(db::decimal("PF", 4, 2), 0);
    t.add(db::decimal("EPFLimit", 10, 2), 0);
    t.add(flag("EPFFixed"), kNo);
    t.add(db::decimal("EPF", 4, 2), 0);
    t.add(db::decimal("FPFLimit", 10, 2), 0);
    t.add(flag("FPFFixed"), kNo);
    t.add(db::decimal("FPF", 4, 2), 0);
    t.add(db::decimal("PFE", 4, 2), 0);
    t.add(db::decimal("VPF", 4, 2), 0);
    t.add(db::integer("PFRND"), 0);
    t.add(db::decimal("PFAC02", 4, 2), 0);
    t.add(db::decimal("PFAC21", 4, 2), 0);
    t.add(db::decimal("PFAC22", 4, 2), 0);
    t.add(flag("EPF58").withDefault(kNo), kNo);
    t.add(db::text("PFREL", 15), zeros(15));

    // ESI.
    t.add(db::decimal("ESILIMIT", 9, 2), 0);
    t.add(flag("ESIFIXED"), kNo);
    t.add(db::decimal("ESI", 4, 2), 0);
    t.add(db::decimal("ESIE", 4, 2), 0);
    t.add(db::integer("ESIRND"), 0);
    t.add(db::text("ESIREL", 16), zeros(16));

    // A new employee's statutory switches.
    for (const char* c :
         {"PF_ALLOWED", "VPF_ALLOWED", "ESI_ALLOWED", "PROF_TAX_ALLOWED", "BONUS_ALLOWED", "GRADUTY_ALLOWED"})
        t.add(flag(c), kNo);

    // Reimbursement and leave encashment.
    t.add(db::text("REIMBREL", 12), zeros(12));
    t.add(db::text("LEAVEREL", 15), zeros(15));
    t.add(db::text("LVFIELD", 80), kEmpty);  // up to twenty "Lnn" joined by ","
    t.add(flag("LIOnMonDay").withDefault(kYes), kYes);
    t.add(db::decimal("NoOfLIDay", 5, 2).withDefault(0), 0);
    t.add(flag("LEAVEPF"), kNo);
    t.add(flag("LEAVEESI"), kNo);

    // Gratuity: the formula is stored in its normalised (longer) form.
    t.add(db::decimal("GRADUTY_YRLIMIT", 3, 2), 0);
    t.add(db::text("GRADUTY_FORMULA", 200), kEmpty);

    // Bonus. The bonus year starts as the financial year, April to March:
    // a month of 0 is no month the setup window could show.
    t.add(db::decimal("Bonus_SalaryLimit", 10, 2).withDefault(0), 0);
    t.add(db::decimal("BONUS_WORKDAYS", 5, 2), 0);
    t.add(db::integer("BonusYearFrom"), 4);
    t.add(db::integer("BonusYearTo"), 3);
    t.add(db::decimal("BONUS_WAGELIMIT", 9, 2), 0);
    t.add(db::decimal("BONUS_LIMIT", 9, 2), 0);
    t.add(db::decimal("BONUS_RATE", 5, 2), 0);
    t.add(flag("Bonus_Rnd"), kNo);
    t.add(flag("BONUS_ARRIER"), kNo);
    t.add(db::text("Bonus_Formula", 150).withDefault(kEmpty), kEmpty);

    // Notice formula and pay-slip remarks.
    t.add(db::text("Notice_Formula", 150).withDefault(kEmpty), kEmpty);
    for (int i = 1; i <= 5; ++i)
        t.add(db::text(n("Remark", i), 150), kEmpty);

    return t.take();
}

db::Table payMasterTable(const QString& name)
{
    // Rates keep two decimals (the window shows them so) with the integer
    // digits of the original widths: numeric(9) -> 11,2 and numeric(5) -> 7,2.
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
        t.columns.push_back(narrow(n("VI_", i)));
        t.columns.push_back(formulaCode(n("VIT_", i)));
    }
    for (const char* c :
         {"PF_ALLOWED", "ESI_ALLOWED", "VPF_ALLOWED", "BONUS_ALLOWED", "GRADUTY_ALLOWED", "PROF_TAX_ALLOWED"})
        t.columns.push_back(flag(c));
    for (int i = 1; i <= 10; ++i) {
        t.columns.push_back(narrow(n("VD_", i)));
        t.columns.push_back(formulaCode(n("VDT_", i)));
    }
    t.columns.push_back(wide("VTDS_RATE"));
    t.columns.push_back(formulaCode("VTDS_F"));
    t.columns.push_back(db::text("VBANKCODE", 3));
    for (int i = 1; i <= 5; ++i)
        t.columns.push_back(db::text(n("REMARK", i), 150));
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

void declareTables()
{
    db::Schema::instance().add({
        paySetupTable(),
        payMasterTable(QStringLiteral("pay_master")),
        payMasterTable(QStringLiteral("pay_masterd")),
        payFormulaTable(),
    });
}

}  // namespace paysetup
