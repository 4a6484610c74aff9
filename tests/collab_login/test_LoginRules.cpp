// The rules of the login and registration dialogs: the keys the user-name box
// drops, the names the registration checks, the saved logins and the fields
// shown of a message that carries a password.
#include "collab/login/LoginRules.h"

#include <gtest/gtest.h>

using namespace LoginRules;

TEST(LoginRules, TheUserNameBoxRefusesExactlyItsElevenCharacters)
{
    for (QChar c : QStringLiteral("\"*,/:;<>?\\|"))
        EXPECT_TRUE(IsRefusedChar(c)) << QString(c).toStdString();
    for (QChar c : QStringLiteral("aZ09 ._-@!'()[]{}=+&%$#~`\u0416\u00e9"))
        EXPECT_FALSE(IsRefusedChar(c)) << QString(c).toStdString();
}

TEST(LoginRules, ValidUserNames)
{
    struct Case {
        QString name;
        bool valid;
    };
    const Case cases[] = {
        {"ab", false},                                   // 2 characters
        {"abc", true},                                   // 3
        {QString(20, 'x'), true},                        // 20
        {QString(21, 'x'), false},                       // 21
        {"a b", false},                                  // a space
        {"a.b", false},                                  // a dot
        {"Anna_Bell-07", true},                          // letters, digits, _ and -
        {QString::fromUtf8("Анна"), true},               // Cyrillic
        {QString::fromUtf8("Яков_я"), true},             // the alphabet's ends
        {QString::fromUtf8("Ёлка"), false},              // Ё is not among 192..255
        {QString::fromUtf8("café"), false},              // other Latin letters
        {"", false},
        {"abc*", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidUserName(c.name), c.valid) << c.name.toStdString();
}

TEST(LoginRules, SavedLoginsAreSortedWithoutDuplicatesAndTheMenuDescends)
{
    struct Case {
        QString stored;
        QString added;
        QString written;
        QStringList menu;
    };
    const Case cases[] = {
        {"", "anna", "anna", {"anna"}},
        {"bob,anna", "carl", "anna,bob,carl", {"carl", "bob", "anna"}},
        {"anna,bob", "bob", "anna,bob", {"bob", "anna"}},          // no duplicate
        {"anna,bob", "Bob", "anna,bob", {"bob", "anna"}},          // nor one by case
        {"zed,Anna,bob", "", "Anna,bob,zed", {"zed", "bob", "Anna"}}, // nothing added
        {"\"mary ann\",bob", "al", "al,bob,\"mary ann\"", {"mary ann", "bob", "al"}},
        {"anna,anna,,bob", "x", "anna,bob,x", {"x", "bob", "anna"}},
    };
    for (const Case &c : cases) {
        const QString written = AddSavedLogin(c.stored, c.added);
        EXPECT_EQ(written, c.written) << c.stored.toStdString();
        EXPECT_EQ(LoginMenuNames(written), c.menu) << c.stored.toStdString();
    }
}
