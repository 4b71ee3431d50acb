#pragma once
// One binding table per edit window: each column the window shows, once, with
// its control, how the control shows it, the caption its refusals name, the
// column's length and the value a new record starts with. Loading, showing,
// reading the controls back, the number checks and saving are all driven by
// the table, so a column is named in one place.
//
//     const ui::Binding& b = ...;              // built once, e.g. a static
//     b.prepare(window);                       // typing limits and rules
//     if (auto row = b.load(conn, "PAYCODE = ?", {code})) b.show(window, b.shown(*row));
//     ui::Entry e = b.read(window);
//     if (auto r = b.check(e)) { msgBox(r->message); focus r->control; return; }
//     b.update(conn, e, "PAYCODE = ?", {code});    // or b.insert(conn, e)
//
// Controls are found by object name under the window: QLineEdit for Text,
// Count and Whole; ui::NumberBox for Number; QCheckBox for Tick; QComboBox
// for List. A control that is missing is skipped when showing and reads as
// empty. Text boxes may also be QPlainTextEdit.
#include "platform/db/connection.h"
#include "platform/ui/number_box.h"
#include "platform/ui/typing.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace ui {

enum class Kind {
    Text,    // text box: the stored text, trimmed; saved trimmed
    Number,  // number box of fixed places; must hold a number
    Count,   // text box of a number as typed ("26", "26.5"); blank saves 0
    Whole,   // text box of a whole number as typed; blank saves 0
    Tick,    // check box: "Y" when ticked, else `off`
    List,    // combo box: its text; see Field::none
};

struct Field {
    QString column;
    QString control;  // object name; also the entry's key
    Kind kind = Kind::Text;
    // Number, Count and Whole: refusals say "Please enter a number in " + caption.
    QString caption;
    // Text: the column's length. A box never cuts what it shows: a stored
    // text longer than the box is shown and saved back whole.
    int length = 0;
    // Text: the most the operator may type (0: the column's length).
    int typing = 0;
    Typing rule = Typing::Any;
    NumberFormat format{};  // Number
    // The stored value a new record starts with; null: empty, 0, unticked.
    QVariant initial;
    QVariant off = QStringLiteral("N");  // Tick: stored when not ticked (null allowed)
    // List: the entry shown for empty text. It saves empty text unless
    // `noneSaved`, when it saves itself.
    QString none;
    bool noneSaved = false;
};

Field text(const QString& column, const QString& control, int length, int typing = 0, Typing rule = Typing::Any);
Field number(const QString& column, const QString& control, NumberFormat format, const QString& caption);
Field count(const QString& column, const QString& control, const QString& caption);
Field whole(const QString& column, const QString& control, const QString& caption);
Field tick(const QString& column, const QString& control, const QVariant& off = QStringLiteral("N"));
Field list(const QString& column, const QString& control, const QString& none = QString());

// What the controls show, by control name: texts as shown ("0002500.00" for
// a number box), "Y" or "" for ticks, the list's text.
using Entry = QMap<QString, QString>;

// A control that holds no number: the message and the control to focus.
struct Refusal {
    QString message;
    QString control;
};

class Binding {
public:
    Binding(QString table, std::vector<Field> fields);

    const QString& table() const { return table_; }
    const std::vector<Field>& fields() const { return fields_; }
    const Field* field(const QString& control) const;
    const Field* fieldOfColumn(const QString& column) const;
    QStringList columns() const;

    // A stored row as the controls show it; a new record's entry.
    Entry shown(const db::Row& row) const;
    Entry initial() const;
    // What a field saves for the entry's text.
    QVariant stored(const Field& field, const Entry& entry) const;
    // The first field, in table order, whose text holds no number it must.
    std::optional<Refusal> check(const Entry& entry) const;

    // Sets each control's typing limit, typing rule and number format.
    void prepare(QWidget* window) const;
    // Shows the entry; returns the texts that a list holds no entry for (the
    // list is left as it was).
    QStringList show(QWidget* window, const Entry& entry) const;
    Entry read(const QWidget* window) const;

    // The row `where` selects (a condition with placeholders; empty: the
    // table's first row), every column read.
    std::optional<db::Row> load(db::Connection& connection, const QString& where = QString(),
                                const db::Params& params = {}) const;
    // Inserts a row of the bound columns, `extra` (columns the window works
    // out itself) and `skip`ped columns left out (a key that is not typed).
    void insert(db::Connection& connection, const Entry& entry, const QVariantMap& extra = {},
                const QStringList& skip = {}) const;
    // Writes the bound columns (and `extra`, less `skip`) of the rows `where`
    // selects; every column the table does not bind keeps its value. Returns
    // the rows changed.
    int update(db::Connection& connection, const Entry& entry, const QString& where, const db::Params& params,
               const QVariantMap& extra = {}, const QStringList& skip = {}) const;

private:
    QString table_;
    std::vector<Field> fields_;
};

}  // namespace ui
