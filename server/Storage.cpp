#include "server/Storage.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {

QAtomicInt g_connections;

void logError(const QString &what, const QSqlError &e)
{
    qWarning("storage: %s: %s", qPrintable(what), qPrintable(e.text()));
}

const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS counters (name VARCHAR(32) PRIMARY KEY, value BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, name VARCHAR(64) NOT NULL UNIQUE,"
    " hash TEXT NOT NULL, language TEXT, first_name TEXT, last_name TEXT, email TEXT)",
    "CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT,"
    " created DOUBLE PRECISION NOT NULL, default_level INTEGER NOT NULL, is_public INTEGER NOT NULL,"
    " settings TEXT)",
    "CREATE TABLE IF NOT EXISTS members (id INTEGER PRIMARY KEY, project_id INTEGER NOT NULL,"
    " user_id INTEGER NOT NULL, level INTEGER NOT NULL, UNIQUE (project_id, user_id))",
    "CREATE TABLE IF NOT EXISTS objects (id BIGINT PRIMARY KEY, project_id INTEGER NOT NULL,"
    " oid INTEGER NOT NULL, parent INTEGER NOT NULL, owner INTEGER NOT NULL,"
    " access_lvl INTEGER NOT NULL, record TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS objects_by_project ON objects (project_id)",
    "CREATE TABLE IF NOT EXISTS object_rights (object_id BIGINT NOT NULL, project_id INTEGER NOT NULL,"
    " user_id INTEGER NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (object_id, user_id))",
};

} // namespace

std::unique_ptr<TServerStorage> TServerStorage::Open(const QString &address, QString *error)
{
    std::unique_ptr<TServerStorage> s(new TServerStorage);
    s->m_connection = QStringLiteral("qv-server-%1").arg(g_connections.fetchAndAddRelaxed(1));
    const QUrl url(address);
    if (url.scheme() == QLatin1String("postgresql") || url.scheme() == QLatin1String("postgres")) {
        s->m_postgres = true;
        s->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s->m_connection);
        s->m_db.setHostName(url.host().isEmpty() ? QStringLiteral("127.0.0.1") : url.host());
        s->m_db.setPort(url.port(5432));
        s->m_db.setUserName(url.userName());
        s->m_db.setPassword(url.password());
        s->m_db.setDatabaseName(url.path().mid(1));
    } else {
        s->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->m_connection);
        s->m_db.setDatabaseName(address);
    }
    if (!s->m_db.open()) {
        if (error)
            *error = s->m_db.lastError().text();
        return nullptr;
    }
    if (!s->m_postgres) {
        // A commit returns once its write-ahead log is on the disk: what the
        // server acknowledged or forwarded survives a killed server and a
        // machine that goes down.
        s->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        s->exec(QStringLiteral("PRAGMA synchronous=FULL"));
        s->exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    }
    if (!s->createTables()) {
        if (error)
            *error = s->m_db.lastError().text();
        return nullptr;
    }
    return s;
}

TServerStorage::~TServerStorage()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool TServerStorage::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_db);
    // Statements without values run as they stand: PostgreSQL prepares no
    // table definitions.
    if (values.isEmpty()) {
        if (!run(q, sql)) {
            logError(sql, q.lastError());
            return false;
        }
        return true;
    }
    if (!Usable())
        return false;
    if (!q.prepare(sql)) {
        logError(sql, q.lastError());
        failed(q.lastError());
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!run(q)) {
        logError(sql, q.lastError());
        return false;
    }
    return true;
}

bool TServerStorage::createTables()
{
    for (const char *sql : kTables)
        if (!exec(QString::fromLatin1(sql)))
            return false;
    return true;
}

bool TServerStorage::Begin()
{
    if (!Usable())
        return false;
    if (m_db.transaction())
        return true;
    failed(m_db.lastError());
    return false;
}

bool TServerStorage::Commit()
{
    if (m_db.commit())
        return true;
    failed(m_db.lastError());
    return false;
}

void TServerStorage::Rollback() { m_db.rollback(); }

bool TServerStorage::run(QSqlQuery &q)
{
    if (!Usable())
        return false;
    if (q.exec())
        return true;
    failed(q.lastError());
    return false;
}

bool TServerStorage::run(QSqlQuery &q, const QString &sql)
{
    if (!Usable())
        return false;
    if (q.exec(sql))
        return true;
    failed(q.lastError());
    return false;
}

// A PostgreSQL that restarted or went away leaves the connection dead: it is
// opened again, at most once per back-off, which doubles up to half a minute.
// Until then every request fails at once and gets its error answer.
void TServerStorage::failed(const QSqlError &e)
{
    if (!m_postgres || m_lost)
        return;
    const QString text = e.databaseText() + QLatin1Char(' ') + e.driverText();
    bool lost = e.type() == QSqlError::ConnectionError || text.contains(QLatin1String("connection"), Qt::CaseInsensitive);
    if (!lost)
        return;
    qWarning("storage: the database connection is lost: %s", qPrintable(text.simplified()));
    m_lost = true;
    m_backoffMs = 250;
    m_nextTry = std::chrono::steady_clock::now();
}

