#include "collab/DataModule.h"

#include "collab/Dispatcher.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>

namespace {
ICollabWindows &noWindows()
{
    static ICollabWindows none;
    return none;
}

void log(const QString &line) { ProgramLog().Add(line); }
} // namespace

TdmDB::TdmDB(QObject *parent)
    : QObject(parent), windows(&noWindows()), m_socket(new QTcpSocket(this)),
      m_dispatcher(std::make_unique<TMessageDispatcher>(*this))
{
    connect(m_socket, &QTcpSocket::connected, this, &TdmDB::sClientConnect);
    connect(m_socket, &QTcpSocket::disconnected, this, &TdmDB::sClientDisconnect);
    connect(m_socket, &QTcpSocket::readyRead, this, &TdmDB::sClientRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TdmDB::sClientError);
    m_loadingTimer.setSingleShot(true);
    connect(&m_loadingTimer, &QTimer::timeout, this, &TdmDB::giveUpLoading);
}

TdmDB::~TdmDB()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

// ---- connection

void TdmDB::ConnectAsync(const QString &host)
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    Connected = false;
    AbortWait = false;
    bool ok = false;
    const uint port = serverPort().trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        log(QStringLiteral("Server port setting is not a port number: ") + serverPort());
        QMetaObject::invokeMethod(this, [this] { emit connectFinished(false); }, Qt::QueuedConnection);
        return;
    }
    m_framer.Clear();
    m_connecting = true;
    m_socket->connectToHost(host, quint16(port));
}

bool TdmDB::Connect(const QString &host)
{
    if (m_inRead || m_connectLoop) {
        log(QStringLiteral("Server connect refused: called while a message is handled"));
        return false;
    }
    ConnectAsync(host);
    QEventLoop loop;
    m_connectLoop = &loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
    auto done = connect(this, &TdmDB::connectFinished, &loop, [&loop](bool ok) { loop.exit(ok ? 1 : 0); });
    limit.start(ConnectTimeoutMs);
    const bool ok = loop.exec() == 1 && Connected && !AbortWait;
    disconnect(done);
    m_connectLoop = nullptr;
    if (!ok) {
        m_socket->abort();
        Connected = false;
    }
    return ok;
}

void TdmDB::AbortConnect()
{
    AbortWait = true;
    if (m_connectLoop)
        m_connectLoop->exit(0);
}

void TdmDB::Disconnect()
{
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

void TdmDB::Reconnect()
{
    if (!Connected) {
        QString password = savedPassword();
        if (password.isEmpty() || UserName.isEmpty()) {
            // Nothing to log in with: the user types the password again.
            QMetaObject::invokeMethod(this, [this] { windows->ShowLoginDialog(); }, Qt::QueuedConnection);
            return;
        }
        Connect(serverIP());
        Login(UserName, password, QString());
        password.fill(u'\0');
    }
    if (TScene *s = Scene(); s && s->ServerProjectId != 0)
        OpenProject(int(s->ServerProjectId), s->ServerProject, ProjectName);
}

void TdmDB::sClientConnect()
{
    m_connecting = false;
    Connected = true;
    notice(TNoticeKind::Information, Texts().LNG_ServerConnected, 5);
    emit connectFinished(true);
}

void TdmDB::sClientDisconnect()
{
    const bool was = Connected;
    Connected = false;
    endSession();
    if (was)
        emit connectionLost();
}

void TdmDB::sClientError(QAbstractSocket::SocketError error)
{
    QString text;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::RemoteHostClosedError:
        break; // connect, disconnect and lookup errors show nothing
    default:
        text = Texts().LNG_eeGeneral;
        break;
    }
    if (!text.isEmpty())
        notice(TNoticeKind::Warning, text, 0);
    const bool connecting = m_connecting;
    const bool was = Connected;
    m_connecting = false;
    Connected = false;
    m_socket->abort();
    endSession();
    if (connecting)
        emit connectFinished(false);
    else if (was)
        emit connectionLost();
}

// What a lost connection leaves: the scene stays as it is, open and editable;
// objects still waiting for an id keep their local numbers; a load that was
// under way ends with what arrived.
void TdmDB::endSession()
{
    m_framer.Clear();
    m_pending.clear();
    if (m_loading)
        giveUpLoading();
    if (TScene *s = Scene(); s && s->ServerProjectId != 0)
        windows->SetOffline(true);
}

// ---- sending

