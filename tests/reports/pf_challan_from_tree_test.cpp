// The monthly PF challan as the operator reaches it: the report tree of the
// main window, the report window with the month's challan details, Generate
// to the printer, which here writes each copy to a PDF file. The worked
// month of pf_fixture.h, June 2021: 3 members, PF wages W 36,000, pension
// wages 27,000, the employees' share P 4,320, EPF E 2,070, pension F 2,250.
// The accounts at 0.5 %, 0.5 % and 0.01 % of W:
//   A/c 21: 36,000 x 0.5 % = 180, whole already, so rounded up it stays 180;
//   A/c 02: 36,000 x 0.5 % = 180, rounded 180;
//   A/c 22: 36,000 x 0.01 % = 3.60, rounded 4; A/c 21 is paid and 4 is
//           below 200, so the least charge of 200 is due.
// A/c 1: P + E = 4,320 + 2,070 = 6,390. Total: 6,390 + 180 + 2,250 + 180
// + 200 = 9,200, in words "Nine Thousand Two Hundred".
#include "pf_fixture.h"

#include "platform/ui/number_box.h"
#include "reports/frm_pay_report.h"
#include "reports/frm_pf_details.h"
#include "shell/frm_mdi_main.h"
#include "shell/report_tree.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using namespace reports;
using namespace reports::testing;

// The printer: every printed copy becomes a PDF file of its own.
class PdfPrinter : public report::PrintSink {
public:
    explicit PdfPrinter(QString folder) : folder_(std::move(folder)) {}
    void print(const report::PageModel& model) override
    {
        const QString file = folder_ + QStringLiteral("/challan-%1.pdf").arg(files.size() + 1);
        report::writePdf(model, file);
        files << file;
    }
    QStringList files;

private:
    QString folder_;
};

QString pdfText(const QString& file)
{
    QProcess text;
    text.start("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.waitForFinished(60000));
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

class PfChallanFromTree : public PfTest {
protected:
    void TearDown() override
    {
        delete main.data();
        PfTest::TearDown();
    }
    QPointer<shell::frmMdiMain> main;
};

TEST_F(PfChallanFromTree, TheTreesChallanPrintsFourCopiesWithTheWorkedFigures)
{
    workedMonth();
    auto printer = std::make_shared<PdfPrinter>(folder());
    report::setPrintSink(printer);

    main = new shell::frmMdiMain;
    main->show();
    main->load_report();
    main->tvwReports->expandAll();
    const auto found = main->tvwReports->findItems("PF Monthly Challan", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(shell::reportKeyOf(found[0]->parent()), "PFRep");

    windows->onModal("frmPayReport", [&](QDialog* d) {
        auto* w = qobject_cast<frmPayReport*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->lblReport->text(), "PF Monthly Challan");
        ASSERT_TRUE(w->cmdPfDetails->isVisible());
        EXPECT_EQ(w->cmdPfDetails->text(), "&PF Details");
        w->txtFromDate->setDate(kJune);
        w->txtFromDate_LostFocus();
        EXPECT_EQ(w->TxtToDate->date(), QDate(2021, 6, 30));

        windows->onModal("frmPFDetails", [](QDialog* dialog) {
            auto* details = qobject_cast<frmPFDetails*>(dialog);
            ASSERT_NE(details, nullptr);
            QTest::keyClicks(details->txtPFBankName, "First Bank");
            QTest::keyClicks(details->txtBankName, "City Bank");
            QTest::keyClicks(details->txtBankBranch, "Civil Lines");
            QTest::keyClicks(details->txtChequeNo, "004512");
            details->dtpChequeDate->setDate(QDate(2021, 7, 10));
            QTest::keyClicks(details->mskChequeAmt, "9200");
            QTest::keyClicks(details->txtDepositor, "Accounts Clerk");
            details->cmdOK->click();
        });
        w->cmdPfDetails->click();
        w->optScreen[1]->click();
        w->cmdGenerate->click();
        w->cmdClose->click();
    });
    main->tvwReports->scrollToItem(found[0]);
    const QRect rect = main->tvwReports->visualItemRect(found[0]);
    QTest::mouseClick(main->tvwReports->viewport(), Qt::LeftButton, {}, rect.center());
    windows->verify();

    ASSERT_EQ(printer->files.size(), 4);
    const char* marks[] = {"(QUARDUPLICATE)", "(TRIPLICATE)", "(DUPLICATE)", "(ORIGINAL)"};
    const char* figures[] = {
        "Dues for the month of June-2021",
        "Total subscribers: 3 Paid into: First Bank",
        "A/c No. 1: Employees' share 4,320.00",
        "A/c No. 1: Employer's share 2,070.00",
        "A/c No. 1: total 6,390.00",
        "A/c No. 2: administrative charges 180.00",
        "A/c No. 10: Pension Fund 2,250.00",
        "A/c No. 21: EDLI contribution 180.00",
        "A/c No. 22: EDLI administrative charges 200.00",
        "Total 9,200.00",
        "Rupees Nine Thousand Two Hundred Only.",
        "Total wages due: 36,000.00 Pension wages: 27,000.00",
        "Drawn on: City Bank, Civil Lines Cheque No.: 004512 dated 10/07/2021",
        "Amount: 0000009200.00 Deposited by: Accounts Clerk",
    };
    for (int copy = 0; copy < 4; ++copy) {
        const QString text = pdfText(printer->files[copy]);
        EXPECT_TRUE(text.contains(marks[copy])) << copy << ": " << text.toStdString();
        for (const char* figure : figures)
            EXPECT_TRUE(text.contains(figure)) << copy << ": " << figure << "\n" << text.toStdString();
    }
}

}  // namespace
