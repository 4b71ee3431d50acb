#include "reports/report_pay.h"

#include "payrun/engine.h"
#include "paysetup/formula_engine.h"
#include "platform/db/statement.h"
#include "platform/script/evaluator.h"
#include "platform/ui/messages.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace reports {

namespace {

// The error a missing required value raises, as the program has always
// numbered it.
constexpr int kInvalidUseOfNull = 94;

// The positions of the columns a row is priced from, looked up once per run.
struct Columns {
    explicit Columns(const db::RowView& r)
    {
        auto at = [&r](const QString& name) { return r.indexOf(name); };
        paycode = at("PAYCODE");
        basic = at("VBASIC");
        for (const auto& [rate, code, head] :
             std::initializer_list<std::tuple<const char*, const char*, Head*>>{{"VDA_RATE", "VDA_F", &da},
                                                                                {"VHRA_RATE", "VHRA_F", &hra},
                                                                                {"VCONV_RATE", "VCONV_F", &conv},
                                                                                {"VMED_RATE", "VMED_F", &med},
                                                                                {"VTDS_RATE", "VTDS_F", &tds}})
            *head = {at(rate), at(code)};
        otRate = at("VOT_RATE");
        otFlag = at("VOT_FLAG");
        for (int k = 1; k <= 10; ++k) {
            earn[size_t(k - 1)] = {at(QStringLiteral("VI_%1").arg(k)), at(QStringLiteral("VIT_%1").arg(k))};
            ded[size_t(k - 1)] = {at(QStringLiteral("VD_%1").arg(k)), at(QStringLiteral("VDT_%1").arg(k))};
        }
        pfAllowed = at("PF_ALLOWED");
        vpfAllowed = at("VPF_ALLOWED");
        esiAllowed = at("ESI_ALLOWED");
        profTaxAllowed = at("PROF_TAX_ALLOWED");
        for (const auto& [name, position] : std::initializer_list<std::pair<const char*, int*>>{{"VPRE", &pre},
                                                                                                {"VABS", &abs},
                                                                                                {"VHLD", &hld},
                                                                                                {"VLATE", &late},
                                                                                                {"VEARLY", &early},
                                                                                                {"VOT", &ot},
                                                                                                {"VCL", &cl},
                                                                                                {"VSL", &sl},
                                                                                                {"VPL_EL", &plEl},
                                                                                                {"VOTHER_LV", &otherLv},
                                                                                                {"VTDAYS", &paidDays},
                                                                                                {"MON_YEAR", &month}})
            *position = at(name);
    }
    struct Head {
        int rate = -1, code = -1;
    };
    int paycode, basic, otRate, otFlag, pfAllowed, vpfAllowed, esiAllowed, profTaxAllowed;
    Head da, hra, conv, med, tds;
    std::array<Head, 10> earn, ded;
    int pre, abs, hld, late, early, ot, cl, sl, plEl, otherLv, paidDays, month;
};

bool yes(const db::RowView& r, int column)
{
    return r.text(column).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

payrun::RatedHead head(const db::RowView& r, const Columns::Head& h)
{
    return {r.number(h.rate), r.text(h.code)};
}

payrun::MonthRow monthRow(const db::RowView& r, const Columns& c)
{
    payrun::MonthRow m;
    m.paycode = r.text(c.paycode).trimmed();
    m.basic = r.number(c.basic);
    m.da = head(r, c.da);
    m.hra = head(r, c.hra);
    m.conv = head(r, c.conv);
    m.med = head(r, c.med);
    m.tds = head(r, c.tds);
    m.otRate = r.number(c.otRate);
    m.otFlag = r.text(c.otFlag);
    for (size_t k = 0; k < 10; ++k) {
        m.earn[k] = head(r, c.earn[k]);
        m.ded[k] = head(r, c.ded[k]);
    }
    m.pfAllowed = yes(r, c.pfAllowed);
    m.vpfAllowed = yes(r, c.vpfAllowed);
    m.esiAllowed = yes(r, c.esiAllowed);
    m.profTaxAllowed = yes(r, c.profTaxAllowed);
    m.pre = r.number(c.pre);
    m.abs = r.number(c.abs);
    m.hld = r.number(c.hld);
    m.late = r.number(c.late);
    m.early = r.number(c.early);
    m.ot = r.number(c.ot);
    m.cl = r.number(c.cl);
    m.sl = r.number(c.sl);
    m.plEl = r.number(c.plEl);
    m.otherLv = r.number(c.otherLv);
    return m;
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
    return monthRow(r, Columns(r));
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
    std::optional<Columns> columns;
    payrun::SalaryVariant variant = reportPayVariant(today, 0);
    variant.formulaFault = [&boxes](const payrun::SalaryFormulaError& e) {
        boxes.show("formula " + e.formulaCode() + " " + QString::number(e.number()), e.boxText(), ui::Icon::Critical);
    };
    // Only what a row is priced from: the row's other columns stay unread.
    QStringList read = {"PAYCODE",     "VBASIC",      "VOT_RATE",         "VOT_FLAG", "PF_ALLOWED",
                        "VPF_ALLOWED", "ESI_ALLOWED", "PROF_TAX_ALLOWED", "VPRE",     "VABS",
                        "VHLD",        "VLATE",       "VEARLY",           "VOT",      "VCL",
                        "VSL",         "VPL_EL",      "VOTHER_LV",        "VTDAYS",   "MON_YEAR"};
    for (const char* h : {"VDA", "VHRA", "VCONV", "VMED", "VTDS"})
        read << QString::fromLatin1(h) + "_RATE" << QString::fromLatin1(h) + "_F";
    for (int k = 1; k <= 10; ++k)
        read << n("VI_", k) << n("VIT_", k) << n("VD_", k) << n("VDT_", k);
    priced.reserve(size_t(conn.scalar("SELECT COUNT(*) FROM pay_temp").toLongLong()));
    conn.each("SELECT " + read.join(", ") + " FROM pay_temp", {}, [&](const db::RowView& r) {
        if (!columns)
            columns.emplace(r);
        const payrun::MonthRow row = monthRow(r, *columns);
        for (const auto& [required, position] : {std::pair<const char*, int>{"VBASIC", columns->basic},
                                                 {"VTDAYS", columns->paidDays},
                                                 {"VOT_RATE", columns->otRate}}) {
            if (r.isNull(position))
                boxes.show(required,
                           QString::number(kInvalidUseOfNull) + " --> RXDoProcess \n" +
                               QStringLiteral("Invalid use of Null (%1 of %2)").arg(required, row.paycode),
                           ui::Icon::None);
        }
        payrun::MonthInputs month;
        month.payMonth = r.date(columns->month);
        const double paidDays = r.number(columns->paidDays);
        variant.givenPaidDays = paidDays;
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
    auto write = [&update](const Priced& p) {
        const payrun::SalaryResult& s = p.result;
        db::Params v{s.pfWage, s.pf,      s.epf,     s.fpf, s.vpf, s.tds, s.profTax, s.hra, s.conv,
                     s.med,    s.esiWage, s.esiOnOt, s.esi, s.ot,  0.0,   0.0,       s.da};
        for (double d : s.ded)
            v << d;
        for (double e : s.earn)
            v << e;
        v << s.basic << p.paidDays << p.paycode;
        update.execute(v);
    };
    // A row the database refuses is left as it was; the rows around it are
    // still written and kept. Rows go in steps that can be undone on their
    // own (on PostgreSQL a refused statement spoils every later one of its
    // transaction); a step holding a refused row is written again row by
    // row, each row a step of its own, so only that row is left out.
    constexpr size_t kRowsPerStep = 256;
    for (size_t first = 0; first < priced.size(); first += kRowsPerStep) {
        const size_t end = std::min(priced.size(), first + kRowsPerStep);
        {
            db::Savepoint step(conn);
            try {
                for (size_t k = first; k < end; ++k)
                    write(priced[k]);
                step.release();
                continue;
            } catch (const db::Error&) {
                step.rollback();
            }
        }
        for (size_t k = first; k < end; ++k) {
            db::Savepoint row(conn);
            try {
                write(priced[k]);
                row.release();
            } catch (const db::Error& e) {
                row.rollback();
                boxes.show("update", "0 --> RXDoProcess \n" + e.text(), ui::Icon::None);
            }
        }
    }
    tx.commit();
    return int(priced.size());
}

}  // namespace reports
