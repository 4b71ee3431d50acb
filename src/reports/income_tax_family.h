#pragma once
// The income-tax reports of an accounting year: the proposed and the final
// computation chart and Form 16 of each, Form 16 with the employee's tax
// deposits of the year (Part A).
#include "reports/pipeline.h"

#include <QStringList>

namespace reports {

// Chooses the template and the selection of an income-tax key and, for the
// two Form 16 keys, prepares pay_form16paytemp.
void StaturyRep(ReportRun& run);

// Refills this session's pay_form16paytemp for the year: a row per employee
// of the year's proposed or final computation in the pay master of the run's
// book (of the run's employee type and the login's employees), each with its
// deposits of the year numbered from 1 in date order. Returns the employees
// who deposited more than the slots hold; their first deposits are kept.
// The older report window takes the employees of the year's computations
// whether or not the pay book has them.
struct Form16DepositRules {
    bool payMasterEmployeesOnly = true;
};
QStringList fillForm16Deposits(ReportRun& run, const QString& accountingYear, const Form16DepositRules& rules = {});

// The box that names the employees left short of slots.
QString tooManyDepositsText(const QString& accountingYear, const QStringList& paycodes);

}  // namespace reports
