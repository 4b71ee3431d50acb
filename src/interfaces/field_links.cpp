/*
 * Links columns of the summary, or formulas over them, to fields of a DBF file, keeps those links
 * in the database and carries the summary through them into the file. Saving checks each plain
 * link's type and width against the file and replaces the stored set; the transfer reads that set
 * back, checks it again and resolves every name to a position before it reads a summary row. The
 * transfer works on the file's records in memory, adding one per row and updating those with the
 * same key. Only when all rows are through are the text file and then the link file written, so a
 * refusal on the way leaves both as they were.
 */
#include "interfaces/field_links.h"

#include "interfaces/payout_schema.h"
#include "platform/db/same_session.h"
#include "platform/db/statement.h"
#include "platform/files/safe_save.h"
#include "shell/helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace interfaces {

namespace {

// These characters cut a formula wherever they stand. The separator of a link item contains "-" as
// well, so an item must go through parseLinkItem before its source is tested.
const QString kOperators = QStringLiteral("+-*/");

// The form in which keys are compared: trailing blanks, which pad a character field, are dropped
// and case is ignored, so "ab12  " and "AB12" meet. Leading blanks in a record's key still count.
QString keyOf(const QVariant& v)
{
    QString s = v.toString();
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    s.truncate(end);
    return s.toUpper();
}

// Only the last extension is replaced: "my.links.dbf" becomes "MY.LINKS.DBF". saveLinks stores
// this form and storedLinks compares with it.
QString linkFileName(const QString& path)
{
    return QFileInfo(path).completeBaseName().toUpper() + QStringLiteral(".DBF");
}

// The value a new record of the link file starts with in `field`.
QVariant defaultOf(const dbf::Field& field)
{
    switch (field.type) {
        case 'C':
            return QString();
        case 'D':
        case 'T':
            return QDate(2000, 1, 1);
        case 'L':
            return false;
        case 'N':
        case 'F':
        case 'B':
        case 'I':
        case 'Y':
            return 0.0;
        // Other types get a null value, and what that looks like in the record is left to the
        // encoder.
        default:
            return {};
    }
}

// A field's value as OUTPUT.TXT carries it, appended to `out`.
void appendOutput(QByteArray& out, const dbf::Field& field, const QVariant& v)
{
    switch (field.type) {
        case 'C':
            // Pads with blanks and cuts to the field's width, so the column has the same number of
            // characters on each line.
            out += v.toString().leftJustified(field.width, QLatin1Char(' '), true).toLatin1();
            return;
        case 'D':
        case 'T': {
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            // An empty date adds no characters; the delimiter that transferLinks puts after each
            // field still marks its place.
            if (d.isValid())
                out += d.toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
            return;
        }
        case 'L':
            out += v.isNull() ? "?" : (v.toBool() ? "T" : "F");
            return;
        case '0':
            return;
        default:
            break;
    }
    // "00.00": at least two digits before the point, two after, rounded by
    // the program's rule. Most values already have two places or fewer; they
    // are written from their whole hundredths without the rounding's text
    // work, which would cost more than the rest of the file.
    const double raw = v.toDouble();
    // For 7.5 this is 750 with no remainder, so the value skips the rounding and prints as
    // "07.50". For 2.345 the product lies about half a unit from a whole number and RoundOnServer
    // decides. The tolerance grows with the value, because the error of the multiplication does
    // too.
    const double hundredths = std::round(raw * 100.0);
    double n = raw;
    if (std::fabs(raw * 100.0 - hundredths) > 1e-7 * std::max(1.0, std::fabs(hundredths)) ||
        std::fabs(hundredths) > 1e15)
        n = shell::RoundOnServer(raw, 2);
    const long long cents = std::llround(std::fabs(n) * 100.0);
    char text[64];
    // The sign is written apart from the digits, since cents is made from the absolute value:
    // -3.25 gives 325 and "-03.25". A negative value that rounds to zero prints without a sign, as
    // "00.00".
    const int size =
        std::snprintf(text, sizeof text, "%s%02lld.%02lld", n < 0 && cents > 0 ? "-" : "", cents / 100, cents % 100);
    out.append(text, size);
}

}  // namespace

QString FieldType(db::Type type)
{
    switch (type) {
        case db::Type::Text:
            return QStringLiteral("adChar");
        case db::Type::Integer:
        case db::Type::BigInt:
        case db::Type::Decimal:
        case db::Type::Real:
            return QStringLiteral("adNumber");
        case db::Type::Date:
        case db::Type::DateTime:
            return QStringLiteral("adDBTimeStamp");
        case db::Type::Blob:
            break;
    }
    return QString();
}

