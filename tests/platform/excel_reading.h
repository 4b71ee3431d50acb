#pragma once
// What the workbook reader's tests share: a sheet told row by row, a
// workbook made of parts written by hand, and the memory a read takes.
#include "platform/excel/workbook.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <sys/resource.h>
#include <QFile>
#include <QIODevice>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace test {

// Each record as "row: kind text | kind text ...".
inline QStringList describe(const excel::Sheet& sheet)
{
    using excel::Cell;
    QStringList lines = {sheet.columns.join(u'|')};
    for (const excel::Record& r : sheet.records) {
        QStringList cells;
        for (int col = 0; col < r.width(); ++col) {
            const Cell& c = sheet.cell(r, col);
            const char* kind = c.kind == Cell::Kind::Number    ? "n"
                               : c.kind == Cell::Kind::Text    ? "t"
                               : c.kind == Cell::Kind::Boolean ? "b"
                               : c.kind == Cell::Kind::Error   ? "e"
                                                               : "-";
            cells << QString::fromLatin1(kind) + u' ' + c.toText();
        }
        lines << QString::number(r.sheetRow) + u':' + cells.join(u'|');
    }
    return lines;
}

// A workbook of one sheet "Data" whose sheet part `writeSheet` writes, in as
// many pieces as it likes, with `shared` as its shared texts (or the part
// `sharedXml` as given): the hostile shapes a real writer never makes, and
// sheets too large to hold whole.
inline bool rawXlsx(const QString& path, const std::function<bool(QIODevice&)>& writeSheet,
                    const QStringList& shared = {}, const QByteArray& sharedXml = {})
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    auto add = [&](const char* name, const std::function<bool(QIODevice&)>& write) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))))
            return false;
        const bool ok = write(f);
        f.close();
        return ok && f.getZipError() == 0;
    };
    auto bytes = [](const QByteArray& data) {
        return [data](QIODevice& out) { return out.write(data) == data.size(); };
    };
    QByteArray sst = "<sst>";
    for (const QString& t : shared)
        sst += "<si><t>" + t.toHtmlEscaped().toUtf8() + "</t></si>";
    sst += "</sst>";
    if (!sharedXml.isEmpty())
        sst = sharedXml;
    const bool ok =
        add("xl/_rels/workbook.xml.rels",
            bytes("<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>")) &&
        add("xl/workbook.xml",
            bytes("<workbook xmlns:r=\"r\"><sheets><sheet name=\"Data\" r:id=\"rId1\"/></sheets></workbook>")) &&
        add("xl/sharedStrings.xml", bytes(sst)) && add("xl/worksheets/sheet1.xml", writeSheet);
    zip.close();
    return ok && zip.getZipError() == 0;
}

// The same, its sheet part `sheetXml` as given.
inline bool rawXlsx(const QString& path, const QByteArray& sheetXml, const QStringList& shared = {},
                    const QByteArray& sharedXml = {})
{
    return rawXlsx(
        path, [&](QIODevice& out) { return out.write(sheetXml) == sheetXml.size(); }, shared, sharedXml);
}

// What a read of the sheet `sheet` of `path` is refused with; "read" where
// it is not.
inline QString refusal(const QString& path, const QString& sheet = QStringLiteral("Pay_Master"))
{
    try {
        excel::readSheet(path, sheet);
        return QStringLiteral("read");
    } catch (const excel::Error& e) {
        return e.text();
    }
}

// A sheet of kMaxCells numbers in rows of 256 (A to IV), the cell in row r,
// column c (both from 0) holding r * 1000 + c, reads as it was written:
// 7,812 rows of 256 and 128 in the last, the first row naming the columns.
inline void expectTheMostCells(const excel::Sheet& sheet)
{
    ASSERT_EQ(sheet.columns.size(), 256);
    EXPECT_EQ(sheet.columns.last(), "255");
    ASSERT_EQ(sheet.records.size(), 7812u);
    const excel::Record& last = sheet.records.back();
    EXPECT_EQ(last.sheetRow, 7813);
    EXPECT_EQ(last.width(), 128);
    EXPECT_EQ(sheet.cell(last, 127).toText(), "7812127");
}

// The most memory this process has held since it was last asked, above
// what it held then: the system keeps the peak of what it has resident,
// which the process may set back to what it holds now. Memory an earlier
// test freed goes back to the system first: kept by the allocator, it would
// be room a read takes without growing what the process holds.
class PeakMemory {
public:
    PeakMemory()
    {
        ::malloc_trim(0);
        QFile reset("/proc/self/clear_refs");
        available_ = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        from_ = status("VmRSS:");
    }
    bool available() const { return available_ && from_ > 0; }
    qint64 growth() const { return status("VmHWM:") - from_; }

private:
    // A figure of /proc/self/status, in bytes.
    static qint64 status(const char* name)
    {
        QFile f("/proc/self/status");
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (QByteArray line; !(line = f.readLine()).isEmpty();)
            if (line.startsWith(name))
                return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
        return -1;
    }
    bool available_ = false;
    qint64 from_ = 0;
};

// The sheet Pay_Master of the book at `path` (`size` bytes) reads as `rows`,
// its peak memory within three times the file, with room for the
// allocator's own pages.
inline void expectReadWithinAFewTimes(const QString& path, qint64 size, const QStringList& rows)
{
    const PeakMemory peak;
    if (!peak.available())
        GTEST_SKIP() << "this system does not give a process its peak memory";
    try {
        EXPECT_EQ(describe(excel::readSheet(path, "Pay_Master")), rows);
    } catch (const excel::Error& e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    EXPECT_LT(peak.growth(), 3 * size + 256 * 1024) << peak.growth() / 1024 << " KB";
}

// Reads the sheet Pay_Master of `path` with this process's address space
// capped `room` bytes above what it holds, writes on stderr how the read
// ended ("read: " and the sheet's lines as describe() gives them, or the
// refusal) and ends the process. For a death test: its process of its own,
// started afresh, holds no memory an earlier test freed and the allocator
// kept, which would be room the cap does not count.
[[noreturn]] inline void readWithinAddressSpace(const QString& path, qint64 room)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        std::_Exit(2);
    qint64 held = 0;
    for (QByteArray line; !(line = status.readLine()).isEmpty();)
        if (line.startsWith("VmSize:"))
            held = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    rlimit capped{};
    ::getrlimit(RLIMIT_AS, &capped);
    capped.rlim_cur = rlim_t(held + room);
    if (held == 0 || ::setrlimit(RLIMIT_AS, &capped) != 0)
        std::_Exit(2);
    std::string ended;
    try {
        ended = "read: " + describe(excel::readSheet(path, "Pay_Master")).join(" / ").toStdString();
    } catch (const excel::Error& e) {
        ended = e.text().toStdString();
    } catch (const std::bad_alloc&) {
        ended = "std::bad_alloc";
    }
    std::fprintf(stderr, "%s\n", ended.c_str());
    std::_Exit(0);
}

}  // namespace test
