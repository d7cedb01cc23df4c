// The GDI+ road with the module loaded as a host loads it: binding, pictures at their size or as
// thumbnails, transparency over the background, alpha bitmaps; and the registry's loader list
// around it through the test seam.
#include <gtest/gtest.h>

#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "KvoGraphic/windows/GdiplusBinding.h"
#include "KvoGraphic/windows/GdiplusDecoding.h"
#include "WindowsTestSupport.h"
#include "support/GdiplusModule.h"
#include "win/ComObject.h"
#include "win/WinDib.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace windowstest;
using wintest::factsOf;
using wintest::PicturePtr;

namespace {

const KvoWin::PackedDib& dibOf(IPicture* picture) {
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    return *KvoWin::bitmapDib(reinterpret_cast<HBITMAP>(handle));
}

// The pixel (0x00RRGGBB) at column x, row y from the top of a DIB.
uint32_t colourAt(const KvoWin::PackedDib& dib, int x, int y) {
    const KvoCommon::KVByteView rows(dib.bits());
    const int bytes = dib.header().biBitCount / 8;
    const uint64_t stride = (uint64_t(dib.width()) * bytes + 3) / 4 * 4;
    const uint64_t at = uint64_t(dib.height() - 1 - y) * stride + uint64_t(x) * bytes;
    return uint32_t(rows.u8(at + 2)) << 16 | uint32_t(rows.u8(at + 1)) << 8 | rows.u8(at);
}

class GdiplusRoad : public PictureFolder {
protected:
    void SetUp() override {
        PictureFolder::SetUp();
        ASSERT_TRUE(module.loaded());
    }
    void TearDown() override {
        ExternalLoaderRegistry::setTestLoader(nullptr);
        PictureFolder::TearDown();
    }
    KVPtr<KVGraphicWinGDI> convertAt(const KVGraphicImage* image, int width, int height,
                                     const KvoCommon::KVColor& background = kWhite) {
        return KVGraphicWinGDI::convertFrom(loader.get(), image, width, height, background);
    }

    kvotest::GdiplusModule module;
};

// A picture of the test's own: a bitmap picture whose size in HIMETRIC is given.
class FakeBitmapPicture final : public KvoWin::ComObject<IPicture, IID_IPicture> {
public:
    explicit FakeBitmapPicture(LONG himetric) : himetric_(himetric) {}
    HRESULT get_Handle(OLE_HANDLE* handle) override { return *handle = 0, S_OK; }
    HRESULT get_hPal(OLE_HANDLE* palette) override { return *palette = 0, S_OK; }
    HRESULT get_Type(SHORT* type) override { return *type = PICTYPE_BITMAP, S_OK; }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override { return *width = himetric_, S_OK; }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override { return *height = himetric_, S_OK; }
    HRESULT Render(HDC, LONG, LONG, LONG, LONG, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC, OLE_XSIZE_HIMETRIC,
                   OLE_YSIZE_HIMETRIC, const RECT*) override {
        return S_OK;
    }
    HRESULT SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }

private:
    LONG himetric_;
};

}  // namespace

// The first attempt decides: a module loaded after it is not used until terminateGdiplus.
TEST(GdiplusModuleBinding, BindsOnlyAModuleLoadedBeforeTheFirstAttempt) {
    KVGraphicWinGDI::terminateGdiplus();
    EXPECT_FALSE(bindGdiplus());
    {
        kvotest::GdiplusModule module;
        ASSERT_TRUE(module.loaded());
        EXPECT_TRUE(bindGdiplus());  // the module resets the binding when it comes
        ASSERT_TRUE(gdiplusBinding().bmpEncoder);
        EXPECT_EQ(std::u16string(gdiplusBinding().bmpEncoder->MimeType), u"image/bmp");
    }
    EXPECT_FALSE(gdiplusBinding().tried.load());
    EXPECT_FALSE(bindGdiplus());
    kvotest::GdiplusModule late;  // resets, so the next attempt binds
    EXPECT_TRUE(bindGdiplus());
}

