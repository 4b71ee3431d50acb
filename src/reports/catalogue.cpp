/*
 * Answers from fixed tables which family serves a report key, whether the key skips the month
 * fill, which inputs its window shows and which dates it proposes. Each lookup goes through keyIs
 * or keyIn, which trim the key asked for and ignore case. The larger tables are function-local
 * statics, built on first use and then only read. The period functions keep no state and work from
 * the dates given.
 */
#include "reports/catalogue.h"

namespace reports {

bool keyIs(const QString& key, const char* name)
{
    return key.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool keyIn(const QString& key, const QStringList& names)
{
    return names.contains(key.trimmed(), Qt::CaseInsensitive);
}

QStringList keyRange(const QString& prefix, int first, int last)
{
    // Both ends are included; a first above last gives an empty list.
    QStringList keys;
    for (int i = first; i <= last; ++i)
        keys << prefix + QString::number(i);
    return keys;
}

const std::vector<Family>& families()
{
    // Names are matched whole, so a number left out of the ranges, such as Salary3, belongs to no
    // family.
    static const std::vector<Family> list = {
        {"SalaryRep", QStringList{"Salary1", "Salary2"} + keyRange("Salary", 4, 13) +
                          QStringList{"Salary31", "Salary32", "SalaryReg2", "SalaryReg3", "SalaryReg4"}},
        {"PFRep", keyRange("PF", 1, 12)},
        {"ESIRep", keyRange("ESI", 1, 11)},
        {"StaturyRep", keyRange("STATURYRep", 1, 4)},
        {"LoanRep", keyRange("LoanRep", 1, 10)},
        {"ArrearRep", keyRange("ArrearRep", 1, 5)},
        {"MasterRep", keyRange("MasterRep", 1, 7)},
        {"PieceRep", keyRange("PieceRep", 1, 2)},
        {"YearlyRep", keyRange("YearlyRep", 1, 5)},
        {"DeductionRep", QStringList{"DedTDS"} + keyRange("Ded", 1, 10)},
        {"EarnRep", keyRange("Ern", 1, 10)},
        {"PersonnelRep",
         {"IDCard", "AppLetterRep", "AppLetterHin", "BDay", "BioData", "PInfo", "PAnalysis", "BankStatment",
          "OTDiffrence", "Form11", "Form25"}},
        {"DocumentRep", {"BioData2", "BioData3", "BioData4", "AgeProof", "SalaryHistory", "AppLetter", "form16dec"}},
    };
    return list;
}

QString familyOf(const QString& key)
{
    for (const Family& f : families()) {
        if (keyIn(key, f.keys))
            return f.name;
    }
    return {};
}

// ESI1 and ESI3 are left out on purpose of their data: their reports select from pay_temp, which a
// direct key does not refill.
bool isDirectSet(const QString& key)
{
    static const QStringList keys =
        keyRange("ESI", 5, 11) + QStringList{"ESI2"} + keyRange("PF", 2, 5) + QStringList{"PF11", "PF12"} +
        keyRange("STATURYRep", 1, 4) + keyRange("LoanRep", 1, 8) + QStringList{"LoanRep10"} +
        keyRange("ArrearRep", 2, 5) + keyRange("MasterRep", 1, 5) +
        QStringList{"MasterRep7", "PieceRep1",    "YearlyRep1",   "YearlyRep2", "YearlyRep4", "YearlyRep5",
                    "IDCard",     "AppLetterRep", "AppLetterHin", "PInfo",      "Form11",     "form16dec"};
    return keyIn(key, keys);
}

PeriodInput periodInput(const QString& key)
{
    struct Rule {
        QStringList keys;
        PeriodInput input;
    };
    static const std::vector<Rule> rules = {
        {QStringList{"Salary2"} + keyRange("Salary", 4, 9) +
             QStringList{"Salary11", "Salary12", "Salary13", "Salary31", "Salary32"},
         PeriodInput::Dates},
        {keyRange("PF", 1, 8), PeriodInput::Dates},
        {{"ESI1", "ESI2", "ESI3", "ESI6", "ESI8"}, PeriodInput::Dates},
        {keyRange("STATURYRep", 1, 4), PeriodInput::Year},
        {keyRange("LoanRep", 1, 8), PeriodInput::Dates},
        {keyRange("ArrearRep", 1, 4), PeriodInput::Dates},
        {keyRange("MasterRep", 1, 5) + QStringList{"MasterRep7", "PieceRep1"}, PeriodInput::None},
        {{"PieceRep2"}, PeriodInput::Dates},
        {{"YearlyRep1"}, PeriodInput::Year},
        {{"YearlyRep2", "YearlyRep3", "YearlyRep5", "PF11"}, PeriodInput::None},
        {{"IDCard", "AppLetterRep", "AppLetterHin", "form16dec"}, PeriodInput::None},
    };
    // The first rule that names the key decides. A key that no rule names, such as ESI9, falls
    // through to Dates.
    for (const Rule& r : rules) {
        if (keyIn(key, r.keys))
            return r.input;
    }
    return PeriodInput::Dates;
}

// The steps build on each other, and later ones override earlier ones, so their order matters.
// Salary12 gets all three options from the wide group and then loses the report type; YearlyRep3
// loses membership and report type and keeps overtime.
WindowSetup windowSetup(const QString& key)
{
    WindowSetup w;
    w.registerOrder = keyIn(key, {"Salary1", "SalaryReg2", "SalaryReg3", "SalaryReg4"});
    // The personal-file key returns early and keeps the defaults for everything else.
    if (keyIs(key, "PerDocument")) {
        w.personalFile = true;
        return w;
    }
    if (keyIn(key, {"Salary1", "Salary2", "Salary10", "Salary11", "Salary12", "Salary13", "PAnalysis", "YearlyRep3",
                    "SalaryRep5"}))
        w.membership = w.reportType = w.overtime = true;
    if (keyIn(key, {"SalaryReg2", "SalaryReg3", "SalaryReg4"}))
        w.membership = w.overtime = true;
    if (keyIs(key, "Salary12"))
        w.reportType = false;
    if (keyIn(key, {"Salary31", "Salary32"}))
        w.overtime = true;
    if (keyIn(key, {"YearlyRep3", "YearlyRep5"}))
        w.reportType = w.membership = false;
    w.fullFinal = keyIn(key, {"YearlyRep3", "YearlyRep5"});
    if (keyIn(key, {"BankStatment", "BDay", "OTDiffrence"}))
        w.reportType = true;
    w.period = periodInput(key);
    if (keyIs(key, "PF7"))
        w.detailsCaption = QStringLiteral("&PF Details");
    else if (keyIs(key, "ESI3"))
        w.detailsCaption = QStringLiteral("&ESI Details");
    return w;
}

int monthsTouched(const QDate& from, const QDate& to)
{
    // Days of the month play no part: 15 November 2020 to 3 February 2021 gives 12 + 2 - 11 + 1 =
    // 4. A To in an earlier month than From gives zero or less.
    return (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
}

namespace {

// Months ahead, less one day: the last day of a period that starts on `from`.
QDate periodEnd(const QDate& from, int months)
{
    // From 1 January 2021, one month gives 31 January. addMonths() stops at the end of a shorter
    // month, so 31 January 2021 gives 28 February less a day, the 27th.
    return from.addMonths(months).addDays(-1);
}

}  // namespace

// Proposes the whole previous month: on 10 January 2021 that is 1 to 31 December 2020. ESI6 and
// ESI8 stretch it to six months, here up to 31 May 2021, while PF2 and PF3 take twelve months from
// 1 March of today's year.
Period initialPeriod(const QString& key, const QDate& today)
{
    const QDate thisMonth(today.year(), today.month(), 1);
    QDate from = thisMonth.addMonths(-1);
    QDate to = periodEnd(from, 1);
    if (keyIn(key, {"ESI6", "ESI8"}))
        to = periodEnd(from, 6);
    if (keyIn(key, {"PF2", "PF3"})) {
        from = QDate(today.year(), 3, 1);
        to = periodEnd(from, 12);
    }
    return {from, to};
}

// The chosen day is kept as the start, except for PF2, which moves to 1 March of the year in which
// the one-month period ends.
Period periodFromDate(const QString& key, const QDate& chosen)
{
    QDate from = chosen;
    QDate to = periodEnd(from, 1);
    if (keyIs(key, "PF2")) {
        from = QDate(to.year(), 3, 1);
        to = periodEnd(from, 12);
    }
    // A start of 1 April 2020 gives an end of 31 March 2021.
    if (keyIn(key, {"PF3", "ArrearRep5"}))
        to = periodEnd(from, 12);
    if (keyIn(key, {"ESI6", "ESI7", "ESI8", "ESI9"}))
        to = periodEnd(from, 6);
    return {from, to};
}

}  // namespace reports
