/*
 * Builds the interface sprites, the standard icons and the notice-box pieces as images, all drawn
 * from code: per-pixel fields for shading, noise and soft shapes, and QPainter paths for outlined
 * parts. Many pieces come as a pair: a white or grey base that the container colour tints, and an
 * overlay drawn over it carrying gloss, outline and signs. sprites() puts each piece into a fixed
 * slot of a kSpriteCount vector, icons() takes the motif drawings of IconArt, and msgBox() cuts
 * the notice box into left and right halves. Helpers such as canvas, vgrad, withAlpha, single,
 * sheet, smoothstep and theme come from the AssetArt namespace.
 */
#include "SpriteArt.h"

#include "IconArt.h"

#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace SpriteArt {

using namespace AssetArt;

namespace {

// The same radius on both axes gives circular corners.
QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// Fills every pixel from a function giving its straight colour.
QImage field(int w, int h, const std::function<QColor(int x, int y)> &f)
{
    // The callback gives straight colours, so they go into plain ARGB32 first and are
    // premultiplied once by the final conversion.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // In ARGB32 each pixel is one QRgb, so a whole scanline can be written as an array.
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = f(x, y).rgba();
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The alpha is clamped because callers pass falloff results that can leave 0..1, the range
// fromRgbF accepts.
QColor grey(qreal v, qreal a) { return QColor::fromRgbF(v, v, v, std::clamp(a, 0.0, 1.0)); }
QColor black(qreal a) { return QColor::fromRgbF(0, 0, 0, std::clamp(a, 0.0, 1.0)); }
QColor white(qreal a) { return QColor::fromRgbF(1, 1, 1, std::clamp(a, 0.0, 1.0)); }

// Deterministic grain that repeats every `period` pixels in both directions.
qreal hashNoise(int x, int y, int period)
{
    // The double modulo also maps negative coordinates into 0..period-1, for example x = -3 with
    // period 512 gives 509, which is what makes the pattern wrap.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Multiplying by large odd constants and folding in shifted bits mixes both coordinates into
    // one value; the unsigned arithmetic wraps on overflow.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits scaled to 0..1 and then centred, so the result lies in -0.5..0.5.
    return (h & 0xFFFF) / 65535.0 - 0.5;
}

// Smooth noise repeating every `period` pixels: value noise on a lattice of
// `cells` per period, interpolated with smoothstep.
qreal smoothNoise(qreal x, qreal y, int period, int cells)
{
    // Lattice cells per pixel: period 512 with 4 cells gives a lattice point every 128 pixels.
    const qreal s = qreal(cells) / period;
    const qreal fx = x * s, fy = y * s;
    // Floor rather than truncation, so negative and shifted coordinates fall into the right cell.
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    // Smoothstep on the fractions eases the blend, so no creases show along the lattice lines.
    const qreal tx = smoothstep(0, 1, fx - ix), ty = smoothstep(0, 1, fy - iy);
    // The lattice hash repeats every `cells` points, so point `cells` is point 0 again and the
    // noise repeats every `period` pixels.
    auto v = [cells](int a, int b) { return hashNoise(a, b, cells); };
    // Bilinear blend: along x on the upper and lower lattice rows, then along y between them.
    const qreal top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    const qreal bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// ---------------------------------------------------------------- frame-wide

QImage lightingOverlay()
{
    // Overlay blend: the frame keeps colour x rgb plus rgb x alpha, so a grey
    // just under white with a little alpha leaves the middle as it is and a
    // darker grey rims the corners. The alpha never drops to zero so the grey
    // survives any premultiplied copy of the picture.
    return field(256, 256, [](int x, int y) {
        // The light centre sits a little left of and above the middle (0.46, 0.36); the +0.5
        // samples pixel centres.
        const qreal u = (x + 0.5) / 256.0 - 0.46, v = (y + 0.5) / 256.0 - 0.36;
        // Weighting x by 1.1 makes the darkening come in slightly sooner to the sides than above
        // and below.
        const qreal d = std::sqrt(u * u * 1.1 + v * v);
        // No darkening within 0.25 of the centre, full darkening from 0.95 out.
        const qreal dark = smoothstep(0.25, 0.95, d);
        // At the centre this gives grey 0.955 at alpha 0.14; at full darkening grey 0.765 at alpha
        // 0.11.
        const qreal g = 0.955 - 0.19 * dark;
        const qreal a = 0.14 - 0.03 * dark;
        return grey(g, a);
    });
}

QImage backgroundTile()
{
    const Theme &th = theme();
    // The theme's field colour, scaled per pixel by a factor close to 1.
    const QColor base = th.field;
    return field(512, 512, [&](int x, int y) {
        // Soft clouds at two scales and a faint grain; everything repeats
        // every 512 pixels so the tiles meet without a seam.
        const qreal clouds = smoothNoise(x, y, 512, 4) * 0.9 + smoothNoise(x + 97, y + 31, 512, 9) * 0.45;
        // x / 2 runs 0..255 over the tile, so the coarser grain also wraps at 512 pixels.
        const qreal grain = hashNoise(x, y, 512) * 0.5 + hashNoise(x / 2, y / 2, 256) * 0.5;
        // Noise values stay within -0.5..0.5, so k stays within about 0.94..1.06.
        const qreal k = 1.0 + clouds * 0.075 + grain * 0.018;
        // A brightened channel can pass 255, hence the clamp.
        auto ch = [k](int c) { return std::clamp(int(std::lround(c * k)), 0, 255); };
        return QColor(ch(base.red()), ch(base.green()), ch(base.blue()));
    });
}

QImage panMarker()
{
    // The radial gradient fades to fully transparent at radius 21, so the disc has no hard edge in
    // the 44-pixel square.
    QImage img = canvas(44, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(22, 22), 21);
    g.setColorAt(0, withAlpha(theme().ink, 0.45));
    g.setColorAt(0.75, withAlpha(theme().ink, 0.30));
    g.setColorAt(1, withAlpha(theme().ink, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(22, 22), 21, 21);
    // Four arrow heads and a centre dot.
    QPainterPath arrows;
    // One upward arrow is built and then rotated by 0, 90, 180 and 270 degrees about the centre,
    // giving four matching heads.
    for (int i = 0; i < 4; ++i) {
        QTransform t;
        t.translate(22, 22);
        t.rotate(90 * i);
        QPainterPath a;
        // The tip sits 17 pixels from the centre; the shaft runs from 10 to 5 pixels out, which
        // leaves room for the centre dot.
        a.moveTo(0, -17);
        a.lineTo(6, -10);
        a.lineTo(2, -10);
        a.lineTo(2, -5);
        a.lineTo(-2, -5);
        a.lineTo(-2, -10);
        a.lineTo(-6, -10);
        a.closeSubpath();
        arrows.addPath(t.map(a));
    }
    arrows.addEllipse(QPointF(22, 22), 3, 3);
    p.setPen(QPen(withAlpha(theme().ink, 0.7), 1));
    p.setBrush(withAlpha(Qt::white, 0.95));
    // Arrows and dot are one path, so a single pen and brush draws all of them.
    p.drawPath(arrows);
    return img;
}

// Shadow pieces: black, darkest where they touch the body (bottom-right of the
// corner, bottom of the top edge, right of the left edge).
qreal shadowFalloff(qreal t) { return 0.62 * (1 - smoothstep(0, 1, t)); }

QImage shadowCorner()
{
    return field(16, 16, [](int x, int y) {
        // Distance from the tile's bottom-right corner. Pixel (15,15) lies about 0.04 of the way
        // out, so its alpha is close to the full 0.62.
        const qreal dx = 16 - (x + 0.5), dy = 16 - (y + 0.5);
        return black(shadowFalloff(std::sqrt(dx * dx + dy * dy) / 16));
    });
}

QImage shadowEdgeH()
{
    // Darkest at the bottom row, where the edge meets the body.
    return field(16, 16, [](int, int y) { return black(shadowFalloff((16 - (y + 0.5)) / 16)); });
}

QImage shadowEdgeV()
{
    // Darkest at the right column.
    return field(16, 16, [](int x, int) { return black(shadowFalloff((16 - (x + 0.5)) / 16)); });
}

QImage softDot(int size, qreal alpha)
{
    return field(size, size, [size, alpha](int x, int y) {
        const qreal c = size / 2.0;
        // Distance normalised to the radius: full alpha out to 0.2 of the radius, none at the rim.
        const qreal d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
        return white(alpha * (1 - smoothstep(0.2, 1.0, d)));
    });
}

// Pane border shading (plain blend, stretched): a dark fall-off along the left
// and top edges, a faint light in the top-right and a shade in the bottom-left.
QImage paneLeft()
{
    // Alpha falls off as (1 - t)^2.2: about 0.154 at column 0 and about 0.032 at column 16. The
    // 8-pixel height is stretched when used.
    return field(32, 8, [](int x, int) { return black(0.16 * std::pow(1 - (x + 0.5) / 32, 2.2)); });
}

QImage paneTop()
{
    return field(8, 32, [](int, int y) { return black(0.16 * std::pow(1 - (y + 0.5) / 32, 2.2)); });
}

QImage paneTopRight()
{
    return field(64, 128, [](int x, int y) {
        // u is measured from the right edge and v from the top, so the light gathers in the
        // top-right corner.
        const qreal u = (64 - (x + 0.5)) / 64, v = (y + 0.5) / 128;
        return white(0.10 * (1 - smoothstep(0, 1, std::sqrt(u * u + v * v))));
    });
}

QImage paneBottomLeft()
{
    return field(128, 64, [](int x, int y) {
        // u is measured from the left edge and v from the bottom, so the shade gathers in the
        // bottom-left corner.
        const qreal u = (x + 0.5) / 128, v = (64 - (y + 0.5)) / 64;
        return black(0.12 * (1 - smoothstep(0, 1, std::sqrt(u * u + v * v))));
    });
}

QImage lineGlow(int w, int h)
{
    return field(w, h, [w, h](int x, int y) {
        // Wide strips vary across their height, tall strips across their width.
        const bool across = w >= h;
        const qreal t = across ? (y + 0.5) / h : (x + 0.5) / w;
        // The sine peaks at the centre line and nears zero at both edges; for the 64×4 strip the
        // rows get alpha of about 0.13, 0.32, 0.32 and 0.13.
        return white(0.35 * std::sin(M_PI * t));
    });
}

// ---------------------------------------------------------------- caption strip
// Base pieces are white shapes the container colour tints; the overlays carry
// the gloss and the button signs in white.

constexpr int kStripH = 15;

// The path starts at the bottom-left, runs up, along the top and down, and closes along the square
// bottom; only the top corners can be rounded, with radius 5.
QPainterPath stripShape(int w, bool roundLeft, bool roundRight)
{
    const qreal r = 5;
    QPainterPath s;
    s.moveTo(0, kStripH);
    if (roundLeft) {
        s.lineTo(0, r);
        s.quadTo(0, 0, r, 0);
    } else {
        s.lineTo(0, 0);
    }
    if (roundRight) {
        s.lineTo(w - r, 0);
        s.quadTo(w, 0, w, r);
    } else {
        s.lineTo(w, 0);
    }
    s.lineTo(w, kStripH);
    s.closeSubpath();
    return s;
}

QImage stripBase(int w, bool roundLeft, bool roundRight, bool separator)
{
    QImage img = canvas(w, kStripH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath s = stripShape(w, roundLeft, roundRight);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 0, w, kStripH), grey(1.0, 1), grey(0.80, 1)));
    p.drawPath(s);
    // Antialiasing is off so the separator is a crisp one-pixel column at x = 0, covering rows
    // 3..12.
    if (separator) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 3, 1, kStripH - 5), grey(0.55, 1));
    }
    return img;
}

