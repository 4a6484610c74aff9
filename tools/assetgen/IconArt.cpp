/*
 * Draws the program's vector icons. A table maps each motif name to a drawing function, and every
 * drawing works in a 100 x 100 unit square that drawMotif() scales into a target box. The Ctx
 * carries the pixel size, so outlines stay one pixel wide and small renders drop fine details or
 * enlarge their marks. body() gives shapes their shared look (a gradient fill, a top highlight and
 * a darker rim), and emblem() draws small signs that are reused on folders and file pages. The
 * public functions render motifs into plain icons, a shadowed scene icon, the refusal sign and the
 * file-kind patterns. iconFiles() and exchanges() list which motif becomes which output file and
 * which older names stand for current motifs.
 */
#include "IconArt.h"

#include "ArtBase.h"

#include <QHash>
#include <QtMath>
#include <cmath>
#include <functional>
#include <iterator>

namespace IconArt {

using namespace AssetArt;

namespace {

// Drawing context: motifs are drawn in a 100 x 100 unit square; `px` converts
// pixels to units so outlines stay one pixel wide at every size.
struct Ctx {
    // The painter, already translated and scaled by drawMotif() so that drawing coordinates are
    // units of the 100-unit square.
    QPainter &p;
    // The width of the target box in pixels.
    qreal size; // pixels of the 100-unit square
    // Converts pixels to units. At an 18-pixel icon, px(1) = 100 / 18, which is about 5.56 units;
    // at 128 pixels it is about 0.78 units.
    qreal px(qreal pixels) const { return pixels * 100.0 / size; }
    // Below 30 pixels, motifs skip highlights, paper sheets and ruled lines, and enlarge their
    // marks so they stay readable.
    bool small() const { return size < 30; }
    // The outline is at least 1.4 units wide. At 128 pixels that is about 1.8 pixels, since one
    // pixel is only 0.78 units; at 18 pixels the one-pixel width of about 5.56 units wins.
    qreal edge() const { return std::max(px(1.0), 1.4); }
};

QColor purple() { return QColor(0x7E, 0x6B, 0xB0); }

// A filled shape with the theme's soft light from above: gradient body, a
// darker rim and a faint inner highlight along the top.
void body(Ctx &c, const QPainterPath &path, const QColor &base, qreal rim = 1.0)
{
    // The gradient spans the path's own bounds, so each shape is shaded from its own top to its
    // own bottom, whatever its position in the square.
    const QRectF r = path.boundingRect();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(vgrad(r, base.lighter(116), base.darker(108)));
    c.p.drawPath(path);
    // The highlight is the path's outline stroked two pixels wide, shifted one pixel down and
    // clipped to the shape. Only the part of the stroke just inside the top edge shows, as a
    // bright line.
    if (!c.small()) {
        // save() and restore() drop the clip again, so the rim and any later drawing are not cut
        // to this shape.
        c.p.save();
        c.p.setClipPath(path);
        c.p.setBrush(Qt::NoBrush);
        c.p.setPen(QPen(withAlpha(Qt::white, 0.35), c.px(1.0) * 2));
        c.p.drawPath(path.translated(0, c.px(1.2)));
        c.p.restore();
    }
    // A rim of 0 leaves the shape without an outline. Other values scale the edge width; callers
    // use 0.6 to 0.9 for inner panels and small parts.
    if (rim > 0) {
        c.p.setBrush(Qt::NoBrush);
        c.p.setPen(QPen(base.darker(155), c.edge() * rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.p.drawPath(path);
    }
}

QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// Draws an unfilled outline with round caps and joins. The width never goes below one pixel, so
// thin strokes stay visible at small sizes. The brush is left cleared afterwards.
void stroke(Ctx &c, const QPainterPath &path, const QColor &col, qreal width)
{
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(col, std::max(width, c.px(1.0)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawPath(path);
}

// ---------------------------------------------------------------- emblems
// Small signs drawn on folders and alone; `r` is their square.

QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points = 5)
{
    // Places 2 x points vertices that alternate between the outer and inner radius, starting
    // straight up at -pi/2 and stepping pi/points. With 5 points each step is 36 degrees, so the
    // outer tips fall at 0, 72, 144, ... degrees from the top.
    QPainterPath s;
    for (int i = 0; i < points * 2; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / points;
        const qreal rad = i % 2 ? inner : outer;
        const QPointF pt(centre.x() + rad * std::cos(a), centre.y() + rad * std::sin(a));
        // The first vertex starts the path and every later one extends it.
        i ? s.lineTo(pt) : s.moveTo(pt);
    }
    s.closeSubpath();
    return s;
}

// Both lobes run from the bottom tip at the middle of the bottom edge up to the notch at 25
// percent of the height. Control points reach slightly outside the rectangle (-0.05 and 1.05 of
// the width, -0.05 of the height), so the rounded lobes just meet its edges.
QPainterPath heartPath(const QRectF &r)
{
    QPainterPath h;
    const qreal w = r.width(), x = r.left(), y = r.top(), hh = r.height();
    h.moveTo(x + w / 2, y + hh);
    h.cubicTo(x - w * 0.05, y + hh * 0.55, x + w * 0.02, y - hh * 0.05, x + w / 2, y + hh * 0.25);
    h.cubicTo(x + w * 0.98, y - hh * 0.05, x + w * 1.05, y + hh * 0.55, x + w / 2, y + hh);
    h.closeSubpath();
    return h;
}

// The head is an ellipse centred at 27 percent of the height; the torso rises from the bottom
// corners to a peak at 52 percent. united() merges them into one outline, so body() draws no rim
// across the overlap.
QPainterPath personPath(const QRectF &r)
{
    QPainterPath s;
    const qreal w = r.width(), h = r.height();
    s.addEllipse(QPointF(r.center().x(), r.top() + h * 0.27), w * 0.21, h * 0.24);
    QPainterPath torso;
    torso.moveTo(r.left() + w * 0.08, r.bottom());
    torso.cubicTo(r.left() + w * 0.08, r.top() + h * 0.55, r.left() + w * 0.30, r.top() + h * 0.52, r.center().x(),
                  r.top() + h * 0.52);
    torso.cubicTo(r.right() - w * 0.30, r.top() + h * 0.52, r.right() - w * 0.08, r.top() + h * 0.55,
                  r.right() - w * 0.08, r.bottom());
    torso.closeSubpath();
    return s.united(torso);
}

// A symmetric bell whose crown starts at 6 percent of the height and whose flared lip ends at 82
// percent, running from 2 to 98 percent of the width. The clapper is not part of the path; callers
// draw it separately.
QPainterPath bellPath(const QRectF &r)
{
    const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();
    QPainterPath b;
    b.moveTo(x + w * 0.5, y + h * 0.06);
    b.cubicTo(x + w * 0.80, y + h * 0.06, x + w * 0.82, y + h * 0.35, x + w * 0.83, y + h * 0.55);
    b.cubicTo(x + w * 0.84, y + h * 0.70, x + w * 0.98, y + h * 0.74, x + w * 0.98, y + h * 0.82);
    b.lineTo(x + w * 0.02, y + h * 0.82);
    b.cubicTo(x + w * 0.02, y + h * 0.74, x + w * 0.16, y + h * 0.70, x + w * 0.17, y + h * 0.55);
    b.cubicTo(x + w * 0.18, y + h * 0.35, x + w * 0.20, y + h * 0.06, x + w * 0.5, y + h * 0.06);
    b.closeSubpath();
    return b;
}

// An open polyline, meant to be stroked rather than filled.
QPainterPath checkPath(const QRectF &r)
{
    QPainterPath k;
    k.moveTo(r.left() + r.width() * 0.10, r.top() + r.height() * 0.55);
    k.lineTo(r.left() + r.width() * 0.40, r.top() + r.height() * 0.85);
    k.lineTo(r.left() + r.width() * 0.92, r.top() + r.height() * 0.18);
    return k;
}

// The top and bottom edges wave, with control points 10 percent of the height above and 12 percent
// below the rectangle, so the cloth can reach slightly past r.
QPainterPath flagPath(const QRectF &r)
{
    // The cloth only; the pole is drawn apart.
    const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();
    QPainterPath f;
    f.moveTo(x, y);
    f.cubicTo(x + w * 0.3, y - h * 0.10, x + w * 0.6, y + h * 0.12, x + w, y);
    f.lineTo(x + w, y + h);
    f.cubicTo(x + w * 0.6, y + h * 1.12, x + w * 0.3, y + h * 0.90, x, y + h);
    f.closeSubpath();
    return f;
}

// Draws the sign named by kind inside square r in the colour ink. A kind that matches none of the
// names draws nothing. Filled signs use the brush set here. check, music, lock and link go through
// stroke(), which clears the brush; lock sets it again for its body.
void emblem(Ctx &c, const QString &kind, const QRectF &r, const QColor &ink)
{
    QPainter &p = c.p;
    const qreal w = r.width();
    // Stroke weight for the line-drawn signs: 11 percent of the emblem's width, but never below
    // 1.2 pixels.
    const qreal line = std::max(w * 0.11, c.px(1.2));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    if (kind == QLatin1String("star")) {
        p.drawPath(starPath(r.center(), w * 0.52, w * 0.22));
    } else if (kind == QLatin1String("heart")) {
        // The heart is moved down by 8 percent of the width to centre it in the square.
        p.drawPath(heartPath(r.adjusted(0, w * 0.08, 0, 0)));
    } else if (kind == QLatin1String("person")) {
        p.drawPath(personPath(r));
    } else if (kind == QLatin1String("check")) {
        stroke(c, checkPath(r), ink, w * 0.17);
    } else if (kind == QLatin1String("bell")) {
        p.drawPath(bellPath(r));
        p.drawEllipse(QPointF(r.center().x(), r.top() + w * 0.90), w * 0.11, w * 0.10);
    } else if (kind == QLatin1String("flag")) {
        // The pole is a thin filled rectangle, 0.8 times the line weight wide, running the full
        // height.
        p.drawRect(QRectF(r.left() + w * 0.12, r.top(), line * 0.8, w));
        p.drawPath(flagPath(QRectF(r.left() + w * 0.12, r.top() + w * 0.06, w * 0.76, w * 0.48)));
    } else if (kind == QLatin1String("note")) {
        QPainterPath n;
        n.moveTo(r.left() + w * 0.12, r.top());
        n.lineTo(r.right() - w * 0.12, r.top());
        n.lineTo(r.right() - w * 0.12, r.bottom() - w * 0.28);
        n.lineTo(r.right() - w * 0.40, r.bottom());
        n.lineTo(r.left() + w * 0.12, r.bottom());
        n.closeSubpath();
        QPainterPath lines;
        for (int i = 0; i < 3; ++i)
            lines.addRect(QRectF(r.left() + w * 0.26, r.top() + w * (0.2 + i * 0.2), w * (i == 2 ? 0.28 : 0.48), w * 0.08));
        // Subtracting the bars cuts them out as holes, so the colour beneath the emblem shows
        // through as the text lines.
        p.drawPath(n.subtracted(lines));
    } else if (kind == QLatin1String("home")) {
        QPainterPath h;
        h.moveTo(r.center().x(), r.top());
        h.lineTo(r.right(), r.top() + w * 0.45);
        h.lineTo(r.right() - w * 0.14, r.top() + w * 0.45);
        h.lineTo(r.right() - w * 0.14, r.bottom());
        h.lineTo(r.left() + w * 0.14, r.bottom());
        h.lineTo(r.left() + w * 0.14, r.top() + w * 0.45);
        h.lineTo(r.left(), r.top() + w * 0.45);
        h.closeSubpath();
        QPainterPath door;
        door.addRect(QRectF(r.center().x() - w * 0.11, r.bottom() - w * 0.34, w * 0.22, w * 0.34));
        // The door is cut out of the house the same way.
        p.drawPath(h.subtracted(door));
    } else if (kind == QLatin1String("work")) {
        QPainterPath b = rounded(QRectF(r.left(), r.top() + w * 0.25, w, w * 0.65), w * 0.1);
        QPainterPath handle = rounded(QRectF(r.left() + w * 0.3, r.top() + w * 0.05, w * 0.4, w * 0.3), w * 0.08);
        QPainterPath hole = rounded(QRectF(r.left() + w * 0.4, r.top() + w * 0.14, w * 0.2, w * 0.14), w * 0.03);
        // The hole is removed from the handle before the handle is joined to the case, so the
        // handle stays open.
        p.drawPath(b.united(handle.subtracted(hole)));
    } else if (kind == QLatin1String("music")) {
        p.drawEllipse(QPointF(r.left() + w * 0.28, r.bottom() - w * 0.16), w * 0.17, w * 0.13);
        p.drawEllipse(QPointF(r.right() - w * 0.16, r.bottom() - w * 0.26), w * 0.17, w * 0.13);
        QPainterPath beam;
        beam.moveTo(r.left() + w * 0.38, r.bottom() - w * 0.16);
        beam.lineTo(r.left() + w * 0.38, r.top() + w * 0.12);
        beam.lineTo(r.right() - w * 0.06, r.top());
        beam.lineTo(r.right() - w * 0.06, r.bottom() - w * 0.26);
        // Both stems and the slanted top bar are one open path, stroked at 0.8 times the line
        // weight.
        stroke(c, beam, ink, line * 0.8);
    } else if (kind == QLatin1String("photo")) {
        QPainterPath m;
        m.moveTo(r.left(), r.bottom());
        m.lineTo(r.left() + w * 0.35, r.top() + w * 0.35);
        m.lineTo(r.left() + w * 0.6, r.top() + w * 0.65);
        m.lineTo(r.left() + w * 0.75, r.top() + w * 0.5);
        m.lineTo(r.right(), r.bottom());
        m.closeSubpath();
        p.drawPath(m);
        p.drawEllipse(QPointF(r.right() - w * 0.2, r.top() + w * 0.18), w * 0.13, w * 0.13);
    } else if (kind == QLatin1String("lock")) {
        // The shackle is built in a lambda and stroked. arcTo starts at 180 degrees and sweeps
        // -180 degrees, which draws the top half of the circle from its left to its right end.
        stroke(c, [&] {
            QPainterPath a;
            a.moveTo(r.left() + w * 0.25, r.top() + w * 0.5);
            a.lineTo(r.left() + w * 0.25, r.top() + w * 0.3);
            a.arcTo(QRectF(r.left() + w * 0.25, r.top() + w * 0.04, w * 0.5, w * 0.5), 180, -180);
            a.lineTo(r.left() + w * 0.75, r.top() + w * 0.5);
            return a;
        }(), ink, line);
        // stroke() cleared the brush, so the pen and brush are set again before the lock body is
        // filled.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(rounded(QRectF(r.left() + w * 0.1, r.top() + w * 0.45, w * 0.8, w * 0.55), w * 0.1));
    } else if (kind == QLatin1String("link")) {
        QPainterPath l1 = rounded(QRectF(r.left(), r.top() + w * 0.3, w * 0.6, w * 0.4), w * 0.2);
        QPainterPath l2 = rounded(QRectF(r.left() + w * 0.4, r.top() + w * 0.3, w * 0.6, w * 0.4), w * 0.2);
        // Both links are rotated by -35 degrees around the emblem's centre before they are
        // stroked.
        QTransform t;
        t.translate(r.center().x(), r.center().y());
        t.rotate(-35);
        t.translate(-r.center().x(), -r.center().y());
        stroke(c, t.map(l1), ink, line * 0.9);
        stroke(c, t.map(l2), ink, line * 0.9);
    } else if (kind == QLatin1String("archive")) {
        p.drawRect(QRectF(r.left(), r.top() + w * 0.1, w, w * 0.22));
        QPainterPath box;
        box.addRect(QRectF(r.left() + w * 0.07, r.top() + w * 0.36, w * 0.86, w * 0.58));
        QPainterPath slot = rounded(QRectF(r.left() + w * 0.33, r.top() + w * 0.46, w * 0.34, w * 0.1), w * 0.04);
        // The label slot is cut out of the box front.
        p.drawPath(box.subtracted(slot));
    } else if (kind == QLatin1String("doc")) {
        QPainterPath d;
        d.moveTo(r.left() + w * 0.16, r.top());
        d.lineTo(r.right() - w * 0.38, r.top());
        d.lineTo(r.right() - w * 0.16, r.top() + w * 0.22);
        d.lineTo(r.right() - w * 0.16, r.bottom());
        d.lineTo(r.left() + w * 0.16, r.bottom());
        d.closeSubpath();
        QPainterPath lines;
        for (int i = 0; i < 3; ++i)
            lines.addRect(QRectF(r.left() + w * 0.3, r.top() + w * (0.42 + i * 0.17), w * 0.4, w * 0.07));
        p.drawPath(d.subtracted(lines));
    } else if (kind == QLatin1String("calendar")) {
        QPainterPath pg = rounded(QRectF(r.left(), r.top() + w * 0.12, w, w * 0.85), w * 0.12);
        QPainterPath holes;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                holes.addRect(QRectF(r.left() + w * (0.16 + i * 0.26), r.top() + w * (0.45 + j * 0.24), w * 0.16, w * 0.14));
        // A 3 x 2 grid of day cells is cut out of the calendar page.
        p.drawPath(pg.subtracted(holes));
    }
}

// ---------------------------------------------------------------- motifs

void folder(Ctx &c, const QColor &base, const QString &mark = QString())
{
    // Layered back to front: the back with its tab, a sheet of paper (skipped when small), the
    // front panel, then the optional emblem. Each later layer covers the lower part of the ones
    // before it.
    QPainter &p = c.p;
    // Back with its tab.
    QPainterPath back;
    back.moveTo(6, 24);
    back.quadTo(6, 14, 16, 14);
    back.lineTo(36, 14);
    back.quadTo(41, 14, 44, 19);
    back.lineTo(46, 22);
    back.lineTo(86, 22);
    back.quadTo(94, 22, 94, 30);
    back.lineTo(94, 80);
    back.lineTo(6, 80);
    back.closeSubpath();
    // The back is darkened so the front panel reads as nearer.
    body(c, back, base.darker(118));
    // A sheet of paper peeking out.
    if (!c.small()) {
        QPainterPath paper = rounded(QRectF(14, 26, 72, 30), 3);
        p.setPen(QPen(theme().outline.lighter(120), c.edge() * 0.8));
        p.setBrush(vgrad(paper.boundingRect(), Qt::white, theme().paper));
        p.drawPath(paper);
    }
    // Front panel.
    QPainterPath front = rounded(QRectF(4, 34, 92, 52), c.small() ? 8 : 6);
    // The front is drawn last among the folder parts, so it hides the lower parts of the back and
    // the paper.
    body(c, front, base);
    if (!mark.isEmpty()) {
        // The emblem square is centred at (50, 60) on the front panel. It is 34 units when small
        // against 28 otherwise, so it keeps enough pixels to read.
        const qreal s = c.small() ? 34 : 28;
        const QRectF er(50 - s / 2, 60 - s / 2, s, s);
        // Pressed into the panel: a light edge below, the sign in the panel's shade.
        if (!c.small()) {
            p.save();
            p.translate(0, c.px(1));
            emblem(c, mark, er, withAlpha(Qt::white, 0.45));
            p.restore();
        }
        emblem(c, mark, er, c.small() ? withAlpha(Qt::white, 0.95) : base.darker(160));
    }
}

void page(Ctx &c, const QRectF &r, const QColor &paper, qreal fold, bool lines)
{
    // The page outline cuts off its top-right corner by fold units, then the fold is drawn as a
    // darker triangle over that cut.
    QPainter &p = c.p;
    QPainterPath pg;
    pg.moveTo(r.topLeft());
    pg.lineTo(r.right() - fold, r.top());
    pg.lineTo(r.right(), r.top() + fold);
    pg.lineTo(r.bottomRight());
    pg.lineTo(r.bottomLeft());
    pg.closeSubpath();
    body(c, pg, paper);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setPen(QPen(paper.darker(150), c.edge(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(paper.darker(112));
    p.drawPath(corner);
    if (lines) {
        const qreal step = c.small() ? 22 : 12;
        // Ruled lines start 22 units below the top (28 when small) and repeat every 12 units (22
        // when small), stopping 8 units above the bottom. Lines that would run under the fold are
        // shortened by fold. For kFilePage (top 4, fold 22) the first line at y 26 is less than 4
        // + 22 + 6 = 32, so it is 68 - 20 - 22 = 26 units wide. The next line, at y 38, is the
        // full 48 units.
        for (qreal y = r.top() + (c.small() ? 28 : 22); y < r.bottom() - 8; y += step) {
            // The line height is px(1), so every rule stays one pixel thick at any size.
            p.fillRect(QRectF(r.left() + 10, y, r.width() - 20 - (y < r.top() + fold + 6 ? fold : 0), c.px(1)),
                       withAlpha(theme().accent, 0.45));
        }
    }
}

void note(Ctx &c, const QColor &paper, const QString &mark)
{
    // The note is drawn as a body with a rounded bottom-right corner, then a curl, a tape strip
    // and a mark. mark chooses the mark; an empty mark draws lines only at large sizes, and any
    // other unknown mark draws nothing.
    QPainter &p = c.p;
    // A square sticky note, lifted at its bottom-right corner.
    QPainterPath n;
    n.moveTo(10, 10);
    n.lineTo(90, 10);
    n.lineTo(90, 70);
    n.quadTo(88, 86, 70, 90);
    n.lineTo(10, 90);
    n.closeSubpath();
    body(c, n, paper);
    // Two quadratic curves between the same end points form a lens-shaped curl over the lifted
    // corner.
    QPainterPath curl;
    curl.moveTo(90, 70);
    curl.quadTo(78, 72, 70, 90);
    curl.quadTo(80, 78, 90, 70);
    p.setPen(QPen(paper.darker(150), c.edge() * 0.8));
    p.setBrush(paper.darker(115));
    p.drawPath(curl);
    // A strip of tape along the top.
    if (!c.small())
        p.fillRect(QRectF(34, 5, 32, 11), withAlpha(Qt::white, 0.55));
    const QColor ink = paper.darker(190);
    if (mark == QLatin1String("lines") || (mark.isEmpty() && !c.small())) {
        for (int i = 0; i < (c.small() ? 2 : 4); ++i)
            p.fillRect(QRectF(22, 32 + i * (c.small() ? 22 : 13), i == 3 ? 36 : 56, c.px(c.small() ? 1 : 1.5)),
                       withAlpha(ink, 0.55));
    } else if (mark == QLatin1String("idea")) {
        p.setPen(QPen(ink, c.px(1.2)));
        // An alpha of 1 keeps the bulb fully opaque.
        p.setBrush(withAlpha(theme().amberLight.lighter(110), 1));
        p.drawEllipse(QPointF(50, 42), 16, 16);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(43, 58, 14, 12), 3, 3);
        if (!c.small()) {
            for (int i = 0; i < 5; ++i) {
                // Five rays at angles pi, 1.25 pi, 1.5 pi, 1.75 pi and 2 pi, running from radius
                // 22 to 28. With y pointing down they fan over the upper half of the bulb, from
                // left through top to right.
                const qreal a = M_PI + i * M_PI / 4;
                p.setPen(QPen(withAlpha(ink, 0.6), c.px(1.5), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(50 + 22 * std::cos(a), 42 + 22 * std::sin(a)),
                           QPointF(50 + 28 * std::cos(a), 42 + 28 * std::sin(a)));
            }
        }
    } else if (mark == QLatin1String("important")) {
        // An exclamation mark in the theme's red: a rounded bar above a dot.
        p.setPen(Qt::NoPen);
        p.setBrush(theme().red);
        p.drawRoundedRect(QRectF(43, 24, 14, 36), 6, 6);
        p.drawEllipse(QPointF(50, 72), 7.5, 7.5);
    } else if (mark == QLatin1String("list")) {
        for (int i = 0; i < 3; ++i) {
            const qreal y = 26 + i * 20;
            p.setPen(QPen(ink, c.px(1.2)));
            p.setBrush(withAlpha(Qt::white, 0.6));
            p.drawRoundedRect(QRectF(20, y, 12, 12), 2, 2);
            p.fillRect(QRectF(40, y + 5, 38 - i * 6, c.px(1.5)), withAlpha(ink, 0.6));
            // The first two of the three boxes get a check mark, and the third stays open.
            if (i < 2)
                stroke(c, checkPath(QRectF(20, y - 2, 14, 14)), theme().green.darker(110), 4);
        }
    } else if (mark == QLatin1String("pin")) {
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(22, 40 + i * 14, 56 - (i == 2 ? 20 : 0), c.px(1.5)), withAlpha(ink, 0.55));
        // The gradient centre sits up and left of the pin head's centre (50, 22), so the head
        // looks lit from above left.
        QRadialGradient g(QPointF(46, 20), 12);
        g.setColorAt(0, theme().red.lighter(150));
        g.setColorAt(1, theme().red.darker(110));
        p.setPen(QPen(theme().red.darker(150), c.edge()));
        p.setBrush(g);
        p.drawEllipse(QPointF(50, 22), 10, 10);
    }
}

void calendar(Ctx &c, const QColor &head, const QString &text)
{
    // A white page, a coloured head band and two binder rings. What goes on the page depends on
    // the state: when small, two lines; with text, the text; otherwise a grid of days with one
    // highlighted.
    QPainter &p = c.p;
    QPainterPath pg = rounded(QRectF(10, 14, 80, 78), 8);
    body(c, pg, QColor(0xFB, 0xFC, 0xFD));
    QPainterPath top;
    top.addRoundedRect(QRectF(10, 14, 80, 24), 8, 8);
    // The extra rectangle squares off the band's bottom corners, and simplified() merges the two
    // shapes so body() draws one outline.
    top.addRect(QRectF(10, 28, 80, 10));
    body(c, top.simplified(), head, 0.8);
    // Binder rings.
    for (qreal x : {30.0, 70.0}) {
        p.setPen(QPen(theme().ink.lighter(160), c.px(1)));
        p.setBrush(vgrad(QRectF(x - 4, 6, 8, 18), theme().paper, theme().outline));
        p.drawRoundedRect(QRectF(x - 4, 6, 8, 18), 4, 4);
    }
    if (c.small()) {
        p.fillRect(QRectF(24, 52, 52, c.px(1.5)), withAlpha(theme().ink, 0.5));
        p.fillRect(QRectF(24, 70, 52, c.px(1.5)), withAlpha(theme().ink, 0.5));
        return;
    }
    if (!text.isEmpty()) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(34);
        p.setFont(f);
        p.setPen(theme().ink.lighter(130));
        // The text is bold and 34 units tall, centred in the page area below the band.
        p.drawText(QRectF(10, 40, 80, 50), Qt::AlignCenter, text);
        return;
    }
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // One day cell, in row 1 and column 2, is filled in the head colour and the others in
            // a translucent grey.
            const bool today = row == 1 && col == 2;
            p.setBrush(today ? head : withAlpha(theme().outline, 0.55));
            p.drawRoundedRect(QRectF(20 + col * 16, 46 + row * 14, 12, 9), 2, 2);
        }
}

void flag(Ctx &c, const QColor &cloth)
{
    // The pole comes first, then a gold knob on its top, then the cloth. The large-size sheen is
    // clipped to the cloth so it never lies over the pole.
    QPainter &p = c.p;
    QPainterPath pole = rounded(QRectF(18, 8, 7, 86), 3.5);
    body(c, pole, theme().outline.lighter(110));
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(14, 4, 15, 10), theme().amberLight, theme().amber));
    p.drawEllipse(QPointF(21.5, 9), 6, 6);
    QPainterPath f = flagPath(QRectF(25, 18, 62, 40));
    body(c, f, cloth);
    if (!c.small()) {
        p.save();
        p.setClipPath(f);
        p.fillRect(QRectF(25, 18, 62, 14), withAlpha(Qt::white, 0.12));
        p.restore();
    }
}

void gift(Ctx &c)
{
    // The box comes first, then the wider lid over its top, then the ribbon's vertical and
    // horizontal bands over both, and finally the bow above the lid.
    QPainter &p = c.p;
    const QColor box = theme().red;
    const QColor ribbon = theme().amberLight;
    body(c, rounded(QRectF(14, 44, 72, 48), 4), box);
    body(c, rounded(QRectF(8, 30, 84, 18), 4), box.lighter(108));
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 30, 100, 62), ribbon, theme().amber));
    p.drawRect(QRectF(44, 30, 12, 62));
    p.drawRect(QRectF(8, 36, 84, 6));
    // The bow.
    QPainterPath bow;
    bow.moveTo(50, 30);
    // Each bow loop is a single cubic that starts and ends at (50, 30), so the two loops meet at
    // the knot.
    bow.cubicTo(30, 6, 18, 22, 50, 30);
    bow.moveTo(50, 30);
    bow.cubicTo(70, 6, 82, 22, 50, 30);
    p.setPen(QPen(theme().amber.darker(130), c.edge()));
    p.setBrush(vgrad(QRectF(20, 10, 60, 22), ribbon, theme().amber));
    p.drawPath(bow);
}

