#pragma once
// The report runs' small office (two companies, departments D01 Weaving and
// D02 Stores, the worked slip's pay rows) with a report control of the
// test's own standing for the window's.
#include "legacyreports/legacy_pipeline.h"
#include "platform/report/page_model.h"
#include "reports/report_fixture.h"
#include "reports/work_tables.h"

namespace legacyreports::testing {

using reports::testing::Values;

inline const QDate kApril{2021, 4, 1};

class LegacyRunTest : public reports::testing::ReportRunTest {
protected:
    LegacyInputs april(const Option& option) const
    {
        LegacyInputs in;
        in.option = option;
        in.from = kApril;
        in.to = QDate(2021, 4, 30);
        in.accYearFrom = "2021";
        in.accYearTo = "2022";
        in.firstPayBook = firstBook;
        in.today = QDate(2021, 4, 15);
        return in;
    }

    LegacyOutcome run(const LegacyInputs& in) { return generateLegacyReport(conn(), control, in); }

    // Every line of every page of the control's last run.
    QStringList lines() const
    {
        QStringList out;
        if (const auto pages = control.lastPages()) {
            for (const report::Page& p : pages->pages)
                out += report::pageLines(p);
        }
        return out;
    }

    // "CODE:AMOUNT,AMOUNT" per row of a table, in `order`.
    QStringList amounts(const QString& table, const QString& key, const QStringList& columns, const QString& order = {})
    {
        QStringList out;
        conn().each("SELECT " + key + ", " + columns.join(", ") + " FROM " + table + " ORDER BY " +
                        (order.isEmpty() ? key : order),
                    {}, [&](const db::RowView& r) {
                        QStringList values;
                        for (int i = 1; i < r.count(); ++i)
                            values << QString::number(r.number(i), 'f', 2);
                        out << r.text(0).trimmed() + ":" + values.join(',');
                    });
        return out;
    }

    double number(const QString& sql, const db::Params& params = {}) { return scalar(sql, params).toDouble(); }

    report::ReportControl control;
};

}  // namespace legacyreports::testing
