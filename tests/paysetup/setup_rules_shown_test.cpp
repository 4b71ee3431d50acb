// Every rule of the payroll setup that the pay run, the settlement, the
// reports or the returns read can be seen and changed in the setup window,
// and what the operator enters there is stored by Apply and shown again.
#include "paysetup/formula_store.h"
#include "paysetup/frm_setup.h"
#include "platform/ui/screen_fit.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using paysetup::frmSetup;

// Each value has one case in enter, which drives the control, and one in shownText, which reads
// the same control back. A new value needs both: without its case in shownText the function falls
// through to an empty string, and without one in enter nothing is entered.
enum class Act {
    Type,        // select the box's text and type `input`
    Tick,        // click the box (or option) until it shows `input`, "Y" or "N"
    Pick,        // choose `input` in the list
    Month,       // set the month picker to month `input`
    Pattern,     // set each of `controls` to the "1" or "0" at its place in `input`
    LeaveTypes,  // tick exactly the leave types whose field is in `input`
};

// One row serves three steps: enter puts `input` into the controls, the test compares `column`
// with `stored`, and shownText must give `shown` on the next opening. The three texts can differ
// for one rule: ticking OptLINoOfDays enters "Y", stores "N" in LIOnMonDay, and shows "Y" again.
struct Rule {
    int tab;
    // Pattern uses every name, in order; the other acts work on the first name alone.
    const char* controls;  // one object name, or several separated by blanks
    Act act;
    const char* input;
    const char* column;
    // The literal's type chooses the comparison, so a number has to be written as a double: 5.0 is
    // compared as a number, while a plain 5 would be an int and go down the text branch.
    QVariant stored;    // a double compares as a number, a text as trimmed text
    const char* shown;  // what the control shows on the next opening
};

// Starting values differ from every value the table enters, so a control
// that does not reach its column shows.
const char* const kStart =
    "UPDATE pay_setup SET VPF = 0, PFRND = 2, PFAC02 = 0, PFAC21 = 0, PFAC22 = 0, EPF58 = 'N', LEAVEPF = 'N', "
    "LEAVEESI = 'N', GRADUTY_YRLIMIT = 0, GRADUTY_FORMULA = '', Bonus_SalaryLimit = 0, BONUS_WORKDAYS = 0, "
    "BonusYearFrom = 1, BonusYearTo = 12, BONUS_WAGELIMIT = 0, BONUS_LIMIT = 0, BONUS_RATE = 0, "
    "Bonus_Formula = 'None', Bonus_Rnd = 'N', BONUS_ARRIER = 'N', PF_ALLOWED = 'N', VPF_ALLOWED = 'Y', "
    "ESI_ALLOWED = 'N', PROF_TAX_ALLOWED = 'Y', BONUS_ALLOWED = 'N', GRADUTY_ALLOWED = 'N', "
    "REIMBREL = '000000000000', LEAVEREL = '000000000000000', LVFIELD = 'L01', LIOnMonDay = 'Y', NoOfLIDay = 0, "
    "SalOnMonDay = 'Y', NoOfSalDay = 0, SalOnP = 'Y', SalOnH = 'N', SalOnW = 'N', SalOnL = 'Y', Remark1 = '', "
    "Remark2 = '', Remark3 = '', Remark4 = '', Remark5 = '', Notice_Formula = ''";

// Short int names keep the table readable and fit Rule::tab. They are passed to setCurrentIndex as
// they are, so the enumerators have to follow the order of the tabs.
constexpr int PF = frmSetup::PfSetup, ESI = frmSetup::EsiSetup, T3 = frmSetup::Tab3, T4 = frmSetup::Tab4,
              EXTRA = frmSetup::ExtraSetup, NOTICE = frmSetup::Notice;