bool TServerStorage::Usable()
{
    if (!m_lost)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextTry)
        return false;
    m_db.close();
    if (m_db.open()) {
        m_lost = false;
        qInfo("storage: the database connection is open again");
        return true;
    }
    m_backoffMs = std::min(m_backoffMs * 2, 30000);
    m_nextTry = now + std::chrono::milliseconds(m_backoffMs);
    qWarning("storage: the database cannot be reached (%s); next try in %d ms",
             qPrintable(m_db.lastError().text().simplified()), m_backoffMs);
    return false;
}

std::optional<int64_t> TServerStorage::Next(const char *counter, int64_t step)
{
    const QString name = QString::fromLatin1(counter);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT value FROM counters WHERE name = ?"));
    q.addBindValue(name);
    if (!run(q)) {
        logError(QStringLiteral("counter"), q.lastError());
        return std::nullopt;
    }
    int64_t next = step;
    if (q.next()) {
        next = q.value(0).toLongLong() + step;
        if (!exec(QStringLiteral("UPDATE counters SET value = ? WHERE name = ?"), {qlonglong(next), name}))
            return std::nullopt;
    } else if (!exec(QStringLiteral("INSERT INTO counters (name, value) VALUES (?, ?)"), {name, qlonglong(next)})) {
        return std::nullopt;
    }
    return next;
}

namespace {
TServerStorage::User userFrom(QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}
} // namespace

std::optional<TServerStorage::User> TServerStorage::UserByName(const QString &name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT id, name, hash FROM users WHERE name = ?"));
    q.addBindValue(name);
    if (run(q) && q.next())
        return userFrom(q);
    return std::nullopt;
}

std::optional<TServerStorage::User> TServerStorage::UserById(int id)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT id, name, hash FROM users WHERE id = ?"));
    q.addBindValue(id);
    if (run(q) && q.next())
        return userFrom(q);
    return std::nullopt;
}

bool TServerStorage::AddUser(int id, const QString &name, const QString &hash, const QStringList &details)
{
    return exec(QStringLiteral("INSERT INTO users (id, name, hash, language, first_name, last_name, email)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {id, name, hash, details.value(0), details.value(1), details.value(2), details.value(3)});
}

namespace {
const char kProjectColumns[] = "SELECT id, name, description, created, default_level, is_public, settings FROM projects";

TServerStorage::Project projectFrom(QSqlQuery &q)
{
    TServerStorage::Project p;
    p.id = q.value(0).toInt();
    p.name = q.value(1).toString();
    p.description = q.value(2).toString();
    p.created = q.value(3).toDouble();
    p.defaultLevel = q.value(4).toInt();
    p.isPublic = q.value(5).toInt() != 0;
    p.settings = q.value(6).toString();
    return p;
}
} // namespace

std::vector<TServerStorage::Project> TServerStorage::Projects()
{
    std::vector<Project> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (run(q, QString::fromLatin1(kProjectColumns) + QStringLiteral(" ORDER BY id")))
        while (q.next())
            out.push_back(projectFrom(q));
    return out;
}

std::optional<TServerStorage::Project> TServerStorage::ProjectById(int id)
{
    QSqlQuery q(m_db);
    q.prepare(QString::fromLatin1(kProjectColumns) + QStringLiteral(" WHERE id = ?"));
    q.addBindValue(id);
    if (run(q) && q.next())
        return projectFrom(q);
    return std::nullopt;
}

bool TServerStorage::AddProject(const Project &p)
{
    return exec(QStringLiteral("INSERT INTO projects (id, name, description, created, default_level,"
                               " is_public, settings) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {p.id, p.name, p.description, p.created, p.defaultLevel, int(p.isPublic), p.settings});
}

bool TServerStorage::UpdateProject(const Project &p)
{
    return exec(QStringLiteral("UPDATE projects SET name = ?, description = ?, default_level = ?,"
                               " is_public = ? WHERE id = ?"),
                {p.name, p.description, p.defaultLevel, int(p.isPublic), p.id});
}

bool TServerStorage::SetProjectSettings(int projectId, const QString &settings)
{
    return exec(QStringLiteral("UPDATE projects SET settings = ? WHERE id = ?"), {settings, projectId});
}

bool TServerStorage::DeleteProject(int projectId)
{
    return exec(QStringLiteral("DELETE FROM object_rights WHERE project_id = ?"), {projectId}) &&
           exec(QStringLiteral("DELETE FROM objects WHERE project_id = ?"), {projectId}) &&
           exec(QStringLiteral("DELETE FROM members WHERE project_id = ?"), {projectId}) &&
           exec(QStringLiteral("DELETE FROM projects WHERE id = ?"), {projectId});
}

std::vector<TServerStorage::Member> TServerStorage::Members(int projectId)
{
    std::vector<Member> out;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT m.id, m.project_id, m.user_id, m.level, u.name FROM members m"
                             " JOIN users u ON u.id = m.user_id WHERE m.project_id = ? ORDER BY m.id"));
    q.addBindValue(projectId);
    if (run(q))
        while (q.next())
            out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                           q.value(4).toString()});
    return out;
}