QString FieldType(const dbf::Field& field)
{
    switch (field.type) {
        case 'C':
            return QStringLiteral("adChar");
        case 'N':
        case 'F':
        case 'B':
            return QStringLiteral("adNumber");
        case 'D':
        case 'T':
            return QStringLiteral("adDBTimeStamp");
        // Types 'I' and 'Y' end here as well, so a number column linked to such a field counts as
        // a mismatch in saveLinks and is asked about.
        default:
            return QString();
    }
}

QString linkItem(const Link& link)
{
    return link.source + kLinkSeparator + link.dest;
}

Link parseLinkItem(const QString& item)
{
    // In "HOURS<--->HRS" the "<" is at 5 and the ">" at 9, which gives "HOURS" and "HRS". Without
    // a "<" the whole item is the source; without a ">" the destination is empty.
    const qsizetype lt = item.indexOf(QLatin1Char('<'));
    const qsizetype gt = item.indexOf(QLatin1Char('>'));
    return {lt < 0 ? item : item.left(lt), gt < 0 ? QString() : item.mid(gt + 1)};
}

bool isFormula(const QString& source)
{
    for (const QChar c : kOperators)
        if (source.contains(c))
            return true;
    return false;
}

bool isKeySource(const QString& source)
{
    const QString s = source.trimmed().toUpper();
    return s == QLatin1String("PAYCODE") || s == QLatin1String("EMPCD");
}

std::vector<FormulaStep> formulaSteps(const QString& source)
{
    // An operator belongs to the piece after it, so it is held until that piece ends: "A+B*C"
    // gives (+,A), (+,B), (*,C). The last piece is pushed after the loop, so there is at least one
    // step even for an empty source, and callers may take front(). A leading or doubled operator
    // leaves an empty column name.
    std::vector<FormulaStep> steps;
    QChar op = QLatin1Char('+');
    QString piece;
    for (const QChar c : source) {
        if (kOperators.contains(c)) {
            steps.push_back({op, piece});
            op = c;
            piece.clear();
        } else {
            piece += c;
        }
    }
    steps.push_back({op, piece});
    return steps;
}

QString checkNewLink(const QString& source, const QString& dest)
{
    if (dest.trimmed().isEmpty())
        return QStringLiteral("Pick a field of the file for this link.");
    // A plain column is a formula of one step, so one loop serves both. Blanks around a name are
    // refused as well: "A + B" fails on "A ", because the pieces are looked up as they are cut.
    for (const FormulaStep& step : formulaSteps(source))
        if (!payoutColumn(step.column) || step.column.trimmed() != step.column || step.column.isEmpty())
            return QStringLiteral("%1 is not a column of the summary.").arg(step.column);
    return QString();
}

std::vector<Link> storedLinks(db::Connection& conn, const QString& linkFile)
{
    std::vector<Link> links;
    const auto rows =
        conn.query(QStringLiteral("SELECT payout_fld, user_fld, file_name FROM tbllink ORDER BY link_no"));
    // The first row speaks for all of them: saveLinks clears the whole table and writes the same
    // file name on each row, so the table holds the links of one file at a time.
    if (rows.empty() ||
        rows.front().text(QStringLiteral("file_name")).trimmed().compare(linkFile.trimmed(), Qt::CaseInsensitive) != 0)
        return links;
    for (const db::Row& row : rows)
        links.push_back(
            {row.text(QStringLiteral("payout_fld")).trimmed(), row.text(QStringLiteral("user_fld")).trimmed()});
    return links;
}

