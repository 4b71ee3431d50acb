#pragma once
// A small office for the pay-run tests on a real database: the worked setup,
// professional-tax slabs and employees whose June 2021 attendance sits in the
// pay register of the chosen book.
#include "payrun/capture.h"
#include "payrun/engine.h"
#include "payrun/frm_capture.h"
#include "payrun/month_run.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <QDateEdit>

#include <QStringList>
#include <utility>
#include <vector>

namespace payrun::testing {

using Values = std::vector<std::pair<QString, QVariant>>;

class PayRunTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        test::loginAsAdministrator();
        setUpSetup();
    }

    const PayBook& book() const { return PayBook::of(firstBook); }

    void insert(const QString& table, const Values& values)
    {
        QStringList columns, marks;
        db::Params params;
        for (const auto& [c, v] : values) {
            columns << c;
            marks << "?";
            params << v;
        }
        conn().execute("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                       params);
    }

    // The setup of the worked month (see salary_fixture.h).
    void setUpSetup()
    {
        db::Params p;
        QStringList set;
        auto add = [&](const char* c, const QVariant& v) {
            set << QString::fromLatin1(c) + " = ?";
            p << v;
        };
        for (const char* f :
             {"SalOnMonDay", "SalOnP", "SalOnH", "SalOnW", "SalOnL", "BASIC_RND", "DA_RND", "HRA_RND", "CONV_RND",
              "MEDICAL_RND", "OTAMT_RND", "TDS_RND", "PROF_TAX_RND", "Bonus_Rnd", "PFFIXED", "EPFFixed", "FPFFixed"})
            add(f, "Y");
        for (int k = 1; k <= 10; ++k) {
            set << QStringLiteral("EARN%1_RND = 'Y'").arg(k) << QStringLiteral("DED%1_RND = 'Y'").arg(k);
        }
        add("MaxDaysForFullCalc", 2);
        add("REIMBREL", "010000000000");
        add("PFREL", "101000000000000");
        add("PF", 12);
        add("EPF", 3.67);
        add("FPF", 8.33);
        add("PFLIMIT", 15000);
        add("EPFLimit", 15000);
        add("FPFLimit", 15000);
        add("PFRND", 0);
        add("ESIREL", "1110000000000001");
        add("ESIE", 0.75);
        add("ESIRND", 2);
        add("EPF58", "N");
        add("Bonus_Formula", "W");
        add("BONUS_RATE", 8.33);
        add("BONUS_WAGELIMIT", 7000);
        add("Bonus_SalaryLimit", 21000);
        add("BONUS_WORKDAYS", 0);
        add("BONUS_LIMIT", 10000);
        conn().execute("UPDATE pay_setup SET " + set.join(", "), p);
        insert("pay_formula", {{"CODE", "W"}, {"FORM", " ( BASIC * 0.6 ) "}});
        int id = 1;
        for (const auto& [lower, upper, tax] : std::vector<std::tuple<double, double, double>>{
                 {0, 7500, 0}, {7501, 10000, 175}, {10001, 15000, 190}, {15001, 99999999, 200}})
            insert("professionaltax",
                   {{"id_no", id++}, {"Lowerlimit", lower}, {"UpperLimit", upper}, {"TAXAMOUNT", tax}});
    }

    void employee(const QString& code, const QDate& joined, const QDate& left = {}, const QString& grade = "G1")
    {
        insert("tblEmployee",
               {{"PAYCODE", code},
                {"EMPNAME", "Employee " + code},
                {"COMPANYCODE", "C01"},
                {"GradeCode", grade},
                {"DATEOFBIRTH", QDate(1970, 5, 10)},
                {"DATEOFJOIN", joined},
                {"LEAVINGDATE", left.isValid() ? QVariant(left) : QVariant(QMetaType::fromType<QDate>())}});
    }

    // The worked month's rates; `extra` overrides or adds columns.
    void payMaster(const QString& code, const Values& extra = {})
    {
        Values v = {{"PAYCODE", code},      {"VBASIC", 15000},
                    {"VDA_RATE", 3000},     {"VDA_F", ""},
                    {"VHRA_RATE", 6000},    {"VHRA_F", ""},
                    {"VCONV_RATE", 1600},   {"VCONV_F", "F"},
                    {"VMED_RATE", 1250},    {"VMED_F", ""},
                    {"VOT_RATE", 100},      {"VOT_FLAG", ""},
                    {"VI_1", 500},          {"VIT_1", ""},
                    {"VD_1", 200},          {"VDT_1", ""},
                    {"VTDS_RATE", 1000},    {"VTDS_F", "N"},
                    {"PF_ALLOWED", "Y"},    {"ESI_ALLOWED", "Y"},
                    {"VPF_ALLOWED", "N"},   {"PROF_TAX_ALLOWED", "Y"},
                    {"BONUS_ALLOWED", "N"}, {"VEMPLOYEETYPE", "R"},
                    {"VPF_Per", 0},         {"FlatVPF", 0}};
        for (const auto& [c, value] : extra) {
            bool replaced = false;
            for (auto& [have, old] : v) {
                if (have.compare(c, Qt::CaseInsensitive) == 0) {
                    old = value;
                    replaced = true;
                }
            }
            if (!replaced)
                v.push_back({c, value});
        }
        insert(book().payMaster, v);
    }

    // One register row of June 2021, or of the month `month` starts.
    void attendance(const QString& code, int day, const Values& values, const QDate& month = QDate(2021, 6, 1))
    {
        Values v = {{"Paycode", code},
                    {"processmonth", month.month() * 10000 + month.year()},
                    {"DateOffice", QDate(month.year(), month.month(), day)}};
        for (const auto& [c, value] : values)
            v.push_back({c, value});
        insert(book().payRegister, v);
    }

    // The worked month's attendance: 20 present, 2 absent, 1 holiday, 4 weekly
    // offs and 150 OT minutes in a summary row; one CL day and two PL days.
    void workedAttendance(const QString& code, const QDate& month = QDate(2021, 6, 1))
    {
        attendance(
            code, 1,
            {{"Presentvalue", 20}, {"Absentvalue", 2}, {"HOLIDAY_VALUE", 1}, {"WO_VALUE", 4}, {"OTDURATION", 150}},
            month);
        attendance(code, 2, {{"leavetype", "L"}, {"LeaveCode", "CL"}, {"LeaveAmount", 1}, {"LeaveValue", 1}}, month);
        attendance(code, 3, {{"leavetype", "L"}, {"LeaveCode", "pl "}, {"LeaveAmount", 2}, {"LeaveValue", 2}}, month);
    }

    // A piece entry of June 2021 on `day`: `number` pieces at `rate` come to `amount`.
    void piece(const QString& code, double rate, double number, double amount, int day)
    {
        insert("tblpiecedata", {{"paycode", code},
                                {"pcode", "P01"},
                                {"prate", rate},
                                {"pno", number},
                                {"pamount", amount},
                                {"entry_date", QDate(2021, 6, day)},
                                {"mon_year", QDate(2021, 6, 1)}});
    }

    // A loan ("L") or advance ("A") instalment of the month `month` starts.
    void instalment(const QString& code, const char* kind, int id, double amount,
                    const QDate& month = QDate(2021, 6, 1))
    {
        insert("TBLADVANCEDATA",
               {{"PAYCODE", code}, {"A_L", kind}, {"IDNO", id}, {"MON_YEAR", month}, {"INST_AMT", amount}});
    }

    // An arrear of March 2021 on 26 paid days, payable with June 2021: its
    // basic and DA, and the PF on them with its wage.
    void marchArrear(const QString& code, double basic, double da, double pf, double pfWage)
    {
        insert("arrear", {{"paycode", code},
                          {"mon_year", QDate(2021, 6, 1)},
                          {"for_month", QDate(2021, 3, 1)},
                          {"paiddays", 26},
                          {"arrearbasic_amt", basic},
                          {"arrearda_amt", da},
                          {"arrearpf", pf},
                          {"arrearpfonamt", pfWage}});
    }

    RunSelection june(const QString& from = "0000000000", const QString& to = "ZZZZZZZZZZ") const
    {
        RunSelection s(db::Fragment::all());
        s.paycodeFrom = from;
        s.paycodeTo = to;
        s.dateFrom = QDate(2021, 6, 1);
        s.dateTo = QDate(2021, 6, 30);
        s.book = &book();
        return s;
    }

    // One press of OK in capture mode, without an import: the month rows
    // are captured again whenever asked, and the register overwritten as
    // `overwrite` answers.
    MonthRunResult captureAndProcess(bool overwrite = false, const RunProgress& progress = {})
    {
        MonthRunRequest request(june());
        request.mode = RunMode::Capture;
        request.today = QDate(2021, 7, 2);
        RunOperator answers;
        answers.ask = [overwrite](RunQuestion q) { return q == RunQuestion::OverwriteRegister ? overwrite : true; };
        const MonthRunResult result = runPayMonth(conn(), {}, request, answers, progress);
        EXPECT_EQ(result.end, RunEnd::Done);
        return result;
    }

    // One press of OK in processing mode ("Pay Processing").
    MonthRunResult process()
    {
        MonthRunRequest request(june());
        request.mode = RunMode::Processing;
        request.today = QDate(2021, 7, 2);
        RunOperator answers;
        answers.ask = [](RunQuestion) { return true; };
        const MonthRunResult result = runPayMonth(conn(), {}, request, answers);
        EXPECT_EQ(result.end, RunEnd::Done);
        return result;
    }

    db::Row monthRow(const QString& code)
    {
        const auto r = conn().queryRow("SELECT * FROM " + book().payResult + " WHERE PAYCODE = ?", {code});
        EXPECT_TRUE(r) << code.toStdString();
        return r.value_or(db::Row());
    }

    // The office's two companies: C01 and C02.
    void companies()
    {
        insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "Carrowby Mills"}});
        insert("tblCompany", {{"COMPANYCODE", "C02"}, {"COMPANYNAME", "Other Works"}});
    }

    // The pay-run window as the main window's command opens it, in capture
    // or processing mode, on June 2021.
    frmCapture* openCapture(bool capture)
    {
        shell::g().gstrCaptureMode = capture ? "True" : "False";
        EXPECT_TRUE(shell::openWindow("frmCapture"));
        frmCapture* w =
            windows->modeless().empty() ? nullptr : qobject_cast<frmCapture*>(windows->modeless().back().data());
        if (w) {
            w->txtDateFrom->setDate(QDate(2021, 6, 1));
            w->txtDateFrom_LostFocus();
        }
        return w;
    }

    // Every row of the tables a run writes (or of `tables`), as text, in a
    // fixed order; of `paycodes` only, when given.
    QStringList dump(QStringList tables = {}, const QStringList& paycodes = {})
    {
        if (tables.isEmpty())
            tables = {book().payResult, book().reimbursh, book().payRegister, book().payBonus};
        const db::Fragment whose = paycodes.isEmpty() ? db::Fragment::all() : db::Fragment::in("PAYCODE", paycodes);
        QStringList all;
        for (const QString& t : tables) {
            for (const auto& r : conn().query("SELECT * FROM " + t + " WHERE " + whose.sql, whose.params)) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << r.columnName(i).toLower() + "=" + r.value(i).toString();
                all << t + ": " + cells.join(u'|');
            }
        }
        all.sort();
        return all;
    }

    bool firstBook = true;
};

}  // namespace payrun::testing
