// The loan, settlement and piece windows opened from the main window's
// commands: a loan and an advance granted, one settled in cash, pieces entered,
// then the month's pay run deducts the instalments and pays the pieces.
#include "masters/employee_search.h"
#include "pay_run_fixture.h"
#include "payrun/frm_advance_adjust.h"
#include "payrun/frm_advance_entry.h"
#include "payrun/frm_piece_entry.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

namespace {

using namespace payrun;
using namespace payrun::testing;

class LoanWindows : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        setConnectionGlobals();
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "Company One"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "Stores"}});
        insert("tblCatagory", {{"CAT", "K1"}, {"CATAGORYNAME", "Staff"}});
        employee("E01", QDate(2015, 1, 1));
        payMaster("E01");
        workedAttendance("E01");
        employee("E02", QDate(2015, 1, 1));
        payMaster("E02", {{"VEMPLOYEETYPE", "P"}});
        workedAttendance("E02");
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01', CAT = 'K1', PRESENTCARDNO = '00' || PAYCODE");
        insert("tblPiece", {{"Pcode", "P1"}, {"PName", "Stitch"}, {"Prate", 12.5}});
        insert("tblPiece", {{"Pcode", "BTN"}, {"PName", "Button"}, {"Prate", 2.5}});
    }

    template <typename W>
    void drive(const QString& name, std::function<void(W*)> work)
    {
        EXPECT_TRUE(windows->drive(name, work));
        messages->verify();
    }
};

