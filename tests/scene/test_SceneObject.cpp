/*
 * Checks scene objects and the helpers they stand on: naming limits, creation notices, escaped
 * folder paths, moving to the bin and deleting for good, posting and numbering in a shared
 * project, access rights, expanding, collapsing and resizing folders on their parent's cell grid,
 * note captions, desktop windows, absolute positions, and saving and loading XML. The
 * XmlAttributes tests work on bare pugixml elements and hold each reader that works on attribute
 * bytes (dates, integers, floating values, Booleans, scanned start tags, read scopes) to the
 * answer of the matching text reader, RecordValues or XmlAttr::parseDate: the same value, or
 * TRecordError where the text reader gives nothing. The fixture tests build objects with the
 * folder and note helpers, then inspect the fakes that record tree, server, notice and editor
 * calls. A closing pair checks the TChildrenMap counters and the start of a scroll drag.
 */
#include "scene/XmlAttributes.h"
#include "scene/CommaText.h"
#include "foundation/Utils.h"
#include "scene_fixture.h"
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace scene_test;

class SceneObjectTest : public SceneFixture {
protected:
    // Counts how often num appears in v; used on the tree fake's added and removed lists.
    int count(const std::vector<int> &v, int num) { return int(std::count(v.begin(), v.end(), num)); }
};

TEST_F(SceneObjectTest, SetNameCutsToAHundredCharactersTheConstructorDoesNot)
{
    const QString longName(150, 'x');
    TNote *n = note(root(), 1, 1, TPlaceMode::ExactCell, longName);
    // The constructor stores the whole name; only SetName enforces the 100-character limit.
    EXPECT_EQ(n->name.size(), 150);
    n->SetName(longName);
    EXPECT_EQ(n->name.size(), 100);
}

TEST_F(SceneObjectTest, SetTimelineYKeepsRowsNonNegative)
{
    TNote *n = note(root(), 1, 1);
    // A negative row is clamped to 0.
    n->SetTimelineY(-3);
    EXPECT_EQ(n->timelineY, 0);
}

TEST_F(SceneObjectTest, CreationAnnouncesTheObjectOnce)
{
    TNote *n = note(root(), 1, 1);
    EXPECT_EQ(count(fakes.tree.added, n->objNum()), 1);
    EXPECT_EQ(n->iconName, QStringLiteral("NoteDefault"));
    // The default icon name is stored with a leading "!" while iconName has none.
    EXPECT_EQ(n->DefaultIconName, QStringLiteral("!NoteDefault"));
    EXPECT_EQ(scene->LastObjNum, n->objNum());
    EXPECT_TRUE(fakes.project.modified);
    EXPECT_EQ(n->createDate, fakes.clock.now);
}

struct PathCase {
    // The outer folder's name, the inner note's name, and the path expected for the note.
    QString outer, inner, path;
};

class FolderPathTest : public SceneFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FolderPathTest, EscapesForbiddenCharactersAndDotNames)
{
    TArea *f = folder(root(), 1, 1);
    f->name = GetParam().outer;
    TNote *n = note(f, 1, 1);
    n->name = GetParam().inner;
    EXPECT_EQ(n->GetFolderPath(), GetParam().path);
}

// Each forbidden character becomes '#' plus its three-digit decimal code ('?' 063, ':' 058, '|'
// 124, '"' 034, '/' 047, '\\' 092). A name made only of dots has every dot written as #046, while
// a dot among other characters ("a.b") stays. '#' itself is left alone ("#1"), and each level
// begins with a backslash.
INSTANTIATE_TEST_SUITE_P(Names, FolderPathTest,
                         ::testing::Values(PathCase{"x?y", "a:b", "\\x#063y\\a#058b"},
                                           PathCase{"#1", "a|b\"c", "\\#1\\a#124b#034c"},
                                           PathCase{"..", ".", "\\#046#046\\#046"},
                                           PathCase{"a.b", "...", "\\a.b\\#046#046#046"},
                                           PathCase{"p/q", "r\\s", "\\p#047q\\r#092s"}));

TEST_F(SceneObjectTest, RootHasAnEmptyFolderPath) { EXPECT_EQ(root()->GetFolderPath(), QString()); }

TEST_F(SceneObjectTest, ForceFolderPathStaysBelowTheFilesFolder)
{
    // QTemporaryDir removes the directory when the test ends.
    QTemporaryDir dir;
    fakes.project.filesFolder = dir.path() + "/";
    TArea *f = folder(root(), 1, 1);
    f->name = "..";
    TNote *n = note(f, 1, 1);
    n->name = "x:y";
    // ForceFolderPath creates the directories on disk; the ".." folder becomes a directory named
    // "#046#046" inside the files folder.
    ASSERT_TRUE(n->ForceFolderPath());
    EXPECT_TRUE(QDir(dir.path() + "/#046#046/x#058y").exists());
    // Nothing may be created beside the files folder through the ".." name.
    EXPECT_FALSE(QDir(dir.path() + "/../x#058y").exists());
}

