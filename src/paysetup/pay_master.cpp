/*
 * Translates one pay master row between its database columns and the texts of the window's
 * controls, and guards the write back. Loading adds the pay month's increment sums to the stored
 * rates, so its entry holds rates in force rather than base rates. Saving loads the row again in
 * that form to learn whether the operator changed a rate, and leaves those columns out of the
 * update while increments count. The held row links the two steps: it is the row as stored,
 * without increments, and an update goes ahead only while the database still agrees with it.
 * Modifying a row therefore needs the held row of an earlier load or save.
 */
#include "paysetup/pay_master.h"

#include "paybook/heads.h"
#include "paysetup/increments.h"
#include "paysetup/payroll_setup.h"
#include "platform/db/dialect.h"
#include "platform/db/schema.h"
#include "platform/db/waiting.h"
#include "platform/excel/workbook.h"
#include "shell/globals.h"

#include <QRegularExpression>
#include <cmath>

namespace paysetup {

namespace {

// Asked for on each call rather than kept, so a query follows the pay book the shell reports at
// that moment. The name is joined into the SQL text because a table name cannot be a bound
// parameter.
QString book()
{
    return shell::payBookTable(QStringLiteral("pay_master"));
}

// A stored rate shown as the window shows it: the shortest text of its number.
QString plain(double value)
{
    return excel::numberText(value);
}
// Two places are always shown: 1250.5 gives "1250.50". A value with more places is rounded for
// display, which is one reason changesKeptRates compares rates with a tolerance.
QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}
// A formula code as its list shows it: "None" for no code.
QString formulaItem(const QString& code)
{
    return code.trimmed().isEmpty() ? kNone : code.trimmed();
}
// Anything but a capital Y after trimming shows as not ticked.
QString tick(const db::Row& row, const QString& column)
{
    return row.text(column).trimmed() == u"Y" ? QStringLiteral("Y") : QString();
}
// Only "F" reads as "Fixed"; a blank or unknown letter reads as "PDays". Saving takes the first
// letter of the item shown, so such a row is stored with "P" unless increments keep the column as
// it is.
QString rule(const db::Row& row, const QString& column)
{
    return row.text(column).trimmed() == u"F" ? kRateRules[0] : kRateRules[1];
}

// Control name first, column name second. The setup row and the pay master row use the same column
// names, so this one table serves the defaults, the load and the binding.
const char* const kSwitches[][2] = {
    {"chkPF", "PF_ALLOWED"},         {"chkEsi", "ESI_ALLOWED"},     {"chkVPF", "VPF_ALLOWED"},
    {"chkProf", "PROF_TAX_ALLOWED"}, {"chkBonus", "BONUS_ALLOWED"}, {"chkGraduty", "GRADUTY_ALLOWED"},
};

// Head names and formula codes come from the setup, for new and stored rows.
void setupHeads(const db::Row& setup, PayMasterEntry& e)
{
    for (int i = 1; i <= 10; ++i) {
        e[deductionName(i)] = setup.text(paybook::deductionHead(i).caption);
        e[deductionFormula(i)] = formulaItem(setup.text(paybook::deductionHead(i).code));
        e[earnName(i)] = setup.text(paybook::earningHead(i).caption);
        e[earnFormula(i)] = formulaItem(setup.text(paybook::earningHead(i).code));
    }
    e[QStringLiteral("cboTDS")] = formulaItem(setup.text(QStringLiteral("TDS_F")));
}

// The head's name as refusals call its box: the setup's name, or its place.
QString headCaption(const PayMasterEntry& e, const QString& nameControl, const QString& fallback)
{
    const QString name = e.value(nameControl).trimmed();
    return name.isEmpty() ? fallback : name;
}

// Whether a value fits the column's whole digits.
bool fitsColumn(double value, const QString& column)
{
    // The limits come from the definition of pay_master whichever book is in use. A column the
    // schema does not know, or one that is not decimal, passes unchecked.
    const db::Table* t = db::Schema::instance().find(QStringLiteral("pay_master"));
    const db::Column* c = t ? t->column(column) : nullptr;
    if (!c || c->type != db::Type::Decimal)
        return true;
    // The whole digits are the size less the scale: with size 8 and scale 2 the limit is 10^6, so
    // 999999.99 passes and 1000000 does not. The sign does not count.
    return std::fabs(value) < std::pow(10.0, c->size - c->scale);
}

// Turns a list item into its stored code: "Fixed" gives "F", "PDays" gives "P", "Piece Rate" gives
// "P". Empty text gives an empty code.
QString firstLetter(const QString& text)
{
    return text.trimmed().left(1);
}

// What increments build on: basic and the heads' rates, with the rules and
// formulas they are paid by, and the employee type, which decides whether a
// basic is paid at all. The window shows these with the increments in force
// added, so while any increment counts they are never written back.
enum class KeptAs {
    Rate,       // a rate box
    Choice,     // a list the operator chooses in
    FromSetup,  // a formula list, which shows the setup's code and cannot be chosen
};
// Ties a control to its column, because the two readers of this list need different sides of it:
// changesKeptRates looks up controls, savePayMaster skips columns.
struct Kept {
    QString control;
    QString column;
    KeptAs as;
};
// A rate that loading shows with increments added must be in this list. With a stored basic of
// 10000 and an increment of 500 the window shows 10500; written back, that would become the base,
// and the next load would show 11000.
const std::vector<Kept>& keptByIncrements()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const std::vector<Kept> kept = [] {
        using K = KeptAs;
        std::vector<Kept> k = {
            {"txtBasic", "VBASIC", K::Rate},          {"cboEmpType", "VEMPLOYEETYPE", K::Choice},
            {"txtDA", "VDA_RATE", K::Rate},           {"cboDA", "VDA_F", K::Choice},
            {"txtHRA", "VHRA_RATE", K::Rate},         {"cboHra", "VHRA_F", K::Choice},
            {"txtConveyance", "VCONV_RATE", K::Rate}, {"cboConveyance", "VCONV_F", K::Choice},
            {"txtMedical", "VMED_RATE", K::Rate},     {"cboMedical", "VMED_F", K::Choice},
            {"txtTDS", "VTDS_RATE", K::Rate},         {"cboTDS", "VTDS_F", K::FromSetup},
        };
        for (int i = 1; i <= 10; ++i) {
            k.push_back({earnRate(i), paybook::earningHead(i).rate, K::Rate});
            k.push_back({earnFormula(i), paybook::earningHead(i).code, K::FromSetup});
            k.push_back({deductionRate(i), paybook::deductionHead(i).rate, K::Rate});
            k.push_back({deductionFormula(i), paybook::deductionHead(i).code, K::FromSetup});
        }
        return k;
    }();
    return kept;
}

