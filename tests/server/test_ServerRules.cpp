// The server's rules: who may change what, what is stored, who hears of it.
#include "server_fixture.h"
#include "collab/protocol/RecordText.h"

using namespace server_test;

namespace {

// anna owns the project; bob is Full, carl Read-Only, dave not a member.
// Objects: A shared Full (oid 10), P shared Read-Only (11), N shared None (12).
class Rules : public CoreFixture {
protected:
    // Builds the fixture that every test here starts from. It creates four users and a project
    // that anna creates, grants bob level 2 and carl level 1, and has each session send message 24
    // for the project. It then files three root objects whose shared levels are 2, 1 and 0. The
    // early return skips all of this when the base setup has already failed fatally.
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        anna = &user("anna");
        bob = &user("bob");
        carl = &user("carl");
        dave = &user("dave");
        project = createProject(*anna);
        // dave gets no grant, so the tests read his project level as 0 and treat him as an
        // outsider.
        for (auto [s, level] : {std::pair{bob, 2}, {carl, 1}}) {
            send(*anna, {"14", QString::number(project), QString::number(s->userId), QString::number(level)});
        }
        // dave sends message 24 as well, so the tests can check that someone outside the project
        // receives nothing of it.
        for (FakeSession *s : {anna, bob, carl, dave})
            send(*s, {"24", QString::number(project)});
        // The oids 10, 11 and 12 are the values oidOf maps back to. The last argument is the
        // shared level: A has 2, P has 1 and N has 0.
        idA = insert(*anna, 10, -1, 2);
        idP = insert(*anna, 11, -1, 1);
        idN = insert(*anna, 12, -1, 0);
        // Clearing got drops the replies caused by setup, so take() and toldInsufficient see only
        // the traffic of the test itself.
        for (FakeSession *s : {anna, bob, carl, dave})
            s->got.clear();
    }
    // Gets an id from newId for this session, then sends it as an insert (message 4, subcode 0).
    // The id is returned whether or not the server stores the object, so callers check storage
    // themselves.
    int insert(FakeSession &s, int oid, int parent, int access)
    {
        const int id = newId(s);
        send(s, {"4", "0", record(id, oid, parent, access, project)});
        return id;
    }
    // Any id other than idA or idP maps to 12. The insert branch below never calls this with
    // target 0, because it picks parent -1 first.
    int oidOf(int id) { return id == idA ? 10 : id == idP ? 11 : 12; }
    // Whether the session was told that its level does not allow a change.
    static bool toldInsufficient(const FakeSession &s)
    {
        // Scans every message received since got was last cleared, not only the last one. That is
        // why SetUp clears got before each test.
        for (const QStringList &m : s.got)
            if (m.value(0) == "0" && m.value(1) == "Insufficient rights!")
                return true;
        return false;
    }
    // True only when the object exists and the name item of its stored record equals name. A
    // missing object or a missing name item gives false.
    bool stored(int id, const QString &name)
    {
        const auto r = storage->ObjectRecord(id);
        return r && RecordText::Value(RecordText::Items(*r), u"name") == name;
    }

    FakeSession *anna, *bob, *carl, *dave;
    // ImportedProject overwrites project after this SetUp has run, so insert and record then work
    // in the imported project.
    int project = 0, idA = 0, idP = 0, idN = 0;
};

// One row of the change table. what is a verb followed by a target letter, or by "at root".
struct ChangeCase {
    const char *who;
    const char *what; // "update A", "insert under P", ...
    // Whether the server should store the change. A refusal must also come with an "Insufficient
    // rights!" notice.
    bool accepted;
};

// Lets gtest print a parameter in readable form, for example "bob update P".
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.who << " " << c.what; }