TEST_F(SceneObjectTest, DeleteIntoTheBinThenForGood)
{
    TNote *n = note(root(), 1, 1);
    const ObjectHandle h = n->Handle();
    // The first delete only moves the note to the bin: the handle still resolves, and priorParent
    // keeps the root for a later restore.
    n->Delete(false);
    ASSERT_EQ(scene->Resolve(h), n);
    EXPECT_EQ(n->parent(), scene->RecycleBin());
    EXPECT_TRUE(n->InRecycleBin());
    EXPECT_EQ(n->priorParent(), root());
    n->Delete(false); // already in the bin: for good
    EXPECT_EQ(scene->Resolve(h), nullptr);
    // At least two timeline rebuilds, consistent with one for each of the two deletions.
    EXPECT_GE(fakes.timeline.rebuilds, 2);
}

TEST_F(SceneObjectTest, TheBinAndTheRootAreNeverDeleted)
{
    TContainerObject *bin = scene->RecycleBin();
    // None of the three delete calls may change the object count, and the bin stays on the root.
    const int n = scene->ObjectCount();
    bin->Delete(false);
    bin->Delete(true);
    root()->Delete(true);
    EXPECT_EQ(scene->ObjectCount(), n);
    EXPECT_EQ(bin->parent(), root());
}

TEST_F(SceneObjectTest, DraggingTheBinToAnotherFolderIsRefused)
{
    TContainerObject *bin = scene->RecycleBin();
    TArea *f = folder(root(), 10, 8);
    const QPoint cell(bin->x1(), bin->y1());
    // Move returns true even though the drag is refused; the refusal shows in the unchanged parent
    // and cell, the notice and the empty undo list.
    EXPECT_TRUE(bin->Move(TPlaceMode::NearestCell, f, 1, 1));
    EXPECT_EQ(bin->parent(), root());
    EXPECT_EQ(QPoint(bin->x1(), bin->y1()), cell);
    EXPECT_TRUE(bin->expanded);
    EXPECT_EQ(fakes.notices.last(), QStringLiteral("Cannot drag system folder."));
    EXPECT_TRUE(scene->UndoList.isEmpty());
}

TEST_F(SceneObjectTest, PermanentDeleteVisitsEachChildOnce)
{
    TArea *f = folder(root(), 1, 1, 8, 6);
    TArea *inner = folder(f, 1, 1, 3, 3, true); // occupies one cell, covers nine
    TNote *a = note(inner, 0, 1);
    TNote *b = note(f, 6, 4);
    // Numbers are taken before the delete, since the objects are freed by it.
    const std::vector<int> nums = {f->objNum(), inner->objNum(), a->objNum(), b->objNum()};
    const int before = scene->ObjectCount();
    f->Delete(true);
    // Four objects go, each removed from the tree once, even though inner covers nine cells and a
    // walk over covers would meet it repeatedly.
    EXPECT_EQ(scene->ObjectCount(), before - 4);
    for (int num : nums) {
        EXPECT_EQ(count(fakes.tree.removed, num), 1) << num;
        EXPECT_EQ(scene->Object(num), nullptr);
    }
    // at looks at the cell an object occupies, coverAt at cells a frame covers; after the delete
    // both are empty.
    EXPECT_EQ(at(root(), 1, 1), nullptr);
    EXPECT_EQ(coverAt(root(), 2, 2), nullptr);
}

TEST_F(SceneObjectTest, DeletingTheDisplayedContainerGoesBackToTheRoot)
{
    TArea *f = folder(root(), 1, 1, 3, 3, false);
    TArea *g = folder(f, 1, 1, 3, 3, false);
    // Entering f and then g builds a history of two. Deleting f, an ancestor of the displayed g,
    // returns the view to the root and clears the history.
    scene->EnterContainer(f);
    scene->EnterContainer(g);
    f->Delete(true);
    EXPECT_EQ(scene->TopContainer(), root());
    EXPECT_EQ(scene->HistoryCount, 0);
}

TEST_F(SceneObjectTest, ASubtreeGoingIntoTheBinLeavesTheListModes)
{
    // A list mode is set on the tree fake so that list removals and additions take place.
    fakes.tree.listMode = 3;
    TArea *f = folder(root(), 1, 1, 8, 6);
    TArea *g = folder(f, 1, 1, 3, 3, false);
    TNote *n = note(g, 0, 1);
    // Earlier removals are cleared so that only the move into the bin is counted.
    fakes.tree.removed.clear();
    // Binning the folder takes f, g and n out of the tree list once each; RestoreFromBin puts each
    // back once and returns f to the root.
    f->Delete(false);
    for (TSceneObject *o : std::vector<TSceneObject *>{f, g, n}) {
        EXPECT_EQ(count(fakes.tree.removed, o->objNum()), 1) << o->objNum();
        EXPECT_TRUE(o->InRecycleBin());
    }
    fakes.tree.added.clear();
    f->RestoreFromBin();
    EXPECT_EQ(f->parent(), root());
    for (TSceneObject *o : std::vector<TSceneObject *>{f, g, n}) {
        EXPECT_EQ(count(fakes.tree.added, o->objNum()), 1) << o->objNum();
        EXPECT_FALSE(o->InRecycleBin());
    }
}

TEST_F(SceneObjectTest, ASystemFolderInTheBinLosesItsSlot)
{
    scene->CreateDefaultFolders();
    TContainerObject *notes = scene->SystemFolder(TScene::SystemSlot::Notes);
    ASSERT_NE(notes, nullptr);
    notes->Delete(false);
    // A system folder lying in the bin no longer fills its slot.
    EXPECT_EQ(scene->SystemFolder(TScene::SystemSlot::Notes), nullptr);
    TContainerObject *fresh = scene->NotesFolder(); // a new one, the binned one is skipped
    EXPECT_NE(fresh, notes);
    EXPECT_FALSE(fresh->InRecycleBin());
}

