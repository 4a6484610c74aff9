#include "server/ServerCore.h"

#include "collab/protocol/MessageCodes.h"
#include "collab/protocol/RecordText.h"
#include "collab/protocol/WireFormat.h"
#include "server/Passwords.h"

#include <QDateTime>
#include <algorithm>
#include <deque>

namespace {

constexpr int kMaxObjectNumber = 65500;
constexpr int kRootOid = 1;

void log(const QString &line) { qInfo("%s", qPrintable(line)); }

QString field(const QStringList &f, int i) { return f.value(i); }
std::optional<int> int32(const QStringList &f, int i) { return Wire::ParseInt32(field(f, i)); }

double nowDays()
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return double(epoch.msecsTo(QDateTime::currentDateTimeUtc())) / 86400000.0;
}

QString insufficient() { return QStringLiteral("Insufficient rights!"); }

} // namespace

// What the server knows of one project's objects while anyone works on it:
// enough to check every change without reading the records.
struct TServerCore::Index {
    int projectId = 0;
    TServerStorage::Project project;
    std::unordered_map<int, int> members; // user id -> level
    std::unordered_map<int64_t, Obj> byId;
    std::unordered_map<int, int64_t> byOid;
    std::unordered_map<int64_t, std::unordered_map<int, int>> rights; // object -> user -> level
};

TServerCore::TServerCore(TServerStorage &storage) : m_storage(storage) {}
TServerCore::~TServerCore() = default;

bool TServerCore::ValidUserName(const QString &name)
{
    if (name.size() < 3 || name.size() > 20)
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = u == '-' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                        (u >= 'a' && u <= 'z') || (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
        if (!ok)
            return false;
    }
    return true;
}

void TServerCore::Attach(TSession &s) { m_sessions.push_back(&s); }

void TServerCore::Detach(TSession &s)
{
    leaveProject(s);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), &s), m_sessions.end());
}

void TServerCore::leaveProject(TSession &s)
{
    const int p = s.projectId;
    s.projectId = 0;
    s.opening.reset();
    if (!p)
        return;
    for (TSession *o : others(s, p))
        sendTo(*o, Wire::Frame({int(Msg::SUserDisconnected), s.userName}), false);
}

// A send may overflow a client's queue and close it, which takes it out of
// the sessions at once: loops that send go over a copy.
void TServerCore::Shutdown()
{
    const std::vector<TSession *> all = m_sessions;
    for (TSession *s : all)
        s->Send(Wire::Frame({int(Msg::SShutdown)}));
}

std::vector<TSession *> TServerCore::others(const TSession &s, int projectId) const
{
    std::vector<TSession *> out;
    for (TSession *o : m_sessions)
        if (o != &s && o->projectId == projectId && o->userId != 0)
            out.push_back(o);
    return out;
}

void TServerCore::sendTo(TSession &s, const QByteArray &frame, bool holdWhileOpening)
{
    if (holdWhileOpening && s.opening)
        s.opening->held.push_back(frame);
    else
        s.Send(frame);
}

void TServerCore::refuse(TSession &s, const QString &text) { s.Send(Wire::Frame({int(Msg::SNotice), text})); }

// ---- levels

TServerCore::Index *TServerCore::index(int projectId)
{
    if (auto it = m_indexes.find(projectId); it != m_indexes.end())
        return it->second.get();
    const auto project = m_storage.ProjectById(projectId);
    if (!project)
        return nullptr;
    auto ix = std::make_unique<Index>();
    ix->projectId = projectId;
    ix->project = *project;
    ix->project.settings.clear();
    for (const auto &m : m_storage.Members(projectId))
        ix->members[m.userId] = m.level;
    for (const auto &o : m_storage.Objects(projectId)) {
        ix->byId[o.id] = Obj{o.id, o.oid, o.parent, o.owner, o.access};
        ix->byOid[o.oid] = o.id;
    }
    for (const auto &r : m_storage.ObjectRights(projectId))
        ix->rights[r.objectId][r.userId] = r.level;
    Index *raw = ix.get();
    m_indexes[projectId] = std::move(ix);
    return raw;
}

