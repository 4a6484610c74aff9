#pragma once
// The real quorvane-server on a free loopback port with a temporary database,
// and clients (data module and scene each) that talk to it.
#include "collab_fixture.h"
#include "scene/Notes.h"
#include "scene/ObjectFactory.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace collab_test {

class ServerProcess {
public:
    // The tests sign up more users from one address than the server lets a
    // stranger make in a minute.
    explicit ServerProcess(const QString &db, QStringList extra = {"--registrations-per-minute", "100"})
        : m_db(db), m_extra(std::move(extra)) {}
    ~ServerProcess() { kill(); }
    bool start(quint16 port = 0)
    {
        if (port == 0) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        m_port = port;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestEnv::buildBin() + QStringLiteral("/quorvane-server"),
                        QStringList{"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--db", m_db} + m_extra);
        if (!m_process.waitForStarted(5000))
            return false;
        return waitFor([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            return s.waitForConnected(100);
        });
    }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }
    // Ends it as an operator does: it tells every client (message 37) first.
    void terminate()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }

private:
    QString m_db;
    QStringList m_extra;
    QProcess m_process;
    quint16 m_port = 0;
};

struct Client {
    Notices notices;
    Windows windows;
    TdmDB db;
    std::unique_ptr<TScene> scene;
    int handled = 0;
    QStringList created; // names of objects that arrived from the server

    explicit Client(quint16 port)
    {
        SceneHooks h;
        h.notices = &notices;
        h.server = &db;
        scene = std::make_unique<TScene>(h);
        db.sceneOf = [this] { return scene.get(); };
        db.windows = &windows;
        db.serverPort = [port] { return QString::number(port); };
        QObject::connect(&db, &TdmDB::messageHandled, [this] { ++handled; });
    }
    bool connectAndLogin(const QString &name, bool registerFirst)
    {
        if (!db.Connect(QStringLiteral("127.0.0.1")))
            return false;
        if (registerFirst) {
            db.SendMessage({8, name, QString("pw-" + name), "English", "", "", ""});
            waitFor([&] { return notices.shown.filter("registered").size() > 0; });
        }
        db.Login(name, "pw-" + name);
        return waitFor([&] { return db.UserID != 0; });
    }
    // A new project of this user's with Full as its objects' level; its id,
    // 0 when the server named none.
    int createProject(const QString &name)
    {
        struct Created : Windows {
            int id = 0;
            void SetCreatedProjectId(int p) override { id = p; }
        } created;
        db.windows = &created;
        db.SendMessage({10, name, "", 2, false});
        waitFor([&] { return created.id != 0; });
        db.windows = &windows;
        return created.id;
    }
    bool open(int project)
    {
        db.OpenProject(project, 3, QStringLiteral("Shared"));
        return waitFor([&] { return scene->ServerProjectId == project && !db.Loading(); }, 10000);
    }
    TSceneObject *note(const QString &name, int x, int y)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = scene->RootContainer();
        return ObjectFactory::Instance().Create(*scene, QStringLiteral("TNote"), a);
    }
    TSceneObject *named(const QString &name) const
    {
        for (int i = 1; i <= scene->MaxObjNum(); ++i)
            if (TSceneObject *o = scene->Object(i); o && o->GetName() == name)
                return o;
        return nullptr;
    }
};

// A round trip: everything the server sent before its answer has arrived.
inline void settle(Client &c)
{
    const int before = c.handled;
    c.db.SendMessage({27});
    waitFor([&] { return c.handled > before; }, 3000);
}

// Two users, anna (the project's admin) and bob (Full), both in project 1.
class LiveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<ServerProcess>(dir.filePath("server.sqlite"));
        ASSERT_TRUE(server->start());
        anna = std::make_unique<Client>(server->port());
        bob = std::make_unique<Client>(server->port());
        ASSERT_TRUE(anna->connectAndLogin("anna", true));
        ASSERT_TRUE(bob->connectAndLogin("bob", true));
        project = anna->createProject("Shared");
        ASSERT_NE(project, 0);
        anna->db.SendMessage({14, project, bob->db.UserID, 2});
        ASSERT_TRUE(anna->open(project));
        // The first to open makes the system folders: stored before bob opens.
        ASSERT_TRUE(waitFor([&] { return anna->db.PendingObjects().empty(); }));
        settle(*anna);
        ASSERT_TRUE(bob->open(project));
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Client> anna, bob;
    int project = 0;
};

} // namespace collab_test
