// Picture conversion: every sample format into an OLE picture, placeholders and warnings, the
// screen units written into the source, bitmaps re-recorded as enhanced metafiles, and enhanced
// metafiles loaded back.
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicEMF.h"
#include "KvoGraphic/windows/GdiplusBinding.h"
#include "FakeBrowser.h"
#include "WindowsTestSupport.h"
#include "support/MetafileBuilder.h"
#include "win/ComError.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"
#include "win/WinIcon.h"

using namespace KvoGraphic;
using namespace windowstest;
using wintest::factsOf;
using wintest::PicturePtr;

namespace {

// The error code of a conversion that leaves no warning.
constexpr uint16_t kNone = 0;

// A picture of 1 by 0.5 inch: 1440 by 720 units at 1440 to the inch. Its width in HIMETRIC is
// therefore the 2540 that the table below expects.
std::vector<uint8_t> placeable() {
    return kvotest::placeableWmf(0, 0, 1440, 720, 1440, kvotest::wmfMetafile({{0x020C, {720, 1440}}}));
}

std::vector<uint8_t> text(const char* s) { return kvotest::toBytes(s); }

// The EMF that a bitmap of this many pixels is re-recorded into is one pixel wider and higher.
LONG recordedHimetric(int pixels) { return MulDiv(pixels + 1, 2540, 96); }

// Reads the header through the picture's own handle, which stays with the picture and is not
// deleted here. The picture has to be an enhanced metafile; for another kind the call fails and
// the header stays zero.
ENHMETAHEADER emfHeader(IPicture* picture) {
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(reinterpret_cast<HENHMETAFILE>(handle), sizeof h, &h);
    return h;
}

}  // namespace

// Conversions on a machine without the browser engine: SVG pictures take the placeholder.
class PictureConversion : public NoBrowserFolder {};

