/*
 * Checks which bytes count as an EMF header and how the header's frame becomes a size and bounds.
 * The files are built in memory and go either through the loader, plain and gzipped, or straight
 * to Reader. Frame values are hundredths of a millimetre, so the 21000 by 29700 of kA4 is a page
 * of 210 by 297 mm.
 */
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicEMF.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"
#include "support/MetafileBuilder.h"

using namespace KvoGraphic;
using namespace KvoCommon;

namespace {

// Byte offsets of the type and size fields in the first record, for patching a valid file.
constexpr size_t kRecordType = 0, kRecordSize = 4;

using Reader = kvotest::HeaderReader<KVGraphicEMF>;

KVGraphicType detect(const std::vector<uint8_t>& bytes) { return Reader::check(kvotest::toString(bytes)); }

const std::vector<uint8_t> kA4 = kvotest::emfFile({0, 0, 21000, 29700});

}  // namespace

TEST(KVGraphicEMF, LoaderReadsFrameAsMillimetresAndPoints) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    // Both forms must give the same values: 21000 / 100 = 210 mm, and 210 / 25.4 * 72 = 595.28
    // points.
    for (const auto& bytes : {kA4, kvotest::gzip(kA4)}) {
        KVPtr<KVGraphicImage> image = loader->loadFromMemory(bytes.data(), unsigned(bytes.size()), UnicodeString(), nullptr);
        auto* emf = dynamic_cast<KVGraphicEMF*>(image.get());
        ASSERT_NE(emf, nullptr);
        EXPECT_EQ(emf->getGraphicType(), KVGRAPHIC_EMF);
        EXPECT_EQ(emf->getMimeType(), UnicodeString(u"image/emf"));
        EXPECT_NEAR(emf->getOrgSizeX(), 210.0f, 1e-3);
        EXPECT_NEAR(emf->getOrgSizeY(), 297.0f, 1e-3);
        EXPECT_EQ(emf->getOrgUnitX(), KV_UNIT_MM);
        EXPECT_EQ(emf->getOrgUnitY(), KV_UNIT_MM);
        EXPECT_EQ(emf->getViewUnit(), KV_UNIT_MM);
        EXPECT_FLOAT_EQ(emf->getBoundingLeft().pt(), 0.0f);
        EXPECT_NEAR(emf->getBoundingRight().pt(), 595.28f, 0.01);
        EXPECT_NEAR(emf->getBoundingBottom().pt(), 841.89f, 0.01);
    }
}

// Sizes are right minus left and bottom minus top, with no sorting or absolute value. Here left is
// 25.4 mm, or 72 points, and right is 0, which gives a width of -25.4 mm.
TEST(KVGraphicEMF, ReversedFrameKeepsItsOrder) {
    KVPtr<KVGraphicEMF> emf = Reader::read(kvotest::toString(kvotest::emfFile({2540, -2540, 0, 0})));
    EXPECT_NEAR(emf->getOrgSizeX(), -25.4f, 1e-4);
    EXPECT_NEAR(emf->getOrgSizeY(), 25.4f, 1e-4);
    EXPECT_NEAR(emf->getBoundingLeft().pt(), 72.0f, 1e-4);
    EXPECT_NEAR(emf->getBoundingTop().pt(), -72.0f, 1e-4);
}

// The failing rows each spoil one thing in kA4. The signature row turns the leading space of "
// EMF" into "!", and the last row keeps 87 bytes, one less than the 88 of the header's fixed part.
TEST(KVGraphicEMF, RecognisesOnlyAWholeHeaderRecord) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        KVGraphicType expected;
    } cases[] = {
        {"header and end record", kA4, KVGRAPHIC_EMF},
        {"first record a comment", kvotest::ByteBuilder().bytes(kA4).patchLE32(kRecordType, 70).data(), KVGRAPHIC_NONE},
        {"no signature", kvotest::ByteBuilder().bytes(kA4).patchLE32(40, 0x464D4521).data(), KVGRAPHIC_NONE},
        {"header size past the data", kvotest::ByteBuilder().bytes(kA4).patchLE32(kRecordSize, 4096).data(), KVGRAPHIC_NONE},
        {"header size below the fixed part", kvotest::ByteBuilder().bytes(kA4).patchLE32(kRecordSize, 8).data(), KVGRAPHIC_NONE},
        {"cut inside the header", std::vector<uint8_t>(kA4.begin(), kA4.begin() + 87), KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
}
