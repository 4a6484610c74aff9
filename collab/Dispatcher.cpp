/*
 * Turns each decoded server message into action on the TdmDB session, the scene and the
 * collaboration windows. Handle records the code and clears the skip flag, then switches on it;
 * field readers such as integer log why a message is skipped and mark it so, and callers chain the
 * optionals so a later field is read only once the earlier ones parsed, giving one log line per
 * bad message. Object records pass through the server identity mapping before being applied as
 * insert, update or delete, the project-opening phases drive the loading state, and a closing
 * project is kept open offline while it has unsent work.
 */
#include "collab/Dispatcher.h"

#include "collab/DataModule.h"
#include "collab/ServerIdentity.h"
#include "collab/protocol/MessageCodes.h"
#include "collab/protocol/WireFormat.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/ServerRecords.h"

#include <QMetaObject>
#include <QTimer>

namespace {

// A missing or unparsable field reads as 0 and does not mark the message skipped.
double real(const QStringList &f, int i) { return Wire::ParseReal(f.value(i)).value_or(0); }

// The numbers a scene takes from a server without harm.
bool sane(int v, int lo, int hi) { return v >= lo && v <= hi; }

} // namespace

// Replaces only the first "/U", in either case; for example "User /U online" with name "x" gives
// "User x online", and text without the marker comes back unchanged.
QString TMessageDispatcher::ReplaceUserName(const QString &text, const QString &name)
{
    QString out = text;
    const int at = int(out.indexOf(QLatin1String("/U"), 0, Qt::CaseInsensitive));
    if (at >= 0)
        out.replace(at, 2, name);
    return out;
}

// Only logs and sets m_skipped; returning early is left to the caller.
void TMessageDispatcher::skip(int code, const QString &why)
{
    m_skipped = true;
    ProgramLog().Add(QStringLiteral("Server message %1 skipped: %2").arg(code).arg(why));
}

// Returns nullopt both for a field past the end and for one that does not parse as a 32-bit
// integer, logging which; the log uses m_code, so this is meaningful only after Handle has set it.
std::optional<int> TMessageDispatcher::integer(const QStringList &f, int i)
{
    if (i >= f.size()) {
        skip(m_code, QStringLiteral("field %1 is missing").arg(i));
        return std::nullopt;
    }
    const auto v = Wire::ParseInt32(f[i]);
    if (!v)
        skip(m_code, QStringLiteral("field %1 is not a number").arg(i));
    return v;
}

