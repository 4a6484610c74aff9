#pragma once
// A client (the data module with a scene of its own) and a scripted peer that
// plays the server byte by byte, for the tests of tests/collab.
#include "collab/DataModule.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace collab_test {

// Spins the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::usleep(200);
    }
    return true;
}

struct Notices : INoticeBox {
    QStringList shown;
    void ShowNotice(TNoticeKind, const QString &t, double, bool, bool) override { shown << t; }
};

// Records what the dispatcher hands to the windows, in order.
struct Windows : ICollabWindows {
    QStringList events;
    bool registration = false;
    QString enteredName;
    void ShowLoginDialog() override { events << "login dialog"; }
    void ShowProjectList(int user) override { events << QStringLiteral("project list %1").arg(user); }
    void AddProjectRow(int id, const QString &name, double, int level, const QString &) override
    {
        events << QStringLiteral("project row %1 %2 %3").arg(id).arg(name).arg(level);
    }
    bool RegistrationOpen() const override { return registration; }
    QString EnteredUserName() const override { return enteredName; }
    void SetNameStatus(bool ok) override { events << QStringLiteral("name %1").arg(ok ? "free" : "taken"); }
    void AddLanguage(const QString &l) override { events << "language " + l; }
    void ShowLoading(const QString &t) override { events << "loading " + t; }
    void CloseLoading() override { events << "loading closed"; }
    void AddChatMessage(const QString &t, bool own) override { events << "chat " + t; }
    void SetCaption(const QString &c) override { events << "caption " + c; }
    void SetOffline(bool off) override { events << QStringLiteral("offline %1").arg(off); }
};

// A server that sends exactly the bytes a test gives it.
class ScriptedPeer {
public:
    ScriptedPeer() { EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0)); }
    quint16 port() const { return m_server.serverPort(); }
    bool accept()
    {
        if (!waitFor([&] { return m_server.hasPendingConnections() || m_peer; }))
            return false;
        if (!m_peer) {
            m_peer = m_server.nextPendingConnection();
            QObject::connect(m_peer, &QTcpSocket::readyRead, [this] { m_received += m_peer->readAll(); });
        }
        return true;
    }
    void send(const QByteArray &bytes)
    {
        m_peer->write(bytes);
        m_peer->flush();
    }
    void close() { m_peer->disconnectFromHost(); }
    // The messages received so far, each without its byte 0.
    QList<QByteArray> received() const
    {
        QList<QByteArray> out = m_received.split('\0');
        out.removeLast();
        return out;
    }
    void clearReceived() { m_received.clear(); }

private:
    QTcpServer m_server;
    QTcpSocket *m_peer = nullptr;
    QByteArray m_received;
};

// A connected client over a fresh scene.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneHooks h;
        h.notices = &notices;
        h.server = &db;
        scene = std::make_unique<TScene>(h);
        db.sceneOf = [this] { return scene.get(); };
        db.windows = &windows;
        db.serverPort = [this] { return QString::number(peer.port()); };
        ASSERT_TRUE(db.Connect(QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(peer.accept());
    }

    // Sends bytes and waits until the client has handled `messages` more.
    void feed(const QByteArray &bytes, int messages = 1)
    {
        const int target = handled + messages;
        peer.send(bytes);
        EXPECT_TRUE(waitFor([&] { return handled >= target; })) << bytes.left(80).constData();
    }
    static QByteArray msg(const char *text) { return QByteArray(text) + QByteArray(1, '\0'); }
    // Logs in and opens an empty server project 7 as user 5. The system
    // folders the opening makes get their ids (9000 on) and are sent, unless
    // the test answers for them itself; what was sent is then forgotten.
    void openProject(int objects = 0, const QByteArray &records = {}, bool answerIds = true)
    {
        feed(msg("1,5,anna"));
        db.OpenProject(7, 3, QStringLiteral("Shared"));
        feed(msg("24,1,50,50,1,150,20,100,46000,100,100,2") +
                 msg(QByteArray("24,2," + QByteArray::number(objects) + ",2").constData()) + records +
                 msg("24,3"),
             3 + objects);
        if (!answerIds)
            return;
        for (int id = 9000; !db.PendingObjects().empty(); ++id)
            feed(msg(QByteArray("27," + QByteArray::number(id)).constData()));
        waitFor([] { return false; }, 50);
        peer.clearReceived();
    }

    Notices notices;
    Windows windows;
    ScriptedPeer peer;
    TdmDB db;
    std::unique_ptr<TScene> scene;
    int handled = 0;
    QMetaObject::Connection counter = QObject::connect(&db, &TdmDB::messageHandled, [this] { ++handled; });
};

} // namespace collab_test
