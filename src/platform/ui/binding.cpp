/*
 * Carries a record between a database row and the controls of an edit window, driven by one list
 * of fields. A row becomes an entry of texts in shown, and show puts the entry into the controls;
 * the way back runs through read, check and stored into the SQL of insert or update. prepare comes
 * before show, because show reads numbers with the decimal point of the format prepare gave the
 * box. check comes before saving, because stored turns text that is no number into 0. The binding
 * holds no record itself: the entry carries it.
 */
#include "platform/ui/binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Lets a whole number be typed in groups: "1 250" becomes "1250". Only the plain space goes, so a
// tab between digits stays and is refused by check.
QString blankless(const QString& text)
{
    QString s = text;
    s.remove(u' ');
    return s;
}

// A stored value as its control shows it.
QString shownValue(const Field& f, const QVariant& v)
{
    switch (f.kind) {
        case Kind::Text:
            return v.toString().trimmed();
        case Kind::Number:
            // A null amount shows as a formatted zero, whereas a null count or whole number shows
            // as a blank box.
            return numberForm(v.isNull() ? 0.0 : v.toDouble(), f.format);
        case Kind::Count:
            // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 shows as 0.3.
            return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
        case Kind::Whole:
            return v.isNull() ? QString() : QString::number(v.toLongLong());
        case Kind::Tick:
            // Only a capital Y ticks the box; "y" or null shows unticked and is then saved as
            // `off`.
            return v.toString().trimmed() == QStringLiteral("Y") ? QStringLiteral("Y") : QString();
        case Kind::List: {
            const QString t = v.toString().trimmed();
            return t.isEmpty() ? f.none : t;
        }
    }
    return QString();
}

}  // namespace

namespace {
// A field of one column and its control.
Field columnField(const QString& column, const QString& control, Kind kind)
{
    // What is not set here keeps the defaults of Field. No builder sets `initial` or `noneSaved`;
    // a table that needs them sets them on the field it gets back.
    Field f;
    f.column = column;
    f.control = control;
    f.kind = kind;
    return f;
}
}  // namespace

Field text(const QString& column, const QString& control, int length, int typing, Typing rule)
{
    Field f = columnField(column, control, Kind::Text);
    f.length = length;
    f.typing = typing;
    f.rule = rule;
    return f;
}

Field number(const QString& column, const QString& control, NumberFormat format, const QString& caption)
{
    Field f = columnField(column, control, Kind::Number);
    f.format = format;
    f.caption = caption;
    return f;
}

Field count(const QString& column, const QString& control, const QString& caption)
{
    Field f = columnField(column, control, Kind::Count);
    f.caption = caption;
    return f;
}

Field whole(const QString& column, const QString& control, const QString& caption)
{
    Field f = count(column, control, caption);
    f.kind = Kind::Whole;
    return f;
}

Field tick(const QString& column, const QString& control, const QVariant& off)
{
    Field f = columnField(column, control, Kind::Tick);
    f.off = off;
    return f;
}

Field list(const QString& column, const QString& control, const QString& none)
{
    Field f = columnField(column, control, Kind::List);
    f.none = none;
    return f;
}

Binding::Binding(QString table, std::vector<Field> fields) : table_(std::move(table)), fields_(std::move(fields)) {}

// The pointer leads into the binding's own list, so it must not outlive the binding. Case counts
// in control names, the first match wins, and nullptr means there is none.
const Field* Binding::field(const QString& control) const
{
    for (const Field& f : fields_)
        if (f.control == control)
            return &f;
    return nullptr;
}

// Column names match in any case, as they do for `skip` in insert and update.
const Field* Binding::fieldOfColumn(const QString& column) const
{
    for (const Field& f : fields_)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList Binding::columns() const
{
    QStringList c;
    for (const Field& f : fields_)
        c << f.column;
    return c;
}

Entry Binding::shown(const db::Row& row) const
{
    Entry e;
    // A column the row does not have shows the field's starting value instead.
    for (const Field& f : fields_)
        e[f.control] = shownValue(f, row.has(f.column) ? row.value(f.column) : f.initial);
    return e;
}

Entry Binding::initial() const
{
    Entry e;
    for (const Field& f : fields_)
        e[f.control] = shownValue(f, f.initial);
    return e;
}

QVariant Binding::stored(const Field& f, const Entry& entry) const
{
    const QString t = entry.value(f.control);
    switch (f.kind) {
        case Kind::Text:
            return t.trimmed();
        case Kind::Number: {
            // Text that is no number silently gives 0, which is why check runs first. Without
            // decimals halves go away from zero: 2.5 is stored as 3.
            const double v = numberIn(t, f.format.point).value_or(0.0);
            // A box without decimals holds a whole number (a count, a place).
            return f.format.decimals == 0 ? QVariant(static_cast<qlonglong>(std::llround(v))) : QVariant(v);
        }
        case Kind::Count:
            return numberIn(t).value_or(0.0);
        case Kind::Whole:
            return blankless(t).isEmpty() ? 0 : blankless(t).toInt();
        case Kind::Tick:
            return t == QStringLiteral("Y") ? QVariant(QStringLiteral("Y")) : f.off;
        case Kind::List: {
            const QString item = t.trimmed();
            // Undoes what shownValue did: with `none` as "(none)", an empty column shows "(none)",
            // and saving that entry gives empty text again.
            if (!f.none.isEmpty() && !f.noneSaved && item.compare(f.none, Qt::CaseInsensitive) == 0)
                return QString();
            return item;
        }
    }
    return QVariant();
}

std::optional<Refusal> Binding::check(const Entry& entry) const
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    for (const Field& f : fields_) {
        const QString t = entry.value(f.control);
        bool holds = true;
        switch (f.kind) {
            case Kind::Number:
                // Uses the same decimal point as stored, so a text accepted here saves as the
                // number that was checked.
                holds = numberIn(t, f.format.point).has_value();
                break;
            case Kind::Count:
                holds = t.trimmed().isEmpty() || numberIn(t).has_value();
                break;
            case Kind::Whole:
                // Only digits and spaces pass: "1 250" is accepted, "-5" and "2.5" are refused. A
                // blank text passes, since stored makes it 0.
                holds = t.trimmed().isEmpty() || digits.match(blankless(t)).hasMatch();
                break;
            default:
                break;
        }
        if (!holds)
            return Refusal{QStringLiteral("Please enter a number in ") + f.caption, f.control};
    }
    return std::nullopt;
}

