#include "server/ServerCore.h"

#include "collab/protocol/MessageCodes.h"
#include "collab/protocol/RecordText.h"
#include "collab/protocol/UserNames.h"
#include "collab/protocol/WireFormat.h"
#include "server/Passwords.h"

#include <QDateTime>
#include <algorithm>
#include <deque>

using Clock = std::chrono::steady_clock;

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

// A name as it goes into the log: short, and without what could forge a line.
QString logged(const QString &name)
{
    QString out = name.left(40);
    for (QChar &c : out)
        if (c.unicode() < ' ')
            c = QLatin1Char('?');
    return out;
}

QString insufficient() { return Rights::Insufficient(); }

} // namespace

bool TTokenBucket::Take(Clock::time_point now)
{
    if (m_last != Clock::time_point{}) {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_tokens = std::min(m_capacity, m_tokens + seconds * m_rate);
    }
    m_last = now;
    if (m_tokens < 1)
        return false;
    m_tokens -= 1;
    return true;
}

TServerCore::TServerCore(TServerStorage &storage) : m_storage(storage) {}

TServerCore::~TServerCore()
{
    if (m_tx)
        Flush();
}

bool TServerCore::ValidUserName(const QString &name) { return UserNames::IsValid(name); }

void TServerCore::Attach(TSession &s)
{
    s.serial = ++m_nextSerial;
    m_sessions.push_back(&s);
    m_bySerial[s.serial] = &s;
}

void TServerCore::Detach(TSession &s)
{
    leaveProject(s);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), &s), m_sessions.end());
    m_bySerial.erase(s.serial);
    s.issuedIds.clear(); // ids it did not use are never used
    afterTurn();
}

TSession *TServerCore::bySerial(uint64_t serial) const
{
    const auto it = m_bySerial.find(serial);
    return it == m_bySerial.end() ? nullptr : it->second;
}

void TServerCore::leaveProject(TSession &s)
{
    const int p = s.projectId;
    s.projectId = 0;
    s.opening.reset();
    if (!p)
        return;
    bool anyone = false;
    for (TSession *o : m_sessions)
        anyone = anyone || (o != &s && o->projectId == p);
    for (TSession *o : others(s, p))
        sendTo(*o, Wire::Frame({int(Msg::SUserDisconnected), s.userName}), false);
    if (!anyone)
        dropIndex(p); // loaded again by the next opening
}

// A send may overflow a client's queue and close it, which takes it out of
// the sessions at once: loops that send go over a copy.
void TServerCore::Shutdown()
{
    Flush();
    const std::vector<TSession *> all = m_sessions;
    for (TSession *s : all)
        s->Send(Wire::Frame({int(Msg::SShutdown)}));
}

std::vector<TSession *> TServerCore::others(const TSession &s, int projectId)
{
    std::vector<TSession *> out;
    TProjectIndex *ix = m_indexes.count(projectId) ? m_indexes[projectId].get() : nullptr;
    for (TSession *o : m_sessions)
        if (o != &s && o->projectId == projectId && o->userId != 0 && (!ix || Rights::OnProject(*ix, o->userId) > 0))
            out.push_back(o);
    return out;
}

// ---- the turn's transaction

bool TServerCore::inTransaction()
{
    if (!m_tx) {
        m_tx = m_storage.Begin();
        if (!m_tx)
            log(QStringLiteral("storage: no transaction"));
    }
    return m_tx;
}

void TServerCore::out(TSession &s, const QByteArray &frame)
{
    if (m_tx)
        m_outbox.emplace_back(s.serial, frame);
    else
        s.Send(frame);
}

void TServerCore::afterTurn()
{
    if (!m_tx && m_outbox.empty())
        return;
    if (!FlushSoon)
        return Flush();
    if (!m_flushAsked) {
        m_flushAsked = true;
        FlushSoon();
    }
}