// Whether the entry changes what increments build on, against the stored
// row as the window shows it.
bool changesKeptRates(const PayMasterEntry& entry, const PayMasterEntry& shown)
{
    for (const Kept& k : keptByIncrements()) {
        const QString typed = entry.value(k.control), stored = shown.value(k.control);
        // Rates are compared as numbers, so "1250.5" and "1250.50" are equal, while a change of
        // 0.01 is above the tolerance and counts. FromSetup entries match neither test: a formula
        // code that changed in the setup is not the operator's change.
        if (k.as == KeptAs::Rate && std::fabs(leadingNumber(typed) - leadingNumber(stored)) > 0.005)
            return true;
        if (k.as == KeptAs::Choice && typed.trimmed() != stored.trimmed())
            return true;
    }
    return false;
}

QString paymentLetter(const QString& mode)
{
    // The reverse of the "RCB" lookup in loadPayMaster. Cash is stored as "R" because "C" stands
    // for Cheque; a text that is none of the three modes gives an empty code.
    const QString m = mode.trimmed();
    if (m == u"Cheque")
        return QStringLiteral("C");
    if (m == u"Cash")
        return QStringLiteral("R");
    if (m == u"Bank Transfer")
        return QStringLiteral("B");
    return QString();
}

}  // namespace

QString payMasterGoneText(const QString& paycode)
{
    return QStringLiteral(
               "The pay master of %1 no longer exists; it may have been deleted on another workstation. "
               "Nothing was saved.")
        .arg(paycode);
}

