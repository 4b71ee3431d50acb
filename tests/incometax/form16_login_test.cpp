// The Form 16 windows and the deposits window take only an employee within
// the login: a paycode outside its companies, its departments or a user's
// own paycode is refused with one message before anything is read or
// written, while the login's own employee goes through the same command.
#include "form16_office.h"
#include "incometax/frm_form16_deposits.h"
#include "shell/login_filters.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using incometax::Form16Window;
using incometax::frmForm16Deposits;
using incometax::testing::Form16Office;
using shell::LoginFilterState;

// E01 of the office (company C01, department D01) and E02 of company C02,
// department D02, both with a pay master row in the book.
class Form16Login : public Form16Office {
protected:
    // The base fixture sets up the office and E01; this adds an employee who differs from him in
    // company, department and paycode alike. Each login below can therefore shut E02 out by a
    // single filter while E01 passes all of them.
    void SetUp() override
    {
        Form16Office::SetUp();
        employee("E02", QDate(2000, 1, 1));
        payMaster("E02");
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01' WHERE PAYCODE = 'E01'");
        // The sex is set as the base fixture sets it for E01, so that E02 has tax slabs too and a
        // Refresh that shows no figure for him cannot be put down to a missing status.
        conn().execute(
            "UPDATE tblEmployee SET COMPANYCODE = 'C02', DEPARTMENTCODE = 'D02', SEX = 'M' "
            "WHERE PAYCODE = 'E02'");
    }

    struct Login {
        const char* name;
        LoginFilterState empCompany, empDept, dept;
    };
    // Each login narrows one filter and leaves the other two open, so a command that consults only
    // one or two of the three lets E02 through under at least one login.
    static std::vector<Login> logins()
    {
        return {
            {"companies", LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"}), LoginFilterState::all(),
             LoginFilterState::all()},
            {"departments", LoginFilterState::all(), LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"}),
             LoginFilterState::all()},
            {"own paycode", LoginFilterState::all(), LoginFilterState::all(),
             LoginFilterState::of("tblEmployee", "PayCode", {"E01"})},
        };
    }
    // All three globals are written each time, so the filter narrowed by the previous login is
    // opened again and cannot be what refuses E02 in the next round.
    static void logIn(const Login& l)
    {
        shell::g().gstrEmpCompanyFilter = l.empCompany;
        shell::g().gstrEmpDeptFilter = l.empDept;
        shell::g().gstrDeptFilter = l.dept;
    }
    void expectRefusal()
    {
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    }
    // The table name is put into the text because SQL cannot bind it, while the paycode is bound.
    // COUNT(*) returns a row even when nothing matches, so a missing record reads as 0.
    int stored(const char* table, const QString& paycode)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PAYCODE = ?").arg(table), {paycode}).toInt();
    }
};