void TServerCore::dropIndex(int projectId) { m_indexes.erase(projectId); }

int TServerCore::ProjectLevel(int userId, int projectId)
{
    Index *ix = index(projectId);
    if (!ix || userId == 0)
        return 0;
    if (auto it = ix->members.find(userId); it != ix->members.end())
        return std::clamp(it->second, 0, 3);
    return ix->project.isPublic ? std::clamp(ix->project.defaultLevel, 0, 3) : 0;
}

int TServerCore::objectLevel(Index &ix, int userId, int pl, const Obj *o)
{
    if (pl == 0)
        return 0;
    if (!o)
        return pl; // the project root
    if (o->owner == userId || pl == 3)
        return 3;
    if (auto r = ix.rights.find(o->id); r != ix.rights.end())
        if (auto u = r->second.find(userId); u != r->second.end())
            return std::clamp(u->second, 0, 3);
    return std::min(std::clamp(o->access, 0, 3), pl);
}

int TServerCore::ObjectLevel(int userId, int projectId, int64_t objectId)
{
    Index *ix = index(projectId);
    if (!ix)
        return 0;
    const auto it = ix->byId.find(objectId);
    return objectLevel(*ix, userId, ProjectLevel(userId, projectId), it == ix->byId.end() ? nullptr : &it->second);
}

const TServerCore::Obj *TServerCore::parentOf(Index &ix, int parentOid) const
{
    if (parentOid == -1 || parentOid == kRootOid)
        return nullptr;
    const auto it = ix.byOid.find(parentOid);
    return it == ix.byOid.end() ? nullptr : &ix.byId.at(it->second);
}

int TServerCore::projectOfObject(int64_t objectId)
{
    for (const auto &[pid, ix] : m_indexes)
        if (ix->byId.count(objectId))
            return pid;
    for (const auto &p : m_storage.Projects())
        if (Index *ix = index(p.id); ix && ix->byId.count(objectId))
            return p.id;
    return 0;
}

// ---- dispatch

int TServerCore::Receive(TSession &s, QByteArrayView bytes)
{
    if (s.closing)
        return 0;
    s.framer.Append(bytes);
    QByteArray message;
    int handled = 0;
    while (!s.closing) {
        const TMessageFramer::Result r = s.framer.Next(message);
        if (r == TMessageFramer::Result::None)
            break;
        if (r == TMessageFramer::Result::TooLong) {
            s.Close(QStringLiteral("message longer than 16 MiB"));
            return -1;
        }
        const QStringList fields = Wire::DecodeFields(message);
        if (!fields.isEmpty())
            Handle(s, fields);
        ++handled;
    }
    return handled;
}

void TServerCore::Handle(TSession &s, const QStringList &f)
{
    const auto code = int32(f, 0);
    if (!code)
        return;
    switch (*code) {
    case Msg::CLogin: login(s, f); return;
    case Msg::CCheckUserName: checkName(s, f); return;
    case Msg::CRegister: registerUser(s, f); return;
    case Msg::CListLanguages:
        s.Send(Wire::Frame({int(Msg::SLanguage), "English"}));
        s.Send(Wire::Frame({int(Msg::SLanguage), "Russian"}));
        return;
    default: break;
    }
    if (s.userId == 0)
        return; // everything else needs a login
    switch (*code) {
    case Msg::CListProjects: listProjects(s); break;
    case Msg::CProjectDetails: projectDetails(s, f); break;
    case Msg::CCreateProject: createProject(s, f); break;
    case Msg::CUpdateProject: updateProject(s, f); break;
    case Msg::CDeleteProject: deleteProject(s, f); break;
    case Msg::CListProjectUsers: listMembers(s, f); break;
    case Msg::CGrantProject: grantProject(s, f); break;
    case Msg::CRemoveProjectUser: removeMember(s, f); break;
    case Msg::CFindUser: findUser(s, f); break;
    case Msg::CChangeProjectLevel: changeMemberLevel(s, f); break;
    case Msg::COpenProject: openProject(s, f); break;
    case Msg::CSceneSettings: storeSettings(s, f); break;
    case Msg::CChat: chat(s, f); break;
    case Msg::CNewObjectId: newObjectId(s); break;
    case Msg::CWhoIsOnline: whoIsOnline(s, f); break;
    case Msg::CObject: objectChange(s, f); break;
    case Msg::CSetObjectRight: setObjectRight(s, f); break;
    case Msg::CListObjectRights: listObjectRights(s, f); break;
    case Msg::CUserObjectLevel: userObjectLevel(s, f); break;
    default: break; // 0 (a delete not done) and codes the server does not know
    }
}

