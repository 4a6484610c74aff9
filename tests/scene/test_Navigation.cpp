/*
 * Tests how the scene moves between containers, keeping a bounded history and a breadcrumb trail.
 * They also cover range selection and the rule that the selection stays in one container, moving a
 * selection, and the zoom and scroll animation. Each test starts from SceneFixture's root and sets
 * its fakes for view, settings, server and project. The expected numbers follow from a 50-pixel
 * cell, an 800x600 view and a 7-pixel fake font. AnimateView advances the animation by one frame,
 * so the tests call it repeatedly to step through it.
 */
#include "scene_fixture.h"
#include <cmath>

using namespace scene_test;

class NavigationTest : public SceneFixture {
protected:
    // A chain of nested collapsed folders, each in the one before.
    std::vector<TArea *> nest(int depth)
    {
        // Each folder is 3x3 at (1,1) inside the one before. They are returned outermost first.
        std::vector<TArea *> out;
        TContainerObject *p = root();
        for (int i = 0; i < depth; ++i) {
            TArea *f = folder(p, 1, 1, 3, 3, false);
            out.push_back(f);
            p = f;
        }
        return out;
    }
};

TEST_F(NavigationTest, EnterAndGoBackFollowTheHistory)
{
    auto chain = nest(2);
    scene->EnterContainer(chain[0]);
    scene->EnterContainer(chain[1]);
    EXPECT_EQ(scene->TopContainer(), chain[1]);
    // Two enters give a history of 2. The breadcrumb bar has a height while the top is below the
    // root and goes back to 0 at the root.
    EXPECT_EQ(scene->HistoryCount, 2);
    EXPECT_EQ(scene->CurrentContainer(), chain[1]);
    EXPECT_EQ(scene->BreadcrumbHeight(), 14);
    EXPECT_TRUE(scene->GoBack());
    EXPECT_EQ(scene->TopContainer(), chain[0]);
    // GoToTop returns to the root and empties the history.
    EXPECT_TRUE(scene->GoToTop());
    EXPECT_EQ(scene->TopContainer(), root());
    EXPECT_EQ(scene->HistoryCount, 0);
    EXPECT_EQ(scene->BreadcrumbHeight(), 0);
}

TEST_F(NavigationTest, EnteringRaisesTheScrollPastTheHiddenHalfRow)
{
    TArea *f = folder(root(), 1, 1, 3, 3, false);
    scene->EnterContainer(f);
    // Entering sets the container's scroll and the scroll target to 25, half of a 50-pixel row.
    EXPECT_EQ(f->scrollY, 25);
    EXPECT_EQ(scene->TargetScrollY, 25);
}

TEST_F(NavigationTest, HistoryKeepsItsCapacityDroppingTheOldest)
{
    auto chain = nest(25);
    for (TArea *f : chain)
        scene->EnterContainer(f);
    // Entry 0 stays the root while the oldest entries after it are dropped. So entry 1 is chain[5]
    // and entry 20 is the current top, chain[24].
    EXPECT_EQ(scene->HistoryCount, SceneLimits::kHistoryCapacity);
    EXPECT_EQ(scene->HistoryEntry(0), root()->objNum());
    EXPECT_EQ(scene->HistoryEntry(20), chain[24]->objNum());
    EXPECT_EQ(scene->HistoryEntry(1), chain[5]->objNum());
    EXPECT_EQ(scene->TopContainer(), chain[24]);
    EXPECT_TRUE(scene->GoBack());
    EXPECT_EQ(scene->TopContainer(), chain[23]);
}

TEST_F(NavigationTest, BreadcrumbsRunUpToTheRootAndStopAt31)
{
    auto chain = nest(3);
    scene->EnterContainer(chain[2]);
    // Three crumbs for a depth of 3. Index 0 is the innermost folder and index 3 is the root, and
    // an index past the trail returns 0.
    EXPECT_EQ(scene->BreadcrumbCount, 3);
    EXPECT_EQ(scene->BreadcrumbObject(0), chain[2]->objNum());
    EXPECT_EQ(scene->BreadcrumbObject(3), root()->objNum());
    EXPECT_EQ(scene->BreadcrumbObject(31), 0);
    // The fake font is 7 px a character: "folder / " is 9 characters.
    EXPECT_EQ(scene->BreadcrumbWidth(0), 63);
    auto deep = nest(40);
    scene->GoToTop();
    scene->EnterContainer(deep.back());
    // Entering a folder 40 deep still yields only 30 crumbs.
    EXPECT_EQ(scene->BreadcrumbCount, 30);
}

