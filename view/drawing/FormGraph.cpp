/*
 * Owns one renderer: it starts the drawing device, loads the art, draws each frame and steps the
 * animations between frames. Every painter, the layout, the pointer state and the settings start
 * as shared do-nothing defaults, which the setters swap in and out, so the drawing code never
 * meets a null part. Start must succeed before anything is drawn: it sets DeviceOk and ArtOk, and
 * these gate Resize, RenderScene and the timer. The timer calls TimerProcess for animation steps
 * and TimerRender for frames. RenderScene then runs the panes' painters in a fixed order and
 * presents the result. AttachScene makes the renderer the scene's view and notice hooks, and
 * detaching undoes only those hooks that still point here.
 */
#include "view/drawing/FormGraph.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/SettingsSchema.h"
#include "foundation/ui/SkinSettings.h"
#include "platform/kit/ICanvas.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/PngTools.h"
#include "view/drawing/RendererSceneView.h"
#include "view/drawing/ShellIcons.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {

// Set as the last step of the constructor and cleared by the destructor only if it still points at
// that object, so the renderer constructed last is the one FormGraph() returns.
TFormGraph *g_formGraph = nullptr;

// Until a work-field painter is connected the field shows its plain
// background colour, so the lighting overlay never falls on an undrawn frame.
struct PlainFieldPainter : IWorkFieldPainter {
    // Ignores the offsets, zoom, colour and clip flag and fills the rectangle with the settings'
    // background, OR-ing in 0xFF000000 so the fill is always opaque.
    void DrawField(TFrame &frame, double left, double top, double right, double bottom, double,
                   double, double, unsigned, bool) override
    {
        frame.canvas.FillRect(QRectF(QPointF(left, top), QPointF(right, bottom)),
                              frame.graph.Settings().ColorBackground | 0xFF000000u);
    }
};

// The do-nothing parts a renderer starts with.
struct DefaultParts {
    IPaneLayout layout;
    PlainFieldPainter workField;
    ITimelinePainter timeline;
    IOverlayPainter overlays;
    IChromePainter chrome;
    ITimelineAnimator timelineAnimator;
    IPointerState pointer;
    TSettingValues settings;
};

// A function-local static, built on first use and kept until program exit, so the fallback parts
// outlive every renderer and all renderers share them.
DefaultParts &defaults()
{
    static DefaultParts d;
    return d;
}

// Turns a null pointer into the fallback's address, so members set through it are never null and
// are dereferenced without checks.
template <class T, class U> T *orDefault(T *p, U &fallback) { return p ? p : &fallback; }

// When the pointer state reports this part as hot, the notice counts as hovered: its lifetime step
// is told so, and at full level it is drawn opaque.
constexpr int kNoticePart = TNoticeBox::kHotPart;

// Parts of a container's scrollers, as the pointer state names them.
constexpr int kScrollLeft = 13, kScrollRight = 14, kScrollUp = 15, kScrollDown = 16;
// Each held-scroller step multiplies ScrollSpeed by this factor while the speed is below the
// limit. For example 10 becomes 12 and then 14.4. A speed of 80 still grows to 96, and after that
// it stays the same.
constexpr double kScrollAcceleration = 1.2;
constexpr double kScrollSpeedLimit = 90;

// Puts the alpha in the top byte over white RGB, e.g. white(60) is 0x3CFFFFFF; the callers pass
// alphas in 0..255.
constexpr kit::Color white(int alpha) { return (uint32_t(alpha) << 24) | 0x00FFFFFFu; }

} // namespace

TFormGraph *FormGraph() { return g_formGraph; }

