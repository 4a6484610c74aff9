/*
 * Tests the desktop IFileOperations implementation against real files in a temporary folder. Each
 * test gets a fresh QTemporaryDir and an ops object from createDesktopFileOperations. The write
 * helper creates a file and any parent folders it needs, and read gives the file back, or an empty
 * array when the file cannot be opened. CrossDeviceMove adds a second folder under /dev/shm and is
 * skipped when that folder is on the same device, so its moves always cross file systems. The
 * opening test puts a fake xdg-open first on PATH, and FileKinds runs each file kind through both
 * isExecutable and IsProgramFile.
 */
#include "platform/FileOperations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStorageInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include <sys/stat.h>

namespace {

class FileOperations : public ::testing::Test {
protected:
    QTemporaryDir temp;
    // The implementation under test, created anew with each fixture.
    std::unique_ptr<IFileOperations> ops = createDesktopFileOperations();

    QString write(const QString &name, const QByteArray &data)
    {
        // A name may contain folders, so mkpath creates them first. Errors from open and write are
        // not checked here; the later reads reveal them.
        const QString p = temp.path() + "/" + name;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return p;
    }
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FileOperations, CopyAndMoveNeverOverwrite)
{
    const QString a = write("a.txt", "a");
    const QString b = write("b.txt", "b");
    // b already exists, so both calls must refuse and leave both contents unchanged.
    EXPECT_FALSE(ops->copy(a, b));
    EXPECT_FALSE(ops->move(a, b));
    EXPECT_EQ(read(a), "a");
    EXPECT_EQ(read(b), "b");
}

TEST_F(FileOperations, CopiesAndMovesFilesAndFolders)
{
    const QString a = write("src/sub/a.txt", "a");
    ASSERT_TRUE(ops->makePath(temp.path() + "/dst/deep"));
    // Copying a folder copies its whole tree, here down to src/sub/a.txt.
    EXPECT_TRUE(ops->copy(temp.path() + "/src", temp.path() + "/dst/deep/src"));
    EXPECT_EQ(read(temp.path() + "/dst/deep/src/sub/a.txt"), "a");
    EXPECT_TRUE(ops->move(a, temp.path() + "/moved.txt"));
    EXPECT_FALSE(ops->fileExists(a));
    EXPECT_TRUE(ops->fileExists(temp.path() + "/moved.txt"));
    EXPECT_TRUE(ops->rename(temp.path() + "/moved.txt", temp.path() + "/renamed.txt"));
    EXPECT_TRUE(ops->dirExists(temp.path() + "/dst"));
    // fileExists is false for a folder while dirExists is true, so the two checks tell files from
    // folders.
    EXPECT_FALSE(ops->fileExists(temp.path() + "/dst"));
}

// A move between two file systems copies and then removes. A copy that fails
// halfway (a named pipe cannot be copied) removes nothing and leaves no half
// copy behind; the target stays where it was, whole.
class CrossDeviceMove : public FileOperations {
protected:
    // On Linux /dev/shm is normally a tmpfs mount, separate from the file system that holds the
    // temporary folder.
    QTemporaryDir other{QStringLiteral("/dev/shm/qv-move-XXXXXX")};

    void SetUp() override
    {
        // The device reported by QStorageInfo decides whether the two folders share a file system.
        // If they do, a move would be a plain rename, so the test is skipped.
        if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(temp.path()).device())
            GTEST_SKIP() << "no second file system to move across";
    }
    QString writeOther(const QString &name, const QByteArray &data)
    {
        const QString p = other.path() + "/" + name;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return p;
    }
};

