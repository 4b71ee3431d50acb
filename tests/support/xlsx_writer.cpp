/*
 * Builds a small .xlsx package from in-memory sheets and also resolves paths in the tests' source
 * folder. The XML of the parts is put together as strings first, and the zip archive is opened
 * only once it is complete. Turning cells into sheet XML also fills two tables, shared strings and
 * number formats, whose positions are the indexes written into the cells. The shared string and
 * style parts are therefore generated after the sheets, in the same table order. Workbook entries,
 * relationships, content types and part names are tied together by one running sheet number.
 */
#include "support/xlsx_writer.h"

#include "platform/excel/workbook.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QStringList>
#include <algorithm>

namespace test {

namespace {

QString esc(const QString& s)
{
    // Double quotes are escaped along with <, > and &, so the result also fits the double-quoted
    // attributes used for sheet names and format codes.
    return s.toHtmlEscaped();
}

QString number(double n)
{
    // Seventeen significant digits let a double be read back to exactly the same value; 0.1 is
    // written as 0.10000000000000001.
    return QString::number(n, 'g', 17);
}

// Adds one complete part to the archive, putting the XML declaration in front, so callers pass
// only the root element.
bool add(QuaZip& zip, const QString& name, const QString& xml)
{
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + xml.toUtf8();
    // A failed write returns -1 and a short one returns a smaller count, so both differ from the
    // size.
    const bool ok = f.write(data) == data.size();
    // Closing finishes the zip entry and can itself fail, so the error code is read only
    // afterwards. The entry must also be closed before the next one is opened.
    f.close();
    return ok && f.getZipError() == 0;
}

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

bool writeXlsx(const QString& path, const std::vector<XlsxSheet>& sheets, bool calculateOnOpening, bool from1904)
{
    // Cell formats: 0 is General, then one for each number format used.
    std::vector<std::pair<int, QString>> formats;
    // Returns the cell's index into cellXfs, adding its format on first use. Id and code are
    // compared together: after (14, "") and (164, "0.0") the indexes are 1 and 2, and another (14,
    // "") gets 1 again.
    auto styleOf = [&formats](const XlsxCell& cell) {
        if (cell.formatId == 0)
            return 0;
        const std::pair<int, QString> f{cell.formatId, cell.formatCode};
        auto at = std::find(formats.begin(), formats.end(), f);
        if (at == formats.end())
            at = formats.insert(formats.end(), f);
        // The added 1 skips the General entry that cellXfs starts with.
        return int(at - formats.begin()) + 1;
    };
    QStringList shared;
    // Returns the zero-based position of a string in the shared table, appending it if new, so
    // equal strings share one entry. Strings are kept unescaped here and escaped when the table is
    // written.
    auto sharedIndex = [&shared](const QString& s) {
        qsizetype i = shared.indexOf(s);
        if (i < 0) {
            shared << s;
            i = shared.size() - 1;
        }
        return static_cast<int>(i);
    };

    QStringList sheetParts;
    // This loop has to finish before the shared string and style parts are built, since it is what
    // fills `shared` and `formats`.
    for (const XlsxSheet& sheet : sheets) {
        QString xml = QStringLiteral("<worksheet xmlns=\"%1\"><sheetData>").arg(kMain);
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            // Later rows keep their numbers because these come from r: with rows 1 and 3 filled
            // and row 2 empty, the file holds r="1" and r="3". A row made only of gaps is still
            // written, without cells.
            if (row.empty())
                continue;
            xml += QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (std::size_t c = 0; c < row.size(); ++c) {
                const XlsxCell& cell = row[c];
                const QString ref = excel::cellName(static_cast<int>(r), static_cast<int>(c));
                switch (cell.kind) {
                    // Nothing is written, but c still advances, so the next cell's reference shows
                    // the skipped column.
                    case XlsxCell::Kind::Gap:
                        break;
                    case XlsxCell::Kind::Shared:
                        xml += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(sharedIndex(cell.text));
                        break;
                    case XlsxCell::Kind::Inline:
                        xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                                   .arg(ref, esc(cell.text));
                        break;
                    case XlsxCell::Kind::Number: {
                        // Style 0 leaves the s attribute out, and a cell without one uses cellXfs
                        // entry 0, General.
                        const int style = styleOf(cell);
                        xml += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
                                   .arg(ref, style ? QStringLiteral(" s=\"%1\"").arg(style) : QString(),
                                        number(cell.number));
                        break;
                    }
                    case XlsxCell::Kind::Boolean:
                        // The comparison gives 1 or 0, the two values written for a boolean cell.
                        xml += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(ref).arg(cell.number != 0);
                        break;
                    case XlsxCell::Kind::Formula:
                        // Passing all strings to one arg call substitutes them in a single pass,
                        // so a % followed by a digit inside the formula is not taken for a
                        // placeholder.
                        xml += QStringLiteral("<c r=\"%1\"><f>%2</f><v>%3</v></c>")
                                   .arg(ref, esc(cell.text), number(cell.number));
                        break;
                    // With t="str" the cached result stands in the cell itself and does not go
                    // through the shared table.
                    case XlsxCell::Kind::FormulaText:
                        xml += QStringLiteral("<c r=\"%1\" t=\"str\"><f>%2</f><v>%3</v></c>")
                                   .arg(ref, esc(cell.text), esc(cell.cachedText));
                        break;
                }
            }
            xml += QStringLiteral("</row>");
        }
        xml += QStringLiteral("</sheetData></worksheet>");
        sheetParts << xml;
    }

