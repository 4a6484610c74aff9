/*
 * Tests that records coming from the server as messages create, change and delete scene objects
 * through ServerRecords, and that a refused record leaves the scene as it was. The fixture makes a
 * real object, saves it as a name/value record, usually removes it, then edits keys and passes the
 * record inside a three-element message; the tests pass operation 0 with create, 1 with apply and
 * 2 with delete. Checks cover the range and uniqueness of "oid", type parsing, missing keys,
 * clamping of cells and frame sizes, parent cycles, and that nothing is posted back to the fake
 * server. Two parameterised suites repeat the refusal checks over bad numbers and over every class
 * with each key made unreadable in turn.
 */
#include "records_fixture.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/ObjectFactory.h"
#include "scene/ServerRecords.h"
#include "scene/Tasks.h"

using namespace records_test;

namespace {

// Adds helpers that turn real objects into records, so each test starts from a record the object
// classes themselves would accept.
class ServerRecordsTest : public RecordsFixture {
protected:
    // A complete record of an object made here, then the object removed, so
    // the record can come back "from the server".
    template <class T> NameValueRecord recordOf(const QString &name, bool keep = false)
    {
        T *o = make<T>(root(), name);
        // The record is taken before the delete, so it holds the object's full key set while the
        // scene no longer has the object.
        NameValueRecord r = NameValueRecord::fromCommaText(o->SaveToStrings());
        if (!keep)
            o->Delete(true);
        return r;
    }
    // The leading "4" is passed unchanged by every test, and the record travels as comma text in
    // the third element.
    static QStringList message(const NameValueRecord &r, int op = 0)
    {
        return {"4", QString::number(op), r.toCommaText()};
    }
};

TEST_F(ServerRecordsTest, TaskRecordMakesACall)
{
    NameValueRecord r = recordOf<TEventTask>("Ring Oleg");
    // 500 is a number no fixture object uses, so the create cannot collide; the later lookup by
    // that number finds the new task.
    r.set("oid", "500");
    r.set("ev_type", "3");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    auto *t = dynamic_cast<TEventTask *>(scene->Object(500));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->taskType, TEventTask::Call);
    EXPECT_EQ(t->iconName, "TaskCall");
    EXPECT_EQ(t->name, "Ring Oleg");
}

TEST_F(ServerRecordsTest, FolderRecordMakesAnExpandedFolder)
{
    // A 3x3 folder that is not expanded; the record later asks for 4x5 and expanded, so each of
    // the three results can only come from the record.
    TArea *f = folder(root(), 0, 0, 3, 3, false);
    NameValueRecord r = NameValueRecord::fromCommaText(f->SaveToStrings());
    f->Delete(true);
    r.set("oid", "600");
    r.set("sx", "4");
    r.set("sy", "5");
    // Booleans travel as the text "True", and the expectation below shows that this text turns on
    // expansion.
    r.set("exp_container", "True");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    auto *a = dynamic_cast<TArea *>(scene->Object(600));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->expanded);
    EXPECT_EQ(a->sizeX, 4);
    EXPECT_EQ(a->sizeY, 5);
}

// A record's "id" becomes the object's ServerId directly; nextId, sent and ServerProjectId are all
// left unchanged, which proves that no id was requested and nothing was posted.
TEST_F(ServerRecordsTest, ObjectsFromRecordsKeepTheRecordsId)
{
    NameValueRecord r = recordOf<TEventPrompt>("r");
    scene->ServerProjectId = 77;
    fakes.server.userId = 5;
    fakes.server.nextId = 1000;
    r.set("oid", "700");
    r.set("id", "4242");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(scene->Object(700)->ServerId, 4242);
    EXPECT_EQ(fakes.server.nextId, 1000) << "no new id was asked for";
    EXPECT_TRUE(fakes.server.sent.empty()) << "nothing goes back to the server";
    EXPECT_EQ(scene->ServerProjectId, 77);
}


TEST_F(ServerRecordsTest, ARecordWithoutAnIdStillAsksTheServerForNothing)
{
    NameValueRecord r = recordOf<TEventPrompt>("r");
    scene->ServerProjectId = 77;
    fakes.server.nextId = 1000;
    // Even with a creation of the user's own pending, an id of "0" leaves ServerId at 0 and
    // triggers no request.
    fakes.server.pending = true; // a creation of the user's own is waiting
    r.set("oid", "701");
    r.set("id", "0");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(scene->Object(701)->ServerId, 0);
    EXPECT_EQ(fakes.server.nextId, 1000) << "no new id was asked for";
    EXPECT_TRUE(fakes.server.sent.empty());
}

