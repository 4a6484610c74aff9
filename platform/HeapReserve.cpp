#include "platform/HeapReserve.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define QV_HEAP_RESERVE 1
#endif

namespace platform {

#if QV_HEAP_RESERVE
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
// The C library's ceiling for its large-block threshold.
constexpr int kLargeBlock = 32 << 20;
// Growth asked for in one step; beyond this the reserve is the top pad.
constexpr std::size_t kGrowthRequest = 16u << 20;
// A reserve larger than this would rather fail to grow than help.
constexpr std::size_t kMostReserved = std::size_t(1) << 30;
// After a release: what free memory may stay at the top of the heap, and the
// pad a growth adds (the C library's own defaults).
constexpr int kTrimAfter = 8 << 20;
constexpr int kPadAfter = 128 << 10;

int g_depth = 0;

} // namespace

std::size_t ReserveHeap(std::size_t bytes)
{
    ++g_depth;
    bytes = std::min(bytes, kMostReserved);
    // Nothing returns to the system while the reserve stands, and blocks up
    // to the ceiling come from the heap instead of mappings of their own.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    const std::size_t request = std::min(bytes, kGrowthRequest);
    mallopt(M_TOP_PAD, int(bytes - request));

    const auto before = std::uintptr_t(sbrk(0));
    // A block larger than any free one makes the heap grow by it and the
    // pad; volatile, so the compiler keeps the pair of calls.
    void *volatile block = std::malloc(request);
    std::free(block);
    const auto after = std::uintptr_t(sbrk(0));
    mallopt(M_TOP_PAD, kPadAfter);
    if (after <= before)
        return 0;

    const std::uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = after & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    return after - before;
}

void ReleaseHeapReserve()
{
    if (g_depth == 0 || --g_depth > 0)
        return;
    mallopt(M_TRIM_THRESHOLD, kTrimAfter);
    malloc_trim(0);
}

void TrimHeap()
{
    if (g_depth == 0)
        malloc_trim(0);
}

#else

std::size_t ReserveHeap(std::size_t) { return 0; }
void ReleaseHeapReserve() {}
void TrimHeap() {}

#endif

} // namespace platform
