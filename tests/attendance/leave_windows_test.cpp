// What the leave voucher and leave accrual windows show and take from the
// keyboard: the single employee's frame, the masked date boxes, F1's page.
#include "attendance/frm_leave_accural.h"
#include "attendance/frm_leave_application.h"
#include "platform/db/schema.h"
#include "platform/ui/screen_fit.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace attendance;

// Builds the message the window shows when F1 asks for a page that is not there. The page name is
// part of the text, so expecting this message also checks which page was asked for.
QString missingPage(const QString& page)
{
    return "The help page \"" + page + "\" is not installed.";
}

// Gives each test two employees: E01, whose codes are all held by the masters, and E02, whose
// company code C9 is held by none. Only E01 has days in the register.
class LeaveWindows : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // The one leave type of the fixture: its code CL is what gets written to the register,
        // while L01 names its field.
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType) VALUES ('L01', 'CL',"
            " 'CASUAL LEAVE', 'L')");
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C1', 'NORTH WORKS')");
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D1', 'STORES')");
        conn().execute("INSERT INTO tblCatagory (Cat, CatagoryName) VALUES ('K1', 'STAFF')");
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S1', 'RECEIVING')");
        conn().execute("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G1', 'SENIOR')");
        // Each master's code differs from its name, so a label filled from
        // the wrong join or the code itself shows.
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, DESIGNATION, COMPANYCODE, DEPARTMENTCODE,"
            " CAT, DivisionCode, GradeCode, ACTIVE) VALUES ('E01', 'ASHA RAO', '00000101', 'STOREKEEPER', 'C1',"
            " 'D1', 'K1', 'S1', 'G1', 'Y')");
        // Codes that no master holds leave their lines blank.
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE, ACTIVE) VALUES ('E02',"
            " 'NOOR', 'C9', 'D1', 'Y')");
        for (const char* code : {"E01", "E02"})
            conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES (?, 'GEN')", {code});
        // Just these two days, 1 and 2 March 2021, exist for E01. The posting test counts exactly
        // two rows because its range covers both.
        for (int d : {1, 2})
            conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT) VALUES ('E01', ?, 'GEN')",
                           {QDate(2021, 3, d)});
        // Both login filters are opened fully, so that neither employee is kept out of the windows
        // by company or department.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        // The years must bracket 2021, in which the dates typed by these tests fall.
        shell::g().gintCalendarMinYear = 2020;
        shell::g().gintCalendarMaxYear = 2022;
    }
};

