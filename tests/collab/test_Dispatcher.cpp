// The dispatcher against a scripted peer that sends exact bytes: every code it
// acts on, messages in pieces and together, and the malformed ones.
#include "collab_fixture.h"
#include "collab/Dispatcher.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/CommaText.h"
#include "scene/ObjectFactory.h"

using namespace collab_test;

namespace {

class Dispatcher : public ClientFixture {
protected:
    TSceneObject *makeNote(int x, int y)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = QStringLiteral("mine");
        a.mode = TPlaceMode::ExactCell;
        a.parent = scene->RootContainer();
        return ObjectFactory::Instance().Create(*scene, QStringLiteral("TNote"), a);
    }
    // Message 4 creating a note, its record as a note of another client writes it.
    static QByteArray noteRecord(int oid, int id, const char *name = "n")
    {
        TScene scratch{SceneHooks()};
        TCreateArgs a;
        a.x = 3;
        a.y = 3;
        a.name = QString::fromLatin1(name);
        a.mode = TPlaceMode::ExactCell;
        a.parent = scratch.RootContainer();
        TSceneObject *o = ObjectFactory::Instance().Create(scratch, QStringLiteral("TNote"), a);
        o->ServerId = id;
        o->owner = 9;
        NameValueRecord r = NameValueRecord::fromCommaText(o->SaveToStrings());
        r.set("oid", QString::number(oid));
        r.set("parent", "-1");
        r.set("self_access", "2");
        return Wire::Frame({4, 0, r.toCommaText()});
    }
    bool sentNothingButIdRequests() const
    {
        for (const QByteArray &m : peer.received())
            if (m != "27")
                return false;
        return true;
    }
};

TEST_F(Dispatcher, ANoticeAndTwoMessagesInOneRead)
{
    feed(msg("0,hello") + msg("0,\"two words\""), 2);
    EXPECT_EQ(notices.shown.mid(notices.shown.size() - 2), QStringList({"hello", "two words"}));
}

TEST_F(Dispatcher, AMessageInPieces)
{
    peer.send("0,pie");
    waitFor([] { return false; }, 50);
    EXPECT_EQ(handled, 0);
    peer.send("ce");
    waitFor([] { return false; }, 50);
    feed(QByteArray(1, '\0'));
    EXPECT_EQ(notices.shown.last(), "piece");
}

// Once an empty message ended the read's loop, and what followed it waited
// for the next bytes to arrive.
TEST_F(Dispatcher, AnEmptyMessageDoesNotHoldUpTheRest)
{
    feed(msg("0,a") + QByteArray(1, '\0') + msg("0,b"), 2);
    EXPECT_TRUE(notices.shown.contains("b"));
}

// A refused login opens the login dialog again and a good one the project
// list, both after the read: never a modal loop inside the socket's read.
TEST_F(Dispatcher, LoginAnswersOpenTheirDialogsAfterTheRead)
{
    feed(msg("1,-1") + msg("9,English"), 2);
    EXPECT_EQ(db.UserID, 0);
    waitFor([&] { return windows.events.size() >= 2; });
    EXPECT_EQ(windows.events, QStringList({"language English", "login dialog"}));
    windows.events.clear();
    feed(msg("1,5,anna"));
    waitFor([&] { return !windows.events.isEmpty(); });
    EXPECT_EQ(db.UserID, 5);
    EXPECT_EQ(db.UserName, "anna");
    EXPECT_EQ(windows.events, QStringList({"project list 5"}));
    feed(msg("2"));
    EXPECT_EQ(db.UserID, 0);
    EXPECT_TRUE(db.UserName.isEmpty());
}

// A field that is not a number once raised out of the read and, five times
// over, ended the program. Now the message is logged and skipped.
TEST_F(Dispatcher, MalformedMessagesAreSkippedAndTheRestHandled)
{
    QByteArray bad;
    for (int i = 0; i < 8; ++i)
        bad += msg("1,x") + msg("5,notanid,p,0,2,u") + msg("abc,1") + msg("24,zz") + msg("38,1,9,x");
    peer.send(bad + msg("0,\"still here\""));
    EXPECT_TRUE(waitFor([&] { return notices.shown.contains("still here"); }));
    EXPECT_EQ(db.UserID, 0);
    EXPECT_TRUE(db.Connected);
}

