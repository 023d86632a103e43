#pragma once
// The buffer entry content is inflated into. Growing it does not zero the new
// bytes (they are overwritten at once), and large buffers ask for huge pages:
// for a 50 MB entry, faulting in 4 KB pages costs about as much as inflating.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace quarvel::container {

void* AllocateEntryBytes(std::size_t size);
void FreeEntryBytes(void* data, std::size_t size) noexcept;

template <typename T>
struct EntryBytesAllocator {
    using value_type = T;

    EntryBytesAllocator() = default;
    template <typename U>
    EntryBytesAllocator(const EntryBytesAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(AllocateEntryBytes(count * sizeof(T)));
    }
    void deallocate(T* data, std::size_t count) noexcept {
        FreeEntryBytes(data, count * sizeof(T));
    }
    // Default-initialise: resize() leaves new bytes as they are.
    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const EntryBytesAllocator<U>&) const noexcept {
        return true;
    }
};

using EntryBytes = std::vector<std::uint8_t, EntryBytesAllocator<std::uint8_t>>;

} // namespace quarvel::container