void TServerCore::Flush()
{
    m_flushAsked = false;
    bool ok = true;
    if (m_tx) {
        m_tx = false;
        ok = m_storage.Commit();
        if (!ok)
            m_storage.Rollback();
    }
    std::vector<std::pair<uint64_t, QByteArray>> box = std::move(m_outbox);
    m_outbox.clear();
    const std::unordered_set<uint64_t> senders = std::move(m_changedBy);
    m_changedBy.clear();
    if (ok) {
        for (const auto &[serial, frame] : box)
            if (TSession *s = bySerial(serial))
                s->Send(frame);
        return;
    }
    // Nothing of the turn was stored: no one hears of it, the indexes go back
    // to what the storage holds, and whoever changed something gets the
    // project again from the start.
    log(QStringLiteral("storage: the changes of a turn were not stored"));
    m_indexes.clear();
    for (uint64_t serial : senders) {
        TSession *s = bySerial(serial);
        if (!s)
            continue;
        s->Send(Wire::Frame({int(Msg::SNotice), QStringLiteral("The server could not store the change")}));
        if (s->projectId) {
            leaveProject(*s);
            s->Send(Wire::Frame({int(Msg::SProjectClosing)}));
        }
    }
}

void TServerCore::sendTo(TSession &s, const QByteArray &frame, bool holdWhileOpening)
{
    if (holdWhileOpening && s.opening) {
        if (s.QueuedBytes() + s.opening->heldBytes + frame.size() > s.SendCap())
            return s.Close(QStringLiteral("send queue full"));
        s.opening->held.push_back(frame);
        s.opening->heldBytes += frame.size();
    } else {
        out(s, frame);
    }
}

void TServerCore::refuse(TSession &s, const QString &text) { out(s, Wire::Frame({int(Msg::SNotice), text})); }

void TServerCore::waitThen(TSession &s, int ms, std::function<void(TSession &)> fn)
{
    s.waiting = true;
    const uint64_t serial = s.serial;
    auto go = [this, serial, fn] {
        TSession *x = bySerial(serial);
        if (!x)
            return;
        x->waiting = false;
        fn(*x);
        afterTurn();
        x->Resume();
    };
    if (Later)
        Later(ms, go);
    else
        go();
}

void TServerCore::hashing(std::function<void()> work, std::function<void()> done)
{
    if (RunHashing)
        return RunHashing(std::move(work), std::move(done));
    work();
    done();
}

bool TServerCore::overLimit(std::deque<Clock::time_point> &times, int perMinute)
{
    const auto now = Clock::now();
    while (!times.empty() && now - times.front() > std::chrono::minutes(1))
        times.pop_front();
    return int(times.size()) >= perMinute;
}

// ---- levels

TProjectIndex *TServerCore::index(int projectId)
{
    if (auto it = m_indexes.find(projectId); it != m_indexes.end())
        return it->second.get();
    auto ix = TProjectIndex::Load(m_storage, projectId);
    if (!ix)
        return nullptr;
    TProjectIndex *raw = ix.get();
    m_indexes[projectId] = std::move(ix);
    return raw;
}

void TServerCore::dropIndex(int projectId) { m_indexes.erase(projectId); }

// The level on a project needs its members, not its objects: a project no one
// has open keeps no index.
int TServerCore::ProjectLevel(int userId, int projectId)
{
    if (auto it = m_indexes.find(projectId); it != m_indexes.end())
        return Rights::OnProject(*it->second, userId);
    const auto project = m_storage.ProjectById(projectId);
    if (!project || userId == 0)
        return 0;
    TProjectIndex head;
    head.projectId = projectId;
    head.project = *project;
    for (const auto &m : m_storage.Members(projectId))
        head.members[m.userId] = m.level;
    return Rights::OnProject(head, userId);
}

int TServerCore::ObjectLevel(int userId, int projectId, int64_t objectId)
{
    TProjectIndex *ix = index(projectId);
    return ix ? Rights::OnObject(*ix, userId, ix->ById(objectId)) : 0;
}

// ---- dispatch

int TServerCore::Receive(TSession &s, QByteArrayView bytes)
{
    if (s.closing)
        return 0;
    s.framer.Append(bytes);
    QByteArray message;
    int handled = 0;
    while (!s.closing && !s.waiting) {
        const TMessageFramer::Result r = s.framer.Next(message);
        if (r == TMessageFramer::Result::None)
            break;
        if (r == TMessageFramer::Result::TooLong) {
            s.Close(QStringLiteral("message longer than 16 MiB"));
            handled = -1;
            break;
        }
        const QStringList fields = Wire::DecodeFields(message);
        if (!fields.isEmpty())
            dispatch(s, fields);
        ++handled;
    }
    afterTurn();
    return handled;
}

