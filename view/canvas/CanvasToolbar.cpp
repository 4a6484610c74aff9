/*
 * Draws and runs the buttons on the render panel's header strips. The layout gives each button its
 * rectangle: HitTest maps a panel pixel to a shown button, and on a scale box to an arrow half.
 * Press passes that to Click, which creates an object, switches the layout mode, or steps the
 * field's or the timeline's zoom, then asks for a repaint. The zoom box keeps a cached percent
 * together with the scene target scale it was worked out from, and recomputes it lazily when that
 * scale changes. InstallCanvasToolbar makes the toolbar a QObject child's possession and chains it
 * into the existing layout and input callbacks.
 */
#include "view/canvas/CanvasToolbar.h"

#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "scene/Scene.h"
#include "view/canvas/CanvasInput.h"
#include "view/drawing/ChromePainter.h"
#include "view/drawing/FormGraph.h"
#include "view/commands/ObjectCommands.h"
#include "view/drawing/PaneCut.h"
#include "view/timeline/Timeline.h"

#include <QObject>
#include <algorithm>
#include <cmath>

namespace {

using kit::Color;

constexpr Color kGlyph = 0xE8FFFFFF;
constexpr Color kGlyphDim = 0x90FFFFFF;
constexpr Color kBoxText = 0xDDFFFFFF;

// Sets the top byte to 0xFF, so a six-digit literal such as 0x5AC8F0 gets the same top byte as the
// full-value constants above.
constexpr Color opaque(Color c) { return c | 0xFF000000u; }

QRectF px(double x, double y, double w, double h) { return QRectF(x, y, w, h); }

// An arrow of four rows pointing up (dir +1) or down (-1), centred on (cx, cy).
void arrow(TPaneCut &pc, double cx, double cy, int dir, Color c)
{
    // Both directions fill rows cy-2 to cy+1, widening from 1 to 7 pixels. With dir +1 the single
    // pixel is the top row (cy-2), so the tip points up; with -1 it is the bottom row (cy+1).
    for (int i = 0; i < 4; ++i) {
        const double y = dir > 0 ? cy - 2 + i : cy + 1 - i;
        pc.Fill(px(cx - i, y, 2 * i + 1, 1), c);
    }
}

// The pictures of the buttons, drawn in a 16 x 16 square at (x, y).
void glyph(TPaneCut &pc, TLayoutButton b, double x, double y)
{
    using B = TLayoutButton;
    kit::ICanvas &cv = pc.Canvas();
    // box and head take offsets inside the 16 x 16 square; calendar draws a frame with a filled
    // three-pixel top band.
    auto box = [&](double l, double t, double w, double h, Color c) { pc.Fill(px(x + l, y + t, w, h), c); };
    auto head = [&](double cx, double cy, double r) { cv.FillCircle(QPointF(x + cx, y + cy), r, kGlyph); };
    auto calendar = [&] {
        pc.Frame(px(x + 1, y + 2, 14, 13), kGlyph);
        box(1, 2, 14, 3, kGlyph);
    };
    switch (b) {
    case B::Scene1: // folder
        box(1, 3, 6, 2, opaque(0x5AC8F0));
        box(1, 5, 14, 9, opaque(0x5AC8F0));
        break;
    case B::Scene2: // contact
        head(8, 5, 3);
        box(3, 10, 10, 5, kGlyph);
        break;
    case B::Scene3: // note
        box(3, 1, 10, 14, opaque(0xF0F0F0));
        for (int r : {4, 7, 10})
            box(5, r, 6, 1, opaque(0x808080));
        break;
    case B::Scene4: // reminder: a clock face
        cv.Ring(QPointF(x + 8, y + 8), 6, kGlyph, 1.5);
        box(7.5, 4, 1, 4.5, kGlyph);
        box(7.5, 7.5, 4, 1, kGlyph);
        break;
    case B::Scene5: // task: a ticked box
        pc.Frame(px(x + 2, y + 2, 12, 12), kGlyph);
        for (int i = 0; i < 3; ++i)
            box(4 + i, 7 + i, 1, 2, kGlyph);
        // The long stroke of the tick rises one column at a time from x 7 to 11, its top going
        // from y 9 to 4.2 in steps of 1.2.
        for (int i = 0; i < 5; ++i)
            box(7 + i, 9 - i * 1.2, 1, 2, kGlyph);
        break;
    case B::Scene6: // meeting: two people
        head(5, 5, 2.5);
        head(11, 5, 2.5);
        box(1, 9, 8, 5, kGlyph);
        box(8, 9, 7, 5, kGlyphDim);
        break;
    case B::Scene7: // call: a handset
        box(2, 4, 12, 3, kGlyph);
        box(2, 7, 3, 3, kGlyph);
        box(11, 7, 3, 3, kGlyph);
        box(5, 10, 6, 4, kGlyphDim);
        break;
    case B::SceneExpand:
    case B::TimelineExpand: // four corners pointing outwards
        // A corner at x 10 puts its horizontal bar at x 10 to 15 and its vertical bar at x 14. A
        // corner at y 10 puts the horizontal bar on row 14, so every bracket sits at the square's
        // edge.
        for (const QPoint corner : {QPoint(1, 1), QPoint(10, 1), QPoint(1, 10), QPoint(10, 10)}) {
            box(corner.x(), corner.y() == 1 ? 1 : 14, 5, 1, kGlyph);
            box(corner.x() == 1 ? 1 : 14, corner.y(), 1, 5, kGlyph);
        }
        break;
    case B::TimelineShowToday:
        calendar();
        box(6, 8, 4, 4, kGlyph);
        break;
    case B::TimelineShowWeek:
        calendar();
        for (int i = 0; i < 6; ++i)
            box(2.5 + i * 2, 9, 1, 3, kGlyph);
        break;
    case B::TimelineShowMonth:
        calendar();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                box(3 + c * 3, 7 + r * 2.5, 2, 1.5, kGlyph);
        break;
    default:
        break;
    }
}

} // namespace

