/*
 * Checks how a byte view reads integers of either byte order, and that reads and sub-views
 * reaching past the data give zeros or shorter views.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/KVByteView.h"

using KvoCommon::KVByteView;

TEST(KVByteView, ReadsFieldsInBothByteOrders) {
    const std::array<uint8_t, 8> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    const KVByteView v(bytes);
    EXPECT_EQ(v.u8(7), 0x88);
    EXPECT_EQ(v.le16(0), 0x0201);
    EXPECT_EQ(v.le32(0), 0x04030201u);
    EXPECT_EQ(v.le64(0), 0x8807060504030201ull);
    EXPECT_EQ(v.be16(0), 0x0102);
    EXPECT_EQ(v.be24(1), 0x020304u);
    EXPECT_EQ(v.be32(4), 0x05060788u);
    // The same two bytes, 07 88, are negative in little-endian order and positive in big-endian
    // order, so both signs are covered.
    EXPECT_EQ(v.sle16(6), int16_t(0x8807));
    EXPECT_EQ(v.sbe16(6), 0x0788);
}

TEST(KVByteView, FieldsPastTheEndReadAsZero) {
    const std::array<uint8_t, 4> bytes{0xFF, 0xFF, 0xFF, 0xFF};
    const KVByteView v(bytes);
    struct Case { uint64_t offset; uint32_t le32, be24, le16; };
    // A field that does not fit whole reads as 0, not as its remaining bytes: at offset 1 three
    // bytes are left, enough for be24 but not le32. The offset near UINT64_MAX would wrap if the
    // end were computed by plain addition.
    for (const Case c : {Case{0, 0xFFFFFFFF, 0xFFFFFF, 0xFFFF}, Case{1, 0, 0xFFFFFF, 0xFFFF}, Case{2, 0, 0, 0xFFFF},
                         Case{3, 0, 0, 0}, Case{4, 0, 0, 0}, Case{UINT64_MAX - 1, 0, 0, 0}}) {
        EXPECT_EQ(v.le32(c.offset), c.le32) << c.offset;
        EXPECT_EQ(v.be24(c.offset), c.be24) << c.offset;
        EXPECT_EQ(v.le16(c.offset), c.le16) << c.offset;
    }
    EXPECT_FALSE(v.has(1, UINT64_MAX));
    // An empty range at the very end counts as inside.
    EXPECT_TRUE(v.has(4, 0));
}

TEST(KVByteView, SubViewsAreClippedToTheData) {
    const std::array<uint8_t, 6> bytes{1, 2, 3, 4, 5, 6};
    const KVByteView v(bytes);
    EXPECT_EQ(v.sub(2).size(), 4u);
    EXPECT_EQ(v.sub(2, 2).le16(0), 0x0403);
    EXPECT_EQ(v.sub(4, 100).size(), 2u);
    EXPECT_TRUE(v.sub(6).empty());
    EXPECT_TRUE(v.sub(UINT64_MAX, 1).empty());
    EXPECT_EQ(v.sub(3, 2).le32(0), 0u);
}