// ---- accounts

void TServerCore::login(TSession &s, const QStringList &f)
{
    const auto user = m_storage.UserByName(field(f, 1));
    if (!user || !Passwords::Verify(user->hash, field(f, 2))) {
        log(QStringLiteral("login refused"));
        s.Send(Wire::Frame({int(Msg::SLogin), -1, QString()}));
        return;
    }
    leaveProject(s);
    s.userId = user->id;
    s.userName = user->name;
    s.Send(Wire::Frame({int(Msg::SLogin), user->id, user->name}));
}

void TServerCore::checkName(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const bool taken = !ValidUserName(name) || m_storage.UserByName(name).has_value();
    s.Send(Wire::Frame({int(Msg::SNameTaken), taken ? 1 : 0}));
}

void TServerCore::registerUser(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const QString password = field(f, 2);
    bool ok = ValidUserName(name) && !password.isEmpty() && password.size() <= 100 &&
              !m_storage.UserByName(name);
    if (ok) {
        const QString hash = Passwords::Hash(password);
        TStorageTransaction t(m_storage);
        const auto id = t.ok() ? m_storage.Next("user") : std::nullopt;
        ok = id && !hash.isEmpty() && *id < INT32_MAX &&
             m_storage.AddUser(int(*id), name, hash, {field(f, 3), field(f, 4), field(f, 5), field(f, 6)}) &&
             t.Commit();
    }
    s.Send(Wire::Frame({int(Msg::SRegistered), ok ? 1 : 0}));
}

void TServerCore::findUser(TSession &s, const QStringList &f)
{
    if (const auto user = m_storage.UserByName(field(f, 1)))
        s.Send(Wire::Frame({int(Msg::SUserFound), user->id}));
    else
        refuse(s, QStringLiteral("User not found"));
}

// ---- projects

void TServerCore::listProjects(TSession &s)
{
    for (const auto &p : m_storage.Projects()) {
        const int level = ProjectLevel(s.userId, p.id);
        if (level == 0)
            continue;
        QStringList names;
        for (const auto &m : m_storage.Members(p.id))
            names << m.userName;
        s.Send(Wire::Frame({int(Msg::SProjectRow), p.id, p.name, p.created, level, names.join(QStringLiteral(", "))}));
    }
}

void TServerCore::projectDetails(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    const auto p = id ? m_storage.ProjectById(*id) : std::nullopt;
    if (!p)
        return;
    const int level = ProjectLevel(s.userId, p->id);
    if (level == 0)
        return refuse(s, insufficient());
    s.Send(Wire::Frame({int(Msg::SProjectDetails), p->name, p->description, p->created, level, p->defaultLevel,
                        p->isPublic}));
}

