/*
 * Reads and writes DBF tables through shapelib, which handles records and the header while the
 * values are encoded and decoded here. Table::open checks the header bytes before and after
 * shapelib opens the file, then lays out the fields by offset; write() fills one shared record
 * buffer through encodeValue and read() takes a record apart through decodeValue. File access runs
 * through hooks that track the stream position and keep the first system error, which close() and
 * writeFailure() turn into a message. Output copies a template's header to a temporary file, lets
 * the caller fill that table, and must be committed to replace the target.
 */
#include "platform/dbf/table.h"

#include "platform/dbf/code_page.h"
#include "platform/files/safe_save.h"
#include "platform/script/rounding.h"

#include <shapefil.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace dbf {

namespace {

// Table keeps its handle as void*, so table.h does without shapefil.h; this cast belongs to this
// file alone.
DBFHandle h(void* p)
{
    return static_cast<DBFHandle>(p);
}

// Names a field for error texts with its type and size, as in "PRICE (N 10.2)" or "NAME (C 30)";
// decimals appear for N and F only.
QString describe(const Field& f)
{
    if (f.type == 'N' || f.type == 'F')
        return QStringLiteral("%1 (%2 %3.%4)").arg(f.name).arg(QChar(f.type)).arg(f.width).arg(f.decimals);
    return QStringLiteral("%1 (%2 %3)").arg(f.name).arg(QChar(f.type)).arg(f.width);
}

// Lowest byte first, whatever the machine's own byte order: 263 in 2 bytes becomes 07 01. Bits
// above the given bytes are dropped.
void putLE(char* out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Fills from the right and pads with zeros, so month 3 in 2 places gives "03". Digits beyond
// `count` would be lost from the left, and a negative value would not give digits; callers check
// the range first.
void putDigits(char* out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
}

// Inverse of putLE. The cast to unsigned char matters: a byte of 0x80 or more in a signed char
// would otherwise extend its sign over the higher bytes. Signed results are made by the callers'
// casts.
quint64 getLE(const char* in, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= quint64(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

// The digits of |value| x 10^decimals rounded by the program's rule. A value
// whose scaled form lies within a millionth of a whole number below 10^9
// rounds to that number under the rule too (its 15-digit text is off by far
// less than the distance to a half), so it skips the rule's text work.
std::string scaledDigits(double value, int decimals)
{
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals >= 0 && decimals <= 9) {
        // With 0.13 and 2 decimals the scaled form is about 13 and "13" is returned at once. With
        // 12.345 it lies near 1234.5, half a unit from a whole number, and the rule decides. The
        // sign is gone here; numberText puts it back.
        const double scaled = std::fabs(value) * kPowers[decimals];
        const double whole = std::nearbyint(scaled);
        if (scaled < 1e9 && std::fabs(scaled - whole) < 1e-6)
            return std::to_string(static_cast<long long>(whole));
    }
    return script::roundedDigits(value, decimals).toStdString();
}

// The plain decimal text of `value` rounded to `decimals` places by the
// program's rounding rule ("-12.35", "0.13", "1234").
std::string numberText(double value, int decimals)
{
    std::string digits = scaledDigits(value, decimals);
    // Tested on the rounded digits, before the point goes in, so that a tiny negative number does
    // not become "-0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (decimals > 0) {
        // Ensures one digit before the point: 0.13 with 2 decimals arrives as "13", is padded to
        // "013", and the point goes in two places from the end, giving "0.13".
        if (int(digits.size()) <= decimals)
            digits.insert(0, size_t(decimals + 1) - digits.size(), '0');
        digits.insert(digits.size() - size_t(decimals), 1, '.');
    }
    if (value < 0 && !zero)
        digits.insert(0, 1, '-');
    return digits;
}

// A field for which write() was given no value arrives as an invalid QVariant; it counts as null
// just like a typed null.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

double toDouble(const Field& field, const QVariant& value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw Error(
            QStringLiteral("The field %1 cannot hold the value \"%2\".").arg(describe(field), value.toString()));
    return d;
}

// Text must be an ISO date such as "2024-03-05"; other text gives an invalid QDate, which
// encodeValue refuses. A date with a time loses its time.
QDate toDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString(), Qt::ISODate);
    return value.toDate();
}