bool TdmDB::SendFields(const QStringList &fields)
{
    if (!Connected || m_socket->state() != QAbstractSocket::ConnectedState) {
        notice(TNoticeKind::Warning, QStringLiteral("Not Connected!"), 5);
        return false;
    }
    m_socket->write(Wire::Frame(fields));
    windows->MessageSent(Wire::MaskPasswords(fields));
    return true;
}

bool TdmDB::SendMessage(std::initializer_list<Wire::Value> values)
{
    QStringList fields;
    fields.reserve(qsizetype(values.size()));
    for (const Wire::Value &v : values)
        fields.append(v.text());
    return SendFields(fields);
}

void TdmDB::SendObjectRecord(TServerOp op, const QString &commaText)
{
    SendMessage({int(Msg::CObject), int(op), commaText});
}

void TdmDB::SendSceneSettings(const QString &commaText) { SendMessage({int(Msg::CSceneSettings), commaText}); }

void TdmDB::Login(const QString &userName, const QString &password, const QString &extra)
{
    UserName = userName;
    SendMessage({int(Msg::CLogin), userName, password, extra});
}

void TdmDB::OpenProject(int projectId, int level, const QString &name)
{
    if (m_loading)
        giveUpLoading();
    if (TScene *s = Scene()) {
        s->NewProject();
        s->ServerProject = level;
    }
    m_pending.clear();
    SendMessage({int(Msg::COpenProject), projectId});
    ProjectID = projectId;
    PendingProjectName = name;
}

void TdmDB::UploadRootObjects(int projectId)
{
    TScene *s = Scene();
    if (!s)
        return;
    s->ServerProjectId = projectId;
    ProjectID = projectId;
    // The objects go up as new ones: ids of another project mean nothing here.
    for (int i = 1; i <= s->MaxObjNum(); ++i)
        if (TSceneObject *o = s->Object(i))
            o->ServerId = 0;
    TSceneObject *root = s->RootContainer();
    std::vector<ObjectHandle> tops;
    for (TSceneObject *c : s->ChildrenOf(root))
        tops.push_back(c->Handle());
    const int n = int(tops.size());
    windows->ShowLoading(QStringLiteral("Uploading root objects (0/%1)").arg(n));
    int k = 0;
    for (const ObjectHandle &h : tops) {
        TSceneObject *o = s->Resolve(h);
        if (!o)
            continue;
        windows->SetLoadingText(QStringLiteral("Uploading root objects (%1/%2)").arg(++k).arg(n));
        if (!o->PostToServer(TServerOp::Insert, false)) {
            windows->SetLoadingText(QStringLiteral("Not Connected!"));
            return;
        }
    }
    windows->CloseLoading();
}

// ---- ids

int TdmDB::AddPendingObject(TSceneObject &obj)
{
    m_pending.push_back(obj.Handle());
    return int(m_pending.size()) - 1;
}

bool TdmDB::RequestNewObjectId(TSceneObject &obj)
{
    const ObjectHandle h = obj.Handle();
    for (const ObjectHandle &p : m_pending)
        if (p == h)
            return true;
    if (!Connected)
        return false;
    AddPendingObject(obj);
    if (!SendMessage({int(Msg::CNewObjectId)})) {
        m_pending.pop_back();
        return false;
    }
    return true;
}

// The oldest waiting object takes the id and goes to the server with its
// state of now. An id for an object that is gone is dropped with its place in
// the queue, so the ids after it still reach the objects that asked for them.
void TdmDB::takeObjectId(int32_t id)
{
    if (m_pending.empty())
        return;
    const ObjectHandle h = m_pending.front();
    m_pending.pop_front();
    TScene *s = Scene();
    TSceneObject *o = s ? s->Resolve(h) : nullptr;
    if (!o) {
        log(QStringLiteral("Server id %1 dropped: its object is gone").arg(id));
        return;
    }
    if (o->ServerId != 0)
        return;
    o->ServerId = id;
    if (s->ServerProjectId != 0 && UserID != 0)
        o->PostToServer(TServerOp::Insert, true);
}

// ---- receiving

void TdmDB::sClientRead()
{
    if (m_inRead) {
        m_readAgain = true; // never re-entered: the bytes wait for the loop below
        return;
    }
    m_framer.AppendFrom(*m_socket);
    handleBuffered();
}

void TdmDB::Receive(QByteArrayView bytes)
{
    m_framer.Append(bytes);
    handleBuffered();
}

