/*
 * Keeps the day-end state, the viewer's loader and the file chooser, and asks tblcalander which
 * day comes next. Each of the three kept objects is a function-local static built on first use, so
 * it can be set during start-up whatever the order of initialisation.
 */
#include "shell/day_end.h"

#include "platform/ui/messages.h"
#include "shell/openers.h"

#include <QFileDialog>
#include <QLocale>

namespace shell {
namespace {
FileLoader& viewerLoader()
{
    static FileLoader loader;
    return loader;
}
FileChooser& chooser()
{
    static FileChooser c;
    return c;
}
}  // namespace

DayEndState& dayEnd()
{
    static DayEndState s;
    return s;
}

void resetDayEnd()
{
    dayEnd() = DayEndState{};
}

void setTextViewerLoader(FileLoader loader)
{
    viewerLoader() = std::move(loader);
}

bool loadIntoTextViewer(const QString& path)
{
    if (!viewerLoader()) {
        ui::msgBox(notBuiltText(QStringLiteral("FrmEditor")), ui::Buttons::Ok, ui::Icon::Information,
                   ui::kPayrollTitle);
        return false;
    }
    viewerLoader()(path);
    return true;
}

QString dayEndDateText(const QDate& day)
{
    // English month names whatever the desktop's language: the text is
    // compared and stored, not only shown.
    return QLocale::c().toString(day, QStringLiteral("dd/MMM/yyyy"));
}

std::optional<QDate> dayAwaitingClearance(db::Connection& c)
{
    const auto row = c.queryRow("SELECT mDate FROM tblcalander WHERE Process = 'Y' ORDER BY mDate");
    if (!row)
        return std::nullopt;
    return row->date("mDate");
}

std::optional<QDate> nextDayToProcess(db::Connection& c)
{
    // The NULL test is needed because NULL <> 'X' is not true in SQL, so unmarked days would be
    // passed over. MIN over no rows still yields a row holding NULL, hence the null check below.
    const QVariant day = c.scalar("SELECT MIN(mDate) FROM tblcalander WHERE Process IS NULL OR Process <> 'X'");
    if (!day.isValid() || day.isNull())
        return std::nullopt;
    return db::toDate(day);
}

void setFileChooser(FileChooser c)
{
    chooser() = std::move(c);
}

QString chooseFile(const QString& title, const QString& folder, const QString& filter)
{
    // An empty function tests false, so Qt's own dialog opens until a chooser is set.
    if (chooser())
        return chooser()(title, folder, filter);
    return QFileDialog::getOpenFileName(nullptr, title, folder, filter);
}

}  // namespace shell