bool TServerCore::Pump(TSession &s, int budget)
{
    QByteArray message;
    bool more = false;
    while (!s.closing && !s.waiting) {
        if (budget-- <= 0) {
            more = true;
            break;
        }
        const TMessageFramer::Result r = s.framer.Next(message);
        if (r == TMessageFramer::Result::None)
            break;
        if (r == TMessageFramer::Result::TooLong) {
            s.Close(QStringLiteral("message longer than 16 MiB"));
            break;
        }
        const QStringList fields = Wire::DecodeFields(message);
        if (!fields.isEmpty())
            dispatch(s, fields);
    }
    afterTurn();
    return more && !s.closing && !s.waiting;
}

void TServerCore::Handle(TSession &s, const QStringList &f)
{
    dispatch(s, f);
    Flush();
}

void TServerCore::dispatch(TSession &s, const QStringList &f)
{
    const auto code = int32(f, 0);
    if (!code)
        return;
    switch (*code) {
    case Msg::CLogin: login(s, f); return;
    case Msg::CCheckUserName: checkName(s, f); return;
    case Msg::CRegister: registerUser(s, f); return;
    case Msg::CListLanguages:
        out(s, Wire::Frame({int(Msg::SLanguage), "English"}));
        out(s, Wire::Frame({int(Msg::SLanguage), "Russian"}));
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

// The password is checked away from this thread; the session's later messages
// wait, so its answers keep their order. Failed logins count per connection
// and per address: past the limit a login is not checked at all and is
// refused after a delay.
void TServerCore::login(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const QString password = field(f, 2);
    if (overLimit(s.failedLogins, limits.failedLoginsPerMinute) ||
        overLimit(m_failedByAddress[s.address], limits.failedLoginsPerMinute)) {
        log(QStringLiteral("login of %1 from %2 delayed: too many failed logins").arg(logged(name), s.address));
        return waitThen(s, limits.refusalDelayMs, [this, name, password](TSession &x) { checkLogin(x, name, password); });
    }
    checkLogin(s, name, password);
}

void TServerCore::checkLogin(TSession &s, const QString &name, const QString &password)
{
    const auto user = m_storage.UserByName(name);
    auto ok = std::make_shared<bool>(false);
    const QString hash = user ? user->hash : QString();
    const uint64_t serial = s.serial;
    const QString address = s.address;
    s.waiting = true;
    auto work = [ok, hash, password] { *ok = !hash.isEmpty() && Passwords::Verify(hash, password); };
    auto done = [this, ok, user, name, serial, address] {
        TSession *x = bySerial(serial);
        if (!*ok) {
            m_failedByAddress[address].push_back(Clock::now());
            if (x)
                x->failedLogins.push_back(Clock::now());
            log(QStringLiteral("login of %1 from %2 refused").arg(logged(name), address));
            forgetOldAddresses();
        }
        if (!x)
            return;
        x->waiting = false;
        if (*ok) {
            leaveProject(*x);
            if (x->userId != user->id)
                x->issuedIds.clear();
            x->userId = user->id;
            x->userName = user->name;
            out(*x, Wire::Frame({int(Msg::SLogin), user->id, user->name}));
        } else {
            out(*x, Wire::Frame({int(Msg::SLogin), -1, QString()}));
        }
        afterTurn();
        x->Resume();
    };
    hashing(std::move(work), std::move(done));
}

// The counts per address are kept for a minute: a server that meets many
// addresses does not keep them all.
void TServerCore::forgetOldAddresses()
{
    for (auto *map : {&m_failedByAddress, &m_registrationsByAddress}) {
        if (map->size() < 4096)
            continue;
        for (auto it = map->begin(); it != map->end();) {
            overLimit(it->second, 1); // drops what is older than a minute
            it = it->second.empty() ? map->erase(it) : std::next(it);
        }
    }
}

void TServerCore::checkName(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const bool taken = !ValidUserName(name) || m_storage.UserByName(name).has_value();
    out(s, Wire::Frame({int(Msg::SNameTaken), taken ? 1 : 0}));
}

void TServerCore::registerUser(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const QString password = field(f, 2);
    auto &byAddress = m_registrationsByAddress[s.address];
    if (overLimit(s.registrations, limits.registrationsPerMinute) ||
        overLimit(byAddress, limits.registrationsPerMinute)) {
        log(QStringLiteral("registration of %1 from %2 refused: too many registrations").arg(logged(name), s.address));
        return waitThen(s, limits.refusalDelayMs, [this](TSession &x) {
            out(x, Wire::Frame({int(Msg::SNotice), QStringLiteral("Too many registrations: try again in a minute")}));
            out(x, Wire::Frame({int(Msg::SRegistered), 0}));
        });
    }
    if (!ValidUserName(name) || password.isEmpty() || password.size() > 100 || m_storage.UserByName(name))
        return out(s, Wire::Frame({int(Msg::SRegistered), 0}));
    const auto now = Clock::now();
    s.registrations.push_back(now);
    byAddress.push_back(now);
    forgetOldAddresses();
    const QStringList details{field(f, 3), field(f, 4), field(f, 5), field(f, 6)};
    auto hash = std::make_shared<QString>();
    const uint64_t serial = s.serial;
    s.waiting = true;
    auto work = [hash, password] { *hash = Passwords::Hash(password); };
    auto done = [this, hash, name, details, serial] {
        TSession *x = bySerial(serial);
        if (!x)
            return;
        x->waiting = false;
        bool ok = !hash->isEmpty() && !m_storage.UserByName(name) && inTransaction();
        const auto id = ok ? m_storage.Next("user") : std::nullopt;
        ok = id && *id < INT32_MAX && m_storage.AddUser(int(*id), name, *hash, details);
        if (ok) {
            m_changedBy.insert(x->serial);
            log(QStringLiteral("user %1 registered").arg(logged(name)));
        }
        out(*x, Wire::Frame({int(Msg::SRegistered), ok ? 1 : 0}));
        afterTurn();
        x->Resume();
    };
    hashing(std::move(work), std::move(done));
}

void TServerCore::findUser(TSession &s, const QStringList &f)
{
    if (const auto user = m_storage.UserByName(field(f, 1)))
        out(s, Wire::Frame({int(Msg::SUserFound), user->id}));
    else
        refuse(s, QStringLiteral("User not found"));
}

// ---- projects

void TServerCore::listProjects(TSession &s)
{
    for (const auto &p : m_storage.Projects()) {
        TProjectIndex head; // members only: the list loads no project's objects
        head.project = p;
        QStringList names;
        for (const auto &m : m_storage.Members(p.id)) {
            head.members[m.userId] = m.level;
            names << m.userName;
        }
        const int level = m_indexes.count(p.id) ? Rights::OnProject(*m_indexes[p.id], s.userId)
                                                : Rights::OnProject(head, s.userId);
        if (level == 0)
            continue;
        out(s, Wire::Frame({int(Msg::SProjectRow), p.id, p.name, p.created, level, names.join(QStringLiteral(", "))}));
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
    out(s, Wire::Frame({int(Msg::SProjectDetails), p->name, p->description, p->created, level, p->defaultLevel,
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
    if (!inTransaction())
        return;
    const auto id = m_storage.Next("project");
    const auto rights = id ? m_storage.Next("rights") : std::nullopt;
    if (!rights || *id >= INT32_MAX)
        return;
    p.id = int(*id);
    if (!m_storage.AddProject(p) || !m_storage.SetMember(int(*rights), p.id, s.userId, 3))
        return;
    m_changedBy.insert(s.serial);
    out(s, Wire::Frame({int(Msg::SProjectCreated), p.id}));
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
    if (inTransaction() && m_storage.UpdateProject(*p)) {
        m_changedBy.insert(s.serial);
        if (TProjectIndex *ix = m_indexes.count(p->id) ? m_indexes[p->id].get() : nullptr) {
            const QString settings = ix->project.settings;
            ix->project = *p;
            ix->project.settings = settings;
        }
        // A project no longer public closes for whoever had only its default.
        const std::vector<TSession *> all = m_sessions;
        for (TSession *o : all)
            if (o->projectId == p->id && ProjectLevel(o->userId, p->id) == 0)
                closeProjectFor(o->userId, p->id);
    }
}

void TServerCore::deleteProject(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    if (!id || !m_storage.ProjectById(*id))
        return;
    if (ProjectLevel(s.userId, *id) != 3)
        return refuse(s, insufficient());
    if (!inTransaction() || !m_storage.DeleteProject(*id))
        return;
    m_changedBy.insert(s.serial);
    dropIndex(*id);
    const std::vector<TSession *> all = m_sessions;
    for (TSession *o : all)
        if (o->projectId == *id) {
            o->projectId = 0;
            o->opening.reset();
            out(*o, Wire::Frame({int(Msg::SProjectClosing)}));
        }
}

void TServerCore::listMembers(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    if (!id || ProjectLevel(s.userId, *id) == 0)
        return;
    for (const auto &m : m_storage.Members(*id))
        out(s, Wire::Frame({int(Msg::SProjectUserRow), m.level, m.userName, m.userId, m.rightsId}));
}

// A member whose level on the project fell to None leaves it at once: its
// project closes at the client, and neither its objects nor its chat reach it.
void TServerCore::closeProjectFor(int userId, int projectId)
{
    const std::vector<TSession *> all = m_sessions;
    for (TSession *o : all)
        if (o->userId == userId && o->projectId == projectId && ProjectLevel(userId, projectId) == 0) {
            leaveProject(*o);
            out(*o, Wire::Frame({int(Msg::SProjectClosing)}));
        }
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
    if (!inTransaction())
        return;
    if (!rightsId) {
        const auto next = m_storage.Next("rights");
        if (!next)
            return;
        rightsId = int(*next);
    }
    if (!m_storage.SetMember(rightsId, *pid, *uid, *level))
        return;
    m_changedBy.insert(s.serial);
    if (auto it = m_indexes.find(*pid); it != m_indexes.end())
        it->second->members[*uid] = *level;
    closeProjectFor(*uid, *pid);
}

void TServerCore::removeMember(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    const auto uid = int32(f, 2);
    if (!pid || !uid)
        return;
    if (ProjectLevel(s.userId, *pid) != 3 || *uid == s.userId)
        return refuse(s, insufficient());
    if (!inTransaction() || !m_storage.RemoveMember(*pid, *uid))
        return;
    m_changedBy.insert(s.serial);
    if (auto it = m_indexes.find(*pid); it != m_indexes.end())
        it->second->members.erase(*uid);
    closeProjectFor(*uid, *pid);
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
    if (!inTransaction() || !m_storage.SetMemberLevel(m->rightsId, *level))
        return;
    m_changedBy.insert(s.serial);
    if (auto it = m_indexes.find(m->projectId); it != m_indexes.end())
        it->second->members[m->userId] = *level;
    closeProjectFor(m->userId, m->projectId);
}

// ---- opening a project

std::vector<int64_t> TServerCore::openingOrder(TProjectIndex &ix, int userId)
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
            if (!seen.insert(o->oid).second || !Rights::Decide(ix, userId, Rights::Op::Read, o).allowed)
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
    const int pl = pid ? ProjectLevel(s.userId, *pid) : 0;
    TProjectIndex *ix = pl ? index(*pid) : nullptr;
    if (!ix)
        return refuse(s, insufficient());
    if (s.projectId != *pid)
        leaveProject(s);
    s.projectId = *pid;
    const auto project = m_storage.ProjectById(*pid);
    const QStringList settings = RecordText::Items(project ? project->settings : QString());
    auto num = [&](const char *key, double def, double lo, double hi) {
        const double v =
            RecordText::ParseReal(RecordText::Value(settings, QString::fromLatin1(key)).value_or(QString())).value_or(def);
        return v >= lo && v <= hi ? v : def;
    };
    out(s, Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseSettings), int(num("gridx", 50, 1, 1000)),
                        int(num("gridy", 50, 1, 1000)), num("scale", 1, 0.01, 100),
                        int(num("gridx_timeline", 150, 1, 1000)), int(num("gridy_timeline", 20, 1, 1000)),
                        num("day_size", 100, 0.0001, 1e9), num("VIS_START_TIME_TARGET", nowDays(), -1e6, 1e7),
                        int(num("MAX_WSX", 100, 1, 10000)), int(num("MAX_WSY", 100, 1, 10000)),
                        ix->project.defaultLevel}));
    s.opening = std::make_unique<TSession::Opening>();
    s.opening->projectId = *pid;
    s.opening->ids = openingOrder(*ix, s.userId);
    out(s, Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseCount), int(s.opening->ids.size()),
                        ix->project.defaultLevel}));
    for (TSession *o : others(s, *pid))
        sendTo(*o, Wire::Frame({int(Msg::SUserConnected), s.userName}), false);
    ContinueOpening(s);
}