void gloss(QPainter &p, const QPainterPath &s, int w)
{
    p.save();
    // Clipping keeps the gloss inside the rounded corners; save and restore stop the clip from
    // cutting the signs drawn afterwards.
    p.setClipPath(s);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 0, w, 7), white(0.42), white(0.06)));
    p.drawRect(QRectF(0, 0, w, 7));
    // A brighter hairline just under the top edge.
    p.fillRect(QRectF(0, 0.5, w, 1), white(0.45));
    p.restore();
}

// A white sign with a soft dark under-stroke so it reads on every tint.
void sign(QPainter &p, const QPainterPath &path, qreal width)
{
    p.setBrush(Qt::NoBrush);
    // The dark stroke is 1.6 wider and shifted 0.6 down, so the white stroke drawn over it keeps a
    // shadow below.
    p.setPen(QPen(black(0.35), width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path.translated(0, 0.6));
    p.setPen(QPen(white(0.95), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QImage stripOverlay(int w, bool roundLeft, bool roundRight, const QString &glyph)
{
    QImage img = canvas(w, kStripH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath s = stripShape(w, roundLeft, roundRight);
    gloss(p, s, w);
    // For the odd widths used (25, 29, 31) cx comes out whole, e.g. 29 gives 15.0; cy = 7.5 is the
    // middle of the 15 rows.
    const qreal cx = w / 2.0 + 0.5, cy = 7.5;
    QPainterPath g;
    // An empty or unknown glyph gives gloss only, which the left and middle overlays rely on.
    if (glyph == QLatin1String("enter")) {
        // A frame with an arrow into it: open the container in the view.
        g.addRoundedRect(QRectF(cx - 5, cy - 4.5, 10, 9), 1.5, 1.5);
        sign(p, g, 1.3);
        // The arrow runs from the left to a corner at (cx+2.5, cy-1) and down; the second stroke
        // runs diagonally from that corner towards the lower left.
        QPainterPath a;
        a.moveTo(cx - 1.5, cy - 1);
        a.lineTo(cx + 2.5, cy - 1);
        a.lineTo(cx + 2.5, cy + 3);
        a.moveTo(cx + 2.5, cy - 1);
        a.lineTo(cx - 2, cy + 3.5);
        sign(p, a, 1.3);
    } else if (glyph == QLatin1String("collapse")) {
        // A chevron pointing up.
        g.moveTo(cx - 4, cy + 2);
        g.lineTo(cx, cy - 2);
        g.lineTo(cx + 4, cy + 2);
        sign(p, g, 1.8);
    } else if (glyph == QLatin1String("back")) {
        // A chevron pointing left.
        g.moveTo(cx + 3, cy - 4);
        g.lineTo(cx - 2, cy);
        g.lineTo(cx + 3, cy + 4);
        sign(p, g, 1.8);
    }
    return img;
}

// ---------------------------------------------------------------- small parts

QImage resizeGrip()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Row r holds r+1 dots on one diagonal (x + y is constant), so the six dots fill a triangle in
    // the bottom-right corner: (12.5,12.5), then (12.5,8.5) and (8.5,12.5), and so on.
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k <= row; ++k) {
            const qreal x = 12.5 - 4 * k, y = 12.5 - 4 * (row - k);
            p.setPen(Qt::NoPen);
            p.setBrush(black(0.35));
            // A dark dot shifted 0.6 down-right serves as the shadow of the white dot drawn next.
            p.drawEllipse(QPointF(x + 0.6, y + 0.6), 1.4, 1.4);
            p.setBrush(white(0.85));
            p.drawEllipse(QPointF(x, y), 1.2, 1.2);
        }
    return img;
}

QImage badgeBase()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 0, 16, 16), grey(1, 1), grey(0.78, 1)));
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 4, 4);
    return img;
}

