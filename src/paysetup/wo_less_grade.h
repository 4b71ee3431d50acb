#pragma once
// The grades whose weekly offs are not paid (tblwoLessGrade): the pay run
// takes a listed grade's weekly offs out of its salary and paid days.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace paysetup {

struct Grade {
    QString code;
    QString name;
};

// Every grade of the grade master, by code.
std::vector<Grade> gradeChoices(db::Connection& conn);
// The listed grades that the grade master knows, by code; a code listed twice
// shows twice.
std::vector<Grade> woLessGrades(db::Connection& conn);
// Lists a grade (again, if it is listed already).
void addWoLessGrade(db::Connection& conn, const QString& gradeCode);
// Takes every row of each code off the list, in one transaction.
void removeWoLessGrades(db::Connection& conn, const QStringList& gradeCodes);

}  // namespace paysetup
