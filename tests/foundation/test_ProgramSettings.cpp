/*
 * Tests the settings object and its free helpers against a temporary folder layout, a fake
 * keyring, a fake clock and a fake idle source. A test usually writes a Settings.ini by hand and
 * then builds the settings object through make(), which loads the file during construction. It
 * then checks the loaded fields or the file that SaveSettings rewrites. Folder values, the keyring
 * and the keyring notice hook are process-wide, so SetUp installs them before any object exists
 * and TearDown removes them. Parameterised suites reuse the fixture to run tables of stored
 * values, stored project paths and project file names.
 */
#include "fake_settings.h"
#include "foundation/DesktopIntegration.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProtectedSettings.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <functional>

namespace {

// Returns an empty string when the file cannot be opened, so a missing file and an empty file look
// the same to the checks.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Creates the parent folders first so any path can be written; ASSERT_TRUE here only ends this
// helper, not the calling test.
void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// k.field holds a pointer to a member of TSettingValues; std::visit resolves the member type, so
// one comparison serves every key whatever its value type.
bool sameField(const TSettingValues &a, const TSettingValues &b, const TSettingKey &k)
{
    return std::visit([&](auto member) { return a.*member == b.*member; }, k.field);
}

// Temporary program, settings and documents folders, a fake keyring and a
// hand-driven idle clock; no desktop files are touched.
class SettingsTest : public ::testing::Test
{
protected:
    // Every path hangs off the temporary root, so each test gets its own program, data, skin,
    // settings and documents folders.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        ProgramFolderValues v;
        v.programFolder = root + "program/";
        v.dataFolder = v.programFolder + "Data/";
        v.skinFolder = v.dataFolder + "Skins/Quorvane/";
        v.settingsFolder = root + "settings/";
        v.documentsFolder = root + "docs/Quorvane Documents/";
        // Folders are set globally before the settings folder is created, because SettingsFileName
        // and the other free helpers read them.
        SetProgramFolders(v);
        QDir().mkpath(v.settingsFolder);
        // The keyring and the notice state are reset here and again in TearDown, so a notice
        // counted in one test cannot suppress it in the next.
        SetSettingsKeyring(&keyring);
        ResetKeyringNotice();
        // Collects every keyring notice text, so tests can count how often the user would be told.
        SetKeyringNoticeHook([this](const QString &text) { notices << text; });
    }
    // Clears the hook and the keyring pointer before the notice list and keyring they refer to are
    // destroyed with the fixture.
    void TearDown() override
    {
        SetKeyringNoticeHook({});
        SetSettingsKeyring(nullptr);
        ResetKeyringNotice();
    }

    // The settings file path follows the folders set in SetUp.
    QString file() const { return SettingsFileName(); }

    // Desktop integration and icon loading are off, so construction only reads the settings file;
    // the object loads at once, so the file must be written before this call.
    std::unique_ptr<TProgramSettings> make(TProgramSettingsHooks hooks = {})
    {
        TProgramSettingsOptions o;
        o.keyring = &keyring;
        o.clock = &clock;
        o.idleSource = &idle;
        o.desktopIntegration = false;
        o.loadIconSets = false;
        o.hooks = std::move(hooks);
        return std::make_unique<TProgramSettings>(std::move(o));
    }

    QTemporaryDir dir;
    QString root;
    FakeKeyring keyring;
    FakeClock clock;
    FakeIdleSource idle;
    QStringList notices;
};

} // namespace

// ---- defaults and the shipped file ----