void TServerCore::createProject(TSession &s, const QStringList &f)
{
    TServerStorage::Project p;
    p.name = field(f, 1).left(100);
    p.description = field(f, 2);
    p.defaultLevel = Wire::ParseLevel(field(f, 3)).value_or(2);
    p.isPublic = Wire::ParseBool(field(f, 4)).value_or(false);
    p.created = nowDays();
    if (p.name.trimmed().isEmpty())
        return refuse(s, QStringLiteral("A project needs a name"));
    TStorageTransaction t(m_storage);
    const auto id = t.ok() ? m_storage.Next("project") : std::nullopt;
    const auto rights = id ? m_storage.Next("rights") : std::nullopt;
    if (!rights || *id >= INT32_MAX)
        return;
    p.id = int(*id);
    if (!m_storage.AddProject(p) || !m_storage.SetMember(int(*rights), p.id, s.userId, 3) || !t.Commit())
        return;
    s.Send(Wire::Frame({int(Msg::SProjectCreated), p.id}));
}

void TServerCore::updateProject(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    auto p = id ? m_storage.ProjectById(*id) : std::nullopt;
    if (!p)
        return;
    if (ProjectLevel(s.userId, p->id) != 3)
        return refuse(s, insufficient());
    p->name = field(f, 2).left(100);
    p->description = field(f, 3);
    p->defaultLevel = Wire::ParseLevel(field(f, 4)).value_or(p->defaultLevel);
    p->isPublic = Wire::ParseBool(field(f, 5)).value_or(p->isPublic);
    TStorageTransaction t(m_storage);
    if (m_storage.UpdateProject(*p) && t.Commit())
        dropIndex(p->id);
}

void TServerCore::deleteProject(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    if (!id || !m_storage.ProjectById(*id))
        return;
    if (ProjectLevel(s.userId, *id) != 3)
        return refuse(s, insufficient());
    TStorageTransaction t(m_storage);
    if (!m_storage.DeleteProject(*id) || !t.Commit())
        return;
    dropIndex(*id);
    const std::vector<TSession *> all = m_sessions;
    for (TSession *o : all)
        if (o->projectId == *id) {
            o->projectId = 0;
            o->opening.reset();
            o->Send(Wire::Frame({int(Msg::SProjectClosing)}));
        }
}

void TServerCore::listMembers(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    if (!id || ProjectLevel(s.userId, *id) == 0)
        return;
    for (const auto &m : m_storage.Members(*id))
        s.Send(Wire::Frame({int(Msg::SProjectUserRow), m.level, m.userName, m.userId, m.rightsId}));
}

void TServerCore::grantProject(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    const auto uid = int32(f, 2);
    const auto level = Wire::ParseLevel(field(f, 3));
    if (!pid || !uid || !level || !m_storage.UserById(*uid))
        return;
    if (ProjectLevel(s.userId, *pid) != 3 || (*uid == s.userId && *level != 3))
        return refuse(s, insufficient());
    int rightsId = 0;
    for (const auto &m : m_storage.Members(*pid))
        if (m.userId == *uid)
            rightsId = m.rightsId;
    TStorageTransaction t(m_storage);
    if (!rightsId) {
        const auto next = t.ok() ? m_storage.Next("rights") : std::nullopt;
        if (!next)
            return;
        rightsId = int(*next);
    }
    if (m_storage.SetMember(rightsId, *pid, *uid, *level) && t.Commit())
        if (Index *ix = index(*pid))
            ix->members[*uid] = *level;
}

void TServerCore::removeMember(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    const auto uid = int32(f, 2);
    if (!pid || !uid)
        return;
    if (ProjectLevel(s.userId, *pid) != 3 || *uid == s.userId)
        return refuse(s, insufficient());
    TStorageTransaction t(m_storage);
    if (m_storage.RemoveMember(*pid, *uid) && t.Commit())
        if (Index *ix = index(*pid))
            ix->members.erase(*uid);
}

void TServerCore::changeMemberLevel(TSession &s, const QStringList &f)
{
    const auto rid = int32(f, 1);
    const auto level = Wire::ParseLevel(field(f, 2));
    const auto m = rid ? m_storage.MemberByRightsId(*rid) : std::nullopt;
    if (!m || !level)
        return;
    if (ProjectLevel(s.userId, m->projectId) != 3 || m->userId == s.userId)
        return refuse(s, insufficient());
    TStorageTransaction t(m_storage);
    if (m_storage.SetMemberLevel(m->rightsId, *level) && t.Commit())
        if (Index *ix = index(m->projectId))
            ix->members[m->userId] = *level;
}

