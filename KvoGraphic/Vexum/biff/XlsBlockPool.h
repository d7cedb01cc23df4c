#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// Memory blocks for the rows of one sheet: the row map's nodes, or the rows' cell entries. Blocks
// up to kLargestPooled bytes are cut from chunks that grow with the rows (4 KiB, doubling up to
// 256 KiB) and, once given back, kept on a list per size (16-byte steps) for the next block of
// that size; larger blocks come from the heap. So a row costs no heap call, the rows of a sheet lie
// together in memory, and the chunks go at once with the pool (the last one is kept for the next
// pool of the thread). What the pool holds is bounded by the most that its rows held at one time in
// each size. Builds with AddressSanitizer take every block from the heap, so that it checks their
// use.
class KVO_EXPORT XlsBlockPool {
public:
    static constexpr size_t kLargestPooled = 4096;

    XlsBlockPool() = default;
    XlsBlockPool(const XlsBlockPool&) = delete;
    XlsBlockPool& operator=(const XlsBlockPool&) = delete;
    ~XlsBlockPool();

    // A block of size bytes, aligned as the heap aligns.
    void* take(size_t size);
    // Gives back a block taken with size.
    void give(void* block, size_t size) noexcept;
    // For a pool about to go: blocks given back from now on stay in their chunks, unlisted.
    void closeDown() noexcept { closing_ = true; }

private:
    static constexpr size_t kGrain = 16;
    struct FreeBlock {
        FreeBlock* next;
    };
    std::vector<std::byte*> chunks_;
    std::byte* next_ = nullptr;  // the rest of the last chunk
    size_t left_ = 0;            // bytes left there
    size_t lastChunkSize_ = 0;
    FreeBlock* free_[kLargestPooled / kGrain] = {};
    bool closing_ = false;
};

// An allocator over a pool (none: the heap). Containers that hold one keep it when assigned to
// (it does not propagate) and take the heap's when copied, so that no copy shares a pool.
template <class T>
struct XlsPoolAllocator {
    using value_type = T;

    XlsPoolAllocator() noexcept = default;
    explicit XlsPoolAllocator(XlsBlockPool* blocks) noexcept : pool(blocks) {}
    template <class U>
    XlsPoolAllocator(const XlsPoolAllocator<U>& other) noexcept : pool(other.pool) {}  // NOLINT: rebinding

    T* allocate(size_t count) {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(pool ? pool->take(count * sizeof(T)) : ::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept {
        if (pool)
            pool->give(block, count * sizeof(T));
        else
            ::operator delete(block);
    }
    XlsPoolAllocator select_on_container_copy_construction() const noexcept { return XlsPoolAllocator(); }

    template <class U>
    bool operator==(const XlsPoolAllocator<U>& other) const noexcept {
        return pool == other.pool;
    }

    XlsBlockPool* pool = nullptr;
};

}  // namespace KvoGraphicVexum
