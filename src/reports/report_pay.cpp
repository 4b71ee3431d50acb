#include "reports/report_pay.h"

#include "paybook/month_row.h"
#include "payrun/engine.h"
#include "paysetup/formula_engine.h"
#include "platform/db/statement.h"
#include "platform/script/evaluator.h"
#include "platform/ui/messages.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace reports {

namespace {

// The error a missing required value raises, as the program has always
// numbered it.
constexpr int kInvalidUseOfNull = 94;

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
    return paybook::MonthRowReader(r).read(r);
}

payrun::SalaryVariant reportPayVariant(const QDate& today, double paidDays, const ReportPayRules& rules)
{
    payrun::SalaryVariant v;
    v.givenSalaryDays = today.daysInMonth();
    v.givenPaidDays = paidDays;
    v.byEmployeeType = false;
    v.reimbursement = false;
    v.pfLimitProration = false;
    v.monthExtras = false;
    v.structureRules = true;
    v.roundHalfToEven = rules.roundHalfToEven;
    v.firstEarningsLessWoAndSl = rules.firstEarningsLessWoAndSl;
    return v;
}

int ComputeReportPay(db::Connection& conn, const QDate& today, const ReportPayRules& rules)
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
    };
    std::vector<Priced> priced;
    std::optional<paybook::MonthRowReader> reader;
    int paidDaysAt = -1, monthAt = -1, basicAt = -1, otRateAt = -1;
    payrun::SalaryVariant variant = reportPayVariant(today, 0, rules);
    variant.formulaFault = [&boxes](const payrun::SalaryFormulaError& e) {
        boxes.show("formula " + e.formulaCode() + " " + QString::number(e.number()), e.boxText(), ui::Icon::Critical);
    };
    // Only what a row is priced from: the row's other columns stay unread.
    const QStringList read = paybook::monthRowColumns() + QStringList{"VTDAYS", "MON_YEAR"};
    priced.reserve(size_t(conn.scalar("SELECT COUNT(*) FROM pay_temp").toLongLong()));
    conn.each("SELECT " + read.join(", ") + " FROM pay_temp", {}, [&](const db::RowView& r) {
        if (!reader) {
            reader.emplace(r);
            paidDaysAt = r.indexOf("VTDAYS");
            monthAt = r.indexOf("MON_YEAR");
            basicAt = r.indexOf("VBASIC");
            otRateAt = r.indexOf("VOT_RATE");
        }
        const payrun::MonthRow row = reader->read(r);
        for (const auto& [required, position] :
             {std::pair<const char*, int>{"VBASIC", basicAt}, {"VTDAYS", paidDaysAt}, {"VOT_RATE", otRateAt}}) {
            if (r.isNull(position))
                boxes.show(required,
                           QString::number(kInvalidUseOfNull) + " --> RXDoProcess \n" +
                               QStringLiteral("Invalid use of Null (%1 of %2)").arg(required, row.paycode),
                           ui::Icon::None);
        }
        payrun::MonthInputs month;
        month.payMonth = r.date(monthAt);
        const double paidDays = r.number(paidDaysAt);
        variant.givenPaidDays = paidDays;
        priced.push_back({row.paycode, payrun::computeSalary(row, month, setup, formulas, slabs, variant)});
    });

    // Nothing of the month's instalments here: their columns take 0.
    const QStringList& set = paybook::monthAmountColumns();
    QStringList assignments;
    for (const QString& c : set)
        assignments << c + " = ?";
    db::Transaction tx(conn);
    db::Statement update(conn, "UPDATE pay_temp SET " + assignments.join(", ") + " WHERE PAYCODE = ?");
    const paybook::StoredValues values(set);
    auto write = [&update, &values](const Priced& p) { update.execute(values(p.result) + db::Params{p.paycode}); };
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
