// Large blocks on Linux: mapped on their own, aligned to the kernel's 2 MB pages and marked for
// them, so that a block is faulted in (and zeroed by the kernel) a large page at a time.
#include "foundation-error.h"
#include "foundation-large-memory.h"
#include "foundation-memory.h"
#include "foundation-sanitizers.h"
#include "memory-internal.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

size_t MappedSize(size_t size) { return (size + kLargePage - 1) & ~(kLargePage - 1); }

// Under the address sanitizer every block comes from the heap, where it sees each use and leak.
constexpr bool kMapLargeBlocks = !kKwAddressSanitized;

bool IsMapped(size_t size) { return kMapLargeBlocks && size >= kLargePage; }

} // namespace

extern "C" bool KwMemoryNewLarge(size_t size, void*& r_block) {
    if (!IsMapped(size))
        return KwMemoryNew(size, r_block);
    if (KwMemoryFailsNow() || size > SIZE_MAX - 2 * kLargePage)
        return KwErrorThrowOutOfMemory();
    size_t mapped = MappedSize(size);
    // One large page more than needed, so that an aligned start lies inside; the rest goes back.
    void* area = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return KwErrorThrowOutOfMemory();
    uintptr_t first = reinterpret_cast<uintptr_t>(area);
    uintptr_t start = (first + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (start > first)
        munmap(area, start - first);
    munmap(reinterpret_cast<void*>(start + mapped), first + kLargePage - start);
#if defined(MADV_HUGEPAGE)
    // Advice only: a kernel that cannot give large pages gives small ones.
    madvise(reinterpret_cast<void*>(start), mapped, MADV_HUGEPAGE);
#endif
    r_block = reinterpret_cast<void*>(start);
    return true;
}

extern "C" void KwMemoryDeleteLarge(void* block, size_t size) {
    if (block == nullptr)
        return;
    if (IsMapped(size))
        munmap(block, MappedSize(size));
    else
        KwMemoryDelete(block);
}