// ---- opening a project

std::vector<int64_t> TServerCore::openingOrder(Index &ix, int userId, int pl)
{
    // Parents before children: breadth first from the root; an object the user
    // may not see goes with its whole subtree.
    std::unordered_map<int, std::vector<const Obj *>> children;
    children.reserve(ix.byId.size());
    for (const auto &[id, o] : ix.byId) {
        const bool top = o.parent == -1 || o.parent == kRootOid || !ix.byOid.count(o.parent);
        children[top ? -1 : o.parent].push_back(&o);
    }
    for (auto &[p, list] : children)
        std::sort(list.begin(), list.end(), [](const Obj *a, const Obj *b) { return a->oid < b->oid; });
    std::vector<int64_t> order;
    order.reserve(ix.byId.size());
    std::deque<int> queue{-1};
    std::unordered_set<int> seen;
    while (!queue.empty()) {
        const int p = queue.front();
        queue.pop_front();
        const auto it = children.find(p);
        if (it == children.end())
            continue;
        for (const Obj *o : it->second) {
            if (!seen.insert(o->oid).second || objectLevel(ix, userId, pl, o) == 0)
                continue;
            order.push_back(o->id);
            queue.push_back(o->oid);
        }
    }
    return order;
}

void TServerCore::openProject(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    Index *ix = pid ? index(*pid) : nullptr;
    const int pl = ix ? ProjectLevel(s.userId, *pid) : 0;
    if (pl == 0)
        return refuse(s, insufficient());
    leaveProject(s);
    s.projectId = *pid;
    const auto project = m_storage.ProjectById(*pid);
    const QStringList settings = RecordText::Items(project ? project->settings : QString());
    auto num = [&](const char *key, double def, double lo, double hi) {
        const double v = Wire::ParseReal(RecordText::Value(settings, QString::fromLatin1(key)).value_or(QString())).value_or(def);
        return v >= lo && v <= hi ? v : def;
    };
    s.Send(Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseSettings), int(num("gridx", 50, 1, 1000)),
                        int(num("gridy", 50, 1, 1000)), num("scale", 1, 0.01, 100),
                        int(num("gridx_timeline", 150, 1, 1000)), int(num("gridy_timeline", 20, 1, 1000)),
                        num("day_size", 100, 0.0001, 1e9), num("VIS_START_TIME_TARGET", nowDays(), -1e6, 1e7),
                        int(num("MAX_WSX", 100, 1, 10000)), int(num("MAX_WSY", 100, 1, 10000)),
                        ix->project.defaultLevel}));
    s.opening = std::make_unique<TSession::Opening>();
    s.opening->projectId = *pid;
    s.opening->ids = openingOrder(*ix, s.userId, pl);
    s.Send(Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseCount), int(s.opening->ids.size()),
                        ix->project.defaultLevel}));
    for (TSession *o : others(s, *pid))
        sendTo(*o, Wire::Frame({int(Msg::SUserConnected), s.userName}), false);
    ContinueOpening(s);
}

