#pragma once
// Grids over a query model re-read their rows through the database layer
// like every other read.
class QSqlQueryModel;

namespace db {

// Runs the model's query again, with the values it was bound with, and shows
// what it returns now.
void rerun(QSqlQueryModel& model);

}  // namespace db
