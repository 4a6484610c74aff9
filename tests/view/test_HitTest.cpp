#include "hit_fixture.h"

#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "view/drawing/ContainerPainter.h"
#include "view/drawing/NoticeBox.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineHost.h"

namespace {

using Fixture = HitFixture;

// ---- bodies, badges and cells

TEST_F(Fixture, BodyIsTheDiscAroundTheIconAndTheCornerOnlyWithoutRoundIcons)
{
    TNote *n = note(2, 2);
    // Cell (2, 2) starts at content pixel (80, 80); the disc's centre is (20, 15) in it.
    const double cx = 80 + 20, cy = 80 + 15;
    struct Case {
        double dx, dy;
        bool round, hit;
    } cases[] = {
        {19, -5, true, true},   // 19 right, 5 above
        {-19, -5, true, true},
        {0, 19.5, true, true},
        {21, 0, true, false},   // 21 right: outside the disc
        {-21, 0, true, false},
        {-19, 23, true, false}, // the cell's bottom-left corner
        {-19, 23, false, true}, // ... which is the body without round icons
        {19, -14, false, true},
    };
    for (const Case &c : cases) {
        const THitResult r = HitTestContainer(ctx(), root(), false, c.round, false, (cy + c.dy) / 40, (cx + c.dx) / 40);
        EXPECT_EQ(r.part, c.hit ? mpBody : mpNone) << c.dx << "," << c.dy << " round " << c.round;
        EXPECT_EQ(r.object, c.hit ? n : nullptr);
        EXPECT_EQ(r.container, root());
    }
    // Through the pointer's own test (round icons, every part).
    EXPECT_EQ(at(px(cx + 19), py(cy - 5)).object, n);
    EXPECT_EQ(at(px(cx + 19), py(cy - 5)).part, mpBody);
}

TEST_F(Fixture, ObjectsAreFoundWhereTheWalkDrawsThem)
{
    // At zoom 2 the walk draws the field from (0, round(31 / 2)) = (0, 16) unzoomed,
    // its children from the truncated scroll: cell (2, 2) from panel pixel y 192.
    TNote *n = note(2, 2);
    scene->Scale = 2;
    EXPECT_EQ(DrawnChildrenOrigin(ctx(), root()), QPointF(0, 16));
    EXPECT_EQ(HitTestField(ctx(2 * 100, 192 + 30), nullptr).object, n);
    // The cell's first pixel row is on the disc; the row above is the cell above.
    EXPECT_EQ(HitTestField(ctx(2 * 100, 192), nullptr).object, n);
    EXPECT_EQ(HitTestField(ctx(2 * 100, 191), nullptr).object, nullptr);
    // A fractional scroll moves the children by the truncated amount, as drawn.
    root()->scrollY = 0.75;
    EXPECT_EQ(DrawnChildrenOrigin(ctx(), root()), QPointF(0, 15));
    EXPECT_EQ(HitTestField(ctx(2 * 100, 190), nullptr).object, n);
    EXPECT_EQ(HitTestField(ctx(2 * 100, 189), nullptr).object, nullptr);
}

TEST_F(Fixture, APointJustLeftOfOrAboveTheGridIsOutsideIt)
{
    TNote *n = note(0, 1);
    // Column 0, row 1: a point half a cell left of the grid is no longer in column 0.
    EXPECT_EQ(HitTestContainer(ctx(), root(), true, false, false, 1.5, 0.5).object, n);
    for (double x : {-0.5, -0.01}) {
        const THitResult r = HitTestContainer(ctx(), root(), true, false, false, 1.5, x);
        EXPECT_EQ(r.part, mpNone) << x;
        EXPECT_EQ(r.object, nullptr) << x;
        EXPECT_EQ(r.container, root());
    }
    // The same through the displayed container's scroll.
    root()->scrollX = 10;
    EXPECT_EQ(HitTestContainer(ctx(), root(), false, false, false, 1.5, 0.0).object, n);
    EXPECT_EQ(HitTestContainer(ctx(), root(), false, false, false, 1.5, -0.3).object, nullptr);
}

TEST_F(Fixture, WithoutScrollThePixelInTheCellIgnoresTheScrollToo)
{
    TNote *n = note(2, 2);
    root()->scrollX = 30;
    root()->scrollY = 30;
    // The cell is taken from the point as given; so is the pixel inside it.
    const THitResult r = HitTestContainer(ctx(), root(), true, false, false, 2.25, 2.25);
    EXPECT_EQ(r.part, mpBody);
    EXPECT_EQ(r.object, n);
    EXPECT_EQ(HitTestContainer(ctx(), root(), true, true, false, 2.5, 2.5).object, n);
}

TEST_F(Fixture, BadgeOfACollapsedContainerOnlyWithChildren)
{
    // The badge lies 34..50 px into the cell: the scene's own 50 x 50 cells.
    scene->GridX = scene->GridY = 50;
    scene->HalfGridY = 25;
    TArea *full = folder(2, 2, false);
    note(1, 1, full);
    note(2, 1, full);
    ASSERT_EQ(full->ChildCount, 2);
    TArea *empty = folder(5, 2, false);
    ASSERT_EQ(empty->ChildCount, 0);
    // 40 px right of the cell's left edge, 5 px below its top.
    auto hit = [&](TArea *f, bool round, bool parts = true) {
        return HitTestContainer(ctx(), root(), false, round, parts, (f->y1() * 50 + 5.5) / 50.0,
                                (f->x1() * 50 + 40.5) / 50.0);
    };
    EXPECT_EQ(hit(full, true).part, mpBadge);
    EXPECT_EQ(hit(full, true).object, full);
    EXPECT_EQ(hit(full, false).part, mpBadge);
    EXPECT_EQ(hit(empty, true).part, mpBody); // inside the disc of radius 25
    EXPECT_EQ(hit(empty, true).object, empty);
    EXPECT_EQ(hit(empty, false).part, mpBody);
    // Without parts (band selection) the badge is the body.
    EXPECT_EQ(hit(full, false, false).part, mpBody);
    EXPECT_EQ(hit(full, true, false).part, mpBody);
}

// ---- an expanded container's parts

class Expanded : public HitFixture {
protected:
    TArea *f = nullptr;
    void SetUp() override
    {
        HitFixture::SetUp();
        f = folder(2, 2, true, 5, 4); // 200 x 160 pixels from content pixel (80, 80)
        ASSERT_TRUE(f && f->expanded);
    }
    // A point u, o pixels from the container's corner (unzoomed).
    THitResult in(double u, double o, bool round = true, bool parts = true)
    {
        return HitTestContainer(ctx(), root(), false, round, parts, (80 + o) / 40.0, (80 + u) / 40.0);
    }
};

TEST_F(Expanded, CaptionStripButtonsFromTheRightEnd)
{
    struct Case {
        double fromRight;
        uint8_t part;
    } cases[] = {{60, mpCaption}, {40, mpEnter}, {20, mpCollapse}, {54, mpCaption}, {53, mpEnter},
                 {25, mpEnter},   {24, mpCollapse}, {1, mpCollapse}};
    for (const Case &c : cases) {
        const THitResult r = in(200 - c.fromRight, 24);
        EXPECT_EQ(r.part, c.part) << c.fromRight;
        EXPECT_EQ(r.object, f);
        EXPECT_EQ(r.container, f);
    }
    EXPECT_EQ(in(140, 10).part, mpNone) << "above the strip, off the icon";
    EXPECT_EQ(in(140, 24, true, false).part, mpNone) << "without parts the strip is nothing";
    EXPECT_EQ(in(19, 10).part, mpBody) << "the container's own icon";
}

TEST_F(Expanded, ResizeCornerWinsOverTheScrollers)
{
    f->maxScrollX = 20;
    f->maxScrollY = 20;
    ASSERT_TRUE(f->NeedsHorzScroll() && f->NeedsVertScroll());
    for (double u : {181.0, 190.0, 199.0})
        for (double o : {141.0, 150.0, 159.0}) {
            const THitResult r = in(u, o);
            EXPECT_EQ(r.part, mpResize) << u << "," << o;
            EXPECT_EQ(r.object, f);
        }
    EXPECT_EQ(in(150, 150).part, mpHScrollAfter);
    EXPECT_EQ(in(190, 120).part, mpVScrollAfter);
}

TEST_F(Expanded, ScrollerPartsAroundTheThumbAsDrawn)
{
    f->maxScrollX = 10; // 400 px of content in 200
    f->scrollX = 100;
    const ContainerPainter::TScrollBarPlace bar = ContainerPainter::ContainerHorizBar(*f, -80, -80);
    const ContainerPainter::TThumb t = ContainerPainter::BarThumb(bar.length, bar.total, bar.position, bar.scale);
    ASSERT_TRUE(t.shown);
    const int start = int(bar.x); // 4
    EXPECT_EQ(in(start + 0.5, 150).part, mpHScrollBefore);
    EXPECT_EQ(in(start + t.start - 0.5, 150).part, mpHScrollBefore);
    EXPECT_EQ(in(start + t.start, 150).part, mpHThumb);
    EXPECT_EQ(in(start + t.end - 0.5, 150).part, mpHThumb);
    EXPECT_EQ(in(start + t.end, 150).part, mpHScrollAfter);
    EXPECT_EQ(in(3, 150).part, mpNone) << "left of the bar: the children's area";
    // No vertical scroller: the right edge is the children's area.
    EXPECT_EQ(in(190, 100).part, mpNone);
    f->maxScrollY = 20;
    EXPECT_EQ(in(190, 100).part, mpVScrollAfter);
    EXPECT_EQ(in(190, 37).part, mpVThumb);
    EXPECT_EQ(in(190, 36).part, mpNone);
}

TEST_F(Expanded, ChildrenAreFoundThroughTheFrameWithItsScroll)
{
    TNote *inner = note(1, 2, f); // inner cell (1, 2): 40..80, 80..120 from the corner
    EXPECT_EQ(in(40 + 20, 80 + 15).object, inner);
    f->scrollX = 40; // the child moves one cell left
    EXPECT_EQ(in(20, 95).object, inner);
    EXPECT_EQ(in(60, 95).object, nullptr);
    EXPECT_EQ(in(60, 95).container, f);
}

// ---- the displayed container's strip and the pane's scroll bars

TEST_F(Fixture, BreadcrumbStripAndPaneScrollers)
{
    TArea *f = folder(2, 2, false);
    scene->SetTopContainer(f);
    const int top = layout.FieldTop, right = layout.FieldRight, bottom = layout.FieldBottom;
    EXPECT_EQ(at(right - 10, top + 5).part, mpBack);
    EXPECT_EQ(at(right - 40, top + 5).part, mpCaption);
    EXPECT_EQ(at(right - 40, top + 5).object, f);
    scene->SetTopContainer(root());
    EXPECT_EQ(at(right - 40, top + 5).part, mpNone) << "the root has no strip";

    // Vertical bar of the pane: thumb from the same geometry as drawn.
    root()->scrollX = root()->scrollY = 1000;
    const ContainerPainter::TScrollBarPlace v = ContainerPainter::FieldVertBar(*scene, layout);
    const ContainerPainter::TThumb t = ContainerPainter::BarThumb(v.length, v.total, v.position, v.scale);
    ASSERT_TRUE(t.shown);
    const int y0 = int(v.y);
    EXPECT_EQ(at(right - 5, y0 + t.start).part, mpVThumb);
    EXPECT_EQ(at(right - 5, y0 + t.start - 1).part, mpVScrollBefore);
    EXPECT_EQ(at(right - 5, y0 + t.end).part, mpVScrollAfter);
    EXPECT_EQ(at(right - 5, y0 + t.end).object, root());
    const ContainerPainter::TScrollBarPlace h = ContainerPainter::FieldHorizBar(*scene, layout);
    const ContainerPainter::TThumb th = ContainerPainter::BarThumb(h.length, h.total, h.position, h.scale);
    EXPECT_EQ(at(int(h.x) + th.start, bottom - 5).part, mpHThumb);
    EXPECT_EQ(at(int(h.x) + th.end, bottom - 5).part, mpHScrollAfter);
}

TEST_F(Fixture, ZoomedOutPaneScrollersHaveNoThumbAndDivideByNothing)
{
    scene->MaxWindowSizeX = scene->MaxWindowSizeY = 10; // 400 px of field
    scene->Scale = 0.2;                                  // the pane shows 3,845 px
    const ContainerPainter::TScrollBarPlace v = ContainerPainter::FieldVertBar(*scene, layout);
    ASSERT_LE(v.total, 0);
    EXPECT_FALSE(ContainerPainter::BarThumb(v.length, v.total, v.position, v.scale).shown);
    for (int y = int(v.y) + 1; y < int(v.y + v.length); y += 37)
        EXPECT_EQ(at(layout.FieldRight - 5, y).part, mpVScrollBefore) << y;
    EXPECT_EQ(at(500, layout.FieldBottom - 5).part, mpHScrollBefore);
}

TEST_F(Fixture, NoticeBoxIsPart23)
{
    TNoticeBox notice;
    notice.ShowGraphMessageBox(6, QStringLiteral("Saved"), 5, true, false);
    notice.Level = TNoticeBox::kFullLevel;
    TNote *n = note(0, 17); // under the box
    const int x = layout.FieldLeft + 20, y = layout.FieldBottom - 50;
    const THitResult r = HitTestField(ctx(x, y), &notice);
    EXPECT_EQ(r.part, mpNotice);
    EXPECT_EQ(r.object, nullptr);
    notice.Level = 0;
    EXPECT_NE(HitTestField(ctx(x, y), &notice).part, mpNotice);
    (void)n;
}

TEST_F(Fixture, ApplyingAHitKeepsTheLastContainer)
{
    TNote *n = note(2, 2);
    ApplyFieldHit(mouse, at(px(100), py(95)));
    EXPECT_EQ(mouse.HotObject(), n);
    EXPECT_EQ(mouse.HotPart(), mpBody);
    EXPECT_EQ(mouse.HotContainer(), root());
    TNoticeBox notice;
    notice.ShowGraphMessageBox(6, QStringLiteral("x"), 5, true, false);
    notice.Level = TNoticeBox::kFullLevel;
    ApplyFieldHit(mouse, HitTestField(ctx(20, layout.FieldBottom - 50), &notice));
    EXPECT_EQ(mouse.HotPart(), mpNotice);
    EXPECT_EQ(mouse.HotObject(), nullptr);
    EXPECT_EQ(mouse.HotContainer(), root()) << "only a container replaces the hot container";
}

// ---- band selection

TEST_F(Fixture, BandTogglesEveryObjectOnce)
{
    TNote *a = note(1, 1), *b = note(2, 1), *c = note(3, 1);
    TNote *outside = note(6, 3);
    for (double zoom : {1.0, 1.3, 0.7}) {
        scene->Scale = zoom;
        root()->scrollX = 13.5;
        root()->scrollY = 7.25;
        // The anchor as the move handler stores it, at a press just above-left of a.
        const int mx = int(layout.FieldLeft + (35 - root()->scrollX) * zoom);
        const int my = int(layout.FieldTop + (35 - root()->scrollY) * zoom);
        const double rsx = (root()->scrollX + mx / zoom) / 40 - layout.FieldLeft / 40.0;
        const double rsy = (root()->scrollY + my / zoom) / 40 - layout.FieldTop / 40.0;
        const int ex = int(layout.FieldLeft + (4 * 40 + 10 - root()->scrollX) * zoom);
        const int ey = int(layout.FieldTop + (2 * 40 + 10 - root()->scrollY) * zoom);
        for (TNote *n : {a, b, c, outside})
            n->SetSelected(n == b);
        EXPECT_EQ(SelectInBand(ctx(), rsx, rsy, ex, ey, bmToggle), 3) << zoom;
        EXPECT_TRUE(a->Selected()) << zoom;
        EXPECT_FALSE(b->Selected()) << zoom;
        EXPECT_TRUE(c->Selected()) << zoom;
        EXPECT_FALSE(outside->Selected()) << zoom;
        EXPECT_EQ(SelectInBand(ctx(), rsx, rsy, ex, ey, bmSelect), 1);
        EXPECT_TRUE(b->Selected());
        EXPECT_EQ(SelectInBand(ctx(), rsx, rsy, ex, ey, bmUnselect), 3);
        EXPECT_FALSE(a->Selected() || b->Selected() || c->Selected());
    }
}

TEST_F(Fixture, NarrowBandStillFindsTheCellsItTouches)
{
    TNote *a = note(1, 1), *b = note(2, 1);
    // From 0.6 to 1.4 cells across and down: the band touches only cell (1, 1).
    const double rsx = 0.6, rsy = 0.6; // the anchor in cells of the content
    const int ex = int(layout.FieldLeft + 1.4 * 40), ey = int(layout.FieldTop + 1.4 * 40);
    EXPECT_EQ(SelectInBand(ctx(), rsx, rsy, ex, ey, bmToggle), 1);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
}

TEST_F(Fixture, AChildScrolledUnderAFramesEdgesIsNotHitThere)
{
    // A 4 x 3 frame at cell (1, 1), content from pixel (40, 40); its child at
    // (0, 1) and (3, 1), scrolled 10 up so their cells start 30 below the
    // frame's top, under the caption strip's lower edge; a child in row 4
    // makes the frame scroll vertically.
    TArea *box = folder(1, 1, true, 4, 3);
    TNote *left = note(0, 1, box), *right = note(3, 1, box);
    note(0, 4, box);
    ASSERT_TRUE(box->NeedsVertScroll());
    box->scrollY = 10;
    struct Case {
        double u, o; // from the frame's corner
        TSceneObject *hit;
        const char *where;
    } cases[] = {
        {20, 33, nullptr, "between the caption strip and the children's area"},
        {20, 35, left, "in the children's area"},
        {150, 35, nullptr, "in the vertical bar's lane above its track"},
        {140, 35, right, "left of that lane"},
    };
    for (const Case &c : cases) {
        const THitResult r = at(px(40 + c.u), py(40 + c.o));
        EXPECT_EQ(r.object, c.hit) << c.where;
        EXPECT_EQ(r.part, c.hit ? mpBody : mpNone) << c.where;
        EXPECT_EQ(r.container, box) << c.where;
    }
}

// ---- the timeline

struct Host : ITimelineHost {};

class TimelineHits : public HitFixture {
protected:
    Host host;
    std::unique_ptr<TTimeline> timeline;
    TEventObject *event = nullptr;
    TEventTask *task = nullptr;
    TPersonObject *person = nullptr;
    TTimelineHitGeometry g{24, 16};

