#include "masters/copy_masters.h"

#include "masters/attendance_source.h"
#include "platform/db/bulk_merge.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "shell/connections.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"

#include <QApplication>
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
    // too: the attendance product's spelling of a code wins.
    const QStringList columns = sourceColumns(source, t);
    db::BulkUpsert write(payroll, t.name, columns, t.key);
    QSet<QString> kept;
    const int keyIndex = int(columns.indexOf(t.key));
    db::Params values(columns.size());
    source.each("SELECT " + columns.join(", ") + " FROM " + t.name, {}, [&](const db::RowView& r) {
        for (int i = 0; i < columns.size(); ++i)
            values[i] = r.value(i);
        write.add(values);
        kept.insert(keyOf(values.at(keyIndex)));
    });
    write.flush();

    QStringList gone;
    payroll.each("SELECT " + t.key + " FROM " + t.name, {}, [&](const db::RowView& r) {
        if (!kept.contains(keyOf(r.value(0))))
            gone << r.value(0).toString();
    });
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
