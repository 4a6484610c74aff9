// Objects of a shared project between clients of the real server: who makes
// what, at the same moment or into a project that holds objects already,
// every object each user made is at every client and on the server.
#include "live_fixture.h"
#include "scene/Containers.h"
#include "scene/ProjectFile.h"

using namespace collab_test;

namespace {

// The folders of a system kind in a client's scene.
int ofKind(Client &c, int kind)
{
    int n = 0;
    for (int i = 1; i <= c.scene->MaxObjNum(); ++i)
        if (TSceneObject *o = c.scene->Object(i); o && o->SystemKind() == kind)
            ++n;
    return n;
}

class SharedObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<ServerProcess>(dir.filePath("server.sqlite"));
        ASSERT_TRUE(server->start());
    }
    // Registers users u01..uNN on one connection; the server numbers them
    // in that order from 1.
    void registerUsers(int n)
    {
        Client c(server->port());
        ASSERT_TRUE(c.db.Connect("127.0.0.1"));
        for (int i = 1; i <= n; ++i)
            c.db.SendMessage({8, name(i), QString("pw-" + name(i)), "English", "", "", ""});
        ASSERT_TRUE(waitFor([&] { return c.notices.shown.filter("registered").size() == n; }, 60000));
    }
    static QString name(int i) { return QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0')); }
    std::unique_ptr<Client> login(int user)
    {
        auto c = std::make_unique<Client>(server->port());
        EXPECT_TRUE(c->connectAndLogin(name(user), false));
        EXPECT_EQ(c->db.UserID, user);
        return c;
    }
    static int count(Client &c, const QString &prefix)
    {
        int n = 0;
        for (int i = 1; i <= c.scene->MaxObjNum(); ++i)
            if (TSceneObject *o = c.scene->Object(i); o && o->GetName().startsWith(prefix))
                ++n;
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> server;
};

// Users whose ids are 32 apart once shared the numbers their objects took:
// while one user's object that the other may not see held a number, every
// object the other made under it was taken back at once.
TEST_F(SharedObjects, UsersCreatingAtTheSameMomentKeepEveryObject)
{
    registerUsers(34);
    const std::pair<int, int> pairs[] = {{1, 33}, {2, 34}, {1, 2}};
    for (const auto &[ua, ub] : pairs) {
        SCOPED_TRACE(QStringLiteral("users %1 and %2").arg(ua).arg(ub).toStdString());
        auto a = login(ua);
        auto b = login(ub);
        const int project = a->createProject(QStringLiteral("P%1-%2").arg(ua).arg(ub));
        ASSERT_NE(project, 0);
        a->db.SendMessage({14, project, ub, 2});
        ASSERT_TRUE(a->open(project));
        // An object of a's that b may not see.
        TSceneObject *hidden = a->note("hidden", 2, 2);
        ASSERT_NE(hidden, nullptr);
        ASSERT_TRUE(waitFor([&] { return hidden->ServerId != 0; }));
        a->db.SendMessage({38, hidden->ServerId, ub, 0});
        settle(*a);
        ASSERT_TRUE(b->open(project));
        EXPECT_EQ(b->named("hidden"), nullptr);

        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(a->note(QStringLiteral("a-%1").arg(k), 4 + k, 4), nullptr);
            ASSERT_NE(b->note(QStringLiteral("b-%1").arg(k), 4 + k, 6), nullptr);
        }
        EXPECT_TRUE(waitFor([&] { return count(*a, "b-") == 3 && count(*b, "a-") == 3; }));
        settle(*a);
        settle(*b);
        EXPECT_EQ(count(*a, "a-"), 3);
        EXPECT_EQ(count(*a, "b-"), 3);
        EXPECT_EQ(count(*b, "a-"), 3);
        EXPECT_EQ(count(*b, "b-"), 3) << "none of b's objects is taken back";

        Client reader(server->port());
        ASSERT_TRUE(reader.connectAndLogin(name(ua), false));
        ASSERT_TRUE(reader.open(project));
        EXPECT_EQ(count(reader, "a-"), 3);
        EXPECT_EQ(count(reader, "b-"), 3);
        EXPECT_NE(reader.named("hidden"), nullptr);
    }
}