// A null device in the options makes the renderer create and own a raster device. The error box
// falls back to the standard one and the settings to the shared defaults.
TFormGraph::TFormGraph(IRenderPanel &panel, const TFormGraphOptions &options, QObject *parent)
    : QObject(parent), m_panel(panel), m_device(options.device),
      m_errorBox(options.errorBox ? options.errorBox : &StandardErrorBox()),
      m_settings(orDefault(options.settings, defaults().settings)),
      m_dataFolder(options.dataFolder), m_sheetBackground(options.sheetBackground),
      m_progress(options.splashProgress), m_layout(&defaults().layout),
      m_workField(&defaults().workField), m_timeline(&defaults().timeline),
      m_overlays(&defaults().overlays), m_chrome(&defaults().chrome),
      m_timelineAnimator(&defaults().timelineAnimator), m_pointer(&defaults().pointer),
      m_timer(*this, options.clock, this)
{
    // m_ownDevice keeps ownership only of a device made here, while m_device always points at the
    // device in use, whether owned or borrowed.
    if (!m_device) {
        m_ownDevice = std::make_unique<TRasterDevice>();
        m_device = m_ownDevice.get();
    }
    // The notice starts cleared: level 0, no text, kind 0, frame on, lifetime 0.
    m_notice.onRepaint = [this] { RequestRepaint(); };
    m_notice.onShown = [this] { Wake(); };
    // An archive that cannot be read says so in the program's log, once.
    kit::SetArchiveLog([](const QString &line) { ProgramLog().Add(QStringLiteral("Error. ") + line); });
    // Frames wait while another program is active; animation steps go on.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { SetApplicationActive(s == Qt::ApplicationActive); });
    g_formGraph = this;
}

TFormGraph::~TFormGraph()
{
    // Detaching first resets the scene's hooks, which point at m_sceneView and m_notice and would
    // otherwise outlive them.
    AttachScene(nullptr);
    if (g_formGraph == this)
        g_formGraph = nullptr;
}

void TFormGraph::AttachScene(TScene *scene, ISceneView *rest)
{
    // Only hooks that still point at this renderer go back to the defaults, so hooks another party
    // installed since then are left alone. SetScene never sets m_attached, so a scene given that
    // way is never unhooked.
    if (m_attached && m_scene) {
        // Back to the do-nothing hooks, so the scene never calls a renderer that went.
        const SceneHooks defaults;
        SceneHooks &h = m_scene->Hooks();
        if (h.view == m_sceneView.get())
            h.view = defaults.view;
        if (h.notices == &m_notice)
            h.notices = defaults.notices;
    }
    m_attached = false;
    m_scene = scene;
    if (!scene)
        return;
    // The scene view is created once and reused for every later scene; SetRest replaces its rest
    // on each attach, even with null.
    if (!m_sceneView)
        m_sceneView = std::make_unique<TRendererSceneView>(*this, rest);
    m_sceneView->SetRest(rest);
    scene->Hooks().view = m_sceneView.get();
    scene->Hooks().notices = &m_notice;
    m_attached = true;
}

void TFormGraph::SetSettings(const TSettingValues *settings)
{
    m_settings = orDefault(settings, defaults().settings);
}
void TFormGraph::SetLayout(IPaneLayout *p) { m_layout = orDefault(p, defaults().layout); }
void TFormGraph::SetWorkFieldPainter(IWorkFieldPainter *p) { m_workField = orDefault(p, defaults().workField); }
void TFormGraph::SetTimelinePainter(ITimelinePainter *p) { m_timeline = orDefault(p, defaults().timeline); }
void TFormGraph::SetOverlayPainter(IOverlayPainter *p) { m_overlays = orDefault(p, defaults().overlays); }
void TFormGraph::SetChromePainter(IChromePainter *p) { m_chrome = orDefault(p, defaults().chrome); }
void TFormGraph::SetTimelineAnimator(ITimelineAnimator *p)
{
    m_timelineAnimator = orDefault(p, defaults().timelineAnimator);
}
void TFormGraph::SetPointerState(IPointerState *p) { m_pointer = orDefault(p, defaults().pointer); }

// ---------------- start ----------------

bool TFormGraph::Start()
{
    // The size is at least 1×1, so an empty or collapsed panel never asks the device for a
    // zero-size target.
    const QSize size = m_panel.PanelSize().expandedTo(QSize(1, 1));
    QString error;
    // The second Start call runs only if the first fails, and error keeps the message of the last
    // attempt.
    DeviceOk = m_device->Start(size, false, &error) || m_device->Start(size, true, &error);
    if (!DeviceOk) {
        DeviceError = error;
        ProgramLog().Add(QStringLiteral("Error. Can't start the renderer: ") + error);
        m_errorBox->ShowError(Texts().LNG_GraphInitError + QLatin1Char('\n') + error);
        m_panel.ShowDeviceError(QString::fromLatin1(kPanelErrorText));
        return false;
    }
    // ArtOk needs a 0 exit code. SetMayRender(true) runs even after a failure, because
    // SetMayRender itself keeps the timer off unless both ArtOk and DeviceOk hold.
    const int exitCode = DeviceInitDevice();
    ArtOk = exitCode == 0;
    // Rendering starts once everything loaded; the pause rules may hold it back.
    SetMayRender(true);
    return ArtOk;
}