TEST_F(SettingsTest, MissingFileGivesEveryDefault)
{
    auto s = make();
    // A default-constructed TSettingValues is the reference for what a missing file must give.
    const TSettingValues defaults;
    for (const TSettingKey &k : SettingKeys())
        EXPECT_TRUE(sameField(*s, defaults, k)) << k.section << "/" << k.key;
    EXPECT_EQ(s->CustomDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(s->ColorBackground, 0x00557EAFu);
    EXPECT_TRUE(s->LastOpenedProject.isEmpty());
}

TEST_F(SettingsTest, ShippedFileHoldsEveryKeyWithItsDefault)
{
    // The shipped file is looked up in the source tree; when that location is unknown the test is
    // skipped rather than failed.
    const QString shipped = TestEnv::sourceDir() + "/data/Settings/Settings.ini";
    if (TestEnv::sourceDir().isEmpty())
        GTEST_SKIP() << "QV_SOURCE_DIR not set";
    const IniFile ini(shipped);
    ASSERT_TRUE(ini.existed());
    // Every key in SettingKeys must be present in the shipped file, so adding a key without
    // shipping it fails here.
    for (const TSettingKey &k : SettingKeys())
        EXPECT_TRUE(ini.valueExists(k.section, k.key)) << k.section << "/" << k.key;
    EXPECT_EQ(ini.readString("AFTER INSTALL", "FirstRun"), "1");
    EXPECT_EQ(ini.readString("OPTIONS", "SaveLogToFile"), "1");

    // Loading a copy of the shipped file must give the same values as no file at all, which proves
    // the shipped values equal the defaults.
    QFile::copy(shipped, file());
    auto s = make();
    const TSettingValues defaults;
    for (const TSettingKey &k : SettingKeys())
        EXPECT_TRUE(sameField(*s, defaults, k)) << k.section << "/" << k.key;
    // Each tool panel starts visible and expanded, 200 high in both states.
    for (const TToolsPanelState &p : s->ToolsPanels) {
        EXPECT_TRUE(p.visible && p.expanded) << p.name.toStdString();
        EXPECT_EQ(p.height, 200);
        EXPECT_EQ(p.expHeight, 200);
    }
}

// ---- read-backs ----

struct ReadBack {
    const char *section;
    const char *key;
    const char *stored;
    // Receives the loaded values, so each row checks one field.
    std::function<bool(const TSettingValues &)> check;
};

class SettingsReadBack : public SettingsTest, public ::testing::WithParamInterface<ReadBack>
{
};

// Each row writes a one-key file with CRLF line ends and loads it. The table shows that "$" and
// "0x" prefixes are hexadecimal ("$20" gives 32, "0x10" gives 16) and that a comma decimal
// separator is accepted ("0,75" gives 0.75). It also shows that surrounding quotes are stripped
// and that section and key names match without regard to case.
TEST_P(SettingsReadBack, ReadsByTheWindowsRules)
{
    const ReadBack &r = GetParam();
    writeText(file(), QStringLiteral("[%1]\r\n%2=%3\r\n").arg(r.section, r.key, r.stored));
    auto s = make();
    EXPECT_TRUE(r.check(*s)) << r.section << "/" << r.key << "=" << r.stored;
}

// Rejected values give a fixed value: SceneGridX "0" and "12px" both give 50, and IconsScale "big"
// and "-1" both give 0.4, the value a fresh save writes. Booleans differ by key: ShowGrid reads
// "2" as true and "True" as false, while AutoLogin reads "2" as false and ShowHistoryInChat reads
// "01" as false. Panel rows index ToolsPanels in saved order, so PanelObjectsTree is 1 and
// PanelChat is 3. The user name is stored as base64, and text that is not base64 reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsReadBack,
    ::testing::Values(
        ReadBack{"COLORS", "ColorBackground", "$00FF0000", [](auto &v) { return v.ColorBackground == 0x00FF0000u; }},
        ReadBack{"COLORS", "ColorBackground", "blue", [](auto &v) { return v.ColorBackground == 0x00557EAFu; }},
        ReadBack{"COLORS", "ColorBackground", "255", [](auto &v) { return v.ColorBackground == 255u; }},
        ReadBack{"COLORS", "ColorMainWindow", "$FFFFFFFF", [](auto &v) { return v.ColorMainWindow == 0xFFFFFFFFu; }},
        ReadBack{"COLORS", "ColorMainWindow", "4294967294", [](auto &v) { return v.ColorMainWindow == 0xFFFFFFFEu; }},
        ReadBack{"COLORS", "ColorLists", "0x80c8dae8", [](auto &v) { return v.ColorLists == 0x80C8DAE8u; }},
        ReadBack{"OPTIONS VIEW", "SceneGridX", "$20", [](auto &v) { return v.SceneGridX == 32; }},
        ReadBack{"OPTIONS VIEW", "SceneGridX", "0x10", [](auto &v) { return v.SceneGridX == 16; }},
        ReadBack{"OPTIONS VIEW", "SceneGridX", "0", [](auto &v) { return v.SceneGridX == 50; }},
        ReadBack{"OPTIONS VIEW", "SceneGridX", "12px", [](auto &v) { return v.SceneGridX == 50; }},
        ReadBack{"OPTIONS VIEW", "IconsScale", "0.5", [](auto &v) { return v.IconsScale == 0.5; }},
        ReadBack{"OPTIONS VIEW", "IconsScale", "0,75", [](auto &v) { return v.IconsScale == 0.75; }},
        ReadBack{"OPTIONS VIEW", "IconsScale", "big", [](auto &v) { return v.IconsScale == 0.4; }},
        ReadBack{"OPTIONS VIEW", "IconsScale", "-1", [](auto &v) { return v.IconsScale == 0.4; }},
        ReadBack{"OPTIONS VIEW", "FirstDayOfWeek", "8", [](auto &v) { return v.FirstDayOfWeek == 1; }},
        ReadBack{"OPTIONS VIEW", "FirstDayOfWeek", "7", [](auto &v) { return v.FirstDayOfWeek == 7; }},
        ReadBack{"POSITION", "SplitterMainPos", "0.25", [](auto &v) { return v.SplitterMainPos == 0.25; }},
        ReadBack{"POSITION", "SplitterMainPos", "1.5", [](auto &v) { return v.SplitterMainPos == 0.6; }},
        ReadBack{"POSITION", "SceneLayout", "9", [](auto &v) { return v.SceneLayout == 3; }},
        ReadBack{"POSITION", "MainLeft", "-1200", [](auto &v) { return v.MainLeft == -1200; }},
        ReadBack{"OPTIONS TRAY", "SystrayFontSize", "300", [](auto &v) { return v.SystrayFontSize == 7; }},
        ReadBack{"OPTIONS TRAY", "SystrayFontColor", "$00102030", [](auto &v) { return v.SystrayFontColor == 0x00102030u; }},
        ReadBack{"OPTIONS TRAY", "IdleTimeThreshold", "-5", [](auto &v) { return v.IdleTimeThreshold == 180; }},
        ReadBack{"OPTIONS", "ShowGrid", "1", [](auto &v) { return v.ShowGrid; }},
        ReadBack{"OPTIONS", "ShowGrid", "2", [](auto &v) { return v.ShowGrid; }},
        ReadBack{"OPTIONS", "ShowGrid", "True", [](auto &v) { return !v.ShowGrid; }},
        ReadBack{"OPTIONS", "ShowOverlay", "0", [](auto &v) { return !v.ShowOverlay; }},
        ReadBack{"options", "showoverlay", "0", [](auto &v) { return !v.ShowOverlay; }},
        ReadBack{"OPTIONS", "ScrollInvert", "-2", [](auto &v) { return v.ScrollInvert == -2; }},
        ReadBack{"OPTIONS", "CustomDateFormat", "\"yyyy-MM-dd\"", [](auto &v) { return v.CustomDateFormat == "yyyy-MM-dd"; }},
        ReadBack{"OPTIONS", "ServerPOrt", "28200", [](auto &v) { return v.ServerPort == "28200"; }},
        ReadBack{"OPTIONS", "DebugDraw", "1", [](auto &v) { return v.DebugDraw; }},
        ReadBack{"OPTIONS", "LogFrameRate", "1", [](auto &v) { return v.LogFrameRate; }},
        ReadBack{"OPTIONS", "LogWakeUps", "1", [](auto &v) { return v.LogWakeUps; }},
        ReadBack{"USERS", "AutoLogin", "1", [](auto &v) { return v.AutoLogin; }},
        ReadBack{"USERS", "AutoLogin", "2", [](auto &v) { return !v.AutoLogin; }},
        ReadBack{"USERS", "ShowHistoryInChat", "01", [](auto &v) { return !v.ShowHistoryInChat; }},
        ReadBack{"TOOLSPANEL", "PanelChat_Height", "$40", [](auto &v) { return v.ToolsPanels[3].height == 64; }},
        ReadBack{"TOOLSPANEL", "PanelObjectsTree_Visible", "0", [](auto &v) { return !v.ToolsPanels[1].visible; }},
        ReadBack{"OPTIONS", "AutoLoginUname", "0JjQstCw0L0=", [](auto &v) { return v.AutoLoginUname == QStringLiteral("Иван"); }},
        ReadBack{"OPTIONS", "AutoLoginUname", "not base64!", [](auto &v) { return v.AutoLoginUname.isEmpty(); }}));

