/*
 * Feeds SVG text, plain or gzip-compressed, to the graphic loader and checks the detected type,
 * the bounding rectangle in points and the warning or error that results. The svg() helper wraps
 * attributes in a root element, detect() asks the loader for the type alone, and load() runs a
 * full load and narrows the result to the SVG class. Loads use a pixel of 0.75 pt, so a value
 * without a unit shows up multiplied by 0.75. A malformed document still yields an image that
 * carries a warning, while a negative view box throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicSVG.h"
#include "common/KVNameTable.h"
#include "support/ByteBuilder.h"
#include "support/StderrCapture.h"

using namespace KvoGraphic;
using namespace KvoCommon;

namespace {

constexpr float kPixel = 0.75f;

std::string svg(const std::string& attributes, const std::string& body = "") {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>\n";
}

// Only the pixel size is set. The em, ex and percentage bases keep their default of 0, so a
// percentage finds no base here.
KVOParameters pixelParameters() {
    KVOParameters p;
    p.pixelWidth = p.pixelHeight = KVLength(kPixel);
    return p;
}

// The cast yields null when the loader built another class, which the callers' ASSERT_TRUE turns
// into a failure. The local image and the returned pointer briefly own the same object, so this
// relies on the reference count living in the object itself.
KVPtr<KVGraphicSVG> load(const std::vector<uint8_t>& bytes) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    const KVOParameters params = pixelParameters();
    KVPtr<KVGraphicImage> image = loader->loadFromMemory(bytes.data(), unsigned(bytes.size()), UnicodeString(), &params);
    return KVPtr<KVGraphicSVG>(dynamic_cast<KVGraphicSVG*>(image.get()));
}

KVPtr<KVGraphicSVG> load(const std::string& text) { return load(kvotest::toBytes(text)); }

KVGraphicType detect(const std::string& text) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    std::istringstream in(text);
    return loader->checkFromFile(in, UnicodeString(), KVGRAPHIC_SVG);
}

// Expected edges are written with two decimals, hence the tolerance of 0.01: 10 cm is 283.4646 pt
// and is given as 283.46. An edge that is NaN fails here, because no comparison with NaN holds.
void expectRect(const KVGraphicSVG& s, float left, float top, float right, float bottom) {
    EXPECT_NEAR(s.getBoundingLeft().pt(), left, 0.01);
    EXPECT_NEAR(s.getBoundingTop().pt(), top, 0.01);
    EXPECT_NEAR(s.getBoundingRight().pt(), right, 0.01);
    EXPECT_NEAR(s.getBoundingBottom().pt(), bottom, 0.01);
}

}  // namespace

// Detection needs both the local name svg and the SVG namespace; the prefix is irrelevant. Text
// that is not XML, or is empty, must give KVGRAPHIC_NONE rather than an exception.
TEST(KVGraphicSVG, RecognisesTheSvgRootInItsNamespace) {
    struct Case {
        const char* what;
        std::string text;
        KVGraphicType expected;
    } cases[] = {
        {"svg root", svg("width=\"10\""), KVGRAPHIC_SVG},
        {"prefixed root", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>", KVGRAPHIC_SVG},
        {"gzip-compressed", kvotest::toString(kvotest::gzip(kvotest::toBytes(svg("")))), KVGRAPHIC_SVG},
        {"svg root in no namespace", "<svg width=\"10\"/>", KVGRAPHIC_NONE},
        {"html root", "<html xmlns=\"http://www.w3.org/2000/svg\"/>", KVGRAPHIC_NONE},
        {"not XML", "GIF89a not a document", KVGRAPHIC_NONE},
        {"empty", "", KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.text), c.expected) << c.what;
}

// The original size keeps the number and unit as written, while the rectangle is converted to
// points: 5 / 2.54 * 72 = 141.73.
TEST(KVGraphicSVG, SizeFromWidthAndHeight) {
    KVPtr<KVGraphicSVG> s = load(svg("width=\"10cm\" height=\"5cm\""));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getGraphicType(), KVGRAPHIC_SVG);
    EXPECT_EQ(s->getMimeType(), UnicodeString(u"image/svg+xml"));
    EXPECT_TRUE(s->isText());
    EXPECT_TRUE(s->isGzipPossible());
    EXPECT_FLOAT_EQ(s->getOrgSizeX(), 10.0f);
    EXPECT_FLOAT_EQ(s->getOrgSizeY(), 5.0f);
    EXPECT_EQ(s->getOrgUnitX(), KV_UNIT_CM);
    EXPECT_EQ(s->getOrgUnitY(), KV_UNIT_CM);
    EXPECT_EQ(s->getViewUnit(), KV_UNIT_CM);
    expectRect(*s, 0, 0, 283.46f, 141.73f);
    EXPECT_TRUE(s->isMissingViewbox());
    EXPECT_EQ(s->getError().getCode(), 0);
}

// Right and bottom are position plus size. With plain numbers, x 4 and width 40 give (4 + 40) *
// 0.75 = 33 pt. A missing or unreadable width counts as 100 percent, which without a base comes
// out like 100 pixels, 75 pt.
TEST(KVGraphicSVG, PositionsAndSizesInPixelsOrDefaults) {
    struct Case {
        const char* what;
        std::string attributes;
        float sizeX;
        KVValueUnitType unitX;
        float left, top, right, bottom;
    } cases[] = {
        {"no width: 100 percent", "height=\"20pt\"", 100, KV_UNIT_PERCENT, 0, 0, 75, 20},
        {"numbers are pixels", "x=\"4\" y=\"8\" width=\"40\" height=\"20\"", 40, KV_UNIT_NUMBER, 3, 6, 33, 21},
        {"positions in a length unit", "x=\"1in\" y=\"2pt\" width=\"1in\" height=\"1pt\"", 1, KV_UNIT_IN, 72, 2, 144, 3},
        {"width in a unit without factor", "width=\"4q\" height=\"1pt\"", 4, KV_UNIT_Q, 0, 0, NAN, 1},
        {"width not a number", "width=\"auto\" height=\"1pt\"", 100, KV_UNIT_PERCENT, 0, 0, 75, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVPtr<KVGraphicSVG> s = load(svg(c.attributes));
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->getOrgSizeX(), c.sizeX);
        EXPECT_EQ(s->getOrgUnitX(), c.unitX);
        // A unit without a conversion factor makes the right edge NaN, which expectRect cannot
        // compare; the other edges of that case are not looked at.
        if (std::isnan(c.right))
            EXPECT_TRUE(std::isnan(s->getBoundingRight().pt()));
        else
            expectRect(*s, c.left, c.top, c.right, c.bottom);
    }
}

// The box is enlarged to the natural size only when it is much smaller. A box 10 wide is 7.5 pt
// against 144 pt, a ratio of 19.2, so it becomes 144; a box 100 wide is 75 pt, a ratio of 1.92,
// and stays. A missing fourth value leaves the bottom at the natural 72. A natural size in percent
// never triggers scaling, even at a ratio of 75 / 7.5 = 10.
TEST(KVGraphicSVG, ViewBoxScalesUpToTheNaturalSize) {
    struct Case {
        const char* what;
        std::string attributes;
        float left, top, right, bottom;
    } cases[] = {
        {"twenty times smaller: scaled", "width=\"2in\" height=\"1in\" viewBox=\"0 0 10 5\"", 0, 0, 144, 72},
        {"under five times smaller: kept", "width=\"2in\" height=\"1in\" viewBox=\"0 0 100 50\"", 0, 0, 75, 37.5f},
        {"commas, three values", "width=\"2in\" height=\"1in\" viewBox=\"1,2,100\"", 0.75f, 1.5f, 75.75f, 72},
        {"natural size in percent: kept", "viewBox=\"0 0 10 5\"", 0, 0, 7.5f, 3.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVPtr<KVGraphicSVG> s = load(svg(c.attributes));
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isMissingViewbox());
        expectRect(*s, c.left, c.top, c.right, c.bottom);
    }
}

// A width and height of 0 are replaced by the box's own size and unit, so 2cm gives 56.69 pt. A
// box without units reports points as its view unit, even though the width is in inches.
TEST(KVGraphicSVG, ViewBoxUnitsAndNaturalSizeFromTheBox) {
    KVPtr<KVGraphicSVG> s = load(svg("width=\"0\" height=\"0\" viewBox=\"0 0 2cm 1cm\""));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getViewUnit(), KV_UNIT_CM);
    EXPECT_FLOAT_EQ(s->getOrgSizeX(), 2.0f);
    EXPECT_EQ(s->getOrgUnitX(), KV_UNIT_CM);
    EXPECT_FLOAT_EQ(s->getOrgSizeY(), 1.0f);
    expectRect(*s, 0, 0, 56.69f, 28.35f);

    KVPtr<KVGraphicSVG> pixels = load(svg("width=\"1in\" height=\"1in\" viewBox=\"0 0 72 72\""));
    EXPECT_EQ(pixels->getViewUnit(), KV_UNIT_PT);
}

// The attribute's presence decides isMissingViewbox, not its content; with no number to use, the
// rectangle falls back to width and height.
TEST(KVGraphicSVG, ViewBoxWithoutNumbersStillCounts) {
    KVPtr<KVGraphicSVG> s = load(svg("width=\"10pt\" height=\"5pt\" viewBox=\"none\""));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isMissingViewbox());
    expectRect(*s, 0, 0, 10, 5);
}

// Each case makes one dimension negative, so both checks are exercised separately.
TEST(KVGraphicSVG, NegativeViewBoxIsAnUnsupportedFormat) {
    for (const char* box : {"0 0 -10 5", "0 0 10 -5"}) {
        SCOPED_TRACE(box);
        try {
            load(svg("width=\"1in\" height=\"1in\" viewBox=\"" + std::string(box) + "\""));
            FAIL() << "a negative view box loaded";
        } catch (const KVError& e) {
            EXPECT_EQ(e.getCode(), KVERR_UNKNOWN_FORMAT);
        }
    }
}

// The size comes from the root tag, which is intact, so the rectangle is right although the g
// element is never closed. The parse failure is stored on the image instead of being thrown, and
// compressed input must behave the same. The length check makes sure that a reason follows the
// fixed prefix.
TEST(KVGraphicSVG, DocumentThatIsNotWellFormedLoadsWithAWarning) {
    const std::string unclosed = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"5pt\"><g><rect/></svg>";
    for (const auto& bytes : {kvotest::toBytes(unclosed), kvotest::gzip(kvotest::toBytes(unclosed))}) {
        KVPtr<KVGraphicSVG> s = load(bytes);
        ASSERT_TRUE(s);
        expectRect(*s, 0, 0, 10, 5);
        EXPECT_EQ(s->getError().getCode(), KVWARN_SVG_PARSE);
        const UnicodeString message = s->getError().getMessage();
        EXPECT_TRUE(message.startsWith(UnicodeString(u"SVG parse error.\nReason : "))) << s->getError().what();
        EXPECT_GT(message.length(), UnicodeString(u"SVG parse error.\nReason : ").length());
    }
}

// The well-formedness pass reads a bounded part of the document: a longer one (64 KB of gzip
// data that unpacks to 65 MB of blanks) loads with the parse warning saying so.
TEST(KVGraphicSVG, WellFormednessPassIsBounded) {
    KVPtr<KVGraphicSVG> s = load(kvotest::readFile(kvotest::dataPath("graphic/blank-65mb.svgz")));
    ASSERT_TRUE(s);
    expectRect(*s, 0, 0, 10, 5);
    EXPECT_EQ(s->getError().getCode(), KVWARN_SVG_PARSE);
    // The limit is 64 * 1024 * 1024 = 67108864 bytes of unpacked text, not of the compressed file.
    EXPECT_EQ(s->getError().getMessage(),
              UnicodeString(u"SVG parse error.\nReason : The document is longer than 67108864 bytes; "
                            u"the rest is not read"));
}

// A parse error that libxml2 reports without a parser context (bytes that are not of the declared
// encoding) becomes the warning's reason and never reaches the standard error.
TEST(KVGraphicSVG, EncodingErrorBecomesTheWarningReason) {
    // 0xA1 opens a two-byte EUC-JP character that 0x20 cannot complete, and 0xFF is no EUC-JP
    // byte. The blanks put these bytes thousands of bytes behind the root tag, which can still be
    // read for the size.
    const std::string doc = "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n"
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"5pt\">" +
                            std::string(6000, ' ') + "<desc>\xA1\x20\xFF\xFE</desc></svg>";
    // Capturing has to begin before the load, or output written during parsing would be missed.
    kvotest::StderrCapture capture;
    KVPtr<KVGraphicSVG> s = load(doc);
    EXPECT_EQ(capture.text(), "");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getError().getCode(), KVWARN_SVG_PARSE);
    EXPECT_NE(s->getError().getMessage().indexOf(UnicodeString(u"conversion failed")), -1) << s->getError().what();
}

// A root namespace read from a picture is compared with the SVG one without being interned.
TEST(KVGraphicSVG, RootNamespaceIsNotInterned) {
    // The URI must not be interned anywhere else in the test program, or the lookup would find it
    // regardless of what detection does. The lookup comes after detect() for the same reason:
    // before it, an empty result would prove nothing.
    const UnicodeString ns(u"urn:kvo-test:svg-namespace-not-interned");
    EXPECT_EQ(detect("<svg xmlns=\"urn:kvo-test:svg-namespace-not-interned\"/>"), KVGRAPHIC_NONE);
    EXPECT_TRUE(KVNameTable::findSharedName(ns).isEmpty());
}
