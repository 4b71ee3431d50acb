#pragma once
// The code masters (companies, departments, sections, grades, categories,
// banks and piece types): their fields, their checks in order with the
// messages, and reading and writing a row.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace masters {

enum class CheckKind { Empty, Duplicate, TickNeedsText };

struct CodeCheck {
    CheckKind kind;
    QString control;  // the box tested (the text box for TickNeedsText)
    QString text;     // the message
    ui::Icon icon;
    bool titled;    // "Carrowby Payroll Managment", else the default title
    QString focus;  // the box that gets the focus
    QString tick;   // TickNeedsText: the tick box
};

struct CodeMasterDef {
    QString windowName;
    QString title;
    QString heading;
    // The table and its fields; the first is the code. A field's caption is
    // the label beside its box.
    ui::Binding binding;
    std::vector<CodeCheck> checks;  // in order
    QString helpTopic;              // empty: no help page

    const QString& table() const { return binding.table(); }
    const ui::Field& code() const { return binding.fields().front(); }
    const ui::Field* field(const QString& control) const { return binding.field(control); }
};

// The seven code masters, by window name ("frmCompany", ...).
const std::vector<CodeMasterDef>& codeMasters();
const CodeMasterDef& codeMaster(const QString& windowName);

// What the window's boxes hold, by control name: texts for text boxes and the
// rate box ("012.50"), "Y" or "" for ticks.
using CodeEntry = ui::Entry;

struct CodeRefusal {
    QString text;
    ui::Icon icon;
    QString title;  // empty: the default title
    QString focus;
};

// The first check that fails, or nothing. `checkDuplicate`: a new row, or the
// code was typed. Database errors reach the caller.
std::optional<CodeRefusal> validateCodeMaster(db::Connection& connection, const CodeMasterDef& def,
                                              const CodeEntry& entry, bool checkDuplicate);

// Inserts the row (isNew) or updates the row of `key`. Throws db::Error.
void saveCodeMaster(db::Connection& connection, const CodeMasterDef& def, const CodeEntry& entry, bool isNew,
                    const QString& key = QString());

// The stored row of `key` as the boxes show it, or nothing.
std::optional<CodeEntry> loadCodeMaster(db::Connection& connection, const CodeMasterDef& def, const QString& key);

}  // namespace masters