QImage badgeOverlay()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, 14, 14);
    p.setPen(QPen(black(0.45), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the one-pixel outline lands on whole pixels.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(QPen(white(0.5), 1));
    p.drawLine(QPointF(4, 2.5), QPointF(12, 2.5));
    // Stacked sheets: the container holds objects.
    for (int i = 0; i < 2; ++i) {
        // Two squares two pixels apart, at (4.5,4.5) and (6.5,6.5), the second drawn over the
        // first.
        const QRectF s(4.5 + i * 2, 4.5 + i * 2, 5.5, 5.5);
        p.setPen(QPen(black(0.45), 1));
        p.setBrush(white(0.95));
        p.drawRect(s);
    }
    return img;
}

// Scroll bar pieces, drawn horizontally; the vertical ones are their transposes.
constexpr int kTrackH = 14;
constexpr int kThumbH = 18;

QPainterPath pill(qreal w, qreal h, qreal y0, bool roundLeft, bool roundRight, qreal pad = 0.5)
{
    // The radius is half the inner height, so a rounded end is a full semicircle.
    const qreal r = (h - 2 * pad) / 2;
    QPainterPath s;
    const qreal top = y0 + pad, bottom = y0 + h - pad;
    // A square end is pushed one pixel past the image edge, so neither antialiasing nor the
    // outline marks the side where pieces join.
    const qreal left = roundLeft ? pad : -1, right = roundRight ? w - pad : w + 1;
    s.moveTo(left + (roundLeft ? r : 0), top);
    s.lineTo(right - (roundRight ? r : 0), top);
    if (roundRight)
        s.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 90, -180);
    else
        s.lineTo(right, bottom);
    s.lineTo(left + (roundLeft ? r : 0), bottom);
    if (roundLeft)
        s.arcTo(QRectF(left, top, 2 * r, 2 * r), 270, -180);
    else
        s.lineTo(left, top);
    s.closeSubpath();
    return s;
}

