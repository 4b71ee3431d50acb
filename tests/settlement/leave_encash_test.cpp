// Leave encashment of a year: the amount, PF and ESI on it, the days booked
// in the ledger and the encashment row, and the window's checks and undo.
#include "settlement/leave_encash.h"
#include "platform/ui/number_box.h"
#include "settlement/frm_leave_encash.h"
#include "settlement/leave_cash.h"
#include "settlement_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace settlement;
using settlement::testing::SettlementTest;

LeaveSetup pfAndEsiSetup()
{
    LeaveSetup s;
    s.leavePf = s.leaveEsi = true;
    s.pf = 12;
    s.epf = 3.67;
    s.fpf = 8.33;
    s.pfLimit = 15000;
    s.pfRnd = 0;
    s.esiE = 0.75;
    s.esiLimit = 21000;
    s.esiRnd = 2;
    return s;
}

TEST(LeaveDeductions, PfSharesAddUpAndEsiRisesToTheRupee)
{
    struct Case {
        const char* name;
        double amount;
        bool pfFixed, esiFixed;
        double epfRate, fpfRate, esiE;
        double pf, epf, fpf, esi, amtOnEsi;
    };
    const Case cases[] = {
        // 12 % of the capped 15000 = 1800; pension 8.33 % of 15000 = 1249.5
        // -> 1250; EPF the rest, 550. ESI 0.75 % of 18000 = 135.
        {"capped PF", 18000, true, false, 3.67, 8.33, 0.75, 1800, 550, 1250, 135, 18000},
        // PF on the whole 18000 = 2160; the pension share stays on 15000.
        {"uncapped PF", 18000, false, false, 3.67, 8.33, 0.75, 2160, 910, 1250, 135, 18000},
        // Shares that do not make up the PF rate: EPF 8.33 % of 15000 =
        // 1249.5 -> 1250, FPF the rest of 1800 = 550.
        {"EPF reckoned", 18000, true, false, 8.33, 0, 0.75, 1800, 1250, 550, 135, 18000},
        // PF 12 % of 2000 = 240, pension 8.33 % = 166.60 -> 167, EPF 73.
        // ESI 0.51 % of 2000 = 10.20 -> 11; 0.5 % of 2000 = 10.00 stays 10.
        {"ESI fraction", 2000, true, false, 3.67, 8.33, 0.51, 240, 73, 167, 11, 2000},
        {"ESI whole", 2000, true, false, 3.67, 8.33, 0.5, 240, 73, 167, 10, 2000},
        // ESI capped at 21000: 0.75 % = 157.50 -> 158, on the full amount.
        {"ESI capped", 30000, true, true, 3.67, 8.33, 0.75, 1800, 550, 1250, 158, 30000},
    };
    for (const Case& c : cases) {
        LeaveSetup s = pfAndEsiSetup();
        s.pfFixed = c.pfFixed;
        s.esiFixed = c.esiFixed;
        s.epf = c.epfRate;
        s.fpf = c.fpfRate;
        s.esiE = c.esiE;
        const LeaveDeductions d = leaveDeductions(c.amount, s, true, true);
        EXPECT_DOUBLE_EQ(d.pf, c.pf) << c.name;
        EXPECT_DOUBLE_EQ(d.epf, c.epf) << c.name;
        EXPECT_DOUBLE_EQ(d.fpf, c.fpf) << c.name;
        EXPECT_DOUBLE_EQ(d.esi, c.esi) << c.name;
        EXPECT_DOUBLE_EQ(d.amtOnEsi, c.amtOnEsi) << c.name;
    }
    // Not allowed by the pay master, or not by the setup: nothing.
    const LeaveDeductions none = leaveDeductions(18000, pfAndEsiSetup(), false, false);
    EXPECT_EQ(none.pf + none.esi + none.amtOnEsi, 0);
}

TEST(LeaveDivisor, MonthDaysOrTheSetupsNumber)
{
    LeaveSetup s;
    s.liOnMonDay = true;
    EXPECT_EQ(leaveDivisor(s, QDate(2024, 2, 10)), 29.0);
    // 21000 / 30 x 3 = 2100.
    EXPECT_EQ(leaveAmount(21000, *leaveDivisor(s, QDate(2025, 6, 1)), 3), 2100);
    s.liOnMonDay = false;
    s.noOfLiDay = 26;
    EXPECT_EQ(leaveDivisor(s, QDate(2025, 6, 1)), 26.0);
    s.noOfLiDay = 0;
    EXPECT_FALSE(leaveDivisor(s, QDate(2025, 6, 1)));
}