// ---- saving ----

TEST_F(SettingsTest, SavingAFreshFileWritesEveryKeyInOrder)
{
    // With MainMaximized false the current bounds are written as they are.
    auto s = make();
    s->MainMaximized = false;
    ASSERT_TRUE(s->SaveSettings());
    const IniFile ini(file());
    // Collects "section/key" in file order, so the comparison checks both which keys are written
    // and their order.
    QStringList written;
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            written << section + u'/' + key;

    QStringList expected;
    // Expands one section into "section/key" entries in the given order.
    auto add = [&](const char *section, std::initializer_list<const char *> keys) {
        for (const char *k : keys)
            expected << QString::fromLatin1(section) + u'/' + QString::fromLatin1(k);
    };
    add("OPTIONS", {"AutoRunEnabled", "LoadLastProjectOnStartup", "ShowOverlay", "ShowBorderShadow", "ShowBackground",
                    "ShowGrid", "ColouredMaximizedContainer", "DefaultReminderSoundPath", "SoftScroll",
                    "ScrollInvert", "SoftZoom", "SoftZoomTimeline", "ZoomToCursor", "TimelineDashLines",
                    "ShowJustCreatedObjectProperties", "AutoSaveCurrentProject", "SortLastNameFirst",
                    "SortSeparateNamesAndLastnames", "SaveLogToFile", "SuppressSplashScreen",
                    "AllowOnlyOneCopyOfQuorvane", "CustomDateFormat", "UseCustomDateFormat", "AutoLoginUname",
                    "AutoLoginPassword"});
    add("COLORS", {"ColorMainWindow", "ColorFrameInner", "ColorFrameOuter", "ColorListDefaultText",
                   "ColorListEventImportant", "ColorListFolderSystem", "ColorListContactWOLastname",
                   "ColorBackground", "ColorButtons", "ColorLists"});
    add("OPTIONS TRAY", {"CloseToTray", "MinimizeToTray", "ShowTaskBarIcon", "AlwaysShowTrayIcon", "StartHidden",
                         "IdleLock", "IdleTimeThreshold", "PopupInSystray", "ShowInSystray", "SystrayFontName",
                         "SystrayFontSize", "SystrayFontColor", "SystrayFontIsBold", "SystrayHorzPosCorrection",
                         "SystrayVertPosCorrection"});
    add("ONLINE UPDATE DATA", {"CheckNewVersionsOnline"});
    add("REMIND TIME", {"RemindBeforeTasks", "RemindBeforeMeetings", "RemindBeforePrompts", "RemindBeforeCalls",
                        "RemindDaysBeforeHolidays", "RemindDaysBeforeBirthdays", "RemindDaysBeforeEvents"});
    add("OPTIONS VIEW", {"MenusFadeIn", "FirstDayOfWeek", "FirstWorkHour", "LastWorkHour", "SceneGridX",
                         "SceneGridY", "SceneMaxX", "SceneMaxY", "TimelineGridY", "IconsScale", "FontInMenus",
                         "FontInLists", "FontInWindows"});
    add("POSITION", {"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainMaximized", "SplitterMainPos",
                     "SceneLayout", "ToolsPanelWidth", "ObjectsListColumn1"});
    add("DESKTOP NOTES", {"LastNoteTextAttributes"});
    // Panel keys are written panel by panel, four suffixes each, between DESKTOP NOTES and USERS.
    for (const char *p : {"PanelPrograms", "PanelObjectsTree", "PanelTodayEvents", "PanelChat"})
        for (const char *suffix : {"_Visible", "_Expanded", "_Height", "_ExpHeight"})
            expected << QStringLiteral("TOOLSPANEL/") + QLatin1String(p) + QLatin1String(suffix);
    add("USERS", {"ShowHistoryInChat"});
    EXPECT_EQ(written, expected);
    // Read-only keys never get written.
    EXPECT_FALSE(ini.valueExists("OPTIONS", "DebugDraw"));
    EXPECT_FALSE(ini.valueExists("OPTIONS", "LogFrameRate"));
    EXPECT_FALSE(ini.valueExists("OPTIONS", "LogWakeUps"));
    EXPECT_FALSE(ini.valueExists("OPTIONS", "ServerIP"));
    // Colors are written as "$" plus eight hex digits, and floats with a decimal point.
    EXPECT_EQ(ini.readString("COLORS", "ColorBackground"), "$00557EAF");
    EXPECT_EQ(ini.readString("OPTIONS VIEW", "IconsScale"), "0.4");
}

