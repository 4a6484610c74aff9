// Two clients against the real server program.
#include "live_fixture.h"

using namespace collab_test;

namespace {

// Each test uses the anna and bob clients, the server process, the project id and waitFor from
// LiveFixture; this class adds nothing and only names the suite.
class TwoClients : public LiveFixture {};

TEST_F(TwoClients, AnObjectMadeByOneArrivesAtTheOtherAndEditsFollow)
{
    // The count is taken before anna's note is made, so the +1 check below proves that exactly one
    // object reached bob and not a duplicate.
    const int before = bob->scene->ObjectCount();
    TSceneObject *n = anna->note("from anna", 20, 20);
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(waitFor([&] { return bob->named("from anna") != nullptr; }));
    EXPECT_EQ(bob->scene->ObjectCount(), before + 1);
    // A non-zero ServerId on anna's own object, equal to the one bob holds, shows that both copies
    // carry the same id assigned by the server.
    EXPECT_NE(n->ServerId, 0);
    EXPECT_EQ(bob->named("from anna")->ServerId, n->ServerId);
    // Each rename is reported with Changed(Modified) and then awaited at the other client, so
    // edits of the same object are checked in both directions.
    n->SetName(QStringLiteral("renamed by anna"));
    n->Changed(TChangeKind::Modified);
    ASSERT_TRUE(waitFor([&] { return bob->named("renamed by anna") != nullptr; }));
    TSceneObject *atBob = bob->named("renamed by anna");
    atBob->SetName(QStringLiteral("renamed by bob"));
    atBob->Changed(TChangeKind::Modified);
    ASSERT_TRUE(waitFor([&] { return anna->named("renamed by bob") != nullptr; }));
    // Equal counts after both renames show that no edit arrived as a new object.
    EXPECT_EQ(anna->scene->ObjectCount(), bob->scene->ObjectCount());
}

// Both make an object before either hears of the other's: each arrives at the
// other, and neither is taken back.
TEST_F(TwoClients, ObjectsMadeAtTheSameMomentByTwoUsersBothArrive)
{
    TSceneObject *a = anna->note("at once by anna", 30, 30);
    TSceneObject *b = bob->note("at once by bob", 31, 31);
    ASSERT_TRUE(a && b);
    // The two local objects must not share a number, although each was made before either client
    // had heard of the other's.
    EXPECT_NE(a->objNum(), b->objNum());
    ASSERT_TRUE(waitFor([&] { return anna->named("at once by bob") && bob->named("at once by anna"); }));
    EXPECT_TRUE(anna->named("at once by anna"));
    EXPECT_TRUE(bob->named("at once by bob"));
    EXPECT_EQ(anna->scene->ObjectCount(), bob->scene->ObjectCount());
}

TEST_F(TwoClients, ChatCarriesTheSendersAccountName)
{
    // The text claims to come from anna, but it must arrive at anna exactly once and with bob's
    // account name in front, as the filter and the contains check require.
    bob->db.SendMessage({26, project, "anna:hello"});
    ASSERT_TRUE(waitFor([&] { return anna->windows.events.filter("chat bob:").size() == 1; }));
    EXPECT_TRUE(anna->windows.events.contains("chat bob:hello"));
}

TEST_F(TwoClients, AServerThatGoesAwayLeavesBothProjectsOpen)
{
    anna->note("kept", 21, 21);
    ASSERT_TRUE(waitFor([&] { return bob->named("kept") != nullptr; }));
    server->kill();
    // Both clients must notice the lost connection without any action by the test.
    ASSERT_TRUE(waitFor([&] { return !anna->db.Connected && !bob->db.Connected; }));
    // Offline, bob keeps the project id, the received object, an "offline 1" event and the ability
    // to make new objects.
    EXPECT_EQ(bob->scene->ServerProjectId, project);
    EXPECT_NE(bob->named("kept"), nullptr);
    EXPECT_TRUE(bob->windows.events.contains("offline 1"));
    EXPECT_NE(bob->note("made offline", 22, 22), nullptr);
}

// The server is killed in the middle of 1,000 edits from two clients; after a
// restart every edit that the other client had received is stored.
TEST_F(TwoClients, EveryAcknowledgedEditSurvivesAKill)
{
    // Even i is anna's edit and odd i is bob's; notes are laid out 60 per row, so i = 61 goes to x
    // = 2, y = 2.
    for (int i = 0; i < 1000; ++i) {
        Client &c = i % 2 ? *bob : *anna;
        if (!c.db.Connected)
            break;
        TSceneObject *o = c.note(QStringLiteral("edit %1").arg(i), 1 + (i % 60), 1 + i / 60);
        ASSERT_NE(o, nullptr);
        const ObjectHandle h = o->Handle();
        // This waits up to 2000 ms until the note has a server id, was taken back locally, or the
        // connection dropped, so edits go one at a time.
        waitFor([&] { return !c.scene->Resolve(h) || o->ServerId != 0 || !c.db.Connected; }, 2000);
        // The kill comes after edit 500; on each later pass the loop stops once that client sees
        // it is no longer connected.
        if (i == 500)
            server->kill();
    }
    waitFor([&] { return !anna->db.Connected && !bob->db.Connected; });
    QStringList acknowledged;
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("edit %1").arg(i);
        // An edit counts as acknowledged only if the other client received it: bob for anna's
        // even-numbered edits, anna for bob's.
        Client &other = i % 2 ? *anna : *bob;
        if (other.named(name))
            acknowledged << name;
    }
    EXPECT_GT(acknowledged.size(), 50) << "the kill came after the edits had started to flow";
    // The server is restarted on the same port, and a fresh client reads back the stored project;
    // every acknowledged name must be in it.
    ASSERT_TRUE(server->start(server->port()));
    Client reader(server->port());
    ASSERT_TRUE(reader.connectAndLogin("anna", false));
    ASSERT_TRUE(reader.open(project));
    for (const QString &name : acknowledged)
        EXPECT_NE(reader.named(name), nullptr) << name.toStdString();
}

} // namespace
