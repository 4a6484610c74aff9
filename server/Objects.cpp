// The server's objects and their rights.
#include "collab/protocol/MessageCodes.h"
#include "collab/protocol/RecordText.h"
#include "collab/protocol/WireFormat.h"
#include "server/Passwords.h"
#include "server/ServerParts.h"

#include <QDateTime>
#include <algorithm>
#include <deque>

using namespace ServerDetail;
using Clock = std::chrono::steady_clock;
using Obj = TStoredObject;

// Ids come from the storage a block at a time, each block committed on its
// own before any of its ids goes m_core.out: one commit serves a thousand requests,
// and an id is never handed m_core.out twice, whatever happens to the turn.
std::optional<int64_t> TObjects::takeId()
{
    if (m_idsLeft == 0) {
        m_core.Flush();
        if (!m_core.m_storage.Begin())
            return std::nullopt;
        const auto last = m_core.m_storage.Next("object", m_core.limits.idBlock);
        if (!last || !m_core.m_storage.Commit()) {
            m_core.m_storage.Rollback();
            return std::nullopt;
        }
        m_nextId = *last - m_core.limits.idBlock + 1;
        m_idsLeft = m_core.limits.idBlock;
    }
    --m_idsLeft;
    return m_nextId++;
}

void TObjects::newObjectId(TSession &s)
{
    if (int(s.issuedIds.size()) >= m_core.limits.unusedIds)
        return m_core.refuse(s, QStringLiteral("No new object id: too many ids not used yet"));
    auto budget = m_idBudget.try_emplace(s.userId, double(m_core.limits.unusedIds), m_core.limits.idsPerSecond).first;
    if (!budget->second.Take(Clock::now()))
        return m_core.refuse(s, QStringLiteral("No new object id: too many new objects, wait a moment"));
    const auto id = takeId();
    if (!id || *id > INT32_MAX)
        return m_core.refuse(s, QStringLiteral("No new object id"));
    s.issuedIds.insert(*id);
    m_core.out(s, Wire::Frame({int(Msg::SObjectId), qint64(*id)}));
}


void TObjects::forward(TSession &from, TProjectIndex &ix, int op, const QStringList &items, const Obj &o)
{
    for (TSession *to : m_core.others(from, ix.projectId)) {
        if (!Rights::Decide(ix, to->userId, Rights::Op::Read, &o).allowed)
            continue;
        m_core.sendTo(*to, m_core.recordFrame(op, items, o, Rights::OnObject(ix, to->userId, &o)), true);
    }
}