SaveOutcome saveLinks(db::Connection& conn, const QStringList& items, const QString& file, const AskFn& ask)
{
    if (items.size() > kMaxLinks)
        return SaveOutcome::TooMany;
    // Opened before the transaction begins, so a file that cannot be read throws while the stored
    // links are still untouched.
    const auto table = dbf::Table::open(file);
    const QString name = linkFileName(file);
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM tbllink"));
    int stored = 0;
    for (const QString& item : items) {
        const Link link = parseLinkItem(item);
        bool store = true;
        // Formulas and the key link are stored without a question; type and width are compared
        // only for a plain column.
        if (!isFormula(link.source) && !isKeySource(link.source)) {
            const db::Column* source = payoutColumn(link.source);
            const int at = table->fieldIndex(link.dest.trimmed());
            const dbf::Field* dest = at < 0 ? nullptr : &table->fields()[size_t(at)];
            const QString sourceType = source ? FieldType(source->type) : QString();
            const QString destType = dest ? FieldType(*dest) : QString();
            const QString destName = link.dest.trimmed().toUpper();
            if (sourceType != destType) {
                if (!ask(QStringLiteral("Data type does not match for Source and Target of field ") + destName +
                         QStringLiteral(" Continue ?"))) {
                    // The commit keeps the deletion and the links stored so far. The item asked
                    // about and those after it are not stored, and the earlier set is gone.
                    tx.commit();
                    return SaveOutcome::StoppedByNo;
                }
                store = false;
            } else if (destType == QLatin1String("adChar") && source && dest && dest->width < source->size) {
                // Reached only when the types agree. Width matters for text alone, and a
                // destination as wide as the source or wider passes without a question.
                if (!ask(QStringLiteral("Field width of the Destination field ") + destName +
                         QStringLiteral(" is smaller than the Source. Continue ?"))) {
                    tx.commit();
                    return SaveOutcome::StoppedByNo;
                }
                store = false;
            }
        }
        // The number rises only for links that are stored, so link_no has no gaps: with the second
        // of three items left out, the others get 1 and 2. Both readers sort by it.
        if (store)
            conn.execute(
                QStringLiteral("INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES (?, ?, ?, ?)"),
                {link.source.trimmed(), link.dest.trimmed(), name, ++stored});
    }
    tx.commit();
    return SaveOutcome::Saved;
}

