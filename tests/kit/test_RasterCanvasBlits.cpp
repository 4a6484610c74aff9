// The whole-row blends of images and fills (additive, overlay, gradients) give
// the pixels of the one-pixel rules, over random frames, at every width from
// one pixel up, at the frame's edges and against a clip.
#include "blend_widths.h"
#include "pixel_rules.h"
#include "platform/kit/RasterCanvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace kit;

namespace {

constexpr QSize kFrame(23, 9);

uint32_t Mul8(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

using PixelRules::Saturated;
using PixelRules::SourceOver;

// dest += src·Sa + dest·src on the colours (src unpremultiplied for the
// second term); alpha composes as source-over; a clear source changes nothing.
uint32_t Overlaid(uint32_t d, uint32_t s)
{
    if (!s)
        return d;
    const uint32_t u = qUnpremultiply(s), sa = s >> 24;
    uint32_t out = std::min<uint32_t>(sa + Mul8(d >> 24, 255 - sa), 255) << 24;
    for (int sh = 0; sh < 24; sh += 8)
        out |= std::min<uint32_t>(((s >> sh) & 0xFF) + Mul8((d >> sh) & 0xFF, (u >> sh) & 0xFF), 255) << sh;
    return out;
}

// Premultiplied pixels with every kind of alpha: clear, faint, half, opaque,
// and random in between.
uint32_t RandomPixel(std::mt19937 &rng)
{
    const uint32_t kinds[] = {0, 1, 128, 254, 255};
    const uint32_t a = rng() % 3 == 0 ? kinds[rng() % 5] : rng() % 256;
    return qPremultiply(qRgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), int(a)));
}

void RandomFrame(RasterCanvas &c, std::mt19937 &rng)
{
    QImage &img = const_cast<QImage &>(c.Image());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, RandomPixel(rng));
}

// An image of one pattern of random pixels; with uniformRows each row is of
// one colour (as a stretched shadow edge is).
// patches: runs of 1 to 20 clear, opaque or random pixels (whole groups of
// eight all clear or all opaque, as inside a shadow or an icon's body).
ImageList RandomImage(QSize size, std::mt19937 &rng, bool uniformRows = false, bool patches = false)
{
    QImage sheet(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        const uint32_t rowColour = qUnpremultiply(RandomPixel(rng));
        int left = 0, kind = 0;
        for (int x = 0; x < size.width(); ++x) {
            if (left-- <= 0)
                left = int(rng() % 20), kind = int(rng() % 3);
            const uint32_t patch = kind == 0 ? 0u : kind == 1 ? qRgba(int(rng() % 256), 40, 200, 255)
                                                              : qUnpremultiply(RandomPixel(rng));
            sheet.setPixel(x, y, uniformRows ? rowColour : patches ? patch : qUnpremultiply(RandomPixel(rng)));
        }
    }
    ImageList list("Test");
    list.Add(KitImage::FromPicture("random", sheet, size));
    return list;
}

// The pattern's pixels as the canvas prepares them (drawn plainly onto a clear frame).
QImage Prepared(const ImageList &list, QSize size, Color tint)
{
    RasterCanvas c(size);
    c.Clear(0);
    c.DrawImage(list, 0, QPointF(0, 0), 1.0, 0, tint, tint == 0xFFFFFFFF ? BlendMode::Plain : BlendMode::Tinted);
    return c.Image();
}

struct Placement {
    int x, y;
    QRect clip; // empty: clipping off
};

// Positions that cross every edge of the frame, and clips cutting odd columns.
const Placement kPlacements[] = {
    {0, 0, {}},          {1, 1, {}},         {-3, -2, {}},          {kFrame.width() - 2, 4, {}},
    {5, kFrame.height() - 1, {}}, {2, 1, QRect(3, 2, 5, 3)}, {-1, 0, QRect(0, 0, 1, 9)},
    {4, 2, QRect(6, 0, 17, 9)},
};

// Up to the widest images blended whole row by row, and wider.
const int kWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 13, 17, 23, 64, 65, 90};

} // namespace


class RasterCanvasBlits : public BothBlendWidths
{
};
INSTANTIATE_TEST_SUITE_P(BlendWidths, RasterCanvasBlits, testing::Bool());