TEST_F(NavigationTest, OwnerCheckOfGoBackAppliesToServerProjectsOnly)
{
    TArea *f = folder(root(), 1, 1, 3, 3, false);
    // The owner check compares the folder's owner with the server user id. It applies only once
    // ServerProjectId is set, and then GoBack is refused until the owner matches.
    f->owner = 77; // someone else
    fakes.server.userId = 5;
    scene->EnterContainer(f);
    EXPECT_TRUE(scene->GoBack()); // local project: anyone may leave
    EXPECT_EQ(scene->TopContainer(), root());
    scene->EnterContainer(f);
    scene->ServerProjectId = 9;
    EXPECT_FALSE(scene->GoBack());
    EXPECT_EQ(scene->TopContainer(), f);
    f->owner = 5;
    EXPECT_TRUE(scene->GoBack());
}

TEST_F(NavigationTest, GoBackAtTheRootClampsAndAlignsItsScroll)
{
    note(root(), 3, 4);
    // The root has content from the note. A scrollX far past the end is clamped to maxScrollX
    // times 50, and a scrollY of 73 comes back as 50.
    root()->scrollX = 10000;
    root()->scrollY = 73;
    EXPECT_TRUE(scene->GoBack());
    EXPECT_EQ(scene->TopContainer(), root());
    EXPECT_EQ(root()->scrollX, root()->maxScrollX * 50.0);
    EXPECT_EQ(root()->scrollY, 50);
}

// ---- selection

TEST_F(NavigationTest, SelectRangeSelectsTheCellsOfTheRectangleOnly)
{
    TArea *f = folder(root(), 1, 1, 8, 6);
    std::map<std::pair<int, int>, TNote *> notes;
    for (int c = 0; c < 5; ++c)
        for (int r = 1; r < 4; ++r)
            notes[{c, r}] = note(f, c, r);
    notes[{1, 1}]->SetSelected(true);
    // The anchor at (1,1) and the clicked note at (3,2) span columns 1 to 3 and rows 1 to 2, which
    // is 6 cells. Every note outside them stays unselected.
    scene->SelectRange(notes[{3, 2}]);
    int selected = 0;
    for (auto &[cell, n] : notes) {
        const bool inside = cell.first >= 1 && cell.first <= 3 && cell.second >= 1 && cell.second <= 2;
        EXPECT_EQ(n->Selected(), inside) << cell.first << "," << cell.second;
        selected += n->Selected();
    }
    EXPECT_EQ(selected, 6);
    EXPECT_EQ(scene->SelectedObjects().size(), 6u);
}

TEST_F(NavigationTest, SelectRangeAcrossContainersDoesNothing)
{
    TArea *f = folder(root(), 1, 1);
    TNote *a = note(root(), 10, 10);
    TNote *b = note(f, 1, 1);
    a->SetSelected(true);
    // A range from a note in the root to one in f is refused and leaves the old selection as it
    // was.
    scene->SelectRange(b);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
}

TEST_F(NavigationTest, SelectingIntoAnEmptySelectionFocusesTheParent)
{
    TArea *f = folder(root(), 1, 1);
    TNote *a = note(f, 1, 1);
    TNote *b = note(root(), 10, 10);
    a->SetSelected(true);
    // Selecting a into an empty selection makes its folder f the current container.
    EXPECT_EQ(scene->CurrentContainer(), f);
    b->SetSelected(true); // another container: refused
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(scene->SelectedObjects(), std::vector<TSceneObject *>{a});
}

TEST_F(NavigationTest, ClearSelectionOfTheTableClearsStrayBitsToo)
{
    TNote *a = note(root(), 3, 3);
    TNote *b = note(root(), 5, 5);
    a->SetSelected(true);
    // Setting the flag directly marks b selected without putting it in a selection slot.
    // ClearSelection(true) clears only slot holders, and ClearSelection(false) also clears such
    // stray flags.
    b->Flags |= SceneLimits::kSelectedBit; // not in the slots
    scene->ClearSelection(true);
    EXPECT_FALSE(a->Selected());
    EXPECT_TRUE(b->Selected());
    scene->ClearSelection(false);
    EXPECT_FALSE(b->Selected());
    EXPECT_TRUE(scene->SelectionEmpty());
    EXPECT_EQ(scene->SelectionCount, 0);
}

TEST_F(NavigationTest, SelectionHoldsHandlesThatDieWithTheirObjects)
{
    TNote *a = note(root(), 3, 3);
    TNote *b = note(root(), 5, 5);
    a->SetSelected(true);
    b->SetSelected(true);
    // After a's delete the selection keeps only b, and slot 1 comes back null.
    a->Delete(true);
    EXPECT_EQ(scene->SelectedObjects(), std::vector<TSceneObject *>{b});
    EXPECT_EQ(scene->SelectionSlot(1), nullptr);
}

