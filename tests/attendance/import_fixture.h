#pragma once
// The pay-run office of the pay-run tests beside an attendance product's
// database that holds June 2021's days.
#include "attendance/attendance_import.h"
#include "payrun/pay_run_fixture.h"
#include "shell/globals.h"
#include "support/attendance_fixture.h"

#include <memory>

namespace attendance::testing {

using payrun::testing::Values;

class ImportTest : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        if (IsSkipped())
            return;
        source = std::make_unique<test::AttendanceDatabase>(folder());
    }
    void TearDown() override
    {
        shell::gcnAttendance().close();
        source.reset();
        PayRunTest::TearDown();
    }

    // The day the tests import on.
    static QDate today() { return QDate(2021, 7, 2); }

    QString timeRegister() const { return firstBook ? "tblTimeRegister" : "tblTimeRegisterd"; }

    // An employee of both databases; the payroll's leaving date may differ
    // from the product's.
    void staff(const QString& code, const QDate& payrollLeaving = {}, const QDate& joined = QDate(2015, 1, 1))
    {
        employee(code, joined, payrollLeaving);
        source->insert("tblEmployee", {{"PAYCODE", code}, {"DateOFJOIN", joined}});
    }

    // A day of June 2021 in the product's time register of the book.
    void day(const QString& code, int dayOfMonth, const Values& values, int month = 6)
    {
        QVariantMap row{{"PAYCODE", code}, {"DATEOFFICE", QDate(2021, month, dayOfMonth)}};
        for (const auto& [c, v] : values)
            row.insert(c, v);
        source->insert(timeRegister(), row);
    }

    void monthRowOf(const QString& code)
    {
        insert(book().payResult, {{"PAYCODE", code}, {"MON_YEAR", QDate(2021, 6, 1)}});
    }

    payrun::ImportResult run(const attendance::ImportOptions& options = attendance::ImportOptions::payRun())
    {
        return attendance::importAttendance(source->conn(), conn(), june(), options, today());
    }

    std::vector<db::Row> registerRows(const QString& code)
    {
        return conn().query("SELECT * FROM " + book().payRegister + " WHERE Paycode = ? ORDER BY DateOffice", {code});
    }

    std::unique_ptr<test::AttendanceDatabase> source;
};

}  // namespace attendance::testing
