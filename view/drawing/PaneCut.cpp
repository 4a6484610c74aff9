/*
 * Keeps a pane's drawing inside one rectangle of a canvas. Fills and frames are intersected with
 * the pane before the canvas sees them, and axis-aligned lines are shortened pixel by pixel.
 * Images, text and rings are dropped when they miss the pane, drawn directly when they lie wholly
 * inside it, and otherwise drawn under a clip set to the pane. Cut is the shared test behind all
 * of these, and an empty pane makes every call draw nothing.
 */
#include "view/drawing/PaneCut.h"

#include <algorithm>
#include <cmath>

TPaneCut::TPaneCut(kit::ICanvas &canvas, const QRect &pane) : m_canvas(canvas), m_pane(pane) {}

QRectF TPaneCut::Cut(const QRectF &r) const
{
    // A NaN or non-positive width or height fails the > 0 tests, so such a rectangle yields the
    // empty result.
    if (Empty() || !(r.width() > 0) || !(r.height() > 0))
        return QRectF();
    // Example: pane 0,0 100x50 and r at -20,10 sized 40x100 give 0,10 sized 20x40.
    const QRectF cut = r.intersected(QRectF(m_pane));
    // A rectangle that only touches the pane's edge intersects with zero width or height and is
    // treated as missing it.
    return cut.width() > 0 && cut.height() > 0 ? cut : QRectF();
}

template <class Draw> void TPaneCut::cut(const QRectF &r, Draw &&draw)
{
    if (const QRectF c = Cut(r); !c.isEmpty())
        draw(c);
}

void TPaneCut::Fill(const QRectF &r, kit::Color c, kit::BlendMode mode)
{
    cut(r, [&](const QRectF &in) { m_canvas.FillRect(in, c, mode); });
}

void TPaneCut::Fill4(const QRectF &r, const kit::Corners &c, kit::BlendMode mode)
{
    cut(r, [&](const QRectF &in) { m_canvas.FillRect4(in, c, mode); });
}

void TPaneCut::Frame(const QRectF &r, kit::Color c, kit::BlendMode mode)
{
    cut(r, [&](const QRectF &in) { m_canvas.FrameRect(in, c, mode); });
}

void TPaneCut::Frame4(const QRectF &r, const kit::Corners &c, kit::BlendMode mode)
{
    cut(r, [&](const QRectF &in) { m_canvas.FrameRect4(in, c, mode); });
}

// The pixels a..b covers along one axis (a included, b excluded, either
// direction), cut to lo..hi - 1; false when nothing is left.
static bool cutSpan(double &a, double &b, double lo, double hi)
{
    // Each end maps to the pixel it falls in. For example, 2.5 to 6 covers pixels 2 to 5, and cut
    // to lo 0 and hi 4 it becomes a = 2, b = 4.
    const double fa = std::floor(a), fb = std::floor(b);
    // Both ends in one pixel, including a zero-length line, cover nothing.
    if (fa == fb)
        return false;
    const bool forward = fa < fb;
    double first = forward ? fa : fb + 1, last = forward ? fb - 1 : fa;
    first = std::max(first, lo);
    last = std::min(last, hi - 1);
    if (first > last)
        return false;
    // The ends keep their direction: 6 to 2 (pixels 6 down to 3), cut to hi 4, becomes a = 3, b =
    // 2. The colours ca and cb are passed on unchanged.
    a = forward ? first : last;
    b = forward ? last + 1 : first - 1;
    return true;
}

void TPaneCut::Line(QPointF a, QPointF b, kit::Color ca, kit::Color cb)
{
    if (Empty())
        return;
    const double l = m_pane.left(), t = m_pane.top();
    const double r = l + m_pane.width(), btm = t + m_pane.height();
    double a1, b1;
    // A horizontal line is kept only when its row lies in t to btm - 1, and a vertical line only
    // when its column lies in l to r - 1.
    if (a.y() == b.y()) {
        if (a.y() < t || a.y() >= btm)
            return;
        a1 = a.x(), b1 = b.x();
        if (!cutSpan(a1, b1, l, r))
            return;
        a.setX(a1), b.setX(b1);
    } else if (a.x() == b.x()) {
        if (a.x() < l || a.x() >= r)
            return;
        a1 = a.y(), b1 = b.y();
        if (!cutSpan(a1, b1, t, btm))
            return;
        a.setY(a1), b.setY(b1);
    } else {
        return; // the chrome draws no slanted lines
    }
    m_canvas.Line(a, b, ca, cb);
}

template <class Draw> void TPaneCut::within(const QRectF &r, Draw &&draw)
{
    if (Cut(r).isEmpty())
        return;
    // A rectangle wholly inside the pane is drawn without touching the canvas clip; only one that
    // overhangs the pane pays for the clip change.
    if (QRectF(m_pane).contains(r))
        draw();
    else
        Clipped(draw);
}

void TPaneCut::Clipped(const std::function<void()> &draw)
{
    if (Empty())
        return;
    // When clipping is already on, the pane is intersected with the existing clip so it can never
    // widen it. RestoreClip afterwards undoes either change, so later drawing is not left clipped
    // to the pane.
    if (m_canvas.Clip().on)
        m_canvas.IntersectClipRect(m_pane);
    else
        m_canvas.SetClipRect(m_pane);
    draw();
    m_canvas.RestoreClip();
}

void TPaneCut::Image(const kit::ImageList &list, int index, QPointF at, kit::Color color,
                        kit::BlendMode mode)
{
    // The image's bounds are its visible size at scale 1; an index with no image draws nothing.
    if (const kit::KitImage *im = list.Image(index))
        within(QRectF(at, QSizeF(im->VisibleSize())),
               [&] { m_canvas.DrawImage(list, index, at, 1.0, 0, color, mode); });
}

void TPaneCut::Stretch(const kit::ImageList &list, int index, const QRectF &r, kit::Color color,
                          kit::BlendMode mode)
{
    within(r, [&] { m_canvas.StretchImage(list, index, r, 0, color, mode); });
}

void TPaneCut::Text(const kit::BitmapFont &font, QPointF at, const QString &text,
                       kit::Color color)
{
    if (!text.isEmpty())
        within(QRectF(at, QSizeF(font.TextWidth(text), font.TextHeight(text))),
               [&] { m_canvas.DrawText(font, at, text, color); });
}

void TPaneCut::Ring(QPointF centre, double radius, kit::Color color)
{
    // The bounds reach one pixel past the radius: radius 5 at (10,10) gives 4,4 sized 12x12.
    const double d = radius + 1;
    within(QRectF(centre.x() - d, centre.y() - d, 2 * d, 2 * d),
           [&] { m_canvas.Ring(centre, radius, color); });
}
