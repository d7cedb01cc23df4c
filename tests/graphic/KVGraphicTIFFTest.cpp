// TIFF header reader: the byte-order test and the first directory's size, compression and
// resolution, with offsets checked against the data; cross-checked against libtiff.
#include <gtest/gtest.h>

#include <tiffio.h>

#include "KvoGraphic/KVGraphicTIFF.h"
#include "common/KVError.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"

using KvoGraphic::KVGraphicTIFF;
using kvotest::ByteBuilder;
using Reader = kvotest::HeaderReader<KVGraphicTIFF>;

namespace {

// One directory entry as the tests write it; tiffFile fixes the count at 1 and interprets value
// according to type.
struct Entry {
    uint16_t tag;
    uint16_t type;  // 3 SHORT, 4 LONG, 5 RATIONAL
    uint32_t value;  // a SHORT sits in the first two bytes of the value field
};

constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;

// Header, one directory at offset 8 and, after it, the rationals that RATIONAL entries name as
// {numerator, denominator} pairs in `rationals` (the entry's value is the pair's index).
std::string tiffFile(bool bigEndian, const std::vector<Entry>& entries,
                 const std::vector<std::pair<uint32_t, uint32_t>>& rationals = {}) {
    ByteBuilder b;
    // Every multi-byte number goes through these two helpers, so the one flag keeps the whole file
    // in the byte order that the MM or II mark announces.
    auto u16 = [&](uint16_t v) { bigEndian ? b.be16(v) : b.le16(v); };
    auto u32 = [&](uint32_t v) { bigEndian ? b.be32(v) : b.le32(v); };
    b.text(bigEndian ? "MM" : "II");
    u16(42);
    u32(8);
    u16(uint16_t(entries.size()));
    // Header of 8 bytes, entry count of 2, 12 bytes for each entry and 4 for the next-directory
    // offset. With two entries the rationals start at 8 + 2 + 24 + 4 = 38 and the second lies at
    // 46. Any change to the layout written below must be carried over here.
    const uint32_t rationalBase = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    for (const Entry& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(1);
        // A SHORT fills the first two bytes of the field in either byte order. Written as a 32-bit
        // number in a big-endian file, it would land in the last two bytes and read as 0.
        if (e.type == kShort) {
            u16(uint16_t(e.value));
            u16(0);
        } else if (e.type == kRational) {
            // The index is not checked against the list, which lets a test point an entry past the
            // end of the data on purpose.
            u32(rationalBase + 8 * e.value);
        } else {
            u32(e.value);
        }
    }
    u32(0);  // no next directory
    for (const auto& [numerator, denominator] : rationals) {
        u32(numerator);
        u32(denominator);
    }
    return b.str();
}

}  // namespace