TEST_F(SceneObjectTest, ChangesOfASharedProjectArePosted)
{
    // With a server project id set, a new object takes the next server id and the user as owner,
    // and one Insert record carrying that id is posted.
    fakes.server.userId = 5;
    fakes.server.nextId = 1000;
    scene->ServerProjectId = 3;
    TNote *n = note(root(), 1, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->ServerId, 1000);
    EXPECT_EQ(n->owner, 5);
    ASSERT_EQ(fakes.server.sent.size(), 1u);
    EXPECT_EQ(fakes.server.sent[0].first, TServerOp::Insert);
    EXPECT_EQ(NameValueRecord::fromCommaText(fakes.server.sent[0].second).value("id"), "1000");
    {
        // Changes made while the guard is on the note are not posted, so applying a received
        // record does not echo it back.
        ApplyingRecordGuard applying(*n);
        n->SetTimelineY(2);
    }
    EXPECT_EQ(fakes.server.sent.size(), 1u);
    // The same kind of change outside the guard posts an Update.
    n->SetTimelineY(3);
    EXPECT_EQ(fakes.server.sent.back().first, TServerOp::Update);
    // A local project posts nothing, logged in or not.
    scene->ServerProjectId = 0;
    n->SetTimelineY(4);
    EXPECT_EQ(fakes.server.sent.size(), 2u);
}

// A creation in a shared project once waited for its id in a loop of its own
// and was refused while another object waited or when no id came. Now every
// object is made at once and asks for its id; the id posts it when it comes,
// and an object that cannot ask keeps its local number.
TEST_F(SceneObjectTest, ServerProjectCreationNeverWaitsForItsId)
{
    scene->ServerProjectId = 3;
    fakes.server.userId = 5;
    fakes.server.pending = true; // another creation waits for its id
    fakes.server.nextId = 0;     // and none can be asked for now
    const int before = scene->ObjectCount();
    TNote *n = note(root(), 1, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->ServerId, 0);
    EXPECT_GE(fakes.server.idRequests, 1); // the real link asks once per waiting object
    EXPECT_EQ(scene->ObjectCount(), before + 1);
    // The note is placed and counted like a local creation; only its server id is missing.
    EXPECT_EQ(at(root(), 1, 1), n);
    EXPECT_TRUE(fakes.server.sent.empty()) << "nothing goes out without an id";
    EXPECT_TRUE(fakes.notices.shown.empty());
}

// Every client numbers its own new objects, and in a shared project the
// numbers name the objects at the other clients too. Two users creating at
// the same moment once both took the lowest free number, and the server kept
// only the first: each user now numbers from a stretch of the table of their
// own, one after another; a local project still takes the lowest free number.
TEST_F(SceneObjectTest, EachUserNumbersTheirNewObjectsOfASharedProjectInAStretchOfTheirOwn)
{
    // The lowest free local number is taken before the project is shared.
    const int lowest = note(root(), 1, 1)->objNum();
    scene->ServerProjectId = 3;
    const struct {
        int64_t user;
        int number;
    } cases[] = {{1, 2048}, {2, 4094}, {1, 2049}, {33, 2050}, {31, 63428}, {0, lowest + 1}};
    int x = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        fakes.server.userId = c.user;
        TNote *n = note(root(), x++, 1);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->objNum(), c.number);
    }
    scene->ServerProjectId = 0;
    // Back in a local project, numbering resumes at the lowest free number, lowest + 2.
    EXPECT_EQ(note(root(), x, 1)->objNum(), lowest + 2);
}

TEST_F(SceneObjectTest, RightsOfALocalProject)
{
    TNote *n = note(root(), 1, 1);
    n->owner = 99;
    // In a local project the owner set here does not limit access: Full is granted and None
    // refused.
    EXPECT_TRUE(n->IsAccessLevel(TAccessLevel::Full, false, true));
    EXPECT_FALSE(n->IsAccessLevel(TAccessLevel::None, false, true));
    EXPECT_TRUE(n->IsAccessLevel(7, true, true)); // unknown level: the fallback
}

TEST_F(SceneObjectTest, AReadOnlyUserCannotExpandAnotherUsersFolderExceptWhileLoading)
{
    fakes.server.userId = 5;
    TArea *f = folder(root(), 1, 1, 4, 5, false);
    // The folder is made before the project is shared, then handed to user 8 with ReadOnly access
    // for user 5.
    scene->ServerProjectId = 3;
    f->owner = 8;
    f->self_access = TAccessLevel::ReadOnly;
    EXPECT_FALSE(f->Expand());
    EXPECT_FALSE(f->expanded);
    // Moving is refused as well, with the rights notice.
    EXPECT_FALSE(f->Move(TPlaceMode::ExactCell, root(), 9, 9));
    EXPECT_EQ(fakes.notices.last(), QStringLiteral("Insufficient rights!"));
    // While PostingOff is on, as during loading, the rights check is lifted and the folder
    // expands.
    SceneFlagGuard loading(scene->PostingOff, true);
    EXPECT_TRUE(f->Expand());
    EXPECT_TRUE(f->expanded);
}