void TFormGraph::Resize(QSize size)
{
    // Before a successful Start the device is not running, so resizing is skipped.
    if (!DeviceOk)
        return;
    m_device->Resize(size.expandedTo(QSize(1, 1)));
    RequestRepaint();
}

int TFormGraph::DeviceInitDevice()
{
    const QString data = m_dataFolder.isEmpty() ? DataFolder() : m_dataFolder;
    // Looks the file up ignoring case. If nothing is found it returns the plain joined path, and
    // the archive then reports the missing file itself.
    auto archivePath = [&](const char *name) {
        const QString rel = QStringLiteral("Images/MainGraphics/") + QLatin1String(name);
        const QString found = FindIgnoringCase(data, rel);
        return found.isEmpty() ? data + rel : found;
    };
    VTDb.SetFileName(archivePath("Sprites.org"));
    VTDbIcons.SetFileName(archivePath("Icons.org"));
    VTDbIcoFaces.SetFileName(archivePath("IcoFaces.org"));
    VTDbMsgBox.SetFileName(archivePath("MsgBox.org"));
    auto progress = [this](int v) {
        if (m_progress)
            m_progress(v);
    };

    // The fonts come from the main archive, and their exit code feeds the loop below. A font
    // failure therefore stops all image loading.
    Fonts.Clear();
    int exitCode = VTDb.LoadFonts(Fonts);
    progress(14);
    ApplyFontOptions();
    // These indexes are assigned after ApplyFontOptions and override the header defaults of 3. The
    // scene's indexes are set only if a scene is present at load time.
    TimelineFonts = {1, 2};
    NoticeFont = 1;
    TimelineCaptionFont = 3;
    if (m_scene) {
        m_scene->CaptionFont = 3;
        m_scene->ContainerNameFont = 5;
    }

    struct Step {
        kit::AssetArchive &archive;
        kit::ImageList &list;
        int progress;
    };
    const Step steps[] = {{VTDb, Sprites, 16}, {VTDbIcons, Icons, 18},
                          {VTDbIcoFaces, IcoFaces, 20}, {VTDbMsgBox, SpritesMsgBox, 22}};
    // Each list is cleared before its load. Once an earlier step has failed, the loop clears that
    // one list and stops, leaving later lists unchanged. Progress is reported after each load
    // attempt, failed or not.
    for (const Step &st : steps) {
        st.list.Clear();
        if (exitCode != 0)
            break;
        exitCode = st.archive.LoadImages(st.list);
        progress(st.progress);
    }
    // The archive logged its one line; rendering stays off.
    if (exitCode != 0)
        return exitCode;

    // Icon folders load only when every archive loaded. If no "Icons" folder is found, LoadAll
    // receives an empty path.
    IconSets.Clear();
    const uint32_t sheetBack = m_sheetBackground ? *m_sheetBackground
                                                 : SkinSettings().BackgroundColor;
    const QString icons = FindIgnoringCase(data, QStringLiteral("Icons"));
    IconSets.LoadAll(icons.isEmpty() ? QString() : icons + QLatin1Char('/'), sheetBack, progress);
    return 0;
}

// Fonts 0..2 are plain. Fonts 3 and 10 get a shadow with interleave 1, and fonts 4..Count-3 a
// shadow with interleave 0, skipping missing fonts. With 14 fonts the loop covers 4..11, so font
// 10 ends with interleave 0; with 12 fonts it covers 4..9, and font 10 keeps interleave 1.
void TFormGraph::ApplyFontOptions()
{
    for (int i = 0; i <= 2; ++i)
        if (kit::BitmapFont *f = Fonts.Font(i)) {
            f->Scale = 1.0;
            f->Shadow = false;
        }
    auto shadowed = [](kit::BitmapFont *f, double interleave) {
        if (!f)
            return;
        f->Interleave = interleave;
        f->ShadowDistance = 0.5;
        f->Shadow = true;
        f->ShadowColor = 0xFF000000;
        f->ShadowIntensity = 1.0;
        f->Scale = 1.0;
    };
    shadowed(Fonts.Font(3), 1.0);
    shadowed(Fonts.Font(10), 1.0);
    for (int i = 4; i <= Fonts.Count() - 3; ++i)
        shadowed(Fonts.Font(i), 0.0);
}

