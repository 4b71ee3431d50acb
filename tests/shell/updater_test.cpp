// Databases of every earlier version brought to the declared schema: by the
// Updates command and at login, all or nothing, on the run's back end.
#include "shell/updater.h"
#include "platform/db/catalogue.h"
#include "platform/db/schema.h"
#include "shell/frm_login.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/passwords.h"
#include "support/program_test.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <set>

namespace {

const QString kUpdated = shell::kUpdatedMessage;

// The statements of a frozen version's fixture on the run's back end.
QStringList fixtureStatements(int version)
{
    const QString file =
        test::sourceFile(QStringLiteral("schema_versions/v%1.%2.sql")
                             .arg(version)
                             .arg(test::testBackend() == db::Backend::PostgreSQL ? "postgres" : "sqlite"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (!line.startsWith("--"))
            lines << line;
    QStringList statements;
    for (const QString& s : lines.join('\n').split(";\n"))
        if (!s.trimmed().isEmpty())
            statements << s.trimmed();
    return statements;
}

// The version steps that changed no table's structure, only what the DDL
// does not hold (16: a text's declared length, which binds the boxes). A
// database of a version followed only by such steps has every table and
// column already.
bool structureChangedSince(int version)
{
    const std::set<int> lengthsOnly = {16};
    for (int step = version + 1; step <= db::kSchemaVersion; ++step)
        if (!lengthsOnly.count(step))
            return true;
    return false;
}

// The catalogue in a form two databases can be compared by: columns in any
// order, a key whether kept as the primary key or as a unique index. One line
// per table, so a failing check shows the difference.
std::string catalogueText(db::Connection& c)
{
    QStringList out;
    const db::Catalogue catalogue = db::readCatalogue(c);
    for (const auto& [name, t] : catalogue.tables()) {
        QStringList columns;
        for (const auto& col : t.columns)
            columns << QStringLiteral("%1 %2(%3,%4)%5 default[%6]")
                           .arg(col.name.toLower(), col.type)
                           .arg(col.precision)
                           .arg(col.scale)
                           .arg(col.notNull ? " not null" : "", col.defaultValue);
        columns.sort();
        QStringList keys;
        auto keyText = [](QStringList cols) {
            for (QString& s : cols)
                s = s.toLower();
            cols.sort();
            return cols.join(",");
        };
        if (!t.primaryKey.isEmpty())
            keys << "key(" + keyText(t.primaryKey) + ")";
        for (const auto& i : t.indexes)
            keys << (i.unique ? "key(" + keyText(i.columns) + ")"
                              : "index " + i.name.toLower() + "(" + keyText(i.columns) + ")");
        keys.sort();
        out << name + ": " + columns.join(", ") + " | " + keys.join(", ");
    }
    return out.join('\n').toStdString();
}

// Every row of every table, columns by name, rows sorted; NULL told apart
// from an empty text.
std::string rowsText(db::Connection& c)
{
    QStringList out;
    const db::Catalogue catalogue = db::readCatalogue(c);
    for (const auto& [name, t] : catalogue.tables()) {
        QStringList rows;
        for (const db::Row& r : c.query("SELECT * FROM " + t.name)) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.columnName(i).toLower() + "=" + (r.record().isNull(i) ? "NULL" : db::toText(r.value(i)));
            cells.sort();
            rows << name + ": " + cells.join(" ");
        }
        rows.sort();
        out << rows;
    }
    return out.join('\n').toStdString();
}

class Updates : public test::DbTest {
protected:
    void TearDown() override
    {
        for (auto& c : opened_)
            c->close();
        opened_.clear();
        shell::gcnPayroll().close();
        test::closeAllWindows();
        if (!made_.isEmpty()) {
            try {
                db::Connection server("drop");
                server.openServer(test::testServerSettings(folder()));
                for (const QString& name : made_)
                    if (server.databaseExists(name))
                        server.dropDatabase(name);
            } catch (const db::Error& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
        }
        test::DbTest::TearDown();
    }

    db::Settings settingsFor(const QString& name)
    {
        db::Settings s = test::testServerSettings(folder());
        s.database = name;
        return s;
    }

    // A new, empty database of this name, open.
    db::Connection& makeDatabase(const QString& name)
    {
        db::Connection server("make");
        server.openServer(test::testServerSettings(folder()));
        if (server.databaseExists(name))
            server.dropDatabase(name);
        server.createDatabase(name);
        made_ << name;
        opened_.push_back(std::make_unique<db::Connection>(name));
        opened_.back()->open(settingsFor(name));
        return *opened_.back();
    }

    // A database as a version's program made it, that has since lost what an
    // older release never had: the heading's printing copy and the second pay
    // book's results, a switch of the setup and the masters' flat VPF, the
    // leave ledger's key, the attendance register's index, and (on
    // PostgreSQL, where decimals keep their precision) room in the basic rate.
    void makeOld(db::Connection& c, int version)
    {
        const QStringList statements = fixtureStatements(version);
        ASSERT_FALSE(statements.isEmpty()) << "no fixture of version " << version;
        if (version >= 2) {
            // The version-2 run gave it all that: it lacks only what later
            // versions declare.
            for (const QString& s : statements)
                c.execute(s);
            return;
        }
        static const QRegularExpression key(",\\s*PRIMARY KEY \\([^)]*\\)");
        for (QString s : statements) {
            const bool olderRelease = version <= 1;
            if (olderRelease &&
                (s.startsWith("CREATE TABLE TblReportHeaderPrint ") || s.startsWith("CREATE TABLE pay_resultd ") ||
                 s.contains("ix_tblattendanceregister_month")))
                continue;
            if (olderRelease && s.startsWith("CREATE TABLE tblleaveledger "))
                s.remove(key);
            c.execute(s);
        }
        // The older release's shape lives on in databases of the first
        // version; a later version's own upgrade gave them these.
        if (version > 1)
            return;
        c.execute("ALTER TABLE pay_setup DROP COLUMN EPF58");
        c.execute("ALTER TABLE pay_master DROP COLUMN FlatVPF");
        if (c.backend() == db::Backend::PostgreSQL)
            c.execute("ALTER TABLE pay_master ALTER COLUMN VBASIC TYPE NUMERIC(7,2)");
    }

    // The older release's rows as a database of `version` holds them: mended
    // by the repairs its own upgrade ran.
    static void repairUpTo(db::Connection& c, int version)
    {
        // The upgrade that took it from the older release made the tables
        // that release lacked.
        db::UpgradeRun run;
        run.fromVersion = 1;
        run.createdTables = {"TblReportHeaderPrint", "pay_resultd"};
        for (const db::Repair& r : db::Schema::instance().repairs())
            if (r.version <= version)
                r.apply(c, run);
    }

    // A few rows with the columns an older release left empty.
    static void fillOld(db::Connection& c)
    {
        const QVariant null;
        c.execute(
            "UPDATE pay_setup SET SalOnMonDay = ?, NoOfSalDay = ?, SalOnP = ?, SalOnH = ?, LIOnMonDay = ?, "
            "NoOfLIDay = ?, Notice_Formula = ?, Bonus_Formula = ?, Bonus_SalaryLimit = ?, VPF = ?",
            {null, 5, null, "N", null, 3, null, "B", null, 12});
        c.execute("INSERT INTO pay_master (PAYCODE, VBASIC, VPF_Per) VALUES (?, ?, ?)", {"E001", 12345.67, null});
        c.execute("INSERT INTO pay_master (PAYCODE, VBASIC, VPF_Per) VALUES (?, ?, ?)", {"E002", 8000, 5});
        c.execute("INSERT INTO pay_masterd (PAYCODE, VBASIC, VPF_Per, FlatVPF) VALUES (?, ?, ?, ?)",
                  {"E001", 9000, null, null});
        c.execute("INSERT INTO tblleaveledger (paycode, lyear, L01_CASH, L02_CASH) VALUES (?, ?, ?, ?)",
                  {"E001", 2026, null, 2.5});
        c.execute("INSERT INTO PAY_LEAVEENCASHMENT (Paycode, Payed_Date, L03_CASH, ENCASHMENT_AMT) VALUES (?, ?, ?, ?)",
                  {"E001", QDate(2026, 3, 31), null, 1500});
        c.execute("INSERT INTO pay_result (PAYCODE, MON_YEAR, AmtOnEPF, AmtOnFPF) VALUES (?, ?, ?, ?)",
                  {"E001", QDate(2026, 4, 1), null, 15000});
        c.execute("INSERT INTO tblCompany (COMPANYCODE, DefaultCompany) VALUES (?, ?)", {"C01", null});
        c.execute("INSERT INTO tblCompany (COMPANYCODE, DefaultCompany) VALUES (?, ?)", {"C02", "Y"});
        c.execute("INSERT INTO TblAttendanceRegister (PayCode, Day1, Mon_Year) VALUES (?, ?, ?)",
                  {"E001", "P", QDate(2026, 4, 1)});
    }

    // The same rows in a database made new, as the repairs must leave them.
    static void fillExpected(db::Connection& c)
    {
        // The setup: the month-day basis was empty, so it becomes "Y" and its
        // day count 0 (the 5 goes with it); the present-day switch was empty,
        // so all four switches become "Y" (the holiday's "N" too); the leave
        // basis likewise with its count 3 becoming 0; the notice formula was
        // empty, so both formulas become empty texts (the bonus's "B" too);
        // the bonus limit 0; EPF58 comes back with its default "N"; VPF 12.
        c.execute(
            "UPDATE pay_setup SET SalOnMonDay = ?, NoOfSalDay = ?, SalOnP = ?, SalOnH = ?, SalOnW = ?, SalOnL = ?, "
            "LIOnMonDay = ?, NoOfLIDay = ?, Notice_Formula = ?, Bonus_Formula = ?, Bonus_SalaryLimit = ?, EPF58 = ?, "
            "VPF = ?",
            {"Y", 0, "Y", "Y", "Y", "Y", "Y", 0, "", "", 0, "N", 12});
        // E001's empty VPF percentage takes the setup's 12, E002 keeps its 5;
        // the flat VPF comes back with its default 0, and the second book's
        // empty one becomes 0.
        c.execute("INSERT INTO pay_master (PAYCODE, VBASIC, VPF_Per) VALUES (?, ?, ?)", {"E001", 12345.67, 12});
        c.execute("INSERT INTO pay_master (PAYCODE, VBASIC, VPF_Per) VALUES (?, ?, ?)", {"E002", 8000, 5});
        c.execute("INSERT INTO pay_masterd (PAYCODE, VBASIC, VPF_Per, FlatVPF) VALUES (?, ?, ?, ?)",
                  {"E001", 9000, 12, 0});
        // Empty encashed days are none; 2.5 stays.
        c.execute("INSERT INTO tblleaveledger (paycode, lyear, L01_CASH, L02_CASH) VALUES (?, ?, ?, ?)",
                  {"E001", 2026, 0, 2.5});
        c.execute("INSERT INTO PAY_LEAVEENCASHMENT (Paycode, Payed_Date, L03_CASH, ENCASHMENT_AMT) VALUES (?, ?, ?, ?)",
                  {"E001", QDate(2026, 3, 31), 0, 1500});
        // Empty EPF wages are 0; the FPF wages 15000 stay.
        c.execute("INSERT INTO pay_result (PAYCODE, MON_YEAR, AmtOnEPF, AmtOnFPF) VALUES (?, ?, ?, ?)",
                  {"E001", QDate(2026, 4, 1), 0, 15000});
        // A company with no default flag is not the default.
        c.execute("INSERT INTO tblCompany (COMPANYCODE, DefaultCompany) VALUES (?, ?)", {"C01", "N"});
        c.execute("INSERT INTO tblCompany (COMPANYCODE, DefaultCompany) VALUES (?, ?)", {"C02", "Y"});
        c.execute("INSERT INTO TblAttendanceRegister (PayCode, Day1, Mon_Year) VALUES (?, ?, ?)",
                  {"E001", "P", QDate(2026, 4, 1)});
        // The printing copy, made by the run, starts with the heading's row:
        // every flag of a new heading "Y", category and marital status empty.
        QStringList flags;
        db::Params values;
        for (const char* f : {"Paycode",     "Cardnumber", "DOJ", "DOB",   "EmpName", "DepartmentName",
                              "Designation", "PFNumber",   "ESi", "GName", "OT",      "Medical",
                              "Conv",        "DA",         "HRA", "CL",    "EL",      "SL",
                              "OLeave",      "HLD",        "Bank"}) {
            flags << f;
            values << "Y";
        }
        c.execute("INSERT INTO TblReportHeaderPrint (" + flags.join(", ") + ") VALUES (" +
                      QStringList(flags.size(), "?").join(", ") + ")",
                  values);
    }

    // Makes the payroll connection (and the settings) point at this database.
    void usePayroll(const QString& name)
    {
        shell::gcnPayroll().open(settingsFor(name));
        shell::g().gstrDatabaseName = name;
    }

    static void failUpdatesOfSetup(db::Connection& c)
    {
        if (c.backend() == db::Backend::SQLite) {
            c.execute(
                "CREATE TRIGGER setup_locked BEFORE UPDATE ON pay_setup BEGIN SELECT RAISE(ABORT, 'setup "
                "locked'); END");
            return;
        }
        c.execute(
            "CREATE FUNCTION setup_locked() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'setup locked'; END $$ "
            "LANGUAGE plpgsql");
        c.execute(
            "CREATE TRIGGER setup_locked BEFORE UPDATE ON pay_setup FOR EACH ROW EXECUTE FUNCTION setup_locked()");
    }

    QStringList made_;
    std::vector<std::unique_ptr<db::Connection>> opened_;
};

// What an upgrade must make of an old database is exactly a new database
// holding the same rows, repaired; every frozen version is checked.
TEST_F(Updates, EveryEarlierVersionBecomesANewDatabaseWithItsRowsRepaired)
{
    const QString base = databaseName() + "_v";
    db::Connection& fresh = makeDatabase(databaseName() + "_new");
    db::createMissing(fresh);
    fillExpected(fresh);
    const std::string catalogue = catalogueText(fresh);
    const std::string rows = rowsText(fresh);

    // Version 0 is the older release: the first version's shape without any
    // version record.
    for (int version = 0; version < db::kSchemaVersion; ++version) {
        SCOPED_TRACE(version);
        const QString name = base + QString::number(version);
        db::Connection& old = makeDatabase(name);
        makeOld(old, std::max(version, 1));
        if (version == 0)
            old.execute("DROP TABLE tblSchemaVersion");
        fillOld(old);
        repairUpTo(old, version);
        old.close();
        usePayroll(name);
        ASSERT_EQ(db::storedSchemaVersion(shell::gcnPayroll()), version);
        if (structureChangedSince(version)) {
            ASSERT_NE(catalogueText(shell::gcnPayroll()), catalogue) << "the old database really lacks something";
        }

        messages->expect({kUpdated, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        shell::runUpdates();
        messages->verify();
        ASSERT_FALSE(windows->shownNames().empty());
        EXPECT_EQ(windows->shownNames().back(), "frmUpdates");

        EXPECT_EQ(db::storedSchemaVersion(shell::gcnPayroll()), db::kSchemaVersion);
        EXPECT_EQ(catalogueText(shell::gcnPayroll()), catalogue);
        EXPECT_EQ(rowsText(shell::gcnPayroll()), rows);

        // A second run finds nothing to do, and still says it is done.
        const std::string after = rowsText(shell::gcnPayroll());
        messages->expect(kUpdated);
        shell::runUpdates();
        EXPECT_EQ(catalogueText(shell::gcnPayroll()), catalogue);
        EXPECT_EQ(rowsText(shell::gcnPayroll()), after);
        shell::gcnPayroll().close();
    }
}

// CI can only upgrade versions whose declaration was frozen.
TEST_F(Updates, EveryEarlierVersionHasItsFixtureOnBothBackEnds)
{
    for (int version = 1; version < db::kSchemaVersion; ++version)
        for (const char* backend : {"sqlite", "postgres"})
            EXPECT_TRUE(
                QFile::exists(test::sourceFile(QStringLiteral("schema_versions/v%1.%2.sql").arg(version).arg(backend))))
                << "version " << version << " on " << backend << ": scripts/freeze-schema " << version;
}

// Refusals change nothing: a newer database, a statement that fails midway
// (after tables and columns were already added), a run stopped by Cancel.
TEST_F(Updates, ARefusedFailedOrStoppedRunLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(db::Connection&)> prepare;
        std::function<void()> during;
        QString message;
        bool partial;
    };
    const Case cases[] = {
        {"newer",
         [](db::Connection& c) { c.execute("UPDATE tblSchemaVersion SET Version = ?", {db::kSchemaVersion + 1}); },
         {},
         db::kNewerDatabase,
         false},
        {"failing repair", [](db::Connection& c) { failUpdatesOfSetup(c); }, {}, "setup locked", true},
        {"cancelled", [](db::Connection&) {},
         [] {
             // Pressed as soon as the run's window paints.
             QTimer::singleShot(0, [] {
                 if (auto* w = qobject_cast<shell::frmUpdates*>(test::topLevel("frmUpdates")))
                     w->cmdCancel->click();
             });
         },
         "The update was stopped; this database was left as it was.", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = databaseName() + "_r" + QString::number(++n);
        db::Connection& old = makeDatabase(name);
        makeOld(old, 1);
        fillOld(old);
        c.prepare(old);
        const std::string catalogue = catalogueText(old);
        const std::string rows = rowsText(old);
        old.close();
        usePayroll(name);
        if (c.during)
            c.during();
        messages->expect({c.message, c.partial, ui::Answer::Ok, QString(), std::nullopt});
        shell::runUpdates();
        messages->verify();
        EXPECT_EQ(catalogueText(shell::gcnPayroll()), catalogue);
        EXPECT_EQ(rowsText(shell::gcnPayroll()), rows);
        shell::gcnPayroll().close();
    }
}

// The run's window takes all input while it writes.
TEST_F(Updates, TheRunsWindowIsApplicationModal)
{
    const QString name = databaseName() + "_m";
    makeOld(makeDatabase(name), 1);
    usePayroll(name);
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = test::topLevel("frmUpdates"))
            modality = w->windowModality();
    });
    messages->expect(kUpdated);
    shell::runUpdates();
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

// "Updates" on a database of this version beside another workstation's
// writing: it takes no lock on a table beyond what reading its catalogue
// takes, so it neither waits for that workstation nor holds up a third
// one's writes, and leaves the database as it was. On PostgreSQL the other
// workstation holds every declared table in the mode that lets only
// readers through (a writer, a run's refresh of figures, an index being
// built would all wait); on SQLite it holds the database's write lock.
TEST_F(Updates, ACurrentDatabaseIsLeftAsItIsHoldingUpNoWriter)
{
    const std::string catalogue = catalogueText(conn());
    db::Connection other("other workstation");
    other.open(conn().settings());
    db::Transaction theirs(other);
    other.execute("INSERT INTO tblattendanceregister (PayCode, Mon_Year) VALUES (?, ?)", {"E001", QDate(2026, 4, 1)});
    if (conn().backend() == db::Backend::PostgreSQL) {
        QStringList tables;
        for (const db::Table& t : db::Schema::instance().tables())
            tables << t.name;
        other.execute("LOCK TABLE " + tables.join(", ") + " IN EXCLUSIVE MODE");
        // Bounds a wait the run must not make at all.
        conn().execute("SET lock_timeout = '60s'");
    }

    messages->expect(kUpdated);
    shell::runUpdates();
    messages->verify();
    theirs.commit();
    EXPECT_EQ(catalogueText(conn()), catalogue);
    EXPECT_EQ(db::storedSchemaVersion(conn()), db::kSchemaVersion);
}

// An older database held by another workstation's run: "Updates" says it
// waits, and its Cancel stops it there, the database left as it was.
TEST_F(Updates, ItsCancelWorksWhileItWaitsForAnotherWorkstation)
{
    const QString name = databaseName() + "_w";
    db::Connection& old = makeDatabase(name);
    makeOld(old, 1);
    fillOld(old);
    const std::string catalogue = catalogueText(old);
    const std::string rows = rowsText(old);
    // The other workstation writes the setup, which the run must widen.
    db::Transaction theirs(old);
    old.execute("UPDATE pay_setup SET VPF = 12");
    usePayroll(name);
    if (old.backend() == db::Backend::PostgreSQL)
        shell::gcnPayroll().execute("SET lock_timeout = '60s'");

    QString told;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* w = qobject_cast<shell::frmUpdates*>(test::topLevel("frmUpdates"));
        if (!w || !w->lblDatabase->text().contains("waiting"))
            return;
        told = w->lblDatabase->text();
        watch.stop();
        w->cmdCancel->click();
    });
    watch.start();
    messages->expect("The update was stopped; this database was left as it was.");
    shell::runUpdates();
    messages->verify();
    EXPECT_EQ(told, "Updating " + name + ": waiting for another workstation to finish its work...");
    theirs.commit();
    EXPECT_EQ(catalogueText(shell::gcnPayroll()), catalogue);
    EXPECT_EQ(rowsText(shell::gcnPayroll()), rows);
}

// The second database on the server is brought up after the payroll one, and
// takes the payroll database's Form 16 constants when it has none.
TEST_F(Updates, TheSecondDatabaseIsBroughtUpBesideThePayrollDatabase)
{
    const QString payrollName = databaseName() + "_p";
    makeOld(makeDatabase(payrollName), 1);
    db::Connection& second = makeDatabase(shell::kSecondDatabase);
    makeOld(second, 1);
    fillOld(second);
    second.close();
    usePayroll(payrollName);

    messages->expect(kUpdated);
    shell::runUpdates();
    messages->verify();
    EXPECT_EQ(db::storedSchemaVersion(shell::gcnPayroll()), db::kSchemaVersion);
    db::Connection check("check");
    check.open(settingsFor(shell::kSecondDatabase));
    EXPECT_EQ(db::storedSchemaVersion(check), db::kSchemaVersion);
    EXPECT_TRUE(check.columns("pay_setup").contains("EPF58", Qt::CaseInsensitive));
    EXPECT_EQ(check.scalar("SELECT VPF_Per FROM pay_master WHERE PAYCODE = ?", {"E001"}).toDouble(), 12.0);
    check.close();

    // A newer second database stops the run before the payroll one changes.
    check.open(settingsFor(shell::kSecondDatabase));
    check.execute("UPDATE tblSchemaVersion SET Version = ?", {db::kSchemaVersion + 1});
    check.close();
    shell::gcnPayroll().execute("UPDATE tblSchemaVersion SET Version = 1");
    messages->expect(db::kNewerDatabase);
    shell::runUpdates();
    EXPECT_EQ(db::storedSchemaVersion(shell::gcnPayroll()), 1);
}

TEST_F(Updates, TheForm16ConstantsAreCopiedOnlyIntoAnEmptyTable)
{
    db::Table setup;
    setup.name = "pay_form16_setup";
    setup.columns = {db::integer("id_no"), db::decimal("Surcharge", 9, 2), db::decimal("Qualifyrate", 9, 2)};
    db::Schema schema;
    schema.add(setup);
    db::Connection& from = makeDatabase(databaseName() + "_f");
    db::Connection& to = makeDatabase(databaseName() + "_t");
    db::createMissing(from, schema);
    db::createMissing(to, schema);
    // A column the program does not declare stays behind.
    from.execute("ALTER TABLE pay_form16_setup ADD COLUMN Stray INTEGER");
    from.execute("INSERT INTO pay_form16_setup (id_no, Surcharge, Qualifyrate, Stray) VALUES (1, 10, 2.5, 7)");
    shell::copyForm16Setup(from, to, schema);
    shell::copyForm16Setup(from, to, schema);
    EXPECT_EQ(to.scalar("SELECT COUNT(*) FROM pay_form16_setup").toInt(), 1) << "copied once";
    EXPECT_EQ(to.scalar("SELECT Qualifyrate FROM pay_form16_setup WHERE id_no = 1").toDouble(), 2.5);
    EXPECT_FALSE(to.columns("pay_form16_setup").contains("Stray", Qt::CaseInsensitive));
}

// The rules of the run itself, on a declaration of the test's own: a repair
// runs once, in the run that crosses its version; a required column without a
// default joins a table that holds rows; decimals are widened on PostgreSQL,
// never narrowed.
TEST_F(Updates, RepairsRunOnceAndDecimalsOnlyWiden)
{
    db::Table t;
    t.name = "tblWide";
    t.columns = {db::text("CODE", 3).required(), db::decimal("AMT", 11, 2), db::decimal("RATE", 7, 2),
                 db::text("MUST", 5).required()};
    t.primaryKey = {"CODE"};
    db::Schema schema;
    schema.add(t);
    int repairs = 0;
    schema.repair(db::kSchemaVersion, "count", [&](db::Connection&, const db::UpgradeRun& run) {
        EXPECT_EQ(run.fromVersion, 1);
        ++repairs;
    });
    db::Connection& c = makeDatabase(databaseName() + "_w");
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    if (pg)
        c.execute("CREATE EXTENSION IF NOT EXISTS citext");
    c.execute(QStringLiteral("CREATE TABLE tblWide (CODE %1 NOT NULL PRIMARY KEY, AMT NUMERIC(7,2), RATE NUMERIC(6,4))")
                  .arg(pg ? "citext" : "TEXT"));
    c.execute("CREATE TABLE tblSchemaVersion (Version INTEGER NOT NULL)");
    c.execute("INSERT INTO tblSchemaVersion (Version) VALUES (1)");
    c.execute("INSERT INTO tblWide (CODE, AMT, RATE) VALUES (?, ?, ?)", {"A", 12345.67, 12.3456});

    db::upgrade(c, schema);
    db::upgrade(c, schema);
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(db::storedSchemaVersion(c), db::kSchemaVersion);
    EXPECT_TRUE(c.columns("tblWide").contains("MUST", Qt::CaseInsensitive));
    EXPECT_EQ(c.scalar("SELECT RATE FROM tblWide WHERE CODE = ?", {"A"}).toDouble(), 12.3456);
    if (!pg)
        return;
    const db::Catalogue catalogue = db::readCatalogue(c);
    const db::StoredTable* wide = catalogue.find("tblWide");
    ASSERT_NE(wide, nullptr);
    // AMT: declared 11,2 over stored 7,2: the declared width.
    EXPECT_EQ(wide->column("AMT")->precision, 11);
    EXPECT_EQ(wide->column("AMT")->scale, 2);
    // RATE: declared 7,2 (five whole digits) over stored 6,4 (two whole, four
    // places): five whole digits and four places, 9,4, so 12.3456 keeps them.
    EXPECT_EQ(wide->column("RATE")->precision, 9);
    EXPECT_EQ(wide->column("RATE")->scale, 4);
    c.execute("UPDATE tblWide SET AMT = ? WHERE CODE = ?", {123456789.12, "A"});
}

// The login brings an older payroll database up before the main window opens
// on a server workstation; a client workstation is sent to the server.
class LoginUpgrade : public Updates {
protected:
    void loginTo(const QString& name, int role, const QString& user = "admin", const QString& password = "Secret1")
    {
        auto* w = new shell::frmLogin;
        w->show();
        const db::Settings s = test::testServerSettings(QString());
        w->txtServer->setText(s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host);
        w->txtserverName->setText(s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
        w->txtuserId->setText(s.user);
        w->txtDataBase->setText(name);
        w->cmbSoftwareType->setCurrentIndex(role);
        QTest::keyClicks(w->txtUser, user);
        QTest::keyClicks(w->txtPassword, password);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    }

    QString oldDatabase(const QString& suffix)
    {
        const QString name = databaseName() + suffix;
        db::Connection& c = makeDatabase(name);
        makeOld(c, 1);
        c.execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES (?, ?, ?)",
                  {"ADMIN", shell::hashPassword("Secret1"), "A"});
        c.close();
        shell::gcnPayroll().close();
        return name;
    }

