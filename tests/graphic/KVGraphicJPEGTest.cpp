// JPEG header reader: the two format tests, the frame header and JFIF density, the walk that ends
// at the first scan, cross-checked against what libjpeg reads from files it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "KvoGraphic/KVGraphicJPEG.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"

using KvoGraphic::KVGRAPHIC_JPEG;
using KvoGraphic::KVGRAPHIC_NONE;
using KvoGraphic::KVGraphicJPEG;
using kvotest::ByteBuilder;
using Reader = kvotest::HeaderReader<KVGraphicJPEG>;

namespace {

// A marker segment: FF, the marker, the length (counting itself) and the payload.
ByteBuilder& segment(ByteBuilder& b, uint8_t marker, const std::vector<uint8_t>& payload) {
    // The length covers its own two bytes but not the marker: the 14-byte JFIF payload gives 16.
    return b.u8(0xFF).u8(marker).be16(uint16_t(payload.size() + 2)).bytes(payload);
}

// Identifier with its zero byte, version 1.2, unit, the two densities and an empty thumbnail: 14
// bytes in all.
std::vector<uint8_t> jfif(uint8_t unit, uint16_t x, uint16_t y) {
    ByteBuilder p;
    p.text("JFIF").u8(0).u8(1).u8(2).u8(unit).be16(x).be16(y).u8(0).u8(0);
    return p.data();
}

// Sample precision, then height before width, then three bytes for each component; three
// components make 6 + 9 = 15 bytes.
std::vector<uint8_t> frame(uint16_t width, uint16_t height, uint8_t components) {
    ByteBuilder p;
    p.u8(8).be16(height).be16(width).u8(components);
    for (uint8_t c = 0; c < components; ++c)
        p.u8(c + 1).u8(0x11).u8(0);
    return p.data();
}

ByteBuilder soi() {
    ByteBuilder b;
    b.u8(0xFF).u8(0xD8);
    return b;
}

struct JpegOptions {
    int components;  // 1 grey, 3 RGB, 4 CMYK
    // As in the JFIF header: 0 is an aspect ratio only, 1 is dots per inch, 2 is dots per
    // centimetre.
    int densityUnit;
    int xDensity, yDensity;
    bool progressive;
    bool jfif;
};

// A whole picture written by libjpeg into memory.
std::string writeWithLibjpeg(const JpegOptions& o) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors. The standard handler ends the process on a fatal error, so no return
    // value is checked here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 37;
    c.image_height = 21;
    c.input_components = o.components;
    // The colour space has to be set before jpeg_set_defaults, which picks the file's colour space
    // and tables from it.
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    // These must follow jpeg_set_defaults, which would otherwise overwrite the JFIF flag and the
    // densities with its own values.
    c.write_JFIF_header = o.jfif ? TRUE : FALSE;
    c.density_unit = UINT8(o.densityUnit);
    c.X_density = UINT16(o.xDensity);
    c.Y_density = UINT16(o.yDensity);
    if (o.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // One row of mid-level samples serves all 21 scanlines, as only the headers of the result
    // matter.
    std::vector<JSAMPLE> row(size_t(c.image_width) * o.components, 0x80);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // libjpeg allocated the buffer and leaves it to the caller; address and size are final only
    // after jpeg_finish_compress, and the copy has to be made before the free.
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

struct LibjpegHeader {
    unsigned width = 0, height = 0;
    int components = 0, densityUnit = 0, xDensity = 0, yDensity = 0;
    bool jfif = false;
};

LibjpegHeader readWithLibjpeg(const std::string& bytes) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&d, TRUE);
    // Takes the values while the decompressor exists; only the header has been read, no scanline
    // is decoded.
    LibjpegHeader h{d.image_width, d.image_height, d.num_components, d.density_unit, d.X_density, d.Y_density,
                    d.saw_JFIF_marker != 0};
    jpeg_destroy_decompress(&d);
    return h;
}

}  // namespace

