#include "paysetup/payroll_setup.h"

#include "paybook/heads.h"
#include "paysetup/formula_engine.h"
#include "paysetup/schema.h"
#include "platform/db/waiting.h"
#include "platform/db/work_lock.h"
#include "shell/error_box.h"

#include <QSet>
#include <functional>
#include <stdexcept>
#include <utility>

namespace paysetup {

namespace {

using TextOf = std::function<QString&(PayrollSetup&)>;
using FlagOf = std::function<bool&(PayrollSetup&)>;

// One column of the setup row: its declaration and starting value and, for
// the columns the window shows, its field of the window's binding table and
// the member of PayrollSetup that carries it. The columns the window works
// out itself (rule strings, day bases, months) convert in `load` and `save`.
struct SetupColumn {
    db::Column column;
    QVariant seed;
    std::optional<ui::Field> field;
    TextOf text;  // every field but a tick
    FlagOf flag;  // a tick
    std::function<void(PayrollSetup&, const QVariant&)> load;
    std::function<QVariant(const PayrollSetup&)> save;
};

const QString kNo = QStringLiteral("N");
const QString kYes = QStringLiteral("Y");

db::Column flagColumn(const QString& name)
{
    return db::text(name, 1);
}

class SetupTable {
public:
    // A column the window neither shows nor writes: it keeps its value.
    void keep(db::Column c, QVariant seed) { columns_.push_back({std::move(c), std::move(seed), {}, {}, {}, {}, {}}); }

    void text(const QString& name, int length, const QString& control, TextOf member, int typing = 0)
    {
        add(db::text(name, length), QString(), ui::text(name, control, length, typing), std::move(member));
    }
    // A number box of `whole` and `decimals` places.
    void number(db::Column c, QVariant seed, const QString& control, int whole, int decimals, const QString& caption,
                TextOf member)
    {
        const QString name = c.name;
        add(std::move(c), std::move(seed), ui::number(name, control, {whole, decimals}, caption), std::move(member));
    }
    // A plain box of a number as typed; blank saves 0.
    void count(db::Column c, QVariant seed, const QString& control, const QString& caption, TextOf member)
    {
        const bool whole = c.type == db::Type::Integer;
        const QString name = c.name;
        add(std::move(c), std::move(seed),
            whole ? ui::whole(name, control, caption) : ui::count(name, control, caption), std::move(member));
    }
    void flag(db::Column c, const QString& control, FlagOf member, const QString& seed = kNo)
    {
        ui::Field f = ui::tick(c.name, control);
        f.initial = seed;
        columns_.push_back({std::move(c), seed, f, {}, std::move(member), {}, {}});
    }
    // A formula list: "None" saves no code, unless `noneSaved`.
    void list(db::Column c, const QString& control, TextOf member, bool noneSaved = false)
    {
        ui::Field f = ui::list(c.name, control, kNoFormula);
        f.noneSaved = noneSaved;
        add(std::move(c), QString(), f, std::move(member));
    }
    void own(db::Column c, QVariant seed, std::function<void(PayrollSetup&, const QVariant&)> load,
             std::function<QVariant(const PayrollSetup&)> save)
    {
        columns_.push_back({std::move(c), std::move(seed), {}, {}, {}, std::move(load), std::move(save)});
    }

    // A string of "1" and "0", one place per tick; a short string leaves the
    // rest unticked, and it is read trimmed.
    template <std::size_t N>
    void ruleString(const QString& name, std::array<bool, N> PayrollSetup::*member)
    {
        own(
            db::text(name, N), QString(N, u'0'),
            [member](PayrollSetup& s, const QVariant& v) {
                const QString t = v.toString().trimmed();
                for (std::size_t p = 0; p < N; ++p)
                    (s.*member)[p] = p < static_cast<std::size_t>(t.size()) && t[static_cast<qsizetype>(p)] == u'1';
            },
            [member](const PayrollSetup& s) {
                QString t;
                for (bool ticked : s.*member)
                    t += ticked ? u'1' : u'0';
                return QVariant(t);
            });
    }