QImage trackPiece(int w, bool roundLeft, bool roundRight)
{
    QImage img = canvas(w, kTrackH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Rows 1.5..12.5 inside the 14-pixel piece, with an end radius of 5.5.
    const QPainterPath s = pill(w, kTrackH - 2, 1, roundLeft, roundRight);
    // A groove: shaded at the top, lighter towards the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 1, w, kTrackH - 2), grey(0.62, 0.75), grey(0.92, 0.62)));
    p.drawPath(s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(grey(0.35, 0.55), 1));
    p.drawPath(s);
    return img;
}

QImage trackEnd()
{
    // The far end of the track: a small arrow head pointing the way the bar
    // scrolls, light with a soft shadow.
    QImage img = canvas(8, kTrackH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath a;
    a.moveTo(2, 4.5);
    a.lineTo(5.5, 7.5);
    a.lineTo(2, 10.5);
    a.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(black(0.35));
    // The shadow copy is offset down-right and drawn first.
    p.drawPath(a.translated(0.5, 0.7));
    p.setBrush(white(0.85));
    p.drawPath(a);
    return img;
}

// Rows 2.5..15.5 of the 18-pixel piece, with radius 6.5.
QPainterPath thumbShape(int w, bool roundLeft, bool roundRight) { return pill(w, kThumbH - 4, 2, roundLeft, roundRight, 0.5); }

QImage thumbPiece(int w, bool roundLeft, bool roundRight)
{
    QImage img = canvas(w, kThumbH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Its soft shadow below, then the body the bar colour tints.
    p.setPen(Qt::NoPen);
    p.setBrush(black(0.22));
    // The shadow is one pixel taller and starts one pixel lower than the body, so it shows only
    // along the bottom edge.
    p.drawPath(pill(w, kThumbH - 3, 3, roundLeft, roundRight, 0.5));
    p.setBrush(vgrad(QRectF(0, 2, w, kThumbH - 4), grey(1.0, 1), grey(0.80, 1)));
    p.drawPath(thumbShape(w, roundLeft, roundRight));
    return img;
}

QImage thumbOverlay(int w, bool roundLeft, bool roundRight)
{
    QImage img = canvas(w, kThumbH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath s = thumbShape(w, roundLeft, roundRight);
    p.save();
    p.setClipPath(s);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 2, w, 7), white(0.55), white(0.05)));
    p.drawRect(QRectF(0, 2, w, 7));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(black(0.40), 1));
    // The outline is drawn after the clip is restored, so the clip does not cut off the outer half
    // of its stroke.
    p.drawPath(s);
    return img;
}

