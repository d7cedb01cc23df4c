#include "KvoGraphic/Vexum/biff/XlsBlockPool.h"

#include <algorithm>

#include "common/KvoSanitizer.h"

namespace KvoGraphicVexum {

namespace {

constexpr bool kPoolBlocks = !KvoCommon::kAddressSanitizer;

constexpr size_t kFirstChunk = 4096;
constexpr size_t kLargestChunk = 256 * 1024;

}  // namespace

XlsBlockPool::~XlsBlockPool() {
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
        const size_t chunk = std::min(kLargestChunk, kFirstChunk << std::min<size_t>(chunks_.size(), 6));
        chunks_.reserve(chunks_.size() + 1);
        next_ = static_cast<std::byte*>(::operator new(chunk));
        chunks_.push_back(next_);
        left_ = chunk;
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
    const size_t sizeClass = (size - 1) / kGrain;
    free_[sizeClass] = ::new (block) FreeBlock{free_[sizeClass]};
}

}  // namespace KvoGraphicVexum
