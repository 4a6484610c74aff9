/*
 * Draws the interaction overlays onto a frame's canvas from two sources: the pointer, band and pan
 * state kept in TOverlayState, and the drag object, mode and offsets in TMouseVars. Each public
 * draw returns at once unless its interaction is under way. The drawing of the objects themselves
 * is handed to the IDragFeedbackDrawer set from outside, so with no drawer only the refusal image
 * and the pan marker still appear. Every draw goes through a TPaneCut limited to its pane
 * intersected with the canvas, so feedback on one pane never spills into the other.
 */
#include "view/drawing/OverlayPainter.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/PaneCut.h"
#include "view/canvas/SceneLayout.h"
#include "view/timeline/TimelineEvents.h"

#include <algorithm>
#include <cmath>

namespace {

// kBandBase holds the colour in its low 24 bits and alpha goes into the top byte: alpha 0x40 gives
// 0x40000055.
constexpr kit::Color bandColor(uint32_t alpha) { return TOverlayPainter::kBandBase | (alpha << 24); }

// std::nearbyint follows the current rounding mode; under the default one a half goes to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int nearest(double v) { return int(std::nearbyint(v)); }

// The whole canvas in its own pixels; pane rects are intersected with it before each cut.
QRect canvasRect(const TFrame &f) { return QRect(QPoint(0, 0), f.canvas.Size()); }

} // namespace

// The lambda captures the graph by reference, so the graph must outlive this painter and its
// state.
TOverlayPainter::TOverlayPainter(TFormGraph &graph, TSceneLayout &layout, TMouseVars *mouse,
                                 TScene *scene)
    : m_layout(layout), m_mouse(mouse), m_scene(scene),
      m_state([&graph] { graph.RequestRepaint(); })
{
}

bool TOverlayPainter::OverField() const
{
    // Tests the pointer position last given to the state, not a live pointer query.
    return m_layout.InFieldPane(m_state.MouseX(), m_state.MouseY());
}

bool TOverlayPainter::OverTimeline() const
{
    return m_layout.InTimelinePane(m_state.MouseX(), m_state.MouseY());
}

// ---------------- selection band ----------------

QRect TOverlayPainter::BandRect(double zoom) const
{
    // An anchor below zero is the -1 that EndBand leaves, so a band that has ended yields no rect.
    if (!m_state.RubberBand() || m_state.RubberStartX() < 0 || m_state.RubberStartY() < 0
        || !m_scene || !m_layout.FieldVisible())
        return QRect();
    const TContainerObject *top = m_scene->TopContainer();
    if (!top)
        return QRect();
    // The anchor is kept in cells, so it stays on the content while the field
    // scrolls under the band.
    const int ax = int(std::trunc((m_layout.FieldLeft + m_state.RubberStartX() * m_scene->GridX
                                   - top->scrollX) * zoom));
    // Example: FieldTop 20, anchor row 2, GridY 16, scrollY 8, zoom 1.5 gives (20 + 32 - 8) * 1.5
    // = 66; trunc drops any fraction.
    const int ay = int(std::trunc((m_layout.FieldTop + m_state.RubberStartY() * m_scene->GridY
                                   - top->scrollY) * zoom));
    const int px = m_state.MouseX(), py = m_state.MouseY();
    // The corners are ordered so the band works whichever way the pointer moved from the anchor;
    // with the pointer on the anchor the size is zero.
    const QRect band(QPoint(std::min(ax, px), std::min(ay, py)),
                     QSize(std::abs(px - ax), std::abs(py - ay)));
    const QRect cut = band.intersected(m_layout.FieldRect());
    // Returning an empty QRect lets callers test isEmpty instead of the flags.
    return cut.width() > 0 && cut.height() > 0 ? cut : QRect();
}

void TOverlayPainter::DrawSelectionBand(TFrame &f)
{
    // The frame's scale serves as the zoom for placing the anchor.
    const QRect band = BandRect(f.scale);
    if (band.isEmpty())
        return;
    TPaneCut pc(f.canvas, m_layout.FieldRect().intersected(canvasRect(f)));
    const QRectF r(band);
    // One base colour with four alphas gives the fill a varying transparency; the frame below uses
    // higher alphas, so it stands out from the fill.
    pc.Fill4(r, {bandColor(0x30), bandColor(0x40), bandColor(0x60), bandColor(0x40)});
    pc.Frame4(r, {bandColor(0x80), bandColor(0xC0), bandColor(0xD0), bandColor(0xC0)});
    // A light edge one pixel right and down of the dark one.
    pc.Frame4(r.translated(1, 1), {0x70FFFFFF, 0x10FFFFFF, 0x00FFFFFF, 0x10FFFFFF});
}

// ---------------- drag feedback ----------------