// Uploading a local scene into a project that holds objects already once
// deleted the uploader's objects whose numbers the project's held (a scene
// went from 4 objects to 1). The upload also opens the project, so the
// uploader then gets the others' edits and chat.
TEST_F(SharedObjects, AnUploadIntoAProjectWithObjectsKeepsTheUploadersAndOpensIt)
{
    registerUsers(3);
    auto anna = login(1);
    auto bob = login(2);
    const int project = anna->createProject("Shared");
    ASSERT_NE(project, 0);
    anna->db.SendMessage({14, project, 2, 2});
    settle(*anna);
    for (Client *c : {anna.get(), bob.get()}) {
        const QString who = c == anna.get() ? "anna" : "bob";
        for (int k = 0; k < 3; ++k)
            ASSERT_NE(c->note(QStringLiteral("%1 local %2").arg(who).arg(k), 3 + k, 3), nullptr);
        EXPECT_EQ(c->scene->ObjectCount(), 4);
        c->db.UploadRootObjects(project, c == anna.get() ? 3 : 2, "Shared");
        ASSERT_TRUE(waitFor([&] {
            return c->scene->ServerProjectId == project && !c->db.Loading() && c->db.PendingObjects().empty();
        }));
        settle(*c);
    }
    EXPECT_EQ(count(*bob, "bob local"), 3) << "the uploader keeps every object";
    EXPECT_EQ(count(*bob, "anna local"), 3) << "and gets what the project held";
    EXPECT_TRUE(waitFor([&] { return count(*anna, "bob local") == 3; }))
        << "the first uploader has the project open and gets the second's objects";

    // The uploader gets the edit and the chat of a user who opened it.
    Client eve(server->port());
    ASSERT_TRUE(eve.connectAndLogin(name(3), false));
    anna->db.SendMessage({14, project, 3, 2});
    settle(*anna);
    ASSERT_TRUE(eve.open(project));
    EXPECT_EQ(count(eve, "anna local"), 3);
    EXPECT_EQ(count(eve, "bob local"), 3);
    ASSERT_NE(eve.note("from eve", 30, 30), nullptr);
    eve.db.SendMessage({26, project, "u03:hello uploader"});
    EXPECT_TRUE(waitFor([&] { return anna->named("from eve") && bob->named("from eve"); }));
    EXPECT_TRUE(waitFor([&] { return anna->windows.events.contains("chat u03:hello uploader"); }));
}

// Two users who opened a new, empty project at the same moment each made
// the system folders and the support contact: the project then held two
// Contacts folders, two Recycle Bins and so on, one over the other.
TEST_F(SharedObjects, UsersOpeningANewProjectAtOnceShareOneSetOfSystemFolders)
{
    registerUsers(3);
    auto anna = login(1);
    auto bob = login(2);
    const int project = anna->createProject("Empty");
    ASSERT_NE(project, 0);
    anna->db.SendMessage({14, project, 2, 2});
    anna->db.SendMessage({14, project, 3, 2});
    settle(*anna);
    for (Client *c : {anna.get(), bob.get()})
        c->db.OpenProject(project, 3, QStringLiteral("Empty"));
    const auto quiet = [&] {
        for (Client *c : {anna.get(), bob.get()})
            if (c->scene->ServerProjectId != project || c->db.Loading() || !c->db.PendingObjects().empty())
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(quiet, 10000));
    // Whatever either sends in answer to the other's folders has gone round.
    for (int round = 0; round < 3; ++round) {
        settle(*anna);
        settle(*bob);
        ASSERT_TRUE(waitFor(quiet));
    }
    Client eve(server->port());
    ASSERT_TRUE(eve.connectAndLogin(name(3), false));
    ASSERT_TRUE(eve.open(project));
    for (Client *c : {anna.get(), bob.get(), &eve}) {
        SCOPED_TRACE(c->db.UserName.toStdString());
        for (int kind : {TSystemFolderKind::Contacts, TSystemFolderKind::Notes, TSystemFolderKind::Tasks,
                         TSystemFolderKind::Reminders, TSystemFolderKind::Events, TSystemFolderKind::RecycleBin})
            EXPECT_EQ(ofKind(*c, kind), 1) << "kind " << kind;
        EXPECT_EQ(count(*c, "Quorvane support"), 1);
        EXPECT_EQ(c->scene->ObjectCount(), eve.scene->ObjectCount());
        EXPECT_EQ(c->scene->ContactsFolder()->ServerId, eve.scene->ContactsFolder()->ServerId);
    }
}

