#include "interfaces/pay_master_import.h"
#include "interfaces/frm_import_master.h"

#include "shell/globals.h"
#include "shell/openers.h"
#include "support/program_test.h"
#include "support/qt_print.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using interfaces::ImportRefused;
using test::XlsxCell;

class PayMasterImportTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        // The template of each book; the second book's pays by cheque.
        for (const auto& [book, payment] : {std::pair{"pay_master", "R"}, {"pay_masterd", "C"}})
            conn().execute(QStringLiteral("INSERT INTO %1 (PAYCODE, VPAYMENTBY, VEMPLOYEETYPE, VDA_F, VIT_1, VDT_2, "
                                          "VOT_RATE, VTDS_F, VBANKCODE, REMARK1, VPF_Per, FlatVPF, VPF_ALLOWED, "
                                          "WealFair_Allowed, PFApplicableFrom, VBASIC, VD_1) VALUES ('9999', ?, 'O', "
                                          "'F', 'A', 'B', 25.5, 'N', 'B1', 'Thanks', 12, 100, 'Y', 'Y', ?, 1, 2)")
                               .arg(QString::fromLatin1(book)),
                           {QString::fromLatin1(payment), QDate(2020, 4, 1)});
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE, ImportData) VALUES ('CLERK', 'U', 'Y')");
        shell::g().gstrUserId = "CLERK";
    }

    // A "Pay_Master" sheet: the listed headings (lower-cased when asked), then
    // one row per map of heading -> cell; other columns are left as gaps.
    QString workbook(const std::vector<std::map<QString, XlsxCell>>& rows, bool lowerCase = false,
                     const QString& drop = QString())
    {
        QStringList headings = interfaces::importedColumns();
        headings.removeAll(drop);
        std::vector<std::vector<XlsxCell>> sheet(1);
        for (const QString& h : headings)
            sheet[0].push_back(test::str(lowerCase ? h.toLower() : h));
        for (const auto& row : rows) {
            std::vector<XlsxCell> cells;
            for (const QString& h : headings)
                cells.push_back(row.count(h) ? row.at(h) : test::gap());
            sheet.push_back(cells);
        }
        const QString path = folder() + QStringLiteral("/master%1.xlsx").arg(++books_);
        EXPECT_TRUE(test::writeXlsx(path, {{"Summary", {{test::str("x")}}}, {"Pay_Master", sheet}}));
        return path;
    }

    QStringList book(const QString& table = "pay_master")
    {
        QStringList rows;
        for (const db::Row& r : conn().query("SELECT * FROM " + table + " ORDER BY PAYCODE")) {
            QStringList v;
            for (const char* c :
                 {"PAYCODE", "VBASIC", "VPAYMENTBY", "VBANKACC", "PF_ALLOWED", "ESI_ALLOWED", "VI_1", "VD_1", "VPF_NO",
                  "VDA_F", "VIT_1", "VDT_2", "REMARK1", "VPF_Per", "FlatVPF", "VBANKCODE", "WealFair_Allowed"})
                v << (r.isNull(c) ? QStringLiteral("null") : r.text(c).trimmed());
            v << r.date("PFApplicableFrom").toString(Qt::ISODate);
            rows << v.join(u' ');
        }
        return rows;
    }

    QString refusal(const QString& path)
    {
        try {
            interfaces::importPayMaster(conn(), path);
        } catch (const ImportRefused& e) {
            return e.text();
        }
        ADD_FAILURE() << "imported " << path.toStdString();
        return QString();
    }

private:
    int books_ = 0;
};

using test::num;
using test::str;

TEST_F(PayMasterImportTest, ImportsSheetRowsWithTheTemplatesSettings)
{
    // Headings in another case; a number paycode; blank-only, empty and
    // filled accounts; switches in any case; an empty PayCode skipped.
    const QString path = workbook(
        {
            {{"PayCode", num(1001)}, {"VBASIC", num(12000)}, {"PF_ALLOWED", str("y")}, {"VPF_NO", num(42)}},
            {{"PayCode", str(" E2 ")}, {"VBASIC", str("9000.5")}, {"VBankAcc", str("   ")}, {"ESI_ALLOWED", str("N")}},
            {{"PayCode", test::gap()}, {"VBASIC", num(1)}},
            {{"PayCode", str("E3")}, {"VBankAcc", num(123456789012)}, {"VI_1", num(99999.99)}, {"VD_1", num(7)}},
        },
        true);
    QStringList progress;
    EXPECT_EQ(interfaces::importPayMaster(conn(), path, [&](const QString& p) { progress << p; }), 3);
    EXPECT_EQ(progress, (QStringList{"1001", "E2", "E3"}));
    // Template: R, F, A, B, Thanks, 12, 100, B1, Y, 2020-04-01; its own basic
    // and deduction 1 are not copied. A cell with no value stores no value.
    const QString t = "F A B Thanks 12 100 B1 Y 2020-04-01";
    EXPECT_EQ(book(), (QStringList{
                          "1001 12000 R null Y N 0 0 42 " + t,
                          "9999 1 R null null null null 2 null " + t,
                          "E2 9000.5 R  N N 0 0 null " + t,
                          "E3 0 B 123456789012 N N 99999.99 7 null " + t,
                      }));
}

