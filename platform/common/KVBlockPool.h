#pragma once
#include <cstddef>
#include <new>

#include "common/KvoExport.h"
#include "common/KvoSanitizer.h"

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

    // A kept block of the size's class when there is one, else a new block. Inline: a document
    // takes and drops a few hundred blocks, and a call costs as much as the list step.
    static void* allocate(size_t size) {
        if (kKeepBlocks && size - 1 < kLargestKept) {
            const size_t c = sizeClass(size);
            if (FreeBlock* block = lists_.first[c]) {
                lists_.first[c] = block->next;
                --lists_.count[c];
                return block;
            }
        }
        return allocateNew(size);
    }
    // `size` must be the size the block was taken with.
    static void release(void* block, size_t size) noexcept {
        if (kKeepBlocks && block && size - 1 < kLargestKept) {
            const size_t c = sizeClass(size);
            if (lists_.state == State::open && lists_.count[c] < kKeptPerSize) {
                lists_.first[c] = new (block) FreeBlock{lists_.first[c]};
                ++lists_.count[c];
                return;
            }
        }
        releaseOther(block, size);
    }

private:
    static constexpr bool kKeepBlocks = !kAddressSanitizer;
    static constexpr size_t kGrain = 16;
    static constexpr size_t kSizeClasses = kLargestKept / kGrain;
    // The class of a size from 1 to kLargestKept: blocks of (class + 1) * kGrain bytes.
    static constexpr size_t sizeClass(size_t size) { return (size - 1) / kGrain; }

    // A kept block holds the next kept block of its size.
    struct FreeBlock {
        FreeBlock* next;
    };
    // fresh: the thread keeps no block yet, and its blocks are not yet given back at its end;
    // open: blocks are kept; closed: the thread is ending, blocks go to the heap.
    enum class State : unsigned char { fresh, open, closed };
    // The kept blocks of one thread. Trivially destructible, so that it stays readable while the
    // thread's objects with destructors go (a block dropped after the thread's blocks were given
    // back takes the heap's way).
    struct Lists {
        FreeBlock* first[kSizeClasses];
        size_t count[kSizeClasses];
        State state;
    };
    // Constant-initialised, so that other files read it without a call to set it up.
    static constinit thread_local Lists lists_;

    static void* allocateNew(size_t size);
    // Keeps a block when the thread's lists take it after setting them up, else gives it to the heap.
    static void releaseOther(void* block, size_t size) noexcept;
    friend struct KVBlockPoolKeeper;
};

// A standard allocator over a source of blocks with static allocate(size) and release(block, size):
// KVBlockPool by default, for the small vectors that pooled objects hold.
template <class T, class Source = KVBlockPool>
struct KVPoolAllocator {
    using value_type = T;
    KVPoolAllocator() = default;
    template <class U>
    KVPoolAllocator(const KVPoolAllocator<U, Source>&) noexcept {}  // NOLINT: rebinding, like std::allocator

    T* allocate(std::size_t count) {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(Source::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { Source::release(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const KVPoolAllocator<U, Source>&) const noexcept {
        return true;
    }
};

}  // namespace KvoCommon

// Declares a class's operator new and delete as taking memory from Source (a class with static
// allocate(size) and release(block, size)). The sized delete gets the size of the object's own
// class (its virtual destructor passes it).
#define KVO_ALLOCATION_FROM(Source)                                                                         \
    static void* operator new(std::size_t size) { return Source::allocate(size); }                          \
    static void operator delete(void* block, std::size_t size) noexcept { Source::release(block, size); }

// Declares a class's operator new and delete as taking memory from KVBlockPool.
#define KVO_POOLED_ALLOCATION KVO_ALLOCATION_FROM(KvoCommon::KVBlockPool)
