#include <gtest/gtest.h>

#include <sstream>

#include "FontFixture.h"
#include "PdfExplorerProbe.h"
#include "support/ByteBuilder.h"

using KvoGraphic::PdfExplorer;
using KvoGraphic::PdfExplorerProbe;
using namespace fontfixture;

namespace {

struct FaceCase {
    Font font;
    PdfExplorer::ENCODING encoding;
    bool charCode;
    bool cmap;
    bool japan;
    bool gb;
    bool jis;
};

}  // namespace

// The character map chosen from each font's encoding name and program kind, and what the queries
// derive from it. FreeType gives Type 1 and CFF faces a Unicode map and one of the font's own
// encoding ('ADOB' for these fonts), TrueType faces the maps of the cmap table (DejaVu Sans has
// Unicode and Apple Roman ones, no Latin-1 one).
TEST_F(FontDocument, EncodingChosenPerFont) {
    using E = PdfExplorer;
    const FaceCase cases[] = {
        {TYPE1_WINANSI, E::ENCODING_UNICODE, false, false, false, false, false},      // no 'lat1' map: the default stays
        {TYPE1_NO_ENCODING, E::ENCODING_ADOBE_STANDARD, true, false, false, false, false},  // the second map's
        {TYPE1_DIFFERENCES, E::ENCODING_UNICODE, true, false, false, false, false},   // differences make codes
        {CFF_MACROMAN, E::ENCODING_ADOBE_STANDARD, true, false, false, false, false},
        {TRUETYPE_WINANSI, E::ENCODING_UNICODE, false, false, false, false, false},
        {TRUETYPE_IDENTITY, E::ENCODING_NONE, false, false, false, false, false},
        {TRUETYPE_CIDTOGID, E::ENCODING_NONE, false, false, false, false, false},
        {TRUETYPE_UNIJIS, E::ENCODING_NONE, false, true, true, false, true},
        {TRUETYPE_UNIGB, E::ENCODING_NONE, false, true, false, true, false},
        {CFF_IDENTITY, E::ENCODING_NONE, false, false, false, false, false},
        {CFF_UNIJIS, E::ENCODING_UNICODE, false, true, true, false, true},  // the CMap is kept, the map stays
        {SYMBOL_TRUETYPE, E::ENCODING_MS_SYMBOL, true, false, false, false, false},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(int(c.font));
        ASSERT_NE(PdfExplorerProbe::face(*explorer, c.font), nullptr);
        EXPECT_EQ(explorer->getEncoding(c.font), c.encoding);
        EXPECT_EQ(explorer->hasCharMap(c.font), c.encoding != E::ENCODING_NONE);
        EXPECT_EQ(explorer->isCharCode(c.font), c.charCode);
        EXPECT_EQ(explorer->hasCmap(c.font), c.cmap);
        EXPECT_EQ(explorer->isJapan(c.font), c.japan);
        EXPECT_EQ(explorer->isGB(c.font), c.gb);
        EXPECT_EQ(explorer->isJIS(c.font), c.jis);
    }
    EXPECT_TRUE(PdfExplorerProbe::hasCharset(*explorer, CFF_IDENTITY));
    EXPECT_FALSE(PdfExplorerProbe::hasCharset(*explorer, CFF_MACROMAN));
}