QString earnName(int i)
{
    return QStringLiteral("txtErn%1").arg(i);
}
QString earnRate(int i)
{
    return QStringLiteral("txtErnRate%1").arg(i);
}
QString earnFormula(int i)
{
    return QStringLiteral("txtErnFormula%1").arg(i);
}
QString deductionName(int i)
{
    return QStringLiteral("txtDed%1").arg(i);
}
QString deductionRate(int i)
{
    return QStringLiteral("txtDedRate%1").arg(i);
}
QString deductionFormula(int i)
{
    return QStringLiteral("txtDedFormula%1").arg(i);
}

QStringList formulaLists()
{
    QStringList lists = {QStringLiteral("txtOTFormula")};
    for (int i = 1; i <= 10; ++i)
        lists << deductionFormula(i);
    for (int i = 1; i <= 10; ++i)
        lists << earnFormula(i);
    lists << QStringLiteral("cboTDS");
    return lists;
}

std::vector<Bank> bankChoices(db::Connection& conn)
{
    std::vector<Bank> banks;
    for (const db::Row& r : conn.query("SELECT BankCode, BankName FROM tblBankInformation ORDER BY BankCode"))
        banks.push_back({r.text("BankCode").trimmed(), r.text("BankName")});
    return banks;
}

std::optional<EmployeeCard> findEmployee(db::Connection& conn, const QString& paycode, bool needsCompany)
{
    QString sql =
        "SELECT E.PAYCODE, E.PRESENTCARDNO, E.EMPNAME, D.DEPARTMENTNAME, E.PFNO, E.PF_NO, E.ESINO, E.BANKACC "
        "FROM tblEmployee E, tblDepartment D";
    // No company column is selected. The join only drops an employee whose company code has no
    // match, and the caller then gets the same empty result as for an unknown paycode.
    if (needsCompany)
        sql += ", tblCompany F";
    sql += " WHERE E.PAYCODE = ? AND E.DEPARTMENTCODE = D.DEPARTMENTCODE";
    if (needsCompany)
        sql += " AND E.COMPANYCODE = F.COMPANYCODE";
    const auto r = conn.queryRow(sql, {paycode.trimmed()});
    if (!r)
        return std::nullopt;
    return EmployeeCard{r->text("PAYCODE"),         r->text("PRESENTCARDNO"),    r->text("EMPNAME"),
                        r->text("DEPARTMENTNAME"),  r->text("PFNO").trimmed(),   r->text("PF_NO").trimmed(),
                        r->text("ESINO").trimmed(), r->text("BANKACC").trimmed()};
}

bool payMasterExists(db::Connection& conn, const QString& paycode)
{
    return conn.exists("SELECT 1 FROM " + book() + " WHERE PAYCODE = ?", {paycode.trimmed()});
}

std::optional<PayMasterEntry> newRowDefaults(db::Connection& conn)
{
    // The defaults are the setup's figures alone. Increments are not added here; loadPayMaster
    // adds them to the rates shown when it finds no row for the paycode. Controls not set below,
    // such as basic, are absent from the entry.
    const auto setup = conn.queryRow("SELECT * FROM pay_setup");
    if (!setup)
        return std::nullopt;
    const db::Row& s = *setup;
    PayMasterEntry e;
    for (const char* list : {"cboDA", "cboConveyance", "cboMedical", "cboHra"})
        e[QString::fromLatin1(list)] = kRateRules[1];
    for (const auto& sw : kSwitches)
        e[QString::fromLatin1(sw[0])] = tick(s, QString::fromLatin1(sw[1]));
    // Cleared, the VPF tick zeroes the limit; the percentage is set after it.
    if (e.value("chkVPF").isEmpty())
        e["TxtVpfLimit"] = QStringLiteral("0");
    e["TxtVPF"] = s.isNull("VPF") ? QString() : plain(s.number("VPF"));
    e["txtOTFormula"] = kNone;
    setupHeads(s, e);
    for (int i = 1; i <= 10; ++i) {
        e[deductionRate(i)] = twoDecimals(s.number(paybook::deductionHead(i).rate));
        e[earnRate(i)] = twoDecimals(s.number(paybook::earningHead(i).rate));
    }
    e["txtTDS"] = boxNumber(s.number("TDS_RATE"), 7, 2);
    return e;
}

