// The browser loaders on a scripted engine: the page they show, the forms they try, the size
// they complete or record, and the temporary files they leave to the conversion.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeBrowser.h"
#include "KvoGraphic/KVGraphicSVG.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace windowstest;
using KvoCommon::KVLength;

class BrowserLoaders : public FakeBrowserFolder {
protected:
    ExternalLoaderRegistry& registry() { return *loader->getRegistry(); }
    std::string png() { return write("a b&c.png", sample("pixel/sample.png")); }
};

// A PNG from a local file, 144 pt wide: the page's body and img carry the style with the width
// in millimetres and the background; the img names the file by its URL, escaped for the
// attribute. After the recording the control shows an empty page, and the page file is gone.
TEST_F(BrowserLoaders, IeLoaderShowsThePictureInAnImgElement) {
    script->element = KvoWin::ElementFacts{"IMG", 192, 144, true, false};
    params.width = KVLength(144.0f);
    const std::string path = png();
    const KVPtr<KVGraphicImage> image = load(path);
    const KvoWin::ComPtr<IPicture> picture = registry().ieLoader(image.get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(wintest::factsOf(picture.get()).width, 5080);
    const std::string style = " style='margin:0;width:50.8mm;background-color:#FFFFFF'";
    ASSERT_EQ(script->pages.size(), 1u);
    EXPECT_EQ(script->pages[0], "<body" + style + "><img src='" + KvoWin::fileUrl(dir.string()) + "/a%20b%26c.png'" +
                                    style + "/></body>");
    ASSERT_EQ(script->urls.size(), 2u);
    EXPECT_EQ(script->urls[1], "about:blank");
    EXPECT_FALSE(std::filesystem::exists(script->urls[0].substr(7)));
    EXPECT_EQ(script->sizes, (std::vector<std::pair<int, int>>{{192, 144}}));
}

// An img that does not complete: a pixel picture fails, any other kind is tried once as an
// embed; an embed that shows nothing fails.
TEST_F(BrowserLoaders, AnIncompleteImgIsRetriedAsAnEmbedForNonPixelPictures) {
    script->element = KvoWin::ElementFacts{"IMG", 300, 150, false, false};
    EXPECT_FALSE(registry().ieLoader(load(png()).get()));
    EXPECT_EQ(script->pages.size(), 1u);

    script->pages.clear();
    const KVPtr<KVGraphicImage> shape = load(write("a.autoshape", sample("pixel/sample.autoshape")));
    EXPECT_FALSE(registry().ieLoader(shape.get()));
    ASSERT_EQ(script->pages.size(), 2u);
    EXPECT_NE(script->pages[0].find("><img src="), std::string::npos);
    EXPECT_NE(script->pages[1].find("><embed src="), std::string::npos);

    script->pages.clear();
    script->element = KvoWin::ElementFacts{"EMBED", 300, 150, false, false};
    const KVPtr<KVGraphicImage> svg = load(write("a.svg", kvotest::toBytes("<svg xmlns='http://www.w3.org/2000/svg'/>")));
    EXPECT_FALSE(registry().ieLoader(svg.get()));
    ASSERT_EQ(script->pages.size(), 1u);
    EXPECT_NE(script->pages[0].find("><embed src="), std::string::npos);
    script->element->embedShowsContent = true;
    EXPECT_TRUE(registry().ieLoader(svg.get()));
}

// The embed loader completes the wanted size from the picture's own and leaves it in the
// source's parameter block.
TEST_F(BrowserLoaders, IeEmbedLoaderCompletesTheWantedSize) {
    script->element = KvoWin::ElementFacts{"EMBED", 10, 10, false, true};
    const struct {
        const char* svg;
        float width;
        float height;
        float wantedWidth;
        float wantedHeight;
    } cases[] = {
        {"width='100pt' height='50pt'", 200.0f, NAN, 200.0f, 100.0f},
        {"width='100pt' height='50pt'", NAN, 100.0f, 200.0f, 100.0f},
        {"width='100pt' height='50pt'", NAN, NAN, 100.0f, 50.0f},
    };
    // Each case in a file of its own: the loader keeps images by name.
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        params.width = KVLength(c.width);
        params.height = KVLength(c.height);
        const KVPtr<KVGraphicImage> svg =
            load(write(std::to_string(++file) + ".svg", kvotest::toBytes(std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.svg + "/>")));
        ASSERT_TRUE(registry().ieEmbedLoader(svg.get()));
        EXPECT_FLOAT_EQ(svg->getParam()->width.pt(), c.wantedWidth);
        EXPECT_FLOAT_EQ(svg->getParam()->height.pt(), c.wantedHeight);
    }
}

// The URL loader records the picture's size in display pixels, the wanted size without one, and
// 300 x 200 without either; a picture from memory is opened through its temporary copy.
TEST_F(BrowserLoaders, IeUrlLoaderRecordsThePictureSizeInDisplayPixels) {
    const struct {
        std::string svg;
        float wantedWidth;
        std::pair<int, int> recorded;
    } cases[] = {
        {"width='2in' height='1in'", NAN, {192, 96}},
        {"width='143.4pt' height='1in'", NAN, {192, 96}},  // 191.2 pixels
        {"", NAN, {300, 200}},
        {"", 36.0f, {48, 200}},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        params.width = KVLength(c.wantedWidth);
        script->sizes.clear();
        const KVPtr<KVGraphicImage> svg =
            load(write(std::to_string(++file) + ".svg", kvotest::toBytes("<svg xmlns='http://www.w3.org/2000/svg' " + c.svg + "/>")));
        ASSERT_TRUE(registry().ieUrlLoader(svg.get()));
        EXPECT_EQ(script->sizes, (std::vector<std::pair<int, int>>{c.recorded}));
        EXPECT_EQ(script->urls.back(), KvoWin::fileUrl((dir / (std::to_string(file) + ".svg")).string()));
    }
    const KVPtr<KVGraphicImage> memory = loader->loadFromMemory(
        reinterpret_cast<const uint8_t*>("<svg xmlns='http://www.w3.org/2000/svg'/>"), 41, icu::UnicodeString(), &params);
    ASSERT_TRUE(registry().ieUrlLoader(memory.get()));
    const std::string copy = KvoCommon::KVCStr(memory->getTempFileName()).c_str();
    EXPECT_NE(copy.find("/grau"), std::string::npos);
    EXPECT_TRUE(copy.ends_with(".svg"));
    EXPECT_EQ(script->urls.back(), KvoWin::fileUrl(copy));
    convert(memory.get());
    EXPECT_FALSE(std::filesystem::exists(copy));
}

class NoBrowserLoaders : public NoBrowserFolder {};

// Without the engine the browser loaders give no picture: an SVG converts to the placeholder.
TEST_F(NoBrowserLoaders, GiveNoPicture) {
    const KVPtr<KVGraphicImage> svg = load(write("a.svg", kvotest::toBytes("<svg xmlns='http://www.w3.org/2000/svg'/>")));
    ExternalLoaderRegistry& registry = *loader->getRegistry();
    EXPECT_FALSE(registry.ieLoader(svg.get()));
    EXPECT_FALSE(registry.ieEmbedLoader(svg.get()));
    EXPECT_FALSE(registry.ieUrlLoader(svg.get()));
    EXPECT_EQ(convert(svg.get())->getIPicture(), KVGraphicWinGDI::defaultPlaceholderPicture().get());
}