TEST_F(FontDocument, FontsWithoutAFace) {
    for (const Font font : {NOT_EMBEDDED, BROKEN_PROGRAM}) {
        EXPECT_EQ(PdfExplorerProbe::face(*explorer, font), nullptr);
        EXPECT_EQ(PdfExplorerProbe::face(*explorer, font), nullptr);  // a failed face is not tried again
        EXPECT_EQ(explorer->getEncoding(font), PdfExplorer::ENCODING_NONE);
        EXPECT_FALSE(explorer->hasCharMap(font));
        EXPECT_EQ(explorer->getUnitPerEm(font), 0);
        EXPECT_EQ(explorer->getBBox(font), KvoCommon::KVRectT<int>{});
        EXPECT_EQ(explorer->getGlyph(font, 65), nullptr);
    }
    EXPECT_TRUE(PdfExplorerProbe::hasFaceEntry(*explorer, BROKEN_PROGRAM));
    EXPECT_FALSE(PdfExplorerProbe::hasFaceEntry(*explorer, NOT_EMBEDDED));
    EXPECT_EQ(explorer->getBBox(FONT_COUNT), KvoCommon::KVRectT<int>{});
    EXPECT_FALSE(explorer->isJIS(FONT_COUNT));
}

TEST_F(FontDocument, SetEncodingSelectsOnlyMapsTheFaceHas) {
    explorer->setEncoding(TRUETYPE_WINANSI, PdfExplorer::ENCODING_APPLE_ROMAN);
    EXPECT_EQ(explorer->getEncoding(TRUETYPE_WINANSI), PdfExplorer::ENCODING_APPLE_ROMAN);
    explorer->setEncoding(TRUETYPE_WINANSI, PdfExplorer::ENCODING_SJIS);  // none: the map stays
    EXPECT_EQ(explorer->getEncoding(TRUETYPE_WINANSI), PdfExplorer::ENCODING_APPLE_ROMAN);
    explorer->setEncoding(TRUETYPE_WINANSI, PdfExplorer::ENCODING(14));  // out of range: nothing
    EXPECT_EQ(explorer->getEncoding(TRUETYPE_WINANSI), PdfExplorer::ENCODING_APPLE_ROMAN);
    explorer->setEncoding(TRUETYPE_WINANSI, PdfExplorer::ENCODING_NONE);
    EXPECT_EQ(explorer->getEncoding(TRUETYPE_WINANSI), PdfExplorer::ENCODING_NONE);
    EXPECT_FALSE(explorer->hasCharMap(TRUETYPE_WINANSI));
}

TEST_F(FontDocument, MetricsComeFromTheFace) {
    EXPECT_EQ(explorer->getUnitPerEm(TRUETYPE_WINANSI), 2048);
    EXPECT_EQ(explorer->getUnitPerEm(TYPE1_WINANSI), 1000);
    const FT_Face face = PdfExplorerProbe::face(*explorer, TRUETYPE_WINANSI);
    EXPECT_EQ(explorer->getAscender(TRUETYPE_WINANSI), face->ascender);
    EXPECT_EQ(explorer->getDescender(TRUETYPE_WINANSI), face->descender);
    EXPECT_LT(explorer->getDescender(TRUETYPE_WINANSI), 0);
    const KvoCommon::KVRectT<int> box = explorer->getBBox(TRUETYPE_WINANSI);
    EXPECT_EQ(box, (KvoCommon::KVRectT<int>{int(face->bbox.xMin), int(face->bbox.yMin), int(face->bbox.xMax),
                                            int(face->bbox.yMax)}));
    EXPECT_LT(box.left, box.right);
}

TEST(PdfExplorerFaces, SymbolicTrueTypeOfARealProducer) {
    // The TrueType subset has only a Mac Roman map over its codes: the symbol map that a font
    // without an encoding name asks for is missing, so that one stays.
    std::istringstream stream(kvotest::toString(kvotest::readFile(kvotest::dataPath("pdf/fonts.pdf"))));
    KvoCommon::KVPtr<PdfExplorer> explorer(new PdfExplorer());
    explorer->open(stream);
    EXPECT_EQ(explorer->getEncoding(0), PdfExplorer::ENCODING_APPLE_ROMAN);
    EXPECT_TRUE(explorer->isCharCode(0));
    EXPECT_NE(explorer->getGlyph(0, 1), nullptr);
    EXPECT_EQ(explorer->getEncoding(1), PdfExplorer::ENCODING_ADOBE_CUSTOM);  // the Type 1 subset's own
}