class ChangeRules : public Rules, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeRules, EveryChangeIsCheckedAgainstTheSendersLevel)
{
    const ChangeCase c = GetParam();
    // Any name other than anna, bob or carl selects dave.
    FakeSession *s = QString(c.who) == "anna" ? anna : QString(c.who) == "bob" ? bob
                   : QString(c.who) == "carl" ? carl : dave;
    // "insert at root" splits into three words. Its last word matches none of A, P or N, so target
    // is 0 and the insert gets parent -1.
    const QStringList what = QString(c.what).split(' ');
    const int target = what.last() == "A" ? idA : what.last() == "P" ? idP : what.last() == "N" ? idN : 0;
    // The update renames the target to "changed" and keeps its own oid, parent -1 and shared level
    // 2.
    if (what[0] == "update") {
        send(*s, {"4", "1", record(target, oidOf(target), -1, 2, project, "changed")});
        EXPECT_EQ(stored(target, "changed"), c.accepted);
        EXPECT_EQ(toldInsufficient(*s), !c.accepted) << "a refused edit is not undone without a word";
        // The sender's copy comes back as stored, when the sender may read it;
        // else nothing of the stored object is told.
        const bool mayRead = s != dave && (target != idN || s == anna);
        // A sender that may not read the object must learn nothing of it. Any message 4 it gets
        // back has subcode 2 and no name item. bob updating N is such a case, because only anna
        // reads N.
        if (!c.accepted && !mayRead)
            for (const QStringList &back : s->take(4)) {
                EXPECT_EQ(back.value(1), "2") << "at most the sender's copy goes";
                EXPECT_FALSE(RecordText::Value(RecordText::Items(back.value(2)), u"name").has_value());
            }
        // A sender that may read gets exactly one message 4 with subcode 1, whose name is not
        // "changed". An example is carl updating A: his own copy is put back as stored.
        if (!c.accepted && mayRead) {
            const auto back = s->take(4);
            ASSERT_EQ(back.size(), 1);
            EXPECT_EQ(back[0].value(1), "1");
            EXPECT_NE(RecordText::Value(RecordText::Items(back[0].value(2)), u"name"), "changed");
        }
    } else if (what[0] == "insert") {
        // The parent is given by oid, not by id. "insert under A" files the new object under 10,
        // and "insert at root" files it at -1.
        const int parentOid = target ? oidOf(target) : -1;
        const int id = newId(*s);
        // Every insert uses oid 40. This cannot clash, because each parameter runs in a fresh
        // fixture.
        send(*s, {"4", "0", record(id, 40, parentOid, 2, project, "new")});
        EXPECT_EQ(stored(id, "new"), c.accepted);
        EXPECT_EQ(toldInsufficient(*s), !c.accepted);
        // A refused insert comes back to the sender as exactly one message 4 with subcode 2.
        if (!c.accepted) {
            const auto back = s->take(4);
            ASSERT_EQ(back.size(), 1);
            EXPECT_EQ(back[0].value(1), "2") << "a refused insert is taken back at the sender";
        }
    } else if (what[0] == "delete") {
        // A delete counts as accepted when storage no longer holds the target id.
        send(*s, {"4", "2", record(target, oidOf(target), -1, 2, project)});
        EXPECT_EQ(!storage->ObjectRecord(target).has_value(), c.accepted);
        EXPECT_EQ(toldInsufficient(*s), !c.accepted);
    }
}

// anna passes even on N, which is shared at level 0. bob, at level 2, may change A but not P or N.
// carl, at level 1, and dave, who is not a member, change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeRules,
    ::testing::Values(ChangeCase{"anna", "update P", true}, ChangeCase{"anna", "update N", true},
                      ChangeCase{"bob", "update A", true}, ChangeCase{"bob", "update P", false},
                      ChangeCase{"bob", "update N", false}, ChangeCase{"carl", "update A", false},
                      ChangeCase{"dave", "update A", false}, ChangeCase{"bob", "insert at root", true},
                      ChangeCase{"carl", "insert at root", false}, ChangeCase{"bob", "insert under A", true},
                      ChangeCase{"bob", "insert under P", false}, ChangeCase{"dave", "insert at root", false},
                      ChangeCase{"bob", "delete A", true}, ChangeCase{"bob", "delete P", false},
                      ChangeCase{"carl", "delete A", false}, ChangeCase{"anna", "delete N", true}));

