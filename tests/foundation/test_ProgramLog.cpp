/*
 * Tests nLog, which writes CRLF lines to a log file in its folder. StartSession appends a dated
 * header, first moving a log above kRotateAbove bytes to a _prev file. Add prefixes a time and "
 * -> ", while AddRaw writes text as given. Lines logged before SetLogFolder are expected after the
 * header, and a disabled log writes nothing.
 */
#include "foundation/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

class LogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    nLog log;
    QString path() const { return dir.path() + "/Quorvane.log"; }
    QString prev() const { return dir.path() + "/Quorvane_prev.log"; }
    void SetUp() override { log.SetLogFolder(dir.path()); }
};

// A new log starts with the header: a date line, then the log path, with no blank line before it.
TEST_F(LogTest, NewLogStartsWithHeaderAndNoEmptyLine)
{
    log.StartSession();
    log.Add("Initializing.");
    log.AddRaw("Portable: False");
    const QString text = QString::fromUtf8(readAll(path()));
    const QRegularExpression re(QStringLiteral(
        "^Starting \\(\\d{4}-\\d\\d-\\d\\d\\):\r\nLog Path: .*Quorvane\\.log\r\n\\d\\d:\\d\\d:\\d\\d -> Initializing\\.\r\nPortable: False\r\n$"));
    EXPECT_TRUE(re.match(text).hasMatch()) << text.toStdString();
}

TEST_F(LogTest, RotatesOnlyAboveTheLimit)
{
    // At exactly kRotateAbove bytes the log stays and gets a CRLF separator before the header. One
    // byte more moves it intact to _prev.
    for (qint64 size : {nLog::kRotateAbove, nLog::kRotateAbove + 1}) {
        QFile::remove(path());
        QFile::remove(prev());
        {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, 'x'));
        }
        log.StartSession();
        const QByteArray now = readAll(path());
        if (size > nLog::kRotateAbove) {
            EXPECT_EQ(readAll(prev()).size(), size);
            EXPECT_TRUE(now.startsWith("Starting ("));
        } else {
            EXPECT_FALSE(QFile::exists(prev()));
            EXPECT_TRUE(now.mid(int(size)).startsWith("\r\nStarting ("));
        }
    }
}

// A folder in the way of the previous-log name defeats both the move and the
// copy: the oversized log must then stay, with the new header appended.
TEST_F(LogTest, FailedRotationKeepsTheLog)
{
    // A non-empty folder at the _prev path cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(prev() + "/blocker"));
    const QByteArray old(nLog::kRotateAbove + 1, 'x');
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    log.StartSession();
    const QByteArray now = readAll(path());
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_TRUE(now.mid(old.size()).startsWith("\r\nStarting (")) << now.mid(old.size(), 40).toStdString();
}

TEST_F(LogTest, DisabledWritesNothing)
{
    log.SetEnabled(false);
    log.StartSession();
    log.Add("x");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST(Log, LinesBeforeTheFolderIsKnownFollowTheHeader)
{
    QTemporaryDir dir;
    nLog log;
    log.Add("early");
    log.AddRaw("raw early");
    log.SetLogFolder(dir.path());
    log.StartSession();
    const QString text = QString::fromUtf8(readAll(dir.path() + "/Quorvane.log"));
    EXPECT_TRUE(text.contains(" -> early\r\nraw early\r\n")) << text.toStdString();
}

TEST_F(LogTest, LineBreaksInsideATextStayOnOneLine)
{
    // Each of CRLF, LF and CR becomes a single space, so one call always yields exactly one line.
    log.AddRaw("a\r\nb\nc\rd");
    EXPECT_EQ(readAll(path()), QByteArray("a b c d\r\n"));
}

TEST_F(LogTest, TwoThreadsWriteWholeLines)
{
    // 2 threads × 200 lines of 50 characters. Splitting on '\n' leaves the '\r' on each line, and
    // the trailing empty piece is skipped. Any interleaving within a line fails the check, and 400
    // lines are expected.
    auto writer = [this](char c) {
        for (int i = 0; i < 200; ++i)
            log.AddRaw(QString(50, QChar(c)));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const QList<QByteArray> lines = readAll(path()).split('\n');
    int count = 0;
    for (const QByteArray &l : lines) {
        if (l.isEmpty())
            continue;
        ++count;
        EXPECT_TRUE(l == QByteArray(50, 'a') + '\r' || l == QByteArray(50, 'b') + '\r');
    }
    EXPECT_EQ(count, 400);
}

TEST_F(LogTest, UnwritableLogCostsOnlyTheLine)
{
    // The folder does not exist, and these calls must simply return; SUCCEED only records that the
    // test got this far.
    log.SetLogFolder(dir.path() + "/missing/deeper");
    log.Add("lost");
    log.StartSession();
    SUCCEED();
}

} // namespace
