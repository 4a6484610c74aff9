/*
 * Checks how the scene puts objects into the cell grids of containers. Objects go to an exact
 * cell, to the nearest free cell or, given -1, -1, to any free cell. Row 0 is never handed out,
 * expanded folders cover their whole frame, and collapsed ones take a single cell. The tests also
 * cover the used extent, child counts, the recycle bin, refused moves into a descendant,
 * free-rectangle checks and a total budget on grid cells that bounds far positions and huge
 * frames, including ones read from XML.
 */
#include "scene_fixture.h"

using namespace scene_test;

class PlacementTest : public SceneFixture {};

TEST_F(PlacementTest, AnyFreeCellOfAnEmptyFolderIsColumnZeroRowOne)
{
    TArea *f = folder(root(), 1, 1);
    // -1, -1 asks for any free cell. In an empty folder that is column 0, row 1.
    TNote *n = note(f, -1, -1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->parent(), f);
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(0, 1));
}

TEST_F(PlacementTest, AnEmptyFirstColumnStaysEmpty)
{
    TArea *f = folder(root(), 1, 1);
    note(f, 2, 1);
    // With a note at (2, 1), a nearest-cell request without a position lands at (1, 1) beside it,
    // not in column 0.
    TNote *n = note(f, -1, -1, TPlaceMode::NearestCell);
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(1, 1));
}

TEST_F(PlacementTest, RowZeroRequestLandsInRowOne)
{
    TArea *f = folder(root(), 1, 1, 8, 6);
    // A request for row 0 is moved down to row 1.
    TNote *a = note(f, 3, 0, TPlaceMode::NearestCell);
    EXPECT_EQ(QPoint(a->x1(), a->y1()), QPoint(3, 1));
    // Taken now: the nearest free cell to (3, 1); left costs double, so the right one wins.
    TNote *b = note(f, 3, 0, TPlaceMode::NearestCell);
    EXPECT_EQ(QPoint(b->x1(), b->y1()), QPoint(4, 1));
}

TEST_F(PlacementTest, LeftAndAboveCostDouble)
{
    TArea *f = folder(root(), 1, 1, 8, 6);
    note(f, 3, 3);
    // (3, 3) is taken. The left and upper neighbours cost double, so the note goes to the right,
    // to (4, 3).
    TNote *n = note(f, 3, 3, TPlaceMode::NearestCell);
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(4, 3));
}

// One drop onto the expanded folder at (2, 2) and the cell inside it where the note should land.
struct FrameDrop {
    double x, y;   // request in the root's cells (mode 0)
    double scrollY; // the folder's own scroll
    QPoint inside;  // expected cell inside the folder
};

class FrameDropTest : public SceneFixture, public ::testing::WithParamInterface<FrameDrop> {};

// The inner column is the request's x minus the folder's x: 4 - 2 = 2. The inner row is the
// truncated difference of y: 3.3 - 2 = 1.3 gives row 1 and 4.9 - 2 = 2.9 gives row 2, shifted by
// the folder's scroll.
TEST_P(FrameDropTest, DropOnAnExpandedFrameLandsInsideUnderThePoint)
{
    const FrameDrop d = GetParam();
    TArea *f = folder(root(), 2, 2);
    f->scrollY = d.scrollY;
    TNote *n = note(root(), d.x, d.y, TPlaceMode::NearestCell);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->parent(), f);
    EXPECT_EQ(QPoint(n->x1(), n->y1()), d.inside);
}

INSTANTIATE_TEST_SUITE_P(Cells, FrameDropTest,
                         ::testing::Values(FrameDrop{4, 3.3, 0, {2, 1}},
                                           FrameDrop{4, 3.3, 100, {2, 3}},
                                           FrameDrop{3, 4.9, 0, {1, 2}},
                                           // on the folder's own row: half a cell lower, row 0 -> 1
                                           FrameDrop{4, 2.2, 0, {2, 1}}));

TEST_F(PlacementTest, DropOnACollapsedFolderGoesToItsFirstFreeCell)
{
    // A collapsed folder holds only its own cell, and a drop on that cell goes to its first free
    // cell, (0, 1).
    TArea *k = folder(root(), 5, 5, 3, 3, false);
    TNote *n = note(root(), 5, 5, TPlaceMode::NearestCell);
    EXPECT_EQ(n->parent(), k);
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(0, 1));
}

