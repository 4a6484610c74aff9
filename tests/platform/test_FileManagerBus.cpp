// Showing a file in the file manager over D-Bus: a private session bus with a
// file manager of the test's own, and a bus that has none.
#include "platform/FileManagerBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

// A QObject exported under the file manager interface name. ShowItems adds every URI list it
// receives, and Shown returns a copy of them. The mutex is needed because the slot runs in the
// thread the object was moved to, while the test reads Shown from its own thread.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList Shown()
    {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }

public slots:
    void ShowItems(const QStringList &uris, const QString &)
    {
        QMutexLocker lock(&m_mutex);
        m_shown += uris;
    }

private:
    QMutex m_mutex;
    QStringList m_shown;
};

namespace {

// Starts a private dbus-daemon and takes the bus address it prints as the first line of its
// standard output (--print-address=1). TearDown drops the named connections before it kills the
// daemon.
class FileManagerBus : public ::testing::Test {
protected:
    QProcess daemon;
    QString address;

    void SetUp() override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        daemon.start(program, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        // Waits until a whole line is buffered. The loop also ends when no data arrives within 5
        // s; the address is then empty and the assertion below fails.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty()) << "the bus names its address";
    }
    void TearDown() override
    {
        // Qt keeps named connections across tests. Disconnecting them by name lets the next test
        // open "client" and "manager" again against a new daemon's address.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
    }
};

TEST_F(FileManagerBus, TheFileManagerShowsTheItem)
{
    QThread thread;
    auto *manager = new FakeFileManager;
    // The manager runs on its own thread, so the call can be served while the test thread waits
    // for ShowItemsInFileManager to return. Shown is checked right after that return.
    manager->moveToThread(&thread);
    thread.start();
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("manager"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
    // The space and the '#' in the path check that the item is sent as a fully percent-encoded
    // file URI.
    const QString path = QStringLiteral("/tmp/some folder/report #1.txt");
    EXPECT_TRUE(ShowItemsInFileManager(path, client));
    EXPECT_EQ(manager->Shown(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(manager->Shown().first().startsWith(QLatin1String("file:///tmp/some%20folder/report%20%231.txt")));

    // The service and object are unregistered before the thread stops and the manager is deleted,
    // so the connection no longer refers to the object when it is freed.
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    thread.quit();
    thread.wait();
    delete manager;
}

TEST_F(FileManagerBus, WithoutAFileManagerNothingIsShown)
{
    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());
    EXPECT_FALSE(ShowItemsInFileManager(QStringLiteral("/tmp/a.txt"), client));
    // The connection named "none" was never opened, so it is not connected, and the call must
    // report failure for it too.
    EXPECT_FALSE(ShowItemsInFileManager(QStringLiteral("/tmp/a.txt"), QDBusConnection(QStringLiteral("none"))));
}

} // namespace

#include "test_FileManagerBus.moc"
