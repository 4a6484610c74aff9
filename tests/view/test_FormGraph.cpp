/*
 * Exercises TFormGraph using a recording panel, drawing device, error box and settable clock. The
 * tests cover start-up with and without a working device or complete art archives, font choice by
 * zoom, the fixed order of a frame's drawing steps, the notice box, the idle timer and held
 * scrollers. The GraphTest fixture builds the graph and scene in make(), which must run after the
 * test writes any archive or icon files into the data folder. frameOrder turns the recorded canvas
 * calls back into step names. runUntilIdle drives the timer through the clock until the timer
 * stops. A last test loads the art generated into the build folder, when that art is present.
 */
#include "fake_clock.h"
#include "foundation/SettingsSchema.h"
#include "graph_fixture.h"
#include "support/TestEnv.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/RendererSceneView.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The panes' drawing replaced by markers: each step fills a 1 x 1 rectangle in
// a colour that names it, so the recorded canvas shows the whole frame's order.
const QStringList kSteps = {"Field",        "Grid",          "Edges",       "Objects",
                            "ScrollBars",   "CurrentMoment", "ScaleRows",   "Occurrences",
                            "SelectionBand", "DragFeedback", "PanMarker",   "Breadcrumbs",
                            "PaneFrames",   "Debug"};

// Every marker fills the same 1 x 1 cell. Its colour is a fixed high byte plus the step's index in
// kSteps, so "Objects", at index 3, is recorded as 0x01000003.
void mark(TFrame &f, const char *step)
{
    f.canvas.FillRect(QRectF(0, 0, 1, 1), 0x01000000u + uint32_t(kSteps.indexOf(QLatin1String(step))));
}

// Holds the arguments of one DrawField call, so tests can check where each pane's field was laid.
// The trailing bool argument is not kept.
struct FieldCall {
    double left, top, right, bottom, offsetX, offsetY, zoom;
    unsigned color;
};

// Implements all four painter interfaces in one object, so a single instance set in every slot
// marks the whole frame. BackgroundOffsetX returns 1234 so that the timeline field's offset can be
// traced back to it.
struct MarkingPainters : IWorkFieldPainter, ITimelinePainter, IOverlayPainter, IChromePainter {
    std::vector<FieldCall> fields;
    void DrawField(TFrame &f, double l, double t, double r, double b, double ox, double oy,
                   double z, unsigned c, bool) override
    {
        fields.push_back({l, t, r, b, ox, oy, z, c});
        mark(f, "Field");
    }
    void DrawGrid(TFrame &f, double, double, double, double, double, double, double) override
    {
        mark(f, "Grid");
    }
    void DrawContainerEdges(TFrame &f) override { mark(f, "Edges"); }
    void DrawObjects(TFrame &f) override { mark(f, "Objects"); }
    void DrawScrollBars(TFrame &f) override { mark(f, "ScrollBars"); }
    double BackgroundOffsetX() const override { return 1234; }
    void DrawCurrentMoment(TFrame &f) override { mark(f, "CurrentMoment"); }
    void DrawScaleRows(TFrame &f) override { mark(f, "ScaleRows"); }
    void DrawOccurrences(TFrame &f) override { mark(f, "Occurrences"); }
    void DrawSelectionBand(TFrame &f) override { mark(f, "SelectionBand"); }
    void DrawDragFeedback(TFrame &f) override { mark(f, "DragFeedback"); }
    void DrawPanMarker(TFrame &f) override { mark(f, "PanMarker"); }
    void DrawBreadcrumbs(TFrame &f) override { mark(f, "Breadcrumbs"); }
    void DrawPaneFrames(TFrame &f) override { mark(f, "PaneFrames"); }
    void DrawDebug(TFrame &f) override { mark(f, "Debug"); }
};

// Describes a 640-wide target split at y = 300, with a 300-high work field above a 180-high
// timeline. Setting timeline to false hides the lower pane.
struct SplitLayout : IPaneLayout {
    bool timeline = true;
    bool ShowsTimeline() const override { return timeline; }
    QRect WorkFieldRect() const override { return QRect(0, 0, 640, 300); }
    QRect TimelineRect() const override { return QRect(0, 300, 640, 180); }
};

