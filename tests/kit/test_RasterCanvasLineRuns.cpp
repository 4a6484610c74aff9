#include "platform/kit/RasterCanvas.h"

#include <cmath>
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

} // namespace
