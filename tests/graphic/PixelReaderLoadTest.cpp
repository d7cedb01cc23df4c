// The pixel, AutoShape and CGM readers through the loader: each sample is found by its content
// and read into the image the loader hands out; media-type hints, the JPEG end marker and the
// TIFF error take the loader's road.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "KvoGraphic/KVGraphicGIF.h"
#include "KvoGraphic/KVGraphicRaster.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "common/KVError.h"

using namespace KvoGraphic;
using graphictest::loadBytes;

namespace {

// Reads the file afresh on each call, so a test may cut or change its copy without touching
// another test's data.
std::vector<uint8_t> sample(const char* name) {
    return kvotest::readFile(kvotest::dataPath(std::string("pixel/") + name));
}

// Gives the loader a media type as a hint. The length -1 makes UnicodeString read up to the
// terminating zero, and US_INV limits the text to ICU's invariant characters, which plain media
// types keep to.
KVOParameters hinted(const char* contentType) {
    KVOParameters p;
    p.contentType = UnicodeString(contentType, -1, US_INV);
    return p;
}

}  // namespace

// Facts that a reader does not report keep their defaults: 0 for resolution and bits, or one of
// the UNKNOWN values. Resolutions are expected in dots per inch whatever the file's unit: 300 per
// centimetre, for example, is 300 * 2.54 = 762. The horizontal and vertical values differ in
// several samples, so exchanged axes would show.
TEST(PixelReaderLoad, SamplesLoadWithTheirHeaderFacts) {
    struct Case {
        const char* file;
        KVGraphicType type;
        const char* typeName;
        int width, height;
        float xDpi, yDpi;
        int bits;
        KVGraphicCompression compression;
        KVGraphicInterace interlace;
        bool transparent, alpha, stencil;
    } cases[] = {
        {"sample.png", KVGRAPHIC_PNG, "KVGraphicPNG", 64, 48, 96.012f, 96.012f, 8, KVCOMPRESSION_DEFLATE,
         KVINTERLACE_INTERLACED, false, true, false},
        {"stencil.png", KVGRAPHIC_PNG, "KVGraphicPNG", 64, 48, 0, 0, 1, KVCOMPRESSION_DEFLATE, KVINTERLACE_NONE, true,
         false, true},
        {"sample.gif", KVGRAPHIC_GIF, "KVGraphicGIF", 64, 48, 0, 0, 0, KVCOMPRESSION_LZW, KVINTERLACE_UNKNOWN, true,
         false, false},
        {"sample.jpg", KVGRAPHIC_JPEG, "KVGraphicJPEG", 64, 48, 300, 150, 3, KVCOMPRESSION_UNKNOWN,
         KVINTERLACE_UNKNOWN, false, false, false},
        {"sample-lzw-le.tiff", KVGRAPHIC_TIFF, "KVGraphicTIFF", 64, 48, 300, 150, 0, KVCOMPRESSION_LZW,
         KVINTERLACE_UNKNOWN, false, false, false},
        {"sample-packbits-be.tiff", KVGRAPHIC_TIFF, "KVGraphicTIFF", 64, 48, 762, 381, 0, KVCOMPRESSION_PACKBITS,
         KVINTERLACE_UNKNOWN, false, false, false},
        {"sample.jp2", KVGRAPHIC_JP2, "KVGraphicJP2", 64, 48, 96, 96, 0, KVCOMPRESSION_UNKNOWN, KVINTERLACE_UNKNOWN,
         false, false, false},
    };
    // One loader serves all the samples in turn, so anything left over from one load would show in
    // the next.
    KVGraphicLoader loader;
    for (const Case& c : cases) {
        auto image = loadBytes(loader, sample(c.file));
        ASSERT_TRUE(image) << c.file;
        EXPECT_EQ(image->getGraphicType(), c.type) << c.file;
        EXPECT_EQ(image->getTypeName(), UnicodeString(c.typeName)) << c.file;
        // Code 0 means that the load left no warning behind; warnings are kept on the image and
        // not thrown.
        EXPECT_EQ(image->getError().getCode(), 0) << c.file;
        auto* raster = dynamic_cast<KVGraphicRaster*>(image.get());
        ASSERT_NE(raster, nullptr) << c.file;
        EXPECT_EQ(raster->getPixelX(), c.width) << c.file;
        EXPECT_EQ(raster->getPixelY(), c.height) << c.file;
        EXPECT_FLOAT_EQ(raster->getXDpi(), c.xDpi) << c.file;
        EXPECT_FLOAT_EQ(raster->getYDpi(), c.yDpi) << c.file;
        EXPECT_EQ(raster->getBitsPerPixel(), c.bits) << c.file;
        EXPECT_EQ(raster->getCompression(), c.compression) << c.file;
        EXPECT_EQ(raster->getInterace(), c.interlace) << c.file;
        EXPECT_EQ(raster->hasTransparent(), c.transparent) << c.file;
        EXPECT_EQ(raster->hasAlpha(), c.alpha) << c.file;
        EXPECT_EQ(raster->isStencilMask(), c.stencil) << c.file;
    }
    // The pointer from the cast is good just within this statement, because the loaded image is a
    // temporary that lives until its end.
    EXPECT_EQ(dynamic_cast<KVGraphicGIF*>(loadBytes(loader, sample("sample.gif")).get())->getTransparentIndex(), 3);
}