// The matrix maps (x, y) to (y, x), a mirror across the diagonal, so an 8×14 horizontal piece
// becomes a 14×8 vertical one and its arrow points down.
QImage transposed(const QImage &img) { return img.transformed(QTransform(0, 1, 1, 0, 0, 0)); }

// ---------------------------------------------------------------- timeline parts

QImage taskCheck(bool done, bool hot)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, 13, 13);
    const Theme &th = theme();
    // Four states: an unchecked box is near-white; hot lightens either the green or the light
    // accent.
    QColor fill = done ? th.green : QColor(0xFB, 0xFC, 0xFD);
    if (hot)
        fill = done ? th.green.lighter(118) : th.accentLight.lighter(125);
    p.setPen(Qt::NoPen);
    p.setBrush(black(0.25));
    // A shadow one pixel lower, under the box.
    p.drawRoundedRect(box.translated(0, 1), 3.5, 3.5);
    p.setBrush(vgrad(box, fill.lighter(108), fill.darker(104)));
    // The border is dark green when done, the accent when hot, and a darkened outline colour
    // otherwise.
    p.setPen(QPen(done ? th.green.darker(145) : (hot ? th.accent : th.outline.darker(115)), 1));
    p.drawRoundedRect(box, 3.5, 3.5);
    if (done) {
        QPainterPath k;
        k.moveTo(4.5, 8.3);
        k.lineTo(7, 10.8);
        k.lineTo(11.6, 5);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(k);
    }
    return img;
}

QImage barGrip()
{
    QImage img = canvas(6, 10);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            // Two columns by three rows of dots, centred at x 1.5 and 4.5 and y 1.8, 5.0 and 8.2
            // in the 6×10 canvas.
            const QPointF c(1.5 + col * 3, 1.8 + row * 3.2);
            p.setPen(Qt::NoPen);
            p.setBrush(black(0.4));
            p.drawEllipse(c + QPointF(0.4, 0.5), 1.1, 1.1);
            p.setBrush(white(0.95));
            p.drawEllipse(c, 1.0, 1.0);
        }
    return img;
}