void TMessageDispatcher::Handle(int code, const QStringList &f)
{
    // Set before any field is read so that integer's log lines name this message, and the skip
    // flag starts clear for each message.
    m_code = code;
    m_skipped = false;
    ICollabWindows &w = *m_db.windows;
    switch (code) {
    case Msg::SNotice:
        m_db.notice(TNoticeKind::Information, text(f, 1), 0);
        break;
    case Msg::SLogin: {
        const auto id = integer(f, 1);
        if (!id)
            return;
        // -1 means the login was refused: the user id is cleared and the login dialog is opened
        // from the event loop after this read returns, never inside it.
        if (*id == -1) {
            m_db.UserID = 0;
            QMetaObject::invokeMethod(&m_db, [&w] { w.ShowLoginDialog(); }, Qt::QueuedConnection);
        } else if (*id > 0) {
            m_db.UserID = *id;
            m_db.UserName = text(f, 2);
            // Copied into a local so the queued call carries the value rather than reading the
            // optional later.
            const int user = *id;
            QMetaObject::invokeMethod(&m_db, [&w, user] { w.ShowProjectList(user); }, Qt::QueuedConnection);
        } else {
            skip(code, QStringLiteral("not a user id"));
        }
        break;
    }
    case Msg::SLoggedOut:
        m_db.UserID = 0;
        m_db.UserName.clear();
        break;
    case Msg::SUserDisconnected:
        chatServiceLine(QStringLiteral("User /U disconnected!"), f);
        w.ChatUserOnline(text(f, 1), false);
        break;
    case Msg::SObject:
        objectRecord(f);
        break;
    case Msg::SProjectRow: {
        const auto id = integer(f, 1);
        // The level is read only when the id parsed, so a bad id yields a single skip entry.
        const auto level = id ? integer(f, 4) : std::nullopt;
        if (level)
            w.AddProjectRow(*id, text(f, 2), real(f, 3), *level, text(f, 5));
        break;
    }
    case Msg::SProjectDetails: {
        const auto level = integer(f, 4);
        const auto def = level ? integer(f, 5) : std::nullopt;
        if (def)
            w.SetProjectDetails(text(f, 1), text(f, 2), real(f, 3), *level, *def,
                                Wire::ParseBool(text(f, 6)).value_or(false));
        break;
    }
    case Msg::SNameTaken:
        if (w.RegistrationOpen()) {
            // Any nonzero number means the name is taken; a missing or unparsable field counts as
            // available.
            const bool taken = Wire::ParseReal(text(f, 1)).value_or(0) != 0;
            // The quoted entered name replaces the "/U" of the chosen text.
            const QString quoted = QLatin1Char('\'') + w.EnteredUserName() + QLatin1Char('\'');
            w.SetNameStatus(!taken);
            if (taken)
                m_db.notice(TNoticeKind::Warning, ReplaceUserName(Texts().LNG_UserNameNotAvailable, quoted), 5);
            else
                m_db.notice(TNoticeKind::Information, ReplaceUserName(Texts().LNG_UserNameAvailable, quoted), 5);
        }
        break;
    case Msg::SRegistered:
        m_db.notice(TNoticeKind::Information,
                    Wire::ParseReal(text(f, 1)).value_or(0) != 0 ? Texts().LNG_RegisteredOk
                                                                 : Texts().LNG_RegistrationFailed,
                    5);
        break;
    case Msg::SLanguage:
        w.AddLanguage(text(f, 1));
        break;
    case Msg::SProjectCreated:
        if (const auto id = integer(f, 1))
            w.SetCreatedProjectId(*id);
        break;
    case Msg::SProjectUserRow: {
        const auto level = integer(f, 1);
        const auto user = level ? integer(f, 3) : std::nullopt;
        const auto rights = user ? integer(f, 4) : std::nullopt;
        if (rights)
            w.AddProjectUserRow(*level, text(f, 2), *user, *rights);
        break;
    }
    case Msg::SUserFound:
        if (const auto id = integer(f, 1))
            w.SetFoundUserId(*id);
        break;
    case Msg::SOpenProject:
        openProject(f);
        break;
    case Msg::SSettingsSaved:
        m_db.notice(TNoticeKind::Information, QStringLiteral("Project saved succesfully!"), 5);
        break;
    case Msg::SChat:
        w.AddChatMessage(text(f, 1), false);
        break;
    case Msg::SObjectId: {
        // ParseId accepts only ids below 2^31; the rejected text is logged cut to 24 characters.
        const auto id = Wire::ParseId(text(f, 1));
        if (!id) {
            skip(code, QStringLiteral("not an object id below 2^31: ") + text(f, 1).left(24));
            return;
        }
        m_db.takeObjectId(*id);
        break;
    }
    case Msg::SUserOnline:
    case Msg::SUserOnline2:
        chatServiceLine(QStringLiteral("User /U online"), f);
        w.ChatUserOnline(text(f, 1), true);
        break;
    case Msg::SUserConnected:
        chatServiceLine(QStringLiteral("User /U connected!"), f);
        w.ChatUserOnline(text(f, 1), true);
        break;
    case Msg::SProjectClosing:
        closeProject(QStringLiteral("Server is closing this scene!"));
        break;
    case Msg::SShutdown:
        closeProject(QStringLiteral("Server shutdown! We apologize for inconvenience!"));
        break;
    case Msg::SObjectRight:
        objectRight(f);
        break;
    case Msg::SObjectRightRow: {
        const auto level = integer(f, 2);
        const auto user = level ? integer(f, 3) : std::nullopt;
        if (user)
            w.AddObjectRightRow(text(f, 1), *level, *user);
        break;
    }
    case Msg::SObjectLevel: {
        const auto level = Wire::ParseLevel(text(f, 1));
        if (!level)
            skip(code, QStringLiteral("not a level"));
        else
            w.SetObjectGrantLevel(*level);
        break;
    }
    default:
        break; // a code this client does not know
    }
}

void TMessageDispatcher::chatServiceLine(const QString &line, const QStringList &f)
{
    m_db.windows->AddChatMessage(ReplaceUserName(line, text(f, 1)), false);
}