void TOverlayPainter::DrawDragFeedback(TFrame &f)
{
    // With nothing dragged, no mode draws anything.
    if (!m_mouse || !m_mouse->DragObject())
        return;
    TSceneObject &o = *m_mouse->DragObject();
    const int px = m_state.MouseX(), py = m_state.MouseY();
    // The dragged occurrence as the last layout pass placed it.
    const TEvent *ev = m_occurrences ? m_mouse->DragEvent.In(*m_occurrences) : nullptr;
    switch (m_mouse->DragMode()) {
    case dmMove:
        // The field is tested before the timeline; with the pointer over neither pane nothing is
        // drawn.
        if (OverField()) {
            if (m_state.DropRefused())
                Refusal(f);
            else
                DragObjects(f);
        } else if (OverTimeline()) {
            // Only what has dates lives on the timeline.
            const int rowHeight = m_scene ? m_scene->Hooks().timeline->GridYTimeLine() : 0;
            // The drawing is lifted one timeline row above the pointer; with no scene the row
            // height is 0.
            if (o.FeedsEventLists() && !m_state.DropRefused())
                DragOnTimeline(f, o, px, py - rowHeight);
            else
                Refusal(f);
        }
        break;
    case dmResize:
        ResizeFeedback(f);
        break;
    // The grab offset is subtracted so the bar keeps its place under the pointer; a bar held over
    // the field gets only the refusal image.
    case dmBarMove:
        if (OverTimeline()) {
            if (m_state.DropRefused())
                Refusal(f);
            else
                DragOnTimeline(f, o, px - m_mouse->DragOffsetX, py - m_mouse->DragOffsetY);
        } else if (OverField()) {
            Refusal(f);
        }
        break;
    case dmBarEnd:
        if (ev && m_drawer) {
            // The occurrence's own object is preferred; the drag object stands in when it has
            // none.
            TSceneObject &obj = ev->Obj ? *ev->Obj : o;
            TPaneCut(f.canvas, m_layout.TimelineRect().intersected(canvasRect(f))).Clipped([&] {
                // The bar starts at its laid-out corner and the pointer's x is passed as the
                // dragged end.
                m_drawer->DrawTimelineBar(f, obj, *ev, ev->BarLeft, ev->BarTop, 0, kDragAlpha, px);
            });
        }
        break;
    case dmBarGrip:
        // x stays at the bar's laid-out left, so only the bar's height follows the pointer.
        if (ev)
            DragOnTimeline(f, ev->Obj ? *ev->Obj : o, ev->BarLeft, py - m_mouse->DragOffsetY);
        break;
    default:
        break;
    }
}

void TOverlayPainter::DragObjects(TFrame &f)
{
    if (!m_drawer || !m_scene)
        return;
    TSceneObject &o = *m_mouse->DragObject();
    const double z = f.scale;
    // The dragged object's cell corner sits at the pointer less the offset at which it was
    // grabbed, moved by the field's origin.
    const double x = m_state.MouseX() + m_layout.FieldLeft - m_mouse->DragOffsetX;
    const double y = m_layout.FieldTop + m_state.MouseY() - m_mouse->DragOffsetY;
    TPaneCut(f.canvas, m_layout.FieldRect().intersected(canvasRect(f))).Clipped([&] {
        m_drawer->DrawAt(f, o, false, x, y, kDragAlpha);
        // The rest of the selection keeps its place relative to the dragged one.
        for (TSceneObject *s : m_scene->SelectedObjects()) {
            // Null entries are skipped, and so is the dragged object, which is already drawn.
            if (!s || s == &o)
                continue;
            // Example: a selected object two cells right, GridX 16, zoom 1.5: 1.5 * 2 * 16 = 48
            // pixels right of the dragged one.
            const double dx = nearest(z * (s->x1() - o.x1()) * m_scene->GridX);
            const double dy = nearest(z * (s->y1() - o.y1()) * m_scene->GridY);
            m_drawer->DrawAt(f, *s, false, x + dx, y + dy, kDragAlpha);
        }
    });
}

void TOverlayPainter::ResizeFeedback(TFrame &f)
{
    // A dragged object that is not a container gets no resize feedback.
    TContainerObject *c = m_mouse->DragObject()->AsContainer();
    if (!c || !m_drawer || !m_scene)
        return;
    const double z = f.scale;
    // The container's absolute position is scaled and rounded first, and the field origin is added
    // in pixels.
    const int left = nearest(c->AbsoluteX(true) * z) + m_layout.FieldLeft;
    const int top = nearest(c->AbsoluteY(true) * z) + m_layout.FieldTop;
    // Never smaller than two cells, measured from the frame's own corner.
    const int right = std::max(m_state.MouseX() + kResizeReach, left + nearest(2 * m_scene->GridX * z));
    const int bottom = std::max(m_state.MouseY() + kResizeReach, top + nearest(2 * m_scene->GridY * z));
    TPaneCut(f.canvas, m_layout.FieldRect().intersected(canvasRect(f))).Clipped([&] {
        m_drawer->DrawInRect(f, *c, false, left, top, right, bottom, kDragAlpha);
    });
}

void TOverlayPainter::DragOnTimeline(TFrame &f, TSceneObject &o, double x, double y)
{
    if (!m_drawer)
        return;
    TPaneCut(f.canvas, m_layout.TimelineRect().intersected(canvasRect(f))).Clipped([&] {
        m_drawer->DrawOnTimeline(f, o, x, y, kDragAlpha);
    });
}

void TOverlayPainter::Refusal(TFrame &f)
{
    // Cut only to the canvas, so the image shows over whichever pane the pointer is on; the offset
    // centres it on the pointer.
    TPaneCut(f.canvas, canvasRect(f))
        .Image(f.graph.Icons, kRefusalImage,
               QPointF(m_state.MouseX() - kRefusalOffset, m_state.MouseY() - kRefusalOffset),
               0xFFFFFFFF, kit::BlendMode::Plain);
}

// ---------------- pan marker ----------------

void TOverlayPainter::DrawPanMarker(TFrame &f)
{
    // Drawn while either the field or the timeline is being panned.
    if (!m_state.Panning())
        return;
    TPaneCut(f.canvas, canvasRect(f))
        .Image(f.graph.Sprites, kPanMarkerImage,
               QPointF(m_state.MouseX() - kPanMarkerOffset, m_state.MouseY() - kPanMarkerOffset),
               0xFFFFFFFF, kit::BlendMode::Plain);
}
