/*
 * Tests MovedFileSearch, which looks for a file by its exact name under a list of search roots.
 * The fixture builds fake volumes c, d and e under a temporary folder and passes them in as the
 * roots. The cases fix the search order: first below the given folder, then the same relative
 * folder on the other roots. They also show that names compare with case and links are not
 * followed. FindFile drives a progress window, calling Begin and End once each, and a cancel makes
 * the result empty. A later search on the same object starts uncancelled.
 */
#include "scene/MovedFileSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A tree of fake volumes: <tmp>/c/, <tmp>/d/, <tmp>/e/.
class MovedFileSearchTest : public ::testing::Test {
protected:
    // Ends in a slash, as the paths from SearchRoots do.
    QString vol(const QString &name) const { return tmp.path() + "/" + name + "/"; }
    void touch(const QString &path)
    {
        // The parent folders are made first, because QFile does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList roots() const { return {vol("c"), vol("d"), vol("e")}; }
    QTemporaryDir tmp;
};

// A progress window that records its calls. closeAtOnce cancels from inside Begin, before any
// result is found.
class FakeProgress : public ISearchProgress {
public:
    void Begin(MovedFileSearch &s) override
    {
        search = &s;
        ++begun;
        if (closeAtOnce)
            s.Cancel(); // the window's close button counts as cancel
    }
    void ShowPath(const QString &f) override { paths << f; }
    void End() override { ++ended; }
    MovedFileSearch *search = nullptr;
    bool closeAtOnce = false;
    int begun = 0, ended = 0;
    QStringList paths;
};

} // namespace

TEST_F(MovedFileSearchTest, FindsAFileMovedIntoASubFolderFirst)
{
    touch(vol("c") + "Work/Deep/er/report.txt");
    touch(vol("d") + "Work/report.txt");
    MovedFileSearch s(roots());
    EXPECT_EQ(s.SearchSync(vol("c"), "report.txt"), vol("c") + "Work/Deep/er/report.txt");
}

TEST_F(MovedFileSearchTest, ThenTheSameFolderPathOnOtherVolumes)
{
    QDir().mkpath(vol("c") + "Work");
    // d holds the file but not under Work, so only e's Work/report.txt matches.
    touch(vol("d") + "Elsewhere/report.txt"); // not under the same path: not searched
    touch(vol("e") + "Work/report.txt");
    MovedFileSearch s(roots());
    EXPECT_EQ(s.SearchSync(vol("c") + "Work/", "report.txt"), vol("e") + "Work/report.txt");
}

TEST_F(MovedFileSearchTest, NamesCompareWithCase)
{
    touch(vol("c") + "a/Report.TXT");
    MovedFileSearch s(roots());
    EXPECT_EQ(s.SearchSync(vol("c"), "report.txt"), "");
}

TEST_F(MovedFileSearchTest, LinksAreNotFollowed)
{
    touch(vol("d") + "hidden/target.txt");
    QDir().mkpath(vol("c"));
    ASSERT_TRUE(QFile::link(vol("d") + "hidden", vol("c") + "link"));
    // The link points back at c. If the search followed it, the walk would never end.
    ASSERT_TRUE(QFile::link(vol("c"), vol("c") + "loop")); // a loop would never end
    MovedFileSearch s({vol("c")});
    EXPECT_EQ(s.SearchSync(vol("c"), "target.txt"), "");
}

TEST_F(MovedFileSearchTest, WorkerThreadWithProgressWindow)
{
    for (int i = 0; i < 30; ++i)
        QDir().mkpath(vol("c") + QString("f%1/g").arg(i));
    touch(vol("c") + "f17/g/x.doc");
    MovedFileSearch s(roots());
    FakeProgress window;
    EXPECT_EQ(s.FindFile(vol("c"), "x.doc", &window), vol("c") + "f17/g/x.doc");
    EXPECT_EQ(window.begun, 1);
    EXPECT_EQ(window.ended, 1);
}

TEST_F(MovedFileSearchTest, CancelOrCloseEndsWithAnEmptyPath)
{
    touch(vol("c") + "a/x.doc");
    MovedFileSearch s(roots());
    FakeProgress window;
    window.closeAtOnce = true;
    EXPECT_EQ(s.FindFile(vol("c"), "x.doc", &window), "");
    EXPECT_TRUE(s.Cancelled());
    EXPECT_EQ(window.ended, 1);
    // A new search starts uncancelled.
    FakeProgress again;
    EXPECT_EQ(s.FindFile(vol("c"), "x.doc", &again), vol("c") + "a/x.doc");
}

TEST(MovedFileSearchVolumes, PseudoAndNetworkFileSystemsAreSkipped)
{
    // The file-system type names compare regardless of case, since "CIFS" is skipped like "cifs".
    for (const char *t : {"proc", "sysfs", "tmpfs", "nfs4", "cifs", "fuse.sshfs", "CIFS"})
        EXPECT_TRUE(MovedFileSearch::SkippedFileSystem(t)) << t;
    for (const char *t : {"ext4", "btrfs", "xfs", "vfat", "exfat", "ntfs3"})
        EXPECT_FALSE(MovedFileSearch::SkippedFileSystem(t)) << t;
    // SearchRoots reads the real machine's mounts, so only the shape of each root is checked.
    for (const QString &r : MovedFileSearch::SearchRoots()) {
        EXPECT_TRUE(r.endsWith('/'));
        EXPECT_FALSE(r.startsWith("/proc"));
    }
}
