#include "server/ClientConnection.h"

#include <QTcpSocket>

TClientConnection::TClientConnection(QTcpSocket *socket, TServerCore &core, Limits limits, QObject *parent)
    : QObject(parent), m_socket(socket), m_core(core), m_limits(limits)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What the socket holds unread stays in the kernel: a client that sends
    // faster than it is served is slowed by TCP, not buffered here.
    m_socket->setReadBufferSize(m_limits.readBuffer);
    address = m_socket->peerAddress().toString();
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (!m_stepQueued)
            step();
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        restartIdle(); // a member who only watches is not idle
        m_core.ContinueOpening(*this);
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { Close(QStringLiteral("disconnected")); });
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] { Close(QStringLiteral("idle")); });
    m_core.Attach(*this);
    restartIdle();
}

TClientConnection::~TClientConnection()
{
    if (!closing)
        m_core.Detach(*this);
}

void TClientConnection::restartIdle()
{
    if (!closing)
        m_idle.start(userId ? m_limits.idleMs : m_limits.loginIdleMs);
}

void TClientConnection::queueStep()
{
    if (m_stepQueued || closing)
        return;
    m_stepQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_stepQueued = false;
        step();
    });
}

// One turn of this client: read what the socket holds when the messages read
// before are done, then handle a few; the rest waits for the next turn, after
// the other clients had theirs.
void TClientConnection::step()
{
    if (closing || waiting)
        return;
    if (!m_more && m_socket->bytesAvailable() > 0) {
        framer.AppendFrom(*m_socket);
        if (userId == 0 && framer.Buffered() > m_limits.unauthenticatedBytes)
            return Close(QStringLiteral("too much sent before a login"));
        restartIdle();
    }
    m_more = m_core.Pump(*this, m_core.limits.messagesPerTurn);
    if (closing || waiting)
        return;
    if (m_more || m_socket->bytesAvailable() > 0)
        queueStep();
}

void TClientConnection::Send(const QByteArray &frame)
{
    if (closing)
        return;
    const qint64 held = opening ? opening->heldBytes : 0;
    if (m_socket->bytesToWrite() + held + frame.size() > m_limits.maxQueuedBytes)
        return Close(QStringLiteral("send queue full"));
    m_socket->write(frame);
}

qint64 TClientConnection::QueuedBytes() const { return m_socket->bytesToWrite(); }

void TClientConnection::Close(const QString &reason)
{
    if (closing)
        return;
    closing = true;
    qInfo("client %s closed: %s", qPrintable(address), qPrintable(reason));
    m_idle.stop();
    m_core.Detach(*this);
    m_socket->disconnectFromHost();
    emit closed(this);
    deleteLater();
}