// Pixel pictures come as bitmaps at their size or, when both sides are smaller, as thumbnails of
// exactly the wanted size; a BMP without a wanted size is left to the loaders.
TEST_F(GdiplusRoad, PixelPicturesBecomeBitmapsOfTheWantedSize) {
    const struct {
        const char* file;
        std::vector<uint8_t> data;
        int width, height;
        SHORT type;
        int pixelsX, pixelsY;
    } cases[] = {
        {"sample.png", sample("pixel/sample.png"), 0, 0, PICTYPE_BITMAP, 64, 48},
        {"sample.png", sample("pixel/sample.png"), 32, 32, PICTYPE_BITMAP, 32, 32},
        {"sample.png", sample("pixel/sample.png"), 100, 10, PICTYPE_BITMAP, 64, 48},
        {"sample.jpg", sample("pixel/sample.jpg"), 20, 20, PICTYPE_BITMAP, 20, 20},
        {"sample.gif", sample("pixel/sample.gif"), 0, 0, PICTYPE_BITMAP, 64, 48},
        {"sample.tiff", sample("pixel/sample-lzw-le.tiff"), 0, 0, PICTYPE_BITMAP, 64, 48},
        {"sample.jp2", sample("pixel/sample.jp2"), 16, 12, PICTYPE_BITMAP, 16, 12},
        {"bitmap.bmp", sample("graphic/rgb-40x30-96dpi.bmp"), 20, 15, PICTYPE_BITMAP, 20, 15},
        {"bitmap.bmp", sample("graphic/rgb-40x30-96dpi.bmp"), 0, 0, PICTYPE_ENHMETAFILE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const KVPtr<KVGraphicImage> image = load(write(c.file, c.data));
        const KVPtr<KVGraphicWinGDI> converted = convertAt(image.get(), c.width, c.height);
        IPicture* picture = converted->getIPicture();
        EXPECT_EQ(converted->getError().getCode(), 0);
        ASSERT_EQ(factsOf(picture).type, c.type);
        if (c.type == PICTYPE_BITMAP) {
            EXPECT_EQ(dibOf(picture).width(), c.pixelsX);
            EXPECT_EQ(dibOf(picture).height(), c.pixelsY);
        }
    }
}

// The sample PNG's alpha is 4 x: column 0 is fully transparent and shows the background, the
// other columns keep their own colour, and the picture has no transparency left.
TEST_F(GdiplusRoad, FullyTransparentPixelsShowTheBackground) {
    const KVPtr<KVGraphicImage> image = load(write("sample.png", sample("pixel/sample.png")));
    const KVPtr<KVGraphicWinGDI> converted = convertAt(image.get(), 0, 0, KvoCommon::KVColor(0xFF0000));
    const KvoWin::PackedDib& dib = dibOf(converted->getIPicture());
    ASSERT_EQ(dib.header().biBitCount, 32);
    for (int y : {0, 20, 47}) {
        EXPECT_EQ(colourAt(dib, 0, y), 0xFF0000u) << y;
        const uint32_t base = 40 * 4 + uint32_t(y) * 2;  // the samples' gradient
        EXPECT_EQ(colourAt(dib, 40, y), (base & 0xFF) << 16 | ((base + 60) & 0xFF) << 8 | ((base + 120) & 0xFF)) << y;
    }
    const KvoCommon::KVByteView rows(dib.bits());
    for (uint64_t at = 3; at < rows.size(); at += 4)
        ASSERT_EQ(rows.u8(at), 0) << at;
}

// A picture from GDI+ skips the loader list; without one the list runs. A loader that throws, and
// a bitmap picture whose re-recording fails, end the attempts: later loaders do not run, and the
// placeholder with its warning is the result.
TEST_F(GdiplusRoad, TheLoaderListAroundGdiplus) {
    int calls = 0;
    int mode = 0;  // 0: count, 1: throw, 2: a bitmap of no pixels
    ExternalLoaderRegistry::setTestLoader([&](const KVGraphicImage*) -> PicturePtr {
        ++calls;
        if (mode == 1)
            throw std::runtime_error("loader failed");
        if (mode == 2)
            return PicturePtr::attach(new FakeBitmapPicture(0));
        return nullptr;
    });
    const KVPtr<KVGraphicImage> png = load(write("sample.png", sample("pixel/sample.png")));
    loader->getRegistry()->getLoaders(KVGRAPHIC_PNG) = {&ExternalLoaderRegistry::testLoader};
    EXPECT_EQ(factsOf(convert(png.get())->getIPicture()).type, PICTYPE_BITMAP);
    EXPECT_EQ(calls, 0);

    const KVPtr<KVGraphicImage> svg = load(write("a.svg", kvotest::toBytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")));
    auto& list = loader->getRegistry()->getLoaders(KVGRAPHIC_SVG);
    list = {&ExternalLoaderRegistry::testLoader, &ExternalLoaderRegistry::testLoader};
    for (int m : {0, 1, 2}) {
        SCOPED_TRACE(m);
        mode = m;
        calls = 0;
        const KVPtr<KVGraphicWinGDI> converted = convert(svg.get());
        EXPECT_EQ(calls, m == 0 ? 2 : 1);
        EXPECT_EQ(converted->getIPicture(), KVGraphicWinGDI::defaultPlaceholderPicture().get());
        EXPECT_EQ(converted->getError().getCode(), KVERR_BROKEN);  // image/svg+xml
    }
}

// The alpha bitmap keeps alpha with transparent pixels black; a picture without transparency
// (24 bits from the module) gives none.
TEST_F(GdiplusRoad, BitmapWithAlphaOnlyForPicturesWithTransparency) {
    const KVPtr<KVGraphicImage> png = load(write("sample.png", sample("pixel/sample.png")));
    HBITMAP bitmap = gdiplusBitmapWithAlpha(png.get(), 32, 24);
    ASSERT_TRUE(bitmap);
    const KvoWin::PackedDib& dib = *KvoWin::bitmapDib(bitmap);
    EXPECT_EQ(dib.width(), 32);
    EXPECT_EQ(dib.height(), 24);
    EXPECT_EQ(dib.header().biBitCount, 32);
    DeleteObject(bitmap);
    for (const char* file : {"pixel/sample.jpg", "pixel/sample-lzw-le.tiff"}) {
        const KVPtr<KVGraphicImage> opaque = load(write("opaque", sample(file)));
        EXPECT_EQ(gdiplusBitmapWithAlpha(opaque.get(), 0, 0), nullptr) << file;
    }
}
