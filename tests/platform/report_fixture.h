/*
 * Builds the data and files a report test runs on, then runs a template against them. SetUp
 * creates and fills the tables through conn() and puts templates and a logo in the Reports folder;
 * fill() later reads both, so a derived SetUp must call this one first. A test may also write its
 * own template to reportFile() and pass the same name to fill().
 */
#pragma once
// A small pay book for the report engine's tests: seven employees in two
// departments, their April pay (and one May row the selections leave out),
// a second-book twin, and the golden templates copied into the program
// folder's Reports/.
#include "platform/db/schema.h"
#include "platform/report/engine.h"
#include "support/program_test.h"
#include "support/xlsx_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace test {

class ReportFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        db::Schema schema;
        db::Table emp;
        emp.name = "rpt_emp";
        emp.columns = {db::text("PAYCODE", 10).required(), db::text("EMPNAME", 50), db::text("DEPT", 5),
                       db::blob("PICTURE")};
        emp.primaryKey = {"PAYCODE"};
        schema.add(emp);
        // Both tables get the same columns, so a template's fields still resolve when a table map
        // swaps one for the other.
        for (const char* name : {"rpt_pay", "rpt_payd"}) {
            db::Table pay;
            pay.name = name;
            // No primary key here: E01 has two rows, April and May.
            pay.columns = {db::text("PAYCODE", 10).required(), db::date("MON_YEAR"), db::decimal("BASIC", 12, 2),
                           db::decimal("ESI", 10, 2)};
            schema.add(pay);
        }
        db::createMissing(conn(), schema);

        // An invalid QVariant is bound as NULL: no photograph, and for E05 no basic pay.
        const QVariant none;
        const db::Params employees[] = {{"E01", "Asha", "A", photo()},     {"E02", "Bala", "A", none},
                                        {"E03", "Chand", "A", none},       {"E04", "Dev", "B", none},
                                        {"E05", "Esha", "B", none},        {"E06", "Farid", "B", none},
                                        {"E07", "Gita D'Souza", "B", none}};
        for (const auto& e : employees)
            conn().execute("INSERT INTO rpt_emp (PAYCODE, EMPNAME, DEPT, PICTURE) VALUES (?,?,?,?)", e);
        const QDate april(2021, 4, 1), may(2021, 5, 1);
        // Tests compare totals worked out from these rows: April's BASIC adds up to 11236417.25
        // and its ESI to 300.50.
        const db::Params pay[] = {{"E01", april, 1234567.5, 100}, {"E02", april, 1000, 200.5},
                                  {"E03", april, 250.25, 0},      {"E04", april, 500, 0},
                                  {"E05", april, none, 0},        {"E06", april, 99.5, 0},
                                  {"E07", april, 10000000, 0},    {"E01", may, 999, 0}};
        for (const auto& p : pay)
            conn().execute("INSERT INTO rpt_pay (PAYCODE, MON_YEAR, BASIC, ESI) VALUES (?,?,?,?)", p);
        // A basic of 1 shows which table was read: the total is 1.00 here.
        conn().execute("INSERT INTO rpt_payd (PAYCODE, MON_YEAR, BASIC, ESI) VALUES (?,?,?,?)", {"E01", april, 1, 0});

        // Neither the copies nor the logo's save would create this folder.
        QDir().mkpath(folder() + "/Reports");
        const QDir golden(sourceFile("platform/report_golden"));
        for (const QString& f : golden.entryList({"*.rpt"}, QDir::Files))
            QFile::copy(golden.filePath(f), folder() + "/Reports/" + f);
        logo().save(folder() + "/Reports/logo.png");
    }

    static QImage logo()
    {
        // The size differs from the 4 x 4 photograph, so a test can tell the two apart.
        QImage i(6, 3, QImage::Format_RGB32);
        i.fill(Qt::blue);
        return i;
    }
    static QByteArray photo()
    {
        QImage i(4, 4, QImage::Format_RGB32);
        i.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        i.save(&buffer, "PNG");
        return bytes;
    }

    QString reportFile(const QString& name) const { return folder() + "/Reports/" + name; }

    // The selection of April's rows the way the report windows write it.
    static QString april() { return "{rpt_pay.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)"; }

    report::PageModel fill(const QString& name, const QString& selection, const QStringList& formulas = {},
                           const QStringList& sorts = {})
    {
        report::RunSettings s;
        s.templateFile = reportFile(name);
        s.selection = selection;
        s.formulaSlots = formulas;
        s.sortSlots = sorts;
        // A fixed date keeps the pages independent of the day the tests run.
        s.printDate = QDate(2021, 5, 3);
        return report::fillReport(conn(), s);
    }
};

}  // namespace test