// The file under shapelib. It seeks before every record it writes, and a
// seek of a C stream hands the buffered bytes to the system: a write and a
// seek per record. Seeks to where the stream stands already are dropped here,
// keeping the stream's own rule that reads and writes meet only across a
// flush or a seek.
struct StreamFile {
    // Owned by this struct's user: streamOpen opens it and streamClose closes it and frees the
    // struct.
    std::FILE* file = nullptr;
    // The position as shapelib sees it, counted up by reads and writes, so that streamTell and the
    // check for needless seeks ask nothing of the C library.
    SAOffset at = 0;
    // The kind of the last real operation. A dropped seek leaves it alone, so the next read or
    // write still knows whether it must flush or seek first.
    enum class Last { Seek, Read, Write } last = Last::Seek;
    // The system's reason for the first write, seek or flush it refused;
    // shapelib keeps only that one failed.
    int error = 0;
    // Keeps the first error, since later ones tend to follow from it. EIO stands in when errno is
    // 0, because 0 in `error` means that nothing failed.
    void failed()
    {
        if (error == 0)
            error = errno != 0 ? errno : EIO;
    }
};

// Valid only for files opened by streamOpen, as openDbf arranges; the pointer shapelib carries
// around is really a StreamFile.
StreamFile* stream(SAFile f)
{
    return reinterpret_cast<StreamFile*>(f);
}

// shapelib opens "name.dbf" or "name.DBF" whatever the path's extension;
// the open hook takes the path itself when shapelib asks for it in another
// case ("Data.Dbf" copied from a file system that ignores case).
thread_local const char* tRealPath = nullptr;

SAFile streamOpen(const char* name, const char* access)
{
    // The comparison ignores case, so a request for "Data.dbf" opens the real "Data.Dbf". Names
    // that differ in more than case go through unchanged.
    if (tRealPath && QByteArray(name).compare(tRealPath, Qt::CaseInsensitive) == 0)
        name = tRealPath;
    std::FILE* file = std::fopen(name, access);
    if (!file)
        return nullptr;
    return reinterpret_cast<SAFile>(new StreamFile{file});
}

SAOffset streamRead(void* p, SAOffset size, SAOffset count, SAFile f)
{
    StreamFile* s = stream(f);
    // C forbids a read straight after a write on an update stream. The seek that would normally
    // stand between them may have been dropped by streamSeek, so the flush takes its place.
    if (s->last == StreamFile::Last::Write)
        std::fflush(s->file);
    const SAOffset n = std::fread(p, size, count, s->file);
    s->at += n * size;
    s->last = StreamFile::Last::Read;
    return n;
}

SAOffset streamWrite(void* p, SAOffset size, SAOffset count, SAFile f)
{
    StreamFile* s = stream(f);
    // The opposite switch: after a read, a real seek to the tracked position is needed before
    // writing, even though the position does not change.
    if (s->last == StreamFile::Last::Read)
        std::fseek(s->file, long(s->at), SEEK_SET);
    const SAOffset n = std::fwrite(p, size, count, s->file);
    // A short count is noted at once, while errno still belongs to this write.
    if (n != count)
        s->failed();
    s->at += n * size;
    s->last = StreamFile::Last::Write;
    return n;
}

SAOffset streamSeek(SAFile f, SAOffset offset, int whence)
{
    StreamFile* s = stream(f);
    // Writing records one after another lands here: after a record that ends at byte 135, a seek
    // to 135 returns without touching the stream, and the buffered bytes stay together.
    if (whence == SEEK_SET && offset == s->at)
        return 0;
    const int result = std::fseek(s->file, long(offset), whence);
    if (result != 0)
        s->failed();
    // Asked of the stream rather than computed, because SEEK_END and SEEK_CUR do not give the new
    // position in `offset`.
    s->at = SAOffset(std::ftell(s->file));
    s->last = StreamFile::Last::Seek;
    return SAOffset(result);
}

