/*
 * Turns each client session's bytes into messages, dispatches them to the account, project, object
 * and chat handlers, and holds their answers until the turn's storage transaction commits. A
 * handler's first change opens the transaction through inTransaction. While it is open, out()
 * queues frames by session serial. afterTurn asks FlushSoon once per turn, and Flush commits, then
 * sends the outbox to sessions still found by serial. On a failed commit it rolls back, drops
 * every loaded project index and makes each session that changed something leave its project.
 */
#include "server/ServerCore.h"
#include "server/ServerParts.h"

#include "collab/protocol/MessageCodes.h"
#include "collab/protocol/RecordText.h"
#include "collab/protocol/UserNames.h"
#include "collab/protocol/WireFormat.h"
#include "server/Passwords.h"

#include <QDateTime>
#include <algorithm>
#include <climits>
#include <deque>

using Clock = std::chrono::steady_clock;
using namespace ServerDetail;

// Refills by elapsed seconds times the rate, capped at capacity, then spends one token. Example
// with chatLines{5,2}: five lines at once empty the bucket, and 0.5 s later it holds 1 token, so
// one more line passes.
bool TTokenBucket::Take(Clock::time_point now)
{
    // The default time point marks a bucket never taken from, so the first call starts from the
    // full capacity without refilling.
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

TServerCore::TServerCore(TServerStorage &storage)
    : m_storage(storage), m_accounts(std::make_unique<TAccounts>(*this)), m_projects(std::make_unique<TProjects>(*this)),
      m_objects(std::make_unique<TObjects>(*this)), m_chat(std::make_unique<TChat>(*this))
{
}

TServerCore::~TServerCore()
{
    if (m_tx)
        Flush();
}

bool TServerCore::ValidUserName(const QString &name) { return UserNames::IsValid(name); }

void TServerCore::Attach(TSession &s)
{
    // Serials start at 1 and are never reused, so a stale serial kept by a timer or the outbox
    // finds no session.
    s.serial = ++m_nextSerial;
    m_sessions.push_back(&s);
    m_bySerial[s.serial] = &s;
}

void TServerCore::Detach(TSession &s)
{
    // Leaving first tells the others and may drop the project's index while the session is still
    // registered.
    leaveProject(s);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), &s), m_sessions.end());
    m_bySerial.erase(s.serial);
    s.issuedIds.clear(); // ids it did not use are never used
    // Frames queued by the leave are committed or scheduled here, since Detach runs outside the
    // message loop.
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
    // Cleared before the notices, and the opening is reset, so frames held for it are discarded.
    s.projectId = 0;
    s.opening.reset();
    if (!p)
        return;
    bool anyone = false;
    // Counted before the notices go out, because a send may close another session and remove it
    // from the sessions.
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
    // Commits and sends the pending turn first, so the shutdown notice follows every answer
    // already given.
    Flush();
    const std::vector<TSession *> all = m_sessions;
    for (TSession *s : all)
        s->Send(Wire::Frame({int(Msg::SShutdown)}));
}

std::vector<TSession *> TServerCore::others(const TSession &s, int projectId)
{
    std::vector<TSession *> out;
    // Without a loaded index the rights filter is skipped, and every logged-in session on the
    // project counts.
    TProjectIndex *ix = m_indexes.count(projectId) ? m_indexes[projectId].get() : nullptr;
    for (TSession *o : m_sessions)
        if (o != &s && o->projectId == projectId && o->userId != 0 && (!ix || Rights::OnProject(*ix, o->userId) > 0))
            out.push_back(o);
    return out;
}

// ---- the turn's transaction

bool TServerCore::inTransaction()
{
    // A failed Begin leaves m_tx false, so the caller sees false and the next call tries again.
    if (!m_tx) {
        m_tx = m_storage.Begin();
        if (!m_tx)
            log(QStringLiteral("storage: no transaction"));
    }
    return m_tx;
}

void TServerCore::out(TSession &s, const QByteArray &frame)
{
    // While a transaction is open, frames wait in the outbox keyed by serial; otherwise they go
    // out at once.
    if (m_tx)
        m_outbox.emplace_back(s.serial, frame);
    else
        s.Send(frame);
}

