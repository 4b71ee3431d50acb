#pragma once
// The one error a report run raises: a number of the engine's own and a
// description, which the report windows show in their error box.
#include <QString>
#include <stdexcept>

namespace report {

enum ErrorNumber : int {
    kNoTemplate = 20500,
    kTemplateNotFound = 20501,
    kTemplateInvalid = 20502,
    kUnknownFormulaField = 20503,
    kSelectionInvalid = 20504,
    kDatabaseFailed = 20505,
    kNoPrinter = 20506,
    kExpressionFailed = 20507,
    kOutputFailed = 20508,
};

class ReportError : public std::runtime_error {
public:
    ReportError(int number, const QString& description);
    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

private:
    int number_;
    QString description_;
};

// A function that refused the value one record gave it: the run prints that
// value blank, notes it and goes on with the other records.
class ValueError : public ReportError {
public:
    using ReportError::ReportError;
};

// A text that could not be read, with the 1-based character position where
// reading stopped; callers turn it into a ReportError with their context.
class SyntaxError : public std::runtime_error {
public:
    SyntaxError(int position, const QString& message);
    int position() const noexcept { return position_; }
    const QString& message() const noexcept { return message_; }

private:
    int position_;
    QString message_;
};

}  // namespace report