class LeaveEncash : public SettlementTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        firstBook = GetParam();
        SettlementTest::SetUp();
        office();
        // Basic 15000 and HRA 6000 encashed (LEAVEREL "11"): 21000 a month,
        // reckoned on 30 days whatever the month.
        setup({{"LEAVEREL", "11000"},
               {"LIOnMonDay", "N"},
               {"NoOfLIDay", 30},
               {"LEAVEPF", "Y"},
               {"LEAVEESI", "Y"},
               {"ESIFIXED", "Y"},
               {"ESILIMIT", 21000}});
        officeEmployee("E01", QDate(2015, 4, 1));
        payMaster("E01");
        // EL 15 credited, 3 taken: balance 12; SL 10 - 2 = 8; CL not encashable.
        ledger("E01", 2025, {{"L01_Add", 15}, {"L01", 3}, {"L02_Add", 7}, {"L03_Add", 10}, {"L03", 2}});
    }

    // Types the paycode and year and leaves the paycode box for the year.
    static void lookUp(frmLeaveEncash* w, const QString& paycode = "E01", const QString& year = "2025")
    {
        w->txtPaycodeFrom->setText(paycode);
        w->txtOnlyYear->setText(year);
        w->txtPaycodeFrom_LostFocus(w->txtOnlyYear);
    }

    QStringList encashmentRow(const QString& code = "E01")
    {
        const auto r = conn().queryRow("SELECT * FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ?", {code});
        if (!r)
            return {};
        QStringList cells = {"ACC_YEAR=" + r->text("ACC_YEAR")};
        for (const char* c : {"ENCASHMENT_AMT", "VPF_AMT", "VEPF_AMT", "VFPF_AMT", "ESIONLEAVE", "AmtOnEsi", "L01_CASH",
                              "L02_CASH", "L03_CASH"})
            cells << QString::fromLatin1(c) + "=" + QString::number(r->number(c));
        cells << "PAYED=" + r->date("PAYED_date").toString(Qt::ISODate);
        return cells;
    }
};

TEST_P(LeaveEncash, ThreeDaysOfEarnedLeave)
{
    drive<frmLeaveEncash>("frmLeaveEncash", [this](frmLeaveEncash* w) {
        lookUp(w);
        EXPECT_EQ(w->txtEmpName->text(), "Employee E01");
        EXPECT_EQ(w->txtCompany->text(), "Carrowby Mills");
        EXPECT_EQ(w->txtCatagory->text(), "Staff");
        // EL at position 0 and SL at 2 shown; CL (1) is not encashable.
        EXPECT_EQ(w->mLeaveAccrual[0]->text(), "012.00");
        EXPECT_EQ(w->lblLeaveAccured[0]->text(), "Earned Leave");
        EXPECT_EQ(w->mLeaveAccrual[2]->text(), "008.00");
        EXPECT_FALSE(w->mLeaveAccrual[1]->isVisible());
        EXPECT_EQ(w->mLeaveAccrual[20]->text(), "000.00");
        w->mLeaveAccrual[20]->setText("3");
        w->txtPayableMonth->setDate(QDate(2025, 7, 1));
        w->cmdOk->click();
        // Stored: the window is ready for the next employee.
        EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
        EXPECT_FALSE(w->mLeaveAccrual[0]->isVisible());
    });
    // 21000 / 30 x 3 = 2100. PF 12 % = 252; pension 8.33 % = 174.93 -> 175,
    // EPF 252 - 175 = 77. ESI 0.75 % = 15.75 -> 16 on 2100.
    EXPECT_EQ(encashmentRow(), QStringList({"ACC_YEAR=20252026", "ENCASHMENT_AMT=2100", "VPF_AMT=252", "VEPF_AMT=77",
                                            "VFPF_AMT=175", "ESIONLEAVE=16", "AmtOnEsi=2100", "L01_CASH=3",
                                            "L02_CASH=0", "L03_CASH=0", "PAYED=2025-07-01"}));
    EXPECT_EQ(scalar("SELECT L01_CASH FROM tblLeaveLedger WHERE paycode = 'E01'").toDouble(), 3);
    EXPECT_EQ(scalar("SELECT L03_CASH FROM tblLeaveLedger WHERE paycode = 'E01'").toDouble(), 0);
}

