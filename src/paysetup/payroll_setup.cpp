#include "paysetup/payroll_setup.h"

#include "paysetup/formula_engine.h"
#include "paysetup/schema.h"

#include <QRegularExpression>
#include <QSet>
#include <stdexcept>
#include <utility>

namespace paysetup {

namespace {

QString n(const char* prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}

QString numberText(const db::Row& row, const QString& column, int whole, int decimals)
{
    return boxNumber(row.isNull(column) ? 0.0 : row.number(column), whole, decimals);
}

bool flagOf(const db::Row& row, const QString& column)
{
    return row.text(column).trimmed() == QStringLiteral("Y");
}

QString flagText(bool ticked)
{
    return ticked ? QStringLiteral("Y") : QStringLiteral("N");
}

std::optional<bool> dayBasis(const db::Row& row, const QString& column)
{
    const QString v = row.text(column).trimmed();
    if (v == QStringLiteral("Y"))
        return true;
    if (v == QStringLiteral("N"))
        return false;
    return std::nullopt;
}

// A day count as typed: no padding, no trailing zeros ("26", "26.5").
QString dayCount(const db::Row& row, const QString& column)
{
    return row.isNull(column) ? QString() : QString::number(row.number(column), 'g', 15);
}

std::optional<int> month(const db::Row& row, const QString& column)
{
    if (row.isNull(column))
        return std::nullopt;
    const int m = row.integer(column);
    if (m < 1 || m > 12)
        return std::nullopt;
    return m;
}

QString listCode(const db::Row& row, const QString& column)
{
    const QString code = row.text(column).trimmed();
    return code.isEmpty() ? kNoFormula : code;
}

template <std::size_t N>
std::array<bool, N> ticks(const QString& ruleString)
{
    std::array<bool, N> t{};
    const QString s = ruleString.trimmed();
    for (std::size_t p = 0; p < N && p < static_cast<std::size_t>(s.size()); ++p)
        t[p] = s[static_cast<qsizetype>(p)] == u'1';
    return t;
}

template <std::size_t N>
QString ruleString(const std::array<bool, N>& ticked)
{
    QString s;
    for (bool t : ticked)
        s += t ? u'1' : u'0';
    return s;
}

// A list left at "None" writes no code; any other entry is the code itself.
QString headCode(const QString& listText)
{
    return listText.trimmed().compare(kNoFormula, Qt::CaseInsensitive) == 0 ? QString() : listText;
}

// The kinds of number box: a masked amount that must hold a number, a day
// count written as 0 when blank, and the whole-day count likewise.
enum class BoxKind { Number, NumberOrBlank, WholeOrBlank };

struct NumberBox {
    const QString* text;
    QString caption;
    QString control;
    BoxKind kind;
};

std::vector<NumberBox> numberBoxes(const PayrollSetup& s)
{
    std::vector<NumberBox> boxes;
    auto add = [&](const QString& text, const QString& caption, const QString& control,
                   BoxKind kind = BoxKind::Number) {
        boxes.push_back({&text, caption, control, kind});
    };
    for (int i = 0; i < 10; ++i)
        add(s.earnings[i].rate, QStringLiteral("Earnings %1 Rate / Amt").arg(i + 1), n("txtErnRate", i + 1));
    for (int i = 0; i < 10; ++i)
        add(s.deductions[i].rate, QStringLiteral("Deductions %1 Rate / Amt").arg(i + 1), n("txtDedRate", i + 1));
    add(s.tds.rate, QStringLiteral("TDS :"), QStringLiteral("txtTDS"));
    add(s.maxDaysForFullCalc, QStringLiteral("Max Absent Days for Full Days Calculation"),
        QStringLiteral("txtMaxDaysforFullCalculation"), BoxKind::WholeOrBlank);
    add(s.pfLimit, QStringLiteral("Limit of Employee's PF Deduction"), QStringLiteral("mskPFLimit"));
    add(s.pf, QStringLiteral("Employer's PF Deduction"), QStringLiteral("mskPFDed"));
    add(s.epfLimit, QStringLiteral("Limit of EPF Deduction"), QStringLiteral("mskEPFLimit"));
    add(s.epf, QStringLiteral("Employer's EPF Deduction"), QStringLiteral("mskEPFDed"));
    add(s.fpfLimit, QStringLiteral("Limit of FPF Deduction"), QStringLiteral("mskFPFLimit"));
    add(s.fpf, QStringLiteral("Employer's FPF Deduction"), QStringLiteral("mskFPFDed"));
    add(s.pfE, QStringLiteral("Employees PF Deduction"), QStringLiteral("mskPFDedE"));
    add(s.vpf, QStringLiteral("Employees VPF Deduction"), QStringLiteral("mskVPFDed"));
    add(s.pfRnd, QStringLiteral("Rounding with Decimal Place of"), QStringLiteral("mskPFRound"));
    add(s.pfAc02, QStringLiteral("PF A/C 02"), QStringLiteral("mskPFac02"));
    add(s.pfAc21, QStringLiteral("PF A/C 21"), QStringLiteral("mskPFac21"));
    add(s.pfAc22, QStringLiteral("PF A/C 22"), QStringLiteral("mskPFac22"));
    add(s.esiLimit, QStringLiteral("Limit of ESI Deduction"), QStringLiteral("mskESILimit"));
    add(s.esi, QStringLiteral("Employer's ESI Deduction"), QStringLiteral("mskESIDed"));
    add(s.esiE, QStringLiteral("Employees ESI Deduction"), QStringLiteral("mskESIDedE"));
    add(s.esiRnd, QStringLiteral("Rounding with Decimal Place of"), QStringLiteral("mskESIRound"));
    add(s.gradutyYrLimit, QStringLiteral("Minimum Years For Gratuity"), QStringLiteral("mskGradutyYear"));
    add(s.bonusSalaryLimit, QStringLiteral("Bonus Basic Salary Limit"), QStringLiteral("MskBonusSalaryLimit"));
    add(s.bonusWorkDays, QStringLiteral("Minimum Working Days for Bonus"), QStringLiteral("mskBonusWD"));
    add(s.bonusWageLimit, QStringLiteral("Bonus Wages Limit"), QStringLiteral("mskBonusWLimit"));
    add(s.bonusLimit, QStringLiteral("Bonus Amount Limit"), QStringLiteral("mskBonusLimit"));
    add(s.bonusRate, QStringLiteral("Bonus Rate"), QStringLiteral("mskBonusRate"));
    add(s.noOfSalDay, QStringLiteral("No Of Days"), QStringLiteral("TxtNoDays"), BoxKind::NumberOrBlank);
    add(s.noOfLiDay, QStringLiteral("Leave Encash No Of Days"), QStringLiteral("TxtLINoDays"), BoxKind::NumberOrBlank);
    return boxes;
}

// A masked box shows its unfilled places as blanks; they carry no digit.
QString digitsOf(const QString& text)
{
    QString s = text;
    s.remove(u' ');
    return s;
}

bool isBlank(const QString& text)
{
    const QString s = digitsOf(text);
    return s.isEmpty() || s == QStringLiteral(".");
}

bool holdsNumber(const QString& text, bool whole)
{
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression integer(QStringLiteral("^\\d+$"));
    return (whole ? integer : decimal).match(digitsOf(text)).hasMatch();
}

double numberOf(const QString& text)
{
    return isBlank(text) ? 0.0 : digitsOf(text).toDouble();
}

QVariant monthValue(const std::optional<int>& m)
{
    return m ? QVariant(*m) : QVariant(QMetaType(QMetaType::Int));
}

using Assignments = std::vector<std::pair<QString, QVariant>>;

void runUpdate(db::Connection& conn, const QString& table, const Assignments& set)
{
    QStringList parts;
    db::Params params;
    for (const auto& [column, value] : set) {
        parts << column + QStringLiteral(" = ?");
        params << value;
    }
    conn.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + parts.join(QStringLiteral(", ")),
                 params);
}

// The setup row's columns in the groups Apply writes them.
std::vector<Assignments> setupUpdates(const PayrollSetup& s)
{
    std::vector<Assignments> groups;

    Assignments pf = {
        {QStringLiteral("PFLIMIT"), numberOf(s.pfLimit)},
        {QStringLiteral("EPF58"), flagText(s.epf58)},
        {QStringLiteral("PFFIXED"), flagText(s.pfFixed)},
        {QStringLiteral("VPF"), numberOf(s.vpf)},
        {QStringLiteral("PF"), numberOf(s.pf)},
        {QStringLiteral("EPF"), numberOf(s.epf)},
        {QStringLiteral("FPF"), numberOf(s.fpf)},
        {QStringLiteral("PFE"), numberOf(s.pfE)},
        {QStringLiteral("PFRND"), static_cast<int>(numberOf(s.pfRnd))},
        {QStringLiteral("PFREL"), ruleString(s.pfRel)},
        {QStringLiteral("PFAC02"), numberOf(s.pfAc02)},
        {QStringLiteral("PFAC21"), numberOf(s.pfAc21)},
        {QStringLiteral("PFAC22"), numberOf(s.pfAc22)},
        {QStringLiteral("GRADUTY_YRLIMIT"), numberOf(s.gradutyYrLimit)},
        {QStringLiteral("GRADUTY_FORMULA"), s.gradutyFormula.trimmed()},
        {QStringLiteral("BonusYearFrom"), monthValue(s.bonusYearFrom)},
        {QStringLiteral("BonusYearTo"), monthValue(s.bonusYearTo)},
        {QStringLiteral("BONUS_WORKDAYS"), numberOf(s.bonusWorkDays)},
        {QStringLiteral("BONUS_WAGELIMIT"), numberOf(s.bonusWageLimit)},
        {QStringLiteral("BONUS_LIMIT"), numberOf(s.bonusLimit)},
        {QStringLiteral("Bonus_SalaryLimit"), numberOf(s.bonusSalaryLimit)},
        {QStringLiteral("Bonus_Rnd"), flagText(s.bonusRnd)},
        {QStringLiteral("BONUS_ARRIER"), flagText(s.bonusArrier)},
        {QStringLiteral("BONUS_RATE"), numberOf(s.bonusRate)},
        {QStringLiteral("ESILIMIT"), numberOf(s.esiLimit)},
        {QStringLiteral("ESIFIXED"), flagText(s.esiFixed)},
        {QStringLiteral("ESI"), numberOf(s.esi)},
        {QStringLiteral("ESIE"), numberOf(s.esiE)},
        {QStringLiteral("ESIRND"), static_cast<int>(numberOf(s.esiRnd))},
        {QStringLiteral("ESIREL"), ruleString(s.esiRel)},
    };
    for (int i = 0; i < 10; ++i) {
        const SetupHead& h = s.deductions[i];
        pf.push_back({n("VDES_", i + 1), h.name});
        pf.push_back({n("VDT_", i + 1), headCode(h.formula)});
        pf.push_back({n("VD_", i + 1), numberOf(h.rate)});
    }
    for (int i = 0; i < 10; ++i) {
        const SetupHead& h = s.earnings[i];
        pf.push_back({n("VIES_", i + 1), h.name});
        pf.push_back({n("VI_", i + 1), numberOf(h.rate)});
        pf.push_back({n("VIT_", i + 1), headCode(h.formula)});
    }
    pf.push_back({QStringLiteral("TDS_RATE"), numberOf(s.tds.rate)});
    pf.push_back({QStringLiteral("TDS_F"), headCode(s.tds.formula)});
    groups.push_back(std::move(pf));

    Assignments rounding = {
        {QStringLiteral("BASIC_RND"), flagText(s.basicRnd)},     {QStringLiteral("DA_RND"), flagText(s.daRnd)},
        {QStringLiteral("HRA_RND"), flagText(s.hraRnd)},         {QStringLiteral("CONV_RND"), flagText(s.convRnd)},
        {QStringLiteral("MEDICAL_RND"), flagText(s.medicalRnd)}, {QStringLiteral("OTAMT_RND"), flagText(s.otAmtRnd)},
    };
    for (int i = 0; i < 10; ++i)
        rounding.push_back({n("EARN", i + 1) + QStringLiteral("_RND"), flagText(s.earnings[i].round)});
    rounding.push_back({QStringLiteral("TDS_RND"), flagText(s.tds.round)});
    for (int i = 0; i < 10; ++i)
        rounding.push_back({n("DED", i + 1) + QStringLiteral("_RND"), flagText(s.deductions[i].round)});
    rounding.insert(rounding.end(), {
                                        {QStringLiteral("PF_ALLOWED"), flagText(s.pfAllowed)},
                                        {QStringLiteral("VPF_ALLOWED"), flagText(s.vpfAllowed)},
                                        {QStringLiteral("ESI_ALLOWED"), flagText(s.esiAllowed)},
                                        {QStringLiteral("PROF_TAX_ALLOWED"), flagText(s.profTaxAllowed)},
                                        {QStringLiteral("GRADUTY_ALLOWED"), flagText(s.gradutyAllowed)},
                                        {QStringLiteral("BONUS_ALLOWED"), flagText(s.bonusAllowed)},
                                        {QStringLiteral("REIMBREL"), ruleString(s.reimbRel)},
                                        {QStringLiteral("LVFIELD"), s.lvField},
                                        {QStringLiteral("LEAVEREL"), ruleString(s.leaveRel)},
                                        {QStringLiteral("LEAVEESI"), flagText(s.leaveEsi)},
                                        {QStringLiteral("LEAVEPF"), flagText(s.leavePf)},
                                        {QStringLiteral("Notice_Formula"), s.noticeFormula.trimmed()},
                                        {QStringLiteral("Bonus_Formula"), s.bonusFormula.trimmed()},
                                    });
    groups.push_back(std::move(rounding));

    groups.push_back({
        {QStringLiteral("SalOnMonDay"), flagText(s.salOnMonDay.value_or(false))},
        {QStringLiteral("NoOfSalDay"), numberOf(s.noOfSalDay)},
        {QStringLiteral("SalOnP"), flagText(s.salOnP)},
        {QStringLiteral("SalOnH"), flagText(s.salOnH)},
        {QStringLiteral("SalOnW"), flagText(s.salOnW)},
        {QStringLiteral("SalOnL"), flagText(s.salOnL)},
    });
    groups.push_back({
        {QStringLiteral("LIOnMonDay"), flagText(s.liOnMonDay.value_or(false))},
        {QStringLiteral("NoOfLIDay"), numberOf(s.noOfLiDay)},
    });
    Assignments remarks;
    for (int i = 0; i < 5; ++i)
        remarks.push_back({n("Remark", i + 1), s.remarks[i].trimmed()});
    groups.push_back(std::move(remarks));
    groups.push_back({
        {QStringLiteral("EPFLimit"), numberOf(s.epfLimit)},
        {QStringLiteral("EPFFixed"), flagText(s.epfFixed)},
        {QStringLiteral("FPFLimit"), numberOf(s.fpfLimit)},
        {QStringLiteral("FPFFixed"), flagText(s.fpfFixed)},
    });
    groups.push_back({{QStringLiteral("MaxDaysForFullCalc"), static_cast<int>(numberOf(s.maxDaysForFullCalc))}});
    return groups;
}

}  // namespace