TEST_F(LoanWindows, GrantSettleAndPiecesReachThePayRun)
{
    drive<frmAdvanceEntry>("frmAdvanceEntry", [this](frmAdvanceEntry* w) {
        EXPECT_EQ(w->windowTitle(), "Loan / Advance Entry Window");
        EXPECT_TRUE(w->chkType[0]->isChecked());
        // F2 opens the employee search for this box; the pick comes back.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        windows->onModal("frmSearch", [](QDialog* d) {
            auto* search = qobject_cast<masters::frmSearch*>(d);
            QTest::keyClicks(search->txtSearchText, "employee e02");
            search->cmdOK->click();
        });
        QTest::keyClick(w->txtPayCode, Qt::Key_F2);
        EXPECT_EQ(masters::searchState().gintSearchCaller, 10);
        EXPECT_EQ(w->txtPayCode->text(), "E02");

        // Moving on to the grant boxes does not check the paycode.
        w->txtPayCode->setText("NOBODY");
        w->txtPayCode_LostFocus(w->txtAdTotAdvance);
        messages->expect({"Invalid Paycode", false, ui::Answer::Ok, QString(), ui::Icon::Information});
        w->txtPayCode_LostFocus(w->cboIDno);
        EXPECT_EQ(w->txtPayCode->text(), "");

        w->txtPayCode->setText("E01");
        w->txtPayCode_LostFocus(w->cboIDno);
        EXPECT_EQ(w->lblEmpNameVal->text(), "Employee E01");
        EXPECT_EQ(w->lblEmpDepartmentVal->text(), "Stores");
        // No advance yet: the window turns to New.
        EXPECT_TRUE(w->optType[1]->isChecked());
        EXPECT_TRUE(w->cmdSave->isEnabled());

        // A loan of 10000 at 3000 from May 2021: May to August, June 3000.
        w->chkType[1]->click();
        w->dtpMonth->setDate(QDate(2021, 5, 10));
        w->dtpTmonth->setDate(QDate(2021, 5, 10));
        w->txtAdTotAdvance->setText("10000");
        w->txtAdTotAdvance_LostFocus();
        w->txtAdInstallmentAmt->setText("3000");
        EXPECT_EQ(w->txtAdInstallemtTimes->text(), "4");
        messages->expect("Your Transaction Saved On Id Number - 2021001");
        w->cmdSave->click();
        EXPECT_TRUE(w->optType[0]->isChecked());
        EXPECT_FALSE(w->cmdSave->isEnabled());
        EXPECT_EQ(w->grdAdvance->rowCount(), 4);

        // An advance of 600 at 250 from June: 250, 250, 100.
        w->chkType[0]->click();
        EXPECT_TRUE(w->optType[1]->isChecked());
        w->dtpTmonth->setDate(QDate(2021, 6, 1));
        w->txtAdTotAdvance->setText("600");
        w->txtAdInstallmentAmt->setText("250");
        EXPECT_EQ(w->txtAdInstallemtTimes->text(), "3");
        messages->expect("Your Transaction Saved On Id Number - 2021002");
        w->cmdSave->click();
        EXPECT_EQ(w->cboIDno->currentText(), "2021002");
        ASSERT_EQ(w->grdAdvance->rowCount(), 3);
        EXPECT_EQ(w->grdAdvance->item(2, 1)->text(), "100.00");

        // A third advance, deleted after the question.
        w->optType[1]->click();
        w->txtAdTotAdvance->setText("100");
        w->txtAdInstallmentAmt->setText("100");
        messages->expect("Your Transaction Saved On Id Number - 2021003");
        w->cmdSave->click();
        w->cboIDno->setCurrentIndex(w->cboIDno->findText("2021003"));
        messages->expect(
            {"Delete ID No. 2021003 and its schedule?", false, ui::Answer::Yes, QString(), ui::Icon::Question});
        w->optType[2]->click();
        EXPECT_EQ(w->cboIDno->count(), 1);
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBLADVANCEDATA WHERE IDNO = 2021003").toInt(), 0);

    drive<frmAdvanceAdjust>("frmAdvanceAdjust", [this](frmAdvanceAdjust* w) {
        EXPECT_EQ(w->windowTitle(), "Advance / Loan  Settelment");
        EXPECT_FALSE(w->cmdSave->isEnabled());
        EXPECT_EQ(w->txtAdInstallmentAmt->text(), "0");
        // With "Loan" selected the loan's ids are listed.
        w->chkType[1]->setChecked(true);
        w->txtPayCode->setText("E01");
        w->txtPayCode_LostFocus(w->cmdSave);
        EXPECT_EQ(w->lblEmpCardnoVal->text(), "00E01");
        EXPECT_EQ(w->cboIDno->currentText(), "2021001");
        // Then the advance: June paid 100 in cash besides the 250 deducted.
        w->chkType[0]->click();
        EXPECT_EQ(w->cboIDno->currentText(), "2021002");
        w->grdAdvance->setCurrentCell(0, 1);
        EXPECT_EQ(w->txtAdInstallmentAmt->text(), "250.00");
        EXPECT_TRUE(w->cmdSave->isEnabled());
        w->optType[1]->setChecked(true);
        w->txtAdInstallmentAmt->setText("100");
        w->cmdSave->click();
        // 600 - 250 - 100 = 250 left: July 250.
        ASSERT_EQ(w->grdAdvance->rowCount(), 2);
        EXPECT_EQ(w->grdAdvance->item(0, 2)->text(), "100.00");
        EXPECT_EQ(w->grdAdvance->item(0, 3)->text(), "250.00");
        EXPECT_EQ(w->grdAdvance->item(1, 1)->text(), "250.00");
        EXPECT_EQ(w->grdAdvance->item(1, 3)->text(), "0.00");
    });

    drive<frmPieceEntry>("frmPieceEntry", [this](frmPieceEntry* w) {
        messages->expect("This Employee is not in Piece Rate. Please check with Master...");
        w->txtPayCode->setText("E01");
        w->txtPayCode_LostFocus();
        EXPECT_EQ(w->lblEmpNameVal->text(), "Employee E01");
        EXPECT_EQ(w->txtPayCode->text(), "");

        w->txtPayCode->setText("E02");
        w->txtPayCode_LostFocus();
        // June: 12.5 x 3 = 37.50 on the 30th and 2.5 x 1 = 2.50 on the 15th;
        // 1 July's 5 pieces belong to July.
        const struct {
            QDate day;
            const char* entry;
            const char* count;
        } entries[] = {{QDate(2021, 6, 30), "P1-Stitch", "3"},
                       {QDate(2021, 6, 15), "BTN-Button", "1"},
                       {QDate(2021, 7, 1), "P1-Stitch", "5"}};
        for (const auto& e : entries) {
            w->dtpDate->setDate(e.day);
            w->cboPieceList->setCurrentIndex(w->cboPieceList->findText(e.entry));
            w->cboPieceList_Click();
            w->mskPieceNo->setText(e.count);
            w->cmdSave->click();
            EXPECT_EQ(w->mskPieceNo->text(), "");
            EXPECT_EQ(w->grdManual->rowCount(), 1);
        }
        EXPECT_EQ(w->mskPrate->text(), "012.50");
        // The same day and type again asks before replacing.
        w->mskPieceNo->setText("4");
        messages->expect(
            {"Already Exist ... Are sure to Update this record", false, ui::Answer::No, QString(), ui::Icon::Question});
        w->cmdSave->click();
        // The grid row brings back its type and count; Delete asks first.
        w->grdManual->setCurrentCell(0, 0);
        w->grdManual_Click();
        EXPECT_EQ(w->mskPieceNo->text(), "005.00");
        messages->expect({"Are sure to delete this record", false, ui::Answer::No, QString(), ui::Icon::Question});
        QTest::keyClick(w->grdManual, Qt::Key_Delete);
        EXPECT_EQ(w->grdManual->rowCount(), 1);
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblpiecedata").toInt(), 3);

    captureAndProcess();
    // June's instalments: the advance's 250 (its 100 in cash is not deducted)
    // and the loan's 3000.
    EXPECT_EQ(monthRow("E01").number("VADVANCE"), 250);
    EXPECT_EQ(monthRow("E01").number("VFINE"), 3000);
    // The piece-rated basic is June's pieces: 37.50 + 2.50 = 40.
    EXPECT_EQ(monthRow("E02").number("VSALARY"), 40);
    EXPECT_EQ(monthRow("E02").number("VADVANCE"), 0);
}

// After Save the amount box holds the last instalment the window built: a
// short last one in the "000000.00" form; when granting ends on a full
// instalment the box keeps what was typed, when settling it shows the
// standard instalment.
TEST_F(LoanWindows, AmountBoxesShowTheLastInstalmentBuilt)
{
    drive<frmAdvanceEntry>("frmAdvanceEntry", [this](frmAdvanceEntry* w) {
        w->txtPayCode->setText("E01");
        w->txtPayCode_LostFocus(w->cboIDno);
        w->dtpMonth->setDate(QDate(2021, 3, 1));
        struct Grant {
            const char *total, *instalment, *box, *why;
            int id;
        };
        const Grant grants[] = {
            {"10000", "3000", "001000.00", "3000 x 3, then 1000 is left", 2021001},
            {"9000", "3000", "3000", "three full instalments", 2021002},
            {"500", "3000", "000500.00", "one instalment: the whole 500", 2021003},
        };
        for (const Grant& g : grants) {
            SCOPED_TRACE(g.why);
            w->optType[1]->click();
            w->txtAdTotAdvance->setText(g.total);
            w->txtAdInstallmentAmt->setText(g.instalment);
            messages->expect("Your Transaction Saved On Id Number - " + QString::number(g.id));
            w->cmdSave->click();
            EXPECT_EQ(w->txtAdInstallmentAmt->text(), g.box);
        }
    });

    // Four loans of 10000 at 3000 from March 2021: March 3000 (7000 left),
    // April 3000 (4000), May 3000 (1000), June 1000 (0); each settled once on
    // April, whose opening balance is 3000 + 0 + 4000 = 7000.
    GrantEntry loan;
    loan.paycode = "E01";
    loan.kind = AdvanceKind::Loan;
    loan.total = "10000";
    loan.instalment = "3000";
    loan.count = "4";
    loan.advanceMonth = loan.transactionMonth = loan.entryDate = QDate(2021, 3, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grantAdvance(conn(), loan), 2021004 + i);
    struct Settle {
        qint64 id;
        int byIndex;  // 0 salary, 1 cash
        const char *amount, *box, *why;
    };
    const Settle settles[] = {
        // 7000 - 3000 - 2000 = 2000: May 2000 (0).
        {2021004, 1, "2000", "002000.00", "cash 2000: May takes the 2000 left"},
        // 7000 - 500 = 6500: May 3000 (3500), June 3000 (500), July 500 (0).
        {2021005, 0, "500", "000500.00", "salary 500: July takes the 500 left"},
        // 7000 - 1000 = 6000: May 3000 (3000), June 3000 (0).
        {2021006, 0, "1000", "3000.00", "salary 1000: June is a full instalment"},
        // 7000 - 3000 - 4000 = 0: nothing after April.
        {2021007, 1, "4000", "4000", "cash 4000 clears the loan: no month rebuilt"},
    };
    drive<frmAdvanceAdjust>("frmAdvanceAdjust", [&](frmAdvanceAdjust* w) {
        w->txtPayCode->setText("E01");
        w->txtPayCode_LostFocus(w->cmdSave);
        w->chkType[1]->click();
        for (const Settle& c : settles) {
            SCOPED_TRACE(c.why);
            w->cboIDno->setCurrentIndex(w->cboIDno->findText(QString::number(c.id)));
            w->cboIDno_Click();
            ASSERT_EQ(w->grdAdvance->rowCount(), 4);
            w->grdAdvance->setCurrentCell(1, 1);
            w->optType[c.byIndex]->setChecked(true);
            w->txtAdInstallmentAmt->setText(c.amount);
            w->cmdSave->click();
            EXPECT_EQ(w->txtAdInstallmentAmt->text(), c.box);
        }
    });
    // The schedules themselves, as settled.
    auto last = [this](qint64 id) {
        const auto rows = advanceSchedule(conn(), "E01", id, AdvanceKind::Loan);
        return rows.empty() ? ScheduleRow{} : rows.back();
    };
    EXPECT_EQ(last(2021004), (ScheduleRow{QDate(2021, 5, 1), toPaise(2000), 0, 0}));
    EXPECT_EQ(last(2021005), (ScheduleRow{QDate(2021, 7, 1), toPaise(500), 0, 0}));
    EXPECT_EQ(last(2021006), (ScheduleRow{QDate(2021, 6, 1), toPaise(3000), 0, 0}));
    EXPECT_EQ(last(2021007), (ScheduleRow{QDate(2021, 4, 1), toPaise(3000), toPaise(4000), 0}));
}

// The piece types cannot be read as the window opens (another workstation
// renamed a column the list reads): one box says why, never that no piece
// type exists, and no window opens without its list; once the column is
// back the window opens with both types.
TEST_F(LoanWindows, PieceTypesThatCannotBeReadAreSaidOnceAndOpenNoWindow)
{
    db::Connection other("second workstation");
    other.open(conn().settings());
    other.execute("ALTER TABLE tblPiece RENAME COLUMN PName TO PName_away");
    messages->expectContaining(QString());
    shell::openWindow("frmPieceEntry");
    messages->verify();
    other.execute("ALTER TABLE tblPiece RENAME COLUMN PName_away TO PName");
    ASSERT_EQ(messages->shown().size(), 1U);
    const QString text = messages->shown().back().text;
    EXPECT_TRUE(text.contains("PName", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(std::count(windows->shownNames().begin(), windows->shownNames().end(), "frmPieceEntry"), 0);
    drive<frmPieceEntry>("frmPieceEntry", [](frmPieceEntry* w) { EXPECT_EQ(w->cboPieceList->count(), 2); });
}

}  // namespace