QImage barEndHandle()
{
    QImage img = canvas(8, 12);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(black(0.45), 1));
    p.setBrush(vgrad(QRectF(0, 0, 8, 12), white(0.95), grey(0.82, 0.95)));
    // Inset by half a pixel for a crisp one-pixel border.
    p.drawRoundedRect(QRectF(0.5, 0.5, 7, 11), 2.5, 2.5);
    p.setPen(QPen(grey(0.45, 0.9), 1));
    // Two vertical grooves mark the handle as draggable.
    p.drawLine(QPointF(3, 3.5), QPointF(3, 8.5));
    p.drawLine(QPointF(5, 3.5), QPointF(5, 8.5));
    return img;
}

QImage smallSign(bool check)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath s;
    if (check) {
        s.moveTo(3, 8.5);
        s.lineTo(6.5, 12);
        s.lineTo(13, 4);
    } else {
        s.moveTo(4, 4);
        s.lineTo(12, 12);
        // moveTo starts the second stroke of the cross without joining it to the first.
        s.moveTo(12, 4);
        s.lineTo(4, 12);
    }
    sign(p, s, 2.0);
    return img;
}

QImage ring16()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white(0.9), 1.5));
    // Radius 6 with a 1.5 stroke reaches out to about 6.75, inside the 16-pixel square.
    p.drawEllipse(QPointF(8, 8), 6, 6);
    return img;
}

// ---------------------------------------------------------------- notice box

QPainterPath noticeShape() { return rounded(QRectF(0.5, 0.5, kNoticeWidth - 1, kNoticeHeight - 1), 9); }

std::pair<QImage, QImage> halves(const QImage &whole)
{
    // For an odd width the right half takes the extra column: a width of 301 splits into 150 and
    // 151.
    const int half = whole.width() / 2;
    return {whole.copy(0, 0, half, whole.height()), whole.copy(half, 0, whole.width() - half, whole.height())};
}

QImage noticeBody()
{
    QImage img = canvas(kNoticeWidth, kNoticeHeight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is drawn at less than half its alpha: the body is deep so that
    // the white text keeps its contrast on a light field.
    const QColor deep = theme().ink;
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(QRectF(0, 0, kNoticeWidth, kNoticeHeight), deep.lighter(112), deep.darker(150)));
    p.drawPath(noticeShape());
    return img;
}

QImage noticeOverlay()
{
    QImage img = canvas(kNoticeWidth, kNoticeHeight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath s = noticeShape();
    p.save();
    p.setClipPath(s);
    p.setPen(Qt::NoPen);
    // A veil that deepens the body once the box is fully shown, then the gloss.
    p.fillRect(QRectF(0, 0, kNoticeWidth, kNoticeHeight), withAlpha(theme().ink.darker(130), 0.30));
    p.setBrush(vgrad(QRectF(0, 0, kNoticeWidth, 24), white(0.10), white(0.0)));
    p.drawRect(QRectF(0, 0, kNoticeWidth, 24));
    p.setPen(QPen(white(0.22), 1));
    // An inner highlight ring inset by one pixel, its radius one less so that it runs alongside
    // the outline.
    p.drawPath(rounded(QRectF(1.5, 1.5, kNoticeWidth - 3, kNoticeHeight - 3), 8));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(black(0.55), 1));
    // The outer outline is drawn after the clip is removed, so its whole stroke shows.
    p.drawPath(s);
    return img;
}

QImage kindIcon(int kind)
{
    QImage img = canvas(kKindIconSize, kKindIconSize);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme &th = theme();
    const QPointF c(26, 26);
    const qreal r = 21;
    auto disc = [&](const QColor &col) {
        p.setPen(Qt::NoPen);
        p.setBrush(black(0.25));
        p.drawEllipse(c + QPointF(0, 1.5), r, r);
        // The gradient centre sits up and to the left of the disc, so the light falls from the
        // top-left.
        QRadialGradient g(c - QPointF(7, 9), r * 1.6);
        g.setColorAt(0, col.lighter(135));
        g.setColorAt(1, col.darker(105));
        p.setBrush(g);
        p.setPen(QPen(col.darker(140), 1.2));
        p.drawEllipse(c, r, r);
    };
    QPen mark(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Only kinds 4, 5 and 6 have their own drawing; any other kind draws the warning triangle.
    switch (kind) {
    case 4: { // short confirmation
        disc(th.green);
        QPainterPath k;
        k.moveTo(16, 27);
        k.lineTo(23, 34);
        k.lineTo(36, 18);
        p.setPen(mark);
        p.setBrush(Qt::NoBrush);
        p.drawPath(k);
        break;
    }
    case 5: { // error
        disc(th.red);
        p.setPen(mark);
        p.drawLine(QPointF(18, 18), QPointF(34, 34));
        p.drawLine(QPointF(34, 18), QPointF(18, 34));
        break;
    }
    case 6: { // information
        disc(th.accent);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(26, 15.5), 3.3, 3.3);
        p.drawRoundedRect(QRectF(23, 22, 6, 17), 2.5, 2.5);
        break;
    }
    default: { // warning
        QPainterPath t;
        // A triangle with its apex at (26,4) and its base at y = 46; the quadratic curves round
        // its three corners.
        t.moveTo(26, 4);
        t.quadTo(28.5, 4, 30, 6.5);
        t.lineTo(48.5, 41);
        t.quadTo(50, 46, 45, 46);
        t.lineTo(7, 46);
        t.quadTo(2, 46, 3.5, 41);
        t.lineTo(22, 6.5);
        t.quadTo(23.5, 4, 26, 4);
        t.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(black(0.25));
        p.drawPath(t.translated(0, 1.5));
        p.setBrush(vgrad(QRectF(0, 4, 52, 42), th.amberLight, th.amber));
        p.setPen(QPen(th.amber.darker(145), 1.2));
        p.drawPath(t);
        p.setPen(Qt::NoPen);
        p.setBrush(th.ink);
        // The exclamation mark: a bar and a dot below it.
        p.drawRoundedRect(QRectF(23.5, 16, 5, 17), 2.2, 2.2);
        p.drawEllipse(QPointF(26, 39), 3, 3);
        break;
    }
    }
    return img;
}

} // namespace