TEST_F(Dispatcher, UnknownCodesAndMessagesForClosedDialogsDoNothing)
{
    feed(msg("99,x") + msg("17") + msg("7,1"), 3);
    EXPECT_TRUE(windows.events.isEmpty());
    EXPECT_TRUE(notices.shown.filter("Username").isEmpty());
    windows.registration = true;
    windows.enteredName = "bob";
    feed(msg("7,1"));
    EXPECT_EQ(windows.events, QStringList({"name taken"}));
    EXPECT_EQ(notices.shown.last(), "Username 'bob' NOT available.");
}

// A server that never sends byte 0 once filled the memory.
TEST_F(Dispatcher, AMessagePastSixteenMebibytesCutsTheConnection)
{
    openProject();
    const QByteArray chunk(1 << 20, 'x');
    for (int i = 0; i < 17 && db.Connected; ++i) {
        peer.send(chunk);
        waitFor([] { return false; }, 20);
    }
    EXPECT_TRUE(waitFor([&] { return !db.Connected; }));
    EXPECT_NE(scene->ServerProjectId, 0) << "the project stays open";
}

TEST_F(Dispatcher, AnEmptyServerProjectGetsTheDefaultFoldersWithoutSendingThem)
{
    openProject();
    EXPECT_EQ(scene->ServerProjectId, 7);
    EXPECT_GT(scene->ObjectCount(), 1);
    EXPECT_FALSE(scene->PostingOff);
    EXPECT_TRUE(peer.received().size() <= 2) << "only the login and the opening went out";
    for (const QByteArray &m : peer.received())
        EXPECT_FALSE(m.startsWith("4,"));
    EXPECT_EQ(notices.shown.last(), "Project loaded succesfully!") << "no count of nothing";
    EXPECT_TRUE(windows.events.contains("caption Server scene Shared - Quorvane (anna)"));
}

TEST_F(Dispatcher, RecordsOfTheServerAreNeverSentBack)
{
    openProject(2, noteRecord(20, 300) + noteRecord(21, 301));
    EXPECT_EQ(db.LoadedObjects, 2);
    EXPECT_EQ(notices.shown.last(), "Project loaded succesfully! (2)");
    ASSERT_NE(scene->Object(20), nullptr);
    peer.clearReceived();
    QByteArray update = noteRecord(20, 300, "renamed");
    update[2] = '1';
    feed(update + noteRecord(22, 302) + msg("4,2,\"oid=21\""), 3);
    EXPECT_EQ(scene->Object(20)->GetName(), "renamed");
    EXPECT_NE(scene->Object(22), nullptr);
    EXPECT_EQ(scene->Object(21), nullptr);
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(peer.received().isEmpty()) << peer.received().value(0).constData();
    EXPECT_EQ(scene->Object(22)->ServerId, 302) << "an object from a record asks for no id";
}

// Objects made while connected each ask for an id and never wait for it;
// the ids come oldest first and post each object then.
TEST_F(Dispatcher, WaitingObjectsGetTheirIdsInTheOrderTheyAsked)
{
    openProject();
    peer.clearReceived();
    TSceneObject *a = makeNote(10, 10);
    TSceneObject *b = makeNote(11, 10);
    TSceneObject *gone = makeNote(12, 10);
    TSceneObject *c = makeNote(13, 10);
    ASSERT_TRUE(a && b && gone && c);
    EXPECT_EQ(db.PendingObjects().size(), 4u);
    EXPECT_TRUE(waitFor([&] { return peer.received().size() == 4; }));
    EXPECT_TRUE(sentNothingButIdRequests());
    const int cNum = c->objNum();
    gone->Delete(true);
    peer.clearReceived();
    feed(msg("27,100") + msg("27,101") + msg("27,102") + msg("27,103"), 4);
    EXPECT_EQ(a->ServerId, 100);
    EXPECT_EQ(b->ServerId, 101);
    EXPECT_EQ(scene->Object(cNum)->ServerId, 103) << "the id of the object that went is dropped";
    EXPECT_TRUE(waitFor([&] { return peer.received().size() == 3; }));
    EXPECT_TRUE(peer.received().value(0).startsWith("4,0,"));
    EXPECT_TRUE(peer.received().value(0).contains("id=100"));
    EXPECT_TRUE(db.PendingObjects().empty());
    feed(msg("27,104"));
    EXPECT_TRUE(db.PendingObjects().empty()) << "an id nobody waits for is ignored";
}

