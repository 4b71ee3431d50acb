#pragma once
// The ESI family: the month's statement, the return of contributions in
// Form 6, the monthly challan in four copies, the declaration forms, and for
// a contribution period of up to six months the return in Form 5, the
// registers of employees in Forms 6 and 7 and the return in Form 6.
#include "reports/pipeline.h"

#include <QDate>
#include <optional>
#include <vector>

namespace reports {

// Chooses the template and the formulas of an ESI key and fills its tables.
void ESIRep(ReportRun& run);

// The pay setup's ESI terms.
struct EsiTerms {
    bool present = false;  // the setup has a row
    double rate = 0;       // the employer's rate in per cent (ESI)
    bool capped = false;   // ESIFIXED "Y": the employer pays on wages up to the limit
    // ESILIMIT; none when the setup leaves it empty or 0, which caps nothing
    // rather than every wage to nothing.
    std::optional<double> limit;

    static EsiTerms of(const std::optional<db::Row>& setup);
    // The employer's share of one pay row's ESI wages, not rounded.
    double employerShare(double wages) const;
};

// An employee's row of TblEmployerESI.
struct EmployerEsiRow {
    QString paycode;
    double wages = 0;  // the period's ESI wages
    double share = 0;  // the employer's share on them
};

// The employer's row of an employee whose period's ESI wages are `wages`,
// one figure per month's pay row (an arrear paid in the month is part of
// it): a month's cap applies to each row on its own. None without a setup
// row. The month and the employee's own ESI do not change the employer's
// share.
std::optional<EmployerEsiRow> ESI_Employer(const EsiTerms& terms, const QString& paycode, const QDate& month,
                                           const std::vector<double>& wages, double employeeEsi);

// Refills form6 and TblEmployerESI with one row per employee of the period's
// ESI (the members with ESI deducted alone for the return of contributions);
// returns the employer's total of the return (the rate on every row's wages,
// neither capped nor rounded).
double employeeTotals(ReportRun& run, bool returnOfContributions);

// The months of a contribution period: the first day of From's month and of
// each month after it up to To's, at most six.
std::vector<QDate> contributionMonths(const QDate& from, const QDate& to);

// Refills TblForm6ERData for "ESI6", "ESI7" or "ESI9" and, for "ESI6",
// "ESI7" and "ESI8", TblESIForm5ROC, from one ordered read of the period.
void buildContributionTables(ReportRun& run);

}  // namespace reports