// Pointer state that tests set directly. At rest the hot part and pressed part are 0 and no object
// is being dragged.
struct FakePointer : IPointerState {
    int hot = 0, pressed = 0;
    TSceneObject *drag = nullptr;
    int HotPart() const override { return hot; }
    int PressedPart() const override { return pressed; }
    TSceneObject *DragObject() const override { return drag; }
};

// Lets a test choose between soft zoom, which the zoom test expects to take several frames, and
// direct zoom.
struct SceneSettings : ISceneSettings {
    bool softZoom = true;
    bool SoftZoom() const override { return softZoom; }
};

// The scene is declared after the graph, so at teardown it is destroyed first, which is the same
// order that make() keeps.
class GraphTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString data;
    FakePanel panel;
    RecordingDevice device;
    FakeErrorBox errorBox;
    FakeClock clock;
    TSettingValues settings;
    QList<int> progress;
    std::unique_ptr<TFormGraph> graph;
    SceneSettings sceneSettings;
    std::unique_ptr<TScene> scene;

    // Archives and icons are written beneath this path, and the graph reads it as its data folder.
    // Nothing exists there until a test writes it.
    void SetUp() override { data = dir.path() + QStringLiteral("/Data/"); }

    void make()
    {
        // The scene calls its view hooks while it goes: it goes first.
        scene.reset();
        graph.reset();
        TFormGraphOptions o;
        o.device = &device;
        o.errorBox = &errorBox;
        o.clock = &clock;
        o.settings = &settings;
        o.dataFolder = data;
        o.sheetBackground = 0x00808080;
        o.splashProgress = [this](int v) { progress << v; };
        // splashProgress appends each value Start reports, and the start-up test compares the
        // result with a fixed sequence.
        graph = std::make_unique<TFormGraph>(panel, o);
        SceneHooks h;
        h.settings = &sceneSettings;
        scene = std::make_unique<TScene>(h);
        // Attaching routes the scene's view and notice hooks to this graph; later tests reach the
        // graph through scene->Hooks().
        graph->AttachScene(scene.get());
    }
    void startWithArt()
    {
        // The archives must exist before make() and Start. An ASSERT failure here only returns
        // from this helper, so the calling test keeps running.
        ArtFixture::WriteArchives(data);
        make();
        ASSERT_TRUE(graph->Start());
    }
    // Creates a 5 x 4 area named folder directly under the root container at the given position,
    // expanded unless told otherwise.
    TArea *folder(int x, int y, bool expanded = true)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = QStringLiteral("folder");
        a.parent = scene->RootContainer();
        a.expanded = expanded;
        a.sizeX = 5;
        a.sizeY = 4;
        return scene->Make<TArea>(a);
    }
    // The frame as step names and canvas operations.
    QStringList frameOrder() const
    {
        QStringList out;
        for (const auto &c : device.canvas.Calls()) {
            // A FillRect on the 1 x 1 cell whose colour is recorded with a "$01" prefix is a
            // marker, and the hex digits after those three characters are its kSteps index. For
            // example, "$01000003" gives "000003", which is 3, which is "Objects". Every other
            // call is listed by its operation name.
            if (c.op == QLatin1String("FillRect") && c.args.value(0) == QLatin1String("0,0,1,1")
                && c.args.value(1).startsWith(QLatin1String("$01"))) {
                out << kSteps.value(c.args.value(1).mid(3).toInt(nullptr, 16));
            } else {
                out << c.op;
            }
        }
        return out;
    }
    // Passes of the timer until it sleeps; false when it never does.
    bool runUntilIdle(int maxPasses = 2000)
    {
        for (int i = 0; i < maxPasses; ++i) {
            if (!graph->Timer().IsRunning())
                return true;
            clock.advance(std::max(graph->Timer().NextIntervalMs(), 1));
            graph->Timer().Tick();
        }
        return false;
    }
};