void TMessageDispatcher::objectRecord(const QStringList &f)
{
    TScene *s = m_db.Scene();
    const auto op = integer(f, 1);
    if (!op || !s)
        return;
    if (m_db.ProjectID == 0) {
        skip(Msg::SObject, QStringLiteral("no server project is open"));
        return;
    }
    if (f.size() < 3) {
        skip(Msg::SObject, QStringLiteral("no record"));
        return;
    }
    // Any other operation is dropped silently, without marking the message skipped.
    if (*op != Msg::OpInsert && *op != Msg::OpUpdate && *op != Msg::OpDelete)
        return;
    // The record names its object and parents by server id; here they become
    // this client's numbers, and nothing else of this scene can be named.
    TServerIdentity::Incoming in = m_db.m_identity.FromServer(*s, *op, f);
    // A refused record is logged unless the mapping reported op -1 with a nonzero id, which is
    // dropped without a log line.
    if (!in.refused.isEmpty()) {
        if (in.op != -1 || in.id == 0)
            ProgramLog().Add(QStringLiteral("Server record refused: ") + in.refused);
        return;
    }
    // A skipped insert during loading (PostingOff) is still counted, so LoadedObjects keeps pace
    // with ExpectedObjects.
    if (m_db.skipWhileReopening(in.id)) {
        // Changed or deleted here offline: this user's state goes up instead.
        if (*op == Msg::OpInsert && s->PostingOff)
            ++m_db.LoadedObjects;
        return;
    }
    // Both flags stay set for the rest of this call; Applying4 saves the previous m_applying4 and
    // restores it on every return path, so ApplyingMessage4 reports true only while a record is
    // being applied.
    SceneFlagGuard applying(s->ApplyingServerRecord, true);
    struct Applying4 {
        bool &flag;
        bool prev;
        explicit Applying4(bool &f) : flag(f), prev(f) { f = true; }
        ~Applying4() { flag = prev; }
    } applying4(m_db.m_applying4);
    // A delete for an object whose own insert the server refused is handed to refusedInsert
    // instead of being applied as a normal delete.
    if (in.op == Msg::OpDelete && in.object && m_db.m_identity.IsRefusedInsert(in.id)) {
        m_db.refusedInsert(*in.object);
        return;
    }
    ServerRecords::Result r;
    switch (in.op) {
    case Msg::OpInsert: r = ServerRecords::CreateFromRecord(*s, in.fields, true); break;
    case Msg::OpUpdate: r = ServerRecords::ApplyRecord(*s, in.fields); break;
    case Msg::OpDelete: r = ServerRecords::DeleteFromRecord(*s, in.fields); break;
    default: return;
    }
    // An error is only logged; an object the call still returned is remembered and counted below.
    if (!r.error.isEmpty())
        ProgramLog().Add(QStringLiteral("Server record refused: ") + r.error);
    // Only inserted objects are remembered, so later updates and deletes naming this server id can
    // be mapped.
    if (in.op == Msg::OpInsert && r.object)
        m_db.m_identity.Remember(*r.object);
    // System folders are checked only outside loading; during loading PostingOff is set.
    if (in.op != Msg::OpDelete && r.object && !s->PostingOff)
        m_db.systemFolderArrived(*r.object);
    // Progress uses the raw operation from the message, while the application above used the
    // mapped one.
    if (*op == Msg::OpInsert && s->PostingOff && r.object) {
        ++m_db.LoadedObjects;
        m_db.windows->SetLoadingText(QStringLiteral("Loading server scene... (%1/%2 objects loaded)")
                                         .arg(m_db.LoadedObjects)
                                         .arg(m_db.ExpectedObjects));
    }
}

// All or nothing: the seven integers at fields 2, 3, 5, 6, 9, 10 and 11 must all parse and be in
// range before anything is written; fields 4, 7 and 8 are reals read as 0 when absent.
bool TMessageDispatcher::sceneParameters(TScene &s, const QStringList &f)
{
    int v[7];
    const int at[7] = {2, 3, 5, 6, 9, 10, 11};
    for (int i = 0; i < 7; ++i) {
        const auto n = integer(f, at[i]);
        if (!n)
            return false;
        v[i] = *n;
    }
    // Grid and timeline values 1 to 1000, window sizes 1 to 10000, default access level 0 to 3.
    if (!sane(v[0], 1, 1000) || !sane(v[1], 1, 1000) || !sane(v[2], 1, 1000) || !sane(v[3], 1, 1000) ||
        !sane(v[4], 1, 10000) || !sane(v[5], 1, 10000) || !sane(v[6], 0, 3)) {
        skip(Msg::SOpenProject, QStringLiteral("scene parameters out of range"));
        return false;
    }
    s.GridX = v[0];
    s.GridY = v[1];
    // Integer division: a GridY of 25 gives 12.
    s.HalfGridY = v[1] / 2;
    s.SetScale(real(f, 4));
    m_db.windows->ApplyTimeline(v[2], v[3], real(f, 7), real(f, 8));
    s.MaxWindowSizeX = v[4];
    s.MaxWindowSizeY = v[5];
    s.SetDefaultAccessLevel(v[6]);
    return true;
}