// A note moved into a folder goes there at the other client too: the
// records name the parent by its server id, whatever number it has here.
TEST_F(SharedObjects, ParentsAreFoundByTheirServerIdAtEveryClient)
{
    registerUsers(2);
    auto anna = login(1);
    auto bob = login(2);
    const int project = anna->createProject("Shared");
    anna->db.SendMessage({14, project, 2, 2});
    ASSERT_TRUE(anna->open(project));
    ASSERT_TRUE(bob->open(project));
    TCreateArgs a;
    a.x = 10;
    a.y = 10;
    a.name = "folder";
    a.mode = TPlaceMode::ExactCell;
    a.parent = anna->scene->RootContainer();
    a.sizeX = a.sizeY = 4;
    TSceneObject *folder = ObjectFactory::Instance().Create(*anna->scene, "TArea", a);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(waitFor([&] { return bob->named("folder") != nullptr; }));
    TSceneObject *n = anna->note("inside", 12, 12);
    ASSERT_TRUE(waitFor([&] { return bob->named("inside") != nullptr; }));
    n->PlaceAt(folder->AsContainer(), 0, 0);
    n->Changed(TChangeKind::MovedToParent);
    ASSERT_TRUE(waitFor([&] { return bob->named("inside")->parent() == bob->named("folder"); }));
    Client reader(server->port());
    ASSERT_TRUE(reader.connectAndLogin(name(2), false));
    ASSERT_TRUE(reader.open(project));
    ASSERT_NE(reader.named("inside"), nullptr);
    EXPECT_EQ(reader.named("inside")->parent(), reader.named("folder"));

    // A file saved from the project is a project file like any: its numbers
    // are this client's own, and the folder holds the note when read again.
    IProjectFileHost host;
    const QString file = dir.filePath("bob.qvx");
    ASSERT_TRUE(ProjectFile(*bob->scene, host).SaveToFile(file, "1", false));
    TScene again{SceneHooks()};
    ASSERT_TRUE(ProjectFile(again, host).LoadFromFile(file, false));
    TSceneObject *inside = nullptr, *folderAgain = nullptr;
    for (int i = 1; i <= again.MaxObjNum(); ++i) {
        TSceneObject *o = again.Object(i);
        if (o && o->GetName() == "inside")
            inside = o;
        if (o && o->GetName() == "folder")
            folderAgain = o;
    }
    ASSERT_TRUE(inside && folderAgain);
    EXPECT_EQ(inside->parent(), folderAgain);
    EXPECT_EQ(again.ObjectCount(), bob->scene->ObjectCount());
}

} // namespace

