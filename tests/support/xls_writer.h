#pragma once
// Writes small binary .xls workbooks (BIFF8, or the older BIFF5, in a
// compound file) for tests, record by record, so that a test can make the
// shapes other writers leave: formulas with their stored result (and the
// STRING record a text result takes), typed booleans and errors, numbers in
// a date format, and records cut short. A workbook stream under 4,096 bytes
// goes into the compound file's mini stream, as real writers put it;
// `padded` makes it long enough for ordinary sectors.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace test {

// BIFF8 result types of a FORMULA record whose result is not a number.
enum class XlsResult : quint8 { Text = 0, Boolean = 1, Error = 2, EmptyText = 3 };
// BIFF8 error codes.
inline constexpr quint8 kXlsDiv0 = 0x07;
inline constexpr quint8 kXlsNa = 0x2A;

class XlsBook {
public:
    // BIFF8 (Excel 97 and later) or BIFF5 (Excel 5 and 95), whose texts are
    // in the code page 1252 and stand in the cells (LABEL records).
    explicit XlsBook(int biff = 8) : biff_(biff) {}
    int biff() const { return biff_; }
    // Starts a sheet; the cell calls after it add to it, in order.
    void sheet(const QString& name);
    // The size the sheet's DIMENSIONS record declares, whatever its cells
    // are: by default the rows and columns up to its last cell.
    void declare(quint32 rows, quint16 columns);
    // A text cell (LABELSST into the workbook's shared texts, or LABEL).
    void text(int row, int col, const QString& value);
    // The table of texts as given, in place of the one text() fills: the
    // SST record's body and the CONTINUE records after it, each a body.
    // sharedText() names one of its texts.
    void sharedTexts(const QByteArray& sst, const std::vector<QByteArray>& continues);
    // A LABELSST cell: the text `index` of the table of texts.
    void sharedText(int row, int col, quint32 index);
    // BIFF5's code page (the CODEPAGE record), 1252 unless set.
    void codePage(quint16 page) { codePage_ = page; }
    // Any record of the globals, after the cell formats, as given.
    void globalRecord(quint16 type, const QByteArray& body);
    // A number format the workbook defines (a FORMAT record), by id from
    // 164; ids below are built in.
    void numberFormat(quint16 id, const QString& code);
    // The date system: days counted from 1904 (the DATEMODE record).
    void from1904() { from1904_ = true; }
    // A NUMBER record, shown in the number format `formatId` (0: General).
    void number(int row, int col, double value, quint16 formatId = 0);
    // The same as an RK record, the 32-bit form writers use for a whole
    // number or one of two decimals; false, writing nothing, for a value
    // that form cannot hold.
    bool rk(int row, int col, double value, quint16 formatId = 0);
    // Numbers side by side from `col` in one MULRK record; false, writing
    // nothing, when one of them has no RK form.
    bool mulRk(int row, int col, const std::vector<double>& values, quint16 formatId = 0);
    // A FORMULA record whose stored result is a number: its parsed tokens
    // as given, or those of =B2*2.
    void formula(int row, int col, double cached, const QByteArray& tokens = {});
    // A FORMULA record with a result that is not a number: for Text, the
    // STRING record with `cachedText` follows unless `withString` is false;
    // for Boolean and Error, `value` is the boolean or the error code. Its
    // parsed tokens as given, or those of =B2*2.
    void formulaResult(int row, int col, XlsResult type, quint8 value = 0, const QString& cachedText = {},
                       bool withString = true, const QByteArray& tokens = {});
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
        std::optional<std::pair<quint32, quint16>> declared;
    };
    void cell(quint16 type, int row, int col, const QByteArray& rest, quint16 xf = 15);
    quint16 cellFormat(quint16 formatId);
    QByteArray string(const QString& s, bool wideCount) const;
    int biff_ = 8;
    bool from1904_ = false;
    quint16 codePage_ = 1252;
    std::optional<QByteArray> sharedTexts_;  // the SST and its CONTINUE records, as written
    QByteArray globalRecords_;
    std::vector<Sheet> sheets_;
    QStringList shared_;
    std::map<QString, int> sharedAt_;  // each text's place in shared_, so a large table is written at once
    std::vector<std::pair<quint16, QString>> formats_;
    std::vector<quint16> cellFormats_;  // the number format of cell XF 16 on
};

// A compound file holding the one stream `streamName`, laid out as Excel
// lays one out: a stream under 4,096 bytes alone in the mini stream of the
// entry "Root Entry", a larger one in sectors of 2^`sectorShift` bytes (9 or
// 12) and no mini stream at all. Throws std::length_error past what 109 FAT
// sectors index (7 MB in sectors of 512 bytes, 456 MB in sectors of 4,096).
QByteArray compoundFile(const QString& streamName, const QByteArray& stream, int sectorShift = 9);

// A compound file laid out as the SheetJS library writes one: its root entry
// named "R", a four-byte stream "\x01Sh33tJ5" before the workbook stream
// (so in the mini stream the workbook does not start at its first byte),
// the directory a chain of right siblings, the FAT, mini FAT and directory
// before the data and the mini stream last, free FAT entries marked as ends
// of chains, and no summary streams. `streamName` is "Workbook" for BIFF8
// and "Book" for BIFF5.
QByteArray sheetJsCompoundFile(const QString& streamName, const QByteArray& stream);

// A damaged compound file of `bytes` (a multiple of 4,096), in sectors of
// 4,096 bytes, whose FAT makes every chain loop on its first sector while
// indexing a quarter of a million sectors in a file of one megabyte: with
// `oneFatSector`, one sector listed as every FAT sector the file has room
// for; else every sector but the DIFAT's a FAT sector of its own. Each FAT
// entry names its own sector, the directory's too.
QByteArray selfLinkedCompoundFile(qint64 bytes, bool oneFatSector);

// A compound file of `bytes` (a multiple of 4,096), in sectors of 4,096
// bytes, whose directory, mini FAT and root's mini stream are one chain
// through every sector but the FAT's: each of the three as long as the
// file. The workbook stream `stream` (under 4,096 bytes) stands in that
// mini stream 64 KB in, and the mini FAT's entries for it 4 KB in, so the
// directory's first two entries, the mini FAT and the stream do not meet.
QByteArray sharedChainCompoundFile(qint64 bytes, const QByteArray& stream);

}  // namespace test