TEST_F(SceneObjectTest, ExpandIsStoppedOnlyByAnotherFrame)
{
    // other covers columns 5 to 7 and rows 1 to 3. f, at (1, 2) and 6 wide, would cover columns 1
    // to 6 and overlap that frame, so Expand fails, other is flashed for 60 frames, and no undo
    // step is recorded.
    TArea *other = folder(root(), 5, 1, 3, 3, true);
    TArea *f = folder(root(), 1, 2, 6, 4, false); // 6 wide: would reach column 6
    TNote *plain = note(root(), 2, 3);
    fakes.tree.updated.clear();
    EXPECT_FALSE(f->Expand());
    EXPECT_FALSE(f->expanded);
    EXPECT_EQ(at(root(), 1, 2), f);
    EXPECT_EQ(other->DropHighlightFrames, 60);
    EXPECT_TRUE(scene->UndoList.isEmpty());
    f->sizeX = 4; // changed while collapsed: the footprint is one cell
    // Now 4 wide, f covers columns 1 to 4 and stays clear of other's frame; the plain note at (2,
    // 3) is only covered.
    EXPECT_TRUE(f->Expand());
    EXPECT_EQ(coverAt(root(), 2, 3), f); // the plain object is covered, not in the way
    EXPECT_EQ(at(root(), 2, 3), plain);
    EXPECT_EQ(scene->UndoList.size(), 1);
}

TEST_F(SceneObjectTest, CollapseGivesBackTheFrame)
{
    TArea *f = folder(root(), 1, 1, 4, 4, true);
    // Collapse resets the blink count and frees the covered cells, while the folder keeps its own
    // cell.
    f->Blink(30);
    EXPECT_TRUE(f->Collapse());
    EXPECT_FALSE(f->expanded);
    EXPECT_EQ(f->BlinkFrames, 0);
    EXPECT_EQ(coverAt(root(), 2, 2), nullptr);
    EXPECT_EQ(at(root(), 1, 1), f);
}

TEST_F(SceneObjectTest, ResizeKeepsAtLeastTwoCellsAndResetsScroll)
{
    TArea *f = folder(root(), 2, 2, 5, 4, true);
    // Eight notes fill columns 0 to 7 of the folder, more than either width below shows.
    for (int c = 0; c < 8; ++c)
        note(f, c, 1);
    f->scrollX = 100;
    // One cell right of the left edge (column 2): width 2.
    EXPECT_TRUE(f->Resize(3, 5));
    EXPECT_EQ(f->sizeX, 2);
    EXPECT_EQ(f->scrollX, 100); // still scrolls: 8 columns in 2
    // The width is the given column less the left edge: 11 - 2 = 9. The first call's 3 - 2 = 1 was
    // raised to the minimum of two.
    EXPECT_TRUE(f->Resize(2 + 9, 2 + 4));
    EXPECT_EQ(f->sizeX, 9);
    EXPECT_EQ(f->scrollX, 0); // all used columns fit
}

TEST_F(SceneObjectTest, ANewFolderTakesItsParentsColour)
{
    TArea *green = folder(root(), 1, 1);
    green->color = 0x5A008000;
    // A folder made inside another takes the parent's colour.
    TArea *inner = folder(green, 0, 1, 3, 3, false);
    EXPECT_EQ(inner->color, 0x5A008000u);
}

TEST_F(SceneObjectTest, AppliedRecordKeepsTheSelectionAndTakesTheOtherFlags)
{
    TArea *f = folder(root(), 1, 1);
    f->SetSelected(true);
    NameValueRecord r = NameValueRecord::fromCommaText(f->SaveToStrings());
    // The new flags carry the Notes kind shifted left by three plus bit 0x4000 and no selection,
    // yet after loading the folder stays selected.
    r.setInt("flags", (TSystemFolderKind::Notes << 3) | 0x4000);
    f->LoadFromStrings(r);
    EXPECT_TRUE(f->Selected());
    EXPECT_EQ(f->SystemKind(), TSystemFolderKind::Notes);
    EXPECT_TRUE(f->Flags & 0x4000);
}

TEST_F(SceneObjectTest, NoteCaptionCountsExtraMemoLines)
{
    TNote *n = note(root(), 1, 1);
    for (int i = 0; i < 4; ++i)
        n->memos << "line";
    EXPECT_EQ(n->GetCaptionLine(1, 0), QString());
    while (n->memos.size() < 30)
        n->memos << "line";
    EXPECT_EQ(n->GetCaptionLine(1, 0), QStringLiteral("27"));
    while (n->memos.size() < 34)
        n->memos << "line";
    EXPECT_EQ(n->GetCaptionColor(1, 0), fakes.settings.ColorListDefaultText()); // weight 1
    n->memos = QStringList{"a"};
    const TColor half = n->GetCaptionColor(1, 0);
    // The foundation's blend: whole parts of each share (127 + 0), the alpha of the text colour.
    EXPECT_EQ(half, 0x007F7F7Fu);
    EXPECT_EQ(half, BlendColors(fakes.settings.ColorListDefaultText(), fakes.settings.ColorLists(), 0.5));
    fakes.settings.defaultText = 0xFF000035; // alpha and a red share of 26.5
    fakes.settings.lists = 0x00000066;
    EXPECT_EQ(n->GetCaptionColor(1, 0), 0xFF00004Du); // 26 + 51, alpha kept
}

