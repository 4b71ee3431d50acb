#pragma once
// The base schema, declared in code table by table by the subsystem that owns
// each table, and turned into DDL for each back end.
#include "platform/db/connection.h"
#include "platform/db/work_lock.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

enum class Type { Text, Integer, BigInt, Decimal, Real, Date, DateTime, Blob };

struct Column {
    QString name;
    Type type = Type::Text;
    int size = 0;   // text length or decimal precision
    int scale = 0;  // decimal places
    QVariant defaultValue;
    bool notNull = false;

    Column& withDefault(QVariant v)
    {
        defaultValue = std::move(v);
        return *this;
    }
    Column& required()
    {
        notNull = true;
        return *this;
    }
};

inline Column text(const QString& name, int size = 0)
{
    return Column{name, Type::Text, size, 0, {}, false};
}
inline Column integer(const QString& name)
{
    return Column{name, Type::Integer, 0, 0, {}, false};
}
inline Column bigint(const QString& name)
{
    return Column{name, Type::BigInt, 0, 0, {}, false};
}
inline Column decimal(const QString& name, int precision = 18, int scale = 2)
{
    return Column{name, Type::Decimal, precision, scale, {}, false};
}
inline Column real(const QString& name)
{
    return Column{name, Type::Real, 0, 0, {}, false};
}
inline Column date(const QString& name)
{
    return Column{name, Type::Date, 0, 0, {}, false};
}
inline Column dateTime(const QString& name)
{
    return Column{name, Type::DateTime, 0, 0, {}, false};
}
inline Column blob(const QString& name)
{
    return Column{name, Type::Blob, 0, 0, {}, false};
}

// An index of a table; a unique one also stands for a unique constraint.
struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey;
    std::vector<Index> indexes;
    // Rows every new database starts with: column names and values.
    QStringList seedColumns;
    std::vector<QVariantList> seedRows;

    const Column* column(const QString& name) const;
};

// A table of these columns and this key, without indexes or seed rows.
Table makeTable(const QString& name, std::vector<Column> columns, QStringList primaryKey = {});

struct UpgradeRun;

// The schema's version, kept in every database's tblSchemaVersion. The updater
// brings a database of any earlier version to this one; a database of a later
// version is refused.
//
// Every change to a declared table is a version of its own:
//   1. before changing the declaration, freeze the one that stands, so CI
//      keeps upgrading databases of that version:
//          scripts/freeze-schema <the current kSchemaVersion>
//   2. change the declaration and raise kSchemaVersion by one;
//   3. only when rows kept under the old shape need mending, register the
//      repair beside the table, in its owner's schema.cpp:
//          db::Schema::instance().repair(<the new version>, "what it mends", fn);
// The structure (tables, columns, keys, indexes) always follows the
// declaration, so a version without repairs needs nothing more.
//
// The versions:
//   0  no version recorded: an older release's database
//   1  the declaration of the first versioned databases (tests/schema_versions/v1.*)
//   2  rows of the older release mended (defaults where null, the VPF
//      percentage, the report heading's copy); missing keys added; the
//      weekly offs and holidays a run paid kept in VPAID_WO and VPAID_HLD,
//      apart from the month row's attendance
//   3  the Form 16 tables: its constants, tax slabs, surcharge and cess bands,
//      standard-deduction slabs (seeded) and the stored worksheets
//   4  the settlement's tables: pay_fullfinal and PAY_GRATUITY; the leave
//      encashment keyed by employee and leave year (ACC_YEAR) with what an
//      earlier month paid of a row paid again later
//   5  the bonus paid in a financial year (pay_bonuspayed) and the tax
//      deposits (pay_form16pay)
//   6  the PF reports' work tables (form6, TblCompanyNameForPF) and the
//      months' PF and ESI challan details
//   7  Pay_SalaryReg, the rows the text-mode salary register lists
//   8  the payroll interface's tables: tblPAYOUT (the period's attendance
//      per employee) and tbllink (the stored field links)
//   9  the time-office masters (reason cards, holidays, terminals, the
//      visitor register) and the punch tables (RAWDATA, MachineRawPunch)
//  10  the ESI reports' work tables (TblEmployerESI, TblForm6ERData,
//      TblESIForm5ROC)
//  11  the arrear register's work table (arrearreg)
//  12  pay_form16paytemp, the work table of Form 16's tax deposits
//  13  the office's standing choice of personal-file documents
//      (TblPersonalFileReport)
//  14  the attendance tools: the terminal road's calendar (tblcalender) and
//      punch tables (tempdata, tblcardrepl, accesscur, accessback,
//      tblcanteen, tblVehicle, MachineRawPunch's Rescd and mc_no) and the
//      attendance summary work tables (mShiftAttendance, mGen1, mGen2)
//  15  the pay registers' index by month, employee and day
//  16  the company's PF number (tblCompany.PFNO) and the establishment's
//      (TblCompanyNameForPF.CompanyPFNumber) hold 18 characters, as the
//      employee's PFNO they fill
//  17  the second pay book's bonus rows (Pay_Bonusd), apart from the first
//      book's
//  18  the pay book a settlement was made in (pay_fullfinal.PAY_BOOK)
constexpr int kSchemaVersion = 18;