TEST_F(GraphTest, DeviceFailingTwiceShowsTheErrorOnceAndNeverDraws)
{
    LogCapture log;
    ArtFixture::WriteArchives(data);
    // With the device set to fail, both recorded attempts fail. Start must then report one error
    // box and one panel error text, and leave the graph unable to draw.
    device.fail = true;
    make();
    EXPECT_FALSE(graph->Start());
    EXPECT_EQ(device.attempts, (QList<bool>{false, true}));
    EXPECT_FALSE(graph->DeviceOk);
    ASSERT_EQ(errorBox.shown.size(), 1);
    EXPECT_EQ(errorBox.shown[0], QStringLiteral("Error initializing graphics: \nno drawing target"));
    EXPECT_EQ(panel.errors, QStringList{TFormGraph::kPanelErrorText});
    // Nothing is ever drawn: not on request, not from the panel, not when allowed.
    graph->SetMayRender(true);
    EXPECT_FALSE(graph->MayRender());
    graph->RequestRepaint();
    graph->RenderScene(0, 1.0);
    graph->Timer().Tick();
    EXPECT_TRUE(device.canvas.Calls().empty());
    EXPECT_EQ(panel.presented, 0);
    EXPECT_EQ(errorBox.shown.size(), 1);
    // The log line appears only once, although Start made two attempts.
    EXPECT_EQ(log.Count(QStringLiteral("Can't start the renderer")), 1);
}

TEST_F(GraphTest, MissingOrDamagedArchiveLeavesRenderingOffWithOneLogLine)
{
    // Each case spoils one file in an otherwise complete set of archives: one file is removed, one
    // is replaced by unrelated text, and one by a short byte string. The first case writes no
    // archives at all.
    const struct {
        const char *name;
        const char *file; // the archive spoiled; null: no archives at all
        QByteArray bytes;  // its new content; empty: removed
    } cases[] = {
        {"no archives", nullptr, {}},
        {"MsgBox.org missing", "MsgBox.org", {}},
        {"Sprites.org garbage", "Sprites.org", QByteArray("vtdm not really an archive")},
        {"Icons.org cut short", "Icons.org", QByteArray("vtdm\x05\0\0\0", 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh temporary folder, so files from one case never reach the next.
        QTemporaryDir d;
        data = d.path() + QStringLiteral("/Data/");
        if (c.file) {
            ArtFixture::WriteArchives(data);
            const QString path = data + QStringLiteral("Images/MainGraphics/") + QLatin1String(c.file);
            QFile::remove(path);
            if (!c.bytes.isEmpty()) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.bytes);
            }
        }
        LogCapture log;
        make();
        EXPECT_FALSE(graph->Start());
        // Only the art failed, so DeviceOk stays true while ArtOk and MayRender are false, and no
        // error box is shown.
        EXPECT_TRUE(graph->DeviceOk);
        EXPECT_FALSE(graph->ArtOk);
        EXPECT_FALSE(graph->MayRender());
        // The pause rules ending later do not switch rendering on either.
        graph->SetMayRender(true);
        EXPECT_FALSE(graph->MayRender());
        EXPECT_FALSE(graph->Timer().IsRunning());
        // One line, naming the archive that failed.
        EXPECT_EQ(log.Count(QStringLiteral(".org")), 1) << log.Text().toStdString();
        // When no archives exist, the single line names Sprites.org.
        EXPECT_EQ(log.Count(QLatin1String(c.file ? c.file : "Sprites.org")), 1);
        EXPECT_TRUE(errorBox.shown.isEmpty());
        // A paint of the panel draws what there is and never fails on missing art.
        settings.ShowOverlay = true;
        graph->Notice().ShowGraphMessageBox(5, QStringLiteral("x"), 0, true, false);
        graph->Notice().Level = 20;
        // No expectation follows. The case passes as long as rendering with an overlay and a
        // visible notice returns normally despite the missing art.
        graph->RenderScene(0, 1.0);
    }
}

TEST_F(GraphTest, StartLoadsTheArtSetsFontsAndReportsProgress)
{
    startWithArt();
    EXPECT_TRUE(graph->ArtOk);
    EXPECT_TRUE(graph->MayRender());
    // These counts match the archives ArtFixture writes, so changing the fixture changes them.
    EXPECT_EQ(graph->Sprites.Count(), 58);
    EXPECT_EQ(graph->Icons.Count(), 10);
    EXPECT_EQ(graph->IcoFaces.Count(), 2);
    EXPECT_EQ(graph->SpritesMsgBox.Count(), 8);
    ASSERT_EQ(graph->Fonts.Count(), 12);
    EXPECT_EQ(progress, (QList<int>{14, 16, 18, 20, 22, 24, 25, 26}));
    EXPECT_EQ(graph->NoticeFont, 1);
    EXPECT_EQ(graph->TimelineFonts, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(graph->TimelineCaptionFont, 3);
    EXPECT_EQ(graph->CaptionFont(), 3);
    EXPECT_EQ(graph->ContainerNameFont(), 5);

    struct FontCase {
        int font;
        bool shadow;
        double interleave;
    };
    // 0-2 plain; 3 and 10 shadowed with interleave 1; 4 up to the third-last
    // (9 of 12) with interleave 0; the last ones keep what they had.
    const FontCase cases[] = {{0, false, 0}, {2, false, 0}, {3, true, 1}, {4, true, 0},
                              {9, true, 0},  {10, true, 1}, {11, false, 0}};
    for (const FontCase &c : cases) {
        const kit::BitmapFont *f = graph->Fonts.Font(c.font);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Shadow, c.shadow) << c.font;
        EXPECT_DOUBLE_EQ(f->Interleave, c.interleave) << c.font;
        // Shadow distance and colour are checked only on the shadowed fonts.
        if (c.shadow) {
            EXPECT_DOUBLE_EQ(f->ShadowDistance, 0.5);
            EXPECT_EQ(f->ShadowColor, 0xFF000000u);
        }
    }
}

