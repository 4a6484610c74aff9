/*
 * Tests the scene's undo list and the pieces around it. PushUndo stores a name=value record with
 * its command, and PerformUndo takes the newest record and applies it to the object its oid names.
 * The tests also cover batch updates, the clipboard, new projects and objects deleted for good.
 * Each test starts from SceneFixture's scene, whose fakes count what the view, timeline, tree,
 * server and project were asked to do.
 */
#include "scene_fixture.h"
#include <algorithm>

using namespace scene_test;

class UndoTest : public SceneFixture {};

TEST_F(UndoTest, ListKeepsTheNewestSixteen)
{
    // Seventeen pushes against a cap of sixteen: the oldest (oid=1) is dropped, so the list runs
    // from oid=2 to oid=17, and each entry gets cmd=1 appended after its own fields.
    for (int i = 1; i <= 17; ++i)
        scene->PushUndo(1, QStringLiteral("oid=%1,name=n").arg(i));
    ASSERT_EQ(scene->UndoList.size(), 16);
    EXPECT_EQ(scene->UndoList.first(), QStringLiteral("oid=2,name=n,cmd=1"));
    EXPECT_EQ(scene->UndoList.last(), QStringLiteral("oid=17,name=n,cmd=1"));
}

TEST_F(UndoTest, PushReplacesAnExistingCommand)
{
    // A cmd field already in the text takes the new value where it stands (cmd=3 first), instead
    // of a second cmd being appended.
    scene->PushUndo(3, QStringLiteral("cmd=9,oid=4"));
    EXPECT_EQ(scene->UndoList.last(), QStringLiteral("cmd=3,oid=4"));
}

TEST_F(UndoTest, UndoOnAnEmptyListDoesNothing)
{
    // renderingAllowed staying 0 shows that an empty list leaves the view alone.
    scene->PerformUndo();
    EXPECT_TRUE(scene->UndoList.isEmpty());
    EXPECT_EQ(fakes.view.renderingAllowed, 0);
}

TEST_F(UndoTest, UndoOfAMovePutsTheObjectBack)
{
    TArea *f = folder(root(), 6, 1);
    TNote *n = note(root(), 2, 3);
    n->SetTimelineY(4);
    // The creation date is kept so the test can check that undo restores placement and timeline
    // position without touching it.
    const double created = n->createDate;
    // The move pushes exactly one record, holding the state before it: parent root, cell 2,3,
    // timelineY 4.
    ASSERT_TRUE(n->Move(TPlaceMode::ExactCell, f, 1, 2));
    EXPECT_EQ(n->parent(), f);
    EXPECT_EQ(scene->UndoList.size(), 1);
    // Changing timelineY after the move shows that undo writes back the recorded 4 rather than
    // leaving the current value.
    n->SetTimelineY(9);
    scene->PerformUndo();
    EXPECT_EQ(n->parent(), root());
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(2, 3));
    EXPECT_EQ(n->timelineY, 4);
    EXPECT_EQ(n->createDate, created);
    EXPECT_EQ(at(root(), 2, 3), n);
    EXPECT_EQ(at(f, 1, 2), nullptr);
    EXPECT_TRUE(scene->UndoList.isEmpty()); // applying pushes nothing
    // The view is allowed to render again once the undo is done.
    EXPECT_EQ(fakes.view.renderingAllowed, 1);
}

TEST_F(UndoTest, UndoRestoresThePriorCellOfTheRecord)
{
    TNote *n = note(root(), 2, 3);
    // Each move records the cell held before it, so the second record holds cell 5,6 with prior
    // 2,3, and undo restores both.
    ASSERT_TRUE(n->Move(TPlaceMode::ExactCell, root(), 5, 6)); // prior: 2, 3
    ASSERT_TRUE(n->Move(TPlaceMode::ExactCell, root(), 8, 8)); // prior: 5, 6
    scene->PerformUndo();
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(5, 6));
    EXPECT_EQ(QPoint(n->priorX(), n->priorY()), QPoint(2, 3));
}

TEST_F(UndoTest, UndoOfAContainerResizeRestoresTheFrame)
{
    TArea *f = folder(root(), 2, 2, 5, 4);
    // Resize takes absolute cells: f's left edge is column 2, so 2 + 7 gives a width of 7.
    ASSERT_TRUE(f->Resize(2 + 7, 2 + 2)); // absolute x of f is 100 px = 2 cells
    EXPECT_EQ(f->sizeX, 7);
    scene->PerformUndo();
    EXPECT_EQ(f->sizeX, 5);
    EXPECT_EQ(f->sizeY, 4);
    // After undo the frame spans columns 2..6 and rows 2..5: column 7 is free again and 6,5 is its
    // bottom-right cell.
    EXPECT_EQ(coverAt(root(), 7, 2), nullptr);
    EXPECT_EQ(coverAt(root(), 6, 5), f);
}

