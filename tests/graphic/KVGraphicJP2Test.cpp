// JPEG 2000 readers: the JP2 signature test and box walk to the image header, and the codestream
// class's SIZ reading (its format test accepts nothing).
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicJP2.h"
#include "KvoGraphic/KVGraphicJPX.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"

using KvoGraphic::KVGraphicJP2;
using KvoGraphic::KVGraphicJPX;
using kvotest::ByteBuilder;
using Jp2Reader = kvotest::HeaderReader<KVGraphicJP2>;
using JpxReader = kvotest::HeaderReader<KVGraphicJPX>;

namespace {

// The length field counts its own 8-byte header, so the 14 bytes of an image header make a box of
// 22.
std::string box(const char* type, const std::string& contents) {
    ByteBuilder b;
    b.be32(uint32_t(8 + contents.size())).text(type).text(contents);
    return b.str();
}

// A box with the 64-bit length form: LBox 1, then the length in XLBox.
std::string wideBox(const char* type, const std::string& contents) {
    // The header is 16 bytes here, 4 + 4 + 8, and the length counts them; the upper half of the
    // 64-bit value is written as zero.
    ByteBuilder b;
    b.be32(1).text(type).be32(0).be32(uint32_t(16 + contents.size())).text(contents);
    return b.str();
}

// Takes the length as given instead of deriving it from the contents, so that cases can state
// lengths that are too small or run past the data.
std::string rawBox(uint32_t length, const char* type, const std::string& contents) {
    ByteBuilder b;
    b.be32(length).text(type).text(contents);
    return b.str();
}

// Height comes before width, as in the box itself, while the case tables list width first:
// ihdr(480, 640) is expected as 640, 480.
std::string ihdr(uint32_t height, uint32_t width) {
    ByteBuilder b;
    b.be32(height).be32(width).be16(3).u8(7).u8(7).u8(0).u8(0);
    return box("ihdr", b.str());
}

const std::string kSignature = box("jP  ", "\r\n\x87\n");
const std::string kFileType = box("ftyp", "jp2 \0\0\0\0jp2 ");

// Start of codestream, then the SIZ marker. Xsiz lies at bytes 8 to 11 and Ysiz at 12 to 15; the 7
// and 9 after them are the image offsets, non-zero so that a reader subtracting them would be
// noticed.
std::string codestream(uint32_t xsiz, uint32_t ysiz) {
    ByteBuilder b;
    b.u8(0xFF).u8(0x4F).u8(0xFF).u8(0x51).be16(41).be16(0).be32(xsiz).be32(ysiz).be32(7).be32(9).zeros(27);
    return b.str();
}

}  // namespace

TEST(KVGraphicJP2, FormatTest) {
    std::string badBody = kSignature;
    // Byte 11 is the last of the 12-byte signature box, so the test must compare the contents as
    // well as length and type.
    badBody[11] = 0x0B;
    EXPECT_EQ(Jp2Reader::check(kSignature), KvoGraphic::KVGRAPHIC_JP2);
    EXPECT_EQ(Jp2Reader::check(kSignature.substr(0, 11)), KvoGraphic::KVGRAPHIC_NONE);
    EXPECT_EQ(Jp2Reader::check(badBody), KvoGraphic::KVGRAPHIC_NONE);
    EXPECT_EQ(Jp2Reader::check(codestream(10, 10)), KvoGraphic::KVGRAPHIC_NONE);
}

