#include "KvoGraphic/Vexum/chart/ConversionArena.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/KVBlockPool.h"
#include "common/KvoSanitizer.h"

namespace Vexum {

namespace {

// The first chunk holds the whole of a common chart; each further one doubles the last, up to
// the largest size, so that a large chart takes a few chunks.
constexpr size_t kFirstChunk = 32 * 1024;
constexpr size_t kLargestChunk = 1024 * 1024;

// Builds with AddressSanitizer give each block its own heap allocation, so that the sanitizer
// checks its use, and keep the set of blocks not given back, so that closing an arena with one of
// its objects still alive is caught.
constexpr bool kTracked = KvoCommon::kAddressSanitizer;

}  // namespace

// A run of memory from the heap; its blocks follow the header.
struct alignas(std::max_align_t) ConversionArena::Chunk {
    Chunk* previous;
    size_t size;  // of the blocks' room
    char* begin() { return reinterpret_cast<char*>(this + 1); }
    char* end() { return begin() + size; }
};

ConversionArena::ConversionArena() : outer_(open_) { open_ = this; }

ConversionArena::~ConversionArena() {
    open_ = outer_;
    if (kTracked && !tracked_.empty()) {
        std::fprintf(stderr, "ConversionArena closed with %zu blocks in use\n", tracked_.size());
        std::abort();
    }
    while (Chunk* chunk = chunks_) {
        chunks_ = chunk->previous;
        std::free(chunk);
    }
}

void* ConversionArena::allocateElsewhere(size_t size) {
    if (ConversionArena* arena = open_)
        return arena->take(size);
    return KvoCommon::KVBlockPool::allocate(size);
}

void ConversionArena::releaseElsewhere(void* block, size_t size) noexcept {
    if (!block)
        return;
    if (ConversionArena* arena = holderOf(block)) {
        if (kTracked) {
            arena->tracked_.erase(block);
            ::operator delete(block);
        }
        return;
    }
    KvoCommon::KVBlockPool::release(block, size);
}

void* ConversionArena::take(size_t size) {
    if (size > ~size_t(0) - sizeof(Chunk) - kGrain)
        throw std::bad_alloc();
    const size_t room = roomOf(size);
    if (kTracked) {
        void* const block = ::operator new(room);
        tracked_.insert(block);
        reserved_ += room;
        return block;
    }
    if (static_cast<size_t>(end_ - next_) < room) {
        const size_t grown = chunks_ ? std::min(chunks_->size * 2, kLargestChunk) : kFirstChunk;
        const size_t chunkSize = std::max(grown, room);
        void* memory = std::malloc(sizeof(Chunk) + chunkSize);
        if (!memory)
            throw std::bad_alloc();
        chunks_ = new (memory) Chunk{chunks_, chunkSize};
        reserved_ += chunkSize;
        begin_ = next_ = chunks_->begin();
        end_ = chunks_->end();
    }
    void* const block = next_;
    next_ += room;
    return block;
}

ConversionArena* ConversionArena::holderOf(const void* block) {
    for (ConversionArena* arena = open_; arena; arena = arena->outer_)
        if (arena->holds(block))
            return arena;
    return nullptr;
}

bool ConversionArena::holds(const void* block) const {
    if (kTracked)
        return tracked_.count(const_cast<void*>(block)) != 0;
    const auto at = reinterpret_cast<uintptr_t>(block);
    for (Chunk* chunk = chunks_; chunk; chunk = chunk->previous)
        if (at >= reinterpret_cast<uintptr_t>(chunk->begin()) && at < reinterpret_cast<uintptr_t>(chunk->end()))
            return true;
    return false;
}

}  // namespace Vexum
