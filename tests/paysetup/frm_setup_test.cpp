/*
 * Drives the payroll setup window against a test database and checks what its Apply does to the
 * pay_setup row. The fixture fills that row, two formulas and three leave types. A test then
 * queues the message boxes it expects, opens the window through open() and works the widgets
 * inside the callback. The stored columns are read back once the window has closed. Message
 * expectations have to be queued before the click that raises them, because the click does not
 * return until its box has been answered.
 */
#include "paysetup/frm_setup.h"

#include "paysetup/formula_language.h"
#include "paysetup/formula_store.h"
#include "paysetup/hand_over.h"
#include "platform/db/work_lock.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using paysetup::frmSetup;

// Shared setup and helpers for the setup window tests. Tests that must leave the data alone take
// row() before and after and hand both to expectSameRow(); tests that change something read single
// fields with column().
class SetupWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // check for itself before it uses the connection.
        if (IsSkipped())
            return;
        // Two formulas are enough to tell the lists apart: VIT_1 below takes B while VDT_2 takes
        // A, so a mixed-up list or column shows.
        for (const char* code : {"A", "B"})
            paysetup::insertFormula(conn(), QString::fromLatin1(code), QStringLiteral("( BASIC )"));
        // OD has type N while the other two have L. The window is expected to list just the two L
        // types, so this row proves the filter. The first entry spells out std::tuple and the
        // others take their type from it.
        for (const auto& [field, code, type] : {std::tuple{"L01", "CL", "L"}, {"L02", "SL", "L"}, {"L03", "OD", "N"}}) {
            conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveType) VALUES (?, ?, ?)",
                           {QString::fromLatin1(field), QString::fromLatin1(code), QString::fromLatin1(type)});
        }
        // Values on every tab, which must survive an Apply untouched.
        conn().execute(
            "UPDATE pay_setup SET VIES_1 = 'SPECIAL', VI_1 = 1500, VIT_1 = 'B', VDT_2 = 'A', TDS_RATE = 12.5, "
            "TDS_F = 'A', TDS_RND = 'Y', VPF = 2.5, PFRND = 2, PFAC02 = 0.5, PFAC21 = 0.25, PFAC22 = 0.01, "
            "EPF58 = 'Y', LEAVEPF = 'Y', LEAVEESI = 'Y', GRADUTY_YRLIMIT = 5, "
            "GRADUTY_FORMULA = '( BASIC * 15 / 26 * YEAR )', Bonus_Formula = 'A', BonusYearFrom = 4, "
            "BonusYearTo = 3, BONUS_RATE = 8.33, Bonus_Rnd = 'Y', PF_ALLOWED = 'Y', GRADUTY_ALLOWED = 'Y', "
            "REIMBREL = '110000000001', LEAVEREL = '101000000000000', LVFIELD = 'L02', SalOnMonDay = 'N', "
            "NoOfSalDay = 26, SalOnH = 'N', LIOnMonDay = 'N', NoOfLIDay = 30, Remark1 = 'Thank you', "
            "Remark5 = 'Signature not required', Notice_Formula = 'one month basic', PROF_TAX_RND = 'Y', "
            "MaxDaysForFullCalc = 2");
    }

    // Registers drive for the next frmSetup window and then opens it. Each drive has to end by
    // closing the window, through a successful Apply or Cancel, so that the modal call can return.
    void open(std::function<void(frmSetup*)> drive)
    {
        // The handler must be in place before openWindow, which runs the window modally. drive is
        // captured by copy because the handler is a stored callback.
        windows->onModal("frmSetup", [drive](QDialog* d) {
            auto* w = qobject_cast<frmSetup*>(d);
            // A failed ASSERT leaves just this lambda: drive is not run, but the test body carries
            // on after open().
            ASSERT_NE(w, nullptr);
            drive(w);
        });
        EXPECT_TRUE(shell::openWindow("frmSetup"));
    }

    // Queues the information box that a successful Apply shows. Call it before clicking cmdSave,
    // and after any other box expected earlier in the same run.
    void expectSaved()
    {
        messages->expect({paysetup::kSetupSaved, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    }

    // Names each column whose value differs.
    static void expectSameRow(const QStringList& after, const QStringList& before)
    {
        // The sizes have to match before the loop, which indexes both lists with one counter.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].toStdString(), before[i].toStdString());
    }

    // The whole setup row as text, column by column.
    QStringList row()
    {
        QStringList values;
        const auto r = conn().queryRow("SELECT * FROM pay_setup");
        // A missing row gives an empty list, so a test that loses the row fails on the size
        // comparison.
        if (!r)
            return values;
        // Each entry reads NAME=value, for example VIT_1=B, so a failed comparison tells which
        // column differs. Upper case keeps the spelling of the names uniform.
        for (int i = 0; i < r->count(); ++i)
            values << r->columnName(i).toUpper() + u'=' + r->value(i).toString();
        return values;
    }

    // The column name is pasted into the statement because SQL cannot bind an identifier. There is
    // no WHERE clause, as the tests keep a single setup row.
    QString column(const char* name) { return scalar(QStringLiteral("SELECT %1 FROM pay_setup").arg(name)).toString(); }

    static QStringList entries(QComboBox* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
};

TEST_F(SetupWindowTest, OpensOnTheRowAndApplyWritesBackWhatItLoaded)
{
    // Taken before the window opens. Comparing it with the row after an Apply without edits shows
    // that loading and writing back loses nothing, on tabs that were never visited too.
    const QStringList before = row();
    open([this](frmSetup* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Payroll Setup"));
        EXPECT_EQ(w->SSTab1->count(), 7);
        EXPECT_EQ(w->SSTab1->currentIndex(), frmSetup::GenSetup);
        EXPECT_TRUE(w->SSTab1->isTabVisible(frmSetup::ExtraSetup));
        EXPECT_TRUE(w->SSTab1->isTabVisible(frmSetup::Notice));
        EXPECT_TRUE(w->SSTab1->isTabVisible(frmSetup::Tab3));
        // Only the TDS row is kept out of sight: TDS is set per employee.
        EXPECT_TRUE(w->fraTDS->isHidden());

        // The codes come in order and None closes the list; None stands for an empty column.
        EXPECT_EQ(entries(w->txtErnFormula[0]), (QStringList{"A", "B", "None"}));
        // Columns count from 1 and the widget arrays from 0, so VIT_1 = 'B' appears in box 0 and
        // VDT_2 = 'A' in deduction box 1.
        EXPECT_EQ(w->txtErnFormula[0]->currentText(), QStringLiteral("B"));
        EXPECT_EQ(w->txtErnFormula[1]->currentText(), QStringLiteral("None"));
        EXPECT_EQ(w->txtdedformula[1]->currentText(), QStringLiteral("A"));
        EXPECT_EQ(w->cboTDS->currentText(), QStringLiteral("A"));
        EXPECT_EQ(w->TxtBonusFormula->currentText(), QStringLiteral("A"));
        EXPECT_EQ(w->txtErn[0]->text(), QStringLiteral("SPECIAL"));
        // Number boxes show a fixed width with leading zeros: 1500 becomes 0001500.00 and the VPF
        // rate 2.5 becomes 02.50.
        EXPECT_EQ(w->txtErnRate[0]->text(), QStringLiteral("0001500.00"));
        // The fixture does not set this limit, so the 15000 comes from the row that the base class
        // provides.
        EXPECT_EQ(w->mskPFLimit->text(), QStringLiteral("0015000.00"));
        EXPECT_EQ(w->mskVPFDed->text(), QStringLiteral("02.50"));
        EXPECT_EQ(w->mskGradutyYear->text(), QStringLiteral("5.00"));
        EXPECT_EQ(w->txtGradutyFormula->text(), QStringLiteral("( BASIC * 15 / 26 * YEAR )"));
        EXPECT_EQ(w->DtpBonusYearFrom->date().month(), 4);
        EXPECT_EQ(w->DtpBonusYearTo->date().month(), 3);
        // SalOnMonDay = 'N' selects the fixed number of days, and NoOfSalDay supplies the 26.
        EXPECT_TRUE(w->OptNoOfDays->isChecked());
        EXPECT_EQ(w->TxtNoDays->text(), QStringLiteral("26"));
        EXPECT_TRUE(w->OptLINoOfDays->isChecked());
        EXPECT_TRUE(w->TxtLINoDays->isEnabled());
        EXPECT_EQ(w->TxtLINoDays->text(), QStringLiteral("30"));
        // REIMBREL is a string of twelve flags, 110000000001. The first two are conveyance and
        // medical, the other ten are the earnings, so the final 1 ticks chkRemEarn[9] and the
        // third digit leaves chkRemEarn[0] clear.
        EXPECT_TRUE(w->chkRemConv->isChecked() && w->chkRemMed->isChecked() && w->chkRemEarn[9]->isChecked());
        EXPECT_FALSE(w->chkRemEarn[0]->isChecked());
        EXPECT_EQ(w->TxtRemark[4]->text(), QStringLiteral("Signature not required"));
        EXPECT_EQ(w->txtMaxDaysforFullCalculation->text(), QStringLiteral("2"));
        // Three leave types exist, but OD is of type N and is left out.
        ASSERT_EQ(w->lstLeaveBalance->count(), 2);
        EXPECT_EQ(w->lstLeaveBalance->item(0)->text(), QStringLiteral("L01 - CL"));
        EXPECT_EQ(w->lstLeaveBalance->item(0)->checkState(), Qt::Unchecked);
        // LVFIELD holds L02 alone, so the second entry is ticked and the first is not.
        EXPECT_EQ(w->lstLeaveBalance->item(1)->checkState(), Qt::Checked);

        // The box opens from within the key press, so it has to be expected first.
        messages->expect(QStringLiteral("The help page \"userprivilege.html\" is not installed."));
        QTest::keyClick(w, Qt::Key_F1);

        expectSaved();
        w->cmdSave->click();
        EXPECT_FALSE(w->isVisible());
    });
    // Runs after open() has returned, when the Apply is finished.
    expectSameRow(row(), before);
}

TEST_F(SetupWindowTest, ApplyWritesTheOperatorsChanges)
{
    // Added before the window opens so that C can be picked from the formula lists.
    paysetup::insertFormula(conn(), "C", "( DA )");
    // Apply copies the remarks to the employees' pay_master rows as well; without an employee the
    // last two checks would have nothing to read.
    conn().execute("INSERT INTO pay_master (PAYCODE) VALUES ('0001')");
    expectSaved();
    open([](frmSetup* w) {
        w->txtErn[2]->setText(QStringLiteral("INCENTIVE"));
        w->txtErnRate[2]->setText(QStringLiteral("0000750.50"));
        w->txtErnFormula[2]->setCurrentText(QStringLiteral("C"));
        // Choosing None has to replace the stored B with an empty text.
        w->txtErnFormula[0]->setCurrentText(QStringLiteral("None"));
        w->chkrndEarn[2]->setChecked(true);
        // The apostrophe would end a quoted SQL literal early, so this entry checks that the text
        // reaches the column whole.
        w->txtded[0]->setText(QStringLiteral("Staff's loan"));
        w->chkPFEarn[2]->setChecked(true);
        w->ChkEsiOt->setChecked(true);
        w->lstLeaveBalance->item(0)->setCheckState(Qt::Checked);
        // An emptied box for the maximum days is accepted and stored as 0, unlike the PF limit
        // box, which refuses to be empty.
        w->txtMaxDaysforFullCalculation->clear();
        w->TxtRemark[1]->setText(QStringLiteral("  Second line  "));
        w->cmdSave->click();
    });
    EXPECT_EQ(column("VIES_3"), QStringLiteral("INCENTIVE"));
    EXPECT_DOUBLE_EQ(column("VI_3").toDouble(), 750.5);
    EXPECT_EQ(column("VIT_3"), QStringLiteral("C"));
    EXPECT_EQ(column("VIT_1"), QString());
    EXPECT_EQ(column("EARN3_RND"), QStringLiteral("Y"));
    EXPECT_EQ(column("VDES_1"), QStringLiteral("Staff's loan"));
    // Ticking the third earning sets the eighth of fifteen flags. ESIREL below has sixteen, and
    // the overtime box sets the last.
    EXPECT_EQ(column("PFREL"), QStringLiteral("000000010000000"));
    EXPECT_EQ(column("ESIREL"), QStringLiteral("0000000000000001"));
    // L02 was ticked already and L01 is added; the codes are joined with commas in list order, not
    // in the order of ticking.
    EXPECT_EQ(column("LVFIELD"), QStringLiteral("L01,L02"));
    EXPECT_EQ(column("MaxDaysForFullCalc").toInt(), 0);
    EXPECT_EQ(column("Remark2"), QStringLiteral("Second line"));
    EXPECT_EQ(scalar("SELECT REMARK2 FROM pay_master").toString(), QStringLiteral("Second line"));
    // Remark1 was not edited here, yet the employee receives it too: Apply copies the unchanged
    // remarks along with the new one.
    EXPECT_EQ(scalar("SELECT REMARK1 FROM pay_master").toString(), QStringLiteral("Thank you"));
}

TEST_F(SetupWindowTest, NoTickedLeaveTypeStoresAnEmptyList)
{
    expectSaved();
    open([](frmSetup* w) {
        // Entry 1 is L02, the one type ticked by the fixture, so nothing remains ticked.
        w->lstLeaveBalance->item(1)->setCheckState(Qt::Unchecked);
        w->cmdSave->click();
    });
    EXPECT_EQ(column("LVFIELD"), QString());
}

TEST_F(SetupWindowTest, AFailedApplyKeepsTheRowAndTheWindow)
{
    const QStringList before = row();
    // Apply also writes the remarks to pay_master, so dropping that table makes it fail. The setup
    // row must then come out unchanged, although txtErn[0] was edited.
    conn().execute("DROP TABLE pay_master");
    open([this](frmSetup* w) {
        w->txtErn[0]->setText(QStringLiteral("CHANGED"));
        // Here the text is just the beginning of the box, the error number and a line break; the
        // driver's own words follow and are not compared.
        messages->expect({QString::number(paysetup::kStatementFailed) + u'\n', true, ui::Answer::Ok, ui::kDefaultTitle,
                          ui::Icon::Critical});
        w->cmdSave->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtErn[0]->text(), QStringLiteral("CHANGED"));
        w->cmdCancel->click();
        EXPECT_FALSE(w->isVisible());
    });
    expectSameRow(row(), before);
}

TEST_F(SetupWindowTest, AnEmptiedNumberBoxIsRefused)
{
    const QStringList before = row();
    open([this](frmSetup* w) {
        w->mskPFLimit->clear();
        messages->expect({QStringLiteral("Please enter a number in Limit of Employee's PF Deduction"), false,
                          ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Exclamation});
        w->cmdSave->click();
        EXPECT_TRUE(w->isVisible());
        // Besides refusing, Apply brings the tab with the faulty box to the front, away from the
        // general tab on which the window opens.
        EXPECT_EQ(w->SSTab1->currentIndex(), frmSetup::PfSetup);
        w->cmdCancel->click();
    });
    expectSameRow(row(), before);
}

TEST_F(SetupWindowTest, WithoutARowTheWindowStartsBlankAndApplyCreatesIt)
{
    conn().execute("DELETE FROM pay_setup");
    // The missing row is reported while the window opens, the saved box follows at Apply; both are
    // queued in that order.
    messages->expect({paysetup::kRecordNotFound, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Critical});
    expectSaved();
    open([](frmSetup* w) {
        EXPECT_EQ(w->txtErnFormula[4]->currentText(), QStringLiteral("None"));
        EXPECT_EQ(w->mskPFLimit->text(), QStringLiteral("0000000.00"));
        // The leave types are still in tblLeaveMaster, but without a setup row the list stays
        // empty, which is why LVFIELD ends up empty below.
        EXPECT_EQ(w->lstLeaveBalance->count(), 0);
        w->mskPFLimit->setText(QStringLiteral("0015000.00"));
        w->cmdSave->click();
    });
    // Apply has to insert here, where an update alone would match no row and store nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 1);
    EXPECT_DOUBLE_EQ(column("PFLIMIT").toDouble(), 15000);
    EXPECT_EQ(column("LVFIELD"), QString());
    EXPECT_EQ(column("VIT_5"), QString());
}

TEST_F(SetupWindowTest, AFormulaThatNoLongerExistsShowsNone)
{
    // Q stands in two columns and R in one. The message names each missing code once, so Q is not
    // repeated.
    conn().execute("UPDATE pay_setup SET VIT_1 = 'Q', VDT_3 = 'Q', VIT_4 = 'R'");
    messages->expect(QStringLiteral("Formulas Q, R no longer exist; \"None\" is shown in their place."));
    expectSaved();
    open([](frmSetup* w) {
        EXPECT_EQ(w->txtErnFormula[0]->currentText(), QStringLiteral("None"));
        EXPECT_EQ(w->txtErnFormula[3]->currentText(), QStringLiteral("None"));
        // The other lists still show their codes.
        EXPECT_EQ(w->txtdedformula[1]->currentText(), QStringLiteral("A"));
        w->cmdSave->click();
    });
    // Apply stores what the lists show, so the None shown in place of Q empties the column.
    EXPECT_EQ(column("VIT_1"), QString());
    EXPECT_EQ(column("VDT_3"), QString());
}

TEST_F(SetupWindowTest, TheGratuityFormulaIsStoredNormalisedInCapitals)
{
    // Lower case without spaces. Apply normalises the text although the operator does not touch
    // the box.
    conn().execute("UPDATE pay_setup SET GRADUTY_FORMULA = 'basic*15/26*year'");
    expectSaved();
    open([](frmSetup* w) { w->cmdSave->click(); });
    // The handed-over text keeps a space at each end, while the column checked next holds it
    // trimmed.
    EXPECT_EQ(paysetup::handOver().gstrNormalisedFormula, QStringLiteral(" ( BASIC * 15 / 26 * YEAR ) "));
    EXPECT_EQ(column("GRADUTY_FORMULA"), QStringLiteral("( BASIC * 15 / 26 * YEAR )"));

    // A text the normaliser refuses is said so and written empty.
    conn().execute("UPDATE pay_setup SET GRADUTY_FORMULA = 'BASIC+#AB#'");
    open([this](frmSetup* w) {
        // Two boxes come from one click: the refusal first, then the normal saved message, since
        // the rest of the setup is still written.
        messages->expect(paysetup::kFormulaUseReferenceForm);
        expectSaved();
        w->cmdSave->click();
    });
    EXPECT_EQ(column("GRADUTY_FORMULA"), QString());
}

TEST_F(SetupWindowTest, LeaveEncashmentOptions)
{
    expectSaved();
    open([](frmSetup* w) {
        w->OptLIMonthDays->click();
        EXPECT_FALSE(w->TxtLINoDays->isEnabled());
        // Switching to the month's days resets the count to 0, so the 30 loaded from the row is
        // gone and switching back needs a new number.
        EXPECT_EQ(w->TxtLINoDays->text(), QStringLiteral("0"));
        w->OptLINoOfDays->click();
        EXPECT_TRUE(w->TxtLINoDays->isEnabled());
        w->TxtLINoDays->setText(QStringLiteral("15"));
        w->cmdSave->click();
    });
    EXPECT_EQ(column("LIOnMonDay"), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(column("NoOfLIDay").toDouble(), 15);
}

// Another workstation's Apply (on SQLite any writing, which holds the file)
// is under way: Apply waits in the waiting window, whose Close stops it. The box then says so in the
// program's words alone, with no driver's number before them; nothing is
// written and the window keeps the entry.
TEST_F(SetupWindowTest, AnApplyStoppedWhileItWaitsSaysSoInTheProgramsWords)
{
    const QStringList before = row();
    // A separate connection plays the other workstation; it uses the same settings and so reaches
    // the same database.
    db::Connection other("second workstation");
    other.open(conn().settings());
    // Held through a pointer so that the transaction can be ended at a chosen point, before its
    // connection is closed.
    auto theirs = std::make_unique<db::Transaction>(other);
    // If the lock were not taken, Apply would not wait and the rest of the test would prove
    // nothing.
    ASSERT_TRUE(db::takeWorkLock(other, {QStringLiteral("payroll setup")}, {}));
    QTimer watch;
    watch.setInterval(10);
    // cmdSave->click() does not return while Apply waits, so the Close button is pressed from a
    // timer that the waiting window's event loop keeps running. It looks every 10 ms because the
    // moment the window appears is not known.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* waiting = test::topLevel("frmWaiting"))
            waiting->findChild<QPushButton*>("cmdClose")->click();
    });
    watch.start();
    open([this](frmSetup* w) {
        w->txtErn[0]->setText(QStringLiteral("CHANGED"));
        messages->expect({db::WaitStopped().text(), false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Critical});
        w->cmdSave->click();
        // Checked at once, so that the box is known to come from the Apply and not from the Cancel
        // below.
        messages->verify();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtErn[0]->text(), QStringLiteral("CHANGED"));
        w->cmdCancel->click();
    });
    watch.stop();
    // The other side's transaction ends before its connection closes and before the row is read
    // again.
    theirs.reset();
    other.close();
    expectSameRow(row(), before);
}

}  // namespace
