// Walking a gradient's steps with integers gives every step the colour of
// interpolating it in doubles: lines (t = i / n) and pixel rows
// (t = (2i + 1) / 2h) of every length, from any first step, including the
// steps whose exact value lies half way between two channel values.
#include "pixel_rules.h"
#include "platform/kit/ColorSteps.h"

#include <gtest/gtest.h>
#include <random>

using kit::Color;
using kit::ColorSteps;
using PixelRules::Mix;

namespace {

// Ends that differ in one channel by odd and even amounts (halves happen),
// in all four, by the whole range, and not at all.
const std::pair<Color, Color> kEnds[] = {
    {0x66FFFFFF, 0x40FFFFFF}, {0x40FFFFFF, 0x66FFFFFF}, {0xFF000000, 0xFFFFFFFF}, {0x00000000, 0xFFFFFFFF},
    {0xBB000000, 0x35000000}, {0x8020C0F0, 0x10F02001}, {0xFF0000FE, 0xFF0000FF}, {0x12345678, 0x12345678},
    {0x01010101, 0x02020202}, {0xFFFFFFFF, 0x00000000},
};

struct Walk {
    int64_t scale, offset, divisor;
    int count;
};

void ExpectSteps(Color from, Color to, const Walk &w, int first)
{
    ColorSteps steps(from, to, w.scale, w.offset, w.divisor, first);
    for (int i = first; i < w.count; ++i) {
        const double t = double(w.scale * i + w.offset) / double(w.divisor);
        ASSERT_EQ(steps.Next(), Mix(from, to, t))
            << std::hex << from << " to " << to << std::dec << " scale " << w.scale << " offset " << w.offset
            << " divisor " << w.divisor << " step " << i << " from step " << first;
    }
}

} // namespace

TEST(ColorSteps, LinesAndRowsOfEveryShortLengthMatchInterpolation)
{
    for (auto [from, to] : kEnds)
        for (int n = 1; n <= 300; ++n) {
            ExpectSteps(from, to, {1, 0, n, n}, 0);            // a line of n pixels
            ExpectSteps(from, to, {2, 1, 2 * n, n}, 0);        // the n rows of a fill
            ExpectSteps(from, to, {2, 1 + 2 * (n / 3), 2 * n, n - n / 3}, 0); // a fill cut at its top
            ExpectSteps(from, to, {1, 0, n, n}, n / 2);       // a line cut at its start
        }
}

TEST(ColorSteps, LongWalksFromFarInsideMatchInterpolation)
{
    std::mt19937 rng(17);
    for (int k = 0; k < 400; ++k) {
        const Color from = rng(), to = k % 3 ? rng() : from ^ (1u << (rng() % 32));
        // Up to lengths whose remainders no longer fit the walk's 32 bits.
        const int n = k % 4 == 3 ? (1 << 29) + int(rng() % (1u << 29)) : 1000 + int(rng() % (1u << 22));
        const int first = int(rng() % uint32_t(n));
        ExpectSteps(from, to, {1, 0, n, std::min(n, first + 64)}, first);
        ExpectSteps(from, to, {2, 1, 2 * int64_t(n), std::min(n, first + 64)}, first);
    }
}
