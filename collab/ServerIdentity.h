#pragma once
#include "scene/ObjectHandle.h"
#include "scene/SceneHooks.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class TScene;
class TSceneObject;

// How the objects of a shared project are named between clients.
//
// An object's number is an index into this client's own object table and
// means nothing at another client; the name every client and the server share
// is the server id, which the server hands out once and never twice. Records
// travel with the id as the object's name and with "parent_id" (and
// "pr_parent_id") naming the parent by its id; this class turns the local
// numbers of an outgoing record into those names and the names of an
// incoming record back into this client's numbers.
//
// The server still files objects under a project-wide number ("oid", 2 to
// 65,500) and checks parents by it, so each object also gets one: the one it
// arrived with, or for a new object of this user's one taken from its id
// (distinct ids give distinct numbers, so two users creating at the same
// moment never take the same one) and skipping every number known here. A
// number held by an object this user may not see is refused by the server;
// the object is then sent again under another number (see TakeRefusal).
class TServerIdentity {
public:
    static constexpr int kFirstNumber = 2;
    static constexpr int kLastNumber = 65500;

    void Clear();

    // The local object named by a server id; null when none is here.
    TSceneObject *LocalOf(TScene &scene, int64_t id);
    void Remember(TSceneObject &o);

    // The record an object of this scene writes, as the server and the other
    // clients read it: "oid" the shared number, "parent"/"pr_parent" the
    // parents' shared numbers (-1 for the root), "parent_id"/"pr_parent_id"
    // their ids. Inserts are noted, so that a refusal can be told from a
    // peer's delete.
    QString Outgoing(TScene &scene, TServerOp op, const QString &commaText);

    struct Incoming {
        QStringList fields;             // the message with the record in local numbers
        TSceneObject *object = nullptr; // the local object the record names by its id
        int64_t id = 0;
        int op = -1;                    // the operation to carry out (an insert of a known object updates it)
        QString refused;                // why the record is not applied (empty: apply it)
    };
    // An incoming message 4 turned to local numbers. A record without a
    // valid id is refused: nothing here is named by anything else.
    Incoming FromServer(TScene &scene, int op, const QStringList &fields);

    // A delete that arrives for an object whose insert this client sent a
    // moment ago is the server's refusal of that insert.
    bool IsRefusedInsert(int64_t id);
    // After a refusal: true when the object should be sent again under
    // another number (the one refused is given up), false when it was
    // refused too often and the refusal stands.
    bool TakeRefusal(int64_t id);
    // Seen from the server as stored: no longer waiting for a refusal.
    void Confirmed(int64_t id) { m_unconfirmed.erase(id); }

    std::optional<int> NumberOf(int64_t id) const;

    // How long after its insert a delete of an own object counts as a refusal.
    int RefusalWindowMs = 10000;
    int MaxResends = 3;

private:
    int numberFor(int64_t id);
    void bind(int64_t id, int number);
    TSceneObject *localByNumber(TScene &scene, int number);
    int64_t parentIdOf(TScene &scene, int localNum);

    std::unordered_map<int64_t, ObjectHandle> m_local;
    std::unordered_map<int64_t, int> m_numberOf;
    std::unordered_map<int, int64_t> m_idOf;
    std::unordered_set<int> m_refusedNumbers;
    struct Sent {
        QElapsedTimer at;
        int resends = 0;
    };
    std::unordered_map<int64_t, Sent> m_unconfirmed;
};