SAOffset streamTell(SAFile f)
{
    return stream(f)->at;
}

int streamFlush(SAFile f)
{
    const int result = std::fflush(stream(f)->file);
    if (result != 0)
        stream(f)->failed();
    return result;
}

// Frees the StreamFile along with its recorded error, so Table::close() has to look at the error
// before it calls DBFClose.
int streamClose(SAFile f)
{
    StreamFile* s = stream(f);
    const int result = std::fclose(s->file);
    delete s;
    return result;
}

DBFHandle openDbf(const QString& path, bool writable)
{
    const QByteArray real = QFile::encodeName(path);
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = streamOpen;
    hooks.FRead = streamRead;
    hooks.FWrite = streamWrite;
    hooks.FSeek = streamSeek;
    hooks.FTell = streamTell;
    hooks.FFlush = streamFlush;
    hooks.FClose = streamClose;
    // Set only for the length of the open call: it points into `real`, which is gone when this
    // function returns.
    tRealPath = real.constData();
    DBFHandle handle = DBFOpenLL(real.constData(), writable ? "rb+" : "rb", &hooks);
    tRealPath = nullptr;
    // The end byte is written once when the file is closed, not after each
    // record (which would seek back a byte for the next one).
    if (handle && writable)
        DBFSetWriteEndOfFileChar(handle, 0);
    return handle;
}

// Maps the header's mark to one of the two pages encodeText and decodeText are called with. A
// header without a mark (0) is read as 1252; an unlisted mark is refused, since its text would
// come out as wrong characters.
int codePageOf(unsigned char mark, const QString& path)
{
    switch (mark) {
        case 0x01:
            return 437;
        case 0x00:
        case 0x03:
        case 0x57:
            return 1252;
        default:
            throw Error(QStringLiteral("The file %1 is written in a code page this program does not know "
                                       "(mark 0x%2 in its header).")
                            .arg(QDir::toNativeSeparators(path),
                                 QString::number(mark, 16).toUpper().rightJustified(2, QLatin1Char('0'))));
    }
}

}  // namespace

// Number covers the text forms N and F as well as the binary I, B and Y. Type '0' takes no kind of
// value, although encodeValue can fill such a field.
bool accepts(const Field& field, ValueKind kind)
{
    switch (kind) {
        case ValueKind::Text:
            return field.type == 'C';
        case ValueKind::Number:
            return field.type == 'N' || field.type == 'F' || field.type == 'I' || field.type == 'B' ||
                   field.type == 'Y';
        case ValueKind::Date:
            return field.type == 'D' || field.type == 'T';
        case ValueKind::Logical:
            return field.type == 'L';
    }
    return false;
}

QString findFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The isFile test keeps a folder of that name from being taken for the table.
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Reached when the name as given finds no file. If several entries differ only in case, the
    // first one listed wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

