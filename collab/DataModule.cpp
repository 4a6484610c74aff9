#include "collab/DataModule.h"

#include "collab/Dispatcher.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "scene/CommaText.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/SystemFolders.h"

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
    m_pendingTimer.setSingleShot(true);
    connect(&m_pendingTimer, &QTimer::timeout, this, &TdmDB::giveUpPending);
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
    if (TScene *s = Scene(); s && s->ServerProjectId != 0 && Connected)
        reopenProject();
}

bool TdmDB::HasOfflineWork() const
{
    TScene *s = Scene();
    if (!s || s->ServerProjectId == 0)
        return false;
    if (!m_offlineChanged.empty() || !m_offlineDeleted.empty() || !m_pending.empty())
        return true;
    // A user who may only read keeps system folders of his own, never sent.
    const bool mayWrite = s->ServerProject >= TAccessLevel::Full;
    for (int i = 1; i <= s->MaxObjNum(); ++i)
        if (TSceneObject *o = s->Object(i); o && o != s->RootContainer() && o->ServerId == 0 &&
                                            (mayWrite || o->SystemKind() == TSystemFolderKind::None))
            return true;
    return false;
}

// A send that found no server: the change is kept to go when the project is
// opened again. New objects need no note: they have no server id.
void TdmDB::keepOffline(TServerOp op, const QString &commaText)
{
    TScene *s = Scene();
    const NameValueRecord r = NameValueRecord::fromCommaText(commaText);
    const int64_t id = RecordValues::parseInt(r.value(QStringLiteral("id"))).value_or(0);
    if (!s || id == 0)
        return;
    if (op == TServerOp::Delete) {
        m_offlineChanged.erase(id);
        m_offlineDeleted[id] = commaText;
        return;
    }
    TSceneObject *o = s->Object(int(RecordValues::parseInt(r.value(QStringLiteral("oid"))).value_or(0)));
    if (o && o->ServerId == id)
        m_offlineChanged[id] = o->Handle();
}

// The project is opened on the server again, the scene kept: the load brings
// what the others changed meanwhile, except for the objects this user
// changed or deleted offline, whose own state then goes up (sendOfflineWork).
void TdmDB::reopenProject()
{
    TScene *s = Scene();
    if (m_loading)
        giveUpLoading();
    m_pending.clear();
    m_seenOnReopen.clear();
    ProjectID = int(s->ServerProjectId);
    PendingProjectName = ProjectName;
    if (!SendMessage({int(Msg::COpenProject), ProjectID}))
        return;
    m_reopening = true;
}

bool TdmDB::skipWhileReopening(int64_t id)
{
    if (!m_reopening || !m_loading)
        return false;
    m_seenOnReopen.insert(id);
    return m_offlineChanged.count(id) || m_offlineDeleted.count(id);
}

void TdmDB::sendOfflineWork()
{
    TScene *s = Scene();
    m_reopening = false;
    if (!s)
        return;
    // What the load did not bring was deleted meanwhile (or hidden from this
    // user), unless this user changed it offline: then it goes up again.
    std::vector<ObjectHandle> gone;
    for (int i = 1; i <= s->MaxObjNum(); ++i)
        if (TSceneObject *o = s->Object(i); o && o->ServerId != 0 && !m_seenOnReopen.count(o->ServerId) &&
                                            !m_offlineChanged.count(o->ServerId))
            gone.push_back(o->Handle());
    {
        SceneFlagGuard applying(s->ApplyingServerRecord, true);
        for (const ObjectHandle &h : gone)
            if (TSceneObject *o = s->Resolve(h))
                o->Delete(true);
    }
    m_seenOnReopen.clear();
    int sent = 0;
    for (const auto &[id, text] : m_offlineDeleted) {
        SendObjectRecord(TServerOp::Delete, text);
        ++sent;
    }
    m_offlineDeleted.clear();
    const auto changed = std::move(m_offlineChanged);
    m_offlineChanged.clear();
    for (const auto &[id, h] : changed)
        if (TSceneObject *o = s->Resolve(h); o && o->ServerId == id) {
            o->PostToServer(TServerOp::Update, true);
            ++sent;
        }
    // New objects, parents before their children, each asking for its id.
    std::deque<TSceneObject *> queue{s->RootContainer()};
    while (!queue.empty()) {
        TSceneObject *p = queue.front();
        queue.pop_front();
        for (TSceneObject *c : s->ChildrenOf(p)) {
            const bool own = s->ServerProject >= TAccessLevel::Full || c->SystemKind() == TSystemFolderKind::None;
            if (c->ServerId == 0 && own && c->PostToServer(TServerOp::Insert, true))
                ++sent;
            queue.push_back(c);
        }
    }
    if (sent > 0) {
        log(QStringLiteral("Offline work sent to the server: %1 objects").arg(sent));
        notice(TNoticeKind::Information,
               QStringLiteral("Changes made offline sent to the server (%1).").arg(sent), 5);
    }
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

QString TdmDB::SocketErrorText(QAbstractSocket::SocketError error, bool connecting, bool writing)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::RemoteHostClosedError:
        return QString(); // connect, disconnect and lookup errors show nothing
    case QAbstractSocket::SocketAccessError:
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::AddressInUseError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        // The socket could not be made or bound: the connection request
        // was never taken up.
        return Texts().LNG_eeAccept;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::DatagramTooLargeError:
    case QAbstractSocket::TemporaryError:
        if (connecting)
            return Texts().LNG_eeAccept;
        return writing ? Texts().LNG_eeSend : Texts().LNG_eeReceive;
    default:
        return Texts().LNG_eeGeneral;
    }
}

