// What a user may read and change, decided by the server whatever the client
// sends: every operation through real sockets, for each level on the project,
// on an object of the sender's own or of another user, in the project the
// sender has open or in another one; what every other client receives and
// what the database holds.
#include "collab/protocol/RecordText.h"
#include "socket_fixture.h"

using namespace server_test;

namespace {

QString rec(int id, int oid, int parent, const QString &name, int project, const QString &extra = {})
{
    QStringList items{QStringLiteral("id=%1").arg(id), QStringLiteral("oid=%1").arg(oid), "type=1", "name=" + name,
                      QStringLiteral("parent=%1").arg(parent), "owner=77", "access_lvl=2"};
    if (project)
        items << QStringLiteral("sid=%1").arg(project);
    if (!extra.isEmpty())
        items << extra;
    return RecordText::Join(items);
}

class RightsFixture : public ServerFixture {
protected:
    // anna is the Admin of both projects; sam is Full in both, wat Read-Only
    // in P; erin is in neither.
    void build()
    {
        for (const char *n : {"anna", "sam", "wat", "erin"})
            addUser(n);
        anna = &login("anna");
        sam = &login("sam");
        wat = &login("wat");
        P = project("P");
        Q = project("Q");
        grant(P, *sam, 2);
        grant(Q, *sam, 2);
        grant(P, *wat, 1);
        for (WireClient *c : {anna, sam, wat})
            open(*c, P);
    }
    int project(const QString &name)
    {
        anna->send({"10", name, "", "2", "0"});
        const auto a = anna->wait(10);
        return a ? a->value(1).toInt() : 0;
    }
    void grant(int project, WireClient &c, int level)
    {
        anna->send({"14", QString::number(project), QString::number(c.userId), QString::number(level)});
        anna->sync();
    }
    int insert(WireClient &c, int oid, int parent, const QString &name)
    {
        const int id = newId(c);
        c.send({"4", "0", rec(id, oid, parent, name, P)});
        c.sync();
        return id;
    }
    std::optional<QString> stored(int id, const char *key = "name")
    {
        const auto r = db().ObjectRecord(id);
        if (!r)
            return std::nullopt;
        return RecordText::Value(RecordText::Items(*r), QString::fromLatin1(key)).value_or(QString());
    }
    // Messages 4 that reached anna and wat since the last call.
    std::pair<int, int> forwarded()
    {
        sam->sync();
        anna->sync();
        wat->sync();
        return {int(anna->take(4).size()), int(wat->take(4).size())};
    }

    WireClient *anna = nullptr, *sam = nullptr, *wat = nullptr;
    int P = 0, Q = 0;
};

struct Case {
    int level; // sam's on P: 0 (none), 1, 2, 3
    bool own;  // the objects are sam's
    bool open; // P is the project sam has open (else Q is)
};

void PrintTo(const Case &c, std::ostream *os)
{
    static const char *names[] = {"None", "ReadOnly", "Full", "Admin"};
    *os << names[c.level] << (c.own ? "_own" : "_others") << (c.open ? "_open" : "_otherProject");
}

class RightsTable : public RightsFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(RightsTable, EveryOperationIsDecidedByTheServer)
{
    const Case c = GetParam();
    build();
    WireClient &owner = c.own ? *sam : *anna;
    const int F = insert(owner, 100, -1, "F");
    const int C = insert(owner, 101, 100, "C");
    anna->send({"38", QString::number(F), QString::number(wat->userId), "1"});
    anna->sync();
    const int erin = 4;
    if (c.level == 0) {
        anna->send({"15", QString::number(P), QString::number(sam->userId)});
        anna->sync();
        ASSERT_TRUE(sam->wait(35, 5000)) << "a removed member leaves the project at once";
    } else if (c.level != 2) {
        grant(P, *sam, c.level);
    }
    if (!c.open)
        open(*sam, Q);
    else if (c.level == 0)
        open(*sam, P); // refused
    forwarded();
    sam->got.clear();

    const bool change = c.open && c.level >= 1 && (c.own || c.level >= 2);
    const bool move = c.open && c.level >= 2;
    const bool chat = c.open && c.level >= 1;
    const bool admin = c.open && c.level >= 1 && (c.own || c.level == 3);
    const bool reads = c.open && c.level >= 1;
    const int expectForward = 1;