// Each case that returns has filled all `w` bytes, which write() relies on: its buffer still holds
// the previous record. Null becomes blanks in C, N, F and D, "?" in L and zeros in the binary
// types; for I, B and Y those zeros read back as the number 0.
int encodeValue(const Field& field, const QVariant& value, int codePage, char* out)
{
    const int w = field.width;
    switch (field.type) {
        case 'C': {
            int lost = 0;
            // encodeText stops at `w` bytes, so longer text is cut, and the cut characters are not
            // part of the count returned. The rest of the field is padded with blanks.
            const int n = isNull(value) ? 0 : encodeText(value.toString(), codePage, out, w, lost);
            std::memset(out + n, ' ', w - n);
            return lost;
        }
        case 'N':
        case 'F': {
            if (isNull(value)) {
                std::memset(out, ' ', w);
                return 0;
            }
            const std::string text = numberText(toDouble(field, value), field.decimals);
            const int n = int(text.size());
            // Too many digits are an error rather than a cut, which would store another number.
            // Otherwise the text is set to the right: 12.5 in an N 8.2 field is "12.50" after
            // three blanks.
            if (n > w)
                throw Error(QStringLiteral("The number %1 does not fit the field %2.")
                                .arg(QString::fromStdString(text), describe(field)));
            std::memset(out, ' ', w - n);
            std::memcpy(out + w - n, text.data(), size_t(n));
            return 0;
        }
        case 'D': {
            const QDate d = isNull(value) ? QDate() : toDate(value);
            if (!isNull(value) && !d.isValid())
                throw Error(QStringLiteral("The field %1 cannot hold the value \"%2\".")
                                .arg(describe(field), value.toString()));
            if (!d.isValid() || w != 8) {
                std::memset(out, ' ', w);
                return 0;
            }
            // The record has room for four digits of year, and putDigits would silently drop a
            // fifth.
            if (d.year() < 1 || d.year() > 9999)
                throw Error(QStringLiteral("The field %1 cannot hold the year %2.").arg(describe(field)).arg(d.year()));
            putDigits(out, d.year(), 4);
            putDigits(out + 4, d.month(), 2);
            putDigits(out + 6, d.day(), 2);
            return 0;
        }
        case 'T': {
            std::memset(out, 0, w);
            if (isNull(value))
                return 0;
            // A plain date is taken as the start of that day, so it can be stored in a field that
            // also holds a time.
            const QDateTime t = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
            if (!t.isValid() || w != 8)
                throw Error(QStringLiteral("The field %1 cannot hold the value \"%2\".")
                                .arg(describe(field), value.toString()));
            // Julian day number first, then milliseconds since midnight, 4 bytes each. 1 January
            // 2000 is day 2451545, stored as 59 68 25 00. Eight zero bytes mean no value, which is
            // how decodeValue reads them.
            putLE(out, quint32(t.date().toJulianDay()), 4);
            putLE(out + 4, quint32(t.time().msecsSinceStartOfDay()), 4);
            return 0;
        }
        case 'L':
            std::memset(out, ' ', w);
            if (w > 0)
                out[0] = isNull(value) ? '?' : (value.toBool() ? 'T' : 'F');
            return 0;
        case 'I': {
            std::memset(out, 0, w);
            if (isNull(value))
                return 0;
            // Rounded before the range check, so a value that rounds up past 2147483647 is refused
            // too. The cast through qint32 keeps negative numbers in two's complement: -2 is
            // stored as FE FF FF FF.
            const double d = script::roundHalfAway(toDouble(field, value), 0);
            if (w != 4 || d < -2147483648.0 || d > 2147483647.0)
                throw Error(QStringLiteral("The number %1 does not fit the field %2.").arg(d).arg(describe(field)));
            putLE(out, quint32(qint32(d)), 4);
            return 0;
        }
        case 'B': {
            std::memset(out, 0, w);
            if (isNull(value))
                return 0;
            const double d = toDouble(field, value);
            if (w != 8)
                throw Error(QStringLiteral("The field %1 cannot hold a number.").arg(describe(field)));
            quint64 bits = 0;
            // Copies the bits of the double unchanged, with no rounding to decimals; putLE then
            // fixes the byte order.
            std::memcpy(&bits, &d, 8);
            putLE(out, bits, 8);
            return 0;
        }
        case 'Y': {
            std::memset(out, 0, w);
            if (isNull(value))
                return 0;
            // Currency is a count of ten-thousandths.
            const double units = script::roundHalfAway(toDouble(field, value), 4) * 10000.0;
            // The limit lies just under 2^63 (about 9.22e18), so llround cannot overflow. An
            // amount of 12.3457 is stored as the integer 123457, and decodeValue divides by 10000
            // again.
            if (w != 8 || std::fabs(units) >= 9.2e18)
                throw Error(
                    QStringLiteral("The number %1 does not fit the field %2.").arg(value.toString(), describe(field)));
            putLE(out, quint64(qint64(std::llround(units))), 8);
            return 0;
        }
        case '0':
            std::memset(out, 0, w);
            return 0;
        // The types handled above are the ones listed in checkWritable(); a type added to one
        // belongs in the other.
        default:
            throw Error(QStringLiteral("The field %1 cannot be written: its type needs a file beside the table "
                                       "or is not known.")
                            .arg(describe(field)));
    }
}