TEST_F(SceneObjectTest, DesktopWindowIsMadeOnceAndReused)
{
    TNote *n = note(root(), 1, 1);
    // Colour 1 is replaced by the settings' last note colour when the window is shown.
    n->desktopWindowColor = 1;
    n->ShowOnDesktop(true);
    n->ShowOnDesktop(true);
    // The second show reuses the window made by the first.
    EXPECT_EQ(fakes.desktopNotes.created, 1);
    EXPECT_EQ(n->desktopWindowColor, fakes.settings.LastNoteColor());
    n->ShowOnDesktop(false);
    EXPECT_EQ(fakes.desktopNotes.hides, 1);
    n->desktopWindowColor = 1;
    n->ShowOnDesktop(true);
    // After a hide, showing again reuses the same window and counts a second show.
    EXPECT_EQ(fakes.desktopNotes.created, 1);
    EXPECT_EQ(fakes.desktopNotes.shows, 2);
    EXPECT_EQ(n->desktopWindowColor, fakes.settings.LastNoteColor());
    n->Delete(false); // hidden first
    EXPECT_EQ(fakes.desktopNotes.hides, 2);
    EXPECT_FALSE(n->showOnDesktop);
}

TEST_F(SceneObjectTest, ShowDetailsGoesThroughTheEditorOpener)
{
    TNote *n = note(root(), 1, 1);
    n->ShowDetails(true);
    ASSERT_EQ(fakes.editors.opened.size(), 1u);
    // ShowDetails hands the editor opener the object's number and the flag as given.
    EXPECT_EQ(fakes.editors.opened[0], std::make_pair(n->objNum(), true));
}

TEST_F(SceneObjectTest, AbsolutePositionAddsCellsLessScroll)
{
    TArea *f = folder(root(), 2, 3, 5, 4, true);
    f->scrollX = 20;
    root()->scrollX = 10;
    TNote *n = note(f, 1, 1);
    // Trace with 50-pixel cells: folder column 2 gives 100, note column 1 adds 50, the folder's
    // scroll takes 20, so 130. With true the root's scroll is also taken off: 120. The root itself
    // is at 0.
    EXPECT_EQ(n->AbsoluteX(false), 100 + 50 - 20);
    EXPECT_EQ(n->AbsoluteX(true), 100 - 10 + 50 - 20);
    EXPECT_EQ(root()->AbsoluteX(true), 0);
}

// ---- XML

TEST_F(SceneObjectTest, FolderAndNoteElementsReadBack)
{
    TArea *f = folder(root(), 2, 3, 6, 4, true);
    f->name = "Работа";
    f->color = 0xFF0000FFu;
    f->scrollY = 12.5;
    TNote *n = note(f, 1, 2);
    n->memos = QStringList{"first", "second"};
    n->EditWindowSize = QSize(400, 300);
    n->desktopWindowColor = 0xFFAAAAFF;
    TNote *m = note(f, 3, 1);
    m->name = "other";

    pugi::xml_document doc;
    pugi::xml_node top = doc.append_child("scene");
    // SaveToXML appends the folder as a "TArea" element with its children nested.
    f->SaveToXML(top);
    pugi::xml_node el = top.child("TArea");
    ASSERT_TRUE(el);
    // The colour is written as an unsigned decimal and Booleans as "True" or "False".
    EXPECT_STREQ(el.attribute("color").value(), "4278190335");
    EXPECT_STREQ(el.attribute("expanded").value(), "True");
    EXPECT_STREQ(el.first_child().name(), "TNote"); // number order: n before m

    // NewProject empties the scene. The element is then rebuilt the way a loader does it:
    // ObjectFactory makes the object from the element name, number and cell, then LoadFromXML
    // restores its fields and children.
    scene->NewProject();
    TSceneObject *g = ObjectFactory::Instance().CreateForElement(
        *scene, "TArea", root(), int(XmlAttr::readInt(el, "objNum", 0)),
        int(XmlAttr::readInt(el, "x1", -1)), int(XmlAttr::readInt(el, "y1", -1)));
    ASSERT_NE(g, nullptr);
    g->LoadFromXML(el);
    auto *k = g->AsContainer();
    EXPECT_EQ(k->name, QStringLiteral("Работа"));
    EXPECT_TRUE(k->expanded);
    EXPECT_EQ(k->sizeX, 6);
    EXPECT_EQ(k->color, 0xFF0000FFu);
    EXPECT_EQ(k->scrollY, 12.5);
    // At (2, 3) and 6x4, the folder covers columns 2 to 7 and rows 3 to 6; (7, 6) is its last
    // covered cell.
    EXPECT_EQ(coverAt(root(), 7, 6), k);
    const auto kids = scene->ChildrenOf(k);
    ASSERT_EQ(kids.size(), 2u);
    auto *rn = static_cast<TNote *>(kids[0]);
    EXPECT_EQ(rn->memos, (QStringList{"first", "second"}));
    EXPECT_EQ(rn->EditWindowSize, QSize(400, 300));
    EXPECT_EQ(QPoint(rn->x1(), rn->y1()), QPoint(1, 2));
    EXPECT_EQ(kids[1]->name, QStringLiteral("other"));
}

TEST_F(SceneObjectTest, NoteEditorSizeNeedsBothValues)
{
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("TNote");
    // The attribute names stand as the reader spells them. Y is 0, so the size is not taken and
    // the earlier size stays.
    el.append_attribute("edtiWindowSizeX") = "400";
    el.append_attribute("editWindowSizeY") = "0";
    TNote *n = note(root(), 1, 1);
    n->EditWindowSize = QSize(10, 10);
    n->LoadFromXML(el);
    EXPECT_EQ(n->EditWindowSize, QSize(10, 10));
    // An element without a name attribute loads the name "NoName".
    EXPECT_EQ(n->name, QStringLiteral("NoName"));
}

