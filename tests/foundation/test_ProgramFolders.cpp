/*
 * Tests how the program lays out its folders and seeds per-user state. InitProgramPaths is always
 * called first; from a Portable.ini beside the program and from HOME and XDG_CONFIG_HOME, it
 * decides whether settings and documents live beside the program or under the home. CheckFirstRun
 * then consumes the FirstRun mark in the settings file and copies a sample project that matches
 * the user's language. FoldersTest builds a throwaway program folder and home, points the
 * environment at them through EnvGuard, and turns off the shared ProgramLog. Separate fixtures
 * cover CopyFolder, data-file lookup through SetProgramFolders, and GetSpecialFolderPath.
 */
#include "foundation/FirstRunSample.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Parent folders are made first so a test can write a deep path in one call. A failing ASSERT_TRUE
// here returns only from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A missing or unreadable file reads as an empty array, so it compares unequal to any non-empty
// expected content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets an environment variable for one test and puts the old value back after it.
class EnvGuard
{
public:
    // m_had is kept apart from m_old because qgetenv gives an empty array both for an unset
    // variable and for one set to empty. The destructor uses it to unset rather than restore an
    // empty value.
    explicit EnvGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    void set(const QString &value) { qputenv(m_name, value.toLocal8Bit()); }
    void unset() { qunsetenv(m_name); }

private:
    // Only the pointer is stored, so the name must outlive the guard; the string literals used by
    // the fixtures do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Makes a file impossible to replace, also for root (who ignores permissions):
// the immutable attribute. Returns false where the file system has no such thing.
bool setImmutable(const QString &path, bool on)
{
    // Without root, clearing the owner write bit is enough, since ordinary users are stopped by
    // permissions; turning it off restores read and write.
    if (geteuid() != 0) {
        return QFile::setPermissions(path, on ? QFileDevice::ReadOwner
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // Read-modify-write keeps the file's other attribute flags and toggles only FS_IMMUTABLE_FL.
    // If reading the flags fails, as on a file system without them, the set is skipped and false
    // comes back.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A program folder with the shipped default settings and a small sample project,
// and a home of its own.
class FoldersTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    EnvGuard home{"HOME"};
    EnvGuard config{"XDG_CONFIG_HOME"};
    QString prog;
    QString homeDir;

    void SetUp() override
    {
        // The trailing slash matches what the folder getters return, so expectations are plain
        // concatenations.
        prog = dir.path() + "/prog/";
        homeDir = dir.path() + "/home/";
        QDir().mkpath(homeDir);
        home.set(homeDir);
        // With the config variable at home/.config, user settings are expected in the program's
        // folder below it; userSettings spells that path out.
        config.set(homeDir + ".config");
        // The shipped defaults carry the FirstRun=1 mark under [AFTER INSTALL] with CRLF line
        // ends. The Documents sample and its .files folder are what a first run copies when no
        // language sample exists.
        writeFile(prog + "Settings/Settings.ini", "[AFTER INSTALL]\r\nFirstRun=1\r\n\r\n[OPTIONS]\r\nSaveLogToFile=1\r\n");
        writeFile(prog + "Documents/Sample.qvx", "sample");
        writeFile(prog + "Documents/Sample.qvx.files/picture.png", "png");
        // ProgramLog is shared by every test: it is off here and back on in TearDown, so only
        // tests that enable it write a log.
        ProgramLog().SetEnabled(false);
    }
    void TearDown() override { ProgramLog().SetEnabled(true); }

    QString userSettings() const { return homeDir + ".config/Quorvane/Settings/"; }
    QString userDocuments() const { return homeDir + "Documents/Quorvane Documents/"; }
};

// Per-user mode keeps the program, data and skin folders under the program folder but moves
// settings and documents to the home. Settings are a byte-for-byte copy of the defaults, and no
// .part file is left behind.
TEST_F(FoldersTest, PerUserModeSeedsSettingsAndMakesFolders)
{
    InitProgramPaths(prog);
    EXPECT_FALSE(PortableMode());
    EXPECT_EQ(ProgramFolder(), prog);
    EXPECT_EQ(DataFolder(), prog + "Data/");
    EXPECT_EQ(SkinFolder(), prog + "Data/Skins/Quorvane/");
    EXPECT_EQ(SettingsFolder(), userSettings());
    EXPECT_EQ(DocumentsFolder(), userDocuments());
    EXPECT_EQ(SettingsFileName(), userSettings() + "Settings.ini");
    EXPECT_EQ(readFile(SettingsFileName()), readFile(prog + "Settings/Settings.ini"));
    EXPECT_TRUE(QFileInfo(DocumentsFolder()).isDir());
    EXPECT_TRUE(ProgramPathsError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(userSettings() + "Settings.ini.part"));
}

// A folder passed without a trailing slash still comes back with one, and so do all five getters.
TEST_F(FoldersTest, ProgramFolderWithoutSlashStillEndsWithOne)
{
    InitProgramPaths(dir.path() + "/prog");
    EXPECT_EQ(ProgramFolder(), prog);
    for (const QString &f : {ProgramFolder(), DataFolder(), SkinFolder(), SettingsFolder(), DocumentsFolder()})
        EXPECT_TRUE(f.endsWith('/')) << f.toStdString();
}

// An existing user file wins over the defaults, so ReadSaveLogToFile sees the user's 0.
TEST_F(FoldersTest, ExistingSettingsAreNotReplaced)
{
    writeFile(userSettings() + "Settings.ini", "[OPTIONS]\r\nSaveLogToFile=0\r\n");
    InitProgramPaths(prog);
    EXPECT_EQ(readFile(SettingsFileName()), QByteArray("[OPTIONS]\r\nSaveLogToFile=0\r\n"));
    EXPECT_FALSE(ReadSaveLogToFile());
}

TEST_F(FoldersTest, MissingDefaultSettingsReportsTheSystemErrorAndGoesOn)
{
    QFile::remove(prog + "Settings/Settings.ini");
    InitProgramPaths(prog);
    // The message embeds the numeric errno of the failed copy, here ENOENT for the removed default
    // file. Folder setup still completes, so documents are in the home.
    EXPECT_EQ(ProgramPathsError(), QString("INI-file copying error: %1").arg(ENOENT));
    EXPECT_FALSE(QFileInfo::exists(SettingsFileName()));
    EXPECT_EQ(DocumentsFolder(), userDocuments());
    // Every setting takes its built-in default.
    EXPECT_TRUE(ReadSaveLogToFile());
}

struct PortableCase {
    const char *name;
    const char *fileText; // nullptr: no Portable.ini
    bool portable;
};

class PortableFileTest : public FoldersTest, public ::testing::WithParamInterface<PortableCase> {};

TEST_P(PortableFileTest, ReadsTheMarkerAsAnInteger)
{
    if (GetParam().fileText)
        writeFile(prog + "Portable.ini", GetParam().fileText);
    InitProgramPaths(prog);
    EXPECT_EQ(PortableMode(), GetParam().portable);
    EXPECT_EQ(SettingsFolder() == prog + "Settings/", GetParam().portable);
}

// The marker is read as a number under [PORTABLE]: nonzero means portable. "Portable = 2" with
// spaces and the "$1" form count, "True" does not. Section and key match case-insensitively; the
// key in another section, or an empty file, leaves per-user mode.
INSTANTIATE_TEST_SUITE_P(Cases, PortableFileTest,
    ::testing::Values(PortableCase{"missing", nullptr, false},
                      PortableCase{"one", "[PORTABLE]\r\nPortable=1\r\n", true},
                      PortableCase{"zero", "[PORTABLE]\r\nPortable=0\r\n", false},
                      PortableCase{"two", "[PORTABLE]\nPortable = 2\n", true},
                      PortableCase{"hex", "[PORTABLE]\nPortable=$1\n", true},
                      PortableCase{"word", "[PORTABLE]\nPortable=True\n", false},
                      PortableCase{"case", "[portable]\nPORTABLE=1\n", true},
                      PortableCase{"otherSection", "[OPTIONS]\nPortable=1\n", false},
                      PortableCase{"empty", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Portable mode creates nothing in the home, not even after CheckFirstRun. The FirstRun mark is
// cleared in the program's own Settings.ini.
TEST_F(FoldersTest, PortableModeStaysBesideTheProgram)
{
    writeFile(prog + "Portable.ini", "[PORTABLE]\r\nPortable=1\r\n");
    InitProgramPaths(prog);
    EXPECT_EQ(SettingsFolder(), prog + "Settings/");
    EXPECT_EQ(DocumentsFolder(), prog + "Documents/");
    EXPECT_FALSE(QFileInfo::exists(homeDir + ".config/Quorvane"));
    EXPECT_FALSE(QFileInfo::exists(homeDir + "Documents"));

    CheckFirstRun();
    EXPECT_TRUE(FirstRun());
    EXPECT_NE(readFile(prog + "Settings/Settings.ini").indexOf("FirstRun=0"), -1);
    EXPECT_FALSE(QFileInfo::exists(homeDir + "Documents"));
}

// Where the folders go when the environment gives no usable home.
struct EnvCase {
    const char *name;
    // "@" stands for the test's own path, so the case table can stay static.
    const char *home;   // nullptr: unset; "@" the test's home
    const char *config; // nullptr: unset; "@" the test's home + ".config"
    const char *settingsBelow; // "home", "prog"
    const char *documentsBelow;
};

class EnvironmentTest : public FoldersTest, public ::testing::WithParamInterface<EnvCase> {};

// An unusable config variable (unset, empty or the relative "cfg") still gives home/.config. No
// usable home (unset, empty or "/") puts both folders beside the program. The last two checks
// confirm nothing was built on the root.
TEST_P(EnvironmentTest, NeverBuildsOnTheFileSystemRoot)
{
    const EnvCase &c = GetParam();
    // pick applies one case to a guard; the guard's destructor brings the real environment back
    // afterwards.
    auto pick = [&](const char *v, const QString &own, EnvGuard &g) {
        if (!v)
            g.unset();
        else
            g.set(QString(v) == "@" ? own : QString(v));
    };
    pick(c.home, homeDir, home);
    pick(c.config, homeDir + ".config", config);
    InitProgramPaths(prog);
    const QString s = QString(c.settingsBelow) == "home" ? userSettings() : prog + "Settings/";
    const QString d = QString(c.documentsBelow) == "home" ? userDocuments() : prog + "Documents/";
    EXPECT_EQ(SettingsFolder(), s);
    EXPECT_EQ(DocumentsFolder(), d);
    EXPECT_FALSE(QFileInfo::exists("/Quorvane"));
    EXPECT_FALSE(QFileInfo::exists("/Quorvane Documents"));
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentTest,
    ::testing::Values(EnvCase{"both", "@", "@", "home", "home"},
                      EnvCase{"noConfigVar", "@", nullptr, "home", "home"},
                      EnvCase{"emptyConfigVar", "@", "", "home", "home"},
                      EnvCase{"relativeConfigVar", "@", "cfg", "home", "home"},
                      EnvCase{"noHome", nullptr, nullptr, "prog", "prog"},
                      EnvCase{"emptyHome", "", "", "prog", "prog"},
                      EnvCase{"rootHome", "/", nullptr, "prog", "prog"}),
    [](const auto &info) { return std::string(info.param.name); });

// The first run copies the sample without overwriting the user's edited Sample.qvx, yet fills in
// the missing picture, then writes FirstRun=0. On the second start the deleted picture stays
// deleted, so nothing was copied.
TEST_F(FoldersTest, FirstRunCopiesTheSampleOnceAndKeepsUserFiles)
{
    InitProgramPaths(prog);
    writeFile(userDocuments() + "Sample.qvx", "edited by the user");
    CheckFirstRun();
    EXPECT_TRUE(FirstRun());
    EXPECT_EQ(readFile(userDocuments() + "Sample.qvx"), QByteArray("edited by the user"));
    EXPECT_EQ(readFile(userDocuments() + "Sample.qvx.files/picture.png"), QByteArray("png"));
    EXPECT_NE(readFile(SettingsFileName()).indexOf("FirstRun=0"), -1);

    // The next start finds the mark cleared and copies nothing.
    QFile::remove(userDocuments() + "Sample.qvx.files/picture.png");
    InitProgramPaths(prog);
    CheckFirstRun();
    EXPECT_FALSE(FirstRun());
    EXPECT_FALSE(QFileInfo::exists(userDocuments() + "Sample.qvx.files/picture.png"));
}

TEST_F(FoldersTest, NoFirstRunMarkMeansNoCopy)
{
    // These defaults have no [AFTER INSTALL] mark at all.
    writeFile(prog + "Settings/Settings.ini", "[OPTIONS]\r\nSaveLogToFile=1\r\n");
    InitProgramPaths(prog);
    CheckFirstRun();
    EXPECT_FALSE(FirstRun());
    EXPECT_FALSE(QFileInfo::exists(userDocuments() + "Sample.qvx"));
    // Nothing to clear: the file is left as it was.
    EXPECT_EQ(readFile(SettingsFileName()), QByteArray("[OPTIONS]\r\nSaveLogToFile=1\r\n"));
}

// Gives the file back its ordinary state however the test ends, so the
// temporary folder can be removed.
struct WritableAgain {
    QString path;
    ~WritableAgain() { setImmutable(path, false); }
};

// An immutable settings file makes clearing the mark fail. The test expects a marker file in the
// settings folder to stop a second copy, with one "Can not write" log line per failed clear: two
// calls, two lines.
TEST_F(FoldersTest, AnUnclearableMarkDoesNotCopyAtEveryStart)
{
    InitProgramPaths(prog);
    if (!setImmutable(SettingsFileName(), true))
        GTEST_SKIP() << "the file system cannot make the settings file unwritable";
    // Built only after the file was really made unwritable; its destructor undoes that even when
    // an expectation fails.
    const WritableAgain again{SettingsFileName()};
    QTemporaryDir logDir;
    nLog &log = ProgramLog();
    log.SetEnabled(true);
    log.SetLogFolder(logDir.path());

    CheckFirstRun();
    EXPECT_TRUE(FirstRun());
    EXPECT_TRUE(QFileInfo::exists(userDocuments() + "Sample.qvx"));
    EXPECT_TRUE(QFileInfo::exists(SettingsFolder() + SampleCopiedMarkerName()));

    // Removing the copied sample shows that the second call copies nothing because of the marker.
    QFile::remove(userDocuments() + "Sample.qvx");
    CheckFirstRun();
    EXPECT_FALSE(FirstRun());
    EXPECT_FALSE(QFileInfo::exists(userDocuments() + "Sample.qvx"));
    const QByteArray text = readFile(logDir.path() + "/Quorvane.log");
    EXPECT_EQ(text.count("Error: Can not write to ini-file.\r\n"), 2);

    // Once the mark can be cleared, the marker has done its work.
    ASSERT_TRUE(setImmutable(SettingsFileName(), false));
    CheckFirstRun();
    EXPECT_FALSE(FirstRun());
    EXPECT_FALSE(QFileInfo::exists(userDocuments() + "Sample.qvx"));
    EXPECT_FALSE(QFileInfo::exists(SettingsFolder() + SampleCopiedMarkerName()));
    EXPECT_NE(readFile(SettingsFileName()).indexOf("FirstRun=0"), -1);
    // The shared log must not keep pointing at a temporary folder that is about to be removed.
    log.SetLogFolder(QString());
}

TEST_F(FoldersTest, FailedSampleCopyIsLogged)
{
    // Without Documents there is no sample source left, as this fixture has no Data/Samples, so
    // the copy fails. The first run is still reported.
    QDir(prog + "Documents").removeRecursively();
    InitProgramPaths(prog);
    QTemporaryDir logDir;
    ProgramLog().SetEnabled(true);
    ProgramLog().SetLogFolder(logDir.path());
    CheckFirstRun();
    EXPECT_TRUE(FirstRun());
    EXPECT_NE(readFile(logDir.path() + "/Quorvane.log").indexOf("Error: Can not copy demo project to documents folder.\r\n"), -1);
    ProgramLog().SetLogFolder(QString());
}

// The first start copies the sample of the user's language (Data/Samples/<name>/)
// under the same file name whatever the language; English's, then the
// program's Documents folder, stand in for a language without one.
class FirstRunSampleTest : public FoldersTest
{
protected:
    // Each language's files contain its own name, so the copied bytes show which sample was taken.
    void SetUp() override
    {
        FoldersTest::SetUp();
        for (const char *lang : {"English", "Russian"}) {
            writeFile(prog + "Data/Samples/" + lang + "/Sample.qvx", lang);
            writeFile(prog + "Data/Samples/" + lang + "/Sample.qvx.files/picture.png", lang);
        }
    }
    // What a first start with that [OPTIONS] line (none for nullptr) copies.
    QByteArray firstRun(const char *languageLine)
    {
        // The defaults are rewritten and the home wiped on each call, so every call is a genuine
        // first run.
        QByteArray ini = "[AFTER INSTALL]\r\nFirstRun=1\r\n\r\n[OPTIONS]\r\nSaveLogToFile=1\r\n";
        if (languageLine)
            ini += QByteArray(languageLine) + "\r\n";
        writeFile(prog + "Settings/Settings.ini", ini);
        QDir(homeDir).removeRecursively();
        QDir().mkpath(homeDir);
        InitProgramPaths(prog);
        CheckFirstRun();
        EXPECT_TRUE(FirstRun());
        return readFile(userDocuments() + "Sample.qvx");
    }
};

TEST_F(FirstRunSampleTest, TheSampleOfTheUsersLanguageIsCopied)
{
    const struct {
        const char *line;
        const char *copied;
    } cases[] = {
        {"CurrentLanguage=Russian", "Russian"},
        {"CurrentLanguage=English", "English"},
        {"CurrentLanguage=russian", "Russian"},   // found regardless of case
        {"CurrentLanguage= Russian ", "Russian"}, // values are trimmed
        {"CurrentLanguage=Deutsch", "English"},   // no sample of its own
        {"CurrentLanguage=", "English"},
        {nullptr, "English"},
        {"CurrentLanguage=../../Documents", "English"}, // never outside Samples/
        {"CurrentLanguage=.", "English"},
    };
    // For example, "russian" finds the Russian folder, while "Deutsch" has no folder and falls
    // back to English. "../../Documents" and "." are refused as language names, so English is
    // copied.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(no line)");
        EXPECT_EQ(firstRun(c.line), QByteArray(c.copied));
        // The project's files folder comes with it.
        EXPECT_EQ(readFile(userDocuments() + "Sample.qvx.files/picture.png"), QByteArray(c.copied));
    }
}

// An empty language folder falls back to English. With no Samples folder at all, the program's
// Documents is used, whose Sample.qvx holds "sample", and FirstRunSampleFolder reports that
// folder.
TEST_F(FirstRunSampleTest, WithoutSamplesTheDocumentsFolderIsCopied)
{
    // An empty folder of the language is no sample either.
    QDir(prog + "Data/Samples/Russian").removeRecursively();
    QDir().mkpath(prog + "Data/Samples/Russian");
    EXPECT_EQ(firstRun("CurrentLanguage=Russian"), QByteArray("English"));
    QDir(prog + "Data/Samples").removeRecursively();
    EXPECT_EQ(firstRun("CurrentLanguage=Russian"), QByteArray("sample"));
    EXPECT_EQ(FirstRunSampleFolder(QStringLiteral("Russian")), prog + "Documents/");
}

// The source holds a top-level file, a nested file, a dotfile and an empty folder; the target
// already has a conflicting a.txt.
class CopyFolderTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString src() const { return dir.path() + "/src/"; }
    QString dst() const { return dir.path() + "/dst/"; }
    void SetUp() override
    {
        writeFile(src() + "a.txt", "new a");
        writeFile(src() + "deep/er/b.txt", "new b");
        writeFile(src() + ".hidden", "h");
        QDir().mkpath(src() + "empty");
        writeFile(dst() + "a.txt", "old a");
    }
};

TEST_F(CopyFolderTest, KeepsExistingFilesUnlessOverwriting)
{
    // Without overwrite, "old a" stays while everything else arrives, hidden files and empty
    // folders included. With overwrite, the source version replaces it.
    ASSERT_TRUE(CopyFolder(src(), dst(), false));
    EXPECT_EQ(readFile(dst() + "a.txt"), QByteArray("old a"));
    EXPECT_EQ(readFile(dst() + "deep/er/b.txt"), QByteArray("new b"));
    EXPECT_EQ(readFile(dst() + ".hidden"), QByteArray("h"));
    EXPECT_TRUE(QFileInfo(dst() + "empty").isDir());

    ASSERT_TRUE(CopyFolder(src(), dst(), true));
    EXPECT_EQ(readFile(dst() + "a.txt"), QByteArray("new a"));
}

TEST_F(CopyFolderTest, MakesAMissingTargetWithItsParents)
{
    // Paths without trailing slashes are accepted, and all three missing levels of the target are
    // made.
    ASSERT_TRUE(CopyFolder(dir.path() + "/src", dir.path() + "/x/y/z", false));
    EXPECT_EQ(readFile(dir.path() + "/x/y/z/deep/er/b.txt"), QByteArray("new b"));
}

TEST_F(CopyFolderTest, RefusesAMissingSourceAndATargetInsideTheSource)
{
    EXPECT_FALSE(CopyFolder(dir.path() + "/none", dst(), false));
    // A target inside the source is refused before anything is created, so the copy cannot recurse
    // into its own output.
    EXPECT_FALSE(CopyFolder(src(), src() + "deep/copy", false));
    EXPECT_FALSE(QFileInfo::exists(src() + "deep/copy"));
}

TEST_F(CopyFolderTest, DoesNotFollowLinkedFolders)
{
    // A link back to src inside src would loop if followed; the link is expected to be left out
    // entirely.
    ASSERT_TRUE(QFile::link(src(), src() + "deep/loop"));
    ASSERT_TRUE(CopyFolder(src(), dst(), false));
    EXPECT_FALSE(QFileInfo::exists(dst() + "deep/loop"));
}

class DataFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Captured at construction, before SetUp replaces the global folders; TearDown restores them
    // for later tests.
    ProgramFolderValues saved = ProgramFolders();
    void SetUp() override
    {
        ProgramFolderValues v;
        v.programFolder = dir.path() + "/";
        v.dataFolder = v.programFolder + "Data/";
        SetProgramFolders(v);
        writeFile(v.dataFolder + "Langs/English/Internal.ini", "x");
    }
    void TearDown() override { SetProgramFolders(saved); }
};

struct DataCase {
    const char *name;
    const char *asked;
    const char *found; // below the data folder; nullptr: no data file
};

class DataFileLookup : public DataFileTest, public ::testing::WithParamInterface<DataCase> {};

// Each component is matched case-insensitively and backslashes count as separators; the on-disk
// spelling comes back. A missing file is returned as given under the data folder, and a path
// climbing out of it gives an empty result.
TEST_P(DataFileLookup, IgnoresCaseOfEveryComponent)
{
    const QString got = FindDataFile(GetParam().asked);
    if (!GetParam().found)
        EXPECT_TRUE(got.isEmpty()) << got.toStdString();
    else
        EXPECT_EQ(got.toStdString(), (DataFolder() + GetParam().found).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFileLookup,
    ::testing::Values(DataCase{"exact", "Langs/English/Internal.ini", "Langs/English/Internal.ini"},
                      DataCase{"lower", "langs/english/internal.ini", "Langs/English/Internal.ini"},
                      DataCase{"backslashes", "LANGS\\English\\INTERNAL.INI", "Langs/English/Internal.ini"},
                      DataCase{"folder", "langs/ENGLISH", "Langs/English"},
                      DataCase{"missingKeptAsGiven", "langs/Russian/Internal.ini", "langs/Russian/Internal.ini"},
                      DataCase{"climbsOut", "Langs/../../secret", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// Only the trailing slash is checked, since the actual folders depend on the machine.
TEST(SpecialFolder, EndsWithASlash)
{
    EXPECT_TRUE(GetSpecialFolderPath(QStandardPaths::DocumentsLocation).endsWith('/'));
    EXPECT_TRUE(GetSpecialFolderPath(QStandardPaths::HomeLocation).endsWith('/'));
}

} // namespace
