#include "blend_widths.h"
#include "pixel_rules.h"
#include "platform/kit/RasterCanvas.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kit;

namespace {

using PixelRules::Saturated;
using PixelRules::SourceOver;

// A row of 24 different pixels, some translucent, some clear.
void Background(RasterCanvas &c)
{
    c.Clear(0);
    for (int x = 0; x < 24; ++x) {
        const Color alpha = x % 5 == 4 ? 0 : x % 3 == 0 ? 255 : Color(40 + x * 9);
        c.FillRect(QRectF(x, 0, 1, 1), (alpha << 24) | Color(x * 37 % 256) << 16 | Color(x * 91 % 256) << 8
                                          | Color(255 - x * 11));
    }
}

} // namespace

// The one-colour span blends several pixels at once: every start, length
// (empty, single, odd, whole blocks and their tails) and alpha (clear,
// faint, half, nearly and fully opaque) gives the pixels of the per-pixel rule.

class RasterCanvasSpans : public BothBlendWidths
{
};
INSTANTIATE_TEST_SUITE_P(BlendWidths, RasterCanvasSpans, testing::Bool());

TEST_P(RasterCanvasSpans, EveryLengthAndAlphaMatchesThePerPixelBlend)
{
    RasterCanvas c(QSize(24, 1));
    for (BlendMode mode : {BlendMode::Plain, BlendMode::Tinted, BlendMode::Additive})
        for (Color alpha : {0u, 1u, 127u, 128u, 254u, 255u})
            for (int start : {0, 1, 2, 3})
                for (int length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 17}) {
                    Background(c);
                    const QImage before = c.Image().copy();
                    const Color color = (alpha << 24) | 0x205A9Cu;
                    c.FillRect(QRectF(start, 0, length, 1), color, mode);
                    const uint32_t s = qPremultiply(qRgba(0x9C, 0x5A, 0x20, int(alpha)));
                    for (int x = 0; x < 24; ++x) {
                        const uint32_t d = before.pixel(x, 0);
                        uint32_t want = d;
                        if (x >= start && x < start + length)
                            want = mode == BlendMode::Additive ? Saturated(d, s) : SourceOver(d, s);
                        ASSERT_EQ(c.Image().pixel(x, 0), want)
                            << "mode " << int(mode) << " alpha " << alpha << " start " << start << " length "
                            << length << " x " << x;
                    }
                }
}

// Gradient colours are rounded half away from zero channel by channel, at
// every position of ramps long and short (halves land exactly on .5).
TEST_P(RasterCanvasSpans, GradientColoursRoundAsLround)
{
    RasterCanvas c(QSize(512, 1));
    const std::pair<Color, Color> ends[] = {{0xFF000000u, 0xFFFFFFFFu}, {0xFF1020F0u, 0xFFF02010u},
                                            {0x80000000u, 0x10FFFFFFu}, {0xFF0000FEu, 0xFF0000FFu}};
    for (auto [from, to] : ends)
        for (int width : {1, 2, 3, 7, 10, 255, 256, 510}) {
            c.Clear(0);
            c.FillRect4(QRectF(0, 0, width, 1), {from, to, to, from});
            for (int x = 0; x < width; ++x) {
                const double t = (x + 0.5) / width;
                Color want = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    const double a = (from >> sh) & 0xFF, b = (to >> sh) & 0xFF;
                    want |= Color(std::lround(a + (b - a) * t)) << sh;
                }
                const QRgb rgb = qRgba(want & 0xFF, (want >> 8) & 0xFF, (want >> 16) & 0xFF, want >> 24);
                ASSERT_EQ(c.Image().pixel(x, 0), qPremultiply(rgb)) << "width " << width << " x " << x;
            }
        }
}
