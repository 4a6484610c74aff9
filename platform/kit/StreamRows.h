#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {

// Copies rows of 32-bit pixels into memory that is written once and not read
// again soon (a frame, a window's backing store): the stores go past the
// caches and need not first read what they overwrite. Strides in bytes.
void StreamRows(uint8_t *to, std::ptrdiff_t toStride, const uint8_t *from, std::ptrdiff_t fromStride, int width,
                int rows);

} // namespace kit
