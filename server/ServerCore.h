#pragma once
#include "collab/protocol/MessageFramer.h"
#include "server/Storage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One client as the server's rules see it: who is logged in, which project it
// has open, the ids handed to it, and the state of a project it is opening.
class TSession {
public:
    virtual ~TSession() = default;
    virtual void Send(const QByteArray &frame) = 0; // one framed message
    virtual void Close(const QString &reason) = 0;
    virtual qint64 QueuedBytes() const = 0;

    int userId = 0;
    QString userName;
    bool closing = false;   // set by Close: nothing more is read or sent
    TMessageFramer framer; // what the client sent that is not yet a whole message
    int projectId = 0;
    std::unordered_set<int64_t> issuedIds; // message 27 answers not yet used by an insert

    // A project being sent (message 24): the objects still to go, in order.
    struct Opening {
        int projectId = 0;
        std::vector<int64_t> ids;
        size_t next = 0;
        std::vector<QByteArray> held; // changes of others, sent after phase 3
    };
    std::unique_ptr<Opening> opening;
};

// The server's side of the messages: accounts, projects, rights, objects,
// chat. Every change is committed to the storage before anyone hears of it;
// every change of an object is checked against the sender's level on the
// object and on its parent, and a refused one is answered with the stored
// record so the sender's copy comes back.
class TServerCore {
public:
    explicit TServerCore(TServerStorage &storage);
    ~TServerCore();

    void Attach(TSession &s);
    void Detach(TSession &s);
    void Handle(TSession &s, const QStringList &fields);
    // What a client sent: cut into messages (16 MiB at most each) and handled
    // in order, until the session closes. The number of messages handled, or
    // -1 when one passed the cap (the session is closed then).
    int Receive(TSession &s, QByteArrayView bytes);
    // Sends more of a project being opened while the session's queue has room.
    void ContinueOpening(TSession &s);
    void Shutdown(); // message 37 to everyone

    // A user's level on a project (0..3) and on one of its objects.
    int ProjectLevel(int userId, int projectId);
    int ObjectLevel(int userId, int projectId, int64_t objectId);
    static bool ValidUserName(const QString &name);

    // How much of an opening goes out before the queue must drain.
    qint64 OpeningWatermark = 1 << 20;

private:
    struct Obj {
        int64_t id = 0;
        int oid = 0;
        int parent = -1;
        int owner = 0;
        int access = 0;
    };
    struct Index;

    Index *index(int projectId);
    void dropIndex(int projectId);
    int objectLevel(Index &ix, int userId, int pl, const Obj *o);
    const Obj *parentOf(Index &ix, int parentOid) const;
    std::vector<int64_t> openingOrder(Index &ix, int userId, int pl);
    std::vector<int64_t> subtree(const Index &ix, const Obj &top) const;
    QByteArray recordFrame(int op, QStringList items, const Obj &o, int level) const;
    std::vector<TSession *> others(const TSession &s, int projectId) const;
    void forward(TSession &from, int projectId, int op, const QStringList &items, const Obj &o);
    void sendTo(TSession &s, const QByteArray &frame, bool holdWhileOpening);
    void refuse(TSession &s, const QString &text);

    void login(TSession &s, const QStringList &f);
    void checkName(TSession &s, const QStringList &f);
    void registerUser(TSession &s, const QStringList &f);
    void listProjects(TSession &s);
    void projectDetails(TSession &s, const QStringList &f);
    void createProject(TSession &s, const QStringList &f);
    void updateProject(TSession &s, const QStringList &f);
    void deleteProject(TSession &s, const QStringList &f);
    void listMembers(TSession &s, const QStringList &f);
    void grantProject(TSession &s, const QStringList &f);
    void removeMember(TSession &s, const QStringList &f);
    void findUser(TSession &s, const QStringList &f);
    void changeMemberLevel(TSession &s, const QStringList &f);
    void openProject(TSession &s, const QStringList &f);
    void storeSettings(TSession &s, const QStringList &f);
    void chat(TSession &s, const QStringList &f);
    void newObjectId(TSession &s);
    void whoIsOnline(TSession &s, const QStringList &f);
    void objectChange(TSession &s, const QStringList &f);
    void setObjectRight(TSession &s, const QStringList &f);
    void listObjectRights(TSession &s, const QStringList &f);
    void userObjectLevel(TSession &s, const QStringList &f);
    void leaveProject(TSession &s);
    int projectOfObject(int64_t objectId);

    TServerStorage &m_storage;
    std::vector<TSession *> m_sessions;
    std::unordered_map<int, std::unique_ptr<Index>> m_indexes;
};
