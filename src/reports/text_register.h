#pragma once
// The salary register as a plain-text report: Pay_SalaryReg's rows of a
// period, one line per employee and month, in columns a template file names,
// paged by month (and by department when the order begins with one), with
// department and month totals. Written to Dialmere.srp for the viewer.
#include "platform/db/connection.h"
#include "reports/selection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reports {

// The register's file and its column template, in the program folder.
inline const QString kRegisterFile = QStringLiteral("Dialmere.srp");
inline const QString kRegisterTemplate = QStringLiteral("SalaryRegister.TXT");

struct TextRegisterInputs {
    QDate from, to;
    SqlClause filter;   // the selection's condition on tblEmployee (alias b)
    QString sortOrder;  // empty, or one of the orders of sortOptions()
};

// Writes the register and returns its path; empty when it wrote nothing
// (no rows, a missing template, an order outside the list: each said in a
// box). Fills the company names first when none are loaded.
QString writeSalaryRegister(db::Connection& conn, const TextRegisterInputs& in);

}  // namespace reports