namespace {

// Two users in one project; the server then goes away and comes back.
class OfflineWork : public LiveFixture {
protected:
    void SetUp() override
    {
        LiveFixture::SetUp();
        anna->db.savedPassword = [] { return QStringLiteral("pw-anna"); };
        bob->db.savedPassword = [] { return QStringLiteral("pw-bob"); };
    }
    void restart()
    {
        server->kill();
        ASSERT_TRUE(waitFor([&] { return !anna->db.Connected && !bob->db.Connected; }));
    }
    static void reconnect(Client &c)
    {
        const int loaded = int(c.notices.shown.filter("Project loaded").size());
        c.db.Reconnect();
        ASSERT_TRUE(waitFor([&] { return c.notices.shown.filter("Project loaded").size() > loaded; }));
        ASSERT_TRUE(waitFor([&] { return c.db.PendingObjects().empty() && !c.db.HasOfflineWork(); }));
    }
};

// "Reconnect to current project" once opened the project anew and threw away
// everything done offline without a word.
TEST_F(OfflineWork, AReconnectSendsWhatWasDoneOfflineAndKeepsIt)
{
    TSceneObject *kept = anna->note("kept", 20, 20);
    TSceneObject *doomed = anna->note("doomed", 22, 20);
    bob->note("bob's", 24, 20);
    ASSERT_TRUE(waitFor([&] { return bob->named("kept") && bob->named("doomed") && anna->named("bob's"); }));
    restart();
    kept->SetName("renamed offline");
    kept->Changed(TChangeKind::Modified);
    doomed->Delete(true);
    ASSERT_NE(anna->note("made offline", 26, 20), nullptr);
    EXPECT_TRUE(anna->db.HasOfflineWork());
    ASSERT_TRUE(server->start(server->port()));

    reconnect(*anna);
    EXPECT_NE(anna->named("renamed offline"), nullptr);
    EXPECT_NE(anna->named("made offline"), nullptr);
    EXPECT_NE(anna->named("bob's"), nullptr);
    EXPECT_EQ(anna->named("doomed"), nullptr);
    EXPECT_NE(anna->named("made offline")->ServerId, 0);
    EXPECT_TRUE(anna->notices.shown.contains("Changes made offline sent to the server (3)."));

    reconnect(*bob);
    EXPECT_NE(bob->named("renamed offline"), nullptr);
    EXPECT_NE(bob->named("made offline"), nullptr);
    EXPECT_EQ(bob->named("doomed"), nullptr) << "deleted offline by anna, gone at bob's";
    EXPECT_NE(bob->named("bob's"), nullptr);
    EXPECT_EQ(anna->scene->ObjectCount(), bob->scene->ObjectCount());
}

// A shutdown (message 37) once emptied whatever was open, a logged-in user's
// local project too.
TEST_F(OfflineWork, AShutdownLeavesALocalProjectAndKeepsUnsentWork)
{
    Client local(server->port());
    ASSERT_TRUE(local.connectAndLogin("anna", false));
    ASSERT_NE(local.note("local work", 5, 5), nullptr);
    const int localCount = local.scene->ObjectCount();

    // Bob's note that the server has not got yet: made while his session
    // was cut; he is connected and logged in again, the project not yet
    // opened again.
    bob->db.Disconnect();
    ASSERT_TRUE(waitFor([&] { return !bob->db.Connected; }));
    ASSERT_NE(bob->note("not sent", 7, 7), nullptr);
    ASSERT_TRUE(bob->db.Connect("127.0.0.1"));
    bob->db.Login("bob", "pw-bob");
    settle(*bob);
    anna->note("sent", 9, 9);
    settle(*anna);

    server->terminate();
    ASSERT_TRUE(waitFor([&] { return !local.db.Connected && !anna->db.Connected; }));
    EXPECT_TRUE(local.notices.shown.contains("Server shutdown! We apologize for inconvenience!"));
    EXPECT_EQ(local.scene->ObjectCount(), localCount) << "a local project is not touched";
    EXPECT_NE(local.named("local work"), nullptr);
    EXPECT_EQ(anna->scene->ServerProjectId, 0) << "a server project without unsent work is closed";
    EXPECT_EQ(bob->scene->ServerProjectId, project) << "unsent work keeps the project open";
    EXPECT_NE(bob->named("not sent"), nullptr);
}

} // namespace

