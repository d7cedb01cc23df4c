#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_set>

#include "common/KVBlockPool.h"

namespace Vexum {

// The memory of one chart conversion. Its record nodes, handlers, their lists and attribute
// entries are made by the hundred and dropped together when the conversion ends: while an arena is
// open on a thread, they take their memory from it in order, a block given back costs a range
// test (the latest one is taken back for the next request), and the arena returns its memory to
// the heap at once when it closes. Objects made while no arena is open take KVBlockPool's blocks.
//
// Everything made in an arena must be gone before it closes: the conversion opens it before its
// first object and closes it after its last. Arenas nest (the innermost serves). Builds with
// AddressSanitizer take each block from the heap, so that the sanitizer sees its use, and abort
// when an arena closes while a block of it is in use.
class ConversionArena {
public:
    ConversionArena();
    ~ConversionArena();
    ConversionArena(const ConversionArena&) = delete;
    ConversionArena& operator=(const ConversionArena&) = delete;

    // A block of at least size bytes, aligned for any object: from the thread's open arena, else
    // from KVBlockPool. The common case, a small block that the arena's current chunk has room
    // for, is decided here.
    static void* allocate(size_t size) {
        ConversionArena* const arena = open_;
        if (arena && size <= kSmallest) {
            const size_t room = roomOf(size);
            if (room <= static_cast<size_t>(arena->end_ - arena->next_)) {
                void* const block = arena->next_;
                arena->next_ += room;
                return block;
            }
        }
        return allocateElsewhere(size);
    }
    // Gives back a block of allocate(size). A block of the current chunk is given back here: the
    // latest one is taken again by the next request.
    static void release(void* block, size_t size) noexcept {
        ConversionArena* const arena = open_;
        const auto at = reinterpret_cast<uintptr_t>(block);
        if (arena && at >= reinterpret_cast<uintptr_t>(arena->begin_) && at < reinterpret_cast<uintptr_t>(arena->end_)) {
            if (size <= kSmallest && static_cast<char*>(block) + roomOf(size) == arena->next_)
                arena->next_ = static_cast<char*>(block);
            return;
        }
        releaseElsewhere(block, size);
    }

    // The bytes that the arena's memory spans, for tests of its growth.
    size_t reservedBytes() const { return reserved_; }

private:
    struct Chunk;
    static constexpr size_t kGrain = alignof(std::max_align_t);
    // Sizes up to this are rounded without a check for wrapping around.
    static constexpr size_t kSmallest = 4096;

    static size_t roomOf(size_t size) { return size == 0 ? kGrain : (size + kGrain - 1) & ~(kGrain - 1); }
    static void* allocateElsewhere(size_t size);
    static void releaseElsewhere(void* block, size_t size) noexcept;
    void* take(size_t size);
    // The arena on this thread, inner to outer, that holds block; null when none does.
    static ConversionArena* holderOf(const void* block);
    bool holds(const void* block) const;

    // The innermost open arena of the thread.
    static inline thread_local ConversionArena* open_ = nullptr;

    Chunk* chunks_ = nullptr;  // the latest first
    // The current chunk's blocks: [begin_, next_) handed out, [next_, end_) free.
    char* begin_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t reserved_ = 0;
    ConversionArena* outer_ = nullptr;
    // The blocks in use, in builds with AddressSanitizer.
    std::unordered_set<void*> tracked_;
};

// A standard allocator over ConversionArena, for the lists of the conversion's objects.
template <class T>
using ConversionAllocator = KvoCommon::KVPoolAllocator<T, ConversionArena>;

}  // namespace Vexum

// Declares a class's operator new and delete as taking memory from the open ConversionArena.
#define VEXUM_CONVERSION_ALLOCATION KVO_ALLOCATION_FROM(::Vexum::ConversionArena)
