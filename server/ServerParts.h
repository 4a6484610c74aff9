#pragma once
// The concerns of the server's rules, one class each, over the sessions,
// the turn's transaction and the project indexes that TServerCore keeps.
// Every right is decided by Rights (server/ProjectIndex.h).
#include "collab/protocol/WireFormat.h"
#include "server/ServerCore.h"

#include <QDateTime>
#include <chrono>
#include <deque>
#include <optional>
#include <unordered_map>

namespace ServerDetail {

constexpr int kMaxObjectNumber = 65500;
constexpr int kRootOid = 1;

inline void log(const QString &line) { qInfo("%s", qPrintable(line)); }

inline QString field(const QStringList &f, int i) { return f.value(i); }
inline std::optional<int> int32(const QStringList &f, int i) { return Wire::ParseInt32(field(f, i)); }

inline double nowDays()
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return double(epoch.msecsTo(QDateTime::currentDateTimeUtc())) / 86400000.0;
}

// A name as it goes into the log: short, and without what could forge a line.
inline QString logged(const QString &name)
{
    QString out = name.left(40);
    for (QChar &c : out)
        if (c.unicode() < ' ')
            c = QLatin1Char('?');
    return out;
}

inline QString insufficient() { return Rights::Insufficient(); }

// Whether a minute's count has reached the limit; drops what is older.
inline bool OverLimit(std::deque<std::chrono::steady_clock::time_point> &times, int perMinute)
{
    const auto now = std::chrono::steady_clock::now();
    while (!times.empty() && now - times.front() > std::chrono::minutes(1))
        times.pop_front();
    return int(times.size()) >= perMinute;
}

} // namespace ServerDetail

// Logins and registrations, with their limits per connection and address;
// the passwords are hashed and checked where TServerCore::RunHashing says.
class TAccounts {
public:
    explicit TAccounts(TServerCore &core) : m_core(core) {}
    void login(TSession &s, const QStringList &f);
    void checkName(TSession &s, const QStringList &f);
    void registerUser(TSession &s, const QStringList &f);
    void findUser(TSession &s, const QStringList &f);

private:
    void checkLogin(TSession &s, const QString &name, const QString &password);
    void forgetOldAddresses();

    TServerCore &m_core;
    std::unordered_map<QString, std::deque<std::chrono::steady_clock::time_point>> m_failedByAddress,
        m_registrationsByAddress;
};

// Projects: the list, their details and members, and opening one.
class TProjects {
public:
    explicit TProjects(TServerCore &core) : m_core(core) {}
    void listProjects(TSession &s);
    void projectDetails(TSession &s, const QStringList &f);
    void createProject(TSession &s, const QStringList &f);
    void updateProject(TSession &s, const QStringList &f);
    void deleteProject(TSession &s, const QStringList &f);
    void listMembers(TSession &s, const QStringList &f);
    void grantProject(TSession &s, const QStringList &f);
    void removeMember(TSession &s, const QStringList &f);
    void changeMemberLevel(TSession &s, const QStringList &f);
    void openProject(TSession &s, const QStringList &f);
    void ContinueOpening(TSession &s);
    void storeSettings(TSession &s, const QStringList &f);

private:
    void closeProjectFor(int userId, int projectId);
    std::vector<int64_t> openingOrder(TProjectIndex &ix, int userId);

    TServerCore &m_core;
};

// Objects: new ids, changes, and the rights on one object.
class TObjects {
public:
    explicit TObjects(TServerCore &core) : m_core(core) {}
    void newObjectId(TSession &s);
    void objectChange(TSession &s, const QStringList &f);
    void setObjectRight(TSession &s, const QStringList &f);
    void listObjectRights(TSession &s, const QStringList &f);
    void userObjectLevel(TSession &s, const QStringList &f);

private:
    std::optional<int64_t> takeId();
    void forward(TSession &from, TProjectIndex &ix, int op, const QStringList &items, const TStoredObject &o);

    TServerCore &m_core;
    int64_t m_nextId = 0, m_idsLeft = 0; // a block of ids taken from the storage
    std::unordered_map<int, TTokenBucket> m_idBudget; // user -> ids
};

// The project's chat and who is online.
class TChat {
public:
    explicit TChat(TServerCore &core) : m_core(core) {}
    void chat(TSession &s, const QStringList &f);
    void whoIsOnline(TSession &s, const QStringList &f);

private:
    TServerCore &m_core;
};