    void SetUp() override
    {
        HitFixture::SetUp();
        timeline = std::make_unique<TTimeline>(*scene->Hooks().clock, host);
        TCreateArgs a;
        a.parent = root();
        a.x = 1, a.y = 1;
        event = scene->Make<TEventObject>(a);
        a.x = 2;
        task = scene->Make<TEventTask>(a);
        a.x = 3;
        person = scene->Make<TPersonObject>(a);
        ASSERT_TRUE(event && task && person);
    }
    void TearDown() override
    {
        timeline.reset();
        HitFixture::TearDown();
    }
    TTimelineEvents &events() { return timeline->Events(); }
    // An entry drawn at (left, top) to right.
    void add(TSceneObject *o, int left, int top, int right, uint8_t kind = 0, double duration = 1000)
    {
        TEvent e;
        e.Obj = o;
        e.Kind = kind;
        e.Duration = duration;
        e.BarLeft = left;
        e.BarTop = top;
        e.BarRight = right;
        events().WindowList().push_back(e);
        events().WindowLastIndex = int(events().WindowList().size()) - 1;
    }
    uint8_t partAt(double x, double y)
    {
        HitTestTimeline(mouse, events(), g, y, x);
        return uint8_t(mouse.HotPart());
    }
};

TEST_F(TimelineHits, A200PixelBarGripBodyAndEndHandle)
{
    add(event, 100, 50, 300);
    add(person, 100, 100, 300);
    for (int x = 100; x < 300; ++x) {
        const uint8_t want = x < 110 ? mpBarGrip : x >= 286 ? mpBarEnd : mpBar;
        EXPECT_EQ(partAt(x, 60), want) << "event at " << x;
        EXPECT_EQ(mouse.HotObject(), event);
        EXPECT_EQ(partAt(x, 110), want == mpBarEnd ? mpBar : want) << "life line at " << x;
        EXPECT_EQ(mouse.HotObject(), person);
    }
    EXPECT_EQ(partAt(300, 60), mpTimeline) << "the right edge is outside the drawn bar";
    EXPECT_EQ(mouse.HotObject(), nullptr);
    EXPECT_FALSE(mouse.HotEvent.IsSet());
    EXPECT_EQ(partAt(200, 50), mpTimeline) << "on the row's top edge";
    EXPECT_EQ(partAt(200, 76), mpBar);
    EXPECT_EQ(partAt(200, 77), mpTimeline);
}

TEST_F(TimelineHits, NarrowBarHasNoHandles)
{
    add(event, 100, 50, 130);
    for (int x = 100; x < 130; ++x)
        EXPECT_EQ(partAt(x, 60), mpBar) << x;
}

TEST_F(TimelineHits, CheckBoxLeftOfATasksBar)
{
    add(task, 100, 50, 300);
    add(event, 400, 50, 600);
    // The box is drawn at (80, 50 + 12 - 8 + 1) and is 16 high.
    EXPECT_EQ(partAt(85, 60), mpCheckBox);
    EXPECT_EQ(mouse.HotObject(), task);
    EXPECT_EQ(partAt(85, 55), mpTimeline);
    EXPECT_EQ(partAt(85, 71), mpTimeline);
    EXPECT_EQ(partAt(80, 60), mpTimeline);
    EXPECT_EQ(partAt(96, 60), mpTimeline);
    EXPECT_EQ(partAt(385, 60), mpTimeline) << "events have no check box";
}

TEST_F(TimelineHits, EntriesNotDrawnAreNeverHit)
{
    add(event, 100, 50, 300);
    add(person, 100, 50, 300, 3);         // this year's birthday: laid out, never drawn as a bar
    add(task, 100, 50, 300, 0, 0);        // faded out
    add(task, 0, 0, 300);                 // no position in the last frame
    add(person, 100, 50, 300);
    events().WindowLastIndex = 3;         // the last entry is beyond the list's end
    EXPECT_EQ(partAt(200, 60), mpBar);
    EXPECT_EQ(mouse.HotObject(), event);
    EXPECT_EQ(mouse.HotEvent.In(events().WindowList()), &events().WindowList()[0]);
}

TEST_F(TimelineHits, LaterEntryWinsAndClearingLeavesNoContainer)
{
    add(event, 100, 50, 300);
    add(task, 150, 50, 350);
    EXPECT_EQ(partAt(200, 60), mpBar);
    EXPECT_EQ(mouse.HotObject(), task);
    // A project cleared: the pointer over the timeline leaves the hot container none.
    mouse.SetHotContainer(root());
    mouse.Reset();
    events().Clear();
    EXPECT_EQ(partAt(200, 60), mpTimeline);
    EXPECT_EQ(mouse.HotContainer(), nullptr);
    EXPECT_EQ(mouse.HotObject(), nullptr);
}

} // namespace