// The steps share one open window and build on each other: the posting uses the dates typed before
// it, and the check of E02 starts from the boxes that posting cleared.
TEST_F(LeaveWindows, TheVoucherShowsTheEmployeeTakesTypedDatesAndOpensItsHelp)
{
    // The handler is set before openWindow is called, because it does its work while the dialog is
    // open. A failed ASSERT in it leaves only this lambda, not the whole test.
    windows->onModal("frmLeaveApplication", [this](QDialog* dialog) {
        auto* w = qobject_cast<frmLeaveApplication*>(dialog);
        ASSERT_NE(w, nullptr);
        // Reads the eight labels in a fixed order: name, card number, designation, company,
        // department, category, section, grade. The expected lists below must keep that order.
        const auto frame = [w] {
            QStringList t;
            for (QLabel* l : {w->lblEmpName, w->lblCardNo, w->lblDesignation, w->lblCompany, w->lblDepartment,
                              w->lblCategory, w->lblSection, w->lblGrade})
                t << l->text();
            return t;
        };
        // Digits alone fill the masked boxes.
        w->txtApprDate->clear();
        // Keys go in at the cursor, so it has to stand before the first digit. The mask supplies
        // the slashes: 27022021 reads 27/02/2021.
        w->txtApprDate->setCursorPosition(0);
        QTest::keyClicks(w->txtApprDate, "27022021");
        EXPECT_EQ(w->txtApprDate->text(), "27/02/2021");
        w->txtPaycode->setText("E01");
        // Setting a text from code moves no focus, so the handler for leaving the box is called by
        // hand.
        w->txtPaycode_LostFocus(w->txtDatefrom);
        w->txtDatefrom->setCursorPosition(0);
        QTest::keyClicks(w->txtDatefrom, "01032021");
        EXPECT_EQ(w->txtDatefrom->text(), "01/03/2021");
        // Leaving the first date box copies its date to the second, giving a one-day range; the
        // second box is then cleared and typed over to make it two days.
        w->txtDatefrom_LostFocus(w->txtDateTo);
        EXPECT_EQ(w->txtDateTo->text(), "01/03/2021");
        w->txtDateTo->clear();
        w->txtDateTo->setCursorPosition(0);
        QTest::keyClicks(w->txtDateTo, "02032021");
        w->txtDateTo_LostFocus();
        messages->verify();
        EXPECT_EQ(frame(), (QStringList{"ASHA RAO", "00000101", "STOREKEEPER", "NORTH WORKS", "STORES", "STAFF",
                                        "RECEIVING", "SENIOR"}));
        EXPECT_FALSE(w->fraEmployee->isHidden());

        // The typed dates are the ones posted.
        w->cboLeaveCode_Click();
        // The answer has to be waiting before the click, since the question comes up while CmdOK
        // is still being handled. The fixture enters no leave credits for E01.
        messages->expectContaining("Want to assign Negative Leave", ui::Answer::Yes);
        w->CmdOK->click();
        messages->verify();
        // Two rows show that both ends of the typed range were used, and the condition on
        // LeaveAprDate shows that the approval date typed at the start reached the register.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTimeRegister WHERE LeaveCode = 'CL' AND LeaveAprDate = ?",
                         {QDate(2021, 2, 27)})
                      .toInt(),
                  2);
        // Cleared after posting: the date boxes hold no date.
        EXPECT_FALSE(QDate::fromString(w->txtDatefrom->text(), "dd/MM/yyyy").isValid());
        EXPECT_EQ(frame(), QStringList(8, QString()));

        // An employee whose company is in no master: its line stays blank.
        w->txtPaycode->setText("E02");
        w->txtPaycodeTo->setText("E02");
        w->txtDatefrom->setText("01/03/2021");
        w->txtDateTo->setText("01/03/2021");
        // No paycode handler is called for E02, so leaving the last date box is by itself enough
        // to fill the frame.
        w->txtDateTo_LostFocus();
        // The missing company must not take the rest of the row with it: the name and the
        // department STORES still show. The other blanks come from columns that E02's row leaves
        // unset.
        EXPECT_EQ(frame(), (QStringList{"NOOR", "", "", "", "STORES", "", "", ""}));

        // F1 from a box of the window asks for the window's own page.
        messages->expect(missingPage("leave_tour_voucher.htm"));
        QTest::keyClick(w->txtPaycode, Qt::Key_F1);
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveApplication"));
    windows->verify();
}