// In the order an operator would enter them: the leave-encashment day count
// opens only once "No Of Days" is chosen.
// clang-format off
const Rule kRules[] = {
    {PF, "mskVPFDed", Act::Type, "2.5", "VPF", 2.5, "02.50"},
    {PF, "mskPFRound", Act::Type, "1", "PFRND", 1.0, "1"},
    {PF, "mskPFac02", Act::Type, "1.1", "PFAC02", 1.1, "01.10"},
    {PF, "mskPFac21", Act::Type, "0.5", "PFAC21", 0.5, "00.50"},
    {PF, "mskPFac22", Act::Type, "0.01", "PFAC22", 0.01, "00.01"},
    {PF, "ChkEPF58", Act::Tick, "Y", "EPF58", "Y", "Y"},
    {PF, "chklvPF", Act::Tick, "Y", "LEAVEPF", "Y", "Y"},
    {ESI, "chklvESI", Act::Tick, "Y", "LEAVEESI", "Y", "Y"},
    {T3, "mskGradutyYear", Act::Type, "5", "GRADUTY_YRLIMIT", 5.0, "5.00"},
    // Stored in the form the formula editor gives a formula.
    {T3, "txtGradutyFormula", Act::Type, "basic*15/26*year", "GRADUTY_FORMULA", "( BASIC * 15 / 26 * YEAR )",
     "( BASIC * 15 / 26 * YEAR )"},
    {T3, "MskBonusSalaryLimit", Act::Type, "21000", "Bonus_SalaryLimit", 21000.0, "0021000.00"},
    {T3, "mskBonusWD", Act::Type, "30", "BONUS_WORKDAYS", 30.0, "030.00"},
    {T3, "DtpBonusYearFrom", Act::Month, "4", "BonusYearFrom", 4.0, "4"},
    {T3, "DtpBonusYearTo", Act::Month, "3", "BonusYearTo", 3.0, "3"},
    {T3, "mskBonusWLimit", Act::Type, "7000", "BONUS_WAGELIMIT", 7000.0, "0007000.00"},
    {T3, "mskBonusLimit", Act::Type, "16800", "BONUS_LIMIT", 16800.0, "0016800.00"},
    {T3, "mskBonusRate", Act::Type, "8.33", "BONUS_RATE", 8.33, "008.33"},
    {T3, "TxtBonusFormula", Act::Pick, "B", "Bonus_Formula", "B", "B"},
    {T3, "ChkBonusRound", Act::Tick, "Y", "Bonus_Rnd", "Y", "Y"},
    {T3, "chkBonusArrier", Act::Tick, "Y", "BONUS_ARRIER", "Y", "Y"},
    {T4, "chkBonus", Act::Tick, "Y", "BONUS_ALLOWED", "Y", "Y"},
    {T4, "chkGraduty", Act::Tick, "Y", "GRADUTY_ALLOWED", "Y", "Y"},
    {T4, "chkVPF", Act::Tick, "N", "VPF_ALLOWED", "N", "N"},
    {T4, "chkEsi", Act::Tick, "Y", "ESI_ALLOWED", "Y", "Y"},
    {T4, "chkPF", Act::Tick, "Y", "PF_ALLOWED", "Y", "Y"},
    {T4, "chkProf", Act::Tick, "N", "PROF_TAX_ALLOWED", "N", "N"},
    // Conveyance and medical come first in this string, before the earnings.
    {T4, "chkRemConv chkRemMed chkRemEarn1 chkRemEarn2 chkRemEarn3 chkRemEarn4 chkRemEarn5 chkRemEarn6 chkRemEarn7 "
         "chkRemEarn8 chkRemEarn9 chkRemEarn10",
     Act::Pattern, "110010000001", "REIMBREL", "110010000001", "110010000001"},
    {T4, "chklvBasic chklvHRA chklvDA chklvCONV chklvMED chklvEARN1 chklvEARN2 chklvEARN3 chklvEARN4 chklvEARN5 "
         "chklvEARN6 chklvEARN7 chklvEARN8 chklvEARN9 chklvEARN10",
     Act::Pattern, "101100000100001", "LEAVEREL", "101100000100001", "101100000100001"},
    {T4, "lstLeaveBalance", Act::LeaveTypes, "L02", "LVFIELD", "L02", "L02"},
    {T4, "OptLINoOfDays", Act::Tick, "Y", "LIOnMonDay", "N", "Y"},
    {T4, "TxtLINoDays", Act::Type, "15", "NoOfLIDay", 15.0, "15"},
    {EXTRA, "OptNoOfDays", Act::Tick, "Y", "SalOnMonDay", "N", "Y"},
    {EXTRA, "TxtNoDays", Act::Type, "26", "NoOfSalDay", 26.0, "26"},
    {EXTRA, "ChkPresent", Act::Tick, "N", "SalOnP", "N", "N"},
    {EXTRA, "ChkHoliday", Act::Tick, "Y", "SalOnH", "Y", "Y"},
    {EXTRA, "ChkWo", Act::Tick, "Y", "SalOnW", "Y", "Y"},
    {EXTRA, "ChkLeave", Act::Tick, "N", "SalOnL", "N", "N"},
    {EXTRA, "TxtRemark1", Act::Type, "Wages are paid by the 7th", "Remark1", "Wages are paid by the 7th",
     "Wages are paid by the 7th"},
    {EXTRA, "TxtRemark2", Act::Type, "second", "Remark2", "second", "second"},
    {EXTRA, "TxtRemark3", Act::Type, "third", "Remark3", "third", "third"},
    {EXTRA, "TxtRemark4", Act::Type, "fourth", "Remark4", "fourth", "fourth"},
    {EXTRA, "TxtRemark5", Act::Type, "fifth", "Remark5", "fifth", "fifth"},
    {NOTICE, "TxtNoticeFormula", Act::Type, "one month basic", "Notice_Formula", "one month basic",
     "one month basic"},
};
// clang-format on