    int storedVersion(const QString& name)
    {
        db::Connection c("version");
        c.open(settingsFor(name));
        return db::storedSchemaVersion(c);
    }
};

TEST_F(LoginUpgrade, AServerWorkstationBringsTheDatabaseUpAndLogsIn)
{
    const QString name = oldDatabase("_ls");
    loginTo(name, 0);
    EXPECT_NE(test::topLevel("frmMdiMain"), nullptr);
    EXPECT_EQ(shell::g().gvarLoggedIn, "Y");
    EXPECT_NE(std::find(windows->shownNames().begin(), windows->shownNames().end(), "frmUpdates"),
              windows->shownNames().end());
    EXPECT_EQ(storedVersion(name), db::kSchemaVersion);
    EXPECT_TRUE(shell::gcnPayroll().columns("pay_setup").contains("EPF58", Qt::CaseInsensitive));
}

// Only a user the database accepts brings it up: a refused name or password
// leaves an older database at its version, on the server workstation too.
TEST_F(LoginUpgrade, ARefusedLoginLeavesTheDatabaseAtItsVersion)
{
    const std::pair<const char*, const char*> refused[] = {
        {"admin", "wrong"},      // a user's name with another password
        {"nobody", "Secret1"},   // a password with a name no one has
        {"QVN", "not-the-one"},  // the built-in name with another password
    };
    const QString name = oldDatabase("_lr");
    for (const auto& [user, password] : refused) {
        SCOPED_TRACE(user);
        messages->expect({"User Name or Password is incorrect . ", false, ui::Answer::Ok, ui::kPayrollTitle, {}});
        loginTo(name, 0, user, password);
        messages->verify();
        EXPECT_EQ(test::topLevel("frmMdiMain"), nullptr);
        EXPECT_NE(shell::g().gvarLoggedIn, "Y");
        EXPECT_EQ(std::find(windows->shownNames().begin(), windows->shownNames().end(), "frmUpdates"),
                  windows->shownNames().end());
        EXPECT_EQ(storedVersion(name), 1);
        EXPECT_FALSE(shell::gcnPayroll().columns("pay_setup").contains("EPF58", Qt::CaseInsensitive));
        test::closeAllWindows();
    }
    // The user it knows, then, brings it up and goes in.
    loginTo(name, 0);
    EXPECT_NE(test::topLevel("frmMdiMain"), nullptr);
    EXPECT_EQ(storedVersion(name), db::kSchemaVersion);
}

TEST_F(LoginUpgrade, AClientWorkstationIsSentToTheServerAndChangesNothing)
{
    const QString name = oldDatabase("_lc");
    messages->expect({shell::kOlderDatabaseOnClient, false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
    loginTo(name, 1);
    messages->verify();
    EXPECT_EQ(test::topLevel("frmMdiMain"), nullptr);
    EXPECT_NE(shell::g().gvarLoggedIn, "Y");
    EXPECT_NE(test::topLevel("frmLogin"), nullptr) << "the login window stays for another try";
    EXPECT_EQ(storedVersion(name), 1);
    EXPECT_FALSE(shell::gcnPayroll().columns("pay_setup").contains("EPF58", Qt::CaseInsensitive));
}

TEST_F(LoginUpgrade, ANewerDatabaseIsRefusedOnEveryWorkstation)
{
    for (int role : {0, 1}) {
        SCOPED_TRACE(role);
        const QString name = oldDatabase(QStringLiteral("_ln%1").arg(role));
        {
            db::Connection c("newer");
            c.open(settingsFor(name));
            c.execute("UPDATE tblSchemaVersion SET Version = ?", {db::kSchemaVersion + 1});
        }
        messages->expect({db::kNewerDatabase, false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
        loginTo(name, role);
        messages->verify();
        EXPECT_EQ(test::topLevel("frmMdiMain"), nullptr);
        EXPECT_FALSE(shell::gcnPayroll().columns("pay_setup").contains("EPF58", Qt::CaseInsensitive));
        test::closeAllWindows();
    }
}

}  // namespace
