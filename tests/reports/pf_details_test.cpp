// The challan details dialog through its real window: its caption by key,
// what a confirmation keeps and stores, what the close box and a refused
// write leave, and the challan printing what was confirmed.
#include "pf_fixture.h"

#include "platform/ui/number_box.h"
#include "reports/frm_pay_report.h"
#include "reports/frm_pf_details.h"
#include "reports/hand_over.h"
#include "shell/session.h"
#include "support/db_faults.h"
#include "support/scripted_windows.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace reports;
using namespace reports::testing;

const QDate kApril{2021, 4, 1};

class PfDetails : public PfTest {
protected:
    void SetUp() override
    {
        PfTest::SetUp();
        if (IsSkipped())
            return;
        windows = test::ScriptedWindows::install();
    }
    void TearDown() override
    {
        windows.reset();
        test::closeAllWindows();
        PfTest::TearDown();
    }

    struct Typed {
        QString toBank, bank, branch, chequeNo, amount, depositor;
    };

    // Opens the dialog for the key and From date, types the values and
    // presses OK (or, with `close`, closes it by its close box). Whether the
    // dialog closed accepted.
    bool confirm(const QString& key, const QDate& from, const Typed& t, bool close = false)
    {
        bool accepted = false;
        challanDetailsHandOver() = {key, from};
        EXPECT_TRUE(windows->drive<frmPFDetails>("frmPFDetails", [&](frmPFDetails* w) {
            for (QLineEdit* box : {w->txtPFBankName, w->txtBankName, w->txtBankBranch, w->txtChequeNo,
                                   static_cast<QLineEdit*>(w->mskChequeAmt), w->txtDepositor})
                EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
            EXPECT_EQ(w->dtpChequeDate->date(), from);
            QTest::keyClicks(w->txtPFBankName, t.toBank);
            QTest::keyClicks(w->txtBankName, t.bank);
            QTest::keyClicks(w->txtBankBranch, t.branch);
            QTest::keyClicks(w->txtChequeNo, t.chequeNo);
            QTest::keyClicks(w->mskChequeAmt, t.amount);
            QTest::keyClicks(w->txtDepositor, t.depositor);
            if (close)
                w->reject();
            else
                w->cmdOK->click();
            accepted = w->result() == QDialog::Accepted;
        }));
        return accepted;
    }

    QStringList rows(const QString& table, const QString& toBankColumn)
    {
        QStringList out;
        conn().each("SELECT Mon_Year, " + toBankColumn +
                        ", BankName, BranchName, ChequeAmt, ChequeDate, ChequeNo, Depositor FROM " + table +
                        " ORDER BY Mon_Year",
                    {}, [&](const db::RowView& r) {
                        out << r.date(0).toString(Qt::ISODate) + " | " + r.text(1) + " | " + r.text(2) + " | " +
                                   r.text(3) + " | " + QString::number(r.number(4), 'f', 2) + " | " +
                                   r.date(5).toString(Qt::ISODate) + " | " + r.text(6) + " | " + r.text(7);
                    });
        return out;
    }

    std::shared_ptr<test::ScriptedWindows> windows;
};

TEST_F(PfDetails, CaptionByKey)
{
    struct Case {
        const char* key;
        const char* caption;
    } cases[] = {{"PF7", "PF Challan Details"}, {"ESI3", "ESI Challan Details"}, {"PF9", "PF Challan Details"}};
    for (const Case& c : cases) {
        challanDetailsHandOver() = {c.key, kApril};
        ASSERT_TRUE(windows->drive<frmPFDetails>("frmPFDetails", [&](frmPFDetails* w) {
            EXPECT_EQ(w->windowTitle(), c.caption) << c.key;
            w->reject();
        }));
    }
}

