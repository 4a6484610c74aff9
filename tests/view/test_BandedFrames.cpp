// The renderer's frames are drawn in bands of rows (the canvas keeps a
// frame's calls and draws them band by band). A frame drawn that way is pixel
// for pixel the frame drawn call by call: after each change to what it shows,
// the first frame (its images and texts prepared on the way) and the next,
// and when drawing reaches into the timeline before its field.
#include "renderer_fixture.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Notes.h"
#include "timeline_paint_fixture.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"
#include "view/drawing/ViewPainters.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineEvents.h"

#include <cmath>
#include <functional>

namespace {

using TimelinePaint::FixedDayClock;
using TimelinePaint::PaneHost;

// "" when the frames are the same, else where they first differ and how much.
std::string Difference(const QImage &a, const QImage &b)
{
    // A size mismatch is reported at once, before any pixel is read, because the pixel loop below
    // indexes both images with the width and height of the first.
    if (a.size() != b.size())
        return "sizes differ";
    // The count rises only on pixels that differ, because && short-circuits; first is taken when
    // the count was still 0, so it holds the first difference in row order, top row first and then
    // left to right.
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    // The empty string means equal, which is what the EXPECT_EQ checks compare against. Otherwise,
    // for example, three differing pixels with the first at x 40, y 12 give "3 pixels differ, the
    // first at 40,12".
    if (!count)
        return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + ","
        + std::to_string(first.y());
}

// A picture of the image's first texture with its colours turned round: other art of the same size.
kit::KitImage Other(const kit::KitImage &im)
{
    // The texture is converted to ARGB32 first so that invertPixels works on a known format.
    // InvertRgb leaves alpha untouched, so the new picture keeps the old one's shape and
    // transparency but changes every opaque colour.
    QImage picture = im.Texture(0).convertToFormat(QImage::Format_ARGB32);
    picture.invertPixels(QImage::InvertRgb);
    // The name and pattern size are kept, so the picture can take the original's place at the same
    // index of an image list.
    return kit::KitImage::FromPicture(im.Name(), picture, im.PatternSize());
}

// The full renderer over the build's generated art, with a scene, layout, panes, timeline and
// painters, and a fixed day for the timeline. The scene holds a note, an expanded folder and
// thirty holidays.
class BandedFrames : public ::testing::Test {
protected:
    // A fixed day, so the timeline's dates and the drawn frames do not depend on when the test
    // runs.
    FixedDayClock clock;
    // Gives the timeline its pane width; SetSize copies that width in from the layout.
    PaneHost host;
    FakePanel panel;
    FakeErrorBox box;
    TSettingValues settings;
    std::unique_ptr<TFormGraph> graph;
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TSceneLayout> layout;
    std::unique_ptr<TSceneLayoutPanes> panes;
    std::unique_ptr<TTimeline> timeline;
    std::unique_ptr<TViewPainters> painters;
    // Both objects are owned by the scene; these pointers are only valid until scene is reset.
    TNote *note = nullptr;
    TArea *folder = nullptr;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and leaves graph null, which TearDown checks before it
        // touches anything.
        if (!GeneratedArtRenderer::Present())
            GTEST_SKIP() << "no generated art in " << GeneratedArtRenderer::Data().toStdString();
        panel.size = QSize(900, 640);
        TFormGraphOptions o;
        o.dataFolder = GeneratedArtRenderer::Data();
        o.errorBox = &box;
        o.settings = &settings;
        o.sheetBackground = 0x00A08060;
        graph = std::make_unique<TFormGraph>(panel, o);
        SceneHooks h;
        h.clock = &clock;
        scene = std::make_unique<TScene>(h);
        graph->AttachScene(scene.get());
        // The test stops here if the renderer cannot start. Layout, panes and painters are only
        // built once it has.
        ASSERT_TRUE(graph->Start());
        layout = std::make_unique<TSceneLayout>(settings);
        panes = std::make_unique<TSceneLayoutPanes>(*layout);
        graph->SetLayout(panes.get());
        timeline = std::make_unique<TTimeline>(clock, host);
        // The painters keep references to the renderer, layout, timeline and clock, so TearDown
        // resets them first.
        painters = std::make_unique<TViewPainters>(*graph, *layout, *timeline, clock);
        painters->AttachScene(scene.get());
        // This runs only after the layout and host exist, because SetSize writes to the panel, the
        // renderer, the layout and the host.
        SetSize(panel.size);