TEST_F(PictureConversion, EverySampleFormatGivesAPictureOrAPlaceholderWithItsWarning) {
    // These pointers keep the placeholders alive while the table holds their bare addresses. The
    // results are compared by address, so a copy of the same icon would not pass.
    const PicturePtr icon101 = KVGraphicWinGDI::defaultPlaceholderPicture();
    const PicturePtr icon103 = KVGraphicWinGDI::pdfPlaceholderPicture();
    // Widths are in HIMETRIC at 96 dpi. A bitmap of 40 pixels is recorded as 41 and gives 1085,
    // one of 64 gives 1720 for its 65, and the placeholder's 32 pixels give 847. Metafiles keep
    // the size from their own header. The warning is independent of the placeholder: the PDF takes
    // an icon without one, while the EPS reports an unknown format instead of a broken file.
    const struct {
        const char* file;
        std::vector<uint8_t> data;
        SHORT type;
        IPicture* placeholder;
        uint16_t warning;
        LONG width;  // HIMETRIC, 0: not checked
    } cases[] = {
        {"bitmap.bmp", sample("graphic/rgb-40x30-96dpi.bmp"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(40)},
        {"rle8.bmp", sample("graphic/rle8-64x48.bmp"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"sample.png", sample("pixel/sample.png"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"stencil.png", sample("pixel/stencil.png"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"sample.gif", sample("pixel/sample.gif"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"sample.tiff", sample("pixel/sample-lzw-le.tiff"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"sample.jpg", sample("pixel/sample.jpg"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"sample.jp2", sample("pixel/sample.jp2"), PICTYPE_ENHMETAFILE, nullptr, kNone, recordedHimetric(64)},
        {"placeable.wmf", placeable(), PICTYPE_METAFILE, nullptr, kNone, 2540},
        {"placeable.wmz", kvotest::gzip(placeable()), PICTYPE_METAFILE, nullptr, kNone, 2540},
        {"a4.emf", kvotest::emfFile({0, 0, 21000, 29700}), PICTYPE_ENHMETAFILE, nullptr, kNone, 21000},
        {"a4.emz", kvotest::gzip(kvotest::emfFile({0, 0, 21000, 29700})), PICTYPE_ENHMETAFILE, nullptr, kNone, 21000},
        // OLE picture loading reads placeable metafiles only.
        {"window.wmf", kvotest::wmfMetafile({{0x020C, {720, 1440}}}), PICTYPE_ICON, icon101.get(), KVERR_BROKEN, 847},
        {"plain.svg", text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"5pt\"/>"), PICTYPE_ICON,
         icon101.get(), KVERR_BROKEN, 0},
        {"sample.autoshape", sample("pixel/sample.autoshape"), PICTYPE_ICON, icon101.get(), KVERR_BROKEN, 0},
        {"box.eps", text("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n"), PICTYPE_ICON,
         icon101.get(), KVERR_UNKNOWN_FORMAT, 0},
        {"two-sizes.pdf", sample("pdf/two-sizes.pdf"), PICTYPE_ICON, icon103.get(), kNone, 847},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = write(c.file, c.data);
        const KVPtr<KVGraphicImage> image = load(path);
        ASSERT_TRUE(image);
        const KVPtr<KVGraphicWinGDI> converted = convert(image.get());
        // Even a failed conversion gives an object with a picture, so callers get something to
        // draw in each of these cases.
        ASSERT_TRUE(converted && converted->getIPicture());
        const wintest::PictureFacts facts = factsOf(converted->getIPicture());
        EXPECT_EQ(facts.type, c.type);
        if (c.placeholder) {
            EXPECT_EQ(converted->getIPicture(), c.placeholder);
        }
        if (c.width) {
            EXPECT_EQ(facts.width, c.width);
        }
        EXPECT_EQ(converted->getError().getCode(), c.warning);
        // The broken-file message names the path, so it is checked against the file just written;
        // the text for an unknown format carries no path and is checked in a later test.
        if (c.warning == KVERR_BROKEN) {
            EXPECT_EQ(graphictest::narrow(converted->getError().getMessage()),
                      "Graphic file is broken: \"" + path + "\"");
        }
    }
}

TEST_F(PictureConversion, AFailedJpeg2000TakesTheDefaultPlaceholderWithoutWarning) {
    std::vector<uint8_t> jp2 = sample("pixel/sample.jp2");
    jp2.resize(jp2.size() - 300);  // the header reads, the codestream does not decode
    const KVPtr<KVGraphicImage> image = load(write("cut.jp2", jp2));
    // The cut file must still count as JPEG 2000, or the missing warning would say nothing about
    // how that type is handled.
    ASSERT_EQ(image->getGraphicType(), KVGRAPHIC_JP2);
    const KVPtr<KVGraphicWinGDI> converted = convert(image.get());
    EXPECT_EQ(converted->getIPicture(), KVGraphicWinGDI::defaultPlaceholderPicture().get());
    EXPECT_EQ(converted->getError().getCode(), kNone);
}

TEST_F(PictureConversion, ScreenUnitsOfTheDisplayGoIntoTheSourcesParameters) {
    for (const int dpi : {96, 120}) {
        SCOPED_TRACE(dpi);
        setDisplayForTesting(dpi == 96 ? 0 : dpi, dpi == 96 ? 0 : dpi);  // no display at all reads as 96
        KVPtr<KVGraphicLoader> own(new KVGraphicLoader());
        // Reset before the conversion, so the 120 dpi round passes only if the loader has kept the
        // value from its construction. It also leaves the display setting clean for later tests.
        setDisplayForTesting(0, 0);
        const KVPtr<KVGraphicImage> image = own->loadFromFile(icu::UnicodeString::fromUTF8(write("a.bmp", wintest::bitmapFile(2, 2))), &params);
        KVGraphicWinGDI::convertFrom(own.get(), image.get(), 0, 0, kWhite);
        const float pixel = 72.0f / float(dpi);
        EXPECT_FLOAT_EQ(image->getParam()->pixelWidth.pt(), pixel);
        EXPECT_FLOAT_EQ(image->getParam()->pixelHeight.pt(), pixel);
        EXPECT_FLOAT_EQ(image->getParam()->em.pt(), 12 * pixel);
        EXPECT_FLOAT_EQ(image->getParam()->ex.pt(), 6 * pixel);
    }
}

TEST_F(PictureConversion, TheSourcesTemporaryCopyGoesWhetherOrNotAPictureResults) {
    // The bitmap converts and the SVG ends at the placeholder, so both ways out of the conversion
    // are covered.
    for (const char* name : {"ok.bmp", "broken.svg"}) {
        SCOPED_TRACE(name);
        const bool bitmap = std::string(name).ends_with(".bmp");
        const KVPtr<KVGraphicImage> image =
            load(write(name, bitmap ? wintest::bitmapFile(3, 3) : text("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")));
        // The test keeps its own copy of the path, because the conversion empties the name held by
        // the image and the file still has to be looked up afterwards.
        const std::string copy = image->getTempFile(nullptr, "grat", ".tmp").c_str();
        ASSERT_TRUE(std::filesystem::exists(copy));
        convert(image.get());
        EXPECT_TRUE(image->getTempFileName().isEmpty());
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// A missing source counts as an unknown format, while a missing loader with a valid source counts
// as a broken file. Neither call may fail on the null pointer.
TEST_F(PictureConversion, WithoutSourceOrLoaderTheResultIsThePlaceholder) {
    const KVPtr<KVGraphicWinGDI> none = KVGraphicWinGDI::convertFrom(loader.get(), nullptr, 0, 0, kWhite);
    EXPECT_EQ(none->getIPicture(), KVGraphicWinGDI::defaultPlaceholderPicture().get());
    EXPECT_EQ(none->getError().getCode(), KVERR_UNKNOWN_FORMAT);
    EXPECT_EQ(graphictest::narrow(none->getError().getMessage()), "Unknown or unsupported graphic file format.");
    const KVPtr<KVGraphicImage> image = load(write("a.bmp", wintest::bitmapFile(2, 2)));
    const KVPtr<KVGraphicWinGDI> noLoader = KVGraphicWinGDI::convertFrom(nullptr, image.get(), 0, 0, kWhite);
    EXPECT_EQ(noLoader->getError().getCode(), KVERR_BROKEN);
    // A bare PDF page image has no parameter copy to take screen units.
    const KVPtr<KVGraphicImage> page =
        loader->makePDFImage(icu::UnicodeString::fromUTF8(write("p.pdf", sample("pdf/two-sizes.pdf"))), 1,
                             KvoCommon::KVLength(100.0f), KvoCommon::KVLength(50.0f));
    // Makes sure that this image really has no parameters, so the conversion below has to do
    // without writing the screen units.
    ASSERT_EQ(page->getParam(), nullptr);
    EXPECT_EQ(convert(page.get())->getIPicture(), KVGraphicWinGDI::pdfPlaceholderPicture().get());
}

TEST_F(PictureConversion, ResultIsAnOlePictureImageSizedByItsPicture) {
    // The source image is a temporary that ends with this statement, so the sizes below must come
    // from the converted picture alone. It measures 2540 by 1270 HIMETRIC, which is 25.4 by 12.7
    // mm or 1 by 0.5 inch.
    const KVPtr<KVGraphicWinGDI> converted = convert(load(write("a.emf", kvotest::emfFile({0, 0, 2540, 1270}))).get());
    EXPECT_EQ(converted->getGraphicType(), KVGRAPHIC_WINGDI);
    EXPECT_EQ(graphictest::narrow(converted->getTypeName()), "KVGraphicWinGDI");
    EXPECT_TRUE(converted->isA(TypeIds::KVGraphicRaster));
    // An OLE picture reports no pixel count; its size is available as a length.
    EXPECT_EQ(converted->getPixelX(), 0);
    EXPECT_EQ(converted->getParam(), nullptr);
    EXPECT_FLOAT_EQ(converted->getLengthX(KvoCommon::KV_UNIT_MM), 25.4f);
    EXPECT_FLOAT_EQ(converted->getLengthY(KvoCommon::KV_UNIT_IN), 0.5f);
    EXPECT_FLOAT_EQ(converted->getWidth(KvoCommon::KVLength(0.0f), KvoCommon::KVLength(0.0f)).pt(), 72.0f);
    // A percentage has no absolute length to convert to, so the result is NaN and not 0.
    EXPECT_TRUE(std::isnan(converted->getLengthX(KvoCommon::KV_UNIT_PERCENT)));
    // Without a picture the length is 0.
    EXPECT_EQ(KVGraphicWinGDI().getLengthX(KvoCommon::KV_UNIT_PT), 0.0f);
}

TEST(BitmapPictureToEmf, DrawsTheBitmapAndWidensFrameAndBoundsByAPixel) {
    const PicturePtr emf = KVGraphicWinGDI::bitmapPictureToEmf(wintest::loadPicture(wintest::bitmapFile(64, 48)));
    ASSERT_TRUE(emf);
    EXPECT_EQ(factsOf(emf.get()).type, PICTYPE_ENHMETAFILE);
    const ENHMETAHEADER h = emfHeader(emf.get());
    // The bounds are one pixel larger than the 64 by 48 bitmap on each axis.
    EXPECT_EQ(h.rclBounds.right, 65);
    EXPECT_EQ(h.rclBounds.bottom, 49);
    EXPECT_EQ(h.rclFrame.left, 0);
    EXPECT_EQ(h.rclFrame.top, 0);
    EXPECT_EQ(h.rclFrame.right, 1720);   // 65 px of 1920 over 508 mm
    // The height shows which scale is used: 49 pixels over the device's 286 mm give 1298, whereas
    // 96 dpi would give 1296. The width comes to 1720 either way.
    EXPECT_EQ(h.rclFrame.bottom, 1298);  // 49 px of 1080 over 286 mm
    // The header, one record that draws the bitmap, and the end record.
    EXPECT_EQ(h.nRecords, 3u);
    // No picture in gives no picture out, without an error.
    EXPECT_FALSE(KVGraphicWinGDI::bitmapPictureToEmf(nullptr));
}

// With the extra pixel the picture is 2 by 2, and 2 pixels at 96 dpi are 52.9 HIMETRIC, rounded to
// 53.
TEST(BitmapPictureToEmf, ASinglePixelTakesItsFrameFromTheResolution) {
    const PicturePtr emf = KVGraphicWinGDI::bitmapPictureToEmf(wintest::loadPicture(wintest::bitmapFile(1, 1)));
    ASSERT_TRUE(emf);
    const ENHMETAHEADER h = emfHeader(emf.get());
    EXPECT_EQ(h.rclBounds.right, 2);
    EXPECT_EQ(h.rclFrame.right, MulDiv(2, 2540, 96));
    EXPECT_EQ(h.rclFrame.bottom, MulDiv(2, 2540, 96));
}

TEST_F(PictureConversion, EnhancedMetafilesLoadBackThroughTheLoader) {
    // The bitmap arrives here already re-recorded as an enhanced metafile, the one kind of picture
    // in this test that loads back. Its frame of 1720 by 1298 HIMETRIC is read as 17.20 by 12.98
    // mm.
    const KVPtr<KVGraphicWinGDI> emf = convert(load(write("a.bmp", wintest::bitmapFile(64, 48))).get());
    const KVPtr<KVGraphicEMF> loaded = emf->loadEMF(loader.get(), icu::UnicodeString(), &params);
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(loaded->getOrgSizeX(), 17.20f, 1e-4);  // the frame, in millimetres
    EXPECT_NEAR(loaded->getOrgSizeY(), 12.98f, 1e-4);

    // The SVG has become a placeholder icon and the WMF below stays a Windows metafile. Both are
    // valid pictures of the wrong kind, so they give null instead of an exception.
    const KVPtr<KVGraphicWinGDI> icon = convert(load(write("a.svg", text("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"))).get());
    EXPECT_FALSE(icon->loadEMF(loader.get(), icu::UnicodeString(), &params));
    const KVPtr<KVGraphicWinGDI> metafile = convert(load(write("a.wmf", placeable())).get());
    EXPECT_FALSE(metafile->loadEMF(loader.get(), icu::UnicodeString(), &params));
    // An object without any picture is treated differently from one of the wrong kind: it throws a
    // COM error. Reaching the line after the call is therefore a failure.
    try {
        KVGraphicWinGDI().loadEMF(loader.get(), icu::UnicodeString(), &params);
        ADD_FAILURE() << "no COM error";
    } catch (const KvoWin::_com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

TEST(PlaceholderPictures, AreProcessWideIconsDrawnAsDescribed) {
    const PicturePtr icon = KVGraphicWinGDI::defaultPlaceholderPicture();
    ASSERT_TRUE(icon);
    // A second call has to return the same object, since other tests recognise the placeholder by
    // its address.
    EXPECT_EQ(KVGraphicWinGDI::defaultPlaceholderPicture(), icon);
    const wintest::PictureFacts facts = factsOf(icon.get());
    EXPECT_EQ(facts.type, PICTYPE_ICON);
    EXPECT_EQ(facts.width, 847);  // 32 px at 96 dpi
    OLE_HANDLE handle = 0;
    icon->get_Handle(&handle);
    const KvoWin::PackedDib* image = KvoWin::iconImage(reinterpret_cast<HICON>(handle));
    ASSERT_EQ(image->header().biBitCount, 4);
    // Pixel (x, y) from the top: 4 bits each, rows bottom-up.
    const auto at = [&](int x, int y) {
        // A row of 32 pixels at 4 bits takes 16 bytes, and the left pixel of each pair is in the
        // high half. Pixel (16, 2) lies in row 29 from the bottom, so it is the high half of byte
        // 29 * 16 + 8 = 472.
        const uint8_t byte = image->bits()[size_t(31 - y) * 16 + size_t(x) / 2];
        return x % 2 ? byte & 0x0F : byte >> 4;
    };
    EXPECT_EQ(at(0, 0), 8);     // grey frame
    EXPECT_EQ(at(16, 2), 15);   // white field
    EXPECT_EQ(at(4, 27), 0);    // the staircase starts at the lower left
    EXPECT_EQ(at(28, 4), 0);    // and ends at the upper right

    const PicturePtr pdf = KVGraphicWinGDI::pdfPlaceholderPicture();
    ASSERT_TRUE(pdf);
    EXPECT_NE(pdf, icon);
    pdf->get_Handle(&handle);
    const HICON pdfIcon = reinterpret_cast<HICON>(handle);
    const KvoWin::PackedDib* page = KvoWin::iconImage(pdfIcon);
    ASSERT_EQ(page->header().biBitCount, 8);
    // With 8 bits a pixel is one byte holding a palette index, and a row takes 32 bytes: pixel (7,
    // 18) is byte 13 * 32 + 7 = 423.
    const auto pageAt = [&](int x, int y) { return page->bits()[size_t(31 - y) * 32 + size_t(x)]; };
    // The mask has one bit per pixel, 4 bytes per row, with the leftmost pixel in the highest bit;
    // a set bit leaves the screen showing through. Pixel (10, 10) is bit 5 of byte 21 * 4 + 1 =
    // 85.
    const auto clear = [&](int x, int y) { return (*KvoWin::iconMask(pdfIcon))[size_t(31 - y) * 4 + size_t(x) / 8] >> (7 - x % 8) & 1; };
    EXPECT_TRUE(clear(0, 0));    // outside the page
    EXPECT_FALSE(clear(10, 10));
    EXPECT_EQ(pageAt(10, 10), 15);  // white page
    EXPECT_EQ(pageAt(7, 18), 9);    // red band
    // An id without an icon gives null and not one of the placeholders.
    EXPECT_EQ(KVGraphicWinGDI::iconPicture(102), nullptr);
}

// A failed attempt is remembered too, so `tried` is set although nothing was bound. Terminating
// clears it, which lets a later attempt look for the module again.
TEST(GdiplusBinding, WithoutTheModuleNothingBindsUntilTerminated) {
    EXPECT_FALSE(bindGdiplus());
    EXPECT_TRUE(gdiplusBinding().tried.load());
    KVGraphicWinGDI::terminateGdiplus();
    EXPECT_FALSE(gdiplusBinding().tried.load());
}