void TObjects::objectChange(TSession &s, const QStringList &f)
{
    using RecordText::IntItem;
    const auto op = int32(f, 1);
    QStringList items = RecordText::Items(field(f, 2));
    const auto id = IntItem(items, u"id");
    const auto oid = IntItem(items, u"oid");
    const auto sid = IntItem(items, u"sid");
    const auto parentItem = IntItem(items, u"parent");
    const auto accessItem = IntItem(items, u"access_lvl");
    // The numbers the rights are decided on must read as every client reads
    // them; a record where one does not is refused, not guessed at.
    if (!op || !id.has() || !oid.has() || !sid.ok() || !parentItem.ok() || !accessItem.ok() || id.value < 1 ||
        id.value > INT32_MAX || oid.value < 1 || oid.value > kMaxObjectNumber || parentItem.value < INT32_MIN ||
        parentItem.value > INT32_MAX || (accessItem.has() && (accessItem.value < 0 || accessItem.value > 3))) {
        log(QStringLiteral("object change refused: its numbers do not read"));
        return m_core.refuse(s, QStringLiteral("The object was refused: its record does not read"));
    }
    // Changes go to the project the sender has open, and to no other.
    if (s.projectId == 0 || (sid.has() && sid.value != s.projectId)) {
        log(QStringLiteral("object change of %1 refused: not the open project").arg(id.value));
        if (*op == Msg::OpInsert) // the sender's own copy goes: it tells nothing
            m_core.out(s, Wire::Frame({int(Msg::SObject), int(Msg::OpDelete), RecordText::Join(items)}));
        return m_core.refuse(s, insufficient());
    }
    TProjectIndex *ix = m_core.index(s.projectId);
    if (!ix)
        return;
    const int parent = int(parentItem.or_(-1));
    const Obj *stored = ix->ById(id.value);
    int kind = *op;
    if (kind == Msg::OpUpdate && !stored && s.issuedIds.count(id.value))
        kind = Msg::OpInsert; // its insert was not yet seen
    if (kind == Msg::OpInsert && stored)
        kind = Msg::OpUpdate;

    // A refused change: the sender's copy goes back to what is stored, but
    // only as far as the sender may read it, and the sender is told why.
    auto refuseChange = [&](const QString &why) {
        log(QStringLiteral("change %1 of %2 refused: %3").arg(kind).arg(id.value).arg(why));
        if (stored) {
            if (Rights::Decide(*ix, s.userId, Rights::Op::Read, stored).allowed) {
                if (const auto rec = m_core.m_storage.ObjectRecord(stored->id))
                    m_core.out(s, m_core.recordFrame(Msg::OpUpdate, RecordText::Items(*rec), *stored,
                                       Rights::OnObject(*ix, s.userId, stored)));
            } else if (stored->oid == oid.value) {
                // The sender's copy of what it may not see goes; nothing of the
                // stored object is told.
                m_core.out(s, Wire::Frame({int(Msg::SObject), int(Msg::OpDelete),
                                    RecordText::Join({QStringLiteral("id=%1").arg(id.value),
                                                      QStringLiteral("oid=%1").arg(oid.value)})}));
            }
        } else {
            m_core.out(s, Wire::Frame({int(Msg::SObject), int(Msg::OpDelete), RecordText::Join(items)}));
        }
        if (!why.isEmpty())
            m_core.refuse(s, why);
    };
    const QString mismatch = QStringLiteral("The object's number does not match the stored object");

    Obj next;
    std::vector<int64_t> removed;
    if (kind == Msg::OpInsert) {
        if (!s.issuedIds.count(id.value))
            return refuseChange(QStringLiteral("The object's id was not handed to this client"));
        if (ix->byOid.count(int(oid.value)))
            return refuseChange(QStringLiteral("The object's number is taken"));
        if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::Insert, nullptr, parent, int(oid.value));
            !v.allowed)
            return refuseChange(v.why);
        next = Obj{id.value, int(oid.value), parent, s.userId, int(accessItem.or_(ix->project.defaultLevel))};
    } else if (kind == Msg::OpUpdate) {
        if (!stored)
            return;
        if (stored->oid != oid.value)
            return refuseChange(mismatch);
        if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::Update, stored); !v.allowed)
            return refuseChange(v.why);
        // -1, 0 and 1 all name the root: staying there is no move.
        const bool moved = parent != stored->parent && (parent > kRootOid || stored->parent > kRootOid);
        if (moved)
            if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::Move, stored, parent); !v.allowed)
                return refuseChange(v.why);
        next = *stored;
        next.parent = parent;
        if (Rights::OnObject(*ix, s.userId, stored) == 3)
            next.access = int(accessItem.or_(stored->access));
    } else if (kind == Msg::OpDelete) {
        if (!stored)
            return;
        if (stored->oid != oid.value)
            return refuseChange(mismatch);
        if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::Delete, stored); !v.allowed)
            return refuseChange(v.why);
        next = *stored;
        removed = ix->Subtree(*stored);
    } else {
        return;
    }

    // What is stored and forwarded is what was decided on, in one form.
    if (kind == Msg::OpDelete)
        items = {};
    RecordText::Set(items, u"id", QString::number(next.id));
    RecordText::Set(items, u"oid", QString::number(next.oid));
    RecordText::Set(items, u"sid", QString::number(ix->projectId));
    RecordText::Set(items, u"parent", QString::number(next.parent));
    RecordText::Set(items, u"owner", QString::number(next.owner));
    RecordText::Set(items, u"access_lvl", QString::number(next.access));
    RecordText::Remove(items, u"self_access");
    const TServerStorage::Object row{next.id, ix->projectId, next.oid, next.parent, next.owner, next.access};
    const bool ok = m_core.inTransaction() && (kind == Msg::OpDelete ? m_core.m_storage.DeleteObjects(removed)
                                                             : m_core.m_storage.PutObject(row, RecordText::Join(items)));
    if (!ok) {
        log(QStringLiteral("object change of %1 not stored").arg(id.value));
        m_core.m_changedBy.insert(s.serial);
        return;
    }
    m_core.m_changedBy.insert(s.serial);
    if (kind == Msg::OpDelete) {
        forward(s, *ix, kind, items, next); // to those who could see it
        ix->Erase(removed);
        return;
    }
    ix->Put(next);
    s.issuedIds.erase(next.id);
    forward(s, *ix, kind, items, next);
}

