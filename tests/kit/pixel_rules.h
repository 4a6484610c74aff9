#pragma once
// The one-pixel blend rules the raster canvas's row loops must reproduce,
// written out channel by channel for the tests to compare against.
#include <algorithm>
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

} // namespace PixelRules
