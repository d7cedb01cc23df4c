// The graphic service's decoders over the committed samples, its bitmap output, and the data it
// declines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "common/KVByteView.h"
#include "graphicservice/GS_Graphic.h"
#include "support/ByteBuilder.h"
#include "support/PictureBuilder.h"

using namespace kwgs;

namespace {

std::vector<uint8_t> sample(const char* name) { return kvotest::readFile(kvotest::dataPath(std::string("pixel/") + name)); }

std::unique_ptr<GS_Graphic> decode(const std::vector<uint8_t>& bytes) {
    // The stream ends with this function while the graphic lives on, so the decoder has to take
    // all it needs from the stream during construction.
    std::istringstream in(kvotest::toString(bytes));
    return std::make_unique<GS_Graphic>(in, 72.0f);
}

// The samples' colour gradient: red, green and blue of pixel (x, y).
GS_Color gradient(uint32_t x, uint32_t y) {
    // The sums wrap at 256: at (63, 7) the base is 63 * 4 + 7 * 2 = 266, so red is 10, green 326 -
    // 256 = 70 and blue 386 - 256 = 130.
    const uint32_t base = x * 4 + y * 2;
    return {uint8_t(base), uint8_t(base + 60), uint8_t(base + 120)};
}

// Brings a palette, gray or RGB pixel to one colour type for comparison. Alpha is not included,
// since it lies in a plane of its own, and CMYK pixels must not be passed, because their first
// three samples would be taken for red, green and blue.
GS_Color pixel(const GS_RasterImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.row(y) + size_t(x) * image.getSamplesPerPixel();
    if (image.Gtype() == GS_PALETTE)
        return image.palette()[p[0]];
    if (image.Gtype() == GS_GRAY)
        return {p[0], p[0], p[0]};
    return {p[0], p[1], p[2]};
}

// Compares channel by channel. The bytes widen to int before the subtraction, so the differences
// can be negative, and a tolerance of 255 accepts any colour.
bool near(GS_Color a, GS_Color b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

// A PNG signature, an IHDR chunk of an 8-bit RGB picture of that size, and IEND.
std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height) {
    // The checksum of a PNG chunk covers its type and data but not its length, so the type is put
    // in this buffer with the data. The length field below is 13: two sizes of 4 bytes and five
    // single bytes.
    kvotest::ByteBuilder ihdr;
    ihdr.text("IHDR").be32(width).be32(height).u8(8).u8(2).u8(0).u8(0).u8(0);
    kvotest::ByteBuilder png;
    png.u8(0x89).text("PNG\r\n\x1A\n").be32(13).bytes(ihdr.data());
    png.be32(kvotest::crc32(ihdr.data().data(), ihdr.size()));
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    return png.be32(0).text("IEND").be32(kvotest::crc32(iend, 4)).data();
}

}  // namespace

// The chosen points tell rows and columns apart. For the GIF, (9, 2) gives 9 / 4 + 2 / 4 = 2 in
// whole numbers, so entry 2 is (32, 223, 128), and (12, 0) gives the transparent entry 3. The JPEG
// may differ by 12 because its compression loses detail; the other visible colours must match
// exactly.
TEST(GraphicService, SamplesDecodeToTheirKindAndPixels) {
    const GS_Color white{255, 255, 255};
    const GS_Color any{};
    // Lies outside 0 to 255, so it cannot be confused with a real alpha value.
    constexpr int kOpaque = -1;  // no alpha plane
    const struct {
        const char* file;
        GS_GraphicType kind;
        uint32_t x, y;
        GS_Color expected;
        int tolerance;
        int alpha;
    } cases[] = {
        // Alpha 4 x: 0 in the first column, whatever the colour there.
        {"sample.png", GS_RGB, 0, 7, any, 255, 0},
        {"sample.png", GS_RGB, 63, 7, gradient(63, 7), 0, 252},
        // The transparent palette entry has alpha 0, the other its colour.
        {"stencil.png", GS_RGB, 0, 0, any, 255, 0},
        {"stencil.png", GS_RGB, 4, 0, {200, 30, 30}, 0, 255},
        {"sample.jpg", GS_RGB, 20, 10, gradient(20, 10), 12, kOpaque},
        // Index (x / 4 + y / 4) % 16 of a table (16 i, 255 - 16 i, 128); index 3 is transparent
        // and shows white.
        {"sample.gif", GS_PALETTE, 9, 2, {32, 223, 128}, 0, 255},
        {"sample.gif", GS_PALETTE, 12, 0, white, 0, 0},
        {"sample-lzw-le.tiff", GS_RGB, 17, 9, gradient(17, 9), 0, kOpaque},
        {"sample-packbits-be.tiff", GS_RGB, 63, 47, gradient(63, 47), 0, kOpaque},
        {"sample.jp2", GS_RGB, 33, 21, gradient(33, 21), 0, kOpaque},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        const auto graphic = decode(sample(c.file));
        // The raster image is dereferenced below and may be null for a graphic that did not load,
        // so the test has to stop here in that case.
        ASSERT_TRUE(graphic->Loaded());
        EXPECT_TRUE(graphic->isRaster());
        const GS_RasterImage& image = *graphic->getRasterImage();
        EXPECT_EQ(image.Gtype(), c.kind);
        EXPECT_EQ(image.getWidth(), 64u);
        EXPECT_EQ(image.getHeight(), 48u);
        const GS_Color got = pixel(image, c.x, c.y);
        EXPECT_TRUE(near(got, c.expected, c.tolerance))
            << int(got.red) << " " << int(got.green) << " " << int(got.blue);
        // An ASSERT, because the alpha row below may be read only if the plane is there and
        // expected.
        ASSERT_EQ(image.hasAlpha(), c.alpha != kOpaque);
        if (image.hasAlpha()) {
            EXPECT_EQ(image.alphaRow(c.y)[c.x], c.alpha);
        }
    }
}