void TServerCore::ContinueOpening(TSession &s)
{
    if (!s.opening)
        return;
    // What goes out is measured by the client's queue: the turn's answers go
    // first, so that the records are not piled up behind its commit.
    if (m_tx || !m_outbox.empty())
        Flush();
    if (!s.opening || s.closing)
        return;
    TSession::Opening &op = *s.opening;
    TProjectIndex *ix = index(op.projectId);
    if (!ix) {
        s.opening.reset();
        return;
    }
    constexpr size_t kBatch = 256;
    while (op.next < op.ids.size() && s.QueuedBytes() < OpeningWatermark && !s.closing) {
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
            const Obj *o = ix->ById(id);
            if (r == byId.end() || !o)
                continue; // deleted meanwhile
            s.Send(recordFrame(Msg::OpInsert, RecordText::Items(r->second), *o, Rights::OnObject(*ix, s.userId, o)));
        }
    }
    if (s.closing || op.next < op.ids.size())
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
    const auto sid = RecordText::IntItem(items, u"sid");
    const int pid = int(sid.or_(s.projectId));
    if (!sid.ok() || pid != s.projectId || !pid || ProjectLevel(s.userId, pid) < 2)
        return refuse(s, insufficient());
    if (inTransaction() && m_storage.SetProjectSettings(pid, RecordText::Join(items))) {
        m_changedBy.insert(s.serial);
        out(s, Wire::Frame({int(Msg::SSettingsSaved)}));
    }
}

