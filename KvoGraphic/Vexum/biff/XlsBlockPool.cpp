#include "KvoGraphic/Vexum/biff/XlsBlockPool.h"

#include <algorithm>

#include "common/KvoSanitizer.h"

namespace KvoGraphicVexum {

namespace {

constexpr bool kPoolBlocks = !KvoCommon::kAddressSanitizer;

constexpr size_t kFirstChunk = 4096;
constexpr size_t kLargestChunk = 256 * 1024;

// The last chunk of the last pool dropped on a thread, kept for the next pool made there: handing
// every chunk back lets the heap shrink at the top, and the next sheet's rows would then fault in
// fresh pages. Trivially destructible, so it stays readable after the thread's Keeper is gone.
struct Spare {
    std::byte* chunk = nullptr;
    size_t size = 0;
    bool closed = false;  // the thread is ending: nothing more is kept
};
thread_local Spare spare;

// Frees the spare chunk when the thread ends.
struct Keeper {
    ~Keeper() {
        ::operator delete(spare.chunk);
        spare = Spare{nullptr, 0, true};
    }
};
thread_local Keeper keeper;

}  // namespace

XlsBlockPool::~XlsBlockPool() {
    if (!chunks_.empty() && !spare.closed) {
        (void)&keeper;  // made on first use, so that it frees the spare at the thread's end
        ::operator delete(spare.chunk);
        spare.chunk = chunks_.back();
        spare.size = lastChunkSize_;
        chunks_.pop_back();
    }
    for (std::byte* chunk : chunks_)
        ::operator delete(chunk);
}

void* XlsBlockPool::take(size_t size) {
    if (!kPoolBlocks || size == 0 || size > kLargestPooled)
        return ::operator new(size);
    const size_t sizeClass = (size - 1) / kGrain;
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        return block;
    }
    const size_t rounded = (sizeClass + 1) * kGrain;
    if (left_ < rounded) {
        // The rest of the last chunk, smaller than one block, is left unused.
        size_t chunk = std::min(kLargestChunk, kFirstChunk << std::min<size_t>(chunks_.size(), 6));
        chunks_.reserve(chunks_.size() + 1);
        if (spare.chunk && spare.size >= chunk) {
            next_ = spare.chunk;
            chunk = spare.size;
            spare.chunk = nullptr;
        } else {
            next_ = static_cast<std::byte*>(::operator new(chunk));
        }
        chunks_.push_back(next_);
        left_ = chunk;
        lastChunkSize_ = chunk;
    }
    void* block = next_;
    next_ += rounded;
    left_ -= rounded;
    return block;
}

void XlsBlockPool::give(void* block, size_t size) noexcept {
    if (!kPoolBlocks || size == 0 || size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    if (closing_)
        return;
    const size_t sizeClass = (size - 1) / kGrain;
    free_[sizeClass] = ::new (block) FreeBlock{free_[sizeClass]};
}

}  // namespace KvoGraphicVexum
