/*
 * Exercises TScene through SceneFixture, which gives each test a fresh scene and fakes (tree,
 * server, notices, project, clock, settings, timeline) that record what the scene reports to them.
 * The checks cover a new project holding only the root, the default system folders and their
 * support contact, the number table with its growth, limit and the mapping of a loader's numbers,
 * handles going stale, emptying the bin, project naming, the posted settings record, the grid
 * taken from the settings, the update notice task, reachability counts, and merging system folders
 * made twice. Hooks in ClassHooks are swapped around a single call and restored right after, so
 * later tests see the real hook.
 */
#include "scene_fixture.h"
#include "scene/Persons.h"
#include "scene/SystemFolders.h"
#include "scene/Tasks.h"
#include <algorithm>

using namespace scene_test;

// Adds nothing to SceneFixture; it only names the suite.
class SceneTest : public SceneFixture {};

TEST_F(SceneTest, NewProjectHasOnlyTheRoot)
{
    ASSERT_NE(root(), nullptr);
    // A new project's table holds one object, the root, numbered 1, and LastObjNum stays -1
    // because nothing has been created after it.
    EXPECT_EQ(scene->ObjectCount(), 1);
    EXPECT_EQ(root()->objNum(), 1);
    EXPECT_EQ(root()->SystemKind(), TSystemFolderKind::ProjectRoot);
    EXPECT_EQ(root()->Kind(), TObjectKind::ProjectRoot);
    EXPECT_FALSE(root()->expanded);
    EXPECT_EQ(scene->LastObjNum, -1);
    // Both the top and the current container start at the root, so nothing has been entered yet.
    EXPECT_EQ(scene->TopContainer(), root());
    EXPECT_EQ(scene->CurrentContainer(), root());
    EXPECT_EQ(root()->name, QStringLiteral("Проект"));
}

TEST_F(SceneTest, DefaultFoldersLieWhereTheyBelong)
{
    bool contactMade = false;
    const auto saved = ClassHooks().makeSupportContact;
    ClassHooks().makeSupportContact = [&](TScene &, TContainerObject &people) {
        contactMade = people.SystemKind() == TSystemFolderKind::Contacts;
    };
    scene->CreateDefaultFolders();
    ClassHooks().makeSupportContact = saved;
    EXPECT_TRUE(contactMade);
    struct Expect {
        TScene::SystemSlot slot;
        QPoint cell;
        int kind;
    };
    // Six folders on a fixed layout: columns 1, 7 and 13 in rows 1 and 6 of the root. The kind
    // numbers are compared exactly as SystemKind returns them.
    const Expect expected[] = {
        {TScene::SystemSlot::Contacts, {1, 1}, 20}, {TScene::SystemSlot::Notes, {7, 1}, 18},
        {TScene::SystemSlot::Tasks, {1, 6}, 19},    {TScene::SystemSlot::Reminders, {7, 6}, 9},
        {TScene::SystemSlot::Events, {13, 6}, 8},   {TScene::SystemSlot::RecycleBin, {13, 1}, 1},
    };
    for (const Expect &e : expected) {
        TContainerObject *f = scene->SystemFolder(e.slot);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->parent(), root());
        EXPECT_EQ(QPoint(f->x1(), f->y1()), e.cell);
        EXPECT_TRUE(f->expanded);
        EXPECT_EQ(f->sizeX, 5);
        EXPECT_EQ(f->sizeY, 4);
        EXPECT_EQ(f->SystemKind(), e.kind);
        // Each folder is announced to the tree exactly once, whatever else the setup adds.
        EXPECT_EQ(std::count(fakes.tree.added.begin(), fakes.tree.added.end(), f->objNum()), 1);
    }
    // Holidays is not among the folders CreateDefaultFolders makes.
    EXPECT_EQ(scene->SystemFolder(TScene::SystemSlot::Holidays), nullptr);
    EXPECT_EQ(scene->SystemFolder(TScene::SystemSlot::Contacts)->name, QStringLiteral("Люди"));
    // Making the defaults leaves the project unmodified, so a fresh project does not ask to be
    // saved.
    EXPECT_FALSE(fakes.project.modified);
}

// Pairs an extension text with the kind LinkIconKind is expected to return for it.
struct IconKind {
    const char *ext;
    int kind;
};