std::vector<ArtImage> sprites()
{
    // Each piece has a fixed slot, so its index, not the order of the calls, decides where it
    // goes; slots 0..57 are filled.
    std::vector<ArtImage> s(kSpriteCount);
    auto put = [&s](int index, const QString &key, const QImage &img) { s[size_t(index)] = single(key, img); };
    put(0, QStringLiteral("LightOverlay"), lightingOverlay());
    put(1, QStringLiteral("SoftGlow"), softDot(64, 0.6));
    // The tile is made once and cut into quadrants, numbered clockwise from the top-left; because
    // the tile repeats every 512 pixels, the quadrants set back in the same layout meet without a
    // seam.
    const QImage tile = backgroundTile();
    put(2, QStringLiteral("FieldTopLeft"), tile.copy(0, 0, 256, 256));
    put(3, QStringLiteral("FieldTopRight"), tile.copy(256, 0, 256, 256));
    put(4, QStringLiteral("FieldBottomRight"), tile.copy(256, 256, 256, 256));
    put(5, QStringLiteral("FieldBottomLeft"), tile.copy(0, 256, 256, 256));
    put(6, QStringLiteral("PanMarker"), panMarker());
    put(7, QStringLiteral("ShadowCorner"), shadowCorner());
    put(8, QStringLiteral("ShadowEdgeH"), shadowEdgeH());
    put(9, QStringLiteral("ShadowEdgeV"), shadowEdgeV());
    // Alpha 0.5 at the centre (7.5, 7.5), falling to zero at radius 8.
    put(10, QStringLiteral("ShadowDot"), field(16, 16, [](int x, int y) {
            return black(0.5 * (1 - smoothstep(0.1, 1.0, std::hypot(x - 7.5, y - 7.5) / 8)));
        }));
    put(11, QStringLiteral("PaneLeft"), paneLeft());
    put(12, QStringLiteral("PaneTop"), paneTop());
    put(13, QStringLiteral("PaneTopRight"), paneTopRight());
    put(14, QStringLiteral("PaneBottomLeft"), paneBottomLeft());
    put(15, QStringLiteral("GlowLineH"), lineGlow(64, 4));
    put(16, QStringLiteral("GlowLineV"), lineGlow(4, 64));
    put(17, QStringLiteral("StripLeft"), stripBase(16, true, false, false));
    put(18, QStringLiteral("StripMiddle"), stripBase(16, false, false, false));
    put(19, QStringLiteral("StripEnter"), stripBase(29, false, false, true));
    put(20, QStringLiteral("StripCollapse"), stripBase(25, false, true, true));
    put(21, QStringLiteral("StripLeftOver"), stripOverlay(16, true, false, QString()));
    put(22, QStringLiteral("StripMiddleOver"), stripOverlay(16, false, false, QString()));
    put(23, QStringLiteral("StripEnterOver"), stripOverlay(29, false, false, QStringLiteral("enter")));
    put(24, QStringLiteral("StripCollapseOver"), stripOverlay(25, false, true, QStringLiteral("collapse")));
    put(25, QStringLiteral("ResizeGrip"), resizeGrip());
    put(26, QStringLiteral("CrumbEnd"), stripBase(31, false, true, true));
    put(27, QStringLiteral("CrumbEndOver"), stripOverlay(31, false, true, QStringLiteral("back")));
    put(28, QStringLiteral("Badge"), badgeBase());
    put(29, QStringLiteral("BadgeOver"), badgeOverlay());
    // The ten horizontal pieces, in the same order as the role names below.
    const QImage h[10] = {trackPiece(8, true, false), trackPiece(8, false, false), trackPiece(8, false, true),
                          trackEnd(),
                          thumbPiece(8, true, false), thumbPiece(8, false, false), thumbPiece(8, false, true),
                          thumbOverlay(8, true, false), thumbOverlay(8, false, false), thumbOverlay(8, false, true)};
    static const char *const roles[10] = {"TrackStart", "TrackMiddle", "TrackEnd",   "TrackCap",   "ThumbStart",
                                          "ThumbMiddle", "ThumbEnd",   "ThumbStartOver", "ThumbMiddleOver", "ThumbEndOver"};
    for (int i = 0; i < 10; ++i) {
        // Horizontal pieces go to slots 30..39 and their transposes to 40..49, so a vertical piece
        // sits 10 slots after its horizontal twin.
        put(30 + i, QStringLiteral("ScrollH") + QLatin1String(roles[i]), h[i]);
        put(40 + i, QStringLiteral("ScrollV") + QLatin1String(roles[i]), transposed(h[i]));
    }
    put(50, QStringLiteral("Glow32"), softDot(32, 0.8));
    put(51, QStringLiteral("Ring16"), ring16());
    put(52, QStringLiteral("Dot8"), softDot(8, 1.0));
    put(53, QStringLiteral("SignCheck"), smallSign(true));
    put(54, QStringLiteral("SignCross"), smallSign(false));
    // The four states are ordered by done*2 + hot.
    s[55] = sheet(QStringLiteral("TaskCheck"), {taskCheck(false, false), taskCheck(false, true), taskCheck(true, false),
                                               taskCheck(true, true)},
                  2);
    put(56, QStringLiteral("BarGrip"), barGrip());
    put(57, QStringLiteral("BarEndHandle"), barEndHandle());
    return s;
}

