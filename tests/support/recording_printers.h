/*
 * Both classes answer the print interfaces from public fields a test can set beforehand, and
 * append what they are handed to public lists it reads afterwards. The text sink flattens page
 * breaks, lines and job limits into one ordered list, so a whole print run can be compared at
 * once.
 */
#pragma once
// Printers for the text-printing tests: a sink that records the print loop's
// calls, and a raw printer that records what would go to `lp`.
#include "platform/print/text_print.h"

#include <functional>

namespace test {

class RecordingTextSink : public print::TextPrintSink {
public:
    QStringList printers() override { return installed; }
    // value(0) yields an empty name when a test has emptied the list, where first() would not be
    // allowed.
    QString defaultPrinter() override { return installed.value(0); }
    void begin(const print::TextJob& job) override
    {
        jobs.push_back(job);
        calls << QStringLiteral("begin");
    }
    void line(const QString& text) override
    {
        calls << text;
        // The text is already in `calls` when the callback runs. `lines` counts only while onLine
        // is set, starts at 1 for the first line, and runs on across jobs because begin() does not
        // reset it.
        if (onLine)
            onLine(++lines);
    }
    void newPage() override { calls << QStringLiteral("<page>"); }
    void end() override { calls << QStringLiteral("end"); }
    void abort() override { calls << QStringLiteral("abort"); }

    QStringList installed{QStringLiteral("Office Laser"), QStringLiteral("Stores Dot Matrix")};
    std::vector<print::TextJob> jobs;
    QStringList calls;
    int lines = 0;
    std::function<void(int line)> onLine;
};

class RecordingRawPrinter : public print::RawPrinter {
public:
    bool printerInstalled() override { return installed; }
    QString run(const QString& program, const QStringList& arguments, const QByteArray& input) override
    {
        runs.push_back({program, arguments, input});
        // A run is recorded even when the test has set an error to be returned.
        return error;
    }
    struct Run {
        QString program;
        QStringList arguments;
        QByteArray input;
    };
    bool installed = true;
    QString error;
    std::vector<Run> runs;
};

}  // namespace test