// Only the byte-order mark, the zero high byte of the version and the length of 8 matter. The high
// byte is byte 3 after II and byte 2 after MM, so each order has its own rejected case; seven
// bytes are too few even when they are all correct.
TEST(KVGraphicTIFF, FormatTest) {
    struct Case {
        std::vector<uint8_t> bytes;
        KvoGraphic::KVGraphicType expected;
    } cases[] = {
        {{0x49, 0x49, 0x2A, 0x00, 8, 0, 0, 0}, KvoGraphic::KVGRAPHIC_TIFF},
        {{0x4D, 0x4D, 0x00, 0x2A, 0, 0, 0, 8}, KvoGraphic::KVGRAPHIC_TIFF},
        {{0x49, 0x49, 0x2B, 0x00, 8, 0, 0, 0}, KvoGraphic::KVGRAPHIC_TIFF},  // the version is not tested
        {{0x49, 0x49, 0x2A, 0x01, 8, 0, 0, 0}, KvoGraphic::KVGRAPHIC_NONE},
        {{0x4D, 0x4D, 0x01, 0x2A, 0, 0, 0, 8}, KvoGraphic::KVGRAPHIC_NONE},
        {{0x49, 0x49, 0x2A, 0x00, 8, 0, 0}, KvoGraphic::KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reader::check(kvotest::toString(c.bytes)), c.expected) << int(c.bytes[3]);
}

// The cases mix both byte orders with SHORT and LONG widths, so a value read from the wrong half
// of the field is noticed. Codes 7 and 8 map to unknown, and 32773 needs all 16 bits of a SHORT.
// These directories have no entry 258, and the bits per pixel are expected to be 0.
TEST(KVGraphicTIFF, SizeAndCompression) {
    struct Case {
        bool bigEndian;
        uint16_t widthType;
        uint16_t compression;
        KvoGraphic::KVGraphicCompression expected;
    } cases[] = {
        {true, kShort, 5, KvoGraphic::KVCOMPRESSION_LZW},  {false, kLong, 1, KvoGraphic::KVCOMPRESSION_NONE},
        {true, kLong, 4, KvoGraphic::KVCOMPRESSION_CCITT_G4}, {false, kShort, 6, KvoGraphic::KVCOMPRESSION_JPEG},
        {false, kShort, 32773, KvoGraphic::KVCOMPRESSION_PACKBITS},
        {true, kShort, 7, KvoGraphic::KVCOMPRESSION_UNKNOWN}, {false, kShort, 8, KvoGraphic::KVCOMPRESSION_UNKNOWN},
    };
    for (const Case& c : cases) {
        auto image = Reader::read(
            tiffFile(c.bigEndian, {{256, c.widthType, 1200}, {257, kLong, 900}, {259, kShort, c.compression}}));
        EXPECT_EQ(image->getPixelX(), 1200) << c.bigEndian << c.widthType;
        EXPECT_EQ(image->getPixelY(), 900);
        EXPECT_EQ(image->getCompression(), c.expected) << c.compression;
        EXPECT_EQ(image->getBitsPerPixel(), 0);
    }
    // A width of another field type is ignored.
    EXPECT_EQ(Reader::read(tiffFile(false, {{256, kRational, 0}}, {{5, 1}}))->getPixelX(), 0);
}

// The quotient is cut to a whole number, so 7199 / 100 gives 71, not 72. Without entry 296 the
// unit is the inch; with unit 3 the value is multiplied by 2.54, so 300 becomes 762. Entry 296
// follows the resolutions in these directories, so the factor can be settled only after they have
// been read. Unit 1 and a zero denominator give 0. In the case past the data, index 5 points at 38
// + 40 = 78 while the file ends at 46, and the X value read earlier is kept.
TEST(KVGraphicTIFF, Resolution) {
    struct Case {
        const char* name;
        std::string bytes;
        float xDpi, yDpi;
    } cases[] = {
        {"72/1, no unit entry", tiffFile(false, {{282, kRational, 0}, {283, kRational, 0}}, {{72, 1}}), 72, 72},
        {"300/1 per centimetre",
         tiffFile(true, {{282, kRational, 0}, {283, kRational, 1}, {296, kShort, 3}}, {{300, 1}, {150, 1}}), 762, 381},
        {"7199/100 per inch", tiffFile(false, {{282, kRational, 0}, {296, kShort, 2}}, {{7199, 100}}), 71, 0},
        {"unit none", tiffFile(false, {{282, kRational, 0}, {296, kShort, 1}}, {{300, 1}}), 0, 0},
        {"denominator 0", tiffFile(false, {{282, kRational, 0}, {283, kRational, 1}}, {{300, 0}, {0, 1}}), 0, 0},
        {"rational past the data", tiffFile(true, {{282, kRational, 0}, {283, kRational, 5}}, {{300, 1}}), 300, 0},
        {"later entry wins", tiffFile(false, {{282, kRational, 0}, {282, kRational, 1}}, {{300, 1}, {600, 1}}), 600, 0},
    };
    for (const Case& c : cases) {
        auto image = Reader::read(c.bytes);
        EXPECT_FLOAT_EQ(image->getXDpi(), c.xDpi) << c.name;
        EXPECT_FLOAT_EQ(image->getYDpi(), c.yDpi) << c.name;
    }
}

// Offsets past the data stop the reading; what was read before stays.
TEST(KVGraphicTIFF, OffsetsOutsideTheData) {
    ByteBuilder farDirectory;
    // Byte 4 holds the offset of the first directory. The largest 32-bit value also shows whether
    // a bounds check overflows, since adding anything to it in 32 bits wraps to a small offset.
    farDirectory.text(tiffFile(false, {{256, kLong, 10}})).patchLE32(4, 0xFFFFFFFF);
    EXPECT_EQ(Reader::read(farDirectory.str())->getPixelX(), 0);

    ByteBuilder manyEntries;  // 65535 entries announced, two present
    // The entry count is at offset 8, where the directory starts. After the two real entries only
    // the 4 bytes of the next-directory offset remain, too few for a third entry, so reading ends
    // there with both sizes kept.
    manyEntries.text(tiffFile(false, {{256, kLong, 10}, {257, kLong, 20}})).patchLE16(8, 0xFFFF);
    auto image = Reader::read(manyEntries.str());
    EXPECT_EQ(image->getPixelX(), 10);
    EXPECT_EQ(image->getPixelY(), 20);
}

// The value 999 in entry 338 raises an error that names the file, while an ordinary value such as
// 2 in the same entry leaves the image readable.
TEST(KVGraphicTIFF, ExtraSamples999IsBroken) {
    const std::string bytes = tiffFile(false, {{256, kLong, 10}, {338, kShort, 999}});
    try {
        Reader::read(bytes, UNICODE_STRING_SIMPLE("a.tif"));
        FAIL() << "no error";
    } catch (const KvoCommon::KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4E05);
        EXPECT_EQ(e.getMessage(), UNICODE_STRING_SIMPLE("Graphic file is broken: ExtraSamples is 999: \"a.tif\""));
    }
    EXPECT_EQ(Reader::read(tiffFile(false, {{256, kLong, 10}, {338, kShort, 2}}))->getPixelX(), 10);
}