TEST_F(SceneObjectTest, UnknownChildElementsAreSkippedWithTheirSubtree)
{
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("TArea");
    el.append_attribute("name") = "box";
    for (int i = 0; i < 9; ++i) {
        // Nine children, the fifth an unknown TWidget wrapping a TNote of its own.
        pugi::xml_node c = el.append_child(i == 4 ? "TWidget" : "TNote");
        c.append_attribute("name") = QString::number(i).toUtf8().constData();
        if (i == 4)
            c.append_child("TNote");
    }
    TArea *f = folder(root(), 1, 1, 5, 4, false);
    f->LoadFromXML(el);
    const auto kids = scene->ChildrenOf(f);
    // Eight notes load, and the fifth is "5": neither the unknown element nor the note inside it
    // is read.
    ASSERT_EQ(kids.size(), 8u);
    EXPECT_EQ(kids[0]->name, "0");
    EXPECT_EQ(kids[4]->name, "5");
}

TEST_F(SceneObjectTest, ABadNumberInAnElementRaises)
{
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("TArea");
    el.append_attribute("sizeX") = "wide";
    TArea *f = folder(root(), 1, 1, 5, 4, false);
    // A non-numeric sizeX throws TRecordError instead of being read as 0.
    EXPECT_THROW(f->LoadFromXML(el), TRecordError);
}

TEST(XmlAttributes, DatesUseTheFixedFormat)
{
    // A whole day count is written without a time and a fraction with hh:mm:ss; parseDate reads
    // both back and gives nullopt for an impossible day.
    EXPECT_EQ(XmlAttr::formatDate(0), QStringLiteral("30.12.1899"));
    EXPECT_EQ(XmlAttr::formatDate(46004.5), QStringLiteral("13.12.2025 12:00:00"));
    EXPECT_EQ(XmlAttr::parseDate("13.12.2025 12:00:00"), 46004.5);
    EXPECT_EQ(XmlAttr::parseDate("30.12.1899"), 0.0);
    EXPECT_EQ(XmlAttr::parseDate("31.02.2020"), std::nullopt);
    // formatDouble gives the shortest text that reads back, not a fixed number of places.
    EXPECT_EQ(XmlAttr::formatDouble(0.1), QStringLiteral("0.1"));
}

// A project's dates are read from the attribute's bytes; the text reader is
// the rule they must give the same day count as (or refuse as it does).
TEST(XmlAttributes, DatesReadFromBytesAgreeWithTheTextReader)
{
    const char *forms[] = {"13.12.2025 12:00:00", "13.12.2025", "1.2.2025 7:05", "01.02.25", "01.02.75",
                           "31.12.9999 23:59:59", "01.01.0001", "29.02.2024 00:00:01", " 13.12.2025 ",
                           "13.12.2025  12:00", "+13.12.2025", "13.12.+2025 1:2:3", "0020.01.01",
                           "13.12.2025 24:00", "13.12.2025 12", "13.12.2025 12:00:00:00", "31.02.2020",
                           "13/12/2025", "13.12", "1234567890.1.2000", "13.12.2025 12:00 ",
                           // About the fixed form each save writes.
                           "13.12.2025 12:00:0", "13.12.2025 12:00:000", "13.12.2025x", "13.12.2025 1:00:00",
                           "31.12.2025 23:59:60", "00.12.2025", "13.13.2025", "13.12.2025 12:0:00", "1a.12.2025",
                           "13.12.2025 12:00:00 ", "13.12.20255", "13.12.202", "13.12.2025 12-00-00",
                           "29.02.2023 00:00:00", "29.02.2000 00:00:00", "01.01.0000 00:00:00", "13.12.2025 "};
    for (const char *form : forms) {
        pugi::xml_document doc;
        pugi::xml_node el = doc.append_child("TNote");
        el.append_attribute("StartDate") = form;
        // The text reader gets the form trimmed; readDate must give the same day count, or throw
        // TRecordError wherever parseDate gives nullopt.
        const std::optional<double> text = XmlAttr::parseDate(QString::fromUtf8(form).trimmed());
        if (text)
            EXPECT_EQ(XmlAttr::readDate(el, "StartDate"), *text) << form;
        else
            EXPECT_THROW(XmlAttr::readDate(el, "StartDate"), TRecordError) << form;
    }
}

