#pragma once
#include "server/ClientConnection.h"
#include "server/ServerCore.h"
#include "server/Storage.h"

#include <QHostAddress>
#include <QObject>
#include <QThreadPool>
#include <memory>

class QTcpServer;

// The listening server: one connection per client, one set of rules over one
// storage, passwords hashed and checked on a small pool of threads.
class TServer : public QObject {
    Q_OBJECT
public:
    explicit TServer(std::unique_ptr<TServerStorage> storage, QObject *parent = nullptr);
    ~TServer() override;

    bool Listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 Port() const;
    // Tells every client (message 37) and stops listening.
    void Shutdown();
    TServerCore &Core() { return *m_core; }
    TServerStorage &Storage() { return *m_storage; }
    TClientConnection::Limits limits;
    int maxConnections = 1000;
    int maxUnauthenticated = 200; // connections not logged in yet

private:
    std::unique_ptr<TServerStorage> m_storage;
    std::unique_ptr<TServerCore> m_core;
    QTcpServer *m_listener;
    QThreadPool m_hashing;
};