// ---- chat and presence

void TServerCore::chat(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    if (!pid || *pid != s.projectId || s.projectId == 0)
        return;
    TProjectIndex *ix = index(*pid);
    if (!ix)
        return;
    if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::Chat); !v.allowed)
        return refuse(s, v.why);
    // The nick is the account's, whatever the line says.
    const QString line = field(f, 2);
    const int colon = int(line.indexOf(QLatin1Char(':')));
    const QString text = colon < 0 ? line : line.mid(colon + 1);
    if (text.size() > limits.chatLineChars)
        return refuse(s, QStringLiteral("Chat line too long: at most %1 characters").arg(limits.chatLineChars));
    if (!s.chatLines.Take(Clock::now()))
        return refuse(s, QStringLiteral("Too many chat lines: wait a moment"));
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
        out(s, Wire::Frame({int(Msg::SUserOnline), o->userName}));
}

// ---- objects

// Ids come from the storage a block at a time, each block committed on its
// own before any of its ids goes out: one commit serves a thousand requests,
// and an id is never handed out twice, whatever happens to the turn.
std::optional<int64_t> TServerCore::takeId()
{
    if (m_idsLeft == 0) {
        Flush();
        if (!m_storage.Begin())
            return std::nullopt;
        const auto last = m_storage.Next("object", limits.idBlock);
        if (!last || !m_storage.Commit()) {
            m_storage.Rollback();
            return std::nullopt;
        }
        m_nextId = *last - limits.idBlock + 1;
        m_idsLeft = limits.idBlock;
    }
    --m_idsLeft;
    return m_nextId++;
}