TCanvasToolbar::TCanvasToolbar(TScene &scene, TSceneLayout &layout, TTimeline &timeline,
                               TObjectCommands &commands, std::function<void()> requestRepaint)
    : m_scene(scene), m_layout(layout), m_timeline(timeline), m_commands(commands),
      m_repaint(std::move(requestRepaint))
{
    // Placed at once, so m_place holds rectangles before the first hit test or draw.
    Place();
}

QSize TCanvasToolbar::ButtonSize(B b)
{
    switch (b) {
    case B::SceneExpand:
    case B::TimelineExpand: return QSize(24, 24);
    default: return QSize(28, 24);
    }
}

void TCanvasToolbar::Place()
{
    // Indexed by the enum's value; the layout places all buttons from this one array.
    QSize sizes[int(B::Count)];
    for (int i = 0; i < int(B::Count); ++i)
        sizes[i] = ButtonSize(B(i));
    m_place = m_layout.PlaceHeaderButtons(sizes);
}

TCanvasToolbar::THit TCanvasToolbar::HitTest(int x, int y) const
{
    // While the splitter is dragged the pointer belongs to it.
    if (m_layout.SplitterDragging)
        return {};
    // The first shown button in enum order that contains the point wins.
    for (int i = 0; i < int(B::Count); ++i) {
        const B b = B(i);
        const QRect r = m_place[b];
        if (!Shown(b) || !r.contains(x, y))
            continue;
        THit hit{b, 0};
        // The arrow strip is the box's rightmost kArrowWidth pixels. For a box at x 100 and 60
        // wide, r.right() is 159, so x from 147 hits an arrow. The upper half gives +1, the lower
        // half -1.
        if ((b == B::SceneScale || b == B::TimelineScale) && x >= r.right() + 1 - kArrowWidth)
            hit.arrow = y < r.top() + r.height() / 2 ? 1 : -1;
        return hit;
    }
    return {};
}

bool TCanvasToolbar::Press(int x, int y)
{
    const THit hit = HitTest(x, y);
    if (hit.button == B::Count)
        return false;
    Click(hit.button, hit.arrow);
    return true;
}

bool TCanvasToolbar::Hover(int x, int y)
{
    const THit hit = HitTest(x, y);
    // THit compares the arrow too, so moving between the two arrow halves of one box also counts
    // as a change and triggers a repaint.
    if (hit == m_hot)
        return false;
    m_hot = hit;
    return true;
}

TCreateKind TCanvasToolbar::CreateKindOf(B b)
{
    switch (b) {
    case B::Scene1: return TCreateKind::Container;
    case B::Scene2: return TCreateKind::Contact;
    case B::Scene3: return TCreateKind::Memo;
    case B::Scene4: return TCreateKind::Prompt;
    case B::Scene5: return TCreateKind::Task;
    case B::Scene6: return TCreateKind::Meeting;
    // Every value past Scene6 lands here; Click only asks for Scene1 to Scene7.
    default: return TCreateKind::Call;
    }
}

