#include "RasterCanvas.h"
#include "ColorSteps.h"
#include "StreamRows.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kit {

namespace {

// x·a/255 for the four bytes of x at once (two channels per multiply).
inline uint32_t ByteMul(uint32_t x, uint32_t a)
{
    uint32_t t = (x & 0x00FF00FFu) * a;
    t = ((t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    x = ((x >> 8) & 0x00FF00FFu) * a;
    x = (x + ((x >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return x | t;
}

inline uint32_t Mul8(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Our $AABBGGRR as Qt's premultiplied $AARRGGBB.
inline uint32_t Premul(Color c) { return qPremultiply(SwapRedBlue(c)); }

inline uint32_t AddSat(uint32_t d, uint32_t s)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= std::min<uint32_t>(((d >> sh) & 0xFF) + ((s >> sh) & 0xFF), 255u) << sh;
    return out;
}

// Source factor source alpha, destination factor source colour: the colour
// channels gain src·Sa + dest·src; alpha composes as usual so that an opaque
// frame stays opaque.
inline uint32_t OverlayPx(uint32_t d, uint32_t s)
{
    const uint32_t u = qUnpremultiply(s);
    const uint32_t sa = s >> 24;
    uint32_t out = std::min<uint32_t>(sa + Mul8(d >> 24, 255 - sa), 255u) << 24;
    for (int sh = 0; sh < 24; sh += 8)
        out |= std::min<uint32_t>(((s >> sh) & 0xFF) + Mul8((d >> sh) & 0xFF, (u >> sh) & 0xFF), 255u) << sh;
    return out;
}

inline void Blend(uint32_t &d, uint32_t s, BlendMode mode)
{
    switch (mode) {
    case BlendMode::Plain:
    case BlendMode::Tinted: {
        const uint32_t a = s >> 24;
        if (a == 255)
            d = s;
        else if (s)
            d = s + ByteMul(d, 255 - a);
        break;
    }
    case BlendMode::Additive: d = AddSat(d, s); break;
    case BlendMode::Overlay:
        if (s)
            d = OverlayPx(d, s);
        break;
    }
}

// The canvas's one rule for colours between two others.
inline Color Lerp(Color a, Color b, double t) { return LerpColor(a, b, t); }

// The steps of a gradient over the pixel centres of one side of a rectangle
// (t = (x + 0.5 - start) / length), from pixel `from` on, when the side lies
// on whole pixels; otherwise the caller interpolates each pixel in doubles.
std::optional<ColorSteps> pixelSteps(Color a, Color b, double start, double length, int from)
{
    constexpr double kLimit = double(1 << 30);
    if (start != std::floor(start) || length != std::floor(length) || std::abs(start) > kLimit || length <= 0
        || length > kLimit)
        return std::nullopt;
    // (2·(from - start + i) + 1) / 2·length
    return ColorSteps(a, b, 2, 2 * (int64_t(from) - int64_t(start)) + 1, 2 * int64_t(length));
}

// The tint multiplied into a premultiplied pixel (colour channels and alpha).
inline uint32_t Tint(uint32_t px, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    const uint32_t out = (px & 0xFF000000u) | (Mul8((px >> 16) & 0xFF, r) << 16)
                         | (Mul8((px >> 8) & 0xFF, g) << 8) | Mul8(px & 0xFF, b);
    return ByteMul(out, a);
}
inline uint32_t Tint(uint32_t px, Color c)
{
    return Tint(px, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24);
}

constexpr Color kWhite = 0xFFFFFFFF;

// The part of r inside b, empty when they do not meet (QRect's own is a
// library call, and small images and fills ask for it on every draw).
inline QRect Within(const QRect &r, const QRect &b)
{
    return QRect(QPoint(std::max(r.left(), b.left()), std::max(r.top(), b.top())),
                 QPoint(std::min(r.right(), b.right()), std::min(r.bottom(), b.bottom())));
}

// The smallest whole number not below v (|v| well inside int's range): the
// truncated value, one up when it fell short.
inline int CeilInt(double v)
{
    if (!(std::abs(v) < 1e9))
        return int(std::ceil(v));
    const int t = int(v);
    return t + (t < v);
}

#if defined(__SSE2__)
// ByteMul on the eight 16-bit channels of two pixels: the same rounding as
// the scalar form, channel by channel.
inline __m128i ByteMul16(__m128i x, __m128i a)
{
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// ByteMul of four pixels, pixels 0-1 by the lanes of alo, 2-3 by those of ahi.
inline __m128i ByteMul4(__m128i v, __m128i alo, __m128i ahi)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(ByteMul16(_mm_unpacklo_epi8(v, zero), alo), ByteMul16(_mm_unpackhi_epi8(v, zero), ahi));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define KIT_AVX2 1
// The same blends eight pixels at a time where the processor has AVX2 (the
// build targets plain x86-64): the arithmetic and so the pixels are those of
// the SSE2 and scalar forms, lane by lane.
__attribute__((target("avx2"))) inline __m256i ByteMul16x(__m256i x, __m256i a)
{
    const __m256i t = _mm256_mullo_epi16(x, a);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)),
                             8);
}

// Source-over of eight pixels, 255 - alpha in both halves of each lane of ia.
__attribute__((target("avx2"))) inline __m256i SourceOver8(__m256i d, __m256i s, __m256i ia)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = ByteMul16x(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(ia, ia));
    const __m256i hi = ByteMul16x(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(ia, ia));
    return _mm256_add_epi32(s, _mm256_packus_epi16(lo, hi));
}

// Source-over of four pixels (or of the first two, or one, of a register),
// 255 - alpha in both halves of each lane of ia: SourceOver8's arithmetic.
inline __m128i SourceOver4(__m128i d, __m128i s, __m128i ia)
{
    return _mm_add_epi32(s, ByteMul4(d, _mm_unpacklo_epi32(ia, ia), _mm_unpackhi_epi32(ia, ia)));
}

inline __m128i Complement4(__m128i src)
{
    const __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
    return _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
}

// A row under eight pixels, without masked loads and stores (slow on some
// processors): two groups of four that may overlap, else of two, else one
// pixel, each group blended from the frame as it was, so the pixels they
// share come out the same. blend(d, s) takes the frame's and the source's
// pixels of a group (s zero where there is no source row).
template <class Blend> inline void ShortRow(uint32_t *d, const uint32_t *s, int n, Blend blend)
{
    const auto four = [s](int at) { return s ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at)) : __m128i{}; };
    const auto two = [s](int at) { return s ? _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + at)) : __m128i{}; };
    if (n >= 4) {
        auto *p = reinterpret_cast<__m128i *>(d), *q = reinterpret_cast<__m128i *>(d + n - 4);
        const __m128i first = blend(_mm_loadu_si128(p), four(0)), last = blend(_mm_loadu_si128(q), four(n - 4));
        _mm_storeu_si128(p, first);
        _mm_storeu_si128(q, last);
    } else if (n >= 2) {
        auto *p = reinterpret_cast<__m128i *>(d), *q = reinterpret_cast<__m128i *>(d + n - 2);
        const __m128i first = blend(_mm_loadl_epi64(p), two(0)), last = blend(_mm_loadl_epi64(q), two(n - 2));
        _mm_storel_epi64(p, first);
        _mm_storel_epi64(q, last);
    } else if (n == 1) {
        *d = uint32_t(_mm_cvtsi128_si32(blend(_mm_cvtsi32_si128(int(*d)), _mm_cvtsi32_si128(s ? int(*s) : 0))));
    }
}

__attribute__((target("avx2"))) inline __m256i Complement(__m256i src)
{
    const __m256i ia = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(src, 24));
    return _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
}

// The whole row, eight pixels at a time; a row under eight pixels in groups
// of four or fewer, so nothing outside the row is read or written (short rows
// of icons, shadow pieces and glyphs are the common case).
__attribute__((target("avx2"))) inline void SourceOverRowAvx2(uint32_t *__restrict d, const uint32_t *__restrict s, int n)
{
    int x = 0;
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    // A row of eight or more ends with its last eight pixels, blended from
    // the frame as it was before (the pixels it shares with the group before
    // come out the same): cheaper than masked loads and stores.
    const bool lastEight = n > 8 && (n & 7);
    __m256i last{};
    if (lastEight) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + n - 8));
        last = SourceOver8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + n - 8)), src, Complement(src));
    }
    for (; x + 8 <= n; x += 8) {
        auto *p = reinterpret_cast<__m256i *>(d + x);
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + x));
        // Eight clear pixels leave the frame as it is, eight opaque ones
        // replace it (the blend's own results, without its arithmetic): the
        // insides of shadows and the corners of round icons.
        if (_mm256_testz_si256(src, src))
            continue;
        if (_mm256_testc_si256(src, alpha))
            _mm256_storeu_si256(p, src);
        else
            _mm256_storeu_si256(p, SourceOver8(_mm256_loadu_si256(p), src, Complement(src)));
    }
    if (lastEight) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + n - 8), last);
    } else if (x < n) {
        ShortRow(d + x, s + x, n - x, [](__m128i dst, __m128i src) { return SourceOver4(dst, src, Complement4(src)); });
    }
}