TEST_F(PlacementTest, ExpandedFolderOverlappingAFrameByRequestFails)
{
    folder(root(), 1, 1);
    const int before = scene->ObjectCount();
    // A 5 by 4 frame at (0, 2) would overlap the folder at (1, 1). Asked for the nearest cell, it
    // is refused with a notice and no object is made.
    EXPECT_EQ(folder(root(), 0, 2, 5, 4, true, TPlaceMode::NearestCell), nullptr);
    EXPECT_EQ(scene->ObjectCount(), before);
    EXPECT_EQ(fakes.notices.last(), QStringLiteral("Cannot create object: insufficient space in this area."));
    // At an exact cell it is collapsed instead.
    TArea *g = folder(root(), 0, 2, 5, 4, true, TPlaceMode::ExactCell);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->expanded);
    EXPECT_EQ(QPoint(g->x1(), g->y1()), QPoint(0, 2));
}

TEST_F(PlacementTest, ExpandedFolderCoversItsFrame)
{
    // The 4 by 2 frame at (2, 3) covers columns 2 to 5 and rows 3 and 4. Only its anchor cell
    // holds it, and column 6 is outside the frame.
    TArea *f = folder(root(), 2, 3, 4, 2);
    for (int c = 2; c < 6; ++c)
        for (int r = 3; r < 5; ++r)
            EXPECT_EQ(coverAt(root(), c, r), f) << c << "," << r;
    EXPECT_EQ(at(root(), 2, 3), f);
    EXPECT_EQ(coverAt(root(), 6, 3), nullptr);
}

TEST_F(PlacementTest, RemovingTheRightmostObjectRecomputesTheUsedExtent)
{
    TArea *f = folder(root(), 1, 1, 8, 6);
    note(f, 0, 1);
    TNote *far = note(f, 5, 3);
    // The note at (5, 3) sets the extent to 6 and 3. Once it is removed, the note at (0, 1) alone
    // leaves 1 and 1, and an empty folder gets 1 and 0.
    EXPECT_EQ(f->maxScrollX, 6);
    EXPECT_EQ(f->maxScrollY, 3);
    scene->RemoveFromGrid(far);
    EXPECT_EQ(f->maxScrollX, 1);
    EXPECT_EQ(f->maxScrollY, 1);
    TArea *empty = folder(root(), 10, 1, 3, 3, false);
    scene->RecomputeUsedExtent(empty);
    EXPECT_EQ(empty->maxScrollX, 1);
    EXPECT_EQ(empty->maxScrollY, 0);
}

TEST_F(PlacementTest, ChildCountStaysWithinItsRange)
{
    TArea *f = folder(root(), 1, 1);
    // The child count stops at its maximum when one more child arrives, and does not drop below 0
    // when a child leaves a folder whose count was set to 0.
    f->SetChildCount(SceneLimits::kMaxChildCount);
    note(f, 0, 1);
    EXPECT_EQ(f->ChildCount, SceneLimits::kMaxChildCount);
    TArea *g = folder(root(), 7, 1);
    TNote *n = note(g, 0, 1);
    g->SetChildCount(0);
    scene->RemoveFromGrid(n);
    EXPECT_EQ(g->ChildCount, 0);
}

TEST_F(PlacementTest, RecycleBinIconFollowsItsChildCount)
{
    TContainerObject *bin = scene->RecycleBin();
    // Five children show the half-full icon, and the sixth switches it to full.
    for (int i = 0; i < 5; ++i)
        note(bin, -1, -1);
    EXPECT_EQ(bin->iconName, QStringLiteral("SysRecycleHalf"));
    note(bin, -1, -1);
    EXPECT_EQ(bin->iconName, QStringLiteral("SysRecycleFull"));
}

// ---- mended faults

TEST_F(PlacementTest, AContainerCannotGoIntoItselfOrADescendant)
{
    // Putting a folder into itself or into its own subfolder is refused by Move with either mode
    // and by PlaceAtCell. The folder stays placed at its cell and no undo entry is added.
    TArea *f = folder(root(), 1, 1);
    TArea *g = folder(f, 0, 1, 3, 3, false);
    const int undo = scene->UndoList.size();
    EXPECT_FALSE(f->Move(TPlaceMode::ExactCell, f, 0, 1));
    EXPECT_FALSE(f->Move(TPlaceMode::NearestCell, g, 0, 1));
    EXPECT_FALSE(scene->PlaceAtCell(f, g, 0, 1, false)); // f is still placed: refused too
    EXPECT_EQ(f->parent(), root());
    EXPECT_EQ(QPoint(f->x1(), f->y1()), QPoint(1, 1));
    EXPECT_TRUE(f->Placed());
    EXPECT_EQ(at(root(), 1, 1), f);
    EXPECT_EQ(scene->UndoList.size(), undo);
}

