/*
 * Moves a Form 16 worksheet between its boxes and a database row keyed by paycode and accounting
 * year, and reads the rates the computation needs. Storing walks the column list, finds the box of
 * a column through kColumnBoxes and binds its text or number. Filling walks kFillOrder instead,
 * because writing a box runs its rule and the order decides which values stand at the end. The
 * sheet's kind picks the table, so proposed and final worksheets are kept apart.
 */
#include "incometax/form16_store.h"

#include "incometax/form16_rules.h"
#include "incometax/schema.h"

namespace incometax {

namespace {

// Storing and filling both go through this pairing, so a column is read back into the box it was
// stored from.
struct ColumnBox {
    const char* column;
    const char* box;
};

// The stored columns after the three keys and the box each one holds.
// clang-format off
const std::vector<ColumnBox> kColumnBoxes = {
    {"GROSS", "txtGross"}, {"CONVEYANCE", "txtConveyance"}, {"HRA", "txtHRA"},
    {"STDDEDUCTION", "txtStandardDed"}, {"ENTERTAINMENT", "txtEnterAll"}, {"TAXONEMPLOYMENT", "txtProfTax"},
    {"OTHERINCOME", "txtIncOther"},
    {"MEDICLAIM", "txtMediclaim"}, {"MEDICLAIMQ", "txtMediclaimQ"}, {"MEDICLAIMD", "txtMediclaimD"},
    {"DONATION", "txtDonation"}, {"DONATIONQ", "txtDonationQ"}, {"DONATIOND", "txtDonationD"},
    {"INTONHOUSING", "txtIntHousing"}, {"INTONHOUSINGQ", "txtIntHousingQ"}, {"INTONHOUSINGD", "txtIntHousingD"},
    {"MATTER9D", "txt9DMatter"}, {"VALUE9D", "txt9DValue"}, {"VALUEQ9D", "txt9DValueQ"}, {"VALUED9D", "txt9DValueD"},
    {"TAXONTOTALINC", "txtTotalTax"}, {"PF", "txtPf"}, {"PFQ", "txtPfQ"}, {"LIC", "txtLIC"}, {"LICQ", "txtLICQ"},
    {"NSC", "txtNSC"}, {"NSCQ", "txtNSCQ"}, {"INTONNSC", "txtIntNSC"}, {"INTONNSCQ", "txtIntNSCQ"},
    {"INVINBONDS", "txtInvInBonds"}, {"INVINBONDSQ", "txtInvInBondsQ"},
    {"PAMTOFHOUSING", "txtPrincipalAmtHousing"}, {"PAMTOFHOUSINGQ", "txtPrincipalAmtHousingQ"},
    {"MATTER13G", "txt13GMatter"}, {"VALUE13G", "txt13GValue"}, {"VALUEQ13G", "txt13GValueQ"},
    {"EDUALLOWANCE", "txtEduAllowance"}, {"EDUALLOWANCEQ", "txtEduAllowanceQ"}, {"VALUED13G", "txtSum6Final"},
    {"MATTERA88A", "txt88AMatterA"}, {"VALUEA88A", "txt88AValueA"}, {"VALUEAQ88A", "txt88AValueAQ"},
    {"MATTERB88A", "txt88AMatterB"}, {"VALUEB88A", "txt88AValueB"}, {"VALUEBQ88A", "txt88AValueBQ"},
    {"WOMENTAX", "txtWomenTax"}, {"WOMENTAXQ", "txtWomenTaxQ"}, {"SECTION89", "txtSec89"},
    {"SURCHARGE", "txtSurcharge"}, {"TOTALTAXPAYABLE", "txtSum10"}, {"TDS", "txtTaxDeducted"},
    {"TAXPAYREFUND", "txtSum11"},
    {"BASICB", "txtBasicB"}, {"HRAB", "txtHraB"}, {"CONVEYANCEB", "txtConveyanceB"},
    {"LEAVESALARYB", "txtLeaveSalaryB"}, {"BONUSB", "txtBonusB"}, {"OTHERSB", "txtOthersB"},
    {"HRAACTUALLYPAYED", "txtHraActPayed"},
    {"serviceTax", "txtserviceTax"}, {"educationTax", "txtEducationTax"}, {"EmployeerTaxPay", "txtlessunder16b"},
    {"TutionFee", "txtTutionFees"}, {"TutionFeeD", "txtDeductedTutionFee"}, {"TutionFeeQ", "txtQuTutionFees"},
    {"PensionPlan", "txtGrPensionPlan"}, {"PensionPlanD", "txtDedPensionPlan"}, {"PensionPlanQ", "txtQuPensionPlan"},
};

// The order the fill writes in: the split rebuilds the gross salary, and the
// rent paid comes last so the house rent exemption is worked out again. The
// tuition and pension amounts go back before the items they share line 10
// and the donation limit with, so the stored deductions stand at the end.
const QStringList kFillOrder = {
    "GROSS", "BASICB", "HRAB", "CONVEYANCEB", "LEAVESALARYB", "BONUSB", "OTHERSB",
    "CONVEYANCE", "HRA", "STDDEDUCTION", "ENTERTAINMENT", "TAXONEMPLOYMENT", "OTHERINCOME",
    "TutionFee", "TutionFeeQ", "TutionFeeD", "PensionPlan", "PensionPlanQ", "PensionPlanD",
    "MEDICLAIM", "MEDICLAIMQ", "MEDICLAIMD", "DONATION", "DONATIONQ", "DONATIOND",
    "INTONHOUSING", "INTONHOUSINGQ", "INTONHOUSINGD", "MATTER9D", "VALUE9D", "VALUEQ9D", "VALUED9D",
    "TAXONTOTALINC", "PF", "PFQ", "LIC", "LICQ", "NSC", "NSCQ", "INTONNSC", "INTONNSCQ",
    "INVINBONDS", "INVINBONDSQ", "PAMTOFHOUSING", "PAMTOFHOUSINGQ",
    "EDUALLOWANCE", "EDUALLOWANCEQ", "MATTER13G", "VALUE13G", "VALUEQ13G",
    "MATTERA88A", "VALUEA88A", "VALUEAQ88A", "MATTERB88A", "VALUEB88A", "VALUEBQ88A",
    "WOMENTAX", "WOMENTAXQ", "SECTION89", "SURCHARGE", "TOTALTAXPAYABLE", "TDS", "TAXPAYREFUND",
    "HRAACTUALLYPAYED",
};
// clang-format on

QString boxOf(const QString& column)
{
    // Case is ignored because the column names mix styles, such as GROSS, serviceTax and
    // TutionFee; "gross" finds txtGross as well.
    for (const ColumnBox& cb : kColumnBoxes)
        if (column.compare(QLatin1String(cb.column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(cb.box);
    // An unknown column gives a null name, which fillForm16 skips as long as the sheet has no box
    // of an empty name.
    return {};
}

// Trimmed the same way as in findForm16, so a paycode typed with spaces around it still meets the
// stored key.
QString paycodeOf(const Form16Sheet& sheet)
{
    return sheet.text("txtPaycode").trimmed();
}

}  // namespace

// No row and several rows both give nothing, since with several there would be no telling which
// rates apply.
std::optional<Form16Constants> loadForm16Constants(db::Connection& conn)
{
    const auto rows = conn.query("SELECT Surcharge, Qualifyrate, womentaxded FROM pay_form16_setup");
    if (rows.size() != 1)
        return std::nullopt;
    const db::Row& r = rows.front();
    // The values go in by position, so their order must stay that of the fields in
    // Form16Constants.
    return Form16Constants{r.number("Surcharge"), r.number("Qualifyrate"), r.number("womentaxded")};
}

// The employee's SEX selects the bands of that EmployeeType, and the lowest Snno comes first.
// Nothing is returned when no "T" band matches, which includes an unknown paycode.
std::optional<TaxBand> taxBandOf(db::Connection& conn, const QString& paycode)
{
    const auto row = conn.queryRow(
        "SELECT ServiceTax, Surcharge, EductionTax FROM pay_tdstaxsetup WHERE ChargeOn = 'T' AND EmployeeType = "
        "(SELECT SEX FROM tblEmployee WHERE PAYCODE = ?) ORDER BY Snno",
        {paycode.trimmed()});
    if (!row)
        return std::nullopt;
    // Filled by position: the surcharge comes first in TaxBand although the query selects
    // ServiceTax first.
    return TaxBand{row->number("Surcharge"), row->number("ServiceTax"), row->number("EductionTax")};
}

QString form16Table(Form16Kind kind)
{
    // A table name cannot be bound as a parameter, so callers join it into the SQL; it is one of
    // these two literals.
    return kind == Form16Kind::Proposed ? QStringLiteral("pay_form16data") : QStringLiteral("pay_form16dataF");
}

std::optional<db::Row> findForm16(db::Connection& conn, Form16Kind kind, const QString& paycode,
                                  const QString& accountingYear)
{
    // Takes the whole row, as fillForm16 asks it by name which columns it has.
    return conn.queryRow("SELECT * FROM " + form16Table(kind) + " WHERE PAYCODE = ? AND ACC_YEAR = ?",
                         {paycode.trimmed(), accountingYear});
}

bool storeForm16(db::Connection& conn, const Form16Sheet& sheet)
{
    const QString paycode = paycodeOf(sheet);
    if (paycode.isEmpty())
        return false;
    const QString table = form16Table(sheet.kind());
    const QString year = sheet.accountingYear();
    QStringList columns;
    db::Params values;
    // The first three columns are the keys, which the update matches on or leaves alone and the
    // insert adds itself. Columns and values grow in step, so their positions must stay matched.
    for (const QString& column : form16Columns(sheet.proposed()).mid(3)) {
        const QString text = sheet.text(boxOf(column));
        columns << column;
        // A description never typed into is as empty as one typed and emptied.
        if (isMatterColumn(column))
            values << QVariant(text.isNull() ? QStringLiteral("") : text);
        else
            values << QVariant(readNumber(text));
    }
    // Opened before the lookup, so the check for a stored row and the write that depends on it
    // belong to one transaction.
    db::Transaction tx(conn);
    if (conn.exists("SELECT 1 FROM " + table + " WHERE PAYCODE = ? AND ACC_YEAR = ?", {paycode, year})) {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + " = ?";
        // The keys are bound last because their marks stand in the WHERE clause: with two columns
        // A and B the order is A, B, paycode, year. ACCESSMENTYEAR is not among the columns set,
        // so an update keeps the stored one.
        conn.execute("UPDATE " + table + " SET " + sets.join(", ") + " WHERE PAYCODE = ? AND ACC_YEAR = ?",
                     values + db::Params{paycode, year});
    } else {
        // The two years are run together, so boxes holding 2005 and 2006 are stored as 20052006.
        const QString assessment = sheet.text("txtAssessYear1").trimmed() + sheet.text("txtAssessYear2").trimmed();
        const QStringList all = QStringList{"PAYCODE", "ACC_YEAR", "ACCESSMENTYEAR"} + columns;
        QStringList marks;
        for (qsizetype i = 0; i < all.size(); ++i)
            marks << "?";
        // Here the three keys lead both the column list and the values, the reverse of the
        // update's order.
        conn.execute("INSERT INTO " + table + " (" + all.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                     db::Params{paycode, year, assessment} + values);
    }
    tx.commit();
    return true;
}

// The row count is not looked at, so deleting a worksheet that was never stored ends like any
// other delete.
void deleteForm16(db::Connection& conn, const Form16Sheet& sheet)
{
    db::Transaction tx(conn);
    conn.execute("DELETE FROM " + form16Table(sheet.kind()) + " WHERE PAYCODE = ? AND ACC_YEAR = ?",
                 {paycodeOf(sheet), sheet.accountingYear()});
    tx.commit();
}

// A later write can replace what an earlier rule worked out, which is how stored deductions
// outlast the recalculation. Columns missing from kFillOrder, such as VALUED13G and serviceTax,
// are not written directly; their boxes hold what the rules leave there.
void fillForm16(Form16Sheet& sheet, const db::Row& row)
{
    for (const QString& column : kFillOrder) {
        const QString box = boxOf(column);
        // The final window lacks the proposed-only boxes, and a row may lack a column; either way
        // the box is passed over and not emptied.
        if (!sheet.has(box) || !row.has(column))
            continue;
        // A NULL amount empties the box instead of showing a zero, while descriptions go back as
        // plain text.
        if (isMatterColumn(column))
            sheet.set(box, row.text(column));
        else
            sheet.set(box, row.isNull(column) ? QString() : amountText(row.number(column)));
    }
}

}  // namespace incometax
