#include "reports/report_pay.h"

#include "payrun/engine.h"
#include "paysetup/formula_engine.h"
#include "platform/db/statement.h"
#include "platform/script/evaluator.h"
#include "platform/ui/messages.h"

#include <QSet>

namespace reports {

namespace {

// The error a missing required value raises, as the program has always
// numbered it.
constexpr int kInvalidUseOfNull = 94;

bool yes(const db::RowView& r, const char* column)
{
    return r.text(QString::fromLatin1(column)).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

payrun::RatedHead head(const db::RowView& r, const QString& rate, const QString& code)
{
    return {r.number(rate), r.text(code)};
}

QString n(const char* prefix, int i, const char* suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(i) + QString::fromLatin1(suffix);
}

// Boxes of one run: each fault once.
class FaultBoxes {
public:
    void show(const QString& key, const QString& text, ui::Icon icon)
    {
        if (shown_.contains(key))
            return;
        shown_.insert(key);
        ui::msgBox(text, ui::Buttons::Ok, icon);
    }

private:
    QSet<QString> shown_;
};

}  // namespace

payrun::MonthRow reportPayRow(const db::RowView& r)
{
    payrun::MonthRow m;
    m.paycode = r.text("PAYCODE").trimmed();
    m.basic = r.number("VBASIC");
    m.da = head(r, "VDA_RATE", "VDA_F");
    m.hra = head(r, "VHRA_RATE", "VHRA_F");
    m.conv = head(r, "VCONV_RATE", "VCONV_F");
    m.med = head(r, "VMED_RATE", "VMED_F");
    m.tds = head(r, "VTDS_RATE", "VTDS_F");
    m.otRate = r.number("VOT_RATE");
    m.otFlag = r.text("VOT_FLAG");
    for (int k = 1; k <= 10; ++k) {
        m.earn[size_t(k - 1)] = head(r, n("VI_", k), n("VIT_", k));
        m.ded[size_t(k - 1)] = head(r, n("VD_", k), n("VDT_", k));
    }
    m.pfAllowed = yes(r, "PF_ALLOWED");
    m.vpfAllowed = yes(r, "VPF_ALLOWED");
    m.esiAllowed = yes(r, "ESI_ALLOWED");
    m.profTaxAllowed = yes(r, "PROF_TAX_ALLOWED");
    m.pre = r.number("VPRE");
    m.abs = r.number("VABS");
    m.hld = r.number("VHLD");
    m.late = r.number("VLATE");
    m.early = r.number("VEARLY");
    m.ot = r.number("VOT");
    m.cl = r.number("VCL");
    m.sl = r.number("VSL");
    m.plEl = r.number("VPL_EL");
    m.otherLv = r.number("VOTHER_LV");
    return m;
}

payrun::SalaryVariant reportPayVariant(const QDate& today, double paidDays)
{
    payrun::SalaryVariant v;
    v.givenSalaryDays = today.daysInMonth();
    v.givenPaidDays = paidDays;
    v.byEmployeeType = false;
    v.reimbursement = false;
    v.pfLimitProration = false;
    v.monthExtras = false;
    v.structureRules = true;
    return v;
}

int ComputeReportPay(db::Connection& conn, const QDate& today)
{
    FaultBoxes boxes;
    const payrun::SalarySetup setup = payrun::readSalarySetup(conn).value_or(payrun::SalarySetup{});
    payrun::FormulaBook formulas;
    try {
        formulas = payrun::prepareFormulas(conn);
    } catch (const paysetup::FormulaError& e) {
        boxes.show("prepare", QString::number(e.number()) + "  -> RXFormulaCal \n" + e.description(),
                   ui::Icon::Critical);
    } catch (const script::ScriptError& e) {
        boxes.show("prepare", QString::number(e.number()) + "  -> RXFormulaCal \n" + e.description(),
                   ui::Icon::Critical);
    }
    // The first slab by lower limit that holds the gross decides the tax.
    std::vector<payrun::TaxSlab> slabs;
    conn.each("SELECT Lowerlimit, UpperLimit, TAXAMOUNT FROM professionaltax ORDER BY Lowerlimit", {},
              [&](const db::RowView& r) {
                  slabs.push_back({r.number(0), r.number(1), r.number(2)});
              });

    struct Priced {
        QString paycode;
        payrun::SalaryResult result;
        double paidDays = 0;
    };
    std::vector<Priced> priced;
    conn.each("SELECT * FROM pay_temp", {}, [&](const db::RowView& r) {
        const payrun::MonthRow row = reportPayRow(r);
        for (const char* required : {"VBASIC", "VTDAYS", "VOT_RATE"}) {
            if (r.isNull(QString::fromLatin1(required)))
                boxes.show(required,
                           QString::number(kInvalidUseOfNull) + " --> RXDoProcess \n" +
                               QStringLiteral("Invalid use of Null (%1 of %2)").arg(required, row.paycode),
                           ui::Icon::None);
        }
        payrun::MonthInputs month;
        month.payMonth = r.date("MON_YEAR");
        const double paidDays = r.number("VTDAYS");
        payrun::SalaryVariant variant = reportPayVariant(today, paidDays);
        variant.formulaFault = [&boxes](const payrun::SalaryFormulaError& e) {
            boxes.show("formula " + e.formulaCode() + " " + QString::number(e.number()), e.boxText(),
                       ui::Icon::Critical);
        };
        priced.push_back({row.paycode, payrun::computeSalary(row, month, setup, formulas, slabs, variant), paidDays});
    });

    QStringList set = {"AMTONPF",      "VPF_AMT",  "VEPF_AMT",  "VFPF_AMT", "VVPF_AMT", "VTDS_AMT",
                       "PROF_TAX_AMT", "VHRA_AMT", "VCONV_AMT", "VMED_AMT", "AMTONESI", "ESIONOT",
                       "VESI_AMT",     "VOT_AMT",  "VFINE",     "VADVANCE", "VDA_AMT"};
    for (int k = 1; k <= 10; ++k)
        set << n("VD_", k, "_AMT");
    for (int k = 1; k <= 10; ++k)
        set << n("VI_", k, "_AMT");
    set << "VSALARY"
        << "VTDAYS";
    QStringList assignments;
    for (const QString& c : set)
        assignments << c + " = ?";
    db::Transaction tx(conn);
    db::Statement update(conn, "UPDATE pay_temp SET " + assignments.join(", ") + " WHERE PAYCODE = ?");
    for (const Priced& p : priced) {
        const payrun::SalaryResult& s = p.result;
        db::Params v{s.pfWage, s.pf,      s.epf,     s.fpf, s.vpf, s.tds, s.profTax, s.hra, s.conv,
                     s.med,    s.esiWage, s.esiOnOt, s.esi, s.ot,  0.0,   0.0,       s.da};
        for (double d : s.ded)
            v << d;
        for (double e : s.earn)
            v << e;
        v << s.basic << p.paidDays << p.paycode;
        try {
            update.execute(v);
        } catch (const db::Error& e) {
            boxes.show("update", "0 --> RXDoProcess \n" + e.text(), ui::Icon::None);
        }
    }
    tx.commit();
    return int(priced.size());
}

}  // namespace reports