// The project reader gives the readers a start tag scanned where the text
// lies: every look-up (in a scope, outside one, with an attribute twice, in
// or out of the written order) gives what it gives for the same element in
// a document.
TEST(XmlAttributes, AScannedElementReadsAsTheSameElementInADocument)
{
    // a and b each appear twice, name and Flags are empty, and memos holds an escaped ampersand.
    const std::string text = "<TNote a=\"1\" b=\"2\" a=\"3\" name=\"\" Flags=\"\" memos=\"x&amp;y\" c=\"4\" b=\"5\"/>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node dom = doc.document_element();
    std::string inPlace = text;
    XmlStartTag tag;
    size_t size = 0;
    // Scan works on a writable copy of the text and must report Read.
    ASSERT_EQ(tag.Scan(inPlace.data(), inPlace.data() + inPlace.size(), size), XmlStartTag::Result::Read);
    pugi::xml_document names;
    const pugi::xml_node standIn = names.append_child("TNote");
    const XmlAttr::ScannedElement scanned(standIn, tag);
    // Each read of a sequence, as text: the value, or "-" for none.
    const std::vector<std::vector<const char *>> sequences = {
        {"a", "a", "a", "b", "a", "c", "b", "b", "missing", "a"},
        {"c", "a", "b", "a", "b", "name", "Flags", "memos", "a"},
        {"memos", "name", "b", "c", "a", "a", "a", "a", "b"},
    };
    // Turns each look-up into its value followed by a comma, or "-," when has reports the
    // attribute absent.
    auto reads = [](const pugi::xml_node &el, const std::vector<const char *> &names) {
        std::string out;
        for (const char *text : names) {
            const XmlAttr::Name n(text);
            out += XmlAttr::has(el, n) ? XmlAttr::readText(el, n).toStdString() + "," : std::string("-,");
        }
        return out;
    };
    for (const auto &sequence : sequences) {
        EXPECT_EQ(reads(standIn, sequence), reads(dom, sequence)) << "outside a scope";
        std::string inDocument, inTag;
        {
            const XmlAttr::ReadScope scope(dom);
            inDocument = reads(dom, sequence);
            const XmlAttr::ReadScope again(dom); // scopes nest
            inDocument += reads(dom, sequence);
        }
        {
            const XmlAttr::ReadScope scope(standIn);
            inTag = reads(standIn, sequence);
            const XmlAttr::ReadScope again(standIn);
            inTag += reads(standIn, sequence);
        }
        EXPECT_EQ(inTag, inDocument);
        EXPECT_EQ(XmlAttr::readInt(standIn, "c", 0), 4);
        // An empty Flags counts as absent, so the default 7 comes back.
        EXPECT_EQ(XmlAttr::readInt(standIn, "Flags", 7), 7); // empty: absent
    }
}

TEST(XmlAttributes, IntegersReadFromBytesAgreeWithTheTextReader)
{
    // Signs, leading zeros, spaces, values beyond the 64-bit range and non-decimal forms must be
    // read or refused exactly as parseInt does.
    const char *forms[] = {"0", "-0", "42", "-42", "007", "+42", " 42", "42 ", "-", "4 2", "123456789012345678",
                           "1234567890123456789", "-9223372036854775808", "9223372036854775808", "4.2", "0x10"};
    for (const char *form : forms) {
        pugi::xml_document doc;
        pugi::xml_node el = doc.append_child("TNote");
        el.append_attribute("Flags") = form;
        const std::optional<int64_t> text = RecordValues::parseInt(QString::fromUtf8(form));
        if (text)
            EXPECT_EQ(XmlAttr::readInt(el, "Flags", 7), *text) << form;
        else
            EXPECT_THROW(XmlAttr::readInt(el, "Flags", 7), TRecordError) << form;
    }
}

// Floating values and Booleans in their written form are read from the
// bytes; what the text reader gives (bit for bit, "-0" too) is the rule, with
// either decimal separator a file may record.
TEST(XmlAttributes, FloatingValuesAndBooleansReadFromBytesAgreeWithTheTextReader)
{
    const char *numbers[] = {"0", "-0", "1.5", "-12.25", "007.50", "1e5", " 2 ", "+3", ".5", "5.", "-", ".",
                             "1.2.3", "--1", "1-2", "123456789012345678901234567890", "1,5", "0.1", "1e999"};
    // Each form is read with '.' and then ',' as the decimal separator in force; the text reader
    // sees the separator replaced by '.'.
    for (const QChar sep : {QChar('.'), QChar(',')}) {
        XmlFormats formats = XmlFormatsInForce();
        formats.decimalSeparator = sep;
        const XmlFormatScope scope(formats);
        for (const char *form : numbers) {
            pugi::xml_document doc;
            pugi::xml_node el = doc.append_child("TArea");
            el.append_attribute("scrollX") = form;
            QString t = QString::fromUtf8(form).trimmed();
            t.replace(sep, '.');
            const std::optional<double> text = RecordValues::parseDouble(t);
            if (text) {
                const double read = XmlAttr::readDouble(el, "scrollX", 7);
                // memcmp compares the bits, so -0 must stay -0 and cannot pass as 0.
                EXPECT_EQ(std::memcmp(&read, &*text, sizeof read), 0) << form << " " << read;
            } else {
                EXPECT_THROW(XmlAttr::readDouble(el, "scrollX", 7), TRecordError) << form;
            }
        }
    }
    const char *flags[] = {"True", "False", "true", "FALSE", " True", "True ", "Tru", "Truee", "Fals", "1", "0", "T"};
    for (const char *form : flags) {
        pugi::xml_document doc;
        pugi::xml_node el = doc.append_child("TArea");
        el.append_attribute("expanded") = form;
        const std::optional<bool> text = RecordValues::parseBool(QString::fromUtf8(form));
        if (text)
            EXPECT_EQ(XmlAttr::readBool(el, "expanded", !*text), *text) << form;
        else
            EXPECT_THROW(XmlAttr::readBool(el, "expanded", false), TRecordError) << form;
    }
}

