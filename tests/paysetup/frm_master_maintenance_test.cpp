#include "paysetup/frm_master_maintenance.h"

#include "masters/frm_browse.h"
#include "paysetup/pay_master_fixture.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/master_browser.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using paysetup::frmMasterMaintenance;

class PayMasterWindowTest : public test::PayMasterFixture {
protected:
    void SetUp() override
    {
        test::PayMasterFixture::SetUp();
        shell::setActiveBrowser(&browser);
    }
    void TearDown() override
    {
        shell::setActiveBrowser(nullptr);
        test::PayMasterFixture::TearDown();
    }

    void open(bool append, std::function<void(frmMasterMaintenance*)> drive)
    {
        browser.m_bModeNew = append;
        windows->onModal("frmMasterMaintenance", [drive](QDialog* d) {
            auto* w = qobject_cast<frmMasterMaintenance*>(d);
            ASSERT_NE(w, nullptr);
            drive(w);
            if (d->isVisible())
                w->cmdClose->click();
        });
        EXPECT_TRUE(shell::openWindow("frmMasterMaintenance"));
    }

    static QStringList items(QComboBox* list)
    {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all << list->itemText(i);
        return all;
    }

    test::PayMasterBrowser browser;
};

TEST_F(PayMasterWindowTest, NewRowOpensOnTheSetupsDefaultsAndCash)
{
    open(true, [this](frmMasterMaintenance* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Employee Setup Information"));
        EXPECT_EQ(items(w->CboBankInfo), (QStringList{"N/A", "State Bank", "City Bank", "State Bank"}));
        EXPECT_EQ(items(w->txtOTFormula), (QStringList{"A", "B", "None"}));
        EXPECT_EQ(items(w->cboEmpType), (QStringList{"OnRoll", "Dailly Wages", "Piece Rate"}));
        EXPECT_EQ(w->cboActive->currentText(), QStringLiteral("Cash"));
        EXPECT_FALSE(w->CboBankInfo->isEnabled());
        EXPECT_FALSE(w->txtBankno->isEnabled());
        EXPECT_EQ(w->txtErnRate[0]->text(), QStringLiteral("150.00"));
        EXPECT_TRUE(w->txtErnRate[0]->isEnabled());
        EXPECT_FALSE(w->txtErnRate[1]->isEnabled()) << "an unnamed head's rate";
        EXPECT_EQ(w->txtTDS->text(), QStringLiteral("0000012.50"));
        EXPECT_EQ(w->cboTDS->currentText(), QStringLiteral("B"));
        EXPECT_FALSE(w->cboTDS->isEnabled());
        EXPECT_TRUE(w->chkPF->isChecked());
        EXPECT_TRUE(w->txtPayMonth->isHidden());
        EXPECT_EQ(w->txtPayMonth->date(), QDate::currentDate());

        // Cheque enables the bank list only; Bank Transfer the account too.
        w->cboActive->setCurrentText("Cheque");
        EXPECT_TRUE(w->CboBankInfo->isEnabled());
        EXPECT_FALSE(w->txtBankno->isEnabled());
        w->cboActive->setCurrentText("Bank Transfer");
        EXPECT_TRUE(w->txtBankno->isEnabled());
        w->txtBankno->setText("AC5");
        w->cboActive->setCurrentText("Cash");
        EXPECT_EQ(w->txtBankno->text(), QString());

        // 1000 + 200 + 300 + earning 1 100; earning 6 is not part of the total.
        w->txtBasic->setText("1000");
        w->txtDA->setText("200");
        w->txtHRA->setText("300");
        w->txtErnRate[0]->setText("100");
        w->txtErnRate[5]->setText("50");
        EXPECT_EQ(w->TxtTotalBasic->text(), QStringLiteral("1600"));

        // Leaving the paycode box: empty, unknown, then an employee.
        messages->expect(paysetup::kPaycodeEmptyLookup);
        w->txtPaycode_LostFocus(w->cmdClose);
        messages->expect(paysetup::kInvalidPaycode);
        w->txtPaycode->setText("E'1");
        w->txtPaycode_LostFocus(w->txtBasic);
        EXPECT_EQ(w->txtPaycode->text(), QString());
        w->txtPaycode->setText("E001");
        w->txtPaycode_LostFocus(w->txtBasic);
        EXPECT_EQ(w->lblEmpName->text(), QStringLiteral("Asha"));
        EXPECT_EQ(w->txtCardNo->text(), QStringLiteral("00000001"));
        EXPECT_EQ(w->txtCPFNo->text(), QStringLiteral("PF1"));
        // E001 has a row already.
        messages->expect({paysetup::kPayMasterExists, false, ui::Answer::Ok, paysetup::kDuplicateTitle, {}});
        w->txtCardNo_GotFocus();

        // Lengths limit typing only: a longer stored text is shown whole.
        w->txtPanNo->setText("ABCDE1234FXYZ9");
        EXPECT_EQ(w->txtPanNo->text().size(), 14);
        w->txtPanNo->clear();
        QTest::keyClicks(w->txtPanNo, "ABCDE1234FXYZ9");
        EXPECT_EQ(w->txtPanNo->text(), QStringLiteral("ABCDE1234FXY"));
        w->txtPaycode->clear();
        QTest::keyClicks(w->txtPaycode, "E00000001");
        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E0000000"));
        w->txtPaycode->setText("E001");

        // F1 from any control opens the window's help page.
        messages->expectContaining("\"emp_maintanance.htm\"");
        QTest::keyClick(w->txtBasic, Qt::Key_F1);
    });
    EXPECT_EQ(browser.calls, (QStringList{"Table_Details", "EnableBtns", "Enabled 1"}));
}