class LinkIconKindTest : public ::testing::TestWithParam<IconKind> {};

TEST_P(LinkIconKindTest, ExtensionGivesItsKind)
{
    EXPECT_EQ(TScene::LinkIconKind(QString::fromLatin1(GetParam().ext)), GetParam().kind);
}

// Case does not matter (".BAT", ".ZiP"). ".docx", an empty string and "zip" without its dot all
// give 24, so the match needs the leading dot and the whole extension.
INSTANTIATE_TEST_SUITE_P(Extensions, LinkIconKindTest,
                         ::testing::Values(IconKind{".BAT", 26}, IconKind{".ZiP", 16},
                                           IconKind{".tiff", 17}, IconKind{".doc", 27},
                                           IconKind{".shtml", 19}, IconKind{".669", 20},
                                           IconKind{".wri", 22}, IconKind{".vox", 25},
                                           IconKind{".lnk", 23}, IconKind{".xls", 18},
                                           IconKind{".docx", 24}, IconKind{"", 24},
                                           IconKind{"zip", 24}));

TEST_F(SceneTest, TableGrowsByFiveHundredUpToItsLimit)
{
    // The first free number after the root is 2, and the first growth of the table takes it to 501
    // entries.
    EXPECT_EQ(scene->NewObjectNumber(-1), 2);
    EXPECT_EQ(scene->TableLength(), 501);
    // A loader's number makes the table longer.
    EXPECT_EQ(scene->NewObjectNumber(65000), 65000);
    EXPECT_EQ(scene->TableLength(), 65001);
}

TEST_F(SceneTest, AFullTableRefusesTheNewObjectAndNothingRemains)
{
    {
        // The guard holds SuppressChanges only inside this block, while tens of thousands of notes
        // are made.
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        TArea *box = nullptr;
        // A new collapsed 3x3 folder is started every 5000 notes, so no one folder holds them all;
        // the loop ends once the object count reaches kMaxObjectNumber.
        for (int i = 0; scene->ObjectCount() < SceneLimits::kMaxObjectNumber; ++i) {
            if (i % 5000 == 0)
                box = folder(root(), -1, -1, 3, 3, false);
            ASSERT_NE(note(box, -1, -1), nullptr) << i;
        }
    }
    EXPECT_EQ(scene->TableLength(), SceneLimits::kMaxObjectNumber + 1);
    // -1 is the refusal: no free number is left.
    EXPECT_EQ(scene->NewObjectNumber(-1), -1);
    // The root's cell count is kept so the refused note can be shown to leave no cell behind.
    const int cells = root()->Children.objectCount();
    // Notices are cleared so that only the refusal's warning is counted.
    fakes.notices.shown.clear();
    EXPECT_EQ(note(root(), 1, 1), nullptr);
    EXPECT_EQ(scene->ObjectCount(), SceneLimits::kMaxObjectNumber);
    EXPECT_EQ(root()->Children.objectCount(), cells);
    ASSERT_EQ(fakes.notices.shown.size(), 1u);
    EXPECT_EQ(fakes.notices.shown[0].kind, TNoticeKind::Warning);
}

TEST_F(SceneTest, LoaderNumbersAreKeptOnlyWhenFreeAndInRange)
{
    // The LoadSession lives for the whole test, so Make treats a.objNum as a number read from a
    // file.
    TScene::LoadSession load(*scene);
    struct Case {
        int given;
        bool kept;
    };
    // Trace: the first 5 is free and kept; the second 5 is already taken and gets another number;
    // 1 is the root's; 0, -7 and 65501 are out of range; 65500 is free and kept.
    const Case cases[] = {{5, true}, {5, false}, {1, false}, {0, false},
                          {65501, false}, {-7, false}, {65500, true}};
    for (const Case &c : cases) {
        TCreateArgs a;
        a.objNum = c.given;
        // NotPlaced keeps the notes off the grid, so only numbering is at stake.
        a.mode = TPlaceMode::NotPlaced;
        TNote *n = scene->Make<TNote>(a);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->objNum() == c.given, c.kept) << c.given;
        EXPECT_GE(n->objNum(), 2);
        EXPECT_LE(n->objNum(), SceneLimits::kMaxObjectNumber);
    }
    // Numbers that clashed with older objects are mapped; a duplicate inside
    // the file keeps meaning its first holder.
    EXPECT_EQ(scene->LoadedNumber(5), 5);
    // LoadedNumber maps a file's number to the one the object got: 1 and 65501 were renumbered, 5
    // keeps its first holder, and numbers never given (0, 42) map to themselves.
    EXPECT_NE(scene->LoadedNumber(1), 1);
    EXPECT_NE(scene->LoadedNumber(65501), 65501);
    EXPECT_EQ(scene->LoadedNumber(0), 0);
    EXPECT_EQ(scene->LoadedNumber(42), 42);
}

