// The personnel and document reports as printed: the identity card with its
// photograph and the Hindi appointment letter page by page (the texts
// written out by hand from the fixture), and every template of the two
// families and of the personal file on the fixture to a PDF file.
#include "report_fixture.h"

#include "reports/personal_file.h"
#include "reports/personnel_family.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace reports;
using namespace reports::testing;

// Starts the program directly with an argument list, not through a shell, so a path with a blank
// such as "Form F.pdf" stays one argument. It waits up to 60 seconds and returns standard output
// as UTF-8. Neither the exit code nor standard error is looked at: a tool that cannot start gives
// an empty text, on which pdfPages returns -1 and the callers' text checks fail.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Two employees of company C01, E01 in D01 and E02 in D02, with the same personal data and a
// worked month each. The expected texts below are written out from these values, so a change in
// SetUp has to be carried into them.
class PersonnelGolden : public ReportRunTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base set-up only leaves that function, so it is asked for here
        // before any statement runs on the connection.
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        conn().execute("UPDATE tblCompany SET COMPANYADDRESS = '12 Mill Road, Kanpur' WHERE COMPANYCODE = 'C01'");
        staff("E01", "C01", "D01");
        staff("E02", "C01", "D02");
        for (const char* code : {"E01", "E02"}) {
            workedPay(code);
            // The same values for both, so their printed pages differ only in code, name and
            // department. The June birth date also gives the birthday reports of June someone to
            // list in each department.
            conn().execute(
                "UPDATE tblEmployee SET DESIGNATION = 'Weaver', BLOODGROUP = 'B+', DATEOFBIRTH = ?, GUARDIANNAME = "
                "'Ram Lal', SEX = 'M' WHERE PAYCODE = ?",
                {QDate(1990, 6, 15), code});
        }
        // Without a WHERE clause, so both employees get the address; the letter joins the two
        // columns to "4 Canal Street, Kanpur 208001".
        conn().execute("UPDATE tblEmployee SET ADDRESS1 = '4 Canal Street, Kanpur', PINCODE1 = '208001'");
        // Only E01 has a personal file row. E02 has none, and the personal file's documents must
        // still print a page for him.
        insert("tblPersonalFile", {{"paycode", "E01"}, {"mothername", "Kamla Devi"}, {"religion", "Hindu"}});
    }

    // A red square as a photograph.
    static QByteArray photo()
    {
        // The size and the plain colour are what the identity card test looks for in the printed
        // page.
        QImage image(40, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // PNG is lossless, so the pixels come back exactly red and can be compared for equality.
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The lines of every page, each page led by a marker counted from 1. The marker makes the page
    // breaks part of the compared text: a second card moved to a new page would show as "--- page
    // 2".
    QStringList pageTexts(const report::PageModel& model)
    {
        QStringList out;
        for (size_t p = 0; p < model.pages.size(); ++p) {
            out << QStringLiteral("--- page %1").arg(p + 1);
            out += report::pageLines(model.pages[p]);
        }
        return out;
    }

    // Writes the model to a PDF file; its page count by pdfinfo.
    int pdfPages(const report::PageModel& model, const QString& file)
    {
        report::writePdf(model, file);
        // The -1 for output without a "Pages:" line can never equal a real page count, so a PDF
        // that could not be read fails the caller's comparison. The file is left in place for the
        // callers that read its fonts or text afterwards.
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)\\n").match(run("pdfinfo", {file}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};

TEST_F(PersonnelGolden, IdentityCardsWithTheirPhotograph)
{
    conn().execute("UPDATE tblEmployee SET EmpPicture = ? WHERE PAYCODE = 'E01'", {photo()});
    RunInputs in = june("IDCard");
    ASSERT_TRUE(generate(in).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    const report::PageModel& model = sink->printed[0];
    // Two cards fit one page, E01's first.
    EXPECT_EQ(pageTexts(model).join('\n').toStdString(),
              "--- page 1\n"
              "Carrow Mills\n"
              "Identity Card\n"
              "Name: Employee E01\n"
              "Code: E01\n"
              "Department: Weaving\n"
              "Designation: Weaver\n"
              "Blood group: B+\n"
              "Signature of the holder Issuing authority\n"
              "Carrow Mills\n"
              "Identity Card\n"
              "Name: Employee E02\n"
              "Code: E02\n"
              "Department: Stores\n"
              "Designation: Weaver\n"
              "Blood group: B+\n"
              "Signature of the holder Issuing authority");
    // The photograph is on E01's card only: the first card's picture box
    // holds the red square, the second none.
    std::vector<QImage> pictures;
    // A picture has no line in the compared text, so it is looked for among the page's items by
    // kind.
    for (const report::PageItem& item : model.pages[0].items) {
        if (item.kind == report::PageItem::Kind::Image)
            pictures.push_back(item.image);
    }
    // Fatal, because the checks below index the first picture.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].size(), QSize(40, 48));
    // Any point inside 40 by 48 would do, as the square is filled evenly.
    EXPECT_EQ(pictures[0].pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(pdfPages(model, folder() + "/IdentityCard.pdf"), 1);
}

// The Hindi letter: a page per employee, in a Devanagari font; the amounts
// are the pay master's rates (15,000 + 3,000 + 6,000 + 1,600 + 1,250 =
// 26,850 a month).
TEST_F(PersonnelGolden, AppointmentLetterInHindi)
{
    ASSERT_TRUE(generate(june("AppLetterHin")).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    const report::PageModel& model = sink->printed[0];
    ASSERT_EQ(model.pages.size(), 2u);
    const QStringList first = report::pageLines(model.pages[0]);
    // The letter carries the day it is printed, not a day of the report's month, so the expected
    // text takes its date from the clock.
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // Adjoining literals without a "\n" between them form one printed line: the long sentences are
    // each a single line of the page however they are split here.
    EXPECT_EQ(first.join('\n').toStdString(),
              QString("Carrow Mills\n"
                      "12 Mill Road, Kanpur\n"
                      "नियुक्ति पत्र\n"
                      "दिनांक: " +
                      today +
                      "\n"
                      "सेवा में,\n"
                      "Employee E01 (E01)\n"
                      "4 Canal Street, Kanpur 208001\n"
                      "आपके आवेदन पत्र एवं साक्षात्कार के संदर्भ में आपको 01/04/2015 से Weaving विभाग में Weaver के "
                      "पद पर निम्नलिखित शर्तों पर नियुक्त किया जाता है।\n"
                      "1. आपका मासिक वेतन:\n"
                      "मूल वेतन 15,000.00\n"
                      "महँगाई भत्ता 3,000.00\n"
                      "मकान किराया भत्ता 6,000.00\n"
                      "वाहन भत्ता 1,600.00\n"
                      "चिकित्सा भत्ता 1,250.00\n"
                      "कुल 26,850.00\n"
                      "2. कार्यभार ग्रहण करने की तिथि से छह माह तक आप परिवीक्षा पर रहेंगे; संतोषजनक सेवा पर आपको लिखित "
                      "रूप से स्थायी किया जाएगा।\n"
                      "3. परिवीक्षा काल में कोई भी पक्ष एक माह की सूचना अथवा एक माह का वेतन देकर सेवा समाप्त कर सकता "
                      "है; स्थायी होने के बाद सूचना अवधि तीन माह होगी।\n"
                      "4. आप पर कंपनी के स्थायी आदेश एवं नियम लागू होंगे तथा वैधानिक कटौतियाँ आपके वेतन से की जाएँगी।\n"
                      "Carrow Mills के लिए\n"
                      "अधिकृत हस्ताक्षरकर्ता कर्मचारी के हस्ताक्षर")
                  .toStdString());
    EXPECT_TRUE(report::pageLines(model.pages[1]).contains("Employee E02 (E02)"));
    const QString file = folder() + "/EmployeeBiodataHindi.pdf";
    // Has to come before the font check, since pdfPages is what writes the file that pdffonts
    // reads.
    EXPECT_EQ(pdfPages(model, file), 2);
    // A search within the output, because the font name in a PDF can carry a subset prefix and a
    // style suffix.
    EXPECT_TRUE(run("pdffonts", {file}).contains("NotoSansDevanagari")) << run("pdffonts", {file}).toStdString();
}

// Every template of the two families and of the personal file prints the
// fixture to a PDF file whose pages are the page model's and whose text
// carries the report's heading.
TEST_F(PersonnelGolden, EveryTemplateWritesItsPdf)
{
    // Without a WHERE clause: both employees are paid by transfer into an account, otherwise the
    // bank advice would have nobody to list.
    conn().execute("UPDATE " + book().payMaster + " SET VPAYMENTBY = 'B', VBANKACC = '1001', VBANKCODE = 'B01'");
    insert("tblBankInformation", {{"BankCode", "B01"}, {"BankName", "First Bank"}});
    insert("TblAttendanceRegister", {{"PayCode", "E01"}, {"Mon_Year", kJune}, {"PRE", 24}});
    insert("tblIncrement", {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2021, 4, 1)}, {"VBASIC", 1000}});
    insert("tblEmployeeInformation", {{"Paycode", "E01"}, {"NName1", "Kamla Devi"}, {"NRelation1", "Mother"}});
    // The alternate mode's database with E01's overtime, for its report.
    db::Settings twinSettings = conn().settings();
    // A copy of the test's own settings with only the database name changed, so the twin lies on
    // the same server.
    twinSettings.database = alternateDatabaseName(twinSettings.database);
    {
        // Opened on the server and not on the database, which does not exist until the next
        // statement but one. The block keeps both filling connections out of scope while the
        // reports run.
        db::Connection server("golden_twin_server");
        server.openServer(twinSettings);
        server.createDatabase(twinSettings.database);
        db::Connection twin("golden_twin");
        twin.open(twinSettings);
        db::createMissing(twin);
        // The overtime report matches the two databases by paycode and month, so the row carries
        // E01 and kJune. E02 has no row here, which leaves Weaving, D01, as the department heading
        // expected below.
        twin.execute("INSERT INTO " + book().payResult +
                         " (PAYCODE, MON_YEAR, VOT, VOT_RATE, VOT_AMT, ESIONOT) VALUES ('E01', ?, 4, 100, 400, 13)",
                     {kJune});
    }
    using T = ReportType;
    // One key can stand here under several types. The heading is compared after blanks are
    // collapsed, so it is written with single ones.
    struct Case {
        const char* key;
        T type;
        const char* heading;  // on the first page
    } cases[] = {
        {"IDCard", T::Standard, "Identity Card"},
        {"AppLetterRep", T::Standard, "Appointment Letter"},
        {"AppLetterHin", T::Standard, "Carrow Mills"},
        {"BDay", T::Standard, "Birthdays in June 2021"},
        {"BDay", T::DepartmentWise, "Department: D01 Weaving"},
        {"BDay", T::SectionWise, "Section: S01"},
        {"BioData", T::Standard, "BIODATA"},
        {"PInfo", T::Standard, "PERSONAL INFORMATION"},
        {"PAnalysis", T::Standard, "Performance Analysis For the Month of June 2021"},
        {"BankStatment", T::Standard, "BankSalary Transfer Statment For the Month of June 2021"},
        {"OTDiffrence", T::Standard, "Over Time Diffrence Report For the Month of June 2021"},
        {"OTDiffrence", T::DepartmentWise, "Department: D01 Weaving"},
        {"OTDiffrence", T::SectionWise, "Section: S01"},
        {"Form11", T::Standard, "FORM 11"},
        {"Form25", T::Standard, "Form - 25 For the Month of June 2021"},
        {"BioData2", T::Standard, "APPLICATION FOR EMPLOYMENT"},
        {"BioData3", T::Standard, "BIODATA AND FAMILY PARTICULARS"},
        {"BioData4", T::Standard, "Carrow Mills"},
        {"AgeProof", T::Standard, "CERTIFICATE OF AGE"},
        {"SalaryHistory", T::Standard, "Employee Wages / Salary History"},
        {"form16dec", T::Standard, "DECLARATION OF INVESTMENTS FOR INCOME TAX"},
    };
    // Keeps the file names apart where a key comes more than once: the three BDay rows write
    // BDay-4.pdf, BDay-5.pdf and BDay-6.pdf.
    int n = 0;
    for (const Case& c : cases) {
        // Drops the previous round's pages, so that the count of 1 and the first entry belong to
        // this key. The model reference taken below is valid only until this clear.
        sink->printed.clear();
        RunInputs in = june(c.key);
        in.reportType = c.type;
        ASSERT_TRUE(generate(in).ran) << c.key;
        ASSERT_EQ(sink->printed.size(), 1u) << c.key;
        const report::PageModel& model = sink->printed[0];
        ASSERT_FALSE(model.pages.empty()) << c.key;
        const QString file = folder() + QStringLiteral("/%1-%2.pdf").arg(c.key).arg(++n);
        EXPECT_EQ(pdfPages(model, file), int(model.pages.size())) << c.key;
        // Only the first page is read ("-l 1") and written to standard output ("-"). The layout
        // mode pads columns with blanks; simplified() reduces each run to one, so "Department: D01
        // Weaving" is found whatever the spacing.
        const QString text = run("pdftotext", {"-layout", "-l", "1", file, "-"}).simplified();
        EXPECT_TRUE(text.contains(c.heading)) << c.key << ": " << text.left(300).toStdString();
    }
    // The personal file's own documents, one run each over the range; Form 1
    // is the ESI declaration the ESI reports print too.
    struct Document {
        const char* name;
        const char* heading;
    } documents[] = {{"ESIForm1.rpt", "FORM - 1"},
                     {"Form F.rpt", "FORM 'F'"},
                     {"FormD.rpt", "FORM 'D'"},
                     {"ConfirmationLetter.rpt", "Letter of Confirmation"}};
    for (const Document& d : documents) {
        sink->printed.clear();
        // A fresh run for each document, with exactly one of the four flags set by comparing the
        // name. A further row in the table needs a flag line of its own here.
        PersonalFileRun pf;
        pf.fromPaycode = "E01";
        pf.toPaycode = "E02";
        pf.toPrinter = true;
        pf.documents.form1 = QString(d.name) == "ESIForm1.rpt";
        pf.documents.formF = QString(d.name) == "Form F.rpt";
        pf.documents.formD = QString(d.name) == "FormD.rpt";
        pf.documents.confirmation = QString(d.name) == "ConfirmationLetter.rpt";
        // The returned list names the templates printed, so this also proves that no other
        // document came along.
        ASSERT_EQ(printPersonalFiles(conn(), shell::rptPayroll(), pf), QStringList{d.name});
        ASSERT_EQ(sink->printed.size(), 1u) << d.name;
        const report::PageModel& model = sink->printed[0];
        // One page for each employee of the range E01 to E02.
        EXPECT_EQ(model.pages.size(), 2u) << d.name;
        // Takes off the last suffix only and keeps the blank: "Form F.rpt" becomes "Form F.pdf".
        const QString file = folder() + "/" + QFileInfo(d.name).completeBaseName() + ".pdf";
        EXPECT_EQ(pdfPages(model, file), int(model.pages.size())) << d.name;
        EXPECT_TRUE(run("pdftotext", {"-layout", file, "-"}).contains(d.heading)) << d.name;
    }
    // The earlier connection of this name ended with its block. This one too is opened on the
    // server, since a database cannot be dropped from a session connected to it.
    db::Connection server("golden_twin_server");
    server.openServer(twinSettings);
    // PostgreSQL refuses to drop a database while other sessions are connected to it, so they are
    // ended first. The session's own pid is left out, or the statement would end the connection
    // the drop needs.
    if (server.backend() == db::Backend::PostgreSQL)
        server.execute(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> "
            "pg_backend_pid()",
            {twinSettings.database.toLower()});
    server.dropDatabase(twinSettings.database);
}

}  // namespace
