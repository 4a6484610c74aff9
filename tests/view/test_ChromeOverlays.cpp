/*
 * Tests the overlays drawn over the panes: the selection band, drag feedback for moved, resized
 * and timeline objects, the pan marker, the repaint requests of the overlay state, and where the
 * notice box sits. FakeDrawer stands in for the object drawing and records each request with the
 * clip in force, so a case checks both the position and the clipping of a dragged object. The
 * canvas's other calls are compared as text lines, as returned by the fixture's only helper.
 * OverlayTest installs the fake drawer and an 18 px timeline row before each test. Pointer
 * positions go through the overlay state; the dragged object and drag mode go through the
 * fixture's mouse.
 */
#include "chrome_fixture.h"
#include "platform/kit/RasterCanvas.h"
#include "scene/Notes.h"
#include "scene/Tasks.h"
#include "view/timeline/TimelineEvents.h"

namespace {

// Records what the overlays ask the object drawing for, with the clip in
// force at that moment.
struct FakeDrawer : IDragFeedbackDrawer {
    // One recorded request. Fields a request has no use for stay zero. The defaulted comparison
    // lets a case match the whole record, including the object pointer and the clip.
    struct Call {
        QString op;
        const TSceneObject *obj;
        // For DrawTimelineBar, right carries dragRight; DrawAt and DrawOnTimeline leave right and
        // bottom zero.
        double x, y, right, bottom, alpha;
        QRect clip;
        bool operator==(const Call &) const = default;
    };
    std::vector<Call> calls;
    // With no clip on this gives an empty rectangle, so an unclipped draw never equals kField or
    // kTimeline.
    static QRect clipOf(TFrame &f) { return f.canvas.Clip().on ? f.canvas.Clip().rect : QRect(); }
    void DrawAt(TFrame &f, TSceneObject &o, bool highlight, double x, double y, double alpha) override
    {
        // Drag feedback is never drawn highlighted here; a highlighted request fails the test.
        EXPECT_FALSE(highlight);
        calls.push_back({"DrawAt", &o, x, y, 0, 0, alpha, clipOf(f)});
    }
    void DrawInRect(TFrame &f, TContainerObject &o, bool highlight, double x, double y, double r,
                    double b, double alpha) override
    {
        EXPECT_FALSE(highlight);
        calls.push_back({"DrawInRect", &o, x, y, r, b, alpha, clipOf(f)});
    }
    void DrawOnTimeline(TFrame &f, TSceneObject &o, double x, double y, double alpha) override
    {
        calls.push_back({"DrawOnTimeline", &o, x, y, 0, 0, alpha, clipOf(f)});
    }
    void DrawTimelineBar(TFrame &f, TSceneObject &o, const TEvent &, double barLeft, double barTop,
                         int kind, double alpha, double dragRight) override
    {
        // Every bar dragged in these tests is expected to come with kind 0.
        EXPECT_EQ(kind, 0);
        calls.push_back({"DrawTimelineBar", &o, barLeft, barTop, dragRight, 0, alpha, clipOf(f)});
    }
};

struct RowHeight : ITimelineLink {
    // This row height is the 18 px subtracted from the pointer's y in the DrawOnTimeline
    // expectations.
    int GridYTimeLine() const override { return 18; }
};

// Field (0, 31)-(640, 284), timeline (0, 316)-(640, 480) on 640 x 480.
const QRect kField(0, 31, 640, 253);
// 316 + 164 reaches the display's bottom at 480.
const QRect kTimeline(0, 316, 640, 164);

class OverlayTest : public ChromeTest {
protected:
    FakeDrawer drawer;
    RowHeight rows;
    void SetUp() override
    {
        // The base set-up runs first, because it creates the overlays and the scene that are
        // hooked here.
        ChromeTest::SetUp();
        overlays->SetDrawer(&drawer);
        scene->Hooks().timeline = &rows;
    }
    TOverlayState &state() { return overlays->State(); }
    QStringList drag()
    {
        // Cleared first, so after a call the drawer holds only the requests of this one pass.
        drawer.calls.clear();
        return only([&](TFrame &f) { overlays->DrawDragFeedback(f); });
    }
};

// ---------------- selection band ----------------

TEST_F(OverlayTest, BandCornersAreOrderedAndCutToTheField)
{
    struct Case {
        const char *name;
        double col, row; // anchor in cells (50 px; the field starts at y 31)
        int px, py;      // pointer
        const char *rect; // the band drawn; null: none
        const char *light; // the light outline one pixel right and down
    };
    // Anchor (1, 1) is (50, 31 + 50 = 81). With the pointer at (150, 181) the band is 100 x 100.
    // Anchor (3, 3) with the pointer at (50, 81) gives the same band once the corners are ordered.
    // A pointer at (700, 10) is cut to the field: x 50..640 gives 590, y 31..81 gives 50. The
    // light outline starts one pixel in, so it loses a pixel on each side that was cut (589, 202).
    const Case cases[] = {
        {"down and right", 1, 1, 150, 181, "50,81,100,100", "51,82,100,100"},
        {"up and left: corners exchanged", 3, 3, 50, 81, "50,81,100,100", "51,82,100,100"},
        {"fractional anchor truncated", 1.01, 1.01, 150, 181, "50,81,100,100", "51,82,100,100"},
        {"beyond the right and the top", 1, 1, 700, 10, "50,31,590,50", "51,32,589,50"},
        {"down into the timeline", 1, 1, 150, 400, "50,81,100,203", "51,82,100,202"},
        {"no size", 1, 1, 50, 81, nullptr, nullptr},
        {"no width", 1, 1, 50, 181, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state().StartBand(c.col, c.row);
        state().SetPointer(c.px, c.py);
        const QStringList calls = only([&](TFrame &f) { overlays->DrawSelectionBand(f); });
        // A null rect means the case expects no canvas calls at all.
        if (!c.rect) {
            EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
            continue;
        }
        const QString r = QString::fromLatin1(c.rect);
        EXPECT_EQ(calls, (QStringList{
                             "FillRect4 " + r + " $30000055 $40000055 $60000055 $40000055 Plain",
                             "FrameRect4 " + r + " $80000055 $C0000055 $D0000055 $C0000055 Plain",
                             "FrameRect4 " + QString::fromLatin1(c.light)
                                 + " $70FFFFFF $10FFFFFF $00FFFFFF $10FFFFFF Plain"}));
    }
    // The band stays on the content while the field scrolls under it.
    scene->RootContainer()->scrollX = 20;
    state().StartBand(1, 1);
    state().SetPointer(150, 181);
    // With scrollX 20 the anchor moves to x 30, while the pointer stays at 150: the band is 120
    // wide.
    EXPECT_EQ(overlays->BandRect(1.0), QRect(30, 81, 120, 100));
    // Nothing once the band is over, or with only the timeline shown.
    state().EndBand();
    EXPECT_TRUE(only([&](TFrame &f) { overlays->DrawSelectionBand(f); }).isEmpty());
    state().StartBand(1, 1);
    // With only the timeline shown there is no field for the band, so nothing is drawn even while
    // a band is under way.
    setMode(TSceneLayout::ModeTimeline);
    EXPECT_TRUE(only([&](TFrame &f) { overlays->DrawSelectionBand(f); }).isEmpty());
}

TEST_F(OverlayTest, BandPixelsStayInsideTheField)
{
    kit::RasterCanvas raster(QSize(640, 480));
    raster.Clear(0xFFFFFFFF);
    TFrame f{*graph, raster, 1.0, 30};
    state().StartBand(1, 1);
    // The pointer's y of 400 lies past the field's bottom at 284, so every pixel below that must
    // stay white.
    state().SetPointer(150, 400); // reaches into the splitter and the timeline
    overlays->DrawSelectionBand(f);
    const QImage &im = raster.Image();
    const QColor inside = QColor::fromRgb(im.pixel(100, 150));
    EXPECT_LT(inside.green(), 255);
    EXPECT_GT(inside.red(), inside.green()) << "the band's base colour is red";
    // y 290 lies between the field's bottom (284) and the timeline's top (316).
    EXPECT_EQ(im.pixel(100, 290), qRgb(255, 255, 255)) << "nothing on the splitter";
    EXPECT_EQ(im.pixel(100, 400), qRgb(255, 255, 255)) << "nothing on the timeline";
    EXPECT_EQ(im.pixel(49, 150), qRgb(255, 255, 255)) << "nothing left of the band";
}

// ---------------- drag feedback ----------------

TEST_F(OverlayTest, ANoteOverTheTimelineShowsTheRefusalImage)
{
    TNote *note = make<TNote>(nullptr, 2, 2);
    TEventTask *task = make<TEventTask>(nullptr, 4, 2);
    ASSERT_TRUE(note && task);
    mouse.SetDragMode(dmMove);
    state().SetPointer(200, 400);

    mouse.SetDragObject(note);
    QStringList calls = drag();
    // The refusal image is placed 38 px up and left of the pointer: (200 - 38, 400 - 38).
    EXPECT_EQ(calls, QStringList{"DrawImage Icons#9 162,362 1 0 $FFFFFFFF Plain 0"});
    EXPECT_TRUE(drawer.calls.empty());

    // A dated object is drawn by its timeline drawing, one row up, clipped to the timeline.
    mouse.SetDragObject(task);
    calls = drag();
    EXPECT_TRUE(calls.filter(QStringLiteral("Icons#9")).isEmpty());
    ASSERT_EQ(drawer.calls.size(), 1u);
    // The y is the pointer's y one 18 px row up. The alpha is 0.5, and the clip is the timeline
    // pane.
    EXPECT_EQ(drawer.calls[0], (FakeDrawer::Call{"DrawOnTimeline", task, 200, 400 - 18, 0, 0, 0.5, kTimeline}));

    // ... unless the target refuses it.
    state().SetDropRefused(true);
    calls = drag();
    EXPECT_EQ(calls.filter(QStringLiteral("Icons#9")).size(), 1);
    EXPECT_TRUE(drawer.calls.empty());

    // Over the splitter or a header: nothing at all.
    state().SetDropRefused(false);
    // y 288 lies between the field and the timeline, so nothing is drawn, not even the refusal
    // image.
    state().SetPointer(200, 288);
    EXPECT_TRUE(drag().isEmpty());
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(OverlayTest, MovedObjectsFollowThePointerAtTheirCellOffsets)
{
    TNote *a = make<TNote>(nullptr, 2, 2);
    TNote *b = make<TNote>(nullptr, 4, 3);
    a->SetSelected(true);
    b->SetSelected(true);
    mouse.SetDragObject(a);
    mouse.SetDragMode(dmMove);
    mouse.DragOffsetX = 10;
    mouse.DragOffsetY = 5;
    // Object a, the one dragged, lands at x 120 + 0 - 10 = 110 and y 31 + 100 - 5 = 126. Object b
    // sits at (4, 3), two cells right and one down of a at (2, 2), so it is 100 and 50 px further
    // on.
    state().SetPointer(120, 100);
    const QStringList calls = drag();
    ASSERT_EQ(drawer.calls.size(), 2u);
    // pointer x + FieldLeft - offset, FieldTop + pointer y - offset
    EXPECT_EQ(drawer.calls[0], (FakeDrawer::Call{"DrawAt", a, 110, 126, 0, 0, 0.5, kField}));
    // two columns and one row further
    EXPECT_EQ(drawer.calls[1], (FakeDrawer::Call{"DrawAt", b, 210, 176, 0, 0, 0.5, kField}));
    EXPECT_TRUE(calls.contains(QStringLiteral("SetClipRect 0,31,640,253")));
    EXPECT_EQ(calls.last(), QStringLiteral("RestoreClip"));

    // At zoom 1.5 the offsets scale and round.
    drawer.calls.clear();
    device.canvas.Clear();
    // This frame is built by hand to set zoom 1.5, so the recorded calls are cleared above instead
    // of through drag.
    TFrame f{*graph, device.canvas, 1.5, 30};
    overlays->DrawDragFeedback(f);
    ASSERT_EQ(drawer.calls.size(), 2u);
    // The cell offsets scale with the zoom: 100 x 1.5 = 150 and 50 x 1.5 = 75.
    EXPECT_EQ(drawer.calls[1].x, 110 + 150);
    EXPECT_EQ(drawer.calls[1].y, 126 + 75);

    // A refused drop on the field shows the refusal image instead.
    state().SetDropRefused(true);
    // The pointer (120, 100) less 38 puts the refusal image at (82, 62).
    EXPECT_EQ(drag().filter(QStringLiteral("Icons#9 82,62")).size(), 1);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(OverlayTest, ResizeFeedbackIsAtLeastTwoCellsFromTheFramesCorner)
{
    TArea *c = make(nullptr, 2, 1);
    ASSERT_TRUE(c);
    mouse.SetDragObject(c);
    mouse.SetDragMode(dmResize);
    struct Case {
        int px, py;
        double right, bottom;
    };
    // The frame's corner: (2 x 50, 31 + 1 x 50) = (100, 81).
    const Case cases[] = {{300, 250, 310, 260}, {110, 90, 200, 181}, {400, 100, 410, 181}, {0, 0, 200, 181}};
    for (const Case &k : cases) {
        state().SetPointer(k.px, k.py);
        drag();
        ASSERT_EQ(drawer.calls.size(), 1u) << k.px;
        EXPECT_EQ(drawer.calls[0], (FakeDrawer::Call{"DrawInRect", c, 100, 81, k.right, k.bottom, 0.5, kField}))
            << k.px << "," << k.py;
    }
    // A scrolled field moves the frame with its content.
    scene->RootContainer()->scrollX = 30;
    state().SetPointer(300, 250);
    drag();
    ASSERT_EQ(drawer.calls.size(), 1u);
    // The corner's x 100 less the scroll of 30.
    EXPECT_EQ(drawer.calls[0].x, 70);
    // Only containers are resized.
    mouse.SetDragObject(make<TNote>(nullptr, 6, 1));
    drag();
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(OverlayTest, TimelineBarDragsAsATable)
{
    TEventTask *task = make<TEventTask>(nullptr, 4, 2);
    ASSERT_TRUE(task);
    TEvent ev;
    ev.Obj = task;
    ev.BarLeft = 100;
    ev.BarTop = 350;
    const std::vector<TEvent> list{ev};
    overlays->SetOccurrences(&list);
    mouse.SetDragObject(task);
    mouse.DragEvent.Set(&list[0], 0);
    mouse.DragOffsetX = 20;
    mouse.DragOffsetY = 6;
    struct Case {
        const char *name;
        uint8_t mode;
        int px, py;
        std::optional<FakeDrawer::Call> call;
        bool refusal;
    };
    // A moved bar follows the pointer less the drag offset: (300 - 20, 400 - 6) = (280, 394). The
    // end handle keeps the bar's left and top (100, 350) and passes the pointer's x as the new
    // end. The grip keeps x at the bar's left 100 and takes y 420 - 6 = 414. Over the field a
    // moved bar shows only the refusal image.
    const Case cases[] = {
        {"bar moved on the timeline", dmBarMove, 300, 400,
         FakeDrawer::Call{"DrawOnTimeline", task, 280, 394, 0, 0, 0.5, kTimeline}, false},
        {"bar moved over the field", dmBarMove, 300, 100, std::nullopt, true},
        {"end handle: the pointer is the new end", dmBarEnd, 260, 400,
         FakeDrawer::Call{"DrawTimelineBar", task, 100, 350, 260, 0, 0.5, kTimeline}, false},
        {"grip: new row only", dmBarGrip, 260, 420,
         FakeDrawer::Call{"DrawOnTimeline", task, 100, 414, 0, 0, 0.5, kTimeline}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mouse.SetDragMode(c.mode);
        state().SetPointer(c.px, c.py);
        const QStringList calls = drag();
        // A case that expects the refusal image expects exactly one of it, and none otherwise.
        EXPECT_EQ(calls.filter(QStringLiteral("Icons#9")).size(), c.refusal ? 1 : 0);
        ASSERT_EQ(drawer.calls.size(), c.call ? 1u : 0u);
        if (c.call) {
            EXPECT_EQ(drawer.calls[0], *c.call);
        }
    }
    // Nothing without a dragged object.
    mouse.SetDragObject(nullptr);
    EXPECT_TRUE(drag().isEmpty());
}

TEST_F(OverlayTest, ADraggedBarIsDrawnWhereTheRefilledListHasIt)
{
    TEventTask *task = make<TEventTask>(nullptr, 4, 2), *other = make<TEventTask>(nullptr, 5, 2);
    ASSERT_TRUE(task && other);
    auto bar = [](TSceneObject *o, int left) {
        TEvent ev;
        ev.Obj = o;
        ev.BarLeft = left;
        ev.BarTop = 350;
        return ev;
    };
    // The dragged bar starts at left 100.
    std::vector<TEvent> list{bar(task, 100)};
    overlays->SetOccurrences(&list);
    mouse.SetDragObject(task);
    mouse.SetDragMode(dmBarEnd);
    mouse.DragEvent.Set(&list[0], 0);
    state().SetPointer(260, 400);
    // The list rebuilt during the drag, and the timeline scrolled: the bar
    // follows its occurrence; with the occurrence gone nothing is drawn.
    list = {bar(other, 40), bar(task, 140)};
    drag();
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].obj, task);
    // The bar is drawn at the refilled list's left for the dragged object (140), not the 100 it
    // had when the drag started.
    EXPECT_EQ(drawer.calls[0].x, 140);
    list = {bar(other, 40)};
    drag();
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(OverlayTest, PanMarkerOnlyWhilePanning)
{
    // The marker image is placed 22 px up and left of the pointer: (300, 200) gives (278, 178).
    state().SetPointer(300, 200);
    EXPECT_TRUE(only([&](TFrame &f) { overlays->DrawPanMarker(f); }).isEmpty());
    for (bool field : {true, false}) {
        state().SetFieldPanning(field);
        state().SetTimelinePanning(!field);
        EXPECT_EQ(only([&](TFrame &f) { overlays->DrawPanMarker(f); }),
                  QStringList{"DrawImage Sprites#6 278,178 1 0 $FFFFFFFF Plain 0"});
    }
}

TEST(OverlayState, SettersRequestARepaintOnlyForAChange)
{
    int repaints = 0;
    // The callback counts repaint requests. Each step's figure below is the running total.
    TOverlayState s([&] { ++repaints; });
    struct Step {
        const char *name;
        std::function<void()> act;
        int repaints; // total afterwards
    };
    // A pointer move asks for a repaint only while a band or panning is under way, and only when
    // the position changes. Starting or ending a band, or turning panning or refusal on, asks only
    // when the value changes.
    const Step steps[] = {
        {"a pointer move with nothing under way", [&] { s.SetPointer(5, 5); }, 0},
        {"a band starts", [&] { s.StartBand(1.5, 2.5); }, 1},
        {"the pointer drags the band", [&] { s.SetPointer(6, 5); }, 2},
        {"the same place again", [&] { s.SetPointer(6, 5); }, 2},
        {"the band ends", [&] { s.EndBand(); }, 3},
        {"ending it twice", [&] { s.EndBand(); }, 3},
        {"panning starts", [&] { s.SetFieldPanning(true); }, 4},
        {"and moves", [&] { s.SetPointer(9, 9); }, 5},
        {"panning again", [&] { s.SetFieldPanning(true); }, 5},
        {"refused", [&] { s.SetDropRefused(true); }, 6},
    };
    for (const Step &st : steps) {
        st.act();
        EXPECT_EQ(repaints, st.repaints) << st.name;
    }
    // After the band ends, its start reads -1 and no band is reported.
    EXPECT_EQ(s.RubberStartX(), -1);
    EXPECT_FALSE(s.RubberBand());
}

// ---------------- the notice box with only the timeline shown ----------------

TEST_F(OverlayTest, NoticeBoxSitsAtTheBottomOfTheShownPane)
{
    graph->Notice().ShowGraphMessageBox(7, QStringLiteral("Saved."), 0, true, false);
    graph->Notice().Level = 20;
    // Stacked: at the work field's bottom-left (field bottom 284).
    render();
    // The box's top sits 91 px above the field's bottom: 284 - 91 = 193.
    EXPECT_EQ(Matching(lines("DrawImage"), {"SpritesMsgBox#0 10,193"}).size(), 1);
    // Timeline only: the field's rectangle is left over from the stacked
    // layout; the box goes to the timeline's bottom-left (480 - 91).
    setMode(TSceneLayout::ModeTimeline);
    render();
    const QStringList images = lines("DrawImage");
    // The timeline's bottom less the same 91 px: 480 - 91 = 389.
    EXPECT_EQ(Matching(images, {"SpritesMsgBox#0 10,389"}).size(), 1) << images.join('\n').toStdString();
    EXPECT_TRUE(Matching(images, {"SpritesMsgBox#0 10,193"}).isEmpty());
    // Its hit area goes by the same pane.
    const QRect pane = TNoticeBox::AnchorPane(layout.FieldVisible(), layout.FieldRect(),
                                              layout.TimelineVisible(), layout.TimelineRect());
    EXPECT_EQ(pane, layout.TimelineRect());
    // y 420 falls inside the box now placed at 389. y 220 would only have hit the box's old place
    // at 193.
    EXPECT_TRUE(graph->Notice().HitTest(20, 420, pane));
    EXPECT_FALSE(graph->Notice().HitTest(20, 220, pane));
}

} // namespace
