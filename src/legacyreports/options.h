#pragma once
// The reports of "Report Generation": one option button per report on seven
// tabs, and for each its template, title, formula slots, selection text and
// sort fields, as plain functions of the option and the window's inputs.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace legacyreports {

enum Tab : int { kSalary = 0, kPF = 1, kESI = 2, kStatury = 3, kAdvance = 4, kArrear = 5, kMaster = 6 };
constexpr int kTabs = 7;

// The selected report: a tab and the index of its option; none before the
// first tab change.
struct Option {
    int tab = -1;
    int index = -1;

    bool valid() const;
    bool is(int t, int i) const { return tab == t && index == i; }
    bool operator==(const Option&) const = default;
};

// "SALARY", "PF", ... (the statutory tab's caption ends with a blank).
const QStringList& tabCaptions();
// The option captions of a tab, in index order.
const QStringList& optionCaptions(int tab);
// The name of a tab's option group ("OptReportSalary").
QString groupName(int tab);

// The sorting options: "Paycode", "Employee Name", "Department + Paycode",
// "Department + Name", and the column list each stands for.
const QStringList& sortCaptions();
QString sortOrder(int sortOption);

// What a run reads from the window.
struct LegacyInputs {
    Option option;
    QDate from, to;
    QString accYearFrom, accYearTo;
    int sortOption = 0;
    bool firstPayBook = true;
    bool altDbMode = false;
    QDate today;  // the month the master tab prices
};

// The template of the option, as the Reports folder names it.
QString templateName(const Option& option);
// The table the option's template reads first.
QString ownTable(const Option& option);

// Options that do not use the month's pay results: no one-month limit, no
// month check and no refill of pay_temp.
bool skipsMonthCheck(const Option& option);

// The setup values some slots carry.
struct SetupValues {
    double esi = 0;
    double bonusLimit = 0;
    double bonusRate = 0;
};

// Formula slot 0 (the title) and slots 1 to 3 of an option; a slot the
// option leaves alone is empty. The slots a work table's totals fill are
// set by its step.
struct FormulaTexts {
    QString title;
    std::array<QString, 3> others;
};
FormulaTexts formulaTexts(const LegacyInputs& in, const SetupValues& setup);

// The selection formula of the run: the dialog's text `s` with the option's
// conditions.
QString selectionText(const LegacyInputs& in, const QString& s);

// Sort fields 0 to 2 of the option and sorting option, each on a table the
// option's template reads.
struct SortFields {
    QString primary, secondary, third;
    bool operator==(const SortFields&) const = default;
};
SortFields sortFields(const Option& option, int sortOption, bool firstPayBook);

// A number as the slots write it: "3.25", "3500".
QString plainNumber(double value);

}  // namespace legacyreports