// bob's update of A reaches anna and carl, each with their own self_access: 3 for anna and 1 for
// carl, although A is shared at 2. The sender gets no echo, and neither dave nor erin receive
// anything.
TEST_F(Rules, ChangesGoToTheOtherClientsOfTheProjectEachWithItsOwnLevel)
{
    // erin is logged in through user() but never joins the project.
    FakeSession &other = user("erin"); // logged in, not in the project
    send(*bob, {"4", "1", record(idA, 10, -1, 2, project, "seen")});
    EXPECT_TRUE(bob->take(4).isEmpty()) << "no echo to the sender";
    const auto toAnna = anna->take(4);
    const auto toCarl = carl->take(4);
    ASSERT_EQ(toAnna.size(), 1);
    ASSERT_EQ(toCarl.size(), 1);
    EXPECT_EQ(RecordText::Value(RecordText::Items(toAnna[0][2]), u"self_access"), "3");
    EXPECT_EQ(RecordText::Value(RecordText::Items(toCarl[0][2]), u"self_access"), "1");
    EXPECT_TRUE(dave->take(4).isEmpty()) << "not a member of the project";
    EXPECT_TRUE(other.take(4).isEmpty());
}

// bob asks for shared level 3 and a new name. Whatever happens to the name, the owner stays anna
// and access_lvl stays 2.
TEST_F(Rules, TheOwnerAndTheSharedLevelCannotBeChangedByOthers)
{
    send(*bob, {"4", "1", record(idA, 10, -1, 3, project, "mine now")});
    const auto r = RecordText::Items(*storage->ObjectRecord(idA));
    EXPECT_EQ(RecordText::Value(r, u"owner"), QString::number(anna->userId));
    EXPECT_EQ(RecordText::Value(r, u"access_lvl"), "2");
}

// A child with oid 20 is filed under A (oid 10), then A is moved under 20. The server refuses
// this, but not with the rights notice, since anna is the Admin.
TEST_F(Rules, AnObjectCannotBeMovedIntoItself)
{
    const int child = insert(*anna, 20, 10, 2);
    ASSERT_TRUE(storage->ObjectRecord(child));
    send(*anna, {"4", "1", record(idA, 10, 20, 2, project, "loop")});
    EXPECT_FALSE(stored(idA, "loop"));
    EXPECT_FALSE(toldInsufficient(*anna)) << "refused, but not for want of rights";
}

// 999 was never handed out by newId. An id handed to bob is also refused when anna uses it.
TEST_F(Rules, AnInsertNeedsAnIdHandedToTheSender)
{
    send(*bob, {"4", "0", record(999, 50, -1, 2, project, "forged")});
    EXPECT_FALSE(storage->ObjectRecord(999));
    const int bobs = newId(*bob);
    send(*anna, {"4", "0", record(bobs, 51, -1, 2, project, "taken")});
    EXPECT_FALSE(storage->ObjectRecord(bobs)) << "an id handed to another client";
}

// a is inserted and deleted, yet the next id b is still greater than a. Every id stays below 2 to
// the power 31, so it fits in an int.
TEST_F(Rules, IdsIncreaseAndAreNeverHandedOutTwice)
{
    const int a = newId(*bob);
    send(*bob, {"4", "0", record(a, 60, -1, 2, project)});
    send(*bob, {"4", "2", record(a, 60, -1, 2, project)});
    const int b = newId(*bob);
    EXPECT_GT(b, a);
    EXPECT_GT(a, idN);
    // The shift is done in 64 bits, because 1 << 31 would overflow an int.
    EXPECT_LT(qint64(b), qint64(1) << 31);
}

// Deleting A also removes the child with oid 20 under it and the grandchild with oid 21 under that
// child.
TEST_F(Rules, DeletingAnObjectDeletesItsSubtree)
{
    const int child = insert(*anna, 20, 10, 2);
    const int grandchild = insert(*anna, 21, 20, 2);
    send(*anna, {"4", "2", record(idA, 10, -1, 2, project)});
    EXPECT_FALSE(storage->ObjectRecord(child));
    EXPECT_FALSE(storage->ObjectRecord(grandchild));
}

// bob should receive A (10), P (11) and the child 20 under A. N (12) and object 21 inside N are
// left out.
TEST_F(Rules, OpeningSendsParentsBeforeChildrenAndOnlyWhatTheUserMaySee)
{
    insert(*anna, 20, 10, 2);
    insert(*anna, 21, 12, 2); // inside N, which bob may not see
    bob->got.clear();
    send(*bob, {"24", QString::number(project)});
    QStringList order;
    int count = -1;
    bool done = false;
    for (const QStringList &m : bob->got) {
        // Message 24 with subcode 2 carries the count of records in its third field, and subcode 3
        // marks the end. The count must equal the number of records that arrived.
        if (m[0] == "24" && m[1] == "2")
            count = m[2].toInt();
        if (m[0] == "24" && m[1] == "3")
            done = true;
        if (m[0] == "4")
            order << *RecordText::Value(RecordText::Items(m[2]), u"oid");
    }
    EXPECT_TRUE(done);
    // The order checks that parents come first: 20 arrives only after its parent 10.
    EXPECT_EQ(order, QStringList({"10", "11", "20"}));
    EXPECT_EQ(count, order.size());
}

