// Writes the schema the program declares as the SQL that makes a new database
// of it on one back end, with the seed rows and the version record. The
// upgrade tests build databases of earlier versions from these files, so a
// version's file is written once, while that version is the current one
// (scripts/freeze-schema), and never changed after.
#include "app/wiring.h"
#include "platform/db/schema.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QString literal(const QVariant& value)
{
    const QVariant v = db::bindable(value);
    // The drivers bind a null text as NULL, as a seeded database holds it.
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
        return QStringLiteral("NULL");
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        default: {
            QString s = v.toString();
            s.replace(QLatin1Char('\''), QLatin1String("''"));
            return QLatin1Char('\'') + s + QLatin1Char('\'');
        }
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int version = args.size() == 3 ? args.at(2).toInt(&ok) : 0;
    if (!ok || version < 1 || (args.at(1) != "sqlite" && args.at(1) != "postgres")) {
        QTextStream(stderr) << "usage: schema_dump sqlite|postgres <version>\n";
        return 2;
    }
    const db::Backend backend = args.at(1) == "postgres" ? db::Backend::PostgreSQL : db::Backend::SQLite;
    app::registerSubsystems();

    QTextStream out(stdout);
    out << "-- The declared schema of version " << version << " on " << args.at(1)
        << ", frozen by scripts/freeze-schema.\n"
        << "-- Databases of this version are made from it by the upgrade tests; never edit it.\n\n";
    if (backend == db::Backend::PostgreSQL)
        out << "CREATE EXTENSION IF NOT EXISTS citext;\n\n";
    for (const db::Table& t : db::Schema::instance().tables()) {
        for (const QString& statement : db::createTableDdl(t, backend))
            out << statement << ";\n\n";
        for (const QVariantList& row : t.seedRows) {
            QStringList values;
            for (const QVariant& v : row)
                values << literal(v);
            out << "INSERT INTO " << t.name << " (" << t.seedColumns.join(", ") << ") VALUES (" << values.join(", ")
                << ");\n\n";
        }
    }
    out << "CREATE TABLE tblSchemaVersion (Version INTEGER NOT NULL);\n\n"
        << "INSERT INTO tblSchemaVersion (Version) VALUES (" << version << ");\n";
    return 0;
}
