#include "common/KVBlockPool.h"

#include <new>

namespace KvoCommon {

constinit thread_local KVBlockPool::Lists KVBlockPool::lists_{};

// Gives the thread's kept blocks back to the heap when the thread ends.
struct KVBlockPoolKeeper {
    ~KVBlockPoolKeeper() {
        KVBlockPool::Lists& lists = KVBlockPool::lists_;
        for (size_t c = 0; c < KVBlockPool::kSizeClasses; ++c)
            while (KVBlockPool::FreeBlock* block = lists.first[c]) {
                lists.first[c] = block->next;
                ::operator delete(block);
            }
        lists.state = KVBlockPool::State::closed;
    }
};

void* KVBlockPool::allocateNew(size_t size) {
    if (!kKeepBlocks || size - 1 >= kLargestKept)
        return ::operator new(size);
    return ::operator new((sizeClass(size) + 1) * kGrain);
}

void KVBlockPool::releaseOther(void* block, size_t size) noexcept {
    if (!block)
        return;
    if (kKeepBlocks && size - 1 < kLargestKept && lists_.state == State::fresh) {
        // The first block kept: the thread's blocks go back to the heap when it ends.
        thread_local KVBlockPoolKeeper keeper;
        lists_.state = State::open;
        release(block, size);
        return;
    }
    ::operator delete(block);
}

}  // namespace KvoCommon