void cake(Ctx &c)
{
    // The sponge comes first, then the icing over its top, then three candles with flames.
    QPainter &p = c.p;
    const QColor cream(0xF7, 0xE8, 0xD6);
    body(c, rounded(QRectF(14, 52, 72, 38), 6), QColor(0xC7, 0x8B, 0x62));
    QPainterPath icing;
    icing.moveTo(14, 58);
    icing.quadTo(14, 50, 22, 50);
    icing.lineTo(78, 50);
    icing.quadTo(86, 50, 86, 58);
    icing.lineTo(86, 64);
    // A scalloped icing edge: six quadratic curves run right to left from x 86, each 12 units wide
    // and dipping toward y 74. They end at 86 - 6 * 12 = 14, the left side, where closeSubpath
    // joins back to the start.
    for (int i = 0; i < 6; ++i) {
        const qreal x0 = 86 - i * 12;
        icing.quadTo(x0 - 6, 74, x0 - 12, 64);
    }
    icing.closeSubpath();
    body(c, icing, cream, 0.7);
    for (qreal x : {34.0, 50.0, 66.0}) {
        // The middle candle takes the light accent colour and the outer two a light red.
        body(c, rounded(QRectF(x - 3.5, 28, 7, 22), 2), x == 50 ? theme().accentLight : theme().red.lighter(130), 0.7);
        QPainterPath flame;
        flame.moveTo(x, 12);
        flame.quadTo(x + 7, 22, x, 26);
        flame.quadTo(x - 7, 22, x, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(vgrad(QRectF(x - 5, 12, 10, 14), theme().amberLight.lighter(115), theme().amber));
        p.drawPath(flame);
    }
}

// Draws a ready-made path in the standard body style.
void simpleShape(Ctx &c, const QPainterPath &path, const QColor &col) { body(c, path, col); }

void bell(Ctx &c)
{
    // The knob and the clapper are drawn before the bell, which then covers all but their ends.
    // The clapper circle spans y 77 to 95, while the bell's lip lies at 8 + 0.82 * 90, about 81.8,
    // so only the clapper's lower part shows.
    QPainter &p = c.p;
    const QColor gold = theme().amber;
    p.setPen(Qt::NoPen);
    body(c, rounded(QRectF(44, 4, 12, 12), 6), gold.darker(110));
    body(c, [] {
        QPainterPath cl;
        cl.addEllipse(QPointF(50, 86), 10, 9);
        return cl;
    }(), gold.darker(120));
    body(c, bellPath(QRectF(10, 8, 80, 90)), gold);
    if (!c.small()) {
        p.setPen(QPen(withAlpha(Qt::white, 0.5), c.px(3), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(26, 18, 30, 60), 100 * 16, 50 * 16);
    }
}

void alarmClock(Ctx &c)
{
    // The legs come first, then the bells on top, the case, the dial, and the hands last.
    QPainter &p = c.p;
    const QColor base = theme().accent;
    for (qreal x : {22.0, 78.0}) {
        QPainterPath leg;
        leg.moveTo(x, 80);
        // Each leg slants 8 units outward from its side of the middle.
        leg.lineTo(x + (x < 50 ? -8 : 8), 94);
        stroke(c, leg, base.darker(140), 6);
    }
    for (qreal x : {24.0, 76.0}) {
        QPainterPath cap;
        cap.addEllipse(QPointF(x, 18), 14, 12);
        body(c, cap, theme().amber);
    }
    QPainterPath face;
    face.addEllipse(QPointF(50, 54), 38, 38);
    body(c, face, base);
    QPainterPath dial;
    dial.addEllipse(QPointF(50, 54), 30, 30);
    body(c, dial, QColor(0xFB, 0xFC, 0xFD), 0.6);
    QPainterPath hands;
    hands.moveTo(50, 32);
    hands.lineTo(50, 54);
    hands.lineTo(66, 62);
    // The hands are 4.5 units wide at large sizes and 1.5 pixels when small.
    stroke(c, hands, theme().ink, c.small() ? c.px(1.5) : 4.5);
}

void clipboard(Ctx &c)
{
    // The board comes first, then the paper, then the clip over the top edge, then the lines and
    // the check mark.
    QPainter &p = c.p;
    body(c, rounded(QRectF(12, 10, 76, 86), 8), QColor(0xB9, 0x8E, 0x66));
    body(c, rounded(QRectF(20, 20, 60, 70), 3), QColor(0xFB, 0xFC, 0xFD), 0.6);
    body(c, rounded(QRectF(34, 4, 32, 16), 5), theme().outline.lighter(115));
    if (!c.small()) {
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(50, 40 + i * 14, 22 - (i == 2 ? 8 : 0), c.px(1.8)), withAlpha(theme().ink, 0.35));
    }
    // The check is drawn with a thicker stroke when small (13 units against 9), so it stays
    // readable.
    stroke(c, checkPath(QRectF(22, 30, 46, 46)), theme().green, c.small() ? 13 : 9);
}

void meeting(Ctx &c)
{
    // The right figure b is drawn first, so the left figure a stands in front of it.
    QPainterPath a = personPath(QRectF(4, 18, 52, 74));
    QPainterPath b = personPath(QRectF(44, 10, 52, 80));
    body(c, b, theme().green.lighter(115));
    body(c, a, theme().accent.lighter(112));
}

void phone(Ctx &c)
{
    // The handset is one closed curve. Large icons add two quarter arcs at its upper right.
    QPainter &p = c.p;
    QPainterPath h;
    // A handset seen from the side, tilted.
    h.moveTo(18, 20);
    h.cubicTo(22, 12, 30, 10, 36, 14);
    h.lineTo(44, 28);
    h.cubicTo(46, 33, 42, 37, 38, 39);
    h.cubicTo(42, 52, 50, 60, 62, 64);
    h.cubicTo(64, 60, 68, 56, 73, 58);
    h.lineTo(86, 66);
    h.cubicTo(91, 70, 90, 78, 82, 84);
    h.cubicTo(70, 92, 56, 90, 40, 76);
    h.cubicTo(24, 62, 12, 42, 18, 20);
    h.closeSubpath();
    body(c, h, theme().green);
    if (!c.small()) {
        p.setPen(QPen(withAlpha(theme().green.darker(130), 0.8), c.px(2.5), Qt::SolidLine, Qt::RoundCap));
        // An arc from 0 to 90 degrees covers the upper-right quarter of its circle, the side
        // facing away from the handset.
        p.drawArc(QRectF(54, 6, 40, 40), 0, 90 * 16);
        p.drawArc(QRectF(58, 18, 24, 24), 0, 90 * 16);
    }
}

void recycleBin(Ctx &c, int fill)
{
    // fill 0 is empty, 1 half full and 2 full. The crumpled sheets are drawn before the bin so the
    // bin hides their lower parts, and the lid is drawn last, tilted by the fill.
    QPainter &p = c.p;
    const QColor base = theme().outline.lighter(108);
    // Paper crumpled inside, behind the front.
    if (fill > 0) {
        p.setPen(QPen(theme().outline, c.edge() * 0.8));
        const QColor sheets[] = {QColor(0xFB, 0xFC, 0xFD), theme().amberLight, theme().accentLight.lighter(120)};
        // A half-full bin shows 2 sheets and a full bin 5.
        const int n = fill == 1 ? 2 : 5;
        for (int i = 0; i < n; ++i) {
            // Sheets spread along x as 24 + (i * 13) mod 44, giving 24, 37, 50, 63 and 32, and
            // alternate in y by 8 units. In a half-full bin they start lower, at y 14 instead of
            // 4, so less of them rises above the rim.
            const qreal x = 24 + (i * 13) % 44, y = (fill == 1 ? 14 : 4) + (i % 2) * 8;
            QPainterPath s;
            s.addEllipse(QRectF(x, y, 26, 22));
            // Colours cycle through the three sheet colours in turn.
            p.setBrush(sheets[i % 3]);
            p.drawPath(s);
        }
    }
    QPainterPath bin;
    bin.moveTo(18, 30);
    bin.lineTo(82, 30);
    bin.lineTo(76, 92);
    bin.quadTo(75, 96, 70, 96);
    bin.lineTo(30, 96);
    bin.quadTo(25, 96, 24, 92);
    bin.closeSubpath();
    body(c, bin, base);
    if (!c.small()) {
        for (qreal x : {36.0, 50.0, 64.0}) {
            p.setPen(QPen(withAlpha(base.darker(140), 0.8), c.px(2.5), Qt::SolidLine, Qt::RoundCap));
            // Each rib leans outward by 8 percent of its distance from the middle. For x 36 the
            // bottom end is at 34.88, so the ribs follow the bin's taper.
            p.drawLine(QPointF(x, 42), QPointF(x + (x - 50) * 0.08, 86));
            p.setPen(QPen(withAlpha(Qt::white, 0.35), c.px(1.5), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x + 2.2, 42), QPointF(x + 2.2 + (x - 50) * 0.08, 86));
        }
    }
    // The lid: closed when empty, lifted on its right hinge by what the bin holds.
    p.save();
    // The lid turns around (86, 26), near its right end, by 14 degrees when half full or 28
    // degrees when full. Positive angles turn it clockwise on screen, lifting the left side.
    if (fill > 0) {
        p.translate(86, 26);
        p.rotate(fill == 1 ? 14 : 28);
        p.translate(-86, -26);
    }
    body(c, rounded(QRectF(12, 20, 76, 11), 4), base.lighter(104));
    body(c, rounded(QRectF(40, 12, 20, 10), 3), base.darker(105));
    p.restore();
}

void house(Ctx &c)
{
    // The walls come first, then the roof over their top edge, then the door and (when large) the
    // windows.
    QPainter &p = c.p;
    QPainterPath walls;
    walls.addRect(QRectF(20, 46, 60, 46));
    body(c, walls, QColor(0xF4, 0xF1, 0xEA));
    QPainterPath roof;
    roof.moveTo(50, 10);
    roof.lineTo(94, 50);
    roof.lineTo(84, 54);
    roof.lineTo(50, 24);
    roof.lineTo(16, 54);
    roof.lineTo(6, 50);
    roof.closeSubpath();
    body(c, roof, theme().accent);
    body(c, rounded(QRectF(43, 62, 14, 30), 2), QColor(0xB9, 0x8E, 0x66), 0.7);
    if (!c.small()) {
        body(c, rounded(QRectF(26, 56, 12, 12), 1.5), theme().accentLight.lighter(115), 0.7);
        body(c, rounded(QRectF(62, 56, 12, 12), 1.5), theme().accentLight.lighter(115), 0.7);
    }
    p.setPen(Qt::NoPen);
}

void suitcase(Ctx &c)
{
    // The handle is drawn first so the case covers its lower half.
    QPainter &p = c.p;
    body(c, rounded(QRectF(36, 14, 28, 16), 6), theme().ink.lighter(200));
    p.setPen(Qt::NoPen);
    body(c, rounded(QRectF(10, 26, 80, 62), 9), QColor(0xC9, 0x7B, 0x4B));
    p.setBrush(withAlpha(QColor(0x6E, 0x3C, 0x22), 0.55));
    p.drawRect(QRectF(26, 26, 7, 62));
    p.drawRect(QRectF(67, 26, 7, 62));
}

void balloon(Ctx &c)
{
    // The string comes first, then the back balloon, then the front balloon over both.
    QPainter &p = c.p;
    QPainterPath string;
    string.moveTo(50, 72);
    string.cubicTo(40, 82, 60, 88, 48, 98);
    stroke(c, string, theme().inkSoft, c.small() ? c.px(1) : 2);
    QPainterPath b2;
    b2.addEllipse(QRectF(48, 14, 36, 44));
    body(c, b2, theme().accentLight);
    QPainterPath b;
    b.addEllipse(QRectF(22, 8, 46, 58));
    // A small triangle at the front balloon's bottom forms the knot. simplified() merges it with
    // the ellipse, so they share one outline.
    b.moveTo(45, 64);
    b.lineTo(40, 72);
    b.lineTo(50, 72);
    b.closeSubpath();
    body(c, b.simplified(), theme().red.lighter(112));
    if (!c.small()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Qt::white, 0.45));
        p.drawEllipse(QRectF(32, 18, 10, 16));
    }
}