namespace {

class SystemFolders : public LiveFixture {};

// The system folders were made by each client for itself and never reached
// the server: a note moved to the Recycle Bin showed as a live top-level note
// to the next user who opened the project.
TEST_F(SystemFolders, AreObjectsOfTheProjectMadeOnceAndFoundByKind)
{
    for (Client *c : {anna.get(), bob.get()}) {
        for (int kind : {TSystemFolderKind::Contacts, TSystemFolderKind::Notes, TSystemFolderKind::Tasks,
                         TSystemFolderKind::Reminders, TSystemFolderKind::Events, TSystemFolderKind::RecycleBin})
            EXPECT_EQ(ofKind(*c, kind), 1) << "kind " << kind;
        EXPECT_NE(c->scene->RecycleBin()->ServerId, 0);
    }
    EXPECT_EQ(anna->scene->RecycleBin()->ServerId, bob->scene->RecycleBin()->ServerId);

    TSceneObject *n = anna->note("to the bin", 25, 25);
    ASSERT_TRUE(waitFor([&] { return bob->named("to the bin") != nullptr; }));
    n->Delete(false);
    ASSERT_TRUE(n->InRecycleBin());
    ASSERT_TRUE(waitFor([&] { return bob->named("to the bin")->InRecycleBin(); }));

    Client third(server->port());
    ASSERT_TRUE(third.connectAndLogin("bob", false));
    ASSERT_TRUE(third.open(project));
    ASSERT_NE(third.named("to the bin"), nullptr);
    EXPECT_TRUE(third.named("to the bin")->InRecycleBin());
    EXPECT_EQ(third.named("to the bin")->parent(), third.scene->RecycleBin());
    EXPECT_EQ(ofKind(third, TSystemFolderKind::RecycleBin), 1);
}

// A user whose folder of a kind lost to another's moves what he put into it
// into that one: a note made there is in the one Notes folder at every client.
TEST_F(SystemFolders, ASecondFolderOfAKindIsMergedIntoTheFirstWithWhatItHolds)
{
    TCreateArgs a;
    a.x = 30;
    a.y = 30;
    a.name = QStringLiteral("bob's notes");
    a.mode = TPlaceMode::ExactCell;
    a.parent = bob->scene->RootContainer();
    a.sizeX = 5;
    a.sizeY = 4;
    TSceneObject *second = ObjectFactory::Instance().Create(*bob->scene, QStringLiteral("TArea"), a);
    ASSERT_NE(second, nullptr);
    second->SetSystemKind(TSystemFolderKind::Notes);
    a.parent = second->AsContainer();
    a.x = a.y = 1;
    a.sizeX = a.sizeY = 1;
    a.name = QStringLiteral("bob's idea");
    ASSERT_NE(ObjectFactory::Instance().Create(*bob->scene, QStringLiteral("TNote"), a), nullptr);
    ASSERT_TRUE(waitFor([&] { return anna->named("bob's idea") && bob->named("bob's notes") == nullptr; }));
    settle(*bob);
    settle(*anna);

    Client third(server->port());
    ASSERT_TRUE(third.connectAndLogin("anna", false));
    ASSERT_TRUE(third.open(project));
    for (Client *c : {anna.get(), bob.get(), &third}) {
        EXPECT_EQ(ofKind(*c, TSystemFolderKind::Notes), 1);
        EXPECT_EQ(c->named("bob's notes"), nullptr);
        ASSERT_NE(c->named("bob's idea"), nullptr);
        EXPECT_EQ(c->named("bob's idea")->parent(), c->scene->NotesFolder());
        EXPECT_EQ(c->scene->NotesFolder()->ServerId, anna->scene->NotesFolder()->ServerId);
    }
}

// A local project uploaded into a shared one brings its own system folders:
// what they hold goes into the project's, and the project keeps one of each.
TEST_F(SystemFolders, AnUploadedProjectsFoldersMergeIntoTheProjects)
{
    Client carl(server->port());
    ASSERT_TRUE(carl.connectAndLogin("carl", true));
    anna->db.SendMessage({14, project, carl.db.UserID, 2});
    settle(*anna);
    carl.scene->CreateDefaultFolders();
    TCreateArgs a;
    a.x = a.y = 1;
    a.name = QStringLiteral("carl's local note");
    a.mode = TPlaceMode::NearestCell;
    a.parent = carl.scene->NotesFolder();
    ASSERT_NE(ObjectFactory::Instance().Create(*carl.scene, QStringLiteral("TNote"), a), nullptr);
    carl.db.UploadRootObjects(project, 2, "Shared");
    ASSERT_TRUE(waitFor([&] {
        return carl.scene->ServerProjectId == project && !carl.db.Loading() && carl.db.PendingObjects().empty() &&
               anna->named("carl's local note") && ofKind(carl, TSystemFolderKind::Notes) == 1;
    }));
    settle(carl);
    settle(*anna);
    for (Client *c : {anna.get(), bob.get(), &carl}) {
        for (int kind : {TSystemFolderKind::Contacts, TSystemFolderKind::Notes, TSystemFolderKind::RecycleBin})
            EXPECT_EQ(ofKind(*c, kind), 1) << "kind " << kind;
        ASSERT_NE(c->named("carl's local note"), nullptr);
        EXPECT_EQ(c->named("carl's local note")->parent(), c->scene->NotesFolder());
        EXPECT_EQ(c->scene->NotesFolder()->ServerId, anna->scene->NotesFolder()->ServerId);
    }
}

} // namespace
