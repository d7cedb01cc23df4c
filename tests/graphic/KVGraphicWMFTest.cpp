/*
 * Checks how the size of a WMF picture is found. Metafiles are built in memory and given to the
 * header reader alone or to the whole loader, and expectFrame compares the result: a size in
 * inches and a box in points. A usable placeable header decides the size; otherwise the first
 * record with an extent does, at 96 units to the inch. If neither is found, the size stays 0 and
 * has no unit.
 */
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicWMF.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"
#include "support/MetafileBuilder.h"

using namespace KvoGraphic;
using namespace KvoCommon;
using kvotest::WmfRecord;

namespace {

// Function numbers of WMF records. In a record they follow the four-byte size and stand before the
// parameters.
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kRectangle = 0x041B;
constexpr uint16_t kSetDIBitsToDevice = 0x0D33;

// A SetDIBitsToDevice record's parameters: the bitmap height and width stand at bytes 16 and 18.
WmfRecord dibitsToDevice(int16_t width, int16_t height) {
    // The parameters start after the 6-byte record head, so the sixth word is at 6 + 5 * 2 = 16
    // and the seventh at 18. The height comes first, the reverse of this function's arguments.
    return {kSetDIBitsToDevice, {0, 0, 0, 0, 0, height, width, 0, 0}};
}

using Reader = kvotest::HeaderReader<KVGraphicWMF>;

// Calls the header reader without asking the format test first, so damaged data reaches the record
// walk too.
KVPtr<KVGraphicWMF> read(const std::vector<uint8_t>& bytes) { return Reader::read(kvotest::toString(bytes)); }
KVGraphicType detect(const std::vector<uint8_t>& bytes) { return Reader::check(kvotest::toString(bytes)); }

// A width of 0 stands for "no size found", and then both units must be KV_UNIT_NONE; otherwise
// they are inches. The box is passed separately, in points.
void expectFrame(const KVGraphicWMF& wmf, float width, float height, KVRectT<KVLength> rect) {
    EXPECT_FLOAT_EQ(wmf.getOrgSizeX(), width);
    EXPECT_FLOAT_EQ(wmf.getOrgSizeY(), height);
    const KVValueUnitType unit = width == 0 ? KV_UNIT_NONE : KV_UNIT_IN;
    EXPECT_EQ(wmf.getOrgUnitX(), unit);
    EXPECT_EQ(wmf.getOrgUnitY(), unit);
    EXPECT_FLOAT_EQ(wmf.getBoundingLeft().pt(), rect.left.pt());
    EXPECT_FLOAT_EQ(wmf.getBoundingTop().pt(), rect.top.pt());
    EXPECT_FLOAT_EQ(wmf.getBoundingRight().pt(), rect.right.pt());
    EXPECT_FLOAT_EQ(wmf.getBoundingBottom().pt(), rect.bottom.pt());
}

KVRectT<KVLength> rect(float l, float t, float r, float b) { return {KVLength(l), KVLength(t), KVLength(r), KVLength(b)}; }

// SetWindowExt stores the height before the width: 960 / 96 = 10 inches wide and 480 / 96 = 5
// inches high, the minus sign being dropped. The header takes 18 bytes and the first record 10, so
// the extent record starts at byte 28; the cuts made for the damaged files count on this layout.
const std::vector<uint8_t> kWindowExtent =
    kvotest::wmfMetafile({{kSetWindowOrg, {0, 0}}, {kSetWindowExt, {-480, 960}}, {kRectangle, {400, 900, 20, 20}}});

}  // namespace

