#pragma once
// The floor under every bulk benchmark: what the database itself does with
// the same rows, through its own C interface and without the program's layer.
// On SQLite a statement prepared once, bound, stepped and reset in one
// transaction, and a query stepped to its end; on PostgreSQL COPY ... FROM
// STDIN through libpq, and the query read through a cursor in batches.
#include "platform/db/connection.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

// One value as the floor binds it: typed as the program's read gave it.
struct FloorValue {
    enum Kind { Null, Integer, Real, Text, Bytes } kind = Null;
    std::int64_t integer = 0;
    double real = 0;
    QByteArray text;  // UTF-8; dates as YYYY-MM-DD, date-times with the time; or the bytes
};

// The rows of one table, read untimed, to be written again at the floor.
struct TableRows {
    QString table;
    QStringList columns;
    std::vector<std::vector<FloorValue>> rows;
};

// Every row of `table` as it stands now.
TableRows snapshot(db::Connection& connection, const QString& table);

// Seconds to write `tables`' rows into empty tables of the same shape (same
// columns, keys and indexes) in one transaction through the back end's own C
// interface. The shapes are made and dropped outside the time.
double floorWrite(db::Connection& connection, const std::vector<TableRows>& tables);

// Seconds to read every row of each query to its end through the back end's
// own C interface, each value of each row looked at once. The queries take no
// parameters.
double floorRead(db::Connection& connection, const QStringList& queries);

// The COPY text of one value: tab, new line, carriage return and backslash
// escaped, NULL as \N.
void appendCopyText(QByteArray& out, const FloorValue& value);

// One drawn thing of a page for the painter floor: a text in its box or a
// line, in millimetres from the page's corner.
struct FloorItem {
    QRectF rect;
    QString text;  // empty: a line from the top-left to the bottom-right
    QString font;
    double size = 9;
    bool bold = false;
    int align = 0;
};

// Seconds for QPdfWriter and QPainter alone to draw `pages` into `file` at 600
// dots per inch on paper of `paperMm` (portrait size; `landscape` turns it).
double floorPdf(const std::vector<std::vector<FloorItem>>& pages, const QSizeF& paperMm, bool landscape,
                const QString& file);

// Peak resident size of the process in MB; resetPeak() starts a new peak at
// the present size, so peakGrowthMB() tells what a run added.
double residentMB();
void resetPeak();
double peakMB();

// The middle one of `values` (the mean of the two middle ones of an even
// number); 0 when there are none.
double median(std::vector<double> values);

// A benchmark runs its work for several rounds, each from the same start, and
// keeps each round's figures here: times, and ratios of a time to a baseline
// taken in the same round, lower being better. report() puts each figure's
// median beside its slowest round, under the same name with "_max" before a
// trailing "_s" (or after it): a plan that goes wrong in one round of five
// shows, where the median alone would hide it.
class Rounds {
public:
    void add(const std::string& name, double value) { values_[name].push_back(value); }
    // A time and its ratio to a baseline of the same round.
    void add(const std::string& name, double seconds, const std::string& ratioName, double baseline);
    const std::vector<double>& values(const std::string& name) const;
    void report(benchmark::State& state) const;

private:
    std::map<std::string, std::vector<double>> values_;
};

// Peak growth around a piece of work: construct before, read after.
class PeakGrowth {
public:
    PeakGrowth();
    double megabytes() const;

private:
    double start_;
};

}  // namespace bench