__attribute__((target("avx2"))) inline void SourceOverSpanAvx2(uint32_t *d, uint32_t s, uint32_t ia, int n)
{
    int x = 0;
    const __m256i src = _mm256_set1_epi32(int(s)), a = _mm256_set1_epi32(int(ia | ia << 16));
    // The last eight first, from the frame as it was (see SourceOverRowAvx2).
    const bool lastEight = n > 8 && (n & 7);
    const __m256i last =
        lastEight ? SourceOver8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + n - 8)), src, a) : src;
    for (; x + 8 <= n; x += 8) {
        auto *p = reinterpret_cast<__m256i *>(d + x);
        _mm256_storeu_si256(p, SourceOver8(_mm256_loadu_si256(p), src, a));
    }
    if (lastEight) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + n - 8), last);
    } else if (x < n) {
        const __m128i src4 = _mm256_castsi256_si128(src), a4 = _mm256_castsi256_si128(a);
        ShortRow(d + x, nullptr, n - x, [&](__m128i dst, __m128i) { return SourceOver4(dst, src4, a4); });
    }
}

// Rows of a source each blended whole, clear pixels and all (they leave the
// frame as it is, and an opaque pixel's blend is the pixel): for narrow
// images one call does what a walk through their runs would.
__attribute__((target("avx2"))) void SourceOverRowsAvx2(uint32_t *d, qsizetype dstride, const uint32_t *s,
                                                        qsizetype sstride, int rows, int n)
{
    for (int y = 0; y < rows; ++y, d += dstride, s += sstride)
        SourceOverRowAvx2(d, s, n);
}

// Rows each of one colour, the colour the first pixel of the source row.
__attribute__((target("avx2"))) void SourceOverRowColoursAvx2(uint32_t *d, qsizetype dstride, const uint32_t *s,
                                                              qsizetype sstride, int rows, int n)
{
    for (int y = 0; y < rows; ++y, d += dstride, s += sstride)
        if (*s)
            SourceOverSpanAvx2(d, *s, 255 - (*s >> 24), n);
}

bool CpuHasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
bool g_wideBlends = CpuHasAvx2();
inline bool HasAvx2() { return g_wideBlends; }
#endif

// One colour over a row, four pixels a store (the compiler leaves a plain
// fill one pixel a store, and a frame's clear and its opaque fills are most
// of its pixels).
void FillPixels(uint32_t *d, uint32_t s, int n)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(s));
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), v);
#endif
    for (; x < n; ++x)
        d[x] = s;
}

// Premultiplied source-over for a row. Branch-free (an opaque pixel gives
// ByteMul(d, 0) = 0, a clear one ByteMul(d, 255) = d): text and icons spend
// their time here.
void SourceOverRow(uint32_t *__restrict d, const uint32_t *__restrict s, int n)
{
    int x = 0;
#if defined(KIT_AVX2)
    if (HasAvx2()) {
        SourceOverRowAvx2(d, s, n);
        return;
    }
#endif
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(d + x);
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
        // 255 - alpha of each pixel, in both 16-bit halves of its lane.
        __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
        ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
        const __m128i blended = ByteMul4(_mm_loadu_si128(p), _mm_unpacklo_epi32(ia, ia), _mm_unpackhi_epi32(ia, ia));
        _mm_storeu_si128(p, _mm_add_epi32(src, blended));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t px = s[x];
        d[x] = px + ByteMul(d[x], 255 - (px >> 24));
    }
}


// Source-over of one premultiplied colour along a row: the colour's
// complement of alpha is the same for every pixel.
void SourceOverSpan(uint32_t *d, uint32_t s, int n)
{
    const uint32_t ia = 255 - (s >> 24);
    int x = 0;
#if defined(KIT_AVX2)
    if (HasAvx2()) {
        SourceOverSpanAvx2(d, s, ia, n);
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(short(ia)), src = _mm_set1_epi32(int(s));
    for (; x + 4 <= n; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(d + x);
        _mm_storeu_si128(p, _mm_add_epi32(src, ByteMul4(_mm_loadu_si128(p), a, a)));
    }
#endif
    for (; x < n; ++x)
        d[x] = s + ByteMul(d[x], ia);
}

// Additive (per-byte saturating sum) of one colour along a row.
void AddSpan(uint32_t *d, uint32_t s, int n)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i src = _mm_set1_epi32(int(s));
    for (; x + 4 <= n; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(d + x);
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), src));
    }
#endif
    for (; x < n; ++x)
        d[x] = AddSat(d[x], s);
}

// Additive (per-byte saturating sum) of a source row.
void AddRow(uint32_t *__restrict d, const uint32_t *__restrict s, int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(d + x);
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x))));
    }
#endif
    for (; x < n; ++x)
        d[x] = AddSat(d[x], s[x]);
}

// What the overlay multiplies the frame by, per byte, for a source pixel: its
// own colour (unpremultiplied) on the colour channels and the complement of
// its alpha on the alpha channel. A clear source leaves the frame as it is,
// which the factor 255 on every byte does (x·255/255 is exact).
inline uint32_t OverlayFactor(uint32_t s)
{
    return s ? ((255 - (s >> 24)) << 24) | (qUnpremultiply(s) & 0x00FFFFFFu) : 0xFFFFFFFFu;
}

// The overlay of one pixel through its factor: byte by byte
// min(s + Mul8(d, f), 255), the same as OverlayPx.
inline uint32_t OverlayByFactor(uint32_t d, uint32_t s, uint32_t f)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= std::min<uint32_t>(((s >> sh) & 0xFF) + Mul8((d >> sh) & 0xFF, (f >> sh) & 0xFF), 255u) << sh;
    return out;
}

#if defined(__SSE2__)
// Mul8 on eight 16-bit channels: exactly rounded x·y/255 (no sum leaves 16 bits).
inline __m128i Mul8x16(__m128i x, __m128i y)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i OverlayByFactor4(__m128i d, __m128i s, __m128i f)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Mul8x16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(f, zero));
    const __m128i hi = Mul8x16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(f, zero));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}
#endif

#if defined(KIT_AVX2)
// (t + (t >> 8)) >> 8 is (t · 257) >> 16 for every t below 65536 (t at most
// 255 · 255 + 128 here): one multiply's high half instead of two shifts and an add.
__attribute__((target("avx2"))) inline __m256i Mul8x16x(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// OverlayByFactor4 on eight pixels (the same bytes, lane by lane).
__attribute__((target("avx2"))) inline __m256i OverlayByFactor8(__m256i d, __m256i s, __m256i f)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = Mul8x16x(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(f, zero));
    const __m256i hi = Mul8x16x(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(f, zero));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi));
}

// The overlay of one colour (and its factor) along a row: the frame is read
// and written, the source not at all.
__attribute__((target("avx2"))) void OverlaySpanAvx2(uint32_t *d, uint32_t s, uint32_t f, int n)
{
    const __m256i src = _mm256_set1_epi32(int(s)), fac = _mm256_set1_epi32(int(f));
    int x = 0;
    // The last eight first, from the frame as it was (see SourceOverRowAvx2).
    const bool lastEight = n > 8 && (n & 7);
    const __m256i last =
        lastEight ? OverlayByFactor8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + n - 8)), src, fac) : src;
    for (; x + 8 <= n; x += 8) {
        auto *p = reinterpret_cast<__m256i *>(d + x);
        _mm256_storeu_si256(p, OverlayByFactor8(_mm256_loadu_si256(p), src, fac));
    }
    if (lastEight) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + n - 8), last);
    } else if (x < n) {
        const __m128i src4 = _mm256_castsi256_si128(src), fac4 = _mm256_castsi256_si128(fac);
        ShortRow(d + x, nullptr, n - x, [&](__m128i dst, __m128i) { return OverlayByFactor4(dst, src4, fac4); });
    }
}

__attribute__((target("avx2"))) void OverlayRowAvx2(uint32_t *__restrict d, const uint32_t *__restrict s,
                                                    const uint32_t *__restrict f, int n)
{
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        auto *p = reinterpret_cast<__m256i *>(d + x);
        _mm256_storeu_si256(p, OverlayByFactor8(_mm256_loadu_si256(p),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + x)),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(f + x))));
    }
    for (; x < n; ++x)
        d[x] = OverlayByFactor(d[x], s[x], f[x]);
}
#endif

// The overlay of a source row whose factors (OverlayFactor) are given.
void OverlayRow(uint32_t *__restrict d, const uint32_t *__restrict s, const uint32_t *__restrict f, int n)
{
    int x = 0;
#if defined(KIT_AVX2)
    if (HasAvx2()) {
        OverlayRowAvx2(d, s, f, n);
        return;
    }
#endif
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(d + x);
        _mm_storeu_si128(p, OverlayByFactor4(_mm_loadu_si128(p),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(f + x))));
    }
#endif
    for (; x < n; ++x)
        d[x] = OverlayByFactor(d[x], s[x], f[x]);
}

