// AutoShape reader: the fixed prefix test and the bounding box in eighths of a point; and the
// CGM shell, whose test accepts nothing.
#include <gtest/gtest.h>

#include <limits>

#include "KvoGraphic/KVGraphicAutoShape.h"
#include "KvoGraphic/KVGraphicCGM.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"

using KvoGraphic::KVGraphicAutoShape;
using KvoGraphic::KVGraphicCGM;
using kvotest::ByteBuilder;
using Reader = kvotest::HeaderReader<KVGraphicAutoShape>;

namespace {

// Builds 16 bytes of prefix, 16 of box and 80 of padding, 112 in all. The value at offset 4 is
// arbitrary: the format test has to accept the block whatever stands there.
ByteBuilder autoShape(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ByteBuilder b;
    b.le16(0xFFE0).le16(0xF000).le32(0x12345678).le16(0xFFE1).le16(0).le32(16);
    b.le32(uint32_t(left)).le32(uint32_t(top)).le32(uint32_t(right)).le32(uint32_t(bottom)).zeros(80);
    return b;
}

}  // namespace

TEST(KVGraphicAutoShape, FormatTest) {
    const ByteBuilder good = autoShape(0, 0, 800, 400);
    EXPECT_EQ(good.size(), 112u);
    EXPECT_EQ(Reader::check(good.str()), KvoGraphic::KVGRAPHIC_AUTOSHAPE);
    // One byte less than the block just accepted is refused, which fixes the minimum length at
    // 112.
    EXPECT_EQ(Reader::check(good.str().substr(0, 111)), KvoGraphic::KVGRAPHIC_NONE);
    struct Patch {
        size_t offset;
        uint16_t value;
    } patches[] = {{0, 0xFFE1}, {2, 0xF001}, {8, 0xFFE0}, {10, 1}, {12, 17}, {14, 1}};
    for (const Patch& p : patches) {
        // A fresh copy, so that one patch does not hide the effect of the next.
        ByteBuilder bad = good;
        bad.patchLE16(p.offset, p.value);
        EXPECT_EQ(Reader::check(bad.str()), KvoGraphic::KVGRAPHIC_NONE) << p.offset;
    }
}

TEST(KVGraphicAutoShape, BoundingBox) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t left, top, right, bottom;
        float width, height;
    } cases[] = {
        {0, 0, 800, 400, 100, 50},
        {-80, 16, 8, 24, 11, 1},
        {800, 400, 0, 0, -100, -50},  // edges are not exchanged
        {kMin, kMin, kMax, kMax, 536870912.0f, 536870912.0f},
    };
    for (const Case& c : cases) {
        auto image = Reader::read(autoShape(c.left, c.top, c.right, c.bottom).str());
        EXPECT_FLOAT_EQ(image->getOrgRect().left.pt(), float(c.left) * 0.125f);
        EXPECT_FLOAT_EQ(image->getOrgRect().top.pt(), float(c.top) * 0.125f);
        EXPECT_FLOAT_EQ(image->getOrgRect().right.pt(), float(c.right) * 0.125f);
        EXPECT_FLOAT_EQ(image->getOrgRect().bottom.pt(), float(c.bottom) * 0.125f);
        EXPECT_FLOAT_EQ(image->getOrgSizeX(), c.width);
        EXPECT_FLOAT_EQ(image->getOrgSizeY(), c.height);
        EXPECT_EQ(image->getOrgUnitX(), KvoCommon::KV_UNIT_PT);
        EXPECT_EQ(image->getOrgUnitY(), KvoCommon::KV_UNIT_PT);
        EXPECT_EQ(image->getViewUnit(), KvoCommon::KV_UNIT_PT);
    }
    auto image = Reader::read(autoShape(0, 0, 800, 400).str());
    // The box has its own size in points, so the length of 12 passed in does not change the width
    // of 100.
    EXPECT_FLOAT_EQ(image->getWidth(KvoCommon::KVLength(12), KvoCommon::KVLength(0)).pt(), 100);
    EXPECT_FLOAT_EQ(image->getBoundingRight().pt(), 100);
}

TEST(KVGraphicCGM, AcceptsNothing) {
    ByteBuilder cgm;  // BEGIN METAFILE with a name, then END METAFILE
    // The low five bits of a CGM element header give the parameter length: 0x0026 announces 6
    // bytes, the length byte and the five letters. 0x0040 announces none.
    cgm.be16(0x0026).u8(5).text("plain").be16(0x0040);
    for (const std::string& bytes : {cgm.str(), autoShape(0, 0, 8, 8).str(), std::string()})
        EXPECT_EQ(kvotest::HeaderReader<KVGraphicCGM>::check(bytes), KvoGraphic::KVGRAPHIC_NONE);
    // Reading a refused file still yields an image, with no size and no unit.
    auto image = kvotest::HeaderReader<KVGraphicCGM>::read(cgm.str());
    EXPECT_EQ(image->getOrgSizeX(), 0);
    EXPECT_EQ(image->getOrgUnitX(), KvoCommon::KV_UNIT_NONE);
}
