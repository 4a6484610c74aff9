/*
 * Draws the work field pane: the tiled background, the grid, the dashed edge of a container shown
 * below the root, the objects of the displayed container and of nested expanded containers, and
 * the pane's scroll bars. Each step wraps the frame in a PaneFrame whose canvas keeps drawing to
 * the pane. Objects are drawn through the shared object painter. DrawObjects points that painter
 * at the pane frame and restores its earlier frame at the end. DrawContainerContents and
 * drawExpanded call each other to go down into expanded containers, and the graph's per-frame
 * drawn flags, cleared at the start of DrawObjects, stop any container from being drawn twice.
 */
#include "view/drawing/WorkFieldPainter.h"

#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/ContainerPainter.h"
#include "view/drawing/DashedLines.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/PaneCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

// The side of one background tile at zoom 1. Each tile is drawn as four sprite quarters.
constexpr double kTile = 512;
constexpr int kFirstQuarter = 2; // Sprites 2..5: top-left, top-right, bottom-right, bottom-left
// The two ends of each grid line's colour gradient; DrawGrid scales their alpha by zoom.
constexpr kit::Color kGridStart = 0x20000000, kGridEnd = 0x13000000;
constexpr int kCaptionStrip = 34; // a frame's children begin below its caption strip
constexpr int kBarWidth = 15;     // a container's scroll bar
constexpr double kFaint = 0.3;    // objects beneath an expanded container

// In the default rounding mode halves go to even: rnd(2.5) is 2, rnd(3.5) is 4.
int rnd(double v) { return int(std::nearbyint(v)); }

// The frame's drawing through a canvas that keeps it to the pane.
struct PaneFrame {
    // The canvas is declared before the frame, so it is built first and the frame can hold it.
    TPaneCanvas canvas;
    TFrame frame;
    PaneFrame(TFrame &f, const QRect &pane)
        : canvas(f.canvas, pane), frame{f.graph, canvas, f.scale, f.fps}
    {
    }
};

// First tile position: the tiles scroll with the scene and begin left of (and
// above) the pane.
double tileStart(double edge, double offset, double zoom)
{
    // The result always lies at or left of edge. With offset 700 at zoom 1, fmod gives 188 and the
    // tiles start at edge - 188. With offset -100, m is -100 and the start is edge - 412. With
    // offset 0 the start is a whole tile left, at edge - 512.
    const double m = std::fmod(std::trunc(offset), kTile);
    return edge + std::nearbyint(zoom * (offset > 0 ? -m : -m - kTile));
}

// The first line position at or after `from` of the row start, start + step, ...
double firstAtOrAfter(double start, double step, double from)
{
    // step must be positive. For start 3, step 10, from 25: ceil(2.2) is 3, which gives 33.
    if (start >= from)
        return start;
    return start + std::ceil((from - start) / step) * step;
}

} // namespace

TWorkFieldPainter::TWorkFieldPainter(TFormGraph &graph, TMouseVars *mouse, TScene *scene)
    : m_graph(graph), m_mouse(mouse), m_scene(scene), m_objects(graph, mouse, scene)
{
}

void TWorkFieldPainter::SetScene(TScene *scene)
{
    m_scene = scene;
    m_objects.SetScene(scene);
}

void TWorkFieldPainter::SetMouse(TMouseVars *mouse)
{
    m_mouse = mouse;
    m_objects.SetMouse(mouse);
}

QRect TWorkFieldPainter::pane() const { return m_graph.WorkFieldRect(); }

bool TWorkFieldPainter::displayedBelowRoot() const
{
    return m_scene && m_scene->TopContainer() && m_scene->TopContainer() != m_scene->RootContainer();
}

// ---------------------------------------------------------------- background and grid