TEST_P(LeaveEncash, DaysAboveTheBalanceAreRefusedAndTheEntryKept)
{
    drive<frmLeaveEncash>("frmLeaveEncash", [this](frmLeaveEncash* w) {
        lookUp(w);
        w->mLeaveAccrual[20]->setText("12.5");
        messages->expect(kEncashAboveBalance + "Earned Leave");
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_LEAVEENCASHMENT").toInt(), 0);
        // The whole balance passes: 21000 / 30 x 12 = 8400.
        w->mLeaveAccrual[20]->setText("12");
        w->cmdOk->click();
    });
    EXPECT_EQ(scalar("SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT").toDouble(), 8400);
}

TEST_P(LeaveEncash, TheYearStepsOutcomes)
{
    // E99 has left: no longer among the active employees.
    officeEmployee("E99", QDate(2015, 4, 1));
    conn().execute("UPDATE tblEmployee SET ACTIVE = 'N' WHERE PAYCODE = 'E99'");
    // OK straight after typing looks the employee up and stores nothing.
    drive<frmLeaveEncash>("frmLeaveEncash", [this](frmLeaveEncash* w) {
        w->txtPaycodeFrom->setText("E01");
        w->txtOnlyYear->setText("2025");
        w->cmdOk->click();
        EXPECT_TRUE(w->mLeaveAccrual[0]->isVisible());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_LEAVEENCASHMENT").toInt(), 0);
        // A year that is not four digits.
        messages->expect(kYearOfFourDigits);
        lookUp(w, "E01", "25");
        // Nobody of that paycode among the active employees.
        messages->expect(kInvalidPaycode);
        lookUp(w, "E99");
        messages->expect(
            {"PayCode From value required", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        lookUp(w, " ");
    });
    // Without a pay structure, nothing could be priced.
    conn().execute("DELETE FROM " + book().payMaster);
    messages->expect(kNoPayStructure);
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) { lookUp(w); });
    // A settled employee.
    insert("pay_fullfinal", {{"PAYCODE", "E01"}});
    messages->expect(kFullFinalMade);
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        lookUp(w);
        EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
    });
    // No ledger row for the year closes the window.
    conn().execute("DELETE FROM pay_fullfinal");
    payMaster("E01");
    messages->expect(kNoAccrual);
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        QPointer<frmLeaveEncash> alive(w);
        lookUp(w, "E01", "2024");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!alive || !alive->isVisible());
    });
}

// A login reaches only its companies, departments or, for a user who sees
// himself, his own paycode: an employee outside it is refused before his
// encashment is offered for undoing or his balances are shown.
TEST_P(LeaveEncash, AnEmployeeOutsideTheLoginIsRefused)
{
    // E02 of company C02 and department D02, with 2 days encashed this year.
    insert("tblCompany", {{"COMPANYCODE", "C02"}, {"COMPANYNAME", "Carrowby Dyes"}});
    insert("tblDepartment", {{"DEPARTMENTCODE", "D02"}, {"DEPARTMENTNAME", "Dyeing"}});
    officeEmployee("E02", QDate(2015, 4, 1));
    conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02', DEPARTMENTCODE = 'D02' WHERE PAYCODE = 'E02'");
    payMaster("E02");
    ledger("E02", 2025, {{"L01_Add", 15}, {"L01_CASH", 2}});
    insert("PAY_LEAVEENCASHMENT",
           {{"PAYCODE", "E02"}, {"ACC_YEAR", "20252026"}, {"ENCASHMENT_AMT", 1400}, {"L01_CASH", 2}});
    const QStringList before = dumpTables({"PAY_LEAVEENCASHMENT", "tblLeaveLedger"});
    for (const settlement::testing::NarrowLogin& c : settlement::testing::loginsThatMissE02()) {
        SCOPED_TRACE(c.name);
        c.use();
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        drive<frmLeaveEncash>("frmLeaveEncash", [&](frmLeaveEncash* w) {
            lookUp(w, c.paycode);
            EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
            EXPECT_TRUE(w->txtEmpName->text().isEmpty());
            EXPECT_TRUE(w->mLeaveAccrual[0]->isHidden());
            // OK with the paycode typed again looks it up again, and is
            // refused again.
            w->txtPaycodeFrom->setText(c.paycode);
            messages->expect(shell::outsideLoginMessage());
            w->cmdOk->click();
        });
        EXPECT_EQ(dumpTables({"PAY_LEAVEENCASHMENT", "tblLeaveLedger"}), before);
        // The same login reaches its own employee.
        drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
            lookUp(w);
            EXPECT_EQ(w->txtEmpName->text(), "Employee E01");
            EXPECT_FALSE(w->mLeaveAccrual[0]->isHidden());
        });
    }
}