// Without a scene or a running device the index is 3.
int TFormGraph::CaptionFont() const { return m_scene && DeviceOk ? m_scene->CaptionFont : 3; }
int TFormGraph::ContainerNameFont() const
{
    return m_scene && DeviceOk ? m_scene->ContainerNameFont : 3;
}

void TFormGraph::SetMayRender(bool on)
{
    // Keeps what the pause rules asked for, while the timer receives that wish combined with ArtOk
    // and DeviceOk.
    m_wantMayRender = on;
    m_timer.SetMayRender(on && ArtOk && DeviceOk);
}

// ---------------- timer ----------------

void TFormGraph::TimerRender(int fps)
{
    if (m_panel.WindowMinimized())
        return;
    RenderScene(fps, m_scene ? m_scene->Scale : 1.0);
}

// m_stepping is true only around AnimateView in TimerProcess, so the scene's requests during that
// call are dropped, and the snapshot comparison decides instead.
void TFormGraph::SceneRequestedRepaint()
{
    if (!m_stepping)
        RequestRepaint();
}

void TFormGraph::TimerProcess()
{
    // 1. A frame that animates asked for the next one.
    if (RepaintRequested)
        RequestRepaint();
    // 2. The notice's fade and lifetime.
    m_notice.Step(m_pointer->HotPart() == kNoticePart);
    // 3. The scene's zoom and scroll animation, judged by what it moved.
    m_viewMoving = false;
    // Six values are compared before and after AnimateView, and only a change counts as movement.
    // An unchanged view neither repaints nor keeps WantsSteps true.
    if (m_scene) {
        TContainerObject *top = m_scene->TopContainer();
        auto snapshot = [&] {
            return std::array<double, 6>{m_scene->Scale, m_scene->AnimatedScale,
                                         m_scene->TargetScrollX, m_scene->TargetScrollY,
                                         top ? top->scrollX : 0.0, top ? top->scrollY : 0.0};
        };
        const auto before = snapshot();
        m_stepping = true;
        m_scene->AnimateView();
        m_stepping = false;
        if (snapshot() != before) {
            m_viewMoving = true;
            RequestRepaint();
        }
    }
    // 4. The timeline's animation.
    m_timelineMoving = m_timelineAnimator->Animate(m_settings->SoftScroll
                                                   || m_settings->SoftZoomTimeline);
    if (m_timelineMoving)
        RequestRepaint();
    // 5. A scroller held down scrolls on, faster every step.
    HeldScrollerStep();
}

// True only while the pressed object is a container and the pressed part is one of the four
// scroller parts, 13..16.
bool TFormGraph::ScrollerHeld() const
{
    TSceneObject *o = m_pointer->DragObject();
    const int part = m_pointer->PressedPart();
    return o && o->AsContainer() && part >= kScrollLeft && part <= kScrollDown;
}

// Moves by the current speed rounded. For example, speed 14.4 with scrollY 25 and the down part
// gives 39, and the speed then becomes 17.28. Values never go below 0. A container that is not
// displayed is also capped at its max scroll times the grid step. The displayed container is not
// capped here; its target is set so the view animation agrees.
void TFormGraph::HeldScrollerStep()
{
    if (!ScrollerHeld() || !m_scene)
        return;
    TContainerObject *c = m_pointer->DragObject()->AsContainer();
    const int part = m_pointer->PressedPart();
    const double speed = m_scene->ScrollSpeed;
    const double d = std::nearbyint(speed);
    const bool displayed = c == m_scene->TopContainer();
    const bool horizontal = part == kScrollLeft || part == kScrollRight;
    double v = horizontal ? c->scrollX : c->scrollY;
    v += (part == kScrollLeft || part == kScrollUp) ? -d : d;
    v = std::max(v, 0.0);
    if (!displayed) {
        const double limit = horizontal ? double(c->maxScrollX) * m_scene->GridX
                                        : double(c->maxScrollY) * m_scene->GridY;
        v = std::min(v, limit);
    }
    if (horizontal)
        c->SetScrollX(v);
    else
        c->SetScrollY(v);
    if (speed < kScrollSpeedLimit)
        m_scene->ScrollSpeed = speed * kScrollAcceleration;
    if (displayed)
        (horizontal ? m_scene->TargetScrollX : m_scene->TargetScrollY) = v;
    RequestRepaint();
}