TEST(KVGraphicJP2, ImageHeader) {
    // The explicit length of 7 is needed because the contents hold zero bytes, at which a plain
    // literal would end.
    const std::string colour = box("colr", std::string("\x01\0\0\0\0\x10", 7));
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"jp2h after ftyp", kSignature + kFileType + box("jp2h", ihdr(480, 640) + colour), 640, 480},
        {"ihdr after another sub-box", kSignature + box("jp2h", colour + ihdr(48, 64)), 64, 48},
        {"64-bit jp2h length", kSignature + kFileType + wideBox("jp2h", ihdr(480, 640)), 640, 480},
        {"boxes end before jp2h", kSignature + kFileType, 0, 0},
        {"box length 0", kSignature + rawBox(0, "ftyp", "") + box("jp2h", ihdr(1, 1)), 0, 0},
        {"box length 7", kSignature + rawBox(7, "ftyp", "jp2 ") + box("jp2h", ihdr(1, 1)), 0, 0},
        {"jp2h runs past the data", kSignature + rawBox(200, "jp2h", ihdr(1, 1)), 0, 0},
        {"sub-box length 0", kSignature + box("jp2h", rawBox(0, "colr", "") + ihdr(1, 1)), 0, 0},
        {"ihdr reaches past jp2h", kSignature + rawBox(20, "jp2h", ihdr(2, 2).substr(0, 12)) + ihdr(5, 5), 0, 0},
    };
    // The failing cases hold to two limits: the walk stops at a box length it cannot step over,
    // and an image header counts only inside its jp2h box. In the last case that box ends after 20
    // bytes, 8 of its own header and 12 of ihdr, which leaves the height without the width; the
    // complete 5 by 5 header behind it must not be used.
    for (const Case& c : cases) {
        auto image = Jp2Reader::read(c.bytes);
        EXPECT_EQ(image->getPixelX(), c.width) << c.name;
        EXPECT_EQ(image->getPixelY(), c.height) << c.name;
        // The resolution is a fixed 96 that appears only together with a size; without an image
        // header it stays 0.
        EXPECT_FLOAT_EQ(image->getXDpi(), c.width ? 96 : 0) << c.name;
        EXPECT_FLOAT_EQ(image->getYDpi(), c.width ? 96 : 0) << c.name;
    }
}

TEST(KVGraphicJP2, CommittedSample) {
    const std::string bytes = kvotest::toString(kvotest::readFile(kvotest::dataPath("pixel/sample.jp2")));
    ASSERT_EQ(Jp2Reader::check(bytes), KvoGraphic::KVGRAPHIC_JP2);
    auto image = Jp2Reader::read(bytes);
    EXPECT_EQ(image->getPixelX(), 64);
    EXPECT_EQ(image->getPixelY(), 48);

    // Its contiguous codestream, read by the codestream class.
    const size_t at = bytes.find("jp2c");
    ASSERT_NE(at, std::string::npos);
    // Skips the four type letters, so the stream begins at the box contents with the
    // start-of-codestream marker.
    auto stream = JpxReader::read(bytes.substr(at + 4));
    EXPECT_EQ(stream->getPixelX(), 64);
    EXPECT_EQ(stream->getPixelY(), 48);
}

TEST(KVGraphicJPX, Codestream) {
    ByteBuilder capability;  // a marker below SIZ is skipped by its length
    // The length 6 counts its own two bytes and the four that follow, so skipping by it lands on
    // the next marker.
    capability.u8(0xFF).u8(0x4F).u8(0xFF).u8(0x50).be16(6).be32(0);
    ByteBuilder comment;  // a marker above SIZ stops the reading
    comment.u8(0xFF).u8(0x4F).u8(0xFF).u8(0x64).be16(4).be16(0);
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"SIZ first; offsets not subtracted", codestream(1024, 768), 1024, 768},
        {"after a skipped marker", capability.str() + codestream(30, 20).substr(2), 30, 20},
        {"after a marker above SIZ", comment.str() + codestream(30, 20).substr(2), 0, 0},
        {"not a marker", std::string("\xFF\x4F\x12\x51", 4) + codestream(30, 20), 0, 0},
        {"SIZ cut before Ysiz", codestream(30, 20).substr(0, 13), 0, 0},
    };
    // The prefixed cases drop two bytes of the codestream because the prefix already wrote the
    // start marker. The cut case keeps 13 bytes, one byte into Ysiz, and then the complete Xsiz
    // must not be reported either.
    for (const Case& c : cases) {
        EXPECT_EQ(JpxReader::check(c.bytes), KvoGraphic::KVGRAPHIC_NONE) << c.name;
        auto image = JpxReader::read(c.bytes);
        EXPECT_EQ(image->getPixelX(), c.width) << c.name;
        EXPECT_EQ(image->getPixelY(), c.height) << c.name;
        EXPECT_FLOAT_EQ(image->getXDpi(), c.width ? 96 : 0) << c.name;
    }
}
