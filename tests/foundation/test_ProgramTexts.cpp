/*
 * Checks the program-text table and the functions built on it. ProgramTextKeys lists every section
 * and key with an accessor onto a TProgramTexts field, and FindProgramText turns a section and key
 * into a pointer to that field or nullptr. ApplyInternalValue decides what one INI value does to a
 * current text, ReadInternalTexts runs an IniFile through those rules key by key, and FillMarker
 * puts a value in place of a marker. Each test builds a fresh TProgramTexts, so the texts it
 * compares against are that struct's built-in ones.
 */
#include "foundation/ProgramTexts.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

namespace {

TEST(ProgramTexts, TableHasEveryKeyOnceInItsSection)
{
    // Expected key count per section; the nine counts add up to 259 (22+11+84+12+2+28+3+56+41),
    // the same total asserted on the whole table below.
    const QMap<QString, int> expected{{"NewObjects", 22}, {"Windows", 11},    {"TimeLine", 84},
                                      {"PopupMenus", 12}, {"Buttons", 2},     {"Labels", 28},
                                      {"OnlineUpdate", 3}, {"Messages", 56}, {"Network", 41}};
    QMap<QString, int> counts;
    QSet<QString> seen;
    TProgramTexts texts;
    // Addresses of the fields the keys reach; a set drops repeats, so it holds 259 entries only if
    // no two keys share one field.
    QSet<QString *> targets;
    for (const TProgramTextKey &k : ProgramTextKeys()) {
        ++counts[k.section];
        // Keys are compared in lower case and across all sections at once, so "LNG_Days1" and
        // "lng_days1" would count as one key even when listed under different sections.
        EXPECT_FALSE(seen.contains(k.key.toLower())) << k.key.toStdString();
        seen.insert(k.key.toLower());
        targets.insert(&k.text(texts));
    }
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(ProgramTextKeys().size(), 259u);
    // Each key sets a text of its own.
    EXPECT_EQ(targets.size(), 259);
}

// Section and key are plain Latin-1 names, while the expected text is UTF-16 so the Cyrillic
// built-in texts compare exactly.
struct BuiltIn {
    const char *section;
    const char *key;
    const char16_t *text;
};

class ProgramTextDefault : public testing::TestWithParam<BuiltIn> {};

TEST_P(ProgramTextDefault, FamilyKeysReachTheirBuiltInText)
{
    TProgramTexts texts;
    const BuiltIn &p = GetParam();
    // Family keys end in a number that FindProgramText maps to an array slot; the
    // ReadInternalTexts test shows DaysOfWeek3 landing in DaysOfWeek[2].
    QString *t = FindProgramText(texts, QString::fromLatin1(p.section), QString::fromLatin1(p.key));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t, QString::fromUtf16(p.text));
}

// DaysOfWeek, Months and DecadeNames count from 1, while the LNG_ families count from 0.
// DecadeNames1 and LNG_TimelineScales0 have an empty built-in text that is still found, not
// nullptr. The "timeline"/"daysofweek2" entry shows that both section and key match regardless of
// case.
INSTANTIATE_TEST_SUITE_P(
    Families, ProgramTextDefault,
    testing::Values(BuiltIn{"TimeLine", "DaysOfWeek1", u"ВС"}, BuiltIn{"TimeLine", "DaysOfWeek7", u"СБ"},
                    BuiltIn{"TimeLine", "DaysOfWeekFull1", u"Воскресение"},
                    BuiltIn{"TimeLine", "Months12", u"Д"}, BuiltIn{"TimeLine", "MonthsFull5", u"Май"},
                    BuiltIn{"TimeLine", "MonthsInCaption1", u"января"},
                    BuiltIn{"TimeLine", "DecadeNames1", u""}, BuiltIn{"TimeLine", "DecadeNames10", u"90-е"},
                    BuiltIn{"TimeLine", "DecadeNamesFull3", u"Двадцатые годы"},
                    BuiltIn{"TimeLine", "LNG_Days0", u"Вчера"}, BuiltIn{"TimeLine", "LNG_Days1", u"Сегодня"},
                    BuiltIn{"TimeLine", "LNG_TimelineScales0", u""},
                    BuiltIn{"TimeLine", "LNG_TimelineScales8", u"Века"},
                    BuiltIn{"timeline", "daysofweek2", u"ПН"},
                    BuiltIn{"NewObjects", "LNG_NewMeetingNick", u"Встреча c"},
                    BuiltIn{"Messages", "LNG_Action_RestoreFromTrash", u"Восстановить из корины выбранные елементы?"},
                    BuiltIn{"Windows", "LNG_GraphInitError", u"Error initializing graphics: "},
                    // The update check appends the update site's host name.
                    BuiltIn{"OnlineUpdate", "LNG_CantConnect", u"Can't connect to the "},
                    BuiltIn{"Network", "LNG_UserNameNotAvailable", u"Username /U NOT available."}));

// DaysOfWeek0 and DaysOfWeek8 lie outside 1..7, and LNG_Days4 outside its family. LNG_SceneName
// does exist, but under NewObjects, so the section must match as well as the key.
TEST(ProgramTexts, KeysOutsideTheFamiliesOrSectionsFindNothing)
{
    TProgramTexts texts;
    EXPECT_EQ(FindProgramText(texts, "TimeLine", "DaysOfWeek0"), nullptr);
    EXPECT_EQ(FindProgramText(texts, "TimeLine", "DaysOfWeek8"), nullptr);
    EXPECT_EQ(FindProgramText(texts, "TimeLine", "LNG_Days4"), nullptr);
    EXPECT_EQ(FindProgramText(texts, "Messages", "LNG_SceneName"), nullptr);
}

