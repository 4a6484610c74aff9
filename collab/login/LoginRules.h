#pragma once
#include <QString>
#include <QStringList>

// The rules of the login and registration dialogs that need no window.
namespace LoginRules {

// The user-name box drops these keys: " * , / : ; < > ? \ |
bool IsRefusedChar(QChar c);

// A name the registration may check on the server: 3 to 20 characters, each a
// Latin letter, a digit, "-", "_" or a Cyrillic letter of the Russian alphabet
// (the letters the server's code page has at 192 to 255).
bool IsValidUserName(const QString &name);

// The saved logins of the comma text, sorted (case aside) without duplicates
// and without empty names.
QStringList SavedLogins(const QString &commaText);
// The comma text with the name added (when not yet there and not empty).
QString AddSavedLogin(const QString &commaText, const QString &name);
// The names as the login menu lists them: descending.
QStringList LoginMenuNames(const QString &commaText);

} // namespace LoginRules