        TCreateArgs a;
        a.parent = scene->RootContainer();
        a.x = 1;
        a.y = 1;
        a.name = QStringLiteral("Shopping list");
        note = scene->Make<TNote>(a);
        // The arguments are reused: the folder gets x 3 and a new name but keeps y 1 and the
        // parent. Only the folder sets expanded and a 3 by 3 size.
        a.x = 3;
        a.name = QStringLiteral("Projects");
        a.expanded = true;
        a.sizeX = 3;
        a.sizeY = 3;
        folder = scene->Make<TArea>(a);
        ASSERT_TRUE(note && folder);
        // The start is the midnight of the fixed day's linear day number, moved back three days.
        const double start = std::floor(TimelineDays::ToLinear(TimelinePaint::kNow)) - 3;
        TCreateArgs e;
        e.parent = scene->RootContainer();
        e.x = e.y = 0;
        // Holidays are placed a third of a day apart, so 30 of them run from start to start + 29/3
        // (about 9.67), inside the 10-day window set below. Odd ones end 0.2 day after they start,
        // even ones have EndDate 0, and their rows cycle through 0 to 5.
        for (int i = 0; i < 30; ++i) {
            auto *ev = scene->Make<TEventHoliday>(e);
            ASSERT_TRUE(ev);
            ev->name = QStringLiteral("Appointment %1").arg(i);
            ev->StartDate = TimelineDays::FromLinear(start + i / 3.0);
            ev->EndDate = i % 2 ? ev->StartDate + 0.2 : 0;
            ev->timelineY = i % 6;
        }
        // Current and target times are set together, so the window has nothing to move toward
        // between frames.
        timeline->VisStartTime = timeline->VisStartTimeTarget = start;
        timeline->VisEndTime = timeline->VisEndTimeTarget = start + 10;
        Rebuild();
    }
    void TearDown() override
    {
        // A null graph means SetUp skipped.
        if (!graph)
            return;
        // Teardown runs in reverse dependency order. The painters go first because they refer to
        // the rest. The scene is detached from the renderer before it is freed. The panes are
        // taken off the renderer before they are freed. The renderer goes last.
        painters->Mouse().Reset();
        painters.reset();
        graph->AttachScene(nullptr);
        timeline.reset();
        scene.reset();
        graph->SetLayout(nullptr);
        panes.reset();
        layout.reset();
        graph.reset();
    }

    // This keeps the panel, the renderer, the layout and the timeline host the same size. The
    // host's width is read only after Recalculate.
    void SetSize(QSize size)
    {
        panel.size = size;
        graph->Resize(size);
        layout->SetDisplaySize(size);
        layout->Recalculate();
        host.width = layout->TimelineWidth();
    }
    void Rebuild()
    {
        // The scale is chosen before the events are rebuilt for the window between the visible
        // start and end.
        timeline->ChooseScale();
        TTimelineEvents &events = timeline->Events();
        events.SetScene(scene.get());
        events.SetWindow(timeline->VisStartTime, timeline->VisEndTime);
        events.Rebuild();
    }

    // dynamic_cast on a reference throws std::bad_cast if the renderer's canvas is not a
    // RasterCanvas.
    kit::RasterCanvas &Canvas() { return dynamic_cast<kit::RasterCanvas &>(graph->Canvas()); }
    QImage Draw()
    {
        // copy() detaches the image, so the frames drawn after it cannot change the one kept.
        graph->RenderScene(60, scene->Scale);
        return Canvas().Image().copy();
    }
    QImage DrawWhole()
    {
        // Banding is off for just this one reference frame and is turned back on afterwards, so
        // every other frame of the test is drawn in bands.
        Canvas().SetBanded(false);
        const QImage whole = Draw();
        Canvas().SetBanded(true);
        return whole;
    }
    void ReplaceSprite(int index)
    {
        // The new list has the old list's name and a copy of every image, except the one at index,
        // which is replaced by its inverted counterpart.
        kit::ImageList sprites(graph->Sprites.Name());
        for (int i = 0; i < graph->Sprites.Count(); ++i)
            sprites.Add(i == index ? Other(*graph->Sprites.Image(i)) : *graph->Sprites.Image(i));
        graph->Sprites = std::move(sprites);
    }
};

