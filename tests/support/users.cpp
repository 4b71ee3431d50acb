#include "support/users.h"

#include "shell/passwords.h"
#include "shell/user_rights.h"

#include <QStringList>

namespace test {

void addAdministrator(db::Connection& c, const QString& name, const QString& password)
{
    QStringList rights;
    db::Params values{name, shell::hashPassword(password)};
    c.execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES (?, ?, 'A')", values);
    values.clear();
    for (const auto& r : shell::rightDefinitions()) {
        rights << QString::fromLatin1(r.column) + " = ?";
        values << QString(QLatin1String(r.column) == QLatin1String("OtCal") ? "N" : "Y");
    }
    values << name;
    c.execute("UPDATE tblUser SET " + rights.join(", ") + " WHERE user_r = ?", values);
}

}  // namespace test
