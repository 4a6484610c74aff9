#pragma once
#include "server/ServerCore.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// One client's socket: cuts what it sends into messages (16 MiB at most),
// hands them to the rules a few at a time so that no client holds the server
// for the others, keeps its send queue bounded and closes it when nothing has
// gone either way for too long.
class TClientConnection : public QObject, public TSession {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxQueuedBytes = 64ll << 20; // a client that reads slower is cut off
        qint64 unauthenticatedBytes = 64 << 10; // what may wait before a login
        qint64 readBuffer = 256 << 10;      // read from the socket at once
        int idleMs = 30 * 60 * 1000;        // after the login
        int loginIdleMs = 60 * 1000;        // before it
    };
    TClientConnection(QTcpSocket *socket, TServerCore &core, Limits limits, QObject *parent = nullptr);
    ~TClientConnection() override;

    void Send(const QByteArray &frame) override;
    void Close(const QString &reason) override;
    qint64 QueuedBytes() const override;
    qint64 SendCap() const override { return m_limits.maxQueuedBytes; }
    void Resume() override { queueStep(); }

signals:
    void closed(TClientConnection *self);

private:
    void step();
    void queueStep();
    void restartIdle();

    QTcpSocket *m_socket;
    TServerCore &m_core;
    Limits m_limits;
    QTimer m_idle;
    bool m_stepQueued = false;
    bool m_more = false; // whole messages wait in the framer
};
