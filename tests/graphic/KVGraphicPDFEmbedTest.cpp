#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "KvoGraphic/KVGraphicPDFEmbed.h"
#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "graphic/GraphicTestSupport.h"
#include "win/BrowserBackend.h"
#include "win/WinBytes.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace KvoCommon;
namespace fs = std::filesystem;

namespace {

const std::string kFormula = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>";

// A formula that nothing renders (no browser engine), so its picture is the placeholder icon
// (32 x 32 pixels at the display's resolution when the process first made it). Temporary files
// go to a folder of the test's own.
class PDFEmbedTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDisplayForTesting(32, 32);
        KvoWin::setBrowserBackendFactoryForTesting({});
        std::string pattern = (fs::temp_directory_path() / "kvo-embed-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ::setenv("TMPDIR", dir.c_str(), 1);
        loader.reset(new KVGraphicLoader());
        formula = graphictest::loadBytes(*loader, kvotest::toBytes(kFormula));
    }
    void TearDown() override {
        formula.reset();
        loader.reset();
        ::unsetenv("TMPDIR");
        setDisplayForTesting(0, 0);
        KvoWin::resetBrowserBackendFactory();
        fs::remove_all(dir);
    }

    bool folderEmpty() const { return fs::is_empty(dir); }

    fs::path dir;
    KVPtr<KVGraphicLoader> loader;
    KVGraphicLoader::ImagePtr formula;
};

// Pixels of the placeholder icon's extent at a resolution, rounded to the nearest pixel.
uint32_t placeholderPixels(bool horizontal, int dpi) {
    const KVGraphicWinGDI::PicturePtr icon = KVGraphicWinGDI::defaultPlaceholderPicture();
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    icon->get_Width(&width);
    icon->get_Height(&height);
    return uint32_t((int64_t(horizontal ? width : height) * dpi + 1270) / 2540);
}

}  // namespace

// The bitmap file: header, 32-bit BITMAPINFO with its three masks, then the rows: the placeholder
// icon drawn over the whole bitmap.
TEST_F(PDFEmbedTest, WritesTheBitmapAtTheWantedResolution) {
    struct Case {
        int dpiX, dpiY;
        uint32_t width, height;
    } cases[] = {{300, 300}, {300, 150}, {96, 96}};
    for (Case& c : cases) {
        c.width = placeholderPixels(true, c.dpiX);
        c.height = placeholderPixels(false, c.dpiY);
        const KVPtr<KVGraphicPDFEmbed> embed = KVGraphicPDFEmbed::convertFrom(loader.get(), formula.get(), c.dpiX, c.dpiY);
        const std::string path = embed->getTempFileName().c_str();
        const std::vector<uint8_t> file = kvotest::readFile(path);
        const KvoCommon::KVByteView r(file);
        const uint32_t rowBytes = c.width * 4 * c.height;
        ASSERT_EQ(file.size(), 14u + 52u + rowBytes) << c.dpiX;
        EXPECT_EQ(r.le16(0), 0x4D42);
        EXPECT_EQ(r.le32(2), file.size());
        EXPECT_EQ(r.le32(6), 0u);
        EXPECT_EQ(r.le32(10), 66u);
        EXPECT_EQ(r.le32(14), 40u);
        EXPECT_EQ(r.le32(18), c.width);
        EXPECT_EQ(r.le32(22), c.height);
        EXPECT_EQ(r.le16(28), 32);
        EXPECT_EQ(r.le32(34), rowBytes);
        EXPECT_EQ(r.le32(54), 0xFF0000u);
        EXPECT_EQ(r.le32(58), 0xFF00u);
        EXPECT_EQ(r.le32(62), 0xFFu);
        // The icon's colours: more than the window colour, and its black stair-step line.
        std::set<uint32_t> colours;
        for (uint64_t at = 66; at < file.size(); at += 4)
            colours.insert(r.le32(at) & 0xFFFFFF);
        EXPECT_GE(colours.size(), 3u);
        EXPECT_TRUE(colours.count(0));
    }
}

// The image stands for the file: type -2, no pixel size, no media type, and the conversion's
// warning; each call makes its own file, removed with the image.
TEST_F(PDFEmbedTest, ImageOwnsItsTemporaryFile) {
    KVPtr<KVGraphicPDFEmbed> first = KVGraphicPDFEmbed::convertFrom(loader.get(), formula.get(), 96, 96);
    KVPtr<KVGraphicPDFEmbed> second = KVGraphicPDFEmbed::convertFrom(loader.get(), formula.get(), 96, 96);
    EXPECT_EQ(first->getGraphicType(), KVGRAPHIC_PDFEMBED);
    EXPECT_TRUE(first->isA(0xB45177DFu));
    EXPECT_TRUE(first->isA(TypeIds::KVGraphicRaster));
    EXPECT_EQ(first->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicPDFEmbed"));
    EXPECT_EQ(first->getPixelX(), 0);
    EXPECT_EQ(first->getPixelY(), 0);
    EXPECT_TRUE(first->getMimeType().isEmpty());
    EXPECT_EQ(first->getError().getCode(), 0x4E06);

    const fs::path a = first->getTempFileName().c_str();
    const fs::path b = second->getTempFileName().c_str();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), dir);
    EXPECT_TRUE(a.filename().string().starts_with("grad"));
    EXPECT_EQ(a.extension(), ".bmp");
    first.reset();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    second.reset();
    EXPECT_TRUE(folderEmpty());
}

