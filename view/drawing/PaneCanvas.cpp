/*
 * Wraps a target canvas and forwards each primitive only when its box overlaps the pane, widened
 * by one pixel on every side. Plain fills and frames are cut to those bounds, and axis-aligned
 * lines are cut with their end colours recomputed. Gradient rects, circles, rings and images pass
 * whole once they overlap, and border shadows use the target only when the whole shadow lies
 * inside.
 */
#include "view/drawing/PaneCanvas.h"

#include <algorithm>
#include <cmath>

// The bounds reach one pixel past the pane on each side, so shapes lying within a pixel of the
// pane's edge still pass.
TPaneCanvas::TPaneCanvas(kit::ICanvas &target, const QRect &pane)
    : m_t(target), m_bounds(QRectF(pane).adjusted(-1, -1, 1, 1))
{
}

// Interpolates each of the four bytes linearly, then rounds and clamps it. Example: a channel
// going from 0 to 255 at t 0.5 gives 127.5, which rounds to 128.
kit::Color TPaneCanvas::Mix(kit::Color a, kit::Color b, double t)
{
    kit::Color out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
        out |= kit::Color(std::clamp(std::nearbyint(va + (vb - va) * t), 0.0, 255.0)) << shift;
    }
    return out;
}

bool TPaneCanvas::visible(const QRectF &r) const
{
    // NaN sizes fail both tests.
    if (!(r.width() > 0 && r.height() > 0))
        return false;
    // The tests are strict, so a rect that only touches the bounds' edge counts as not visible.
    return r.left() < m_bounds.right() && r.right() > m_bounds.left() && r.top() < m_bounds.bottom()
        && r.bottom() > m_bounds.top();
}

void TPaneCanvas::FillRect(const QRectF &rect, kit::Color color, kit::BlendMode mode)
{
    if (visible(rect))
        m_t.FillRect(rect.intersected(m_bounds), color, mode);
}

void TPaneCanvas::FillRect4(const QRectF &rect, const kit::Corners &colors, kit::BlendMode mode)
{
    // The rect is passed uncut, so the corner colours stay at the rect's own corners.
    if (visible(rect))
        m_t.FillRect4(rect, colors, mode);
}

void TPaneCanvas::FrameRect(const QRectF &rect, kit::Color color, kit::BlendMode mode)
{
    if (visible(rect))
        m_t.FrameRect(rect.intersected(m_bounds), color, mode);
}

void TPaneCanvas::FrameRect4(const QRectF &rect, const kit::Corners &colors, kit::BlendMode mode)
{
    if (visible(rect))
        m_t.FrameRect4(rect, colors, mode);
}

void TPaneCanvas::Line(QPointF a, QPointF b, kit::Color ca, kit::Color cb, kit::BlendMode mode)
{
    // A zero-length line draws nothing.
    if (a == b)
        return;
    // The line's own pixels: one wide across, a to b along.
    const QRectF box = QRectF(a, b).normalized().adjusted(0, 0, a.x() == b.x() ? 1 : 0,
                                                          a.y() == b.y() ? 1 : 0);
    // A line along an axis gets a one-pixel box width across it, so it is not rejected as having
    // no width.
    if (!visible(box))
        return;
    // A line along an axis is cut to the pane, its colours taken where the
    // cut ends fall; a slanted one keeps its ends.
    if (a.x() == b.x() || a.y() == b.y()) {
        const bool vertical = a.x() == b.x();
        const double from = vertical ? a.y() : a.x(), to = vertical ? b.y() : b.x();
        const double lo = vertical ? m_bounds.top() : m_bounds.left();
        const double hi = vertical ? m_bounds.bottom() : m_bounds.right();
        const double nf = std::clamp(from, lo, hi), nt = std::clamp(to, lo, hi);
        // Both ends clamp to the same side when the line lies wholly outside along its axis.
        if (nf == nt)
            return;
        if (ca != cb) {
            const kit::Color oa = ca, ob = cb;
            // Example: a horizontal line from x 0 to 100, black to white, with the left bound at
            // 20: t is 0.2, so the new start channel is 51.
            ca = Mix(oa, ob, (nf - from) / (to - from));
            cb = Mix(oa, ob, (nt - from) / (to - from));
        }
        if (vertical) {
            a.setY(nf);
            b.setY(nt);
        } else {
            a.setX(nf);
            b.setX(nt);
        }
    }
    m_t.Line(a, b, ca, cb, mode);
}

void TPaneCanvas::FillCircle(QPointF center, double radius, kit::Color color, kit::BlendMode mode)
{
    // The circle's bounding square is tested.
    if (visible(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius)))
        m_t.FillCircle(center, radius, color, mode);
}

void TPaneCanvas::Ring(QPointF center, double radius, kit::Color color, double width,
                       kit::BlendMode mode)
{
    const double r = radius + width;
    // The test uses the outer radius; a radius or width that is zero or below draws nothing.
    if (radius > 0 && width > 0 && visible(QRectF(center.x() - r, center.y() - r, 2 * r, 2 * r)))
        m_t.Ring(center, radius, color, width, mode);
}

void TPaneCanvas::DrawImage(const kit::ImageList &list, int index, QPointF at, double scale,
                            int pattern, kit::Color color, kit::BlendMode mode, int mirror)
{
    const kit::KitImage *im = list.Image(index);
    // A missing image, or a scale that is zero, negative or NaN, draws nothing.
    if (!im || !(scale > 0))
        return;
    // The tested box is the image's visible size times the scale.
    const QSizeF size = QSizeF(im->VisibleSize()) * scale;
    if (visible(QRectF(at, size)))
        m_t.DrawImage(list, index, at, scale, pattern, color, mode, mirror);
}

void TPaneCanvas::DrawBorderShadow(const kit::ImageList &list, int corner, int edgeH, int edgeV,
                                   const QRect &rect, int depth, kit::Color color)
{
    const QRectF all = QRectF(rect).adjusted(-depth, -depth, depth, depth);
    // An empty rect, a depth of zero or below, or a shadow not wholly inside the bounds falls back
    // to the ICanvas default.
    if (rect.width() > 0 && rect.height() > 0 && depth > 0 && m_bounds.contains(all))
        m_t.DrawBorderShadow(list, corner, edgeH, edgeV, rect, depth, color);
    else
        ICanvas::DrawBorderShadow(list, corner, edgeH, edgeV, rect, depth, color);
}

void TPaneCanvas::StretchImage(const kit::ImageList &list, int index, const QRectF &rect,
                               int pattern, kit::Color color, kit::BlendMode mode, int mirror)
{
    // The stretched image is passed whole once its target rect overlaps.
    if (visible(rect))
        m_t.StretchImage(list, index, rect, pattern, color, mode, mirror);
}