// The timer keeps calling TimerProcess while any of these holds, including a held scroller that
// has not moved yet.
bool TFormGraph::WantsSteps() const
{
    return RepaintRequested || m_notice.Animating() || m_viewMoving || m_timelineMoving
        || ScrollerHeld();
}

// ---------------- frame ----------------

kit::ICanvas &TFormGraph::Canvas() { return m_device->Canvas(); }

// An empty rectangle from the layout means the whole canvas, anchored at the origin.
QRect TFormGraph::WorkFieldRect() const
{
    const QRect r = m_layout->WorkFieldRect();
    return r.isEmpty() ? QRect(QPoint(0, 0), m_device->Canvas().Size()) : r;
}

QRect TFormGraph::TimelineRect() const { return m_layout->TimelineRect(); }

// Resets every entry to 0.
void TFormGraph::ClearDrawnThisFrame() { std::fill(DrawnThisFrame.begin(), DrawnThisFrame.end(), 0); }

void TFormGraph::RenderScene(int frameRate, double scale)
{
    if (!DeviceOk)
        return;
    // Cleared before drawing, so a painter that sets it during this frame asks for the next one
    // through step 1 of TimerProcess.
    RepaintRequested = false;
    kit::ICanvas &canvas = m_device->Canvas();
    m_device->BeginScene();
    const TSettingValues &st = *m_settings;
    // Forcing the alpha byte makes the clear colour opaque whatever the setting's top byte holds.
    const kit::Color clear = st.ColorBackground | 0xFF000000u;
    TFrame frame{*this, canvas, scale, frameRate};
    const bool field = m_layout->ShowsWorkField();
    const bool timeline = m_layout->ShowsTimeline();
    // The whole target first: header strips and the splitter band lie
    // outside both panes.
    canvas.Clear(clear);

    TContainerObject *top = m_scene ? m_scene->TopContainer() : nullptr;
    // The edges and the breadcrumbs are drawn only while the displayed container is not the root.
    const bool belowRoot = top && top != m_scene->RootContainer();
    if (field) {
        const QRect p = WorkFieldRect();
        const double sx = top ? top->scrollX : 0, sy = top ? top->scrollY : 0;
        const double right = p.x() + p.width(), bottom = p.y() + p.height();
        if (st.ShowBackground)
            m_workField->DrawField(frame, p.x(), p.y(), right, bottom, sx, sy, scale,
                                   top ? top->color : 0, true);
        if (st.ShowGrid)
            m_workField->DrawGrid(frame, p.x(), p.y(), right, bottom, sx, sy, scale);
        if (belowRoot)
            m_workField->DrawContainerEdges(frame);
        m_workField->DrawObjects(frame);
        m_workField->DrawScrollBars(frame);
    }
    // Each pane is followed by ClipOff, so a clip a painter set never cuts into the next pane or
    // the overlays.
    canvas.ClipOff();

    if (timeline) {
        const QRect p = TimelineRect();
        if (st.ShowBackground)
            m_workField->DrawField(frame, p.x(), p.y(), p.x() + p.width(), p.y() + p.height(),
                                   m_timeline->BackgroundOffsetX(), 1, 1, 0, true);
        else
            canvas.FillRect(QRectF(p), clear);
        m_timeline->DrawCurrentMoment(frame);
        m_timeline->DrawScaleRows(frame);
        m_timeline->DrawOccurrences(frame);
    }
    canvas.ClipOff();

    m_overlays->DrawSelectionBand(frame);
    if (m_notice.Level > 0)
        DrawGraphMessageBox(frame);
    m_overlays->DrawDragFeedback(frame);
    m_overlays->DrawPanMarker(frame);

    // Sprite 0 is stretched over the whole target with overlay blending, above the panes, the
    // overlays and the notice, but below the breadcrumbs and the pane frames.
    if (st.ShowOverlay)
        canvas.StretchImage(Sprites, 0, QRectF(QPointF(0, 0), QSizeF(canvas.Size())), 0,
                            0xFFFFFFFF, kit::BlendMode::Overlay);
    if (field && belowRoot)
        m_chrome->DrawBreadcrumbs(frame);
    m_chrome->DrawPaneFrames(frame);
    if (st.DebugDraw)
        m_chrome->DrawDebug(frame);

    // Steps owed during the frame run only after it is presented.
    m_device->Present(m_panel);
    m_timer.RunAccumulatedSteps();
}

