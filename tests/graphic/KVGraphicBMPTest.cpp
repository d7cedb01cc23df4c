/*
 * Checks how BMP bytes are recognised and which header fields reach the image. The format test is
 * run alone through a file info and a check buffer, while the field tests go through the whole
 * loader. Headers of the 40-byte kind are built in memory, so sizes, signs and resolutions can be
 * varied freely; the older 12-byte kind comes from sample files.
 */
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "KvoGraphic/KVGraphicBMP.h"
#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "common/KVPtr.h"

using namespace KvoGraphic;
using namespace graphictest;
using KvoCommon::KVPtr;

namespace {

// Runs the format test without the loader. The buffer works over the info and the info over the
// stream, so they are declared in that order and destroyed in reverse.
KVGraphicType check(const std::vector<uint8_t>& bytes) {
    std::istringstream stream(kvotest::toString(bytes));
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(&stream, false);
    KVGraphicCheckBuff buffer(info.get());
    return KVGraphicBMP::checkFormat(buffer);
}

}  // namespace

TEST(KVGraphicBMP, CheckFormat) {
    std::vector<uint8_t> header = bmpHeader(4, 4, 24, 0, 0);
    EXPECT_EQ(check(header), KVGRAPHIC_BMP);
    // One byte short of the two headers' 54.
    std::vector<uint8_t> short53(header.begin(), header.begin() + 53);
    EXPECT_EQ(check(short53), KVGRAPHIC_NONE);
    // The magics have one letter wrong, both wrong, or the right letters exchanged.
    for (const char* magic : {"BA", "CI", "MB"}) {
        std::vector<uint8_t> other = header;
        other[0] = static_cast<uint8_t>(magic[0]);
        other[1] = static_cast<uint8_t>(magic[1]);
        EXPECT_EQ(check(other), KVGRAPHIC_NONE) << magic;
    }
}

TEST(KVGraphicBMP, HeaderFields) {
    struct Case {
        int32_t width, height;
        uint16_t bits;
        uint32_t xPpm, yPpm, compression;
        float dpiX, dpiY;
    };
    // Resolution is pixels per metre times 0.0254: 3780 gives 96.012 and 2835 gives 72.009. Width
    // and height are expected with the sign they have in the file.
    const Case cases[] = {
        {40, 30, 24, 3780, 3780, 0, 96.012f, 96.012f},
        {10, -5, 32, 2835, 0, 0, 0, 0},     // one resolution missing: neither is stated
        {16, 8, 8, 2835, 5670, 1, 72.009f, 144.018f},  // RLE still reports no compression
        {-3, 7, 1, 0, 3780, 2, 0, 0},
    };
    // One loader serves all cases, so a value carried over from the picture before, such as 96.012
    // into the case without resolution, would show.
    KVGraphicLoader loader;
    for (const Case& c : cases) {
        auto image = loadBytes(loader, bmpHeader(c.width, c.height, c.bits, c.xPpm, c.yPpm, c.compression));
        ASSERT_TRUE(image);
        // The cast itself checks nothing; the graphic type is compared first.
        auto* bmp = static_cast<KVGraphicRaster*>(image.get());
        EXPECT_EQ(bmp->getGraphicType(), KVGRAPHIC_BMP);
        EXPECT_EQ(bmp->getPixelX(), c.width);
        EXPECT_EQ(bmp->getPixelY(), c.height);
        EXPECT_EQ(bmp->getBitsPerPixel(), c.bits);
        EXPECT_FLOAT_EQ(bmp->getXDpi(), c.dpiX);
        EXPECT_FLOAT_EQ(bmp->getYDpi(), c.dpiY);
        EXPECT_EQ(bmp->getCompression(), KVCOMPRESSION_NONE);
        EXPECT_EQ(bmp->getInterace(), KVINTERLACE_UNKNOWN);
        EXPECT_EQ(bmp->getError().getCode(), 0);
    }
}

// OS/2 1.x bitmaps (ImageMagick's bmp2) carry a 12-byte header of 16-bit fields and no resolution.
TEST(KVGraphicBMP, Os2CoreHeader) {
    const struct {
        const char* file;
        int32_t width, height;
        uint16_t bits;
    } cases[] = {
        {"graphic/os2-20x10-24bit.bmp", 20, 10, 24},
        {"graphic/os2-300x2-1bit.bmp", 300, 2, 1},
    };
    KVGraphicLoader loader;
    for (const auto& c : cases) {
        auto image = loadBytes(loader, kvotest::readFile(kvotest::dataPath(c.file)));
        ASSERT_TRUE(image) << c.file;
        auto* bmp = static_cast<KVGraphicRaster*>(image.get());
        EXPECT_EQ(bmp->getGraphicType(), KVGRAPHIC_BMP);
        EXPECT_EQ(bmp->getPixelX(), c.width) << c.file;
        EXPECT_EQ(bmp->getPixelY(), c.height) << c.file;
        EXPECT_EQ(bmp->getBitsPerPixel(), c.bits) << c.file;
        EXPECT_EQ(bmp->getXDpi(), 0) << c.file;
        EXPECT_EQ(bmp->getYDpi(), 0) << c.file;
    }
}
