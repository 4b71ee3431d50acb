#pragma once
// How edit windows report a failure: the error's own text (the driver's words
// for a database error) in an information box with the program's title.
#include <QString>
#include <exception>

namespace shell {

QString errorText(const std::exception& e);
void showError(const QString& text);

}  // namespace shell