// Runs the same create once for each "oid" text given in the instantiation below.
class RefusedNumbers : public ServerRecordsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RefusedNumbers, CreateRefusesTheNumber)
{
    // The object count is taken before the create, so a refused number must leave the count
    // unchanged as well as return an error.
    NameValueRecord r = recordOf<TEventHoliday>("h");
    const int before = scene->ObjectCount();
    r.set("oid", GetParam());
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.error.isEmpty());
    EXPECT_EQ(scene->ObjectCount(), before);
}

// The refused numbers are zero, a negative, anything from 65501 upward, text that is not a number,
// and 1, which the project root already holds.
INSTANTIATE_TEST_SUITE_P(Numbers, RefusedNumbers,
    ::testing::Values("0", "-3", "65501", "1000000", "x", "1" /* the project root */));

TEST_F(ServerRecordsTest, CreateRefusesANumberInUse)
{
    // The live object keeps its number and its name, so a clashing record must neither replace nor
    // rename it.
    TEventFlag *live = make<TEventFlag>(root(), "live");
    NameValueRecord r = recordOf<TEventFlag>("new");
    r.set("oid", QString::number(live->objNum()));
    EXPECT_FALSE(ServerRecords::CreateFromRecord(*scene, message(r)).ok);
    EXPECT_EQ(scene->Object(live->objNum())->name, "live");
}

// A non-integer "type" is refused with an error and creates nothing. Type 42 is also refused but
// with an empty error, so an unknown type is dropped silently instead of being reported.
TEST_F(ServerRecordsTest, TypeMustBeAnInteger)
{
    NameValueRecord r = recordOf<TEventFlag>("f");
    r.set("oid", "800");
    r.set("type", "nine");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(scene->Object(800), nullptr);
    r.set("type", "42");
    EXPECT_FALSE(ServerRecords::CreateFromRecord(*scene, message(r)).ok);
    EXPECT_TRUE(ServerRecords::CreateFromRecord(*scene, message(r)).error.isEmpty()) << "unknown types are ignored";
}

TEST_F(ServerRecordsTest, IncompleteRecordCreatesNothing)
{
    NameValueRecord r = recordOf<TContact>("c");
    r.set("oid", "900");
    // The missing "male" key must be named in the error, and no object may appear at 900.
    r.remove("male");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.error.contains("male"));
    EXPECT_EQ(scene->Object(900), nullptr);
}

// Cells far outside the grid must not make the grid grow towards them; the check allows up to 199
// columns and rows.
TEST_F(ServerRecordsTest, CellsAreClampedIntoTheGrid)
{
    NameValueRecord r = recordOf<TEventPrompt>("far");
    r.set("oid", "901");
    r.set("x", "100000");
    r.set("y", "70000");
    const auto res = ServerRecords::CreateFromRecord(*scene, message(r));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    // The record's own cell is applied afterwards by the object; the grid
    // never grows towards the given numbers.
    EXPECT_LT(root()->Children.columns(), 200);
    EXPECT_LT(root()->Children.rows(), 200);
}

// With a logged-in user a local change would normally be posted, so an empty sent list shows that
// applied server records are not echoed back. The record sets "flags" to 0, yet the selection
// survives, and at least one repaint follows.
TEST_F(ServerRecordsTest, ApplyChangesTheObjectAndKeepsItsSelection)
{
    TEventPrompt *e = make<TEventPrompt>(root(), "old");
    fakes.server.userId = 5; // logged in: a local change would be posted
    e->SetSelected(true);
    ASSERT_TRUE(e->Selected());
    NameValueRecord r = NameValueRecord::fromCommaText(e->SaveToStrings());
    r.set("name", "new");
    r.set("flags", "0");
    fakes.server.sent.clear();
    const auto res = ServerRecords::ApplyRecord(*scene, message(r, 1));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(e->name, "new");
    EXPECT_TRUE(e->Selected());
    EXPECT_TRUE(fakes.server.sent.empty());
    EXPECT_GT(fakes.view.repaints, 0);
}

// A record that lacks "self_access" and "target" leaves both as they were. Once "self_access" is
// present, its value 2 is applied and gives Full.
TEST_F(ServerRecordsTest, ApplyWithoutAccessOrTargetKeepsThem)
{
    TContact *c = make<TContact>(root(), "Anna");
    TEventTask *t = make<TEventTask>(c, "Meet");
    t->self_access = TAccessLevel::ReadOnly;
    NameValueRecord r = NameValueRecord::fromCommaText(t->SaveToStrings());
    ASSERT_FALSE(r.contains("self_access"));
    ASSERT_FALSE(r.contains("target"));
    r.set("name", "Meet again");
    ASSERT_TRUE(ServerRecords::ApplyRecord(*scene, message(r, 1)).ok);
    EXPECT_EQ(t->name, "Meet again");
    EXPECT_EQ(t->self_access, TAccessLevel::ReadOnly);
    EXPECT_EQ(t->TargetPerson(), c);
    r.set("self_access", "2");
    ASSERT_TRUE(ServerRecords::ApplyRecord(*scene, message(r, 1)).ok);
    EXPECT_EQ(t->self_access, TAccessLevel::Full);
}