    // "Y" or "N" as a choice of two options; anything else is neither.
    void dayBasis(const QString& name, std::optional<bool> PayrollSetup::*member)
    {
        own(
            flagColumn(name).withDefault(kYes), kYes,
            [member](PayrollSetup& s, const QVariant& v) {
                const QString t = v.toString().trimmed();
                s.*member = t == kYes  ? std::optional<bool>(true)
                            : t == kNo ? std::optional<bool>(false)
                                       : std::nullopt;
            },
            [member](const PayrollSetup& s) { return QVariant((s.*member).value_or(false) ? kYes : kNo); });
    }

    // A month 1 to 12; NULL or any other number is no month.
    void month(const QString& name, int seed, std::optional<int> PayrollSetup::*member)
    {
        own(
            db::integer(name), seed,
            [member](PayrollSetup& s, const QVariant& v) {
                const int m = v.toInt();
                s.*member = !v.isNull() && m >= 1 && m <= 12 ? std::optional<int>(m) : std::nullopt;
            },
            [member](const PayrollSetup& s) {
                return s.*member ? QVariant(*(s.*member)) : QVariant(QMetaType(QMetaType::Int));
            });
    }

    std::vector<SetupColumn> take() { return std::move(columns_); }

private:
    void add(db::Column c, QVariant seed, ui::Field f, TextOf member)
    {
        f.initial = seed;
        columns_.push_back({std::move(c), std::move(seed), std::move(f), std::move(member), {}, {}, {}});
    }