// Reverses encodeValue. The caller must supply `field.width` readable bytes, which read() does by
// passing a whole record plus the field's offset.
QVariant decodeValue(const Field& field, const char* in, int codePage)
{
    const int w = field.width;
    // NUL bytes count as blank too, so a number or date field filled with zeros reads as null.
    auto blank = [&] {
        for (int i = 0; i < w; ++i) {
            if (in[i] != ' ' && in[i] != '\0')
                return false;
        }
        return true;
    };
    switch (field.type) {
        case 'C': {
            QString text = decodeText(in, w, codePage);
            qsizetype end = text.size();
            // Only trailing blanks are padding; leading ones belong to the text and stay.
            while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
                --end;
            text.truncate(end);
            return text;
        }
        case 'N':
        case 'F':
            if (blank())
                return {};
            return QByteArray(in, w).trimmed().toDouble();
        case 'D':
            if (blank())
                return {};
            return QDate::fromString(QString::fromLatin1(in, w), QStringLiteral("yyyyMMdd"));
        case 'T': {
            const auto day = qint32(getLE(in, 4));
            const auto ms = qint32(getLE(in + 4, 4));
            if (day == 0 && ms == 0)
                return {};
            return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
        }
        // Y and N are understood besides T and F, in either case. Anything else, including the "?"
        // written for null, gives no value.
        case 'L':
            switch (in[0]) {
                case 'T':
                case 't':
                case 'Y':
                case 'y':
                    return true;
                case 'F':
                case 'f':
                case 'N':
                case 'n':
                    return false;
                default:
                    return {};
            }
        case 'I':
            return qint32(getLE(in, 4));
        case 'B': {
            const quint64 bits = getLE(in, 8);
            double d = 0;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        case 'Y':
            return double(qint64(getLE(in, 8))) / 10000.0;
        case '0':
            return {};
        default:
            return QString::fromLatin1(in, w).trimmed();
    }
}

// The result of close() is lost here, so a caller that wrote records should call close() itself to
// learn of a failure.
Table::~Table()
{
    close();
}

std::unique_ptr<Table> Table::open(const QString& path, bool writable)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("The file %1 cannot be opened: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
            Error::Kind::Unreadable);
    // The first 32 bytes are read directly, because the checks need the header length (bytes 8 and
    // 9), the record length (10 and 11) and the code page mark (29) as the file states them.
    const QByteArray head = file.read(32);
    const qint64 size = file.size();
    file.close();
    // A file that is there but cannot be a table says so: taken for a
    // missing one, it would send the operator looking for a file he has.
    const auto damaged = [&path](const QString& why) {
        return Error(QStringLiteral("The file %1 is damaged: %2").arg(QDir::toNativeSeparators(path), why),
                     Error::Kind::Unreadable);
    };
    if (head.size() < 32)
        throw damaged(QStringLiteral("it holds %1 bytes, fewer than a DBF header's 32.").arg(head.size()));
    std::unique_ptr<Table> t(new Table);
    t->path_ = path;
    t->version_ = static_cast<unsigned char>(head[0]);
    t->headerLength_ = int(getLE(head.constData() + 8, 2));
    if (t->headerLength_ > size)
        throw damaged(
            QStringLiteral("its header of %1 bytes is longer than the file's %2.").arg(t->headerLength_).arg(size));
    // The least a table can have: the 32-byte header, one 32-byte field descriptor and the end
    // mark, 65 bytes.
    if (t->headerLength_ < 32 + 32 + 1)
        throw damaged(QStringLiteral("its header of %1 bytes holds no field.").arg(t->headerLength_));
    t->codePage_ = codePageOf(static_cast<unsigned char>(head[29]), path);
    t->handle_ = openDbf(path, writable);
    if (!t->handle_)
        throw damaged(QStringLiteral("its header cannot be read."));
    // Byte 0 of a record is the deletion mark, so fields start at 1. Widths of 8 and 10 give
    // offsets 1 and 9 and a record length of 19.
    int offset = 1;
    const int count = DBFGetFieldCount(h(t->handle_));
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(h(t->handle_), i, name, &width, &decimals);
        Field f;
        f.name = QString::fromLatin1(name);
        // The descriptor's own letter is needed, since the type DBFGetFieldInfo returns lumps
        // several letters together and the encoding depends on the letter.
        f.type = DBFGetNativeFieldType(h(t->handle_), i);
        f.width = width;
        f.decimals = decimals;
        f.offset = offset;
        offset += width;
        t->fields_.push_back(f);
    }
    if (t->fields_.empty())
        throw damaged(QStringLiteral("its header of %1 bytes holds no field.").arg(t->headerLength_));
    t->recordLength_ = offset;
    t->buffer_ = QByteArray(offset, ' ');
    // Comes last because it uses the path, fields and lengths set above. If it throws, destroying
    // `t` closes the handle.
    t->checkLengths(int(getLE(head.constData() + 10, 2)));
    return t;
}