void TServerCore::ContinueOpening(TSession &s)
{
    if (!s.opening)
        return;
    TSession::Opening &op = *s.opening;
    Index *ix = index(op.projectId);
    if (!ix) {
        s.opening.reset();
        return;
    }
    const int pl = ProjectLevel(s.userId, op.projectId);
    constexpr size_t kBatch = 256;
    while (op.next < op.ids.size() && s.QueuedBytes() < OpeningWatermark) {
        const size_t end = std::min(op.ids.size(), op.next + kBatch);
        const std::vector<int64_t> batch(op.ids.begin() + qsizetype(op.next), op.ids.begin() + qsizetype(end));
        op.next = end;
        auto records = m_storage.ObjectRecords(batch);
        std::unordered_map<int64_t, QString> byId;
        byId.reserve(records.size());
        for (auto &[id, rec] : records)
            byId.emplace(id, std::move(rec));
        for (int64_t id : batch) {
            const auto r = byId.find(id);
            const auto o = ix->byId.find(id);
            if (r == byId.end() || o == ix->byId.end())
                continue; // deleted meanwhile
            const int level = objectLevel(*ix, s.userId, pl, &o->second);
            s.Send(recordFrame(Msg::OpInsert, RecordText::Items(r->second), o->second, level));
        }
    }
    if (op.next < op.ids.size())
        return; // more when the queue has drained
    s.Send(Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseDone)}));
    std::vector<QByteArray> held = std::move(op.held);
    s.opening.reset();
    for (const QByteArray &frame : held)
        s.Send(frame);
}

void TServerCore::storeSettings(TSession &s, const QStringList &f)
{
    const QStringList items = RecordText::Items(field(f, 1));
    const int pid = Wire::ParseInt32(RecordText::Value(items, u"sid").value_or(QString())).value_or(s.projectId);
    if (!m_storage.ProjectById(pid) || ProjectLevel(s.userId, pid) < 2)
        return refuse(s, insufficient());
    TStorageTransaction t(m_storage);
    if (m_storage.SetProjectSettings(pid, RecordText::Join(items)) && t.Commit())
        s.Send(Wire::Frame({int(Msg::SSettingsSaved)}));
}

// ---- chat and presence

void TServerCore::chat(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    if (!pid || *pid != s.projectId || s.projectId == 0)
        return;
    // The nick is the account's, whatever the line says.
    const QString line = field(f, 2);
    const int colon = int(line.indexOf(QLatin1Char(':')));
    const QString text = colon < 0 ? line : line.mid(colon + 1);
    const QByteArray frame = Wire::Frame({int(Msg::SChat), s.userName + QLatin1Char(':') + text});
    for (TSession *o : others(s, *pid))
        sendTo(*o, frame, false);
}

void TServerCore::whoIsOnline(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    if (!pid || ProjectLevel(s.userId, *pid) == 0)
        return;
    for (TSession *o : others(s, *pid))
        s.Send(Wire::Frame({int(Msg::SUserOnline), o->userName}));
}

// ---- objects

void TServerCore::newObjectId(TSession &s)
{
    TStorageTransaction t(m_storage);
    const auto id = t.ok() ? m_storage.Next("object") : std::nullopt;
    if (!id || *id > INT32_MAX || !t.Commit())
        return refuse(s, QStringLiteral("No new object id"));
    s.issuedIds.insert(*id);
    s.Send(Wire::Frame({int(Msg::SObjectId), qint64(*id)}));
}

// A record as a client gets it: the owner and the shared level are the ones
// the rights are checked against, whatever the stored text says (a database
// filled from a project file keeps the file's), so that a client never sends
// back a level it was not given; then the recipient's own level.
QByteArray TServerCore::recordFrame(int op, QStringList items, const Obj &o, int level) const
{
    RecordText::Set(items, u"owner", QString::number(o.owner));
    RecordText::Set(items, u"access_lvl", QString::number(o.access));
    RecordText::Set(items, u"self_access", QString::number(level));
    return Wire::Frame({int(Msg::SObject), op, RecordText::Join(items)});
}

void TServerCore::forward(TSession &from, int projectId, int op, const QStringList &items, const Obj &o)
{
    Index *ix = index(projectId);
    if (!ix)
        return;
    for (TSession *to : others(from, projectId)) {
        const int level = objectLevel(*ix, to->userId, ProjectLevel(to->userId, projectId), &o);
        if (level == 0 && op != Msg::OpDelete)
            continue;
        sendTo(*to, recordFrame(op, items, o, level), true);
    }
}