void person(Ctx &c, bool female, bool persona)
{
    QPainter &p = c.p;
    // A persona is drawn as a figure clipped inside an oval frame. A contact is a figure drawn
    // directly: the torso, women's hair behind the head, the head, then the hair over the
    // forehead.
    if (persona) {
        // A historic person: a portrait in an oval frame.
        QPainterPath frame;
        frame.addEllipse(QRectF(10, 4, 80, 92));
        body(c, frame, theme().amber);
        QPainterPath inner;
        inner.addEllipse(QRectF(20, 14, 60, 72));
        body(c, inner, QColor(0xF4, 0xEC, 0xDC), 0.7);
        p.save();
        // The clip keeps the figure's shoulders inside the inner oval.
        p.setClipPath(inner);
        Ctx small{p, c.size};
        const QColor cloth = female ? QColor(0xA0, 0x7A, 0x5A) : QColor(0x7A, 0x62, 0x4C);
        body(small, personPath(QRectF(26, 26, 48, 66)), cloth);
        p.restore();
        return;
    }
    const QColor cloth = female ? QColor(0xC0, 0x6A, 0x8A) : theme().accent;
    QPainterPath torso;
    torso.moveTo(12, 96);
    torso.cubicTo(12, 62, 30, 58, 50, 58);
    torso.cubicTo(70, 58, 88, 62, 88, 96);
    torso.closeSubpath();
    body(c, torso, cloth);
    if (female) {
        QPainterPath hair;
        // Women's long hair is an ellipse drawn before the head, so it shows only around it.
        hair.addEllipse(QRectF(26, 6, 48, 56));
        body(c, hair, QColor(0x8A, 0x5A, 0x3A));
    }
    QPainterPath head;
    head.addEllipse(QRectF(31, 12, 38, 44));
    body(c, head, theme().skin);
    if (!female) {
        QPainterPath hair;
        hair.moveTo(31, 32);
        hair.cubicTo(28, 6, 72, 6, 69, 32);
        hair.cubicTo(62, 20, 40, 18, 31, 32);
        hair.closeSubpath();
        body(c, hair, QColor(0x6A, 0x4A, 0x32));
    } else {
        QPainterPath fringe;
        fringe.moveTo(31, 32);
        fringe.cubicTo(30, 8, 70, 8, 69, 32);
        fringe.cubicTo(60, 22, 46, 26, 31, 32);
        fringe.closeSubpath();
        body(c, fringe, QColor(0x8A, 0x5A, 0x3A));
    }
}