TEST(KVGraphicJPEG, FormatTests) {
    // One byte for precision and table number and 64 coefficients make the 65 bytes of a
    // quantisation table.
    const std::vector<uint8_t> quant(65, 0);
    const std::vector<uint8_t> huffman(20, 0);
    const std::vector<uint8_t> restart = {0, 4};
    const std::vector<uint8_t> tooShortFrame = {8, 0};
    ByteBuilder chain = soi();  // table chain ahead of a frame header that test B would not take
    // The innermost call runs first, so the file order is quantisation, Huffman, restart interval,
    // frame. The frame's two payload bytes end before its dimensions, which leaves the chain of
    // markers as the only reason to accept.
    segment(segment(segment(segment(chain, 0xDB, quant), 0xC4, huffman), 0xDD, restart), 0xC0, tooShortFrame)
        .zeros(64);
    ByteBuilder chainTooLong = soi();  // a second restart interval leaves the fixed chain
    segment(segment(segment(segment(chainTooLong, 0xDB, quant), 0xC4, huffman), 0xDD, restart), 0xDD, restart);
    segment(chainTooLong, 0xC0, tooShortFrame).zeros(64);
    ByteBuilder bareFrame = soi();
    // 2 + 2 + 20 makes 24 bytes, accepted in full; the "23 bytes" case drops one and is refused,
    // which fixes the smallest length.
    bareFrame.u8(0xFF).u8(0xC0).zeros(20);
    ByteBuilder jfifApp = soi();
    segment(jfifApp, 0xE0, jfif(1, 72, 72)).zeros(16);
    ByteBuilder quantThenJfif = soi();  // JFIF at bytes 6-9 rules test A out, test B rejects the frame
    // Two bytes of SOI, two of marker and two of length put the label at offset 6, where an APP0
    // would have it, though the marker is that of a quantisation table.
    quantThenJfif.u8(0xFF).u8(0xDB).be16(6).text("JFIF");
    segment(quantThenJfif, 0xC0, tooShortFrame).zeros(64);
    ByteBuilder exif = soi();
    segment(exif, 0xE1, {'E', 'x', 'i', 'f', 0, 0}).zeros(30);
    auto adobe = [](size_t payload) {
        ByteBuilder b = soi();
        std::vector<uint8_t> p = kvotest::toBytes("Adobe");
        // With 4 the resize cuts the label to "Adob", and the segment length is 6; with 5 the
        // label is whole and the length 7.
        p.resize(payload, 0);
        segment(b, 0xEE, p).u8(0xFF).u8(0xDA).zeros(40);
        return b.str();
    };
    ByteBuilder scanFirst = soi();  // the walk ends at the scan
    segment(scanFirst, 0xDA, {1, 1, 0, 0, 0x3F, 0});
    segment(scanFirst, 0xC0, frame(8, 8, 3)).zeros(30);
    ByteBuilder notJpeg;
    notJpeg.u8(0xFF).u8(0xD9).u8(0xFF).u8(0xC0).zeros(30);

    struct Case {
        const char* name;
        std::string bytes;
        KvoGraphic::KVGraphicType expected;
    } cases[] = {
        {"table chain", chain.str(), KVGRAPHIC_JPEG},
        {"table chain with a repeated segment", chainTooLong.str(), KVGRAPHIC_NONE},
        {"FF C0 first, whatever follows", bareFrame.str(), KVGRAPHIC_JPEG},
        {"JFIF APP0 of length 16", jfifApp.str(), KVGRAPHIC_JPEG},
        {"quantisation table with JFIF label", quantThenJfif.str(), KVGRAPHIC_NONE},
        {"Exif APP1", exif.str(), KVGRAPHIC_JPEG},
        {"Adobe APP14 of length 6", adobe(4), KVGRAPHIC_NONE},
        {"Adobe APP14 of length 7", adobe(5), KVGRAPHIC_JPEG},
        {"frame only after the scan", scanFirst.str(), KVGRAPHIC_NONE},
        {"23 bytes", bareFrame.str().substr(0, 23), KVGRAPHIC_NONE},
        {"no start of image", notJpeg.str(), KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reader::check(c.bytes), c.expected) << c.name;
}

// Three frame types, each behind an APP0 and a quantisation table that the walk has to step over
// by length. Dots per centimetre are multiplied by 2.54, so 100 becomes 254, and a mere aspect
// ratio gives no resolution.
TEST(KVGraphicJPEG, FrameAndDensity) {
    struct Case {
        const char* name;
        uint8_t sof;
        uint8_t components;
        uint8_t unit;
        uint16_t x, y;
        float xDpi, yDpi;
    } cases[] = {
        {"inch", 0xC0, 3, 1, 300, 150, 300, 150},
        {"centimetre", 0xC1, 1, 2, 100, 100, 254, 254},
        {"aspect ratio only", 0xC2, 4, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ByteBuilder b = soi();
        segment(b, 0xE0, jfif(c.unit, c.x, c.y));
        segment(b, 0xDB, std::vector<uint8_t>(65, 1));
        segment(b, c.sof, frame(640, 480, c.components)).u8(0xFF).u8(0xD9);
        auto image = Reader::read(b.str());
        EXPECT_EQ(image->getPixelX(), 640) << c.name;
        EXPECT_EQ(image->getPixelY(), 480) << c.name;
        // The expected value is the number of components, not the bits they add up to: 3 for the
        // colour case, not 24.
        EXPECT_EQ(image->getBitsPerPixel(), c.components) << c.name;
        EXPECT_FLOAT_EQ(image->getXDpi(), c.xDpi) << c.name;
        EXPECT_FLOAT_EQ(image->getYDpi(), c.yDpi) << c.name;
        EXPECT_EQ(image->getCompression(), KvoGraphic::KVCOMPRESSION_UNKNOWN);
    }
}

// Only the first frame header and the first APP0 count; segments too short for their fields give
// nothing; bytes after the start of the scan are never read as segments.
TEST(KVGraphicJPEG, WalkKeepsToTheSegments) {
    ByteBuilder repeated = soi();
    // The second APP0 and the second frame hold other values than the first ones, so a walk that
    // let the last one win would show 600 dpi and 99 pixels.
    segment(segment(repeated, 0xE0, jfif(1, 72, 72)), 0xE0, jfif(1, 600, 600));
    segment(segment(repeated, 0xC0, frame(10, 20, 3)), 0xC0, frame(99, 99, 1)).u8(0xFF).u8(0xD9);
    auto first = Reader::read(repeated.str());
    EXPECT_EQ(first->getPixelX(), 10);
    EXPECT_EQ(first->getBitsPerPixel(), 3);
    EXPECT_FLOAT_EQ(first->getXDpi(), 72);

    ByteBuilder shortFields = soi();
    segment(shortFields, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, 1});  // ends before the densities
    segment(shortFields, 0xC0, {8, 0, 20, 0});                       // ends before the width
    // Bait behind the short frame: a read beyond the segment would join its last byte 0 with this
    // 1 to a width of 1 instead of 0.
    shortFields.u8(1).be16(300).be16(300).u8(3).zeros(16);
    auto none = Reader::read(shortFields.str());
    EXPECT_EQ(none->getPixelX(), 0);
    EXPECT_EQ(none->getXDpi(), 0);

    ByteBuilder entropy = soi();  // no APP0: what follows the scan header looks like one
    segment(entropy, 0xC0, frame(16, 16, 1));
    segment(entropy, 0xDA, {1, 1, 0, 0, 0x3F, 0});
    // A complete, well-formed APP0, so only stopping at the scan header keeps the resolution at 0.
    segment(entropy, 0xE0, jfif(1, 300, 300)).u8(0xFF).u8(0xD9);
    auto scanned = Reader::read(entropy.str());
    EXPECT_EQ(scanned->getPixelX(), 16);
    EXPECT_EQ(scanned->getXDpi(), 0);
}

TEST(KVGraphicJPEG, AgreesWithLibjpeg) {
    const JpegOptions cases[] = {
        {3, 1, 300, 150, false, true},
        {1, 2, 100, 40, false, true},
        {4, 0, 1, 1, false, false},
        {3, 1, 96, 96, true, true},
        {3, 0, 1, 1, false, false},
    };
    for (const JpegOptions& o : cases) {
        const std::string bytes = writeWithLibjpeg(o);
        const LibjpegHeader ref = readWithLibjpeg(bytes);
        ASSERT_EQ(Reader::check(bytes), KVGRAPHIC_JPEG) << o.components;
        auto image = Reader::read(bytes);
        EXPECT_EQ(unsigned(image->getPixelX()), ref.width);
        EXPECT_EQ(unsigned(image->getPixelY()), ref.height);
        EXPECT_EQ(image->getBitsPerPixel(), ref.components);
        // Turns libjpeg's density into dots per inch: 40 per centimetre becomes 101.6. Without a
        // JFIF marker the factor is 0, because the densities libjpeg then reports are its defaults
        // and not from the file.
        const double perInch = !ref.jfif ? 0 : ref.densityUnit == 1 ? 1 : ref.densityUnit == 2 ? 2.54 : 0;
        EXPECT_FLOAT_EQ(image->getXDpi(), float(ref.xDensity * perInch)) << o.components;
        EXPECT_FLOAT_EQ(image->getYDpi(), float(ref.yDensity * perInch)) << o.components;
    }
}

TEST(KVGraphicJPEG, CommittedSample) {
    auto image = Reader::read(kvotest::toString(kvotest::readFile(kvotest::dataPath("pixel/sample.jpg"))));
    EXPECT_EQ(image->getPixelX(), 64);
    EXPECT_EQ(image->getPixelY(), 48);
    // The two densities differ, so exchanging x and y would be noticed.
    EXPECT_FLOAT_EQ(image->getXDpi(), 300);
    EXPECT_FLOAT_EQ(image->getYDpi(), 150);
}