void TWorkFieldPainter::DrawField(TFrame &f, double left, double top, double right, double bottom,
                                  double offsetX, double offsetY, double zoom, unsigned color,
                                  bool clip)
{
    // QRect built from corner points includes its right and bottom, so the minus 1 keeps the area
    // inside the given right and bottom.
    const QRect area(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
    PaneFrame pf(f, area);
    kit::ICanvas &c = pf.canvas;
    // Zoom 0.5 gives a step of 256. The early return comes before any clip is set, so nothing is
    // left to restore.
    const int step = rnd(kTile * zoom);
    if (step <= 0 || area.isEmpty())
        return;
    if (clip)
        c.SetClipRect(area);
    // The quarters overlap by a pixel unless drawn at their own size.
    const int half = step / 2 + (zoom != 1.0 ? 1 : 0);
    const double x0 = tileStart(left, offsetX, zoom), y0 = tileStart(top, offsetY, zoom);
    kit::Color tint = 0xFFFFFFFF;
    kit::BlendMode mode = kit::BlendMode::Plain;
    // The tint is used only for a non-zero colour, with the setting on, while a container below
    // the root is displayed. The adjusted colour's alpha byte is replaced with a fully opaque one.
    if (color != 0 && m_graph.Settings().ColouredMaximizedContainer && displayedBelowRoot()) {
        tint = (AdjustColor(color, 1.75, 1.0) & 0x00FFFFFFu) | 0xFF000000u;
        mode = kit::BlendMode::Tinted;
    }
    // At zoom 1, q is 256, the step is 512 and half is 256. At zoom 0.5, q is 128 and half is 129,
    // so neighbouring quarters overlap by a pixel.
    const double q = std::nearbyint(kTile / 2 * zoom);
    const QPointF quarterAt[4] = {{0, 0}, {q, 0}, {q, q}, {0, q}};
    // Every copy of one quarter is drawn before the next quarter. Columns run from x0, at or left
    // of the pane, while x <= right.
    for (int k = 0; k < 4; ++k)
        for (double x = x0; x <= right; x += step)
            for (double y = y0; y <= bottom; y += step)
                c.StretchImage(m_graph.Sprites, kFirstQuarter + k,
                               QRectF(QPointF(x, y) + quarterAt[k], QSizeF(half, half)), 0, tint, mode);
    // The clip is restored only when this call pushed it.
    if (clip)
        c.RestoreClip();
}

void TWorkFieldPainter::DrawGrid(TFrame &f, double left, double top, double right, double bottom,
                                 double scrollX, double scrollY, double zoom)
{
    if (!m_graph.Settings().ShowGrid || !m_scene)
        return;
    PaneFrame pf(f, QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1)));
    // At zoom 1/1.2 (about 0.83) and above, the grid keeps its full alpha; at zoom 0.5 the alpha
    // is scaled by 0.6.
    const double k = std::min(1.2 * zoom, 1.0);
    const kit::Color cs = ScaleAlpha(kGridStart, k), ce = ScaleAlpha(kGridEnd, k);
    const double sx = m_scene->GridX * zoom, sy = m_scene->GridY * zoom;
    // Written as !(s > 0) so that a NaN spacing is rejected as well as zero or a negative one.
    if (!(sx > 0) || !(sy > 0))
        return;
    // Lines left of (or above) the pane are not visited: they fall outside it.
    for (double x = firstAtOrAfter(left + std::nearbyint(-std::trunc(scrollX) * zoom), sx, left);
         x <= right; x += sx)
        pf.canvas.Line(QPointF(rnd(x), top), QPointF(rnd(x), bottom), cs, ce);
    // The start is the pane edge shifted by the truncated scroll, so the lines move with the
    // scene. With top 0, scrollY 25, zoom 1 and GridY 10, the start is -25 and the first line is
    // at 5, matching scene rows 30, 40 and so on.
    for (double y = firstAtOrAfter(top + std::nearbyint(-std::trunc(scrollY) * zoom), sy, top);
         y <= bottom; y += sy)
        pf.canvas.Line(QPointF(left, y), QPointF(right, y), cs, ce);
}

void TWorkFieldPainter::DrawContainerEdges(TFrame &f)
{
    if (!displayedBelowRoot())
        return;
    PaneFrame pf(f, pane());
    const TContainerObject &top = *m_scene->TopContainer();
    const double z = m_scene->Scale;
    const kit::Color e = AdjustColor(top.color, 0.3, 1.7);
    // The edge is the top container's far side, sizeX cells minus its scroll plus one, scaled.
    // With sizeX 10, GridX 20, scrollX 50 and zoom 1, xe is 151. Only ye adds the pane's top.
    const double xe = std::trunc((top.sizeX * m_scene->GridX - top.scrollX + 1) * z);
    const double ye = std::trunc((top.sizeY * m_scene->GridY - top.scrollY + 1) * z) + pane().top();
    // Each edge is drawn twice: vertically at xe and xe + 1, horizontally at ye and ye - 1.
    DashedLines::DrawDashedLineVBold(pf.canvas, xe, 0, ye, e, true);
    DashedLines::DrawDashedLineVBold(pf.canvas, xe + 1, 0, ye, e, true);
    DashedLines::DrawDashedLineHBold(pf.canvas, ye, 0, xe, e, true);
    DashedLines::DrawDashedLineHBold(pf.canvas, ye - 1, 0, xe, e, true);
}