void TServerCore::newObjectId(TSession &s)
{
    if (int(s.issuedIds.size()) >= limits.unusedIds)
        return refuse(s, QStringLiteral("No new object id: too many ids not used yet"));
    auto budget = m_idBudget.try_emplace(s.userId, double(limits.unusedIds), limits.idsPerSecond).first;
    if (!budget->second.Take(Clock::now()))
        return refuse(s, QStringLiteral("No new object id: too many new objects, wait a moment"));
    const auto id = takeId();
    if (!id || *id > INT32_MAX)
        return refuse(s, QStringLiteral("No new object id"));
    s.issuedIds.insert(*id);
    out(s, Wire::Frame({int(Msg::SObjectId), qint64(*id)}));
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

void TServerCore::forward(TSession &from, TProjectIndex &ix, int op, const QStringList &items, const Obj &o)
{
    for (TSession *to : others(from, ix.projectId)) {
        if (!Rights::Decide(ix, to->userId, Rights::Op::Read, &o).allowed)
            continue;
        sendTo(*to, recordFrame(op, items, o, Rights::OnObject(ix, to->userId, &o)), true);
    }
}

void TServerCore::objectChange(TSession &s, const QStringList &f)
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
        return refuse(s, QStringLiteral("The object was refused: its record does not read"));
    }
    // Changes go to the project the sender has open, and to no other.
    if (s.projectId == 0 || (sid.has() && sid.value != s.projectId)) {
        log(QStringLiteral("object change of %1 refused: not the open project").arg(id.value));
        if (*op == Msg::OpInsert) // the sender's own copy goes: it tells nothing
            out(s, Wire::Frame({int(Msg::SObject), int(Msg::OpDelete), RecordText::Join(items)}));
        return refuse(s, insufficient());
    }
    TProjectIndex *ix = index(s.projectId);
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
                if (const auto rec = m_storage.ObjectRecord(stored->id))
                    out(s, recordFrame(Msg::OpUpdate, RecordText::Items(*rec), *stored,
                                       Rights::OnObject(*ix, s.userId, stored)));
            } else if (stored->oid == oid.value) {
                // The sender's copy of what it may not see goes; nothing of the
                // stored object is told.
                out(s, Wire::Frame({int(Msg::SObject), int(Msg::OpDelete),
                                    RecordText::Join({QStringLiteral("id=%1").arg(id.value),
                                                      QStringLiteral("oid=%1").arg(oid.value)})}));
            }
        } else {
            out(s, Wire::Frame({int(Msg::SObject), int(Msg::OpDelete), RecordText::Join(items)}));
        }
        if (!why.isEmpty())
            refuse(s, why);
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
        if (parent != stored->parent)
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
    const bool ok = inTransaction() && (kind == Msg::OpDelete ? m_storage.DeleteObjects(removed)
                                                             : m_storage.PutObject(row, RecordText::Join(items)));
    if (!ok) {
        log(QStringLiteral("object change of %1 not stored").arg(id.value));
        m_changedBy.insert(s.serial);
        return;
    }
    m_changedBy.insert(s.serial);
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
void TServerCore::setObjectRight(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const auto uid = int32(f, 2);
    const auto level = int32(f, 3);
    if (!id || !uid || !level || *level < -1 || *level > 3 || !m_storage.UserById(*uid) || !s.projectId)
        return;
    TProjectIndex *ix = index(s.projectId);
    const Obj *o = ix ? ix->ById(*id) : nullptr;
    if (!o)
        return refuse(s, insufficient());
    if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::SetRight, o); !v.allowed)
        return refuse(s, v.why);
    if (!inTransaction() || !m_storage.SetObjectRight(*id, *uid, *level))
        return;
    m_changedBy.insert(s.serial);
    if (*level < 0)
        ix->rights[*id].erase(*uid);
    else
        ix->rights[*id][*uid] = *level;
    const int now = Rights::OnObject(*ix, *uid, o);
    const std::vector<TSession *> all = m_sessions;
    for (TSession *x : all)
        if (x->userId == *uid && x->projectId == s.projectId)
            sendTo(*x, Wire::Frame({int(Msg::SObjectRight), qint64(*id), now, s.userName}), true);
}