TEST_F(Dispatcher, IdsOfTwoToTheThirtyFirstAndMoreAreRefused)
{
    openProject();
    TSceneObject *a = makeNote(10, 10);
    ASSERT_NE(a, nullptr);
    feed(msg("27,2147483648") + msg("27,4294967297"), 2);
    EXPECT_EQ(a->ServerId, 0);
    EXPECT_EQ(db.PendingObjects().size(), 1u);
    feed(msg("27,2147483647"));
    EXPECT_EQ(a->ServerId, 2147483647);
}

// Once the loading window could not be dismissed when phase 3 never came.
TEST_F(Dispatcher, APhaseThreeThatNeverComesLeavesALocalScene)
{
    db.LoadingTimeoutMs = 200;
    feed(msg("1,5,anna"));
    db.OpenProject(7, 3, QStringLiteral("Shared"));
    feed(msg("24,1,50,50,1,150,20,100,46000,100,100,2") + msg("24,2,3,2") + noteRecord(20, 300), 3);
    EXPECT_TRUE(scene->PostingOff);
    EXPECT_TRUE(waitFor([&] { return !db.Loading(); }, 3000));
    EXPECT_FALSE(scene->PostingOff);
    EXPECT_EQ(scene->ServerProjectId, 0);
    EXPECT_EQ(db.ProjectID, 0);
    EXPECT_NE(scene->Object(20), nullptr) << "what arrived stays";
    EXPECT_TRUE(windows.events.contains("loading closed"));
    EXPECT_TRUE(notices.shown.last().startsWith("The server did not finish"));
    peer.clearReceived();
    EXPECT_NE(makeNote(8, 8), nullptr);
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(peer.received().isEmpty()) << "a local scene sends nothing";
}

TEST_F(Dispatcher, ADisconnectLeavesTheProjectOpenAndEditable)
{
    openProject();
    TSceneObject *waiting = makeNote(10, 10);
    ASSERT_NE(waiting, nullptr);
    const int num = waiting->objNum();
    peer.close();
    EXPECT_TRUE(waitFor([&] { return !db.Connected; }));
    EXPECT_EQ(scene->ServerProjectId, 7);
    EXPECT_TRUE(windows.events.contains("offline 1"));
    EXPECT_TRUE(db.PendingObjects().empty());
    ASSERT_EQ(scene->Object(num), waiting) << "the waiting object keeps its local number";
    EXPECT_EQ(waiting->ServerId, 0);
    notices.shown.clear();
    TSceneObject *offline = makeNote(11, 11);
    ASSERT_NE(offline, nullptr);
    offline->SetName(QStringLiteral("edited offline"));
    EXPECT_TRUE(notices.shown.filter("Not Connected").isEmpty()) << "no id is asked for while offline";
}

TEST_F(Dispatcher, ARightChangedOnAnObject)
{
    openProject(1, noteRecord(20, 300));
    notices.shown.clear();
    feed(msg("38,999,1,bob"));
    EXPECT_TRUE(notices.shown.isEmpty()) << "no object has that id";
    TSceneObject *note = scene->Object(20);
    const int shared = note->access_lvl;
    feed(msg("38,300,1,bob"));
    EXPECT_EQ(note->self_access, 1) << "the recipient's own level";
    EXPECT_EQ(note->access_lvl, shared) << "the level others share is not touched";
    EXPECT_EQ(notices.shown.last(), "bob changed your access right for object n.");
}

TEST_F(Dispatcher, TheServerClosingTheProjectLeavesAnEmptyLocalOne)
{
    openProject(1, noteRecord(20, 300));
    feed(msg("35"));
    EXPECT_EQ(scene->ServerProjectId, 0);
    EXPECT_EQ(db.ProjectID, 0);
    EXPECT_EQ(scene->ObjectCount(), 1);
    EXPECT_EQ(notices.shown.last(), "Server is closing this scene!");
}

TEST_F(Dispatcher, ChatAndServiceLines)
{
    feed(msg("26,\"anna:hi there\"") + msg("3,bob") + msg("31,eve") + msg("29,joe"), 4);
    EXPECT_EQ(windows.events, QStringList({"chat anna:hi there", "chat User bob disconnected!",
                                           "chat User eve connected!", "chat User joe online"}));
    EXPECT_EQ(TMessageDispatcher::ReplaceUserName("x /u y /U", "n"), "x n y /U");
}

TEST_F(Dispatcher, SendingWhileNotConnectedShowsANotice)
{
    db.Disconnect();
    waitFor([&] { return !db.Connected; });
    EXPECT_FALSE(db.SendMessage({5}));
    EXPECT_EQ(notices.shown.last(), "Not Connected!");
}

} // namespace
