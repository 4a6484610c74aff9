#pragma once
#include "collab/protocol/MessageFramer.h"
#include "server/ProjectIndex.h"
#include "server/Storage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A budget that refills with time: `capacity` at most, `perSecond` more each
// second. Take() spends one when there is one.
class TTokenBucket {
public:
    TTokenBucket(double capacity, double perSecond) : m_capacity(capacity), m_rate(perSecond), m_tokens(capacity) {}
    bool Take(std::chrono::steady_clock::time_point now);

private:
    double m_capacity, m_rate, m_tokens;
    std::chrono::steady_clock::time_point m_last{};
};

// One client as the server's rules see it: who is logged in, which project it
// has open, the ids handed to it, and the state of a project it is opening.
class TSession {
public:
    virtual ~TSession() = default;
    virtual void Send(const QByteArray &frame) = 0; // one framed message
    virtual void Close(const QString &reason) = 0;
    virtual qint64 QueuedBytes() const = 0;
    // The most that may wait to be sent to the client, held frames included.
    virtual qint64 SendCap() const { return INT64_MAX; }
    // Called when a session that waited (a password being checked, a delay)
    // may go on with the messages it sent meanwhile.
    virtual void Resume() {}

    uint64_t serial = 0;   // set by the core: a session still alive is found by it
    QString address;       // the peer's address, for the limits per address
    int userId = 0;
    QString userName;
    bool closing = false;  // set by Close: nothing more is read or sent
    bool waiting = false;  // a message of it is being answered: the rest waits
    TMessageFramer framer; // what the client sent that is not yet a whole message
    int projectId = 0;
    std::unordered_set<int64_t> issuedIds; // message 27 answers not yet used by an insert

    // A project being sent (message 24): the objects still to go, in order.
    struct Opening {
        int projectId = 0;
        std::vector<int64_t> ids;
        size_t next = 0;
        std::vector<QByteArray> held; // changes of others, sent after phase 3
        qint64 heldBytes = 0;
    };
    std::unique_ptr<Opening> opening;

    // What one connection may ask for in a while.
    std::deque<std::chrono::steady_clock::time_point> failedLogins, registrations;
    TTokenBucket chatLines{5, 2};
};

// The server's side of the messages: the sessions, the dispatch of their
// messages to the concern that answers them (TAccounts, TProjects, TObjects,
// TChat in server/ServerParts.h), and the turn: the changes handled in one
// turn of the event loop are committed in one transaction, and nothing is
// sent to anyone before that commit. Every right is decided by Rights
// (server/ProjectIndex.h).
class TAccounts;
class TProjects;
class TObjects;
class TChat;

class TServerCore {
    friend class TAccounts;
    friend class TProjects;
    friend class TObjects;
    friend class TChat;

public:
    struct Limits {
        int messagesPerTurn = 16;      // of one connection, before the others get their turn
        int failedLoginsPerMinute = 5; // per connection and per address, then each waits
        int registrationsPerMinute = 5;
        int refusalDelayMs = 2000;     // what a login or registration over the limit waits first
        int unusedIds = 65536;         // ids a session may hold unused (a scene has 65,500 objects)
        double idsPerSecond = 100;     // refill of a user's ids, after the first `unusedIds`
        int chatLineChars = 4000;
        int idBlock = 1024;            // ids taken from the storage at once
    };

    explicit TServerCore(TServerStorage &storage);
    ~TServerCore();

    void Attach(TSession &s);
    void Detach(TSession &s);
    // One message, committed and sent before it returns.
    void Handle(TSession &s, const QStringList &fields);
    // What a client sent: cut into messages (16 MiB at most each) and handled
    // in order until the session waits or closes. The number handled, or -1
    // when one passed the cap (the session is closed then).
    int Receive(TSession &s, QByteArrayView bytes);
    // Handles at most `budget` buffered messages of the session; true when
    // more are buffered and the session may go on.
    bool Pump(TSession &s, int budget);
    // Commits what the turn changed and sends what it answered.
    void Flush();
    // Sends more of a project being opened while the session's queue has room.
    void ContinueOpening(TSession &s);
    void Shutdown(); // message 37 to everyone

    // A user's level on a project (0..3) and on one of its objects.
    int ProjectLevel(int userId, int projectId);
    int ObjectLevel(int userId, int projectId, int64_t objectId);
    static bool ValidUserName(const QString &name);
    // Projects whose index is loaded (for the memory of a big server).
    size_t LoadedIndexes() const { return m_indexes.size(); }

    // How much of an opening goes out before the queue must drain.
    qint64 OpeningWatermark = 1 << 20;
    Limits limits;

    // Where the slow work runs. By default inline; the server gives a pool of
    // threads for the hashing (work runs there, done back on this thread),
    // a timer for the delays and a call at the end of the event loop's turn
    // for the commit.
    std::function<void(std::function<void()> work, std::function<void()> done)> RunHashing;
    std::function<void(int ms, std::function<void()> fn)> Later;
    std::function<void()> FlushSoon;

private:
    using Obj = TStoredObject;

    TProjectIndex *index(int projectId);
    void dropIndex(int projectId);
    TSession *bySerial(uint64_t serial) const;
    bool inTransaction();
    void out(TSession &s, const QByteArray &frame);
    void afterTurn();
    QByteArray recordFrame(int op, QStringList items, const Obj &o, int level) const;
    std::vector<TSession *> others(const TSession &s, int projectId);
    void sendTo(TSession &s, const QByteArray &frame, bool holdWhileOpening);
    void refuse(TSession &s, const QString &text);
    void hashing(std::function<void()> work, std::function<void()> done);
    void waitThen(TSession &s, int ms, std::function<void(TSession &)> fn);

    void leaveProject(TSession &s);
    void dispatch(TSession &s, const QStringList &fields);
    bool handleBuffered(TSession &s, int budget, int &handled, bool &tooLong);

    TServerStorage &m_storage;
    std::vector<TSession *> m_sessions;
    std::unordered_map<uint64_t, TSession *> m_bySerial;
    uint64_t m_nextSerial = 0;
    std::unordered_map<int, std::unique_ptr<TProjectIndex>> m_indexes;

    // The turn's transaction and what waits for its commit.
    bool m_tx = false;
    bool m_flushAsked = false;
    std::vector<std::pair<uint64_t, QByteArray>> m_outbox;
    std::unordered_set<uint64_t> m_changedBy; // senders of this turn's changes

    std::unique_ptr<TAccounts> m_accounts;
    std::unique_ptr<TProjects> m_projects;
    std::unique_ptr<TObjects> m_objects;
    std::unique_ptr<TChat> m_chat;
};
