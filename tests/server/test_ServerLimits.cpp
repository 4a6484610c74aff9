// What one client may ask of the server, and when the others hear of it.
#include "server_fixture.h"

using namespace server_test;

namespace {

class Limits : public CoreFixture {
protected:
    // anna creates the project, gives bob level 2 and both open it (code 24). Their messages are
    // then cleared.
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        anna = &user("anna");
        bob = &user("bob");
        project = createProject(*anna);
        send(*anna, {"14", QString::number(project), QString::number(bob->userId), "2"});
        send(*anna, {"24", QString::number(project)});
        send(*bob, {"24", QString::number(project)});
        anna->got.clear();
        bob->got.clear();
    }
    // A code-0 message whose text contains the phrase counts as being told.
    static bool told(const FakeSession &s, const QString &text)
    {
        for (const QStringList &m : s.got)
            if (m.value(0) == "0" && m.value(1).contains(text))
                return true;
        return false;
    }
    FakeSession *anna = nullptr, *bob = nullptr;
    int project = 0;
};

TEST_F(Limits, AChatLineIsCappedInLengthAndRate)
{
    const QString p = QString::number(project);
    // The cap lies between these two: 4,000 a's after the prefix pass, 4,001 are refused with a
    // message.
    send(*anna, {"26", p, "anna:" + QString(4000, 'a')});
    EXPECT_EQ(bob->take(26).size(), 1) << "4,000 characters go";
    send(*anna, {"26", p, "anna:" + QString(4001, 'a')});
    EXPECT_TRUE(bob->take(26).isEmpty());
    EXPECT_TRUE(told(*anna, "at most 4000 characters"));
    anna->got.clear();
    // Of thirty lines sent at once, three to six reach bob, and anna hears "Too many chat lines".
    for (int i = 0; i < 30; ++i)
        send(*anna, {"26", p, QStringLiteral("anna:line %1").arg(i)});
    const auto got = bob->take(26);
    EXPECT_GE(got.size(), 3);
    EXPECT_LE(got.size(), 6) << "a member's lines per second are limited";
    EXPECT_TRUE(told(*anna, "Too many chat lines"));
}

TEST_F(Limits, TheProjectListLoadsNoProjectsObjects)
{
    FakeSession &carl = user("carl");
    for (FakeSession *s : {anna, bob}) {
        // Detaching and attaching again closes the project for both. The project lists asked for
        // by carl and anna then load no index, while opening loads one.
        core->Detach(*s); // the project is closed: its index goes
        core->Attach(*s);
    }
    EXPECT_EQ(core->LoadedIndexes(), 0u) << "no one has a project open";
    send(carl, {"5"});
    send(*anna, {"5"});
    EXPECT_EQ(anna->take(5).size(), 1);
    EXPECT_EQ(core->LoadedIndexes(), 0u);
    send(*anna, {"24", QString::number(project)});
    EXPECT_EQ(core->LoadedIndexes(), 1u);
}

// The changes of one turn go in one commit, and no one hears of any of them
// before it.
TEST_F(Limits, ChangesAreForwardedOnlyAfterTheirTurnIsCommitted)
{
    // FlushSoon is replaced by a counter. Each code-27 request is handled alone and committed at
    // once, while Receive takes all twenty frames as one turn.
    int flushes = 0;
    core->FlushSoon = [&] { ++flushes; };
    QByteArray burst;
    for (int i = 0; i < 20; ++i) {
        send(*anna, {"27"}); // handled alone: committed at once
        const int id = anna->take(27).value(0).value(1).toInt();
        burst += Wire::Frame({"4", "0", record(id, 100 + i, -1, 2, project)});
    }
    EXPECT_EQ(core->Receive(*anna, burst), 20);
    EXPECT_TRUE(bob->got.isEmpty()) << "nothing before the commit";
    EXPECT_EQ(flushes, 1) << "one commit for the turn";
    EXPECT_EQ(storage->Objects(project).size(), 20u) << "the storage holds them in its transaction";
    core->Flush();
    EXPECT_EQ(bob->take(4).size(), 20);
    core->FlushSoon = nullptr;
}

TEST_F(Limits, HeldFramesCountAgainstTheSendCap)
{
    struct Capped : FakeSession {
        // A cap of 4096 bytes on what may wait for this client.
        qint64 SendCap() const override { return 4096; }
    };
    send(*anna, {"27"});
    const int id = anna->take(27).value(0).value(1).toInt();
    send(*anna, {"4", "0", record(id, 300, -1, 2, project)});
    Capped watcher;
    core->Attach(watcher);
    send(watcher, {"1", "bob", "pw-bob", ""});
    // With OpeningWatermark 0 the opening never finishes, so each forwarded edit is held. Edits of
    // over 200 characters pass 4096 bytes well within 100 sends.
    core->OpeningWatermark = 0; // the opening waits for a queue that never drains
    send(watcher, {"24", QString::number(project)});
    ASSERT_TRUE(watcher.opening);
    for (int i = 0; i < 100 && !watcher.closed; ++i)
        send(*anna, {"4", "1", record(id, 300, -1, 2, project, QString(200, 'x') + QString::number(i))});
    EXPECT_TRUE(watcher.closed) << "what waits for a client counts, held or queued";
    // The watcher is a local object outside sessions, so TearDown would not detach it.
    core->Detach(watcher);
}

} // namespace