// Phase handling: settings and count both start or restart loading afterwards, done finishes it
// only when loading is under way, and any other phase number goes straight to beginLoading.
void TMessageDispatcher::openProject(const QStringList &f)
{
    TScene *s = m_db.Scene();
    const auto phase = integer(f, 1);
    if (!phase || !s)
        return;
    if (m_db.ProjectID == 0) {
        skip(Msg::SOpenProject, QStringLiteral("no project is being opened"));
        return;
    }
    if (*phase == Msg::PhaseSettings) {
        if (!sceneParameters(*s, f))
            return;
    } else if (*phase == Msg::PhaseCount) {
        const auto level = Wire::ParseLevel(text(f, 3));
        if (!level) {
            skip(Msg::SOpenProject, QStringLiteral("not a level"));
            return;
        }
        // A negative count becomes 0, as does an unparsable one; the loaded count restarts with
        // each count message.
        m_db.ExpectedObjects = std::max(0, Wire::ParseInt32(text(f, 2)).value_or(0));
        m_db.LoadedObjects = 0;
        s->SetDefaultAccessLevel(*level);
    } else if (*phase == Msg::PhaseDone) {
        if (m_db.Loading())
            m_db.finishLoading();
        return;
    }
    m_db.beginLoading();
}

// The server closes the project (or shuts down): a local project is never
// touched, and a server project with work of this user's that the server has
// not got stays open offline, to be sent by a reconnect or saved to a file.
void TMessageDispatcher::closeProject(const QString &text)
{
    m_db.notice(TNoticeKind::Information, text, 0);
    TScene *s = m_db.Scene();
    // Loading is given up first, whichever way the project is then handled.
    if (m_db.Loading())
        m_db.giveUpLoading();
    // A local project or a missing scene: only the session's project id is cleared.
    if (!s || s->ServerProjectId == 0) {
        m_db.ProjectID = 0;
        return;
    }
    // With offline work the session's ProjectID and id mapping are kept, so a reconnect can still
    // send it.
    if (m_db.HasOfflineWork()) {
        ProgramLog().Add(QStringLiteral("Server closed the project: kept open offline with unsent work"));
        m_db.windows->SetOffline(true);
        return;
    }
    // Otherwise the id mapping is dropped and the scene is emptied into a new local project.
    m_db.ProjectID = 0;
    m_db.m_identity.Clear();
    s->ServerProjectId = 0;
    s->NewProject();
    s->ClearSelection(false);
}

void TMessageDispatcher::objectRight(const QStringList &f)
{
    TScene *s = m_db.Scene();
    const auto id = Wire::ParseId(text(f, 1));
    const auto level = Wire::ParseLevel(text(f, 2));
    // Both fields are checked before the scene, so a malformed message is logged even with no
    // scene.
    if (!id || !level) {
        skip(Msg::SObjectRight, QStringLiteral("not an object id and level"));
        return;
    }
    if (!s)
        return;
    // Linear scan over object numbers 1 to MaxObjNum; only the first object with this server id is
    // changed, and with no match nothing is shown.
    for (int i = 1; i <= s->MaxObjNum(); ++i) {
        TSceneObject *o = s->Object(i);
        if (!o || o->ServerId != *id)
            continue;
        // The server sends each user the level that user has now: it is the
        // own level, never the one the object shares with everyone.
        o->self_access = *level;
        const QString name = o->GetName();
        m_db.notice(TNoticeKind::Information,
                    QStringLiteral("%1 changed your access right for object %2.").arg(text(f, 3), name), 4);
        // Rendering is allowed again so the changed right is drawn.
        s->Hooks().view->AllowRendering();
        return;
    }
}