TEST_F(SceneTest, HandlesOfDeletedOrEarlierObjectsResolveToNothing)
{
    TNote *n = note(root(), 1, 1);
    // The handle carries more than the number, since a later note reusing h.num does not resolve
    // it.
    const ObjectHandle h = n->Handle();
    EXPECT_EQ(scene->Resolve(h), n);
    n->Delete(true);
    EXPECT_EQ(scene->Resolve(h), nullptr);
    TNote *m = note(root(), 1, 1);
    EXPECT_EQ(m->objNum(), h.num);
    EXPECT_EQ(scene->Resolve(h), nullptr);
    const ObjectHandle hm = m->Handle();
    // NewProject makes every earlier handle resolve to nothing, even for a live object.
    scene->NewProject();
    EXPECT_EQ(scene->Resolve(hm), nullptr);
}

TEST_F(SceneTest, EmptyRecycleBinDeletesEverythingInIt)
{
    TContainerObject *bin = scene->RecycleBin();
    // An expanded 3x3 folder holding one note, plus a loose note binned on its own.
    TArea *f = folder(root(), 1, 8, 3, 3, true);
    note(f, 0, 1);
    note(root(), 5, 8)->Delete(false);
    f->Delete(false);
    // ChildCount counts only direct children: the folder and the loose note, not the note inside
    // the folder.
    EXPECT_EQ(bin->ChildCount, 2);
    const int before = scene->ObjectCount();
    scene->EmptyRecycleBin();
    // Emptying frees three objects: the folder, its note and the loose note.
    EXPECT_EQ(scene->ObjectCount(), before - 3);
    EXPECT_EQ(bin->ChildCount, 0);
    EXPECT_EQ(bin->iconName, QStringLiteral("SysRecycleEmpty"));
}

TEST_F(SceneTest, ProjectNameComesFromTheFileName)
{
    // The name is the file name without its directory and its last extension, with backslash or
    // slash separators; the inner dot of "Plans.2026" stays. An empty path gives back the default
    // name.
    scene->SetProjectName("C:\\Docs\\Plans.2026.qvx");
    EXPECT_EQ(root()->name, QStringLiteral("Plans.2026"));
    scene->SetProjectName("/home/u/work.qvx");
    EXPECT_EQ(root()->name, QStringLiteral("work"));
    scene->SetProjectName("");
    EXPECT_EQ(root()->name, QStringLiteral("Проект"));
}

TEST_F(SceneTest, SceneSettingsRecordGoesToTheServer)
{
    fakes.server.projectId = 12;
    // Under these fakes PostSettings returns false, yet the record is still sent once; only what
    // was sent is checked.
    EXPECT_FALSE(scene->PostSettings());
    ASSERT_EQ(fakes.server.settingsSent.size(), 1u);
    const NameValueRecord r = NameValueRecord::fromCommaText(fakes.server.settingsSent[0]);
    // The comma-text record starts with "sid", carrying the server project id, followed by grid,
    // scale and window values.
    EXPECT_EQ(r.nameAt(0), "sid");
    EXPECT_EQ(r.value("sid"), "12");
    EXPECT_EQ(r.value("gridx"), "50");
    EXPECT_EQ(r.value("scale"), "1");
    EXPECT_EQ(r.value("MAX_WSY"), "100");
}

TEST_F(SceneTest, NewProjectTakesTheGridFromTheSettings)
{
    fakes.settings.gridX = 40;
    fakes.settings.gridY = 31;
    fakes.settings.maxX = 70;
    scene->NewProject();
    EXPECT_EQ(scene->GridX, 40);
    // HalfGridY is gridY halved with integer division: 31 / 2 = 15.
    EXPECT_EQ(scene->HalfGridY, 15);
    EXPECT_EQ(scene->MaxWindowSizeX, 70);
    // The root is 800 / GridX + 1 cells wide: 800 / 40 + 1 = 21.
    EXPECT_EQ(root()->sizeX, 800 / 40 + 1);
    // By this point the tree has been cleared twice and the timeline reset twice.
    EXPECT_EQ(fakes.tree.clears, 2);
    EXPECT_EQ(fakes.timeline.resets, 2);
}

