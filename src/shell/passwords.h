#pragma once
// tblUser passwords are kept as libsodium password hashes. Rows written before
// hashing hold clear text; they still log in once and are hashed then.
#include <QString>
#include <optional>

namespace shell {

QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// Compares case-sensitively; trailing blanks never decide, as before.
bool verifyPassword(const QString& stored, const QString& typed);
// The login's check of a typed password against a user's stored one, or
// against none when no user has the name. It costs the work of one hash
// verification in every case, so a refusal takes as long for an unknown name
// as for a wrong password: without a stored hash (no such user, or a row still
// in clear text) a fixed hash whose password nobody knows is verified too.
// Never true without a stored password.
bool verifyUserPassword(const std::optional<QString>& stored, const QString& typed);
// What a row stores where no password may log in (the built-in login's, whose
// password is a setting): a hash whose password nobody knows.
QString lockedPassword();
bool isLockedPassword(const QString& stored);
// How many password hashes this run has verified.
quint64 hashVerifications();

}  // namespace shell