TEST_F(SettingsTest, RoundTripKeepsUnknownKeysCommentsAndOrder)
{
    // Holds a comment before any section, a comment and an unknown key inside a known section, a
    // blank line, an unknown section and a [FILES] key.
    const QString original = QStringLiteral("; my own notes\r\n"
                                            "[OPTIONS]\r\n"
                                            "ShowGrid=1\r\n"
                                            "; keep this\r\n"
                                            "MyOwnKey=kept value\r\n"
                                            "\r\n"
                                            "[SOMETHING ELSE]\r\n"
                                            "Foo=bar\r\n"
                                            "[FILES]\r\n"
                                            "LastOpenedProject=/elsewhere/p.qvx\r\n");
    writeText(file(), original);
    auto s = make();
    EXPECT_TRUE(s->ShowGrid);
    s->ShowGrid = false;
    ASSERT_TRUE(s->SaveSettings());
    const QString text = readText(file());
    // Only the changed value is rewritten in place; the comment lines and the unknown key stay
    // where they were.
    EXPECT_TRUE(text.startsWith("; my own notes\r\n[OPTIONS]\r\nShowGrid=0\r\n; keep this\r\nMyOwnKey=kept value\r\n"));
    EXPECT_TRUE(text.contains("[SOMETHING ELSE]\r\nFoo=bar\r\n"));
    EXPECT_TRUE(text.contains("LastOpenedProject=/elsewhere/p.qvx\r\n"));
    // One atomic replacement: no temporary file is left beside it.
    EXPECT_EQ(QDir(SettingsFolder()).entryList(QDir::Files), QStringList{"Settings.ini"});

    // Saving what was read changes nothing more.
    auto again = make();
    // A second object loads the rewritten file and saves it unchanged, so the bytes must match
    // exactly.
    ASSERT_TRUE(again->SaveSettings());
    EXPECT_EQ(readText(file()), text);
}

TEST_F(SettingsTest, FloatsAreRoundedAndWrittenWithAPointWhateverTheLocale)
{
    // Both the Qt default locale and the C numeric locale are switched to German, where the
    // decimal separator is a comma, and restored before the file is read back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    auto s = make();
    // 0.41666 is rounded to three decimals, giving "0.417"; 0.5 is written without trailing zeros.
    s->IconsScale = 0.41666;
    s->SplitterMainPos = 0.5;
    ASSERT_TRUE(s->SaveSettings());
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    QLocale::setDefault(previous);
    const IniFile ini(file());
    EXPECT_EQ(ini.readString("OPTIONS VIEW", "IconsScale"), "0.417");
    EXPECT_EQ(ini.readString("POSITION", "SplitterMainPos"), "0.5");
}

TEST_F(SettingsTest, MaximizedWindowKeepsTheLastNormalBounds)
{
    // These stored bounds are the last normal ones; the hook below then reports a maximized
    // full-screen window.
    writeText(file(), "[POSITION]\r\nMainLeft=10\r\nMainTop=20\r\nMainWidth=700\r\nMainHeight=500\r\nMainMaximized=0\r\n");
    TProgramSettingsHooks hooks;
    // captureWindowState runs inside SaveSettings, before the values are written.
    hooks.captureWindowState = [](TProgramSettings &s) {
        s.MainMaximized = true;
        s.MainLeft = 0;
        s.MainTop = 0;
        s.MainWidth = 1920;
        s.MainHeight = 1080;
        s.ObjectsListHasColumn = false;
    };
    auto s = make(hooks);
    // While maximized, the stored bounds 10, 20, 700, 500 are kept instead of the 0, 0, 1920, 1080
    // the hook reported; only MainMaximized changes, to 1.
    ASSERT_TRUE(s->SaveSettings());
    const IniFile ini(file());
    EXPECT_EQ(ini.readString("POSITION", "MainLeft"), "10");
    EXPECT_EQ(ini.readString("POSITION", "MainTop"), "20");
    EXPECT_EQ(ini.readString("POSITION", "MainWidth"), "700");
    EXPECT_EQ(ini.readString("POSITION", "MainHeight"), "500");
    EXPECT_EQ(ini.readString("POSITION", "MainMaximized"), "1");
    // With ObjectsListHasColumn false, ObjectsListColumn1 is left out of the file.
    EXPECT_FALSE(ini.valueExists("POSITION", "ObjectsListColumn1"));
}

TEST_F(SettingsTest, NormalWindowWritesItsBounds)
{
    TProgramSettingsHooks hooks;
    // Not maximized, so the reported left and width go straight to the file.
    hooks.captureWindowState = [](TProgramSettings &s) {
        s.MainMaximized = false;
        s.MainLeft = 5;
        s.MainWidth = 800;
    };
    auto s = make(hooks);
    ASSERT_TRUE(s->SaveSettings());
    const IniFile ini(file());
    EXPECT_EQ(ini.readString("POSITION", "MainLeft"), "5");
    EXPECT_EQ(ini.readString("POSITION", "MainWidth"), "800");
    EXPECT_EQ(ini.readString("POSITION", "MainMaximized"), "0");
}

