/*
 * Turns the tblPAYOUT summary into a DBF file, filling the fields by position. exportMachine
 * checks the template before it touches the database, counts the rows, then streams them into an
 * output built from the template and commits it at the end. An empty summary, or one whose rows
 * are all skipped, never reaches the commit.
 */
#include "interfaces/machine_export.h"

#include "interfaces/payout_schema.h"
#include "platform/db/same_session.h"
#include "platform/db/statement.h"
#include "platform/dbf/table.h"

#include <QDir>

namespace interfaces {

namespace {

constexpr int kFields = 18;

bool textPosition(int i)
{
    // Counted from 0: the period, the card number and the paycode are text, the other fifteen are
    // numbers. This has to agree with what exportMachine puts into `values`.
    return i == 0 || i == 1 || i == kFields - 1;
}

void checkLayout(const dbf::Table& table)
{
    const auto& fields = table.fields();
    if (int(fields.size()) < kFields)
        throw MachineTemplateRefused(
            QStringLiteral("The template %1 has %2 fields; the export writes %3. Nothing was written.")
                .arg(kMachineTemplate)
                .arg(fields.size())
                .arg(kFields));
    for (int i = 0; i < kFields; ++i) {
        const dbf::Field& f = fields[size_t(i)];
        const dbf::ValueKind kind = textPosition(i) ? dbf::ValueKind::Text : dbf::ValueKind::Number;
        if (!dbf::accepts(f, kind))
            throw MachineTemplateRefused(
                QStringLiteral("The field %1 (type %2) of the template %3 cannot hold %4. Nothing was written.")
                    .arg(f.name, QString(QChar(f.type)), kMachineTemplate,
                         kind == dbf::ValueKind::Text ? QStringLiteral("text") : QStringLiteral("a number")));
    }
}

}  // namespace

QString eightDigits(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return c;
    // QChar::isDigit also accepts the digits of other scripts, hence the limit to ASCII.
    for (const QChar ch : c)
        if (!ch.isDigit() || ch.unicode() > 127)
            return c;
    // "1234" becomes "00001234"; "A12" and "123456789" come back as they are, and the caller
    // compares their length with the field's width.
    return c.size() >= 8 ? c : c.rightJustified(8, QLatin1Char('0'));
}

MachineExportResult exportMachine(db::Connection& conn, const QString& folder, bool includeWeeklyOff,
                                  const QDate& today, const MachineProgress& progress)
{
    const QString pattern = dbf::findFile(folder, kMachineTemplate);
    const QString missing =
        QStringLiteral("The template %1 is not in the program folder; nothing was written.").arg(kMachineTemplate);
    if (pattern.isEmpty())
        throw MachineTemplateRefused(missing);
    {
        // Lives only in this block, so the template is released before dbf::Output takes it up
        // below.
        std::unique_ptr<dbf::Table> layout;
        try {
            layout = dbf::Table::open(pattern);
            layout->checkWritable();
        } catch (const dbf::Error& e) {
            // Turned into the template's own exception, so the caller can tell it from a
            // dbf::Error raised while records are written.
            throw MachineTemplateRefused(e.text());
        }
        checkLayout(*layout);
    }

    // The summary is this session's until its file is written.
    const db::SameSession sameSession(conn);
    useSessionPayout(conn);
    MachineExportResult result;
    result.rows = int(db::toNumber(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPAYOUT"))));
    if (result.rows == 0)
        return result;  // the earlier file stays

    QString target = dbf::findFile(folder, kMachineFile);
    if (target.isEmpty())
        target = QDir(folder).filePath(kMachineFile);
    dbf::Output out(pattern, target);
    dbf::Table& table = out.table();
    const int cardWidth = table.fields()[1].width;
    const int codeWidth = table.fields()[kFields - 1].width;

    QString sql = QStringLiteral(
        "SELECT todate, presentcardno, paycode, monthdays, holiday_value, wo_value, "
        "absentvalue, presentvalue, otduration");
    // The row is read by index below: 0 to 8 are the columns named above and leave1 to leave10
    // follow at 9 to 18, so a column added in between would shift them all.
    for (int i = 1; i <= 10; ++i)
        sql += QStringLiteral(", leave%1").arg(i);
    sql += QStringLiteral(" FROM tblPAYOUT ORDER BY paycode");
    // One list serves every row, so each position is assigned each time; one left out would carry
    // the previous employee's figure.
    QVariantList values(kFields);
    int done = 0;
    conn.each(sql, {}, [&](const db::RowView& row) {
        // Counted before a row can be skipped, so the progress still reaches the total.
        ++done;
        if (progress)
            progress(done, result.rows);
        const QString paycode = row.text(2).trimmed();
        const QDate to = row.date(0);
        const QString card = eightDigits(row.text(1));
        const QString code = eightDigits(paycode);
        // A code too long is not cut to fit, since a shortened one could match another employee's.
        if (!to.isValid() || card.size() > cardWidth || code.size() > codeWidth) {
            result.skipped << paycode;
            return;
        }
        auto n = [&](int i) { return row.number(i); };  // nulls count 0
        double leaves = 0;
        for (int i = 0; i < 10; ++i)
            leaves += n(9 + i);
        // With 2 holidays, 4 weekly offs, 20 days present and 1 of leave, this gives 6 holidays
        // and 27 paid days when weekly offs are included, and 2 and 23 when not.
        const double holidays = n(4) + (includeWeeklyOff ? n(5) : 0.0);
        const double paid = n(7) + (includeWeeklyOff ? n(5) : 0.0) + n(4) + leaves;
        // Taken from the row's own period end, not from `today`: 31/03/2024 gives "202403".
        values[0] =
            QStringLiteral("%1%2").arg(to.year(), 4, 10, QLatin1Char('0')).arg(to.month(), 2, 10, QLatin1Char('0'));
        values[1] = card;
        values[2] = n(3);
        values[3] = holidays;
        values[4] = n(9 + 2);  // leave3
        values[5] = n(9 + 3);  // leave4
        values[6] = n(9 + 0);  // leave1
        values[7] = n(9 + 1);  // leave2
        values[8] = n(6);      // absent
        values[9] = n(9 + 6);  // leave7: on duty
        values[10] = 0.0;
        values[11] = 0.0;
        values[12] = n(7);  // present
        values[13] = paid;
        values[14] = n(8);  // overtime
        values[15] = 0.0;
        values[16] = 0.0;
        values[17] = code;
        table.append(values);
        ++result.written;
    });
    // Without a record the earlier file stays: the run wrote nothing.
    if (result.written > 0)
        out.commit(today);
    return result;
}

}  // namespace interfaces
