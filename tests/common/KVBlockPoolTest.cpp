#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "common/KVBlockPool.h"

using KvoCommon::KVBlockPool;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Takes `count` blocks of `size` bytes, fills each with its own byte, and checks the fill.
std::vector<void*> takeFilled(size_t count, size_t size) {
    std::vector<void*> blocks;
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(KVBlockPool::allocate(size));
        std::memset(blocks.back(), static_cast<int>(i), size);
    }
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[size - 1], static_cast<unsigned char>(i));
    return blocks;
}

void releaseAll(const std::vector<void*>& blocks, size_t size) {
    for (void* block : blocks)
        KVBlockPool::release(block, size);
}

}  // namespace

TEST(KVBlockPool, ADroppedBlockIsHandedOutAgainForItsSizeClass) {
    void* first = KVBlockPool::allocate(120);
    KVBlockPool::release(first, 120);
    void* again = KVBlockPool::allocate(116);  // the same 16-byte class
    if (!kSanitized) {
        EXPECT_EQ(again, first);
    }
    KVBlockPool::release(again, 116);
}

// Distinct live blocks never share memory, whatever mix of kept, new and large blocks they are;
// more blocks than a size keeps go back to the heap, and taking them again works.
TEST(KVBlockPool, LiveBlocksAreDistinctAndKeptBlocksAreBounded) {
    for (const size_t size : {size_t(1), size_t(64), KVBlockPool::kLargestKept, KVBlockPool::kLargestKept + 1}) {
        const size_t count = KVBlockPool::kKeptPerSize + 40;
        std::vector<void*> blocks = takeFilled(count, size);
        EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), count) << size;
        releaseAll(blocks, size);
        blocks = takeFilled(count, size);
        EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), count) << size;
        releaseAll(blocks, size);
    }
}

// A block taken on one thread may be dropped on another; each thread gives its kept blocks back
// when it ends (the leak checker of sanitized builds sees what stays).
TEST(KVBlockPool, BlocksMoveBetweenThreads) {
    std::vector<void*> blocks;
    std::thread taker([&] { blocks = takeFilled(100, 200); });
    taker.join();
    std::thread dropper([&] { releaseAll(blocks, 200); });
    dropper.join();
    std::thread again([] { releaseAll(takeFilled(100, 200), 200); });
    again.join();
}
