// Clients that try to stall or bloat the server, through real sockets, while
// another client edits: its answers keep coming.
#include "collab/protocol/RecordText.h"
#include "socket_fixture.h"

#include <QFile>
#include <algorithm>

using namespace server_test;

namespace {

// Reads VmRSS from /proc/self/status, given in kB, divided by 1024 for MB. It returns -1 when the
// file or the line is missing.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

class Hostile : public ServerFixture {
protected:
    // Two users: edie creates a project and gives obs level 2 (code 14). Both open it, and edie
    // creates one note. Both clients then sync and obs is emptied, so later waits see only new
    // edits.
    void SetUp() override
    {
        ServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        addUser("edie");
        addUser("obs");
        edie = &login("edie");
        obs = &login("obs");
        edie->send({"10", "Work", "", "2", "0"});
        // value_or turns a missing answer into project 0 instead of dereferencing nothing.
        project = edie->wait(10).value_or(QStringList()).value(1).toInt();
        edie->send({"14", QString::number(project), QString::number(obs->userId), "2"});
        edie->sync();
        open(*edie, project);
        open(*obs, project);
        note = newId(*edie);
        edie->send({"4", "0", record(0)});
        edie->sync();
        obs->sync();
        obs->got.clear();
    }
    // The oid and parent stay fixed while the name changes, so each edit is a distinct change for
    // obs to receive.
    QString record(int n)
    {
        return RecordText::Join({QStringLiteral("id=%1").arg(note), "oid=50", "type=1",
                                 QStringLiteral("name=edit%1").arg(n), "parent=-1",
                                 QStringLiteral("sid=%1").arg(project)});
    }
    // Edits for a while: the slowest time from an edit sent to the other
    // client having it, in milliseconds.
    double editWhile(int ms)
    {
        // Each edit waits until obs receives a code-4 message before the next is sent. worst keeps
        // the slowest round trip in milliseconds from nanoseconds.
        QElapsedTimer all;
        all.start();
        double worst = 0;
        for (int n = 1; all.elapsed() < ms; ++n) {
            QElapsedTimer t;
            t.start();
            edie->send({"4", "1", record(n)});
            // A lost edit returns 1e9, so every threshold check fails.
            if (!obs->wait(4, 20000))
                return 1e9;
            worst = std::max(worst, double(t.nsecsElapsed()) / 1e6);
        }
        return worst;
    }
    static void figure(const char *what, double value, const char *unit)
    {
        std::printf("FIGURE %s: %.1f %s\n", what, value, unit);
    }