// Confirming twice for April keeps one April row with the second values, in
// either table; an empty amount stores 0 and an untouched date the From
// date. Other keys store nothing but keep the bank and depositor.
TEST_F(PfDetails, AConfirmationReplacesTheMonthsRow)
{
    struct Case {
        const char* key;
        const char* table;
        const char* toBankColumn;
    } cases[] = {{"PF7", "TblPfChallanDetails", "PfBankName"}, {"ESI3", "TblEsiChallanDetails", "ESIBankName"}};
    for (const Case& c : cases) {
        confirm(c.key, kApril, {"First Bank", "City Bank", "Civil Lines", "004512", "9200", "Accounts Clerk"});
        confirm(c.key, kApril, {"Second Bank", "Town Bank", "Mall Road", "778", "", "Cashier"});
        EXPECT_EQ(rows(c.table, c.toBankColumn),
                  QStringList({"2021-04-01 | Second Bank | Town Bank | Mall Road | 0.00 | 2021-04-01 | 778 | Cashier"}))
            << c.key;
    }
    confirm("PF9", kApril, {"Other Bank", "", "", "", "", "Peon"});
    EXPECT_EQ(rows("TblPfChallanDetails", "PfBankName").size(), 1);
    EXPECT_EQ(challanHandOver().toBank, "Other Bank");
    EXPECT_EQ(challanHandOver().depositor, "Peon");
}

// The amount box takes an amount only: letters are not typed, ten rupee
// digits at most.
TEST_F(PfDetails, TheAmountBoxTakesAnAmount)
{
    confirm("PF7", kApril, {"B", "", "", "", "12ab34.5", ""});
    EXPECT_EQ(rows("TblPfChallanDetails", "PfBankName").value(0).section(" | ", 4, 4), "1234.50");
}

// The close box stores nothing and keeps the values of the last
// confirmation; a write the database refuses shows its text, leaves the
// month's row and the kept values, and keeps the dialog open.
TEST_F(PfDetails, TheCloseBoxAndARefusedWriteChangeNothing)
{
    confirm("PF7", kApril, {"First Bank", "City Bank", "Civil Lines", "004512", "9200", "Accounts Clerk"});
    const QStringList kept = rows("TblPfChallanDetails", "PfBankName");
    confirm("PF7", kApril, {"Closed Bank", "", "", "", "1", "Nobody"}, true);
    EXPECT_EQ(rows("TblPfChallanDetails", "PfBankName"), kept);
    EXPECT_EQ(challanHandOver().toBank, "First Bank");

    test::refuseWrites(conn(), "TblPfChallanDetails", "INSERT");
    messages->expectContaining("refused by the test");
    EXPECT_FALSE(confirm("PF7", kApril, {"Refused Bank", "", "", "", "5", "Nobody"}));
    messages->verify();
    EXPECT_EQ(rows("TblPfChallanDetails", "PfBankName"), kept);
    EXPECT_EQ(challanHandOver().depositor, "Accounts Clerk");
}