TEST_F(PlacementTest, AParentReferenceMustNameAContainer)
{
    TNote *n = note(root(), 3, 3);
    // Each reference that does not name a container gives the root: a note's number, -1, 0 and a
    // number no object has.
    EXPECT_EQ(scene->ParentByNum(n->objNum()), root());
    EXPECT_EQ(scene->ParentByNum(-1), root());
    EXPECT_EQ(scene->ParentByNum(0), root());
    EXPECT_EQ(scene->ParentByNum(60000), root());
    // A record naming a note as parent lands in the root.
    TNote *m = note(root(), 5, 5);
    NameValueRecord r = NameValueRecord::fromCommaText(m->SaveToStrings());
    r.setInt("parent", n->objNum());
    m->LoadFromStrings(r);
    EXPECT_EQ(m->parent(), root());
}

TEST_F(PlacementTest, AFullFolderRefusesAnObjectInsteadOfUsingRowZero)
{
    // Two columns, every row up to the grid's last one covered by expanded frames.
    TArea *f = folder(root(), 1, 1, 3, 3, false);
    {
        // Turns change notifications off for this block only, while the rows are filled.
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        // Fills every row from 1 to the last index with frames two columns wide in blocks of up to
        // 100 rows. The last block takes only what is left, e.g. 37 rows when 37 remain.
        for (int row = 1; row <= SceneLimits::kMaxCellIndex; row += 100) {
            const int h = std::min(100, SceneLimits::kMaxCellIndex - row + 1);
            TArea *k = folder(f, 0, row, 2, h, true);
            ASSERT_NE(k, nullptr);
            ASSERT_TRUE(k->expanded) << row;
        }
    }
    // Filling to the last index makes the grid one row taller than that index, since row 0 is
    // counted too.
    EXPECT_EQ(f->Children.rows(), SceneLimits::kMaxCellIndex + 1);
    EXPECT_EQ(scene->FindFreeCell(f, -1, -1, false), std::nullopt);
    const int before = scene->ObjectCount();
    // With no free cell, both an any-cell and a nearest-cell request fail and make nothing, and
    // row 0 stays empty.
    EXPECT_EQ(note(f, -1, -1), nullptr);
    EXPECT_EQ(note(f, 0, 0, TPlaceMode::NearestCell), nullptr);
    EXPECT_EQ(scene->ObjectCount(), before);
    EXPECT_EQ(at(f, 0, 0), nullptr);
    EXPECT_EQ(at(f, 1, 0), nullptr);
}

TEST_F(PlacementTest, TheRootIsAtLeastTwoByTwoWhateverThePanel)
{
    // A zero-sized panel still gives a root of at least 2 by 2, whose first free cell is (0, 1).
    fakes.view.panel = QSize(0, 0);
    scene->NewProject();
    EXPECT_GE(root()->sizeX, 2);
    EXPECT_GE(root()->sizeY, 2);
    TNote *n = note(root(), -1, -1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(0, 1));
}

// ---- free rectangles and system folders

TEST_F(PlacementTest, MissingBinIsMadeInTheFirstFreeRectangleOneCellIn)
{
    note(root(), 0, 1);
    // The bin does not exist yet, so asking for it makes an expanded 4 by 3 system folder. A
    // second call returns the same one.
    TContainerObject *bin = scene->RecycleBin();
    ASSERT_NE(bin, nullptr);
    EXPECT_TRUE(bin->expanded);
    EXPECT_EQ(bin->sizeX, 4);
    EXPECT_EQ(bin->sizeY, 3);
    EXPECT_EQ(bin->SystemKind(), TSystemFolderKind::RecycleBin);
    // 6 x 5 with the margin; the note at (0, 1) pushes it to column 1.
    EXPECT_EQ(QPoint(bin->x1(), bin->y1()), QPoint(2, 1));
    EXPECT_EQ(scene->RecycleBin(), bin);
}

TEST_F(PlacementTest, RectFreeCountsCellsOutsideTheGridAsFree)
{
    // The 5 by 4 folder at (1, 1) holds a note at its inner cell (1, 1).
    TArea *f = folder(root(), 1, 1, 5, 4);
    note(f, 1, 1);
    EXPECT_FALSE(scene->RectFree(f, 0, 0, 2, 2, false));
    // Cells beyond the grid count as free, so even a 50 by 50 rectangle from column 2 is free.
    EXPECT_TRUE(scene->RectFree(f, 2, 0, 50, 50, false));
    EXPECT_FALSE(scene->RectFree(root(), 2, 2, 2, 2, false)); // covered by f
    EXPECT_FALSE(scene->RectFree(root(), 0, 0, 2, 2, true)); // f's own cell holds f
    // With the last argument true, only the cells objects sit in count: (3, 3) to (4, 4) lie
    // within f's frame yet count as free.
    EXPECT_TRUE(scene->RectFree(root(), 3, 3, 2, 2, true));
}

