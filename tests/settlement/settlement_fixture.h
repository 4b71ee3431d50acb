#pragma once
// The settlement tests' office: the pay-run tests' database helpers, the pay
// book of the login, a trigger that refuses a statement part-way, and dumps
// of every table a settlement writes.
#include "payrun/pay_run_fixture.h"
#include "shell/globals.h"

#include <functional>
#include <vector>

namespace settlement::testing {

using payrun::testing::Values;

// A login narrower than the office, and the paycode it must not reach:
// E02, of company C02 and department D02, or a paycode nobody has.
struct NarrowLogin {
    const char* name;
    shell::LoginFilterState company, dept, own;
    const char* paycode;

    void use() const
    {
        shell::Globals& g = shell::g();
        g.gstrEmpCompanyFilter = company;
        g.gstrEmpDeptFilter = dept;
        g.gstrDeptFilter = own;
    }
};

inline std::vector<NarrowLogin> loginsThatMissE02()
{
    using shell::LoginFilterState;
    return {
        {"department D01",
         LoginFilterState::all(),
         LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"}),
         {},
         "E02"},
        {"company C01",
         LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"}),
         LoginFilterState::all(),
         {},
         "E02"},
        {"user E01", LoginFilterState::all(), LoginFilterState::all(),
         LoginFilterState::of("tblEmployee", "PayCode", {"E01"}), "E02"},
        // A narrow login is told nothing of what lies outside it, not even
        // whether the paycode exists.
        {"an unknown paycode to department D01",
         LoginFilterState::all(),
         LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"}),
         {},
         "E77"},
    };
}

class SettlementTest : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        setConnectionGlobals();
        shell::g().gbFirstPayBook = firstBook;
        // An administrator's login: every company, department and employee.
        shell::Globals& s = shell::g();
        s.gstrCompanyFilter = s.gstrDeptFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter =
            shell::LoginFilterState::all();
    }

    void TearDown() override
    {
        shell::g().gbFirstPayBook = true;
        PayRunTest::TearDown();
    }

    // Company, department and category of the office's employees, and the
    // leave kinds: EL (L01) and SL (L03) encashable, CL (L02) not.
    void office()
    {
        insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "Carrowby Mills"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "Weaving"}});
        insert("tblCatagory", {{"CAT", "K01"}, {"CATAGORYNAME", "Staff"}});
        const std::tuple<const char*, const char*, const char*> kinds[] = {
            {"L01", "EL", "Earned Leave"}, {"L02", "CL", "Casual Leave"}, {"L03", "SL", "Sick Leave"}};
        for (const auto& [field, code, description] : kinds)
            insert("tblLeaveMaster",
                   {{"LeaveField", field}, {"LeaveCode", code}, {"LeaveDescription", description}, {"LeaveType", "L"}});
        setup({{"LVFIELD", "L01L03"}});
    }

    // An employee of the office: department, category and designation set.
    void officeEmployee(const QString& code, const QDate& joined, const QDate& left = {})
    {
        employee(code, joined, left);
        conn().execute(
            "UPDATE tblEmployee SET DEPARTMENTCODE = 'D01', CAT = 'K01', DESIGNATION = 'Weaver',"
            " PRESENTCARDNO = ?, ACTIVE = 'Y' WHERE PAYCODE = ?",
            {code, code});
    }

    // The ledger row of a year: credited and availed days per field.
    void ledger(const QString& code, int year, const Values& values)
    {
        Values v = {{"paycode", code}, {"lyear", year}};
        v.insert(v.end(), values.begin(), values.end());
        insert("tblLeaveLedger", v);
    }

    // The month row (and its reimbursement row) as capture makes it: the pay
    // master's rates, then the attendance given.
    void captureFromMaster(const QString& code, const QDate& month, const Values& attendance)
    {
        QStringList columns = {"VBASIC",  "VDA_RATE",   "VDA_F",       "VHRA_RATE",   "VHRA_F",          "VCONV_RATE",
                               "VCONV_F", "VMED_RATE",  "VMED_F",      "VOT_RATE",    "VOT_FLAG",        "VTDS_RATE",
                               "VTDS_F",  "PF_ALLOWED", "ESI_ALLOWED", "VPF_ALLOWED", "PROF_TAX_ALLOWED"};
        for (int k = 1; k <= 10; ++k)
            columns << QStringLiteral("VI_%1").arg(k) << QStringLiteral("VIT_%1").arg(k)
                    << QStringLiteral("VD_%1").arg(k) << QStringLiteral("VDT_%1").arg(k);
        conn().execute("INSERT INTO " + book().payResult + " (PAYCODE, MON_YEAR, " + columns.join(", ") +
                           ") SELECT PAYCODE, ?, " + columns.join(", ") + " FROM " + book().payMaster +
                           " WHERE PAYCODE = ?",
                       {month, code});
        insert(book().reimbursh, {{"PAYCODE", code}, {"MON_YEAR", month}});
        for (const auto& [c, value] : attendance)
            conn().execute("UPDATE " + book().payResult + " SET " + c + " = ? WHERE PAYCODE = ? AND MON_YEAR = ?",
                           {value, code, month});
    }

    // Sets columns of the payroll setup row.
    void setup(const Values& values)
    {
        QStringList set;
        db::Params params;
        for (const auto& [c, v] : values) {
            set << c + " = ?";
            params << v;
        }
        conn().execute("UPDATE pay_setup SET " + set.join(", "), params);
    }

    // With `active`, the window is the active window, for work that clicks
    // and types where the focus is.
    template <typename W>
    void drive(const QString& name, std::function<void(W*)> work, bool active = false)
    {
        EXPECT_TRUE(windows->drive(name, work, active));
        messages->verify();
    }

    // Makes every insert or update of `table` fail with "refused" (a
    // database fault part-way through a command); only for one paycode when
    // `paycode` is given.
    QString refuseWrites(const QString& table, const QString& paycode = {})
    {
        static int made = 0;
        const QString name = QStringLiteral("refuse_%1").arg(++made);
        if (conn().backend() == db::Backend::SQLite) {
            const QString when = paycode.isEmpty() ? QString() : " WHEN NEW.PAYCODE = '" + paycode + "'";
            for (const char* op : {"INSERT", "UPDATE"})
                conn().execute("CREATE TRIGGER " + name + op + " BEFORE " + op + " ON " + table + when +
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            const QString test = paycode.isEmpty() ? QStringLiteral("TRUE") : "NEW.PAYCODE = '" + paycode + "'";
            conn().execute("CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF " + test +
                           " THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
            conn().execute("CREATE TRIGGER " + name + " BEFORE INSERT OR UPDATE ON " + table +
                           " FOR EACH ROW EXECUTE FUNCTION " + name + "()");
        }
        return name;
    }

    // Lifts a refusal made by refuseWrites.
    void allowWrites(const QString& table, const QString& name)
    {
        if (conn().backend() == db::Backend::SQLite) {
            conn().execute("DROP TRIGGER " + name + "INSERT");
            conn().execute("DROP TRIGGER " + name + "UPDATE");
        } else {
            conn().execute("DROP TRIGGER " + name + " ON " + table);
        }
    }

    // Every row of the tables a settlement touches, as text, sorted.
    QStringList dumpTables(QStringList tables = {})
    {
        if (tables.isEmpty())
            tables = {"tblEmployee",    "PAY_GRATUITY",  "pay_fullfinal",  "PAY_LEAVEENCASHMENT",
                      "tblLeaveLedger", book().payBonus, book().payResult, book().reimbursh};
        QStringList all;
        for (const QString& t : tables) {
            for (const auto& r : conn().query("SELECT * FROM " + t)) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << r.columnName(i).toLower() + "=" + r.value(i).toString();
                all << t + ": " + cells.join(u'|');
            }
        }
        all.sort();
        return all;
    }

    QVariant cell(const QString& table, const QString& column, const QString& paycode, const QString& extra = {},
                  const db::Params& extraParams = {})
    {
        return scalar("SELECT " + column + " FROM " + table + " WHERE PAYCODE = ?" + extra,
                      db::Params{paycode} + extraParams);
    }
};

}  // namespace settlement::testing