    WireClient *edie = nullptr, *obs = nullptr;
    int project = 0, note = 0;
};

TEST_F(Hostile, ABurstOfWrongLoginsInOneWriteStallsNoOne)
{
    // 2000 wrong logins, kept under 64 KiB, go out in one write.
    WireClient &bad = client();
    QByteArray burst;
    for (int i = 0; i < 2000; ++i)
        burst += Wire::Frame({"1", "edie", QStringLiteral("wrong%1").arg(i), ""});
    ASSERT_LT(burst.size(), 64 << 10);
    bad.sendRaw(burst);
    const double worst = editWhile(3000);
    figure("edit delay during 2000 wrong logins in one write (worst)", worst, "ms");
    EXPECT_LT(worst, 1000);
    // Five checked, then refused one by one after a delay.
    EXPECT_LE(bad.take(1).size(), 8u);
    edie->send({"5"}); // the good client's own requests are answered too
    EXPECT_TRUE(edie->wait(5, 2000));
}

TEST_F(Hostile, ABurstOfRegistrationsMakesFiveAccounts)
{
    // 300 registrations in one write. After half a second the storage is searched by name, and at
    // most five accounts may exist.
    WireClient &bad = client();
    QByteArray burst;
    for (int i = 0; i < 300; ++i)
        burst += Wire::Frame({"8", QStringLiteral("spam%1").arg(i), "pw", "English", "", "", ""});
    bad.sendRaw(burst);
    const double worst = editWhile(2000);
    figure("edit delay during 300 registrations in one write (worst)", worst, "ms");
    EXPECT_LT(worst, 1000);
    pumpUntil([&] { return false; }, 500);
    int made = 0;
    for (int i = 0; i < 300; ++i)
        made += db().UserByName(QStringLiteral("spam%1").arg(i)).has_value();
    EXPECT_LE(made, 5);
}

TEST_F(Hostile, AHundredThousandIdRequestsHoldNeitherTheServerNorTheCounter)
{
    addUser("ida");
    // A logged-in user sends 100,000 id requests. The server must say "too many ids not used yet"
    // and serve between 1000 and 65536 ids.
    WireClient &bad = login("ida");
    QByteArray burst;
    for (int i = 0; i < 100000; ++i)
        burst += Wire::Frame({"27"});
    bad.sendRaw(burst);
    const double worst = editWhile(3000);
    figure("edit delay during 100,000 id requests in one write (worst)", worst, "ms");
    EXPECT_LT(worst, 1000);
    pumpUntil([&] { return bad.told("too many ids not used yet"); }, 30000);
    EXPECT_TRUE(bad.told("too many ids not used yet"));
    const auto ids = bad.take(27);
    EXPECT_LE(ids.size(), 65536u);
    EXPECT_GE(ids.size(), 1000u) << "an upload's worth of ids is served";
}

TEST_F(Hostile, HalfMessagesBeforeALoginAreCutOffSmall)
{
    // Twenty clients each send a login frame without its last byte plus 1 MiB, then 14 more MiB
    // each, for 15 MiB apiece. All must be cut off, and memory must grow by less than 150 MB.
    const double before = residentMb();
    std::vector<std::unique_ptr<WireClient>> socks;
    const QByteArray chunk(1 << 20, 'x');
    for (int i = 0; i < 20; ++i) {
        socks.push_back(std::make_unique<WireClient>(server->Port()));
        socks.back()->sendRaw(Wire::Frame({"1", "edie"}).chopped(1) + chunk);
    }
    for (int round = 0; round < 14; ++round)
        for (auto &s : socks)
            if (!s->gone)
                s->sendRaw(chunk);
    pumpUntil([&] { return std::all_of(socks.begin(), socks.end(), [](auto &s) { return s->gone; }); }, 20000);
    const double grown = residentMb() - before;
    figure("memory taken by 20 sockets sending 15 MiB half messages before a login", grown, "MB");
    for (auto &s : socks)
        EXPECT_TRUE(s->gone) << "a login is a small message";
    EXPECT_LT(grown, 150);
    EXPECT_LT(editWhile(200), 1000);
}

TEST_F(Hostile, ConnectionsNotLoggedInAreCapped)
{
    // edie and obs are logged in and do not count, so with a cap of 3 clients 0..2 stay and
    // clients 3 and 4 are closed.
    server->maxUnauthenticated = 3;
    std::vector<std::unique_ptr<WireClient>> socks;
    for (int i = 0; i < 5; ++i)
        socks.push_back(std::make_unique<WireClient>(server->Port()));
    pumpUntil([&] { return socks[3]->gone && socks[4]->gone; }, 5000);
    EXPECT_FALSE(socks[0]->gone);
    EXPECT_TRUE(socks[3]->gone && socks[4]->gone) << "past the cap a connection is refused";
    socks[0]->send({"9"});
    EXPECT_TRUE(socks[0]->wait(9, 5000));
    EXPECT_LT(editWhile(200), 1000) << "logged-in clients go on";
}

TEST_F(Hostile, AMemberWhoOnlyWatchesStaysPastTheIdleTime)
{
    // With an idle time of 1.5 s, wat (level 1) only receives edits every ~200 ms for 4 s.
    // Receiving must keep it connected although it sends nothing.
    server->limits.idleMs = 1500;
    addUser("wat");
    WireClient &wat = login("wat");
    edie->send({"14", QString::number(project), QString::number(wat.userId), "1"});
    edie->sync();
    open(wat, project);
    QElapsedTimer t;
    t.start();
    int n = 0;
    while (t.elapsed() < 4000) {
        edie->send({"4", "1", record(++n)});
        ASSERT_TRUE(wat.wait(4, 5000)) << "after " << t.elapsed() << " ms";
        pumpUntil([] { return false; }, 200);
    }
    EXPECT_FALSE(wat.gone);
}

} // namespace