// The overlay of one colour along a row.
void OverlaySpan(uint32_t *d, uint32_t s, uint32_t f, int n)
{
    int x = 0;
#if defined(KIT_AVX2)
    if (HasAvx2()) {
        OverlaySpanAvx2(d, s, f, n);
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128i src = _mm_set1_epi32(int(s)), fac = _mm_set1_epi32(int(f));
    for (; x + 4 <= n; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(d + x);
        _mm_storeu_si128(p, OverlayByFactor4(_mm_loadu_si128(p), src, fac));
    }
#endif
    for (; x < n; ++x)
        d[x] = OverlayByFactor(d[x], s, f);
}

// A source row in any mode, the mode chosen once for the row.
void BlendRow(uint32_t *__restrict d, const uint32_t *__restrict s, int n, BlendMode mode)
{
    switch (mode) {
    case BlendMode::Plain:
    case BlendMode::Tinted: SourceOverRow(d, s, n); break;
    case BlendMode::Additive: AddRow(d, s, n); break;
    case BlendMode::Overlay:
        for (int x = 0; x < n; ++x)
            Blend(d[x], s[x], mode);
        break;
    }
}

// A row of one colour in any mode: the mode is chosen once for the row.
void BlendSpan(uint32_t *d, uint32_t s, int n, BlendMode mode)
{
    switch (mode) {
    case BlendMode::Plain:
    case BlendMode::Tinted:
        if ((s >> 24) == 255)
            FillPixels(d, s, n);
        else if (s)
            SourceOverSpan(d, s, n);
        break;
    case BlendMode::Additive:
        if (s)
            AddSpan(d, s, n);
        break;
    case BlendMode::Overlay:
        if (s)
            OverlaySpan(d, s, OverlayFactor(s), n);
        break;
    }
}

} // namespace

size_t RasterCanvas::KeyHash::operator()(const Key &k) const
{
    size_t h = std::hash<uint64_t>()(k.serial);
    for (uint64_t v : {uint64_t(uint32_t(k.pattern)), uint64_t(k.tint), uint64_t(k.width) << 32 | uint32_t(k.height),
                       uint64_t(k.mirror)})
        h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

size_t RasterCanvas::RecentSlot(const Key &k)
{
    uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(k.tint) << 32 | uint32_t(k.pattern)) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(k.width)) << 32 | uint32_t(k.height) << 2 | uint32_t(k.mirror)) * 0x165667B19E3779F9ull;
    return size_t(h >> (64 - kRecentBits));
}

void RasterCanvas::Prepared::Locate()
{
    pixels = reinterpret_cast<const uint32_t *>(image.constBits());
    stride = image.bytesPerLine() / 4;
    size = image.size();
}

size_t RasterCanvas::TextKeyHash::operator()(const TextKey &k) const
{
    size_t h = std::hash<uint64_t>()(k.serial) ^ qHash(k.text);
    for (double v : {k.scale, k.interleave, k.shadowDistance, k.shadowIntensity})
        h = h * 31 + std::hash<double>()(v);
    for (uint64_t v : {uint64_t(k.shadow) | uint64_t(k.tags) << 1, uint64_t(k.shadowColor), uint64_t(k.top) << 32 | k.bottom})
        h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

void RasterCanvas::Prepared::Index()
{
    // The sizes are asked once: a zoom indexes images every frame, and the
    // calls into the image library cost more than the test of a pixel.
    const int width = image.width(), height = image.height();
    rows.assign(size_t(height) + 1, 0);
    runs.clear();
    for (int y = 0; y < height; ++y) {
        rows[size_t(y)] = uint32_t(runs.size());
        const auto *line = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && !line[x])
                ++x;
            if (x == width)
                break;
            const int x0 = x;
            bool allOpaque = true;
            while (x < width && line[x]) {
                allOpaque = allOpaque && (line[x] >> 24) == 255;
                ++x;
            }
            // A short gap costs less blended (clear pixels leave the frame as
            // it is) than a run of its own.
            constexpr int kJoinGap = 16;
            if (!runs.empty() && runs.size() > rows[size_t(y)] && x0 - runs.back().x1 <= kJoinGap) {
                runs.back().x1 = uint16_t(x);
                runs.back().opaque = false;
                runs.back().uniform = false;
            } else {
                const bool uniform = std::all_of(line + x0, line + x, [&](uint32_t px) { return px == line[x0]; });
                runs.push_back({uint16_t(x0), uint16_t(x), allOpaque, uniform});
            }
        }
    }
    rows[size_t(height)] = uint32_t(runs.size());
    uniformRows = true;
    for (int y = 0; y < height && uniformRows; ++y) {
        const uint32_t count = rows[size_t(y) + 1] - rows[size_t(y)];
        const Run *r = runs.data() + rows[size_t(y)];
        uniformRows = count == 0 || (count == 1 && r->x0 == 0 && r->x1 == width && r->uniform);
    }
}

bool RasterCanvas::UseWideBlends(bool on)
{
#if defined(KIT_AVX2)
    g_wideBlends = on && CpuHasAvx2();
    return g_wideBlends == on;
#else
    return !on;
#endif
}

RasterCanvas::RasterCanvas(QSize size) { Resize(size); }

void RasterCanvas::Resize(QSize size)
{
    m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(0);
    m_spare = QImage();
    m_clip = {};
    m_saved.clear();
    updateBounds();
    dropKept();
    m_bands.resize(size_t((m_image.height() + kBandRows - 1) / kBandRows));
}

// ---------------------------------------------------------------- bands

void RasterCanvas::SetBanded(bool on)
{
    Flush();
    m_banded = on;
}

void RasterCanvas::dropKept()
{
    m_calls.clear();
    m_callTexts.clear();
    for (std::vector<uint32_t> &band : m_bands)
        band.clear();
}

bool RasterCanvas::keep(Call call, double top, double bottom)
{
    if (!m_banded || m_flushing)
        return false;
    if (call.kind != Call::Clear)
        call.bounds = m_bounds;
    if (call.bounds.isEmpty())
        return true;
    // The rows reached, a row to spare either way; the whole clip where the
    // geometry is not finite (the call then does what it does drawn whole).
    int y0 = call.bounds.top(), y1 = call.bounds.bottom();
    if (std::isfinite(top) && std::isfinite(bottom)) {
        y0 = int(std::max<double>(y0, std::floor(top) - 1));
        y1 = int(std::min<double>(y1, std::ceil(bottom) + 1));
    }
    if (y0 > y1)
        return true;
    const auto index = uint32_t(m_calls.size());
    m_calls.push_back(call);
    for (int b = y0 / kBandRows; b <= y1 / kBandRows; ++b)
        m_bands[size_t(b)].push_back(index);
    return true;
}

bool RasterCanvas::keep(const Call &call, const QRectF &reach)
{
    return keep(call, std::min(reach.top(), reach.bottom()), std::max(reach.top(), reach.bottom()));
}

void RasterCanvas::Flush(const BandSink &sink)
{
    constexpr size_t kCallsAhead = 4;
    if (m_calls.empty()) {
        if (sink)
            sinkFrame(sink);
        return;
    }
    m_flushing = true;
    const QRect bounds = m_bounds;
    // Each band is drawn in one small buffer that stays in the cache, seen
    // through an image of the frame's geometry whose rows of the band lie in
    // it: the calls draw at the frame's own coordinates.
    QImage frame = std::move(m_image);
    const qsizetype bpl = frame.bytesPerLine();
    uchar *const out = frame.bits();
    m_bandPixels.resize(size_t(bpl / 4) * kBandRows);
    uchar *const buffer = reinterpret_cast<uchar *>(m_bandPixels.data());
    for (size_t b = 0; b < m_bands.size(); ++b) {
        const int top = int(b) * kBandRows, rows = std::min(kBandRows, frame.height() - top);
        const std::vector<uint32_t> &calls = m_bands[b];
        if (rows <= 0)
            continue;
        if (calls.empty()) {
            if (sink)
                sink(QImage(out + bpl * top, frame.width(), rows, bpl, frame.format()), top, false);
            continue;
        }
        m_image = QImage(buffer - bpl * top, frame.width(), frame.height(), bpl, frame.format());
        m_image.setDevicePixelRatio(frame.devicePixelRatio());
        const Call &first = m_calls[calls.front()];
        // A band that begins with a clear need not be read first.
        if (first.kind != Call::Clear)
            std::memcpy(buffer, out + bpl * top, size_t(bpl) * size_t(rows));
        const QRect band(0, top, frame.width(), rows);
        for (size_t j = 0; j < calls.size(); ++j) {
            // The calls of a frame are more than the cache holds beside the
            // band: the ones a few ahead are asked for while this one draws.
            if (j + kCallsAhead < calls.size()) {
                const auto *ahead = reinterpret_cast<const char *>(&m_calls[calls[j + kCallsAhead]]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + sizeof(Call) - 1);
            }
            const Call &call = m_calls[calls[j]];
            m_bounds = Within(call.bounds, band);
            if (!m_bounds.isEmpty())
                drawKept(call);
        }
        if (sink)
            sink(QImage(buffer, frame.width(), rows, bpl, frame.format()), top,
                 first.kind == Call::Clear && first.colors.topLeft >> 24 == 0xFF);
        // The frame is written once: past the caches.
        StreamRows(out + bpl * top, bpl, buffer, bpl, frame.width(), rows);
    }
    m_image = std::move(frame);
    m_bounds = bounds;
    m_flushing = false;
    dropKept();
}

void RasterCanvas::sinkFrame(const BandSink &sink) const
{
    const qsizetype bpl = m_image.bytesPerLine();
    for (int top = 0; top < m_image.height(); top += kBandRows)
        sink(QImage(m_image.constBits() + bpl * top, m_image.width(), std::min(kBandRows, m_image.height() - top),
                    bpl, m_image.format()),
             top, false);
}

