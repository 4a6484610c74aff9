#pragma once
#include "server/ServerCore.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// One client's socket: cuts what it sends into messages (16 MiB at most),
// hands them to the rules, keeps its send queue bounded and closes it when it
// has been silent too long.
class TClientConnection : public QObject, public TSession {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxQueuedBytes = 64ll << 20; // a client that reads slower is cut off
        int idleMs = 30 * 60 * 1000;        // after the login
        int loginIdleMs = 60 * 1000;        // before it
    };
    TClientConnection(QTcpSocket *socket, TServerCore &core, Limits limits, QObject *parent = nullptr);
    ~TClientConnection() override;

    void Send(const QByteArray &frame) override;
    void Close(const QString &reason) override;
    qint64 QueuedBytes() const override;

signals:
    void closed(TClientConnection *self);

private:
    void read();
    void restartIdle();

    QTcpSocket *m_socket;
    TServerCore &m_core;
    Limits m_limits;
    QTimer m_idle;
};
