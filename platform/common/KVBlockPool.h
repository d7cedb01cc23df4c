#pragma once
#include <cstddef>
#include <new>

#include "common/KvoExport.h"

namespace KvoCommon {

// Memory blocks of small sizes kept per thread for reuse. Objects that are made and dropped by the
// hundred for each document (document nodes, chart records, element handlers) take their memory
// here through their class's operator new and delete: a block of a size dropped before is handed
// out again at the cost of a list step, where the heap's cost is many times that once its own
// per-size cache is full.
//
// Each size class keeps at most kKeptPerSize blocks; the rest go back to the heap, so what a
// thread holds is bounded whatever it makes. A block may be dropped on another thread than the one
// that took it. Builds with AddressSanitizer hand every block to the heap, so that it checks their
// use.
class KVO_EXPORT KVBlockPool {
public:
    // Blocks up to this size are kept; larger ones come from the heap directly.
    static constexpr size_t kLargestKept = 512;
    static constexpr size_t kKeptPerSize = 256;

    static void* allocate(size_t size);
    // `size` must be the size the block was taken with.
    static void release(void* block, size_t size) noexcept;
};

// A standard allocator over KVBlockPool, for the small vectors that such objects hold.
template <class T>
struct KVPoolAllocator {
    using value_type = T;
    KVPoolAllocator() = default;
    template <class U>
    KVPoolAllocator(const KVPoolAllocator<U>&) noexcept {}  // NOLINT: rebinding, like std::allocator

    T* allocate(std::size_t count) {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(KVBlockPool::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { KVBlockPool::release(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const KVPoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace KvoCommon

// Declares a class's operator new and delete as taking memory from KVBlockPool. The sized delete
// gets the size of the object's own class (its virtual destructor passes it).
#define KVO_POOLED_ALLOCATION                                                                               \
    static void* operator new(std::size_t size) { return KvoCommon::KVBlockPool::allocate(size); }          \
    static void operator delete(void* block, std::size_t size) noexcept {                                    \
        KvoCommon::KVBlockPool::release(block, size);                                                        \
    }