// Rights on objects are asked and set within the project the sender has open.
void TObjects::setObjectRight(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const auto uid = int32(f, 2);
    const auto level = int32(f, 3);
    if (!id || !uid || !level || *level < -1 || *level > 3 || !m_core.m_storage.UserById(*uid) || !s.projectId)
        return;
    TProjectIndex *ix = m_core.index(s.projectId);
    const Obj *o = ix ? ix->ById(*id) : nullptr;
    if (!o)
        return m_core.refuse(s, insufficient());
    if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::SetRight, o); !v.allowed)
        return m_core.refuse(s, v.why);
    if (!m_core.inTransaction() || !m_core.m_storage.SetObjectRight(*id, *uid, *level))
        return;
    m_core.m_changedBy.insert(s.serial);
    if (*level < 0)
        ix->rights[*id].erase(*uid);
    else
        ix->rights[*id][*uid] = *level;
    const int now = Rights::OnObject(*ix, *uid, o);
    const std::vector<TSession *> all = m_core.m_sessions;
    for (TSession *x : all)
        if (x->userId == *uid && x->projectId == s.projectId)
            m_core.sendTo(*x, Wire::Frame({int(Msg::SObjectRight), qint64(*id), now, s.userName}), true);
}

// An Admin of the object sees every user's right on it; anyone else who may
// read it, only their own.
void TObjects::listObjectRights(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    TProjectIndex *ix = id && s.projectId ? m_core.index(s.projectId) : nullptr;
    const Obj *o = ix ? ix->ById(*id) : nullptr;
    if (!o || !Rights::Decide(*ix, s.userId, Rights::Op::Read, o).allowed)
        return;
    const bool all = Rights::Decide(*ix, s.userId, Rights::Op::ListRights, o).allowed;
    const auto it = ix->rights.find(*id);
    if (it == ix->rights.end())
        return;
    for (const auto &[uid, level] : it->second)
        if (all || uid == s.userId)
            if (const auto user = m_core.m_storage.UserById(uid))
                m_core.out(s, Wire::Frame({int(Msg::SObjectRightRow), user->name, level, uid}));
}

void TObjects::userObjectLevel(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const auto uid = int32(f, 2);
    TProjectIndex *ix = id && uid && s.projectId ? m_core.index(s.projectId) : nullptr;
    const Obj *o = ix ? ix->ById(*id) : nullptr;
    if (!o)
        return;
    const auto v = Rights::Decide(*ix, s.userId, *uid == s.userId ? Rights::Op::OwnLevel : Rights::Op::OthersLevel, o);
    if (!v.allowed)
        return m_core.refuse(s, v.why);
    m_core.out(s, Wire::Frame({int(Msg::SObjectLevel), Rights::OnObject(*ix, *uid, o)}));
}
