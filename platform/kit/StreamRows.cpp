/*
 * Copies rows of 32-bit pixels with SSE2 non-temporal stores when the build targets SSE2, and with
 * memcpy otherwise. StreamRows steps through the rows by their byte strides and hands each row to
 * streamRow. It issues a single store fence after all rows are done.
 */
#include "StreamRows.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

namespace {

void streamRow(uint32_t *d, const uint32_t *s, int n)
{
#if defined(__SSE2__)
    // Pixels up to the first 16-byte boundary of the destination go as usual.
    int head = int((16 - (reinterpret_cast<uintptr_t>(d) & 15)) / 4) & 3;
    // A destination that is not 4-byte aligned never reaches a 16-byte boundary at a pixel start,
    // and a row no longer than its head has no aligned part, so both go by plain memcpy. For
    // example, a destination address ending in 0x8 gives a head of 2 pixels.
    if ((reinterpret_cast<uintptr_t>(d) & 3) != 0 || head >= n) {
        std::memcpy(d, s, size_t(n) * 4);
        return;
    }
    std::memcpy(d, s, size_t(head) * 4);
    d += head, s += head, n -= head;
    auto *out = reinterpret_cast<__m128i *>(d);
    const auto *in = reinterpret_cast<const __m128i *>(s);
    // Loads stay unaligned because the source need not share the destination's alignment, while
    // the streamed stores rely on the 16-byte alignment reached above. Blocks go four at a time,
    // then one at a time, and the last n % 4 pixels go by memcpy.
    int blocks = n / 4;
    for (; blocks >= 4; blocks -= 4, out += 4, in += 4) {
        _mm_stream_si128(out, _mm_loadu_si128(in));
        _mm_stream_si128(out + 1, _mm_loadu_si128(in + 1));
        _mm_stream_si128(out + 2, _mm_loadu_si128(in + 2));
        _mm_stream_si128(out + 3, _mm_loadu_si128(in + 3));
    }
    for (; blocks; --blocks)
        _mm_stream_si128(out++, _mm_loadu_si128(in++));
    std::memcpy(out, in, size_t(n % 4) * 4);
#else
    std::memcpy(d, s, size_t(n) * 4);
#endif
}

} // namespace

void StreamRows(uint8_t *to, std::ptrdiff_t toStride, const uint8_t *from, std::ptrdiff_t fromStride, int width,
                int rows)
{
    for (int y = 0; y < rows; ++y, to += toStride, from += fromStride)
        streamRow(reinterpret_cast<uint32_t *>(to), reinterpret_cast<const uint32_t *>(from), width);
#if defined(__SSE2__)
    // The streamed stores are seen by whoever reads the memory next.
    _mm_sfence();
#endif
}

} // namespace kit
