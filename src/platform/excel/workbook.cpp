#include "platform/excel/workbook.h"

#include "platform/excel/xls_book.h"
#include "platform/excel/xlsx_book.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <map>

namespace excel {

int Sheet::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Cell& Sheet::cell(const Record& record, int column) const
{
    static const Cell empty;
    const auto it = std::lower_bound(record.cells.begin(), record.cells.end(), column,
                                     [](const std::pair<int, Cell>& c, int col) { return c.first < col; });
    return it != record.cells.end() && it->first == column ? it->second : empty;
}

namespace {

// The sheet `name` of the cells a workbook gives, by (row, column): each
// cell is moved into its record as the map is read, so the sheet and the map
// never both hold them all.
Sheet toSheet(const QString& name, std::map<CellAt, Cell> cells)
{
    Sheet sheet;
    sheet.name = name;
    bool header = true;
    while (!cells.empty()) {
        // The cells of one row.
        const int row = cells.begin()->first.first;
        const auto end = cells.lower_bound({row + 1, 0});
        bool any = false;
        for (auto it = cells.begin(); it != end; ++it)
            any = any || !it->second.isEmpty();
        if (any && header) {
            // The first row that holds anything names the columns.
            const int width = std::prev(end)->first.second + 1;
            for (int c = 0; c < width; ++c) {
                const auto it = cells.find({row, c});
                sheet.columns << (it == cells.end() ? QString() : it->second.toText());
            }
            header = false;
        } else if (any) {
            Record r;
            r.sheetRow = row + 1;
            r.cells.reserve(std::size_t(std::distance(cells.begin(), end)));
            for (auto it = cells.begin(); it != end; ++it)
                if (!it->second.isEmpty())
                    r.cells.emplace_back(it->first.second, std::move(it->second));
            sheet.records.push_back(std::move(r));
        }
        cells.erase(cells.begin(), end);
    }
    return sheet;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

[[noreturn]] void noSheet(const QString& path, const QString& sheetName)
{
    throw Error(QStringLiteral("The workbook %1 has no sheet named %2.").arg(fileName(path), sheetName));
}

int findName(const QStringList& names, const QString& wanted)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

enum class Format { Xlsx, Xls };

Format formatOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        unreadable(path, f.errorString() + u'.');
    const QByteArray head = f.read(8);
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return Format::Xlsx;
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0")))
        return Format::Xls;
    unreadable(path, QStringLiteral("it is not an Excel workbook."));
}

// Every bound on what a workbook may cost is the reader's; should the
// system still give less memory than a sound workbook needs, that is said
// as the reader says every other refusal.
template <typename Read>
auto withinMemory(const QString& path, Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        unreadable(path, QStringLiteral("there is not enough memory to read it."));
    }
}

}  // namespace

QStringList sheetNames(const QString& path)
{
    return withinMemory(path, [&] {
        if (formatOf(path) == Format::Xlsx)
            return xlsx::Book(path).names();
        return biff::Book(biff::workbookStream(path), path).names();
    });
}

Sheet readSheet(const QString& path, const QString& sheetName)
{
    // The sheet of a book of either format, found without regard to case.
    auto read = [&](auto&& book) {
        const int index = findName(book.names(), sheetName);
        if (index < 0)
            noSheet(path, sheetName);
        return toSheet(book.names().at(index), book.cells(index));
    };
    return withinMemory(path, [&] {
        if (formatOf(path) == Format::Xlsx)
            return read(xlsx::Book(path));
        return read(biff::Book(biff::workbookStream(path), path));
    });
}

}  // namespace excel
