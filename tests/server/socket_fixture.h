#pragma once
// The server as it runs (TServer: its connections, its pool of threads for
// the passwords, its commit at the end of each turn) on a port of loopback,
// and clients that speak the wire format over real sockets.
#include "collab/protocol/MessageFramer.h"
#include "collab/protocol/WireFormat.h"
#include "server/Passwords.h"
#include "server/Server.h"
#include "server_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <functional>
#include <optional>

namespace server_test {

inline bool pumpUntil(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class WireClient {
public:
    explicit WireClient(quint16 port)
    {
        QObject::connect(&sock, &QTcpSocket::readyRead, &sock, [this] {
            framer.AppendFrom(sock);
            QByteArray m;
            while (framer.Next(m) == TMessageFramer::Result::Message)
                got << Wire::DecodeFields(m);
        });
        QObject::connect(&sock, &QTcpSocket::disconnected, &sock, [this] { gone = true; });
        sock.connectToHost(QHostAddress::LocalHost, port);
        pumpUntil([this] { return sock.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QStringList &fields) { sock.write(Wire::Frame(fields)); }
    void sendRaw(const QByteArray &bytes) { sock.write(bytes); }
    // The first message of that code received and not yet taken, waiting for it.
    std::optional<QStringList> wait(int code, int ms = 10000)
    {
        std::optional<QStringList> found;
        pumpUntil([&] {
            for (qsizetype i = 0; i < got.size(); ++i)
                if (got[i].value(0) == QString::number(code)) {
                    found = got.takeAt(i);
                    return true;
                }
            return gone;
        }, ms);
        return found;
    }
    QList<QStringList> take(int code)
    {
        QList<QStringList> out;
        for (qsizetype i = 0; i < got.size();)
            if (got[i].value(0) == QString::number(code))
                out << got.takeAt(i);
            else
                ++i;
        return out;
    }
    // Everything the server sent before the answer to a request made now.
    void sync()
    {
        send({"9"});
        wait(9);
        wait(9);
    }
    bool told(const QString &text) const
    {
        for (const QStringList &m : got)
            if (m.value(0) == "0" && m.value(1).contains(text))
                return true;
        return false;
    }

    QTcpSocket sock;
    TMessageFramer framer;
    QList<QStringList> got;
    bool gone = false;
    int userId = 0;
};

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Passwords::Init());
        QString error;
        auto storage = TServerStorage::Open(testDatabase(dir), &error);
        ASSERT_TRUE(storage) << error.toStdString();
        server = std::make_unique<TServer>(std::move(storage));
        ASSERT_TRUE(server->Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        clients.clear();
        server.reset();
    }
    TServerStorage &db() { return server->Storage(); }
    // An account made straight in the storage, with the password "pw".
    int addUser(const QString &name)
    {
        static const QString hash = Passwords::Hash(QStringLiteral("pw"));
        EXPECT_TRUE(db().Begin());
        const int id = int(db().Next("user").value_or(0));
        EXPECT_TRUE(db().AddUser(id, name, hash, {"English", "", "", ""}));
        EXPECT_TRUE(db().Commit());
        return id;
    }
    WireClient &client()
    {
        clients.push_back(std::make_unique<WireClient>(server->Port()));
        return *clients.back();
    }
    WireClient &login(const QString &name)
    {
        WireClient &c = client();
        c.send({"1", name, "pw", ""});
        const auto answer = c.wait(1);
        c.userId = answer ? answer->value(1).toInt() : 0;
        EXPECT_GT(c.userId, 0) << name.toStdString();
        c.got.clear();
        return c;
    }
    int newId(WireClient &c)
    {
        c.send({"27"});
        const auto a = c.wait(27);
        return a ? a->value(1).toInt() : 0;
    }
    // Opens the project and waits until the whole of it arrived.
    void open(WireClient &c, int project)
    {
        c.send({"24", QString::number(project)});
        pumpUntil([&] {
            for (const QStringList &m : c.got)
                if (m.value(0) == "24" && m.value(1) == "3")
                    return true;
            return c.told("Insufficient rights!");
        });
        c.got.clear();
    }

    QTemporaryDir dir;
    std::unique_ptr<TServer> server;
    std::vector<std::unique_ptr<WireClient>> clients;
};

} // namespace server_test