// Entering a leave box, by Tab or by a click, selects all it holds, so the
// days typed replace it.
TEST_P(LeaveEncash, ALeaveBoxSelectsItsTextOnEntering)
{
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        lookUp(w);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ui::NumberBox* days = w->mLeaveAccrual[20];
        for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason, Qt::OtherFocusReason}) {
            SCOPED_TRACE(static_cast<int>(reason));
            w->txtPayableMonth->setFocus();
            days->setValue(2.5);
            // A click puts the cursor where it lands, after the box took the
            // focus.
            if (reason == Qt::MouseFocusReason)
                QTest::mouseClick(days, Qt::LeftButton, {}, QPoint(2, days->height() / 2));
            else
                days->setFocus(reason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(days->hasFocus());
            EXPECT_FALSE(days->text().isEmpty());
            EXPECT_EQ(days->selectedText(), days->text());
        }
        // Typing replaces the whole: 3 days, not 2.53.
        QTest::keyClicks(days, "3");
        EXPECT_EQ(days->value(), 3.0);
    });
}

// In the operator's order: the paycode typed, the year box clicked (the
// balances shown), the year typed, the "Encash" box clicked and the days
// typed, OK clicked. The days typed are the days encashed.
TEST_P(LeaveEncash, DaysTypedRightAfterTheYearAreEncashed)
{
    // A ledger of 2024 too, for a year changed after its balances are shown.
    ledger("E01", 2024, {{"L01_Add", 15}});
    struct Case {
        const char* name;
        const char* shownYear;  // the year in its box when the paycode box is left
    };
    const Case cases[] = {{"the year shown", "2025"}, {"another year typed", "2024"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("DELETE FROM PAY_LEAVEENCASHMENT");
        conn().execute("UPDATE tblLeaveLedger SET L01_CASH = 0");
        drive<frmLeaveEncash>(
            "frmLeaveEncash",
            [&](frmLeaveEncash* w) {
                const auto click = [](QWidget* target) {
                    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, target->height() / 2));
                    QCoreApplication::processEvents();
                };
                // Keys go where the focus is, as the keyboard's do.
                const auto type = [](const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };
                w->txtOnlyYear->setText(c.shownYear);
                click(w->txtPaycodeFrom);
                type("E01");
                click(w->txtOnlyYear);
                ASSERT_TRUE(w->mLeaveAccrual[20]->isVisible());
                w->txtOnlyYear->selectAll();
                type("2025");
                click(w->mLeaveAccrual[20]);
                EXPECT_EQ(QApplication::focusWidget(), w->mLeaveAccrual[20]);
                type("10");
                click(w->cmdOk);
                // Stored: the window is ready for the next employee.
                EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
            },
            true);
        // 21000 / 30 x 10 = 7000 for 10 days of EL.
        EXPECT_EQ(scalar("SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT").toDouble(), 7000);
        EXPECT_EQ(scalar("SELECT L01_CASH FROM PAY_LEAVEENCASHMENT").toDouble(), 10);
        EXPECT_EQ(scalar("SELECT L01_CASH FROM tblLeaveLedger WHERE lyear = 2025").toDouble(), 10);
    }
}

// OK with no days typed stores nothing: the operator is told, and the entry
// stays for the days.
TEST_P(LeaveEncash, AnEncashmentOfNoDaysIsRefused)
{
    drive<frmLeaveEncash>("frmLeaveEncash", [this](frmLeaveEncash* w) {
        lookUp(w);
        messages->expect({kNoEncashDays, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w->cmdOk->click();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_LEAVEENCASHMENT").toInt(), 0);
        EXPECT_EQ(scalar("SELECT L01_CASH FROM tblLeaveLedger").toDouble(), 0);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
        EXPECT_TRUE(w->mLeaveAccrual[20]->isVisible());
        // The days typed then are stored: 21000 / 30 x 2 = 1400.
        w->mLeaveAccrual[20]->setText("2");
        w->cmdOk->click();
    });
    EXPECT_EQ(scalar("SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT").toDouble(), 1400);
}

TEST_P(LeaveEncash, AnEarlierEncashmentIsUndoneOnlyWhenConfirmed)
{
    insert("PAY_LEAVEENCASHMENT",
           {{"PAYCODE", "E01"}, {"ACC_YEAR", "20252026"}, {"ENCASHMENT_AMT", 1400}, {"L01_CASH", 2}});
    conn().execute("UPDATE tblLeaveLedger SET L01_CASH = 2");
    const QStringList before = dumpTables({"PAY_LEAVEENCASHMENT", "tblLeaveLedger"});
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::No);
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        lookUp(w);
        EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
    });
    EXPECT_EQ(dumpTables({"PAY_LEAVEENCASHMENT", "tblLeaveLedger"}), before);

    // A failure inside the undo leaves both as they were.
    refuseWrites("tblLeaveLedger");
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
    messages->expectContaining("refused");
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) { lookUp(w); });
    EXPECT_EQ(dumpTables({"PAY_LEAVEENCASHMENT", "tblLeaveLedger"}), before);
}

