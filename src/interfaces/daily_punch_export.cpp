/*
 * Turns the period's attendance rows into a DBF file, one record for each row whose paycode the
 * layout can hold. The run first proves that the template can take the six values, then opens the
 * output, builds the query and streams its rows, so each row is split, converted and appended
 * before the next is read. A paycode that does not fit is noted in the result and skipped, while
 * an unreadable day or time ends the run. The earlier report is replaced only by the commit at the
 * end, which a run without records does not reach.
 */
#include "interfaces/daily_punch_export.h"

#include "platform/db/connection.h"
#include "platform/dbf/table.h"
#include "shell/login_filters.h"

#include <QDir>
#include <QRegularExpression>

namespace interfaces {

namespace {

// The layout: what each of the template's first six fields takes.
struct Position {
    dbf::ValueKind kind;
    const char* what;
};
// The order is the contract: entry i describes both the template field at position i and what
// exportDailyPunches puts into values[i], so the three change together. The text of an entry ends
// the "cannot hold" message.
constexpr Position kLayout[] = {
    {dbf::ValueKind::Number, "the paycode's number"}, {dbf::ValueKind::Number, "the in-time"},
    {dbf::ValueKind::Number, "the out-time"},         {dbf::ValueKind::Date, "the day"},
    {dbf::ValueKind::Text, "the paycode's prefix"},   {dbf::ValueKind::Text, "the employee's name"},
};
constexpr int kPositions = 6;

void checkLayout(const dbf::Table& table)
{
    const auto& fields = table.fields();
    // The count comes first because the loop below, and later the prefix width, index the fields
    // without a check. Further fields after the sixth are accepted.
    if (int(fields.size()) < kPositions)
        throw TemplateRefused(QStringLiteral("The template %1 has %2 fields; the export writes %3. Nothing was "
                                             "written.")
                                  .arg(kPunchTemplate)
                                  .arg(fields.size())
                                  .arg(kPositions));
    for (int i = 0; i < kPositions; ++i) {
        if (!dbf::accepts(fields[size_t(i)], kLayout[i].kind))
            throw TemplateRefused(QStringLiteral("The field %1 (type %2) of the template %3 cannot hold %4. Nothing "
                                                 "was written.")
                                      .arg(fields[size_t(i)].name, QString(QChar(fields[size_t(i)].type)),
                                           kPunchTemplate, QString::fromLatin1(kLayout[i].what)));
    }
}

// Reads `count` digits from `at` as a whole number, or gives -1 at the first character that is no
// digit: "007" gives 7, "0A7" gives -1. The caller keeps at + count within the text.
int digitsAt(const QString& s, int at, int count)
{
    int n = 0;
    for (int i = at; i < at + count; ++i) {
        const int d = s.at(i).digitValue();
        if (d < 0)
            return -1;
        n = n * 10 + d;
    }
    return n;
}

// The day and the time of a register value as the driver hands them: a date
// or date-time, or their ISO text, read whole by the database layer's one
// reader (a text it cannot read whole is no time at all).
QDate dayOf(const QVariant& v)
{
    return db::toDayTime(v).day;
}

QTime timeOf(const QVariant& v)
{
    // A bare time has no day part, so it is taken as it is; other values go through the same
    // reader as dayOf.
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    return db::toDayTime(v).time;
}

}  // namespace

std::optional<QDate> readBoxDate(const QString& text)
{
    // Fixes the digit counts, so "1/2/2024" is refused here instead of being left to the date
    // parser.
    static const QRegularExpression shape(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The shape alone would let 31/02/2024 through; the calendar check turns it into no date.
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

SpanCheck checkSpan(const QDate& from, const QDate& to)
{
    if (from > to)
        return SpanCheck::ToBeforeFrom;
    if (from.year() != to.year())
        return SpanCheck::MoreThanAMonth;
    // From 20 January, 19 February is accepted and 20 February is refused, because the to-day must
    // stay below the from-day once the month changes. Within one month the days need no further
    // test.
    if (from.month() != to.month() && (to.month() - from.month() > 2 || to.day() >= from.day()))
        return SpanCheck::MoreThanAMonth;
    return SpanCheck::Ok;
}

// Seconds are dropped and the fraction is minutes, not hundredths of an hour: 17:05:59 gives 1705
// / 100 = 17.05.
double hoursMinutes(const QTime& time)
{
    // The hour's and the minute's digits either side of the point; dividing
    // the whole number gives the same double as reading "09.35".
    return (time.hour() * 100 + time.minute()) / 100.0;
}

std::optional<PaycodeParts> splitPaycode(const QString& paycode)
{
    const QString code = paycode.trimmed();
    if (code.size() != 6 && code.size() != 8)
        return std::nullopt;
    // Both accepted lengths are even, so the halves are equal: "EMP007" gives "EMP" and 7,
    // "ABCD0123" gives "ABCD" and 123. Leading zeros of the number are lost.
    const int half = int(code.size()) / 2;
    const int last = digitsAt(code, half, half);
    if (last < 0)
        return std::nullopt;
    return PaycodeParts{code.left(half), double(last)};
}

db::Fragment dailyPunchQuery(const QDate& from, const QDate& to, const db::Fragment& selection)
{
    db::Fragment where = db::Fragment::eq(QStringLiteral("tblEmployee.ACTIVE"), QStringLiteral("Y")) &&
                         db::Fragment{QStringLiteral("tblTimeRegister.IN1 IS NOT NULL"), {}} &&
                         db::Fragment::inDays(QStringLiteral("tblTimeRegister.DATEOFFICE"), from, to);
    // An empty selection is left out, since joining it would put a condition without text into the
    // WHERE clause.
    if (!selection.sql.trimmed().isEmpty())
        where = where && selection;
    // The employees the login reaches: its companies, its departments and a
    // user's own paycode.
    where = where && shell::loginEmployeeColumns();
    // exportDailyPunches reads these columns by position, 0 for the name to 4 for OUT2, so a
    // change of order here must be made there too. OUT2 is not filtered and may be null.
    return {QStringLiteral("SELECT tblEmployee.EMPNAME, tblTimeRegister.PAYCODE, tblTimeRegister.DATEOFFICE, "
                           "tblTimeRegister.IN1, tblTimeRegister.OUT2 FROM tblTimeRegister INNER JOIN tblEmployee "
                           "ON tblTimeRegister.PAYCODE = tblEmployee.PAYCODE WHERE ") +
                where.sql + QStringLiteral(" ORDER BY tblTimeRegister.PAYCODE, tblTimeRegister.DATEOFFICE"),
            where.params};
}

PunchExportResult exportDailyPunches(db::Connection& connection, const QString& folder, const QDate& from,
                                     const QDate& to, db::Fragment& selection, const QDate& today)
{
    const QString pattern = dbf::findFile(folder, kPunchTemplate);
    if (pattern.isEmpty())
        throw TemplateMissing();
    QString target = dbf::findFile(folder, kPunchReport);
    if (target.isEmpty())
        target = QDir(folder).filePath(kPunchReport);
    {
        // This first look at the template lives in its own block, so its table is closed before
        // the output opens the same file. It also turns file errors into TemplateRefused, which
        // the later steps do not do.
        std::unique_ptr<dbf::Table> layout;
        try {
            layout = dbf::Table::open(pattern);
            layout->checkWritable();
        } catch (const dbf::Error& e) {
            throw TemplateRefused(e.text());
        }
        checkLayout(*layout);
    }
    // From here a file error is the run's failure.
    dbf::Output out(pattern, target);
    dbf::Table& table = out.table();
    const int prefixWidth = table.fields()[4].width;

    const db::Fragment query = dailyPunchQuery(from, to, selection);
    // Emptied once the query holds its own text and parameters, so even a run that fails while
    // reading uses the selection up. A template that is missing or refused leaves it in place.
    selection = db::Fragment{};

    PunchExportResult result;
    QVariantList values(kPositions);
    connection.each(query.sql, query.params, [&](const db::RowView& row) {
        ++result.rows;
        const QString paycode = row.text(1).trimmed();
        const std::optional<PaycodeParts> parts = splitPaycode(paycode);
        // Covers a paycode that does not split and a prefix too wide for the template, such as the
        // four characters of "ABCD0123" in a field three wide. The row still counts in `rows`, not
        // in `written`.
        if (!parts || parts->first.size() > prefixWidth) {
            result.notWritten << paycode;
            return;
        }
        values[0] = parts->last;
        const QTime in = timeOf(row.value(3));
        const QDate day = dayOf(row.value(2));
        // A day without an out-time is exported with 0.0; only a value that is present but
        // unreadable stops the run below.
        const QTime out = row.isNull(4) ? QTime(0, 0) : timeOf(row.value(4));
        if (!in.isValid() || !day.isValid() || !out.isValid())
            throw dbf::Error(QStringLiteral("The day %1 of %2 cannot be read.").arg(row.text(2), paycode));
        values[1] = hoursMinutes(in);
        values[2] = hoursMinutes(out);
        values[3] = day;
        values[4] = parts->first;
        values[5] = row.text(0).trimmed();
        // A shortened name does not hold the record back: it is written, counted and reported.
        if (table.append(values) > 0)
            result.namesCut << paycode;
        ++result.written;
    });
    result.notWritten.removeDuplicates();
    result.namesCut.removeDuplicates();
    // Without a record the earlier file stays: the run wrote nothing.
    if (result.written == 0)
        return result;
    out.commit(today);
    return result;
}

}  // namespace interfaces