TEST_F(ServerRecordsTest, ApplyOfAnIncompleteRecordChangesNothing)
{
    TEventPrompt *e = make<TEventPrompt>(root(), "old");
    NameValueRecord r = NameValueRecord::fromCommaText(e->SaveToStrings());
    r.set("name", "new");
    // Dropping one required key makes the whole apply fail, so the name change in the same record
    // must not take effect.
    r.remove("week_nr");
    EXPECT_FALSE(ServerRecords::ApplyRecord(*scene, message(r, 1)).ok);
    EXPECT_EQ(e->name, "old");
}

// Making outer a child of its own child inner is refused and outer stays under root; making it its
// own parent is refused too.
TEST_F(ServerRecordsTest, ApplyRefusesAParentCycle)
{
    TArea *outer = folder(root(), 0, 0, 5, 5, true);
    TArea *inner = folder(outer, 0, 0, 3, 3, false);
    NameValueRecord r = NameValueRecord::fromCommaText(outer->SaveToStrings());
    r.set("parent", QString::number(inner->objNum()));
    const auto res = ServerRecords::ApplyRecord(*scene, message(r, 1));
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(outer->parent(), root());
    r.set("parent", QString::number(outer->objNum()));
    EXPECT_FALSE(ServerRecords::ApplyRecord(*scene, message(r, 1)).ok);
}

// Number 4000 is not in the scene, so apply and delete both fail and no object is added. A delete
// message that has no record element at all also fails.
TEST_F(ServerRecordsTest, RecordsForUnknownNumbersAreIgnored)
{
    NameValueRecord r = recordOf<TEventPrompt>("gone");
    const int before = scene->ObjectCount();
    r.set("oid", "4000");
    EXPECT_FALSE(ServerRecords::ApplyRecord(*scene, message(r, 1)).ok);
    EXPECT_FALSE(ServerRecords::DeleteFromRecord(*scene, message(r, 2)).ok);
    EXPECT_EQ(scene->ObjectCount(), before);
    EXPECT_FALSE(ServerRecords::DeleteFromRecord(*scene, {"4", "2"}).ok) << "no record at all";
}

// The delete record needs only "oid". The object is gone afterwards, and with a logged-in user
// nothing is posted.
TEST_F(ServerRecordsTest, DeleteRemovesTheObjectForGood)
{
    TEventPrompt *e = make<TEventPrompt>(root(), "bye");
    const int num = e->objNum();
    fakes.server.userId = 5;
    fakes.server.sent.clear();
    NameValueRecord r;
    r.set("oid", QString::number(num));
    EXPECT_TRUE(ServerRecords::DeleteFromRecord(*scene, message(r, 2)).ok);
    EXPECT_EQ(scene->Object(num), nullptr);
    EXPECT_TRUE(fakes.server.sent.empty());
}

// Key lookup ignores case ("A" finds "a"). Setting an empty value stores no key, so the getter
// returns its default "x". ClassForType maps 7 to TEventTask and an unknown -1 to an empty name.
TEST_F(ServerRecordsTest, RecordValueHelpers)
{
    NameValueRecord r;
    ServerRecords::SetRecordValue(r, "a", "1");
    ServerRecords::SetRecordValue(r, "b", "");
    EXPECT_EQ(ServerRecords::GetRecordValue(r, "A", "x"), "1");
    EXPECT_EQ(ServerRecords::GetRecordValue(r, "b", "x"), "x");
    EXPECT_FALSE(r.contains("b"));
    EXPECT_EQ(ServerRecords::ClassForType(7), "TEventTask");
    EXPECT_EQ(ServerRecords::ClassForType(-1), "");
}

