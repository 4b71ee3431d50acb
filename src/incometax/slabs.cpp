/*
 * Reads, checks and writes the Form 16 setup tables. Slab tables go through bindings that tie a
 * column to a named box, while the surcharge bands and the constants row use SQL written out here.
 * The check functions change nothing: they return the first refusal found, or nullopt when the
 * save may go ahead. The save functions do not repeat those checks, so a caller runs the check
 * first and then saves with the same isNew value. Each save commits as its last step, after its
 * statement has succeeded.
 */
#include "incometax/slabs.h"

#include "platform/ui/number_box.h"

namespace incometax {

namespace {

// Used for the amount boxes and again by proposedLowerLimit(), so a proposed limit has the same
// form as a typed one.
constexpr ui::NumberFormat kAmount{9, 0};
constexpr ui::NumberFormat kPercent{3, 0};
constexpr ui::NumberFormat kFactor{2, 0};

}  // namespace

// The binding is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ui::Binding& professionalTaxBinding()
{
    static const ui::Binding b("professionaltax", {ui::number("Lowerlimit", "mskLLimit", kAmount, "Lower Limit"),
                                                   ui::number("UpperLimit", "mskULimit", kAmount, "Upper Limit"),
                                                   ui::number("TAXAMOUNT", "mskFixed", kAmount, "Tax Amount")});
    return b;
}

const ui::Binding& standardDeductionBinding()
{
    static const ui::Binding b("pay_f16standarddeduction",
                               {ui::number("Lowerlimit", "mskLLimit", kAmount, "Lower Limit"),
                                ui::number("UpperLimit", "mskULimit", kAmount, "Upper Limit"),
                                ui::number("factor1", "mskFactor1", kFactor, "Factor 1"),
                                ui::number("factor2", "mskFactor2", kFactor, "Factor 2"),
                                ui::number("fixed", "mskFixed", kAmount, "Fixed Deduction")});
    return b;
}

int nextSlabNumber(db::Connection& conn, const QString& table)
{
    // A table name cannot be a bound parameter, so it is joined into the SQL and has to be a fixed
    // name. MAX over an empty table gives null, hence 1 for the first row. Gaps are not refilled:
    // rows 1, 2 and 5 give 6.
    const QVariant max = conn.scalar("SELECT MAX(id_no) FROM " + table);
    return max.isNull() ? 1 : max.toInt() + 1;
}

void saveNumberedSlab(db::Connection& conn, const ui::Binding& binding, const ui::Entry& entry, bool isNew, int idNo)
{
    db::Transaction tx(conn);
    // The number is written only on insert. On update it just selects the row, so a slab keeps its
    // id_no for life.
    if (isNew)
        binding.insert(conn, entry, {{"id_no", idNo}});
    else
        binding.update(conn, entry, "id_no = ?", {idNo});
    tx.commit();
}

const ui::Binding& taxSlabBinding()
{
    static const ui::Binding b("pay_taxscale", {ui::number("Lowerlimit", "mskLLimit", kAmount, "Lower Limit"),
                                                ui::number("UpperLimit", "mskULimit", kAmount, "Upper Limit"),
                                                ui::number("percent16", "mskFactor1", kPercent, "Precent"),
                                                ui::number("fixed", "mskFixed", kAmount, "Fixed Tax")});
    return b;
}

QString taxSlabCode(const QString& typed)
{
    const QString t = typed.trimmed();
    // Returns before the padding, which would otherwise turn a blank code into "000" and get it
    // past the empty-code check.
    if (t.isEmpty())
        return t;
    // Pads but never cuts: "12" becomes "012", while "1234" stays as it is.
    return t.rightJustified(3, u'0');
}

QString proposedLowerLimit(db::Connection& conn, const EmployeeStatus& status)
{
    // Slabs are chained within one status. If the highest upper limit for "M" is 250000, the next
    // "M" slab is offered 250001, whatever the other statuses hold.
    const QVariant max = conn.scalar("SELECT MAX(UpperLimit) FROM pay_taxscale WHERE empStatus = ?", {status});
    if (max.isNull())
        return QStringLiteral("000000");
    return ui::numberForm(db::toNumber(max) + 1, kAmount);
}

std::optional<SlabRefusal> checkTaxSlab(db::Connection& conn, const ui::Entry& entry, const EmployeeStatus& status,
                                        bool isNew)
{
    const QString code = taxSlabCode(entry.value("mskcode"));
    // Only a new slab needs a code, since an update finds its row by the stored key.
    if (isNew && code.isEmpty())
        return SlabRefusal{kEnterCode, ui::Icon::None, "mskcode"};
    if (status.isEmpty())
        return SlabRefusal{kSelectStatus, ui::Icon::Information, {}};
    // The binding's own check of the boxes applies to new and changed slabs alike; the tests after
    // it are for new ones.
    if (auto r = taxSlabBinding().check(entry))
        return SlabRefusal{r->message, ui::Icon::Information, r->control};
    if (!isNew)
        return std::nullopt;
    // The code must be unused in the whole table, not just within the status, because updates
    // select by id_no alone.
    if (conn.exists("SELECT 1 FROM pay_taxscale WHERE id_no = ?", {code}))
        return SlabRefusal{kCodeExists, ui::Icon::None, "mskcode"};
    // A lower limit that cannot be read as a number counts as 0, so it is refused as soon as the
    // status has a slab with an upper limit above 0.
    const double lower = ui::numberIn(entry.value("mskLLimit")).value_or(0);
    // The comparison is strict. With a stored upper limit of 250000, a lower limit of 200000 is
    // refused, while 250000 and 250001 pass.
    if (conn.exists("SELECT 1 FROM pay_taxscale WHERE UpperLimit > ? AND empStatus = ?", {lower, status}))
        return SlabRefusal{kLowerLimitInRange, ui::Icon::Information, "mskLLimit"};
    return std::nullopt;
}

void saveTaxSlab(db::Connection& conn, const ui::Entry& entry, const EmployeeStatus& status, bool isNew,
                 const QString& key)
{
    db::Transaction tx(conn);
    // The insert stores the padded code. The update leaves id_no alone and looks for the trimmed
    // key, but it can move the slab to another status.
    if (isNew)
        taxSlabBinding().insert(conn, entry, {{"id_no", taxSlabCode(entry.value("mskcode"))}, {"empStatus", status}});
    else
        taxSlabBinding().update(conn, entry, "id_no = ?", {key.trimmed()}, {{"empStatus", status}});
    tx.commit();
}

std::optional<TdsBand> loadTdsBand(db::Connection& conn, const QString& code)
{
    const auto r = conn.queryRow("SELECT * FROM pay_tdstaxsetup WHERE Snno = ?", {code.trimmed()});
    if (!r)
        return std::nullopt;
    // The values follow the declaration order of TdsBand. Most are doubles, so a swapped pair
    // would still compile and load into the wrong fields.
    TdsBand b{r->text("Snno"),
              r->number("ServiceTax"),
              r->number("Surcharge"),
              r->number("EductionTax"),
              r->text("ChargeOn").trimmed(),
              r->number("LowerTaxAmt"),
              r->number("UpperTaxAmt"),
              std::nullopt,
              r->text("EmployeeType").trimmed()};
    // A null ceiling stays nullopt, so it is not mistaken for a ceiling of 0.
    if (!r->isNull("MaxDeductableAmt"))
        b.maxDeductable = r->number("MaxDeductableAmt");
    return b;
}

QString chargeOnTakenText(const QString& mode)
{
    return QStringLiteral("Your fill informations are privusly charge on") + mode + QStringLiteral("Please chage");
}

std::optional<SlabRefusal> checkTdsBand(db::Connection& conn, const TdsBand& band, bool isNew)
{
    if (band.chargeOn != u"T" && band.chargeOn != u"R")
        return SlabRefusal{kSelectChargeMode, ui::Icon::Information, {}};
    if (isNew && conn.exists("SELECT 1 FROM pay_tdstaxsetup WHERE Snno = ?", {band.code.trimmed()}))
        return SlabRefusal{kCodeExists, ui::Icon::None, "mskCode"};
    const bool range = band.chargeOn == u"R";
    const QString other = range ? QStringLiteral("T") : QStringLiteral("R");
    // An employee type may have several bands, but all of one mode. A new "R" band for "M" is
    // refused while "M" has a "T" band, and the message names that other mode. Leaving out the
    // band's own Snno lets a type's only band change its mode.
    if (conn.exists("SELECT 1 FROM pay_tdstaxsetup WHERE ChargeOn = ? AND EmployeeType = ? AND Snno <> ?",
                    {other, band.employeeType, band.code.trimmed()}))
        return SlabRefusal{
            chargeOnTakenText(range ? QStringLiteral("On Tax Amount") : QStringLiteral("On Tax Amount Range")),
            ui::Icon::None,
            {}};
    return std::nullopt;
}

void saveTdsBand(db::Connection& conn, const TdsBand& b, bool isNew)
{
    db::Transaction tx(conn);
    // One list serves both statements, so their columns must stay in this order. Snno is added
    // last because in the UPDATE it belongs to the WHERE clause, and the INSERT names it last to
    // match. An absent ceiling is written as null.
    const db::Params values{b.serviceTax,
                            b.surcharge,
                            b.educationTax,
                            b.chargeOn,
                            b.lowerTaxAmt,
                            b.upperTaxAmt,
                            b.maxDeductable ? QVariant(*b.maxDeductable) : QVariant(),
                            b.employeeType};
    if (isNew)
        conn.execute(
            "INSERT INTO pay_tdstaxsetup (ServiceTax, Surcharge, EductionTax, ChargeOn, LowerTaxAmt, "
            "UpperTaxAmt, MaxDeductableAmt, EmployeeType, Snno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values + db::Params{b.code.trimmed()});
    else
        conn.execute(
            "UPDATE pay_tdstaxsetup SET ServiceTax = ?, Surcharge = ?, EductionTax = ?, ChargeOn = ?, "
            "LowerTaxAmt = ?, UpperTaxAmt = ?, MaxDeductableAmt = ?, EmployeeType = ? WHERE Snno = ?",
            values + db::Params{b.code.trimmed()});
    tx.commit();
}

Form16Setup loadForm16Setup(db::Connection& conn)
{
    Form16Setup s;
    const auto r = conn.queryRow(
        "SELECT Amount, Percent16, Surcharge, Qualifyrate, womentaxded FROM pay_form16_setup WHERE id_no = 1");
    // Without row 1 the caller gets zeros with stored still false, which tells a missing row from
    // one that holds zeros.
    if (!r)
        return s;
    s.stored = true;
    s.amount = r->number("Amount");
    s.percent16 = r->number("Percent16");
    s.surcharge = r->number("Surcharge");
    s.qualifyRate = r->number("Qualifyrate");
    s.womenTaxDeduction = r->number("womentaxded");
    return s;
}

void saveForm16Setup(db::Connection& conn, const Form16Setup& s)
{
    db::Transaction tx(conn);
    const db::Params values{s.amount, s.percent16, s.surcharge, s.qualifyRate, s.womenTaxDeduction};
    // Asks the table instead of trusting s.stored, so a setup loaded before the row existed still
    // updates it rather than inserting a second row 1.
    if (conn.exists("SELECT 1 FROM pay_form16_setup WHERE id_no = 1"))
        conn.execute(
            "UPDATE pay_form16_setup SET Amount = ?, Percent16 = ?, Surcharge = ?, Qualifyrate = ?, "
            "womentaxded = ? WHERE id_no = 1",
            values);
    else
        conn.execute(
            "INSERT INTO pay_form16_setup (Amount, Percent16, Surcharge, Qualifyrate, womentaxded, id_no) "
            "VALUES (?, ?, ?, ?, ?, 1)",
            values);
    tx.commit();
}

}  // namespace incometax
