#pragma once
// Config.ini: the connection settings, seven CR LF lines beside the program.
//   1 PostgreSQL host (host or host:port)   2 back end: SQLite or PostgreSQL
//   3 database login                        4 always written empty: the password lives only for the run
//   5 payroll database name                 6 the digit 0
//   7 workstation role index: 0 Server, 1 Client
#include "platform/db/connection.h"

#include <QString>

namespace shell {

struct ConnectionFields {
    QString server;
    QString dsn;
    QString userId;
    QString password;
    QString database;
    int roleIndex = 0;
};

QString configFilePath();

// Writes the file whole from the settings fields; line 4 stays empty. A file
// that already holds them is left alone, so a login that changes nothing
// writes nothing. Throws files::Error when the file cannot be written.
void WriteConfigFile(const ConnectionFields& fields);

// Reads line by line into the globals and the fields. A missing or short file
// stops the reading; what was not read keeps its previous value. An empty
// line 4 keeps the password already typed. Returns the number of lines read.
int ReadConfigFile(ConnectionFields& fields);
// Sets the globals and the fields from the fields as ReadConfigFile would
// from a file that holds them: what a login goes on with when the file could
// not be written.
void TakeConnectionFields(ConnectionFields& fields);

// The driver settings the globals name, for the given database.
db::Settings connectionSettings(const QString& databaseName);
db::Backend configuredBackend();

}  // namespace shell
