#pragma once
#include <QString>

// The rule for a new account's name, the same at both ends: the registration
// dialog checks it before it asks the server, and the server before it makes
// the account.
namespace UserNames {

// 3 to 20 characters, each a Latin letter, a digit, "-", "_" or a Cyrillic
// letter А to я (the letters at 192 to 255 of code page 1251, which has Ё and
// ё elsewhere).
bool IsValid(const QString &name);

} // namespace UserNames
