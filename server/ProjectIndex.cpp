/*
 * Keeps one project's members, objects and per-object rights in memory, loaded from the storage,
 * and decides every right from them. An object is found by its id (byId) or by its number (byOid),
 * and its parent is named by number, so Subtree and WouldCycle both walk parent numbers through
 * byOid. Put and Erase keep the two maps in step. OnProject gives the base level, OnObject narrows
 * it for one object, and Decide turns those levels into a verdict for each Op.
 */
#include "server/ProjectIndex.h"

#include <algorithm>
#include <unordered_set>

namespace {
constexpr int kRootOid = 1;
}

std::unique_ptr<TProjectIndex> TProjectIndex::Load(TServerStorage &storage, int projectId)
{
    const auto project = storage.ProjectById(projectId);
    if (!project)
        return nullptr;
    auto ix = std::make_unique<TProjectIndex>();
    ix->projectId = projectId;
    ix->project = *project;
    // The index keeps no settings text; openProject reads the settings from the storage each time.
    ix->project.settings.clear();
    for (const auto &m : storage.Members(projectId))
        ix->members[m.userId] = m.level;
    // If two stored objects share a number, byOid ends up naming the one loaded last.
    for (const auto &o : storage.Objects(projectId))
        ix->Put(TStoredObject{o.id, o.oid, o.parent, o.owner, o.access});
    for (const auto &r : storage.ObjectRights(projectId))
        ix->rights[r.objectId][r.userId] = r.level;
    return ix;
}

const TStoredObject *TProjectIndex::ById(int64_t id) const
{
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : &it->second;
}

const TStoredObject *TProjectIndex::ByOid(int oid) const
{
    // Every number up to 1, including -1 and 0, is the root and has no object.
    if (oid <= kRootOid)
        return nullptr;
    const auto it = byOid.find(oid);
    return it == byOid.end() ? nullptr : ById(it->second);
}

bool TProjectIndex::WouldCycle(int oid, int parentOid) const
{
    // Example: A has oid 5 under the root, and B has oid 7 under A. WouldCycle(5, 7) starts at B,
    // moves up to A, finds oid 5 and returns true.
    if (parentOid == oid)
        return true;
    // Each step goes one level up; a chain longer than the project has objects
    // is itself a cycle.
    const TStoredObject *p = ByOid(parentOid);
    for (size_t steps = 0; p; ++steps) {
        if (p->oid == oid || steps > byId.size())
            return true;
        // A parent number no stored object has gives null, which ends the walk as if it reached
        // the root.
        p = ByOid(p->parent);
    }
    return false;
}

std::vector<int64_t> TProjectIndex::Subtree(const TStoredObject &top) const
{
    // The child lists are rebuilt from byId on every call, so each call costs time in proportion
    // to the project's size.
    std::unordered_map<int, std::vector<int64_t>> children;
    for (const auto &[id, o] : byId)
        children[o.parent].push_back(id);
    std::vector<int64_t> out{top.id};
    std::unordered_set<int64_t> seen{top.id};
    // The loop indexes out rather than iterating it, because push_back would invalidate iterators.
    // seen keeps a cycle from adding an id twice.
    for (size_t i = 0; i < out.size(); ++i) {
        // at() expects every id in out, top's included, to be stored in byId.
        const auto it = children.find(byId.at(out[i]).oid);
        if (it == children.end())
            continue;
        for (int64_t child : it->second)
            if (seen.insert(child).second)
                out.push_back(child);
    }
    return out;
}

void TProjectIndex::Put(const TStoredObject &o)
{
    // When an object's number changes, its old number must stop naming it, or ByOid would still
    // find it there.
    if (const TStoredObject *old = ById(o.id); old && old->oid != o.oid)
        byOid.erase(old->oid);
    byId[o.id] = o;
    byOid[o.oid] = o.id;
}

void TProjectIndex::Erase(const std::vector<int64_t> &ids)
{
    for (int64_t id : ids) {
        if (auto it = byId.find(id); it != byId.end()) {
            byOid.erase(it->second.oid);
            byId.erase(it);
        }
        // The object's rights go even when the object itself is not in byId.
        rights.erase(id);
    }
}

namespace Rights {

QString Insufficient() { return QStringLiteral("Insufficient rights!"); }

int OnProject(const TProjectIndex &ix, int userId)
{
    // User 0 is a session before its login: it has no level anywhere.
    if (userId == 0)
        return 0;
    // A member's own entry wins over the public default, so a member set to 0 on a public project
    // has no access.
    if (auto it = ix.members.find(userId); it != ix.members.end())
        return std::clamp(it->second, 0, 3);
    return ix.project.isPublic ? std::clamp(ix.project.defaultLevel, 0, 3) : 0;
}

int OnObject(const TProjectIndex &ix, int userId, const TStoredObject *o)
{
    const int pl = OnProject(ix, userId);
    if (pl == 0)
        return 0;
    if (!o)
        return pl;
    // The owner and the project's Admins get level 3 whatever rights are set on the object.
    if (o->owner == userId || pl == 3)
        return 3;
    // An explicit right is only clamped to 0..3. Only the shared level below is capped by the
    // project level.
    if (auto r = ix.rights.find(o->id); r != ix.rights.end())
        if (auto u = r->second.find(userId); u != r->second.end())
            return std::clamp(u->second, 0, 3);
    // Example: with a project level of 2 and a shared access of 3, the result is 2.
    return std::min(std::clamp(o->access, 0, 3), pl);
}

Verdict Decide(const TProjectIndex &ix, int userId, Op op, const TStoredObject *o, int parentOid, int oid)
{
    const auto yes = Verdict{true, {}};
    const auto no = [](const QString &why) { return Verdict{false, why}; };
    const auto level = [&](const TStoredObject *x) { return OnObject(ix, userId, x); };
    switch (op) {
    case Op::Read: return level(o) >= 1 ? yes : no(Insufficient());
    case Op::Chat: return OnProject(ix, userId) >= 1 ? yes : no(Insufficient());
    case Op::ChangeProject: return OnProject(ix, userId) == 3 ? yes : no(Insufficient());
    case Op::OwnLevel: return level(o) >= 1 ? yes : no(Insufficient());
    case Op::SetRight:
    case Op::ListRights:
    case Op::OthersLevel: return level(o) == 3 ? yes : no(Insufficient());
    case Op::Update: return level(o) >= 2 ? yes : no(Insufficient());
    case Op::Insert:
        // The parent's level decides. For the root or an unknown parent, ByOid gives null, so the
        // project level counts.
        if (level(ix.ByOid(parentOid)) < 2)
            return no(Insufficient());
        if (ix.WouldCycle(oid, parentOid))
            return no(QStringLiteral("An object cannot be put inside itself"));
        return yes;
    case Op::Move:
        // A move needs level 2 both on the object and on where it goes.
        if (!o || level(o) < 2 || level(ix.ByOid(parentOid)) < 2)
            return no(Insufficient());
        if (ix.WouldCycle(o->oid, parentOid))
            return no(QStringLiteral("An object cannot be put inside itself"));
        return yes;
    case Op::Delete:
        // Every object in the subtree needs level 2, so one object the user may not change refuses
        // the whole delete.
        if (!o)
            return no(Insufficient());
        // A folder goes with everything inside it: all of it must be the
        // sender's to delete.
        for (int64_t id : ix.Subtree(*o))
            if (level(ix.ById(id)) < 2)
                return no(Insufficient());
        return yes;
    }
    // Reached only by an Op value the switch does not name.
    return no(Insufficient());
}

} // namespace Rights