TEST_F(SettingsTest, LoadHandsTheValuesToTheWindowHook)
{
    writeText(file(), "[POSITION]\r\nToolsPanelWidth=15\r\n");
    int applied = 0;
    int width = 0;
    TProgramSettingsHooks hooks;
    // Called once during construction, after the file has been read.
    hooks.applySettings = [&](const TProgramSettings &s) {
        ++applied;
        width = s.ToolsPanelWidth;
    };
    auto s = make(hooks);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(width, 15); // the window keeps its designed width for 20 or less
}

TEST_F(SettingsTest, AnUnreadableFileIsNeverReplaced)
{
    // A folder where the file should be: it exists but cannot be read as a file.
    QDir().mkpath(file());
    auto s = make();
    // SaveSettings fails rather than replace a path it could not read, and the folder is left in
    // place.
    EXPECT_FALSE(s->SaveSettings());
    EXPECT_TRUE(QFileInfo(file()).isDir());
    // The single-key writer follows the same rule.
    EXPECT_FALSE(WriteSettingString("OPTIONS", "ShowGrid", "1"));
}

// ---- single keys ----

TEST_F(SettingsTest, ReadSettingValueFollowsTheTypeOfItsDefault)
{
    writeText(file(), "[OPTIONS]\r\nFlag=5\r\nNumber=$10\r\nBig=70000\r\nScale=1,25\r\nName=  Text  \r\nWord=True\r\n");
    // The type of the default picks the parser: for a bool, any nonzero number such as 5 reads as
    // true.
    EXPECT_TRUE(ReadSettingValue("OPTIONS", "Flag", false));
    EXPECT_EQ(ReadSettingValue("OPTIONS", "Number", 0), 16);
    // 70000 does not fit in qint16, so the default 3 comes back; with an int default the same
    // value reads as 70000.
    EXPECT_EQ(ReadSettingValue("OPTIONS", "Big", qint16(3)), qint16(3)); // does not fit
    EXPECT_EQ(ReadSettingValue("OPTIONS", "Big", 3), 70000);
    EXPECT_DOUBLE_EQ(ReadSettingValue("OPTIONS", "Scale", 0.0), 1.25);
    // String values are trimmed of surrounding spaces.
    EXPECT_EQ(ReadSettingValue("OPTIONS", "Name", "none"), "Text");
    EXPECT_EQ(ReadSettingValue("OPTIONS", "Missing", QStringLiteral("dflt")), "dflt");
    EXPECT_TRUE(ReadSettingValue("OPTIONS", "Word", true)); // a word gives the default
    // "True" returns the default for both true and false, so a bool is read only from numbers.
    EXPECT_FALSE(ReadSettingValue("OPTIONS", "Word", false));
}

TEST_F(SettingsTest, WriteSettingStringKeepsTheRestOfTheFile)
{
    writeText(file(), "; note\r\n[OPTIONS]\r\nShowGrid=1\r\n");
    // A new key is appended at the end of its section, and the leading comment is kept.
    ASSERT_TRUE(WriteSettingString("OPTIONS", "CurrentLanguage", "Russian"));
    EXPECT_EQ(readText(file()), "; note\r\n[OPTIONS]\r\nShowGrid=1\r\nCurrentLanguage=Russian\r\n");
    // Reading matches section and key without regard to case.
    EXPECT_EQ(ReadSettingString("options", "currentlanguage"), "Russian");
}

// ---- version ----

TEST_F(SettingsTest, VersionStringAndUpdateQuery)
{
    auto s = make();
    // VersionString joins the four parts with points.
    EXPECT_EQ(s->VersionString, QStringLiteral("%1.%2.%3.%4").arg(s->VerMajor).arg(s->VerMinor).arg(s->VerRelease).arg(s->VerBuild));
    s->SetVersion(2, 10, 3, 77);
    EXPECT_EQ(s->VersionString, "2.10.3.77");
    // The update query joins major, minor and release with no separators and leaves the build out:
    // 2, 10, 3 give "2103".
    EXPECT_EQ(s->UpdateQuery, "?from=quorvane_v2103&lang=");
}

// ---- [FILES] LastOpenedProject ----

struct StoredPathCase {
    const char *stored;
    const char *resolved; // "~/" stands for the test's temporary root
};

class StoredProjectPaths : public SettingsTest, public ::testing::WithParamInterface<StoredPathCase>
{
};

TEST_P(StoredProjectPaths, Resolve)
{
    // The "~/" form lets the table name paths under the per-test root.
    const StoredPathCase &c = GetParam();
    QString expected = QString::fromUtf8(c.resolved);
    if (expected.startsWith(QLatin1String("~/")))
        expected = root + expected.mid(2);
    // ResolveStoredProjectPath takes the folder values explicitly; here they are the ones set in
    // SetUp.
    EXPECT_EQ(ResolveStoredProjectPath(QString::fromUtf8(c.stored), ProgramFolders()), expected) << c.stored;
}

// "[UserDocuments]" at the start maps to the documents folder with either slash, and a leading
// backslash maps under the program folder. Other absolute paths pass through unchanged.
// "[CurrentDrive]" resolves to empty, and a token that is not at the start is not replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredProjectPaths,
    ::testing::Values(StoredPathCase{"[UserDocuments]\\Work\\plan.qvx", "~/docs/Quorvane Documents/Work/plan.qvx"},
                      StoredPathCase{"[UserDocuments]/Work/plan.qvx", "~/docs/Quorvane Documents/Work/plan.qvx"},
                      StoredPathCase{"\\Documents\\Sample.qvx", "~/program/Documents/Sample.qvx"},
                      StoredPathCase{"/mnt/other/plan.qvx", "/mnt/other/plan.qvx"},
                      StoredPathCase{"D:\\Other\\plan.qvx", "D:\\Other\\plan.qvx"},
                      StoredPathCase{"[CurrentDrive]\\Projects\\plan.qvx", ""},
                      StoredPathCase{"/x/[UserDocuments]\\plan.qvx", "/x/[UserDocuments]\\plan.qvx"},
                      StoredPathCase{"", ""}));