void contactCard(Ctx &c)
{
    // The card comes first, then a framed portrait on its left, then (when large) three text lines
    // on its right.
    body(c, rounded(QRectF(6, 18, 88, 66), 8), QColor(0xFB, 0xFC, 0xFD));
    QPainter &p = c.p;
    p.save();
    Ctx in{p, c.size};
    QPainterPath clip = rounded(QRectF(12, 24, 34, 54), 5);
    body(in, clip, theme().accentLight.lighter(115), 0.6);
    // The clip is set after the portrait frame is drawn, so the frame's own rim is not cut. The
    // person drawn next is cut to the frame.
    p.setClipPath(clip);
    body(in, personPath(QRectF(14, 30, 30, 50)), theme().accent, 0.6);
    p.restore();
    if (!c.small())
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(54, 36 + i * 14, 30 - i * 6, c.px(2)), withAlpha(theme().ink, 0.4));
}

void chain(Ctx &c)
{
    // Two rounded rings that overlap in the middle, rotated by -40 degrees about the centre. Each
    // ring is an outer rounded rectangle with an inner one subtracted.
    QPainter &p = c.p;
    p.save();
    p.translate(50, 50);
    p.rotate(-40);
    p.translate(-50, -50);
    for (int i = 0; i < 2; ++i) {
        QPainterPath outer = rounded(QRectF(6 + i * 40, 34, 48, 32), 16);
        QPainterPath inner = rounded(QRectF(15 + i * 40, 43, 30, 14), 7);
        // The second ring is drawn later and in the accent colour, so it lies over the first, grey
        // one.
        body(c, outer.subtracted(inner), i ? theme().accent.lighter(110) : theme().outline.lighter(105));
    }
    p.restore();
}