void RasterCanvas::drawKept(const Call &c)
{
    const QPointF a(c.g[0], c.g[1]), b(c.g[2], c.g[3]);
    switch (c.kind) {
    case Call::Clear: {
        const qsizetype step = m_image.bytesPerLine() / 4;
        uint32_t *d = reinterpret_cast<uint32_t *>(m_image.bits()) + step * m_bounds.top() + m_bounds.left();
        const uint32_t s = Premul(c.colors.topLeft);
        for (int y = m_bounds.top(); y <= m_bounds.bottom(); ++y, d += step)
            FillPixels(d, s, m_bounds.width());
        break;
    }
    case Call::Fill: FillRect(c.rect(), c.colors.topLeft, c.mode); break;
    case Call::Fill4: FillRect4(c.rect(), c.colors, c.mode); break;
    case Call::Frame4: FrameRect4(c.rect(), c.colors, c.mode); break;
    case Call::Line: Line(a, b, c.colors.topLeft, c.colors.topRight, c.mode); break;
    case Call::Circle: FillCircle(a, c.g[2], c.colors.topLeft, c.mode); break;
    case Call::Ring: Ring(a, c.g[2], c.colors.topLeft, c.g[3], c.mode); break;
    case Call::Image:
        drawPrepared(*static_cast<const KitImage *>(c.source), c.pattern, c.rect(), c.colors.topLeft, c.mode,
                     c.mirror);
        break;
    case Call::Shadow:
        DrawBorderShadow(*static_cast<const ImageList *>(c.source), c.images[0], c.images[1], c.images[2],
                         QRect(int(c.g[0]), int(c.g[1]), int(c.g[2]), int(c.g[3])), c.pattern, c.colors.topLeft);
        break;
    case Call::Text:
        DrawText(*static_cast<const BitmapFont *>(c.source), a, m_callTexts[c.text], c.colors.topLeft,
                 c.colors.topRight);
        break;
    }
}

void RasterCanvas::ClearCache()
{
    m_recent.fill({});
    m_lastShadow = {};
    m_shadows.clear();
    m_recentTexts.clear();
    m_cache.clear();
    m_texts.clear();
    m_atlases.clear();
    m_cacheBytes = 0;
}

size_t RasterCanvas::Prepared::Bytes() const
{
    return size_t(image.sizeInBytes()) + runs.size() * sizeof(Run) + overlayFactors.size() * sizeof(uint32_t)
        + overlayRows.size() * sizeof(uint32_t) + overlayRuns.size() * sizeof(OverlayRun);
}

void RasterCanvas::Prepared::IndexOverlay()
{
    const int width = image.width(), height = image.height();
    overlayRows.assign(size_t(height) + 1, 0);
    overlayRuns.clear();
    // More runs than a quarter of the pixels cost more than the factors.
    const size_t limit = size_t(width) * size_t(height) / 4;
    for (int y = 0; y < height && overlayRuns.size() <= limit; ++y) {
        overlayRows[size_t(y)] = uint32_t(overlayRuns.size());
        const auto *line = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            const uint32_t px = line[x];
            int end = x + 1;
            while (end < width && line[end] == px)
                ++end;
            // A clear source leaves the frame as it is.
            if (px)
                overlayRuns.push_back({uint16_t(x), uint16_t(end), px, OverlayFactor(px)});
            x = end;
        }
    }
    if (overlayRuns.size() <= limit) {
        overlayRows[size_t(height)] = uint32_t(overlayRuns.size());
        return;
    }
    overlayRows.clear();
    overlayRuns.clear();
    overlayRuns.shrink_to_fit();
    overlayFactors.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *s = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        uint32_t *f = overlayFactors.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            f[x] = OverlayFactor(s[x]);
    }
}

void RasterCanvas::remember(size_t bytes)
{
    if (m_cacheBytes + bytes > kCacheBudget)
        dropStale();
    if (m_cacheBytes + bytes > kCacheBudget)
        ClearCache();
    m_cacheBytes += bytes;
}

// A zoom draws every image at a new size each frame, and the sizes it passed
// fill the cache. Only what neither this frame nor the one before drew goes,
// so the images every frame draws (the overlay over the whole frame among
// them) are not made again.
void RasterCanvas::dropStale()
{
    m_recent.fill({});
    m_recentTexts.clear();
    m_lastShadow = {};
    size_t kept = 0;
    auto sweep = [&](auto &map) {
        for (auto it = map.begin(); it != map.end();) {
            if (m_frame - it->second.lastUsed > 1) {
                it = map.erase(it);
            } else {
                kept += it->second.Bytes();
                ++it;
            }
        }
    };
    sweep(m_cache);
    sweep(m_texts);
    sweep(m_shadows);
    for (const auto &entry : m_atlases)
        kept += size_t(entry.second.image.sizeInBytes());
    m_cacheBytes = kept;
}

QRect RasterCanvas::PixelRect(const QRectF &r)
{
    // Most rectangles come the right way round: no normalising copy for them.
    const QRectF n = r.width() >= 0 && r.height() >= 0 ? r : r.normalized();
    const int x0 = CeilInt(n.left() - 0.5), x1 = CeilInt(n.right() - 0.5);
    const int y0 = CeilInt(n.top() - 0.5), y1 = CeilInt(n.bottom() - 0.5);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// ---------------------------------------------------------------- clipping

void RasterCanvas::updateBounds()
{
    const QRect all(QPoint(0, 0), m_image.size());
    m_bounds = m_clip.on ? all.intersected(m_clip.rect) : all;
}

void RasterCanvas::SetClipRect(const QRect &rect)
{
    saveClip();
    m_clip = {true, rect};
    updateBounds();
}

void RasterCanvas::IntersectClipRect(const QRect &rect)
{
    saveClip();
    m_clip = {true, m_clip.on ? m_clip.rect.intersected(rect) : rect};
    updateBounds();
}

void RasterCanvas::SetClipping(bool on)
{
    saveClip();
    m_clip.on = on;
    updateBounds();
}

void RasterCanvas::ResetClip()
{
    m_clip = {};
    m_saved.clear();
    updateBounds();
}

void RasterCanvas::RestoreClip()
{
    if (m_saved.empty())
        return;
    m_clip = m_saved.back();
    m_saved.pop_back();
    updateBounds();
}

// ---------------------------------------------------------------- pixels

void RasterCanvas::span(int y, int x0, int x1, uint32_t premul, BlendMode mode)
{
    if (y < m_bounds.top() || y > m_bounds.bottom())
        return;
    x0 = std::max(x0, m_bounds.left());
    x1 = std::min(x1, m_bounds.right() + 1);
    if (x0 >= x1 || (!premul && mode != BlendMode::Overlay))
        return;
    BlendSpan(reinterpret_cast<uint32_t *>(m_image.scanLine(y)) + x0, premul, x1 - x0, mode);
}

void RasterCanvas::column(int x, int y0, int y1, uint32_t s, BlendMode mode)
{
    if (x < m_bounds.left() || x > m_bounds.right())
        return;
    y0 = std::max(y0, m_bounds.top());
    y1 = std::min(y1, m_bounds.bottom() + 1);
    if (y0 >= y1 || (!s && mode != BlendMode::Overlay))
        return;
    const qsizetype step = m_image.bytesPerLine() / 4;
    uint32_t *d = reinterpret_cast<uint32_t *>(m_image.scanLine(y0)) + x;
    uint32_t *const end = d + step * (y1 - y0);
    switch (mode) {
    case BlendMode::Plain:
    case BlendMode::Tinted:
        if ((s >> 24) == 255) {
            for (; d != end; d += step)
                *d = s;
        } else {
            const uint32_t ia = 255 - (s >> 24);
            for (; d != end; d += step)
                *d = s + ByteMul(*d, ia);
        }
        break;
    case BlendMode::Additive:
        for (; d != end; d += step)
            *d = AddSat(*d, s);
        break;
    case BlendMode::Overlay: {
        const uint32_t f = OverlayFactor(s);
        for (; d != end; d += step)
            *d = OverlayByFactor(*d, s, f);
        break;
    }
    }
}

void RasterCanvas::pixel(int x, int y, uint32_t premul, BlendMode mode)
{
    if (!m_bounds.contains(x, y))
        return;
    Blend(reinterpret_cast<uint32_t *>(m_image.scanLine(y))[x], premul, mode);
}

void RasterCanvas::Clear(Color color)
{
    ownFrame();
    if (m_banded && !m_flushing) {
        // Everything kept so far is covered.
        dropKept();
        Call call{Call::Clear};
        call.colors.topLeft = color;
        call.bounds = QRect(QPoint(0, 0), m_image.size());
        keep(call, call.bounds.top(), call.bounds.bottom());
        return;
    }
    m_image.fill(Premul(color));
}

void RasterCanvas::ownFrame()
{
    ++m_frame; // a frame begins with its clear
    // The last frame is still held by the panel that shows it: a fill would
    // first copy all of it just to overwrite every pixel, so a clear frame
    // gets memory of its own instead. The frame shown before it, which the
    // panel has let go meanwhile, is that memory: two images take turns,
    // instead of a new one (and its page faults) for every frame.
    if (!m_image.isDetached()) {
        QImage shown = std::move(m_image);
        if (m_spare.isDetached() && m_spare.size() == shown.size() && m_spare.format() == shown.format()) {
            m_image = std::move(m_spare);
        } else {
            m_image = QImage(shown.size(), shown.format());
        }
        m_image.setDevicePixelRatio(shown.devicePixelRatio());
        m_spare = std::move(shown);
    }
}

void RasterCanvas::FillRect(const QRectF &rect, Color color, BlendMode mode)
{
    if (m_banded && keep(Call::Rect(Call::Fill, mode, rect, Corners::All(color)), rect))
        return;
    const QRect r = Within(PixelRect(rect), m_bounds);
    const uint32_t s = Premul(color);
    if (r.isEmpty() || (!s && mode != BlendMode::Overlay))
        return;
    // The frame's rows found once, not asked of the image row by row.
    const qsizetype step = m_image.bytesPerLine() / 4;
    uint32_t *d = reinterpret_cast<uint32_t *>(m_image.bits()) + step * r.top() + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, d += step)
        BlendSpan(d, s, r.width(), mode);
}