TEST_F(NavigationTest, FocusedContainerIsASingleSelectedExpandedContainer)
{
    TArea *f = folder(root(), 1, 1);
    TArea *g = folder(root(), 7, 1, 3, 3, false);
    f->SetSelected(true);
    EXPECT_EQ(scene->FocusedContainer(), f);
    // A second, collapsed selection means there is no single selected expanded container, so focus
    // falls back to the root.
    g->SetSelected(true);
    EXPECT_EQ(scene->FocusedContainer(), root());
}

TEST_F(NavigationTest, MoveSelectionKeepsTheOffsets)
{
    TArea *f = folder(root(), 8, 1, 8, 6);
    TNote *a = note(root(), 1, 2);
    TNote *b = note(root(), 2, 3);
    a->SetSelected(true);
    b->SetSelected(true);
    // b keeps its offset of one cell right and one down from a. After the move the scene is no
    // longer updating.
    scene->MoveSelection(a, 10, 3.5); // onto f's frame: into f at (2, 2)
    EXPECT_EQ(a->parent(), f);
    EXPECT_EQ(QPoint(a->x1(), a->y1()), QPoint(2, 2));
    EXPECT_EQ(b->parent(), f);
    EXPECT_EQ(QPoint(b->x1(), b->y1()), QPoint(3, 3));
    EXPECT_EQ(scene->CurrentContainer(), f);
    EXPECT_FALSE(scene->Updating);
}

// ---- zoom and animation

struct FontStep {
    // A scale and the caption and container-name fonts expected at it.
    double scale;
    int caption, container;
};

class ScaleFontTest : public SceneFixture, public ::testing::WithParamInterface<FontStep> {};

TEST_P(ScaleFontTest, FontsFollowTheScale)
{
    scene->SetScale(GetParam().scale);
    EXPECT_EQ(scene->CaptionFont, GetParam().caption);
    EXPECT_EQ(scene->ContainerNameFont, GetParam().container);
}

// Up to 0.5 both fonts stay at 10. Above that the container font drops to 3, and both then climb
// with the scale.
INSTANTIATE_TEST_SUITE_P(Steps, ScaleFontTest,
                         ::testing::Values(FontStep{0.2, 10, 10}, FontStep{0.5, 10, 10},
                                           FontStep{0.51, 10, 3}, FontStep{0.85, 3, 4},
                                           FontStep{1.0, 3, 5}, FontStep{1.2, 4, 6},
                                           FontStep{1.5, 5, 7}, FontStep{1.9, 6, 8},
                                           FontStep{2.0, 7, 9}));

// A requested scale, whether the pane layout is on, the field width in pixels, and the scale that
// must result.
struct TargetCase {
    double request;
    bool pane;
    int fieldW;
    double expected;
};

class TargetScaleTest : public SceneFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetScaleTest, TargetIsClampedAndCoversThePane)
{
    const TargetCase c = GetParam();
    fakes.view.paneLayout = c.pane;
    fakes.view.fieldW = c.fieldW;
    fakes.view.fieldH = 100;
    // Without the pane layout the request is clamped to 0.2 to 2.0. With it, the bounds widen so
    // the 5000-pixel field covers the pane: 2000/5000 gives a floor of 0.4 and 12500/5000 a
    // ceiling of 2.5. For 800, 800/5000 = 0.16, so the floor stays 0.2. Every request marks the
    // view modified once.
    scene->SetTargetScale(c.request);
    EXPECT_DOUBLE_EQ(scene->TargetScale, c.expected);
    EXPECT_EQ(fakes.project.viewModified, 1);
}

// The root field is 50 x 100 = 5000 pixels wide.
INSTANTIATE_TEST_SUITE_P(Cases, TargetScaleTest,
                         ::testing::Values(TargetCase{5, false, 800, 2.0},
                                           TargetCase{0.01, false, 800, 0.2},
                                           TargetCase{0.01, true, 800, 0.2},
                                           TargetCase{0.01, true, 2000, 0.4},
                                           TargetCase{5, true, 12500, 2.5},
                                           TargetCase{1.3, true, 800, 1.3}));

TEST_F(NavigationTest, SoftZoomShowsACrispHundredPercentNearIt)
{
    scene->SetTargetScale(1.05);
    scene->AnimateView();
    EXPECT_GT(scene->AnimatedScale, 1.0);
    EXPECT_EQ(scene->Scale, 1.0);
    // AnimatedScale reaches 1.05 while the drawing scale stays at 1.0.
    for (int i = 0; i < 40; ++i)
        scene->AnimateView();
    EXPECT_EQ(scene->AnimatedScale, 1.05);
    EXPECT_EQ(scene->Scale, 1.0); // 1.05 lies within (0.95, 1.1)
    scene->SetTargetScale(1.5);
    int steps = 0;
    // The loop is capped at 100 steps, so an animation that never arrives fails instead of
    // hanging.
    while (scene->AnimatedScale != 1.5 && steps < 100) {
        scene->AnimateView();
        ++steps;
    }
    EXPECT_LT(steps, 100); // the snap ends it
    EXPECT_EQ(scene->Scale, 1.5);
}

