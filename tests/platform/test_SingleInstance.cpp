/*
 * Tests the single-instance handshake. The first copy started on a folder becomes Primary and
 * listens on a local socket there, and later copies on the same folder hand their request over and
 * get Handed. Separate cases cover a stale lock, a live lock holder that never answers, oversized
 * or malformed requests and unfinished requests. PrimaryThread runs the primary on a thread of its
 * own, and every read of what it received goes through that thread.
 */
#include "platform/SingleInstance.h"
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The running copy lives in a thread of its own with an event loop, so the
// second copy's blocking hand-over can be answered.
class PrimaryThread {
public:
    explicit PrimaryThread(const QString &folder, int requestTimeoutMs = TSingleInstance::DefaultRequestTimeoutMs)
    {
        // The thread must be running before the instance moves to it, or the blocking invokes
        // below would wait forever for an event loop.
        m_thread.start();
        m_instance = new TSingleInstance(folder, "quorvane");
        m_instance->SetRequestTimeout(requestTimeoutMs);
        m_instance->moveToThread(&m_thread);
        // Start runs on the worker thread, and the constructor blocks until it returns, so role()
        // already holds the result when a test reads it.
        QMetaObject::invokeMethod(
            m_instance, [this] { m_role = m_instance->Start(QString()); },
            Qt::BlockingQueuedConnection);
        // DirectConnection runs the lambda where the signal is emitted, on the worker thread, so
        // m_requests is only written there.
        QObject::connect(m_instance, &TSingleInstance::RequestReceived, m_instance,
                         [this](const QString &r) { m_requests << r; }, Qt::DirectConnection);
    }
    ~PrimaryThread()
    {
        // The instance lives on the worker thread after moveToThread, so it is deleted there
        // before the loop is quit and joined.
        QMetaObject::invokeMethod(m_instance, [this] { delete m_instance; },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    TSingleInstance::TRole role() const { return m_role; }
    QStringList requests()
    {
        QStringList copy;
        // The copy is taken on the worker thread, so it never races the handler that appends to
        // m_requests.
        QMetaObject::invokeMethod(m_instance, [&] { copy = m_requests; },
                                  Qt::BlockingQueuedConnection);
        return copy;
    }

private:
    QThread m_thread;
    TSingleInstance *m_instance = nullptr;
    // Stays Alone until Start returns on the worker thread.
    TSingleInstance::TRole m_role = TSingleInstance::TRole::Alone;
    QStringList m_requests;
};

} // namespace

TEST(SingleInstance, FirstIsPrimarySecondHandsItsWholeCommandLine)
{
    QTemporaryDir dir;
    PrimaryThread first(dir.path());
    ASSERT_EQ(first.role(), TSingleInstance::TRole::Primary);

    // A path of over 300 characters shows that a request is not cut short; the empty request is
    // sent as well.
    const QString longPath = "/home/u/" + QString(300, 'x') + "/My Project.qvx";
    for (const QString &request : {QString("My Project.qvx"), longPath, QString()}) {
        // Each second copy is a fresh object on the test thread, destroyed at the end of its
        // iteration.
        TSingleInstance second(dir.path(), "quorvane");
        EXPECT_EQ(second.Start(request), TSingleInstance::TRole::Handed);
    }
    EXPECT_EQ(first.requests(), (QStringList{"My Project.qvx", longPath, QString()}))
        << "no cut at 99 characters; an empty request just shows the window";
}

TEST(SingleInstance, StaleLockOfACrashedCopyIsTakenOver)
{
    QTemporaryDir dir;
    {
        // A lock file naming a process that no longer runs, and its socket file.
        QFile lock(dir.filePath("quorvane.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("2147483646\nquorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        // A leftover socket file must not keep the new copy from becoming Primary.
        QFile sock(dir.filePath("quorvane.socket"));
        ASSERT_TRUE(sock.open(QIODevice::WriteOnly));
    }
    TSingleInstance instance(dir.path(), "quorvane");
    EXPECT_EQ(instance.Start("a.qvx"), TSingleInstance::TRole::Primary);
}

TEST(SingleInstance, ACopyThatDoesNotAnswerLeavesUsAlone)
{
    QTemporaryDir dir;
    QLockFile held(dir.filePath("quorvane.lock"));
    // This test process holds the lock and is alive, so the lock is not stale, but no server
    // listens on the socket.
    ASSERT_TRUE(held.tryLock(0)); // held by a live process, but nobody listens
    TSingleInstance instance(dir.path(), "quorvane");
    // Start gets 200 as its second argument; with no one answering, the result is Alone, neither
    // Primary nor Handed.
    EXPECT_EQ(instance.Start("a.qvx", 200), TSingleInstance::TRole::Alone);
}

TEST(SingleInstance, OversizedOrBrokenRequestsAreDropped)
{
    QTemporaryDir dir;
    PrimaryThread first(dir.path());
    ASSERT_EQ(first.role(), TSingleInstance::TRole::Primary);
    {
        QLocalSocket s;
        s.connectToServer(dir.filePath("quorvane.socket"));
        ASSERT_TRUE(s.waitForConnected(2000));
        // Ten bytes past MaxRequestBytes and no newline; the test then waits for the primary to
        // close the connection.
        s.write(QByteArray(TSingleInstance::MaxRequestBytes + 10, 'a'));
        s.waitForBytesWritten(2000);
        s.waitForDisconnected(2000);
    }
    {
        QLocalSocket s;
        s.connectToServer(dir.filePath("quorvane.socket"));
        ASSERT_TRUE(s.waitForConnected(2000));
        // Bytes that are not valid UTF-8, ended by a newline.
        s.write("\xff\xfe bad\n");
        s.waitForBytesWritten(2000);
        s.waitForDisconnected(2000);
    }
    TSingleInstance second(dir.path(), "quorvane");
    EXPECT_EQ(second.Start("ok.qvx"), TSingleInstance::TRole::Handed);
    // Only ok.qvx arrives, so neither broken request was emitted and the server still accepts
    // connections.
    EXPECT_EQ(first.requests(), QStringList{"ok.qvx"});
}

TEST(SingleInstance, ARequestNotCompleteInTimeIsClosed)
{
    QTemporaryDir dir;
    // A request timeout of 300 closes the unfinished request well inside the 5000 ms the test
    // waits.
    PrimaryThread first(dir.path(), 300);
    ASSERT_EQ(first.role(), TSingleInstance::TRole::Primary);
    QLocalSocket silent;
    silent.connectToServer(dir.filePath("quorvane.socket"));
    ASSERT_TRUE(silent.waitForConnected(2000));
    // With no newline, the request never completes, so only the timeout can end the connection.
    silent.write("no newline ever");
    ASSERT_TRUE(silent.waitForBytesWritten(2000));
    EXPECT_TRUE(silent.waitForDisconnected(5000)) << "the copy closes a request that never ends";
    // The running copy still takes the next request.
    TSingleInstance second(dir.path(), "quorvane");
    EXPECT_EQ(second.Start("next.qvx"), TSingleInstance::TRole::Handed);
    EXPECT_EQ(first.requests(), QStringList{"next.qvx"});
}
