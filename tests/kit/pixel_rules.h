#pragma once
// The one-pixel blend rules the raster canvas's row loops must reproduce,
// written out channel by channel for the tests to compare against.
#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PixelRules {

// x·a/255 rounded, one channel at a time.
inline uint32_t MulChannel(uint32_t c, uint32_t a)
{
    const uint32_t t = c * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// Premultiplied source over destination.
inline uint32_t SourceOver(uint32_t d, uint32_t s)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= MulChannel((d >> sh) & 0xFF, 255 - (s >> 24)) << sh;
    return s + out;
}

// Channel-wise sum, capped at 255.
inline uint32_t Saturated(uint32_t d, uint32_t s)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= std::min<uint32_t>(((d >> sh) & 0xFF) + ((s >> sh) & 0xFF), 255) << sh;
    return out;
}

// The $AABBGGRR colour a fraction t of the way from a to b, each channel
// rounded half away from zero.
inline uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << sh;
    }
    return out;
}

// An $AABBGGRR colour as the frame's premultiplied $AARRGGBB.
inline uint32_t Premultiplied(uint32_t c)
{
    return qPremultiply(qRgba(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), int(c >> 24)));
}

} // namespace PixelRules