// Dates of one day follow each other in a file: a day read again, another
// day, a day no calendar has and the first one again each read as the text
// reader reads them alone.
TEST(XmlAttributes, DatesOfTheSameDayInARowReadAsEachAlone)
{
    // One attribute is reset for each form, so a read that reuses what it worked out for the day
    // before would show here.
    const char *forms[] = {"13.12.2025 12:00:00", "13.12.2025", "13.12.2025 23:59:59", "14.12.2025",
                           "31.01.2025", "31.02.2025", "31.01.2025", "29.02.2024", "29.02.2023", "29.02.2024",
                           "30.12.1899", "30.12.1899 00:00:01", "13.12.2025"};
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("TNote");
    pugi::xml_attribute a = el.append_attribute("StartDate");
    for (const char *form : forms) {
        a = form;
        const std::optional<double> text = XmlAttr::parseDate(QString::fromUtf8(form));
        if (text)
            EXPECT_EQ(XmlAttr::readDate(el, "StartDate"), *text) << form;
        else
            EXPECT_THROW(XmlAttr::readDate(el, "StartDate"), TRecordError) << form;
    }
}

TEST(XmlAttributes, AnEmptyAttributeIsAbsentUnlessItHoldsText)
{
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("TNote");
    // Every attribute is present but empty.
    for (const char *name : {"Flags", "StartDate", "autoShowMemos", "name", "memos"})
        el.append_attribute(name) = "";
    EXPECT_FALSE(XmlAttr::has(el, "Flags"));
    EXPECT_EQ(XmlAttr::readInt(el, "Flags", 7), 7);
    EXPECT_EQ(XmlAttr::readDate(el, "StartDate"), 0.0);
    EXPECT_TRUE(XmlAttr::readBool(el, "autoShowMemos", true));
    // A text attribute counts as present even when empty, and readText gives the empty string
    // instead of the default.
    EXPECT_TRUE(XmlAttr::has(el, "name"));
    EXPECT_EQ(XmlAttr::readText(el, "name", QStringLiteral("default")), QString());
    const XmlAttr::ReadScope scope(el); // the quick look-ups give the same
    EXPECT_EQ(XmlAttr::readInt(el, "Flags", 7), 7);
    EXPECT_TRUE(XmlAttr::has(el, "memos"));
}

TEST_F(SceneObjectTest, AFolderPostsItsWholeSubtree)
{
    TArea *f = folder(root(), 1, 1, 8, 6);
    TArea *g = folder(f, 1, 1, 3, 3, false);
    note(g, 0, 1);
    note(f, 4, 2);
    fakes.server.nextId = 500;
    // With false, the folder posts its whole subtree, four records with the folder's first; with
    // true only the folder itself.
    EXPECT_TRUE(f->PostToServer(TServerOp::Update, false));
    ASSERT_EQ(fakes.server.sent.size(), 4u);
    EXPECT_EQ(NameValueRecord::fromCommaText(fakes.server.sent[0].second).value("type"), "1");
    fakes.server.sent.clear();
    EXPECT_TRUE(f->PostToServer(TServerOp::Update, true));
    EXPECT_EQ(fakes.server.sent.size(), 1u);
    fakes.server.nextId = 0;
    TNote *fresh = note(root(), 9, 9);
    // Without a server id to take, posting returns false.
    EXPECT_FALSE(fresh->PostToServer(TServerOp::Insert, true)); // no id: a silent abort
}

TEST_F(SceneObjectTest, ChildrenMapCountsStayInStep)
{
    // Only the notes' addresses are stored; the map does not own them.
    TChildrenMap g;
    g.grow(3, 4);
    TSceneObject *a = note(root(), 1, 1); // only their addresses are kept
    TSceneObject *b = note(root(), 2, 1);
    g.setObj(0, 1, a);
    g.setCover(0, 1, b);
    g.setCover(1, 1, b);
    g.setCover(2, 1, b);
    // Row 1 is full: a at column 0 and covers in columns 0 to 2. objectsInRow counts only a, and
    // blockedInColumn(0) counts its shared cell once.
    EXPECT_TRUE(g.rowFull(1));
    EXPECT_EQ(g.firstOpenRow(), 2);
    EXPECT_EQ(g.objectsInRow(1), 1);
    EXPECT_EQ(g.blockedInColumn(0), 1);
    EXPECT_EQ(g.lastUsedColumn(), 2);
    EXPECT_EQ(g.lastUsedRow(), 1);
    g.setObj(0, 1, nullptr);
    EXPECT_TRUE(g.rowFull(1)); // still covered
    g.setCover(1, 1, nullptr);
    // Freeing one covered cell reopens row 1.
    EXPECT_EQ(g.firstOpenRow(), 1);
    g.setCover(0, 1, nullptr);
    g.setCover(2, 1, nullptr);
    // With nothing left, the last used column is -1 and no object is counted.
    EXPECT_EQ(g.lastUsedColumn(), -1);
    EXPECT_EQ(g.objectCount(), 0);
}

TEST_F(SceneObjectTest, HoldingAScrollerStartsTheAutoScrollAtFive)
{
    TArea *f = folder(root(), 1, 1, 5, 4);
    f->scrollX = 30;
    f->scrollY = 60;
    scene->ScrollSpeed = 88; // where an earlier hold left it
    // StartScrollDrag resets the speed left by an earlier hold to 5 and records the folder's
    // scroll as the drag's origin.
    f->StartScrollDrag();
    EXPECT_EQ(scene->ScrollSpeed, 5.0);
    EXPECT_EQ(scene->ScrollDragOriginX, 30.0);
    EXPECT_EQ(scene->ScrollDragOriginY, 60.0);
}