TEST(PixelReaderLoad, AutoShapeLoadsWithItsBox) {
    KVGraphicLoader loader;
    auto image = loadBytes(loader, sample("sample.autoshape"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getGraphicType(), KVGRAPHIC_AUTOSHAPE);
    auto* shape = dynamic_cast<KVGraphicVector*>(image.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getBoundingLeft().pt(), 1);
    EXPECT_FLOAT_EQ(shape->getBoundingTop().pt(), 2);
    EXPECT_FLOAT_EQ(shape->getBoundingRight().pt(), 101);
    EXPECT_FLOAT_EQ(shape->getBoundingBottom().pt(), 52);
    // The width is that of the box, 101 - 1 = 100 points; the 12 points passed in do not change
    // it.
    EXPECT_FLOAT_EQ(shape->getWidth(KVLength(12), KVLength(0)).pt(), 100);
    EXPECT_EQ(image->getMimeType(), UNICODE_STRING_SIMPLE("image/x-autoshape"));
}

TEST(PixelReaderLoad, JpegEndMarker) {
    const std::vector<uint8_t> whole = sample("sample.jpg");
    // Makes sure that the sample ends with the JPEG end marker FF D9, so that cutting two bytes
    // below removes exactly this marker and no picture data.
    ASSERT_EQ(whole[whole.size() - 2], 0xFF);
    ASSERT_EQ(whole.back(), 0xD9);
    KVGraphicLoader loader;
    EXPECT_EQ(loadBytes(loader, whole)->getError().getCode(), 0);
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 2);
    auto truncated = loadBytes(loader, cut);
    EXPECT_EQ(truncated->getPixelX(), 64);
    // A missing end marker is a warning: the image is still handed out with its size, and the code
    // is read from the image.
    EXPECT_EQ(truncated->getError().getCode(), KVWARN_MISSING_EOI);
}

// A hint naming a format whose test fails leaves the choice to the content, with a warning. The
// JPX and CGM tests accept nothing, so their media types always conflict.
TEST(PixelReaderLoad, HintsThatDoNotFit) {
    KVGraphicLoader loader;
    const KVOParameters jpx = hinted("image/jpx");
    auto jp2 = loadBytes(loader, sample("sample.jp2"), &jpx);
    EXPECT_EQ(jp2->getGraphicType(), KVGRAPHIC_JP2);
    EXPECT_EQ(jp2->getError().getCode(), KVWARN_MEDIA_CONFLICT);
    // The warning names the media type that did not fit; indexOf gives -1 when the text is not
    // found.
    EXPECT_NE(jp2->getError().getMessage().indexOf(UNICODE_STRING_SIMPLE("image/jpx")), -1);

    const KVOParameters jpeg = hinted("image/jpeg");
    auto png = loadBytes(loader, sample("sample.png"), &jpeg);
    EXPECT_EQ(png->getGraphicType(), KVGRAPHIC_PNG);
    EXPECT_EQ(png->getError().getCode(), KVWARN_MEDIA_CONFLICT);

    // The hint may carry the header name before the media type. It fits the data here, so no
    // warning is left.
    const KVOParameters pngHint = hinted("content-type: image/png");
    EXPECT_EQ(loadBytes(loader, sample("stencil.png"), &pngHint)->getError().getCode(), 0);

    kvotest::ByteBuilder cgm;  // BEGIN METAFILE, END METAFILE
    // A CGM command head holds class, element and length in 4, 7 and 5 bits. 0x0026 is class 0,
    // element 1, length 6: one length byte and the five letters of "plain". 0x0040 is element 2
    // without data. The picture is well formed, yet neither the hint nor the content finds a
    // reader for it.
    cgm.be16(0x0026).u8(5).text("plain").be16(0x0040);
    const KVOParameters cgmHint = hinted("image/cgm");
    try {
        loadBytes(loader, cgm.data(), &cgmHint);
        FAIL() << "a CGM picture was loaded";
    } catch (const KvoCommon::KVError& e) {
        EXPECT_EQ(e.getCode(), KVERR_UNKNOWN_FORMAT);
    }
}

TEST(PixelReaderLoad, TiffExtraSamples999IsABrokenFile) {
    kvotest::ByteBuilder tiff;  // one directory: ImageWidth 10, ExtraSamples 999
    // Little-endian header with the directory at byte 8 and two entries in it. An entry is 12
    // bytes: tag, type, count and a four-byte value, so the 16-bit 999 is filled up with two zero
    // bytes. The last zero means that no directory follows.
    tiff.text("II").le16(42).le32(8).le16(2);
    tiff.le16(256).le16(4).le32(1).le32(10);
    tiff.le16(338).le16(3).le32(1).le16(999).le16(0).le32(0);
    KVGraphicLoader loader;
    try {
        loadBytes(loader, tiff.data());
        FAIL() << "no error";
    } catch (const KvoCommon::KVError& e) {
        EXPECT_EQ(e.getCode(), KVERR_BROKEN);
    }
}
