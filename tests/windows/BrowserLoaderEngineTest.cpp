// The browser loaders on the real engine: SVG pictures of several producers recorded at their
// size, a script in a picture that never runs, a PNG of a wanted width, a TIFF the engine does
// not show, and a file opened by its URL.
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicMathML.h"
#include "RealBrowser.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace windowstest;

namespace {

// HIMETRIC of a length in points laid out in whole pixels at 96 dots per inch.
LONG recordedHimetric(float points) { return MulDiv(int(std::lround(points * 96.0f / 72.0f)), 2540, 96); }

}  // namespace

class BrowserLoaderEngine : public RealBrowserFolder {
protected:
    void assign(KVGraphicType type, const char* name) {
        const icu::UnicodeString names[] = {icu::UnicodeString::fromUTF8(name)};
        loader->setLoaderType(type, 1, names);
    }
};

// Each picture is recorded from the engine at its own size (one pixel of rounding), with its
// drawing: the cairo picture's blue rectangle covers its middle.
TEST_F(BrowserLoaderEngine, SvgPicturesOfSeveralProducersAreRecordedAtTheirSize) {
    const struct {
        const char* file;
        float widthPt;
        float heightPt;
        int64_t middle;  // -1: not checked
    } cases[] = {
        {"vector/graphviz.svg", 62.0f, 116.0f, -1},
        {"vector/gnuplot.svg", 150.0f, 75.0f, -1},
        {"vector/cairo.svg", 100.0f, 50.0f, 0x0000FF},
        {"../../examples/plain.svg", 144.0f, 72.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const KVPtr<KVGraphicImage> image = load(kvotest::dataPath(c.file));
        const KVPtr<KVGraphicWinGDI> converted = convert(image.get());
        const wintest::PictureFacts facts = wintest::factsOf(converted->getIPicture());
        EXPECT_EQ(facts.type, PICTYPE_ENHMETAFILE);
        EXPECT_EQ(converted->getError().getCode(), 0);
        EXPECT_EQ(facts.width, recordedHimetric(c.widthPt));
        EXPECT_EQ(facts.height, recordedHimetric(c.heightPt));
        if (c.middle >= 0) {
            EXPECT_EQ(recordedPixel(converted->getIPicture(), int(c.widthPt * 2 / 3), int(c.heightPt * 2 / 3)),
                      c.middle);
        }
    }
    EXPECT_EQ(engines->size(), 1u) << "one engine for the loader";
}

// The picture's script would paint the rectangle red: it stays green.
TEST_F(BrowserLoaderEngine, AScriptInThePictureNeverRuns) {
    const std::string path = write("script.svg",
                                   kvotest::toBytes("<svg xmlns='http://www.w3.org/2000/svg' width='40px' height='20px'>"
                                                    "<rect id='r' width='40' height='20' fill='#008000'/>"
                                                    "<script>document.getElementById('r').setAttribute('fill', "
                                                    "'#FF0000')</script></svg>"));
    const KVPtr<KVGraphicWinGDI> converted = convert(load(path).get());
    EXPECT_EQ(wintest::factsOf(converted->getIPicture()).width, MulDiv(40, 2540, 96));
    EXPECT_EQ(recordedPixel(converted->getIPicture(), 20, 10), 0x008000);
}

// A PNG with an alpha channel, shown 144 pt wide (its height following), through IE_LOADER.
TEST_F(BrowserLoaderEngine, APngOfAWantedWidthThroughTheImgElement) {
    assign(KVGRAPHIC_PNG, "IE_LOADER");
    params.width = KvoCommon::KVLength(144.0f);
    const KVPtr<KVGraphicWinGDI> converted = convert(load(write("rgba.png", sample("pixel/sample.png"))).get());
    const wintest::PictureFacts facts = wintest::factsOf(converted->getIPicture());
    EXPECT_EQ(facts.type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(facts.width, 5080);
    EXPECT_EQ(facts.height, 3810);
}

// The engine shows no TIFF: its img element is broken, and a pixel picture is not tried again
// as an embed.
TEST_F(BrowserLoaderEngine, ATiffIsNotShown) {
    assign(KVGRAPHIC_TIFF, "IE_LOADER");
    const KVPtr<KVGraphicWinGDI> converted = convert(load(write("a.tiff", sample("pixel/sample-lzw-le.tiff"))).get());
    EXPECT_EQ(converted->getIPicture(), KVGraphicWinGDI::defaultPlaceholderPicture().get());
    EXPECT_EQ(converted->getError().getCode(), KVERR_BROKEN);
}

// IE_LOADER_URL opens the file itself and records the picture's size in display pixels.
TEST_F(BrowserLoaderEngine, TheUrlLoaderOpensTheFile) {
    assign(KVGRAPHIC_SVG, "IE_LOADER_URL");
    const KVPtr<KVGraphicWinGDI> converted = convert(load(kvotest::dataPath("../../examples/plain.svg")).get());
    const wintest::PictureFacts facts = wintest::factsOf(converted->getIPicture());
    EXPECT_EQ(facts.type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(facts.width, 5080);
    EXPECT_EQ(facts.height, 2540);
}

// The sample formula takes the size of its rendered view, three pixels wider than the formula;
// an empty formula lays out to nothing, so the loader fails and the placeholder stays.
TEST_F(BrowserLoaderEngine, AFormulaTakesItsRenderedSize) {
    const KVPtr<KVGraphicImage> formula = load(kvotest::dataPath("../../examples/formula.mml"));
    const auto* math = dynamic_cast<const KVGraphicMathML*>(formula.get());
    ASSERT_TRUE(math);
    EXPECT_NE(math->getOrgSizeX(), 8.47f);
    EXPECT_GT(math->getOrgSizeX(), math->getOrgSizeY());
    EXPECT_GT(math->getOrgSizeY(), 3.0f);
    const KVPtr<KVGraphicWinGDI> converted = convert(formula.get());
    EXPECT_EQ(wintest::factsOf(converted->getIPicture()).type, PICTYPE_ENHMETAFILE);
    EXPECT_FLOAT_EQ(float(wintest::factsOf(converted->getIPicture()).width) * 0.01f, math->getOrgSizeX());

    const KVPtr<KVGraphicImage> empty =
        load(write("empty.mml", kvotest::toBytes("<math xmlns='http://www.w3.org/1998/Math/MathML'/>")));
    EXPECT_FLOAT_EQ(dynamic_cast<const KVGraphicMathML*>(empty.get())->getOrgSizeX(), 8.47f);
    EXPECT_EQ(convert(empty.get())->getError().getCode(), KVERR_UNKNOWN_FORMAT);
    EXPECT_EQ(engines->size(), 1u);
}
