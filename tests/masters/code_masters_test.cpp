// The seven code masters: each window's checks in order with their messages,
// the code boxes' typing rules, and saves read back through Modify.
#include "masters/code_masters.h"
#include "masters/frm_code_masters.h"
#include "masters_fixture.h"

#include <QCheckBox>
#include <QTest>

namespace {

using masters::CodeEntry;
using test::MastersTest;

// Pairs an entry that must be refused with the refusal expected for it. The entry maps control
// names to their text, so a control left out of the list is simply absent: DepartmentCode passes
// an empty entry and still expects the code message.
struct RefusalCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold letters, digits
    // or underscores only.
    const char* name;
    const char* window;
    CodeEntry entry;
    QString text;
    ui::Icon icon;
    // True expects ui::kPayrollTitle on the refusal, false expects an empty title.
    bool titled;
    // The control the refusal sends the user back to, which need not be the one at fault: a
    // missing section name expects txtDivisionCode.
    QString focus;
};

// Runs the checks against real tables, with the case as the test's parameter. The seeded rows are
// what the duplicate cases collide with; codes such as D2, S2 or G2 are chosen to miss them.
class CodeMasterChecks : public MastersTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this test
        // the inserts would still run.
        if (IsSkipped())
            return;
        // One stored row per master, code X1, so a lower-case x1 is a duplicate.
        insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('X1', 'x')");
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('X1', 'x')");
        insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('X1', 'x')");
        insert("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('X1', 'x')");
        insert("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('X1', 'x')");
        insert("INSERT INTO tblBankInformation (BankCode, BankName) VALUES ('X1', 'x')");
        insert("INSERT INTO tblPiece (Pcode, PName, Prate) VALUES ('X1', 'x', 1)");
    }
};

// Calls the checks without opening a window and gets the refusal back as a value. Entries that
// break two rules pin the order: company X1 without a name must report the name, so the name is
// checked before the duplicate, while department x1 without a name must report the duplicate
// first.
TEST_P(CodeMasterChecks, RefuseInTheirOrderWithTheirMessage)
{
    const RefusalCase& c = GetParam();
    const auto refusal =
        masters::validateCodeMaster(conn(), masters::codeMaster(c.window), c.entry, /*checkDuplicate=*/true);
    // Has to be an ASSERT, because the lines below read through the optional and must not run when
    // it is empty.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, c.text);
    EXPECT_EQ(refusal->icon, c.icon);
    EXPECT_EQ(refusal->title, c.titled ? ui::kPayrollTitle : QString());
    EXPECT_EQ(refusal->focus, c.focus);
}

