#pragma once
#include "collab/CollabWindows.h"
#include "collab/ServerIdentity.h"
#include "collab/protocol/MessageFramer.h"
#include "collab/protocol/WireFormat.h"
#include "scene/ObjectHandle.h"
#include "scene/SceneHooks.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

class QTcpSocket;
class QEventLoop;
class TScene;
class TMessageDispatcher;

// The connection to the multi-user server: the socket, the framing of what is
// sent and received, the session (user, open project, objects waiting for an
// id) and the scene's server link. Everything runs on the user-interface
// thread; a read handles every complete message at once and never waits inside.
class TdmDB : public QObject, public IServerLink {
    Q_OBJECT
public:
    explicit TdmDB(QObject *parent = nullptr);
    ~TdmDB() override;

    // ---- wiring (set by the program; tests give their own)
    std::function<TScene *()> sceneOf = [] { return nullptr; }; // null: no scene yet
    ICollabWindows *windows;                                   // never null
    std::function<QString()> serverIP = [] { return QStringLiteral("127.0.0.1"); };
    std::function<QString()> serverPort = [] { return QStringLiteral("28100"); };
    // The password Reconnect logs in with again: the remembered one, if any
    // (the session keeps none of its own).
    std::function<QString()> savedPassword = [] { return QString(); };
    int ConnectTimeoutMs = 5000;
    // How long an opening project may go without a message before its load is
    // given up (phase 3 never came).
    int LoadingTimeoutMs = 30000;
    // How long new objects may wait for their server ids while the connection
    // stays up; then they are kept here as offline work.
    int PendingTimeoutMs = 15000;
    // The text shown for a socket error: which one follows from what the
    // socket was doing (connecting, writing, reading); empty for the errors
    // of connecting, closing and looking up, which show nothing.
    static QString SocketErrorText(QAbstractSocket::SocketError error, bool connecting, bool writing);

    // ---- connection
    // Connects and waits for the connection, at most ConnectTimeoutMs, in a
    // local event loop (AbortConnect ends it early). Refused inside a read.
    bool Connect(const QString &host);
    // Starts connecting and returns; connectFinished tells how it went.
    void ConnectAsync(const QString &host);
    void AbortConnect();
    void Disconnect();
    // Connects and logs in again when the connection is gone, and opens the
    // scene's server project again in place: what the others changed
    // meanwhile arrives, and what this user did offline (objects made,
    // changed or deleted) then goes to the server as records.
    void Reconnect();
    // Objects made, changed or deleted while the open server project had no
    // server, not yet sent.
    bool HasOfflineWork() const;

    // ---- session
    void Login(const QString &userName, const QString &password, const QString &extra = {});
    void OpenProject(int projectId, int level, const QString &name);
    void UploadRootObjects(int projectId, int level = 3, const QString &name = QString());
    // Sends one message; false and the notice "Not Connected!" when not connected.
    bool SendMessage(std::initializer_list<Wire::Value> values);
    bool SendFields(const QStringList &fields);
    int AddPendingObject(TSceneObject &obj);
    // The dispatcher: acts on one message from the server.
    void HandleMessage(int code, const QStringList &fields);
    // Bytes as a read of the socket brings them: every complete message among
    // what is buffered is handled, in order, before this returns.
    void Receive(QByteArrayView bytes);

    int UserID = 0;
    QString UserName;
    int ProjectID = 0;
    QString ProjectName;
    QString PendingProjectName;
    int ExpectedObjects = 0;
    int LoadedObjects = 0;
    bool Connected = false;
    bool AbortWait = false;
    bool Loading() const { return m_loading; }
    const std::deque<ObjectHandle> &PendingObjects() const { return m_pending; }
    QTcpSocket &Socket() const { return *m_socket; }
    TScene *Scene() const { return sceneOf(); }

    // ---- IServerLink
    int64_t UserId() const override { return UserID; }
    int64_t ProjectId() const override { return ProjectID; }
    bool Online() const override { return Connected; }
    bool HasPendingObjects() const override { return !m_pending.empty(); }
    bool RequestNewObjectId(TSceneObject &obj) override;
    bool ApplyingMessage4() const override { return m_applying4; }
    void SendObjectRecord(TServerOp op, const QString &commaText) override;
    void SendSceneSettings(const QString &commaText) override;

signals:
    void connectFinished(bool connected);
    void connectionLost();
    void messageHandled(int code);

private:
    friend class TMessageDispatcher;
    void sClientConnect();
    void sClientDisconnect();
    void sClientRead();
    void handleBuffered();
    void sClientError(QAbstractSocket::SocketError error);
    void notice(TNoticeKind kind, const QString &text, double seconds);
    void beginLoading();
    void finishLoading();
    void giveUpLoading();
    void giveUpPending();
    void takeObjectId(int32_t id);
    void endSession();
    void refusedInsert(TSceneObject &o);
    void keepOffline(TServerOp op, const QString &commaText);
    void reopenProject();
    void sendOfflineWork();
    void makeSystemFolders();
    void systemFolderArrived(const TSceneObject &o);
    void mergeSurplusFolders(bool ownOnly);
    bool skipWhileReopening(int64_t id);

    QTcpSocket *m_socket;
    TMessageFramer m_framer;
    std::unique_ptr<TMessageDispatcher> m_dispatcher;
    std::deque<ObjectHandle> m_pending;
    TServerIdentity m_identity;
    // Offline work of the open server project, by server id: changed objects
    // and the records of deleted ones.
    std::unordered_map<int64_t, ObjectHandle> m_offlineChanged;
    std::unordered_map<int64_t, QString> m_offlineDeleted;
    bool m_reopening = false;
    int m_uploadedWaiting = 0; // the first ids still to come are for uploaded objects
    std::unordered_set<int64_t> m_seenOnReopen;
    QTimer m_loadingTimer;
    QTimer m_pendingTimer;
    QEventLoop *m_connectLoop = nullptr;
    bool m_loading = false;
    bool m_applying4 = false;
    bool m_inRead = false;
    bool m_connecting = false;
    bool m_readAgain = false;
    bool m_folderCheckDue = false;
};