// The alpha output keeps the alpha plane in each pixel's fourth byte and the colour as it
// stands; true colour puts it over white.
TEST(GraphicService, AlphaOutputKeepsTheAlphaPlane) {
    const auto graphic = decode(sample("sample.png"));
    const GS_RasterImage& image = *graphic->getRasterImage();
    // The same decoded picture is written twice, so the second output also shows that the first
    // did not change its pixels.
    for (const auto& [format, bitCount] : {std::pair{GS_OUT_BMP_ALPHA, 32}, std::pair{GS_OUT_BMP_RGB, 24}}) {
        std::ostringstream out;
        ASSERT_TRUE(image.Write(out, format, 80));
        const std::string bmp = out.str();
        // The view borrows the bytes of bmp, which must stay unchanged while it is in use.
        const KvoCommon::KVByteView r(std::span(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size()));
        ASSERT_EQ(r.le16(28), bitCount);
        // Bitmap rows are padded to a multiple of four bytes. At 64 pixels both formats come out
        // even: 256 bytes for 32 bits and 192 for 24.
        const uint32_t stride = (64u * uint32_t(bitCount) / 8 + 3) / 4 * 4;
        // Pixel (0, 7) from the top, in the bottom-up rows.
        const uint64_t at = r.le32(10) + uint64_t(47 - 7) * stride;
        const GS_Color raw = pixel(image, 0, 7);
        if (bitCount == 32) {
            // The pixel's alpha is 0, and its bytes are stored as blue, green, red, alpha. Red is
            // compared with the decoded value to show that the colour was not mixed with white or
            // cleared.
            EXPECT_EQ(r.u8(at + 3), 0);
            EXPECT_EQ(r.u8(at + 2), raw.red);
        } else {
            // Puts the three colour bytes together in one number. With alpha 0 nothing of the
            // pixel's own colour is left, so it must be pure white.
            EXPECT_EQ(r.le16(at) | r.u8(at + 2) << 16, 0xFFFFFF);
        }
    }
}

TEST(GraphicService, CmykJpegStaysCmykWithItsInks) {
    const auto graphic = decode(kvotest::cmykJpeg(16, 8, 255, 0, 0, 0));
    ASSERT_TRUE(graphic->Loaded());
    const GS_RasterImage& image = *graphic->getRasterImage();
    ASSERT_EQ(image.Gtype(), GS_CMYK);
    // Pixel (5, 3), four samples to a pixel. The limits of 250 and 5 leave room for the loss in
    // JPEG compression.
    const uint8_t* p = image.row(3) + 5 * 4;
    EXPECT_GE(p[0], 250);  // full cyan, no other ink
    EXPECT_LE(p[1], 5);
    EXPECT_LE(p[3], 5);
    // Written in true colour it is cyan.
    std::ostringstream out;
    ASSERT_TRUE(image.Write(out, GS_OUT_BMP_RGB, 0));
    const std::string bmp = out.str();
    // A file header of 14 bytes and an info header of 40 come first; a 24-bit bitmap has no colour
    // table, so the pixels start at 54. Each pixel is stored as blue, green, red.
    const auto* first = reinterpret_cast<const uint8_t*>(bmp.data()) + 54;
    EXPECT_LE(first[2], 5);    // red
    EXPECT_GE(first[1], 250);  // green
    EXPECT_GE(first[0], 250);  // blue
}