// The object and everything inside it, in one pass over the project: a folder
// of tens of thousands of objects goes as fast as one note.
std::vector<int64_t> TServerCore::subtree(const Index &ix, const Obj &top) const
{
    std::unordered_map<int, std::vector<int64_t>> children;
    for (const auto &[id, o] : ix.byId)
        children[o.parent].push_back(id);
    std::vector<int64_t> out{top.id};
    std::unordered_set<int64_t> seen{top.id};
    for (size_t i = 0; i < out.size(); ++i) {
        const auto it = children.find(ix.byId.at(out[i]).oid);
        if (it == children.end())
            continue;
        for (int64_t child : it->second)
            if (seen.insert(child).second)
                out.push_back(child);
    }
    return out;
}

void TServerCore::objectChange(TSession &s, const QStringList &f)
{
    const auto op = int32(f, 1);
    QStringList items = RecordText::Items(field(f, 2));
    auto value = [&](const char *key) { return RecordText::Value(items, QString::fromLatin1(key)).value_or(QString()); };
    const auto id = Wire::ParseId(value("id"));
    const auto oid = Wire::ParseInt32(value("oid"));
    const int pid = Wire::ParseInt32(value("sid")).value_or(s.projectId);
    const int parent = Wire::ParseInt32(value("parent")).value_or(-1);
    Index *ix = pid ? index(pid) : nullptr;
    if (!op || !id || !oid || *oid < 1 || *oid > kMaxObjectNumber || !ix) {
        log(QStringLiteral("object change ignored: malformed"));
        return;
    }
    const int pl = ProjectLevel(s.userId, pid);
    const auto found = ix->byId.find(*id);
    Obj *stored = found == ix->byId.end() ? nullptr : &found->second;
    int kind = *op;
    if (kind == Msg::OpUpdate && !stored && s.issuedIds.count(*id))
        kind = Msg::OpInsert; // its insert was not yet seen
    if (kind == Msg::OpInsert && stored)
        kind = Msg::OpUpdate;

    // A refused change: the sender's copy goes back to what is stored; when
    // the sender's level did not allow it, the sender is told so, or the
    // user would see the edit undone without a word.
    auto refuseChange = [&](bool byLevel) {
        if (stored) {
            if (const auto rec = m_storage.ObjectRecord(stored->id))
                s.Send(recordFrame(Msg::OpUpdate, RecordText::Items(*rec), *stored, objectLevel(*ix, s.userId, pl, stored)));
        } else {
            s.Send(Wire::Frame({int(Msg::SObject), int(Msg::OpDelete), RecordText::Join(items)}));
        }
        if (byLevel)
            refuse(s, insufficient());
    };

    Obj next;
    std::vector<int64_t> removed;
    if (kind == Msg::OpInsert) {
        const auto clash = ix->byOid.find(*oid);
        const bool allowed = objectLevel(*ix, s.userId, pl, parentOf(*ix, parent)) >= 2;
        if (!allowed || !s.issuedIds.count(*id) || (clash != ix->byOid.end() && clash->second != *id)) {
            log(QStringLiteral("insert of %1 refused").arg(*id));
            return refuseChange(!allowed);
        }
        next = Obj{*id, *oid, parent, s.userId,
                   Wire::ParseLevel(value("access_lvl")).value_or(ix->project.defaultLevel)};
    } else if (kind == Msg::OpUpdate) {
        if (!stored)
            return;
        const int level = objectLevel(*ix, s.userId, pl, stored);
        bool allowed = level >= 2;
        bool ok = allowed && *oid == stored->oid;
        if (ok && parent != stored->parent) {
            const Obj *np = parentOf(*ix, parent);
            ok = allowed = objectLevel(*ix, s.userId, pl, np) >= 2;
            for (int guard = 0; ok && np && guard < 10000; ++guard) {
                if (np->id == stored->id)
                    ok = false; // the object would contain itself
                np = parentOf(*ix, np->parent);
            }
        }
        if (!ok) {
            log(QStringLiteral("update of %1 refused").arg(*id));
            return refuseChange(!allowed);
        }
        next = *stored;
        next.parent = parent;
        if (level == 3)
            next.access = Wire::ParseLevel(value("access_lvl")).value_or(stored->access);
    } else if (kind == Msg::OpDelete) {
        if (!stored)
            return;
        if (objectLevel(*ix, s.userId, pl, stored) < 2) {
            log(QStringLiteral("delete of %1 refused").arg(*id));
            return refuseChange(true);
        }
        next = *stored;
        removed = subtree(*ix, *stored);
    } else {
        return;
    }

    RecordText::Set(items, u"owner", QString::number(next.owner));
    RecordText::Set(items, u"access_lvl", QString::number(next.access));
    RecordText::Set(items, u"sid", QString::number(pid));
    RecordText::Remove(items, u"self_access");
    TStorageTransaction t(m_storage);
    TServerStorage::Object row{next.id, pid, next.oid, next.parent, next.owner, next.access};
    const bool stored_ok = kind == Msg::OpDelete ? m_storage.DeleteObjects(removed)
                                                 : m_storage.PutObject(row, RecordText::Join(items));
    if (!stored_ok || !t.Commit()) {
        log(QStringLiteral("object change of %1 not stored").arg(*id));
        return refuseChange(false);
    }
    if (kind == Msg::OpDelete) {
        for (int64_t rid : removed) {
            if (auto it = ix->byId.find(rid); it != ix->byId.end()) {
                ix->byOid.erase(it->second.oid);
                ix->byId.erase(it);
            }
            ix->rights.erase(rid);
        }
    } else {
        if (stored && stored->oid != next.oid)
            ix->byOid.erase(stored->oid);
        ix->byId[next.id] = next;
        ix->byOid[next.oid] = next.id;
        s.issuedIds.erase(next.id);
    }
    forward(s, pid, kind, items, next);
}

