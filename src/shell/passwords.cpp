#include "shell/passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace shell {
namespace {
void initSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("The password library could not be started.");
}
// Verified in place of a hash when there is none: made of random bytes that
// were thrown away, at the parameters hashPassword uses, so it takes the same
// work and no typed password matches it.
constexpr char kUnmatchableHash[] =
    "$argon2id$v=19$m=19456,t=2,p=1$h3fkQwQpZ1KmtEJyO2VdIw$8ti+dZUiBZeFaWceZJR7ytXHhsUOHavMW5xtD2ENnMU";

quint64& verifications()
{
    static quint64 count = 0;
    return count;
}

QString rtrim(const QString& s)
{
    int end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

bool verifyHash(const QByteArray& hash, const QString& typed)
{
    initSodium();
    ++verifications();
    const QByteArray utf8 = rtrim(typed).toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) ==
           0;
}
}  // namespace

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray utf8 = rtrim(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Argon2id at two passes over 19 MiB: the commonly recommended floor,
    // quick enough for a login on an office PC.
    constexpr unsigned long long kOpsLimit = 2;
    constexpr size_t kMemLimit = 19u * 1024u * 1024u;
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Out of memory while hashing a password.");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.trimmed().startsWith(QStringLiteral("$argon2"));
}

bool verifyPassword(const QString& stored, const QString& typed)
{
    if (!isPasswordHash(stored))
        return rtrim(stored) == rtrim(typed);
    return verifyHash(stored.trimmed().toLatin1(), typed);
}

bool verifyUserPassword(const std::optional<QString>& stored, const QString& typed)
{
    if (stored && isPasswordHash(*stored))
        return verifyHash(stored->trimmed().toLatin1(), typed);
    verifyHash(QByteArray(kUnmatchableHash), typed);
    return stored && verifyPassword(*stored, typed);
}

QString lockedPassword()
{
    return QString::fromLatin1(kUnmatchableHash);
}

bool isLockedPassword(const QString& stored)
{
    return stored.trimmed() == QLatin1String(kUnmatchableHash);
}

quint64 hashVerifications()
{
    return verifications();
}

}  // namespace shell
