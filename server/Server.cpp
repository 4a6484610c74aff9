#include "server/Server.h"

#include <QTcpServer>
#include <QTcpSocket>

TServer::TServer(std::unique_ptr<TServerStorage> storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage)), m_core(std::make_unique<TServerCore>(*m_storage)),
      m_listener(new QTcpServer(this))
{
    connect(m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_listener->nextPendingConnection())
            new TClientConnection(s, *m_core, limits, this);
    });
}

TServer::~TServer()
{
    // The connections go first: they leave the rules before these are freed.
    for (TClientConnection *c : findChildren<TClientConnection *>(Qt::FindDirectChildrenOnly))
        delete c;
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
