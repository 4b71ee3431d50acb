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

// The texts of printed pages that run past their boxes, each with how far
// in mm: such a text prints cut. A wrapped text breaks its lines instead.
inline QStringList textsPastTheirBoxes(const std::vector<report::PageModel>& printed)
{
    QStringList out;
    for (const report::PageModel& m : printed) {
        for (const report::Page& p : m.pages) {
            for (const report::PageItem& item : p.items) {
                if (item.kind != report::PageItem::Kind::Text || item.wrap)
                    continue;
                const double over = report::textWidth(item) - item.rect.width();
                if (over > 0.01)
                    out << QStringLiteral("%1 (%2 mm)").arg(item.text.toString()).arg(over, 0, 'f', 1);
            }
        }
    }
    return out;
}

}  // namespace reports::testing
