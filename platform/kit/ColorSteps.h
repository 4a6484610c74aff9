#pragma once
// The colours of a gradient sampled at evenly spaced steps, as runs of one
// colour. The canvas draws gradient lines and fills as such runs; finding each
// step's colour by interpolating in doubles (and each run's end by halving)
// cost more than blending the pixels of a short bar.
#include "ImageList.h"

#include <algorithm>
#include <cstdint>

namespace kit {

// Per channel of two $AABBGGRR colours, t in 0..1, rounded half up (the value
// lies in 0..255, so half up is half away from zero).
inline Color LerpColor(Color a, Color b, double t)
{
    if (a == b)
        return a;
    t = std::clamp(t, 0.0, 1.0);
    Color out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const Color ia = (a >> sh) & 0xFF, ib = (b >> sh) & 0xFF;
        if (ia == ib) { // ca + 0·t: no rounding to do
            out |= ia << sh;
            continue;
        }
        const double ca = ia, cb = ib;
        // v minus its whole part is exact: no call to lround needed.
        const double v = ca + (cb - ca) * t;
        Color r = Color(v);
        if (v - r >= 0.5)
            ++r;
        out |= r << sh;
    }
    return out;
}

// Steps i = first, first + 1, ... at t = (scale·i + offset) / divisor, with
// 0 <= t < 1 and divisor > 0: a line of n pixels has t = i / n, the rows of a
// fill h high t = (2i + 1) / 2h. Each step gets exactly LerpColor(from, to, t),
// walked with integers: a channel's value is the whole part of N(i) / D, whose
// numerator grows by the same amount every step, so a step costs an addition
// and a compare per channel (as a line-drawing algorithm steps its error
// term). Where the exact value lies half way between two integers the double
// product may round either way; there (a zero remainder) the step is
// interpolated in doubles as LerpColor does.
class ColorSteps
{
public:
    ColorSteps(Color from, Color to, int64_t scale, int64_t offset, int64_t divisor, int first = 0)
        : m_from(from), m_to(to), m_scale(scale), m_offset(offset), m_divisor(divisor), m_step(first)
    {
        if (from == to)
            return;
        m_d = 2 * divisor;
        for (int c = 0; c < 4; ++c) {
            const int64_t a = (from >> (8 * c)) & 0xFF, b = (to >> (8 * c)) & 0xFF;
            if (a == b) {
                m_fixed |= Color(a) << (8 * c);
                continue;
            }
            // a + (b - a)·t rounded half up = floor(N(i) / D).
            const int64_t slope = 2 * (b - a) * scale;
            const int64_t n = 2 * a * divisor + divisor + 2 * (b - a) * offset + slope * first;
            Channel &ch = m_channels[m_count++];
            ch.shift = 8 * c;
            ch.q = floorDiv(n, m_d);
            ch.r = n - ch.q * m_d;
            ch.qs = floorDiv(slope, m_d);
            ch.rs = slope - ch.qs * m_d;
        }
    }

    // This step's colour; moves on to the next step.
    Color Next()
    {
        if (m_count == 0) {
            ++m_step;
            return m_from;
        }
        Color out = m_fixed;
        bool tie = false;
        for (int k = 0; k < m_count; ++k) {
            Channel &ch = m_channels[k];
            out |= Color(ch.q) << ch.shift;
            tie |= ch.r == 0;
            ch.r += ch.rs;
            const bool carry = ch.r >= m_d;
            ch.r -= carry ? m_d : 0;
            ch.q += ch.qs + carry;
        }
        // Numerator and divisor are whole numbers well inside a double's
        // precision: their quotient is the t the callers' doubles give.
        if (tie)
            out = LerpColor(m_from, m_to, double(m_scale * m_step + m_offset) / double(m_divisor));
        ++m_step;
        return out;
    }

private:
    static int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

    struct Channel {
        int shift;
        int64_t q, r;   // value and remainder (0 <= r < D) at the current step
        int64_t qs, rs; // what a step adds to them
    };
    Color m_from, m_to;
    int64_t m_scale, m_offset, m_divisor;
    int m_step;
    int64_t m_d = 0;
    Color m_fixed = 0; // the channels that stay the same
    int m_count = 0;
    Channel m_channels[4];
};

} // namespace kit
