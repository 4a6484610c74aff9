/*
 * Checks platform::ReserveHeap and its release against the real program break, which is read with
 * sbrk(0). The first test grows the heap and checks that the growth equals what ReserveHeap
 * reports. Where the kernel offers transparent huge pages, it also checks that the new part
 * carries the huge-page flag in /proc/self/smaps. Finally it checks that small mallocs are served
 * from the reserve without moving the break. Nested reserves and the cap on large requests are
 * checked the same way, and every test is skipped outside the GNU C library.
 */
#include "platform/HeapReserve.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// One mebibyte: 1 << 20 = 1048576 bytes.
constexpr std::size_t kMB = std::size_t(1) << 20;

// sbrk(0) reports the current program break without moving it.
std::uintptr_t heapEnd() { return std::uintptr_t(sbrk(0)); }

// The kernel's flags of the mapping that holds addr ("hg": huge pages asked).
QByteArray flagsAt(std::uintptr_t addr)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    // smaps gives a header line "lo-hi perms ..." for each mapping, followed by key lines. inside
    // records whether the last header's range holds addr, so the first VmFlags line after that
    // header belongs to the mapping that holds it.
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const auto lo = line.left(dash).toULongLong(&ok1, 16);
            const auto hi = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2)
                inside = addr >= lo && addr < hi;
        } else if (inside && line.startsWith("VmFlags:")) {
            // Drops the 8 characters of "VmFlags:" and the blanks around the flag list.
            return line.mid(8).trimmed();
        }
    }
    return {};
}

bool hugePagesOffered() { return QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")); }

TEST(HeapReserve, GrowsTheHeapAtOnceAndAsksForHugePages)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the reserve needs the GNU C library";
#endif
    std::vector<void *> blocks;
    // Reserving the vector's storage first keeps the loop below from taking heap memory for the
    // vector itself.
    blocks.reserve(4000);
    const std::uintptr_t before = heapEnd();
    const std::size_t grown = platform::ReserveHeap(64 * kMB);
    const std::uintptr_t after = heapEnd();
    // The free top the heap had already counts towards the reserve.
    EXPECT_GE(grown, 63 * kMB);
    // ReserveHeap returns exactly how far it moved the break.
    EXPECT_EQ(after - before, grown);

    // A 2 MB-aligned address well inside the new part.
    const std::uintptr_t probe = ((before + 8 * kMB) & ~(2 * kMB - 1));
    if (hugePagesOffered()) {
        EXPECT_TRUE(flagsAt(probe).split(' ').contains("hg")) << flagsAt(probe).constData();
    }

    // Small blocks fill the reserve instead of growing the heap further.
    for (int i = 0; i < 4000; ++i)
        blocks.push_back(std::malloc(8 * 1024));
    // 4000 blocks of 8 KB come to about 31 MB, less than the 63 MB or more that was reserved.
    EXPECT_EQ(heapEnd(), after);
    for (void *b : blocks)
        std::free(b);

    platform::ReleaseHeapReserve();
    EXPECT_LT(heapEnd(), before + 16 * kMB) << "what the reserve did not keep goes back";
}

TEST(HeapReserve, NestedReservesGoBackWithTheOutermost)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the reserve needs the GNU C library";
#endif
    const std::uintptr_t before = heapEnd();
    platform::ReserveHeap(32 * kMB);
    {
        // The scoped inner reserve is released when this block ends, while the outer reserve,
        // taken first, keeps the heap grown.
        platform::TScopedHeapReserve inner(32 * kMB);
    }
    EXPECT_GE(heapEnd(), before + 31 * kMB) << "the inner release keeps the outer reserve";
    platform::ReleaseHeapReserve();
    EXPECT_LT(heapEnd(), before + 16 * kMB);
    // A release without a reserve changes nothing.
    platform::ReleaseHeapReserve();
}

TEST(HeapReserve, ALargeRequestIsCapped)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the reserve needs the GNU C library";
#endif
    const std::size_t grown = platform::ReserveHeap(std::size_t(64) << 30);
    // 64 GB exceeds the cap, so at most 1 GB plus 16 MB of slack is granted.
    EXPECT_LE(grown, (std::size_t(1) << 30) + 16 * kMB);
    platform::ReleaseHeapReserve();
}

} // namespace