TEST_F(UndoTest, AFailedMoveLeavesTheListAsItWas)
{
    TArea *f = folder(root(), 1, 1);
    // g lies inside f, so moving f into g must fail before anything is recorded.
    TArea *g = folder(f, 0, 1, 3, 3, false);
    // A preset entry makes the comparison meaningful, since the list is not empty.
    scene->PushUndo(1, QStringLiteral("oid=99"));
    const QStringList before = scene->UndoList;
    EXPECT_FALSE(f->Move(TPlaceMode::NearestCell, g, 0, 1));
    EXPECT_EQ(scene->UndoList, before);
}

TEST_F(UndoTest, EntriesNamingNoObjectAreDroppedWithoutEffect)
{
    // No oid, an oid that is not a number, and an oid no object has: each PerformUndo removes one
    // entry and changes nothing.
    scene->PushUndo(1, QStringLiteral("name=x"));
    scene->PushUndo(1, QStringLiteral("oid=abc"));
    scene->PushUndo(1, QStringLiteral("oid=3000"));
    scene->PerformUndo();
    scene->PerformUndo();
    scene->PerformUndo();
    EXPECT_TRUE(scene->UndoList.isEmpty());
}

TEST_F(UndoTest, ABrokenRecordIsRemovedAndChangesNothingElse)
{
    TNote *n = note(root(), 2, 3);
    // A record for a live note but without the flags field: applying it fails, yet the entry is
    // still removed and the note stays under root.
    scene->PushUndo(1, QStringLiteral("oid=%1,id=0").arg(n->objNum())); // no "flags"
    scene->PerformUndo();
    EXPECT_TRUE(scene->UndoList.isEmpty());
    EXPECT_EQ(n->parent(), root());
}

TEST_F(UndoTest, EndingABatchRefreshesOnceAndClearsTheMark)
{
    {
        // While a batch is open, MarkEventsChanged only defers the timeline work. Only the end of
        // the outermost batch rebuilds and fills it once and clears the pending mark.
        BatchUpdate batch(*scene);
        scene->MarkEventsChanged(true);
        scene->MarkEventsChanged(true);
        EXPECT_EQ(fakes.timeline.rebuilds, 0);
        {
            BatchUpdate inner(*scene); // a nested batch does not end the outer one
        }
        EXPECT_TRUE(scene->Updating);
        EXPECT_EQ(fakes.timeline.rebuilds, 0);
    }
    EXPECT_FALSE(scene->Updating);
    EXPECT_EQ(fakes.timeline.rebuilds, 1);
    EXPECT_EQ(fakes.timeline.fills, 1);
    EXPECT_FALSE(scene->EventsRefreshPending);
}

TEST_F(UndoTest, ABatchEndsAlsoWhenItsScopeUnwinds)
{
    try {
        // The batch ends in its destructor, so unwinding from the throw also clears Updating.
        BatchUpdate batch(*scene);
        throw TRecordError("abort");
    } catch (const TRecordError &) {
    }
    EXPECT_FALSE(scene->Updating);
}

TEST_F(UndoTest, CopyingThreeObjectsMakesThreeEntries)
{
    std::vector<TNote *> notes = {note(root(), 1, 1), note(root(), 2, 1), note(root(), 3, 1)};
    scene->ClearClipboard();
    for (TNote *n : notes)
        scene->AddToClipboard(2, n->SaveToStrings());
    ASSERT_EQ(scene->Clipboard.size(), 3);
    for (const QString &e : scene->Clipboard)
        EXPECT_EQ(NameValueRecord::fromCommaText(e).value("cmd"), QStringLiteral("2"));
}

TEST_F(UndoTest, NewProjectEmptiesUndoAndClipboard)
{
    TNote *n = note(root(), 1, 1);
    ASSERT_TRUE(n->Move(TPlaceMode::ExactCell, root(), 4, 4));
    scene->AddToClipboard(1, n->SaveToStrings());
    // NewProject empties both lists and restarts object numbers, so the next note gets 2.
    scene->NewProject();
    EXPECT_TRUE(scene->UndoList.isEmpty());
    EXPECT_TRUE(scene->Clipboard.isEmpty());
    // A new object with the old number is not touched by anything earlier.
    TNote *m = note(root(), 7, 7);
    EXPECT_EQ(m->objNum(), 2);
    // With the list empty this undo does nothing, so m stays at 7,7.
    scene->PerformUndo();
    EXPECT_EQ(QPoint(m->x1(), m->y1()), QPoint(7, 7));
}

