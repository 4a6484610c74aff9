/*
 * Checks the helpers for the folder kept beside a project file: naming it from the project path,
 * creating it, and a clean-up that sends empty folders to the trash. The clean-up keeps folders
 * that hold a file, a hidden entry, a symlink, or a folder the isLinked hook reports. It returns
 * the paths it trashed. The fixture's hooks log each trashed path relative to the files folder and
 * delete it, so the tests can check what is left on disk.
 */
#include "scene/FilesFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FilesFolderTest : public ::testing::Test {
protected:
    // The trash hook logs paths relative to the files folder, so trashing the folder itself logs
    // ".". The link hook matches whole strings only.
    void SetUp() override
    {
        project = dir.filePath("Work.qvx");
        files = dir.filePath("Work.files");
        hooks.trash = [this](const QString &f) {
            trashed << QDir(files).relativeFilePath(f);
            return QDir(f).removeRecursively();
        };
        hooks.isLinked = [this](const QString &f) { return linked.contains(f); };
    }
    void mkdir(const QString &rel) { ASSERT_TRUE(QDir().mkpath(files + "/" + rel)); }
    void touch(const QString &rel)
    {
        QFile f(files + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool exists(const QString &rel) const { return QFileInfo::exists(files + "/" + rel); }

    QTemporaryDir dir;
    QString project, files;
    QStringList trashed, linked;
    FilesFolder::CleanHooks hooks;
};

} // namespace

TEST_F(FilesFolderTest, FolderNameAndCreation)
{
    // Only the last suffix is replaced by .files, and a trailing slash is added; an empty project
    // path gives an empty name.
    EXPECT_EQ(FilesFolder::ForProjectFile("/a/b/My.project.qvx"), "/a/b/My.project.files/");
    EXPECT_EQ(FilesFolder::ForProjectFile("/a/b/NoExt"), "/a/b/NoExt.files/");
    EXPECT_EQ(FilesFolder::ForProjectFile(""), "");
    EXPECT_FALSE(FilesFolder::Force(""));
    EXPECT_TRUE(FilesFolder::Force(project));
    EXPECT_TRUE(QFileInfo(files).isDir());
    // Force succeeds again when the folder already exists.
    EXPECT_TRUE(FilesFolder::Force(project)); // already there
}

TEST_F(FilesFolderTest, AnEmptyTreeGoesToTheTrashWhole)
{
    mkdir("a/b/c");
    mkdir("d");
    // When nothing under the folder is kept, the whole folder is trashed as one piece, and its
    // absolute path is the only entry returned.
    EXPECT_EQ(FilesFolder::Clean(project, hooks), QStringList{QDir(files).absolutePath()});
    EXPECT_EQ(trashed, QStringList{"."});
    EXPECT_FALSE(QFileInfo::exists(files));
}

TEST_F(FilesFolderTest, AFileKeepsItsFoldersAndEmptySiblingsGo)
{
    mkdir("Work/Docs");
    mkdir("Work/Empty/Deeper");
    mkdir("Other");
    touch("Work/Docs/a.txt");
    FilesFolder::Clean(project, hooks);
    EXPECT_TRUE(exists("Work/Docs/a.txt"));
    // Work/Empty goes as a whole, Deeper with it, while Work stays because Docs holds a file.
    EXPECT_FALSE(exists("Work/Empty"));
    EXPECT_FALSE(exists("Other"));
    // Sorted because the trashing order is not what this test checks.
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{"Other", "Work/Empty"}));
}

TEST_F(FilesFolderTest, ALinkedFolderStaysWithTheFoldersAboveIt)
{
    mkdir("Top/Linked");
    mkdir("Top/Linked/Inside");
    linked << files + "/Top/Linked";
    FilesFolder::Clean(project, hooks);
    EXPECT_TRUE(exists("Top/Linked/Inside")); // a linked folder is not looked into
    // Top stays because it holds a linked folder, so nothing at all is trashed.
    EXPECT_TRUE(trashed.isEmpty());
}

TEST_F(FilesFolderTest, LinkedPathsCompareExactly)
{
    mkdir("Top/Linked");
    linked << files + "/top/linked"; // other case: not the same folder
    FilesFolder::Clean(project, hooks);
    // With no match, every folder counts as empty, and the whole files folder goes.
    EXPECT_FALSE(QFileInfo::exists(files));
}

TEST_F(FilesFolderTest, HiddenFoldersAndSymlinksCountAsContent)
{
    mkdir("A/.hidden");
    mkdir("B");
    ASSERT_TRUE(QFile::link(dir.path(), files + "/B/link"));
    mkdir("C");
    FilesFolder::Clean(project, hooks);
    // A hidden folder keeps A and the symlink keeps B; only C, which holds nothing, goes.
    EXPECT_TRUE(exists("A/.hidden"));
    EXPECT_TRUE(QFileInfo(files + "/B/link").isSymLink());
    EXPECT_FALSE(exists("C"));
    EXPECT_TRUE(QFileInfo::exists(dir.path())); // the link's target is untouched
}

TEST_F(FilesFolderTest, NothingWithoutAProjectFileOrFolder)
{
    EXPECT_TRUE(FilesFolder::Clean("", hooks).isEmpty());
    EXPECT_TRUE(FilesFolder::Clean(project, hooks).isEmpty()); // no folder yet
}

TEST_F(FilesFolderTest, AFolderTheTrashRefusesStays)
{
    mkdir("x");
    hooks.trash = [](const QString &) { return false; };
    // A folder whose trash call fails is not listed in the result and stays on disk.
    EXPECT_TRUE(FilesFolder::Clean(project, hooks).isEmpty());
    EXPECT_TRUE(exists("x"));
}

TEST_F(FilesFolderTest, TheDesktopTrashIsUsedByDefault)
{
    // Inside the throw-away home, so the trash is on the same file system.
    QTemporaryDir home(QDir::homePath() + "/qv-trash-XXXXXX");
    const QString p = home.filePath("P.qvx");
    ASSERT_TRUE(QDir().mkpath(home.filePath("P.files/empty")));
    // Empty hooks make Clean use the desktop trash. The files folder, holding only an empty
    // folder, goes as one entry.
    const QStringList gone = FilesFolder::Clean(p, {});
    EXPECT_EQ(gone.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.filePath("P.files")));
}

// The shutdown clean-up keeps the folders the project's folder links name.
#include "scene/Links.h"
#include "scene/ObjectFactory.h"
#include "scene_fixture.h"

class FilesFolderSceneTest : public scene_test::SceneFixture {};

// A directory link made through the object factory holds a path relative to the project's files
// folder. LinkedFolders reports it as a full path, and CleanForScene keeps that folder while
// trashing the other empty one.
TEST_F(FilesFolderSceneTest, FolderLinksOfTheSceneKeepTheirFolders)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("P.qvx");
    const QString files = FilesFolder::ForProjectFile(project);
    fakes.project.filesFolder = files;
    ASSERT_TRUE(QDir().mkpath(files + "Kept"));
    ASSERT_TRUE(QDir().mkpath(files + "Gone"));
    auto *d = dynamic_cast<TDirectory *>(
        ObjectFactory::Instance().CreateForElement(*scene, "TDirectory", root(), -1, 1, 1));
    ASSERT_TRUE(d);
    d->SetPath("Kept");
    EXPECT_EQ(FilesFolder::LinkedFolders(*scene), QStringList{files + "Kept"});
    FilesFolder::CleanForScene(*scene, project);
    EXPECT_TRUE(QFileInfo::exists(files + "Kept"));
    EXPECT_FALSE(QFileInfo::exists(files + "Gone"));
}
