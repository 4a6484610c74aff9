/*
 * Checks how TSceneLayout splits a display among the work field, the timeline and the splitter
 * between them in each of its four modes, and how pointer tests, splitter drags, stored settings
 * and header buttons follow from that split. Each test builds a layout from a mode and a splitter
 * share, lays it out by giving it a display size, and compares pane edges as Rect4 values.
 * Callbacks count the renders and recalculations the layout asks for.
 */
#include "view/canvas/SceneLayout.h"
#include "foundation/SettingsSchema.h"
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Edges in left, top, right, bottom order, so a whole pane rectangle compares in one EXPECT_EQ;
// operator<< lets gtest print a mismatch.
struct Rect4 {
    int l, t, r, b;
    bool operator==(const Rect4 &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Rect4 &r)
{
    return os << "(" << r.l << ", " << r.t << ", " << r.r << ", " << r.b << ")";
}
Rect4 field(const TSceneLayout &l) { return {l.FieldLeft, l.FieldTop, l.FieldRight, l.FieldBottom}; }
Rect4 timeline(const TSceneLayout &l)
{
    return {l.TimelineLeft, l.TimelineTop, l.TimelineRight, l.TimelineBottom};
}
Rect4 splitter(const TSceneLayout &l)
{
    return {l.SplitterLeft, l.SplitterTop, l.SplitterRight, l.SplitterBottom};
}

// Construction alone lays nothing out. The display size is what sets the edges, so every test that
// reads edges goes through here or calls SetDisplaySize itself.
TSceneLayout layoutOn(uint8_t mode, double pos, QSize display)
{
    TSceneLayout l(mode, pos);
    l.SetDisplaySize(display);
    return l;
}

} // namespace

TEST(SceneLayout, StackedAtStartAndAfterTimelineOnly)
{
    // A share of 0.6 of 800 puts the splitter centre at 480, so its 8 pixels span 476 to 484. The
    // field starts under a 31-pixel header and the timeline under a 24-pixel one: 484 + 24 = 508.
    TSceneLayout l = layoutOn(3, 0.6, {1000, 800});
    EXPECT_EQ(field(l), (Rect4{0, 31, 1000, 476}));
    EXPECT_EQ(splitter(l), (Rect4{0, 476, 1000, 484}));
    EXPECT_EQ(timeline(l), (Rect4{0, 508, 1000, 800}));

    l.SetMode(1);
    EXPECT_EQ(timeline(l), (Rect4{0, 31, 1000, 800})) << "the timeline strip is at the top";
    // Switching to the timeline-only mode keeps the mode it left in PrevMode.
    EXPECT_EQ(l.PrevMode, 3);
    l.SetMode(3);
    EXPECT_EQ(l.TimelineTop, 507) << "back in mode 3 the timeline header is 23 high";
    EXPECT_EQ(l.FieldTop, 31);
}

TEST(SceneLayout, AStartWithTheTimelineAloneGivesTheWorkFieldTheDisplaySize)
{
    TSceneLayout l = layoutOn(1, 0.6, {1000, 800});
    // Laid out from mode 1, the hidden field still takes the display below its header, so its
    // width and height are positive.
    EXPECT_EQ(field(l), (Rect4{0, 31, 1000, 800})) << "not (0, 31, 0, 0)";
    EXPECT_GT(l.FieldWidth(), 0);
    EXPECT_GT(l.FieldHeight(), 0);
    // Later sizes of the display leave the hidden field as it was laid out.
    l.SetDisplaySize({1200, 900});
    EXPECT_EQ(field(l), (Rect4{0, 31, 1000, 800}));
    // Showing the field again lays it out for the current 1200 by 900 display. 0.6 × 900 = 540,
    // less half the splitter, gives a bottom of 536.
    l.SetMode(3);
    EXPECT_EQ(field(l), (Rect4{0, 31, 1200, 536}));
}

TEST(SceneLayout, SideBySide)
{
    // In mode 2 the share applies to the width: 0.6 × 1000 = 600, and the splitter takes 596 to
    // 604 over the full height.
    TSceneLayout l = layoutOn(2, 0.6, {1000, 700});
    EXPECT_EQ(l.FieldRight, 596);
    EXPECT_EQ(l.TimelineLeft, 604);
    EXPECT_EQ(splitter(l), (Rect4{596, 0, 604, 700}));
}

TEST(SceneLayout, ModesShowTheirPanes)
{
    // mode, field shown, timeline shown, splitter shown
    const std::tuple<int, bool, bool, bool> cases[] = {
        {0, true, false, false}, {1, false, true, false}, {2, true, true, true}, {3, true, true, true}};
    for (auto [mode, f, t, s] : cases) {
        TSceneLayout l = layoutOn(uint8_t(mode), 0.6, {800, 600});
        EXPECT_EQ(l.FieldVisible(), f) << mode;
        EXPECT_EQ(l.TimelineVisible(), t) << mode;
        EXPECT_EQ(l.SplitterVisible(), s) << mode;
        // Both points lie in the field in every mode that shows it, so the or of the two matches
        // the field's visibility.
        EXPECT_EQ(l.InFieldPane(400, 300 - 1) || l.InFieldPane(10, 100), f) << mode;
    }
}

