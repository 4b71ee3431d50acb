#pragma once
// Printed pages against a golden file of tests/reports/golden, written by
// hand: "--- page n" before each page's lines.
#include "platform/report/page_model.h"
#include "support/xlsx_writer.h"

#include <gtest/gtest.h>
#include <QFile>

namespace reports::testing {

inline void expectGoldenPages(const std::vector<report::PageModel>& printed, const QString& name)
{
    QStringList lines;
    for (const report::PageModel& m : printed) {
        for (size_t p = 0; p < m.pages.size(); ++p) {
            lines << QStringLiteral("--- page %1").arg(p + 1);
            lines += report::pageLines(m.pages[p]);
        }
    }
    QFile in(test::sourceFile("reports/golden/" + name + ".txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString()) << name.toStdString();
}

}  // namespace reports::testing