LoadedRow loadPayMaster(db::Connection& conn, const QString& paycode, const QDate& payMonth,
                        const PayMasterEntry& shown)
{
    LoadedRow loaded;
    PayMasterEntry& e = loaded.entry;
    // Controls that nothing below sets keep the text they show.
    e = shown;
    // The sums are 0 when no increment counts, so they can be added below without a condition.
    const HeadAmounts inc = incrementSums(conn, paycode, payMonth);
    const auto found = conn.queryRow("SELECT * FROM " + book() + " WHERE PAYCODE = ?", {paycode.trimmed()});
    const auto setup = conn.queryRow("SELECT * FROM pay_setup");
    auto withIncrement = [&inc](const QString& column, double base) { return base + inc.value(column); };
    if (!found) {
        // Nothing to read: the rates shown take the paycode's increments.
        for (const char* c : {"txtBasic:VBASIC", "txtDA:VDA_RATE", "txtConveyance:VCONV_RATE", "txtMedical:VMED_RATE",
                              "txtHRA:VHRA_RATE"}) {
            // The rates already on show serve as the base: a box showing 500 with an increment of
            // 200 becomes 700. The result must not be passed in again as `shown` for the same
            // paycode, or the increments would be added twice.
            const QStringList pair = QString::fromLatin1(c).split(u':');
            e[pair[0]] = plain(withIncrement(pair[1], leadingNumber(e.value(pair[0]))));
        }
        for (int i = 1; i <= 10; ++i) {
            e[deductionRate(i)] =
                twoDecimals(withIncrement(paybook::deductionHead(i).rate, leadingNumber(e.value(deductionRate(i)))));
            e[earnRate(i)] =
                twoDecimals(withIncrement(paybook::earningHead(i).rate, leadingNumber(e.value(earnRate(i)))));
        }
        // `found` stays false and `held` empty, so an update based on this result is refused.
        return loaded;
    }
    loaded.found = true;
    // Kept as read, without increments, because savePayMaster compares it with the stored columns
    // and not with what the window shows.
    loaded.held = found;
    const db::Row& r = *found;
    e["txtPaycode"] = r.text("PAYCODE");
    e["txtCPFNo"] = r.text("VCPF_NO");
    e["txtBankno"] = r.text("VBANKACC").trimmed();
    const QString pay = r.text("VPAYMENTBY").trimmed();
    const QString letters = QStringLiteral("RCB");
    // The length test is needed because `contains` is also true for an empty string, which would
    // then select Cash. The letters stand in the order of kPaymentModes: "R" is at 0, Cash, and
    // "B" at 2, Bank Transfer. An unknown code leaves the mode shown.
    if (pay.size() == 1 && letters.contains(pay))
        e["cboActive"] = kPaymentModes[letters.indexOf(pay)];
    const QString type = r.text("VEMPLOYEETYPE").trimmed();
    // Any code other than "P" or "D", a blank one included, shows as OnRoll.
    e["cboEmpType"] = type == u"P" ? kEmployeeTypes[2] : type == u"D" ? kEmployeeTypes[1] : kEmployeeTypes[0];
    e["txtBasic"] = plain(withIncrement("VBASIC", r.number("VBASIC")));
    e["txtDA"] = plain(withIncrement("VDA_RATE", r.number("VDA_RATE")));
    e["cboDA"] = rule(r, "VDA_F");
    e["txtConveyance"] = plain(withIncrement("VCONV_RATE", r.number("VCONV_RATE")));
    e["cboConveyance"] = rule(r, "VCONV_F");
    e["txtMedical"] = plain(withIncrement("VMED_RATE", r.number("VMED_RATE")));
    e["cboMedical"] = rule(r, "VMED_F");
    for (const auto& sw : kSwitches)
        e[QString::fromLatin1(sw[0])] = tick(r, QString::fromLatin1(sw[1]));
    e["txtPFNo"] = r.isNull("VPF_NO") ? QString() : plain(r.number("VPF_NO"));
    e["txtESINo"] = r.text("VESI_NO").trimmed();
    e["txtHRA"] = plain(withIncrement("VHRA_RATE", r.number("VHRA_RATE")));
    e["cboHra"] = rule(r, "VHRA_F");
    e["txtOT"] = boxNumber(r.number("VOT_RATE"), 3, 2);
    e["txtOTFormula"] = formulaItem(r.text("VOT_FLAG"));
    e["txtPanNo"] = r.text("VPAN_NO");
    for (int i = 1; i <= 10; ++i) {
        e[deductionRate(i)] =
            twoDecimals(withIncrement(paybook::deductionHead(i).rate, r.number(paybook::deductionHead(i).rate)));
        e[earnRate(i)] =
            twoDecimals(withIncrement(paybook::earningHead(i).rate, r.number(paybook::earningHead(i).rate)));
    }
    e["TxtVPF"] = r.isNull("VPF_Per") ? QString() : plain(r.number("VPF_Per"));
    e["TxtVpfLimit"] = r.isNull("FlatVPF") ? QString() : plain(r.number("FlatVPF"));
    e["txtTDS"] = plain(r.number("VTDS_RATE"));
    // The head formula codes of the stored row are not read; the window shows the setup's codes,
    // and a save writes those unless increments keep the columns. Without a setup row the names
    // and codes stay as `shown` had them.
    if (setup)
        setupHeads(*setup, e);
    loaded.bankCode = r.text("VBANKCODE").trimmed();
    return loaded;
}

