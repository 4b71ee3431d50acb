#pragma once
// The worked month every salary test starts from: June 2021 (30 days), the
// setup and the employee whose pay the issue works out by hand. Each test
// changes what its case is about and works the figures out beside it.
#include "payrun/salary.h"

#include <QDate>

namespace payrun::testing {

inline const QDate kJune2021{2021, 6, 1};

// Every SalOn* "Y", two absent days credited, every head to whole rupees;
// conveyance (position 1) a salary head, medical (2) reimbursed; PF on basic
// and DA, 12 = 3.67 + 8.33, each capped at 15000, to whole rupees; ESI on
// basic, HRA, DA and OT at 0.75 %, to paise, then up to the rupee.
inline SalarySetup workedSetup()
{
    SalarySetup s;
    s.salOnMonday = true;
    s.maxDaysForFullCalc = 2;
    s.basicRnd = s.daRnd = s.hraRnd = s.convRnd = s.medicalRnd = s.otAmtRnd = true;
    s.tdsRnd = s.profTaxRnd = s.bonusRnd = true;
    s.earnRnd.fill(true);
    s.dedRnd.fill(true);
    s.reimbRel = "010000000000";
    s.pfRel = "101000000000000";
    s.pf = 12;
    s.epf = 3.67;
    s.fpf = 8.33;
    s.pfLimit = s.epfLimit = s.fpfLimit = 15000;
    s.pfFixed = s.epfFixed = s.fpfFixed = true;
    s.pfRnd = 0;
    s.esiRel = "1110000000000001";
    s.esiE = 0.75;
    s.esiRnd = 2;
    s.esiLimit = 21000;
    s.bonusYearFrom = 4;
    s.bonusYearTo = 3;
    return s;
}

// Up to 7500 nothing; 7501-10000: 175; 10001-15000: 190; above: 200.
inline std::vector<TaxSlab> workedSlabs()
{
    return {{0, 7500, 0}, {7501, 10000, 175}, {10001, 15000, 190}, {15001, 99999999, 200}};
}

// Monthly-rated, born 1970, PF, ESI and professional tax "Y".
inline MonthRow workedRow()
{
    MonthRow r;
    r.paycode = "0001";
    r.basic = 15000;
    r.da = {3000, ""};
    r.hra = {6000, ""};
    r.conv = {1600, "F"};
    r.med = {1250, ""};
    r.tds = {1000, "N"};
    r.otRate = 100;
    r.earn[0] = {500, ""};
    r.ded[0] = {200, ""};
    r.pfAllowed = r.esiAllowed = r.profTaxAllowed = true;
    r.pre = 20;
    r.abs = 2;
    r.hld = 1;
    r.wo = 4;
    r.cl = 1;
    r.plEl = 2;
    r.ot = 2.30;
    r.employeeType = "R";
    r.dateOfBirth = QDate(1970, 5, 10);
    return r;
}

inline MonthInputs workedMonth()
{
    MonthInputs m;
    m.payMonth = kJune2021;
    return m;
}

}  // namespace payrun::testing