TEST_P(RasterCanvasBlits, ImagesInEveryModeMatchThePixelRules)
{
    struct Blit {
        QSize size;
        Placement at;
        BlendMode mode;
        Color tint;
        bool uniformRows, patches;
    };
    std::vector<Blit> blits;
    for (int w : kWidths)
        for (int h : {1, 3})
            for (const Placement &at : kPlacements)
                for (BlendMode mode : {BlendMode::Tinted, BlendMode::Additive, BlendMode::Overlay})
                    for (Color tint : {0xFFFFFFFFu, 0x80C06020u})
                        for (int rows : {0, 1, 2})
                            blits.push_back({QSize(w, h), at, mode, tint, rows == 1, rows == 2});
    std::mt19937 rng(11);
    RasterCanvas c(kFrame);
    for (const Blit &k : blits) {
        const ImageList list = RandomImage(k.size, rng, k.uniformRows, k.patches);
        const QImage src = Prepared(list, k.size, k.tint);
        RandomFrame(c, rng);
        const QImage before = c.Image().copy();
        if (!k.at.clip.isEmpty())
            c.SetClipRect(k.at.clip);
        c.DrawImage(list, 0, QPointF(k.at.x, k.at.y), 1.0, 0, k.tint, k.mode);
        if (!k.at.clip.isEmpty())
            c.RestoreClip();
        const QRect area = k.at.clip.isEmpty() ? QRect(QPoint(0, 0), kFrame) : k.at.clip;
        for (int y = 0; y < kFrame.height(); ++y)
            for (int x = 0; x < kFrame.width(); ++x) {
                const uint32_t d = before.pixel(x, y);
                uint32_t want = d;
                const int sx = x - k.at.x, sy = y - k.at.y;
                if (area.contains(x, y) && sx >= 0 && sx < k.size.width() && sy >= 0 && sy < k.size.height()) {
                    const uint32_t s = src.pixel(sx, sy);
                    want = k.mode == BlendMode::Additive  ? Saturated(d, s)
                           : k.mode == BlendMode::Overlay ? Overlaid(d, s)
                                                          : SourceOver(d, s);
                }
                ASSERT_EQ(c.Image().pixel(x, y), want)
                    << "mode " << BlendModeName(k.mode) << " uniform " << k.uniformRows << " patches " << k.patches << " size "
                    << k.size.width() << "x" << k.size.height() << " at " << k.at.x << "," << k.at.y << " pixel "
                    << x << "," << y;
            }
    }
}

// The lighting overlay is a small smooth picture stretched over the whole
// frame: its rows are long runs of one pixel, blended as runs. Every pixel is
// still the one-pixel rule, whole, cut by a clip, and shifted off the frame;
// a clear band in the picture leaves the frame as it is.
TEST_P(RasterCanvasBlits, StretchedOverlayMatchesThePixelRules)
{
    QImage sheet(16, 12, QImage::Format_ARGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, y == 5 ? 0u : qRgba(200 + x * 3, 230 - y * 4, 240 - x - y, 20 + x + 2 * y));
    ImageList list("Test");
    list.Add(KitImage::FromPicture("light", sheet, sheet.size()));
    const QSize frame(301, 77);
    const QRect rects[] = {QRect(QPoint(0, 0), frame), QRect(-7, -3, 290, 90), QRect(13, 2, 300, 70)};
    const QRect clips[] = {QRect(), QRect(5, 3, 211, 50)};
    std::mt19937 rng(17);
    RasterCanvas c(frame);
    for (const QRect &r : rects)
        for (const QRect &clip : clips) {
            RasterCanvas plain(r.size());
            plain.Clear(0);
            plain.StretchImage(list, 0, QRectF(QPointF(0, 0), QSizeF(r.size())), 0, 0xFFFFFFFF, BlendMode::Plain);
            const QImage src = plain.Image();
            RandomFrame(c, rng);
            const QImage before = c.Image().copy();
            if (!clip.isEmpty())
                c.SetClipRect(clip);
            c.StretchImage(list, 0, QRectF(r), 0, 0xFFFFFFFF, BlendMode::Overlay);
            if (!clip.isEmpty())
                c.RestoreClip();
            const QRect area = clip.isEmpty() ? QRect(QPoint(0, 0), frame) : clip;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const uint32_t d = before.pixel(x, y);
                    const bool inside = area.contains(x, y) && r.contains(x, y);
                    const uint32_t want = inside ? Overlaid(d, src.pixel(x - r.x(), y - r.y())) : d;
                    ASSERT_EQ(c.Image().pixel(x, y), want) << "rect " << r.x() << "," << r.y() << " clip "
                                                           << !clip.isEmpty() << " pixel " << x << "," << y;
                }
        }
}

