/*
 * Tests Langs(), the language loader shared across the program. ListLanguages scans the Langs
 * folder for subfolders that hold all four language INI files. The load calls read those files in
 * the language's charset into Texts(). On success, the loader asks the ILanguageInterface to
 * translate forms and menus, passes the calendar names to their hook, then applies the font.
 * TempData from LangsFixture builds language folders in a temporary data folder.
 * resetLanguageState runs before and after each test, because Langs() and Texts() keep their state
 * between tests. Further tests check the charset table and the two shipped languages.
 */
#include "foundation/Langs.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/langs_fixture.h"
#include "platform/TextCodec.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using LangsFixture::iniBytes;
using LangsFixture::TempData;

namespace {

class LangsTest : public testing::Test
{
protected:
    void SetUp() override { LangsFixture::resetLanguageState(); }
    void TearDown() override { LangsFixture::resetLanguageState(); }

    // The names come in the order ListLanguages returns them, so the tests check that order as
    // well as the contents.
    QStringList listedNames() const
    {
        QStringList names;
        for (const TLanguageEntry &e : Langs().ListLanguages())
            names << e.name;
        return names;
    }

    TempData data;
};

TEST_F(LangsTest, ListsLanguagesInPlainCharacterOrder)
{
    data.addLanguage("German");
    data.addLanguage("English");
    data.addLanguage("deutsch");
    // The order compares character codes, so upper-case names come before lower-case ones:
    // "English", "German", then "deutsch".
    EXPECT_EQ(listedNames(), QStringList({"English", "German", "deutsch"}));
}

TEST_F(LangsTest, FindsTheLanguageFilesWithoutRegardToCase)
{
    QDir().mkpath(data.folder("Mixed"));
    // The four file names are matched regardless of case, and the folder has no flag.
    for (const char *f : {"SERVICE.INI", "forms.ini", "Menus.INI", "internal.ini"})
        data.write("Mixed", f, "");
    EXPECT_EQ(listedNames(), QStringList({"Mixed"}));
}

class IncompleteLanguage : public LangsTest, public testing::WithParamInterface<const char *> {};

TEST_P(IncompleteLanguage, IsNeitherListedNorLoadable)
{
    data.addLanguage("Complete");
    // The parameter names the one file the Broken folder lacks.
    data.addLanguage("Broken",
                     {{"Internal.ini", iniBytes({"[NewObjects]", "LNG_SceneName=Broken"})}},
                     QString::fromLatin1(GetParam()));
    EXPECT_EQ(listedNames(), QStringList({"Complete"}));
    EXPECT_FALSE(Langs().LoadLanguage(data.folder("Broken"), "Broken"));
    EXPECT_FALSE(Langs().HasLanguage());
    // A failed load leaves the built-in texts in place, such as the Russian scene name, and sets
    // no current folder.
    EXPECT_EQ(Texts().LNG_SceneName, u"Проект");
    EXPECT_TRUE(Langs().CurrentLanguageFolder().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachFile, IncompleteLanguage,
                         testing::Values("Service.ini", "Forms.ini", "Menus.ini", "Internal.ini"));

TEST_F(LangsTest, TheFlagIsOptional)
{
    data.addLanguage("WithFlag");
    // The flag file is found despite its upper-case extension; a folder without one gets an empty
    // flagFile.
    data.write("WithFlag", "flag.BMP", "BM");
    data.addLanguage("WithoutFlag");
    const auto all = Langs().ListLanguages();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].flagFile.endsWith("flag.BMP"));
    EXPECT_TRUE(all[1].flagFile.isEmpty());
}