void TServerCore::afterTurn()
{
    if (!m_tx && m_outbox.empty())
        return;
    // Without FlushSoon, the default, the turn commits right here.
    if (!FlushSoon)
        return Flush();
    // m_flushAsked collapses many afterTurn calls in one event-loop turn into one queued Flush.
    if (!m_flushAsked) {
        m_flushAsked = true;
        FlushSoon();
    }
}

void TServerCore::Flush()
{
    // Cleared first, so a change made during the sends below asks for a new flush.
    m_flushAsked = false;
    bool ok = true;
    if (m_tx) {
        // Cleared before Commit, so a failed commit does not leave the core believing a
        // transaction is open.
        m_tx = false;
        ok = m_storage.Commit();
        if (!ok)
            m_storage.Rollback();
    }
    // Taken out before any send, since a send may close a session and run core code that adds to
    // the outbox or the set.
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
    // Any index may hold changes that were not stored, so all are reloaded from storage when next
    // asked for.
    m_indexes.clear();
    for (uint64_t serial : senders) {
        TSession *s = bySerial(serial);
        if (!s)
            continue;
        s->Send(Wire::Frame({int(Msg::SNotice), QStringLiteral("The server could not store the change")}));
        if (s->projectId) {
            // m_tx is already false, so the leave notices go out at once.
            leaveProject(*s);
            s->Send(Wire::Frame({int(Msg::SProjectClosing)}));
        }
    }
}