void Binding::prepare(QWidget* window) const
{
    for (const Field& f : fields_) {
        QWidget* w = window->findChild<QWidget*>(f.control);
        // The number box is tried before the line edit, here and in show and read, so it gets its
        // own branch even where it also counts as a QLineEdit. A missing control is null, and
        // qobject_cast of null gives null, so no branch runs.
        if (auto* box = qobject_cast<NumberBox*>(w)) {
            if (f.kind == Kind::Number)
                box->setFormat(f.format);
        } else if (auto* line = qobject_cast<QLineEdit*>(w); line && f.kind == Kind::Text) {
            setTyping(line, f.typing > 0 ? f.typing : f.length, f.rule);
        }
    }
}

QStringList Binding::show(QWidget* window, const Entry& entry) const
{
    QStringList missing;
    for (const Field& f : fields_) {
        // A control the entry does not name is left alone, so an entry of a few keys refreshes
        // just part of a window.
        if (!entry.contains(f.control))
            continue;
        const QString t = entry.value(f.control);
        QWidget* w = window->findChild<QWidget*>(f.control);
        if (auto* box = qobject_cast<NumberBox*>(w)) {
            // Text that is no number goes into the box unchanged instead of turning into 0.
            if (const std::optional<double> v = numberIn(t, box->format().point))
                box->setValue(*v);
            else
                box->setText(t);
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setText(t);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->setPlainText(t);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(t == QStringLiteral("Y"));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The whole text must match, case included: "Monthly" does not select "MONTHLY".
            const int index = combo->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            // A fixed list cannot show an unknown text, so the caller gets it back. Without acting
            // on it, a later read would take whatever the list still shows.
            if (index >= 0)
                combo->setCurrentIndex(index);
            else if (combo->isEditable())
                combo->setEditText(t);
            else
                missing << t;
        }
    }
    return missing;
}

// The class of the control, not the field's kind, decides how it is read. Texts stay untrimmed, as
// stored trims them. A missing control leaves no key, which stored treats as empty text.
Entry Binding::read(const QWidget* window) const
{
    Entry e;
    for (const Field& f : fields_) {
        QWidget* w = window->findChild<QWidget*>(f.control);
        if (auto* box = qobject_cast<NumberBox*>(w))
            e[f.control] = box->numberText();
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            e[f.control] = line->text();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            e[f.control] = plain->toPlainText();
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            e[f.control] = check->isChecked() ? QStringLiteral("Y") : QString();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            e[f.control] = combo->currentText();
    }
    return e;
}

std::optional<db::Row> Binding::load(db::Connection& connection, const QString& where, const db::Params& params) const
{
    QString sql = QStringLiteral("SELECT * FROM ") + table_;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return connection.queryRow(sql, params);
}

void Binding::insert(db::Connection& connection, const Entry& entry, const QVariantMap& extra,
                     const QStringList& skip) const
{
    // `columns` and `values` must grow in step, because the marks are filled by position.
    QStringList columns;
    QStringList marks;
    db::Params values;
    for (const Field& f : fields_) {
        if (skip.contains(f.column, Qt::CaseInsensitive))
            continue;
        columns << f.column;
        values << stored(f, entry);
    }
    // `skip` applies to `extra` as well. A bound column named again in `extra` would stand in the
    // statement twice, so `extra` is for unbound columns.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (skip.contains(it.key(), Qt::CaseInsensitive))
            continue;
        columns << it.key();
        values << it.value();
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table_, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       values);
}

int Binding::update(db::Connection& connection, const Entry& entry, const QString& where, const db::Params& params,
                    const QVariantMap& extra, const QStringList& skip) const
{
    // At least one column must remain after `skip`, or SET has nothing to assign.
    QStringList sets;
    db::Params values;
    for (const Field& f : fields_) {
        if (skip.contains(f.column, Qt::CaseInsensitive))
            continue;
        sets << f.column + QStringLiteral(" = ?");
        values << stored(f, entry);
    }
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (skip.contains(it.key(), Qt::CaseInsensitive))
            continue;
        sets << it.key() + QStringLiteral(" = ?");
        values << it.value();
    }
    QString sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    // An empty `where` writes every row of the table, whereas load with an empty one just returns
    // the first.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The SET marks stand before those of the condition, so their values come first: two columns
    // and one key give first, second, key.
    return connection.execute(sql, values + params);
}

}  // namespace ui