TEST_F(NavigationTest, WithoutSoftZoomTheTargetIsTakenAtOnce)
{
    fakes.settings.softZoom = false;
    // With soft zoom off, a single AnimateView reaches the target scale.
    scene->SetTargetScale(1.5);
    scene->AnimateView();
    EXPECT_EQ(scene->Scale, 1.5);
}

TEST_F(NavigationTest, SoftScrollApproachesByQuartersAndStopsWithinTwoPixels)
{
    root()->scrollX = 0;
    root()->scrollY = 25;
    scene->TargetScrollX = 100;
    scene->TargetScrollY = 25;
    // Each frame covers a quarter of the remaining distance: 0 to 25, then 25 + 75/4. The movement
    // stops within 2 pixels of the target without reaching it exactly.
    scene->AnimateView();
    EXPECT_DOUBLE_EQ(root()->scrollX, 25);
    scene->AnimateView();
    EXPECT_DOUBLE_EQ(root()->scrollX, 25 + 75 / 4.0);
    for (int i = 0; i < 50; ++i)
        scene->AnimateView();
    EXPECT_LE(std::abs(100 - root()->scrollX), 2);
    EXPECT_GT(std::abs(100 - root()->scrollX), 0);
}

TEST_F(NavigationTest, VerticalScrollTargetNeverGoesAboveHalfARow)
{
    scene->TargetScrollY = -300;
    // The vertical target is clamped to at least 25 and at most 50 × 100 − 600 = 4400, the field's
    // height minus the view's.
    scene->AnimateView();
    EXPECT_EQ(scene->TargetScrollY, 25);
    scene->TargetScrollY = 1e9;
    scene->AnimateView();
    EXPECT_EQ(scene->TargetScrollY, 50.0 * 100 - 600);
}

TEST_F(NavigationTest, ZoomKeepsThePointUnderTheCursor)
{
    fakes.settings.softZoom = false;
    fakes.view.mouse = QPointF(400, 300);
    scene->TargetScrollX = 1000;
    scene->TargetScrollY = 1000;
    // Doubling the scale with the cursor at (400, 300) shifts the scroll by half the cursor
    // offset: 1000 + 200 and 1000 + 150. Because the zoom changed, the root's scroll takes the
    // target in the same frame.
    scene->SetTargetScale(2.0);
    scene->AnimateView();
    EXPECT_DOUBLE_EQ(scene->TargetScrollX, 1000 + 400 - 200);
    EXPECT_DOUBLE_EQ(scene->TargetScrollY, 1000 + 300 - 150);
    EXPECT_DOUBLE_EQ(root()->scrollX, scene->TargetScrollX); // zoom changed: at once
}

TEST_F(NavigationTest, ShowObjectEntersItsFolderCentresAndBlinks)
{
    TArea *f = folder(root(), 1, 1, 5, 4, false);
    TNote *n = note(f, 3, 2);
    scene->SetScale(0.5);
    // ShowObject resets the scale to 1.0, enters f and subtracts half the 800x600 view to centre:
    // 4 × 50 − 400 and 3 × 50 − 300. It also selects the note and blinks it for 60 frames. Showing
    // the root leaves the top where it was.
    scene->ShowObject(n);
    EXPECT_EQ(scene->Scale, 1.0);
    EXPECT_EQ(scene->TopContainer(), f);
    EXPECT_EQ(scene->TargetScrollX, 4 * 50 - 400);
    EXPECT_EQ(scene->TargetScrollY, 3 * 50 - 300);
    EXPECT_TRUE(n->Selected());
    EXPECT_EQ(n->BlinkFrames, 60);
    scene->ShowObject(root()); // the root is not located
    EXPECT_EQ(scene->TopContainer(), f);
}

TEST_F(NavigationTest, ShowObjectFocusesAnExpandedContainer)
{
    TArea *f = folder(root(), 4, 2, 5, 4, true);
    // An expanded folder is centred by its own 250x200 pixel size: 200 − 275 = −75 and 100 − 200 =
    // −100. It becomes the current container without being selected.
    scene->ShowObject(f);
    EXPECT_EQ(scene->CurrentContainer(), f);
    EXPECT_EQ(scene->TargetScrollX, 4 * 50 - (800 - 250) / 2);
    EXPECT_EQ(scene->TargetScrollY, 2 * 50 - (600 - 200) / 2);
    EXPECT_FALSE(f->Selected());
}