TEST_F(GraphTest, FontIndexesBeforeStartAndByZoom)
{
    // Before Start, every font index is 3.
    make();
    EXPECT_EQ(graph->CaptionFont(), 3);
    EXPECT_EQ(graph->ContainerNameFont(), 3);
    EXPECT_EQ(graph->NoticeFont, 3);
    EXPECT_EQ(graph->TimelineFonts, (std::array<int, 2>{3, 3}));
    graph.reset();
    startWithArt();
    // At the listed zooms, both fonts use 10 up to 0.5. At 0.51 only container names switch, to 3.
    // By 0.85 captions use 3 and names 4. From 1.2 on, each listed zoom moves both up by one, with
    // names two above captions.
    const struct {
        double zoom;
        int caption, container;
    } cases[] = {{0.2, 10, 10}, {0.5, 10, 10}, {0.51, 10, 3}, {0.85, 3, 4}, {1.0, 3, 5},
                 {1.2, 4, 6},  {1.5, 5, 7},   {1.9, 6, 8},   {1.95, 7, 9}};
    for (const auto &c : cases) {
        scene->SetScale(c.zoom);
        EXPECT_EQ(graph->CaptionFont(), c.caption) << c.zoom;
        EXPECT_EQ(graph->ContainerNameFont(), c.container) << c.zoom;
    }
}

