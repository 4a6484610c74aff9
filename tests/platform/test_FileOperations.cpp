#include "platform/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileOperations : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::unique_ptr<IFileOperations> ops = createDesktopFileOperations();

    QString write(const QString &name, const QByteArray &data)
    {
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
    EXPECT_FALSE(ops->copy(a, b));
    EXPECT_FALSE(ops->move(a, b));
    EXPECT_EQ(read(a), "a");
    EXPECT_EQ(read(b), "b");
}

TEST_F(FileOperations, CopiesAndMovesFilesAndFolders)
{
    const QString a = write("src/sub/a.txt", "a");
    ASSERT_TRUE(ops->makePath(temp.path() + "/dst/deep"));
    EXPECT_TRUE(ops->copy(temp.path() + "/src", temp.path() + "/dst/deep/src"));
    EXPECT_EQ(read(temp.path() + "/dst/deep/src/sub/a.txt"), "a");
    EXPECT_TRUE(ops->move(a, temp.path() + "/moved.txt"));
    EXPECT_FALSE(ops->fileExists(a));
    EXPECT_TRUE(ops->fileExists(temp.path() + "/moved.txt"));
    EXPECT_TRUE(ops->rename(temp.path() + "/moved.txt", temp.path() + "/renamed.txt"));
    EXPECT_TRUE(ops->dirExists(temp.path() + "/dst"));
    EXPECT_FALSE(ops->fileExists(temp.path() + "/dst"));
}

TEST_F(FileOperations, MissingSourcesFail)
{
    EXPECT_FALSE(ops->copy(temp.path() + "/none", temp.path() + "/x"));
    EXPECT_FALSE(ops->move(temp.path() + "/none", temp.path() + "/x"));
    EXPECT_FALSE(ops->moveToTrash(temp.path() + "/none"));
    EXPECT_EQ(ops->open(temp.path() + "/none"), IFileOperations::OpenResult::Failed);
}

TEST_F(FileOperations, ProgramsAreRecognised)
{
    const QString script = write("run.sh", "#!/bin/sh\n");
    const QString marked = write("tool", "\x7f" "ELF");
    QFile::setPermissions(marked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString text = write("notes.txt", "hello");
    EXPECT_TRUE(ops->isExecutable(script));
    EXPECT_TRUE(ops->isExecutable(marked));
    EXPECT_FALSE(ops->isExecutable(text));
    EXPECT_FALSE(ops->isExecutable(temp.path()));
}

} // namespace
