#include "server/Server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TServer::TServer(std::unique_ptr<TServerStorage> storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage)), m_core(std::make_unique<TServerCore>(*m_storage)),
      m_listener(new QTcpServer(this))
{
    // argon2id takes tens of milliseconds and 19 MiB a hash: two at a time,
    // away from the thread that serves everyone.
    m_hashing.setMaxThreadCount(2);
    m_core->RunHashing = [this](std::function<void()> work, std::function<void()> done) {
        m_hashing.start([this, work = std::move(work), done = std::move(done)] {
            work();
            QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
        });
    };
    m_core->Later = [this](int ms, std::function<void()> fn) { QTimer::singleShot(ms, this, std::move(fn)); };
    // The changes of one turn of the event loop, over every client, go in one
    // commit at its end.
    m_core->FlushSoon = [this] { QMetaObject::invokeMethod(this, [this] { m_core->Flush(); }, Qt::QueuedConnection); };
    connect(m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_listener->nextPendingConnection()) {
            int all = 0, unauthenticated = 0;
            for (TClientConnection *c : findChildren<TClientConnection *>(Qt::FindDirectChildrenOnly))
                if (!c->closing) {
                    ++all;
                    unauthenticated += c->userId == 0;
                }
            if (all >= maxConnections || unauthenticated >= maxUnauthenticated) {
                qInfo("client %s refused: too many connections", qPrintable(s->peerAddress().toString()));
                s->abort();
                s->deleteLater();
                continue;
            }
            new TClientConnection(s, *m_core, limits, this);
        }
    });
}

TServer::~TServer()
{
    m_hashing.waitForDone();
    // The connections go first: they leave the rules before these are freed.
    for (TClientConnection *c : findChildren<TClientConnection *>(Qt::FindDirectChildrenOnly))
        delete c;
    m_core->Flush();
}

bool TServer::Listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_listener->listen(address, port))
        return true;
    if (error)
        *error = m_listener->errorString();
    return false;
}

quint16 TServer::Port() const { return m_listener->serverPort(); }

void TServer::Shutdown()
{
    m_listener->close();
    m_core->Shutdown();
}
