/*
 * Checks the memory arena that serves the allocations of a conversion. Allocation and release are
 * static calls: they work on the innermost open arena, or on a general pool when none is open, and
 * a block goes back to its owner even if another arena has been opened since. The tests cover
 * alignment, reuse, growth, refusal of huge sizes, nesting and use by a container. Blocks taken
 * from an arena have to be released before it closes, which the last test checks in sanitizer
 * builds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "KvoGraphic/Vexum/chart/ConversionArena.h"
#include "common/KvoSanitizer.h"

using Vexum::ConversionAllocator;
using Vexum::ConversionArena;

namespace {

bool aligned(const void* block) { return reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t) == 0; }

TEST(ConversionArena, BlocksAreAlignedDistinctAndTheLatestGivenBackIsTakenAgain) {
    const ConversionArena arena;
    // Sizes on both sides of 16 exercise the rounding, and 0 must still give a block of its own.
    const std::vector<size_t> sizes = {0, 1, 15, 16, 17, 100, 4096, 5000};
    std::vector<void*> blocks;
    for (const size_t size : sizes) {
        void* block = ConversionArena::allocate(size);
        ASSERT_TRUE(aligned(block)) << size;
        std::memset(block, 0xA5, size);
        blocks.push_back(block);
    }
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_NE(blocks[i], blocks[i - 1]);
    void* last = ConversionArena::allocate(48);
    ConversionArena::release(last, 48);
    // The smaller request of 40 bytes fits the room of the 48 just given back, so the same address
    // returns. The check is skipped under AddressSanitizer, where reuse isn't expected.
    void* again = ConversionArena::allocate(40);
    if (!KvoCommon::kAddressSanitizer) {
        EXPECT_EQ(again, last);
    }
    ConversionArena::release(again, 40);
    // Release is told the size that was asked for, hence the index shared by both vectors.
    for (size_t i = 0; i < blocks.size(); ++i)
        ConversionArena::release(blocks[i], sizes[i]);
}

TEST(ConversionArena, GrowsByChunksBoundedByWhatIsAsked) {
    const ConversionArena arena;
    constexpr size_t kBlock = 256;
    constexpr size_t kBlocks = 4000;  // about 1 MiB, far past the first chunk
    std::vector<void*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(ConversionArena::allocate(kBlock));
        // Writing the last byte shows that the block is usable to its end.
        static_cast<char*>(blocks.back())[kBlock - 1] = 1;
    }
    // 4000 blocks of 256 bytes are 1,024,000 bytes, so the reserved memory must lie between that
    // and 2,113,536.
    EXPECT_GE(arena.reservedBytes(), kBlock * kBlocks);
    // Chunks double, so at most half of the memory is unused room, plus the first chunk.
    EXPECT_LE(arena.reservedBytes(), 2 * kBlock * kBlocks + 64 * 1024);
    // Blocks of every chunk, not only the current one, are recognised as the arena's own.
    for (void* block : blocks)
        ConversionArena::release(block, kBlock);
    // This single block of 3,145,728 bytes exceeds all that has been reserved so far, so it can't
    // come from existing room.
    void* large = ConversionArena::allocate(3 * 1024 * 1024);
    static_cast<char*>(large)[3 * 1024 * 1024 - 1] = 1;
    ConversionArena::release(large, 3 * 1024 * 1024);
}

TEST(ConversionArena, RefusesASizeThatWouldWrapAround) {
    const ConversionArena arena;
    EXPECT_THROW(ConversionArena::allocate(~size_t(0)), std::bad_alloc);
    // Rounding this size up to a multiple of 16 would overflow to 0 and yield a tiny block, so the
    // check has to come before the rounding.
    EXPECT_THROW(ConversionArena::allocate(~size_t(0) - 8), std::bad_alloc);
}

TEST(ConversionArena, BlocksOfThePoolAndOfAnOuterArenaGoBackWhereTheyCameFrom) {
    void* pooled = ConversionArena::allocate(64);
    {
        const ConversionArena outer;
        void* outerBlock = ConversionArena::allocate(64);
        {
            const ConversionArena inner;
            void* innerBlock = ConversionArena::allocate(64);
            EXPECT_NE(innerBlock, outerBlock);
            // The inner arena is the current one here, yet it must not take back blocks of the
            // outer arena or of the pool.
            ConversionArena::release(outerBlock, 64);
            ConversionArena::release(pooled, 64);
            ConversionArena::release(innerBlock, 64);
        }
        // The outer arena serves again once the inner one has closed.
        void* later = ConversionArena::allocate(64);
        ConversionArena::release(later, 64);
    }
    // No arena is open: the pool serves, and takes its blocks back.
    void* afterwards = ConversionArena::allocate(64);
    ConversionArena::release(afterwards, 64);
}

TEST(ConversionArena, ServesStandardContainers) {
    const ConversionArena arena;
    std::vector<int, ConversionAllocator<int>> numbers;
    // Growing the vector moves it to larger blocks and releases the old ones, which by then are no
    // longer the latest.
    for (int i = 0; i < 10000; ++i)
        numbers.push_back(i);
    int64_t sum = 0;
    for (const int n : numbers)
        sum += n;
    EXPECT_EQ(sum, int64_t(10000) * 9999 / 2);
}

TEST(ConversionArena, ClosingWithABlockInUseIsCaughtUnderTheSanitizer) {
    if (!KvoCommon::kAddressSanitizer)
        GTEST_SKIP() << "only builds with AddressSanitizer keep count of the blocks in use";
    // The statement runs in a child process, so the abort on closing doesn't end the test run.
    EXPECT_DEATH(
        {
            const ConversionArena arena;
            ConversionArena::allocate(8);
        },
        "blocks in use");
}

}  // namespace
