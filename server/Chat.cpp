// The server's chat and presence.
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

// The line must be for the project the sender has open. Everything up to the first colon is
// replaced by the account's name, so "bob:hi" from alice goes out as "alice:hi".
void TChat::chat(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    if (!pid || *pid != s.projectId || s.projectId == 0)
        return;
    TProjectIndex *ix = m_core.index(*pid);
    if (!ix)
        return;
    if (const auto v = Rights::Decide(*ix, s.userId, Rights::Op::Chat); !v.allowed)
        return m_core.refuse(s, v.why);
    // The nick is the account's, whatever the line says.
    const QString line = field(f, 2);
    const int colon = int(line.indexOf(QLatin1Char(':')));
    // A line with no colon is taken whole as the text.
    const QString text = colon < 0 ? line : line.mid(colon + 1);
    if (text.size() > m_core.limits.chatLineChars)
        return m_core.refuse(s, QStringLiteral("Chat line too long: at most %1 characters").arg(m_core.limits.chatLineChars));
    // The length is checked first, so a line that is too long does not use up any of the sender's
    // rate allowance.
    if (!s.chatLines.Take(Clock::now()))
        return m_core.refuse(s, QStringLiteral("Too many chat lines: wait a moment"));
    const QByteArray frame = Wire::Frame({int(Msg::SChat), s.userName + QLatin1Char(':') + text});
    for (TSession *o : m_core.others(s, *pid))
        m_core.sendTo(*o, frame, false);
}

void TChat::whoIsOnline(TSession &s, const QStringList &f)
{
    const auto pid = int32(f, 1);
    // Any level above 0 on the project is enough. The project need not be the one the sender has
    // open.
    if (!pid || m_core.ProjectLevel(s.userId, *pid) == 0)
        return;
    for (TSession *o : m_core.others(s, *pid))
        m_core.out(s, Wire::Frame({int(Msg::SUserOnline), o->userName}));
}