ui::Binding payMasterBinding(const QString& table, const PayMasterEntry& names)
{
    // The field kind matters beyond the window: savePayMaster tests each count field against the
    // size of its column. A field added here also joins the columns compared with the held row,
    // and `names` affects only the captions used in refusals.
    std::vector<ui::Field> f = {
        ui::text("PAYCODE", "txtPaycode", 10, 8),
        ui::count("VBASIC", "txtBasic", "Basic"),
        ui::text("VBANKACC", "txtBankno", 18),
        ui::text("VCPF_NO", "txtCPFNo", 18),
        ui::text("VESI_NO", "txtESINo", 18),
        ui::text("VPAN_NO", "txtPanNo", 12),
        ui::count("VDA_RATE", "txtDA", "DA"),
        ui::count("VHRA_RATE", "txtHRA", "HRA"),
        ui::count("VCONV_RATE", "txtConveyance", "Conveyance"),
        ui::count("VMED_RATE", "txtMedical", "Medical"),
        ui::count("VOT_RATE", "txtOT", "O.T. Rate/H."),
        ui::list("VOT_FLAG", "txtOTFormula", kNone),
    };
    for (int i = 1; i <= 10; ++i) {
        f.push_back(ui::count(paybook::earningHead(i).rate, earnRate(i),
                              headCaption(names, earnName(i), QStringLiteral("Earning %1").arg(i))));
        f.push_back(ui::list(paybook::earningHead(i).code, earnFormula(i), kNone));
    }
    for (const auto& sw : kSwitches)
        f.push_back(ui::tick(QString::fromLatin1(sw[1]), QString::fromLatin1(sw[0])));
    for (int i = 1; i <= 10; ++i) {
        f.push_back(ui::count(paybook::deductionHead(i).rate, deductionRate(i),
                              headCaption(names, deductionName(i), QStringLiteral("Deduction %1").arg(i))));
        f.push_back(ui::list(paybook::deductionHead(i).code, deductionFormula(i), kNone));
    }
    f.push_back(ui::count("VTDS_RATE", "txtTDS", "TDS"));
    f.push_back(ui::count("VPF_Per", "TxtVPF", "VPF"));
    f.push_back(ui::count("FlatVPF", "TxtVpfLimit", "VPF Limit"));
    return ui::Binding(table, std::move(f));
}

