/*
 * Draws an expanded container on the work field: its caption strip, name, shadow, body, stripes
 * and grid lines, bevel, selection dashes and resize grip, plus the child badge of a collapsed one
 * and the scroll bars that containers and the field itself use. A bar's geometry comes from the
 * ContainerHorizBar, ContainerVertBar, FieldHorizBar or FieldVertBar functions as a
 * TScrollBarPlace and is then drawn by DrawBar. DrawBar takes its thumb from BarThumb and
 * CalculateScrollerSize, the same source the hit tests read. Hover highlights come from the
 * renderer's pointer state, compared by hot object and hot part. Blink and drop-highlight counters
 * on the container are counted down, one per drawn frame, and each drawn frame asks for another
 * repaint.
 */
#include "view/drawing/ContainerPainter.h"

#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"
#include "scene/Containers.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "view/drawing/DashedLines.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/canvas/SceneLayout.h"

#include <algorithm>
#include <cmath>

namespace ContainerPainter {
namespace {

using kit::BlendMode;

// Nearest integer, ties to even (the default rounding mode).
int rnd(double v) { return int(std::nearbyint(v)); }

// Keeps the colour's low 24 bits and puts alpha in the top byte, e.g. WithAlpha(0xFF123456, 0x55)
// gives 0x55123456; alpha is expected to be 0..255.
uint32_t WithAlpha(uint32_t color, uint32_t alpha) { return (color & 0x00FFFFFFu) | (alpha << 24); }

// The image's visible size, or a default QSize when the list has no image at that index.
QSize ImageSize(const kit::ImageList &list, int index)
{
    const kit::KitImage *im = list.Image(index);
    return im ? im->VisibleSize() : QSize();
}

// Rectangles from edges; an empty or inverted one draws nothing.
void Stretch(kit::ICanvas &c, const kit::ImageList &list, int index, double l, double t, double r,
             double b, uint32_t color, BlendMode mode, int mirror = kit::MirrorNone)
{
    if (r > l && b > t)
        c.StretchImage(list, index, QRectF(l, t, r - l, b - t), 0, color, mode, mirror);
}

void Fill(kit::ICanvas &c, double l, double t, double r, double b, uint32_t color)
{
    if (r > l && b > t)
        c.FillRect(QRectF(l, t, r - l, b - t), color);
}

void Frame(kit::ICanvas &c, double l, double t, double r, double b, uint32_t color)
{
    if (r > l && b > t)
        c.FrameRect(QRectF(l, t, r - l, b - t), color);
}

// The pointer is on this object (the renderer's pointer state is ours).
bool PointerOn(const TFrame &f, const TSceneObject *o, int part)
{
    const IPointerState &p = f.graph.Pointer();
    return PointerHotObject(p) == o && p.HotPart() == part;
}

// One bar, drawn along x (horizontal) or y (vertical). Images: track start,
// track middle, track end, end piece, thumb start, middle, end, then the three
// thumb overlays.
struct BarArt {
    // DrawBar draws the thumb and its overlay as indices first, first + 1, first + 2. So
    // thumbStart, thumbMiddle and thumbEnd must be consecutive, and so must the three overlays
    // starting at overlay. thumbMiddle itself is never read.
    int trackStart, trackMiddle, trackEnd, endPiece, thumbStart, thumbMiddle, thumbEnd, overlay;
};

// Draws the track in three pieces, the end piece and a thin line, then the thumb and its overlay.
// Along positions are measured from the rounded start along0, and every size is the image size
// times s. The track sits one pixel before the rounded across position (across0). state 2 adds an
// additive pass over the track; state 1 adds one over the thumb.
void DrawBar(TFrame &f, bool horizontal, const BarArt &art, unsigned color, int state, double x,
             double y, double length, double total, double position, double s)
{
    kit::ICanvas &c = f.canvas;
    const kit::ImageList &sp = f.graph.Sprites;
    // Along: the bar's running axis; across: the other one.
    const int along0 = horizontal ? rnd(x) : rnd(y);
    const int acrossRounded = horizontal ? rnd(y) : rnd(x);
    const int across0 = acrossRounded - 1;
    const int len = rnd(length);
    // A bar that rounds to no length draws nothing, not even its track.
    if (len <= 0)
        return;
    auto alongOf = [&](QSize sz) { return double(horizontal ? sz.width() : sz.height()); };
    auto acrossOf = [&](QSize sz) { return double(horizontal ? sz.height() : sz.width()); };
    // Edges given along / across, turned into the canvas's x / y.
    auto stretch = [&](int index, double a1, double a2, double c1, double c2, uint32_t col, BlendMode m) {
        if (horizontal)
            Stretch(c, sp, index, rnd(a1), rnd(c1), rnd(a2), rnd(c2), col, m);
        else
            Stretch(c, sp, index, rnd(c1), rnd(a1), rnd(c2), rnd(a2), col, m);
    };
    auto at = [&](double a, double cr) { return horizontal ? QPointF(rnd(a), rnd(cr)) : QPointF(rnd(cr), rnd(a)); };

    const uint32_t k = WithAlpha(color, 0xAA), k2 = WithAlpha(color, 0x55);
    // Where the start image ends and the end image begins; the middle image is stretched between
    // them.
    const double startEnd = along0 + s * alongOf(ImageSize(sp, art.trackStart));
    const double endStart = along0 + len - s * alongOf(ImageSize(sp, art.trackEnd));
    const double trackBottom = acrossRounded + s * acrossOf(ImageSize(sp, art.trackMiddle)) - 1;
    auto track = [&](uint32_t col, BlendMode m) {
        c.DrawImage(sp, art.trackStart, at(along0, across0), s, 0, col, m);
        stretch(art.trackMiddle, startEnd, endStart, across0, trackBottom, col, m);
        c.DrawImage(sp, art.trackEnd, at(endStart, across0), s, 0, col, m);
    };
    track(k, BlendMode::Tinted);
    if (state == 2)
        track(k2, BlendMode::Additive);
    c.DrawImage(sp, art.endPiece, at(along0 + len - s * alongOf(ImageSize(sp, art.endPiece)) + 1, across0), s,
                0, 0xFFFFFFFFu, BlendMode::Plain);
    const double lineAcross = across0 + 12 * s;
    // The line runs 7 pixels in from the start and 8 from the end, so it is drawn only when the
    // bar is longer than 15 pixels.
    if (along0 + len - 8 > along0 + 7)
        c.Line(at(along0 + 7, lineAcross), at(along0 + len - 8, lineAcross), 0x22FFFFFFu, 0x40FFFFFFu);

    const TThumb thumb = BarThumb(length, total, position, s);
    if (!thumb.shown)
        return;
    const double t0 = along0 + thumb.start, t3 = along0 + thumb.end;
    // t1 is capped at t3 and t2 is kept at least at t1. On a thumb shorter than its two end images
    // the middle piece shrinks to nothing, and Stretch skips it.
    const double t1 = std::min(t3, t0 + s * alongOf(ImageSize(sp, art.thumbStart)));
    const double t2 = std::max(t1, t3 - s * alongOf(ImageSize(sp, art.thumbEnd)));
    // The thumb spans from 4 * s before the across position to 14 * s after it, wider than the
    // track.
    const double c1 = rnd(acrossRounded - 4 * s), c2 = rnd(acrossRounded + 14 * s);
    auto pieces = [&](int first, uint32_t col, BlendMode m) {
        stretch(first, t0, t1, c1, c2, col, m);
        stretch(first + 1, t1, t2, c1, c2, col, m);
        stretch(first + 2, t2, t3, c1, c2, col, m);
    };
    pieces(art.thumbStart, k, BlendMode::Tinted);
    if (state == 1)
        pieces(art.thumbStart, k2, BlendMode::Additive);
    pieces(art.overlay, 0xFFFFFFFFu, BlendMode::Plain);
}

// Each row holds track start, middle, end, end piece, the three thumb pieces and the first thumb
// overlay. The thumb pieces and overlays occupy consecutive indices as DrawBar needs.
constexpr BarArt kHorizArt{30, 31, 32, 33, 34, 35, 36, 37};
constexpr BarArt kVertArt{40, 41, 42, 43, 44, 45, 46, 47};

// A scroll bar's state from the pointer: track parts, thumb part.
int BarState(const TFrame &f, const TSceneObject *o, int before, int after, int thumb)
{
    const IPointerState &p = f.graph.Pointer();
    if (PointerHotObject(p) != o)
        return 0;
    const int part = p.HotPart();
    return part == before || part == after ? 2 : part == thumb ? 1 : 0;
}

} // namespace

// Thumb size is visible² / total / scale, at least 25 * scale and at most visible. Example:
// visible 98, total 400, offset 100, scale 1 gives rnd(24.01) = 24, raised to 25, and pos =
// rnd(100 * 73 / 400) = 18. Offset is clamped to [0, total], so at offset == total the thumb ends
// flush with the visible range.
bool CalculateScrollerSize(int visible, int total, int offset, int &size, int &pos, double scale)
{
    size = pos = 0;
    // Nothing to scroll (zoomed out past the field, or an empty extent) or no
    // room for a thumb: no thumb, and nothing divides by the total.
    if (total <= 0 || visible <= 0)
        return false;
    // The negated test also catches NaN, which would otherwise spread into size.
    if (!(scale > 0))
        scale = 1;
    size = rnd(double(visible) * visible / total / scale);
    size = std::max(size, rnd(25 * scale));
    size = std::min(size, visible);
    const int clamped = std::clamp(offset, 0, total);
    pos = rnd(double(clamped) * (visible - size) / total);
    return true;
}

// Length, total and position are rounded before the calculation. With length 100 the visible track
// is 98, so pos 18 and size 25 give start 19, end 44.
TThumb BarThumb(double length, double total, double position, double scale)
{
    TThumb t;
    int size = 0, pos = 0;
    // The thumb runs inside the track, one pixel in from either end.
    if (!CalculateScrollerSize(rnd(length) - 2, rnd(total), rnd(position), size, pos, scale))
        return t;
    t.shown = true;
    t.start = 1 + pos;
    t.end = 1 + pos + size;
    return t;
}

// Everything is computed in unzoomed pixels and then multiplied by the scene scale. The bar starts
// 4 pixels in from the container's left, sits 15 pixels above its bottom and is 22 shorter than
// its width. Example: GridX 20, sizeX 10, x1 2, x 0, zoom 1 gives x 44, length 178. Total and
// position stay in content pixels.
TScrollBarPlace ContainerHorizBar(const TContainerObject &c, double x, double y)
{
    const TScene &s = c.OwnerScene();
    const double z = s.Scale;
    TScrollBarPlace p;
    p.needed = c.NeedsHorzScroll();
    p.x = z * (x + c.x1() * s.GridX + 4);
    p.y = z * (y + c.y1() * s.GridY + c.sizeY * s.GridY - 15);
    p.length = z * (c.sizeX * s.GridX - 22);
    p.total = double(c.maxScrollX) * s.GridX;
    p.position = c.scrollX;
    p.scale = z;
    return p;
}

// The vertical bar starts 36 pixels below the container's top and ends 18 above its bottom (36 +
// 18 = 54 shorter), 15 in from the right edge.
TScrollBarPlace ContainerVertBar(const TContainerObject &c, double x, double y)
{
    const TScene &s = c.OwnerScene();
    const double z = s.Scale;
    TScrollBarPlace p;
    p.needed = c.NeedsVertScroll();
    p.x = z * (x + c.x1() * s.GridX + c.sizeX * s.GridX - 15);
    p.y = z * (y + c.y1() * s.GridY + 36);
    p.length = z * (c.sizeY * s.GridY - 54);
    p.total = double(c.maxScrollY) * s.GridY;
    p.position = c.scrollY;
    p.scale = z;
    return p;
}

// Field bars are already in panel pixels, so nothing is multiplied and the art scale stays 1.
// Total is the scene's full extent minus the field's width converted to content pixels by the
// zoom. Without a top container the position is 0.
TScrollBarPlace FieldHorizBar(const TScene &scene, const TSceneLayout &layout)
{
    TScrollBarPlace p;
    const TContainerObject *top = scene.TopContainer();
    const double z = scene.Scale > 0 ? scene.Scale : 1;
    p.needed = true;
    p.x = layout.FieldLeft + 4;
    p.y = layout.FieldBottom - 15;
    p.length = layout.FieldWidth() - 22;
    p.total = double(scene.MaxWindowSizeX) * scene.GridX - layout.FieldWidth() / z;
    p.position = top ? top->scrollX : 0;
    return p;
}

// The breadcrumb bar's height is taken off the top so the bar starts below it.
TScrollBarPlace FieldVertBar(const TScene &scene, const TSceneLayout &layout)
{
    TScrollBarPlace p;
    const TContainerObject *top = scene.TopContainer();
    const double z = scene.Scale > 0 ? scene.Scale : 1;
    const int b = scene.BreadcrumbHeight();
    p.needed = true;
    p.x = layout.FieldRight - 15;
    p.y = layout.FieldTop + b + 4;
    p.length = layout.FieldHeight() - b - 22;
    p.total = double(scene.MaxWindowSizeY) * scene.GridY - layout.FieldHeight() / z;
    p.position = top ? top->scrollY : 0;
    return p;
}

void DrawHorizScrollBar(TFrame &f, unsigned color, int state, double x, double y, double length,
                        double total, double position, double scale)
{
    DrawBar(f, true, kHorizArt, color, state, x, y, length, total, position, scale);
}

void DrawVertScrollBar(TFrame &f, unsigned color, int state, double x, double y, double length,
                       double total, double position, double scale)
{
    DrawBar(f, false, kVertArt, color, state, x, y, length, total, position, scale);
}

namespace {

// Four outlines 1..4 pixels outside the body while a counter runs, counting it down.
void DrawCountdownOutline(TFrame &f, int &count, uint32_t color, int x, int t, int r, int b)
{
    // Called once per drawn frame. Full colour while the counter is 15 or more; below that the
    // alpha fades with count / 15, e.g. count 10 draws at two thirds of it. The repaint request
    // keeps frames coming until the counter reaches 0.
    if (count <= 0)
        return;
    const uint32_t col = count < 15 ? ScaleAlpha(color, count / 15.0) : color;
    for (int i = 1; i <= 4; ++i)
        Frame(f.canvas, x - i, t - i, r + i, b + i, col);
    --count;
    f.graph.RepaintRequested = true;
}

// The name cut with "..." to the width; empty when not even one character fits.
QString FitName(const kit::BitmapFont &font, QString name, double width)
{
    // Chops one character at a time until name plus "..." fits. A name that fits whole is returned
    // without dots.
    if (font.TextWidth(name) <= width)
        return name;
    const QString dots = QStringLiteral("...");
    while (!name.isEmpty() && font.TextWidth(name + dots) > width)
        name.chop(1);
    return name.isEmpty() ? name : name + dots;
}

// The part of the canvas that drawing reaches: its clip within its bounds.
QRect Reachable(const kit::ICanvas &c)
{
    // With clipping off, the whole canvas counts as reachable.
    const QRect all(QPoint(0, 0), c.Size());
    const kit::ClipState clip = c.Clip();
    return clip.on ? all.intersected(clip.rect) : all;
}

// The cells [first, last] of a row or column of cells: cell k runs from
// origin + (k * grid - shift) * zoom to the next one.
struct CellSpan {
    int first, last;
};

// The cells of [first, last] whose stripe or closing grid line can reach the
// pixels [lo, hi]: from the one before the cell under lo (its line is the
// visible cell's opening edge) to one past the cell under hi, a cell to spare
// either way for the rounding (the clip takes what is too many).
CellSpan CellsReaching(double origin, int grid, int shift, double zoom, int lo, int hi, int first, int last)
{
    // An inverted pixel range gives first..first-1, so the callers' loops run zero times. A grid
    // or zoom that cannot be divided by returns the full range. Example: origin 100, grid 20,
    // shift 5, zoom 1, lo 150, hi 250 gives from floor(55/20) - 2 = 0 and to ceil(155/20) + 1 = 9,
    // then clamped to [first, last].
    if (hi < lo)
        return {first, first - 1}; // nothing shows
    if (grid <= 0 || !(zoom > 0))
        return {first, last};
    const double from = std::floor(((lo - origin) / zoom + shift) / grid) - 2;
    const double to = std::ceil(((hi - origin) / zoom + shift) / grid) + 1;
    return {int(std::max<double>(first, from)), int(std::min<double>(last, to))};
}

// The eight pieces of an expanded frame's shadow one by one; an empty one is left out.
void drawShadowPieces(kit::ICanvas &cv, const kit::ImageList &sp, int x, int t, int r, int b, int d, uint32_t sc)
{
    using kit::MirrorHorizontal;
    using kit::MirrorVertical;
    // Four d-sized corners around the body from one image mirrored per corner, then the top and
    // bottom edges and the left and right edges, the opposite side of each pair mirrored. Stretch
    // drops any piece that is empty.
    Stretch(cv, sp, 7, x - d, t - d, x, t, sc, BlendMode::Tinted);
    Stretch(cv, sp, 7, x - d, b, x, b + d, sc, BlendMode::Tinted, MirrorVertical);
    Stretch(cv, sp, 7, r, b, r + d, b + d, sc, BlendMode::Tinted, MirrorHorizontal | MirrorVertical);
    Stretch(cv, sp, 7, r, t - d, r + d, t, sc, BlendMode::Tinted, MirrorHorizontal);
    Stretch(cv, sp, 8, x, t - d, r, t, sc, BlendMode::Tinted);
    Stretch(cv, sp, 8, x, b, r, b + d, sc, BlendMode::Tinted, MirrorVertical);
    Stretch(cv, sp, 9, x - d, t, x, b, sc, BlendMode::Tinted);
    Stretch(cv, sp, 9, r, t, r + d, b, sc, BlendMode::Tinted, MirrorHorizontal);
}

} // namespace

void DrawExpandedFrame(TFrame &f, TContainerObject &c, double xd, double yd, double rd, double bd,
                       double a)
{
    kit::ICanvas &cv = f.canvas;
    const kit::ImageList &sp = f.graph.Sprites;
    const TScene &scene = c.OwnerScene();
    const double z = f.scale;
    const int gx = scene.GridX, gy = scene.GridY;
    const int x = rnd(xd), y = rnd(yd), r = rnd(rd), b = rnd(bd);
    const int t = rnd(y + 32 * z);
    const bool doubled = z >= 1.5;
    const uint32_t col = c.color;

    uint32_t fill, line, strip;
    uint32_t shadowAlpha;
    // Only a selected container follows alpha a. At a = 1 its strip alpha is min(255, 192) = 192
    // and its shadow alpha is 240; an unselected one uses fixed values and ignores a.
    if (c.Selected()) {
        fill = AdjustColor(col, 0.7, 1.9 * a);
        line = AdjustColor(col, 0.3, 1.7 * a);
        strip = WithAlpha(col, uint32_t(std::min(255, rnd(128 * 1.5 * a))));
        shadowAlpha = uint32_t(std::clamp(rnd(240 * a), 0, 255));
    } else {
        fill = AdjustColor(col, 0.7, 1);
        line = AdjustColor(col, 0.3, 1.7);
        strip = WithAlpha(col, 0x80);
        shadowAlpha = 160;
    }

    // Both counters are decremented by this draw, so each expanded-frame draw uses up one frame of
    // the highlight.
    DrawCountdownOutline(f, c.DropHighlightFrames, 0xFF0000FFu, x, t, r, b);
    DrawCountdownOutline(f, c.BlinkFrames, 0xFF00FF00u, x, t, r, b);

    // Caption strip with the enter and collapse buttons.
    const int h = rnd(14 * z);
    const double stripTop = t - h;
    const int mid0 = x + rnd(16 * z), mid1 = r - rnd(54 * z);
    const QPointF enterAt(r - 54 * z, stripTop), collapseAt(r - 25 * z, stripTop);
    // Each strip image is drawn tinted, then an additive pass on a hovered button, then its
    // overlay plain in white. The middle piece fills from 16 * z after x to the enter button at 54
    // * z before r.
    cv.DrawImage(sp, 17, QPointF(x, stripTop), z, 0, strip, BlendMode::Tinted);
    Stretch(cv, sp, 18, mid0, stripTop, mid1, t + 1, strip, BlendMode::Tinted);
    cv.DrawImage(sp, 19, enterAt, z, 0, strip, BlendMode::Tinted);
    cv.DrawImage(sp, 20, collapseAt, z, 0, strip, BlendMode::Tinted);
    const uint32_t hotStrip = WithAlpha(strip, 0x40);
    if (PointerOn(f, &c, mpCollapse))
        cv.DrawImage(sp, 20, collapseAt, z, 0, hotStrip, BlendMode::Additive);
    if (PointerOn(f, &c, mpEnter))
        cv.DrawImage(sp, 19, enterAt, z, 0, hotStrip, BlendMode::Additive);
    cv.DrawImage(sp, 21, QPointF(x + 1, stripTop), z, 0, 0xFFFFFFFFu, BlendMode::Plain);
    Stretch(cv, sp, 22, mid0 + 1, stripTop, mid1, t + 1, 0xFFFFFFFFu, BlendMode::Plain);
    cv.DrawImage(sp, 23, enterAt, z, 0, 0xFFFFFFFFu, BlendMode::Plain);
    cv.DrawImage(sp, 24, collapseAt, z, 0, 0xFFFFFFFFu, BlendMode::Plain);

    // Name.
    const QString name = c.GetName();
    const kit::BitmapFont *font = f.graph.Fonts.Font(f.graph.ContainerNameFont());
    // A container with a scene icon, or any person object, leaves gx + 5 unzoomed pixels for the
    // icon, otherwise 10. The name has to fit r - x - 65 * z minus that offset, and its top sits
    // one "A" height above the body.
    if (!name.isEmpty() && font) {
        const bool withIcon = c.SceneIconIndex != -1 || dynamic_cast<TPersonObject *>(&c);
        const int offset = withIcon ? rnd((gx + 5) * z) : rnd(10 * z);
        const double available = r - x - rnd(65 * z);
        const QString shown = FitName(*font, name, available - offset);
        if (!shown.isEmpty())
            cv.DrawText(*font, QPointF(x + offset, t - font->TextHeight(QStringLiteral("A"))), shown,
                        0xFFFFFFFFu);
    }

    // Shadow.
    if (f.graph.Settings().ShowBorderShadow) {
        const int d = rnd(16 * z);
        const uint32_t sc = WithAlpha(0xFFFFFFFFu, shadowAlpha);
        // With every piece of some size, the canvas draws them as one.
        if (d > 0 && r > x && b > t)
            cv.DrawBorderShadow(sp, 7, 8, 9, QRect(QPoint(x, t), QPoint(r - 1, b - 1)), d, sc);
        else
            drawShadowPieces(cv, sp, x, t, r, b, d, sc);
    }

    // Body.
    Fill(cv, x, t, r, b, fill);
    Frame(cv, x, t, r, b, line);
    if (doubled)
        Frame(cv, x - 1, t - 1, r + 1, b + 1, line);

    // Stripes and grid lines, inside the body only, and only the cells the
    // clip lets through: a container of a thousand cells across costs what
    // its visible part costs.
    if (r - 1 > x + 1 && b - 1 > t + 1) {
        // Clips to the body's interior so stripes and grid lines never cover the outline.
        // RestoreClip below undoes it.
        cv.IntersectClipRect(QRect(x + 1, t + 1, r - 1 - (x + 1), b - 1 - (t + 1)));
        const QRect visible = Reachable(cv);
        const int sx = int(std::trunc(c.scrollX)), sy = int(std::trunc(c.scrollY));
        // The parity comes from whole cells scrolled, and sxm and sym are the sub-cell remainder.
        // Stripes therefore stay with the same content cells while scrolling. Example: gx 20,
        // scrollX 45 gives parity 0, so odd columns are filled, and column 0 starts 5 * z left of
        // x.
        const int colParity = (sx / gx) % 2, rowParity = (sy / gy) % 2;
        const int sxm = sx % gx, sym = sy % gy;
        const CellSpan cols = CellsReaching(x, gx, sxm, z, visible.left(), visible.right(), 0, c.sizeX);
        // Rows are measured from y, 32 unzoomed pixels above t, so the shift carries the extra 32
        // and row -1 is included.
        const CellSpan rows = CellsReaching(t, gy, sym + 32, z, visible.top(), visible.bottom(), -1, c.sizeY);
        if (c.showColumns)
            for (int k = cols.first; k <= cols.last; ++k)
                if (k % 2 != colParity)
                    Fill(cv, x + 1 + rnd((k * gx - sxm) * z), t + 1, x + rnd(((k + 1) * gx - sxm) * z), b - 1,
                         fill);
        if (c.showRows)
            for (int k = rows.first; k <= rows.last; ++k)
                if (k % 2 != rowParity)
                    Fill(cv, x + 1, t + rnd((k * gy - sym - 32) * z) + 1, r - 1,
                         t + rnd(((k + 1) * gy - sym - 32) * z) + 1, fill);
        const uint32_t gridColor = ScaleAlpha(line, 0.7);
        // Each cell's grid line is its closing edge at (k + 1) * grid, which is why CellsReaching
        // starts one cell earlier.
        if (c.showColumns)
            for (int k = cols.first; k <= cols.last; ++k)
                DashedLines::DrawDashedLineV(cv, x + rnd(((k + 1) * gx - sxm) * z), t + 1, b - 1, gridColor,
                                             false, false, 4, 2, &visible);
        if (c.showRows)
            for (int k = rows.first; k <= rows.last; ++k)
                DashedLines::DrawDashedLineH(cv, t + rnd(((k + 1) * gy - sym - 32) * z), x + 1, r - 1,
                                             gridColor, false, false, 4, 2, &visible);
        cv.RestoreClip();
    }

    // Bevel.
    for (int i = 1; i <= (doubled ? 2 : 1); ++i) {
        cv.Line(QPointF(x + i, t + i), QPointF(x + i, b - 1), 0x45FFFFFFu, 0x20FFFFFFu);
        cv.Line(QPointF(x + i, t + i), QPointF(r - 1, t + i), 0x45FFFFFFu, 0x20FFFFFFu);
    }

    // Selection.
    if (c.Selected()) {
        const uint32_t dash = 0x90000000u;
        // Read after RestoreClip, so the dashes are limited by the clip that was in force before
        // the interior clip.
        const QRect visible = Reachable(cv);
        DashedLines::DrawDashedLineV(cv, x + 2, t + 2, b - 2, dash, false, doubled, 5, 3, &visible);
        DashedLines::DrawDashedLineV(cv, r - 3, t + 2, b - 2, dash, false, doubled, 5, 3, &visible);
        DashedLines::DrawDashedLineH(cv, t + 2, x + 2, r - 2, dash, false, doubled, 5, 3, &visible);
        DashedLines::DrawDashedLineH(cv, b - 3, x + 2, r - 2, dash, false, doubled, 5, 3, &visible);
    }

    // Resize grip.
    const QPointF grip(r - 16 * z, b - 16 * z);
    // Drawn once plainly, then a second additive pass of the same image while the pointer is on
    // the resize part.
    cv.DrawImage(sp, 25, grip, z, 0, 0xFFFFFFFFu, BlendMode::Plain);
    if (PointerOn(f, &c, mpResize))
        cv.DrawImage(sp, 25, grip, z, 0, 0xFFFFFFFFu, BlendMode::Additive);
}

// Hovering the body or the badge brightens the badge; the badge part alone also gets an additive
// pass. The badge is drawn 34 * z right of x and 2 * z above y.
void DrawChildBadge(TFrame &f, TContainerObject &c, double x, double y)
{
    if (c.ChildCount <= 0)
        return;
    const double z = f.scale;
    const kit::ImageList &sp = f.graph.Sprites;
    const IPointerState &p = f.graph.Pointer();
    const bool onThis = PointerHotObject(p) == &c;
    const bool onBadge = onThis && p.HotPart() == mpBadge;
    const bool hot = onThis && (p.HotPart() == mpBody || onBadge);
    const QPointF at(x + 34 * z, y - 2 * z);
    f.canvas.DrawImage(sp, 28, at, z, 0, WithAlpha(c.color, hot ? 0x80 : 0x30), BlendMode::Tinted);
    f.canvas.DrawImage(sp, 29, at, z, 0, WithAlpha(0xFFFFFFFFu, hot ? 0xFF : 0x90), BlendMode::Tinted);
    if (onBadge)
        f.canvas.DrawImage(sp, 28, at, z, 0, WithAlpha(c.color, 0x40), BlendMode::Additive);
}

// Each bar's state is taken from its own track and thumb parts, so hovering one bar never
// highlights the other.
void DrawContainerScrollBars(TFrame &f, TContainerObject &c, double x, double y)
{
    const TScrollBarPlace h = ContainerHorizBar(c, x, y);
    if (h.needed)
        DrawHorizScrollBar(f, c.color, BarState(f, &c, mpHScrollBefore, mpHScrollAfter, mpHThumb), h.x, h.y,
                           h.length, h.total, h.position, h.scale);
    const TScrollBarPlace v = ContainerVertBar(c, x, y);
    if (v.needed)
        DrawVertScrollBar(f, c.color, BarState(f, &c, mpVScrollBefore, mpVScrollAfter, mpVThumb), v.x, v.y,
                          v.length, v.total, v.position, v.scale);
}

} // namespace ContainerPainter