TEST_F(CrossDeviceMove, AFileIsCopiedThenRemoved)
{
    const QString a = writeOther("a.txt", "across");
    EXPECT_TRUE(ops->move(a, temp.path() + "/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(read(temp.path() + "/a.txt"), "across");
}

TEST_F(CrossDeviceMove, ACopyThatFailsRemovesNothing)
{
    const QString folder = other.path() + "/album";
    writeOther("album/one.txt", "one");
    // A named pipe cannot be copied, so its presence makes the copy of the folder fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
    const QString target = temp.path() + "/album";
    EXPECT_FALSE(ops->move(folder, target));
    EXPECT_EQ(read(folder + "/one.txt"), "one");
    EXPECT_TRUE(QFileInfo::exists(folder + "/pipe"));
    EXPECT_FALSE(QFileInfo::exists(target)) << "no half copy is left";
}

TEST_F(FileOperations, MissingSourcesFail)
{
    EXPECT_FALSE(ops->copy(temp.path() + "/none", temp.path() + "/x"));
    EXPECT_FALSE(ops->move(temp.path() + "/none", temp.path() + "/x"));
    EXPECT_FALSE(ops->moveToTrash(temp.path() + "/none"));
    // open on a missing file gives Failed at once, not NoApplication.
    EXPECT_EQ(ops->open(temp.path() + "/none"), IFileOperations::OpenResult::Failed);
}

// The desktop's opener starts and only then finds that no application takes
// the file, or that the one it ran failed: that later word reaches the caller.
TEST_F(FileOperations, AnOpenerThatCannotOpenTheFileSaysSoLater)
{
    using R = IFileOperations::OpenResult;
    const QString doc = write("a.xyz", "x");
    const QString bin = temp.path() + "/bin";
    // The old PATH is kept and restored at the end. bin goes first so the fake xdg-open is found
    // before any installed one.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":").toLocal8Bit() + path);
    const struct {
        int exit;
        std::optional<R> said;
    } cases[] = {{3, R::NoApplication}, {4, R::Failed}, {0, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exit);
        const QString ran = temp.path() + QStringLiteral("/ran%1").arg(c.exit);
        QFile::remove(bin + "/xdg-open");
        // The script writes its first argument to a .part file and then renames it. The mark file
        // therefore appears complete in one step and is never read half written. The script then
        // exits with the case's code.
        write("bin/xdg-open", QStringLiteral("#!/bin/sh\necho \"$1\" > '%1.part'\nmv '%1.part' '%1'\nexit %2\n").arg(ran).arg(c.exit).toUtf8());
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        std::optional<R> said;
        // openWatched returns Opened as soon as the opener starts. The final word comes later
        // through the callback, delivered while events are processed.
        EXPECT_EQ(ops->openWatched(doc, [&](R r) { said = r; }), R::Opened);
        QDeadlineTimer deadline(10000);
        // Waits until the callback has fired, or 10 s have passed, or, for exit code 0, the mark
        // file exists.
        while (!said && !deadline.hasExpired() && !(c.exit == 0 && QFileInfo::exists(ran)))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 10; ++i) // the opener's end, after it wrote its mark
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(read(ran).trimmed(), doc.toUtf8()) << "the opener was given the file";
        EXPECT_EQ(said, c.said);
    }
    qputenv("PATH", path);
}

// What opening would run: every kind of program, by its mark, its name or its
// content, and the documents that open in their application as before.
struct FileKind {
    const char *name;
    const char *content;
    bool executableBit;
    bool program;
};

class FileKinds : public FileOperations, public ::testing::WithParamInterface<FileKind> {};

TEST_P(FileKinds, OpeningRunsAProgramOnlyForPrograms)
{
    const FileKind &k = GetParam();
    const QString p = write(QString::fromUtf8(k.name), QByteArray(k.content));
    if (k.executableBit)
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The ops method and the free function IsProgramFile must agree for every kind.
    EXPECT_EQ(ops->isExecutable(p), k.program) << k.name;
    EXPECT_EQ(IsProgramFile(p), k.program) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKinds, ::testing::Values(
    // documents
    FileKind{"notes.txt", "hello", false, false},
    FileKind{"README", "plain words", false, false},
    FileKind{"report.pdf", "%PDF-1.4\n", false, false},
    FileKind{"photo.png", "\x89PNG\r\n\x1a\n", false, false},
    FileKind{"table.ods", "PK\x03\x04", false, false},
    FileKind{"page.html", "<html></html>", false, false},
    // the executable bit, whatever the name
    FileKind{"tool", "\x7f" "ELF", true, true},
    FileKind{"letter.txt", "dear", true, true},
    // launchers and scripts by name
    FileKind{"app.desktop", "[Desktop Entry]\nExec=x\n", false, true},
    FileKind{"run.sh", "echo", false, true},
    FileKind{"macro.py", "print(1)", false, true},
    FileKind{"SETUP.EXE", "x", false, true},
    FileKind{"start.bat", "x", false, true},
    FileKind{"tool.AppImage", "x", false, true},
    FileKind{"lib.jar", "x", false, true},
    // by content, without mark or telling name
    FileKind{"script", "#!/usr/bin/python3\nprint(1)\n", false, true},
    FileKind{"binary", "\x7f" "ELF\x02\x01\x01", false, true},
    FileKind{"installer.dat", "MZ\x90\x00", false, true}));

TEST_F(FileOperations, FoldersAreNeverPrograms)
{
    // A folder is never a program, and a missing path is not one either, even when its name ends
    // in .sh.
    EXPECT_FALSE(ops->isExecutable(temp.path()));
    EXPECT_FALSE(ops->isExecutable(temp.path() + "/missing.sh"));
}

// A folder marked read-only takes nothing new, even for an administrator,
// who could write into it all the same.
TEST_F(FileOperations, AReadOnlyFolderIsNotWritable)
{
    const QString open = temp.path() + "/open";
    const QString locked = temp.path() + "/locked";
    ASSERT_TRUE(ops->makePath(open));
    ASSERT_TRUE(ops->makePath(locked));
    // The locked folder has no write bit for anyone. Its permissions are restored at the end so
    // QTemporaryDir can remove it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_TRUE(ops->isWritableFolder(open));
    EXPECT_FALSE(ops->isWritableFolder(locked));
    EXPECT_FALSE(ops->isWritableFolder(temp.path() + "/missing"));
    // A plain file does not count as a writable folder.
    EXPECT_FALSE(ops->isWritableFolder(write("file.txt", "x")));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileOperations, ShowingAMissingItemShowsNothing)
{
    // The call returns false for a path that does not exist.
    EXPECT_FALSE(ops->showInFileManager(temp.path() + "/none.txt"));
}

} // namespace
