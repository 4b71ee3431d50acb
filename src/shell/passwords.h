#pragma once
// tblUser passwords are kept as libsodium password hashes. Rows written before
// hashing hold clear text; they still log in once and are hashed then.
#include <QString>

namespace shell {

QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// Compares case-sensitively; trailing blanks never decide, as before.
bool verifyPassword(const QString& stored, const QString& typed);

}  // namespace shell