TEST(SceneLayout, SplitterDragIsClamped)
{
    // display height 1000: drag to y, expected share
    const std::pair<int, double> cases[] = {{100, 0.3}, {950, 0.8}, {500, 0.5}, {-40, 0.3}};
    // Drags are held to shares between 0.3 and 0.8. A drag to 100 of 1000 and one to -40 both give
    // 0.3, 950 gives 0.8, and 500 passes as 0.5.
    for (auto [y, share] : cases) {
        TSceneLayout l = layoutOn(3, 0.6, {800, 1000});
        int frames = 0;
        l.OnRenderRequest = [&] { ++frames; };
        l.DragSplitterY(y);
        EXPECT_DOUBLE_EQ(l.SplitterPos, share) << y;
        // Each drag asks for exactly one render through OnRenderRequest.
        EXPECT_EQ(frames, 1);
        l.DragSplitterX(10);
        EXPECT_DOUBLE_EQ(l.SplitterPos, share) << "horizontal drags only in mode 2";
    }
}

TEST(SceneLayout, StoredSplitterPosition)
{
    TSettingValues v;
    v.SceneLayout = 3;
    v.SplitterMainPos = 0.9;
    // The share from settings is not held to the drag range, only to the constructor's 0 to 1
    // range. So 7 becomes 1, -2 becomes 0, and an unknown mode 9 falls back to 3.
    TSceneLayout l(v);
    EXPECT_DOUBLE_EQ(l.SplitterPos, 0.9) << "kept as stored until the first drag";
    EXPECT_DOUBLE_EQ(TSceneLayout(3, 7.0).SplitterPos, 1.0);
    EXPECT_DOUBLE_EQ(TSceneLayout(3, -2.0).SplitterPos, 0.0);
    EXPECT_EQ(TSceneLayout(9, 0.5).Mode, 3);
}

TEST(SceneLayout, BordersAndDragging)
{
    TSceneLayout l = layoutOn(3, 0.6, {1000, 800});
    // The field includes its right and bottom edges: x 1000 is in, 1001 is not.
    EXPECT_TRUE(l.InFieldPane(1000, 476)) << "the border counts as inside";
    EXPECT_FALSE(l.InFieldPane(1001, 476));
    EXPECT_TRUE(l.OnSplitter(500, 480));
    // y 0 lies in the field's header and y 490 in the timeline header between 484 and 508; y 300
    // is inside the field itself.
    EXPECT_TRUE(l.InPaneHeader(10, 0));
    EXPECT_TRUE(l.InPaneHeader(10, 490));
    EXPECT_FALSE(l.InPaneHeader(10, 300));
    // While the splitter is dragged, every pane and header test answers false and OnSplitter
    // answers true anywhere, so the drag keeps the pointer.
    l.SplitterDragging = true;
    EXPECT_FALSE(l.InFieldPane(10, 100));
    EXPECT_FALSE(l.InTimelinePane(10, 600));
    EXPECT_FALSE(l.InPaneHeader(10, 0));
    EXPECT_TRUE(l.OnSplitter(0, 0)) << "a dragged splitter holds the pointer";
}

TEST(SceneLayout, NothingIsLaidOutWithoutADisplay)
{
    TSceneLayout l(3, 0.6);
    int calls = 0;
    l.OnRecalculated = [&] { ++calls; };
    // Without a display size, Recalculate lays nothing out: no OnRecalculated call, and the edges
    // stay zero until the first size lays the layout out once.
    l.Recalculate();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(l.FieldRight, 0);
    l.SetDisplaySize({640, 480});
    EXPECT_EQ(calls, 1);
}

TEST(SceneLayout, HeaderButtonsOnTheStrips)
{
    using B = TLayoutButton;
    TSceneLayout l = layoutOn(3, 0.6, {1000, 800});
    // One size per button, indexed by TLayoutButton up to Count; the two expand buttons are
    // larger.
    QSize sizes[int(B::Count)];
    for (auto &s : sizes)
        s = QSize(24, 22);
    sizes[int(B::SceneExpand)] = QSize(30, 24);
    sizes[int(B::TimelineExpand)] = QSize(30, 24);
    const THeaderButtonPlacement p = l.PlaceHeaderButtons(sizes);

    // Buttons run left to right from the field's left edge, 24 apart, with their tops 21 above the
    // header's bottom at 31.
    EXPECT_EQ(p[B::Scene1], QRect(0, 31 - 21, 24, 22));
    EXPECT_EQ(p[B::Scene3].left(), 48);
    EXPECT_EQ(p[B::Scene4].left(), 72 + 7) << "a gap of 7 after the third button";
    EXPECT_EQ(p[B::SceneExpand], QRect(1000 - 30, 31 - 22, 30, 24)) << "one pixel higher";
    // The scale strip is 129 by 19 and ends 15 pixels left of the expand button; its top is 13, so
    // it reaches one pixel below the header.
    EXPECT_EQ(p[B::SceneScale], QRect(1000 - 30 - 129 - 15, 31 - 19 + 1, 129, 19));
    EXPECT_EQ(p[B::TimelineShowWeek].topLeft(), QPoint(24, 508 - 21));
    EXPECT_EQ(p[B::TimelineScale].size(), QSize(129, 19));
    for (int i = 0; i < int(B::Count); ++i)
        EXPECT_TRUE(p.visible[i]) << i;

    // In timeline-only mode the field's buttons are hidden while the timeline's stay.
    l.SetMode(1);
    const THeaderButtonPlacement q = l.PlaceHeaderButtons(sizes);
    EXPECT_FALSE(q.visible[int(B::Scene1)]);
    EXPECT_TRUE(q.visible[int(B::TimelineExpand)]);
}