QStringList names(const Rule& r)
{
    // Long name lists are built from adjoining string literals, so a blank must end each piece or
    // two names would run together. Doubled blanks do no harm, as empty parts are skipped.
    return QString::fromLatin1(r.controls).split(u' ', Qt::SkipEmptyParts);
}

// Clicks a check box or option on its indicator, as the operator does: a
// control that cannot be seen takes no click.
void clickTo(QAbstractButton* box, bool ticked)
{
    // A click toggles, so a box already in the wanted state is left alone. A radio button in a
    // group cannot be unticked by clicking it, so "N" suits check boxes only. The point is 6
    // pixels from the left edge at half height, because a click on the empty space beyond a check
    // box's label would not toggle it.
    if (box->isChecked() != ticked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Gives the same "Y" and "N" that a Tick rule uses as its input, so entered and shown values
// compare directly.
QString tickText(const QAbstractButton* box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

// Relies on each item's text beginning with its three-character leave field. Ticked fields are
// joined by commas in list order, the same form enter splits, so L01 and L02 both ticked would
// read "L01,L02".
QString leaveTypesText(const QListWidget* list)
{
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text().left(3);
    return ticked.join(u',');
}

// What the rule's controls show.
QString shownText(frmSetup* w, const Rule& r)
{
    const QStringList controls = names(r);
    QWidget* c = w->findChild<QWidget*>(controls.first());
    switch (r.act) {
        case Act::Type:
            return qobject_cast<QLineEdit*>(c)->text();
        case Act::Tick:
            return tickText(qobject_cast<QAbstractButton*>(c));
        case Act::Pick:
            return qobject_cast<QComboBox*>(c)->currentText();
        case Act::Month:
            // Only the month is compared, without a leading zero: a date in April gives "4",
            // whatever its day and year.
            return QString::number(qobject_cast<QDateEdit*>(c)->date().month());
        case Act::Pattern: {
            QString pattern;
            // The order of the names fixes the place of each digit, so reordering the names in a
            // rule changes the pattern read back.
            for (const QString& name : controls)
                pattern += w->findChild<QCheckBox*>(name)->isChecked() ? u'1' : u'0';
            return pattern;
        }
        case Act::LeaveTypes:
            return leaveTypesText(qobject_cast<QListWidget*>(c));
    }
    return {};
}

// Enters the rule through its controls, which must be in sight and open.
void enter(frmSetup* w, const Rule& r)
{
    // Adds the rule's control names to any failure reported below, since all rules pass through
    // the same lines.
    SCOPED_TRACE(r.controls);
    // The tab must be current before the checks below: a widget on another tab's page reports
    // isVisible() as false.
    w->SSTab1->setCurrentIndex(r.tab);
    ASSERT_TRUE(w->SSTab1->isTabVisible(r.tab));
    const QStringList controls = names(r);
    for (const QString& name : controls) {
        auto* c = w->findChild<QWidget*>(name);
        // A failed ASSERT leaves enter alone, not the test, so the loop over kRules goes on with
        // the next rule. The visibility and enabled checks are EXPECTs, so one run reports every
        // control of a rule that fails them.
        ASSERT_NE(c, nullptr) << name.toStdString();
        EXPECT_TRUE(c->isVisible()) << name.toStdString() << " is not shown";
        EXPECT_TRUE(c->isEnabled()) << name.toStdString() << " cannot be changed";
    }
    QWidget* c = w->findChild<QWidget*>(controls.first());
    const QString input = QString::fromLatin1(r.input);
    switch (r.act) {
        case Act::Type: {
            auto* box = qobject_cast<QLineEdit*>(c);
            box->setFocus(Qt::TabFocusReason);
            // The box already shows a formatted value, so its text is selected for the first key
            // to replace it; otherwise the keys would mix with what is there.
            box->selectAll();
            QTest::keyClicks(box, input);
            // Moving the focus away makes the line edit finish its editing before the next rule
            // switches tabs or Apply is pressed.
            w->cmdSave->setFocus(Qt::TabFocusReason);
            break;
        }
        case Act::Tick:
            clickTo(qobject_cast<QAbstractButton*>(c), input == QStringLiteral("Y"));
            break;
        case Act::Pick: {
            auto* list = qobject_cast<QComboBox*>(c);
            // findText gives -1 for a text not in the list, and index -1 clears the choice, so the
            // formula code picked must be among those SetUp inserts.
            list->setCurrentIndex(list->findText(input));
            break;
        }
        case Act::Month: {
            auto* picker = qobject_cast<QDateEdit*>(c);
            // Day 1 exists in every month. Keeping the picker's day could ask for 31 April, an
            // invalid date that the picker would ignore.
            picker->setDate(QDate(picker->date().year(), input.toInt(), 1));
            break;
        }
        case Act::Pattern:
            // Digit p belongs to name p, so `input` must have as many digits as there are names.
            // With "110010000001" the ticked boxes are chkRemConv, chkRemMed, chkRemEarn3 and
            // chkRemEarn10, and the other eight are unticked.
            for (qsizetype p = 0; p < controls.size(); ++p)
                clickTo(w->findChild<QCheckBox*>(controls[p]), input[p] == u'1');
            break;
        case Act::LeaveTypes: {
            auto* list = qobject_cast<QListWidget*>(c);
            // Every item is set, not just the wanted ones: for "L02" the L01 that kStart stored
            // has to be unticked, or both would be saved.
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(input.split(u',').contains(list->item(i)->text().left(3)) ? Qt::Checked
                                                                                                       : Qt::Unchecked);
            break;
        }
    }
}

// Gives each test two formulas, two leave types and a pay_setup row holding the kStart values, so
// that the choices in kRules exist and every entry is a change.
class SetupRulesShown : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is checked here
        // before the connection is used.
        if (IsSkipped())
            return;
        // TxtBonusFormula is set to "B", which needs a stored formula of that code.
        for (const char* code : {"A", "B"})
            paysetup::insertFormula(conn(), QString::fromLatin1(code), QStringLiteral("( BASIC )"));
        // L01 is the type kStart has chosen and L02 the one the rule changes to, so the test sees
        // one tick removed and another added.
        for (const auto& [field, code] : {std::pair{"L01", "CL"}, {"L02", "SL"}})
            conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveType) VALUES (?, ?, 'L')",
                           {QString::fromLatin1(field), QString::fromLatin1(code)});
        // An UPDATE changes nothing in an empty table, so the pay_setup row must exist by now.
        conn().execute(kStart);
    }

    void open(std::function<void(frmSetup*)> drive) { EXPECT_TRUE(windows->drive<frmSetup>("frmSetup", drive, true)); }
};

