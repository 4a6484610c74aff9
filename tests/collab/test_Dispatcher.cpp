// The dispatcher against a scripted peer that sends exact bytes: every code it
// acts on, messages in pieces and together, and the malformed ones.
#include "collab_fixture.h"
#include "collab/Dispatcher.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/CommaText.h"
#include "scene/ObjectFactory.h"
#include "foundation/ProgramLog.h"

#include <QFile>
#include <QTemporaryDir>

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
    TSceneObject *byServerId(int64_t id) const
    {
        for (int i = 1; i <= scene->MaxObjNum(); ++i)
            if (TSceneObject *o = scene->Object(i); o && o->ServerId == id)
                return o;
        return nullptr;
    }
    // The records of the messages 4 received so far.
    QStringList sentRecords() const
    {
        QStringList out;
        for (const QByteArray &m : peer.received())
            if (m.startsWith("4,"))
                out << Wire::DecodeFields(m).value(2);
        return out;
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

// The system folders of an empty project once stayed at the client that
// made them; now they are objects of the project, sent once they have ids.
TEST_F(Dispatcher, AnEmptyServerProjectGetsTheDefaultFoldersAndSendsThem)
{
    openProject(0, {}, false);
    EXPECT_EQ(scene->ServerProjectId, 7);
    EXPECT_GT(scene->ObjectCount(), 1);
    EXPECT_FALSE(scene->PostingOff);
    const int folders = int(db.PendingObjects().size());
    EXPECT_GE(folders, 6) << "each asks for its id";
    EXPECT_TRUE(sentRecords().isEmpty()) << "nothing goes before its id";
    for (int i = 0; i < folders; ++i)
        feed(msg(QByteArray("27," + QByteArray::number(500 + i)).constData()));
    ASSERT_TRUE(waitFor([&] { return sentRecords().size() == folders; }));
    for (const QString &r : sentRecords())
        EXPECT_TRUE(r.contains("id=5")) << r.toStdString();
    EXPECT_NE(scene->RecycleBin()->ServerId, 0);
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
    feed(update + noteRecord(22, 302) + msg("4,2,\"id=301,oid=21\""), 3);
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

// A peer's record once named its object by a number of this client's table:
// an insert under a number an own object held was refused, and the update
// and delete that followed changed and deleted the own object.
TEST_F(Dispatcher, APeersRecordNamesOnlyTheObjectOfItsServerId)
{
    openProject();
    TSceneObject *mine = makeNote(10, 10);
    ASSERT_NE(mine, nullptr);
    const int n = mine->objNum();
    feed(msg("27,100"));
    ASSERT_EQ(mine->ServerId, 100);
    feed(noteRecord(n, 300, "peer"));
    TSceneObject *peers = byServerId(300);
    ASSERT_NE(peers, nullptr) << "an insert under a number held here still arrives";
    EXPECT_NE(peers, mine);
    QByteArray update = noteRecord(n, 300, "peer renamed");
    update[2] = '1';
    feed(update);
    EXPECT_EQ(mine->GetName(), "mine");
    EXPECT_EQ(peers->GetName(), "peer renamed");
    feed(msg(QByteArray("4,2,\"oid=" + QByteArray::number(n) + "\"").constData()));
    EXPECT_EQ(scene->Object(n), mine) << "a record without an id names nothing";
    feed(msg(QByteArray("4,2,\"id=300,oid=" + QByteArray::number(n) + "\"").constData()));
    EXPECT_EQ(byServerId(300), nullptr);
    EXPECT_EQ(scene->Object(n), mine);
    EXPECT_EQ(mine->GetName(), "mine");
}

// The server refuses an insert whose number an object hidden from this user
// holds, with a delete of what was sent. Once that deleted the new object;
// now it goes again under another number, and only when the refusal comes
// again and again does it stand, for that object alone.
TEST_F(Dispatcher, ARefusedInsertIsSentAgainUnderAnotherNumber)
{
    openProject();
    TSceneObject *other = makeNote(12, 12);
    TSceneObject *mine = makeNote(10, 10);
    ASSERT_TRUE(other && mine);
    feed(msg("27,101") + msg("27,100"), 2);
    ASSERT_TRUE(waitFor([&] { return sentRecords().size() == 2; }));
    const ObjectHandle h = mine->Handle();
    QList<int> numbers;
    for (int refusal = 0; refusal < 4; ++refusal) {
        const QStringList sent = sentRecords();
        ASSERT_TRUE(sent.last().contains("id=100")) << sent.last().toStdString();
        numbers << NameValueRecord::fromCommaText(sent.last()).value("oid").toInt();
        peer.clearReceived();
        feed(Wire::Frame({4, 2, sent.last()}));
        if (refusal < 3) {
            ASSERT_TRUE(waitFor([&] { return sentRecords().size() == 1; })) << "sent again";
            EXPECT_EQ(scene->Resolve(h), mine);
        }
    }
    EXPECT_EQ(QSet<int>(numbers.begin(), numbers.end()).size(), 4) << "each time under another number";
    EXPECT_EQ(scene->Resolve(h), nullptr) << "the refusal stands at last";
    EXPECT_EQ(other->GetName(), "mine");
    EXPECT_EQ(other->ServerId, 101) << "nothing else goes with it";
}

// Ids the server never hands out (2^31 and above, negative) were taken, and
// every later edit of those objects was refused by the server without a word.
TEST_F(Dispatcher, RecordsWithIdsOutOfRangeAreRefusedOnArrivalWithALogLine)
{
    QTemporaryDir logs;
    ProgramLog().SetLogFolder(logs.path() + "/");
    openProject();
    const int before = scene->ObjectCount();
    for (const char *id : {"2147483648", "9223372036854775807", "-1", "0"}) {
        QStringList f = Wire::DecodeFields(noteRecord(30, 1).chopped(1));
        NameValueRecord r = NameValueRecord::fromCommaText(f[2]);
        r.set("id", id);
        feed(Wire::Frame({4, 0, r.toCommaText()}));
        EXPECT_EQ(scene->ObjectCount(), before) << id;
    }
    QFile log(ProgramLog().LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Server record refused: id out of range: 2147483648"));
    EXPECT_TRUE(text.contains("Server record refused: id out of range: -1"));
    feed(noteRecord(30, 2147483647));
    EXPECT_EQ(scene->ObjectCount(), before + 1) << "the largest id is one";
}

// Objects waiting for an id once waited for ever while the connection stayed
// up, and went nowhere.
TEST_F(Dispatcher, ObjectsWithoutAnIdInTimeStayAsOfflineWorkAndTheUserIsTold)
{
    db.PendingTimeoutMs = 300;
    openProject();
    TSceneObject *waiting = makeNote(10, 10);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(db.PendingObjects().size(), 1u);
    notices.shown.clear();
    ASSERT_TRUE(waitFor([&] { return db.PendingObjects().empty(); }, 3000));
    EXPECT_EQ(scene->Object(waiting->objNum()), waiting) << "kept here";
    EXPECT_EQ(waiting->ServerId, 0);
    EXPECT_TRUE(db.HasOfflineWork());
    ASSERT_FALSE(notices.shown.isEmpty());
    EXPECT_TRUE(notices.shown.last().startsWith("The server gave no id for 1 new objects"));
    EXPECT_TRUE(windows.events.contains("offline 1"));

    // Opening another project would empty the scene: refused, and said.
    peer.clearReceived();
    db.OpenProject(8, 3, QStringLiteral("Other"));
    EXPECT_EQ(scene->ServerProjectId, 7);
    EXPECT_EQ(scene->Object(waiting->objNum()), waiting);
    EXPECT_TRUE(notices.shown.last().startsWith("Changes made offline in"));
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(peer.received().isEmpty());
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

#include "foundation/ProgramTexts.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

namespace {

// Only the general socket error's text was ever shown; a failed write, a
// failed read and a socket that could not be made each have their own, in
// both languages of the program.
TEST(SocketErrors, EachErrorShowsItsOwnTextInBothLanguages)
{
    const TProgramTexts saved = Texts();
    for (const char *language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        QFile file(TestEnv::sourceDir() + QStringLiteral("/data/Langs/%1/Internal.ini").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        IniFile ini;
        ini.setText(QString::fromUtf8(file.readAll()));
        TProgramTexts &t = Texts();
        ReadInternalTexts(ini, t);
        const QSet<QString> distinct{t.LNG_eeSend, t.LNG_eeReceive, t.LNG_eeAccept, t.LNG_eeGeneral};
        EXPECT_EQ(distinct.size(), 4);
        EXPECT_FALSE(distinct.contains(QString()));
        if (QLatin1String(language) == QLatin1String("Russian"))
            EXPECT_NE(t.LNG_eeSend, saved.LNG_eeSend) << "the language's own text";
        using S = QAbstractSocket;
        const struct {
            S::SocketError error;
            bool connecting, writing;
            QString shown;
        } cases[] = {
            {S::NetworkError, false, true, t.LNG_eeSend},
            {S::NetworkError, false, false, t.LNG_eeReceive},
            {S::SocketResourceError, true, false, t.LNG_eeAccept},
            {S::NetworkError, true, false, t.LNG_eeAccept},
            {S::UnknownSocketError, false, false, t.LNG_eeGeneral},
            {S::ConnectionRefusedError, true, false, QString()},
            {S::RemoteHostClosedError, false, false, QString()},
            {S::HostNotFoundError, true, false, QString()},
        };
        for (const auto &c : cases)
            EXPECT_EQ(TdmDB::SocketErrorText(c.error, c.connecting, c.writing), c.shown) << int(c.error);
    }
    Texts() = saved;
}

} // namespace
