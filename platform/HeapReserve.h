#pragma once
#include <cstddef>

// A first touch of fresh memory costs the program a page fault per 4 KB, and
// under a virtual machine each fault is an exit to the host: filling a large
// project's scene took more time in faults than in reading. A heap reserve
// grows the heap at once by the memory a step will fill, and asks the kernel
// to back that part with 2 MB pages, so it is filled with one fault per 2 MB.
//
// While a reserve stands, freed memory stays with the program and large
// blocks (images) come from the heap too, so they land in the reserve.
// Releasing it hands everything unused back to the system.
//
// Only the address space is taken at once: what is never touched costs no
// memory. Where the C library or the kernel offers none of this, both calls
// do nothing.
namespace platform {

// Bytes the heap grew by (0 when it could not grow).
std::size_t ReserveHeap(std::size_t bytes);
void ReleaseHeapReserve();
// Hands the heap's free pages back to the system (after a burst of work that
// freed much, such as the start-up's one-time steps).
void TrimHeap();

// A reserve for the time of one step, such as reading a project.
class TScopedHeapReserve {
public:
    explicit TScopedHeapReserve(std::size_t bytes) { ReserveHeap(bytes); }
    ~TScopedHeapReserve() { ReleaseHeapReserve(); }
    TScopedHeapReserve(const TScopedHeapReserve &) = delete;
    TScopedHeapReserve &operator=(const TScopedHeapReserve &) = delete;
};

} // namespace platform