// A create asking for 20000x20000 is cut to the fixture field's 100 cells per side without
// throwing, and the grid stays within 202 columns and rows.
TEST_F(ServerRecordsTest, HugeFramesAreBoundedAndNothingEscapes)
{
    TArea *f = folder(root(), 0, 0, 3, 3, false);
    NameValueRecord r = NameValueRecord::fromCommaText(f->SaveToStrings());
    f->Delete(true);
    r.set("oid", "610");
    r.set("sx", "20000");
    r.set("sy", "20000");
    r.set("exp_container", "True");
    ServerRecords::Result res;
    ASSERT_NO_THROW(res = ServerRecords::CreateFromRecord(*scene, message(r)));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    auto *a = dynamic_cast<TArea *>(scene->Object(610));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sizeX, 100) << "at most the field's width";
    EXPECT_EQ(a->sizeY, 100);
    EXPECT_LE(root()->Children.columns(), 202);
    EXPECT_LE(root()->Children.rows(), 202);

    // Applied to an existing folder, and with a field the settings make larger
    // than any frame may be.
    fakes.settings.maxX = fakes.settings.maxY = 65500;
    r.set("sx", "30000");
    r.set("sy", "-20");
    ASSERT_NO_THROW(res = ServerRecords::ApplyRecord(*scene, message(r, 1)));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(a->sizeX, TContainerObject::kMaxFrameCells);
    EXPECT_EQ(a->sizeY, 1);
}

// A container reads its position from "x" and not from "x1". A bad "x" therefore refuses the whole
// record, leaving the name, the flags and the entire saved form unchanged even though "x1" is
// good.
TEST_F(ServerRecordsTest, AContainerRecordWithAGoodX1AndABadXChangesNothing)
{
    TArea *f = folder(root(), 2, 2, 4, 3, false);
    f->name = "kept";
    NameValueRecord r = NameValueRecord::fromCommaText(f->SaveToStrings());
    const QString before = r.toCommaText();
    r.set("name", "changed");
    r.set("flags", "8");
    r.set("x1", "3");
    r.set("x", "three");
    const auto res = ServerRecords::ApplyRecord(*scene, message(r, 1));
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.error.contains("x")) << res.error.toStdString();
    EXPECT_EQ(f->name, "kept");
    EXPECT_EQ(f->Flags, 0);
    EXPECT_EQ(f->SaveToStrings(), before);
    // A container does not read "x1": a bad one there is no reason to refuse.
    r.set("x", "3");
    r.set("x1", "three");
    ASSERT_TRUE(ServerRecords::ApplyRecord(*scene, message(r, 1)).ok);
    EXPECT_EQ(f->x1(), 3);
}

// Every key of a record, one at a time made unreadable: the record is either
// applied whole or refused with the object untouched.
class RecordCheckCoversTheApply : public ServerRecordsTest,
                                  public ::testing::WithParamInterface<const char *> {};

// Each class is built by the factory at cell 3,3 under root. The keys tested are those its own
// record writes plus a fixed list of keys the record reader may consult without writing. Each pass
// renames the object so that any partial apply would show.
TEST_P(RecordCheckCoversTheApply, ARefusedRecordChangesNothing)
{
    TCreateArgs a;
    a.x = 3;
    a.y = 3;
    a.name = QStringLiteral("item");
    a.parent = root();
    TSceneObject *o = ObjectFactory::Instance().Create(*scene, QString::fromLatin1(GetParam()), a);
    ASSERT_NE(o, nullptr);
    const QStringList readOnly = {"x1", "y1", "priorx1", "priory2", "timeliney", "prior_parent",
                                  "create_date", "modified_date", "view_date", "self_access",
                                  "target", "hf"};
    QStringList keys;
    const NameValueRecord written = NameValueRecord::fromCommaText(o->SaveToStrings());
    for (int i = 0; i < written.count(); ++i)
        keys << written.nameAt(i);
    keys << readOnly;
    for (const QString &key : keys) {
        NameValueRecord r = NameValueRecord::fromCommaText(o->SaveToStrings());
        const QString before = r.toCommaText();
        const QString oldName = o->name;
        // x1 and y1 are copied from x and y so that in each pass only the key under test is
        // unreadable; when that key is x1 or y1, the next line overwrites it.
        r.set("x1", r.value("x"));
        r.set("y1", r.value("y"));
        r.set("name", "changed by " + key);
        r.set(key, "bad");
        ServerRecords::Result res;
        ASSERT_NO_THROW(res = ServerRecords::ApplyRecord(*scene, message(r, 1))) << key.toStdString();
        // Whatever the result, the object at that number must still be the same object and must
        // not have been replaced or removed.
        ASSERT_EQ(scene->Object(o->objNum()), o);
        if (!res.ok) {
            EXPECT_EQ(o->name, oldName) << key.toStdString();
            EXPECT_EQ(o->SaveToStrings(), before) << key.toStdString();
        }
    }
}

// One instance for each object class the factory can build here.
INSTANTIATE_TEST_SUITE_P(Classes, RecordCheckCoversTheApply,
                         ::testing::Values("TNote", "TArea", "TContact", "TFile", "TDirectory",
                                           "TShortCut", "TIndividuality", "TEventTask",
                                           "TEventHoliday", "TEventFlag", "TEventPrompt"));

} // namespace