std::optional<SaveRefusal> savePayMaster(db::Connection& conn, PayMasterEntry& e, const QString& bankCode, bool modeNew,
                                         const QDate& payMonth, HeldRow& held, bool* ratesKept)
{
    const QString paycode = e.value("txtPaycode").trimmed();
    // An empty paycode skips the query and is refused further down.
    const bool incremented = !paycode.isEmpty() && hasIncrementInForce(conn, paycode, payMonth);
    // A new row has no stored rates for the increments to build on.
    if (incremented && modeNew)
        return SaveRefusal{kIncrementMade, {}, {}, false};
    // Compared while the entry still holds what the operator typed. Later a piece-rate basic is
    // replaced by zeros, which would count as a change wherever an increment makes the basic shown
    // more than 0. The flag is set even if a later check refuses the save.
    if (ratesKept)
        *ratesKept = incremented && changesKeptRates(e, loadPayMaster(conn, paycode, payMonth, e).entry);
    if (paycode.isEmpty())
        return SaveRefusal{kPaycodeEmpty, {}, "txtPaycode", false};
    const bool pieceRate = firstLetter(e.value("cboEmpType")) == u"P";
    if (!pieceRate && e.value("txtBasic").trimmed() == u"000000")
        return SaveRefusal{kBasicEmpty, QStringLiteral("Error"), "txtBasic", false};

    // The entry as the window then shows it.
    for (const char* box : {"txtBasic", "txtHRA", "txtConveyance", "txtMedical", "txtDA", "txtOT", "txtTDS"})
        if (e.value(QString::fromLatin1(box)).isEmpty())
            e[QString::fromLatin1(box)] = QStringLiteral("0");
    // The TDS list keeps its "None", because its column is worked out separately below and stores
    // a letter for no formula.
    for (const QString& list : formulaLists())
        if (list != u"cboTDS" && e.value(list).toUpper() == u"NONE")
            e[list] = QString();
    if (pieceRate)
        e["txtBasic"] = QStringLiteral("000000");
    for (int i = 1; i <= 10; ++i) {
        if (e.value(deductionRate(i)).isEmpty())
            e[deductionRate(i)] = QStringLiteral("0");
        if (e.value(earnRate(i)).isEmpty())
            e[earnRate(i)] = QStringLiteral("0");
    }

    const ui::Binding binding = payMasterBinding(book(), e);
    if (const auto refused = binding.check(e))
        return SaveRefusal{refused->message, {}, refused->control, false};
    // Runs after the binding's own check, so the conversion meets numbers only. Testing the size
    // here lets the refusal name the box, and holds on SQLite too, which does not enforce the
    // declared size of a decimal.
    for (const ui::Field& f : binding.fields()) {
        if (f.kind == ui::Kind::Count && !fitsColumn(binding.stored(f, e).toDouble(), f.column))
            return SaveRefusal{QStringLiteral("Please enter a number in ") + f.caption, {}, f.control, false};
    }
    const auto employee = findEmployee(conn, paycode);
    if (!employee)
        return SaveRefusal{kInvalidPaycode, {}, "txtPaycode", false};

    // What the window works out from its lists and boxes.
    QVariantMap extra;
    extra["VPAYMENTBY"] = paymentLetter(e.value("cboActive"));
    extra["VBANKCODE"] = bankCode;
    extra["VEMPLOYEETYPE"] = firstLetter(e.value("cboEmpType"));
    // An empty box is saved as 0, and a fraction or trailing text is dropped: "123a" gives 123. A
    // null PF number that the load showed as blank is therefore 0 after a save.
    extra["VPF_NO"] = static_cast<qlonglong>(leadingNumber(e.value("txtPFNo")));
    extra["VDA_F"] = firstLetter(e.value("cboDA"));
    extra["VHRA_F"] = firstLetter(e.value("cboHra"));
    extra["VCONV_F"] = firstLetter(e.value("cboConveyance"));
    extra["VMED_F"] = firstLetter(e.value("cboMedical"));
    const QString tds = e.value("cboTDS");
    // No TDS formula is stored as "N", unlike the other formula columns, which store no code.
    extra["VTDS_F"] = tds.isEmpty() || tds == kNone ? QStringLiteral("N") : tds.left(1);

    // Each return between here and the commit leaves the transaction uncommitted.
    db::Transaction tx(conn);
    if (modeNew) {
        // Gives the usual duplicate its refusal before the insert is tried; the catch below covers
        // the moment between this look and the insert.
        if (payMasterExists(conn, paycode))
            return SaveRefusal{kPayMasterExists, kDuplicateTitle, "txtPaycode", false};
        // The employee's own code, as the employee master holds it.
        PayMasterEntry row = e;
        // Changed on a copy, so the caller's entry keeps the paycode as typed.
        row["txtPaycode"] = employee->paycode;
        try {
            binding.insert(conn, row, extra);
        } catch (const db::Error& error) {
            // Another workstation added the paycode after the look above.
            if (!db::isDuplicateKey(error))
                throw;
            return SaveRefusal{kPayMasterExists, kDuplicateTitle, "txtPaycode", false};
        }
    } else {
        // Read inside the save's transaction: PostgreSQL holds the row until
        // the commit; on SQLite a writer that came in between makes this
        // write fail rather than overwrite.
        const QString lock = conn.backend() == db::Backend::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
        const auto now = conn.queryRow("SELECT * FROM " + book() + " WHERE PAYCODE = ?" + lock, {paycode});
        if (!now)
            return SaveRefusal{payMasterGoneText(paycode), {}, {}, false};
        // Covers every column a save can write, including those skipped below while increments
        // count. A rate changed elsewhere therefore refuses the save even when this update would
        // leave that rate alone.
        QStringList columns = binding.columns();
        columns << extra.keys();
        // A missing held row is treated like a changed one, since there is nothing to show which
        // values the operator saw.
        if (!held || !db::sameColumns(*held, *now, columns))
            return SaveRefusal{kPayMasterChanged, {}, {}, false};
        // The paycode is the key the row was found by, so it is not rewritten.
        QStringList skip = {"PAYCODE"};
        if (incremented)
            for (const Kept& k : keptByIncrements())
                skip << k.column;
        binding.update(conn, e, "PAYCODE = ?", {paycode}, extra, skip);
    }
    // Read back before the commit, so it is this save's row in the form the database stores, not a
    // later change from elsewhere. Without it, a second save from the same window would compare
    // against the old values and be refused.
    HeldRow written = conn.queryRow("SELECT * FROM " + book() + " WHERE PAYCODE = ?", {paycode});
    tx.commit();
    // Replaced only after the commit, so a commit that throws leaves the caller with the row it
    // held before.
    held = std::move(written);
    return std::nullopt;
}