// Whatever state the voucher is in, each caption stands and goes with its
// box, no control shown lies over another, the window keeps its size and
// place, and no text shows a doubled ampersand.
TEST_F(LeaveWindows, TheVoucherKeepsStillAndItsCaptionsGoWithTheirBoxes)
{
    windows->onModal("frmLeaveApplication", [this](QDialog* dialog) {
        auto* w = qobject_cast<frmLeaveApplication*>(dialog);
        ASSERT_NE(w, nullptr);
        // Finds a label by its exact text, hidden ones included, so the two spaces in "Approved
        // Date" and the space ending "Leave Code " matter. If several labels share a text the last
        // one wins; with none the result is null.
        const auto captionOf = [w](const QString& text) {
            QLabel* found = nullptr;
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->text() == text)
                    found = l;
            return found;
        };
        const std::pair<QString, QWidget*> captioned[] = {{"Paycode From", w->txtPaycode},
                                                          {"To", w->txtPaycodeTo},
                                                          {"Date from", w->txtDatefrom},
                                                          {"Date To", w->txtDateTo},
                                                          {"Reason", w->TxttxtLeaveTourvoucherReason},
                                                          {"Approved  Date", w->txtApprDate}};
        // The checks below use these captions without testing for null again, so a changed caption
        // has to stop the test here.
        for (const auto& [text, box] : captioned)
            ASSERT_NE(captionOf(text), nullptr) << text.toStdString();
        // The controls that stand in the window's body; the leave-code label
        // shares its place with the list by design, one of them shown.
        std::vector<QWidget*> body = {w->txtVoucherNo,
                                      w->cboLeaveCode,
                                      w->fraDuration,
                                      w->fraHalf,
                                      w->fraEmployee,
                                      w->Frame1,
                                      w->GrdLeave,
                                      w->CmdOK,
                                      w->CmdCancel,
                                      captionOf("Voucher No."),
                                      captionOf("Leave Code ")};
        for (const auto& [text, box] : captioned) {
            body.push_back(box);
            body.push_back(captionOf(text));
        }
        // Controls sit in different parents, so their own positions cannot be compared. Mapping
        // each one's top left corner to the window puts them all in one coordinate system.
        const auto place = [w](const QWidget* c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
        // Pending layout work has to finish before the starting geometry is read, or every later
        // check would compare against a window not yet laid out.
        QCoreApplication::processEvents();
        const QRect window = w->geometry();
        const QRect paycodeRow = place(captionOf("Paycode From"));

        const auto check = [&](const char* state) {
            SCOPED_TRACE(state);
            QCoreApplication::processEvents();
            EXPECT_EQ(w->geometry(), window) << "the window keeps its size and place";
            // Only agreement is asked for: a caption and its box may both be hidden, but never one
            // without the other.
            for (const auto& [text, box] : captioned) {
                EXPECT_EQ(captionOf(text)->isVisibleTo(w), box->isVisibleTo(w)) << text.toStdString();
            }
            // A layout does not keep the place of a hidden control up to date, so the row is
            // compared only while it is shown.
            if (w->txtPaycode->isVisibleTo(w)) {
                EXPECT_EQ(place(captionOf("Paycode From")), paycodeRow) << "the paycode row stays where it was";
            }
            // Starting j at i + 1 takes each pair once and no control with itself. Rectangles that
            // only touch pass: one at x 0 with width 100 covers 0 to 99, so a neighbour starting
            // at 100 shares no pixel with it.
            for (size_t i = 0; i < body.size(); ++i)
                for (size_t j = i + 1; j < body.size(); ++j)
                    if (body[i]->isVisibleTo(w) && body[j]->isVisibleTo(w)) {
                        EXPECT_FALSE(place(body[i]).intersects(place(body[j])))
                            << body[i]->objectName().toStdString() << " " << body[i]->metaObject()->className()
                            << " lies over " << body[j]->objectName().toStdString() << " "
                            << body[j]->metaObject()->className();
                    }
            // A label with a buddy reads "&&" as one shown ampersand, while a label without one
            // prints its text as it is. Only the latter kind can show the doubling, so labels with
            // buddies are left out.
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->isVisibleTo(w) && !l->buddy()) {
                    EXPECT_FALSE(l->text().contains("&&")) << l->text().toStdString() << " shows both ampersands";
                }
        };
        // All four boxes are set before the one handler runs, because that handler works from the
        // whole entry.
        const auto enter = [w](const char* from, const char* to, const char* dateFrom, const char* dateTo) {
            w->txtPaycode->setText(from);
            w->txtPaycodeTo->setText(to);
            w->txtDatefrom->setText(dateFrom);
            w->txtDateTo->setText(dateTo);
            w->txtDateTo_LostFocus();
        };

        check("opened");
        enter("E01", "E01", "01/03/2021", "02/03/2021");
        ASSERT_FALSE(w->fraEmployee->isHidden());
        check("one employee's leave to enter");
        w->optldur[1]->setChecked(true);
        ASSERT_FALSE(w->fraHalf->isHidden());
        check("half day");
        w->optldur[3]->setChecked(true);
        w->cboLeaveCode_Click();
        check("leave type chosen");
        messages->expectContaining("Want to assign Negative Leave", ui::Answer::Yes);
        w->CmdOK->click();
        messages->verify();
        check("posted");

        // The same days again: the choice panel over the leave entered.
        enter("E01", "E01", "01/03/2021", "02/03/2021");
        // This depends on the posting above: 1 and 2 March now carry leave, and entering them
        // again is what brings up the choice.
        ASSERT_TRUE(w->choosing());
        check("choice panel");
        w->cmdView->click();
        ASSERT_FALSE(w->GrdLeave->isHidden());
        check("leave entered listed");
        w->cmdAdd->click();
        ASSERT_FALSE(w->choosing());
        check("added to the voucher");
        // Half day is picked before the range is entered again, so the choice panel has to find
        // its place starting from that setting too.
        w->optldur[1]->setChecked(true);
        enter("E01", "E01", "01/03/2021", "02/03/2021");
        ASSERT_TRUE(w->choosing());
        check("choice panel with half day chosen");
        // This button only clears the entry and leaves the window open for the next range;
        // CmdCancel further down is the one that closes it.
        w->mcdCancel->click();
        check("cleared");

        // A range of employees: no employee frame.
        enter("E01", "E02", "05/03/2021", "05/03/2021");
        ASSERT_TRUE(w->fraEmployee->isHidden());
        check("a range of employees");
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveApplication"));
    windows->verify();
}

// The characters the declared column holds.
int declared(const char* table, const char* column)
{
    // An unknown table or column gives 0 instead of a crash; the callers assert on the size, so a
    // misspelt name fails there.
    const db::Table* t = db::Schema::instance().find(QString::fromLatin1(table));
    const db::Column* c = t ? t->column(QString::fromLatin1(column)) : nullptr;
    return c ? c->size : 0;
}

// The width a label gives its text where it can be seen: inside its frame
// and margins, within each widget around it up to its window (or to the
// contents of a scroll area, which scroll into sight).
int roomForText(const QLabel* l)
{
    // Only the left and right margins are taken off, as the result is a width: a contents width of
    // 200 with a margin of 2 leaves 196.
    QRect r = l->contentsRect().marginsRemoved(QMargins(l->margin(), 0, l->margin(), 0));
    const QWidget* w = l;
    // Each turn moves the rectangle into the parent's coordinates and cuts it to the parent's
    // area. A label 200 wide at x 150 in a frame 300 wide keeps only 150, although its own width
    // still says 200.
    while (!w->isWindow()) {
        const QWidget* around = w->parentWidget();
        // The contents of a scroll area are a child of its viewport, and the viewport a child of
        // the area, hence the step to the grandparent. Stopping here keeps the viewport from
        // cutting off what can be scrolled to.
        if (auto* area = qobject_cast<const QScrollArea*>(around->parentWidget()); area && area->widget() == w)
            break;
        r = r.translated(w->pos()) & around->rect();
        w = around;
    }
    return r.width();
}

// An employee whose every detail is as long as its column holds, in the
// capitals of names heavy in wide letters, is shown with each detail whole,
// measured in the label's own font; choosing him, or a short one after him,
// moves nothing in the window. At its widest the window still needs no
// scrolling on a laptop's screen.
TEST_F(LeaveWindows, TheVoucherShowsTheLongestDetailsWholeAndKeepsStill)
{
    // The label is held as a pointer to member, so the table can be written before any window
    // exists and applied to the open one with w->*d.label.
    struct Detail {
        QLabel* frmLeaveApplication::*label;
        const char* table;
        const char* column;
        QString text;  // cut to the column's size
    };
    // The inserts below take the texts by index, 0 to 2 for the employee's own columns and 3 to 7
    // for the masters, so the order of these rows must not change.
    std::vector<Detail> details = {
        {&frmLeaveApplication::lblEmpName, "tblEmployee", "EMPNAME",
         "MOHAMMED MUMTAZ MOHAMMED WAHAB MOHAMMED MUNAWWAR MOHAMMED"},
        {&frmLeaveApplication::lblCardNo, "tblEmployee", "PRESENTCARDNO", "MW080808"},
        {&frmLeaveApplication::lblDesignation, "tblEmployee", "DESIGNATION",
         "WORKSHOP MAINTENANCE MACHINIST AND WELDER GRADE ONE"},
        {&frmLeaveApplication::lblCompany, "tblCompany", "COMPANYNAME",
         "MAHAWEER WOOLLEN MILLS AND MANUFACTURING WORKS PVT LTD"},
        {&frmLeaveApplication::lblDepartment, "tblDepartment", "DEPARTMENTNAME",
         "MECHANICAL WORKSHOP MAINTENANCE AND MATERIALS MANAGEMENT"},
        {&frmLeaveApplication::lblCategory, "tblCatagory", "CATAGORYNAME", "WORKMEN MONTHLY RATED WITH MANAGEMENT"},
        {&frmLeaveApplication::lblSection, "tblDivision", "DivisionNAME", "WEAVING MACHINE MAINTENANCE WORKSHOP"},
        {&frmLeaveApplication::lblGrade, "tblGrade", "GradeNAME", "MASTER WORKMAN HIGHLY SKILLED GRADE"},
    };
    for (Detail& d : details) {
        const int size = declared(d.table, d.column);
        ASSERT_GT(size, 0) << d.column;
        // A text shorter than its column would no longer test the longest detail, so widening a
        // column fails here until the text is lengthened.
        ASSERT_GE(d.text.size(), size) << d.column;
        d.text = d.text.left(size);
        ASSERT_FALSE(d.text.endsWith(u' ')) << d.column << ": the window trims what it shows";
    }
    conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C2', ?)", {details[3].text});
    conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D2', ?)", {details[4].text});
    conn().execute("INSERT INTO tblCatagory (Cat, CatagoryName) VALUES ('K2', ?)", {details[5].text});
    conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S2', ?)", {details[6].text});
    conn().execute("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G2', ?)", {details[7].text});
    conn().execute(
        "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, DESIGNATION, COMPANYCODE, DEPARTMENTCODE, CAT,"
        " DivisionCode, GradeCode, ACTIVE) VALUES ('E03', ?, ?, ?, 'C2', 'D2', 'K2', 'S2', 'G2', 'Y')",
        {details[0].text, details[1].text, details[2].text});
    conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES ('E03', 'GEN')");
    // A description as long as its column: the chosen line's first 29
    // characters, the most its label is given, run into it.
    const int description = declared("tblLeaveMaster", "LeaveDescription");
    // The description inserted below has exactly 20 characters; if the column's size changes, that
    // text has to change with it.
    ASSERT_EQ(description, 20);
    conn().execute(
        "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType) VALUES ('L02', 'ML',"
        " 'MATERNITY WOMEN WAGE', 'L')");

    windows->onModal("frmLeaveApplication", [&](QDialog* dialog) {
        auto* w = qobject_cast<frmLeaveApplication*>(dialog);
        ASSERT_NE(w, nullptr);
        const auto choose = [w](const char* code) {
            w->txtPaycode->setText(code);
            w->txtPaycodeTo->setText(code);
            w->txtDatefrom->setText("01/03/2021");
            w->txtDateTo->setText("01/03/2021");
            w->txtDateTo_LostFocus();
            // Lets the layout settle, so that the labels are measured at their final size.
            QCoreApplication::processEvents();
        };
        const auto expectWhole = [](const QLabel* l, const QString& text) {
            EXPECT_EQ(l->text().toStdString(), text.toStdString());
            EXPECT_GE(roomForText(l), l->fontMetrics().horizontalAdvance(text))
                << l->objectName().toStdString() << " cuts \"" << text.toStdString() << "\" (" << text.size()
                << " characters)";
        };
        // The window and, within it, the employee's frame and each label.
        const auto places = [&] {
            // Places are kept as text, each with its name, so a failed comparison prints which
            // part moved and from where to where.
            std::vector<std::string> p;
            const auto note = [&p](const QString& name, const QRect& r) {
                p.push_back(QStringLiteral("%1 %2,%3 %4x%5")
                                .arg(name)
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .toStdString());
            };
            note("window", w->geometry());
            std::vector<QWidget*> parts = {w->fraEmployee, w->lblLeaveCode};
            for (const Detail& d : details)
                parts.push_back(w->*d.label);
            for (const QWidget* c : parts)
                note(c->objectName(), QRect(c->mapTo(w, QPoint(0, 0)), c->size()));
            return p;
        };
        QCoreApplication::processEvents();
        // Taken before any employee is chosen: all later states are compared with the empty
        // window, not with one another, so small shifts cannot add up unseen.
        const std::vector<std::string> opened = places();

        choose("E03");
        messages->verify();
        ASSERT_FALSE(w->fraEmployee->isHidden());
        for (const Detail& d : details)
            expectWhole(w->*d.label, d.text);
        EXPECT_EQ(places(), opened) << "the window keeps its size and its parts their places";

        // Entry 1 is L02, the type added by this test; entry 0 is the fixture's L01.
        w->cboLeaveCode->setCurrentIndex(1);
        w->cboLeaveCode_Click();
        QCoreApplication::processEvents();
        // The field takes 3 characters, the separator 3, the description 20 and the second
        // separator 3, which makes 29. The label's text therefore ends with the space after the
        // second dash, and nothing that follows it in the list line is shown.
        expectWhole(w->lblLeaveCode, "L02 - MATERNITY WOMEN WAGE - ");
        EXPECT_EQ(places(), opened);

        choose("E01");
        expectWhole(w->lblEmpName, "ASHA RAO");
        EXPECT_EQ(places(), opened) << "a short name after a long one";
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveApplication"));
    windows->verify();

    // The test's screen may be smaller than a laptop's: the window at the
    // size its layout fixes, with its frame, against 1366 x 768.
    frmLeaveApplication probe;
    // This window is never shown, so its layout has to be activated by hand before its size means
    // anything.
    probe.layout()->activate();
    // Adds the allowance for the frame on all sides, because the screen has to hold the title bar
    // and borders as well as the contents.
    const QSize framed = probe.size().grownBy(ui::kFrameAllowance);
    EXPECT_LE(framed.width(), 1366);
    EXPECT_LE(framed.height(), 768);
}

TEST_F(LeaveWindows, F1InTheAccrualWindowAsksForItsPage)
{
    windows->onModal("frmLeaveAccural", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeaveAccural*>(d);
        ASSERT_NE(w, nullptr);
        // Expected before the key is sent, since the message comes up while the key press is being
        // handled. The key goes to the year box, not the window, so F1 has to work from inside a
        // field.
        messages->expect(missingPage("leave_Accrual.htm"));
        QTest::keyClick(w->txtOnlyYear, Qt::Key_F1);
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveAccural"));
    windows->verify();
}

}  // namespace