void refusal(Ctx &c)
{
    // A translucent white disc goes behind the sign, so the sign stays visible over any icon
    // beneath it.
    QPainter &p = c.p;
    QPainterPath disc;
    disc.addEllipse(QPointF(50, 50), 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.55));
    p.drawPath(disc);
    QPainterPath ring;
    ring.addEllipse(QPointF(50, 50), 44, 44);
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 32, 32);
    QPainterPath bar;
    bar.addRect(QRectF(12, 44, 76, 12));
    QTransform t;
    t.translate(50, 50);
    t.rotate(45);
    t.translate(-50, -50);
    // The rotated bar is intersected with the hole before being joined to the ring. It therefore
    // fills only the inside of the ring, and the result is one outline for body().
    QPainterPath sign = ring.subtracted(hole).united(t.map(bar).intersected(hole));
    body(c, sign, theme().red);
}

// ---------------------------------------------------------------- file kinds
// A link shows its target's kind: a page whose sign tells what the file holds.

const QRectF kFilePage(16, 4, 68, 92);
// The fold size of every file-kind page, in units.
constexpr qreal kFileFold = 22;

// The shared page for the file kinds. Each kind adds its own sign over it, mostly in the page's
// lower part, below the fold.
void filePage(Ctx &c, bool lines = false) { page(c, kFilePage, QColor(0xFB, 0xFC, 0xFD), kFileFold, lines); }

void fileArchive(Ctx &c)
{
    // Draws the plain page first; its sign goes over it.
    filePage(c);
    QPainter &p = c.p;
    // The zip's teeth down the page, then the packed box.
    p.setPen(Qt::NoPen);
    // Four zip teeth alternate between x 40 and 46, at y 8, 15, 22 and 29, down the top of the
    // page.
    p.setBrush(theme().ink.lighter(170));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(i % 2 ? 46 : 40, 8 + i * 7, 8, 5));
    emblem(c, QStringLiteral("archive"), QRectF(30, 44, 40, 40), QColor(0xB9, 0x8E, 0x66).darker(115));
}

void fileImage(Ctx &c)
{
    filePage(c);
    QPainter &p = c.p;
    // The picture frame's rectangle. The same rounded shape is used for the frame body and for the
    // clip.
    const QRectF frame(26, 34, 48, 44);
    body(c, rounded(frame, 4), theme().accentLight.lighter(112), 0.8);
    p.save();
    // The clip keeps the photo emblem's hills inside the rounded frame.
    p.setClipPath(rounded(frame, 4));
    emblem(c, QStringLiteral("photo"), QRectF(28, 40, 44, 38), theme().green.lighter(110));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(theme().amber);
    // A sun over the hills.
    p.drawEllipse(QPointF(64, 44), 5, 5);
}

void fileSheet(Ctx &c)
{
    // Draws the plain page first; the table goes over it.
    filePage(c);
    QPainter &p = c.p;
    const QColor green = theme().green;
    // A green header row above a light green grid.
    body(c, rounded(QRectF(26, 32, 48, 12), 2), green, 0.8);
    p.setPen(QPen(withAlpha(green.darker(120), 0.8), c.edge() * 0.9));
    p.setBrush(withAlpha(green.lighter(170), 0.6));
    p.drawRect(QRectF(26, 44, 48, 40));
    // Two column lines and two row lines divide the grid into 3 x 3 cells.
    for (qreal x : {42.0, 58.0})
        p.drawLine(QPointF(x, 32), QPointF(x, 84));
    for (qreal y : {57.0, 70.0})
        p.drawLine(QPointF(26, y), QPointF(74, y));
}