    std::vector<SetupColumn> columns_;
};

// clang-format off
std::vector<SetupColumn> buildSetupColumns()
{
    SetupTable t;
    using S = PayrollSetup;
    // Earning and deduction heads: name, default rate, default formula, rounding.
    for (int i = 0; i < 10; ++i) {
        t.text(paybook::earningHead(i + 1).caption, 12, QStringLiteral("txtErn%1").arg(i + 1), [i](S& s) -> QString& { return s.earnings[i].name; });
        t.number(db::decimal(paybook::earningHead(i + 1).rate, 9, 2), 0, QStringLiteral("txtErnRate%1").arg(i + 1), 7, 2,
                 QStringLiteral("Earnings %1 Rate / Amt").arg(i + 1), [i](S& s) -> QString& { return s.earnings[i].rate; });
        t.list(flagColumn(paybook::earningHead(i + 1).code), QStringLiteral("txtErnFormula%1").arg(i + 1), [i](S& s) -> QString& { return s.earnings[i].formula; });
        t.flag(flagColumn(paybook::earningHead(i + 1).roundFlag), QStringLiteral("chkrndEarn%1").arg(i + 1), [i](S& s) -> bool& { return s.earnings[i].round; });
    }
    for (int i = 0; i < 10; ++i) {
        t.text(paybook::deductionHead(i + 1).caption, 12, QStringLiteral("txtded%1").arg(i + 1), [i](S& s) -> QString& { return s.deductions[i].name; });
        t.number(db::decimal(paybook::deductionHead(i + 1).rate, 9, 2), 0, QStringLiteral("txtDedRate%1").arg(i + 1), 7, 2,
                 QStringLiteral("Deductions %1 Rate / Amt").arg(i + 1), [i](S& s) -> QString& { return s.deductions[i].rate; });
        t.list(flagColumn(paybook::deductionHead(i + 1).code), QStringLiteral("txtdedformula%1").arg(i + 1), [i](S& s) -> QString& { return s.deductions[i].formula; });
        t.flag(flagColumn(paybook::deductionHead(i + 1).roundFlag), QStringLiteral("chkrndDed%1").arg(i + 1), [i](S& s) -> bool& { return s.deductions[i].round; });
    }
    t.number(db::decimal("TDS_RATE", 9, 2), 0, "txtTDS", 7, 2, "TDS :", [](S& s) -> QString& { return s.tds.rate; });
    t.list(flagColumn("TDS_F"), "cboTDS", [](S& s) -> QString& { return s.tds.formula; });
    t.flag(flagColumn("TDS_RND"), "chkrndTDS", [](S& s) -> bool& { return s.tds.round; });

    t.flag(flagColumn("BASIC_RND"), "chkrndBasic", [](S& s) -> bool& { return s.basicRnd; });
    t.flag(flagColumn("HRA_RND"), "chkrndHra", [](S& s) -> bool& { return s.hraRnd; });
    t.flag(flagColumn("DA_RND"), "chkrndDA", [](S& s) -> bool& { return s.daRnd; });
    t.flag(flagColumn("CONV_RND"), "chkrndConv", [](S& s) -> bool& { return s.convRnd; });
    t.flag(flagColumn("MEDICAL_RND"), "chkrndMedical", [](S& s) -> bool& { return s.medicalRnd; });
    t.flag(flagColumn("OTAMT_RND"), "chkrndOTAMT", [](S& s) -> bool& { return s.otAmtRnd; });
    t.keep(flagColumn("PROF_TAX_RND"), kNo);

    // Salary-day basis. The defaults are the starting values an older row gets
    // when these columns are added to it.
    t.dayBasis("SalOnMonDay", &S::salOnMonDay);
    t.count(db::decimal("NoOfSalDay", 5, 2).withDefault(0), 0, "TxtNoDays", "No Of Days", [](S& s) -> QString& { return s.noOfSalDay; });
    t.flag(flagColumn("SalOnP").withDefault(kYes), "ChkPresent", [](S& s) -> bool& { return s.salOnP; }, kYes);
    t.flag(flagColumn("SalOnH").withDefault(kYes), "ChkHoliday", [](S& s) -> bool& { return s.salOnH; }, kYes);
    t.flag(flagColumn("SalOnW").withDefault(kYes), "ChkWo", [](S& s) -> bool& { return s.salOnW; }, kYes);
    t.flag(flagColumn("SalOnL").withDefault(kYes), "ChkLeave", [](S& s) -> bool& { return s.salOnL; }, kYes);
    t.count(db::integer("MaxDaysForFullCalc"), 0, "txtMaxDaysforFullCalculation", "Max Absent Days for Full Days Calculation",
            [](S& s) -> QString& { return s.maxDaysForFullCalc; });

    // PF.
    t.number(db::decimal("PFLIMIT", 9, 2), kDefaultPfLimit, "mskPFLimit", 7, 2, "Limit of Employee's PF Deduction", [](S& s) -> QString& { return s.pfLimit; });
    t.flag(flagColumn("PFFIXED"), "chkPfFixed", [](S& s) -> bool& { return s.pfFixed; });
    t.number(db::decimal("PF", 4, 2), 0, "mskPFDed", 2, 2, "Employer's PF Deduction", [](S& s) -> QString& { return s.pf; });
    t.number(db::decimal("EPFLimit", 10, 2), 0, "mskEPFLimit", 7, 2, "Limit of EPF Deduction", [](S& s) -> QString& { return s.epfLimit; });
    t.flag(flagColumn("EPFFixed"), "chkEPfFixed", [](S& s) -> bool& { return s.epfFixed; });
    t.number(db::decimal("EPF", 4, 2), 0, "mskEPFDed", 2, 2, "Employer's EPF Deduction", [](S& s) -> QString& { return s.epf; });
    t.number(db::decimal("FPFLimit", 10, 2), 0, "mskFPFLimit", 7, 2, "Limit of FPF Deduction", [](S& s) -> QString& { return s.fpfLimit; });
    t.flag(flagColumn("FPFFixed"), "chkFPfFixed", [](S& s) -> bool& { return s.fpfFixed; });
    t.number(db::decimal("FPF", 4, 2), 0, "mskFPFDed", 2, 2, "Employer's FPF Deduction", [](S& s) -> QString& { return s.fpf; });
    t.number(db::decimal("PFE", 4, 2), 0, "mskPFDedE", 2, 2, "Employees PF Deduction", [](S& s) -> QString& { return s.pfE; });
    t.number(db::decimal("VPF", 4, 2), 0, "mskVPFDed", 2, 2, "Employees VPF Deduction", [](S& s) -> QString& { return s.vpf; });
    t.number(db::integer("PFRND"), 0, "mskPFRound", 1, 0, "Rounding with Decimal Place of", [](S& s) -> QString& { return s.pfRnd; });
    t.number(db::decimal("PFAC02", 4, 2), 0, "mskPFac02", 2, 2, "PF A/C 02", [](S& s) -> QString& { return s.pfAc02; });
    t.number(db::decimal("PFAC21", 4, 2), 0, "mskPFac21", 2, 2, "PF A/C 21", [](S& s) -> QString& { return s.pfAc21; });
    t.number(db::decimal("PFAC22", 4, 2), 0, "mskPFac22", 2, 2, "PF A/C 22", [](S& s) -> QString& { return s.pfAc22; });
    t.flag(flagColumn("EPF58").withDefault(kNo), "ChkEPF58", [](S& s) -> bool& { return s.epf58; });
    t.ruleString<15>("PFREL", &S::pfRel);

    // ESI.
    t.number(db::decimal("ESILIMIT", 9, 2), 0, "mskESILimit", 7, 2, "Limit of ESI Deduction", [](S& s) -> QString& { return s.esiLimit; });
    t.flag(flagColumn("ESIFIXED"), "ChkEsiFixed", [](S& s) -> bool& { return s.esiFixed; });
    t.number(db::decimal("ESI", 4, 2), 0, "mskESIDed", 2, 2, "Employer's ESI Deduction", [](S& s) -> QString& { return s.esi; });
    t.number(db::decimal("ESIE", 4, 2), 0, "mskESIDedE", 2, 2, "Employees ESI Deduction", [](S& s) -> QString& { return s.esiE; });
    t.number(db::integer("ESIRND"), 0, "mskESIRound", 1, 0, "Rounding with Decimal Place of", [](S& s) -> QString& { return s.esiRnd; });
    t.ruleString<16>("ESIREL", &S::esiRel);

    // A new employee's statutory switches.
    t.flag(flagColumn("PF_ALLOWED"), "chkPF", [](S& s) -> bool& { return s.pfAllowed; });
    t.flag(flagColumn("VPF_ALLOWED"), "chkVPF", [](S& s) -> bool& { return s.vpfAllowed; });
    t.flag(flagColumn("ESI_ALLOWED"), "chkEsi", [](S& s) -> bool& { return s.esiAllowed; });
    t.flag(flagColumn("PROF_TAX_ALLOWED"), "chkProf", [](S& s) -> bool& { return s.profTaxAllowed; });
    t.flag(flagColumn("BONUS_ALLOWED"), "chkBonus", [](S& s) -> bool& { return s.bonusAllowed; });
    t.flag(flagColumn("GRADUTY_ALLOWED"), "chkGraduty", [](S& s) -> bool& { return s.gradutyAllowed; });

    // Reimbursement and leave encashment.
    t.ruleString<12>("REIMBREL", &S::reimbRel);
    t.ruleString<15>("LEAVEREL", &S::leaveRel);
    // Up to twenty "Lnn" joined by ",", from the ticked leave types.
    t.own(db::text("LVFIELD", 80), QString(),
          [](S& s, const QVariant& v) { s.lvField = v.toString(); },
          [](const S& s) { return QVariant(s.lvField); });
    t.dayBasis("LIOnMonDay", &S::liOnMonDay);
    t.count(db::decimal("NoOfLIDay", 5, 2).withDefault(0), 0, "TxtLINoDays", "Leave Encash No Of Days", [](S& s) -> QString& { return s.noOfLiDay; });
    t.flag(flagColumn("LEAVEPF"), "chklvPF", [](S& s) -> bool& { return s.leavePf; });
    t.flag(flagColumn("LEAVEESI"), "chklvESI", [](S& s) -> bool& { return s.leaveEsi; });

    // Gratuity: the formula is stored in its normalised (longer) form, which
    // its box shows whole although only 50 characters can be typed.
    t.number(db::decimal("GRADUTY_YRLIMIT", 3, 2), 0, "mskGradutyYear", 1, 2, "Minimum Years For Gratuity", [](S& s) -> QString& { return s.gradutyYrLimit; });
    t.text("GRADUTY_FORMULA", 200, "txtGradutyFormula", [](S& s) -> QString& { return s.gradutyFormula; }, 50);

    // Bonus. The bonus year starts as the financial year, April to March:
    // a month of 0 is no month the setup window could show.
    t.number(db::decimal("Bonus_SalaryLimit", 10, 2).withDefault(0), 0, "MskBonusSalaryLimit", 7, 2, "Bonus Basic Salary Limit", [](S& s) -> QString& { return s.bonusSalaryLimit; });
    t.number(db::decimal("BONUS_WORKDAYS", 5, 2), 0, "mskBonusWD", 3, 2, "Minimum Working Days for Bonus", [](S& s) -> QString& { return s.bonusWorkDays; });
    t.month("BonusYearFrom", 4, &S::bonusYearFrom);
    t.month("BonusYearTo", 3, &S::bonusYearTo);
    t.number(db::decimal("BONUS_WAGELIMIT", 9, 2), 0, "mskBonusWLimit", 7, 2, "Bonus Wages Limit", [](S& s) -> QString& { return s.bonusWageLimit; });
    t.number(db::decimal("BONUS_LIMIT", 9, 2), 0, "mskBonusLimit", 7, 2, "Bonus Amount Limit", [](S& s) -> QString& { return s.bonusLimit; });
    t.number(db::decimal("BONUS_RATE", 5, 2), 0, "mskBonusRate", 3, 2, "Bonus Rate", [](S& s) -> QString& { return s.bonusRate; });
    t.flag(flagColumn("Bonus_Rnd"), "ChkBonusRound", [](S& s) -> bool& { return s.bonusRnd; });
    t.flag(flagColumn("BONUS_ARRIER"), "chkBonusArrier", [](S& s) -> bool& { return s.bonusArrier; });
    // The bonus list's text is stored as it is, "None" included; an empty
    // value (as older rows have it) shows as "None".
    t.list(db::text("Bonus_Formula", 150).withDefault(QString()), "TxtBonusFormula", [](S& s) -> QString& { return s.bonusFormula; }, true);

    // Notice formula and pay-slip remarks.
    t.text("Notice_Formula", 150, "TxtNoticeFormula", [](S& s) -> QString& { return s.noticeFormula; });
    for (int i = 0; i < 5; ++i)
        t.text(QStringLiteral("Remark%1").arg(i + 1), 150, QStringLiteral("TxtRemark%1").arg(i + 1), [i](S& s) -> QString& { return s.remarks[i]; });
    return t.take();
}
// clang-format on

const std::vector<SetupColumn>& setupColumns()
{
    static const std::vector<SetupColumn> columns = buildSetupColumns();
    return columns;
}

}  // namespace

ui::Entry setupEntry(PayrollSetup s)
{
    ui::Entry e;
    for (const SetupColumn& c : setupColumns()) {
        if (!c.field)
            continue;
        if (c.flag)
            e[c.field->control] = c.flag(s) ? kYes : QString();
        else
            e[c.field->control] = c.text(s);
    }
    return e;
}

const ui::Binding& setupBinding()
{
    static const ui::Binding binding = [] {
        std::vector<ui::Field> fields;
        for (const SetupColumn& c : setupColumns())
            if (c.field)
                fields.push_back(*c.field);
        return ui::Binding(QStringLiteral("pay_setup"), std::move(fields));
    }();
    return binding;
}

db::Table paySetupTable()
{
    db::Table t;
    t.name = QStringLiteral("pay_setup");
    QVariantList seed;
    for (const SetupColumn& c : setupColumns()) {
        t.columns.push_back(c.column);
        t.seedColumns << c.column.name;
        seed << c.seed;
    }
    t.seedRows = {seed};
    return t;
}

QString statementFailedText(const db::Error& e)
{
    return shell::failureText(e,
                              [](const QString& reason) { return QString::number(kStatementFailed) + u'\n' + reason; });
}

QString boxNumber(double value, int wholeDigits, int decimals)
{
    return ui::numberForm(value, {wholeDigits, decimals});
}

PayrollSetup setupOf(const ui::Entry& entry)
{
    PayrollSetup s;
    for (const SetupColumn& c : setupColumns()) {
        if (!c.field)
            continue;
        if (c.flag)
            c.flag(s) = entry.value(c.field->control) == kYes;
        else
            c.text(s) = entry.value(c.field->control);
    }
    return s;
}

std::optional<PayrollSetup> loadPayrollSetup(db::Connection& conn)
{
    const ui::Binding& binding = setupBinding();
    const auto row = binding.load(conn);
    if (!row)
        return std::nullopt;
    PayrollSetup s = setupOf(binding.shown(*row));
    for (const SetupColumn& c : setupColumns())
        if (c.load)
            c.load(s, row->value(c.column.name));
    return s;
}

QStringList formulaCodes(db::Connection& conn)
{
    QString joined;
    for (const db::Row& row : conn.query(QStringLiteral("SELECT code FROM pay_formula ORDER BY code")))
        joined += row.text(0).trimmed();
    QStringList codes;
    for (const QChar c : joined)
        codes << QString(c);
    return codes;
}

QStringList leaveEncashEntries(db::Connection& conn)
{
    QStringList entries;
    const auto rows = conn.query(
        QStringLiteral("SELECT LeaveField, LeaveCode FROM tblLeaveMaster WHERE LeaveType = ? ORDER BY LeaveField"),
        {QStringLiteral("L")});
    for (const db::Row& row : rows)
        entries << row.text(QStringLiteral("LeaveField")) + QStringLiteral(" - ") +
                       row.text(QStringLiteral("LeaveCode")).left(3);
    return entries;
}

bool isEncashable(const QString& entry, const QString& lvField)
{
    const QString fields = lvField.trimmed();
    return !fields.isEmpty() && fields.contains(entry.left(3));
}

QString encashFieldText(const QStringList& tickedEntries)
{
    QStringList fields;
    for (const QString& entry : tickedEntries)
        fields << entry.left(3);
    return fields.join(u',');
}

std::optional<SetupRefusal> checkPayrollSetup(const PayrollSetup& setup)
{
    if (const auto refusal = setupBinding().check(setupEntry(setup)))
        return SetupRefusal{refusal->message, refusal->control};
    return std::nullopt;
}

void applyPayrollSetup(db::Connection& conn, const PayrollSetup& setup)
{
    if (const auto refusal = checkPayrollSetup(setup))
        throw std::invalid_argument(refusal->message.toStdString());

    const ui::Binding& binding = setupBinding();
    const ui::Entry entry = setupEntry(setup);
    QVariantMap others;
    for (const SetupColumn& c : setupColumns())
        if (c.save)
            others.insert(c.column.name, c.save(setup));

    db::Transaction tx(conn);
    // Two workstations' Apply one after the other, never interleaved: each
    // reads and deletes the rows the other may be writing, so that two at
    // once would each insert a row beside the other's. The later one waits
    // here for the first one's commit and then rebuilds the row whole. (On
    // SQLite the transaction's write lock already keeps them apart.)
    if (!db::takeWorkLock(conn, {QStringLiteral("payroll setup")}, {}))
        throw db::WaitStopped();
    // The row is rebuilt as the only row, whatever rows an earlier version's
    // two saves at once left. Columns the window neither shows
    // nor writes keep the previous row's values; which they are comes from
    // the table's declaration, never from the database.
    if (const auto previous = binding.load(conn)) {
        for (const SetupColumn& c : setupColumns())
            if (!c.field && !c.save && previous->has(c.column.name))
                others.insert(c.column.name, previous->value(c.column.name));
    }
    conn.execute(QStringLiteral("DELETE FROM pay_setup"));
    binding.insert(conn, entry, others);
    // The remarks print on every pay slip, so every employee's pay structure
    // carries them; always the first book's table.
    QStringList sets;
    db::Params values;
    for (int i = 0; i < 5; ++i) {
        const ui::Field* remark = binding.field(QStringLiteral("TxtRemark%1").arg(i + 1));
        sets << remark->column + QStringLiteral(" = ?");
        values << binding.stored(*remark, entry);
    }
    conn.execute(QStringLiteral("UPDATE pay_master SET ") + sets.join(QStringLiteral(", ")), values);
    tx.commit();
}

std::optional<SetupHeadNames> setupHeadNames(db::Connection& conn)
{
    const ui::Binding& binding = setupBinding();
    const auto row = binding.load(conn);
    if (!row)
        return std::nullopt;
    SetupHeadNames names;
    for (int i = 0; i < 10; ++i) {
        names.deductions[i] = row->text(binding.field(QStringLiteral("txtded%1").arg(i + 1))->column);
        names.earnings[i] = row->text(binding.field(QStringLiteral("txtErn%1").arg(i + 1))->column);
    }
    return names;
}

}  // namespace paysetup
