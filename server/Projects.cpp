// The server's projects, their members and their opening.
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

// For each project, a member-only index gives the sender's level. An index already loaded is used
// instead, because its members may be newer. Projects where the level is 0 are not listed.
void TProjects::listProjects(TSession &s)
{
    for (const auto &p : m_core.m_storage.Projects()) {
        TProjectIndex head; // members only: the list loads no project's objects
        head.project = p;
        QStringList names;
        for (const auto &m : m_core.m_storage.Members(p.id)) {
            head.members[m.userId] = m.level;
            names << m.userName;
        }
        const int level = m_core.m_indexes.count(p.id) ? Rights::OnProject(*m_core.m_indexes[p.id], s.userId)
                                                : Rights::OnProject(head, s.userId);
        if (level == 0)
            continue;
        m_core.out(s, Wire::Frame({int(Msg::SProjectRow), p.id, p.name, p.created, level, names.join(QStringLiteral(", "))}));
    }
}

void TProjects::projectDetails(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    const auto p = id ? m_core.m_storage.ProjectById(*id) : std::nullopt;
    if (!p)
        return;
    const int level = m_core.ProjectLevel(s.userId, p->id);
    if (level == 0)
        return m_core.refuse(s, insufficient());
    m_core.out(s, Wire::Frame({int(Msg::SProjectDetails), p->name, p->description, p->created, level, p->defaultLevel,
                        p->isPublic}));
}

void TProjects::createProject(TSession &s, const QStringList &f)
{
    TServerStorage::Project p;
    // The name is cut to 100 characters. The level defaults to 2 and public to false when they do
    // not parse.
    p.name = field(f, 1).left(100);
    p.description = field(f, 2);
    p.defaultLevel = Wire::ParseLevel(field(f, 3)).value_or(2);
    p.isPublic = Wire::ParseBool(field(f, 4)).value_or(false);
    p.created = nowDays();
    if (p.name.trimmed().isEmpty())
        return m_core.refuse(s, QStringLiteral("A project needs a name"));
    if (!m_core.inTransaction())
        return;
    // Two ids are drawn in the same transaction: one for the project and one for the creator's
    // membership row.
    const auto id = m_core.m_storage.Next("project");
    const auto rights = id ? m_core.m_storage.Next("rights") : std::nullopt;
    if (!rights || *id >= INT32_MAX)
        return;
    p.id = int(*id);
    // The creator becomes the project's first member, with level 3.
    if (!m_core.m_storage.AddProject(p) || !m_core.m_storage.SetMember(int(*rights), p.id, s.userId, 3))
        return;
    m_core.m_changedBy.insert(s.serial);
    m_core.out(s, Wire::Frame({int(Msg::SProjectCreated), p.id}));
}

void TProjects::updateProject(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    auto p = id ? m_core.m_storage.ProjectById(*id) : std::nullopt;
    if (!p)
        return;
    if (m_core.ProjectLevel(s.userId, p->id) != 3)
        return m_core.refuse(s, insufficient());
    // An unparsable level or public flag keeps the stored value.
    p->name = field(f, 2).left(100);
    p->description = field(f, 3);
    p->defaultLevel = Wire::ParseLevel(field(f, 4)).value_or(p->defaultLevel);
    p->isPublic = Wire::ParseBool(field(f, 5)).value_or(p->isPublic);
    if (m_core.inTransaction() && m_core.m_storage.UpdateProject(*p)) {
        m_core.m_changedBy.insert(s.serial);
        // The live index takes the new details but keeps its own settings text, which Load
        // cleared.
        if (TProjectIndex *ix = m_core.m_indexes.count(p->id) ? m_core.m_indexes[p->id].get() : nullptr) {
            const QString settings = ix->project.settings;
            ix->project = *p;
            ix->project.settings = settings;
        }
        // A project no longer public closes for whoever had only its default.
        const std::vector<TSession *> all = m_core.m_sessions;
        for (TSession *o : all)
            if (o->projectId == p->id && m_core.ProjectLevel(o->userId, p->id) == 0)
                closeProjectFor(o->userId, p->id);
    }
}

void TProjects::deleteProject(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    if (!id || !m_core.m_storage.ProjectById(*id))
        return;
    if (m_core.ProjectLevel(s.userId, *id) != 3)
        return m_core.refuse(s, insufficient());
    if (!m_core.inTransaction() || !m_core.m_storage.DeleteProject(*id))
        return;
    m_core.m_changedBy.insert(s.serial);
    // The index goes first. Then every session in the project forgets it, and any opening in
    // progress stops.
    m_core.dropIndex(*id);
    const std::vector<TSession *> all = m_core.m_sessions;
    for (TSession *o : all)
        if (o->projectId == *id) {
            o->projectId = 0;
            o->opening.reset();
            m_core.out(*o, Wire::Frame({int(Msg::SProjectClosing)}));
        }
}