void RasterCanvas::FillRect4(const QRectF &rect, const Corners &c, BlendMode mode)
{
    if (m_banded && keep(Call::Rect(Call::Fill4, mode, rect, c), rect))
        return;
    const QRect r = Within(PixelRect(rect), m_bounds);
    const QRectF n = rect.width() >= 0 && rect.height() >= 0 ? rect : rect.normalized();
    if (r.isEmpty() || n.width() <= 0 || n.height() <= 0)
        return;
    // Gradients that run only down or only across (bars, shades, edges) need
    // their colours once per row or once per column.
    const qsizetype step = m_image.bytesPerLine() / 4;
    uint32_t *d = reinterpret_cast<uint32_t *>(m_image.bits()) + step * r.top() + r.left();
    if (c.topLeft == c.topRight && c.bottomLeft == c.bottomRight) {
        if (auto steps = pixelSteps(c.topLeft, c.bottomLeft, n.top(), n.height(), r.top())) {
            m_row.resize(size_t(r.height()));
            steps->Fill(m_row.data(), r.height(), [](Color c) { return Premul(c); });
            for (uint32_t colour : m_row) {
                BlendSpan(d, colour, r.width(), mode);
                d += step;
            }
            return;
        }
        for (int y = r.top(); y <= r.bottom(); ++y, d += step)
            BlendSpan(d, Premul(Lerp(c.topLeft, c.bottomLeft, (y + 0.5 - n.top()) / n.height())), r.width(), mode);
        return;
    }
    if (c.topLeft == c.bottomLeft && c.topRight == c.bottomRight) {
        m_row.resize(size_t(r.width()));
        if (auto steps = pixelSteps(c.topLeft, c.topRight, n.left(), n.width(), r.left())) {
            steps->Fill(m_row.data(), r.width(), [](Color c) { return Premul(c); });
        } else {
            for (int x = r.left(); x <= r.right(); ++x)
                m_row[size_t(x - r.left())] = Premul(Lerp(c.topLeft, c.topRight, (x + 0.5 - n.left()) / n.width()));
        }
        for (int y = r.top(); y <= r.bottom(); ++y, d += step)
            BlendRow(d, m_row.data(), r.width(), mode);
        return;
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const double v = (y + 0.5 - n.top()) / n.height();
        const Color left = Lerp(c.topLeft, c.bottomLeft, v), right = Lerp(c.topRight, c.bottomRight, v);
        auto *d = reinterpret_cast<uint32_t *>(m_image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            Blend(d[x], Premul(Lerp(left, right, (x + 0.5 - n.left()) / n.width())), mode);
    }
}

void RasterCanvas::FrameRect(const QRectF &rect, Color color, BlendMode mode)
{
    FrameRect4(rect, Corners::All(color), mode);
}

void RasterCanvas::FrameRect4(const QRectF &rect, const Corners &c, BlendMode mode)
{
    if (m_banded && keep(Call::Rect(Call::Frame4, mode, rect, c), rect))
        return;
    const QRect r = PixelRect(rect);
    if (r.isEmpty())
        return;
    const int w = r.width(), h = r.height();
    auto along = [](int i, int n) { return n > 1 ? double(i) / (n - 1) : 0.0; };
    const bool plain = c.topLeft == c.topRight && c.topLeft == c.bottomRight && c.topLeft == c.bottomLeft;
    if (plain) {
        const uint32_t s = Premul(c.topLeft);
        span(r.top(), r.left(), r.right() + 1, s, mode);
        if (h > 1)
            span(r.bottom(), r.left(), r.right() + 1, s, mode);
        column(r.left(), r.top() + 1, r.bottom(), s, mode);
        if (w > 1)
            column(r.right(), r.top() + 1, r.bottom(), s, mode);
        return;
    }
    for (int i = 0; i < w; ++i) {
        pixel(r.left() + i, r.top(), Premul(Lerp(c.topLeft, c.topRight, along(i, w))), mode);
        if (h > 1)
            pixel(r.left() + i, r.bottom(), Premul(Lerp(c.bottomLeft, c.bottomRight, along(i, w))), mode);
    }
    for (int j = 1; j < h - 1; ++j) {
        pixel(r.left(), r.top() + j, Premul(Lerp(c.topLeft, c.bottomLeft, along(j, h))), mode);
        if (w > 1)
            pixel(r.right(), r.top() + j, Premul(Lerp(c.topRight, c.bottomRight, along(j, h))), mode);
    }
}

// The steps i of a slanted line (x0 + dx i / n, y0 + dy i / n) that can land
// within the bounds, a pixel of margin kept for the rounding: the rest is
// not walked.
std::pair<int, int> RasterCanvas::stepsInside(int x0, int y0, int dx, int dy, int n) const
{
    double lo = 0, hi = 1;
    const auto clip = [&](int from, int d, int min, int max) {
        if (d == 0)
            return from >= min && from <= max;
        double t0 = (double(min) - from) / d, t1 = (double(max) - from) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        return lo <= hi;
    };
    if (!clip(x0, dx, m_bounds.left() - 1, m_bounds.right() + 1) ||
        !clip(y0, dy, m_bounds.top() - 1, m_bounds.bottom() + 1))
        return {0, 0};
    return {std::max(0, int(std::floor(lo * n)) - 1), std::min(n, int(std::ceil(hi * n)) + 2)};
}

void RasterCanvas::Line(QPointF a, QPointF b, Color ca, Color cb, BlendMode mode)
{
    // No frame reaches that far, and a point that isn't finite has no pixel:
    // such a line would walk billions of steps.
    constexpr double kFar = 1 << 30;
    // Asked of the four values as they are (a list of them went through memory).
    if (!(std::abs(a.x()) < kFar && std::abs(a.y()) < kFar && std::abs(b.x()) < kFar && std::abs(b.y()) < kFar))
        return;
    if (m_banded
        && keep({Call::Line, mode, 0, 0, {a.x(), a.y(), b.x(), b.y()}, {ca, cb, 0, 0}},
                std::min(a.y(), b.y()), std::max(a.y(), b.y())))
        return;
    const int x0 = int(std::floor(a.x())), y0 = int(std::floor(a.y()));
    const int x1 = int(std::floor(b.x())), y1 = int(std::floor(b.y()));
    const int dx = x1 - x0, dy = y1 - y0;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return;
    if (ca == cb && dy == 0) { // the common case: one span, each pixel once
        span(y0, dx > 0 ? x0 : x1 + 1, dx > 0 ? x1 : x0 + 1, Premul(ca), mode);
        return;
    }
    if (dx == 0 || dy == 0) {
        // Along an axis step i is one pixel, at t = i / n. Only the steps inside
        // the bounds are walked; across, their colours make a row blended in one go.
        const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        const int along = sy == 0 ? x0 : y0;
        const int lo = sy == 0 ? m_bounds.left() : m_bounds.top();
        const int hi = sy == 0 ? m_bounds.right() : m_bounds.bottom();
        const int dir = sy == 0 ? sx : sy;
        if (sy == 0 ? (y0 < m_bounds.top() || y0 > m_bounds.bottom()) : (x0 < m_bounds.left() || x0 > m_bounds.right()))
            return;
        const int first = std::max(0, dir > 0 ? lo - along : along - hi);
        const int end = std::min(n, dir > 0 ? hi + 1 - along : along - lo + 1);
        if (first >= end)
            return;
        if (ca == cb) {
            const int p0 = dir > 0 ? along + first : along - end + 1, p1 = p0 + (end - first);
            if (sy == 0)
                span(y0, p0, p1, Premul(ca), mode);
            else
                column(x0, p0, p1, Premul(ca), mode);
            return;
        }
        ColorSteps colours(ca, cb, 1, 0, n, first);
        const qsizetype step = m_image.bytesPerLine() / 4;
        uint32_t *const bits = reinterpret_cast<uint32_t *>(m_image.bits());
        const int count = end - first;
        m_row.resize(size_t(count));
        colours.Fill(m_row.data(), count, [](Color c) { return Premul(c); });
        if (sy == 0) {
            if (dir < 0)
                std::reverse(m_row.begin(), m_row.end());
            const int left = dir > 0 ? x0 + first : x0 - end + 1;
            BlendRow(bits + step * y0 + left, m_row.data(), count, mode);
            return;
        }
        uint32_t *px = bits + step * (y0 + dir * first) + x0;
        const qsizetype advance = dir * step;
        for (uint32_t colour : m_row) {
            Blend(*px, colour, mode);
            px += advance;
        }
        return;
    }
    const uint32_t one = Premul(ca);
    const auto [first, end] = stepsInside(x0, y0, dx, dy, n);
    for (int i = first; i < end; ++i) {
        const double t = double(i) / n;
        const int x = x0 + int(std::lround(dx * t)), y = y0 + int(std::lround(dy * t));
        pixel(x, y, ca == cb ? one : Premul(Lerp(ca, cb, t)), mode);
    }
}

void RasterCanvas::FillCircle(QPointF center, double radius, Color color, BlendMode mode)
{
    if (m_banded
        && keep({Call::Circle, mode, 0, 0, {center.x(), center.y(), radius, 0}, Corners::All(color)},
                center.y() - radius - 2, center.y() + radius + 2))
        return;
    if (radius > 0)
        band(center, -1.0, radius, color, mode); // an inner edge no pixel centre reaches
}

void RasterCanvas::Ring(QPointF center, double radius, Color color, double width, BlendMode mode)
{
    if (m_banded
        && keep({Call::Ring, mode, 0, 0, {center.x(), center.y(), radius, width}, Corners::All(color)},
                center.y() - radius - width - 2, center.y() + radius + width + 2))
        return;
    if (radius >= 0 && width > 0)
        band(center, radius - width / 2, radius + width / 2, color, mode);
}

void RasterCanvas::band(QPointF center, double inner, double outer, Color color, BlendMode mode)
{
    const QRect box = QRect(QPoint(int(std::floor(center.x() - outer - 1)), int(std::floor(center.y() - outer - 1))),
                            QPoint(int(std::ceil(center.x() + outer + 1)), int(std::ceil(center.y() + outer + 1))))
                          .intersected(m_bounds);
    if (box.isEmpty())
        return;
    const uint32_t s = Premul(color);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto *d = reinterpret_cast<uint32_t *>(m_image.scanLine(y));
        const double py = y + 0.5 - center.y();
        for (int x = box.left(); x <= box.right(); ++x) {
            const double px = x + 0.5 - center.x();
            const double dist = std::sqrt(px * px + py * py);
            // Coverage of the pixel by the band inner..outer, one pixel of ramp.
            const double cover = std::clamp(std::min(outer - dist, dist - inner) + 0.5, 0.0, 1.0);
            if (cover > 0)
                Blend(d[x], ByteMul(s, uint32_t(std::lround(cover * 255))), mode);
        }
    }
}