QString boxNumber(double value, int wholeDigits, int decimals)
{
    QString mask(wholeDigits, u'0');
    if (decimals > 0)
        mask += u'.' + QString(decimals, u'0');
    return formatMasked(value, mask);
}

std::optional<PayrollSetup> loadPayrollSetup(db::Connection& conn)
{
    const auto found = conn.queryRow(QStringLiteral("SELECT * FROM pay_setup"));
    if (!found)
        return std::nullopt;
    const db::Row& r = *found;
    PayrollSetup s;
    for (int i = 0; i < 10; ++i) {
        SetupHead& e = s.earnings[i];
        e.name = r.text(n("VIES_", i + 1)).trimmed();
        e.rate = numberText(r, n("VI_", i + 1), 7, 2);
        e.formula = listCode(r, n("VIT_", i + 1));
        e.round = flagOf(r, n("EARN", i + 1) + QStringLiteral("_RND"));
        SetupHead& d = s.deductions[i];
        d.name = r.text(n("VDES_", i + 1)).trimmed();
        d.rate = numberText(r, n("VD_", i + 1), 7, 2);
        d.formula = listCode(r, n("VDT_", i + 1));
        d.round = flagOf(r, n("DED", i + 1) + QStringLiteral("_RND"));
    }
    s.tds.rate = numberText(r, QStringLiteral("TDS_RATE"), 7, 2);
    s.tds.formula = listCode(r, QStringLiteral("TDS_F"));
    s.tds.round = flagOf(r, QStringLiteral("TDS_RND"));

    s.basicRnd = flagOf(r, QStringLiteral("BASIC_RND"));
    s.hraRnd = flagOf(r, QStringLiteral("HRA_RND"));
    s.daRnd = flagOf(r, QStringLiteral("DA_RND"));
    s.convRnd = flagOf(r, QStringLiteral("CONV_RND"));
    s.medicalRnd = flagOf(r, QStringLiteral("MEDICAL_RND"));
    s.otAmtRnd = flagOf(r, QStringLiteral("OTAMT_RND"));
    s.maxDaysForFullCalc = r.isNull(QStringLiteral("MaxDaysForFullCalc"))
                               ? QStringLiteral("0")
                               : QString::number(r.integer(QStringLiteral("MaxDaysForFullCalc")));

    s.salOnMonDay = dayBasis(r, QStringLiteral("SalOnMonDay"));
    s.noOfSalDay = dayCount(r, QStringLiteral("NoOfSalDay"));
    s.salOnP = flagOf(r, QStringLiteral("SalOnP"));
    s.salOnH = flagOf(r, QStringLiteral("SalOnH"));
    s.salOnW = flagOf(r, QStringLiteral("SalOnW"));
    s.salOnL = flagOf(r, QStringLiteral("SalOnL"));

    s.pfLimit = numberText(r, QStringLiteral("PFLIMIT"), 7, 2);
    s.pfFixed = flagOf(r, QStringLiteral("PFFIXED"));
    s.pf = numberText(r, QStringLiteral("PF"), 2, 2);
    s.epfLimit = numberText(r, QStringLiteral("EPFLimit"), 7, 2);
    s.epfFixed = flagOf(r, QStringLiteral("EPFFixed"));
    s.epf = numberText(r, QStringLiteral("EPF"), 2, 2);
    s.fpfLimit = numberText(r, QStringLiteral("FPFLimit"), 7, 2);
    s.fpfFixed = flagOf(r, QStringLiteral("FPFFixed"));
    s.fpf = numberText(r, QStringLiteral("FPF"), 2, 2);
    s.pfE = numberText(r, QStringLiteral("PFE"), 2, 2);
    s.vpf = numberText(r, QStringLiteral("VPF"), 2, 2);
    s.pfRnd = numberText(r, QStringLiteral("PFRND"), 1, 0);
    s.pfAc02 = numberText(r, QStringLiteral("PFAC02"), 2, 2);
    s.pfAc21 = numberText(r, QStringLiteral("PFAC21"), 2, 2);
    s.pfAc22 = numberText(r, QStringLiteral("PFAC22"), 2, 2);
    s.epf58 = flagOf(r, QStringLiteral("EPF58"));
    s.pfRel = ticks<15>(r.text(QStringLiteral("PFREL")));

    s.esiLimit = numberText(r, QStringLiteral("ESILIMIT"), 7, 2);
    s.esiFixed = flagOf(r, QStringLiteral("ESIFIXED"));
    s.esi = numberText(r, QStringLiteral("ESI"), 2, 2);
    s.esiE = numberText(r, QStringLiteral("ESIE"), 2, 2);
    s.esiRnd = numberText(r, QStringLiteral("ESIRND"), 1, 0);
    s.esiRel = ticks<16>(r.text(QStringLiteral("ESIREL")));

    s.pfAllowed = flagOf(r, QStringLiteral("PF_ALLOWED"));
    s.vpfAllowed = flagOf(r, QStringLiteral("VPF_ALLOWED"));
    s.esiAllowed = flagOf(r, QStringLiteral("ESI_ALLOWED"));
    s.profTaxAllowed = flagOf(r, QStringLiteral("PROF_TAX_ALLOWED"));
    s.bonusAllowed = flagOf(r, QStringLiteral("BONUS_ALLOWED"));
    s.gradutyAllowed = flagOf(r, QStringLiteral("GRADUTY_ALLOWED"));

    s.reimbRel = ticks<12>(r.text(QStringLiteral("REIMBREL")));
    s.leaveRel = ticks<15>(r.text(QStringLiteral("LEAVEREL")));
    s.lvField = r.text(QStringLiteral("LVFIELD"));
    s.liOnMonDay = dayBasis(r, QStringLiteral("LIOnMonDay"));
    s.noOfLiDay = dayCount(r, QStringLiteral("NoOfLIDay"));
    s.leavePf = flagOf(r, QStringLiteral("LEAVEPF"));
    s.leaveEsi = flagOf(r, QStringLiteral("LEAVEESI"));

    s.gradutyYrLimit = numberText(r, QStringLiteral("GRADUTY_YRLIMIT"), 1, 2);
    s.gradutyFormula = r.text(QStringLiteral("GRADUTY_FORMULA")).trimmed();

    s.bonusSalaryLimit = numberText(r, QStringLiteral("Bonus_SalaryLimit"), 7, 2);
    s.bonusWorkDays = numberText(r, QStringLiteral("BONUS_WORKDAYS"), 3, 2);
    s.bonusYearFrom = month(r, QStringLiteral("BonusYearFrom"));
    s.bonusYearTo = month(r, QStringLiteral("BonusYearTo"));
    s.bonusWageLimit = numberText(r, QStringLiteral("BONUS_WAGELIMIT"), 7, 2);
    s.bonusLimit = numberText(r, QStringLiteral("BONUS_LIMIT"), 7, 2);
    s.bonusRate = numberText(r, QStringLiteral("BONUS_RATE"), 3, 2);
    s.bonusRnd = flagOf(r, QStringLiteral("Bonus_Rnd"));
    s.bonusArrier = flagOf(r, QStringLiteral("BONUS_ARRIER"));
    // An empty bonus formula (as older rows have it) means none, like "None".
    s.bonusFormula = listCode(r, QStringLiteral("Bonus_Formula"));

    s.noticeFormula = r.text(QStringLiteral("Notice_Formula")).trimmed();
    for (int i = 0; i < 5; ++i)
        s.remarks[i] = r.text(n("Remark", i + 1)).trimmed();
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
    for (const NumberBox& box : numberBoxes(setup)) {
        if (box.kind != BoxKind::Number && box.text->trimmed().isEmpty())
            continue;
        if (!holdsNumber(*box.text, box.kind == BoxKind::WholeOrBlank))
            return SetupRefusal{QStringLiteral("Please enter a number in ") + box.caption, box.control};
    }
    return std::nullopt;
}

