#pragma once
// Writes small .xlsx workbooks for tests: shared and inline strings, numbers,
// booleans, formulas with a cached result, and gaps (cells or rows left out).
#include <QString>
#include <vector>

namespace test {

struct XlsxCell {
    enum class Kind { Gap, Shared, Inline, Number, Boolean, Formula, FormulaText };
    Kind kind = Kind::Gap;
    QString text;  // the string, or the formula
    double number = 0;
    QString cachedText;  // a text formula's cached result
    // A number's format: a built-in id, or from 164 one written out with
    // `formatCode`; 0 is General.
    int formatId = 0;
    QString formatCode;
};

inline XlsxCell gap()
{
    return {};
}
inline XlsxCell str(const QString& t)
{
    return {XlsxCell::Kind::Shared, t, 0, {}, 0, {}};
}
inline XlsxCell inlineStr(const QString& t)
{
    return {XlsxCell::Kind::Inline, t, 0, {}, 0, {}};
}
inline XlsxCell num(double n)
{
    return {XlsxCell::Kind::Number, {}, n, {}, 0, {}};
}
// A number shown in a number format (a date's, say), as a cell style.
inline XlsxCell formatted(double n, int formatId, const QString& formatCode = {})
{
    return {XlsxCell::Kind::Number, {}, n, {}, formatId, formatCode};
}
inline XlsxCell boolean(bool b)
{
    return {XlsxCell::Kind::Boolean, {}, b ? 1.0 : 0.0, {}, 0, {}};
}
inline XlsxCell formula(const QString& f, double cached)
{
    return {XlsxCell::Kind::Formula, f, cached, {}, 0, {}};
}
inline XlsxCell formulaText(const QString& f, const QString& cached)
{
    return {XlsxCell::Kind::FormulaText, f, 0, cached, 0, {}};
}

struct XlsxSheet {
    QString name;
    // Row by row from row 1; an empty row is left out of the file.
    std::vector<std::vector<XlsxCell>> rows;
};

// Writes the workbook; returns false when the file cannot be written.
// `calculateOnOpening` writes the workbook part's <calcPr
// fullCalcOnLoad="1"/>, which writers that store no results (0 for every
// formula) put there.
// `from1904` writes <workbookPr date1904="1"/>: days count from 1904.
bool writeXlsx(const QString& path, const std::vector<XlsxSheet>& sheets, bool calculateOnOpening = false,
               bool from1904 = false);

// A file of the tests' source folder (tests/...), e.g. "platform/fixtures/x.xls".
QString sourceFile(const QString& relativePath);

}  // namespace test
