#pragma once
// The colours of a gradient sampled at evenly spaced steps, as runs of one
// colour. The canvas draws gradient lines and fills as such runs; finding each
// step's colour by interpolating in doubles (and each run's end by halving)
// cost more than blending the pixels of a short bar.
#include "ImageList.h"

#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        const int64_t d = 2 * divisor;
        // Remainders stay below D; the walk keeps them in 32 bits.
        m_walk = from != to && d < (int64_t(1) << 30);
        if (!m_walk)
            return;
        m_d = int32_t(d);
        for (int c = 0; c < 4; ++c) {
            const int64_t a = (from >> (8 * c)) & 0xFF, b = (to >> (8 * c)) & 0xFF;
            if (a == b) { // stays: a remainder that never reaches 0 or D
                m_q[c] = int32_t(a);
                m_r[c] = 1;
                m_qs[c] = m_rs[c] = 0;
                continue;
            }
            // a + (b - a)·t rounded half up = floor(N(i) / D).
            const int64_t slope = 2 * (b - a) * scale;
            const int64_t n = 2 * a * divisor + divisor + 2 * (b - a) * offset + slope * first;
            const int64_t q = floorDiv(n, d), qs = floorDiv(slope, d);
            m_q[c] = int32_t(q);
            m_r[c] = int32_t(n - q * d);
            m_qs[c] = int32_t(qs);
            m_rs[c] = int32_t(slope - qs * d);
        }
    }

    // This step's colour; moves on to the next step.
    Color Next()
    {
        uint32_t c;
        Fill(&c, 1, [](Color v) { return v; });
        return c;
    }

    // The colours of the next count steps through put (a colour as the
    // caller stores it), into out[0 .. count).
    template <class Put> void Fill(uint32_t *out, int count, Put put)
    {
        if (m_from == m_to) {
            std::fill(out, out + count, put(m_from));
        } else if (!m_walk) {
            for (int k = 0; k < count; ++k)
                out[k] = put(exact(m_step + k));
        } else {
            walk(out, count, put);
        }
        m_step += count;
    }

private:
    static int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
    // Numerator and divisor are whole numbers well inside a double's
    // precision: their quotient is the t the callers' doubles give.
    Color exact(int64_t i) const
    {
        return LerpColor(m_from, m_to, double(m_scale * i + m_offset) / double(m_divisor));
    }

#if defined(__SSE2__)
    // The four channels side by side, one lane each.
    template <class Put> void walk(uint32_t *out, int count, Put put)
    {
        __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_q));
        __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_r));
        const __m128i qs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_qs));
        const __m128i rs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_rs));
        const __m128i d = _mm_set1_epi32(m_d), below = _mm_set1_epi32(m_d - 1), zero = _mm_setzero_si128();
        for (int k = 0; k < count; ++k) {
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, zero), zero);
            Color c = Color(_mm_cvtsi128_si32(bytes));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(r, zero))) [[unlikely]]
                c = exact(m_step + k);
            out[k] = put(c);
            r = _mm_add_epi32(r, rs);
            const __m128i carry = _mm_cmpgt_epi32(r, below); // all ones where r reached D
            r = _mm_sub_epi32(r, _mm_and_si128(carry, d));
            q = _mm_sub_epi32(_mm_add_epi32(q, qs), carry);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(m_q), q);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(m_r), r);
    }
#else
    template <class Put> void walk(uint32_t *out, int count, Put put)
    {
        for (int k = 0; k < count; ++k) {
            Color c = 0;
            bool tie = false;
            for (int j = 0; j < 4; ++j) {
                c |= Color(m_q[j]) << (8 * j);
                tie |= m_r[j] == 0;
                m_r[j] += m_rs[j];
                const bool carry = m_r[j] >= m_d;
                m_r[j] -= carry ? m_d : 0;
                m_q[j] += m_qs[j] + carry;
            }
            out[k] = put(tie ? exact(m_step + k) : c);
        }
    }
#endif

    Color m_from, m_to;
    int64_t m_scale, m_offset, m_divisor;
    int64_t m_step;
    bool m_walk = false;
    int32_t m_d = 0;
    // Per channel: value and remainder (0 <= r < D) at the current step, and
    // what a step adds to them.
    alignas(16) int32_t m_q[4] = {}, m_r[4] = {}, m_qs[4] = {}, m_rs[4] = {};
};

} // namespace kit