void fileWeb(Ctx &c)
{
    // Draws the plain page first; the globe goes over it.
    filePage(c);
    QPainter &p = c.p;
    // The globe's centre; its radius is 24.
    const QPointF o(50, 60);
    QPainterPath globe;
    globe.addEllipse(o, 24, 24);
    body(c, globe, theme().accent.lighter(112));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Qt::white, 0.85), c.edge() * 1.1));
    // Meridians and parallels in white: a narrow ellipse and a vertical line for the meridians,
    // and three horizontal lines at the middle and 11 units above and below it.
    p.drawEllipse(o, 10, 24);
    p.drawLine(QPointF(o.x(), o.y() - 24), QPointF(o.x(), o.y() + 24));
    p.drawLine(QPointF(o.x() - 24, o.y()), QPointF(o.x() + 24, o.y()));
    p.drawLine(QPointF(o.x() - 21, o.y() - 11), QPointF(o.x() + 21, o.y() - 11));
    p.drawLine(QPointF(o.x() - 21, o.y() + 11), QPointF(o.x() + 21, o.y() + 11));
}

void fileMusic(Ctx &c)
{
    // Draws the plain page first; the note emblem goes over it.
    filePage(c);
    emblem(c, QStringLiteral("music"), QRectF(28, 36, 44, 46), purple().darker(110));
}

void fileVideo(Ctx &c)
{
    // Draws the plain page first; the film strip goes over it.
    filePage(c);
    QPainter &p = c.p;
    const QRectF strip(24, 34, 52, 48);
    body(c, rounded(strip, 3), theme().ink.lighter(140), 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.8));
    // Four sprocket holes are punched down each side of the strip, 11 units apart.
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(27, 38 + i * 11, 5, 6));
        p.drawRect(QRectF(68, 38 + i * 11, 5, 6));
    }
    QPainterPath play;
    // A play triangle pointing right, drawn over the strip.
    play.moveTo(43, 46);
    play.lineTo(59, 58);
    play.lineTo(43, 70);
    play.closeSubpath();
    p.setBrush(theme().amber.lighter(110));
    p.drawPath(play);
}

void fileProgram(Ctx &c)
{
    // This kind draws no page. It shows a window with a title bar, three round buttons at the
    // right, a side pane and text lines.
    QPainter &p = c.p;
    // An application window: title bar, buttons and a pane.
    const QRectF win(8, 16, 84, 70);
    body(c, rounded(win, 6), QColor(0xFB, 0xFC, 0xFD));
    QPainterPath bar;
    // The rectangle squares off the title bar's bottom corners, and simplified() merges the two
    // shapes into one outline.
    bar.addRoundedRect(QRectF(8, 16, 84, 18), 6, 6);
    bar.addRect(QRectF(8, 26, 84, 8));
    body(c, bar.simplified(), theme().accent, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.9));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(82 - i * 10, 25), 3, 3);
    body(c, rounded(QRectF(16, 42, 22, 36), 3), theme().accentLight.lighter(110), 0.7);
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(44, 46 + i * 11, 40 - i * 8, std::max(c.px(1.5), 4.0)), withAlpha(theme().ink, 0.35));
}

void fileSound(Ctx &c)
{
    // Draws the plain page first; the wave form goes over it.
    filePage(c);
    // A wave form across the page.
    static const qreal amp[] = {4, 10, 18, 8, 22, 14, 6, 16, 10, 4};
    QPainterPath wave;
    // Ten vertical bars at x 28 to 73, 5 units apart, each reaching amp[i] above and below y 60.
    // They are stroked together as one path.
    for (int i = 0; i < 10; ++i) {
        const qreal x = 28 + i * 5;
        wave.moveTo(x, 60 - amp[i]);
        wave.lineTo(x, 60 + amp[i]);
    }
    stroke(c, wave, theme().red.lighter(105), 3);
}

void fileSystem(Ctx &c)
{
    // Draws the plain page first; the cog goes over it.
    filePage(c);
    // A cog: the file sets the system up.
    const QPointF o(50, 60);
    QPainterPath cog;
    // Sixteen segments of pi/8 each alternate between radius 23 and 17, so there are eight teeth.
    // Each step draws a line to the segment's start point, which forms a radial tooth flank
    // whenever the radius changes, and then a line to its end point.
    for (int i = 0; i < 16; ++i) {
        const qreal a0 = i * M_PI / 8, a1 = a0 + M_PI / 8;
        const qreal rad = i % 2 ? 17 : 23;
        const QPointF p0(o.x() + rad * std::cos(a0), o.y() + rad * std::sin(a0));
        const QPointF p1(o.x() + rad * std::cos(a1), o.y() + rad * std::sin(a1));
        i ? cog.lineTo(p0) : cog.moveTo(p0);
        cog.lineTo(p1);
    }
    cog.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(o, 7, 7);
    // The hole is subtracted, so the page shows through the middle of the cog.
    body(c, cog.subtracted(hole), theme().outline.lighter(108));
}

void fileDocument(Ctx &c)
{
    // Draws a page with ruled lines first; the badge goes over its lower left.
    filePage(c, true);
    // A blue badge on the page's lower left: a word-processor document.
    QPainter &p = c.p;
    body(c, rounded(QRectF(10, 52, 40, 36), 5), theme().accent, 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.95));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(17, 59 + i * 8, 26 - (i == 2 ? 10 : 0), 4));
}

void genericObject(Ctx &c)
{
    // A small cube: an object without an icon of its own.
    QPainterPath top, left, right;
    top.moveTo(50, 10);
    top.lineTo(88, 30);
    top.lineTo(50, 50);
    top.lineTo(12, 30);
    top.closeSubpath();
    left.moveTo(12, 30);
    left.lineTo(50, 50);
    left.lineTo(50, 92);
    left.lineTo(12, 72);
    left.closeSubpath();
    right.moveTo(50, 50);
    right.lineTo(88, 30);
    right.lineTo(88, 72);
    right.lineTo(50, 92);
    right.closeSubpath();
    body(c, left, theme().outline.lighter(112));
    body(c, right, theme().outline.darker(105));
    body(c, top, theme().frame.lighter(108));
}

using Drawer = std::function<void(Ctx &)>;

