// The server over a database that goes away for a while.
#include "socket_fixture.h"

#include <QProcess>

using namespace server_test;

namespace {

class Database : public ServerFixture {};

TEST_F(Database, LoginsWorkAgainAfterPostgresRestarted)
{
    const QString restart = qEnvironmentVariable("QV_TEST_PG_RESTART");
    if (restart.isEmpty())
        GTEST_SKIP() << "runs on the test PostgreSQL of with_postgres";
    addUser("anna");
    WireClient &before = login("anna");
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restart}), 0);

    // Requests of the meantime get their error answers; then the server has
    // its connection again, without a restart of its own.
    bool back = false;
    QElapsedTimer t;
    t.start();
    while (!back && t.elapsed() < 60000) {
        WireClient &c = client();
        c.send({"1", "anna", "pw", ""});
        const auto answer = c.wait(1, 15000);
        ASSERT_TRUE(answer) << "every login is answered";
        back = answer->value(1).toInt() > 0;
        if (!back)
            pumpUntil([] { return false; }, 300);
    }
    EXPECT_TRUE(back) << "logins work again";
    std::printf("FIGURE logins back after the PostgreSQL restart: %lld ms\n", qint64(t.elapsed()));
    // The client that stayed connected goes on as well.
    before.send({"10", "After", "", "2", "0"});
    EXPECT_TRUE(before.wait(10, 10000));
}

} // namespace