TEST_F(SetupRulesShown, EveryControlIsInSightOnItsTabAndTheWindowFitsALaptop)
{
    open([](frmSetup* w) {
        for (int tab = 0; tab < w->SSTab1->count(); ++tab)
            EXPECT_TRUE(w->SSTab1->isTabVisible(tab)) << w->SSTab1->tabText(tab).toStdString();
        EXPECT_EQ(w->SSTab1->tabText(frmSetup::Tab3), QStringLiteral("Tab 3"));
        EXPECT_EQ(w->SSTab1->tabText(frmSetup::Tab4), QStringLiteral("Tab 4"));
        EXPECT_EQ(w->SSTab1->tabText(frmSetup::ExtraSetup), QStringLiteral("Extra Setup"));
        EXPECT_EQ(w->SSTab1->tabText(frmSetup::Notice), QStringLiteral("Notice"));

        // Every control that holds a value, but the TDS row: TDS is set per
        // employee.
        QList<QWidget*> controls;
        // The search is recursive, so controls nested in frames on any page are found too.
        for (QWidget* c : w->SSTab1->findChildren<QWidget*>()) {
            // Qt names its internal line edits with a "qt_" prefix, such as the one inside a date
            // edit; leaving them out counts the date picker once, as itself.
            const bool holdsValue = qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) ||
                                    qobject_cast<QComboBox*>(c) || qobject_cast<QDateEdit*>(c) ||
                                    qobject_cast<QListWidget*>(c) ||
                                    (qobject_cast<QLineEdit*>(c) && !c->objectName().startsWith("qt_"));
            // isAncestorOf is false for the widget itself, so the frame needs its own comparison.
            if (holdsValue && !w->fraTDS->isAncestorOf(c) && c != w->fraTDS)
                controls << c;
        }
        // Without this, a search that found nothing would let the loop below pass with no check
        // made.
        ASSERT_FALSE(controls.isEmpty());
        for (QWidget* c : controls) {
            int tab = 0;
            // Finds the page that holds the control. If none does, `tab` ends equal to the count,
            // and the ASSERT stops the test before that index is used.
            while (tab < w->SSTab1->count() && !w->SSTab1->widget(tab)->isAncestorOf(c))
                ++tab;
            ASSERT_LT(tab, w->SSTab1->count()) << c->objectName().toStdString();
            w->SSTab1->setCurrentIndex(tab);
            EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString() << " on "
                                        << w->SSTab1->tabText(tab).toStdString();
        }
        // isHidden() asks whether the frame itself was hidden. !isVisible() would also hold just
        // because another tab is current.
        EXPECT_TRUE(w->fraTDS->isHidden());

        // All of it without scrolling, frame included.
        const QSize room = QSize(1366, 768).shrunkBy(ui::kFrameAllowance);
        // The layout's minimum is compared, not the window's present size, so the result does not
        // depend on the size the window happened to open at.
        const QSize least = w->layout()->totalMinimumSize();
        EXPECT_LE(least.width(), room.width());
        EXPECT_LE(least.height(), room.height());
        w->cmdCancel->click();
    });
}