void TFormGraph::DrawGraphMessageBox(TFrame &frame)
{
    kit::ICanvas &canvas = frame.canvas;
    const QRect field = TNoticeBox::AnchorPane(m_layout->ShowsWorkField(), WorkFieldRect(),
                                               m_layout->ShowsTimeline(), TimelineRect());
    // Alphas scale linearly with the level, so at level 20 they reach 119, 153 and 255. At level
    // 10, 10×119/20 = 59.5 rounds to 60.
    const int f = std::clamp(m_notice.Level, 0, TNoticeBox::kFullLevel);
    const double x = field.x() + 10;
    // The box sits 10 pixels in from the anchor pane's left edge and 91 pixels above its bottom.
    const double y = field.y() + field.height() - 91;
    auto alpha = [f](int full) { return int(std::nearbyint(f * full / 20.0)); };
    kit::Color a1 = white(alpha(119)), a2 = white(alpha(153));
    const kit::Color a3 = white(alpha(255));
    // Hovered at full level, the frame and the icon turn opaque; the text keeps a2, which is
    // already 153 at level 20.
    if (m_pointer->HotPart() == kNoticePart && f == TNoticeBox::kFullLevel)
        a1 = a2 = 0xFFFFFFFF;
    // A missing image has width 0, so the right-hand piece then starts at x.
    auto width = [this](int index) {
        const kit::KitImage *im = SpritesMsgBox.Image(index);
        return im ? im->VisibleSize().width() : 0;
    };
    // Pieces 2 and 3 are drawn over pieces 0 and 1, with the stronger alpha a3.
    if (m_notice.Frame) {
        canvas.DrawImage(SpritesMsgBox, 0, QPointF(x, y), 1.0, 0, a1, kit::BlendMode::Tinted);
        canvas.DrawImage(SpritesMsgBox, 1, QPointF(x + width(0), y), 1.0, 0, a1,
                         kit::BlendMode::Tinted);
        canvas.DrawImage(SpritesMsgBox, 2, QPointF(x, y), 1.0, 0, a3, kit::BlendMode::Tinted);
        canvas.DrawImage(SpritesMsgBox, 3, QPointF(x + width(2), y), 1.0, 0, a3,
                         kit::BlendMode::Tinted);
    }
    // Kind is used directly as the image index in SpritesMsgBox.
    if (m_notice.Kind >= 1)
        canvas.DrawImage(SpritesMsgBox, m_notice.Kind, QPointF(x + 5, y + 7), 1.0, 0, a2,
                         kit::BlendMode::Tinted);
    const kit::BitmapFont *font = Fonts.Font(NoticeFont);
    if (!font)
        return;
    const QStringList lines = TNoticeBox::WrapNoticeText(
        m_notice.Text, [font](const QString &s) { return font->TextWidth(s); });
    // The line step is the height of "A", rounded, plus 3 pixels. The text block is raised to
    // centre it around y+33. With a step of 17: one line starts at y+25, two lines at y+16, and
    // three or more at y+7 (1.5×17 = 25.5 rounds to 26).
    const int step = int(std::nearbyint(font->TextHeight(QStringLiteral("A")))) + 3;
    double lineTop = y + 33;
    switch (lines.size()) {
    case 1: lineTop -= step / 2; break;
    case 2: lineTop -= step; break;
    default: lineTop -= std::nearbyint(1.5 * step); break;
    }
    for (const QString &line : lines) {
        canvas.DrawText(*font, QPointF(x + 60, lineTop), line, a2);
        lineTop += step;
    }
}

// ---------------- icons ----------------

bool TFormGraph::DrawSceneIconToBitmap(const QString &iconName, QImage *bitmap, int x, int y,
                                       double scale, uint32_t backColor) const
{
    // An unknown name returns false and leaves the bitmap untouched.
    const int i = IconSets.SceneIcons.IndexOf(iconName);
    if (i < 0)
        return false;
    return DrawPngFileToBitmap(IconSets.SceneIcons.SourcePath(i), bitmap, x, y, scale, backColor);
}

int TFormGraph::GetIconsForPath(const QString &path, bool isShortcut)
{
    // The shell-icon lookup receives the current settings' background and list colours.
    TShellIconOptions o;
    o.colorBackground = m_settings->ColorBackground;
    o.colorLists = m_settings->ColorLists;
    return ::GetIconsForPath(IconSets, path, isShortcut, o);
}