// ---------------------------------------------------------------- images

RasterCanvas::Prepared *RasterCanvas::prepare(const KitImage &image, int pattern, Color tint, QSize size,
                                              int mirror)
{
    const Key key{image.Serial(), pattern, tint, size.width(), size.height(), mirror};
    Recent &recent = m_recent[RecentSlot(key)];
    if (recent.prepared && recent.key == key) {
        recent.prepared->lastUsed = m_frame;
        return recent.prepared;
    }
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        recent = {key, &it->second};
        it->second.lastUsed = m_frame;
        return &it->second;
    }

    int tex = 0;
    QRect src;
    if (pattern < 0) {
        tex = -1 - pattern;
        src = QRect(QPoint(0, 0), image.TextureSize());
    }
    else if (!image.PatternSource(pattern, &tex, &src))
        return nullptr;
    const QImage &base = image.Texture(tex);
    if (base.isNull() || src.isEmpty() || size.isEmpty())
        return nullptr;
    ++m_misses;

    // The smallest mip level that still has at least the drawn size.
    int level = 0;
    while (level + 1 < image.MipLevels()) {
        const QImage &next = image.Texture(tex, level + 1);
        const double f = double(next.width()) / base.width();
        if (src.width() * f < size.width() || src.height() * f < size.height())
            break;
        ++level;
    }
    const QImage &from = image.Texture(tex, level);
    const double fx = double(from.width()) / base.width(), fy = double(from.height()) / base.height();

    Prepared p;
    if (level == 0 && size == src.size()) {
        p.image = from.copy(src);
        if (mirror)
            p.image = p.image.mirrored(mirror & MirrorHorizontal, mirror & MirrorVertical);
    } else {
        p.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        p.image.fill(0);
        QPainter painter(&p.image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (mirror)
            painter.setTransform(QTransform((mirror & MirrorHorizontal) ? -1 : 1, 0, 0,
                                            (mirror & MirrorVertical) ? -1 : 1,
                                            (mirror & MirrorHorizontal) ? size.width() : 0,
                                            (mirror & MirrorVertical) ? size.height() : 0));
        painter.drawImage(QRectF(0, 0, size.width(), size.height()), from,
                          QRectF(src.x() * fx, src.y() * fy, src.width() * fx, src.height() * fy));
    }
    p.image.convertTo(QImage::Format_ARGB32_Premultiplied);
    uint32_t alphas = 0xFF000000u; // stays so while every pixel is opaque
    const int width = p.image.width(), height = p.image.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<uint32_t *>(p.image.scanLine(y));
        if (tint != kWhite)
            for (int x = 0; x < width; ++x)
                line[x] = Tint(line[x], tint);
        for (int x = 0; x < width; ++x)
            alphas &= line[x];
    }
    p.opaque = (alphas >> 24) == 255;
    p.lastUsed = m_frame;
    if (pattern >= 0)
        p.Index(); // atlases are blitted by glyph, not whole
    remember(size_t(p.image.sizeInBytes()) + p.runs.size() * sizeof(Run));
    Prepared *made = &m_cache.emplace(key, std::move(p)).first->second;
    made->Locate();
    m_recent[RecentSlot(key)] = {key, made};
    return made;
}

void RasterCanvas::blit(const QImage &src, QRect from, QPoint to, BlendMode mode, bool opaque, const Color *rowTop,
                        const Color *rowBottom)
{
    const QRect dest = Within(QRect(to, from.size()), m_bounds);
    if (dest.isEmpty())
        return;
    const int sx = from.x() + dest.x() - to.x(), sy = from.y() + dest.y() - to.y();
    for (int row = 0; row < dest.height(); ++row) {
        const auto *s = reinterpret_cast<const uint32_t *>(src.constScanLine(sy + row)) + sx;
        auto *d = reinterpret_cast<uint32_t *>(m_image.scanLine(dest.y() + row)) + dest.x();
        if (rowTop) {
            // A colour running down the source rectangle (gradient text).
            const Color c = Lerp(*rowTop, *rowBottom, (sy + row - from.y() + 0.5) / from.height());
            const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
            for (int x = 0; x < dest.width(); ++x)
                if (s[x])
                    Blend(d[x], Tint(s[x], r, g, b, a), mode);
        } else if (opaque && (mode == BlendMode::Plain || mode == BlendMode::Tinted)) {
            std::memcpy(d, s, size_t(dest.width()) * 4);
        } else {
            BlendRow(d, s, dest.width(), mode);
        }
    }
}

void RasterCanvas::blitRuns(const Prepared &p, QPoint to)
{
    const QRect dest = Within(QRect(to, p.size), m_bounds);
    if (dest.isEmpty())
        return;
    const int left = dest.left() - to.x(), right = dest.right() + 1 - to.x();
    uchar *const bits = m_image.bits();
    const qsizetype bpl = m_image.bytesPerLine();
#if defined(KIT_AVX2)
    // Shadow pieces, icons and short captions: all rows in one go.
    if (HasAvx2() && (p.uniformRows || p.size.width() <= kWholeRows)) {
        auto *d = reinterpret_cast<uint32_t *>(bits + bpl * dest.top()) + dest.left();
        const uint32_t *s = p.pixels + p.stride * (dest.top() - to.y()) + left;
        (p.uniformRows ? SourceOverRowColoursAvx2 : SourceOverRowsAvx2)(d, bpl / 4, s, p.stride, dest.height(),
                                                                         right - left);
        return;
    }
#endif
    // Small images land all over the frame, which is far larger than the
    // caches: the rows are asked for ahead (all of a short image's at once,
    // so their fetches overlap) while the first ones are blended.
    const int ahead = dest.height() <= 32 ? dest.height() : 4;
    auto fetch = [&](int y) {
        if (y <= dest.bottom()) {
            uchar *line = bits + bpl * y;
            __builtin_prefetch(line + dest.left() * 4, 1);
            __builtin_prefetch(line + dest.right() * 4, 1);
        }
    };
    for (int y = dest.top(); y < dest.top() + ahead; ++y)
        fetch(y);
    const uint32_t *s = p.pixels + p.stride * (dest.top() - to.y());
    for (int y = dest.top(); y <= dest.bottom(); ++y, s += p.stride) {
        fetch(y + ahead);
        const int row = y - to.y();
        auto *d = reinterpret_cast<uint32_t *>(bits + bpl * y) + to.x();
        for (uint32_t r = p.rows[size_t(row)]; r < p.rows[size_t(row) + 1]; ++r) {
            const Run &run = p.runs[r];
            const int x0 = std::max<int>(run.x0, left), x1 = std::min<int>(run.x1, right);
            if (x0 >= x1)
                continue;
            if (run.opaque) {
                if (run.uniform)
                    FillPixels(d + x0, s[x0], x1 - x0);
                else
                    std::memcpy(d + x0, s + x0, size_t(x1 - x0) * 4);
                continue;
            }
            // One colour's source-over is the row's, pixel for pixel, without
            // reading the source.
            if (run.uniform)
                SourceOverSpan(d + x0, s[x0], x1 - x0);
            else
                SourceOverRow(d + x0, s + x0, x1 - x0);
        }
    }
}

