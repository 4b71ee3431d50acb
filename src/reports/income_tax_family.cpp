/*
 * Sets up the income-tax reports of an accounting year: template, year texts, selection formula
 * and the deposit table that goes with Form 16. StaturyRep finds the key in kTaxKeys, and the two
 * flags of the entry decide whether pay_form16paytemp is left alone, emptied or refilled. The
 * refill reads the employees first, hangs their deposits on them in memory and then writes one
 * wide row per employee in a single transaction. The refill and the selection must name the year
 * alike, so StaturyRep builds that text once for both.
 */
#include "reports/income_tax_family.h"

#include "platform/db/statement.h"
#include "platform/report/lexer.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "reports/schema.h"
#include "shell/login_filters.h"

#include <unordered_map>

namespace reports {

namespace {

struct TaxKey {
    const char* key;
    const char* templateName;
    const char* table;  // the computation the selection names
    bool deposits;      // Form 16: pay_form16paytemp emptied ...
    bool fill;          // ... and filled
};

const TaxKey kTaxKeys[] = {
    {"STATURYRep1", "computationchart.rpt", "pay_form16data", false, false},
    {"STATURYRep2", "form16.rpt", "pay_form16data", true, false},
    {"STATURYRep3", "computationchartF.rpt", "pay_form16dataF", false, false},
    {"STATURYRep4", "form16Final.rpt", "pay_form16dataF", true, true},
};

// 2021 and 2022 give 20212022, with nothing between them: this is the form compared with acc_year,
// unlike the dashed text sent in slot 1.
QString accountingYear(const RunInputs& in)
{
    return in.accYearFrom.trimmed() + in.accYearTo.trimmed();
}

// Four shapes come out, depending on whether the dialog's text and the type condition are present;
// the year condition stands last in each.
QString yearSelection(const ReportRun& run, const QString& table, const QString& year)
{
    const QString& d = run.mstrSelectionFormula;
    const QString type = empTypeFormula(run.selection.empTypeLetter, run.in.firstPayBook);
    const QString onYear = "{" + table + ".acc_year}=" + report::formulaText(year);
    if (type.isEmpty())
        return d.trimmed().isEmpty() ? " " + onYear : d + "and  " + onYear;
    return d.trimmed().isEmpty() ? type + " AND " + onYear : d + " and " + type + " AND " + onYear;
}

// The day and the amount as read: they go back into columns of the same
// kinds, so nothing is converted on the way.
struct Deposit {
    QVariant date, amount;
    QString bank;
};

// An employee's deposits of the year, in date order.
struct Slots {
    QString paycode;
    std::vector<Deposit> deposits;
    // Set at the first deposit that finds no slot, so the employee is named once however many
    // follow.
    bool short_ = false;
};

QString keyOf(const QString& paycode)
{
    return paycode.trimmed().toUpper();
}

// The year as the certificate prints it: slots 1 to 3, empty texts unless
// both boxes hold a year.
void yearSlots(ReportRun& run)
{
    bool fromOk = false, toOk = false;
    const int from = run.in.accYearFrom.trimmed().toInt(&fromOk);
    const int to = run.in.accYearTo.trimmed().toInt(&toOk);
    QString accounting, assessment, period;
    // For 2021 and 2022 the texts are 2021-2022, 2022-2023 and 01/04/2021 to 31/03/2022. A zero or
    // negative number counts as no year, like a text that is not a number.
    if (fromOk && toOk && from > 0 && to > 0) {
        accounting = QString::number(from) + "-" + QString::number(to);
        assessment = QString::number(from + 1) + "-" + QString::number(to + 1);
        period = QDate(from, 4, 1).toString("dd/MM/yyyy") + " to " + QDate(to, 3, 31).toString("dd/MM/yyyy");
    }
    run.control.setFormulas(1, "AccountingYear=" + report::formulaText(accounting));
    run.control.setFormulas(2, "AssessmentYear=" + report::formulaText(assessment));
    run.control.setFormulas(3, "Period=" + report::formulaText(period));
}

}  // namespace

QString tooManyDepositsText(const QString& accountingYear, const QStringList& paycodes)
{
    // The first arg fills both %1 marks; the paired arg replaces %2 and %3 in one pass, so a %
    // inside a paycode is not taken for a mark.
    return QStringLiteral("More than %1 tax deposits in %2 for %3; the first %1 are printed.")
        .arg(kDepositSlots)
        .arg(accountingYear, paycodes.join(", "));
}

QStringList fillForm16Deposits(ReportRun& run, const QString& year, const Form16DepositRules& rules)
{
    db::Connection& conn = run.conn;
    const SqlClause& type = run.selection.mstrSqlEmpTypeClause;
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");

    // A final computation without a proposed one still has its deposits.
    QStringList of;
    db::Params params;
    for (const char* table : {"pay_form16data", "pay_form16dataF"}) {
        of << QStringLiteral("SELECT a.PAYCODE FROM ") + table + " a" +
                  (rules.payMasterEmployeesOnly ? ", " + run.book.payMaster + " c WHERE a.PAYCODE = c.PAYCODE AND"
                                                : QStringLiteral(" WHERE")) +
                  " a.ACC_YEAR = ?" + type.sql + " AND " + login.sql;
        // Each half of the UNION has its own year, type and login marks, so the values are
        // appended once per table, in that order.
        params += db::Params{year} + type.params + login.params;
    }
    std::vector<Slots> rows;
    std::unordered_map<QString, size_t> index;
    conn.each(of.join(" UNION ") + " ORDER BY 1", params, [&](const db::RowView& r) {
        const QString code = r.text(0);
        // UNION drops exact repeats; emplace also drops a code that differs just in case or outer
        // blanks, keeping the one read first.
        if (index.emplace(keyOf(code), rows.size()).second)
            rows.push_back({code, {}, false});
    });

    QStringList shortOf;
    // The deposits come grouped by employee: one look-up per employee.
    QString lastCode;
    // Points into rows, which must not grow from here on, or a reallocation would leave it
    // dangling.
    Slots* current = nullptr;
    conn.each(
        "SELECT paycode, paydate, amount, bank FROM pay_form16pay WHERE acc_year = ? "
        "ORDER BY paycode, paydate, amount, bank",
        {year}, [&](const db::RowView& r) {
            const QString code = r.text(0);
            // A null QString equals an empty one, so without the isNull test a first row with an
            // empty paycode would skip its look-up.
            if (code != lastCode || lastCode.isNull()) {
                lastCode = code;
                const auto found = index.find(keyOf(code));
                current = found == index.end() ? nullptr : &rows[found->second];
            }
            if (!current)
                return;
            if (int(current->deposits.size()) < kDepositSlots) {
                current->deposits.push_back({r.value(1), r.value(2), r.text(3)});
            } else if (!current->short_) {
                current->short_ = true;
                shortOf << current->paycode;
            }
        });
    QStringList columns = {"paycode", "acc_year"};
    // Columns run by kind and not by slot: the dates, then the amounts, then the banks. The three
    // loops that fill a row below must keep this order.
    for (const char* prefix : {"paydate", "amount", "bank"}) {
        for (int n = 1; n <= kDepositSlots; ++n)
            columns << QString::fromLatin1(prefix) + QString::number(n);
    }
    db::Transaction tx(conn);
    conn.execute("DELETE FROM pay_form16paytemp");
    db::BulkInsert out(conn, "pay_form16paytemp", columns);
    // An employee without deposits still gets a row, with nulls in its slots.
    for (const Slots& s : rows) {
        db::Params row{s.paycode, year};
        const int filled = int(s.deposits.size());
        for (int n = 0; n < kDepositSlots; ++n)
            row << (n < filled ? s.deposits[size_t(n)].date : QVariant());
        for (int n = 0; n < kDepositSlots; ++n)
            row << (n < filled ? s.deposits[size_t(n)].amount : QVariant());
        for (int n = 0; n < kDepositSlots; ++n)
            row << (n < filled ? QVariant(s.deposits[size_t(n)].bank) : QVariant());
        out.add(row);
    }
    out.flush();
    tx.commit();
    return shortOf;
}

void StaturyRep(ReportRun& run)
{
    for (const TaxKey& k : kTaxKeys) {
        if (!keyIs(run.in.key, k.key))
            continue;
        // Slot 0 carries no title: the templates head themselves.
        run.mstrTitleFormula.clear();
        run.setTemplate(QString::fromLatin1(k.templateName));
        yearSlots(run);
        const QString year = accountingYear(run.in);
        if (k.fill) {
            const QStringList shortOf = fillForm16Deposits(run, year);
            if (!shortOf.isEmpty())
                ui::msgBox(tooManyDepositsText(year, shortOf), ui::Buttons::Ok, ui::Icon::Exclamation);
        } else if (k.deposits) {
            run.conn.execute("DELETE FROM pay_form16paytemp");
        }
        // The assignment replaces the formula, so the login's restriction has to follow it.
        run.mstrSelectionFormula = yearSelection(run, QString::fromLatin1(k.table), year);
        restrictSelectionToLogin(run);
        return;
    }
}

}  // namespace reports