// The writer copies whole records of the header's length out of a buffer of
// the fields' length, and reads records from where the header says they
// start: a header that disagrees with its own field list is refused.
void Table::checkLengths(int claimedRecordLength) const
{
    const QString file = QDir::toNativeSeparators(path_);
    if (claimedRecordLength != recordLength_)
        throw Error(QStringLiteral("The file %1 is damaged: its header gives records of %2 bytes, its fields "
                                   "make %3.")
                        .arg(file)
                        .arg(claimedRecordLength)
                        .arg(recordLength_));
    // The descriptors and their end mark; after it the header may hold
    // anything up to where the records start: FoxPro's 263-byte link to a
    // database container, or the padding several writers put there.
    const int descriptors = 32 + 32 * int(fields_.size());
    // Reads the mark from the file through a second, separate handle. With two fields the
    // descriptors end at 32 + 64 = 96, so byte 96 must be 0x0D and the header at least 97 bytes
    // long.
    const bool terminated = [&] {
        QFile f(path_);
        char mark = 0;
        return f.open(QIODevice::ReadOnly) && f.seek(descriptors) && f.getChar(&mark) && mark == '\x0D';
    }();
    if (!terminated || headerLength_ < descriptors + 1)
        throw Error(QStringLiteral("The file %1 is damaged: its header of %2 bytes does not hold its %3 fields.")
                        .arg(file)
                        .arg(headerLength_)
                        .arg(fields_.size()));
}

// If two fields share a name, the first is found.
int Table::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int Table::recordCount() const
{
    return handle_ ? DBFGetRecordCount(h(handle_)) : 0;
}

// Lets a caller refuse an unsuitable table before any record is written; Output does this with its
// template.
void Table::checkWritable() const
{
    static const QByteArray kWritable = QByteArrayLiteral("CNFDTLIBY0");
    for (const Field& f : fields_) {
        if (!kWritable.contains(f.type))
            throw Error(QStringLiteral("The field %1 of %2 cannot be written: its type needs a file beside the "
                                       "table or is not known.")
                            .arg(describe(f), QDir::toNativeSeparators(shownPath())));
    }
}