    {
        SCOPED_TRACE("40: another user's level");
        sam->send({"40", QString::number(F), QString::number(wat->userId)});
        sam->sync();
        const auto got = sam->take(40);
        EXPECT_EQ(got.size(), admin ? 1 : 0);
        if (admin && !got.isEmpty()) {
            EXPECT_EQ(got[0].value(1), "1");
        }
    }
    {
        SCOPED_TRACE("39: the rights on an object");
        sam->send({"39", QString::number(F)});
        sam->sync();
        EXPECT_EQ(sam->take(39).size(), admin ? 1 : 0) << "only an Admin of the object sees the others' rights";
    }
    {
        SCOPED_TRACE("38: set a right");
        sam->send({"38", QString::number(F), QString::number(erin), "1"});
        sam->sync();
        bool set = false;
        for (const auto &r : db().ObjectRights(P))
            set = set || (r.objectId == F && r.userId == erin);
        EXPECT_EQ(set, admin);
    }
    {
        SCOPED_TRACE("chat");
        sam->send({"26", QString::number(P), "sam:hello"});
        forwarded();
        EXPECT_EQ(anna->take(26).size(), chat ? 1 : 0);
        EXPECT_EQ(wat->take(26).size(), chat ? 1 : 0);
    }
    {
        SCOPED_TRACE("update");
        sam->got.clear();
        sam->send({"4", "1", rec(F, 100, -1, "changed", P)});
        const auto [a, w] = forwarded();
        EXPECT_EQ(stored(F), change ? "changed" : "F");
        EXPECT_EQ(a, change ? expectForward : 0);
        EXPECT_EQ(w, change ? expectForward : 0);
        if (!change) {
            // The sender's copy comes back only as far as the sender may read it.
            const auto back = sam->take(4);
            EXPECT_EQ(back.size(), reads ? 1 : 0);
            EXPECT_TRUE(sam->told("Insufficient rights!"));
        }
    }
    int N = 0;
    {
        SCOPED_TRACE("insert");
        N = newId(*sam);
        sam->send({"4", "0", rec(N, 103, 100, "N", P)});
        const auto [a, w] = forwarded();
        EXPECT_EQ(stored(N).has_value(), change);
        EXPECT_EQ(a, change ? 1 : 0);
        EXPECT_EQ(w, change ? 1 : 0);
    }
    {
        SCOPED_TRACE("move to the root");
        sam->send({"4", "1", rec(C, 101, -1, "C", P)});
        const auto [a, w] = forwarded();
        EXPECT_EQ(stored(C, "parent"), move ? "-1" : "100");
        EXPECT_EQ(a, move ? 1 : 0);
        EXPECT_EQ(w, move ? 1 : 0);
    }
    {
        SCOPED_TRACE("delete");
        sam->send({"4", "2", rec(C, 101, move ? -1 : 100, "C", P)});
        const auto [a, w] = forwarded();
        EXPECT_EQ(stored(C).has_value(), !change);
        EXPECT_EQ(a, change ? 1 : 0);
        EXPECT_EQ(w, change ? 1 : 0);
    }
    {
        SCOPED_TRACE("delete of a folder with what is inside");
        sam->send({"4", "2", rec(F, 100, -1, "F", P)});
        const auto [a, w] = forwarded();
        EXPECT_EQ(stored(F).has_value(), !change);
        EXPECT_EQ(a, change ? 1 : 0);
        EXPECT_EQ(w, change ? 1 : 0);
    }
    // Nothing the sender could not read came to it, whatever it sent.
    if (!reads)
        for (const QStringList &m : sam->got)
            if (m.value(0) == "4") {
                const auto name = RecordText::Value(RecordText::Items(m.value(2)), u"name");
                EXPECT_TRUE(name != "F" && name != "C") << m.join(',').toStdString();
            }
}

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (int level = 0; level <= 3; ++level)
        for (bool own : {true, false})
            for (bool open : {true, false})
                out.push_back({level, own, open});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, RightsTable, ::testing::ValuesIn(allCases()));

// ---- the ways round the rights that were found

class Exploits : public RightsFixture {
protected:
    void SetUp() override
    {
        RightsFixture::SetUp();
        if (HasFatalFailure())
            return;
        build();
        // anna's folder that sam may only read, with a note of anna's in it;
        // a note of sam's at the root.
        guarded = insertAs(*anna, 200, -1, "guarded", 1);
        inner = insertAs(*anna, 201, 200, "inner", 1);
        mine = insert(*sam, 202, -1, "mine");
        forwarded();
        sam->got.clear();
    }
    int insertAs(WireClient &c, int oid, int parent, const QString &name, int access)
    {
        const int id = newId(c);
        QStringList items = RecordText::Items(rec(id, oid, parent, name, P));
        RecordText::Set(items, u"access_lvl", QString::number(access));
        c.send({"4", "0", RecordText::Join(items)});
        c.sync();
        return id;
    }
    int guarded = 0, inner = 0, mine = 0;
};

