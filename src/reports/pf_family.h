#pragma once
// The PF family: the month's PF statement, the annual return (Form 6A and
// its second page, built into form6), the contribution cards (Form 3A), the
// joiners and leavers (Forms 5 and 10), the nomination and declaration forms
// (Forms 2 and 11), the eligibility register, and the monthly challan and
// Form 12A with the charges of accounts 21, 02 and 22.
#include "reports/pipeline.h"

namespace reports {

// Texts and roundings the statutory families share.
// "2021,03,01) to Date (2022,02,28)": the end of a date-range condition
// whose "Date(" the key's text opens.
QString formulaDateRange(const RunInputs& in);
// A number as plain decimal text: "2070", "27000.5".
QString plainAmount(double v);
// Up to the next whole rupee: 50.2 gives 51, 50 stays 50.
double roundedUp(double x);

// Chooses the template and the formulas of a PF key.
void PFRep(ReportRun& run);

// The charges of PF accounts 21 (EDLI contribution), 02 (administration) and
// 22 (EDLI administration) on a month's wages.
struct PfCharges {
    double ac21 = 0, ac02 = 0, ac22 = 0;
};
enum class PfChargeRule { Challan, Form12A };
// `wages` is the month's PF wages, `edliWages` the same capped at the EDLI
// wage ceiling member by member; the rates are percentages.
PfCharges pfCharges(double wages, double edliWages, double rate21, double rate02, double rate22, PfChargeRule rule);

// Where the older report window's Form 6A rows differ: PF members of the pay
// master only, and each member's arrears of the period added to the sums,
// the row's month then the last arrear's.
struct Form6Rules {
    bool pfMembersOnly = false;
    bool withArrears = false;
};
// Refills form6 with one row per employee of the period's PF contributions:
// the sums of the period and the month of the employee's last contribution.
void buildForm6(ReportRun& run, const Form6Rules& rules = {});

}  // namespace reports