TEST_F(Rules, ChatCarriesTheAccountsNameNeverTheOneInTheText)
{
    send(*bob, {"26", QString::number(project), "anna:I am anna, honest"});
    const auto got = anna->take(26);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][1], "bob:I am anna, honest");
    EXPECT_TRUE(bob->take(26).isEmpty());
    EXPECT_TRUE(dave->take(26).isEmpty());
}

// bob, at level 2, cannot delete the project (12), remove carl (15) or grant dave level 3 (14).
// Once anna deletes it, bob had it open, so he gets one message 35 and his projectId drops to 0.
TEST_F(Rules, OnlyAnAdminDeletesAProjectOrChangesItsUsers)
{
    send(*bob, {"12", QString::number(project)});
    EXPECT_TRUE(storage->ProjectById(project));
    send(*bob, {"15", QString::number(project), QString::number(carl->userId)});
    EXPECT_EQ(core->ProjectLevel(carl->userId, project), 1);
    send(*bob, {"14", QString::number(project), QString::number(dave->userId), "3"});
    EXPECT_EQ(core->ProjectLevel(dave->userId, project), 0);
    send(*anna, {"12", QString::number(project)});
    EXPECT_FALSE(storage->ProjectById(project));
    EXPECT_EQ(bob->take(35).size(), 1) << "the clients with it open hear that it closes";
    EXPECT_EQ(bob->projectId, 0);
}

// A client whose send queue overflows is closed and leaves the rules at once,
// in the middle of the server telling everyone something.
struct OverflowingSession : FakeSession {
    // CutOff::SetUp sets this before attaching the session, and Close needs it to detach.
    TServerCore *core = nullptr;
    // Set only at the end of CutOff::SetUp, so the login and open traffic still goes through. From
    // then on every Send closes the session.
    bool full = false;
    void Send(const QByteArray &frame) override
    {
        // When full, the frame is dropped and the session closes instead. This happens inside
        // whatever server loop was sending.
        if (full)
            return Close(QStringLiteral("send queue full"));
        FakeSession::Send(frame);
    }
    void Close(const QString &) override
    {
        // Only the first Close detaches. Later frames in the same broadcast call Close again and
        // must not detach a second time.
        if (!closed)
            core->Detach(*this);
        closed = true;
    }
};

class CutOff : public Rules {
protected:
    // bob on a second connection that overflows, and erin, a member who
    // connected after it.
    void SetUp() override
    {
        Rules::SetUp();
        if (HasFatalFailure())
            return;
        cut.core = core.get();
        core->Attach(cut);
        // This is a second connection logged in as bob, alongside the bob session from Rules.
        send(cut, {"1", "bob", "pw-bob", ""});
        send(cut, {"24", QString::number(project)});
        erin = &user("erin");
        // erin joins and opens the project after cut, so she is someone the broadcast reaches
        // behind the failing client.
        send(*anna, {"14", QString::number(project), QString::number(erin->userId), "2"});
        send(*erin, {"24", QString::number(project)});
        for (FakeSession *s : {anna, bob, carl, erin})
            s->got.clear();
        cut.full = true;
    }
    // cut was attached by hand in SetUp, so it is detached here before the base teardown runs.
    void TearDown() override
    {
        core->Detach(cut);
        Rules::TearDown();
    }
    OverflowingSession cut;
    FakeSession *erin = nullptr;
};

TEST_F(CutOff, AProjectDeletedReachesEveryoneBehindAClientCutOffOnTheWay)
{
    // cut closes in the middle of the broadcast, yet bob's other session, carl and erin each still
    // get exactly one message 35.
    send(*anna, {"12", QString::number(project)});
    EXPECT_TRUE(cut.closed);
    for (FakeSession *s : {bob, carl, erin})
        EXPECT_EQ(s->take(35).size(), 1) << s->userName.toStdString();
}

