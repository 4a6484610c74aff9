#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the server keeps, through Qt SQL: an SQLite file, or a PostgreSQL
// database given by its address (postgresql://user:password@host:port/name).
// Every value goes in as a bound parameter. Changes are made inside a
// transaction (TStorageTransaction) and committed before anyone is told.
class TServerStorage {
public:
    struct User {
        int id = 0;
        QString name;
        QString hash;
    };
    struct Project {
        int id = 0;
        QString name, description;
        double created = 0;
        int defaultLevel = 0;
        bool isPublic = false;
        QString settings; // the scene settings record
    };
    struct Member {
        int rightsId = 0;
        int projectId = 0;
        int userId = 0;
        int level = 0;
        QString userName;
    };
    struct Object {
        int64_t id = 0;
        int projectId = 0;
        int oid = 0;
        int parent = -1;
        int owner = 0;
        int access = 0;
    };
    struct ObjectRight {
        int64_t objectId = 0;
        int userId = 0;
        int level = 0;
    };

    // Opens (and creates the tables of) the database at the address; null and
    // the reason in *error when it cannot be opened.
    static std::unique_ptr<TServerStorage> Open(const QString &address, QString *error);
    ~TServerStorage();
    TServerStorage(const TServerStorage &) = delete;
    TServerStorage &operator=(const TServerStorage &) = delete;

    bool IsPostgres() const { return m_postgres; }
    // False while the connection to the database is lost and not yet open
    // again; each call after the back-off tries to open it.
    bool Usable();
    bool Begin();
    bool Commit();
    void Rollback();

    // The next value of a counter (ids of users, projects, rights, objects):
    // increasing and never handed out twice. With a step, the last of `step`
    // values taken at once.
    std::optional<int64_t> Next(const char *counter, int64_t step = 1);

    std::optional<User> UserByName(const QString &name);
    std::optional<User> UserById(int id);
    bool AddUser(int id, const QString &name, const QString &hash, const QStringList &details);

    std::vector<Project> Projects();
    std::optional<Project> ProjectById(int id);
    bool AddProject(const Project &p);
    bool UpdateProject(const Project &p);
    bool SetProjectSettings(int projectId, const QString &settings);
    bool DeleteProject(int projectId);

    std::vector<Member> Members(int projectId);
    std::optional<Member> MemberByRightsId(int rightsId);
    bool SetMember(int rightsId, int projectId, int userId, int level);
    bool RemoveMember(int projectId, int userId);
    bool SetMemberLevel(int rightsId, int level);

    std::vector<Object> Objects(int projectId);
    std::vector<ObjectRight> ObjectRights(int projectId);
    std::optional<QString> ObjectRecord(int64_t id);
    // The records of these objects, by id.
    std::vector<std::pair<int64_t, QString>> ObjectRecords(const std::vector<int64_t> &ids);
    bool PutObject(const Object &o, const QString &record);
    bool DeleteObjects(const std::vector<int64_t> &ids);
    bool SetObjectRight(int64_t objectId, int userId, int level); // level < 0 removes

private:
    TServerStorage() = default;
    bool exec(const QString &sql, const QVariantList &values = {});
    bool run(QSqlQuery &q);
    bool run(QSqlQuery &q, const QString &sql);
    void failed(const QSqlError &e);
    bool createTables();

    QString m_connection;
    QSqlDatabase m_db;
    bool m_postgres = false;
    bool m_lost = false;
    int m_backoffMs = 250;
    std::chrono::steady_clock::time_point m_nextTry{};
};

// Begins a transaction and rolls it back unless Commit() succeeded.
class TStorageTransaction {
public:
    explicit TStorageTransaction(TServerStorage &s) : m_s(s), m_open(s.Begin()) {}
    ~TStorageTransaction()
    {
        if (m_open)
            m_s.Rollback();
    }
    bool ok() const { return m_open; }
    bool Commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_s.Commit();
    }

private:
    TServerStorage &m_s;
    bool m_open;
};
