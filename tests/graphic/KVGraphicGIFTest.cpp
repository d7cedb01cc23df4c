// GIF header reader: the format test, the logical screen, and the transparent index of the
// graphic control extension ahead of the first image, cross-checked against giflib.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include "KvoGraphic/KVGraphicGIF.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"

using KvoGraphic::KVGraphicGIF;
using kvotest::ByteBuilder;
using Reader = kvotest::HeaderReader<KVGraphicGIF>;

namespace {

// Header and logical screen of 300 by 200; `tableBits` 0 means no global colour table, n gives
// a table of 2^n entries.
ByteBuilder screen(const char* version, int tableBits) {
    ByteBuilder b;
    b.text("GIF").text(version).le16(300).le16(200);
    // The packed byte sets bit 7 when a table follows and holds the exponent less one: 8 bits give
    // 0x87 and 256 entries of 3 bytes, so the first block starts at 13 + 768 = 781.
    b.u8(tableBits ? uint8_t(0x80 | (tableBits - 1)) : 0).u8(0).u8(0);
    if (tableBits)
        b.fill(0x7F, 3 * (size_t(1) << tableBits));
    return b;
}

// Writes the index even when the transparency flag is clear, so a reader that looked at the index
// alone would report it.
ByteBuilder& graphicControl(ByteBuilder& b, bool transparent, uint8_t index) {
    return b.u8(0x21).u8(0xF9).u8(4).u8(transparent ? 1 : 0).le16(10).u8(index).u8(0);
}

ByteBuilder& comment(ByteBuilder& b, const std::string& text) {
    b.u8(0x21).u8(0xFE);
    // A sub-block holds at most 255 bytes, so 600 characters go out as 255, 255 and 90; the zero
    // byte after the loop ends the chain.
    for (size_t i = 0; i < text.size(); i += 255) {
        const std::string part = text.substr(i, 255);
        b.u8(uint8_t(part.size())).text(part);
    }
    return b.u8(0);
}

// The descriptor covers the whole 300 by 200 screen without a local table; a two-byte LZW block,
// its terminator and the file trailer follow.
ByteBuilder& image(ByteBuilder& b) {
    return b.u8(0x2C).le16(0).le16(0).le16(300).le16(200).u8(0).u8(2).u8(2).u8(0x4C).u8(0x01).u8(0).u8(0x3B);
}

}  // namespace

// The last case keeps 12 bytes, one short of the 13 that signature and logical screen take
// together.
TEST(KVGraphicGIF, FormatTest) {
    struct Case {
        std::string bytes;
        KvoGraphic::KVGraphicType expected;
    } cases[] = {
        {screen("87a", 0).str(), KvoGraphic::KVGRAPHIC_GIF},
        {screen("89a", 0).str(), KvoGraphic::KVGRAPHIC_GIF},
        {screen("88a", 0).str(), KvoGraphic::KVGRAPHIC_NONE},
        {screen("89b", 0).str(), KvoGraphic::KVGRAPHIC_NONE},
        {screen("89a", 0).str().substr(0, 12), KvoGraphic::KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reader::check(c.bytes), c.expected) << c.bytes.substr(0, 6);
}

TEST(KVGraphicGIF, TransparentIndex) {
    struct Case {
        const char* name;
        std::string bytes;
        int index;
    };
    std::vector<Case> cases;
    {
        ByteBuilder b = screen("89a", 0);
        cases.push_back({"index 0", image(graphicControl(b, true, 0)).str(), 0});
    }
    {
        ByteBuilder b = screen("89a", 0);
        cases.push_back({"transparency bit clear", image(graphicControl(b, false, 5)).str(), -1});
    }
    {
        // The extension is well formed and names index 5; only the version in the signature makes
        // the expected answer -1.
        ByteBuilder b = screen("87a", 0);
        cases.push_back({"87a file", image(graphicControl(b, true, 5)).str(), -1});
    }
    {
        ByteBuilder b = screen("89a", 8);  // 768-byte table: the extension is at 781
        cases.push_back({"after a 256-entry table", image(graphicControl(b, true, 200)).str(), 200});
    }
    {
        ByteBuilder b = screen("89a", 2);
        comment(b, std::string(600, 'c'));
        b.u8(0x21).u8(0xFF).u8(11).text("NETSCAPE2.0").u8(3).u8(1).le16(0).u8(0);
        cases.push_back({"after comment and application blocks", image(graphicControl(b, true, 7)).str(), 7});
    }
    {
        ByteBuilder b = screen("89a", 1);
        cases.push_back({"only before a later frame", graphicControl(image(b), true, 9).str(), -1});
    }
    {
        ByteBuilder b = screen("89a", 1);
        // The whole is 123 bytes: 19 up to the end of the two-entry table, then the comment.
        // Cutting 40 leaves 61 of the sub-block's 100 bytes, so its stated length points past the
        // data.
        const std::string full = comment(b, std::string(100, 'c')).str();
        cases.push_back({"data ends inside a comment", full.substr(0, full.size() - 40), -1});
    }
    {
        ByteBuilder b = screen("89a", 1);
        // Only the closing zero byte is cut. Index 4 is still in the data, yet an unfinished
        // extension must not count.
        const std::string full = graphicControl(b, true, 4).str();
        cases.push_back({"extension cut short", full.substr(0, full.size() - 1), -1});
    }
    for (const Case& c : cases) {
        auto gif = Reader::read(c.bytes);
        EXPECT_EQ(gif->getTransparentIndex(), c.index) << c.name;
        // Index 0 is a valid palette entry, so "none" has to be -1 and the flag must follow from
        // that, not from a non-zero index.
        EXPECT_EQ(gif->hasTransparent(), c.index != -1) << c.name;
        EXPECT_EQ(gif->getPixelX(), 300) << c.name;
        EXPECT_EQ(gif->getPixelY(), 200) << c.name;
        EXPECT_EQ(gif->getCompression(), KvoGraphic::KVCOMPRESSION_LZW);
        EXPECT_EQ(gif->getBitsPerPixel(), 0);
        EXPECT_EQ(gif->getXDpi(), 0);
    }
}

TEST(KVGraphicGIF, AgreesWithGiflib) {
    const std::string path = kvotest::dataPath("pixel/sample.gif");
    int err = 0;
    GifFileType* ref = DGifOpenFileName(path.c_str(), &err);
    ASSERT_NE(ref, nullptr);
    // The slurp must come first: it fills the saved images whose extension blocks the next giflib
    // call searches, here those of image 0.
    ASSERT_EQ(DGifSlurp(ref), GIF_OK);
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(ref, 0, &gcb), GIF_OK);

    auto gif = Reader::read(kvotest::toString(kvotest::readFile(path)));
    EXPECT_EQ(gif->getPixelX(), ref->SWidth);
    EXPECT_EQ(gif->getPixelY(), ref->SHeight);
    EXPECT_EQ(gif->getTransparentIndex(), gcb.TransparentColor);
    // Makes sure the sample does have a transparent colour; otherwise the comparison above could
    // pass with "none" on both sides.
    EXPECT_NE(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
    DGifCloseFile(ref, &err);
}
