/*
 * Builds the report errors: each keeps its QString message beside the standard string copy that
 * what() hands out.
 */
#include "platform/report/errors.h"

namespace report {

ReportError::ReportError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

SyntaxError::SyntaxError(int position, const QString& message)
    : std::runtime_error(message.toStdString()), position_(position), message_(message)
{
}

}  // namespace report