TEST_P(LeaveEncash, ConfirmedUndoGivesTheDaysBack)
{
    insert("PAY_LEAVEENCASHMENT",
           {{"PAYCODE", "E01"}, {"ACC_YEAR", "20252026"}, {"ENCASHMENT_AMT", 1400}, {"L01_CASH", 2}});
    conn().execute("UPDATE tblLeaveLedger SET L01_CASH = 2");
    messages->expect("Already Exist, are you sure to delete this record ? ", ui::Answer::Yes);
    drive<frmLeaveEncash>("frmLeaveEncash", [this](frmLeaveEncash* w) {
        lookUp(w);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_LEAVEENCASHMENT").toInt(), 0);
        EXPECT_EQ(scalar("SELECT L01_CASH FROM tblLeaveLedger").toDouble(), 0);
        // The next look-up shows the balances again.
        lookUp(w);
        EXPECT_TRUE(w->mLeaveAccrual[0]->isVisible());
    });
}

TEST_P(LeaveEncash, AFailingStoreLeavesEveryTableAsItWas)
{
    const QStringList before = dumpTables();
    refuseWrites("tblLeaveLedger");
    messages->expectContaining("refused");
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        lookUp(w);
        w->mLeaveAccrual[20]->setText("3");
        w->cmdOk->click();
        // The entry stays for another try.
        EXPECT_EQ(w->mLeaveAccrual[20]->value(), 3.0);
    });
    EXPECT_EQ(dumpTables(), before);
}

TEST_P(LeaveEncash, NoDivisorInTheSetup)
{
    setup({{"NoOfLIDay", 0}});
    messages->expect(kNoLeaveDivisor);
    drive<frmLeaveEncash>("frmLeaveEncash", [](frmLeaveEncash* w) {
        lookUp(w);
        w->mLeaveAccrual[20]->setText("3");
        w->cmdOk->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAY_LEAVEENCASHMENT").toInt(), 0);
}

// Leave paid on the month's days is priced on the days of the month it is
// paid with, as its rates are: typed in February or in March, ten days paid
// in March cost the same.
TEST_P(LeaveEncash, TheDaysArePricedOnThePayableMonthWhateverTheDayTyped)
{
    setup({{"LIOnMonDay", "Y"}});
    struct Undo {
        ~Undo() { frmLeaveEncash::setToday({}); }
    } undo;
    for (const QDate today : {QDate(2025, 2, 14), QDate(2025, 3, 20)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        frmLeaveEncash::setToday([today] { return today; });
        drive<frmLeaveEncash>("frmLeaveEncash", [today](frmLeaveEncash* w) {
            // The window's own month is today's.
            EXPECT_EQ(w->txtPayableMonth->date(), QDate(today.year(), today.month(), 1));
            lookUp(w);
            w->mLeaveAccrual[20]->setText("10");
            w->txtPayableMonth->setDate(QDate(2025, 3, 1));
            w->cmdOk->click();
            EXPECT_TRUE(w->txtPaycodeFrom->text().isEmpty());
        });
        // Basic 15000 + HRA 6000 = 21000 / 31 days of March x 10 =
        // 6774.19 -> 6774 (February's 28 days would give 7500).
        EXPECT_EQ(scalar("SELECT ENCASHMENT_AMT FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = 'E01'").toDouble(), 6774);
        undoEncashment(conn(), "E01", 2025);
    }
}

INSTANTIATE_TEST_SUITE_P(BothBooks, LeaveEncash, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