void RasterCanvas::drawPrepared(const KitImage &image, int pattern, const QRectF &destF, Color color,
                                BlendMode mode, int mirror)
{
    if (m_banded && !m_flushing) {
        Call call = Call::Rect(Call::Image, mode, destF, Corners::All(color));
        call.mirror = mirror;
        call.pattern = pattern;
        call.source = &image;
        keep(call, destF);
        return;
    }
    const QRect dest = PixelRect(destF);
    if (Within(dest, m_bounds).isEmpty())
        return;
    const Color tint = mode == BlendMode::Plain ? kWhite : color;
    mirror &= MirrorHorizontal | MirrorVertical;
    if (dest.width() > kMaxPrepared || dest.height() > kMaxPrepared) {
        // Zoomed far in: a prepared copy at this size would be huge, so the
        // pattern at its own size is scaled into the visible part only.
        const Prepared *p = prepare(image, pattern, tint, image.VisibleSize(), mirror);
        if (!p)
            return;
        QPainter painter(&m_image);
        painter.setClipRect(m_bounds);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (mode == BlendMode::Additive)
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.drawImage(destF, p->image);
        return;
    }
    Prepared *p = prepare(image, pattern, tint, dest.size(), mirror);
    if (!p)
        return;
    if (mode == BlendMode::Plain || mode == BlendMode::Tinted)
        blitRuns(*p, dest.topLeft());
    else if (mode == BlendMode::Overlay)
        overlay(*p, dest.topLeft());
    else
        blit(p->image, p->image.rect(), dest.topLeft(), mode, p->opaque);
}

void RasterCanvas::overlay(Prepared &p, QPoint to)
{
    const QRect dest = QRect(to, p.image.size()).intersected(m_bounds);
    if (dest.isEmpty())
        return;
    const int w = p.image.width();
    if (p.overlayRows.empty() && p.overlayFactors.empty()) {
        p.IndexOverlay();
        // Counted without starting the cache over, which would drop p itself;
        // the next image prepared does that when the budget is passed.
        m_cacheBytes += p.overlayFactors.size() * sizeof(uint32_t) + p.overlayRows.size() * sizeof(uint32_t)
            + p.overlayRuns.size() * sizeof(Prepared::OverlayRun);
    }
    const int left = dest.left() - to.x(), right = dest.right() + 1 - to.x();
    const qsizetype step = m_image.bytesPerLine() / 4;
    uint32_t *line = reinterpret_cast<uint32_t *>(m_image.bits()) + step * dest.top() + to.x();
    for (int y = dest.top(); y <= dest.bottom(); ++y, line += step) {
        const int row = y - to.y();
        if (!p.overlayRows.empty()) {
            const Prepared::OverlayRun *r = p.overlayRuns.data() + p.overlayRows[size_t(row)];
            const Prepared::OverlayRun *const end = p.overlayRuns.data() + p.overlayRows[size_t(row) + 1];
            for (; r != end; ++r) {
                const int x0 = std::max<int>(r->x0, left), x1 = std::min<int>(r->x1, right);
                if (x0 < x1)
                    OverlaySpan(line + x0, r->source, r->factor, x1 - x0);
            }
            continue;
        }
        const auto *s = reinterpret_cast<const uint32_t *>(p.image.constScanLine(row));
        const uint32_t *f = p.overlayFactors.data() + size_t(row) * size_t(w);
        OverlayRow(line + left, s + left, f + left, right - left);
    }
}

void RasterCanvas::DrawImage(const ImageList &list, int index, QPointF at, double scale, int pattern, Color color,
                             BlendMode mode, int mirror)
{
    const KitImage *image = list.Image(index);
    if (!image || scale <= 0)
        return;
    const QSizeF size = QSizeF(image->VisibleSize()) * scale;
    drawPrepared(*image, pattern, QRectF(at, size), color, mode, mirror);
}

void RasterCanvas::StretchImage(const ImageList &list, int index, const QRectF &rect, int pattern, Color color,
                                BlendMode mode, int mirror)
{
    if (const KitImage *image = list.Image(index))
        drawPrepared(*image, pattern, rect, color, mode, mirror);
}

// ---------------------------------------------------------------- text

void RasterCanvas::drawGlyphs(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom,
                              bool shadow)
{
    const KitImage &img = font.Image();
    if (img.IsNull() || font.Scale <= 0)
        return;
    const QSize atlasSize(int(std::lround(img.TextureSize().width() * font.Scale)),
                          int(std::lround(img.TextureSize().height() * font.Scale)));
    const double sx = double(atlasSize.width()) / img.TextureSize().width();
    const double sy = double(atlasSize.height()) / img.TextureSize().height();
    // At the font's own size a glyph's cell in the atlas is its cell in the
    // texture, so only the cells drawn need tinting; a scaled atlas is
    // prepared whole (its smoothing reaches across cells).
    const bool ownSize = atlasSize == img.TextureSize();
    // The atlas of the colour last used: a text mostly keeps one colour.
    Color lastTint = 0;
    int lastTexture = 0;
    const Prepared *atlas = nullptr;
    GlyphAtlas *cells = nullptr;
    font.Layout(text, top, bottom, [&](const BitmapFont::Placed &g) {
        QRect src;
        int tex = 0;
        if (g.glyph < 0 || !img.PatternSource(g.glyph, &tex, &src))
            return;
        const bool gradient = !shadow && g.top != g.bottom;
        const Color tint = shadow ? top : gradient ? kWhite : g.top;
        if ((!atlas && !cells) || tint != lastTint || tex != lastTexture) {
            cells = ownSize ? glyphAtlas(img, tex, tint) : nullptr;
            atlas = cells ? nullptr : prepare(img, -1 - tex, tint, atlasSize, 0);
            lastTint = tint;
            lastTexture = tex;
        }
        if (!atlas && !cells)
            return;
        const QRect from = PixelRect(QRectF(src.x() * sx, src.y() * sy, src.width() * sx, src.height() * sy));
        const QImage &sheet = cells ? glyphCell(*cells, img, tex, tint, g.glyph, from) : atlas->image;
        const QPoint to(int(std::lround(at.x() + g.x)), int(std::lround(at.y())));
        if (gradient)
            blit(sheet, from, to, BlendMode::Tinted, false, &g.top, &g.bottom);
        else
            blit(sheet, from, to, BlendMode::Tinted, false);
    });
}

