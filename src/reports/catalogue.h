#pragma once
// The report keys: which family serves each, which inputs the report window
// shows for it, the period it proposes and the keys that skip the month fill.
#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

namespace reports {

// Keys compare without regard to case.
bool keyIs(const QString& key, const char* name);
bool keyIn(const QString& key, const QStringList& names);
// "Salary4" to "Salary9".
QStringList keyRange(const QString& prefix, int first, int last);

struct Family {
    QString name;  // "SalaryRep"
    QStringList keys;
};
// Every family in the order a run asks them.
const std::vector<Family>& families();
// The family that claims a key; empty when none does.
QString familyOf(const QString& key);

// Keys that take their data straight from their own tables: no one-month
// limit, no month check, no refill of pay_temp.
bool isDirectSet(const QString& key);

enum class PeriodInput { Dates, Year, None };
PeriodInput periodInput(const QString& key);

// What the report window shows for a key when it opens.
struct WindowSetup {
    bool registerOrder = false;  // FrameSortSalaryRegister
    bool membership = false;     // FrmEsiPfOption
    bool reportType = false;     // frameReportOption
    bool overtime = false;       // FrameOT
    bool fullFinal = false;      // FrameFullFinalSelection
    bool personalFile = false;   // the key belongs to the personal-file window
    PeriodInput period = PeriodInput::Dates;
    QString detailsCaption;  // caption of cmdPfDetails; empty: hidden
};
WindowSetup windowSetup(const QString& key);

// The calendar months a period touches: 1 + the month boundaries between
// its From and To dates.
int monthsTouched(const QDate& from, const QDate& to);

using Period = std::pair<QDate, QDate>;
// The period the window proposes on `today`.
Period initialPeriod(const QString& key, const QDate& today);
// The period once the From date has been chosen.
Period periodFromDate(const QString& key, const QDate& from);

}  // namespace reports
