#pragma once
// Writes small binary .xls workbooks (BIFF8 in a compound file) for tests,
// record by record, so that a test can make the shapes other writers leave:
// formulas with their stored result (and the STRING record a text result
// takes), typed booleans and errors, and records cut short. A workbook
// stream under 4,096 bytes goes into the compound file's mini stream, as
// real writers put it; `padded` makes it long enough for ordinary sectors.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace test {

// BIFF8 result types of a FORMULA record whose result is not a number.
enum class XlsResult : quint8 { Text = 0, Boolean = 1, Error = 2, EmptyText = 3 };
// BIFF8 error codes.
inline constexpr quint8 kXlsDiv0 = 0x07;
inline constexpr quint8 kXlsNa = 0x2A;

class XlsBook {
public:
    // Starts a sheet; the cell calls after it add to it, in order.
    void sheet(const QString& name);
    // A text cell (LABELSST into the workbook's shared texts).
    void text(int row, int col, const QString& value);
    // A NUMBER record.
    void number(int row, int col, double value);
    // A FORMULA record (=B2*2, its parsed tokens) whose stored result is a number.
    void formula(int row, int col, double cached);
    // A FORMULA record with a result that is not a number: for Text, the
    // STRING record with `cachedText` follows unless `withString` is false;
    // for Boolean and Error, `value` is the boolean or the error code.
    void formulaResult(int row, int col, XlsResult type, quint8 value = 0, const QString& cachedText = {},
                       bool withString = true);
    // A BOOLERR record: a typed TRUE/FALSE, or an error code.
    void boolErr(int row, int col, quint8 value, bool isError);
    // Any record of the current sheet, as given.
    void record(quint16 type, const QByteArray& body);

    // The workbook stream: globals, then each sheet.
    QByteArray stream(bool padded = false) const;
    // Writes the compound file; false when it cannot be written.
    bool write(const QString& path, bool padded = false) const;

private:
    struct Sheet {
        QString name;
        QByteArray cells;
        int lastRow = 0;
        int lastCol = 0;
    };
    void cell(quint16 type, int row, int col, const QByteArray& rest);
    std::vector<Sheet> sheets_;
    QStringList shared_;
};

// A compound file holding one stream named `streamName`.
QByteArray compoundFile(const QString& streamName, const QByteArray& stream);

}  // namespace test