RasterCanvas::GlyphAtlas *RasterCanvas::glyphAtlas(const KitImage &image, int texture, Color tint)
{
    const QSize size = image.TextureSize();
    const Key key{image.Serial(), -1 - texture, tint, size.width(), size.height(), 0};
    if (auto it = m_atlases.find(key); it != m_atlases.end())
        return &it->second;
    const QImage &base = image.Texture(texture);
    // Other formats (and a texture of another size) take the whole-atlas way.
    if (base.isNull() || base.size() != size || base.format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    ++m_misses;
    GlyphAtlas atlas;
    if (tint == kWhite) {
        atlas.image = base;
        atlas.whole = true;
    } else {
        // Only the cells drawn are ever written and read.
        atlas.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (atlas.image.isNull())
            return nullptr;
    }
    remember(size_t(atlas.image.sizeInBytes()));
    return &m_atlases.emplace(key, std::move(atlas)).first->second;
}

const QImage &RasterCanvas::glyphCell(GlyphAtlas &atlas, const KitImage &image, int texture, Color tint, int glyph,
                                      const QRect &cell)
{
    if (atlas.whole)
        return atlas.image;
    if (size_t(glyph) >= atlas.ready.size())
        atlas.ready.resize(size_t(glyph) + 1, false);
    if (!atlas.ready[size_t(glyph)]) {
        atlas.ready[size_t(glyph)] = true;
        const QImage &base = image.Texture(texture);
        const QRect r = cell.intersected(base.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *s = reinterpret_cast<const uint32_t *>(base.constScanLine(y));
            auto *d = reinterpret_cast<uint32_t *>(atlas.image.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                d[x] = Tint(s[x], tint);
        }
    }
    return atlas.image;
}

size_t RasterCanvas::RecentTextSlot(const QString &text, uint64_t serial, Color top)
{
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(text.constData())) * 0x9E3779B97F4A7C15ull;
    h ^= (serial << 32 | uint64_t(text.size())) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(top) * 0x165667B19E3779F9ull;
    return size_t(h >> (64 - kRecentTextBits));
}

bool RasterCanvas::SameText(const TextKey &k, const BitmapFont &font, const QString &text, Color top, Color bottom)
{
    // The same characters: the same string, or a copy sharing them.
    return k.text.constData() == text.constData() && k.text.size() == text.size()
        && k.serial == font.Image().Serial() && k.top == top && k.bottom == bottom && k.scale == font.Scale
        && k.interleave == font.Interleave && k.shadowDistance == font.ShadowDistance
        && k.shadowIntensity == font.ShadowIntensity && k.shadow == font.Shadow && k.tags == font.TextTags
        && k.shadowColor == font.ShadowColor;
}

const RasterCanvas::Prepared *RasterCanvas::textRun(const BitmapFont &font, const QString &text, Color top,
                                                    Color bottom)
{
    RecentText *recent = nullptr;
    if (!text.isEmpty()) {
        if (m_recentTexts.empty())
            m_recentTexts.resize(size_t(1) << kRecentTextBits);
        recent = &m_recentTexts[RecentTextSlot(text, font.Image().Serial(), top)];
        if (recent->run && SameText(recent->key, font, text, top, bottom)) {
            recent->run->lastUsed = m_frame;
            return recent->run;
        }
    }
    TextKey key{font.Image().Serial(), font.Scale, font.Interleave, font.ShadowDistance, font.ShadowIntensity,
                font.Shadow, font.TextTags, font.ShadowColor, top, bottom, text};
    if (auto it = m_texts.find(key); it != m_texts.end()) {
        it->second.lastUsed = m_frame;
        if (recent)
            *recent = {it->first, &it->second};
        return &it->second;
    }
    const KitImage &img = font.Image();
    if (img.IsNull() || font.Scale <= 0 || text.isEmpty())
        return nullptr;
    // Room for the pen's travel (characters outside the range included), one
    // glyph cell, the shadow and rounding.
    double travel = 0;
    font.Layout(text, top, bottom, [&](const BitmapFont::Placed &g) { travel = std::max(travel, g.x); });
    const QSizeF cell = QSizeF(img.PatternSize()) * font.Scale;
    const int margin = font.Shadow ? int(std::ceil(std::max(1.0, font.ShadowDistance * font.Scale))) + 1 : 1;
    const QSize size(int(std::ceil(travel + cell.width())) + margin + 1, int(std::ceil(cell.height())) + margin + 1);
    if (size.width() > 16384)
        return nullptr;
    ++m_misses;

    Prepared run;
    run.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    run.image.fill(0);
    // Draw into the run's image with this canvas's own atlases.
    std::swap(m_image, run.image);
    const QRect bounds = m_bounds;
    m_bounds = m_image.rect();
    drawShadowed(font, QPointF(0, 0), text, top, bottom);
    std::swap(m_image, run.image);
    m_bounds = bounds;
    run.Index();
    run.lastUsed = m_frame;
    remember(size_t(run.image.sizeInBytes()) + run.runs.size() * sizeof(Run));
    auto made = m_texts.emplace(std::move(key), std::move(run)).first;
    made->second.Locate();
    // The cache may have started over while the text was drawn: the slot is found again.
    if (!m_recentTexts.empty())
        m_recentTexts[RecentTextSlot(text, font.Image().Serial(), top)] = {made->first, &made->second};
    return &made->second;
}

void RasterCanvas::DrawText(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom)
{
    if (m_banded && !m_flushing) {
        // The text's run reaches a glyph cell, its shadow and a margin down from its top.
        const double reach = font.Image().PatternSize().height() * font.Scale
            + std::max(1.0, std::abs(font.ShadowDistance * font.Scale)) + 6;
        Call call{Call::Text, BlendMode::Tinted, 0, 0, {at.x(), at.y(), 0, 0}, {top, bottom, 0, 0}, &font};
        call.text = uint32_t(m_callTexts.size());
        m_callTexts.push_back(text);
        keep(call, at.y() - 1, at.y() + reach);
        return;
    }
    if (const Prepared *run = textRun(font, text, top, bottom))
        blitRuns(*run, QPoint(int(std::lround(at.x())), int(std::lround(at.y()))));
}

void RasterCanvas::drawShadowed(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom)
{
    if (font.Shadow) {
        const Color a = Color(std::lround(std::clamp(font.ShadowIntensity, 0.0, 1.0) * (font.ShadowColor >> 24)));
        const Color shadow = (font.ShadowColor & 0x00FFFFFFu) | (a << 24);
        // At least one pixel, or a sub-pixel shadow would hide under the text.
        const double d = std::max(1.0, std::round(font.ShadowDistance * font.Scale));
        if (a)
            drawGlyphs(font, at + QPointF(d, d), text, shadow, shadow, true);
    }
    drawGlyphs(font, at, text, top, bottom, false);
}

// ---------------------------------------------------------------- border shadows

size_t RasterCanvas::ShadowKeyHash::operator()(const ShadowKey &k) const
{
    uint64_t h = k.corner * 0x9E3779B97F4A7C15ull;
    h ^= (k.edgeH << 21 ^ k.edgeV) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(k.width)) << 32 | uint32_t(k.height)) * 0x165667B19E3779F9ull;
    h ^= (uint64_t(k.tint) << 16 ^ uint32_t(k.depth)) * 0x27D4EB2F165667C5ull;
    return size_t(h ^ h >> 29);
}

const RasterCanvas::Prepared *RasterCanvas::borderShadow(const ImageList &list, const int (&images)[3], QSize inner,
                                                         int d, Color tint)
{
    const KitImage *im[3] = {list.Image(images[0]), list.Image(images[1]), list.Image(images[2])};
    auto serial = [](const KitImage *i) { return i ? i->Serial() : uint64_t(0); };
    const ShadowKey key{serial(im[0]), serial(im[1]), serial(im[2]), inner.width(), inner.height(), d, tint};
    if (m_lastShadow.prepared && m_lastShadow.key == key) {
        m_lastShadow.prepared->lastUsed = m_frame;
        return m_lastShadow.prepared;
    }
    if (auto it = m_shadows.find(key); it != m_shadows.end()) {
        m_lastShadow = {key, &it->second};
        it->second.lastUsed = m_frame;
        return &it->second;
    }
    const int w = inner.width(), h = inner.height();
    if (w + 2 * d > kMaxPrepared || h + 2 * d > kMaxPrepared)
        return nullptr;
    ++m_misses;
    Prepared s;
    s.image = QImage(QSize(w + 2 * d, h + 2 * d), QImage::Format_ARGB32_Premultiplied);
    if (s.image.isNull())
        return nullptr;
    s.image.fill(0);
    // Where each piece lies (they never overlap), as ICanvas::DrawBorderShadow places them.
    struct Piece {
        int image;
        QRect at;
        int mirror;
    };
    const Piece pieces[] = {{0, QRect(0, 0, d, d), MirrorNone},
                            {0, QRect(0, d + h, d, d), MirrorVertical},
                            {0, QRect(d + w, d + h, d, d), MirrorHorizontal | MirrorVertical},
                            {0, QRect(d + w, 0, d, d), MirrorHorizontal},
                            {1, QRect(d, 0, w, d), MirrorNone},
                            {1, QRect(d, d + h, w, d), MirrorVertical},
                            {2, QRect(0, d, d, h), MirrorNone},
                            {2, QRect(d + w, d, d, h), MirrorHorizontal}};
    for (const Piece &pc : pieces) {
        const Prepared *p = im[pc.image] ? prepare(*im[pc.image], 0, tint, pc.at.size(), pc.mirror) : nullptr;
        if (!p)
            continue;
        for (int y = 0; y < pc.at.height(); ++y)
            std::memcpy(s.image.scanLine(pc.at.y() + y) + 4 * pc.at.x(), p->pixels + p->stride * y,
                        size_t(pc.at.width()) * 4);
    }
    s.Index();
    s.lastUsed = m_frame;
    remember(size_t(s.image.sizeInBytes()) + s.runs.size() * sizeof(Run));
    Prepared *made = &m_shadows.emplace(key, std::move(s)).first->second;
    made->Locate();
    m_lastShadow = {key, made};
    return made;
}

void RasterCanvas::DrawBorderShadow(const ImageList &list, int corner, int edgeH, int edgeV, const QRect &rect,
                                    int depth, Color color)
{
    if (m_banded && !m_flushing) {
        Call call{Call::Shadow, BlendMode::Tinted};
        call.source = &list;
        call.images[0] = corner;
        call.images[1] = edgeH;
        call.images[2] = edgeV;
        call.pattern = depth;
        call.g[0] = rect.x();
        call.g[1] = rect.y();
        call.g[2] = rect.width();
        call.g[3] = rect.height();
        call.colors.topLeft = color;
        const int y0 = rect.top(), y1 = rect.top() + rect.height(), reach = std::abs(depth);
        keep(call, std::min(y0, y1) - reach, std::max(y0, y1) + reach);
        return;
    }
    if (rect.width() > 0 && rect.height() > 0 && depth > 0 && depth <= kMaxPrepared) {
        const QPoint to(rect.left() - depth, rect.top() - depth);
        if (Within(QRect(to, rect.size() + QSize(2 * depth, 2 * depth)), m_bounds).isEmpty())
            return;
        const int images[3] = {corner, edgeH, edgeV};
        if (const Prepared *p = borderShadow(list, images, rect.size(), depth, color)) {
            blitRuns(*p, to);
            return;
        }
    }
    ICanvas::DrawBorderShadow(list, corner, edgeH, edgeV, rect, depth, color);
}

} // namespace kit
