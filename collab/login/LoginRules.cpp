/*
 * Holds the window-free login rules. Saved logins are kept as comma text, and every read of them
 * goes through SavedLogins, which drops empty names, sorts without regard to case and removes
 * case-blind duplicates.
 */
#include "collab/login/LoginRules.h"

#include "collab/protocol/UserNames.h"
#include "scene/CommaText.h"

#include <algorithm>

namespace LoginRules {

bool IsRefusedChar(QChar c)
{
    static const QString refused = QStringLiteral("\"*,/:;<>?\\|");
    return refused.contains(c);
}

bool IsValidUserName(const QString &name) { return UserNames::IsValid(name); }

namespace {
bool lessCaseless(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
bool sameCaseless(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

QStringList SavedLogins(const QString &commaText)
{
    QStringList names = CommaText::decode(commaText);
    names.removeAll(QString());
    std::stable_sort(names.begin(), names.end(), lessCaseless);
    // std::unique keeps the first of each case-blind run, and because the sort is stable the
    // earlier spelling wins: "bob,Alice,BOB" gives Alice, bob.
    names.erase(std::unique(names.begin(), names.end(), sameCaseless), names.end());
    return names;
}

QString AddSavedLogin(const QString &commaText, const QString &name)
{
    QStringList names = SavedLogins(commaText);
    if (!name.isEmpty())
        names.append(name);
    // Encoding and reading the list again dedupes the appended name against the rest, so adding
    // "BOB" to "bob" leaves "bob".
    return CommaText::encode(SavedLogins(CommaText::encode(names)));
}

QStringList LoginMenuNames(const QString &commaText)
{
    QStringList names = SavedLogins(commaText);
    std::reverse(names.begin(), names.end());
    return names;
}

} // namespace LoginRules
