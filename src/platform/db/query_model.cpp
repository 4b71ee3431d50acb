/*
 * Executes a model's query again, then resets the model with it.
 */
#include "platform/db/query_model.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

namespace db {

void rerun(QSqlQueryModel& model)
{
    QSqlQuery q = model.query();
    q.exec();
    model.setQuery(std::move(q));
}

}  // namespace db