// An Admin of the object sees every user's right on it; anyone else who may
// read it, only their own.
void TServerCore::listObjectRights(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    TProjectIndex *ix = id && s.projectId ? index(s.projectId) : nullptr;
    const Obj *o = ix ? ix->ById(*id) : nullptr;
    if (!o || !Rights::Decide(*ix, s.userId, Rights::Op::Read, o).allowed)
        return;
    const bool all = Rights::Decide(*ix, s.userId, Rights::Op::ListRights, o).allowed;
    const auto it = ix->rights.find(*id);
    if (it == ix->rights.end())
        return;
    for (const auto &[uid, level] : it->second)
        if (all || uid == s.userId)
            if (const auto user = m_storage.UserById(uid))
                out(s, Wire::Frame({int(Msg::SObjectRightRow), user->name, level, uid}));
}

void TServerCore::userObjectLevel(TSession &s, const QStringList &f)
{
    const auto id = Wire::ParseId(field(f, 1));
    const auto uid = int32(f, 2);
    TProjectIndex *ix = id && uid && s.projectId ? index(s.projectId) : nullptr;
    const Obj *o = ix ? ix->ById(*id) : nullptr;
    if (!o)
        return;
    const auto v = Rights::Decide(*ix, s.userId, *uid == s.userId ? Rights::Op::OwnLevel : Rights::Op::OthersLevel, o);
    if (!v.allowed)
        return refuse(s, v.why);
    out(s, Wire::Frame({int(Msg::SObjectLevel), Rights::OnObject(*ix, *uid, o)}));
}