// Only the payroll office stores a month's challan details: a user holding
// the Payroll right whose login reaches every employee. Through the report
// window, an administrator without that right, and a head of department and a
// plain user holding it, see the month's stored details and store nothing,
// even where some other hand made a box typable again.
TEST_F(PfDetails, OnlyThePayrollOfficeStoresTheDetails)
{
    struct User {
        const char* name;
        const char* type;
        const char* companies;
        const char* departments;
        const char* paycode;
        const char* payroll;
        bool stores;
    };
    const User users[] = {
        {"OFFICE", "A", "", "", "", "Y", true},
        {"CHIEF", "A", "", "", "", "N", false},
        {"HODC01", "H", "C01", "D01", "", "Y", false},
        {"ASHA", "U", "", "", "P01", "Y", false},
    };
    const struct {
        const char* key;
        const char* table;
        const char* toBankColumn;
    } challans[] = {{"PF7", "TblPfChallanDetails", "PfBankName"}, {"ESI3", "TblEsiChallanDetails", "ESIBankName"}};
    workedMonth();
    for (const auto& challan : challans) {
        for (const User& u : users) {
            SCOPED_TRACE(std::string(challan.key) + " " + u.name);
            ChallanDetails office;
            office.toBank = "Office Bank";
            office.bank = "City Bank";
            office.branch = "Civil Lines";
            office.chequeNo = "004512";
            office.depositor = "Accounts Clerk";
            office.chequeDate = QDate(2021, 5, 14);
            office.amount = 9200;
            ASSERT_TRUE(saveChallanDetails(conn(), challan.key, kApril, office));
            const QStringList kept = rows(challan.table, challan.toBankColumn);
            challanHandOver() = {};

            conn().execute("DELETE FROM tblUser");
            conn().execute(
                "INSERT INTO tblUser (user_r, USERTYPE, auth_comp, auth_dept, PayCode, PayRoll, PAYROLLReport) "
                "VALUES (?, ?, ?, ?, ?, ?, 'Y')",
                {u.name, u.type, u.companies, u.departments, u.paycode, u.payroll});
            shell::setSessionState(*conn().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {u.name}));

            chosenReport().key = challan.key;
            frmPayReport window;
            window.InitReportWindow(QDate(2021, 5, 5));
            window.txtFromDate->setDate(kApril);
            windows->onModal("frmPFDetails", [&](QDialog* d) {
                auto* w = qobject_cast<frmPFDetails*>(d);
                ASSERT_NE(w, nullptr);
                const std::vector<QLineEdit*> boxes = {w->txtPFBankName, w->txtBankName,  w->txtBankBranch,
                                                       w->txtChequeNo,   w->mskChequeAmt, w->txtDepositor};
                for (QLineEdit* box : boxes)
                    EXPECT_EQ(box->isReadOnly(), !u.stores) << box->objectName().toStdString();
                EXPECT_EQ(w->dtpChequeDate->isReadOnly(), !u.stores);
                if (!u.stores) {
                    EXPECT_EQ(w->txtPFBankName->text(), "Office Bank");
                    EXPECT_EQ(w->txtBankBranch->text(), "Civil Lines");
                    EXPECT_EQ(w->txtChequeNo->text(), "004512");
                    EXPECT_EQ(w->mskChequeAmt->value(), 9200.0);
                    EXPECT_EQ(w->dtpChequeDate->date(), QDate(2021, 5, 14));
                    EXPECT_EQ(w->txtDepositor->text(), "Accounts Clerk");
                    for (QLineEdit* box : boxes)
                        box->setReadOnly(false);
                }
                w->txtPFBankName->setText("Own Bank");
                w->txtDepositor->setText("Own Clerk");
                w->cmdOK->click();
            });
            window.cmdPfDetails->click();
            windows->verify();
            const QStringList now = rows(challan.table, challan.toBankColumn);
            if (u.stores) {
                ASSERT_EQ(now.size(), 1);
                EXPECT_TRUE(now[0].startsWith("2021-04-01 | Own Bank | ")) << now[0].toStdString();
                EXPECT_EQ(challanHandOver().toBank, "Own Bank");
            } else {
                EXPECT_EQ(now, kept);
                EXPECT_EQ(challanHandOver().toBank, "") << "nothing confirmed";
            }
        }
    }
}

// The report window hands the dialog its key and From date; the challan then
// prints what was confirmed, an apostrophe and all.
TEST_F(PfDetails, TheChallanPrintsWhatWasConfirmed)
{
    workedMonth();
    chosenReport().key = "PF7";
    frmPayReport window;
    window.InitReportWindow(QDate(2021, 7, 5));
    window.txtFromDate->setDate(kJune);
    windows->onModal("frmPFDetails", [](QDialog* d) {
        auto* w = qobject_cast<frmPFDetails*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->dtpChequeDate->date(), kJune);
        QTest::keyClicks(w->txtPFBankName, "Peoples' Bank");
        QTest::keyClicks(w->txtChequeNo, "0099");
        QTest::keyClicks(w->mskChequeAmt, "9200");
        w->cmdOK->click();
    });
    window.cmdPfDetails->click();
    windows->verify();

    ASSERT_TRUE(generate(june("PF7")).ran);
    const QStringList s = slotsOf(0);
    EXPECT_EQ(s[10], "PFBank='Peoples'' Bank'");
    EXPECT_EQ(s[13], "Cheqamt='0000009200.00'");
    EXPECT_EQ(s[14], "CheqDate='01/06/2021'");
    EXPECT_EQ(s[15], "CheqNo='0099'");
    EXPECT_TRUE(printedLines(0).join('\n').contains("Paid into: Peoples' Bank"));
}

}  // namespace