TEST_P(Form16Login, TheWorksheetsRefuseAnEmployeeOutsideTheLogin)
{
    using Command = QPushButton* Form16Window::*;
    // A pointer to the button member lets one loop drive both windows, and each command brings its
    // own proof of work. Eight commands, three logins and two paycodes make 48 window runs for
    // each pay book.
    const struct {
        const char* window;
        const char* command;
        Command button;
        // Whether the command did its work for the paycode.
        std::function<bool(Form16Window*, const QString&)> acted;
    } cases[] = {
        // Process Query reads the band's ceiling first, then the employee.
        {"frmForm16", "Process Query", &Form16Window::cmdProcess,
         [](Form16Window* w, const QString&) {
             // Either box counts as work done, so for E02 both must stay empty: a refusal that
             // came only after the ceiling was read would still fail.
             return !box(w, "txtMaxDeduction").isEmpty() || !box(w, "txtEmpName").isEmpty();
         }},
        {"frmForm16Final", "Process Query", &Form16Window::cmdProcess,
         [](Form16Window* w, const QString&) { return !box(w, "txtEmpName").isEmpty(); }},
        // Refresh reads the slabs of his status: 1000 a year takes the
        // standard deduction's 40 %.
        {"frmForm16", "Refresh", &Form16Window::cmdRefresh,
         [](Form16Window* w, const QString&) { return box(w, "txtStandardDed") == "400.00"; }},
        {"frmForm16Final", "Next", &Form16Window::cmdNext,
         [](Form16Window* w, const QString&) { return w->page() == 2; }},
        {"frmForm16", "Accept", &Form16Window::cmdAccept,
         [this](Form16Window*, const QString& p) { return stored("pay_form16data", p) == 1; }},
        {"frmForm16Final", "Accept", &Form16Window::cmdAccept,
         [this](Form16Window*, const QString& p) { return stored("pay_form16dataF", p) == 1; }},
        {"frmForm16", "Delete", &Form16Window::cmdDelete,
         [this](Form16Window*, const QString& p) { return stored("pay_form16data", p) == 0; }},
        {"frmForm16Final", "Delete", &Form16Window::cmdDelete,
         [this](Form16Window*, const QString& p) { return stored("pay_form16dataF", p) == 0; }},
    };
    for (const Login& login : logins()) {
        logIn(login);
        for (const auto& c : cases) {
            for (const QString paycode : {"E02", "E01"}) {
                const bool outside = paycode == u"E02";
                // Both tables start empty on each run, so a row saved by an earlier Accept is not
                // counted again.
                for (const char* table : {"pay_form16data", "pay_form16dataF"}) {
                    conn().execute(QStringLiteral("DELETE FROM %1").arg(table));
                    // Delete needs a row to remove. The year 20042005 is the accounting year of a
                    // period starting on 1 April 2004, the date set in the window below.
                    if (QByteArray(c.command) == "Delete")
                        conn().execute(
                            QStringLiteral("INSERT INTO %1 (PAYCODE, ACC_YEAR, GROSS) VALUES (?, '20042005', 1)")
                                .arg(table),
                            {paycode});
                }
                // The expected message is queued before the window opens. For E02 a Delete expects
                // the refusal alone, without the confirmation question that E01's Delete answers
                // with Yes.
                if (outside)
                    expectRefusal();
                else if (QByteArray(c.command) == "Delete")
                    messages->expect("Are you sure to delete this record ?", ui::Answer::Yes);
                EXPECT_TRUE(windows->drive<Form16Window>(c.window, [&](Form16Window* w) {
                    w->dtpDateFrom->setDate(QDate(2004, 4, 1));
                    type(w, "txtPaycode", paycode);
                    type(w, "txtBasicB", "1000");
                    (w->*c.button)->setEnabled(true);  // Delete as a stored row found leaves it
                    (w->*c.button)->click();
                    // The command must have acted exactly when the employee is within the login.
                    // For Delete, E02's row remains, the count is 1 and acted is false; E01's row
                    // goes, the count is 0 and acted is true.
                    EXPECT_EQ(c.acted(w, paycode), !outside)
                        << login.name << ", " << c.window << " " << c.command << " " << paycode.toStdString();
                    if (outside) {
                        EXPECT_EQ(box(w, "txtBasicB"), "1000") << "the worksheet stays as typed";
                    }
                }));
                messages->verify();
            }
        }
    }
}

// Both paycodes go through one open window, so this also shows that a refused save leaves the
// window usable for the next employee. Only one refusal is queued for the two saves.
TEST_P(Form16Login, TheDepositsRefuseAnEmployeeOutsideTheLogin)
{
    for (const Login& login : logins()) {
        logIn(login);
        conn().execute("DELETE FROM pay_form16pay");
        expectRefusal();
        EXPECT_TRUE(windows->drive<frmForm16Deposits>("frmForm16Deposits", [](frmForm16Deposits* w) {
            w->txtAccYear1->setText("2021");
            w->txtAccYear2->setText("2022");
            // E02 comes first so that the last save is E01's; the empty paycode box checked after
            // the loop then belongs to the save that went through.
            for (const char* paycode : {"E02", "E01"}) {
                w->txtPaycode->setText(paycode);
                w->txtAmount->setText("5000");
                w->txtBank->setText("State Bank");
                // setText does not move the focus, so the event of leaving the bank box is sent by
                // hand. sendEvent delivers it before returning and takes no ownership, which is
                // why it can live on the stack.
                QFocusEvent out(QEvent::FocusOut);
                QApplication::sendEvent(w->txtBank, &out);
                w->cmdSave->click();
            }
            EXPECT_EQ(w->txtPaycode->text(), "") << "E01's deposit saved";
        }));
        messages->verify();
        // The two checks work together: one row in all, and that row E01's, so nothing was written
        // for E02. The table was emptied for this login, so earlier rounds do not count.
        EXPECT_EQ(scalar("SELECT paycode FROM pay_form16pay").toString(), "E01") << login.name;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16pay").toInt(), 1) << login.name;
    }
}

// The base SetUp reads the flag through GetParam() and puts it in gbFirstPayBook, so each test
// runs once with either setting; the base TearDown sets it back to true.
INSTANTIATE_TEST_SUITE_P(BothBooks, Form16Login, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstBook" : "SecondBook"; });

}  // namespace