TEST_F(SettingsTest, StoredFormUsesAPrefixTestNotASubstring)
{
    ProgramFolderValues f = ProgramFolders();
    const QString docs = f.documentsFolder;
    // A path below the documents folder gets the "[UserDocuments]" token and backslash separators.
    EXPECT_EQ(StoredProjectPath(docs + "Work/plan.qvx", f), "[UserDocuments]\\Work\\plan.qvx");
    // Contains the documents folder, but does not lie below it.
    EXPECT_EQ(StoredProjectPath("/backup" + docs + "plan.qvx", f), "/backup" + docs + "plan.qvx");
    // A sibling folder whose name starts like it.
    const QString sibling = docs.left(docs.size() - 1) + " Old/plan.qvx";
    // docs ends in a slash, so dropping it and appending " Old" names a folder beside the
    // documents folder; that path must stay as it is.
    EXPECT_EQ(StoredProjectPath(sibling, f), sibling);

    // In portable mode, paths below the program folder are stored relative to it with a leading
    // backslash.
    f.portableMode = true;
    EXPECT_EQ(StoredProjectPath(f.programFolder + "Documents/Sample.qvx", f), "\\Documents\\Sample.qvx");
    EXPECT_EQ(StoredProjectPath("/elsewhere/p.qvx", f), "/elsewhere/p.qvx");
    // Never the drive form.
    EXPECT_FALSE(StoredProjectPath("/elsewhere/p.qvx", f).contains("[CurrentDrive]"));
}

TEST_F(SettingsTest, LoadResolvesTheLastProject)
{
    // The loader resolves the token through the folders set in SetUp and turns the backslashes
    // into slashes.
    writeText(file(), "[FILES]\r\nLastOpenedProject=[UserDocuments]\\Work\\plan.qvx\r\n");
    auto s = make();
    EXPECT_EQ(s->LastOpenedProject, DocumentsFolder() + "Work/plan.qvx");
}

// ---- protected values ----

TEST_F(SettingsTest, SavedPasswordLivesInTheKeyringOnly)
{
    auto s = make();
    s->AutoLoginUname = "anna";
    s->AutoLoginPassword = "s3cret-pw";
    ASSERT_TRUE(s->SaveSettings());
    const QString text = readText(file());
    // Neither the plain text nor its base64 form may appear in the file.
    EXPECT_FALSE(text.contains("s3cret-pw"));
    EXPECT_FALSE(text.contains(QString::fromLatin1(QByteArray("s3cret-pw").toBase64())));
    // The file keeps only the marker in place of the password, while the user name stays in the
    // file as base64.
    EXPECT_EQ(IniFile(file()).readString("OPTIONS", "AutoLoginPassword"), TProtectedSettings::kMarker);
    EXPECT_EQ(IniFile(file()).readString("OPTIONS", "AutoLoginUname"), "YW5uYQ==");
    // Destroying the first object before loading the second shows the password comes back from the
    // keyring, not from memory.
    s.reset();
    auto again = make();
    EXPECT_EQ(again->AutoLoginPassword, "s3cret-pw");
    EXPECT_EQ(again->AutoLoginUname, "anna");
}

TEST_F(SettingsTest, ReadablePasswordsOfOlderFilesMoveToTheKeyringAtLoad)
{
    // This file keeps the auto-login password as base64 and the last entered password as plain
    // text.
    writeText(file(), "[OPTIONS]\r\nAutoLoginPassword=" + QString::fromLatin1(QByteArray("old-auto").toBase64())
                          + "\r\n[USERS]\r\nRememberPassword=1\r\nLastEnteredPassword=plain-last\r\n");
    // Loading alone moves both into the keyring and rewrites the file without them; no notice is
    // raised because the keyring is available.
    auto s = make();
    EXPECT_EQ(s->AutoLoginPassword, "old-auto");
    const QString text = readText(file());
    EXPECT_FALSE(text.contains("plain-last"));
    EXPECT_FALSE(text.contains(QString::fromLatin1(QByteArray("old-auto").toBase64())));
    EXPECT_EQ(s->ReadProtectedSetting("USERS", "LastEnteredPassword"), "plain-last");
    // The free function and the member read the same keyring entry.
    EXPECT_EQ(ReadProtectedSetting("USERS", "LastEnteredPassword"), "plain-last");
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SettingsTest, AForgottenLastPasswordIsNotMigratedButErased)
{
    // With RememberPassword=0, the last password is erased from the file and not copied into the
    // keyring.
    writeText(file(), "[USERS]\r\nRememberPassword=0\r\nLastEnteredPassword=plain-last\r\n");
    auto s = make();
    EXPECT_FALSE(readText(file()).contains("plain-last"));
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_TRUE(ReadProtectedSetting("USERS", "LastEnteredPassword").isEmpty());
}