// The name field only becomes the gtest name; the three texts feed ApplyInternalValue.
struct ValueRule {
    const char *name;
    const char16_t *current;
    const char16_t *value; // nullptr: the key is missing
    const char16_t *expected;
};

class InternalValueRule : public testing::TestWithParam<ValueRule> {};

TEST_P(InternalValueRule, AppliesToTheCurrentText)
{
    const ValueRule &p = GetParam();
    QString text = QString::fromUtf16(p.current);
    const QString value = p.value ? QString::fromUtf16(p.value) : QString();
    // A missing key is passed as nullptr, which is not the same as an empty value: the first keeps
    // the text, the second empties it.
    ApplyInternalValue(text, p.value ? &value : nullptr);
    EXPECT_EQ(text, QString::fromUtf16(p.expected));
}

// Leading spaces and tabs are dropped first. Then exactly "0" keeps the current text, exactly "-"
// empties it, and anything else replaces it, including "", "--" and "00".
INSTANTIATE_TEST_SUITE_P(
    Rules, InternalValueRule,
    testing::Values(ValueRule{"missing keeps", u"old", nullptr, u"old"},
                    ValueRule{"zero keeps", u"old", u"0", u"old"},
                    ValueRule{"dash empties", u"old", u"-", u""},
                    ValueRule{"other replaces", u"old", u"new", u"new"},
                    ValueRule{"leading blanks go", u"old", u"   new text", u"new text"},
                    ValueRule{"leading tab goes", u"old", u"\t new", u"new"},
                    ValueRule{"blanks then zero keeps", u"old", u"  0", u"old"},
                    ValueRule{"blanks then dash empties", u"old", u"  -", u""},
                    ValueRule{"double dash is a text", u"old", u"--", u"--"},
                    ValueRule{"double zero is a text", u"old", u"00", u"00"},
                    ValueRule{"empty value empties", u"old", u"", u""}),
    [](const testing::TestParamInfo<ValueRule> &i) {
        // Test names may hold only letters, digits and underscores, so "missing keeps" becomes
        // "missing_keeps".
        std::string n = i.param.name;
        for (char &c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(ProgramTexts, ReadInternalTextsAppliesTheRulesKeyByKey)
{
    IniFile ini;
    // The lower-case section and key in the first section still match, and the leading blanks of
    // its value are trimmed. LNG_SysTrash sits under Messages, which is not its section, so it
    // must be ignored.
    ini.setText(QStringLiteral("[newobjects]\r\n"
                               "lng_scenename=   My project\r\n"
                               "LNG_NoName=-\r\n"
                               "LNG_NewTaskNick=0\r\n"
                               "[TimeLine]\r\n"
                               "DaysOfWeek3=Tue\r\n"
                               "LNG_Days1=Today\r\n"
                               "LNG_TimelineScales0=Ticks\r\n"
                               "[Messages]\r\n"
                               "LNG_SysTrash=wrong section\r\n"));
    TProgramTexts texts;
    // This preset stands for a text loaded before; the "0" value read next has to leave it
    // untouched.
    texts.LNG_NewTaskNick = QStringLiteral("from the previous language");
    ReadInternalTexts(ini, texts);
    EXPECT_EQ(texts.LNG_SceneName, u"My project");
    EXPECT_EQ(texts.LNG_NoName, u"");
    EXPECT_EQ(texts.LNG_NewTaskNick, u"from the previous language");
    EXPECT_EQ(texts.DaysOfWeek[2], u"Tue");
    // DaysOfWeek2 is not in the file, so it keeps its built-in text even though another day of the
    // same family was read.
    EXPECT_EQ(texts.DaysOfWeek[1], u"ПН");
    EXPECT_EQ(texts.LNG_Days[1], u"Today");
    EXPECT_EQ(texts.LNG_TimelineScales[0], u"Ticks");
    // Because the value was under the wrong section, the built-in text survives.
    EXPECT_EQ(texts.LNG_SysTrash, u"Корзина");
}

struct Fill {
    const char16_t *text;
    const char16_t *marker;
    const char16_t *value;
    const char16_t *expected;
};

class FillMarkerCase : public testing::TestWithParam<Fill> {};

TEST_P(FillMarkerCase, ReplacesTheFirstMarkerWithTheValueAsItStands)
{
    const Fill &p = GetParam();
    EXPECT_EQ(FillMarker(QString::fromUtf16(p.text), QString::fromUtf16(p.marker), QString::fromUtf16(p.value)),
              QString::fromUtf16(p.expected));
}

// The marker is found without regard to case ("/f" matches "/F"). Only the first match is
// replaced, and the value goes in literally: its own "/U", "%s" or "%1" is neither expanded nor
// searched again. A text without the marker comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Markers, FillMarkerCase,
    testing::Values(Fill{u"Project /F not found!", u"/F", u"a.qvx", u"Project a.qvx not found!"},
                    Fill{u"Project /f not found!", u"/F", u"a.qvx", u"Project a.qvx not found!"},
                    Fill{u"/U and /U", u"/U", u"'bob'", u"'bob' and /U"},
                    Fill{u"Username /U available.", u"/U", u"%s%n%1 /U", u"Username %s%n%1 /U available."},
                    Fill{u"%s %d %n %1", u"/F", u"x", u"%s %d %n %1"},
                    Fill{u"no marker", u"/F", u"x", u"no marker"}));

} // namespace