// Record numbers start at 0, so the current count is the number of the next record, and shapelib
// extends the table when it is written.
int Table::append(const QVariantList& values)
{
    return write(recordCount(), values);
}

int Table::rewrite(int record, const QVariantList& values)
{
    // Without this check a number past the end would reach shapelib as a request to extend the
    // table. The message counts from 1, hence the + 1.
    if (record < 0 || record >= recordCount())
        throw Error(
            QStringLiteral("The file %1 has no record %2.").arg(QDir::toNativeSeparators(shownPath())).arg(record + 1));
    return write(record, values);
}

int Table::write(int record, const QVariantList& values)
{
    if (!handle_)
        throw Error(QStringLiteral("The file %1 is closed.").arg(QDir::toNativeSeparators(shownPath())));
    char* out = buffer_.data();
    // A blank mark means a live record, so rewriting a deleted record brings it back.
    out[0] = ' ';
    int lost = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // If a value does not fit, encodeValue throws before DBFWriteTuple is reached, and the
        // file keeps its old record. The half-filled buffer does no harm, as the next write fills
        // it again.
        lost +=
            encodeValue(f, i < size_t(values.size()) ? values[qsizetype(i)] : QVariant(), codePage_, out + f.offset);
    }
    // Set before the attempt, so that close() still checks for errors and finishes the file if
    // this write fails. shapelib and the stream both buffer, so a refusal may show up only at a
    // later write or at close().
    written_ = true;
    if (!DBFWriteTuple(h(handle_), record, out))
        throw Error(writeFailure());
    return lost;
}

QByteArray Table::readRecord(int record) const
{
    const char* in = handle_ && record >= 0 && record < recordCount()
                         ? static_cast<const char*>(DBFReadTuple(h(handle_), record))
                         : nullptr;
    if (!in)
        throw Error(
            QStringLiteral("The file %1 has no record %2.").arg(QDir::toNativeSeparators(shownPath())).arg(record + 1));
    // Copies the bytes, because DBFReadTuple's pointer leads into shapelib's own record buffer,
    // which the next read reuses.
    return QByteArray(in, recordLength_);
}

QVariantList Table::read(int record) const
{
    const QByteArray in = readRecord(record);
    QVariantList values;
    values.reserve(qsizetype(fields_.size()));
    for (const Field& f : fields_)
        values << decodeValue(f, in.constData() + f.offset, codePage_);
    return values;
}

void Table::appendRecord(const QByteArray& bytes)
{
    if (!handle_)
        throw Error(QStringLiteral("The file %1 is closed.").arg(QDir::toNativeSeparators(shownPath())));
    // The size is the one thing checked. The bytes are not converted, so the source must have the
    // same field layout and code page.
    if (bytes.size() != recordLength_)
        throw Error(QStringLiteral("A record of %1 bytes does not fit the file %2, whose records have %3.")
                        .arg(bytes.size())
                        .arg(QDir::toNativeSeparators(shownPath()))
                        .arg(recordLength_));
    std::memcpy(buffer_.data(), bytes.constData(), size_t(recordLength_));
    written_ = true;
    if (!DBFWriteTuple(h(handle_), recordCount(), buffer_.data()))
        throw Error(writeFailure());
}

bool Table::isDeleted(int record) const
{
    return handle_ && DBFIsRecordDeleted(h(handle_), record);
}

void Table::each(const std::function<void(const QVariantList&)>& fn) const
{
    // The count is taken once, so records that `fn` appends to this table are not visited.
    const int n = recordCount();
    for (int i = 0; i < n; ++i) {
        if (!isDeleted(i))
            fn(read(i));
    }
}

void Table::setModifiedDate(const QDate& date)
{
    if (handle_ && date.isValid()) {
        // The header stores the year counted from 1900, so 2024 is passed as 124.
        DBFSetLastModifiedDate(h(handle_), date.year() - 1900, date.month(), date.day());
        // Written now: a table without new records would keep its old date.
        DBFUpdateHeader(h(handle_));
    }
}