    QString sst = QStringLiteral("<sst xmlns=\"%1\" count=\"%2\" uniqueCount=\"%2\">").arg(kMain).arg(shared.size());
    // The order must stay that of `shared`, as cells refer to entries by position. The preserve
    // attribute keeps leading and trailing spaces.
    for (const QString& s : shared)
        sst += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(esc(s));
    sst += QStringLiteral("</sst>");

    // The schema fixes the order of the workbook's children: workbookPr before sheets, calcPr
    // after them.
    QString workbook = QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\">%3<sheets>")
                           .arg(kMain, kRel, from1904 ? QStringLiteral("<workbookPr date1904=\"1\"/>") : QString());
    QString rels =
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QString types = QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    for (qsizetype i = 0; i < sheetParts.size(); ++i) {
        // The second sheet, for example, gets sheetId 2, rId2 and sheet2.xml; the part names used
        // when the archive is filled must follow the same numbering.
        const qsizetype n = i + 1;
        workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                        .arg(esc(sheets[static_cast<std::size_t>(i)].name))
                        .arg(n);
        rels += QStringLiteral(
                    "<Relationship Id=\"rId%1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                    "Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(n);
        types += QStringLiteral(
                     "<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(n);
    }
    // The ids continue after the sheets': with two sheets, shared strings get rId3 and styles
    // rId4.
    const qsizetype sstId = sheetParts.size() + 1;
    rels += QStringLiteral(
                "<Relationship Id=\"rId%1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"sharedStrings.xml\"/>"
                "<Relationship Id=\"rId%2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/></Relationships>")
                .arg(sstId)
                .arg(sstId + 1);
    QString numFmts;
    QString cellXfs = QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    // Entries are appended in the order of `formats`, which keeps the indexes from styleOf valid.
    for (const auto& [id, code] : formats) {
        // A format without a code is a built-in one, so its id in the xf is enough and no numFmt
        // is written.
        if (!code.isEmpty())
            numFmts += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(id).arg(esc(code));
        cellXfs += QStringLiteral(
                       "<xf numFmtId=\"%1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                       "applyNumberFormat=\"1\"/>")
                       .arg(id);
    }
    // A style's own number format, which no cell uses, must not count.
    const QString styles =
        QStringLiteral(
            "<styleSheet xmlns=\"%1\">%2<fonts count=\"1\"><font/></fonts><fills count=\"1\"><fill/></fills>"
            "<borders count=\"1\"><border/></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"%3\">%4</cellXfs></styleSheet>")
            .arg(kMain, numFmts.isEmpty()
                            ? QString()
                            : QStringLiteral("<numFmts count=\"%1\">%2</numFmts>").arg(formats.size()).arg(numFmts))
            .arg(formats.size() + 1)
            .arg(cellXfs);
    workbook += QStringLiteral("</sheets>");
    if (calculateOnOpening)
        workbook += QStringLiteral("<calcPr fullCalcOnLoad=\"1\"/>");
    workbook += QStringLiteral("</workbook>");
    types += QStringLiteral("</Types>");
    // The package's entry point, which leads a reader to the workbook part.
    const QString rootRels = QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>");

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // The && chain stops at the first part that fails, and the sheet loop then does not run.
    bool ok = add(zip, "[Content_Types].xml", types) && add(zip, "_rels/.rels", rootRels) &&
              add(zip, "xl/workbook.xml", workbook) && add(zip, "xl/_rels/workbook.xml.rels", rels) &&
              add(zip, "xl/sharedStrings.xml", sst) && add(zip, "xl/styles.xml", styles);
    for (qsizetype i = 0; ok && i < sheetParts.size(); ++i)
        ok = add(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetParts.at(i));
    // Closing writes the archive's central directory, so the zip error is checked after it. It is
    // also reached when a part failed.
    zip.close();
    return ok && zip.getZipError() == 0;
}

QString sourceFile(const QString& relativePath)
{
    // QStringLiteral needs the macro to expand to a string literal. The path is only joined, with
    // no check that the file exists.
    return QStringLiteral(PAYROLL_TESTS_SOURCE_DIR) + u'/' + relativePath;
}

}  // namespace test