using I = ui::Icon;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CodeMasterChecks, ::testing::Values(
    RefusalCase{"CompanyCode", "frmCompany", {{"txtCompanyCode", "  "}}, "Company code should not be empty. ", I::Information, true, "txtCompanyCode"},
    RefusalCase{"CompanyNameBeforeDuplicate", "frmCompany", {{"txtCompanyCode", "X1"}}, "Company name should not be empty. ", I::Information, true, "txtCompanyName"},
    RefusalCase{"CompanyDuplicate", "frmCompany", {{"txtCompanyCode", "x1"}, {"txtCompanyName", "n"}}, "Company code already exists.", I::Exclamation, true, "txtCompanyCode"},
    RefusalCase{"DepartmentCode", "frmDepartment", {}, "Department Code should not be Empty.", I::Information, false, "TxtDepartmentCode"},
    RefusalCase{"DepartmentDuplicateBeforeName", "frmDepartment", {{"TxtDepartmentCode", "x1"}}, "Department Code already exists.", I::Exclamation, true, "TxtDepartmentCode"},
    RefusalCase{"DepartmentName", "frmDepartment", {{"TxtDepartmentCode", "D2"}}, "Department Name should not be Empty.", I::Exclamation, true, "txtdepartmentDepartmentName"},
    RefusalCase{"DepartmentMailNeedsAddress", "frmDepartment", {{"TxtDepartmentCode", "D2"}, {"txtdepartmentDepartmentName", "n"}, {"ChkMail", "Y"}}, "Please Enter E-mail Id....", I::Information, false, "txtemail"},
    RefusalCase{"SectionCode", "frmDivision", {}, "Section code should be filled.", I::Information, false, "txtDivisionCode"},
    RefusalCase{"SectionDuplicate", "frmDivision", {{"txtDivisionCode", "x1"}}, "Section code already exists.", I::Exclamation, true, "txtDivisionCode"},
    RefusalCase{"SectionNameFocusesTheCode", "frmDivision", {{"txtDivisionCode", "S2"}}, "Section name should not be Empty.", I::Information, true, "txtDivisionCode"},
    RefusalCase{"GradeCode", "frmGrade", {}, "Grade code should be filled in.", I::Information, false, "txtGradeCode"},
    RefusalCase{"GradeDuplicate", "frmGrade", {{"txtGradeCode", "x1"}}, "Grade code already exists.", I::Exclamation, true, "txtGradeCode"},
    RefusalCase{"GradeName", "frmGrade", {{"txtGradeCode", "G2"}}, "Grade name should not be Empty.", I::Information, true, "txtGradeCode"},
    RefusalCase{"CategoryCode", "frmCategory", {}, "Category code should be filled in.", I::Information, false, "txtCategoryCode"},
    RefusalCase{"CategoryDuplicate", "frmCategory", {{"txtCategoryCode", "x1"}}, "Catagory code already exists.", I::Exclamation, true, "txtCategoryCode"},
    RefusalCase{"CategoryName", "frmCategory", {{"txtCategoryCode", "K2"}}, "Category name should not be Empty.", I::Information, true, "txtCategoryCode"},
    RefusalCase{"BankCode", "frmBankInformation", {}, "Bank code should not be empty. ", I::Information, true, "txtBankCode"},
    RefusalCase{"BankName", "frmBankInformation", {{"txtBankCode", "x1"}}, "Bank name should not be empty. ", I::Information, true, "txtBankName"},
    RefusalCase{"BankDuplicate", "frmBankInformation", {{"txtBankCode", "x1"}, {"txtBankName", "n"}}, "Bank code already exists.", I::Exclamation, true, "txtBankCode"},
    RefusalCase{"PieceCode", "frmPieceMaster", {}, "Piece code should be filled in.", I::Information, false, "txtPieceCode"},
    RefusalCase{"PieceDuplicate", "frmPieceMaster", {{"txtPieceCode", "x1"}}, "Piece code already exists.", I::Exclamation, true, "txtPieceCode"},
    RefusalCase{"PieceDescription", "frmPieceMaster", {{"txtPieceCode", "P2"}}, "Piece Description should not be Empty.", I::Information, true, "txtPieceName"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(MastersTest, CodeBoxesUpperCaseAndCompanyAndDepartmentCodesDropOtherCharacters)
{
    // The expected text also decides what is typed. A dot in it means "a-1." is typed, otherwise
    // "a-1". So company and department turn "a-1." into "A1.", losing the hyphen but keeping the
    // dot, the next four keep the hyphen and upper-case the letter, and the bank box leaves the
    // text as typed.
    const std::pair<const char*, QString> boxes[] = {
        {"frmCompany", "A1."},  {"frmDepartment", "A1."},  {"frmDivision", "A-1"},       {"frmGrade", "A-1"},
        {"frmCategory", "A-1"}, {"frmPieceMaster", "A-1"}, {"frmBankInformation", "a-1"}};
    for (const auto& [window, expected] : boxes) {
        // The conditional needs one common type, hence the casts to QDialog before the cast to
        // CodeMasterForm. The last branch takes whatever name matched none before it, so a window
        // added to the table needs its own branch or the bank window is tested in its place.
        auto* w = qobject_cast<masters::CodeMasterForm*>(
            window == QString("frmCompany")       ? static_cast<QDialog*>(new masters::frmCompany)
            : window == QString("frmDepartment")  ? static_cast<QDialog*>(new masters::frmDepartment)
            : window == QString("frmDivision")    ? static_cast<QDialog*>(new masters::frmDivision)
            : window == QString("frmGrade")       ? static_cast<QDialog*>(new masters::frmGrade)
            : window == QString("frmCategory")    ? static_cast<QDialog*>(new masters::frmCategory)
            : window == QString("frmPieceMaster") ? static_cast<QDialog*>(new masters::frmPieceMaster)
                                                  : static_cast<QDialog*>(new masters::frmBankInformation));
        // Sends key events one at a time, as a user would. setText would go past a validator and
        // would not emit textEdited, so typing rules could be missed.
        QTest::keyClicks(w->codeBox(), expected.contains('.') ? "a-1." : "a-1");
        EXPECT_EQ(w->codeBox()->text(), expected) << window;
        // The flag is the text "TRUE", not a bool, and is expected after typing in each of the
        // seven windows.
        EXPECT_EQ(w->codeTyped(), "TRUE") << window;
        // The windows are made without a parent, so the loop must delete them. The checks above
        // are EXPECTs, which do not return early, so a failed one still gets here.
        delete w;
    }
    masters::frmCompany company;
    // The short name follows the company code's rule: the hyphen and the space go, the dot and the
    // digit stay, and the letters become capitals.
    QTest::keyClicks(company.txtCompanyShortnameofCompany, "ab-c d.1");
    EXPECT_EQ(company.txtCompanyShortnameofCompany->text(), "ABCD.1");
}

TEST_F(MastersTest, CompanySavedThroughTheBrowserAndModifiedWithoutTheDuplicateCheck)
{
    // The number picks the master being listed; in these tests 1 is company, 2 department, 4
    // grade, 5 category and 36 piece rates. The callback then works with the open browser.
    browse(1, [&](masters::frmBrowse* b) {
        // The handler must be in place before the click that opens the window, since it does its
        // work while that click is still running. It also has to close the window, here through a
        // successful OK, so that the checks after the click see the finished listing.
        windows->onModal("frmCompany", [](QDialog* d) {
            auto* w = qobject_cast<masters::frmCompany*>(d);
            // Typed in lower case on purpose: the grid must show C01, and the query at the end
            // looks for C01 too.
            QTest::keyClicks(w->txtCompanyCode, "c01");
            QTest::keyClicks(w->txtCompanyName, "Carrowby Mills");
            w->txtPan->setText("AAAPL1234C");
            w->txtESILocalOffice->setText("Halvern");
            w->cmdOK->click();
        });
        b->CmdAddnew->click();
        // An ASSERT inside a lambda leaves just the lambda. If the row is missing, the rest of the
        // browser steps are skipped but the queries after browse still run.
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->GrdBrowseText(0), "C01");
        EXPECT_EQ(b->GrdBrowseText(1), "Carrowby Mills");
        EXPECT_TRUE(b->cmdModify->isEnabled());

        // A second handler for the same window name, registered after the first has been used,
        // serves the Modify click. It reads back what the first pass saved before changing
        // anything.
        windows->onModal("frmCompany", [](QDialog* d) {
            auto* w = qobject_cast<masters::frmCompany*>(d);
            EXPECT_FALSE(w->txtCompanyCode->isEnabled()) << "the key cannot change";
            EXPECT_EQ(w->txtPan->text(), "AAAPL1234C");
            EXPECT_EQ(w->txtESILocalOffice->text(), "Halvern");
            EXPECT_FALSE(w->ChkDefault->isChecked());
            w->txtCompanyName->setText("Carrowby Textiles");
            w->ChkDefault->setChecked(true);
            // C01 is already in the table by now, so this save can succeed only if Modify leaves
            // out the duplicate check.
            w->cmdOK->click();
        });
        b->cmdModify->click();
        EXPECT_EQ(b->GrdBrowseText(1), "Carrowby Textiles");
    });
    // Reads the table itself, because the grid checks above cover just the code and the name.
    // DefaultCompany must have become Y from the box ticked in the second pass, and ESILocalOffice
    // must have survived a save that did not touch it.
    const auto row = conn().queryRow("SELECT * FROM tblCompany WHERE COMPANYCODE = 'C01'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("DefaultCompany"), "Y");
    EXPECT_EQ(row->text("ESILocalOffice"), "Halvern");
    EXPECT_EQ(row->text("TANNUMBER"), "");
}

TEST_F(MastersTest, PieceRateReopensWithThreeIntegerDigitsAndTwoDecimals)
{
    browse(36, [&](masters::frmBrowse* b) {
        windows->onModal("frmPieceMaster", [](QDialog* d) {
            auto* w = qobject_cast<masters::frmPieceMaster*>(d);
            EXPECT_EQ(w->mskPrate->displayText(), "000.00") << "an untouched rate box";
            QTest::keyClicks(w->txtPieceCode, "p1");
            QTest::keyClicks(w->txtPieceName, "Collar");
            // The same rate takes three forms: 012.50 in the box, 12.50 in the grid and 12.5 in
            // the table. Reopening has to put the leading zero back.
            w->mskPrate->setText("012.50");
            w->cmdOK->click();
        });
        b->CmdAddnew->click();
        EXPECT_EQ(b->GrdBrowseText(2), "12.50");
        windows->onModal("frmPieceMaster", [](QDialog* d) {
            EXPECT_EQ(qobject_cast<masters::frmPieceMaster*>(d)->mskPrate->displayText(), "012.50");
            // Leaves without saving, so the rate read from the table at the end is the one stored
            // by the first window.
            d->reject();
        });
        b->cmdModify->click();
    });
    // Compared as a number, so the way the database hands back the column, with or without
    // trailing zeros, does not matter.
    EXPECT_DOUBLE_EQ(scalar("SELECT Prate FROM tblPiece WHERE Pcode = 'P1'").toDouble(), 12.5);
}

TEST_F(MastersTest, DepartmentSendMailStoresYesOrNull)
{
    // Stored directly with SendMail set to Y, so that the window has a ticked box to load and the
    // test can clear it.
    insert(
        "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME, EMAIL_ID, SendMail) "
        "VALUES ('D01', 'Weaving', 'weave@example.in', 'Y')");
    browse(2, [&](masters::frmBrowse* b) {
        windows->onModal("frmDepartment", [](QDialog* d) {
            auto* w = qobject_cast<masters::frmDepartment*>(d);
            EXPECT_TRUE(w->ChkMail->isChecked());
            EXPECT_EQ(w->txtemail->text(), "weave@example.in");
            // Clearing the box must write NULL rather than an N. The address stays filled in, so
            // the mail check has nothing to refuse.
            w->ChkMail->setChecked(false);
            w->cmdOK->click();
        });
        b->cmdModify->click();
    });
    const auto row = conn().queryRow("SELECT SendMail FROM tblDepartment WHERE DEPARTMENTCODE = 'D01'");
    EXPECT_TRUE(row->isNull("SendMail"));
}

TEST_F(MastersTest, ARefusedSaveKeepsTheWindowOpenWithTheEntry)
{
    insert("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G01', 'Helper')");
    browse(4, [&](masters::frmBrowse* b) {
        windows->onModal("frmGrade", [&](QDialog* d) {
            auto* w = qobject_cast<masters::frmGrade*>(d);
            QTest::keyClicks(w->txtGradeCode, "g01");
            QTest::keyClicks(w->txtGradeName, "Fitter");
            // Expected before the click, because the message appears while the click is being
            // handled. The Ok is the answer given to it.
            messages->expect(
                {"Grade code already exists.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
            w->cmdOK->click();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->txtGradeName->text(), "Fitter");
            // Set directly in capitals, as this step is about saving again and not about typing.
            // The name is not entered a second time: the next click relies on the window having
            // kept Fitter.
            w->txtGradeCode->setText("G02");
            w->cmdOK->click();
            EXPECT_FALSE(w->isVisible());
        });
        b->CmdAddnew->click();
        // G01 from the insert and G02 from the second click; the refused attempt must have added
        // nothing.
        EXPECT_EQ(b->rowCount(), 2);
    });
}

TEST_F(MastersTest, AnErrorInsideTheChecksRefusesTheSave)
{
    // Without its table every read fails with the driver's text.
    insert("DROP TABLE tblCatagory");
    // The listing reads the dropped table as the browser opens, so its message has to be expected
    // before browse is called.
    messages->expectContaining("");  // the listing
    browse(5, [&](masters::frmBrowse* b) {
        windows->onModal("frmCategory", [&](QDialog* d) {
            auto* w = qobject_cast<masters::frmCategory*>(d);
            QTest::keyClicks(w->txtCategoryCode, "k1");
            QTest::keyClicks(w->txtCategoryName, "Skilled");
            // Counted just before the click, so the listing's earlier message does not enter into
            // it and exactly one new message must come from the save.
            const size_t before = messages->shown().size();
            w->cmdOK->click();
            ASSERT_EQ(messages->shown().size(), before + 1) << "the failed check is reported";
            EXPECT_EQ(messages->shown().back().title, ui::kPayrollTitle);
            EXPECT_TRUE(w->isVisible()) << "nothing was saved, the entry stays";
            EXPECT_EQ(w->txtCategoryName->text(), "Skilled");
            // The refused save leaves the window open, so the handler has to close it itself
            // before the Add New click can finish.
            w->reject();
        });
        // The check inside the window says it; the listing after the window
        // closes fails the same way and says nothing more.
        messages->expectContaining("");
        b->CmdAddnew->click();
        messages->verify();
    });
}

}  // namespace