void TCanvasToolbar::Click(B b, int arrow)
{
    switch (b) {
    case B::Scene1: case B::Scene2: case B::Scene3: case B::Scene4:
    case B::Scene5: case B::Scene6: case B::Scene7:
        m_commands.CreateFromToolbar(CreateKindOf(b));
        break;
    case B::SceneExpand:
    case B::TimelineExpand:
        ToggleExpand(m_layout, b == B::SceneExpand);
        break;
    case B::SceneScale:
        // A click on the box text (arrow 0) does nothing. At 100 percent the up arrow sets 110,
        // kept within 20 to 200.
        if (arrow != 0)
            SetZoomPercent(ClampZoom(ZoomPercent() + arrow * kZoomStep));
        break;
    case B::TimelineScale:
        StepTimelineScale(arrow);
        break;
    case B::TimelineShowToday: m_timeline.ShowToday(); break;
    case B::TimelineShowWeek: m_timeline.ShowWeek(); break;
    case B::TimelineShowMonth: m_timeline.ShowMonth(); break;
    // No button: no repaint.
    case B::Count: return;
    }
    if (m_repaint)
        m_repaint();
}

int TCanvasToolbar::ClampZoom(int percent) { return std::clamp(percent, kZoomMin, kZoomMax); }

void TCanvasToolbar::SetZoomPercent(int percent)
{
    // NormalizeZoom rounds down to a multiple of 5 (e.g. 113 becomes 110). The pointer is reset
    // before the scene's target scale changes.
    m_zoom = NormalizeZoom(percent);
    if (ResetPointer)
        ResetPointer();
    m_scene.SetTargetScale(m_zoom / 100.0);
    // Storing the scale as read back makes the next SyncZoom see equality, so it keeps this
    // percent instead of recomputing it from the scale.
    m_zoomOf = m_scene.TargetScale;
    if (m_repaint)
        m_repaint();
}

void TCanvasToolbar::ShowZoomPercent(int percent)
{
    // Only clamped, not rounded to 5, so the percent the wheel reports is shown as given.
    m_zoom = ClampZoom(percent);
    m_zoomOf = m_scene.TargetScale;
}

int TCanvasToolbar::ZoomPercent() const
{
    SyncZoom();
    return m_zoom;
}

void TCanvasToolbar::SyncZoom() const
{
    // An exact comparison: any other target scale, such as one set by a load, triggers a
    // recompute.
    if (m_scene.TargetScale == m_zoomOf)
        return;
    m_zoomOf = m_scene.TargetScale;
    // Nearest twentieth, in percent: a scale of 1.234 gives round(24.68) = 25, so 125. A scale of
    // 0.05 gives 5, which is clamped up to 20.
    m_zoom = ClampZoom(int(std::nearbyint(m_zoomOf * 20)) * 5);
}

void TCanvasToolbar::ToggleExpand(TSceneLayout &layout, bool field)
{
    const uint8_t alone = field ? TSceneLayout::ModeField : TSceneLayout::ModeTimeline;
    // Not alone yet: go alone. Already alone: return to PrevMode, or to stacked when PrevMode is
    // this same alone mode.
    if (layout.Mode != alone)
        layout.SetMode(alone);
    else
        layout.SetMode(layout.PrevMode != alone ? layout.PrevMode : uint8_t(TSceneLayout::ModeStacked));
}

void TCanvasToolbar::StepTimelineScale(int arrow)
{
    // The day size is scaled around the middle of the window (0.5). The up arrow turns a day size
    // of 10 into 18, and the down arrow turns it into about 5.56.
    const double size = m_timeline.TargetDaySize();
    if (arrow > 0)
        m_timeline.ZoomAround(0.5, size * kTimelineScaleFactor);
    else if (arrow < 0)
        m_timeline.ZoomAround(0.5, size / kTimelineScaleFactor);
}

// ---------------------------------------------------------------- drawing

void TCanvasToolbar::Draw(TFrame &f)
{
    for (int i = 0; i < int(B::Count); ++i) {
        const B b = B(i);
        if (!Shown(b))
            continue;
        // The two scale boxes get text and arrows; every other shown button gets a face and a
        // glyph.
        if (b == B::SceneScale)
            DrawBox(f, b, QString::number(ZoomPercent()) + QLatin1Char('%'));
        else if (b == B::TimelineScale)
            DrawBox(f, b, TTimeline::ScaleCaption(m_timeline.ScaleLevel));
        else
            DrawButton(f, b);
    }
}