// A size that does not fit a signed 32-bit field makes the file broken, never a negative size.
TEST(KVGraphicTIFF, SizeBeyond31BitsIsBroken) {
    // 0x80000000 is the first value past the signed range and 0x7FFFFFFF, checked at the end, is
    // the last one inside it. Width and length are tested apart because each has its own message.
    const struct {
        uint16_t tag;
        const char* message;
    } cases[] = {
        {256, "Graphic file is broken: ImageWidth does not fit in 31 bits: \"a.tif\""},
        {257, "Graphic file is broken: ImageLength does not fit in 31 bits: \"a.tif\""},
    };
    for (const auto& c : cases) {
        try {
            Reader::read(tiffFile(true, {{c.tag, kLong, 0x80000000}}), UNICODE_STRING_SIMPLE("a.tif"));
            // ADD_FAILURE records the failure and lets the loop go on to the other tag, whereas
            // FAIL would leave the test.
            ADD_FAILURE() << c.tag << ": no error";
        } catch (const KvoCommon::KVError& e) {
            EXPECT_EQ(e.getCode(), 0x4E05);
            EXPECT_EQ(e.getMessage(), icu::UnicodeString(c.message, -1, US_INV));
        }
    }
    EXPECT_EQ(Reader::read(tiffFile(false, {{257, kLong, 0x7FFFFFFF}}))->getPixelY(), 0x7FFFFFFF);
}

TEST(KVGraphicTIFF, AgreesWithLibtiff) {
    for (const char* name : {"pixel/sample-lzw-le.tiff", "pixel/sample-packbits-be.tiff"}) {
        const std::string path = kvotest::dataPath(name);
        TIFF* ref = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(ref, nullptr) << name;
        uint32_t width = 0, height = 0;
        // TIFFGetField writes through untyped variable arguments, so each variable must have
        // exactly the type that libtiff uses for its tag. A tag missing from the file leaves the
        // initial 0 in place.
        uint16_t compression = 0, unit = 0;
        float xRes = 0, yRes = 0;
        TIFFGetField(ref, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(ref, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(ref, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(ref, TIFFTAG_XRESOLUTION, &xRes);
        TIFFGetField(ref, TIFFTAG_YRESOLUTION, &yRes);
        // The defaulted call supplies inches when the file has no unit entry, matching the
        // reader's own default.
        TIFFGetFieldDefaulted(ref, TIFFTAG_RESOLUTIONUNIT, &unit);
        TIFFClose(ref);

        auto image = Reader::read(kvotest::toString(kvotest::readFile(path)));
        EXPECT_EQ(uint32_t(image->getPixelX()), width) << name;
        EXPECT_EQ(uint32_t(image->getPixelY()), height) << name;
        // The enumerators equal the TIFF codes except for PackBits, which therefore needs its own
        // mapping before the comparison.
        const auto expected = compression == COMPRESSION_PACKBITS ? KvoGraphic::KVCOMPRESSION_PACKBITS
                                                                  : KvoGraphic::KVGraphicCompression(compression);
        EXPECT_EQ(image->getCompression(), expected) << name;
        const float perInch = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
        // The fraction is dropped before the centimetre factor is applied. Multiplying first could
        // give another number: 118.11 per centimetre yields 118 * 2.54 = 299.72, not 300.
        EXPECT_FLOAT_EQ(image->getXDpi(), float(unsigned(xRes)) * perInch) << name;
        EXPECT_FLOAT_EQ(image->getYDpi(), float(unsigned(yRes)) * perInch) << name;
    }
}
