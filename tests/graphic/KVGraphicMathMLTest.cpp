#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KvoGraphic/KVGraphicMathML.h"
#include "KvoGraphic/windows/KVGraphicModule.h"
#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "graphic/GraphicTestSupport.h"
#include "win/BrowserBackend.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace KvoCommon;

namespace {

const std::string kFormula =
    "<?xml version=\"1.0\"?>\n<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>\n";

KVGraphicType detect(const std::string& text) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    std::istringstream in(text);
    return loader->checkFromFile(in, UnicodeString(), KVGRAPHIC_MATHML);
}

KVPtr<KVGraphicMathML> load(const std::vector<uint8_t>& bytes) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    KVPtr<KVGraphicImage> image = graphictest::loadBytes(*loader, bytes);
    return KVPtr<KVGraphicMathML>(dynamic_cast<KVGraphicMathML*>(image.get()));
}

}  // namespace

TEST(KVGraphicMathML, RecognisesTheMathRootInItsNamespace) {
    struct Case {
        const char* what;
        std::string text;
        KVGraphicType expected;
    } cases[] = {
        {"math root", kFormula, KVGRAPHIC_MATHML},
        {"prefixed root", "<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"/>", KVGRAPHIC_MATHML},
        {"gzip-compressed", kvotest::toString(kvotest::gzip(kvotest::toBytes(kFormula))), KVGRAPHIC_MATHML},
        {"no namespace", "<math><mi>x</mi></math>", KVGRAPHIC_NONE},
        {"other root in the namespace", "<mrow xmlns=\"http://www.w3.org/1998/Math/MathML\"/>", KVGRAPHIC_NONE},
        {"math in the SVG namespace", "<math xmlns=\"http://www.w3.org/2000/svg\"/>", KVGRAPHIC_NONE},
        {"not XML", "BM not a formula", KVGRAPHIC_NONE},
        {"empty", "", KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.text), c.expected) << c.what;
}

// The loader finds a formula among all formats, also behind gzip; one without the namespace is no
// known format.
TEST(KVGraphicMathML, LoaderChoosesMathML) {
    for (const std::vector<uint8_t>& bytes : {kvotest::toBytes(kFormula), kvotest::gzip(kvotest::toBytes(kFormula))}) {
        const KVPtr<KVGraphicMathML> formula = load(bytes);
        ASSERT_TRUE(formula);
        EXPECT_TRUE(formula->isText());
        EXPECT_EQ(formula->getMimeType(), UNICODE_STRING_SIMPLE("application/mathml+xml"));
    }
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    try {
        graphictest::loadBytes(*loader, kvotest::toBytes("<math><mi>x</mi></math>"));
        FAIL() << "a math root in no namespace loaded";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4E06);
    }
}

// With nothing that renders MathML (no browser engine) the placeholder icon gives the formula its
// size, in millimetres; the box stays empty. The icon is made once per process, at the display's
// resolution of that moment, so the size is the one of the icon as it was made.
TEST(KVGraphicMathML, PlaceholderGivesTheSize) {
    setDisplayForTesting(32, 32);
    KvoWin::setBrowserBackendFactoryForTesting({});
    const KVPtr<KVGraphicMathML> formula = load(kvotest::toBytes(kFormula));
    KvoWin::resetBrowserBackendFactory();
    setDisplayForTesting(0, 0);
    ASSERT_TRUE(formula);
    const KVGraphicWinGDI::PicturePtr icon = KVGraphicWinGDI::defaultPlaceholderPicture();
    ASSERT_TRUE(icon);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    icon->get_Width(&width);
    icon->get_Height(&height);
    EXPECT_FLOAT_EQ(formula->getOrgSizeX(), float(width) * 0.01f);
    EXPECT_FLOAT_EQ(formula->getOrgSizeY(), float(height) * 0.01f);
    EXPECT_EQ(formula->getOrgUnitX(), KV_UNIT_MM);
    EXPECT_EQ(formula->getOrgUnitY(), KV_UNIT_MM);
    const KVRectT<KVLength>& box = formula->getOrgRect();
    for (KVLength edge : {box.left, box.top, box.right, box.bottom})
        EXPECT_EQ(edge.pt(), 0.0f);
}

// The icon is 32 x 32 pixels at the display's resolution: 847 HIMETRIC at 96 dots per inch,
// 2540 at 32.
TEST(KVGraphicMathML, PlaceholderIconFollowsTheDisplayResolution) {
    for (const auto& [dpi, himetric] : {std::pair{96, 847}, std::pair{32, 2540}}) {
        setDisplayForTesting(dpi, dpi);
        const KVGraphicWinGDI::PicturePtr icon = KVGraphicWinGDI::iconPicture(kPlaceholderIcon);
        setDisplayForTesting(0, 0);
        ASSERT_TRUE(icon) << dpi;
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        icon->get_Width(&width);
        icon->get_Height(&height);
        EXPECT_EQ(width, himetric) << dpi;
        EXPECT_EQ(height, himetric) << dpi;
    }
}