// Far cells and huge frames from files and records: the grids stay within the
// scene's budget and every object still lands somewhere.
TEST_F(PlacementTest, FarCellsLandInAFreeCellWithinTheBudget)
{
    // Each far request still gives a placed note at a real cell, while both grid sides stay under
    // 1000 and the total cells in use stay under a million.
    for (QPoint far : {QPoint(32767, 32767), QPoint(8000, 8000), QPoint(32767, 1000)}) {
        TNote *n = note(root(), far.x(), far.y());
        ASSERT_NE(n, nullptr) << far.x() << "," << far.y();
        EXPECT_TRUE(n->Placed());
        EXPECT_EQ(at(root(), n->x1(), n->y1()), n);
        EXPECT_LT(root()->Children.columns(), 1000);
        EXPECT_LT(root()->Children.rows(), 1000);
    }
    EXPECT_LT(scene->GridCellsInUse(), 1000000);
    // Far cells the budget holds are kept as asked.
    for (QPoint kept : {QPoint(150, 40), QPoint(3, 5000)}) {
        // These far cells fit the budget, so they are kept exactly.
        TNote *n = note(root(), kept.x(), kept.y());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(QPoint(n->x1(), n->y1()), kept);
    }
}

TEST_F(PlacementTest, AFrameTheBudgetCannotHoldIsPlacedCollapsed)
{
    // Raises the field so that only the frame limit and the cell budget bound the folder.
    fakes.settings.maxX = fakes.settings.maxY = 65500;
    TArea *f = folder(root(), 1, 1, 32767, 32767);
    ASSERT_NE(f, nullptr);
    // The requested size is cut to the frame limit, and the folder is placed collapsed at its
    // cell.
    EXPECT_EQ(f->sizeX, TContainerObject::kMaxFrameCells);
    EXPECT_FALSE(f->expanded) << "4,000 x 4,000 cells pass the budget";
    EXPECT_EQ(at(root(), 1, 1), f);
    EXPECT_LE(scene->GridCellsInUse(), TScene::kGridCellBudget);
    // Expanding it later is refused the same way.
    EXPECT_FALSE(f->Expand());
    EXPECT_EQ(at(root(), 1, 1), f);
}

TEST_F(PlacementTest, TheBudgetFollowsTheGrids)
{
    const int64_t empty = scene->GridCellsInUse();
    TArea *f = folder(root(), 1, 1, 5, 4);
    note(f, 40, 30);
    // A note at (40, 30) makes f's grid at least 41 by 31 cells, columns 0 to 40 and rows 0 to 30.
    // Deleting f and starting a new project give those cells back.
    EXPECT_GE(scene->GridCellsInUse(), empty + 41 * 31);
    f->Delete(true);
    EXPECT_LT(scene->GridCellsInUse(), empty + 41 * 31);
    scene->NewProject();
    EXPECT_LT(scene->GridCellsInUse(), 100);
}

TEST_F(PlacementTest, AStoredFarCellOrHugeFolderLoadsWithinTheBudget)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<scene>
             <TNote objNum="5" x1="32767" y1="32767" name="far"/>
             <TArea objNum="6" x1="2" y1="2" sizeX="32767" sizeY="32767" expanded="True" name="huge">
               <TNote objNum="7" x1="32767" y1="1" name="inside"/>
             </TArea>
           </scene>)"));
    // Loading from XML applies the same bounds as creating: the far note and the inner note at
    // column 32767 land at real cells.
    root()->LoadChildrenFromXML(doc.child("scene"));
    TSceneObject *far = scene->Object(5);
    auto *huge = dynamic_cast<TArea *>(scene->Object(6));
    TSceneObject *inside = scene->Object(7);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(huge, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(at(root(), far->x1(), far->y1()), far);
    EXPECT_EQ(at(huge, inside->x1(), inside->y1()), inside);
    // A stored frame larger than the field is cut to the field's size.
    EXPECT_EQ(huge->sizeX, fakes.settings.maxX) << "no frame is larger than the field";
    EXPECT_EQ(huge->sizeY, fakes.settings.maxY);
    EXPECT_LT(scene->GridCellsInUse(), 1000000);
}
