#include "common/KVBlockPool.h"

#include <array>
#include <new>

#include "common/KvoSanitizer.h"

namespace KvoCommon {

namespace {

constexpr bool kKeepBlocks = !kAddressSanitizer;

constexpr size_t kGrain = 16;
constexpr size_t kSizeClasses = KVBlockPool::kLargestKept / kGrain;

size_t sizeClass(size_t size) { return (size + kGrain - 1) / kGrain - 1; }
size_t classSize(size_t sizeClass) { return (sizeClass + 1) * kGrain; }

// A kept block holds the next kept block of its size.
struct FreeBlock {
    FreeBlock* next;
};

// The kept blocks of one thread. Trivially destructible, so that it stays readable while the
// thread's objects with destructors go (a node dropped after the thread's Keeper is gone takes
// the heap's way).
struct Lists {
    std::array<FreeBlock*, kSizeClasses> first{};
    std::array<size_t, kSizeClasses> count{};
    bool closed = false;
};
thread_local Lists lists;

// Gives the thread's kept blocks back to the heap when the thread ends.
struct Keeper {
    ~Keeper() {
        for (size_t c = 0; c < kSizeClasses; ++c)
            while (FreeBlock* block = lists.first[c]) {
                lists.first[c] = block->next;
                ::operator delete(block);
            }
        lists.closed = true;
    }
};

// Made when the thread first keeps a block, so that its destructor runs at the thread's end.
void keepUntilThreadEnd() { thread_local Keeper keeper; }

}  // namespace

void* KVBlockPool::allocate(size_t size) {
    if (!kKeepBlocks || size == 0 || size > kLargestKept)
        return ::operator new(size);
    const size_t c = sizeClass(size);
    if (FreeBlock* block = lists.first[c]) {
        lists.first[c] = block->next;
        --lists.count[c];
        return block;
    }
    return ::operator new(classSize(c));
}

void KVBlockPool::release(void* block, size_t size) noexcept {
    if (!block)
        return;
    if (!kKeepBlocks || size == 0 || size > kLargestKept) {
        ::operator delete(block);
        return;
    }
    const size_t c = sizeClass(size);
    if (lists.closed || lists.count[c] >= kKeptPerSize) {
        ::operator delete(block);
        return;
    }
    keepUntilThreadEnd();
    lists.first[c] = new (block) FreeBlock{lists.first[c]};
    ++lists.count[c];
}

}  // namespace KvoCommon
