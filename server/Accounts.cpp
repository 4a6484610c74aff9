// The server's accounts: logins and registrations.
#include "collab/protocol/UserNames.h"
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

// The password is checked away from this thread; the session's later messages
// wait, so its answers keep their order. Failed logins count per connection
// and per address: past the limit a login is not checked at all and is
// refused after a delay.
void TAccounts::login(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const QString password = field(f, 2);
    // OverLimit also drops entries older than a minute from the list it is given, so both counts
    // cover only the last minute.
    if (OverLimit(s.failedLogins, m_core.limits.failedLoginsPerMinute) ||
        OverLimit(m_failedByAddress[s.address], m_core.limits.failedLoginsPerMinute)) {
        log(QStringLiteral("login of %1 from %2 delayed: too many failed logins").arg(logged(name), s.address));
        // The name and password are captured by value because the callback runs only after
        // refusalDelayMs, long after this call has returned; it then goes through checkLogin like
        // any other login.
        return m_core.waitThen(s, m_core.limits.refusalDelayMs, [this, name, password](TSession &x) { checkLogin(x, name, password); });
    }
    checkLogin(s, name, password);
}

void TAccounts::checkLogin(TSession &s, const QString &name, const QString &password)
{
    const auto user = m_core.m_storage.UserByName(name);
    // The hashing work and the done callback share this flag: work sets it away from this thread,
    // and done reads it afterwards.
    auto ok = std::make_shared<bool>(false);
    // An unknown user gives an empty hash, so work reports failure without calling Verify; the
    // login is refused the same way as for a wrong password.
    const QString hash = user ? user->hash : QString();
    const int userId = user ? user->id : 0;
    const QString userName = user ? user->name : QString();
    // Only the serial is kept, not the session, because the session may be gone when done runs;
    // bySerial then gives null.
    const uint64_t serial = s.serial;
    const QString address = s.address;
    s.waiting = true;
    auto work = [ok, hash, password] { *ok = !hash.isEmpty() && Passwords::Verify(hash, password); };
    auto done = [this, ok, userId, userName, name, serial, address] {
        TSession *x = m_core.bySerial(serial);
        // A failure is counted against the address even when the session has closed, so
        // reconnecting does not reset the address count.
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
            m_core.leaveProject(*x);
            // Issued ids survive a repeated login as the same user and are cleared only when the
            // user changes.
            if (x->userId != userId)
                x->issuedIds.clear();
            x->userId = userId;
            x->userName = userName;
            m_core.out(*x, Wire::Frame({int(Msg::SLogin), userId, userName}));
        } else {
            // A refused login is answered with id -1 and an empty name.
            m_core.out(*x, Wire::Frame({int(Msg::SLogin), -1, QString()}));
        }
        m_core.afterTurn();
        // Resume comes last, after the answer and afterTurn, so the messages this session held
        // back are handled after it.
        x->Resume();
    };
    m_core.hashing(std::move(work), std::move(done));
}

// The counts per address are kept for a minute: a server that meets many
// addresses does not keep them all.
void TAccounts::forgetOldAddresses()
{
    for (auto *map : {&m_failedByAddress, &m_registrationsByAddress}) {
        // Maps below 4096 addresses are left as they are; only a larger map is swept.
        if (map->size() < 4096)
            continue;
        for (auto it = map->begin(); it != map->end();) {
            OverLimit(it->second, 1); // drops what is older than a minute
            // erase returns the following element, so the loop neither skips an entry nor uses an
            // erased iterator.
            it = it->second.empty() ? map->erase(it) : std::next(it);
        }
    }
}

void TAccounts::checkName(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    // An invalid name is answered as taken, so the client gets the same reply (1) for both cases.
    const bool taken = !m_core.ValidUserName(name) || m_core.m_storage.UserByName(name).has_value();
    m_core.out(s, Wire::Frame({int(Msg::SNameTaken), taken ? 1 : 0}));
}

void TAccounts::registerUser(TSession &s, const QStringList &f)
{
    const QString name = field(f, 1);
    const QString password = field(f, 2);
    auto &byAddress = m_registrationsByAddress[s.address];
    if (OverLimit(s.registrations, m_core.limits.registrationsPerMinute) ||
        OverLimit(byAddress, m_core.limits.registrationsPerMinute)) {
        log(QStringLiteral("registration of %1 from %2 refused: too many registrations").arg(logged(name), s.address));
        return m_core.waitThen(s, m_core.limits.refusalDelayMs, [this](TSession &x) {
            m_core.out(x, Wire::Frame({int(Msg::SNotice), QStringLiteral("Too many registrations: try again in a minute")}));
            m_core.out(x, Wire::Frame({int(Msg::SRegistered), 0}));
        });
    }
    // Requests rejected here are not added to the registration counts; only those that pass these
    // checks use up the limit.
    if (!m_core.ValidUserName(name) || password.isEmpty() || password.size() > 100 || m_core.m_storage.UserByName(name))
        return m_core.out(s, Wire::Frame({int(Msg::SRegistered), 0}));
    const auto now = Clock::now();
    // The attempt is counted before hashing, so it still counts if adding the user fails later.
    s.registrations.push_back(now);
    byAddress.push_back(now);
    forgetOldAddresses();
    const QStringList details{field(f, 3), field(f, 4), field(f, 5), field(f, 6)};
    auto hash = std::make_shared<QString>();
    const uint64_t serial = s.serial;
    s.waiting = true;
    auto work = [hash, password] { *hash = Passwords::Hash(password); };
    auto done = [this, hash, name, details, serial] {
        TSession *x = m_core.bySerial(serial);
        if (!x)
            return;
        x->waiting = false;
        // The name is looked up again because other work can run while the hash is computed, and
        // it may have been registered meanwhile.
        bool ok = !hash->isEmpty() && !m_core.m_storage.UserByName(name) && m_core.inTransaction();
        const auto id = ok ? m_core.m_storage.Next("user") : std::nullopt;
        // The id must fit in an int; an id of INT32_MAX or more refuses the registration.
        ok = id && *id < INT32_MAX && m_core.m_storage.AddUser(int(*id), name, *hash, details);
        if (ok) {
            m_core.m_changedBy.insert(x->serial);
            log(QStringLiteral("user %1 registered").arg(logged(name)));
        }
        m_core.out(*x, Wire::Frame({int(Msg::SRegistered), ok ? 1 : 0}));
        m_core.afterTurn();
        x->Resume();
    };
    m_core.hashing(std::move(work), std::move(done));
}

void TAccounts::findUser(TSession &s, const QStringList &f)
{
    // An unknown name is refused with a message rather than answered with SUserFound.
    if (const auto user = m_core.m_storage.UserByName(field(f, 1)))
        m_core.out(s, Wire::Frame({int(Msg::SUserFound), user->id}));
    else
        m_core.refuse(s, QStringLiteral("User not found"));
}
