#pragma once
// Turns a stored pay formula and one employee's pay values into an amount:
// references to other formulas are expanded, pay tokens are written in under
// their fixed masks, IF forms are resolved, and what is left is computed by
// the restricted script evaluator. Stored text is never run as code.
#include "platform/script/evaluator.h"

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace paysetup {

// Numbers of the engine's own faults. They lie above 512, the range the script
// language leaves to programs, so they never collide with its numbers.
enum FormulaErrorNumber : int {
    kFormulaMissing = 513,          // a reference names a code with no formula
    kFormulaRefersToItself = 514,   // a reference leads back to a formula being expanded
    kFormulaTooLong = 515,          // the references expand beyond any sensible size
    kIfFormIncomplete = 516,        // an IF form without its condition and two [ ] branches
    kFormulaTableUnreadable = 517,  // the formulas could not be read
};

// A fault met while preparing a formula, with its number and description as
// the error boxes show them. A formula source may raise it too, with the
// number and text its driver gave.
class FormulaError : public std::runtime_error {
public:
    FormulaError(int number, const QString& description);
    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

private:
    int number_;
    QString description_;
};

// Where the stored formula texts come from.
class FormulaSource {
public:
    virtual ~FormulaSource() = default;
    // The stored text of the formula with this code (a capital "A" to "Z"), or
    // nothing when no formula has the code. May raise when the formulas
    // cannot be read.
    virtual std::optional<QString> formulaText(QChar code) = 0;
};

// Asks its source for each code at most once and remembers the answer, also
// that a code has no formula. A caller makes one for the length of its run
// (a pay run prices every head of thousands of employees from the same few
// formulas) and drops it afterwards, so a later run sees edited formulas.
class FormulaCache : public FormulaSource {
public:
    explicit FormulaCache(FormulaSource& source) : source_(source) {}
    std::optional<QString> formulaText(QChar code) override;

private:
    FormulaSource& source_;
    std::map<char16_t, std::optional<QString>> known_;
};

// One employee's values for the pay tokens, named after the tokens.
struct PayValues {
    double basic = 0;                  //  1 " BASIC "
    double da = 0;                     //  2 " DA "
    double hra = 0;                    //  3 " HRA "
    double pf = 0;                     //  4 " PF "
    double fpf = 0;                    //  5 " FPF "
    double esi = 0;                    //  6 " ESI "
    double pre = 0;                    //  7 " PRE "
    double abs = 0;                    //  8 " ABS "
    double hld = 0;                    //  9 " HLD "
    double late = 0;                   // 10 " LATE "
    double early = 0;                  // 11 " EARLY "
    double ot = 0;                     // 12 " O.T. "
    double cl = 0;                     // 13 " C.L. "
    double sl = 0;                     // 14 " S.L. "
    double plEl = 0;                   // 15 " PL_EL "
    double otherLv = 0;                // 16 " OTHER_LV "
    double leave = 0;                  // 17 " LEAVE "
    double tDays = 0;                  // 18 " TDAYS "
    double tLate = 0;                  // 19 " T_LATE "
    double tEarly = 0;                 // 20 " T_EARLY "
    double otRate = 0;                 // 21 " OT_RATE "
    double monDay = 0;                 // 22 " MON_DAY "
    std::array<double, 10> deduct{};   // 23 ... 32 " DEDUCT_1 " ... " DEDUCT_10 "
    std::array<double, 10> earn{};     // 33 ... 42 " EARN_1 " ... " EARN_10 "
    double iSalary = 0;                // 43 " ISALARY "
    double iHraAmt = 0;                // 44 " IHRAAMT "
    double iOtAmt = 0;                 // 45 " IOTAMT "
    std::array<double, 10> iErnAmt{};  // 46 ... 55 " IERNAMT1 " ... " IERNAMT10 "
    double tds = 0;                    // 56 " TDS "
    double conv = 0;                   // 58 " CONV "
    double med = 0;                    // 59 " MED "

    // From the 59 values in position order, as the pay run and the other
    // callers list them; the 57th has no token and is ignored.
    static PayValues fromPositions(const std::array<double, 59>& values);
    // The value at a position 1 to 59; 0 for 57 and any other position.
    double atPosition(int position) const;
};

// A pay token as it stands in a stored formula (with its blank on each side),
// the position of its value (0: no value, always written as 0) and its mask.
struct PayToken {
    QString token;
    int position;
    QString mask;
};

// Every pay token, in the order they are replaced.
const std::vector<PayToken>& payTokens();

// A value under a numeric mask: rounded half away from zero to the mask's
// decimals, zero-padded to its digits before the point (more digits are kept),
// a negative value with its "-" in front. "000000" makes 12345.67 "012346".
QString formatMasked(double value, const QString& mask);

// Replaces every occurrence of `token` (with its blanks, spelled exactly) by the
// masked value. For tokens a caller fills in itself, such as " YEAR ".
QString replacePayToken(const QString& text, const QString& token, double value, const QString& mask);

// The stored text of a formula code, trimmed; empty when no formula has that
// code. A failure to read shows the error box and gives empty text.
QString RXProcFormula(const QString& code, FormulaSource& source);

// The final expression of a formula: references expanded, pay values written
// in, blanks removed, IF forms resolved, remaining brackets as parentheses, a
// leading "=" dropped. A fault shows the error box and the work goes on with
// the next step (a condition that cannot be computed counts as false); a fault
// that leaves the text unreadable then fails in RXFormulaCal.
QString RXFormulaValueSet(const QString& formula, const PayValues& values, FormulaSource& source);

// Why a formula to be stored under `code` could never be computed: a
// reference to a code without formula or back to the formula itself, an
// incomplete IF form, or an expression (any branch of an IF form included)
// the evaluator cannot read: prepared as a pay run prepares it, then computed
// with every pay value 0. A fault that only some values give, such as a
// division by zero, is no reason. Nothing when it can be computed.
std::optional<FormulaError> formulaFault(const QString& formula, QChar code, FormulaSource& source);

// The formula's amount for these values. An empty formula is 0. Raises
// script::ScriptError, for the caller to report, when the final expression
// cannot be computed.
double RXFormulaCal(const QString& formula, const PayValues& values, FormulaSource& source);

// A formula made ready once for a run over many employees: its references
// expanded, its pay tokens and IF forms found and its expression read, so that
// each employee's amount is computed without reading text again. It gives the
// amount RXFormulaCal gives, but raises every fault instead of showing it.
class PreparedFormula {
public:
    // The empty formula, worth 0.
    PreparedFormula() = default;
    // Raises FormulaError for a missing or looping reference or an IF form
    // that is not complete, and script::ScriptError for an expression that
    // cannot be read.
    static PreparedFormula prepare(const QString& formula, FormulaSource& source);
    // Raises script::ScriptError when the amount cannot be computed.
    double evaluate(const PayValues& values) const;
    bool isEmpty() const { return !program_ && fallback_.isEmpty(); }

private:
    struct Conditional {
        script::Program condition, thenPart, elsePart;
    };
    double slotValue(int slot, const PayValues& values) const;

    std::shared_ptr<const script::Program> program_;
    std::shared_ptr<const std::vector<Conditional>> conditionals_;
    // The expanded text, for the rare formula whose tokens stand against
    // digits or names, which only the text substitution reads as written.
    QString fallback_;
};

}  // namespace paysetup