TEST_F(GraphTest, FrameKeepsItsFixedOrder)
{
    startWithArt();
    MarkingPainters p;
    SplitLayout layout;
    // One marking object fills all four painter slots, and the split layout fixes the pane
    // rectangles.
    graph->SetWorkFieldPainter(&p);
    graph->SetTimelinePainter(&p);
    graph->SetOverlayPainter(&p);
    graph->SetChromePainter(&p);
    graph->SetLayout(&layout);

    // Everything on: no background (a cleared buffer), grid, overlay, debug, a
    // container displayed below the root, the timeline and a notice.
    auto options = [this](bool background, bool grid, bool overlay, bool debug) {
        settings.ShowBackground = background;
        settings.ShowGrid = grid;
        settings.ShowOverlay = overlay;
        settings.DebugDraw = debug;
    };
    auto render = [this] {
        device.canvas.Clear();
        graph->RenderScene(30, 1.0);
    };
    options(false, true, true, true);
    TArea *f = folder(2, 2);
    ASSERT_NE(f, nullptr);
    scene->SetTopContainer(f);
    graph->Notice().ShowGraphMessageBox(7, QStringLiteral("Saved."), 0, true, false);
    graph->Notice().Level = 20;
    render();
    // With the background off, a Clear stands where the work-field Field would be. The notice's
    // five DrawImage and one DrawText come after SelectionBand. The overlay's StretchImage comes
    // between PanMarker and Breadcrumbs, and Flush ends the frame.
    const QStringList full = {"Clear",         "Grid",          "Edges",        "Objects",
                              "ScrollBars",    "SetClipping",   "FillRect",     "CurrentMoment",
                              "ScaleRows",     "Occurrences",   "SetClipping",  "SelectionBand",
                              "DrawImage",     "DrawImage",     "DrawImage",    "DrawImage",
                              "DrawImage",     "DrawText",      "DragFeedback", "PanMarker",
                              "StretchImage",  "Breadcrumbs",   "PaneFrames",   "Debug",
                              "Flush"};
    EXPECT_EQ(frameOrder(), full);
    // No DrawField calls occur, because with the background off neither pane lays a field.
    EXPECT_TRUE(p.fields.empty());
    // The clear colour is the background setting with its top byte forced to 0xFF.
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("Clear")).value(0),
              QStringLiteral("Clear ") + kit::RecordingCanvas::Hex(settings.ColorBackground | 0xFF000000u));
    EXPECT_TRUE(device.canvas.Lines(QStringLiteral("StretchImage")).value(0).contains(QStringLiteral("Sprites#0")));
    EXPECT_TRUE(device.canvas.Lines(QStringLiteral("StretchImage")).value(0).contains(QStringLiteral("Overlay")));

    // Everything off: the background field on both panes, the root displayed,
    // no notice. The target is still cleared first, for the strips outside the
    // panes.
    options(true, false, false, false);
    scene->SetTopContainer(scene->RootContainer());
    graph->Notice().Level = 0;
    render();
    const QStringList plain = {"Clear", "Field",        "Objects",       "ScrollBars",  "SetClipping",
                               "Field",        "CurrentMoment", "ScaleRows",   "Occurrences",
                               "SetClipping",  "SelectionBand", "DragFeedback", "PanMarker",
                               "PaneFrames",   "Flush"};
    EXPECT_EQ(frameOrder(), plain);
    ASSERT_EQ(p.fields.size(), 2u);
    // The work field at the displayed container's scroll and the zoom; the
    // timeline at the visible start, offset 1, zoom 1, untinted.
    EXPECT_EQ(p.fields[0].bottom, 300);
    EXPECT_EQ(p.fields[1].top, 300);
    // 1234 is what MarkingPainters::BackgroundOffsetX returns, so the timeline's offset comes from
    // the painter.
    EXPECT_EQ(p.fields[1].offsetX, 1234);
    EXPECT_EQ(p.fields[1].offsetY, 1);
    EXPECT_EQ(p.fields[1].zoom, 1);
    EXPECT_EQ(p.fields[1].color, 0u);
    // One presentation per RenderScene call, so two after the two renders so far.
    EXPECT_EQ(panel.presented, 2);

    // Without the timeline pane its steps are left out.
    layout.timeline = false;
    render();
    EXPECT_FALSE(frameOrder().contains(QStringLiteral("CurrentMoment")));
    EXPECT_EQ(frameOrder().count(QStringLiteral("Field")), 1);
}