// A data repair runs once, in the run that takes a database across its
// version, after the structure is in place; never on a database made new.
using RepairFn = std::function<void(Connection&, const UpgradeRun&)>;
struct Repair {
    int version = 0;
    QString what;
    RepairFn apply;
};

// The registry of every table of the program.
class Schema {
public:
    static Schema& instance();
    // Adds a table; a table of the same name declared already is a fault of
    // the program (std::logic_error): a subsystem that widens another's table
    // says so with extend().
    void add(Table table);
    void add(std::vector<Table> tables);
    // Adds columns (and indexes) to a declared table.
    void extend(const QString& table, std::vector<Column> columns, std::vector<Index> indexes = {});
    const std::vector<Table>& tables() const { return tables_; }
    const Table* find(const QString& name) const;

    // Registers a repair of rows that a database of an earlier version may
    // hold; repairs of one version run in the order they were registered.
    void repair(int version, const QString& what, RepairFn apply);
    const std::vector<Repair>& repairs() const { return repairs_; }

private:
    std::vector<Table> tables_;
    std::vector<Repair> repairs_;
};

QString columnDdl(const Column& column, Backend backend);
// CREATE TABLE, then CREATE INDEX for each declared index.
QStringList createTableDdl(const Table& table, Backend backend);
QString createIndexDdl(const Table& table, const Index& index);

// The table every database keeps its version in.
inline const QString kSchemaVersionTable = QStringLiteral("tblSchemaVersion");

// The version stored in the database; 0 when none is stored.
int storedSchemaVersion(Connection& connection);

inline const QString kNewerDatabase =
    QStringLiteral("This database belongs to a newer version of the program; nothing was changed.");

// The lock of the database's structure. The updater holds it alone while it
// changes tables; a run that writes holds it shared, taken first in its
// transaction before it touches a table. Neither can then hold a table the
// other waits for: Updates waits until the runs inside have ended, and a run
// pressed during Updates waits until Updates has ended, each in its own
// waiting loop, with its text and its Cancel.
WorkLock schemaLock(LockMode mode);

// Thrown, before anything changes, for a database of a later version.
class NewerDatabase : public Error {
public:
    NewerDatabase() : Error(kNewerDatabase) {}
};

// Thrown when the run's progress callback asks it to stop; the run was
// rolled back.
class UpgradeStopped : public Error {
public:
    UpgradeStopped() : Error(QStringLiteral("The update was stopped; this database was left as it was.")) {}
};

// What the repairs of a run may ask about it.
struct UpgradeRun {
    int fromVersion = 0;
    bool fresh = false;         // no declared table existed: a new database
    QStringList createdTables;  // declared tables this run made
    bool created(const QString& table) const { return createdTables.contains(table, Qt::CaseInsensitive); }
};

struct UpgradeOptions {
    // Called after each table and repair with the steps done and their
    // number; returning false stops the run, which then rolls back.
    std::function<bool(int done, int total)> progress;
    // Runs inside the transaction after the repairs, before the version is
    // written; for a database already as declared, in a transaction of its
    // own.
    std::function<void(Connection&, const UpgradeRun&)> finish;
    // Asked while the run waits for another session (a run on another
    // workstation) to let go of a table, at once and then every
    // kWaitPollMs; returning false stops the run, which then rolls back.
    // Unset: `progress` is asked with the steps done so far.
    std::function<bool()> waiting;
};

// Brings the database to the declaration and to kSchemaVersion in one
// transaction (a database of this version already as declared is left
// alone, without one): creates the declared tables it lacks (seeded as in a new
// database), adds missing columns with their defaults, missing keys (on
// SQLite as a unique index) and indexes, widens a declared decimal wider than
// the stored one (PostgreSQL; SQLite keeps no precision), runs the repairs of
// every version above the stored one, and writes the version. Refuses a
// newer database (NewerDatabase) before anything changes. Running it again
// changes nothing.
UpgradeRun upgrade(Connection& connection, const Schema& schema = Schema::instance(),
                   const UpgradeOptions& options = {});

// Creates every declared table the database lacks: the same run as upgrade(),
// used where a database is attached or made.
void createMissing(Connection& connection, const Schema& schema = Schema::instance());

// Fills a column left empty with the value a new row would have: sets the
// given columns where the first of them is null.
void fillWhereNull(Connection& connection, const QString& table, const QList<QPair<QString, QVariant>>& values);

}  // namespace db