void TCanvasToolbar::DrawButton(TFrame &f, B b)
{
    const QRect r = m_place[b];
    // The pane spans the whole canvas, so only the button's own rectangles limit what is drawn.
    TPaneCut pc(f.canvas, QRect(QPoint(0, 0), f.canvas.Size()));
    const Color m = f.graph.Settings().ColorMainWindow;
    const bool hot = m_hot.button == b;
    // The hot button uses larger brightening factors for its top and bottom gradient colours.
    const Color top = AdjustColor(m, hot ? 1.9 : 1.6, 1), bottom = AdjustColor(m, hot ? 1.4 : 1.15, 1);
    const QRectF face = QRectF(r).adjusted(1, 1, -1, -1);
    pc.Fill4(face, {opaque(top), opaque(top), opaque(bottom), opaque(bottom)});
    pc.Frame(face, opaque(AdjustColor(m, 0.7, 1)));
    // Integer division centres the glyph: a 28 x 24 button puts it 6 pixels in and 4 down.
    glyph(pc, b, r.x() + (r.width() - 16) / 2, r.y() + (r.height() - 16) / 2);
}

void TCanvasToolbar::DrawBox(TFrame &f, B b, const QString &text)
{
    const QRect r = m_place[b];
    TPaneCut pc(f.canvas, QRect(QPoint(0, 0), f.canvas.Size()));
    const Color m = f.graph.Settings().ColorMainWindow;
    pc.Fill(QRectF(r), opaque(AdjustColor(m, 0.8, 1)));
    const double ax = r.right() + 1 - kArrowWidth;
    // The arrow strip is brighter under the pointer, whichever half is hot.
    pc.Fill(px(ax, r.y(), kArrowWidth, r.height()), opaque(AdjustColor(m, m_hot.button == b ? 1.5 : 1.2, 1)));
    const double cx = ax + kArrowWidth / 2, mid = r.y() + r.height() / 2.0;
    // For a box at y 0 that is 24 high, the up arrow fills rows 5 to 8 and the down arrow rows 15
    // to 18.
    arrow(pc, cx, r.y() + r.height() / 4.0 + 1, 1, kGlyph);
    arrow(pc, cx, mid + r.height() / 4.0 - 1, -1, kGlyph);
    // Without the notice font the box shows only its arrows.
    if (const kit::BitmapFont *font = f.graph.Fonts.Font(f.graph.NoticeFont)) {
        // The clip stops at the arrow strip, so long text cannot overwrite it. The text starts 6
        // pixels in and is centred vertically, with a floored y.
        TPaneCut inside(f.canvas, r.adjusted(0, 0, -kArrowWidth, 0));
        const double y = r.y() + (r.height() - font->TextHeight(text)) / 2;
        inside.Text(*font, QPointF(r.x() + 6, std::floor(y)), text, kBoxText);
    }
}

// ---------------------------------------------------------------- the main window's toolbar

namespace {

// As a QObject child this is deleted together with its parent, and its unique_ptr then deletes the
// toolbar.
class ToolbarOwner : public QObject {
public:
    ToolbarOwner(QObject &parent, std::unique_ptr<TCanvasToolbar> toolbar)
        : QObject(&parent), bar(std::move(toolbar))
    {
    }
    std::unique_ptr<TCanvasToolbar> bar;
};

} // namespace

TCanvasToolbar *InstallCanvasToolbar(QObject &owner, TScene &scene, TSceneLayout &layout,
                                     TTimeline &timeline, TObjectCommands &commands,
                                     TCanvasInput &input, TChromePainter &chrome,
                                     std::function<void()> requestRepaint)
{
    auto *holder = new ToolbarOwner(
        owner, std::make_unique<TCanvasToolbar>(scene, layout, timeline, commands, requestRepaint));
    TCanvasToolbar *bar = holder->bar.get();
    // Captures the input by reference, so the input must outlive the toolbar.
    bar->ResetPointer = [&input] { input.MouseX = input.MouseY = 0; };
    chrome.SetScaleBoxes(bar->Placement());
    chrome.DrawHeaderButtons = [bar](TFrame &f) { bar->Draw(f); };
    // The earlier handler runs first; then the buttons are placed again on the new strips and the
    // chrome gets the new scale box rectangles.
    auto placed = layout.OnRecalculated;
    layout.OnRecalculated = [placed, bar, &chrome] {
        if (placed)
            placed();
        bar->Place();
        chrome.SetScaleBoxes(bar->Placement());
    };
    // The input offers each left header press here first; a true result means a button took the
    // press.
    input.OnHeaderPress = [bar](int x, int y) { return bar->Press(x, y); };
    input.OnZoomBox = [bar](int percent) { bar->ShowZoomPercent(percent); };
    // The earlier AfterInput is chained. A repaint is asked for only when the hot button changed.
    auto after = input.AfterInput;
    input.AfterInput = [after, bar, &input, requestRepaint] {
        if (after)
            after();
        if (bar->Hover(input.MouseX, input.MouseY) && requestRepaint)
            requestRepaint();
    };
    return bar;
}