TEST_F(SetupRulesShown, WhatIsEnteredIsStoredByApplyAndShownAgain)
{
    // Queued before the window opens, because Apply shows this message while the drive function is
    // still running.
    messages->expect({paysetup::kSetupSaved, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    open([](frmSetup* w) {
        // All rules go in during one opening and are stored by one Apply, so a control that
        // overwrites another rule's column is caught as well.
        for (const Rule& r : kRules)
            enter(w, r);
        w->cmdSave->click();
        EXPECT_FALSE(w->isVisible());
    });
    // The columns are read straight from the table, so a save and a load that are wrong in
    // matching ways cannot hide each other.
    for (const Rule& r : kRules) {
        SCOPED_TRACE(r.controls);
        const QVariant value = scalar(QStringLiteral("SELECT %1 FROM pay_setup").arg(QString::fromLatin1(r.column)));
        if (r.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), r.stored.toDouble()) << r.column;
        else
            EXPECT_EQ(value.toString().trimmed(), r.stored.toString()) << r.column;
    }
    // A second opening compares the display form, which can differ from the keys typed: 21000
    // comes back as "0021000.00".
    open([](frmSetup* w) {
        for (const Rule& r : kRules)
            EXPECT_EQ(shownText(w, r), QString::fromLatin1(r.shown)) << r.controls;
        w->cmdCancel->click();
    });
}

}  // namespace
