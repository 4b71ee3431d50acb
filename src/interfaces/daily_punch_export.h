#pragma once
// The daily-punch export: one record per active employee and day with an
// in-time, written into DINTREPO.DBF made from the template DATA.DBF of the
// program folder. The six values go to the template's first six fields by
// position; the template decides names and widths.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace interfaces {

inline const QString kPunchTemplate = QStringLiteral("DATA.DBF");
inline const QString kPunchReport = QStringLiteral("DINTREPO.DBF");
inline const QString kNoPunchTemplate =
    QStringLiteral("The template DATA.DBF is not in the program folder; nothing was written.");

// A date box's text read strictly as dd/mm/yyyy.
std::optional<QDate> readBoxDate(const QString& text);

enum class SpanCheck { Ok, ToBeforeFrom, MoreThanAMonth };
// The period rule by year, then month, then day: a later from-date is
// refused; different years are too long; within a year, months more than
// two apart, or a to-day not below the from-day in another month, are too
// long.
SpanCheck checkSpan(const QDate& from, const QDate& to);

// A time as hours.minutes: 09:35:00 gives 9.35.
double hoursMinutes(const QTime& time);

// A paycode of 6 characters splits 3 + 3, one of 8 characters 4 + 4; the
// last part must be a whole number. Nothing for any other paycode.
struct PaycodeParts {
    QString first;
    double last = 0;
};
std::optional<PaycodeParts> splitPaycode(const QString& paycode);

// The template is not in the folder.
class TemplateMissing : public std::runtime_error {
public:
    TemplateMissing() : std::runtime_error(kNoPunchTemplate.toStdString()) {}
};
// The template is damaged, cannot be read or cannot take the export's
// values; the text names the file or the field.
class TemplateRefused : public std::runtime_error {
public:
    explicit TemplateRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

struct PunchExportResult {
    int rows = 0;            // rows the query gave
    int written = 0;         // records in the file; none: no file was written
    QStringList notWritten;  // paycodes the record layout cannot hold
    QStringList namesCut;    // paycodes whose names lost characters to the code page
};

// The export's query: active employees' days from `from` to `to` with an
// in-time, in paycode order, narrowed by `selection` and the login.
db::Fragment dailyPunchQuery(const QDate& from, const QDate& to, const db::Fragment& selection);

// Runs the export for the days `from` to `to` into `folder`. `selection`
// (the Selection Criteria condition) is used and emptied when the query
// runs. The file carries `today` as its date and replaces the earlier one
// only when every record is written and there is at least one. Throws TemplateMissing,
// TemplateRefused, dbf::Error and db::Error.
PunchExportResult exportDailyPunches(db::Connection& connection, const QString& folder, const QDate& from,
                                     const QDate& to, db::Fragment& selection, const QDate& today);

}  // namespace interfaces