TEST_F(BandedFrames, FramesDrawnInBandsAreTheFramesDrawnWhole)
{
    // This precondition makes sure the comparisons below are between banded frames and a frame
    // drawn whole.
    ASSERT_TRUE(Canvas().Banded()) << "the renderer draws its frames in bands";
    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    // The changes build on each other and none is undone, so each later case is checked on top of
    // all the earlier ones. For example, the zoom back to 1.0 still has the grid shown and the
    // objects selected.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the field scrolled", [&] { scene->RootContainer()->SetScrollX(37); }},
        {"the field zoomed", [&] { scene->Scale = 0.8; }},
        {"the window resized", [&] { SetSize(QSize(1000, 700)); }},
        {"the timeline scrolled",
         [&] {
             timeline->VisStartTime = timeline->VisStartTimeTarget = timeline->VisStartTime + 0.37;
             timeline->VisEndTime = timeline->VisEndTimeTarget = timeline->VisEndTime + 0.37;
             Rebuild();
         }},
        {"the background colour", [&] { settings.ColorBackground = 0x00336699; }},
        {"the field's art (a skin of other tiles)",
         [&] {
             // Sprites 2 to 5 are all replaced; 0 is replaced in a later case.
             for (int k = 2; k <= 5; ++k)
                 ReplaceSprite(k);
         }},
        {"the grid shown", [&] { settings.ShowGrid = true; }},
        {"an object moved", [&] { ASSERT_TRUE(note->Move(TPlaceMode::ExactCell, scene->RootContainer(), 1, 5)); }},
        {"an object renamed", [&] { note->name = QStringLiteral("Birthday presents"); }},
        {"objects selected",
         [&] {
             note->SetSelected(true);
             folder->SetSelected(true);
         }},
        {"the field zoomed far in (the tiles scaled while drawn)", [&] { scene->Scale = 9.5; }},
        {"the field zoomed back", [&] { scene->Scale = 1.0; }},
        {"the folder shown as its contents", [&] { scene->SetTopContainer(folder); }},
        {"the overlay's art", [&] { ReplaceSprite(0); }},
        {"the overlay off", [&] { settings.ShowOverlay = false; }},
        {"the background off", [&] { settings.ShowBackground = false; }},
    };
    // Each case draws two banded frames: the first also prepares images and texts, the second
    // reuses them. The frame drawn whole comes last, so it sees everything the banded ones
    // prepared.
    for (const Change &c : changes) {
        c.apply();
        const QImage first = Draw();
        const QImage next = Draw();
        const QImage whole = DrawWhole();
        EXPECT_EQ(Difference(first, whole), "") << "the first frame after " << c.what;
        EXPECT_EQ(Difference(next, whole), "") << "the next frame after " << c.what;
    }
}

// The work field's drawing reaching into the timeline pane lands under the
// timeline's field, as it does in a frame drawn whole.
TEST_F(BandedFrames, DrawingIntoTheTimelineBeforeItsFieldLandsUnderIt)
{
    // This wraps the real field painter. It forwards DrawField unchanged and, after the objects,
    // fills the spill rectangle, so the work field draws outside its own pane.
    struct Spilling : IWorkFieldPainter {
        TWorkFieldPainter &field;
        QRect spill;
        explicit Spilling(TWorkFieldPainter &f) : field(f) {}
        void DrawField(TFrame &f, double l, double t, double r, double b, double ox, double oy, double z,
                       unsigned c, bool clip) override
        {
            field.DrawField(f, l, t, r, b, ox, oy, z, c, clip);
        }
        void DrawObjects(TFrame &f) override
        {
            field.DrawObjects(f);
            f.canvas.FillRect(QRectF(spill), 0x80FF00FF);
        }
    } spilling(painters->Field());
    // The spill starts 10 pixels above the timeline's top and is 40 tall, so 30 of its rows reach
    // into the timeline pane.
    const QRect t = graph->TimelineRect();
    ASSERT_FALSE(t.isEmpty());
    spilling.spill = QRect(40, t.top() - 10, 200, 40);
    graph->SetWorkFieldPainter(&spilling);
    const QImage banded = Draw();
    const QImage whole = DrawWhole();
    // The real painter is put back before the last Draw, so that frame has no spill; the NE check
    // shows that the spill did change pixels.
    graph->SetWorkFieldPainter(&painters->Field());
    EXPECT_EQ(Difference(banded, whole), "");
    EXPECT_NE(Difference(banded, Draw()), "") << "the spill shows";
}

// Every frame begins with no clip and nothing saved: the clip states a frame
// saved on its way were once kept for good, two more each frame, so an
// animation grew the canvas without end.
TEST_F(BandedFrames, FramesLeaveNoSavedClipsBehind)
{
    // The count is taken after one frame so that whatever the first frame sets up is allowed; 50
    // more frames must not raise it, and it must stay at 8 or fewer.
    kit::RasterCanvas &canvas = Canvas();
    Draw();
    const size_t after1 = canvas.SavedClips();
    for (int i = 0; i < 50; ++i)
        Draw();
    EXPECT_EQ(canvas.SavedClips(), after1);
    EXPECT_LE(after1, 8u);
}

} // namespace
