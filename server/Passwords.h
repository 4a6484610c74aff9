#pragma once
#include <QString>

// Account passwords, kept only as salted argon2id hashes (libsodium's string
// form, which carries its salt and cost with it).
namespace Passwords {
bool Init(); // once per process, before the first hash
QString Hash(const QString &password); // empty when hashing failed
bool Verify(const QString &hash, const QString &password);
} // namespace Passwords