TEST_F(UndoTest, RecordsOfAnObjectDeletedForGoodAreDropped)
{
    TNote *a = note(root(), 1, 1);
    TNote *b = note(root(), 2, 1);
    // Three records are pushed, for a, b and a in that order.
    ASSERT_TRUE(a->Move(TPlaceMode::ExactCell, root(), 4, 4));
    ASSERT_TRUE(b->Move(TPlaceMode::ExactCell, root(), 5, 4));
    ASSERT_TRUE(a->Move(TPlaceMode::ExactCell, root(), 6, 4));
    const int num = a->objNum();
    // Deleting a for good drops both of a's records and leaves only b's.
    a->Delete(true);
    ASSERT_EQ(scene->UndoList.size(), 1);
    EXPECT_NE(NameValueRecord::fromCommaText(scene->UndoList.first()).value("oid"), QString::number(num));
    // Its number is reused, and the new object is safe from the old records.
    TNote *c = note(root(), 9, 9);
    EXPECT_EQ(c->objNum(), num);
    // The remaining record is b's and takes it back to 2,1. c, which reuses a's number, stays at
    // 9,9.
    scene->PerformUndo();
    EXPECT_EQ(QPoint(c->x1(), c->y1()), QPoint(9, 9));
    EXPECT_EQ(QPoint(b->x1(), b->y1()), QPoint(2, 1));
}

TEST_F(UndoTest, UndoInASharedProjectPostsNothing)
{
    // A nonzero ServerProjectId, with a user and an id counter on the fake server, makes this a
    // shared project.
    fakes.server.userId = 5;
    fakes.server.nextId = 1000;
    scene->ServerProjectId = 3;
    TNote *n = note(root(), 2, 3);
    ASSERT_TRUE(n->Move(TPlaceMode::ExactCell, root(), 6, 6));
    // What the move itself produced is cleared, so only the effects of the undo are counted.
    fakes.server.sent.clear();
    fakes.tree.updated.clear();
    fakes.project.modified = false;
    scene->PerformUndo();
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(2, 3));
    EXPECT_TRUE(fakes.server.sent.empty()) << "an undo changes only what it restores";
    // ApplyingRecord is set only while the record is applied.
    EXPECT_FALSE(n->ApplyingRecord);
    // The landed behaviour stays: the tree node follows and the project is modified.
    EXPECT_NE(std::find(fakes.tree.updated.begin(), fakes.tree.updated.end(), n->objNum()),
              fakes.tree.updated.end());
    EXPECT_TRUE(fakes.project.modified);
}

TEST_F(UndoTest, ARefusedPlacementLeavesTheObjectWhereItWas)
{
    TArea *f = folder(root(), 6, 1);
    TNote *n = note(f, 1, 2);
    // Cells no grid has: a negative column, a column past the last.
    for (QPoint cell : {QPoint(-5, 3), QPoint(1, -4), QPoint(40000, 2)}) {
        EXPECT_FALSE(n->PlaceAt(root(), cell.x(), cell.y()));
        EXPECT_TRUE(n->Placed());
        EXPECT_EQ(n->parent(), f);
        EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(1, 2));
        EXPECT_EQ(at(f, 1, 2), n);
    }
    // The same through an applied record (an undo entry with a cell no grid has).
    NameValueRecord r = NameValueRecord::fromCommaText(n->SaveToStrings());
    r.set("parent", QString::number(root()->objNum()));
    r.set("x", "-7");
    scene->PushUndo(1, r.toCommaText());
    scene->PerformUndo();
    EXPECT_TRUE(n->Placed());
    EXPECT_EQ(at(f, 1, 2), n);
}

TEST_F(UndoTest, ARefusedContainerPlacementLeavesTheFolderWhereItWas)
{
    TArea *outer = folder(root(), 1, 1, 8, 6);
    TArea *inner = folder(outer, 1, 1, 3, 3, false);
    // The same for a folder: the record asks for an expanded container at x -6, and the refusal
    // leaves it collapsed and in place.
    NameValueRecord r = NameValueRecord::fromCommaText(inner->SaveToStrings());
    r.set("x", "-6");
    r.set("exp_container", "True");
    scene->PushUndo(1, r.toCommaText());
    scene->PerformUndo();
    EXPECT_TRUE(inner->Placed());
    EXPECT_FALSE(inner->expanded);
    EXPECT_EQ(inner->parent(), outer);
    EXPECT_EQ(at(outer, 1, 1), inner);
}
