#include "collab/ServerIdentity.h"

#include "scene/CommaText.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace {

const QString kOid = QStringLiteral("oid");
const QString kId = QStringLiteral("id");
const QString kParent = QStringLiteral("parent");
const QString kParentId = QStringLiteral("parent_id");
const QString kPrior = QStringLiteral("pr_parent");
const QString kPriorId = QStringLiteral("pr_parent_id");

std::optional<int64_t> intOf(const NameValueRecord &r, const QString &key)
{
    const QString v = r.value(key);
    if (v.isEmpty())
        return std::nullopt;
    return RecordValues::parseInt(v);
}

// Server ids are 32-bit and positive on the wire; anything else names nothing.
bool validId(int64_t id) { return id >= 1 && id <= INT32_MAX; }

} // namespace

void TServerIdentity::Clear()
{
    m_local.clear();
    m_numberOf.clear();
    m_idOf.clear();
    m_refusedNumbers.clear();
    m_unconfirmed.clear();
}

TSceneObject *TServerIdentity::LocalOf(TScene &scene, int64_t id)
{
    if (id == 0)
        return nullptr;
    const auto it = m_local.find(id);
    if (it == m_local.end())
        return nullptr;
    TSceneObject *o = scene.Resolve(it->second);
    if (o && o->ServerId == id)
        return o;
    m_local.erase(it);
    return nullptr;
}

void TServerIdentity::Remember(TSceneObject &o)
{
    if (o.ServerId != 0)
        m_local[o.ServerId] = o.Handle();
}

std::optional<int> TServerIdentity::NumberOf(int64_t id) const
{
    const auto it = m_numberOf.find(id);
    if (it == m_numberOf.end())
        return std::nullopt;
    return it->second;
}

void TServerIdentity::bind(int64_t id, int number)
{
    if (const auto old = m_numberOf.find(id); old != m_numberOf.end() && old->second != number)
        m_idOf.erase(old->second);
    m_numberOf[id] = number;
    m_idOf[number] = id;
}

// A new object's shared number: taken from its id, so that the objects two
// users make at the same moment (whose ids differ) never meet, then the next
// one that no object known here holds and the server has not refused.
int TServerIdentity::numberFor(int64_t id)
{
    if (const auto it = m_numberOf.find(id); it != m_numberOf.end())
        return it->second;
    constexpr int span = kLastNumber - kFirstNumber + 1;
    int n = kFirstNumber + int(id % span);
    for (int tries = 0; tries < span; ++tries) {
        const auto held = m_idOf.find(n);
        if ((held == m_idOf.end() || held->second == id) && !m_refusedNumbers.count(n))
            break;
        n = n == kLastNumber ? kFirstNumber : n + 1;
    }
    bind(id, n);
    return n;
}

TSceneObject *TServerIdentity::localByNumber(TScene &scene, int number)
{
    const auto it = m_idOf.find(number);
    return it == m_idOf.end() ? nullptr : LocalOf(scene, it->second);
}

int64_t TServerIdentity::parentIdOf(TScene &scene, int localNum)
{
    TSceneObject *p = localNum > 0 ? scene.Object(localNum) : nullptr;
    if (!p || p == scene.RootContainer())
        return 0;
    return p->ServerId;
}

QString TServerIdentity::Outgoing(TScene &scene, TServerOp op, const QString &commaText)
{
    NameValueRecord r = NameValueRecord::fromCommaText(commaText);
    const int64_t id = intOf(r, kId).value_or(0);
    if (id != 0) {
        if (TSceneObject *o = scene.Object(int(intOf(r, kOid).value_or(0))); o && o->ServerId == id)
            Remember(*o);
        r.setInt(kOid, numberFor(id));
    }
    // Parents by their ids; a parent the server does not know (or the root)
    // is the top level there.
    const auto parentName = [&](const QString &key, const QString &idKey) {
        const auto local = intOf(r, key);
        if (!local)
            return;
        const int64_t pid = parentIdOf(scene, int(*local));
        r.setInt(key, pid != 0 ? numberFor(pid) : -1);
        r.setInt(idKey, pid);
    };
    parentName(kParent, kParentId);
    parentName(kPrior, kPriorId);
    if (op == TServerOp::Insert && id != 0) {
        Sent &s = m_unconfirmed[id];
        s.at.start();
    }
    return r.toCommaText();
}

TServerIdentity::Incoming TServerIdentity::FromServer(TScene &scene, int op, const QStringList &fields)
{
    Incoming in;
    in.op = op;
    in.fields = fields;
    NameValueRecord r = NameValueRecord::fromCommaText(fields.value(2));
    const auto id = intOf(r, kId);
    if (!id || !validId(*id)) {
        in.refused = QStringLiteral("id out of range: ") + r.value(kId).left(24);
        return in;
    }
    in.id = *id;
    if (const auto n = intOf(r, kOid); n && *n >= kFirstNumber && *n <= kLastNumber)
        bind(*id, int(*n));
    in.object = LocalOf(scene, *id);

    // The parents by id first, by the server's number for records of clients
    // that name them so alone; one that is not here is the top level.
    const auto localParent = [&](const QString &key, const QString &idKey) {
        if (!r.contains(key) && !r.contains(idKey))
            return;
        TSceneObject *p = nullptr;
        if (const auto pid = intOf(r, idKey); pid && *pid != 0)
            p = LocalOf(scene, *pid);
        else if (const auto n = intOf(r, key))
            p = localByNumber(scene, int(*n));
        r.setInt(key, p ? p->objNum() : -1);
        r.remove(idKey);
    };
    localParent(kParent, kParentId);
    localParent(kPrior, kPriorId);

    if (op == 0 && in.object)
        in.op = 1; // known here already: the record brings its state
    if (in.op == 0) {
        // This client's own number for it: the shared one when it is free
        // here, else any free one (ServerRecords takes the record's "oid"
        // only as the number wished for).
        const auto shared = intOf(r, kOid);
        if (!shared || *shared < kFirstNumber || *shared > kLastNumber)
            r.setInt(kOid, kFirstNumber);
    } else if (in.object) {
        r.setInt(kOid, in.object->objNum());
        if (in.op == 1)
            Confirmed(*id);
    } else {
        in.refused = QStringLiteral("no object here has the id %1").arg(*id);
        in.op = -1; // an update or delete of an object this client does not have
    }
    in.fields[2] = r.toCommaText();
    return in;
}

bool TServerIdentity::IsRefusedInsert(int64_t id)
{
    const auto it = m_unconfirmed.find(id);
    if (it == m_unconfirmed.end())
        return false;
    if (it->second.at.elapsed() > RefusalWindowMs) {
        m_unconfirmed.erase(it);
        return false;
    }
    return true;
}

bool TServerIdentity::TakeRefusal(int64_t id)
{
    const auto it = m_unconfirmed.find(id);
    if (it == m_unconfirmed.end() || it->second.resends >= MaxResends) {
        m_unconfirmed.erase(id);
        return false;
    }
    ++it->second.resends;
    if (const auto n = m_numberOf.find(id); n != m_numberOf.end()) {
        m_refusedNumbers.insert(n->second);
        m_idOf.erase(n->second);
        m_numberOf.erase(n);
    }
    return true;
}