TEST_F(PayMasterImportTest, BadRowsOrAMissingColumnWriteNothing)
{
    struct Case {
        std::vector<std::map<QString, XlsxCell>> rows;
        QString says;
    };
    const std::vector<Case> cases = {
        {{{{"PayCode", str("123456789")}}}, "Row 2, paycode 123456789: a paycode has at most 8 characters"},
        {{{{"PayCode", str("E1")}}, {{"PayCode", str("e1")}}}, "Row 3, paycode e1: the paycode is in the sheet twice"},
        {{{{"PayCode", str("9999")}}}, "Row 2, paycode 9999: the paycode has a pay master already"},
        {{{{"PayCode", str("E1")}, {"VBASIC", str("12a")}}}, "Row 2, paycode E1, VBASIC: is not a number"},
        {{{{"PayCode", str("E1")}, {"VI_1", num(100000)}}}, "Row 2, paycode E1, VI_1: is too large for its column"},
        {{{{"PayCode", str("E1")}, {"VPAN_NO", str("ABCDE1234FXYZ")}}},
         "Row 2, paycode E1, VPAN_NO: is longer than 12 characters"},
        {{{{"PayCode", str("E1")}, {"ESI_ALLOWED", str("Yes")}}}, "Row 2, paycode E1, ESI_ALLOWED: must be Y or N"},
        {{{{"PayCode", str("E1")}, {"VPF_NO", num(1.5)}}}, "Row 2, paycode E1, VPF_NO: is not a whole number"},
    };
    const QStringList before = book();
    for (const Case& c : cases) {
        const QString text = refusal(workbook(c.rows));
        EXPECT_TRUE(text.startsWith("Nothing was imported from ")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_EQ(book(), before);
    }
    // Twenty-five bad rows: twenty listed, then how many more.
    std::vector<std::map<QString, XlsxCell>> many;
    for (int i = 0; i < 25; ++i)
        many.push_back({{"PayCode", str(QStringLiteral("B%1").arg(i))}, {"VBASIC", str("x")}});
    const QString text = refusal(workbook(many));
    EXPECT_TRUE(text.contains("Row 21, paycode B19, VBASIC")) << text.toStdString();
    EXPECT_FALSE(text.contains("paycode B20,")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("... and 5 more.")) << text.toStdString();

    // A heading spelt wrong is a missing column.
    EXPECT_TRUE(refusal(workbook({{{"PayCode", str("E1")}}}, false, "VD_10")).endsWith(".xlsx has no column VD_10."));
    // The fixture workbook has four columns only.
    EXPECT_TRUE(
        refusal(test::sourceFile("platform/excel_fixtures/pay_master.xls")).contains("has no column VCPF_NO, VPF_NO"));
    EXPECT_EQ(refusal(folder() + "/none.xlsx").left(39), QStringLiteral("The workbook none.xlsx cannot be read: "));
    EXPECT_EQ(book(), before);
}

TEST_F(PayMasterImportTest, SecondBookAndTheSameSheetTwice)
{
    shell::g().gbFirstPayBook = false;
    const QString path = workbook({{{"PayCode", str("E1")}}, {{"PayCode", str("E2")}, {"VBankAcc", str("X")}}});
    const QStringList firstBook = book();
    EXPECT_EQ(interfaces::importPayMaster(conn(), path), 2);
    EXPECT_EQ(book(), firstBook);
    const QStringList second = book("pay_masterd");
    ASSERT_EQ(second.size(), 3);
    EXPECT_TRUE(second[1].startsWith("E1 0 C ")) << second[1].toStdString();
    EXPECT_TRUE(second[2].startsWith("E2 0 B X ")) << second[2].toStdString();
    EXPECT_TRUE(refusal(path).contains("the paycode has a pay master already"));
    EXPECT_EQ(book("pay_masterd"), second);

    conn().execute("DELETE FROM pay_masterd WHERE PAYCODE = '9999'");
    EXPECT_FALSE(interfaces::hasImportTemplate(conn()));
    shell::g().gbFirstPayBook = true;
    EXPECT_TRUE(interfaces::hasImportTemplate(conn()));
}

class ImportWindowTest : public PayMasterImportTest {
protected:
    void open(std::function<void(interfaces::frmImportMaster*)> drive)
    {
        shell::g().gstrImportKind = "Master";
        windows->onModal("frmImportMaster", [drive](QDialog* d) {
            auto* w = qobject_cast<interfaces::frmImportMaster*>(d);
            ASSERT_NE(w, nullptr);
            drive(w);
        });
        EXPECT_TRUE(shell::openWindow("frmImportMaster"));
    }
};

TEST_F(ImportWindowTest, ChecksInOrderThenImportsAndCloses)
{
    const QString path = workbook({{{"PayCode", str("E1")}, {"VBASIC", num(500)}}});
    interfaces::frmImportMaster::chooseFile() = [path](QWidget*) { return path; };
    open([&](interfaces::frmImportMaster* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Import Master"));
        EXPECT_EQ(w->Label1->text(), QStringLiteral("Import Master"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("--"));

        // A user without the import right.
        conn().execute("UPDATE tblUser SET ImportData = 'N'");
        messages->expect({interfaces::kNotAllowed, false, ui::Answer::Ok, ui::kPayrollTitle, {}});
        w->GetRecords->click();
        conn().execute("UPDATE tblUser SET ImportData = 'Y'");

        // No template row, then no file.
        conn().execute("UPDATE pay_master SET PAYCODE = '9998'");
        messages->expect({interfaces::kNoTemplate, false, ui::Answer::Ok, {}, ui::Icon::Critical});
        w->GetRecords->click();
        conn().execute("UPDATE pay_master SET PAYCODE = '9999'");
        messages->expect({interfaces::kSelectFile, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w->GetRecords->click();

        w->Browse->click();
        EXPECT_EQ(w->txtFile->text(), path);
        messages->expect(
            {interfaces::kMasterImported, false, ui::Answer::Ok, interfaces::kImportTitle, ui::Icon::Information});
        QPointer<QDialog> alive(w);
        w->GetRecords->click();
        EXPECT_TRUE(!alive || !alive->isVisible());
    });
    interfaces::frmImportMaster::chooseFile() = nullptr;
    EXPECT_EQ(scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E1'").toDouble(), 500);
}

TEST_F(ImportWindowTest, ARefusedSheetKeepsTheWindowOpen)
{
    const QString path = workbook({{{"PayCode", str("E1")}, {"VBASIC", str("abc")}}});
    open([&](interfaces::frmImportMaster* w) {
        w->txtFile->setText(path);
        messages->expectContaining("Row 2, paycode E1, VBASIC: is not a number");
        w->GetRecords->click();
        EXPECT_TRUE(w->isVisible());
        w->Command1->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master").toInt(), 1);
}

TEST_F(ImportWindowTest, LeaveModeOpensTheLeaveApplicationPerRow)
{
    // Rows: a good one; an empty "From " text skips; a paycode of nine
    // characters skips; a "to Date" cell without value still opens.
    const QString path = folder() + "/leave.xlsx";
    ASSERT_TRUE(test::writeXlsx(path, {{"Pay_Master",
                                        {{str("PayCode"), str("Type"), str("Paycode"), str("From "), str("to Date")},
                                         {str("E1"), str("CL"), str("E1"), str("01/03/2021"), str("02/03/2021")},
                                         {str("E2"), str("CL"), str("E2"), str(""), str("02/03/2021")},
                                         {str("E23456789"), str("CL"), str("E3"), str("01/03/2021"), str("02/03/2021")},
                                         {str("E4"), str("SL"), str("E4"), str("01/03/2021")}}}}));
    shell::g().gstrImportKind = "LeaveAssign";
    windows->onModal("frmImportMaster", [&](QDialog* d) {
        auto* w = qobject_cast<interfaces::frmImportMaster*>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Import Leave"));
        EXPECT_EQ(w->Label1->text(), QStringLiteral("Import Leave"));
        w->txtFile->setText(path);
        // The leave application opens for each of the two rows taken.
        for (int row = 0; row < 2; ++row)
            windows->onModal("frmLeaveApplication", [](QDialog* leave) { leave->reject(); });
        messages->expect(
            {interfaces::kLeaveImported, false, ui::Answer::Ok, interfaces::kImportTitle, ui::Icon::Information});
        w->GetRecords->click();
    });
    EXPECT_TRUE(shell::openWindow("frmImportMaster"));
    windows->verify();
}

}  // namespace
