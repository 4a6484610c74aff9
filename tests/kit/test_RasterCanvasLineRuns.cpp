#include "platform/kit/RasterCanvas.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// The colour a fraction t of the way from a to b, each channel rounded.
Color Mix(Color a, Color b, double t)
{
    Color out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        out |= Color(std::lround(ca + (cb - ca) * t)) << sh;
    }
    return out;
}

// A line along an axis whose colour runs between its ends gives the pixels of
// its colour pixel by pixel, in every direction and blend mode, cut by the clip.
TEST(RasterCanvasLineRuns, GradientLinesAlongAnAxisMatchPixelByPixel)
{
    struct Case {
        QPointF a, b;
        Color ca, cb;
        BlendMode mode;
    };
    const Case cases[] = {
        {{5, 2}, {5, 95}, 0x20000000, 0x13000000, BlendMode::Plain},
        {{7, 90}, {7, 3}, 0xFF0000FF, 0x80FF0000, BlendMode::Plain},
        {{2, 40}, {97, 40}, 0x60FFFFFF, 0x30FFFFFF, BlendMode::Plain},
        {{95, 41}, {-20, 41}, 0xFF00FF00, 0x00000000, BlendMode::Additive},
        {{9, -30}, {9, 130}, 0xFFFFFFFF, 0x01000000, BlendMode::Tinted},
    };
    for (const Case &k : cases) {
        RasterCanvas line(QSize(100, 100)), pixels(QSize(100, 100));
        for (RasterCanvas *c : {&line, &pixels}) {
            c->Clear(0xFF336699);
            c->SetClipRect(QRect(0, 5, 100, 80));
        }
        line.Line(k.a, k.b, k.ca, k.cb, k.mode);
        const int x0 = int(std::floor(k.a.x())), y0 = int(std::floor(k.a.y()));
        const int dx = int(std::floor(k.b.x())) - x0, dy = int(std::floor(k.b.y())) - y0;
        const int n = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i) {
            const QPointF p(x0 + (dx ? (dx > 0 ? i : -i) : 0), y0 + (dy ? (dy > 0 ? i : -i) : 0));
            const Color c = Mix(k.ca, k.cb, double(i) / n);
            pixels.Line(p, p + QPointF(1, 0), c, c, k.mode);
        }
        EXPECT_EQ(line.Image(), pixels.Image()) << k.a.x() << "," << k.a.y();
    }
}

// A slanted line walks only the steps that can land in the frame: reaching
// far out of it, it gives the pixels of a walk over every step, and a point
// that isn't finite or lies beyond any frame draws nothing (such a line once
// walked about two billion steps).
TEST(RasterCanvasLineRuns, SlantedLinesFarOutOfTheFrameDrawOnlyTheirPixelsInside)
{
    struct Case {
        QPointF a, b;
        Color ca, cb;
    };
    const Case cases[] = {
        {{3, 4}, {90, 60}, 0xFF0000FF, 0xFF00FF00},
        {{-4000, -2500}, {6000, 4200}, 0xFFFFFFFF, 0x40FF0000},
        {{150, -30}, {-70, 120}, 0x80FFFF00, 0x80FFFF00},
        {{-500, 50}, {600, 52}, 0xFF00FFFF, 0xFFFF00FF},
        {{99, 0}, {0, 99}, 0xFF000000, 0xFFFFFFFF},
    };
    for (const Case &k : cases) {
        RasterCanvas line(QSize(100, 100)), pixels(QSize(100, 100));
        for (RasterCanvas *c : {&line, &pixels}) {
            c->Clear(0xFF336699);
            c->SetClipRect(QRect(0, 5, 100, 80));
        }
        line.Line(k.a, k.b, k.ca, k.cb);
        const int x0 = int(std::floor(k.a.x())), y0 = int(std::floor(k.a.y()));
        const int dx = int(std::floor(k.b.x())) - x0, dy = int(std::floor(k.b.y())) - y0;
        const int n = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / n;
            const QPointF p(x0 + std::lround(dx * t), y0 + std::lround(dy * t));
            const Color c = k.ca == k.cb ? k.ca : Mix(k.ca, k.cb, t);
            pixels.Line(p, p + QPointF(1, 0), c, c);
        }
        EXPECT_EQ(line.Image(), pixels.Image()) << k.a.x() << "," << k.a.y();
    }
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const QPointF unreachable[][2] = {{{nan, 3}, {50, 50}}, {{0, 0}, {inf, 7}}, {{-3e9, 1}, {3e9, 99}},
                                      {{2, -5e9}, {90, 5e9}}};
    for (const auto &ends : unreachable) {
        RasterCanvas c(QSize(100, 100));
        c.Clear(0xFF336699);
        const QImage before = c.Image();
        c.Line(ends[0], ends[1], 0xFFFFFFFF, 0xFF000000);
        EXPECT_EQ(c.Image(), before);
    }
}

} // namespace
