#pragma once
// The Form 16 worksheet as data: every box's text and whether it is enabled,
// and the change rules that keep the lines consistent. A write that changes a
// box runs that box's rule at once and to its end (nested writes run theirs
// in turn); a write that leaves the text as it was runs nothing. The windows
// show the boxes and pass typing in; the store and the computation write the
// same boxes through set().
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace incometax {

enum class Form16Kind { Proposed, Final };

// How a box takes input.
enum class BoxKind {
    Amount,  // typed; the amount key filter
    Free,    // typed; no filter
    Locked,  // read-only, filled by the program
    Greyed,  // disabled, filled by the program
    Hidden   // a carrier of a value only
};

struct BoxDef {
    const char* name;
    int page;  // 1, 2 or 3
    BoxKind kind;
    const char* caption;  // the caption it stands under or beside
    bool proposedOnly = false;
    int maxLength = 0;  // 0: none
};

// Every box of the worksheet in the window's control order; the final window
// has those not marked proposed-only.
const std::vector<BoxDef>& form16Boxes();

// The constants of the computation, from the one row of pay_form16_setup.
struct Form16Constants {
    double surchargeRate = 0;
    double qualifyRate = 0;
    double womenTaxDeduction = 0;
};

// The rates of an employee's "T" band of the surcharge and cess setup.
struct TaxBand {
    double surcharge = 0;
    double serviceTax = 0;
    double educationTax = 0;
};

class Form16Sheet {
public:
    explicit Form16Sheet(Form16Kind kind);
    // The rules hold the sheet they work on.
    Form16Sheet(const Form16Sheet&) = delete;
    Form16Sheet& operator=(const Form16Sheet&) = delete;

    Form16Kind kind() const { return kind_; }
    bool proposed() const { return kind_ == Form16Kind::Proposed; }
    // The boxes of this window, in control order.
    const QStringList& boxes() const { return names_; }
    bool has(const QString& box) const { return texts_.contains(box); }

    QString text(const QString& box) const { return texts_.value(box); }
    double number(const QString& box) const;
    // Writes a box and runs its rule when the text changed.
    void set(const QString& box, const QString& text);
    bool enabled(const QString& box) const { return !disabled_.contains(box); }
    void setEnabled(const QString& box, bool on);

    // The period: a new From date moves the To date eleven months on and the
    // assessment years with it.
    QDate dateFrom() const { return from_; }
    QDate dateTo() const { return to_; }
    void setDateFrom(const QDate& from);
    // The end of the period as the operator sets it; nothing follows it.
    void setDateTo(const QDate& to) { to_ = to; }
    // The financial year as stored: the two four-digit years run together.
    QString accountingYear() const;

    Form16Constants constants;
    // Finds the employee's "T" band for the proposed line-15 rule; throws
    // db::Error when the lookup fails.
    std::function<std::optional<TaxBand>(const QString& paycode)> bandOf;
    // Told of every box whose text changed, after the write and before its rule.
    std::function<void(const QString& box)> changed;
    // The driver's text of a band lookup that failed during the last writes
    // (the rule then works without a band); cleared by reading it.
    QString takeError();

    // The surcharge rate line 15 last worked with: the employee's band in the
    // proposed window, else the constant.
    double surchargeRate() const { return surchargeRate_ ? *surchargeRate_ : constants.surchargeRate; }

    // Empties every box, each write running its rule.
    void clear();

private:
    using Rule = std::function<void()>;
    void on(std::initializer_list<const char*> triggers, Rule rule);
    void buildRules();
    void setAmount(const QString& box, double value);
    double n(const char* box) const { return number(QString::fromLatin1(box)); }
    void put(const char* box, double value) { setAmount(QString::fromLatin1(box), value); }

    // Lines 1 to 11.
    void gross();
    void hra();
    void balance();
    double deductionTotal() const;
    void lineTenPass(bool rightColumn);
    void donationPass();
    void capItem(const char* gross, const char* q, const char* d, std::optional<double> ceiling);
    void lineTenCeiling();
    // Lines 12 to 17.
    void rebatePass();
    void qualifyingTotal();
    void grossTotal();
    void qualifyItem(const char* gross, const char* q, std::optional<double> ceiling, bool byRate);
    void lineFourteen();
    void womenReliefFinal();
    void womenTax();
    void lineFifteen();
    void lineSeventeen();

    Form16Kind kind_;
    QStringList names_;
    QHash<QString, QString> texts_;
    QHash<QString, Rule> rules_;
    QSet<QString> disabled_;
    QDate from_;
    QDate to_;
    QString error_;
    std::optional<double> surchargeRate_;
};

}  // namespace incometax
