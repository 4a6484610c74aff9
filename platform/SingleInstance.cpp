#include "platform/SingleInstance.h"
#include <QDir>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

namespace {

// A request travels as its UTF-8 bytes followed by a newline; the running
// copy answers "OK\n" once it has taken it.
constexpr char kAck[] = "OK\n";

} // namespace

TSingleInstance::TSingleInstance(const QString &folder, const QString &name, QObject *parent)
    : QObject(parent), m_server(this)
{
    QString dir = folder;
    if (!dir.endsWith('/'))
        dir += '/';
    m_lockPath = dir + name + ".lock";
    m_socketPath = dir + name + ".socket";
    // Only this user may talk to the socket: requests open project files.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
}

TSingleInstance::~TSingleInstance()
{
    m_server.close();
}

TSingleInstance::TRole TSingleInstance::Start(const QString &request, int timeoutMs)
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock never goes stale by age: only a copy that no longer runs gives it up.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Listen() ? TRole::Primary : TRole::Alone;
    m_lock.reset();
    return HandOver(request, timeoutMs) ? TRole::Handed : TRole::Alone;
}

bool TSingleInstance::Listen()
{
    // We hold the lock, so a socket file left behind is a crashed copy's.
    QLocalServer::removeServer(m_socketPath);
    return m_server.listen(m_socketPath);
}

bool TSingleInstance::HandOver(const QString &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray bytes = request.toUtf8();
    bytes.replace('\n', ' ');
    bytes += '\n';
    socket.write(bytes);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer == kAck;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that connects and never ends its request is cut off; the
        // timer belongs to the socket and goes with it.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(m_requestTimeoutMs);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > MaxRequestBytes) {
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0)
                return;
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString request = utf8.decode(buffer->left(end));
            buffer->clear();
            socket->write(kAck);
            socket->flush();
            socket->disconnectFromServer();
            if (!utf8.hasError())
                emit RequestReceived(request);
        });
    }
}