QString nextEmployeePaycode(db::Connection& conn, const QString& savedPaycode, const db::Fragment& employees)
{
    // The condition is joined with AND as it stands, so one that contains OR needs its own
    // brackets. Its parameters come after the paycode because its placeholders do.
    const QVariant next = conn.scalar("SELECT PAYCODE FROM tblEmployee WHERE PAYCODE > ? AND " + employees.sql +
                                          " ORDER BY PAYCODE " + db::dialect::limit(1),
                                      db::Params{savedPaycode.trimmed()} + employees.params);
    // An invalid value means that no later paycode matched.
    return next.isValid() ? next.toString() : QString();
}

double leadingNumber(const QString& text)
{
    // Accepts leading blanks, a sign and either "12", "12.5" or ".5", and stops at the first
    // character that does not fit: " -3.5x" is -3.5, but "1,250" is 1. The match includes the
    // blanks, hence the trim before conversion.
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = lead.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QString monthlyTotal(const PayMasterEntry& e)
{
    // Adds the texts as shown, so after a load the increments are included. Earnings 6 to 10 and
    // the deductions stay out: basic 10000, DA 500 and earning 6 of 300 total 10500.
    double total = 0;
    for (const char* box : {"txtBasic", "txtDA", "txtHRA", "txtMedical", "txtConveyance"})
        total += leadingNumber(e.value(QString::fromLatin1(box)));
    for (int i = 1; i <= 5; ++i)
        total += leadingNumber(e.value(earnRate(i)));
    return plain(total);
}

}  // namespace paysetup