void applyPayrollSetup(db::Connection& conn, const PayrollSetup& setup)
{
    if (const auto refusal = checkPayrollSetup(setup))
        throw std::invalid_argument(refusal->message.toStdString());

    const std::vector<Assignments> updates = setupUpdates(setup);
    QSet<QString> written;
    for (const Assignments& group : updates)
        for (const auto& assignment : group)
            written.insert(assignment.first.toUpper());

    db::Transaction tx(conn);
    // Columns the window neither shows nor writes keep the previous row's
    // values; the list comes from the table's declaration, never from the
    // database.
    Assignments carried;
    if (const auto previous = conn.queryRow(QStringLiteral("SELECT * FROM pay_setup"))) {
        for (const db::Column& column : paySetupTable().columns) {
            if (!written.contains(column.name.toUpper()) && previous->has(column.name))
                carried.push_back({column.name, previous->value(column.name)});
        }
    }
    conn.execute(QStringLiteral("DELETE FROM pay_setup"));
    QStringList columns{QStringLiteral("PFLIMIT")};
    QStringList marks{QStringLiteral("?")};
    db::Params values{0};
    for (const auto& [column, value] : carried) {
        columns << column;
        marks << QStringLiteral("?");
        values << value;
    }
    conn.execute(QStringLiteral("INSERT INTO pay_setup (") + columns.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                 values);
    for (std::size_t i = 0; i < updates.size(); ++i) {
        runUpdate(conn, QStringLiteral("pay_setup"), updates[i]);
        // The remarks print on every pay slip, so every employee's pay
        // structure carries them; always the first book's table.
        if (updates[i].front().first == QStringLiteral("Remark1"))
            runUpdate(conn, QStringLiteral("pay_master"), updates[i]);
    }
    tx.commit();
}

std::optional<SetupHeadNames> setupHeadNames(db::Connection& conn)
{
    const auto row = conn.queryRow(
        QStringLiteral("SELECT VDES_1,VDES_2,VDES_3,VDES_4,VDES_5,VDES_6,VDES_7,VDES_8,VDES_9,VDES_10,"
                       "VIES_1,VIES_2,VIES_3,VIES_4,VIES_5,VIES_6,VIES_7,VIES_8,VIES_9,VIES_10 FROM pay_setup"));
    if (!row)
        return std::nullopt;
    SetupHeadNames names;
    for (int i = 0; i < 10; ++i) {
        names.deductions[i] = row->text(n("VDES_", i + 1));
        names.earnings[i] = row->text(n("VIES_", i + 1));
    }
    return names;
}

}  // namespace paysetup
