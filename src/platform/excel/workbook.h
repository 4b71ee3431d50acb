#pragma once
// Reads one sheet of an Excel workbook as a table: the first row gives the
// column names, every later row one record. Both workbook formats are read,
// .xlsx (a zip of XML parts) and the older binary .xls; which one a file is
// is told by its content, not its name.
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace excel {

// An unreadable workbook or a missing sheet; the text names the cause.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// One cell as the workbook holds it: a formula gives its cached result.
struct Cell {
    enum class Kind { Empty, Text, Number, Boolean };
    Kind kind = Kind::Empty;
    QString textValue;
    double numberValue = 0;

    static Cell text(const QString& t) { return Cell{Kind::Text, t, 0}; }
    static Cell number(double n) { return Cell{Kind::Number, QString(), n}; }
    static Cell boolean(bool b) { return Cell{Kind::Boolean, QString(), b ? 1.0 : 0.0}; }

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    // The cell as text: a number as its shortest decimal text (1001, not
    // 1001.0; 0.1, not 0.1000000001), a boolean as TRUE or FALSE, an empty
    // cell as the empty text.
    QString toText() const;
};

// The shortest decimal text of a number, never in exponent form.
QString numberText(double value);

struct Record {
    int sheetRow = 0;  // the row's number in the sheet, counting from 1
    std::vector<Cell> cells;
};

struct Sheet {
    QString name;  // as the workbook spells it
    QStringList columns;
    std::vector<Record> records;

    // The index of a column, found without regard to case; -1 when missing.
    int column(const QString& name) const;
    // The cell of a record in a column (an empty cell beyond the record's end
    // or for a missing column).
    const Cell& cell(const Record& record, int column) const;
};

// The names of the workbook's sheets, in workbook order. Throws Error.
QStringList sheetNames(const QString& path);
// The sheet whose name matches without regard to case. Rows with no value at
// all are left out. Throws Error for an unreadable file or a missing sheet.
Sheet readSheet(const QString& path, const QString& sheetName);

}  // namespace excel
