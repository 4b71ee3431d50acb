/*
 * Reads and edits the list of grades in tblwoLessGrade, each function sending its SQL straight
 * through the connection, with codes trimmed on the way in and on the way out.
 */
#include "paysetup/wo_less_grade.h"

namespace paysetup {

namespace {

// The SQL must return columns named GradeCode and GradeName: a column missing from the result
// reads as empty text.
std::vector<Grade> grades(db::Connection& conn, const QString& sql)
{
    std::vector<Grade> list;
    for (const db::Row& r : conn.query(sql))
        list.push_back({r.text("GradeCode").trimmed(), r.text("GradeName").trimmed()});
    return list;
}

}  // namespace

std::vector<Grade> gradeChoices(db::Connection& conn)
{
    return grades(conn, "SELECT GradeCode, GradeName FROM tblGrade ORDER BY GradeCode");
}

std::vector<Grade> woLessGrades(db::Connection& conn)
{
    return grades(conn,
                  "SELECT A.GradeCode, B.GradeName FROM tblwoLessGrade A, tblGrade B "
                  "WHERE A.GradeCode = B.GradeCode ORDER BY A.GradeCode");
}

void addWoLessGrade(db::Connection& conn, const QString& gradeCode)
{
    conn.execute("INSERT INTO tblwoLessGrade (GradeCode) VALUES (?)", {gradeCode.trimmed()});
}

void removeWoLessGrades(db::Connection& conn, const QStringList& gradeCodes)
{
    // Should one delete throw, commit() is not reached and the earlier deletes are undone too.
    db::Transaction tx(conn);
    for (const QString& code : gradeCodes)
        conn.execute("DELETE FROM tblwoLessGrade WHERE GradeCode = ?", {code.trimmed()});
    tx.commit();
}

}  // namespace paysetup