TEST_F(CutOff, AShutdownReachesEveryoneBehindAClientCutOffOnTheWay)
{
    // Every session, including dave who is outside the project, gets exactly one message 37
    // despite cut closing.
    core->Shutdown();
    EXPECT_TRUE(cut.closed);
    for (FakeSession *s : {anna, bob, carl, dave, erin})
        EXPECT_EQ(s->take(37).size(), 1) << s->userName.toStdString();
}

// bob's stored hash starts with the argon2id prefix and does not contain his password. A wrong
// password gets "-1" in reply 1 and leaves userId at 0. Message 5 without a login gets no reply at
// all.
TEST_F(Rules, PasswordsAreKeptOnlyAsArgon2idHashes)
{
    const auto u = storage->UserByName("bob");
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->hash.startsWith("$argon2id$"));
    EXPECT_FALSE(u->hash.contains("pw-bob"));
    FakeSession &s = session();
    send(s, {"1", "bob", "wrong", ""});
    EXPECT_EQ(s.take(1).value(0).value(1), "-1");
    EXPECT_EQ(s.userId, 0);
    send(s, {"5"});
    EXPECT_TRUE(s.got.isEmpty()) << "nothing without a login";
}

struct NameCase {
    const char *name;
    bool valid;
};
class UserNames : public ::testing::TestWithParam<NameCase> {};
TEST_P(UserNames, LettersDigitsDashAndUnderscore)
{
    EXPECT_EQ(TServerCore::ValidUserName(QString::fromUtf8(GetParam().name)), GetParam().valid) << GetParam().name;
}
// "ab" (2 characters) and the 21-character name are refused, while 3-character "bob" passes.
// Cyrillic letters pass, but names with Ё or ё are refused. Greek, accented Latin, a space and a
// dot are refused.
INSTANTIATE_TEST_SUITE_P(Table, UserNames,
                         ::testing::Values(NameCase{"bob", true}, NameCase{"ab", false},
                                           NameCase{"a_b-9", true}, NameCase{"Ежик_Юля", true},
                                           NameCase{"Ёжик", false}, NameCase{"ёлка", false},
                                           NameCase{"a b", false}, NameCase{"a.b", false},
                                           NameCase{"twentyonecharacters12", false},
                                           NameCase{"Ωmega", false}, NameCase{"ÀÉÎ", false}));

// Message 7 answers "1" for the taken name bob and "0" for the free name frank. Registration
// (message 8) answers "0" both for a taken name and for "no", which fails ValidUserName.
TEST_F(Rules, RegistrationAndNameCheck)
{
    FakeSession &s = session();
    send(s, {"7", "bob"});
    EXPECT_EQ(s.take(7).value(0).value(1), "1");
    send(s, {"7", "frank"});
    EXPECT_EQ(s.take(7).value(0).value(1), "0");
    send(s, {"8", "bob", "x", "English", "", "", ""});
    EXPECT_EQ(s.take(8).value(0).value(1), "0") << "a taken name";
    send(s, {"8", "no", "x", "English", "", "", ""});
    EXPECT_EQ(s.take(8).value(0).value(1), "0") << "a name against the rules";
}

// bob cannot set carl's right on N. anna sets bob's to 2, and bob is told by a message 38 whose
// fourth field is anna's name. Setting -1 removes the right, and bob's level falls back to N's
// shared 0.
TEST_F(Rules, ObjectRightsAreSetOnlyByTheObjectsAdmin)
{
    send(*bob, {"38", QString::number(idN), QString::number(carl->userId), "2"});
    EXPECT_EQ(core->ObjectLevel(carl->userId, project, idN), 0);
    send(*anna, {"38", QString::number(idN), QString::number(bob->userId), "2"});
    EXPECT_EQ(core->ObjectLevel(bob->userId, project, idN), 2);
    const auto told = bob->take(38);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][3], "anna");
    send(*anna, {"39", QString::number(idN)});
    EXPECT_EQ(anna->take(39).size(), 1);
    send(*anna, {"38", QString::number(idN), QString::number(bob->userId), "-1"});
    EXPECT_EQ(core->ObjectLevel(bob->userId, project, idN), 0);
}

