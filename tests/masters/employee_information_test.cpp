// "Employee Information": nominees and witnesses by paycode, one row per
// employee, then the next employee of the pay master.
#include "masters/frm_employee_information.h"
#include "masters/masters_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Drives the modal frmEmployeeAdditional over four seeded employees, three of whom have a pay
// master row. work() registers a driver for the window and then opens it through the shell, while
// type() enters a paycode as an operator would. Expectations inside the driver see the open
// window; the SQL checks after work() see what its saves left in tblEmployeeInformation. A message
// has to be queued before the click or the paycode that raises it.
class Information : public test::MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this test the
        // inserts would still run.
        if (IsSkipped())
            return;
        insert(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES "
            "('E01', 'ONE', 'C01', 'D01'), ('E02', 'TWO', 'C01', 'D01'), ('E03', 'THREE', 'C02', 'D02'), "
            "('E04', 'FOUR', 'C01', 'D01')");
        // E04 has no pay master; E03 is the last one.
        insert("INSERT INTO pay_master (PAYCODE) VALUES ('E01'), ('E02'), ('E03')");
    }

    void work(std::function<void(masters::frmEmployeeAdditional*)> drive)
    {
        // The handler holds `drive` by reference, so it is valid only until work() returns.
        windows->onModal("frmEmployeeAdditional",
                         [&](QDialog* d) { drive(qobject_cast<masters::frmEmployeeAdditional*>(d)); });
        ASSERT_TRUE(shell::openWindow("frmEmployeeAdditional"));
    }

    void type(masters::frmEmployeeAdditional* w, const QString& paycode)
    {
        w->TxtPaycode->setText(paycode);
        // setText moves no focus, so the lost-focus handler that looks the paycode up is called by
        // hand.
        w->TxtPaycode_LostFocus();
    }
};

TEST_F(Information, SavesOneRowPerEmployeeAndOffersTheNextPayMaster)
{
    work([&](masters::frmEmployeeAdditional* w) {
        EXPECT_EQ(w->windowTitle(), "Employee Information");
        EXPECT_EQ(w->lblEmployeeName->text(), "---");
        type(w, "E01");
        EXPECT_EQ(w->lblEmployeeName->text(), "ONE");
        w->txtNName1->setText("SITA");
        w->txtnDOB1->setText("05/03/1990");
        w->txtNAddress1->setPlainText("12 MG ROAD\nPUNE");
        w->txtwName2->setText("MOHAN");
        const QString ask = " Data saved successful \r Do you want to another ";
        // The first save is answered No and the second Yes, both for E01; the count of 1 at the
        // end shows that the second save rewrote the row instead of adding another.
        messages->expect({ask, false, ui::Answer::No, ui::kDefaultTitle, ui::Icon::Information});
        w->cmdSave->click();
        messages->expect(ask, ui::Answer::Yes);
        w->cmdSave->click();
        EXPECT_EQ(w->TxtPaycode->text(), "E02") << "the next pay master";
        EXPECT_EQ(w->txtNName1->text(), "");
        EXPECT_EQ(w->lblEmployeeName->text(), "----");

        // Coming back to E01 must fill the boxes from the stored row, since they were blanked on
        // the move to E02.
        type(w, "E01");
        EXPECT_EQ(w->txtNName1->text(), "SITA");
        EXPECT_EQ(w->txtnDOB1->text(), "05/03/1990");
        EXPECT_EQ(w->txtnDOB2->displayText(), "  /  /    ") << "an empty date stays empty";
        EXPECT_EQ(w->txtNAddress1->toPlainText(), "12 MG ROAD\nPUNE");

        // The last pay master and an employee without one leave the box empty.
        for (const char* paycode : {"E03", "E04"}) {
            type(w, paycode);
            messages->expect(ask, ui::Answer::Yes);
            w->cmdSave->click();
            EXPECT_EQ(w->TxtPaycode->text(), "") << paycode;
        }
        w->cmdClose->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployeeInformation WHERE Paycode = 'E01'").toInt(), 1);
    // The box is read day first: 05/03/1990 is 5 March, not 3 May.
    EXPECT_EQ(scalar("SELECT NDOB1 FROM tblEmployeeInformation WHERE Paycode = 'E01'").toDate(), QDate(1990, 3, 5));
    EXPECT_TRUE(conn().queryRow("SELECT NDOB2 FROM tblEmployeeInformation WHERE Paycode = 'E01'")->isNull("NDOB2"));
    EXPECT_EQ(scalar("SELECT WName2 FROM tblEmployeeInformation WHERE Paycode = 'E01'").toString(), "MOHAN");
}

TEST_F(Information, UnknownPaycodesAndBadDatesAreRefused)
{
    // This login covers C01 with D01, so E02 is inside it, while E03 (C02, D02) is outside.
    loginAs("H", "C01", "D01");
    work([&](masters::frmEmployeeAdditional* w) {
        type(w, "E02");
        w->txtNName1->setText("KEPT");
        const test::ScriptedMessages::Expected outside{shell::outsideLoginMessage(), false, ui::Answer::Ok,
                                                       ui::kPayrollTitle, ui::Icon::Exclamation};
        messages->expect(outside);
        type(w, "E03");
        EXPECT_EQ(w->txtNName1->text(), "KEPT") << "outside the login's departments: refused, boxes kept";
        EXPECT_EQ(w->TxtPaycode->text(), "");
        // A narrowed login cannot tell an unknown paycode from an outsider's.
        messages->expect(outside);
        type(w, "E99");
        messages->expect({"Invalid Paycode", false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::None});
        // No paycode was accepted after E99, so the save must stop at the paycode before it looks
        // at anything else.
        w->cmdSave->click();

        type(w, "E02");
        // February has no 31st; the box takes the text, and the date is refused only on save.
        w->txtnDOB2->setText("31/02/1990");
        messages->expect({"Invalid Date of Birth", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->cmdSave->click();
        w->cmdClose->click();
    });
    // Zero rows over the whole table: neither refused save wrote anything, not even for E02.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEmployeeInformation").toInt(), 0);
}

}  // namespace
