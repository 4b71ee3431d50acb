#pragma once
// Number and date formats of report elements and of ToText.
#include <QDate>
#include <QString>

namespace report {

// A number by a pattern of 0, # , and .: the digits after the point give the
// decimals (rounded half away from zero); zeros before it the least number
// of whole digits; a comma anywhere asks for Indian grouping (last three
// digits, then pairs): "#,##,##0.00" prints 1234567.5 as "12,34,567.50".
// An empty pattern prints the plain number.
QString formatNumber(double value, const QString& pattern);

// A date by a Qt date pattern (dd/MM/yyyy, MMMM yyyy, ...).
QString formatDate(const QDate& date, const QString& pattern);

}  // namespace report