void TServerCore::setObjectRight(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const auto uid = int32(f, 2);
    const auto level = int32(f, 3);
    if (!id || !uid || !level || *level < -1 || *level > 3 || !m_storage.UserById(*uid))
        return;
    const int pid = projectOfObject(*id);
    Index *ix = pid ? index(pid) : nullptr;
    if (!ix)
        return;
    if (ObjectLevel(s.userId, pid, *id) != 3)
        return refuse(s, insufficient());
    TStorageTransaction t(m_storage);
    if (!m_storage.SetObjectRight(*id, *uid, *level) || !t.Commit())
        return;
    if (*level < 0)
        ix->rights[*id].erase(*uid);
    else
        ix->rights[*id][*uid] = *level;
    const int now = ObjectLevel(*uid, pid, *id);
    const std::vector<TSession *> all = m_sessions;
    for (TSession *o : all)
        if (o->userId == *uid && o->projectId == pid)
            sendTo(*o, Wire::Frame({int(Msg::SObjectRight), qint64(*id), now, s.userName}), true);
}

void TServerCore::listObjectRights(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const int pid = id ? projectOfObject(*id) : 0;
    Index *ix = pid ? index(pid) : nullptr;
    if (!ix || ObjectLevel(s.userId, pid, *id) == 0)
        return;
    const auto it = ix->rights.find(*id);
    if (it == ix->rights.end())
        return;
    for (const auto &[uid, level] : it->second)
        if (const auto user = m_storage.UserById(uid))
            s.Send(Wire::Frame({int(Msg::SObjectRightRow), user->name, level, uid}));
}

void TServerCore::userObjectLevel(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const auto uid = int32(f, 2);
    const int pid = id ? projectOfObject(*id) : 0;
    if (!pid || !uid || ObjectLevel(s.userId, pid, *id) == 0)
        return;
    s.Send(Wire::Frame({int(Msg::SObjectLevel), ObjectLevel(*uid, pid, *id)}));
}