// The reason is fetched while the handle is open and then kept, so the same text can still be
// given after close() has freed the stream.
QString Table::writeFailure()
{
    if (handle_ && writeError_.isEmpty()) {
        const int error = stream(h(handle_)->fp)->error;
        writeError_ =
            error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the system gave no reason.");
    }
    return files::SafeSave::failureText(shownPath(), writeError_);
}

bool Table::close()
{
    // Makes a repeated call harmless, such as the one from ~Output after commit().
    if (!handle_)
        return true;
    // Worked out before the handle goes, since recordCount() gives 0 afterwards. A 97-byte header
    // and 3 records of 19 bytes put the end byte at 154, making the file 155 bytes long.
    const qint64 end = headerLength_ + qint64(recordCount()) * recordLength_;
    if (written_) {
        // The last record and the header go to the disk here, where a
        // refusal can still be read; shapelib's own close drops it.
        DBFUpdateHeader(h(handle_));
        if (stream(h(handle_)->fp)->error != 0)
            writeFailure();
    }
    DBFClose(h(handle_));
    handle_ = nullptr;
    // A table that was only read, or only given a new date, gets no end byte and keeps its length.
    if (!written_)
        return true;
    if (!writeError_.isEmpty())
        return false;
    // The end byte after the last record, and nothing beyond it.
    QFile file(path_);
    // Runs after DBFClose, so shapelib's stream has nothing left to write over it. ExistingOnly
    // keeps a vanished file from being created anew, and the resize cuts off whatever followed the
    // end byte.
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && file.seek(end) && file.write("\x1A", 1) == 1 &&
        file.flush() && file.resize(end + 1))
        return true;
    writeError_ = file.errorString();
    return false;
}

Output::Output(const QString& templatePath, const QString& targetPath) : target_(targetPath)
{
    QByteArray header;
    {
        // Opening the template as a Table runs the header checks on it. The block then closes it
        // before the target is touched.
        const std::unique_ptr<Table> pattern = Table::open(templatePath);
        pattern->checkWritable();
        QFile file(templatePath);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("The file %1 cannot be opened: %2")
                            .arg(QDir::toNativeSeparators(templatePath), file.errorString()),
                        Error::Kind::Unreadable);
        // Taken whole, up to where the records start, so padding and a database link after the
        // descriptors carry over into the new table.
        header = file.read(pattern->headerLength());
        if (header.size() != pattern->headerLength())
            throw Error(QStringLiteral("The file %1 is not a DBF table.").arg(QDir::toNativeSeparators(templatePath)),
                        Error::Kind::Unreadable);
    }
    // The copy starts with the template's header and no records.
    putLE(header.data() + 4, 0, 4);
    // An empty table is its header followed directly by the end byte.
    header.append('\x1A');
    try {
        save_ = std::make_unique<files::SafeSave>(targetPath);
        save_->write(header);
        // The device is closed before Table::open opens the same temporary file under its path.
        save_->closeDevice();
    } catch (const files::Error& e) {
        throw Error(e.text());
    }
    try {
        table_ = Table::open(save_->temporaryPath(), true);
    } catch (const Error&) {
        // The inner error would name the temporary file, which the operator does not know, so it
        // is replaced by one that names the target.
        throw Error(QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(targetPath)));
    }
    table_->shown_ = targetPath;
}

// The table is closed first, so no stream is open on the temporary file when `save_` is destroyed.
Output::~Output()
{
    if (table_)
        table_->close();
}

void Output::commit(const QDate& modified)
{
    // The order matters: the date needs an open table, and the file must be complete and closed
    // before the rename. If closing fails, the throw comes before the rename and the target stays
    // as it was.
    table_->setModifiedDate(modified);
    if (!table_->close())
        throw Error(table_->writeFailure());
    try {
        save_->commit();
    } catch (const files::Error& e) {
        throw Error(e.text());
    }
}

}  // namespace dbf