TEST_F(LangsTest, ListsAtMostOneHundredLanguages)
{
    for (int i = 0; i < 101; ++i)
        data.addLanguage(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
    const QStringList names = listedNames();
    ASSERT_EQ(names.size(), TLangs::kMaxLanguages);
    EXPECT_EQ(names.first(), "L000");
    EXPECT_EQ(names.last(), "L099");
}

struct Charset {
    const char *name;
    int number;
    const char *codePage;
};

class CharsetName : public testing::TestWithParam<Charset> {};

TEST_P(CharsetName, GivesItsNumberAndCodePage)
{
    EXPECT_EQ(CharsetNumber(QString::fromLatin1(GetParam().name)), GetParam().number);
    EXPECT_EQ(CodePageOfCharset(GetParam().number), QByteArray(GetParam().codePage));
}

INSTANTIATE_TEST_SUITE_P(
    Names, CharsetName,
    testing::Values(Charset{"ANSI", 0, "windows-1252"}, Charset{"DEFAULT", 1, "windows-1251"},
                    Charset{"RUSSIAN", 204, "windows-1251"}, Charset{"GREEK", 161, "windows-1253"},
                    Charset{"EASTEUROPE", 238, "windows-1250"}, Charset{"TURKISH", 162, "windows-1254"},
                    Charset{"SHIFTJIS", 128, "Shift_JIS"}, Charset{"OEM", 255, "IBM866"},
                    // Compared exactly: anything else is DEFAULT.
                    Charset{"russian", 1, "windows-1251"}, Charset{"KOI8", 1, "windows-1251"},
                    Charset{"", 1, "windows-1251"}));

// A language whose Internal.ini (the given bytes) holds one text.
void addLanguageWithInternal(const TempData &data, const QString &language, const QString &charset,
                             const QByteArray &internalIni)
{
    data.addLanguage(language,
                     {{"Service.ini", iniBytes({"[SERVICE INFORMATION]", "CurrentCharSet=" + charset})},
                      {"Internal.ini", internalIni}});
}

QString sceneNameIni(const QString &name)
{
    // Builds an Internal.ini text with CRLF line ends and only LNG_SceneName under [NewObjects].
    return QStringLiteral("[NewObjects]\r\nLNG_SceneName=") + name + QStringLiteral("\r\n");
}

void addLanguageWithSceneName(const TempData &data, const QString &language, const QString &charset,
                              const QString &sceneName)
{
    addLanguageWithInternal(data, language, charset, sceneNameIni(sceneName).toUtf8());
}

struct Decoding {
    const char *charset;
    const char *codePage; // the bytes are written in it; nullptr: UTF-8 with a BOM
    const char16_t *text;
};

class LanguageDecoding : public LangsTest, public testing::WithParamInterface<Decoding> {};

TEST_P(LanguageDecoding, ReadsTextsInTheLanguagesCharacterSet)
{
    const Decoding &p = GetParam();
    const QString text = QString::fromUtf16(p.text);
    const QString ini = sceneNameIni(text);
    // Without a code page, the text is written as UTF-8 behind a byte-order mark.
    const QByteArray bytes = p.codePage ? TextCodec::encodeCodePage(ini, p.codePage)
                                        : QByteArray("\xEF\xBB\xBF") + ini.toUtf8();
    addLanguageWithInternal(data, "Coded", QString::fromLatin1(p.charset), bytes);
    ASSERT_TRUE(Langs().LoadLanguageByName("Coded"));
    EXPECT_EQ(Texts().LNG_SceneName, text);
}

INSTANTIATE_TEST_SUITE_P(Charsets, LanguageDecoding,
                         testing::Values(Decoding{"RUSSIAN", "windows-1251", u"Проект"},
                                         Decoding{"GREEK", "windows-1253", u"Έργο"},
                                         Decoding{"EASTEUROPE", "windows-1250", u"Projekt čeština"},
                                         Decoding{"DEFAULT", "windows-1251", u"Проект"},
                                         Decoding{"GREEK", nullptr, u"Проект"}));

TEST_F(LangsTest, AStoredNameNeverReachesOutsideTheLangsFolder)
{
    addLanguageWithSceneName(data, "English", "ANSI", "Project");
    // A complete language folder beside Langs, and one the name could climb to.
    for (const QString &f : LangsFixture::languageFiles())
        TempData::writeAt(data.data() + "Evil/" + f, f == u"Internal.ini" ? "[NewObjects]\r\nLNG_SceneName=Evil\r\n" : "");
    ASSERT_TRUE(Langs().LoadCurrentLanguage("English"));
    // Relative climbs, an absolute path, ".." and "." are all refused by both load calls. The
    // English language loaded before stays current throughout.
    for (const char *name : {"../Evil", "English/../../Evil", "/tmp", "..", "."}) {
        EXPECT_FALSE(Langs().LoadCurrentLanguage(name)) << name;
        EXPECT_FALSE(Langs().LoadLanguageByName(name)) << name;
    }
    EXPECT_EQ(Texts().LNG_SceneName, u"Project");
    EXPECT_EQ(Langs().CurrentLanguageName(), u"English");
    EXPECT_EQ(Langs().CurrentLanguageFolder(), data.folder("English"));
}

TEST_F(LangsTest, AMissingLanguageLeavesTheCurrentOneInForce)
{
    addLanguageWithSceneName(data, "First", "ANSI", "First project");
    ASSERT_TRUE(Langs().LoadCurrentLanguage("First"));
    // An unknown name fails without changing the current name, folder or texts.
    EXPECT_FALSE(Langs().LoadCurrentLanguage("Klingon"));
    EXPECT_EQ(Langs().CurrentLanguageName(), u"First");
    EXPECT_EQ(Langs().CurrentLanguageFolder(), data.folder("First"));
    EXPECT_EQ(Texts().LNG_SceneName, u"First project");
}

TEST_F(LangsTest, AnEmptyStoredNameMeansEnglishAndCaseIsForgiven)
{
    addLanguageWithSceneName(data, "English", "ANSI", "Project");
    EXPECT_TRUE(Langs().LoadCurrentLanguage(QString()));
    Langs().Reset();
    // The lower-case "english" still loads, and the current name keeps the folder's own spelling.
    EXPECT_TRUE(Langs().LoadCurrentLanguage("english"));
    EXPECT_EQ(Langs().CurrentLanguageName(), u"English");
}

TEST_F(LangsTest, ASwitchKeepsThePreviousLanguagesTextWhereTheNewOneSaysZero)
{
    data.addLanguage("A", {{"Internal.ini", iniBytes({"[Messages]", "LNG_Saved=A saved", "LNG_WasLoadError=A error",
                                                      "LNG_FileNotFound=A missing"})}});
    // B's "0" keeps A's text, and its "  -" empties the text. B has no LNG_FileNotFound, so A's
    // text stays for it.
    data.addLanguage("B", {{"Internal.ini", iniBytes({"[Messages]", "LNG_Saved=0", "LNG_WasLoadError=  -"})}});
    ASSERT_TRUE(Langs().LoadLanguageByName("A"));
    ASSERT_TRUE(Langs().LoadLanguageByName("B"));
    EXPECT_EQ(Texts().LNG_Saved, u"A saved");
    EXPECT_EQ(Texts().LNG_WasLoadError, u"");
    EXPECT_EQ(Texts().LNG_FileNotFound, u"A missing");
}

TEST_F(LangsTest, ServiceValuesBecomeTheCurrentLanguagesValues)
{
    data.addLanguage("Deutsch", {{"Service.ini", iniBytes({"[SERVICE INFORMATION]", "Language=Deutsch",
                                                           "CurrentCharSet=EASTEUROPE", "FontName=DejaVu Sans",
                                                           "WebMainPage=de"})}});
    ASSERT_TRUE(Langs().LoadLanguageByName("Deutsch"));
    EXPECT_EQ(Langs().CurrentLanguageName(), u"Deutsch");
    EXPECT_EQ(Langs().CurrentLanguageFolder(), data.folder("Deutsch"));
    EXPECT_EQ(Langs().WebMainPage(), u"de");
    EXPECT_EQ(Langs().FontName(), u"DejaVu Sans");
    // EASTEUROPE in Service.ini becomes charset number 238.
    EXPECT_EQ(Langs().CurrentCharset(), 238);
}

struct Calendar {
    const char *daysOfWeek1;
    const char16_t *expectedFirst;
    const char16_t *expectedSecond;
};

class CalendarNames : public LangsTest, public testing::WithParamInterface<Calendar> {};

TEST_P(CalendarNames, CutWeekdayNamesOnlyWhenTheFirstHasThreeCharacters)
{
    // Only DaysOfWeek1 changes between cases; DaysOfWeek2 is always "Mon".
    data.addLanguage("Cal", {{"Internal.ini", iniBytes({"[TimeLine]", QStringLiteral("DaysOfWeek1=") + GetParam().daysOfWeek1,
                                                        "DaysOfWeek2=Mon", "MonthsFull1=January"})}});
    ASSERT_TRUE(Langs().LoadLanguageByName("Cal"));
    const TCalendarNames &names = Langs().CalendarNames();
    // A first name of three or more characters cuts every weekday to its first letter. Shorter
    // first names leave all the names as they are.
    EXPECT_EQ(names.weekdays[0], QString::fromUtf16(GetParam().expectedFirst));
    EXPECT_EQ(names.weekdays[1], QString::fromUtf16(GetParam().expectedSecond));
    EXPECT_EQ(names.months[0], u"January");
    // The file gives only the first month, so the second keeps its built-in Russian name.
    EXPECT_EQ(names.months[1], u"Февраль");
}

INSTANTIATE_TEST_SUITE_P(FirstDay, CalendarNames,
                         testing::Values(Calendar{"Sun", u"S", u"M"}, Calendar{"Sunday", u"S", u"M"},
                                         Calendar{"Su", u"Su", u"Mon"}, Calendar{"S", u"S", u"Mon"}));

TEST(CalendarNamesBuiltIn, KeepTheTwoLetterRussianNames)
{
    // The built-in texts give two-letter weekday names, which stay uncut.
    const TCalendarNames names = CalendarNamesFromTexts(TProgramTexts());
    EXPECT_EQ(names.weekdays[0], u"ВС");
    EXPECT_EQ(names.weekdays[6], u"СБ");
    EXPECT_EQ(names.months[11], u"Декабрь");
}

// Records what the widget side is asked to do, and when.
class RecordingInterface : public ILanguageInterface
{
public:
    void TranslateAllForms() override { calls << "forms"; }
    void TranslateAllMenus() override { calls << "menus"; }
    void ApplyLanguageFont(int charset, const QString &fontName) override
    {
        // Recording the scene name when the font is applied shows the new texts are already in
        // Texts() by then.
        calls << QStringLiteral("font %1 '%2' scene=%3").arg(charset).arg(fontName, Texts().LNG_SceneName);
    }
    QStringList calls;
    // The calendar's names join the same record.
    void recordCalendar()
    {
        // The hook receives the finished calendar names; recording weekdays[0] shows whether the
        // cut was applied.
        Langs().SetCalendarNamesHook([this](const TCalendarNames &names) { calls << "calendar " + names.weekdays[0]; });
    }
};

struct FontCase {
    const char *charsetName;
    const char *fontName;
    const char *expected;
};

class LanguageFont : public LangsTest, public testing::WithParamInterface<FontCase> {};

TEST_P(LanguageFont, LoadingTranslatesWindowsAndMenusThenAppliesTheFont)
{
    RecordingInterface rec;
    Langs().SetInterface(&rec);
    rec.recordCalendar();
    data.addLanguage("F", {{"Service.ini", iniBytes({"[SERVICE INFORMATION]",
                                                     QStringLiteral("CurrentCharSet=") + GetParam().charsetName,
                                                     QStringLiteral("FontName=") + GetParam().fontName})},
                           {"Internal.ini", iniBytes({"[NewObjects]", "LNG_SceneName=Scene", "[TimeLine]", "DaysOfWeek1=Sun"})}});
    ASSERT_TRUE(Langs().LoadLanguageByName("F"));
    // The order is always forms, menus, calendar, then font. An unknown charset reaches the font
    // step as 1, and an empty font name is passed on as it is.
    EXPECT_EQ(rec.calls, QStringList({"forms", "menus", "calendar S", GetParam().expected}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, LanguageFont,
                         testing::Values(FontCase{"RUSSIAN", "Arial", "font 204 'Arial' scene=Scene"},
                                         FontCase{"UNKNOWN", "", "font 1 '' scene=Scene"}));

TEST_F(LangsTest, AFailedLoadAsksNothingOfTheWindows)
{
    RecordingInterface rec;
    Langs().SetInterface(&rec);
    rec.recordCalendar();
    data.addLanguage("Broken", {}, "Forms.ini");
    EXPECT_FALSE(Langs().LoadLanguage(data.folder("Broken"), "Broken"));
    // A load that fails on a missing file makes no call to the interface or the calendar hook.
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(LangsTest, LoadingWritesItsStepsToTheLog)
{
    QTemporaryDir logDir;
    const QString oldFolder = ProgramLog().LogFolder();
    // The log is sent to a temporary folder for the load only, then the old folder is set back.
    ProgramLog().SetLogFolder(logDir.path());
    data.addLanguage("English");
    ASSERT_TRUE(Langs().LoadCurrentLanguage("English"));
    ProgramLog().SetLogFolder(oldFolder);

    QFile f(logDir.path() + "/" + ProgramLog().FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    qsizetype at = 0;
    for (const char *line : {"Language: Reading INI.", "Language: Update forms.", "Language: Update menus.",
                             "Language: Internal variables.", "Language: Reading INI: Done."}) {
        // Each search starts after the previous match, so the lines must appear in this order.
        const qsizetype found = log.indexOf(QString::fromLatin1(line), at);
        ASSERT_GE(found, 0) << line;
        at = found + 1;
    }
}

// The two languages the program ships.
class ShippedLanguages : public testing::Test
{
protected:
    // useShippedLanguages points Langs() at the program's own language folders instead of a
    // temporary one.
    void SetUp() override { LangsFixture::useShippedLanguages(); }
    void TearDown() override { LangsFixture::resetLanguageState(); }
};

TEST_F(ShippedLanguages, AreEnglishAndRussianWithFlags)
{
    const auto all = Langs().ListLanguages();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, u"English");
    EXPECT_EQ(all[1].name, u"Russian");
    for (const TLanguageEntry &e : all) {
        EXPECT_FALSE(e.flagFile.isEmpty()) << e.name.toStdString();
    }
}

TEST_F(ShippedLanguages, EnglishHasAnEnglishTextForEveryKey)
{
    const auto english = ReadLanguageFile(TLangs::LangsFolder() + "English/", "Internal.ini");
    ASSERT_TRUE(english);
    // Every program text key must be present in English.
    for (const TProgramTextKey &k : ProgramTextKeys()) {
        const auto v = english->value(k.section, k.key);
        ASSERT_TRUE(v.has_value()) << k.section.toStdString() << " " << k.key.toStdString();
        // Every English text must differ from "0", since "0" would keep the previous language's
        // text.
        EXPECT_NE(*v, u"0") << k.key.toStdString();
        // The English texts hold no Cyrillic letters.
        for (QChar c : *v)
            EXPECT_FALSE(c.script() == QChar::Script_Cyrillic) << k.key.toStdString();
    }
}

TEST_F(ShippedLanguages, EnglishAndRussianGiveDifferentTexts)
{
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    const TProgramTexts english = Texts();
    EXPECT_EQ(english.LNG_SceneName, u"Project");
    EXPECT_EQ(english.DaysOfWeek[0], u"Sun");
    EXPECT_EQ(english.LNG_GraphInitError, u"Error initializing graphics: ");
    EXPECT_EQ(english.LNG_CantConnect, u"Can't connect to the ");
    // The English weekday "Sun" has three characters, so the calendar shows "S".
    EXPECT_EQ(Langs().CalendarNames().weekdays[0], u"S");

    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    EXPECT_EQ(Texts().LNG_SceneName, u"Проект");
    EXPECT_NE(Texts().LNG_SceneName, english.LNG_SceneName);
    EXPECT_EQ(Langs().CurrentCharset(), 204);
    EXPECT_EQ(Langs().CalendarNames().weekdays[0], u"ВС");
}

TEST_F(ShippedLanguages, RussianAfterEnglishBringsBackEveryRussianText)
{
    // Russian loaded over the built-in texts, then over English: a text the
    // Russian file left out would keep its English one after the switch.
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    TProgramTexts russian = Texts();
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    TProgramTexts builtIn;
    int translated = 0;
    for (const TProgramTextKey &k : ProgramTextKeys()) {
        EXPECT_EQ(k.text(Texts()), k.text(russian)) << k.key.toStdString();
        // Counts the texts that differ from the built-in ones after the Russian load.
        translated += k.text(Texts()) != k.text(builtIn);
    }
    // The built-in texts are Russian but for a few English ones, which the
    // Russian file translates; the rest it gives as they are built in.
    EXPECT_EQ(Texts().LNG_SceneName, builtIn.LNG_SceneName);
    EXPECT_EQ(Texts().LNG_OPTIONS_TRAYICON_SHOWON_Label, u"Показывать на значке:");
    EXPECT_LT(translated, 100);
}

} // namespace

namespace {

class ShippedWindowTexts : public ShippedLanguages, public testing::WithParamInterface<const char *> {};

// A switch keeps a text that the new language leaves out, so both languages name
// the same window and menu texts.
TEST_P(ShippedWindowTexts, EnglishAndRussianNameTheSameTexts)
{
    const auto english = ReadLanguageFile(TLangs::LangsFolder() + "English/", GetParam());
    const auto russian = ReadLanguageFile(TLangs::LangsFolder() + "Russian/", GetParam());
    ASSERT_TRUE(english && russian);
    // Section and key names are lower-cased and sorted, so only the set of names is compared, not
    // their case or order.
    auto keysOf = [](const IniFile &ini) {
        QStringList all;
        for (const QString &s : ini.sections())
            for (const QString &k : ini.keys(s))
                all << s.toLower() + "/" + k.toLower();
        all.sort();
        return all;
    };
    // Both files must name the same texts, or a switch would leave the other language's text in
    // place for the missing key.
    EXPECT_EQ(keysOf(*english), keysOf(*russian));
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedWindowTexts, testing::Values("Forms.ini", "Menus.ini"));

} // namespace