TEST_F(SettingsTest, WithoutAKeyringNothingIsRememberedAndTheUserIsToldOnce)
{
    // With the keyring unavailable, the stored plain password is still erased at load, and no
    // password is written to the file.
    keyring.available = false;
    writeText(file(), "[USERS]\r\nRememberPassword=1\r\nLastEnteredPassword=plain-last\r\n");
    auto s = make();
    EXPECT_FALSE(readText(file()).contains("plain-last"));
    s->AutoLoginPassword = "pw";
    ASSERT_TRUE(s->SaveSettings());
    // Two saves and one protected write raise the notice only once.
    ASSERT_TRUE(s->SaveSettings());
    // WriteProtectedSetting still reports success without a keyring.
    EXPECT_TRUE(WriteProtectedSetting("USERS", "LastEnteredPassword", "again"));
    EXPECT_FALSE(readText(file()).contains("pw\r\n"));
    EXPECT_TRUE(IniFile(file()).readString("OPTIONS", "AutoLoginPassword").isEmpty());
    EXPECT_TRUE(IniFile(file()).readString("USERS", "LastEnteredPassword").isEmpty());
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(SettingsTest, AMarkerWithoutItsKeyringEntryReadsEmpty)
{
    // The marker alone, with no matching keyring entry, gives an empty password rather than the
    // marker text.
    writeText(file(), "[OPTIONS]\r\nAutoLoginPassword=" + TProtectedSettings::kMarker + "\r\n");
    auto s = make();
    EXPECT_TRUE(s->AutoLoginPassword.isEmpty());
}

TEST_F(SettingsTest, WriteProtectedSettingEmptyRemovesTheEntry)
{
    ASSERT_TRUE(WriteProtectedSetting("USERS", "LastEnteredPassword", "x1"));
    EXPECT_EQ(keyring.entries.size(), 1);
    // An empty value deletes the keyring entry; the key stays in the file with an empty value.
    ASSERT_TRUE(WriteProtectedSetting("USERS", "LastEnteredPassword", ""));
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_TRUE(IniFile(file()).readString("USERS", "LastEnteredPassword").isEmpty());
    EXPECT_TRUE(IniFile(file()).valueExists("USERS", "LastEnteredPassword"));
}

// ---- the open project ----

struct ProjectFileCase {
    const char *file;
    const char *title;
    const char *filesFolder;
};

class ProjectFiles : public SettingsTest, public ::testing::WithParamInterface<ProjectFileCase>
{
};

TEST_P(ProjectFiles, TitleAndFilesFolder)
{
    const ProjectFileCase &c = GetParam();
    QStringList titles;
    TProgramSettingsHooks hooks;
    // Records each reported title.
    hooks.titleChanged = [&](const QString &t) { titles << t; };
    auto s = make(hooks);
    // Titles reported during construction are dropped, so only the one from SetCurrentProjectFile
    // is checked.
    titles.clear();
    s->SetCurrentProjectFile(QString::fromUtf8(c.file));
    EXPECT_EQ(s->ProjectTitle, QString::fromUtf8(c.title));
    EXPECT_EQ(s->ProjectFilesFolder, QString::fromUtf8(c.filesFolder));
    // Exactly one title change per call.
    EXPECT_EQ(titles, QStringList{QString::fromUtf8(c.title)});
}

// The title is the file name without its last suffix, plus the program name. The files folder is
// the path with its last suffix replaced by ".files". Only the last suffix goes
// ("plan.qvx.old.qvx" keeps "plan.qvx.old"), and a dot in a folder name is not a suffix. An empty
// path gives the bare program name and no files folder.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectFiles,
    ::testing::Values(ProjectFileCase{"/home/u/Work/plan.qvx", "plan - Quorvane", "/home/u/Work/plan.files"},
                      ProjectFileCase{"/w/plan.qvx.old.qvx", "plan.qvx.old - Quorvane", "/w/plan.qvx.old.files"},
                      ProjectFileCase{"/w/noext", "noext - Quorvane", "/w/noext.files"},
                      ProjectFileCase{"/w/my.dir/plan", "plan - Quorvane", "/w/my.dir/plan.files"},
                      ProjectFileCase{"/w/План.qvx", "План - Quorvane", "/w/План.files"},
                      ProjectFileCase{"", "Quorvane", ""}));

TEST_F(SettingsTest, StartsWithoutProjectState)
{
    auto s = make();
    EXPECT_FALSE(s->Locked);
    EXPECT_FALSE(s->Modified);
    EXPECT_TRUE(s->ProjectFile.isEmpty());
    EXPECT_TRUE(s->ProjectFilesFolder.isEmpty());
    EXPECT_EQ(s->ProjectTitle, "Quorvane");
    // The idle timer runs from construction at a 3000 ms interval.
    EXPECT_TRUE(s->IdleTimer.isActive());
    EXPECT_EQ(s->IdleTimer.interval(), 3000);
}

TEST_F(SettingsTest, ClearingModifiedClearsTheViewMark)
{
    auto s = make();
    s->ViewModified = true;
    // Setting Modified leaves ViewModified as it was; clearing it clears both.
    s->SetProjectModified(true);
    EXPECT_TRUE(s->ViewModified);
    s->SetProjectModified(false);
    EXPECT_FALSE(s->Modified);
    EXPECT_FALSE(s->ViewModified);
}

TEST_F(SettingsTest, PasswordCopies)
{
    auto s = make();
    // The masked copy is 16 bytes with the length in byte 0, so "secret" gives 6.
    s->SetProjectPassword("secret");
    EXPECT_EQ(s->GetProjectPassword(), "secret");
    EXPECT_EQ(s->MaskedPassword[0], 6);
    const QByteArray masked(reinterpret_cast<const char *>(s->MaskedPassword.data()), 16);
    // The plain text must not appear in the masked bytes.
    EXPECT_FALSE(masked.contains("secret"));

    // A six-letter Cyrillic password also comes back intact, so masking handles non-Latin text.
    s->SetProjectPassword(QStringLiteral("пароль"));
    EXPECT_EQ(s->GetProjectPassword(), QStringLiteral("пароль"));

    const QString twenty = "abcdefghijklmnopqrst";
    // A 20-character password is kept in ProjectPassword but not masked: the masked array stays
    // all zero and GetProjectPassword returns empty.
    s->SetProjectPassword(twenty);
    EXPECT_EQ(s->ProjectPassword, twenty);
    EXPECT_TRUE(s->GetProjectPassword().isEmpty());
    EXPECT_EQ(s->MaskedPassword, (std::array<quint8, 16>{}));

    // An empty password clears both copies.
    s->SetProjectPassword("");
    EXPECT_TRUE(s->ProjectPassword.isEmpty());
    EXPECT_TRUE(s->GetProjectPassword().isEmpty());
}