// Additive images used to be drawn by QPainter's Plus composition: the row
// blend gives the same frame.
TEST_P(RasterCanvasBlits, AdditiveImagesMatchQPainterPlus)
{
    std::mt19937 rng(5);
    RasterCanvas c(QSize(64, 8));
    for (int w : {1, 3, 8, 31, 64}) {
        const ImageList list = RandomImage(QSize(w, 5), rng);
        const QImage src = Prepared(list, QSize(w, 5), 0xFFFFFFFF);
        RandomFrame(c, rng);
        QImage want = c.Image().copy();
        {
            QPainter p(&want);
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.drawImage(QPoint(1, 2), src);
        }
        c.DrawImage(list, 0, QPointF(1, 2), 1.0, 0, 0xFFFFFFFF, BlendMode::Additive);
        ASSERT_EQ(c.Image(), want) << "width " << w;
    }
}

TEST_P(RasterCanvasBlits, FillsMatchThePixelRules)
{
    struct Fill {
        Color color;
        int width;
        Placement at;
        BlendMode mode;
    };
    std::vector<Fill> fills;
    for (Color alpha : {0u, 1u, 127u, 128u, 254u, 255u})
        for (Color rgb : {0x000000u, 0xFFFFFFu, 0x205A9Cu, 0x010203u})
            for (int w : kWidths)
                for (const Placement &at : kPlacements)
                    for (BlendMode mode : {BlendMode::Plain, BlendMode::Overlay})
                        fills.push_back({(alpha << 24) | rgb, w, at, mode});
    std::mt19937 rng(3);
    RasterCanvas c(kFrame);
    for (const Fill &k : fills) {
        RandomFrame(c, rng);
        const QImage before = c.Image().copy();
        if (!k.at.clip.isEmpty())
            c.SetClipRect(k.at.clip);
        c.FillRect(QRectF(k.at.x, k.at.y, k.width, 2), k.color, k.mode);
        if (!k.at.clip.isEmpty())
            c.RestoreClip();
        const uint32_t s = qPremultiply(qRgba(int(k.color & 0xFF), int(k.color >> 8 & 0xFF),
                                              int(k.color >> 16 & 0xFF), int(k.color >> 24)));
        const QRect fill = QRect(k.at.x, k.at.y, k.width, 2)
                               .intersected(k.at.clip.isEmpty() ? QRect(QPoint(0, 0), kFrame) : k.at.clip);
        for (int y = 0; y < kFrame.height(); ++y)
            for (int x = 0; x < kFrame.width(); ++x) {
                const uint32_t d = before.pixel(x, y);
                const uint32_t blended = k.mode == BlendMode::Overlay ? Overlaid(d, s) : SourceOver(d, s);
                ASSERT_EQ(c.Image().pixel(x, y), fill.contains(x, y) ? blended : d)
                    << BlendModeName(k.mode) << " colour " << std::hex << k.color << std::dec << " width "
                    << k.width << " at " << k.at.x << "," << k.at.y << " pixel " << x << "," << y;
            }
    }
}