std::optional<TServerStorage::Member> TServerStorage::MemberByRightsId(int rightsId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT m.id, m.project_id, m.user_id, m.level, u.name FROM members m"
                             " JOIN users u ON u.id = m.user_id WHERE m.id = ?"));
    q.addBindValue(rightsId);
    if (run(q) && q.next())
        return Member{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                      q.value(4).toString()};
    return std::nullopt;
}

bool TServerStorage::SetMember(int rightsId, int projectId, int userId, int level)
{
    if (!exec(QStringLiteral("DELETE FROM members WHERE project_id = ? AND user_id = ?"), {projectId, userId}))
        return false;
    return exec(QStringLiteral("INSERT INTO members (id, project_id, user_id, level) VALUES (?, ?, ?, ?)"),
                {rightsId, projectId, userId, level});
}

bool TServerStorage::RemoveMember(int projectId, int userId)
{
    return exec(QStringLiteral("DELETE FROM members WHERE project_id = ? AND user_id = ?"), {projectId, userId});
}

bool TServerStorage::SetMemberLevel(int rightsId, int level)
{
    return exec(QStringLiteral("UPDATE members SET level = ? WHERE id = ?"), {level, rightsId});
}

std::vector<TServerStorage::Object> TServerStorage::Objects(int projectId)
{
    std::vector<Object> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, oid, parent, owner, access_lvl FROM objects WHERE project_id = ?"));
    q.addBindValue(projectId);
    if (run(q))
        while (q.next())
            out.push_back({q.value(0).toLongLong(), projectId, q.value(1).toInt(), q.value(2).toInt(),
                           q.value(3).toInt(), q.value(4).toInt()});
    return out;
}

std::vector<TServerStorage::ObjectRight> TServerStorage::ObjectRights(int projectId)
{
    std::vector<ObjectRight> out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT object_id, user_id, level FROM object_rights WHERE project_id = ?"));
    q.addBindValue(projectId);
    if (run(q))
        while (q.next())
            out.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt()});
    return out;
}

std::optional<QString> TServerStorage::ObjectRecord(int64_t id)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT record FROM objects WHERE id = ?"));
    q.addBindValue(qlonglong(id));
    if (run(q) && q.next())
        return q.value(0).toString();
    return std::nullopt;
}

std::vector<std::pair<int64_t, QString>> TServerStorage::ObjectRecords(const std::vector<int64_t> &ids)
{
    std::vector<std::pair<int64_t, QString>> out;
    if (ids.empty())
        return out;
    // The list holds only numbers made here, written as digits.
    QString list;
    for (int64_t id : ids) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(id);
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (run(q, QStringLiteral("SELECT id, record FROM objects WHERE id IN (") + list + QLatin1Char(')')))
        while (q.next())
            out.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

bool TServerStorage::PutObject(const Object &o, const QString &record)
{
    if (!exec(QStringLiteral("DELETE FROM objects WHERE id = ?"), {qlonglong(o.id)}))
        return false;
    return exec(QStringLiteral("INSERT INTO objects (id, project_id, oid, parent, owner, access_lvl, record)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {qlonglong(o.id), o.projectId, o.oid, o.parent, o.owner, o.access, record});
}

bool TServerStorage::DeleteObjects(const std::vector<int64_t> &ids)
{
    for (int64_t id : ids)
        if (!exec(QStringLiteral("DELETE FROM object_rights WHERE object_id = ?"), {qlonglong(id)}) ||
            !exec(QStringLiteral("DELETE FROM objects WHERE id = ?"), {qlonglong(id)}))
            return false;
    return true;
}

bool TServerStorage::SetObjectRight(int64_t objectId, int userId, int level)
{
    QSqlQuery q(m_db);
    if (!exec(QStringLiteral("DELETE FROM object_rights WHERE object_id = ? AND user_id = ?"),
              {qlonglong(objectId), userId}))
        return false;
    if (level < 0)
        return true;
    return exec(QStringLiteral("INSERT INTO object_rights (object_id, project_id, user_id, level)"
                               " SELECT id, project_id, ?, ? FROM objects WHERE id = ?"),
                {userId, level, qlonglong(objectId)});
}