void TProjects::listMembers(TSession &s, const QStringList &f)
{
    const auto id = int32(f, 1);
    if (!id || m_core.ProjectLevel(s.userId, *id) == 0)
        return;
    for (const auto &m : m_core.m_storage.Members(*id))
        m_core.out(s, Wire::Frame({int(Msg::SProjectUserRow), m.level, m.userName, m.userId, m.rightsId}));
}

// A member whose level on the project fell to None leaves it at once: its
// project closes at the client, and neither its objects nor its chat reach it.
void TProjects::closeProjectFor(int userId, int projectId)
{
    const std::vector<TSession *> all = m_core.m_sessions;
    for (TSession *o : all)
        if (o->userId == userId && o->projectId == projectId && m_core.ProjectLevel(userId, projectId) == 0) {
            m_core.leaveProject(*o);
            m_core.out(*o, Wire::Frame({int(Msg::SProjectClosing)}));
        }
}

void TProjects::grantProject(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    const auto uid = int32(f, 2);
    const auto level = Wire::ParseLevel(field(f, 3));
    if (!pid || !uid || !level || !m_core.m_storage.UserById(*uid))
        return;
    // An Admin may not grant themself less than 3, so a project cannot lose its last Admin this
    // way.
    if (m_core.ProjectLevel(s.userId, *pid) != 3 || (*uid == s.userId && *level != 3))
        return m_core.refuse(s, insufficient());
    // An existing membership keeps its rights id, so SetMember updates that row. A new member gets
    // a new id.
    int rightsId = 0;
    for (const auto &m : m_core.m_storage.Members(*pid))
        if (m.userId == *uid)
            rightsId = m.rightsId;
    if (!m_core.inTransaction())
        return;
    if (!rightsId) {
        const auto next = m_core.m_storage.Next("rights");
        if (!next)
            return;
        rightsId = int(*next);
    }
    if (!m_core.m_storage.SetMember(rightsId, *pid, *uid, *level))
        return;
    m_core.m_changedBy.insert(s.serial);
    // The live index changes too, so later rights decisions use the new level at once.
    if (auto it = m_core.m_indexes.find(*pid); it != m_core.m_indexes.end())
        it->second->members[*uid] = *level;
    closeProjectFor(*uid, *pid);
}

void TProjects::removeMember(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    const auto uid = int32(f, 2);
    if (!pid || !uid)
        return;
    // An Admin cannot remove themself.
    if (m_core.ProjectLevel(s.userId, *pid) != 3 || *uid == s.userId)
        return m_core.refuse(s, insufficient());
    if (!m_core.inTransaction() || !m_core.m_storage.RemoveMember(*pid, *uid))
        return;
    m_core.m_changedBy.insert(s.serial);
    if (auto it = m_core.m_indexes.find(*pid); it != m_core.m_indexes.end())
        it->second->members.erase(*uid);
    closeProjectFor(*uid, *pid);
}

void TProjects::changeMemberLevel(TSession &s, const QStringList &f)
{
    const auto rid = int32(f, 1);
    const auto level = Wire::ParseLevel(field(f, 2));
    // The member is found by rights id. That row also gives the project the sender must be Admin
    // of.
    const auto m = rid ? m_core.m_storage.MemberByRightsId(*rid) : std::nullopt;
    if (!m || !level)
        return;
    if (m_core.ProjectLevel(s.userId, m->projectId) != 3 || m->userId == s.userId)
        return m_core.refuse(s, insufficient());
    if (!m_core.inTransaction() || !m_core.m_storage.SetMemberLevel(m->rightsId, *level))
        return;
    m_core.m_changedBy.insert(s.serial);
    if (auto it = m_core.m_indexes.find(m->projectId); it != m_core.m_indexes.end())
        it->second->members[m->userId] = *level;
    closeProjectFor(m->userId, m->projectId);
}

// ---- opening a project

std::vector<int64_t> TProjects::openingOrder(TProjectIndex &ix, int userId)
{
    // Parents before children: breadth first from the root; an object the user
    // may not see goes with its whole subtree.
    std::unordered_map<int, std::vector<const Obj *>> children;
    children.reserve(ix.byId.size());
    for (const auto &[id, o] : ix.byId) {
        // Objects under -1, under 1 or under a number not in the index are all filed at the top,
        // keyed -1.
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
            // An object the user may not read is never queued, so nothing below it is reached. The
            // seen set also stops cycles and repeated numbers.
            if (!seen.insert(o->oid).second || !Rights::Decide(ix, userId, Rights::Op::Read, o).allowed)
                continue;
            order.push_back(o->id);
            queue.push_back(o->oid);
        }
    }
    return order;
}