TEST_F(GraphTest, NoticeBoxDrawsAtTheFieldsBottomLeft)
{
    startWithArt();
    FakePointer pointer;
    graph->SetPointerState(&pointer);
    graph->Notice().ShowGraphMessageBox(7, QStringLiteral("Saved."), 0, true, false);
    graph->Notice().Level = 20;
    device.canvas.Clear();
    graph->RenderScene(30, 1.0);
    // Field 640 x 480: origin (10, 389); frame halves 150 wide; font 1 is 9 high.
    const QStringList images = device.canvas.Lines(QStringLiteral("DrawImage"));
    ASSERT_EQ(images.size(), 5);
    auto has = [](const QString &line, std::initializer_list<const char *> parts) {
        for (const char *p : parts)
            if (!line.contains(QLatin1String(p)))
                return false;
        return true;
    };
    // The first two images are the frame's halves, 150 apart at the same alpha, with the first one
    // tinted. The third is fully opaque at the same origin. The fifth, sprite 7, sits 5 right and
    // 7 down from the origin. The text is drawn with font 1 at (70, 416).
    EXPECT_TRUE(has(images[0], {"SpritesMsgBox#0", "10,389", "$77FFFFFF", "Tinted"})) << images[0].toStdString();
    EXPECT_TRUE(has(images[1], {"SpritesMsgBox#1", "160,389", "$77FFFFFF"})) << images[1].toStdString();
    EXPECT_TRUE(has(images[2], {"SpritesMsgBox#2", "10,389", "$FFFFFFFF"})) << images[2].toStdString();
    EXPECT_TRUE(has(images[4], {"SpritesMsgBox#7", "15,396", "$99FFFFFF"})) << images[4].toStdString();
    const QStringList texts = device.canvas.Lines(QStringLiteral("DrawText"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(has(texts[0], {"font#1", "70,416", "\"Saved.\"", "$99FFFFFF"})) << texts[0].toStdString();

    // The pointer resting on it: opaque.
    pointer.hot = TNoticeBox::kHotPart;
    device.canvas.Clear();
    graph->RenderScene(30, 1.0);
    EXPECT_TRUE(device.canvas.Lines(QStringLiteral("DrawImage"))[0].contains(QLatin1String("$FFFFFFFF")));
    // Half faded, no frame, no icon.
    pointer.hot = 0;
    graph->Notice().Frame = false;
    graph->Notice().Kind = 0;
    // At level 10, half the full level of 20, the text alpha $99 (153) becomes $4C (76), half of
    // it rounded down.
    graph->Notice().Level = 10;
    device.canvas.Clear();
    graph->RenderScene(30, 1.0);
    EXPECT_EQ(device.canvas.Count(QStringLiteral("DrawImage")), 0);
    EXPECT_TRUE(device.canvas.Lines(QStringLiteral("DrawText"))[0].contains(QLatin1String("$4CFFFFFF")));
}

TEST_F(GraphTest, MinimisedWindowDrawsNothingOnRequest)
{
    startWithArt();
    // Minimised, the panel gets no frame even though a repaint was requested and the timer ticked.
    panel.minimized = true;
    device.canvas.Clear();
    graph->RequestRepaint();
    graph->Timer().Tick();
    EXPECT_TRUE(device.canvas.Calls().empty());
    EXPECT_EQ(panel.presented, 0);
}

TEST_F(GraphTest, IdleAfterTheFirstFrameAndAwakeWhileANoticeLives)
{
    startWithArt();
    // Start asks for a first frame, and after it the timer must stop by itself.
    EXPECT_TRUE(runUntilIdle());
    const int first = panel.presented;
    EXPECT_GE(first, 1);
    // A scene notice arrives through the hook and wakes the timer.
    scene->Hooks().notices->ShowNotice(TNoticeKind::Confirmation, QStringLiteral("Saved."), 1,
                                       false, true);
    // Showing the notice restarts the timer at once, before any tick.
    EXPECT_TRUE(graph->Timer().IsRunning());
    EXPECT_TRUE(runUntilIdle());
    // Once the notice has faded out, its level and lifetime are both back at 0.
    EXPECT_EQ(graph->Notice().Level, 0);
    EXPECT_EQ(graph->Notice().Lifetime, 0);
    // Frames only while it changed: 10 steps of fading in, 20 of fading out;
    // neither the 15 hidden steps nor the steps at full level drew one.
    EXPECT_NEAR(panel.presented - first, 30, 1);
}

TEST_F(GraphTest, ZoomAnimationRunsToItsEndThenSleeps)
{
    startWithArt();
    ASSERT_TRUE(runUntilIdle());
    // Soft zoom runs first, so the direct pass starts from 1.8 and goes down to 0.6.
    for (bool soft : {true, false}) {
        SCOPED_TRACE(soft ? "soft zoom" : "direct zoom");
        sceneSettings.softZoom = soft;
        const int frames = panel.presented;
        scene->SetTargetScale(soft ? 1.8 : 0.6);
        graph->RequestRepaint(); // the wheel handler asks for a frame
        EXPECT_TRUE(runUntilIdle());
        EXPECT_DOUBLE_EQ(scene->Scale, soft ? 1.8 : 0.6);
        // Soft zoom must take more than five frames, while direct zoom needs at least one.
        EXPECT_GT(panel.presented, frames + (soft ? 5 : 0));
    }
}

TEST_F(GraphTest, RepaintRequestedByDrawingCodeDrawsTheNextFrame)
{
    startWithArt();
    ASSERT_TRUE(runUntilIdle());
    const int frames = panel.presented;
    // The flag is set and then the timer is woken. Exactly one frame must result, and drawing it
    // clears the flag.
    graph->RepaintRequested = true;
    graph->Wake();
    EXPECT_TRUE(runUntilIdle());
    EXPECT_EQ(panel.presented, frames + 1);
    EXPECT_FALSE(graph->RepaintRequested);
}

TEST_F(GraphTest, HeldScrollerAcceleratesUpTo90)
{
    startWithArt();
    FakePointer pointer;
    graph->SetPointerState(&pointer);
    TArea *f = folder(2, 2);
    ASSERT_NE(f, nullptr);
    f->maxScrollX = 10; // 500 pixels of scroll at most
    pointer.drag = f;
    pointer.pressed = 14; // right
    f->StartScrollDrag(); // the press: 5 pixels a step
    std::vector<double> scrolls;
    for (int i = 0; i < 30; ++i) {
        graph->TimerProcess();
        scrolls.push_back(f->scrollX);
    }
    // Steps of round(5 x 1.2^n): 5, 6, 7, 9, 10, 12, 15, 18, 21, 26 ...
    EXPECT_EQ(std::vector<double>(scrolls.begin(), scrolls.begin() + 6),
              (std::vector<double>{5, 11, 18, 27, 37, 49}));
    EXPECT_EQ(f->scrollX, 500); // pulled back to its extent
    // The speed stops growing once it reaches 90, so it ends less than one factor of 1.2 above it.
    EXPECT_GE(scene->ScrollSpeed, 90);
    EXPECT_LT(scene->ScrollSpeed, 90 * 1.2);
    const double top = scene->ScrollSpeed;
    graph->TimerProcess();
    EXPECT_EQ(scene->ScrollSpeed, top); // no faster once at 90

    // Left runs into 0.
    pointer.pressed = 13;
    f->SetScrollX(20);
    // The new press restarts at 5 a step. After steps of 5, 6, 7 and 9, the scroll would fall 7
    // below zero (20 - 27), so it is held at 0.
    f->StartScrollDrag();
    for (int i = 0; i < 4; ++i)
        graph->TimerProcess();
    EXPECT_EQ(f->scrollX, 0);

    // The displayed container: no upper pull-back, and its scroll is the target.
    pointer.drag = scene->RootContainer();
    pointer.pressed = 16;
    scene->RootContainer()->StartScrollDrag();
    scene->RootContainer()->scrollY = 100;
    scene->TargetScrollY = 100;
    // The scroll and the target both start at 100, and one step of 5 moves both to 105.
    graph->TimerProcess();
    EXPECT_EQ(scene->RootContainer()->scrollY, 105);
    EXPECT_EQ(scene->TargetScrollY, 105);
    // While held the timer keeps stepping; a part that is no scroller stops it.
    EXPECT_TRUE(graph->WantsSteps());
    pointer.pressed = 17;
    // With the target equal to the scroll, no scrolling is left to finish, so only the held part
    // could keep the steps going.
    scene->TargetScrollY = scene->RootContainer()->scrollY;
    graph->TimerProcess();
    EXPECT_FALSE(graph->WantsSteps());
}

TEST_F(GraphTest, AttachedSceneReachesTheRendererAndLetsGoOfIt)
{
    startWithArt();
    ASSERT_TRUE(runUntilIdle());
    scene->SetScale(1.5); // the zoom setter asks for a frame
    EXPECT_TRUE(graph->Timer().NeedRepaint());
    // Scene notices (no room, rights, server waits) land in the notice box.
    scene->Hooks().notices->ShowNotice(TNoticeKind::Warning, QStringLiteral("Insufficient rights!"),
                                       3, true, false);
    EXPECT_EQ(graph->Notice().Text, QStringLiteral("Insufficient rights!"));
    // The graph's notice box now holds the scene's text, and reports a lifetime of 99 for this
    // warning.
    EXPECT_EQ(graph->Notice().Lifetime, 99);
    // A renderer that goes first leaves the scene with its do-nothing hooks.
    graph.reset();
    EXPECT_FALSE(scene->Hooks().view->HasRenderer());
    // Both calls now go to the do-nothing hooks and must return normally without the graph.
    scene->SetScale(1.0);
    scene->Hooks().notices->ShowNotice(TNoticeKind::Error, QStringLiteral("x"), 0, true, false);
}

TEST_F(GraphTest, SceneViewAnswersFromTheIconSets)
{
    // The icon PNGs are written before Start, so the sets load one folder icon, one note icon and
    // one timeline icon.
    ArtFixture::WritePng(data + QStringLiteral("Icons/LargeFolders/01_FolderDefault.png"));
    ArtFixture::WritePng(data + QStringLiteral("Icons/LargeNotes/01_NoteDefault.png"));
    ArtFixture::WritePng(data + QStringLiteral("Icons/TimelineEvents/01_EventDefault.png"));
    // Xchange.txt maps Yellow to NoteDefault for notes only. Folders have no such file, so they
    // return the name unchanged.
    QFile x(data + QStringLiteral("Icons/LargeNotes/Xchange.txt"));
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write("Yellow = NoteDefault\n");
    x.close();
    startWithArt();
    ISceneView &v = *scene->Hooks().view;
    EXPECT_TRUE(v.HasRenderer());
    EXPECT_EQ(v.SceneIconIndex(QStringLiteral("NoteDefault")), 1);
    EXPECT_EQ(v.SceneIconName(0), QStringLiteral("FolderDefault"));
    // An index with no icon gives an empty name.
    EXPECT_EQ(v.SceneIconName(7), QString());
    EXPECT_EQ(v.TimelineIconIndex(QStringLiteral("EventDefault")), 0);
    EXPECT_EQ(v.NoteIconExchange(QStringLiteral("Yellow")), QStringLiteral("NoteDefault"));
    EXPECT_EQ(v.FolderIconExchange(QStringLiteral("Yellow")), QStringLiteral("Yellow"));
    EXPECT_EQ(graph->IconSets.NoteIconNames, QStringList{"NoteDefault"});
    EXPECT_EQ(graph->IconSets.NoteIconSheet.size(), QSize(192, 48));

    QImage bitmap;
    // Drawing by name fills the given image, 32 x 32 here. An unknown name returns false.
    EXPECT_TRUE(graph->DrawSceneIconToBitmap(QStringLiteral("NoteDefault"), &bitmap, 7, 27, 0.5, 0));
    EXPECT_EQ(bitmap.size(), QSize(32, 32));
    EXPECT_FALSE(graph->DrawSceneIconToBitmap(QStringLiteral("Nothing"), &bitmap, 7, 27, 0.5, 0));
}

} // namespace

namespace {

// The generated art of the build, as the program finds it beside itself.
TEST(GeneratedArt, LoadsAndDrawsTheNoticeBox)
{
    // Looks in the Data folder beside the built binary. Without a generated Sprites.org the test
    // is skipped, not failed.
    const QString data = TestEnv::buildBin() + QStringLiteral("/Data/");
    if (!QFileInfo::exists(data + QStringLiteral("Images/MainGraphics/Sprites.org")))
        GTEST_SKIP() << "no generated art in " << data.toStdString();
    QImage frame;
    // Keeps the last presented frame so its pixels can be checked.
    struct KeepingPanel : FakePanel {
        QImage *out;
        void Present(const QImage &f) override { *out = f; }
    } keeping;
    keeping.out = &frame;
    keeping.size = QSize(640, 360);
    FakeErrorBox box;
    TFormGraphOptions o;
    o.dataFolder = data;
    o.errorBox = &box;
    o.sheetBackground = 0x00A08060;
    TFormGraph graph(keeping, o);
    ASSERT_TRUE(graph.Start());
    EXPECT_GE(graph.Fonts.Count(), 11);
    EXPECT_GE(graph.Sprites.Count(), 58);
    EXPECT_GE(graph.Icons.Count(), 10);
    EXPECT_EQ(graph.SpritesMsgBox.Count(), 8);
    for (const char *name : {"FolderDefault", "NoteDefault"})
        EXPECT_GE(graph.IconSets.SceneIcons.IndexOf(QLatin1String(name)), 0) << name;
    EXPECT_FALSE(graph.IconSets.FolderIconSheet.isNull());

    // With the background and overlay off, the frame outside the notice box is a single cleared
    // colour.
    TSettingValues plain;
    plain.ShowBackground = false;
    plain.ShowOverlay = false;
    graph.SetSettings(&plain);
    graph.ShowGraphMessageBox(7, QStringLiteral("Insufficient rights!"), 0, true, false);
    graph.Notice().Level = 20;
    graph.RenderScene(30, 1.0);
    ASSERT_EQ(frame.size(), QSize(640, 360));
    // The box's area differs from the cleared background; the rest does not.
    const QRgb back = frame.pixel(600, 20);
    int changed = 0;
    // Rows 269 to 334 and columns 10 to 309 cover 66 x 300 pixels, and more than half of them must
    // differ from the background.
    for (int y = 360 - 91; y < 360 - 25; ++y)
        for (int x = 10; x < 310; ++x)
            changed += frame.pixel(x, y) != back;
    EXPECT_GT(changed, 300 * 66 / 2);
}

} // namespace
