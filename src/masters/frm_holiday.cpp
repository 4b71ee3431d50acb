/*
 * Runs the modal window for one holiday, opened for a new date or for the browser's current row.
 * openHolidayMaster first checks an existing holiday against the login, the constructor then fills
 * the boxes, and OK validates the entry before saving it. The chosen companies and departments are
 * not members of the window: they sit in holidayPicks(), which the Selection button replaces and a
 * successful save empties. OK and Cancel both end in done(), which tells the shell that the edit
 * is over.
 */
#include "masters/frm_holiday.h"

#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_codes.h"
#include "shell/master_browser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace masters {

using shell::errorText;
using shell::showError;

namespace {

// The date of the browser's current row.
QDate browsedDate(const shell::MasterBrowser& browser)
{
    const QString key = browser.GrdBrowseText(0).trimmed();
    QDate day;
    // The key is cut to the length of the format, so a time after the date does no harm:
    // 05/03/2024 00:00:00 is cut to ten characters and gives 5 March 2024. Text such as 2024-03-05
    // fails the first format and matches the second; if neither fits, the date returned is
    // invalid.
    for (const char* format : {"dd/MM/yyyy", "yyyy-MM-dd"})
        if (!day.isValid())
            day = QDate::fromString(key.left(QString(format).size()), format);
    return day;
}

}  // namespace

frmHoliday::frmHoliday(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmHoliday");
    setWindowTitle("Holiday Entry");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    move(0, 700 / 15);

    lblHeading = new QLabel("Holiday Entry", this);
    lblHeading->setObjectName("lblHeading");
    lblHeading->setAlignment(Qt::AlignCenter);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);

    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    txtDate = box("txtDate");
    txtDate->setInputMask("99/99/9999");
    txtHoliday = box("txtHoliday");
    txtHoliday->setMinimumWidth(250);
    holidayBinding().prepare(this);
    // Limits typing to letters, spaces and dots. Empty text matches as well, so this does not
    // enforce the required mark, and setText is not checked against it.
    txtHoliday->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z .]*"), txtHoliday));
    txtOtFactor = box("txtOtFactor");
    txtOtFactor->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), txtOtFactor));
    txtAdjustmentHoliday = box("txtAdjustmentHoliday");
    txtAdjustmentHoliday->setInputMask("99/99/9999");
    cmdselectction = new QPushButton("Selection", this);
    cmdselectction->setObjectName("cmdselectction");
    cmdOk = new QPushButton("O&K", this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");

    auto required = [](const QString& caption) {
        return "<span>" + caption + "</span><span style='color:red'>*</span>";
    };
    auto* form = new QFormLayout;
    form->addRow(new QLabel(required("Date"), this), txtDate);
    form->addRow(new QLabel(required("Reason"), this), txtHoliday);
    form->addRow("OT Factor", txtOtFactor);
    form->addRow("Adjusted against", txtAdjustmentHoliday);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdselectction);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdselectction, &QPushButton::clicked, this, &frmHoliday::cmdselectction_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmHoliday::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHoliday::cmdCancel_Click);

    shell::MasterBrowser* browser = shell::activeBrowser();
    // With no browser open the window counts as new, so nothing is loaded or locked.
    isNew_ = !browser || browser->m_bModeNew;
    if (!isNew_) {
        try {
            if (const std::optional<HolidayEntry> stored = loadHoliday(shell::gcnPayroll(), browsedDate(*browser))) {
                txtDate->setText(stored->date);
                txtHoliday->setText(stored->reason);
                txtOtFactor->setText(stored->otFactor);
                if (!stored->adjustment.isEmpty())
                    txtAdjustmentHoliday->setText(stored->adjustment);
            }
        } catch (const std::exception& e) {
            showError(errorText(e));
        }
        // A save keeps the rows a date has, so what these boxes say could
        // never reach them: only more companies and departments can be added.
        for (QLineEdit* e : {txtDate, txtHoliday, txtOtFactor, txtAdjustmentHoliday})
            e->setReadOnly(true);
    }
}

HolidayEntry frmHoliday::entry() const
{
    // displayText keeps the mask's blanks where text() drops them, so a date has ten characters
    // even when half typed: with only the day 05 entered, text() would give just 05//.
    return {txtDate->displayText(), txtHoliday->text(), txtOtFactor->text(), txtAdjustmentHoliday->displayText()};
}

bool frmHoliday::validateHoliday()
{
    const shell::Globals& g = shell::g();
    const HolidayPicks& picks = holidayPicks();
    // The qualified name is needed, as the plain one would find this method and not the free
    // function of the same name.
    const std::optional<HolidayRefusal> refusal =
        masters::validateHoliday(entry(), pickedCodes(picks.companies), pickedCodes(picks.departments),
                                 g.gintCalendarMinYear, g.gintCalendarMaxYear);
    if (!refusal)
        return true;
    ui::msgBox(refusal->text, ui::Buttons::Ok, ui::Icon::None, refusal->title);
    // The refusal gives the box by its object name; a name that matches no child leaves the focus
    // alone.
    if (auto* w = findChild<QWidget*>(refusal->focus))
        w->setFocus();
    return false;
}

void frmHoliday::cmdselectction_Click()
{
    // Emptied before the picker opens, so cancelling it leaves no picks at all and not the earlier
    // ones.
    holidayPicks() = {};
    QPointer<shell::frmHolidayOption> picker = new shell::frmHolidayOption(this);
    if (ui::showModal(picker) == QDialog::Accepted && picker)
        holidayPicks() = {picker->pickedCompanies, picker->pickedDepartments};
    delete picker.data();
}

void frmHoliday::cmdOk_Click()
{
    if (!validateHoliday())
        return;
    try {
        // False means the login may not save this holiday: the window stays open with the entry
        // and the picks untouched.
        if (!saveHoliday(shell::gcnPayroll(), entry(), pickedCodes(holidayPicks().companies),
                         pickedCodes(holidayPicks().departments))) {
            shell::refuseOutsideLogin();
            return;
        }
    } catch (const std::exception& e) {
        // The entry and the picks stay for another try.
        showError(errorText(e));
        return;
    }
    // Kept until the save has worked; left any longer, they would carry over into the next holiday
    // entered.
    holidayPicks() = {};
    accept();
}

void frmHoliday::cmdCancel_Click()
{
    reject();
}

void frmHoliday::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("holiday_entry.htm");
        return;
    }
    // Escape reaches QDialog this way and closes the window as Cancel does.
    QDialog::keyPressEvent(event);
}

void frmHoliday::done(int result)
{
    // accept() and reject() both come through here. The flag is set before the call, so
    // afterEditClose runs once even if done() is entered again.
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

void openHolidayMaster()
{
    // Without a browser, or for a new holiday, there is no row to check and the window opens at
    // once.
    shell::MasterBrowser* browser = shell::activeBrowser();
    // A holiday of another company or department is neither shown nor changed.
    if (browser && !browser->m_bModeNew) {
        try {
            if (!holidayWithinLogin(shell::gcnPayroll(), browsedDate(*browser), browser->GrdBrowseText(2))) {
                shell::refuseOutsideLogin();
                return;
            }
        } catch (const std::exception& e) {
            showError(errorText(e));
            return;
        }
    }
    QPointer<frmHoliday> w = new frmHoliday(browser ? browser->browserWindow() : nullptr);
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