// A bitmap that cannot be made (no pixels at that resolution) or a file that cannot be created
// raises 0x4E01 and leaves no file behind.
TEST_F(PDFEmbedTest, BitmapThatCannotBeWrittenRaises) {
    for (const auto& [dpiX, dpiY] : {std::pair{0, 96}, std::pair{96, -5}}) {
        try {
            KVGraphicPDFEmbed::convertFrom(loader.get(), formula.get(), dpiX, dpiY);
            ADD_FAILURE() << dpiX << " x " << dpiY << " made a bitmap";
        } catch (const KVError& e) {
            EXPECT_EQ(e.getCode(), 0x4E01);
        }
        EXPECT_TRUE(folderEmpty());
    }
    ::setenv("TMPDIR", (dir / "missing").c_str(), 1);
    try {
        KVGraphicPDFEmbed::convertFrom(loader.get(), formula.get(), 96, 96);
        ADD_FAILURE() << "a bitmap in a missing folder";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4E01);
    }
}

namespace {

// A binary PPM file's size and its pixels as 0x00RRGGBB, rows from the top.
struct Pixmap {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

Pixmap readPpm(const std::string& path) {
    const std::vector<uint8_t> bytes = kvotest::readFile(path);
    Pixmap p;
    unsigned maxValue = 0;
    int header = 0;
    EXPECT_EQ(std::sscanf(reinterpret_cast<const char*>(bytes.data()), "P6 %u %u %u%n", &p.width, &p.height, &maxValue, &header), 3);
    const uint8_t* rgb = bytes.data() + header + 1;
    for (uint64_t i = 0; i < uint64_t(p.width) * p.height; ++i)
        p.pixels.push_back(uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2]);
    return p;
}

int channelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

class PDFEmbedPixels : public PDFEmbedTest {
protected:
    void SetUp() override {
        PDFEmbedTest::SetUp();
        setDisplayForTesting(0, 0);
    }
};

}  // namespace

// Each sample picture drawn at 192 dots per inch on a display of 96: twice its pixel size, one
// pixel more each way for the frame of the recorded metafile (window colour there), and the
// picture's pixels as ImageMagick scales them, within rounding of the decoders.
TEST_F(PDFEmbedPixels, GivesThePicturesPixelsAtTheWantedResolution) {
    const struct {
        const char* picture;
        const char* expected;
        int tolerance;
    } cases[] = {
        {"pixel/sample.png", "pixel/embed/sample-png-2x.ppm", 1},
        {"pixel/sample.gif", "pixel/embed/sample-gif-2x.ppm", 0},
        {"pixel/sample.jpg", "pixel/embed/sample-jpg-2x.ppm", 2},
        {"pixel/sample-lzw-le.tiff", "pixel/embed/sample-lzw-le-tiff-2x.ppm", 1},
        {"graphic/rgb-40x30-96dpi.bmp", "pixel/embed/rgb-40x30-96dpi-bmp-2x.ppm", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const Pixmap expected = readPpm(kvotest::dataPath(c.expected));
        const KVGraphicLoader::ImagePtr picture = graphictest::loadBytes(*loader, kvotest::readFile(kvotest::dataPath(c.picture)));
        ASSERT_TRUE(picture);
        const KVPtr<KVGraphicPDFEmbed> embed = KVGraphicPDFEmbed::convertFrom(loader.get(), picture.get(), 192, 192);
        EXPECT_EQ(embed->getError().getCode(), 0);
        const std::vector<uint8_t> file = kvotest::readFile(embed->getTempFileName().c_str());
        const KvoCommon::KVByteView r(file);
        const uint32_t width = r.le32(18);
        const uint32_t height = r.le32(22);
        ASSERT_EQ(width, expected.width + 2);
        ASSERT_EQ(height, expected.height + 2);
        int worst = 0;
        bool marginWhite = true;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t drawn = r.le32(r.le32(10) + 4 * (uint64_t(height - 1 - y) * width + x)) & 0xFFFFFF;
                if (x >= expected.width || y >= expected.height)
                    marginWhite = marginWhite && drawn == 0xFFFFFF;
                else
                    worst = std::max(worst, channelDistance(drawn, expected.pixels[y * expected.width + x]));
            }
        EXPECT_LE(worst, c.tolerance);
        EXPECT_TRUE(marginWhite);
    }
}
