#pragma once
// The pay heads and where each lives: the rate and code columns a month row
// and a pay master row carry, the amount column of the stored month, the
// setup's rounding switch and caption, and the head's place in the setup's
// masks. Every loop over heads reads this list instead of spelling names.
#include <QString>
#include <QStringList>
#include <vector>

namespace paybook {

enum class HeadKind { Basic, Allowance, Overtime, Earning, Tds, Deduction };

struct Head {
    HeadKind kind;
    int number = 0;         // earnings and deductions: 1 to 10; else 0
    QString rate;           // VBASIC, VDA_RATE, VI_1, VD_1, ...
    QString code;           // calculation or formula code: VDA_F, VIT_1, VDT_1; none for basic
    QString amount;         // the stored month's amount: VSALARY, VDA_AMT, VI_1_AMT, ...
    QString roundFlag;      // the setup's switch: BASIC_RND, EARN1_RND, ...
    QString caption;        // the setup's name of the head: VIES_1, VDES_1; none for the fixed heads
    int wagePosition = 0;   // 1-based place in PFREL, ESIREL and LEAVEREL; 0: none
    int reimbPosition = 0;  // 1-based place in REIMBREL; 0: none
    QString arrearRate;     // the arrear row's rate and amount: arrearbasic, arrearamount1, ...; none
    QString arrearAmount;   // arrearbasic_amt, arrearamount1_amt, ...
};

// Every head, in the order the stored month row declares their columns:
// basic, DA, medical, conveyance, HRA, overtime, earnings 1 to 10, TDS,
// deductions 1 to 10.
const std::vector<Head>& heads();

// One head by kind and number (earnings and deductions count from 1).
const Head& basicHead();
const Head& daHead();
const Head& hraHead();
const Head& convHead();
const Head& medHead();
const Head& otHead();
const Head& tdsHead();
const Head& earningHead(int number);
const Head& deductionHead(int number);

// The heads an increment or an arrear moves: basic, DA, HRA, conveyance,
// medical and earnings 1 to 10, in that order (the fifteen places of
// PFREL and ESIREL).
const std::vector<const Head*>& wageHeads();
// The same, then deductions 1 to 10 and TDS: the twenty-six heads of an
// increment.
const std::vector<const Head*>& incrementedHeads();

// The arrear row's rate and amount columns of the wage heads, in their order.
QStringList arrearRateColumns();
QStringList arrearAmountColumns();

// Columns of a list of heads, in its order.
QStringList rateColumns(const std::vector<const Head*>& heads);
QStringList codeColumns(const std::vector<const Head*>& heads);
QStringList amountColumns(const std::vector<const Head*>& heads);

// The setup's names of the earnings (VIES_1..10) and deductions (VDES_1..10).
QStringList earningCaptions();
QStringList deductionCaptions();

// The number of places of each mask of the setup.
constexpr int kWageMaskPlaces = 15;   // PFREL, LEAVEREL
constexpr int kEsiMaskPlaces = 16;    // ESIREL: the wage heads, then overtime
constexpr int kReimbMaskPlaces = 12;  // REIMBREL: conveyance, medical, earnings

}  // namespace paybook
