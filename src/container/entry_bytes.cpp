/*
 * Hands out buffers by size: below 8 MiB from operator new, from there up from aligned_alloc on 2
 * MiB boundaries with a request for huge pages. Freeing picks the matching function from the size
 * alone, so it must be given the size used for allocating.
 */
#include "container/entry_bytes.h"

#include <cstdlib>
#include <sys/mman.h>

namespace quarvel::container {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = std::size_t{8} << 20;

std::size_t roundedToHugePages(std::size_t size) {
    // Rounds up to a multiple of the alignment for aligned_alloc: 9 MiB becomes 10 MiB. The mask
    // works because the page size is a power of two.
    return (size + kHugePage - 1) & ~(kHugePage - 1);
}
} // namespace

void* AllocateEntryBytes(std::size_t size) {
    if (size < kHugeFrom) {
        return ::operator new(size);
    }
    const std::size_t rounded = roundedToHugePages(size);
    void* data = std::aligned_alloc(kHugePage, rounded);
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    ::madvise(data, rounded, MADV_HUGEPAGE); // a hint; without it the pages are small
    return data;
}

void FreeEntryBytes(void* data, std::size_t size) noexcept {
    if (size < kHugeFrom) {
        ::operator delete(data);
    } else {
        std::free(data);
    }
}

} // namespace quarvel::container