// While increments count, the rates they build on stay as stored (the window
// shows them with the increments added), but a new bank account, UAN, ESI or
// PAN number is saved: salary must not go on to a closed account.
TEST_F(PayMasterWindowTest, ModifyShowsTheRowInForceAndKeepsItsRatesWhileIncrementsCount)
{
    browser.paycode = "E001";
    open(false, [this](frmMasterMaintenance* w) {
        // Every increment of E001 counts today: 10000 + 500 + 700.
        EXPECT_EQ(w->txtBasic->text(), QStringLiteral("11200"));
        EXPECT_EQ(w->txtDedRate[6]->text(), QStringLiteral("150.00"));
        EXPECT_EQ(w->txtOT->text(), QStringLiteral("025.50"));
        EXPECT_EQ(w->cboActive->currentText(), QStringLiteral("Cash"));
        EXPECT_EQ(w->txtBankno->text(), QString()) << "cash shows no account";
        EXPECT_EQ(w->CboBankInfo->currentIndex(), 0) << "cash resets the bank list";
        EXPECT_EQ(w->cboEmpType->currentText(), QStringLiteral("Dailly Wages"));
        EXPECT_EQ(w->lblDepartmentName->text(), QStringLiteral("Weaving"));
        EXPECT_EQ(w->TxtTotalBasic->text(), QStringLiteral("12470"));  // 11200 + DA 1270

        // Nothing an increment builds on was touched: saved without a word.
        w->cboActive->setCurrentText("Bank Transfer");
        w->CboBankInfo->setCurrentIndex(1);  // B1, State Bank
        w->txtBankno->setText("SB-778899");
        w->txtCPFNo->setText("UAN-NEW");
        w->txtESINo->setText("ESI-NEW");
        w->txtPanNo->setText("PAN-NEW");
        messages->expect(paysetup::kDataSaved);
        w->cmdOk->click();
        EXPECT_FALSE(w->isVisible());
    });
    messages->verify();
    auto stored = [this] { return *conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E001'"); };
    db::Row row = stored();
    const std::pair<const char*, const char*> saved[] = {{"VPAYMENTBY", "B"},       {"VBANKCODE", "B1"},
                                                         {"VBANKACC", "SB-778899"}, {"VCPF_NO", "UAN-NEW"},
                                                         {"VESI_NO", "ESI-NEW"},    {"VPAN_NO", "PAN-NEW"}};
    for (const auto& [column, text] : saved)
        EXPECT_EQ(row.text(column).trimmed(), QString::fromLatin1(text)) << column;
    // The rates as stored, without the increments the window added.
    auto expectRatesAsStored = [](const db::Row& r) {
        EXPECT_DOUBLE_EQ(r.number("VBASIC"), 10000);
        EXPECT_DOUBLE_EQ(r.number("VDA_RATE"), 1250);
        EXPECT_EQ(r.text("VDA_F"), QStringLiteral("F"));
        EXPECT_DOUBLE_EQ(r.number("VD_7"), 100);
        EXPECT_DOUBLE_EQ(r.number("VTDS_RATE"), 300);
        EXPECT_EQ(r.text("VEMPLOYEETYPE"), QStringLiteral("D"));
        EXPECT_EQ(r.text("VIT_1"), QStringLiteral("Z")) << "not rewritten from the setup";
    };
    expectRatesAsStored(row);

    // Rates typed as well: told that they stay, and the rest is saved.
    open(false, [this](frmMasterMaintenance* w) {
        EXPECT_EQ(w->txtBankno->text(), QStringLiteral("SB-778899"));
        w->txtBasic->setText("15000");
        w->cboDA->setCurrentText("PDays");
        w->txtBankno->setText("SB-112233");
        messages->expect({paysetup::kIncrementMade, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None})
            .expect(paysetup::kDataSaved);
        w->cmdOk->click();
        EXPECT_FALSE(w->isVisible());
    });
    messages->verify();
    row = stored();
    EXPECT_EQ(row.text("VBANKACC").trimmed(), QStringLiteral("SB-112233"));
    expectRatesAsStored(row);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblIncrement WHERE PAYCODE = 'E001'").toInt(), 4);
}

TEST_F(PayMasterWindowTest, ModifyWithoutIncrementsSavesAndCloses)
{
    conn().execute("DELETE FROM tblIncrement");
    conn().execute("UPDATE pay_master SET VPAYMENTBY = 'B'");
    browser.paycode = "E001";
    open(false, [this](frmMasterMaintenance* w) {
        EXPECT_EQ(w->CboBankInfo->currentText(), QStringLiteral("City Bank"));
        EXPECT_EQ(w->txtBankno->text(), QStringLiteral("12345"));
        w->txtBasic->setText("12a");
        messages->expect("Please enter a number in Basic");
        w->cmdOk->click();
        EXPECT_EQ(w->txtBasic->text(), QStringLiteral("12a")) << "the entry stays";
        w->txtBasic->setText("10500");
        messages->expect(paysetup::kDataSaved);
        w->cmdOk->click();
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_DOUBLE_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E001'").toDouble(), 10500);
    EXPECT_EQ(scalar("SELECT VBANKCODE FROM pay_master WHERE PAYCODE = 'E001'").toString(), QStringLiteral("B2"));
    EXPECT_EQ(masters::browseFind(), QStringLiteral("(Paycode='E001')"));
}

// The head of D1 is offered his own next employee, E004, not E003 of D9.
TEST_F(PayMasterWindowTest, AHeadsNextNewRowIsTheNextEmployeeOfHisLogin)
{
    shell::g().gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DEPARTMENTCODE", {"D1"});
    open(true, [this](frmMasterMaintenance* w) {
        w->txtPaycode->setText("E002");
        w->txtBasic->setText("7000");
        messages->expect(paysetup::kSavedAskAnother, ui::Answer::Yes);
        w->cmdOk->click();
        messages->verify();
        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E004"));
        EXPECT_EQ(w->lblEmpName->text(), QStringLiteral("Mina"));
    });
    messages->verify();
}

TEST_F(PayMasterWindowTest, NewRowsOneAfterAnother)
{
    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D1' WHERE PAYCODE = 'E003'");
    open(true, [this](frmMasterMaintenance* w) {
        w->txtPaycode->setText("E002");
        w->txtBasic->setText("7000");
        messages->expect(paysetup::kSavedAskAnother, ui::Answer::Yes);
        w->cmdOk->click();
        // The next employee, without a row: the values just saved stay.
        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E003"));
        EXPECT_EQ(w->lblEmpName->text(), QStringLiteral("Noor"));
        EXPECT_EQ(w->txtBasic->text(), QStringLiteral("7000"));
        // A failing statement: the driver's text, the entry kept.
        conn().execute("ALTER TABLE pay_master RENAME TO pay_master_gone");
        messages->expectContaining("pay_master");
        w->cmdOk->click();
        EXPECT_TRUE(w->isVisible());
        conn().execute("ALTER TABLE pay_master_gone RENAME TO pay_master");
        // Saved again for E003; then E004, the last: the box empties.
        messages->expect(paysetup::kSavedAskAnother, ui::Answer::Yes);
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E004"));
        messages->expect(paysetup::kSavedAskAnother, ui::Answer::Yes).expect(paysetup::kInvalidPaycode);
        w->cmdOk->click();
        EXPECT_EQ(w->txtPaycode->text(), QString());
        // No ends the run and refreshes the browser.
        w->txtPaycode->setText("E001");
        messages->expect({paysetup::kPayMasterExists, false, ui::Answer::Ok, paysetup::kDuplicateTitle, {}});
        w->txtPayMonth->setDate({2020, 10, 1});  // before E001's increments
        w->cmdOk->click();
        conn().execute("DELETE FROM pay_master WHERE PAYCODE = 'E001'");
        messages->expect(paysetup::kSavedAskAnother, ui::Answer::No);
        w->cmdOk->click();
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(browser.calls,
              (QStringList{"RefreshDataControl", "Enabled 1", "Table_Details", "EnableBtns", "Enabled 1"}));
    for (const char* paycode : {"E001", "E002", "E003", "E004"})
        EXPECT_DOUBLE_EQ(
            scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = ?", {QString::fromLatin1(paycode)}).toDouble(), 7000)
            << paycode;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_masterd").toInt(), 0);
}

// The next employee after Yes keeps the rates and switches just saved, but
// never the last one's statutory numbers, PAN or bank account: salary paid
// into another's account is not put right by a correction slip.
TEST_F(PayMasterWindowTest, AnotherEmployeeBorrowsNoIdentity)
{
    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D1' WHERE PAYCODE = 'E003'");
    open(true, [this](frmMasterMaintenance* w) {
        w->txtPaycode->setText("E002");
        w->txtBasic->setText("7000");
        w->cboActive->setCurrentText("Bank Transfer");
        w->CboBankInfo->setCurrentText("City Bank");
        const std::pair<QLineEdit*, const char*> typed[] = {{w->txtCPFNo, "UAN-RAVI"},
                                                            {w->txtPFNo, "42"},
                                                            {w->txtESINo, "ESI-RAVI"},
                                                            {w->txtPanNo, "PANRAVI"},
                                                            {w->txtBankno, "AC-RAVI"}};
        for (const auto& [box, text] : typed)
            box->setText(QString::fromLatin1(text));
        messages->expect(paysetup::kSavedAskAnother, ui::Answer::Yes);
        w->cmdOk->click();

        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E003"));
        for (const auto& [box, text] : typed)
            EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
        EXPECT_EQ(w->CboBankInfo->currentText(), QStringLiteral("N/A"));
        // What the operator set for the run of new rows stays.
        EXPECT_EQ(w->txtBasic->text(), QStringLiteral("7000"));
        EXPECT_EQ(w->cboActive->currentText(), QStringLiteral("Bank Transfer"));
        EXPECT_TRUE(w->chkPF->isChecked());

        messages->expect(paysetup::kSavedAskAnother, ui::Answer::No);
        w->cmdOk->click();
    });
    const auto ravi = conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E002'");
    ASSERT_TRUE(ravi);
    EXPECT_EQ(ravi->text("VCPF_NO"), QStringLiteral("UAN-RAVI"));
    EXPECT_EQ(ravi->text("VBANKCODE"), QStringLiteral("B2"));
    const auto noor = conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E003'");
    ASSERT_TRUE(noor);
    for (const char* column : {"VCPF_NO", "VESI_NO", "VPAN_NO", "VBANKACC", "VBANKCODE"})
        EXPECT_EQ(noor->text(column).trimmed(), QString()) << column;
    EXPECT_DOUBLE_EQ(noor->number("VPF_NO"), 0);
    EXPECT_DOUBLE_EQ(noor->number("VBASIC"), 7000);
}

// A lookup that fails has found out nothing about the employee; another
// workstation makes it fail either way a test::Fault names.
using test::Fault;
using Failure = test::FailureOf;

class PayWindowLookups : public PayMasterWindowTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override
    {
        PayMasterWindowTest::SetUp();
        if (!IsSkipped())
            other.open(conn().settings());
    }
    void TearDown() override
    {
        other.close();
        PayMasterWindowTest::TearDown();
    }

    std::unique_ptr<Failure> fail(const QStringList& tables)
    {
        return std::make_unique<Failure>(GetParam(), conn(), other, tables);
    }

    // `act` (`what` the clerk does) shows one box, and it says the failure.
    void saysOnce(const char* what, const Failure& failure, const std::function<void()>& act)
    {
        SCOPED_TRACE(what);
        const std::size_t before = messages->shown().size();
        messages->expectContaining(QString());
        act();
        messages->verify();
        ASSERT_EQ(messages->shown().size(), before + 1);
        const QString text = messages->shown().back().text;
        EXPECT_TRUE(failure.saidIn(text)) << text.toStdString();
    }

    db::Connection other{"second workstation"};
};

// A new row: the paycode left for the next box, the card box entered, and
// the window closed with Escape, each while the lookup fails.
TEST_P(PayWindowLookups, ANewRowsLookupThatFailsIsSaidOnceAndKeepsThePaycode)
{
    open(true, [this](frmMasterMaintenance* w) {
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->txtPaycode->setFocus();
        QTest::keyClicks(w->txtPaycode, "E002");
        // A login narrowed to his department asks first whether he is within it.
        for (const bool narrowed : {false, true}) {
            SCOPED_TRACE(narrowed ? "a login of department D1" : "a login that reaches everyone");
            shell::g().gstrEmpDeptFilter = narrowed
                                               ? shell::LoginFilterState::of("tblEmployee", "DEPARTMENTCODE", {"D1"})
                                               : shell::LoginFilterState::all();
            const auto failure = fail({"tblEmployee"});
            saysOnce("the paycode left", *failure, [&] { QTest::keyClick(w->txtPaycode, Qt::Key_Tab); });
            EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E002")) << "the paycode typed stays";
            EXPECT_TRUE(w->txtPaycode->hasFocus()) << "for another try";
            EXPECT_EQ(w->lblEmpName->text(), QString());
        }
        // The database back, the same key finds him.
        QTest::keyClick(w->txtPaycode, Qt::Key_Tab);
        EXPECT_EQ(w->lblEmpName->text(), QStringLiteral("Ravi"));
        EXPECT_EQ(w->txtCPFNo->text(), QStringLiteral("PF2"));
        EXPECT_TRUE(w->txtCardNo->hasFocus());

        // Entering the card box asks whether his row is stored already.
        w->txtBasic->setFocus();
        {
            const auto failure = fail({"pay_master"});
            saysOnce("the card box entered", *failure, [&] { w->txtCardNo->setFocus(Qt::BacktabFocusReason); });
        }
        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E002"));
        EXPECT_TRUE(w->txtCardNo->hasFocus());

        // Another paycode that cannot be looked up: Ravi is named no more
        // beside it.
        w->txtPaycode->setFocus();
        w->txtPaycode->setText("E004");
        {
            const auto failure = fail({"tblEmployee"});
            saysOnce("another paycode left", *failure, [&] { QTest::keyClick(w->txtPaycode, Qt::Key_Tab); });
        }
        for (const QString& shown : {w->txtCardNo->text(), w->lblEmpName->text(), w->lblDepartmentName->text()})
            EXPECT_EQ(shown.toStdString(), "") << "Ravi's card, name or department";

        // Escape closes the window and looks nothing up.
        w->txtPaycode->setFocus();
        QTest::keyClicks(w->txtPaycode, "4");
        const auto failure = fail({"tblEmployee"});
        const std::size_t before = messages->shown().size();
        QTest::keyClick(w->txtPaycode, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(messages->shown().size(), before) << "a box on closing";
        EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E0044"));
    });
    messages->verify();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master WHERE PAYCODE = 'E002'").toInt(), 0);
}

// Modify: the window's lists are read, then E001's row, then his card. A
// failure is said once, whichever read meets it first, and never as "Invalid
// Paycode". With the lists unread (the reading stopped, or the formulas
// renamed away) no window opens, on either back end: an empty window could
// not save. With his row or his card unread, E001 stays named for the save
// to refuse, and leaving the paycode box shows his card once the tables are
// back.
TEST_P(PayWindowLookups, ModifyingARowWhoseLookupFailsSaysItOnce)
{
    browser.paycode = "E001";
    const bool renamed = GetParam() == Fault::TablesRenamed;
    {
        const auto failure = fail({"pay_formula"});
        const std::size_t opened = windows->shownNames().size();
        browser.m_bModeNew = false;
        saysOnce("the lists unread", *failure, [] { EXPECT_TRUE(shell::openWindow("frmMasterMaintenance")); });
        EXPECT_EQ(windows->shownNames().size(), opened) << "a pay window without its lists";
    }
    if (!renamed)
        return;
    for (const QStringList& tables : {QStringList{"tblEmployee"}, QStringList{"pay_master", "tblEmployee"}}) {
        SCOPED_TRACE(tables.join(", ").toStdString());
        auto failure = fail(tables);
        const std::size_t before = messages->shown().size();
        messages->expectContaining(QString());
        open(false, [&](frmMasterMaintenance* w) {
            messages->verify();
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_TRUE(failure->saidIn(messages->shown().back().text)) << messages->shown().back().text.toStdString();
            failure.reset();
            EXPECT_EQ(w->txtPaycode->text(), QStringLiteral("E001"));
            if (tables.size() == 1) {
                EXPECT_EQ(w->txtBasic->text(), QStringLiteral("11200")) << "his row";
            }
            w->txtPaycode_LostFocus(w->txtBasic);
            EXPECT_EQ(w->lblEmpName->text(), QStringLiteral("Asha"));
        });
        messages->verify();
    }
}

// The program's own moment between two boxes: while the box with `text` is
// up, `meanwhile` runs (another workstation acts), then the box is answered
// as the test expects.
class WhileTheBoxIsUp : public ui::Responder {
public:
    WhileTheBoxIsUp(QString text, std::function<void()> meanwhile)
        : text_(std::move(text)), meanwhile_(std::move(meanwhile))
    {
    }
    static std::shared_ptr<WhileTheBoxIsUp> install(QString text, std::function<void()> meanwhile)
    {
        auto self = std::make_shared<WhileTheBoxIsUp>(std::move(text), std::move(meanwhile));
        self->next_ = ui::setResponder(self);
        return self;
    }
    ~WhileTheBoxIsUp() override = default;
    void uninstall() { ui::setResponder(next_); }
    ui::Answer respond(const ui::Message& message) override
    {
        if (message.text == text_ && meanwhile_)
            std::exchange(meanwhile_, nullptr)();
        return next_->respond(message);
    }

private:
    QString text_;
    std::function<void()> meanwhile_;
    std::shared_ptr<ui::Responder> next_;
};

// Saved, and Yes to another: what the next employee needs cannot be read
// after the save went in: who he is, or his row. It is said once; the rates
// just saved stay in the window, and the employee just saved is named no
// more: his card, name and department never stay beside another paycode, or
// an empty box.
TEST_P(PayWindowLookups, TheNextEmployeeThatCannotBeReadIsSaidOnceAndNoOneElseIsNamed)
{
    struct Road {
        const char* what;
        QStringList tables;    // renamed away
        QString paycodeShown;  // in the paycode box after the failure
    };
    std::vector<Road> roads = {{"who the next employee is", {"tblEmployee"}, QString()}};
    if (GetParam() == Fault::TablesRenamed)
        roads.push_back({"the next employee's row", {"tblIncrement"}, "E003"});
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        conn().execute("DELETE FROM pay_master WHERE PAYCODE = 'E002'");
        open(true, [&](frmMasterMaintenance* w) {
            w->txtPaycode->setText("E002");
            w->txtPaycode_LostFocus(w->txtBasic);
            ASSERT_EQ(w->lblEmpName->text(), QStringLiteral("Ravi"));
            w->txtBasic->setText("7000");
            std::unique_ptr<Failure> failure;
            const auto meanwhile =
                WhileTheBoxIsUp::install(paysetup::kSavedAskAnother, [&] { failure = fail(road.tables); });
            const std::size_t before = messages->shown().size();
            messages->expect(paysetup::kSavedAskAnother, ui::Answer::Yes).expectContaining(QString());
            w->cmdOk->click();
            meanwhile->uninstall();
            messages->verify();
            ASSERT_EQ(messages->shown().size(), before + 2);
            ASSERT_TRUE(failure);
            EXPECT_TRUE(failure->saidIn(messages->shown().back().text)) << messages->shown().back().text.toStdString();
            EXPECT_EQ(w->txtPaycode->text(), road.paycodeShown);
            EXPECT_EQ(w->txtCardNo->text(), QString()) << "the card of the employee just saved";
            EXPECT_EQ(w->lblEmpName->text(), QString()) << "his name";
            EXPECT_EQ(w->lblDepartmentName->text(), QString()) << "his department";
            EXPECT_EQ(w->txtBasic->text(), QStringLiteral("7000"));
            failure.reset();
            w->txtPaycode->setText("E004");
            w->txtPaycode_LostFocus(w->txtBasic);
            EXPECT_EQ(w->lblEmpName->text(), QStringLiteral("Mina"));
        });
        messages->verify();
        EXPECT_DOUBLE_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E002'").toDouble(), 7000);
    }
}

// A paycode whose lookup failed keeps the box for another try. Once the
// database answers, the clerk's next move out of the box looks it up again,
// wherever the move takes him: Shift+Tab from the paycode goes round to Close,
// and is no click on it. A click on Close, or Escape, closes the window at
// once and looks nothing up, the database back or not (a lookup while it is
// away would wait, say the failure a second time, and lose the click).
TEST_P(PayWindowLookups, AfterAFailedLookupTheNextMoveLooksUpAgainAndClosingAsksNothing)
{
    struct NextMove {
        const char* what;
        bool databaseBack;
        std::function<void(frmMasterMaintenance*)> act;
        bool closes;
    };
    const NextMove cases[] = {
        {"Shift+Tab, then Tab, the database back", true,
         [](frmMasterMaintenance*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         },
         false},
        {"a click on Close, the database back", true,
         [](frmMasterMaintenance* w) { QTest::mouseClick(w->cmdClose, Qt::LeftButton); }, true},
        {"Escape, the database back", true,
         [](frmMasterMaintenance* w) { QTest::keyClick(w->txtPaycode, Qt::Key_Escape); }, true},
        {"a click on Close, the database still away", false,
         [](frmMasterMaintenance* w) { QTest::mouseClick(w->cmdClose, Qt::LeftButton); }, true},
    };
    for (const NextMove& c : cases) {
        SCOPED_TRACE(c.what);
        open(true, [&](frmMasterMaintenance* w) {
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            w->txtPaycode->setFocus();
            QTest::keyClicks(w->txtPaycode, "E002");
            auto failure = fail({"tblEmployee"});
            saysOnce("the paycode left", *failure, [&] { QTest::keyClick(w->txtPaycode, Qt::Key_Tab); });
            ASSERT_TRUE(w->txtPaycode->hasFocus());
            if (c.databaseBack)
                failure.reset();
            const std::size_t before = messages->shown().size();
            c.act(w);
            EXPECT_EQ(messages->shown().size(), before) << "a second box";
            EXPECT_EQ(w->isVisible(), !c.closes) << (c.closes ? "the window closed at once" : "the window open");
            const std::vector<std::string> shown = {w->txtCardNo->text().toStdString(),
                                                    w->lblEmpName->text().toStdString(),
                                                    w->lblDepartmentName->text().toStdString()};
            const std::vector<std::string> ravi = {"00000002", "Ravi", "Weaving"};
            EXPECT_EQ(shown, c.closes ? std::vector<std::string>(3) : ravi)
                << "card, name and department: blank where nothing is looked up";
        });
        messages->verify();
    }
}

INSTANTIATE_TEST_SUITE_P(EitherFault, PayWindowLookups, ::testing::Values(Fault::TablesRenamed, Fault::ReadingStopped),
                         [](const ::testing::TestParamInfo<Fault>& info) { return test::faultName(info.param); });

}  // namespace
