#pragma once
// DBF tables (dBase III and Visual FoxPro) read and written through shapelib.
// shapelib keeps the file: its header, record count, date and end byte. Every
// record is encoded here, whole, in the field's own binary or text form and
// the file's code page, because shapelib's value writers round numbers from
// the binary double, cut text silently and cannot write the FoxPro types.
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace files {
class SafeSave;
}

namespace dbf {

// A file that cannot be opened or written, or a value its field cannot hold;
// the text names the file or the field.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,  // the file cannot be opened or is damaged
        Refused      // a code page, field or value this layer will not write
    };
    explicit Error(const QString& text, Kind kind = Kind::Refused)
        : std::runtime_error(text.toStdString()), text_(text), kind_(kind)
    {
    }
    QString text() const { return text_; }
    Kind kind() const { return kind_; }

private:
    QString text_;
    Kind kind_;
};

struct Field {
    QString name;
    char type = 'C';   // the descriptor's type letter
    int width = 0;     // bytes in the record
    int decimals = 0;  // N and F
    int offset = 0;    // of its first byte in the record (the deletion mark is byte 0)
};

// What a value is, for checking a layout against a table before writing.
enum class ValueKind { Text, Number, Date, Logical };
// Whether a field of `field.type` can take values of `kind`.
bool accepts(const Field& field, ValueKind kind);

// The file of `name` in `folder`, matched without regard to case (an exact
// match first); empty when there is none.
QString findFile(const QString& folder, const QString& name);

class Table {
public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens a table; `writable` opens it for update. Refuses a file it cannot
    // read, one too short for its header or with no field, a header whose record length is not 1 + its fields' widths,
    // whose end mark does not follow the last field or whose length ends before it, and a code page mark (header byte
    // 29) other than 437 or 1252. Records start where the header's length says, after any padding.
    static std::unique_ptr<Table> open(const QString& path, bool writable = false);

    QString path() const { return path_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The field's position, found without regard to case; -1 when missing.
    int fieldIndex(const QString& name) const;
    int recordCount() const;
    int recordLength() const { return recordLength_; }
    int headerLength() const { return headerLength_; }
    int codePage() const { return codePage_; }
    unsigned char version() const { return version_; }

    // Refuses a table with a field this layer cannot write (memo, general,
    // picture or an unknown type), naming the first such field.
    void checkWritable() const;

    // Writes a record after the last one / over record `record`. `values`
    // go to the fields in order; fields beyond them get no value (a null
    // QVariant). Gives how many characters the code page lacked and were
    // written "?". Throws Error naming the field a value does not fit.
    int append(const QVariantList& values);
    int rewrite(int record, const QVariantList& values);

    // The values of record `record` (null for blanks and for no value).
    QVariantList read(int record) const;
    // Record `record` as the file holds it, recordLength() bytes from its
    // deletion mark on; appendRecord() writes such bytes after the last
    // record unchanged, the mark included.
    QByteArray readRecord(int record) const;
    void appendRecord(const QByteArray& bytes);
    bool isDeleted(int record) const;
    // Hands every live record (not marked deleted) to `fn`, in order.
    void each(const std::function<void(const QVariantList&)>& fn) const;

    // The date the header carries when the file is closed.
    void setModifiedDate(const QDate& date);
    // Writes the header and the end byte and closes the file; false when
    // the records or the end could not be written (writeFailure() says why).
    // Further calls do nothing.
    bool close();
    // "The file X cannot be written: " and the system's reason for the
    // first write it refused.
    QString writeFailure();

private:
    friend class Output;
    Table() = default;
    int write(int record, const QVariantList& values);
    void checkLengths(int claimedRecordLength) const;
    // The file the operator knows: a table written under a temporary name
    // speaks of the file it will replace.
    QString shownPath() const { return shown_.isEmpty() ? path_ : shown_; }
    void* handle_ = nullptr;
    QString path_;
    QString shown_;
    std::vector<Field> fields_;
    int recordLength_ = 0;
    int headerLength_ = 0;
    int codePage_ = 1252;
    unsigned char version_ = 0;
    QByteArray buffer_;  // one record, reused
    bool written_ = false;
    QString writeError_;  // the reason a write was refused, once known
};

// Encodes one value into `out` (field.width bytes) as a record holds it.
// Gives the characters written "?"; throws Error naming the field when the
// value does not fit.
int encodeValue(const Field& field, const QVariant& value, int codePage, char* out);
// The value `in` (field.width bytes) holds.
QVariant decodeValue(const Field& field, const char* in, int codePage);

// A table made from a template under a temporary name in the target's
// folder, through the program's safe save (files::SafeSave), with the
// template's header and no records; commit() puts it in place of the target
// in one rename. Dropped without commit(), it is removed and the target is
// left as it was; errors name the target.
class Output {
public:
    // Throws Error when the template cannot be read, has no fields or a
    // field this layer cannot write, or the folder cannot be written.
    Output(const QString& templatePath, const QString& targetPath);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    Table& table() { return *table_; }
    // Closes the table with `modified` as its header date and renames it
    // over the target.
    void commit(const QDate& modified);

private:
    QString target_;
    std::unique_ptr<files::SafeSave> save_;
    std::unique_ptr<Table> table_;
};

}  // namespace dbf