// The table is built once, on the first call. Folder colours are computed from the theme while it
// is being built and captured by value in their closures. Most other entries call theme() each
// time they draw.
const QHash<QString, Drawer> &drawers()
{
    static const QHash<QString, Drawer> table = [] {
        QHash<QString, Drawer> t;
        const Theme &th = theme();
        // Makes a drawer for a folder with a fixed colour and an optional emblem name, both
        // captured by value.
        auto folderOf = [](QColor col, QString mark = QString()) {
            return [col, mark](Ctx &c) { folder(c, col, mark); };
        };
        t[QStringLiteral("FolderDefault")] = folderOf(th.accentLight.darker(108));
        t[QStringLiteral("FolderBlue")] = folderOf(th.accent.lighter(115));
        t[QStringLiteral("FolderGreen")] = folderOf(th.green.lighter(125));
        t[QStringLiteral("FolderRed")] = folderOf(th.red.lighter(120));
        t[QStringLiteral("FolderAmber")] = folderOf(th.amber);
        t[QStringLiteral("FolderPurple")] = folderOf(purple().lighter(115));
        t[QStringLiteral("FolderGrey")] = folderOf(th.outline.lighter(115));
        t[QStringLiteral("FolderHome")] = folderOf(th.accentLight.darker(108), QStringLiteral("home"));
        t[QStringLiteral("FolderWork")] = folderOf(th.outline.lighter(115), QStringLiteral("work"));
        t[QStringLiteral("FolderStar")] = folderOf(th.amber, QStringLiteral("star"));
        t[QStringLiteral("FolderHeart")] = folderOf(th.red.lighter(120), QStringLiteral("heart"));
        t[QStringLiteral("FolderMusic")] = folderOf(purple().lighter(115), QStringLiteral("music"));
        t[QStringLiteral("FolderPhoto")] = folderOf(th.green.lighter(125), QStringLiteral("photo"));
        t[QStringLiteral("FolderDocuments")] = folderOf(th.accent.lighter(115), QStringLiteral("doc"));
        t[QStringLiteral("FolderArchive")] = folderOf(QColor(0xB9, 0x8E, 0x66), QStringLiteral("archive"));
        t[QStringLiteral("FolderLocked")] = folderOf(th.outline.lighter(115), QStringLiteral("lock"));
        t[QStringLiteral("FolderOpen")] = [](Ctx &c) {
            folder(c, theme().amberLight.darker(105));
        };
        t[QStringLiteral("SysFolderContacts")] = folderOf(th.green.lighter(125), QStringLiteral("person"));
        t[QStringLiteral("SysFolderEventsTasks")] = folderOf(th.accent.lighter(115), QStringLiteral("check"));
        t[QStringLiteral("SysFolderNotes")] = folderOf(th.amber, QStringLiteral("note"));
        t[QStringLiteral("SysFolderEventsPrompts")] = folderOf(th.accent.lighter(115), QStringLiteral("bell"));
        t[QStringLiteral("SysFolderEventsFlags")] = folderOf(th.red.lighter(120), QStringLiteral("flag"));
        t[QStringLiteral("SysFolderHolidays")] = folderOf(th.red.lighter(120), QStringLiteral("star"));
        t[QStringLiteral("SysDirectory")] = folderOf(th.accentLight.darker(108));
        t[QStringLiteral("SysRecycleEmpty")] = [](Ctx &c) { recycleBin(c, 0); };
        t[QStringLiteral("SysRecycleHalf")] = [](Ctx &c) { recycleBin(c, 1); };
        t[QStringLiteral("SysRecycleFull")] = [](Ctx &c) { recycleBin(c, 2); };
        t[QStringLiteral("SysProjectRoot")] = [](Ctx &c) { house(c); };
        t[QStringLiteral("SysDefaultIcon")] = [](Ctx &c) { genericObject(c); };
        t[QStringLiteral("SysLink")] = [](Ctx &c) { chain(c); };
        t[QStringLiteral("SysFile")] = [](Ctx &c) {
            // The plain file uses a slightly different page rectangle and fold (20) than
            // kFilePage.
            page(c, QRectF(18, 6, 64, 88), QColor(0xFB, 0xFC, 0xFD), 20, true);
        };
        t[QStringLiteral("SysRefusal")] = [](Ctx &c) { refusal(c); };
        t[QStringLiteral("FileArchive")] = [](Ctx &c) { fileArchive(c); };
        t[QStringLiteral("FileImage")] = [](Ctx &c) { fileImage(c); };
        t[QStringLiteral("FileSheet")] = [](Ctx &c) { fileSheet(c); };
        t[QStringLiteral("FileWeb")] = [](Ctx &c) { fileWeb(c); };
        t[QStringLiteral("FileMusic")] = [](Ctx &c) { fileMusic(c); };
        t[QStringLiteral("FileVideo")] = [](Ctx &c) { fileVideo(c); };
        t[QStringLiteral("FileText")] = [](Ctx &c) { filePage(c, true); };
        t[QStringLiteral("FileProgram")] = [](Ctx &c) { fileProgram(c); };
        t[QStringLiteral("FileSound")] = [](Ctx &c) { fileSound(c); };
        t[QStringLiteral("FileSystem")] = [](Ctx &c) { fileSystem(c); };
        t[QStringLiteral("FileDocument")] = [](Ctx &c) { fileDocument(c); };
        t[QStringLiteral("FileOther")] = [](Ctx &c) { filePage(c); };
        // Several note entries share this yellow by capturing it.
        const QColor yellow(0xF6, 0xE3, 0x94);
        t[QStringLiteral("NoteDefault")] = [yellow](Ctx &c) { note(c, yellow, QStringLiteral("lines")); };
        t[QStringLiteral("NoteBlue")] = [](Ctx &c) { note(c, theme().accentLight.lighter(118), QStringLiteral("lines")); };
        t[QStringLiteral("NoteGreen")] = [](Ctx &c) { note(c, QColor(0xBF, 0xE0, 0xB4), QStringLiteral("lines")); };
        t[QStringLiteral("NotePink")] = [](Ctx &c) { note(c, QColor(0xF4, 0xC4, 0xCF), QStringLiteral("lines")); };
        t[QStringLiteral("NoteMemo")] = [](Ctx &c) { note(c, QColor(0xFB, 0xFC, 0xFD), QStringLiteral("pin")); };
        t[QStringLiteral("NoteIdea")] = [yellow](Ctx &c) { note(c, yellow, QStringLiteral("idea")); };
        t[QStringLiteral("NoteImportant")] = [](Ctx &c) { note(c, QColor(0xF9, 0xD9, 0xB0), QStringLiteral("important")); };
        t[QStringLiteral("NoteList")] = [](Ctx &c) { note(c, QColor(0xFB, 0xFC, 0xFD), QStringLiteral("list")); };
        t[QStringLiteral("NoteSticky")] = [yellow](Ctx &c) { note(c, yellow.lighter(105), QString()); };
        t[QStringLiteral("EventFlag")] = [](Ctx &c) { flag(c, theme().red.lighter(110)); };
        t[QStringLiteral("EventFlagBlue")] = [](Ctx &c) { flag(c, theme().accent.lighter(115)); };
        t[QStringLiteral("EventHoliday")] = [](Ctx &c) { gift(c); };
        t[QStringLiteral("EventBirthday")] = [](Ctx &c) { cake(c); };
        t[QStringLiteral("EventStar")] = [](Ctx &c) { simpleShape(c, starPath(QPointF(50, 54), 46, 20), theme().amber); };
        t[QStringLiteral("EventHeart")] = [](Ctx &c) {
            simpleShape(c, heartPath(QRectF(8, 16, 84, 76)), theme().red.lighter(112));
        };
        t[QStringLiteral("EventCalendar")] = [](Ctx &c) { calendar(c, theme().red.lighter(105), QString()); };
        t[QStringLiteral("EventTravel")] = [](Ctx &c) { suitcase(c); };
        t[QStringLiteral("EventParty")] = [](Ctx &c) { balloon(c); };
        t[QStringLiteral("EventDay")] = [](Ctx &c) { calendar(c, theme().accent, QStringLiteral("31")); };
        t[QStringLiteral("ReminderBell")] = [](Ctx &c) { bell(c); };
        t[QStringLiteral("ReminderAlarm")] = [](Ctx &c) { alarmClock(c); };
        t[QStringLiteral("TaskBoard")] = [](Ctx &c) { clipboard(c); };
        t[QStringLiteral("TaskMeeting")] = [](Ctx &c) { meeting(c); };
        t[QStringLiteral("TaskCall")] = [](Ctx &c) { phone(c); };
        t[QStringLiteral("ContactMaleDefault")] = [](Ctx &c) { person(c, false, false); };
        t[QStringLiteral("ContactFemaleDefault")] = [](Ctx &c) { person(c, true, false); };
        t[QStringLiteral("PersonaMaleDefault")] = [](Ctx &c) { person(c, false, true); };
        t[QStringLiteral("PersonaFemaleDefault")] = [](Ctx &c) { person(c, true, true); };
        t[QStringLiteral("SysContact")] = [](Ctx &c) { contactCard(c); };
        // The class defaults of the tree ("!" names) draw like their class's
        // first icon.
        t[QStringLiteral("EventDefault")] = t[QStringLiteral("EventFlag")];
        t[QStringLiteral("ReminderDefault")] = t[QStringLiteral("ReminderBell")];
        t[QStringLiteral("TaskDefault")] = t[QStringLiteral("TaskBoard")];
        return t;
    }();
    return table;
}

// Unknown motif names leave the painter untouched. translate and scale map the 100-unit square
// onto the box, and Ctx takes the box width as its size, so px() is exact only for square boxes.
// Every caller in this file passes a square box.
void drawMotif(QPainter &p, const QString &motif, const QRectF &box)
{
    const auto it = drawers().constFind(motif);
    if (it == drawers().constEnd())
        return;
    // save() and restore() return the caller's painter to its own transform and settings.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    Ctx c{p, box.width()};
    it.value()(c);
    p.restore();
}

} // namespace

QStringList motifs()
{
    // The names are sorted because a QHash returns its keys in no fixed order.
    QStringList names = drawers().keys();
    names.sort();
    return names;
}

QImage icon(const QString &motif, int size)
{
    // The margin is half a pixel at 20 pixels or less, and 4 percent of the size otherwise. For
    // example, at size 128 the margin is 5.12 pixels and the motif is drawn in a 117.76 pixel box.
    QImage img = canvas(size, size);
    QPainter p(&img);
    const qreal margin = size <= 20 ? 0.5 : size * 0.04;
    drawMotif(p, motif, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    return img;
}

QImage sceneIcon(const QString &motif)
{
    // The motif sits in a 78 pixel box that starts at (25, 32), toward the lower right of the 128
    // x 128 canvas.
    QImage img = canvas(128, 128);
    const QRectF box(25, 32, 78, 78);
    // The drop shadow: the drawing's own alpha, darkened, blurred and moved down.
    QImage shape = canvas(128, 128);
    {
        QPainter p(&shape);
        drawMotif(p, motif, box);
    }
    QImage shadow = canvas(128, 128);
    {
        QPainter p(&shadow);
        // The shadow starts as the drawing moved 3 pixels down. SourceIn then paints the dark, 35
        // percent opaque colour only where that copy has alpha, keeping the drawing's own shape.
        p.drawImage(0, 3, shape);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), withAlpha(QColor(0x10, 0x18, 0x24), 0.35));
    }
    QPainter p(&img);
    // The shadow, passed through blurred() with a radius argument of 2, is drawn first, and the
    // drawing goes on top of it.
    p.drawImage(0, 0, blurred(shadow, 2));
    p.drawImage(0, 0, shape);
    return img;
}

QImage refusalSign()
{
    // The sign is small and sits in the middle of a larger clear square: drawn
    // at a link's top-left it lands on the file icon's lower-right corner, and
    // under a dragged pointer it is centred on the pointer.
    QImage img = canvas(kRefusalCanvas, kRefusalCanvas);
    QPainter p(&img);
    // The offset that centres the sign; at is the same on both axes because the canvas and the
    // sign are square.
    const qreal at = (kRefusalCanvas - kRefusalSize) / 2.0;
    drawMotif(p, QStringLiteral("SysRefusal"), QRectF(at, at, kRefusalSize, kRefusalSize));
    return img;
}

QString fileKindMotif(int kind)
{
    // Kinds 16.. in order; 21 (video) has no extension of its own yet, 24 is
    // a folder and also the kind of an unknown extension.
    static const char *const names[] = {"FileArchive", "FileImage",   "FileSheet", "FileWeb",
                                        "FileMusic",   "FileVideo",   "FileText",  "FileProgram",
                                        "SysDirectory", "FileSound",  "FileSystem", "FileDocument"};
    // The index into the table below is the kind minus kFirstFileKind. For example, kFirstFileKind
    // + 8 gives SysDirectory. Kinds below the first, or beyond the twelve names, draw FileOther.
    const int i = kind - kFirstFileKind;
    if (i >= 0 && i < int(std::size(names)))
        return QLatin1String(names[i]);
    return QStringLiteral("FileOther");
}

std::vector<QImage> fileKindPatterns()
{
    std::vector<QImage> out;
    // One pattern per kind, from kFirstFileKind on, all at kFileIconSize. Patterns past the end of
    // the name list come out as FileOther.
    for (int i = 0; i < kFileKindPatterns; ++i)
        out.push_back(icon(fileKindMotif(kFirstFileKind + i), kFileIconSize));
    return out;
}