// Type and version are both tested: types 1 and 2 and versions 0x0100 and 0x0300 pass. The 29-byte
// case still holds the complete header and extent record (18 + 10 = 28), so its length alone makes
// it fail.
TEST(KVGraphicWMF, RecognisesStandardHeaders) {
    const std::vector<uint8_t> extent = kvotest::wmfMetafile({{kSetWindowExt, {100, 100}}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        KVGraphicType expected;
    } cases[] = {
        {"disk metafile, version 0x0300", kvotest::wmfMetafile({{kSetWindowExt, {10, 10}}}, 2, 0x0300), KVGRAPHIC_WMF},
        {"memory metafile, version 0x0100", kvotest::wmfMetafile({{kSetWindowExt, {10, 10}}}, 1, 0x0100), KVGRAPHIC_WMF},
        {"placeable header", kvotest::placeableWmf(0, 0, 10, 10, 96, extent), KVGRAPHIC_WMF},
        {"version 0x0200", kvotest::wmfMetafile({{kSetWindowExt, {10, 10}}}, 2, 0x0200), KVGRAPHIC_NONE},
        {"metafile type 3", kvotest::wmfMetafile({{kSetWindowExt, {10, 10}}}, 3), KVGRAPHIC_NONE},
        {"fewer than 30 bytes", std::vector<uint8_t>(extent.begin(), extent.begin() + 29), KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
}

TEST(KVGraphicWMF, PlaceableHeaderGivesSizeInInches) {
    // This extent of 50 x 50 would give about half an inch each way, so the sizes expected below
    // can come only from the placeable header.
    const std::vector<uint8_t> records = kvotest::wmfMetafile({{kSetWindowExt, {50, 50}}});
    // The last number is the units per inch: 1440 / 1440 = 1 inch and 720 / 1440 = 0.5 inch, or 72
    // x 36 points.
    expectFrame(*read(kvotest::placeableWmf(0, 0, 1440, 720, 1440, records)), 1.0f, 0.5f, rect(0, 0, 72, 36));
    // A box given right to left and bottom to top is exchanged into order.
    expectFrame(*read(kvotest::placeableWmf(100, 200, 0, 0, 100, records)), 1.0f, 2.0f, rect(0, 0, 72, 144));
}

// The three headers have 0 units per inch, which cannot be divided by, a box without width and a
// box without height. The size then comes from the window extent: 960 / 96 by 480 / 96 inches.
TEST(KVGraphicWMF, UnusablePlaceableHeaderFallsBackToRecords) {
    const std::vector<uint8_t> records = kvotest::wmfMetafile({{kSetWindowExt, {480, 960}}});
    for (const auto& bytes : {kvotest::placeableWmf(0, 0, 1440, 720, 0, records),
                              kvotest::placeableWmf(5, 0, 5, 720, 1440, records),
                              kvotest::placeableWmf(0, 9, 1440, 9, 1440, records)}) {
        expectFrame(*read(bytes), 10.0f, 5.0f, rect(0, 0, 720, 360));
    }
}

// Records before the extent are stepped over by their size, and the walk stops at the first
// extent: with 96 and then 960 units the picture is 1 inch wide, not 10. The bitmap record counts
// its pixels at 96 to the inch, so 192 x 96 gives 2 x 1 inches.
TEST(KVGraphicWMF, RecordWalkFindsFirstExtent) {
    struct Case {
        const char* what;
        std::vector<WmfRecord> records;
        float width, height;
    } cases[] = {
        {"window extent, negative height", {{kSetWindowOrg, {0, 0}}, {kSetWindowExt, {-480, 960}}}, 10.0f, 5.0f},
        {"DIB to device", {{kRectangle, {1, 2, 3, 4}}, dibitsToDevice(192, 96)}, 2.0f, 1.0f},
        {"first of two extents", {{kSetWindowExt, {96, 96}}, {kSetWindowExt, {960, 960}}}, 1.0f, 1.0f},
        {"no extent before the end", {{kSetWindowOrg, {0, 0}}, {kRectangle, {1, 2, 3, 4}}}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFrame(*read(kvotest::wmfMetafile(c.records)), c.width, c.height, rect(0, 0, c.width * 72, c.height * 72));
    }
}

TEST(KVGraphicWMF, LoaderReadsPlainAndGzipCompressedMetafiles) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    // The packed file must give the same picture as the plain one, so the loader has to unpack it
    // before the format test sees the data.
    for (const auto& bytes : {kWindowExtent, kvotest::gzip(kWindowExtent)}) {
        KVPtr<KVGraphicImage> image = loader->loadFromMemory(bytes.data(), unsigned(bytes.size()), UnicodeString(), nullptr);
        // This is a borrowed pointer; image keeps the object alive for the checks below.
        auto* wmf = dynamic_cast<KVGraphicWMF*>(image.get());
        ASSERT_NE(wmf, nullptr);
        EXPECT_EQ(wmf->getGraphicType(), KVGRAPHIC_WMF);
        EXPECT_EQ(wmf->getMimeType(), UnicodeString(u"image/wmf"));
        EXPECT_TRUE(wmf->isGzipPossible());
        expectFrame(*wmf, 10.0f, 5.0f, rect(0, 0, 720, 360));
    }
}

// Damaged record walks end without a size instead of looping or reading past the data.
TEST(KVGraphicWMF, MalformedRecordsEndTheWalk) {
    // The header is 18 bytes long, so the size field of the first record starts here. It counts
    // 16-bit words and includes the 3-word record head.
    constexpr size_t kFirstRecord = 18;
    const std::vector<uint8_t> dibits = kvotest::wmfMetafile({dibitsToDevice(192, 96)});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"record size 0", kvotest::ByteBuilder().bytes(kWindowExtent).patchLE32(kFirstRecord, 0).data()},
        {"record size 2", kvotest::ByteBuilder().bytes(kWindowExtent).patchLE32(kFirstRecord, 2).data()},
        {"record size past the data", kvotest::ByteBuilder().bytes(kWindowExtent).patchLE32(kFirstRecord, 0xFFFFFFFF).data()},
        {"window extent cut short", std::vector<uint8_t>(kWindowExtent.begin(), kWindowExtent.begin() + 18 + 10 + 8)},
        {"DIB record too small for its fields", kvotest::ByteBuilder().bytes(dibits).patchLE32(kFirstRecord, 3).data()},
        {"record head cut short", std::vector<uint8_t>(kWindowExtent.begin(), kWindowExtent.begin() + 18 + 10 + 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFrame(*read(c.bytes), 0.0f, 0.0f, rect(0, 0, 0, 0));
    }
}