void TProjects::openProject(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    const int pl = pid ? m_core.ProjectLevel(s.userId, *pid) : 0;
    TProjectIndex *ix = pl ? m_core.index(*pid) : nullptr;
    if (!ix)
        return m_core.refuse(s, insufficient());
    // Reopening the project already open does not leave it first.
    if (s.projectId != *pid)
        m_core.leaveProject(s);
    s.projectId = *pid;
    const auto project = m_core.m_storage.ProjectById(*pid);
    const QStringList settings = RecordText::Items(project ? project->settings : QString());
    // A setting that is missing, does not parse or is out of range gives the default. For example,
    // gridx "0" is below 1, so 50 is used.
    auto num = [&](const char *key, double def, double lo, double hi) {
        const double v =
            RecordText::ParseReal(RecordText::Value(settings, QString::fromLatin1(key)).value_or(QString())).value_or(def);
        return v >= lo && v <= hi ? v : def;
    };
    m_core.out(s, Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseSettings), int(num("gridx", 50, 1, 1000)),
                        int(num("gridy", 50, 1, 1000)), num("scale", 1, 0.01, 100),
                        int(num("gridx_timeline", 150, 1, 1000)), int(num("gridy_timeline", 20, 1, 1000)),
                        num("day_size", 100, 0.0001, 1e9), num("VIS_START_TIME_TARGET", nowDays(), -1e6, 1e7),
                        int(num("MAX_WSX", 100, 1, 10000)), int(num("MAX_WSY", 100, 1, 10000)),
                        ix->project.defaultLevel}));
    // The opening holds the ids in order and a cursor. ContinueOpening sends the records in
    // stages.
    s.opening = std::make_unique<TSession::Opening>();
    s.opening->projectId = *pid;
    s.opening->ids = openingOrder(*ix, s.userId);
    m_core.out(s, Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseCount), int(s.opening->ids.size()),
                        ix->project.defaultLevel}));
    // The other sessions are told of the new member before its records start to go out.
    for (TSession *o : m_core.others(s, *pid))
        m_core.sendTo(*o, Wire::Frame({int(Msg::SUserConnected), s.userName}), false);
    ContinueOpening(s);
}

void TProjects::ContinueOpening(TSession &s)
{
    if (!s.opening)
        return;
    // What goes m_core.out is measured by the client's queue: the turn's answers go
    // first, so that the records are not piled up behind its commit.
    if (m_core.m_tx || !m_core.m_outbox.empty())
        m_core.Flush();
    // The flush may have ended the opening or closed the session, so both are checked again.
    if (!s.opening || s.closing)
        return;
    TSession::Opening &op = *s.opening;
    // If the project's index is gone, the opening stops without a Done phase.
    TProjectIndex *ix = m_core.index(op.projectId);
    if (!ix) {
        s.opening.reset();
        return;
    }
    constexpr size_t kBatch = 256;
    // Example: 600 ids go out in batches ending at 256, 512 and 600. The loop stops early once the
    // client's queue reaches the watermark, and the next call resumes at op.next.
    while (op.next < op.ids.size() && s.QueuedBytes() < m_core.OpeningWatermark && !s.closing) {
        const size_t end = std::min(op.ids.size(), op.next + kBatch);
        const std::vector<int64_t> batch(op.ids.begin() + qsizetype(op.next), op.ids.begin() + qsizetype(end));
        // The cursor moves before the records are sent, so a batch is never sent twice.
        op.next = end;
        auto records = m_core.m_storage.ObjectRecords(batch);
        std::unordered_map<int64_t, QString> byId;
        byId.reserve(records.size());
        for (auto &[id, rec] : records)
            byId.emplace(id, std::move(rec));
        for (int64_t id : batch) {
            const auto r = byId.find(id);
            const Obj *o = ix->ById(id);
            // The count sent earlier can exceed the number of records that actually go out.
            if (r == byId.end() || !o)
                continue; // deleted meanwhile
            s.Send(m_core.recordFrame(Msg::OpInsert, RecordText::Items(r->second), *o, Rights::OnObject(*ix, s.userId, o)));
        }
    }
    if (s.closing || op.next < op.ids.size())
        return; // more when the queue has drained
    // The opening is reset before the held frames are sent, so Send no longer adds them to
    // heldBytes when checking the queue limit.
    s.Send(Wire::Frame({int(Msg::SOpenProject), int(Msg::PhaseDone)}));
    std::vector<QByteArray> held = std::move(op.held);
    s.opening.reset();
    for (const QByteArray &frame : held)
        s.Send(frame);
}

void TProjects::storeSettings(TSession &s, const QStringList &f)
{
    const QStringList items = RecordText::Items(field(f, 1));
    const auto sid = RecordText::IntItem(items, u"sid");
    // A record without sid means the open project. An unreadable sid, or a sid for another
    // project, is refused.
    const int pid = int(sid.or_(s.projectId));
    if (!sid.ok() || pid != s.projectId || !pid || m_core.ProjectLevel(s.userId, pid) < 2)
        return m_core.refuse(s, insufficient());
    // The settings are stored as the items joined again. The index keeps none of them.
    if (m_core.inTransaction() && m_core.m_storage.SetProjectSettings(pid, RecordText::Join(items))) {
        m_core.m_changedBy.insert(s.serial);
        m_core.out(s, Wire::Frame({int(Msg::SSettingsSaved)}));
    }
}