TEST_F(SceneTest, ThePeopleFolderGetsTheSupportContact)
{
    scene->CreateDefaultFolders();
    TContainerObject *people = scene->SystemFolder(TScene::SystemSlot::Contacts);
    ASSERT_NE(people, nullptr);
    // The support contact sits at cell (0, 1) of the Contacts folder.
    auto *c = dynamic_cast<TContact *>(at(people, 0, 1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, QStringLiteral("Quorvane support"));
    EXPECT_FALSE(c->expanded);
    EXPECT_EQ(c->sizeX, 5);
    EXPECT_EQ(c->PColor, 0xFF0000FFu);
    EXPECT_FALSE(c->Emails().isEmpty());
    EXPECT_FALSE(c->WebSites().isEmpty());
    // Like the folders, the contact is announced once and leaves the project unmodified.
    EXPECT_EQ(std::count(fakes.tree.added.begin(), fakes.tree.added.end(), c->objNum()), 1);
    EXPECT_FALSE(fakes.project.modified);
}

TEST_F(SceneTest, UpdateNoticeReusesItsTaskUntilItIsBinned)
{
    scene->CreateDefaultFolders();
    // The text is split at each "<br>" into memo lines.
    scene->AddUpdateNotice("2.0", "first<br>second");
    // Scans every number from 1 to MaxObjNum and collects the event tasks found there.
    auto find = [&] {
        std::vector<TEventTask *> out;
        for (int n = 1; n <= scene->MaxObjNum(); ++n)
            if (auto *t = dynamic_cast<TEventTask *>(scene->Object(n)))
                out.push_back(t);
        return out;
    };
    auto tasks = find();
    ASSERT_EQ(tasks.size(), 1u);
    TEventTask *t = tasks[0];
    EXPECT_EQ(t->name, QStringLiteral("New Version of Quorvane available 2.0"));
    EXPECT_EQ(t->parent(), scene->SystemFolder(TScene::SystemSlot::Tasks));
    EXPECT_EQ(t->memos, (QStringList{"first", "second"}));
    EXPECT_TRUE(t->EventImportant);
    EXPECT_TRUE(t->autoShowMemos);
    EXPECT_TRUE(t->RemindedOnStart);
    EXPECT_EQ(t->StartDate, fakes.clock.now);
    // While the first task is alive, a notice for the same version reuses it; once it lies in the
    // bin, a new task is made.
    scene->AddUpdateNotice("2.0", "again");
    EXPECT_EQ(find().size(), 1u);
    t->Delete(false);
    scene->AddUpdateNotice("2.0", "after the bin");
    EXPECT_EQ(find().size(), 2u);
}

// The two counts of what hangs below the root: through the children index
// (what a save writes) and through the parents (after a load).
TEST_F(SceneTest, ReachableObjectsCountAlikeThroughTheIndexAndTheParents)
{
    // outer (6x6) holds inner, which holds a note; lost holds two notes of its own.
    TArea *outer = folder(root(), 1, 1, 6, 6);
    TArea *inner = folder(outer, 1, 1, 3, 3);
    note(inner, 1, 1);
    TArea *lost = folder(root(), 8, 1, 3, 3);
    note(lost, 1, 1);
    note(lost, 2, 1);
    const int all = scene->ObjectCount();
    EXPECT_EQ(scene->CountReachable(root()), all);
    EXPECT_EQ(scene->CountReachableByParents(root()), all);
    // outer reaches three objects: itself, inner and inner's note.
    EXPECT_EQ(scene->CountReachableByParents(outer), 3);
    // A folder freed before its notes: they stay in the table below nothing.
    scene->RemoveFromGrid(lost);
    // lost is freed without its children, so both counts drop by three: lost itself and its two
    // notes, which stay in the table but are no longer reached.
    scene->DestroyObject(lost);
    EXPECT_EQ(scene->CountReachable(root()), all - 3);
    EXPECT_EQ(scene->CountReachableByParents(root()), all - 3);
}

// Two users made the default folders of a new shared project at once: the
// folders the server numbered later merge into the first ones.
struct MergeCase {
    // Printed with a failed check to say which case went wrong.
    const char *what;
    bool keeperHasSupport;
    bool supportEdited;
    int supportsAfter; // support contacts in the kept Contacts folder
};

class FoldersMadeTwice : public SceneFixture, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(FoldersMadeTwice, MergeIntoTheFirstAndLoseNothing)
{
    const MergeCase &c = GetParam();
    // These stand for the first-made folders: server ids 10 and 11 are lower than the ids from 100
    // up given below to everything made later.
    TArea *keeper = folder(root(), 30, 30);
    TArea *keptBin = folder(root(), 40, 30);
    keeper->ServerId = 10;
    keptBin->ServerId = 11;
    keeper->SetSystemKind(TSystemFolderKind::Contacts);
    keptBin->SetSystemKind(TSystemFolderKind::RecycleBin);
    // The real hook puts a support contact in the keeper when the case asks for one.
    if (c.keeperHasSupport)
        ClassHooks().makeSupportContact(*scene, *keeper);
    scene->CreateDefaultFolders(); // the later set, holding a support contact
    // Every object still without a server id, including the later default folders and their
    // contents, is numbered from 100 upward.
    int id = 100;
    for (int n = 1; n <= scene->MaxObjNum(); ++n)
        if (TSceneObject *o = scene->Object(n); o && o->ServerId == 0)
            o->ServerId = id++;
    TContainerObject *people = scene->SystemFolder(TScene::SystemSlot::Contacts);
    // SystemFolder points at the later Contacts folder, not the keeper, until the merge.
    ASSERT_NE(people, keeper);
    TNote *own = note(people, 1, 6, TPlaceMode::NearestCell, "bob's contact note");
    ASSERT_NE(own, nullptr);
    own->ServerId = id++;
    // An edited support contact counts as the user's own and must survive the merge.
    if (c.supportEdited)
        for (auto *p : all<TContact>())
            if (p->parent() == people)
                p->memos << QStringLiteral("call on Mondays");
    TNote *binned = note(scene->SystemFolder(TScene::SystemSlot::RecycleBin), 0, 0, TPlaceMode::NearestCell,
                         "binned by bob");
    ASSERT_NE(binned, nullptr);
    binned->ServerId = id++;
    // The undo list is set so the check at the end can show the merge adds no step.
    scene->UndoList = QStringList{QStringLiteral("a step of the user's")};

    // Two surplus folders are expected, one for each kind the keepers already hold.
    const std::vector<TSurplusFolder> surplus = SurplusSystemFolders(*scene);
    ASSERT_EQ(surplus.size(), 2u) << c.what;
    for (const TSurplusFolder &f : surplus)
        MergeSurplusFolder(*scene, f);

    EXPECT_TRUE(SurplusSystemFolders(*scene).empty());
    EXPECT_EQ(scene->ContactsFolder(), keeper);
    EXPECT_EQ(scene->RecycleBin(), keptBin);
    EXPECT_EQ(own->parent(), keeper) << "what the user put in the later folder moves over";
    EXPECT_EQ(binned->parent(), keptBin);
    int supports = 0;
    for (auto *p : all<TContact>())
        if (p->name == QStringLiteral("Quorvane support")) {
            EXPECT_EQ(p->parent(), keeper);
            ++supports;
        }
    // Trace: a keeper that already holds a support contact drops the later copy (1); a keeper
    // without one receives the moved contact (1); an edited copy moves over next to the keeper's
    // (2).
    EXPECT_EQ(supports, c.supportsAfter) << c.what;
    EXPECT_EQ(scene->UndoList, QStringList{QStringLiteral("a step of the user's")});
    int contactsFolders = 0;
    for (auto *a : all<TArea>())
        contactsFolders += a->SystemKind() == TSystemFolderKind::Contacts;
    // Only one Contacts area may remain after the merge.
    EXPECT_EQ(contactsFolders, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldersMadeTwice,
    ::testing::Values(MergeCase{"the copy of the support contact goes", true, false, 1},
                      MergeCase{"the only support contact moves over", false, false, 1},
                      MergeCase{"an edited support contact is the user's and moves over", true, true, 2}));