// A kind may be written in a format that can hold its values, such as bilevel as gray or palette
// as true colour, but not in a narrower one, such as gray as bilevel. The colours column is the
// number of table entries, 0 for 24 and 32 bits.
TEST(GraphicService, WritesBitmapsOfTheFormatThatFitsTheKind) {
    const struct {
        GS_GraphicType kind;
        int format;
        bool written;
        uint16_t bitCount;
        uint32_t colours;
    } cases[] = {
        {GS_BILEVEL, GS_OUT_BMP_BILEVEL, true, 1, 2},   {GS_BILEVEL, GS_OUT_BMP_GRAY, true, 8, 256},
        {GS_GRAY, GS_OUT_BMP_GRAY, true, 8, 256},       {GS_GRAY, GS_OUT_BMP_BILEVEL, false, 0, 0},
        {GS_PALETTE, GS_OUT_BMP_PALETTE, true, 8, 256}, {GS_RGB, GS_OUT_BMP_PALETTE, false, 0, 0},
        {GS_RGB, GS_OUT_BMP_RGB, true, 24, 0},          {GS_CMYK, GS_OUT_BMP_RGB, true, 24, 0},
        {GS_PALETTE, GS_OUT_BMP_RGB, true, 24, 0},      {GS_RGB, 7, false, 0, 0},
        {GS_RGB, GS_OUT_BMP_ALPHA, true, 32, 0},        {GS_GRAY, GS_OUT_BMP_ALPHA, true, 32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " as " + std::to_string(c.format));
        GS_RasterImage image(c.kind, 3, 2);
        // Set before writing because the header carries the resolution in dots per metre: 72 /
        // 0.0254 = 2834.6, rounded to 2835.
        image.setResolution(72.0f);
        std::ostringstream out;
        EXPECT_EQ(image.Write(out, c.format, 80), c.written);
        const std::string bmp = out.str();
        if (!c.written) {
            // A refused format must leave the stream untouched, without even a header.
            EXPECT_TRUE(bmp.empty());
            continue;
        }
        // Reads a little-endian number from its highest byte down. The cast to uint8_t keeps a
        // char above 127 from spreading its sign over the higher bits.
        const auto le = [&](size_t at, int bytes) {
            uint32_t v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = v << 8 | uint8_t(bmp[at + size_t(i)]);
            return v;
        };
        // Row length in bytes, rounded up to four. For 3 pixels, 1 bit gives (3 + 31) / 32 * 4 =
        // 4, 8 bits give 4, and 24 bits give 103 / 32 * 4 = 12.
        const uint32_t stride = (3 * c.bitCount + 31) / 32 * 4;
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(le(2, 4), bmp.size());
        // The pixels start after 54 header bytes and four bytes for each colour: 62 for a bilevel
        // picture, 1078 for 256 colours.
        EXPECT_EQ(le(10, 4), 54 + 4 * c.colours);
        EXPECT_EQ(le(28, 2), c.bitCount);
        EXPECT_EQ(le(34, 4), 2 * stride);
        EXPECT_EQ(le(38, 4), 2835u);  // 72 dots per inch
        EXPECT_EQ(le(46, 4), c.colours);
    }
}

TEST(GraphicService, DeclinesDamagedUnknownAndOversizedData) {
    std::vector<uint8_t> cutPng = sample("sample.png");
    cutPng.resize(cutPng.size() / 2);
    std::vector<uint8_t> hugeGif = sample("sample.gif");
    // Bytes 6 to 9 of a GIF hold the width and height of its logical screen, 16 bits each. The
    // rest of the sample stays as it was, so the size is the one thing changed.
    hugeGif[6] = hugeGif[7] = hugeGif[8] = hugeGif[9] = 0xFF;  // a logical screen of 65535 x 65535
    std::vector<uint8_t> cutJp2 = sample("sample.jp2");
    cutJp2.resize(cutJp2.size() - 200);
    const struct {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"PNG cut in half", cutPng},
        {"GIF screen beyond the pixel limit", hugeGif},
        {"PNG beyond the pixel limit", pngHeaderOnly(10000, 10000)},
        {"JP2 cut in its codestream", cutJp2},
        {"BMP (not a format of the service)", kvotest::toBytes("BM\x36\0\0\0")},
        // 1200 scans, more than kMaxJpegScans.
        {"progressive JPEG of too many scans", sample("hostile/scans.jpg")},
        // 1376306 x 48 pixels from components sub-sampled by 7 and 255: far more than its samples.
        {"JPEG 2000 beyond what its samples cover", sample("hostile/subsampled.jp2")},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declined data must not throw: the constructor returns, Loaded is false and there is no
        // raster image, so a half-decoded picture cannot be taken for a good one.
        const auto graphic = decode(c.data);
        EXPECT_FALSE(graphic->Loaded());
        EXPECT_EQ(graphic->getRasterImage(), nullptr);
    }
}