// ---------------------------------------------------------------- objects

void TWorkFieldPainter::DrawObjects(TFrame &f)
{
    // The flags are cleared even when no scene is shown, so none carry over from an earlier frame.
    m_graph.ClearDrawnThisFrame();
    TContainerObject *top = m_scene ? m_scene->TopContainer() : nullptr;
    if (!top)
        return;
    const QRect field = pane();
    PaneFrame pf(f, field);
    TFrame *previous = m_objects.SetFrame(&pf.frame);
    m_objects.SetPane(field);
    pf.canvas.SetClipRect(field);
    const double z = m_scene->Scale;
    // The field's origin goes in scene units: a field left of 200 at scale 2 gives 100.
    DrawContainerContents(pf.frame, *top, rnd(field.left() / z), rnd(field.top() / z));
    pf.canvas.RestoreClip();
    m_objects.SetFrame(previous);
}

void TWorkFieldPainter::DrawContainerContents(TFrame &f, TContainerObject &c, int x, int y)
{
    const double z = m_scene->Scale;
    const int gx = m_scene->GridX, gy = m_scene->GridY;
    // This guard keeps the column and row divisions below from dividing by zero.
    if (gx <= 0 || gy <= 0 || !(z > 0))
        return;
    const bool displayed = &c == m_scene->TopContainer();
    const TChildrenMap &grid = c.Children;
    // Scrolled 130 with a grid of 20, the first column is 6.
    int c0 = int(std::trunc(c.scrollX / gx)), r0 = int(std::trunc(c.scrollY / gy));
    int c1, r1;
    // The displayed container covers as many cells as fit on the canvas, plus one. A width of 800
    // with gx 20 and zoom 1 gives c1 = c0 + 41. A nested container covers its own size plus one.
    if (displayed) {
        const QSize target = f.canvas.Size();
        c1 = c0 + rnd((target.width() / gx) / z) + 1;
        r1 = r0 + rnd((target.height() / gy) / z) + 1;
    } else {
        c1 = c0 + c.sizeX + 1;
        r1 = r0 + c.sizeY + 1;
    }
    // The ranges are clamped to the grid, and the loops below include both ends.
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, grid.columns() - 1);
    r1 = std::min(r1, grid.rows() - 1);

    // A nested container's children are cut to its inner area, so they never
    // spill into its caption strip or over its scroll bars.
    bool clipped = false;
    if (!displayed) {
        // The container's inner area: below the caption strip, and short of each scroll bar it
        // needs, in canvas pixels.
        const int left = rnd((x + c.x1() * gx) * z);
        const int top = rnd((y + c.y1() * gy + kCaptionStrip) * z);
        const int right = rnd((x + (c.x1() + c.sizeX) * gx - (c.NeedsVertScroll() ? kBarWidth : 0)) * z);
        const int bottom = rnd((y + (c.y1() + c.sizeY) * gy - (c.NeedsHorzScroll() ? kBarWidth : 0)) * z);
        f.canvas.IntersectClipRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        clipped = true;
        // When nothing of the container is visible, the clip pushed just above is popped before
        // returning.
        if (f.canvas.Clip().rect.isEmpty()) {
            f.canvas.RestoreClip();
            return;
        }
    }
    // Where cell (0, 0) of the children lands, shifted by the scroll; a nested container adds its
    // own position in the parent.
    const int ox = displayed ? int(std::trunc(x - c.scrollX))
                             : int(std::trunc(x + c.x1() * gx - c.scrollX));
    const int oy = displayed ? int(std::trunc(y - c.scrollY))
                             : int(std::trunc(y + c.y1() * gy - c.scrollY));

    auto expandedContainer = [](TSceneObject *o) -> TContainerObject * {
        TContainerObject *k = o ? o->AsContainer() : nullptr;
        return k && k->expanded ? k : nullptr;
    };

    // First pass: every object that is no expanded container; the one under
    // the pointer waits, so it comes out on top of its neighbours.
    TSceneObject *hot = m_mouse ? m_mouse->HotObject() : nullptr;
    bool hotSkipped = false;
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row) {
            const TChildCell &cell = grid.at(col, row);
            TSceneObject *o = cell.Obj;
            if (!o || expandedContainer(o))
                continue;
            if (o == hot) {
                hotSkipped = true;
                continue;
            }
            // Objects under the cover of an expanded container are drawn faint.
            o->Draw(m_objects, ox, oy, expandedContainer(cell.Cover) ? kFaint : 1.0);
        }
    // Only when this pass met it: the hot object is drawn once, in its own container.
    if (hotSkipped)
        hot->Draw(m_objects, ox, oy, 1.0);

    // Second pass: the expanded containers, each once however many cells it covers.
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row) {
            const TChildCell &cell = grid.at(col, row);
            // Covered cells are checked as well, so an expanded container is reached from any
            // visible cell it covers, not only from its own cell; drawExpanded's drawn flag stops
            // the repeats.
            if (TContainerObject *k = expandedContainer(cell.Obj))
                drawExpanded(f, *k, ox, oy);
            if (TContainerObject *k = expandedContainer(cell.Cover))
                drawExpanded(f, *k, ox, oy);
        }
    // This pops the clip that was pushed for a nested container.
    if (clipped)
        f.canvas.RestoreClip();
}