void TdmDB::sClientError(QAbstractSocket::SocketError error)
{
    const QString text = SocketErrorText(error, m_connecting, m_socket->bytesToWrite() > 0);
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
    m_pendingTimer.stop();
    m_uploadedWaiting = 0;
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
    TScene *s = Scene();
    if (s && s->ServerProjectId != 0 && (!Connected || m_socket->state() != QAbstractSocket::ConnectedState)) {
        keepOffline(op, commaText);
        return;
    }
    SendMessage({int(Msg::CObject), int(op), s ? m_identity.Outgoing(*s, op, commaText) : commaText});
}

void TdmDB::SendSceneSettings(const QString &commaText) { SendMessage({int(Msg::CSceneSettings), commaText}); }

void TdmDB::Login(const QString &userName, const QString &password, const QString &extra)
{
    UserName = userName;
    SendMessage({int(Msg::CLogin), userName, password, extra});
}

void TdmDB::OpenProject(int projectId, int level, const QString &name)
{
    // The project open here with work done offline (a login after a lost
    // connection, then Open from the list): opened again in place, the work
    // kept and sent.
    if (TScene *s = Scene(); s && projectId != 0 && s->ServerProjectId == projectId && HasOfflineWork()) {
        s->ServerProject = level;
        reopenProject();
        return;
    }
    // Another project would empty the scene: the work the server has not got
    // is never dropped on the way. It goes by a reconnect, or stays in a
    // file (Save As); "New" gives it up.
    if (HasOfflineWork()) {
        log(QStringLiteral("Opening project %1 refused: the open project has unsent work").arg(projectId));
        notice(TNoticeKind::Warning,
               QStringLiteral("Changes made offline in \"%1\" are not on the server yet: reconnect to it, or "
                              "save it to a file, before another project is opened.")
                   .arg(ProjectName),
               0);
        return;
    }
    if (m_loading)
        giveUpLoading();
    if (TScene *s = Scene()) {
        s->NewProject();
        s->ServerProject = level;
    }
    m_pending.clear();
    m_identity.Clear();
    m_offlineChanged.clear();
    m_offlineDeleted.clear();
    m_reopening = false;
    m_uploadedWaiting = 0;
    SendMessage({int(Msg::COpenProject), projectId});
    ProjectID = projectId;
    PendingProjectName = name;
}

// The local scene goes up into the project and stays open as that project:
// the project is opened on the server as an open does (so that the others'
// edits and chat come here), but the scene is kept, and what the project held
// already arrives beside it.
void TdmDB::UploadRootObjects(int projectId, int level, const QString &name)
{
    TScene *s = Scene();
    if (!s)
        return;
    if (m_loading)
        giveUpLoading();
    m_pending.clear();
    m_identity.Clear();
    m_offlineChanged.clear();
    m_offlineDeleted.clear();
    m_reopening = false;
    s->ServerProjectId = projectId;
    s->ServerProject = level;
    ProjectID = projectId;
    PendingProjectName = name;
    // The objects go up as new ones: ids of another project mean nothing here.
    for (int i = 1; i <= s->MaxObjNum(); ++i)
        if (TSceneObject *o = s->Object(i))
            o->ServerId = 0;
    if (!SendMessage({int(Msg::COpenProject), projectId}))
        return;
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
    // The objects of a local scene share no level; in the project they
    // take its default, known by the time their ids come (phase 1 is
    // answered before them).
    m_uploadedWaiting = int(m_pending.size());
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
    if (!m_pendingTimer.isActive())
        m_pendingTimer.start(PendingTimeoutMs);
    return true;
}

// No id came for a while though the connection stays: the waiting objects
// stay here with their local numbers as offline work, sent when the project
// is opened again ("Reconnect to current project"). Ids that still come
// later go to objects that ask after this.
void TdmDB::giveUpPending()
{
    if (m_pending.empty())
        return;
    const int n = int(m_pending.size());
    m_pending.clear();
    log(QStringLiteral("No server id came for %1 new objects: kept as offline work").arg(n));
    notice(TNoticeKind::Warning,
           QStringLiteral("The server gave no id for %1 new objects: they are kept here and go to the server "
                          "when the project is opened again.")
               .arg(n),
           0);
    if (TScene *s = Scene(); s && s->ServerProjectId != 0)
        windows->SetOffline(true);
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
    if (m_pending.empty())
        m_pendingTimer.stop();
    else
        m_pendingTimer.start(PendingTimeoutMs);
    TScene *s = Scene();
    TSceneObject *o = s ? s->Resolve(h) : nullptr;
    if (!o) {
        log(QStringLiteral("Server id %1 dropped: its object is gone").arg(id));
        return;
    }
    if (o->ServerId != 0)
        return;
    o->ServerId = id;
    m_identity.Remember(*o);
    systemFolderArrived(*o);
    if (m_uploadedWaiting > 0) {
        --m_uploadedWaiting;
        if (o->access_lvl == TAccessLevel::None)
            o->access_lvl = s->DefaultAccessLevel;
    }
    if (s->ServerProjectId != 0 && UserID != 0)
        o->PostToServer(TServerOp::Insert, true);
}