QString delimiterOf(const QString& answer)
{
    // Trimming turns a typed blank into no delimiter at all, which is why "S" has to stand for
    // one. The letters N and S themselves cannot be delimiters, in either case.
    const QString a = answer.trimmed();
    if (a.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        return QString();
    if (a.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" ");
    return a;
}

int transferLinks(db::Connection& conn, const QString& folder, const QString& linkFile, const QString& delimiter,
                  const TransferProgress& progress)
{
    const QString nothing = QStringLiteral("; nothing was written.");
    const QString path = dbf::findFile(folder, linkFile);
    if (path.isEmpty())
        throw TransferRefused(QStringLiteral("The link file %1 is not in the program folder").arg(linkFile) + nothing);
    // The file's records as their bytes: a record marked deleted and every
    // field no link sets go back to the file as they came.
    std::vector<QByteArray> records;
    std::vector<dbf::Field> fields;
    int codePage = 0;
    int recordLength = 0;
    {
        // The table is open only within this block. Everything needed later is copied out, so the
        // file is closed again before the output below reads and replaces the same path.
        const auto table = dbf::Table::open(path);
        table->checkWritable();
        fields = table->fields();
        codePage = table->codePage();
        recordLength = table->recordLength();
        for (int i = 0; i < table->recordCount(); ++i)
            records.push_back(table->readRecord(i));
    }
    // The first byte of a DBF record is its deletion mark. Deleted records take no part in the key
    // match and are left out of the text, but are written back to the file.
    auto live = [](const QByteArray& record) { return record.at(0) != '*'; };
    auto decode = [&](const QByteArray& record, size_t field) {
        return dbf::decodeValue(fields[field], record.constData() + fields[field].offset, codePage);
    };
    auto encode = [&](QByteArray& record, size_t field, const QVariant& value) {
        dbf::encodeValue(fields[field], value, codePage, record.data() + fields[field].offset);
    };
    // A character field cuts what is longer than its width without a word,
    // so a value that does not fit stops the transfer instead: half a date or
    // half a paycode in the file is worse than no file.
    auto put = [&](QByteArray& record, size_t field, const QVariant& value, const QString& source) {
        const dbf::Field& f = fields[field];
        if (f.type == 'C' && !value.isNull()) {
            const QString text = value.toString();
            // Counts code points, not UTF-16 units, so a character made of a surrogate pair counts
            // once. A value exactly as long as the field still fits.
            if (text.toUcs4().size() > f.width)
                throw TransferRefused(
                    QStringLiteral("The value \"%1\" of %2 does not fit the field %3 of the link file, "
                                   "which holds %4 characters")
                        .arg(text, source, f.name)
                        .arg(f.width) +
                    nothing);
        }
        encode(record, field, value);
    };
    auto fieldAt = [&](const QString& name) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };

    // Everything is checked before anything is written.
    std::vector<Link> links;
    for (const db::Row& row : conn.query(QStringLiteral("SELECT payout_fld, user_fld FROM tbllink ORDER BY link_no")))
        links.push_back(
            {row.text(QStringLiteral("payout_fld")).trimmed(), row.text(QStringLiteral("user_fld")).trimmed()});
    // The first key link in link_no order is used. The pointer goes into `links`, which must not
    // grow from here on.
    const Link* key = nullptr;
    for (const Link& l : links)
        if (isKeySource(l.source)) {
            key = &l;
            break;
        }
    if (!key)
        throw TransferRefused(QStringLiteral("No stored link names the employee's key (PAYCODE or EMPCD)") + nothing);
    // Only the columns the links read, with the key and the paycode.
    QStringList columns;
    // Gives a column's position in the SELECT and adds the column on first use, so one that
    // several links share is read once. The name must be a known column: the lookup is
    // dereferenced without a check, which is why the loop below tests each name first.
    auto columnAt = [&](const QString& name) {
        const QString column = payoutColumn(name)->name;
        if (!columns.contains(column))
            columns << column;
        return int(columns.indexOf(column));
    };
    // The paycode is always read, as position 0, because the message for a division by zero names
    // it even when EMPCD is the key.
    columnAt(QStringLiteral("paycode"));
    std::vector<int> destAt;
    std::vector<std::vector<FormulaStep>> steps;
    std::vector<std::vector<int>> stepAt;  // the columns' positions in the read
    for (const Link& l : links) {
        const int at = fieldAt(l.dest);
        if (at < 0)
            throw TransferRefused(QStringLiteral("The link file has no field %1").arg(l.dest) + nothing);
        destAt.push_back(at);
        steps.push_back(formulaSteps(l.source));
        stepAt.emplace_back();
        for (const FormulaStep& s : steps.back()) {
            if (!payoutColumn(s.column))
                throw TransferRefused(QStringLiteral("%1 is not a column of the summary").arg(s.column) + nothing);
            stepAt.back().push_back(columnAt(s.column));
        }
    }
    // Cannot be -1 here: the key link is one of `links`, and the loop above has refused every
    // destination the file lacks.
    const int keyField = fieldAt(key->dest);
    if (!payoutColumn(key->source))
        throw TransferRefused(QStringLiteral("%1 is not a column of the summary").arg(key->source) + nothing);
    if (fields[size_t(keyField)].type != 'C')
        throw TransferRefused(
            QStringLiteral("The key field %1 of the link file is not a character field").arg(key->dest) + nothing);

    // The summary is this session's until its rows are transferred.
    const db::SameSession sameSession(conn);
    useSessionPayout(conn);
    const int total = int(db::toNumber(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPAYOUT"))));
    if (total == 0)
        throw TransferRefused(QStringLiteral("The summary has no rows to transfer") + nothing);

    // The records holding each key, so a row's values reach every record of
    // its employee without a pass over the file per link.
    QHash<QString, std::vector<size_t>> byKey;
    // Several records may carry one key, so each key has a list of positions. Positions, not
    // pointers, because `records` grows during the transfer and may move its elements.
    for (size_t i = 0; i < records.size(); ++i)
        if (live(records[i]))
            byKey[keyOf(decode(records[i], size_t(keyField)))].push_back(i);
    // The blanks also set the deletion mark to "not deleted". Each field then gets its default, so
    // fields that no link sets hold a proper value in new records.
    QByteArray fresh(recordLength, ' ');
    for (size_t i = 0; i < fields.size(); ++i)
        encode(fresh, i, defaultOf(fields[i]));

    int done = 0;
    // Both names are already in `columns`, so these calls only look up positions. A column added
    // after this point would be missing from `numeric` and `number`, which are sized once.
    const int keyAt = columnAt(key->source);
    const int paycodeAt = columnAt(QStringLiteral("paycode"));
    enum class Kind { Formula, Text, Date, Number };
    std::vector<Kind> kinds;
    std::vector<bool> numeric(size_t(columns.size()), false);  // columns read as numbers
    for (size_t l = 0; l < links.size(); ++l) {
        // A plain link has a single step, so its first column decides the kind. The kinds are
        // settled here once instead of for each row and link.
        const QString type = FieldType(payoutColumn(steps[l].front().column)->type);
        if (isFormula(links[l].source))
            kinds.push_back(Kind::Formula);
        else if (type == QLatin1String("adChar"))
            kinds.push_back(Kind::Text);
        else if (type == QLatin1String("adDBTimeStamp"))
            kinds.push_back(Kind::Date);
        else
            kinds.push_back(Kind::Number);
        // Marks what has to be read as a number. Text and date columns stay unmarked unless a
        // formula uses them, and are read in their own form further down.
        if (kinds.back() == Kind::Formula || kinds.back() == Kind::Number)
            for (int at : stepAt[l])
                numeric[size_t(at)] = true;
    }
    // Each number of a row is read once, however many links use it.
    std::vector<double> number(size_t(columns.size()), 0.0);
    conn.each(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM tblPAYOUT ORDER BY paycode"),
              {}, [&](const db::RowView& row) {
                  const QString keyValue = row.text(keyAt).trimmed();
                  records.push_back(fresh);
                  put(records.back(), size_t(keyField), keyValue, key->source);
                  // Creates an empty list for a key the file does not have yet. The reference
                  // holds for the whole row, since nothing else is inserted into the map
                  // meanwhile.
                  std::vector<size_t>& mine = byKey[keyOf(keyValue)];
                  for (size_t c = 0; c < numeric.size(); ++c)
                      if (numeric[c])
                          number[c] = row.number(int(c));
                  // The new record joins the list before the links are applied, so one loop fills
                  // new and old alike: with two live records of the key in the file, each link
                  // sets three. A second summary row with the same key would also overwrite the
                  // record added for the first.
                  mine.push_back(records.size() - 1);
                  for (size_t l = 0; l < links.size(); ++l) {
                      QVariant value;
                      if (kinds[l] == Kind::Formula) {
                          // Starting from 0 works because the first step is always "+". There is
                          // no precedence: with A = 8, B = 2 and C = 3, "A+B*C" runs 8, 10, 30,
                          // not 14.
                          double v = 0;
                          for (size_t k = 0; k < steps[l].size(); ++k) {
                              const FormulaStep& s = steps[l][k];
                              const double x = number[size_t(stepAt[l][k])];
                              switch (s.op.unicode()) {
                                  case '+':
                                      v += x;
                                      break;
                                  case '-':
                                      v -= x;
                                      break;
                                  case '*':
                                      v *= x;
                                      break;
                                  default:
                                      // One zero divisor ends the whole transfer, not just the
                                      // row. That costs nothing on disk, as the changes so far are
                                      // in memory and the output is not open yet.
                                      if (x == 0)
                                          throw TransferRefused(
                                              QStringLiteral("Division by zero in %1 for paycode %2; nothing was "
                                                             "written.")
                                                  .arg(links[l].source, row.text(paycodeAt).trimmed()));
                                      v /= x;
                              }
                          }
                          value = v;
                      } else {
                          const int at = stepAt[l].front();
                          if (kinds[l] == Kind::Text)
                              value = row.text(at).trimmed();
                          else if (kinds[l] == Kind::Date)
                              value = row.isNull(at) ? QVariant() : QVariant(row.date(at));
                          else
                              value = number[size_t(at)];
                      }
                      // Links run in their stored order, so when two name the same field the later
                      // one wins.
                      for (size_t r : mine)
                          put(records[r], size_t(destAt[l]), value, links[l].source);
                  }
                  ++done;
                  if (progress)
                      progress(done, total);
              });

    // The link file serves as its own template. The records go back in their old order, deleted
    // ones included, with the new ones after them.
    dbf::Output out(path, path);
    QByteArray text;
    const QByteArray separator = delimiter.toLatin1();
    for (const QByteArray& record : records) {
        out.table().appendRecord(record);
        if (!live(record))
            continue;  // the text holds the records the file shows
        // Values are decoded from the finished bytes, not taken from the summary, so the text
        // shows what the file really holds, such as a number cut to its field's decimals. The
        // delimiter follows the last field too.
        for (size_t i = 0; i < fields.size(); ++i) {
            appendOutput(text, fields[i], decode(record, i));
            text += separator;
        }
        text += "\r\n";
    }
    // The text is saved before the link file is committed, so a failure here leaves the link file
    // as it was. The error is passed on as dbf::Error, the type the header promises to callers.
    try {
        files::saveWhole(QDir(folder).filePath(kOutputText), text);
    } catch (const files::Error& e) {
        throw dbf::Error(e.text());
    }
    out.commit(QDate::currentDate());
    return done;
}

}  // namespace interfaces