TEST_F(SettingsTest, UnmaskRejectsABadLengthByte)
{
    std::array<quint8, 16> b{};
    // A length byte of 16 is larger than the 15 bytes after it, so unmasking returns empty; a
    // 3-byte input is rejected as well.
    b[0] = 16;
    EXPECT_TRUE(TProgramSettings::UnmaskPassword(b).isEmpty());
    EXPECT_TRUE(TProgramSettings::UnmaskPassword(QByteArray(3, '\0')).isEmpty());
}

TEST_F(SettingsTest, IdleTickLocksAProtectedProjectAndTellsTheTray)
{
    QList<bool> lockCalls;
    TProgramSettingsHooks hooks;
    hooks.lockChanged = [&](bool v) { lockCalls << v; };
    auto s = make(hooks);
    // The project gets a password before the idle ticks are run.
    s->SetProjectPassword("pw");
    // Input happened at the current fake time, so idle time equals the clock advance alone.
    idle.lastInput = clock.now;
    clock.advanceSeconds(100);
    // After 100 idle seconds the project stays unlocked; after 181 in all, the next tick locks it
    // and calls lockChanged(true) once.
    s->IdleTimerTick();
    EXPECT_EQ(s->IdleSeconds, 100);
    EXPECT_FALSE(s->Locked);
    clock.advanceSeconds(81);
    s->IdleTimerTick();
    EXPECT_TRUE(s->Locked);
    EXPECT_EQ(lockCalls, QList<bool>{true});
    s->SetProgramLocked(false);
    EXPECT_FALSE(s->Locked);
}

TEST_F(SettingsTest, NoIdleQueryLeavesIdleSecondsAlone)
{
    auto s = make();
    s->SetProjectPassword("pw");
    // -1 means the idle source cannot say when input last happened; the tick then leaves
    // IdleSeconds at 0 and does not lock, however far the clock moves.
    idle.lastInput = -1;
    clock.advanceSeconds(1000);
    s->IdleTimerTick();
    EXPECT_EQ(s->IdleSeconds, 0);
    EXPECT_FALSE(s->Locked);
    EXPECT_EQ(s->GetIdleMilliseconds(), -1);
}

TEST_F(SettingsTest, TrayImagesOfTheChosenSetLoadAndMissingOnesStayEmpty)
{
    // Asks the icon-set chooser for the current color depth and writes images only for tray slots
    // 0 and 3.
    const Desktop::IconSetChoice choice = Desktop::ChooseIconSets(Desktop::ScreenColorDepth());
    QImage png(16, 16, QImage::Format_ARGB32);
    png.fill(Qt::red);
    for (int i : {0, 3}) {
        const QString path = DataFolder() + choice.trayImageFiles[i];
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(png.save(path));
    }
    int changed = 0;
    TProgramSettingsHooks hooks;
    hooks.iconSetsChanged = [&](const TProgramSettings &) { ++changed; };
    auto s = make(hooks);
    // make() turns icon loading off, so LoadIconSets is called by hand; it reports through
    // iconSetsChanged once.
    s->LoadIconSets();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(s->ColorDepth, Desktop::ScreenColorDepth());
    EXPECT_EQ(s->HeaderIconFiles, choice.headerIconFiles);
    EXPECT_FALSE(s->TrayIcons[0].isNull());
    EXPECT_TRUE(s->TrayIcons[1].isNull());
    EXPECT_FALSE(s->TrayIcons[3].isNull());
    // Slots whose image file is missing stay null instead of failing the load.
    EXPECT_TRUE(s->TrayIcons[5].isNull());
}

TEST_F(SettingsTest, AutorunEntryIsWrittenAtShutdownAndRemovedWhenSwitchedOff)
{
    writeText(file(), "[OPTIONS]\r\nAutoRunEnabled=1\r\n");
    // These options leave desktopIntegration unset, unlike make(), so this test does write desktop
    // files.
    TProgramSettingsOptions o;
    o.keyring = &keyring;
    o.clock = &clock;
    o.idleSource = &idle;
    o.loadIconSets = false;
    o.executablePath = root + "program/quorvane";
    auto s = std::make_unique<TProgramSettings>(o);
    // Registered at creation.
    EXPECT_TRUE(QFile::exists(Desktop::DataHome() + "applications/" + Desktop::kDesktopFileName));
    // The autostart entry is written when the object is destroyed, with the executable path quoted
    // in Exec.
    s.reset();
    EXPECT_TRUE(readText(Desktop::AutostartFilePath()).contains("Exec=\"" + root + "program/quorvane\""));

    auto again = std::make_unique<TProgramSettings>(o);
    again->AutoRunEnabled = false; // the options dialog applies it at once
    // With AutoRunEnabled false, ApplyAutoRun removes the autostart file at once.
    EXPECT_TRUE(again->ApplyAutoRun());
    EXPECT_FALSE(QFile::exists(Desktop::AutostartFilePath()));
}

TEST_F(SettingsTest, GlobalAccessFollowsTheObject)
{
    {
        auto s = make();
        // The global accessor returns the live object, and reports none once the object is
        // destroyed.
        ASSERT_TRUE(ProgramSettingsExists());
        EXPECT_EQ(&ProgramSettings(), s.get());
    }
    EXPECT_FALSE(ProgramSettingsExists());
}
