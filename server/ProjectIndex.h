#pragma once
#include "server/Storage.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

// What the server knows of one project's objects while anyone works on it:
// enough to decide every right without reading the records.
struct TStoredObject {
    int64_t id = 0;
    int oid = 0;
    int parent = -1;
    int owner = 0;
    int access = 0;
};

class TProjectIndex {
public:
    // The project, its members and its objects as the storage holds them;
    // null when there is no such project.
    static std::unique_ptr<TProjectIndex> Load(TServerStorage &storage, int projectId);

    int projectId = 0;
    TServerStorage::Project project;
    std::unordered_map<int, int> members; // user id -> level
    std::unordered_map<int64_t, TStoredObject> byId;
    std::unordered_map<int, int64_t> byOid;
    std::unordered_map<int64_t, std::unordered_map<int, int>> rights; // object -> user -> level

    const TStoredObject *ById(int64_t id) const;
    // The object of that number; null for the root (-1, 0 or 1) and for a
    // number no stored object has (a folder the client has not sent, such as
    // the default folders it makes itself: it counts as the root).
    const TStoredObject *ByOid(int oid) const;
    // Whether filing the object `oid` under `parentOid` would put it inside
    // itself.
    bool WouldCycle(int oid, int parentOid) const;
    // The object and everything inside it.
    std::vector<int64_t> Subtree(const TStoredObject &top) const;

    void Put(const TStoredObject &o);
    void Erase(const std::vector<int64_t> &ids);
};

// Every right the server grants, decided here and nowhere else.
namespace Rights {

// A user's level on the project (0..3): a member's own, else the default
// level of a public project.
int OnProject(const TProjectIndex &ix, int userId);
// A user's level on an object (null: the project's root): the owner and the
// project's Admins have Admin, a right of the user's own on the object comes
// next, else the object's shared level, never above the level on the project.
int OnObject(const TProjectIndex &ix, int userId, const TStoredObject *o);

enum class Op {
    Read,         // receive the object, or its stored record after a refused change
    Insert,       // a new object under `parent`
    Update,       // change the object's record where it stands
    Move,         // file the object under `parent`
    Delete,       // the object with everything inside it
    Chat,         // send or receive the project's chat
    SetRight,     // message 38: a user's right on the object
    ListRights,   // message 39: every user's right on the object
    OthersLevel,  // message 40 about another user
    OwnLevel,     // message 40 about oneself
    ChangeProject // the project's details, users and levels, its deletion
};

struct Verdict {
    bool allowed = false;
    QString why; // the text the sender is told when refused
};

// `o` is the object (null for an insert), `parentOid` the new parent of an
// insert or a move, `oid` the number of an inserted object.
Verdict Decide(const TProjectIndex &ix, int userId, Op op, const TStoredObject *o = nullptr, int parentOid = -1,
               int oid = 0);

QString Insufficient();

} // namespace Rights