// carl (level 1) gets no reply to the grid settings, while bob (level 2) does. carl's next message
// 24 phase 1 then carries 60 and 40, so bob's settings were stored.
TEST_F(Rules, SceneSettingsNeedAFullLevel)
{
    const QString settings = QStringLiteral("sid=%1,gridx=60,gridy=40").arg(project);
    send(*carl, {"25", settings});
    EXPECT_TRUE(carl->take(25).isEmpty());
    send(*bob, {"25", settings});
    EXPECT_EQ(bob->take(25).size(), 1);
    send(*carl, {"24", QString::number(project)});
    const auto phase1 = carl->take(24).value(0);
    EXPECT_EQ(phase1.mid(0, 4), QStringList({"24", "1", "60", "40"}));
}

struct ProjectCase {
    const char *who;
    const char *what; // update, grant, remove, level, delete
    bool accepted;
};

void PrintTo(const ProjectCase &c, std::ostream *os) { *os << c.who << " " << c.what; }

class ProjectChangeRules : public Rules, public ::testing::WithParamInterface<ProjectCase> {
protected:
    // Message 21 addresses a membership row rather than a user, so this finds carl's row id. It
    // returns 0 when carl has no row.
    int carlsRightsId()
    {
        for (const auto &m : storage->Members(project))
            if (m.userId == carl->userId)
                return m.rightsId;
        return 0;
    }
};

// What the properties of a project send, by each level: only its Admin
// changes the project or its users, and the others hear why not.
TEST_P(ProjectChangeRules, OnlyTheProjectsAdminChangesItOrItsUsers)
{
    const ProjectCase c = GetParam();
    const QString who = c.who;
    FakeSession *s = who == "anna" ? anna : who == "bob" ? bob : who == "carl" ? carl : dave;
    const QString p = QString::number(project);
    const QString what = c.what;
    bool changed = false;
    // Each branch reads its effect straight from storage or the core, not from replies.
    if (what == "update") {
        send(*s, {"11", p, "renamed", "", "1", "1"});
        changed = storage->ProjectById(project)->name == "renamed";
    } else if (what == "grant") {
        send(*s, {"14", p, QString::number(dave->userId), "2"});
        changed = core->ProjectLevel(dave->userId, project) == 2;
    } else if (what == "remove") {
        send(*s, {"15", p, QString::number(carl->userId)});
        changed = core->ProjectLevel(carl->userId, project) == 0;
    } else if (what == "level") {
        send(*s, {"21", QString::number(carlsRightsId()), "2"});
        changed = core->ProjectLevel(carl->userId, project) == 2;
    } else if (what == "delete") {
        send(*s, {"12", p});
        changed = !storage->ProjectById(project).has_value();
    }
    EXPECT_EQ(changed, c.accepted);
    const auto notices = s->take(0);
    // A refusal must produce exactly one message 0 carrying "Insufficient rights!".
    if (!c.accepted) {
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].value(1), "Insufficient rights!");
    }
}

// Only anna, the project's Admin, is accepted in any row.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectChangeRules,
    ::testing::Values(ProjectCase{"anna", "update", true}, ProjectCase{"bob", "update", false},
                      ProjectCase{"carl", "update", false}, ProjectCase{"dave", "update", false},
                      ProjectCase{"anna", "grant", true}, ProjectCase{"bob", "grant", false},
                      ProjectCase{"carl", "grant", false}, ProjectCase{"anna", "remove", true},
                      ProjectCase{"bob", "remove", false}, ProjectCase{"anna", "level", true},
                      ProjectCase{"bob", "level", false}, ProjectCase{"dave", "level", false},
                      ProjectCase{"anna", "delete", true}, ProjectCase{"bob", "delete", false},
                      ProjectCase{"carl", "delete", false}, ProjectCase{"dave", "delete", false}));