void TWorkFieldPainter::drawExpanded(TFrame &f, TContainerObject &c, int x, int y)
{
    const int num = c.objNum();
    // A container number outside the flag list is skipped, as is one already drawn this frame.
    if (num < 0 || size_t(num) >= m_graph.DrawnThisFrame.size() || m_graph.DrawnThisFrame[size_t(num)])
        return;
    // The container is drawn first, then its contents, then its scroll bars on top of its
    // children. The same origin goes down, because DrawContainerContents adds the container's own
    // position.
    c.Draw(m_objects, x, y, 1.0);
    // Marked whatever the object's drawing did, so a frame reached again
    // through another cell never recurses into its contents twice.
    m_graph.DrawnThisFrame[size_t(num)] = 1;
    DrawContainerContents(f, c, x, y);
    c.DrawScrollBars(m_objects, x, y);
}

// ---------------------------------------------------------------- the pane's scroll bars

void TWorkFieldPainter::DrawScrollBars(TFrame &f)
{
    TContainerObject *top = m_scene ? m_scene->TopContainer() : nullptr;
    if (!top)
        return;
    const QRect field = pane();
    PaneFrame pf(f, field);
    const double z = m_scene->Scale;
    // The bars show a state only while the top container is under the pointer: 2 over the track
    // before or after the thumb, 1 over the thumb, 0 otherwise.
    const bool hotTop = m_mouse && m_mouse->HotObject() == top;
    const int part = hotTop ? m_mouse->HotPart() : mpNone;
    const int vState = (part == mpVScrollBefore || part == mpVScrollAfter) ? 2 : part == mpVThumb ? 1 : 0;
    const int hState = (part == mpHScrollBefore || part == mpHScrollAfter) ? 2 : part == mpHThumb ? 1 : 0;
    const unsigned color = m_graph.Settings().ColorButtons;
    const int crumbs = m_scene->BreadcrumbHeight();
    const int right = field.left() + field.width(), bottom = field.top() + field.height();
    // The bar sits in the rightmost kBarWidth pixels, starting 4 below the breadcrumbs. Its range
    // is the largest window height in scene units minus the visible height: 50 rows of 20 with a
    // 600-pixel field at scale 1 gives 400.
    ContainerPainter::DrawVertScrollBar(pf.frame, color, vState, right - kBarWidth,
                                        field.top() + crumbs + 4, field.height() - crumbs - 22,
                                        m_scene->MaxWindowSizeY * double(m_scene->GridY) - field.height() / z,
                                        top->scrollY, 1);
    // The same layout along the bottom edge: the bar starts 4 from the left, and its range is the
    // largest window width minus the visible width field.width() / z.
    ContainerPainter::DrawHorizScrollBar(pf.frame, color, hState, field.left() + 4, bottom - kBarWidth,
                                         field.width() - 22,
                                         m_scene->MaxWindowSizeX * double(m_scene->GridX) - field.width() / z,
                                         top->scrollX, 1);
}
