/*
 * Fills a Form 16 worksheet for the paycode, period and kind the sheet already carries. An
 * accepted worksheet is loaded into the boxes; otherwise the salary of the period is gathered into
 * a SalaryTotals, priced month by month from the pay master (proposed) or summed from the pay
 * results (final), and written to the input boxes. Both ways end in recalculateForm16, which reads
 * the slabs and has every line worked out. Writes go through Form16Sheet::set, so the sheet's own
 * rules already run while it is being filled, and the order of the writes matters.
 */
#include "incometax/form16_process.h"

#include "incometax/form16_compute.h"
#include "incometax/form16_rules.h"
#include "incometax/form16_store.h"
#include "paybook/heads.h"
#include "payrun/engine.h"
#include "platform/db/statement.h"

#include <map>

namespace incometax {

namespace {

QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

bool yes(const db::Row& r, const char* column)
{
    return r.text(QString::fromLatin1(column)).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

payrun::RatedHead head(const db::Row& r, const QString& rate, const QString& code)
{
    return {r.number(rate), r.text(code)};
}

// The pay master row as the salary engine takes it: rates and switches only,
// no attendance and no overtime.
payrun::MonthRow masterRow(const db::Row& r)
{
    payrun::MonthRow m;
    m.paycode = r.text("PAYCODE").trimmed();
    m.basic = r.number("VBASIC");
    m.da = head(r, "VDA_RATE", "VDA_F");
    m.hra = head(r, "VHRA_RATE", "VHRA_F");
    m.conv = head(r, "VCONV_RATE", "VCONV_F");
    m.med = head(r, "VMED_RATE", "VMED_F");
    m.tds = head(r, "VTDS_RATE", "VTDS_F");
    // Heads are numbered 1 to 10 by paybook but from 0 in the arrays, so head 10 goes to earn[9]
    // and ded[9].
    for (int k = 1; k <= 10; ++k) {
        m.earn[size_t(k - 1)] = head(r, paybook::earningHead(k).rate, paybook::earningHead(k).code);
        m.ded[size_t(k - 1)] = head(r, paybook::deductionHead(k).rate, paybook::deductionHead(k).code);
    }
    m.pfAllowed = yes(r, "PF_ALLOWED");
    m.vpfAllowed = yes(r, "VPF_ALLOWED");
    m.profTaxAllowed = yes(r, "PROF_TAX_ALLOWED");
    return m;
}

// The employee with the pay master row of `masterTable` (from a fixed list),
// grade and company read apart so that a missing one leaves its lines empty.
std::optional<db::Row> employeeRow(db::Connection& conn, const QString& masterTable, const QString& paycode,
                                   bool masterRequired)
{
    // The join decides who is found: with JOIN an employee without a pay master row gives no row,
    // with LEFT JOIN the row comes back with the m columns null. The table name is put into the
    // SQL text because a ? can stand only for a value.
    return conn.queryRow("SELECT m.*, e.EMPNAME, e.SEX, e.COMPANYCODE, e.DATEOFBIRTH, g.GradeNAME FROM tblEmployee e " +
                             QString(masterRequired ? "JOIN " : "LEFT JOIN ") + masterTable +
                             " m ON m.PAYCODE = e.PAYCODE LEFT JOIN tblGrade g ON g.GradeCode = e.GradeCode "
                             "WHERE e.PAYCODE = ?",
                         {paycode});
}

void headings(db::Connection& conn, Form16Sheet& sheet, const std::optional<db::Row>& employee,
              const std::optional<db::Row>& stored)
{
    std::optional<db::Row> company;
    if (employee)
        company = conn.queryRow(
            "SELECT COMPANYNAME, COMPANYADDRESS, PANNUM, TANNUMBER, TDSCIRCLE FROM tblCompany WHERE COMPANYCODE = ?",
            {employee->text("COMPANYCODE")});
    // Without a company or an employee these two give an empty text, so the boxes are blanked and
    // do not keep the headings of the employee shown before.
    auto c = [&company](const char* column) {
        return company ? company->text(QString::fromLatin1(column)) : QString();
    };
    auto e = [&employee](const char* column) {
        return employee ? employee->text(QString::fromLatin1(column)) : QString();
    };
    const QString address = c("COMPANYADDRESS");
    sheet.set("txtCompName", c("COMPANYNAME"));
    // The second line repeats characters 31 to 45 of the first.
    sheet.set("txtAddress1", address.mid(0, kAddressLineChars));
    sheet.set("txtAddress2", address.mid(30, kAddressLineChars));
    sheet.set("txtEmpName", e("EMPNAME"));
    sheet.set("txtDesignation", e("GradeNAME"));
    sheet.set("txtPan", c("PANNUM"));
    if (stored && sheet.proposed())
        sheet.set("txtlessunder16b",
                  stored->isNull("EmployeerTaxPay") ? QString() : amountText(stored->number("EmployeerTaxPay")));
    sheet.set("txtTan", c("TANNUMBER"));
    sheet.set("txtTDS", c("TDSCIRCLE"));
    const QString pan = e("VPAN_NO").trimmed();
    sheet.set("txtPanEmp", pan.isEmpty() ? QStringLiteral("APPLIED FOR") : pan);
}

// Only a woman's worksheet has the women's relief.
void womenBoxes(Form16Sheet& sheet, const QString& sex)
{
    const bool man = sex.trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    // Switched off before they are emptied: the rule of txtWomenTax asks for the switch and,
    // finding it on, would write an amount into txtWomenTaxQ. With the switch off that rule leaves
    // txtWomenTaxQ alone on the final sheet, so it is emptied here too.
    for (const char* box : {"txtWomenTax", "txtWomenTaxQ"})
        sheet.setEnabled(QString::fromLatin1(box), !man);
    if (man) {
        sheet.set("txtWomenTax", QString());
        sheet.set("txtWomenTaxQ", QString());
    }
}

double firstAmount(db::Connection& conn, const QString& sql, const QString& paycode, const QString& year)
{
    const auto row = conn.queryRow(sql, {paycode, year});
    return row ? db::toNumber(row->value(0)) : 0;
}

// For one command the employee's band is looked up once, however often line
// 15 is worked out.
class BandOnce {
public:
    explicit BandOnce(Form16Sheet& sheet) : sheet_(sheet), lookup_(sheet.bandOf)
    {
        if (!lookup_)
            return;
        sheet_.bandOf = [this](const QString& paycode) {
            const auto found = known_.find(paycode);
            if (found != known_.end())
                return found->second;
            const std::optional<TaxBand> band = lookup_(paycode);
            known_.emplace(paycode, band);
            return band;
        };
    }
    // Guards nest: recalculateForm16 puts its own over the one of processForm16, so its lookups go
    // through the outer guard's memory. Each puts back what it found, which holds only while they
    // end in reverse order.
    ~BandOnce() { sheet_.bandOf = lookup_; }
    BandOnce(const BandOnce&) = delete;
    BandOnce& operator=(const BandOnce&) = delete;

private:
    Form16Sheet& sheet_;
    std::function<std::optional<TaxBand>(const QString&)> lookup_;
    std::map<QString, std::optional<TaxBand>> known_;
};

}  // namespace

payrun::SalaryVariant projectionVariant(const QDate& month)
{
    payrun::SalaryVariant v;
    v.givenSalaryDays = month.daysInMonth();
    v.givenPaidDays = month.daysInMonth();
    v.byEmployeeType = false;
    v.pfLimitProration = false;
    v.monthExtras = false;
    v.structureRules = true;
    return v;
}

SalaryTotals projectSalary(const payrun::MonthRow& master, const payrun::SalarySetup& setup,
                           const payrun::FormulaBook& formulas, const std::vector<payrun::TaxSlab>& profTaxSlabs,
                           const QDate& from, const QDate& to,
                           const std::function<void(const payrun::SalaryFormulaError&)>& fault)
{
    SalaryTotals t;
    // Both ends are brought to the first of their month and the last month is included: 15 April
    // 2004 to 15 March 2005 prices 12 months.
    const QDate last = firstOfMonth(to);
    for (QDate month = firstOfMonth(from); month <= last; month = month.addMonths(1)) {
        payrun::MonthInputs inputs;
        inputs.payMonth = month;
        payrun::SalaryVariant variant = projectionVariant(month);
        variant.formulaFault = fault;
        const payrun::SalaryResult r = payrun::computeSalary(master, inputs, setup, formulas, profTaxSlabs, variant);
        // The basic is the master's rate, while the other amounts are the engine's results.
        // Nothing here sets taxDeducted, so a projection starts with no tax deducted.
        t.basic += master.basic;
        t.hraReceived += r.hra;
        t.conveyance += r.conv;
        t.others += r.da + r.med;
        for (double e : r.earn)
            t.others += e;
        t.pf += r.pf + r.vpf;
        t.profTax += r.profTax;
        ++t.months;
    }
    return t;
}

SalaryTotals sumPayResults(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& from,
                           const QDate& to)
{
    SalaryTotals t;
    QString earnings;
    // Each amount is wrapped in COALESCE because a single null would make the whole row's sum null
    // and lose that month's other earnings.
    for (int k = 1; k <= 10; ++k)
        earnings += " + COALESCE(" + paybook::earningHead(k).amount + ", 0)";
    // The period is half open: April 2004 to March 2005 takes MON_YEAR from 1 April 2004 up to,
    // but not including, 1 April 2005, so a result dated on any day of March counts. Without any
    // results the aggregate still gives one row, with a count of 0.
    const auto row = conn.queryRow(
        "SELECT COUNT(*), SUM(VSALARY), SUM(VHRA_AMT), SUM(VCONV_AMT), "
        "SUM(COALESCE(VDA_AMT, 0) + COALESCE(VMED_AMT, 0)" +
            earnings +
            " + COALESCE(VOT_AMT, 0) + COALESCE(Arrear_Amt, 0)), "
            "SUM(VPF_AMT), SUM(VTDS_AMT), SUM(PROF_TAX_AMT) FROM " +
            book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
        {paycode, firstOfMonth(from), firstOfMonth(to).addMonths(1)});
    if (!row)
        return t;
    t.months = row->value(0).toInt();
    t.basic = db::toNumber(row->value(1));
    t.hraReceived = db::toNumber(row->value(2));
    t.conveyance = db::toNumber(row->value(3));
    t.others = db::toNumber(row->value(4));
    t.pf = db::toNumber(row->value(5));
    t.taxDeducted = db::toNumber(row->value(6));
    t.profTax = db::toNumber(row->value(7));
    return t;
}

void recalculateForm16(db::Connection& conn, Form16Sheet& sheet)
{
    BandOnce band(sheet);
    // Age is reckoned on the last day of the period's last month.
    const QDate to = sheet.dateTo();
    const QDate end = to.isValid() ? QDate(to.year(), to.month(), to.daysInMonth()) : to;
    recalcForm16(sheet, readForm16Slabs(conn, sheet.text("txtPaycode"), end));
}

ProcessOutcome processForm16(db::Connection& conn, Form16Sheet& sheet, const payrun::PayBook& book,
                             const std::function<void(const payrun::SalaryFormulaError&)>& fault)
{
    const QString paycode = sheet.text("txtPaycode").trimmed();
    const QString year = sheet.accountingYear();
    const bool proposed = sheet.proposed();
    BandOnce band(sheet);

    if (proposed) {
        const auto band = conn.queryRow(
            "SELECT MaxDeductableAmt FROM pay_tdstaxsetup WHERE EmployeeType = "
            "(SELECT SEX FROM tblEmployee WHERE PAYCODE = ?) ORDER BY Snno",
            {paycode});
        // A band without a ceiling leaves the box empty, which caps nothing.
        if (band)
            sheet.set("txtMaxDeduction",
                      band->isNull("MaxDeductableAmt") ? QString() : plainNumber(band->number("MaxDeductableAmt")));
    }

    if (const auto stored = findForm16(conn, sheet.kind(), paycode, year)) {
        // The proposed worksheet names the employee from the first book's
        // pay master whichever book is in use.
        const auto employee =
            employeeRow(conn, proposed ? payrun::PayBook::firstBook().payMaster : book.payMaster, paycode, false);
        headings(conn, sheet, employee, stored);
        // The women's boxes are switched before the stored values go in, because rules that run
        // during the filling ask whether they are enabled.
        womenBoxes(sheet, employee ? employee->text("SEX") : QString());
        fillForm16(sheet, *stored);
        recalculateForm16(conn, sheet);
        return ProcessOutcome::Stored;
    }

    const auto employee = employeeRow(conn, book.payMaster, paycode, true);
    // The pay master row is required here, so an employee known only to tblEmployee also ends as
    // an unknown paycode. Clearing empties txtPaycode with the rest.
    if (!employee) {
        sheet.clear();
        return ProcessOutcome::UnknownPaycode;
    }
    womenBoxes(sheet, employee->text("SEX"));
    headings(conn, sheet, employee, std::nullopt);
    const double bonus =
        firstAmount(conn, "SELECT bonusamt FROM pay_bonuspayed WHERE paycode = ? AND acc_year = ?", paycode, year);
    const double encashment = firstAmount(
        conn, "SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?", paycode, year);

    SalaryTotals t;
    if (proposed) {
        const payrun::SalarySetup setup = payrun::readSalarySetup(conn).value_or(payrun::SalarySetup{});
        const payrun::MonthRow master = masterRow(*employee);
        std::vector<payrun::TaxSlab> slabs;
        conn.each("SELECT Lowerlimit, UpperLimit, TAXAMOUNT FROM professionaltax ORDER BY Lowerlimit", {},
                  [&](const db::RowView& r) {
                      slabs.push_back({r.number(0), r.number(1), r.number(2)});
                  });
        // A formula fault while preparing leaves this book empty; it is reported and the
        // projection goes on. A db::Error is not caught here and ends the command.
        payrun::FormulaBook formulas;
        try {
            formulas = payrun::prepareRunFormulas(conn, {master}, setup, projectionVariant(sheet.dateFrom()));
        } catch (const payrun::SalaryFormulaError& e) {
            if (fault)
                fault(e);
        }
        t = projectSalary(master, setup, formulas, slabs, sheet.dateFrom(), sheet.dateTo(), fault);
    } else {
        t = sumPayResults(conn, book, paycode, sheet.dateFrom(), sheet.dateTo());
    }

    // The split boxes below make the sheet add up txtGross again, and once the last is in, the sum
    // covers the same six amounts. If the split already holds exactly these texts, no rule runs
    // and this line alone sets the gross.
    sheet.set("txtGross", amountText(t.basic + t.hraReceived + t.conveyance + t.others + bonus + encashment));
    sheet.set("txtConveyance", amountText(t.conveyance));
    // Worked from what the split boxes hold at this point; writing new amounts to txtBasicB and
    // txtHraB below works the exemption out again.
    sheet.set("txtHRA", amountText(hraExemption(sheet.number("txtBasicB"), sheet.number("txtHraB"),
                                                sheet.number("txtHraActPayed"))));
    sheet.set("txtPf", amountText(t.pf));
    sheet.set("txtBasicB", amountText(t.basic));
    sheet.set("txtHraB", amountText(t.hraReceived));
    sheet.set("txtConveyanceB", amountText(t.conveyance));
    sheet.set("txtLeaveSalaryB", amountText(encashment));
    sheet.set("txtBonusB", amountText(bonus));
    // DA, medical in the salary and the earning heads are salary too.
    sheet.set("txtOthersB", amountText(t.others));
    sheet.set("txtEduAllowance", amountText(0));
    sheet.set("txtEduAllowanceQ", amountText(0));
    sheet.set("txtProfTax", maskedAmount(t.profTax));
    sheet.set("txtTaxDeducted", amountText(t.taxDeducted));
    if (proposed)
        sheet.set("txtlessunder16b", amountText(0));
    // No rule writes the standard deduction or the tax on total income, so the boxes filled above
    // are not enough and the full computation has to follow.
    recalculateForm16(conn, sheet);
    return ProcessOutcome::Built;
}

}  // namespace incometax
