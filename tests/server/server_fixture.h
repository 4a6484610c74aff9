/*
 * Runs TServerCore directly over a fresh storage, with no sockets. FakeSession stands in for a
 * connection and keeps every frame the core sends to it as decoded fields. SetUp opens the storage
 * and builds the core over it, session() attaches fake sessions, and tests push request fields
 * through send. TearDown detaches every session before destroying the core and then the storage.
 * Helpers wrap common request codes: register and log in, create a project, ask for an id, and
 * build an object record.
 */
#pragma once
// The server's rules over a fresh database: SQLite in a temporary folder, or
// the PostgreSQL database that QV_TEST_DB names (tests/server/with_postgres).
#include "collab/protocol/WireFormat.h"
#include "server/Passwords.h"
#include "server/ServerCore.h"
#include "server/Storage.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace server_test {

struct FakeSession : TSession {
    QList<QStringList> got;
    bool closed = false;
    qint64 queued = 0;
    // The frame's last byte is dropped before the fields are decoded.
    void Send(const QByteArray &frame) override { got << Wire::DecodeFields(frame.chopped(1)); }
    void Close(const QString &) override { closed = true; }
    qint64 QueuedBytes() const override { return queued; }
    // The messages of that code received since the last take().
    QList<QStringList> take(int code)
    {
        // Messages of other codes are discarded as well, because everything received is cleared.
        QList<QStringList> out;
        for (const QStringList &m : got)
            if (m.value(0) == QString::number(code))
                out << m;
        got.clear();
        return out;
    }
};

inline QString testDatabase(QTemporaryDir &dir)
{
    // Without QV_TEST_DB the database is a SQLite file inside the temporary folder, so it goes
    // when the folder does.
    const QString pg = qEnvironmentVariable("QV_TEST_DB");
    if (pg.isEmpty())
        return dir.filePath(QStringLiteral("server.sqlite"));
    // A fresh schema for every test.
    const QUrl url(pg);
    {
        // A separate connection named "reset" drops the tables. The block closes it before
        // removeDatabase, which Qt expects once no handle is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("reset"));
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // The URL path starts with "/", so mid(1) leaves the database name.
        db.setDatabaseName(url.path().mid(1));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        // Every schema table is dropped, so Open builds a fresh schema for each test.
        for (const char *t : {"counters", "users", "projects", "members", "objects", "object_rights"})
            q.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reset"));
    return pg;
}

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Passwords::Init());
        QString error;
        storage = TServerStorage::Open(testDatabase(dir), &error);
        ASSERT_TRUE(storage) << error.toStdString();
        core = std::make_unique<TServerCore>(*storage);
    }
    void TearDown() override
    {
        // Sessions are detached while the core still exists. The core, built over *storage, is
        // destroyed before the storage.
        for (auto &s : sessions)
            core->Detach(*s);
        core.reset();
        storage.reset();
    }
    FakeSession &session()
    {
        sessions.push_back(std::make_unique<FakeSession>());
        core->Attach(*sessions.back());
        return *sessions.back();
    }
    void send(FakeSession &s, QStringList fields) { core->Handle(s, fields); }
    // A registered and logged-in user.
    FakeSession &user(const QString &name)
    {
        FakeSession &s = session();
        // Code 8 registers with password "pw-"+name and code 1 logs in. The answers are cleared,
        // so tests see only what comes later.
        send(s, {"8", name, "pw-" + name, "English", "", "", ""});
        send(s, {"1", name, "pw-" + name, ""});
        EXPECT_GT(s.userId, 0) << name.toStdString();
        s.got.clear();
        return s;
    }
    int createProject(FakeSession &admin, int defaultLevel = 2)
    {
        // Code 10 creates the project, and the second field of its answer is the new project id. A
        // missing answer gives 0.
        send(admin, {"10", "Shared", "about", QString::number(defaultLevel), "0"});
        const auto answer = admin.take(10);
        EXPECT_EQ(answer.size(), 1);
        return answer.value(0).value(1).toInt();
    }
    int newId(FakeSession &s)
    {
        send(s, {"27"});
        // Code 27 asks for a fresh object id. value() gives 0 when no answer arrived.
        return s.take(27).value(0).value(1).toInt();
    }
    QString record(int id, int oid, int parent, int access, int project, const QString &name = "n")
    {
        // The owner is always 77 and the type 1. Only id, oid, parent, access level, project and
        // name vary.
        return QString::fromUtf8(Wire::EncodeFields(
            {QStringLiteral("id=%1").arg(id), QStringLiteral("oid=%1").arg(oid), QStringLiteral("sid=%1").arg(project),
             "type=1", "name=" + name, QStringLiteral("parent=%1").arg(parent), "owner=77",
             QStringLiteral("access_lvl=%1").arg(access)}));
    }

    QTemporaryDir dir;
    std::unique_ptr<TServerStorage> storage;
    std::unique_ptr<TServerCore> core;
    std::vector<std::unique_ptr<FakeSession>> sessions;
};

} // namespace server_test
