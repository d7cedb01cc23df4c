/*
 * Checks how EPS files are recognised, which bounding box comment sets their size, and how a
 * preview is taken from a DOS-wrapped file. The input is built in memory: eps() puts header
 * comments into a small PostScript program, and dosEps() places such a program behind a binary
 * header, followed by optional WMF and TIFF sections. load() keeps the loader together with the
 * image, because getPreviewImage is handed a loader when the preview is asked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "KvoGraphic/KVGraphicEPS.h"
#include "KvoGraphic/KVGraphicFormats.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"
#include "support/MetafileBuilder.h"

using namespace KvoGraphic;
using namespace KvoCommon;

namespace {

constexpr uint16_t kSetWindowExt = 0x020C;
// Seven 32-bit fields and one 16-bit field: 7 * 4 + 2 = 30. The PostScript section starts right
// behind them.
constexpr size_t kDosHeaderSize = 30;
// Offsets of header fields that tests overwrite to describe sections wrongly.
constexpr size_t kPostScriptLength = 8, kWmfOffset = 12, kWmfLength = 16;

// The comments go in unchanged, so each must bring its own line end; otherwise %%EndComments would
// join the last of them.
std::string eps(const std::string& comments) {
    return "%!PS-Adobe-3.0 EPSF-3.0\n" + comments + "%%EndComments\nnewpath 0 0 moveto 10 10 lineto stroke\n%%EOF\n";
}

// A baseline TIFF of 4 by 2 pixels, 8-bit grey, one uncompressed strip.
std::vector<uint8_t> tiffPreview() {
    kvotest::ByteBuilder t;
    t.text("II").le16(42).le32(8).le16(8);
    // Offset of the pixels: 8 bytes of file header, 2 for the entry count, 8 entries of 12 bytes
    // and 4 for the next-directory offset, 110 in all. It has to change with the number of entries
    // below.
    const uint32_t pixels = 8 + 2 + 8 * 12 + 4;
    // Kind 3 is a 16-bit value, which sits in the first half of the 4-byte value field and is
    // padded with zeros; kind 4 fills the whole field.
    const auto entry = [&t](uint16_t tag, uint16_t kind, uint32_t value) {
        t.le16(tag).le16(kind).le32(1);
        kind == 3 ? t.le16(uint16_t(value)).le16(0) : t.le32(value);
    };
    // TIFF wants the entries in ascending tag order. The strip length in tag 279 is 4 * 2 pixels
    // of one byte each, which matches the 8 bytes filled in at the end.
    entry(256, 3, 4), entry(257, 3, 2), entry(258, 3, 8), entry(259, 3, 1);
    entry(262, 3, 1), entry(273, 4, pixels), entry(278, 3, 2), entry(279, 4, 8);
    return t.le32(0).fill(0x80, 8).data();
}

// The frame of 1440 by 720 units at 1440 units per inch makes 1 by 0.5 inch. The window extent
// record takes the height before the width, hence the swapped pair.
std::vector<uint8_t> wmfPreview() {
    return kvotest::placeableWmf(0, 0, 1440, 720, 1440, kvotest::wmfMetafile({{kSetWindowExt, {720, 1440}}}));
}

// The DOS EPS binary header, the PostScript section, then the WMF and TIFF previews.
std::vector<uint8_t> dosEps(const std::string& postscript, const std::vector<uint8_t>& wmf,
                            const std::vector<uint8_t>& tiff) {
    const uint32_t ps = uint32_t(postscript.size());
    const uint32_t w = uint32_t(wmf.size()), t = uint32_t(tiff.size());
    kvotest::ByteBuilder b;
    b.le32(0xC6D3D0C5).le32(kDosHeaderSize).le32(ps);
    // A section that is left out gets offset 0 and length 0. The others follow without gaps: the
    // WMF at 30 + ps and the TIFF at 30 + ps + w.
    b.le32(w ? kDosHeaderSize + ps : 0).le32(w).le32(t ? kDosHeaderSize + ps + w : 0).le32(t).le16(0xFFFF);
    return b.text(postscript).bytes(wmf).bytes(tiff).data();
}

struct Loaded {
    KVPtr<KVGraphicLoader> loader{new KVGraphicLoader()};
    KVPtr<KVGraphicImage> image;
    // The cast to a reference throws std::bad_cast if the loader produced another kind of picture,
    // so a test cannot go on with the wrong class.
    KVGraphicEPS& eps() const { return dynamic_cast<KVGraphicEPS&>(*image); }
};

Loaded load(const std::vector<uint8_t>& bytes) {
    Loaded result;
    result.image = result.loader->loadFromMemory(bytes.data(), unsigned(bytes.size()), UnicodeString(), nullptr);
    return result;
}

using Reader = kvotest::HeaderReader<KVGraphicEPS>;

// Through the loader, whose format test finds the PostScript section that setInfo reads.
KVPtr<KVGraphicEPS> read(const std::string& bytes) {
    KVPtr<KVGraphicImage> image = load(kvotest::toBytes(bytes)).image;
    // The returned pointer takes a reference of its own, so the picture survives the end of image.
    // A picture of another class would give an empty pointer.
    return KVPtr<KVGraphicEPS>(dynamic_cast<KVGraphicEPS*>(image.get()));
}

// In the original rectangle top holds the lower y and bottom the upper one, so both sizes come out
// positive. getBoundingTop and getBoundingBottom give them the other way round.
void expectBox(const KVGraphicEPS& e, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(e.getOrgRect().left.pt(), left);
    EXPECT_FLOAT_EQ(e.getOrgRect().top.pt(), top);
    EXPECT_FLOAT_EQ(e.getOrgRect().right.pt(), right);
    EXPECT_FLOAT_EQ(e.getOrgRect().bottom.pt(), bottom);
    EXPECT_FLOAT_EQ(e.getOrgSizeX(), right - left);
    EXPECT_FLOAT_EQ(e.getOrgSizeY(), bottom - top);
}

}  // namespace

// EPSF must stand on the first line, after a space or a tab, and a bounding box comment must
// follow. The short row has 11 bytes. In the last row the offset is so close to the 32-bit limit
// that adding 16 to it would wrap to 0, yet it must count as past the data.
TEST(KVGraphicEPS, RecognisesEpsHeaderWithBoundingBox) {
    const std::string box = "%%BoundingBox: 0 0 100 50\n";
    struct Case {
        const char* what;
        std::string bytes;
        KVGraphicType expected;
    } cases[] = {
        {"plain", eps(box), KVGRAPHIC_EPS},
        {"tab and carriage return", "%!PS-Adobe-3.0\tEPSF-3.0\r\n" + box, KVGRAPHIC_EPS},
        {"DOS wrapped", kvotest::toString(dosEps(eps(box), {}, {})), KVGRAPHIC_EPS},
        {"PostScript without EPSF", "%!PS-Adobe-3.0\n" + box + std::string(20, ' '), KVGRAPHIC_NONE},
        {"EPSF on the next line", "%!PS-Adobe-3.0\nEPSF-3.0\n" + box, KVGRAPHIC_NONE},
        {"no bounding box", eps("%%Title: x\n"), KVGRAPHIC_NONE},
        {"fewer than 12 bytes", "%!PS-Adobe-", KVGRAPHIC_NONE},
        {"DOS offset past the data",
         kvotest::toString(kvotest::ByteBuilder().bytes(dosEps(eps(box), {}, {})).patchLE32(4, 0xFFFFFFF0).data()),
         KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reader::check(c.bytes), c.expected) << c.what;
}

TEST(KVGraphicEPS, BoundingBoxGivesSizeInPoints) {
    Loaded a = load(kvotest::toBytes(eps("%%BoundingBox: 0 0 100 50\n")));
    expectBox(a.eps(), 0, 0, 100, 50);
    EXPECT_EQ(a.eps().getOrgUnitX(), KV_UNIT_PT);
    EXPECT_EQ(a.eps().getOrgUnitY(), KV_UNIT_PT);
    EXPECT_EQ(a.image->getGraphicType(), KVGRAPHIC_EPS);
    EXPECT_EQ(a.image->getMimeType(), UnicodeString(u"application/postscript"));

    // PostScript's y axis points up: the bounding top is the upper y.
    KVPtr<KVGraphicEPS> b = read(eps("%%BoundingBox: 10 20 110 220\n"));
    EXPECT_FLOAT_EQ(b->getBoundingTop().pt(), 220.0f);
    EXPECT_FLOAT_EQ(b->getBoundingBottom().pt(), 20.0f);

    // Corners given in reverse are sorted: 100 50 0 0 becomes 0 0 100 50.
    expectBox(*read(eps("%%BoundingBox: 100 50 0 0\n")), 0, 0, 100, 50);
}

// The high resolution box wins only if it comes before a second %!PS-Adobe line. A box marked
// (atend) is looked up further on, even behind %%EOF, where these rows append it; if it never
// comes, the file still loads with an empty box. A comment with fewer than four numbers is passed
// over for the next one. Numbers may have signs and exponents, so -1e1 is -10 and 3.5E1 is 35.
TEST(KVGraphicEPS, ChoosesTheBoundingBoxComment) {
    const std::string box = "%%BoundingBox: 0 0 100 50\n";
    const std::string hiRes = "%%HiResBoundingBox: 0.5 0.5 99.5 49.5\n";
    struct Case {
        const char* what;
        std::string text;
        float left, top, right, bottom;
    } cases[] = {
        {"high resolution preferred", eps(box + hiRes), 0.5f, 0.5f, 99.5f, 49.5f},
        {"second header before the high resolution comment", eps(box) + "%!PS-Adobe-3.0\n" + hiRes, 0, 0, 100, 50},
        {"deferred box taken from the trailer", eps("%%BoundingBox: (atend)\n") + "%%BoundingBox: 1 2 3 4\n", 1, 2, 3, 4},
        {"deferred box never given", eps("%%BoundingBox: (atend)\n"), 0, 0, 0, 0},
        {"deferred high resolution box", eps(box + "%%HiResBoundingBox: (atend)\n") + hiRes, 0.5f, 0.5f, 99.5f, 49.5f},
        {"three numbers only", eps("%%BoundingBox: 1 2 3\n") + box, 0, 0, 100, 50},
        {"signs and exponents", eps("%%BoundingBox: -1e1 +2 3.5E1 40\n"), -10, 2, 35, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectBox(*read(c.text), c.left, c.top, c.right, c.bottom);
    }
}

TEST(KVGraphicEPS, WrappedFileMustHoldItsPostScriptSection) {
    const std::string whole = kvotest::toString(dosEps(eps("%%BoundingBox: 0 0 100 50\n"), {}, {}));
    EXPECT_NO_THROW(read(whole));

    try {
        // The header still states the full length, so the section now ends one byte past the data.
        read(whole.substr(0, whole.size() - 1));
        FAIL() << "a cut PostScript section loaded";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), KVERR_BROKEN);
        // The bytes were loaded without a file name, so the message ends in a full stop and not in
        // a quoted name.
        EXPECT_EQ(e.getMessage(), UnicodeString(u"Graphic file is broken."));
    }

    std::string huge = whole;
    // With this length the end of the section, 30 + 0xFFFFFFFF, would wrap to 29 in 32-bit
    // arithmetic and seem to lie inside the file. The load must still fail.
    huge.replace(kPostScriptLength, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_THROW(read(huge), KVError);
}

TEST(KVGraphicEPS, PreviewPrefersWmfOverTiff) {
    const std::string ps = eps("%%BoundingBox: 0 0 72 36\n");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        KVGraphicType expected;
    } cases[] = {
        {"WMF and TIFF", dosEps(ps, wmfPreview(), tiffPreview()), KVGRAPHIC_WMF},
        {"WMF only", dosEps(ps, wmfPreview(), {}), KVGRAPHIC_WMF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded a = load(c.bytes);
        KVPtr<KVGraphicImage> preview = a.eps().getPreviewImage(a.loader.get());
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->getGraphicType(), c.expected);
        // A second call returns the same object, so the preview is read once and then kept by the
        // image.
        EXPECT_EQ(a.eps().getPreviewImage(a.loader.get()), preview);
        // A preview that was found leaves no warning behind on the EPS image.
        EXPECT_EQ(a.image->getError().getCode(), 0);
    }
}

TEST(KVGraphicEPS, PreviewFromTheTiffSectionWhenThereIsNoWmf) {
    // The set of formats the loader knows can lack TIFF, and then this section could not become a
    // picture.
    if (!findGraphicFormat(KVGRAPHIC_TIFF))
        GTEST_SKIP() << "the loader reads no TIFF";
    Loaded a = load(dosEps(eps("%%BoundingBox: 0 0 72 36\n"), {}, tiffPreview()));
    KVPtr<KVGraphicImage> preview = a.eps().getPreviewImage(a.loader.get());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->getGraphicType(), KVGRAPHIC_TIFF);
    // The width comes from tag 256 of the preview, not from the bounding box of 72 points.
    EXPECT_EQ(preview->getPixelX(), 4);
}

TEST(KVGraphicEPS, PreviewOfAWmfSectionHasItsSize) {
    Loaded a = load(dosEps(eps("%%BoundingBox: 0 0 72 36\n"), wmfPreview(), {}));
    KVPtr<KVGraphicImage> preview = a.eps().getPreviewImage(a.loader.get());
    ASSERT_TRUE(preview);
    EXPECT_FLOAT_EQ(preview->getLengthX(KV_UNIT_IN), 1.0f);
    EXPECT_FLOAT_EQ(preview->getLengthY(KV_UNIT_IN), 0.5f);
}

// A preview counts as missing when the file has no DOS header, when the section is absent, starts
// past the end or has offset 0 despite a length, and when its bytes match no known format. The EPS
// itself loads in all these cases.
TEST(KVGraphicEPS, MissingPreviewWarnsOnEveryCall) {
    const std::string ps = eps("%%BoundingBox: 0 0 72 36\n");
    const std::vector<uint8_t> wrapped = dosEps(ps, wmfPreview(), {});
    const size_t end = wrapped.size();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"plain EPS", kvotest::toBytes(ps)},
        {"no preview sections", dosEps(ps, {}, {})},
        {"preview offset past the data", kvotest::ByteBuilder().bytes(wrapped).patchLE32(kWmfOffset, uint32_t(end + 10)).data()},
        {"preview offset 0", kvotest::ByteBuilder().bytes(wrapped).patchLE32(kWmfOffset, 0).data()},
        {"preview of no known format", dosEps(ps, std::vector<uint8_t>(64, 0x55), {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded a = load(c.bytes);
        for (int call = 0; call < 2; ++call) {
            // Clears the warning of the previous call, so the second round passes only if the
            // failed lookup reports it again.
            a.image->setError(KVError());
            EXPECT_FALSE(a.eps().getPreviewImage(a.loader.get()));
            EXPECT_EQ(a.image->getError().getCode(), KVWARN_NO_EPS_PREVIEW);
            EXPECT_EQ(a.image->getError().getMessage(), UnicodeString(u"Graphic file has no EPS preview."));
        }
    }
}

// An EPS image that the host built itself has no file info: no preview, the same warning.
TEST(KVGraphicEPS, ImageWithoutFileInfoHasNoPreview) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    // Made directly and never passed through the loader, so nothing has attached a file info to
    // it.
    KVPtr<KVGraphicEPS> image(new KVGraphicEPS());
    EXPECT_FALSE(image->getPreviewImage(loader.get()));
    EXPECT_EQ(image->getError().getCode(), KVWARN_NO_EPS_PREVIEW);
    EXPECT_EQ(image->getError().getMessage(), UnicodeString(u"Graphic file has no EPS preview."));
}

// A preview section that runs past the end of the file is copied as far as the data goes.
TEST(KVGraphicEPS, PreviewCutShortIsCopiedAsFarAsTheDataGoes) {
    const std::vector<uint8_t> wrapped = dosEps(eps("%%BoundingBox: 0 0 72 36\n"), wmfPreview(), {});
    // Only the stated length is wrong; the WMF bytes are complete. Cutting the length down to what
    // the file holds therefore still gives a readable picture.
    const std::vector<uint8_t> longer = kvotest::ByteBuilder().bytes(wrapped).patchLE32(kWmfLength, 0x7FFFFFFF).data();
    Loaded a = load(longer);
    KVPtr<KVGraphicImage> preview = a.eps().getPreviewImage(a.loader.get());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->getGraphicType(), KVGRAPHIC_WMF);
}