TEST_F(Exploits, AGuessedIdOfAnotherProjectReadsNothing)
{
    WireClient &erin = login("erin"); // a member of nothing
    for (int id = 1; id <= 12; ++id) {
        erin.send({"4", "1", rec(id, 1, -1, "x", 0)});
        erin.send({"4", "1", rec(id, 1, -1, "x", P)});
        erin.send({"4", "2", rec(id, 1, -1, "x", P)});
    }
    erin.sync();
    EXPECT_TRUE(erin.take(4).isEmpty()) << "a refusal carries no stored record";
    EXPECT_EQ(stored(guarded), "guarded");
}

TEST_F(Exploits, ADeleteCarryingAnotherObjectsNumberIsRefused)
{
    sam->send({"4", "2", rec(mine, 200, -1, "mine", P)});
    const auto [a, w] = forwarded();
    EXPECT_EQ(a, 0) << "nothing vanishes at the others";
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(stored(mine).has_value());
    EXPECT_TRUE(stored(guarded).has_value());
    // An update carrying it is refused as well.
    sam->send({"4", "1", rec(mine, 200, -1, "renamed", P)});
    EXPECT_EQ(forwarded(), std::make_pair(0, 0));
    EXPECT_EQ(stored(mine), "mine");
}

TEST_F(Exploits, AParentWithABlankIsReadAsEveryClientReadsIt)
{
    const int id = newId(*sam);
    QStringList items = RecordText::Items(rec(id, 203, -1, "sneak", P));
    RecordText::Set(items, u"parent", " 200");
    sam->send({"4", "0", RecordText::Join(items)});
    EXPECT_EQ(forwarded(), std::make_pair(0, 0));
    EXPECT_FALSE(stored(id).has_value()) << "filed in a folder sam may only read";
    EXPECT_TRUE(sam->told("Insufficient rights!"));

    for (const char *bad : {"abc", "2x", "99999999999"}) {
        const int other = newId(*sam);
        items = RecordText::Items(rec(other, 204, -1, "bad", P));
        RecordText::Set(items, u"parent", bad);
        sam->send({"4", "0", RecordText::Join(items)});
        EXPECT_EQ(forwarded(), std::make_pair(0, 0)) << bad;
        EXPECT_FALSE(stored(other).has_value()) << bad;
    }
    // The same numbers with blanks where sam may file: stored in one form.
    const int ok = newId(*sam);
    items = RecordText::Items(rec(ok, 205, -1, "fine", P));
    RecordText::Set(items, u"parent", " 202 ");
    sam->send({"4", "0", RecordText::Join(items)});
    EXPECT_EQ(forwarded(), std::make_pair(1, 1));
    EXPECT_EQ(stored(ok, "parent"), "202");
}

TEST_F(Exploits, NoObjectIsFiledInsideItself)
{
    const int self = newId(*sam);
    sam->send({"4", "0", rec(self, 210, 210, "loop", P)});
    EXPECT_EQ(forwarded(), std::make_pair(0, 0));
    EXPECT_FALSE(stored(self).has_value());
    // A child of mine, then mine moved into that child.
    const int child = insert(*sam, 211, 202, "child");
    forwarded();
    sam->send({"4", "1", rec(mine, 202, 211, "mine", P)});
    EXPECT_EQ(forwarded(), std::make_pair(0, 0));
    EXPECT_EQ(stored(mine, "parent"), "-1");
    EXPECT_TRUE(stored(child).has_value());
}

TEST_F(Exploits, AFolderWithObjectsBelowFullIsNotDeleted)
{
    // sam is Full on the project; anna gives him Full on the folder, the note
    // inside stays Read-Only for him.
    anna->send({"38", QString::number(guarded), QString::number(sam->userId), "2"});
    anna->sync();
    sam->send({"4", "2", rec(guarded, 200, -1, "guarded", P)});
    EXPECT_EQ(forwarded(), std::make_pair(0, 0));
    EXPECT_TRUE(stored(guarded).has_value());
    EXPECT_TRUE(stored(inner).has_value());
    EXPECT_TRUE(sam->told("Insufficient rights!"));
}

TEST_F(Exploits, ARemovedMemberNeitherHearsNorSpeaksInTheChat)
{
    anna->send({"15", QString::number(P), QString::number(wat->userId)});
    anna->sync();
    EXPECT_TRUE(wat->wait(35, 5000)) << "the project closes at the removed member";
    sam->send({"26", QString::number(P), "sam:after"});
    wat->send({"26", QString::number(P), "wat:still here"});
    forwarded();
    EXPECT_TRUE(wat->take(26).isEmpty());
    EXPECT_TRUE(anna->take(26).size() == 1) << "only sam's line";
    // Lowered to None rather than removed: the same.
    grant(P, *sam, 0);
    EXPECT_TRUE(sam->wait(35, 5000));
}

} // namespace
