/*
 * Builds one UPDATE from whatever rights shell::rightDefinitions() lists, so a right added there
 * is granted here too; an administrator's row is inserted first, because the UPDATE changes only a
 * row that exists.
 */
#include "support/users.h"

#include "shell/passwords.h"
#include "shell/user_rights.h"

#include <QStringList>

namespace test {

void grantEveryRight(db::Connection& c, const QString& name)
{
    QStringList rights;
    db::Params values;
    for (const auto& r : shell::rightDefinitions()) {
        rights << QString::fromLatin1(r.column) + " = ?";
        values << QString(QLatin1String(r.column) == QLatin1String("OtCal") ? "N" : "Y");
    }
    // Last, because the WHERE placeholder follows those of the SET list.
    values << name;
    c.execute("UPDATE tblUser SET " + rights.join(", ") + " WHERE user_r = ?", values);
}

void addAdministrator(db::Connection& c, const QString& name, const QString& password)
{
    c.execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES (?, ?, 'A')",
              {name, shell::hashPassword(password)});
    grantEveryRight(c, name);
}

}  // namespace test