std::vector<ArtImage> icons()
{
    // The standard icons: file, folder, link, note, event, task, reminder,
    // contact, person (the folder's place taken by the file-kind sheet); then
    // the refusal sign.
    static const char *const names[9] = {"SysFile",  "SysDirectory", "SysLink",     "NoteDefault",       "EventFlag",
                                         "TaskBoard", "ReminderBell", "SysContact", "ContactMaleDefault"};
    std::vector<ArtImage> out;
    // Each name is both the motif drawn and the key's suffix; all nine are drawn at 64 pixels.
    for (const char *n : names)
        out.push_back(single(QStringLiteral("Icon") + QLatin1String(n), IconArt::icon(QLatin1String(n), 64)));
    // A link of kind k draws pattern k mod 16 of image k div 16: the file kinds
    // 16..31 are the sheet at 1.
    out[IconArt::kFirstFileKind / IconArt::kFileKindPatterns] =
        sheet(QStringLiteral("IconFileKinds"), IconArt::fileKindPatterns(), 4);
    // The refusal sign follows the nine at index 9, making ten entries.
    out.push_back(single(QStringLiteral("IconRefusal"), IconArt::refusalSign()));
    return out;
}

std::vector<ArtImage> msgBox()
{
    // The body and the overlay are cut at the same column, so each left piece matches its overlay.
    const auto [bodyLeft, bodyRight] = halves(noticeBody());
    const auto [overLeft, overRight] = halves(noticeOverlay());
    std::vector<ArtImage> out;
    out.push_back(single(QStringLiteral("FrameLeft"), bodyLeft));
    out.push_back(single(QStringLiteral("FrameRight"), bodyRight));
    out.push_back(single(QStringLiteral("FrameLeftOver"), overLeft));
    out.push_back(single(QStringLiteral("FrameRightOver"), overRight));
    // Each kind icon lands at the index equal to its kind number: frames take 0..3 and kinds 4..7
    // follow.
    out.push_back(single(QStringLiteral("KindSuccess"), kindIcon(4)));
    out.push_back(single(QStringLiteral("KindError"), kindIcon(5)));
    out.push_back(single(QStringLiteral("KindInformation"), kindIcon(6)));
    out.push_back(single(QStringLiteral("KindWarning"), kindIcon(7)));
    return out;
}

} // namespace SpriteArt