// Gradients that run only down or only across, and lines along an axis whose
// colour runs between their ends, walk their colours step by step: every
// pixel is the one-pixel blend of its own interpolated colour, for sizes from
// nothing (and negative) up, on whole and fractional pixels, cut by the frame's
// edges and by a clip.
TEST_P(RasterCanvasBlits, GradientFillsAndLinesMatchThePixelRules)
{
    using PixelRules::Mix;
    using PixelRules::Premultiplied;
    const std::pair<Color, Color> ends[] = {{0x66FFFFFF, 0x40FFFFFF}, {0xBB000000, 0x00000000},
                                            {0x80C06020, 0xFF2060C0}, {0xFF000000, 0xFFFFFFFF}};
    const double sizes[] = {-5, -1, 0, 0.4, 1, 2, 3, 8, 9, 17, 23, 40, 7.5};
    const double shifts[] = {0, 0.5, 0.25};
    std::mt19937 rng(23);
    RasterCanvas c(kFrame);
    auto check = [&](const QImage &before, const QRect &area, auto colourAt, BlendMode mode, const char *what,
                     double w, const Placement &at) {
        for (int y = 0; y < kFrame.height(); ++y)
            for (int x = 0; x < kFrame.width(); ++x) {
                const uint32_t d = before.pixel(x, y);
                uint32_t want = d;
                Color colour;
                if (area.contains(x, y) && colourAt(x, y, &colour)) {
                    const uint32_t s = Premultiplied(colour);
                    want = mode == BlendMode::Additive ? Saturated(d, s) : SourceOver(d, s);
                }
                ASSERT_EQ(c.Image().pixel(x, y), want) << what << " size " << w << " at " << at.x << "," << at.y
                                                       << " mode " << BlendModeName(mode) << " pixel " << x << ","
                                                       << y;
            }
    };
    for (auto [from, to] : ends)
        for (double w : sizes)
            for (double shift : shifts)
                for (const Placement &at : kPlacements)
                    for (BlendMode mode : {BlendMode::Plain, BlendMode::Additive})
                        for (int kind = 0; kind < 4; ++kind) {
                            RandomFrame(c, rng);
                            const QImage before = c.Image().copy();
                            const QRect area = at.clip.isEmpty() ? QRect(QPoint(0, 0), kFrame) : at.clip;
                            if (!at.clip.isEmpty())
                                c.SetClipRect(at.clip);
                            const double x0 = at.x + shift, y0 = at.y + shift;
                            const char *what = "";
                            std::function<bool(int, int, Color *)> colourAt;
                            if (kind < 2) {
                                // 0: down a fill w high, 1: across a fill w wide.
                                const QRectF rect = kind == 0 ? QRectF(x0, y0, 6, w) : QRectF(x0, y0, w, 4);
                                what = kind == 0 ? "fill down" : "fill across";
                                c.FillRect4(rect, kind == 0 ? Corners{from, from, to, to} : Corners{from, to, to, from},
                                            mode);
                                const QRectF n = rect.normalized();
                                colourAt = [=](int x, int y, Color *out) {
                                    if (n.width() <= 0 || n.height() <= 0 || !n.contains(x + 0.5, y + 0.5)
                                        || x + 0.5 == n.right() || y + 0.5 == n.bottom())
                                        return false;
                                    *out = kind == 0 ? Mix(from, to, (y + 0.5 - n.top()) / n.height())
                                                     : Mix(from, to, (x + 0.5 - n.left()) / n.width());
                                    return true;
                                };
                            } else {
                                // 2: a line across, 3: one down; w < 0 runs backwards.
                                const QPointF a(x0, y0);
                                const QPointF b = kind == 2 ? a + QPointF(w, 0) : a + QPointF(0, w);
                                what = kind == 2 ? "line across" : "line down";
                                c.Line(a, b, from, to, mode);
                                const int ax = int(std::floor(a.x())), ay = int(std::floor(a.y()));
                                const int len = kind == 2 ? int(std::floor(b.x())) - ax : int(std::floor(b.y())) - ay;
                                colourAt = [=](int x, int y, Color *out) {
                                    const int i = kind == 2 ? (y == ay ? (len > 0 ? x - ax : ax - x) : -1)
                                                            : (x == ax ? (len > 0 ? y - ay : ay - y) : -1);
                                    const int n = std::abs(len);
                                    if (i < 0 || i >= n)
                                        return false;
                                    *out = Mix(from, to, double(i) / n);
                                    return true;
                                };
                            }
                            if (!at.clip.isEmpty())
                                c.RestoreClip();
                            check(before, area, colourAt, mode, what, w, at);
                        }
}