void TdmDB::handleBuffered()
{
    if (m_inRead)
        return; // the loop under way takes them in turn
    m_inRead = true;
    // A connection that ends inside a handler ends the loop; bytes handed in
    // without one (a replay of what a socket read) run to their end.
    const bool live = m_socket->state() == QAbstractSocket::ConnectedState;
    QByteArray message;
    for (;;) {
        const TMessageFramer::Result r = m_framer.Next(message);
        if (r == TMessageFramer::Result::None)
            break;
        if (r == TMessageFramer::Result::TooLong) {
            log(QStringLiteral("Server message longer than %1 bytes: disconnected").arg(Wire::kMaxMessageBytes));
            m_socket->abort();
            break;
        }
        const QStringList fields = Wire::DecodeFields(message);
        if (fields.isEmpty())
            continue;
        windows->MessageReceived(fields);
        const std::optional<int32_t> code = Wire::ParseInt32(fields.first());
        if (!code) {
            log(QStringLiteral("Server message skipped: its code is not a number"));
            continue;
        }
        HandleMessage(*code, fields);
        if (live && m_socket->state() != QAbstractSocket::ConnectedState)
            break;
    }
    m_inRead = false;
    if (m_readAgain || m_socket->bytesAvailable() > 0) {
        m_readAgain = false;
        QMetaObject::invokeMethod(this, &TdmDB::sClientRead, Qt::QueuedConnection);
    }
}

void TdmDB::HandleMessage(int code, const QStringList &fields)
{
    try {
        m_dispatcher->Handle(code, fields);
    } catch (const std::exception &e) {
        // What the network sends never reaches the program's error handler.
        log(QStringLiteral("Server message %1 skipped: %2").arg(code).arg(QString::fromUtf8(e.what())));
    }
    if (m_loading)
        m_loadingTimer.start(LoadingTimeoutMs);
    emit messageHandled(code);
}

void TdmDB::notice(TNoticeKind kind, const QString &text, double seconds)
{
    if (TScene *s = Scene())
        s->Hooks().notices->ShowNotice(kind, text, seconds, false, false);
}

// ---- loading a project

void TdmDB::beginLoading()
{
    TScene *s = Scene();
    if (!s)
        return;
    s->PostingOff = true;
    s->HomeFromServer = false;
    if (!m_loading)
        windows->ShowLoading(QStringLiteral("Loading server scene..."));
    m_loading = true;
    m_loadingTimer.start(LoadingTimeoutMs);
}

void TdmDB::finishLoading()
{
    TScene *s = Scene();
    if (!s)
        return;
    m_loadingTimer.stop();
    m_loading = false;
    s->HomeFromServer = false;
    s->ServerProjectId = ProjectID;
    ProjectName = PendingProjectName;
    windows->SetCaption(QStringLiteral("Server scene ") + ProjectName + QStringLiteral(" - Quorvane") +
                        QStringLiteral(" (") + UserName + QStringLiteral(")"));
    windows->SetOffline(false);
    s->PostingOff = true;
    if (s->ObjectCount() <= 1)
        s->CreateDefaultFolders(); // posting is off: made here, not sent
    windows->CloseLoading();
    if (LoadedObjects == ExpectedObjects)
        // An empty project has nothing to count: "(0)" read as a failure.
        notice(TNoticeKind::Information,
               Texts().LNG_ProjectLoadedOk + (LoadedObjects > 0 ? QStringLiteral(" (%1)").arg(LoadedObjects) : QString()),
               5);
    else
        notice(TNoticeKind::Warning,
               QStringLiteral("Не все объекты были загружены! (%1/%2)").arg(LoadedObjects).arg(ExpectedObjects), 0);
    s->PostingOff = false;
}

// Phase 3 never came (or the connection went): what arrived stays as a local
// scene that can be edited and saved; nothing of it goes to the server.
void TdmDB::giveUpLoading()
{
    m_loadingTimer.stop();
    if (!m_loading)
        return;
    m_loading = false;
    ProjectID = 0;
    windows->CloseLoading();
    if (TScene *s = Scene()) {
        s->PostingOff = false;
        s->HomeFromServer = false;
        s->ServerProjectId = 0;
    }
    log(QStringLiteral("Server project load given up after %1/%2 objects").arg(LoadedObjects).arg(ExpectedObjects));
    notice(TNoticeKind::Warning, Texts().LNG_ServerLoadTimeout, 0);
}
