#include "masters/copy_masters.h"

#include "masters/attendance_source.h"
#include "platform/db/bulk_merge.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "shell/connections.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"

#include <QApplication>
#include <QHash>
#include <QSet>

namespace masters {

const char* const kCopyFailedText =
    "The masters could not be copied from the attendance database; the payroll masters are unchanged.";

namespace {

// A key as the databases compare it: without regard to case or trailing blanks.
QString keyOf(const QVariant& v)
{
    QString s = v.toString();
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s.toUpper();
}

void copyTable(db::Connection& source, db::Connection& payroll, const CopiedTable& t)
{
    // Only what the source holds is read and written: a payroll column it
    // lacks keeps its value on rows both hold and its default on new ones.
    // A row both hold is written over in the copied columns only, the key
    // too: the attendance product's spelling of a code wins. A row only the
    // source holds is added straight away.
    const QStringList columns = sourceColumns(source, t);
    QHash<QString, QString> held;  // the payroll's keys, as compared and as written
    payroll.each("SELECT " + t.key + " FROM " + t.name, {},
                 [&](const db::RowView& r) { held.insert(keyOf(r.value(0)), r.value(0).toString()); });
    db::BulkUpsert writeOver(payroll, t.name, columns, t.key);
    db::BulkInsert add(payroll, t.name, columns);
    QSet<QString> kept, added;
    const int keyIndex = int(columns.indexOf(t.key));
    db::Params values(columns.size());
    source.each("SELECT " + columns.join(", ") + " FROM " + t.name, {}, [&](const db::RowView& r) {
        for (int i = 0; i < columns.size(); ++i)
            values[i] = r.value(i);
        const QString key = keyOf(values.at(keyIndex));
        if (held.contains(key)) {
            writeOver.add(values);
        } else if (added.contains(key)) {
            // A key the source holds twice: the row added goes first, and
            // the later one is written over it.
            add.flush();
            writeOver.add(values);
        } else {
            add.add(values);
            added.insert(key);
        }
        kept.insert(key);
    });
    add.flush();
    writeOver.flush();

    QStringList gone;
    for (auto k = held.cbegin(); k != held.cend(); ++k)
        if (!kept.contains(k.key()))
            gone << k.value();
    db::deleteByKeys(payroll, t.name, t.key, gone);
}

}  // namespace

void copyMasters(db::Connection& source, db::Connection& payroll)
{
    db::Transaction tx(payroll);
    for (const CopiedTable& t : copiedTables())
        copyTable(source, payroll, t);
    tx.commit();
}

bool CopyMastersFromAttendance()
{
    try {
        // Always the attendance product's own database, whatever the login.
        db::Connection source(QStringLiteral("CopyMasters"));
        source.open(shell::attendanceSettings());
        copyMasters(source, shell::gcnPayroll());
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        ui::msgBox(QString::fromLatin1(kCopyFailedText) + "\n\n" + e.text(), ui::Buttons::Ok, ui::Icon::Information,
                   ui::kPayrollTitle);
        return false;
    }
    shell::runLoadShiftTimings();
    return true;
}

}  // namespace masters