void TServerCore::sendTo(TSession &s, const QByteArray &frame, bool holdWhileOpening)
{
    if (holdWhileOpening && s.opening) {
        // Held frames count against the cap together with what is already queued; past it, the
        // session is closed instead of buffering without bound.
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
    // waiting stops handleBuffered from reading further messages until go runs.
    s.waiting = true;
    const uint64_t serial = s.serial;
    // Captures the serial, not the session, so a session detached in the meantime is skipped.
    auto go = [this, serial, fn] {
        TSession *x = bySerial(serial);
        if (!x)
            return;
        x->waiting = false;
        fn(*x);
        // The callback's changes are committed or scheduled first; then Resume lets the session's
        // buffered messages run.
        afterTurn();
        x->Resume();
    };
    // Without Later, the delay is skipped and fn runs at once within the caller.
    if (Later)
        Later(ms, go);
    else
        go();
}

void TServerCore::hashing(std::function<void()> work, std::function<void()> done)
{
    // With a pool, work runs off this thread and done comes back queued; inline, both run before
    // return.
    if (RunHashing)
        return RunHashing(std::move(work), std::move(done));
    work();
    done();
}

// ---- levels

TProjectIndex *TServerCore::index(int projectId)
{
    if (auto it = m_indexes.find(projectId); it != m_indexes.end())
        return it->second.get();
    // A loaded index stays cached until the last session leaves the project or a commit fails;
    // when Load gives nothing, nothing is cached.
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
    // A loaded index answers directly; otherwise a temporary index with only the project and its
    // members is built, without loading objects.
    if (auto it = m_indexes.find(projectId); it != m_indexes.end())
        return Rights::OnProject(*it->second, userId);
    const auto project = m_storage.ProjectById(projectId);
    // An unknown project or user 0 gets level 0.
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
    // The full index is loaded if needed, because the object's own rights take part.
    TProjectIndex *ix = index(projectId);
    return ix ? Rights::OnObject(*ix, userId, ix->ById(objectId)) : 0;
}

// ---- dispatch

int TServerCore::Receive(TSession &s, QByteArrayView bytes)
{
    // Bytes arriving for a closing session are dropped unread.
    if (s.closing)
        return 0;
    s.framer.Append(bytes);
    int handled = 0;
    bool tooLong = false;
    // With an INT_MAX budget, Receive handles everything buffered unless the session waits or
    // closes.
    handleBuffered(s, INT_MAX, handled, tooLong);
    return tooLong ? -1 : handled;
}

bool TServerCore::Pump(TSession &s, int budget)
{
    int handled = 0;
    bool tooLong = false;
    // tooLong is ignored here; the session is already closed in that case.
    return handleBuffered(s, budget, handled, tooLong);
}

bool TServerCore::handleBuffered(TSession &s, int budget, int &handled, bool &tooLong)
{
    QByteArray message;
    bool more = false;
    while (!s.closing && !s.waiting) {
        // The budget stops the loop with the session still active, so more messages may remain
        // buffered.
        if (handled >= budget) {
            more = true;
            break;
        }
        const TMessageFramer::Result r = s.framer.Next(message);
        if (r == TMessageFramer::Result::None)
            break;
        if (r == TMessageFramer::Result::TooLong) {
            tooLong = true;
            s.Close(QStringLiteral("message longer than 16 MiB"));
            break;
        }
        const QStringList fields = Wire::DecodeFields(message);
        // A message whose fields decode to nothing is counted but not dispatched.
        if (!fields.isEmpty())
            dispatch(s, fields);
        ++handled;
    }
    // Runs once per batch, however many messages were handled.
    afterTurn();
    // True only when the budget stopped the loop and the session can still go on.
    return more && !s.closing && !s.waiting;
}

void TServerCore::Handle(TSession &s, const QStringList &f)
{
    dispatch(s, f);
    // Flushes at once, so the answer is committed and sent before Handle returns.
    Flush();
}

void TServerCore::dispatch(TSession &s, const QStringList &f)
{
    const auto code = int32(f, 0);
    // When field 0 gives no code, the message is ignored.
    if (!code)
        return;
    switch (*code) {
    case Msg::CLogin: m_accounts->login(s, f); return;
    case Msg::CCheckUserName: m_accounts->checkName(s, f); return;
    case Msg::CRegister: m_accounts->registerUser(s, f); return;
    // Answered from fixed text, without login or storage.
    case Msg::CListLanguages:
        out(s, Wire::Frame({int(Msg::SLanguage), "English"}));
        out(s, Wire::Frame({int(Msg::SLanguage), "Russian"}));
        return;
    default: break;
    }
    if (s.userId == 0)
        return; // everything else needs a login
    switch (*code) {
    case Msg::CListProjects: m_projects->listProjects(s); break;
    case Msg::CProjectDetails: m_projects->projectDetails(s, f); break;
    case Msg::CCreateProject: m_projects->createProject(s, f); break;
    case Msg::CUpdateProject: m_projects->updateProject(s, f); break;
    case Msg::CDeleteProject: m_projects->deleteProject(s, f); break;
    case Msg::CListProjectUsers: m_projects->listMembers(s, f); break;
    case Msg::CGrantProject: m_projects->grantProject(s, f); break;
    case Msg::CRemoveProjectUser: m_projects->removeMember(s, f); break;
    case Msg::CFindUser: m_accounts->findUser(s, f); break;
    case Msg::CChangeProjectLevel: m_projects->changeMemberLevel(s, f); break;
    case Msg::COpenProject: m_projects->openProject(s, f); break;
    case Msg::CSceneSettings: m_projects->storeSettings(s, f); break;
    case Msg::CChat: m_chat->chat(s, f); break;
    case Msg::CNewObjectId: m_objects->newObjectId(s); break;
    case Msg::CWhoIsOnline: m_chat->whoIsOnline(s, f); break;
    case Msg::CObject: m_objects->objectChange(s, f); break;
    case Msg::CSetObjectRight: m_objects->setObjectRight(s, f); break;
    case Msg::CListObjectRights: m_objects->listObjectRights(s, f); break;
    case Msg::CUserObjectLevel: m_objects->userObjectLevel(s, f); break;
    default: break; // 0 (a delete not done) and codes the server does not know
    }
}

// A record as a client gets it: the owner and the shared level are the ones
// the rights are checked against, whatever the stored text says (a database
// filled from a project file keeps the file's), so that a client never sends
// back a level it was not given; then the recipient's own level.
QByteArray TServerCore::recordFrame(int op, QStringList items, const Obj &o, int level) const
{
    // Overwrites whatever the items carry under these three keys.
    RecordText::Set(items, u"owner", QString::number(o.owner));
    RecordText::Set(items, u"access_lvl", QString::number(o.access));
    RecordText::Set(items, u"self_access", QString::number(level));
    return Wire::Frame({int(Msg::SObject), op, RecordText::Join(items)});
}

// The project handler sends objects while the session's queue has room.
void TServerCore::ContinueOpening(TSession &s) { m_projects->ContinueOpening(s); }