// The project list, the properties and the users are shown only to members,
// each with the level of their own.
TEST_F(Rules, ProjectsAndTheirUsersAreListedOnlyToMembersWithTheirOwnLevel)
{
    const QString p = QString::number(project);
    // Each member gets exactly one row from message 5, the only project, with their own level in
    // field 4. Message 6 reports the same level.
    for (auto [s, level] : {std::pair{anna, "3"}, {bob, "2"}, {carl, "1"}}) {
        send(*s, {"5"});
        const auto rows = s->take(5);
        ASSERT_EQ(rows.size(), 1) << s->userName.toStdString();
        EXPECT_EQ(rows[0].value(1), p);
        EXPECT_EQ(rows[0].value(4), level);
        send(*s, {"6", p});
        EXPECT_EQ(s->take(6).value(0).value(4), level);
    }
    // dave gets nothing back for the list, the properties or the users.
    send(*dave, {"5"});
    EXPECT_TRUE(dave->take(5).isEmpty());
    send(*dave, {"6", p});
    EXPECT_TRUE(dave->take(6).isEmpty());
    send(*dave, {"13", p});
    EXPECT_TRUE(dave->take(13).isEmpty());
    // carl, at level 1, may still list the users. Field 2 holds the name and field 1 the level,
    // and sorting makes the check independent of the row order.
    send(*carl, {"13", p});
    QStringList members;
    for (const QStringList &row : carl->take(13))
        members << row.value(2) + "=" + row.value(1);
    members.sort();
    EXPECT_EQ(members, QStringList({"anna=3", "bob=2", "carl=1"}));
    // Message 16 answers with the user id that belongs to a name.
    send(*anna, {"16", "bob"});
    EXPECT_EQ(anna->take(16).value(0).value(1), QString::number(bob->userId));
}

// A project put into the database as a whole (from a project file), whose
// record texts still say what the file said about the owner and the shared
// level: the clients get the ones the rights are checked against, so an
// admin's edit sent back with its record does not take the object away from
// the others.
class ImportedProject : public Rules {
protected:
    // Builds a second project directly through storage, with anna at 3 and bob at 2. Its one
    // object has a record text that says shared level 0, while the object row given to PutObject
    // has owner anna and level 2.
    void SetUp() override
    {
        Rules::SetUp();
        if (HasFatalFailure())
            return;
        TServerStorage::Project p;
        p.id = int(*storage->Next("project"));
        p.name = QStringLiteral("Imported");
        p.defaultLevel = 2;
        ASSERT_TRUE(storage->AddProject(p));
        project = p.id; // from here on the tests work in this one
        ASSERT_TRUE(storage->SetMember(int(*storage->Next("rights")), project, anna->userId, 3));
        ASSERT_TRUE(storage->SetMember(int(*storage->Next("rights")), project, bob->userId, 2));
        id = *storage->Next("object");
        const QString fileRecord = record(int(id), 10, -1, 0, project, "from the file");
        // Clients must receive this owner and level 2, not the 0 written in fileRecord.
        ASSERT_TRUE(storage->PutObject({id, project, 10, -1, anna->userId, 2}, fileRecord));
    }
    // Sends message 24 and returns the items of the single message 4 that comes back. It returns
    // an empty list if the count is not exactly one.
    QStringList opened(FakeSession &s)
    {
        send(s, {"24", QString::number(project)});
        const auto records = s.take(4);
        return records.size() == 1 ? RecordText::Items(records[0][2]) : QStringList();
    }

    int64_t id = 0;
};

TEST_F(ImportedProject, RecordsCarryTheOwnerAndLevelTheServerChecks)
{
    for (FakeSession *s : {anna, bob}) {
        // Both anna and bob see owner anna and access_lvl 2, which replace what the record text
        // said.
        const QStringList items = opened(*s);
        ASSERT_FALSE(items.isEmpty()) << s->userName.toStdString();
        EXPECT_EQ(RecordText::Value(items, u"owner"), QString::number(anna->userId));
        EXPECT_EQ(RecordText::Value(items, u"access_lvl"), "2");
    }
}

TEST_F(ImportedProject, AnAdminsEditOfTheRecordItWasSentReachesTheOthers)
{
    // bob opens the project first, so he is there to receive anna's update.
    opened(*bob);
    QStringList items = opened(*anna);
    ASSERT_FALSE(items.isEmpty());
    RecordText::Set(items, u"name", QStringLiteral("edited by anna"));
    // self_access belongs to each receiver, so anna drops hers. bob must then get his own value,
    // 2, which shows the object is still shared with him.
    RecordText::Remove(items, u"self_access");
    send(*anna, {"4", "1", RecordText::Join(items)});
    const auto toBob = bob->take(4);
    ASSERT_EQ(toBob.size(), 1);
    const QStringList got = RecordText::Items(toBob[0][2]);
    EXPECT_EQ(RecordText::Value(got, u"name"), "edited by anna");
    EXPECT_EQ(RecordText::Value(got, u"self_access"), "2");
}

} // namespace