// The server refused an insert of this client's. A number held by an object
// this user may not see is the usual cause: the object goes again under
// another. When the level does not allow it, or it was refused again and
// again, the refusal stands for that object alone: it goes when it holds
// nothing, else it stays here as local work and the user is told.
void TdmDB::refusedInsert(TSceneObject &o)
{
    TScene *s = Scene();
    if (!s)
        return;
    const int64_t id = o.ServerId;
    const TContainerObject *p = o.parent();
    const int level = !p || p == s->RootContainer() ? s->ServerProject : p->self_access;
    if (level >= TAccessLevel::Full && m_identity.TakeRefusal(id)) {
        log(QStringLiteral("Server refused the insert of object %1: sent again under another number").arg(id));
        o.PostToServer(TServerOp::Insert, true);
        return;
    }
    m_identity.Confirmed(id);
    log(QStringLiteral("Server refused the insert of object %1 (%2)").arg(id).arg(o.GetName()));
    if (s->ChildrenOf(&o).empty()) {
        o.Delete(true);
        s->Hooks().view->RequestRepaint();
        return;
    }
    o.ServerId = 0;
    notice(TNoticeKind::Warning, QStringLiteral("The server refused \"%1\": it is kept here only.").arg(o.GetName()), 0);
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
    windows->CloseLoading();
    const bool reopened = m_reopening;
    if (LoadedObjects == ExpectedObjects)
        // An empty project has nothing to count: "(0)" read as a failure.
        notice(TNoticeKind::Information,
               Texts().LNG_ProjectLoadedOk + (LoadedObjects > 0 ? QStringLiteral(" (%1)").arg(LoadedObjects) : QString()),
               5);
    else
        notice(TNoticeKind::Warning,
               QStringLiteral("Не все объекты были загружены! (%1/%2)").arg(LoadedObjects).arg(ExpectedObjects), 0);
    s->PostingOff = false;
    makeSystemFolders();
    if (reopened)
        sendOfflineWork();
    // Folders left twice by a user who went away before he merged his, or by
    // an older program: whoever opens the project merges them.
    mergeSurplusFolders(false);
}

// The system folders are objects of the project: the first user who may
// write makes the ones it lacks and sends them, and every client finds them
// by their kind (their flags travel in the records). A user who may only
// read gets them here alone, not sent.
void TdmDB::makeSystemFolders()
{
    TScene *s = Scene();
    const bool send = s->ServerProject >= TAccessLevel::Full;
    SceneFlagGuard posting(s->PostingOff, !send);
    if (s->ObjectCount() <= 1) {
        s->CreateDefaultFolders();
        return;
    }
    if (!send)
        return;
    s->ContactsFolder();
    s->NotesFolder();
    s->TasksFolder();
    s->RemindersFolder();
    s->EventsFolder();
    s->RecycleBin();
}

// A system folder of the project arrived from a peer or got its id here: if
// two users made one of that kind at once, the one whose folder lost merges
// it into the other's, once the message in hand is done (its changes then go
// to the server, which they don't while a record is applied).
void TdmDB::systemFolderArrived(const TSceneObject &o)
{
    const int kind = o.SystemKind();
    if (kind == TSystemFolderKind::None || kind == TSystemFolderKind::ProjectRoot || m_folderCheckDue)
        return;
    m_folderCheckDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_folderCheckDue = false;
            mergeSurplusFolders(true);
        },
        Qt::QueuedConnection);
}

void TdmDB::mergeSurplusFolders(bool ownOnly)
{
    TScene *s = Scene();
    if (!s || s->ServerProjectId == 0 || m_loading || !Connected || s->ServerProject < TAccessLevel::Full)
        return;
    for (const TSurplusFolder &f : SurplusSystemFolders(*s)) {
        if (ownOnly && f.surplus->owner != UserID)
            continue;
        log(QStringLiteral("System folder %1 made twice: merged into %2")
                .arg(f.surplus->ServerId)
                .arg(f.keeper->ServerId));
        MergeSurplusFolder(*s, f);
    }
}

// Phase 3 never came (or the connection went): what arrived stays as a local
// scene that can be edited and saved; nothing of it goes to the server.
void TdmDB::giveUpLoading()
{
    m_loadingTimer.stop();
    if (!m_loading)
        return;
    m_loading = false;
    m_reopening = false;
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
