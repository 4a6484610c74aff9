#include "server/ClientConnection.h"

#include <QTcpSocket>

TClientConnection::TClientConnection(QTcpSocket *socket, TServerCore &core, Limits limits, QObject *parent)
    : QObject(parent), m_socket(socket), m_core(core), m_limits(limits)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &TClientConnection::read);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { m_core.ContinueOpening(*this); });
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

void TClientConnection::restartIdle() { m_idle.start(userId ? m_limits.idleMs : m_limits.loginIdleMs); }

void TClientConnection::read()
{
    if (m_core.Receive(*this, m_socket->readAll()) > 0 && !closing)
        restartIdle();
}

void TClientConnection::Send(const QByteArray &frame)
{
    if (closing)
        return;
    if (m_socket->bytesToWrite() + frame.size() > m_limits.maxQueuedBytes)
        return Close(QStringLiteral("send queue full"));
    m_socket->write(frame);
}

qint64 TClientConnection::QueuedBytes() const { return m_socket->bytesToWrite(); }

void TClientConnection::Close(const QString &reason)
{
    if (closing)
        return;
    closing = true;
    qInfo("client %s closed: %s", qPrintable(m_socket->peerAddress().toString()), qPrintable(reason));
    m_idle.stop();
    m_core.Detach(*this);
    m_socket->disconnectFromHost();
    emit closed(this);
    deleteLater();
}