const std::vector<IconFile> &iconFiles()
{
    // The list is built once, on the first call. Each entry holds an output folder, a file name,
    // the motif to draw and a pixel size.
    static const std::vector<IconFile> files = [] {
        std::vector<IconFile> out;
        // Adds one 128-pixel file per name, named by its zero-padded index and the name, for
        // example 00_FolderDefault.png. When a timeline folder is given, the same file name is
        // added there again at 18 pixels.
        auto large = [&out](const QString &folder, const QStringList &names, const QString &timeline = QString()) {
            for (int i = 0; i < names.size(); ++i) {
                // The first arg() fills %1 with the index padded to two digits, and the second
                // fills %2 with the name.
                const QString file = QStringLiteral("%1_%2.png").arg(i, 2, 10, QLatin1Char('0')).arg(names[i]);
                out.push_back({folder, file, names[i], 128});
                if (!timeline.isEmpty())
                    out.push_back({timeline, file, names[i], 18});
            }
        };
        // Tree folders keep the whole file name as the icon name; the "!" names
        // sort first and stand for a class without an icon of its own.
        auto tree = [&out](const QString &folder, const QStringList &names) {
            for (const QString &n : names) {
                // The leading "!" is stripped to find the motif to draw, but the file name keeps
                // it. For example, "!FolderDefault" gives the file !FolderDefault.png, drawn with
                // the FolderDefault motif.
                const QString motif = n.startsWith(QLatin1Char('!')) ? n.mid(1) : n;
                out.push_back({folder, n + QStringLiteral(".png"), motif, 18});
            }
        };
        const QStringList folders = {
            QStringLiteral("FolderDefault"), QStringLiteral("FolderBlue"),      QStringLiteral("FolderGreen"),
            QStringLiteral("FolderRed"),     QStringLiteral("FolderAmber"),     QStringLiteral("FolderPurple"),
            QStringLiteral("FolderGrey"),    QStringLiteral("FolderHome"),      QStringLiteral("FolderWork"),
            QStringLiteral("FolderStar"),    QStringLiteral("FolderHeart"),     QStringLiteral("FolderMusic"),
            QStringLiteral("FolderPhoto"),   QStringLiteral("FolderDocuments"), QStringLiteral("FolderArchive"),
            QStringLiteral("FolderLocked")};
        const QStringList notes = {QStringLiteral("NoteDefault"), QStringLiteral("NoteBlue"),
                                   QStringLiteral("NoteGreen"),   QStringLiteral("NotePink"),
                                   QStringLiteral("NoteMemo"),    QStringLiteral("NoteIdea"),
                                   QStringLiteral("NoteImportant"), QStringLiteral("NoteList")};
        const QStringList events = {QStringLiteral("EventFlag"),     QStringLiteral("EventHoliday"),
                                    QStringLiteral("EventBirthday"), QStringLiteral("EventStar"),
                                    QStringLiteral("EventHeart"),    QStringLiteral("EventCalendar"),
                                    QStringLiteral("EventTravel"),   QStringLiteral("EventParty")};
        const QStringList reminders = {QStringLiteral("ReminderBell"), QStringLiteral("ReminderAlarm")};
        const QStringList tasks = {QStringLiteral("TaskBoard"), QStringLiteral("TaskMeeting"), QStringLiteral("TaskCall")};
        const QStringList system = {
            QStringLiteral("SysProjectRoot"),      QStringLiteral("SysFolderContacts"),
            QStringLiteral("SysFolderEventsTasks"), QStringLiteral("SysFolderNotes"),
            QStringLiteral("SysFolderEventsPrompts"), QStringLiteral("SysFolderEventsFlags"),
            QStringLiteral("SysFolderHolidays"),   QStringLiteral("SysRecycleEmpty"),
            QStringLiteral("SysRecycleHalf"),      QStringLiteral("SysRecycleFull"),
            QStringLiteral("SysLink"),             QStringLiteral("SysFile"),
            QStringLiteral("SysDirectory"),        QStringLiteral("SysContact")};

        large(QStringLiteral("LargeFolders"), folders);
        // An Old subfolder gets its own list, so its numbering starts again at 00.
        large(QStringLiteral("LargeFolders/Old"), {QStringLiteral("FolderOpen")});
        large(QStringLiteral("LargeEventsReminder"), reminders, QStringLiteral("TimelineEventsReminder"));
        large(QStringLiteral("LargeEventsTasks"), tasks, QStringLiteral("TimelineEventsTasks"));
        large(QStringLiteral("LargeNotes"), notes);
        large(QStringLiteral("LargeNotes/Old"), {QStringLiteral("NoteSticky")});
        large(QStringLiteral("LargeEvents"), events, QStringLiteral("TimelineEvents"));
        large(QStringLiteral("LargeEvents/Old"), {QStringLiteral("EventDay")});
        large(QStringLiteral("LargeSystem"), system);

        // The default entry is placed first and the system names follow; the other tree folders
        // below do the same.
        QStringList smallSystem = {QStringLiteral("!SysDefaultIcon")};
        smallSystem += system;
        tree(QStringLiteral("SmallSystem"), smallSystem);
        tree(QStringLiteral("SmallFolders"), QStringList{QStringLiteral("!FolderDefault")} + folders);
        tree(QStringLiteral("SmallNotes"), QStringList{QStringLiteral("!NoteDefault")} + notes);
        tree(QStringLiteral("SmallEvents"), QStringList{QStringLiteral("!EventDefault")} + events);
        tree(QStringLiteral("SmallEventsReminder"), QStringList{QStringLiteral("!ReminderDefault")} + reminders);
        tree(QStringLiteral("SmallEventsTasks"), QStringList{QStringLiteral("!TaskDefault")} + tasks);
        // The contacts tree has no "!" default entry, and none of its names gets a large 128-pixel
        // file.
        tree(QStringLiteral("SmallContacts"),
             {QStringLiteral("ContactMaleDefault"), QStringLiteral("ContactFemaleDefault"),
              QStringLiteral("PersonaMaleDefault"), QStringLiteral("PersonaFemaleDefault")});
        return out;
    }();
    return files;
}

const std::vector<Exchange> &exchanges()
{
    // Per large-icon folder, pairs of an alternate or older icon name and the current motif it
    // stands for. Several names can map to the same motif, for example both FolderYellow and
    // FolderOrange map to FolderAmber.
    static const std::vector<Exchange> table = {
        {QStringLiteral("LargeFolders"),
         {{QStringLiteral("Folder"), QStringLiteral("FolderDefault")},
          {QStringLiteral("FolderYellow"), QStringLiteral("FolderAmber")},
          {QStringLiteral("FolderOrange"), QStringLiteral("FolderAmber")},
          {QStringLiteral("FolderViolet"), QStringLiteral("FolderPurple")},
          {QStringLiteral("FolderGray"), QStringLiteral("FolderGrey")},
          {QStringLiteral("FolderDocs"), QStringLiteral("FolderDocuments")},
          {QStringLiteral("FolderFavorites"), QStringLiteral("FolderStar")},
          {QStringLiteral("FolderPictures"), QStringLiteral("FolderPhoto")}}},
        {QStringLiteral("LargeNotes"),
         {{QStringLiteral("Note"), QStringLiteral("NoteDefault")},
          {QStringLiteral("NoteYellow"), QStringLiteral("NoteDefault")},
          {QStringLiteral("Memo"), QStringLiteral("NoteMemo")},
          {QStringLiteral("NoteWhite"), QStringLiteral("NoteMemo")},
          {QStringLiteral("NoteRed"), QStringLiteral("NotePink")}}},
        {QStringLiteral("LargeEvents"),
         {{QStringLiteral("Flag"), QStringLiteral("EventFlag")},
          {QStringLiteral("Event"), QStringLiteral("EventFlag")},
          {QStringLiteral("EventGift"), QStringLiteral("EventHoliday")},
          {QStringLiteral("Holiday"), QStringLiteral("EventHoliday")},
          {QStringLiteral("Birthday"), QStringLiteral("EventBirthday")},
          {QStringLiteral("EventCake"), QStringLiteral("EventBirthday")}}},
        {QStringLiteral("LargeEventsReminder"),
         {{QStringLiteral("Reminder"), QStringLiteral("ReminderBell")},
          {QStringLiteral("EventPrompt"), QStringLiteral("ReminderBell")},
          {QStringLiteral("ReminderClock"), QStringLiteral("ReminderAlarm")}}},
        {QStringLiteral("LargeEventsTasks"),
         {{QStringLiteral("Task"), QStringLiteral("TaskBoard")},
          {QStringLiteral("TaskDefault"), QStringLiteral("TaskBoard")},
          {QStringLiteral("TaskPhone"), QStringLiteral("TaskCall")}}},
        {QStringLiteral("LargeSystem"),
         {{QStringLiteral("SysRecycle"), QStringLiteral("SysRecycleEmpty")},
          {QStringLiteral("SysRecycleBin"), QStringLiteral("SysRecycleEmpty")},
          {QStringLiteral("SysFolderContact"), QStringLiteral("SysFolderContacts")},
          {QStringLiteral("SysFolderTasks"), QStringLiteral("SysFolderEventsTasks")},
          {QStringLiteral("SysFolderReminders"), QStringLiteral("SysFolderEventsPrompts")},
          {QStringLiteral("SysFolderEvents"), QStringLiteral("SysFolderEventsFlags")}}},
    };
    return table;
}

QString iconNameOf(const QString &fileName)
{
    // Drops the last four characters (the ".png" of the names built above) and then everything up
    // to and including the first underscore. For example, "03_FolderRed.png" gives "FolderRed". A
    // tree name such as "!FolderDefault.png" has no underscore and keeps its "!".
    QString name = fileName.left(fileName.size() - 4);
    const int bar = name.indexOf(QLatin1Char('_'));
    return bar >= 0 ? name.mid(bar + 1) : name;
}

} // namespace IconArt
