// PNG header reader: the format test, the IHDR fields, the chunk walk for pHYs, tRNS and PLTE,
// cross-checked against what libpng reads from files it wrote; the alpha bitmap against libpng's
// decoding.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicPNG.h"
#include "common/KVError.h"
#include "graphic/GraphicTestSupport.h"
#include "support/ByteBuilder.h"
#include "support/GdiplusModule.h"
#include "support/HeaderReader.h"
#include "support/PictureBuilder.h"
#include "win/WinDib.h"

using KvoGraphic::KVGraphicPNG;
using kvotest::ByteBuilder;
using Reader = kvotest::HeaderReader<KVGraphicPNG>;

namespace {

// The length counts only the data, while the CRC covers type and data. The 4 length bytes at the
// front are therefore skipped: for an empty IEND the CRC runs over 4 bytes and the chunk is 12
// bytes long. The CRC is computed before it is appended, so it never includes itself.
std::string chunk(const char* type, const std::vector<uint8_t>& data) {
    ByteBuilder b;
    b.be32(uint32_t(data.size())).text(type).bytes(data);
    const std::vector<uint8_t>& typed = b.data();
    b.be32(kvotest::crc32(typed.data() + 4, typed.size() - 4));
    return b.str();
}

// The two fixed zeros are the compression and filter methods, for which PNG defines no other
// value. The data is 4 + 4 + 5 = 13 bytes and the chunk 25, so together with the 8-byte signature
// it ends at offset 33.
std::string ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace) {
    ByteBuilder d;
    d.be32(width).be32(height).u8(depth).u8(colourType).u8(0).u8(0).u8(interlace);
    return chunk("IHDR", d.data());
}

// The data is 9 bytes and the chunk 21. Unit 1 means pixels per metre; unit 0 gives only the ratio
// of the two numbers.
std::string phys(uint32_t x, uint32_t y, uint8_t unit) {
    ByteBuilder d;
    d.be32(x).be32(y).u8(unit);
    return chunk("pHYs", d.data());
}

// The literal contains no zero byte, so the conversion from a C string keeps all 8 bytes.
const std::string kSignature = "\x89PNG\r\n\x1a\n";
// The same image data goes into each hand-made picture whatever size its header declares, so these
// pictures suit tests of the header and not of decoded pixels.
const std::string kIdat = chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
const std::string kIend = chunk("IEND", {});

// Extra chunks land between IHDR and IDAT, where pHYs, PLTE and tRNS belong. A test that needs
// another order joins the parts itself.
std::string png(const std::string& header, const std::string& chunks) {
    return kSignature + header + chunks + kIdat + kIend;
}

// The cases fill this by position, so a field added or moved here shifts the values in their
// lists.
struct PngOptions {
    int width;
    int height;
    int depth;
    int colourType;
    int interlace;
    png_uint_32 perMetre;             // 0: no pHYs chunk
    std::vector<png_byte> trnsAlpha;  // palette alphas; for other colour types any entry asks for a key colour
};

// A whole picture written by libpng into memory.
std::string writeWithLibpng(const PngOptions& o) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a non-zero value. The failure is
    // then recorded and an empty string returned instead of half a picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng write failed";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, o.width, o.height, o.depth, o.colourType, o.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // One entry per index the depth can express: 2 for depth 1, 16 for depth 4. The cap at 8 bits
    // keeps a 16-bit grey picture, which does not use the palette, from building 65536 entries.
    std::vector<png_color> palette(size_t(1) << std::min(o.depth, 8), png_color{10, 20, 30});
    if (o.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // All zero, so in a grey picture the key is the sample value 0. For these colour types libpng
    // takes the key colour and no alpha list.
    png_color_16 key{};
    if (!o.trnsAlpha.empty() && o.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_tRNS(png, info, o.trnsAlpha.data(), int(o.trnsAlpha.size()), nullptr);
    else if (!o.trnsAlpha.empty())
        png_set_tRNS(png, info, nullptr, 1, &key);
    if (o.perMetre)
        png_set_pHYs(png, info, o.perMetre, o.perMetre, PNG_RESOLUTION_METER);
    // Writes the chunks that precede the image data, so whatever is to appear in the header must
    // have been set by now.
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Filling with 0x55 keeps palette indices in range: at depth 1 they alternate between 0 and 1,
    // and at depth 4 each is 5 out of 16.
    std::vector<png_byte> row(rowBytes, 0x55);
    // Gives 7 for Adam7 and 1 otherwise. libpng wants all rows in each pass and picks the pixels
    // it needs, so a picture of 2 rows takes 14 row calls when interlaced.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < o.height; ++y)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng itself reads from a picture's header.
struct LibpngHeader {
    // The defaults stand for what a picture does not state. libpng leaves the resolution fields
    // alone when there is no pHYs chunk, so a unit of -1 means it was absent.
    png_uint_32 width = 0, height = 0, xPerMetre = 0, yPerMetre = 0;
    int depth = 0, colourType = 0, interlace = 0, unit = -1;
    bool trns = false;
};

LibpngHeader readWithLibpng(const std::string& bytes) {
    struct Source {
        const std::string& bytes;
        size_t pos;
    } src{bytes, 0};
    LibpngHeader h;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng, including the one raised by the callback below, returns here; the
    // caller then gets the default fields along with a recorded failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "libpng read failed";
        return h;
    }
    png_set_read_fn(png, &src, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // Asking for more than is left counts as an error, so a truncated picture ends in the
        // branch above and is not read past its end.
        if (s->pos + n > s->bytes.size())
            png_error(p, "short");
        std::memcpy(out, s->bytes.data() + s->pos, n);
        s->pos += n;
    });
    // Stops at the first IDAT, so the values compared are those stated before the image data.
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.width, &h.height, &h.depth, &h.colourType, &h.interlace, nullptr, nullptr);
    png_get_pHYs(png, info, &h.xPerMetre, &h.yPerMetre, &h.unit);
    h.trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_destroy_read_struct(&png, &info, nullptr);
    return h;
}

}  // namespace

TEST(KVGraphicPNG, FormatTest) {
    const std::string good = png(ihdr(4, 3, 8, 2, 0), "");
    std::string shortIhdr = good;
    // The length is big-endian at offsets 8 to 11, so changing the lowest byte turns 13 into 12.
    shortIhdr[11] = 12;  // IHDR length 12
    std::string notIhdr = good;
    // Offset 12 is the first letter of the chunk type, which follows the length.
    notIhdr[12] = 'X';
    std::string badSignature = good;
    badSignature[7] = '\r';  // line-ending damage
    // The shortest accepted data is 8 bytes of signature, 4 of length, 4 of type, 13 of fields and
    // 4 of CRC, 33 in all. At 32 bytes the fields are complete, yet the missing CRC byte is enough
    // for a refusal.
    struct Case {
        const char* name;
        std::string bytes;
        KvoGraphic::KVGraphicType expected;
    } cases[] = {
        {"good", good, KvoGraphic::KVGRAPHIC_PNG},
        {"IHDR and CRC exactly", good.substr(0, 33), KvoGraphic::KVGRAPHIC_PNG},
        {"ends before the IHDR CRC", good.substr(0, 32), KvoGraphic::KVGRAPHIC_NONE},
        {"15 bytes", good.substr(0, 15), KvoGraphic::KVGRAPHIC_NONE},
        {"IHDR length 12", shortIhdr, KvoGraphic::KVGRAPHIC_NONE},
        {"first chunk not IHDR", notIhdr, KvoGraphic::KVGRAPHIC_NONE},
        {"bad signature", badSignature, KvoGraphic::KVGRAPHIC_NONE},
        // A size must fit 31 bits, as the PNG standard asks, never read as a negative size.
        {"width 2^31 - 1", png(ihdr(0x7FFFFFFF, 3, 8, 2, 0), ""), KvoGraphic::KVGRAPHIC_PNG},
        {"width 2^31", png(ihdr(0x80000000, 3, 8, 2, 0), ""), KvoGraphic::KVGRAPHIC_NONE},
        {"height 2^32 - 1", png(ihdr(4, 0xFFFFFFFF, 8, 2, 0), ""), KvoGraphic::KVGRAPHIC_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reader::check(c.bytes), c.expected) << c.name;
}

TEST(KVGraphicPNG, HeaderFields) {
    // Alpha follows the colour type: 4 and 6 carry an alpha channel, 2 and 3 do not.
    struct Case {
        uint8_t depth, colourType, interlaceMethod;
        bool alpha;
        KvoGraphic::KVGraphicInterace interlace;
    } cases[] = {
        {8, 2, 0, false, KvoGraphic::KVINTERLACE_NONE},
        {16, 6, 1, true, KvoGraphic::KVINTERLACE_INTERLACED},
        {8, 4, 0, true, KvoGraphic::KVINTERLACE_NONE},
        {1, 3, 2, false, KvoGraphic::KVINTERLACE_UNKNOWN},  // no such method: left unstated
    };
    for (const Case& c : cases) {
        auto image = Reader::read(png(ihdr(640, 480, c.depth, c.colourType, c.interlaceMethod), ""));
        EXPECT_EQ(image->getPixelX(), 640);
        EXPECT_EQ(image->getPixelY(), 480);
        // The value is the depth of one sample as IHDR states it, not the sum over the channels:
        // the 16-bit RGBA picture gives 16, not 64.
        EXPECT_EQ(image->getBitsPerPixel(), c.depth);
        EXPECT_EQ(image->hasAlpha(), c.alpha) << int(c.colourType);
        EXPECT_EQ(image->getInterace(), c.interlace) << int(c.interlaceMethod);
        EXPECT_EQ(image->getCompression(), KvoGraphic::KVCOMPRESSION_DEFLATE);
        // Transparency is reported apart from the alpha channel and comes from a tRNS chunk, so it
        // is false here even for the pictures that have alpha.
        EXPECT_FALSE(image->hasTransparent());
    }
}

TEST(KVGraphicPNG, PhysicalResolution) {
    const std::string header = ihdr(10, 10, 8, 2, 0);
    // Length 8: the byte where the unit would be is the first byte of the CRC, here 1.
    ByteBuilder shortPhys;
    shortPhys.be32(8).text("pHYs").be32(3780).be32(3780).u8(1).zeros(3);
    // 3780 pixels per metre times 0.0254 is 96.012 dpi; 0 means that no resolution was taken. In
    // the last row the chunk is cut at 20 of its 21 bytes, so all its fields are present and only
    // the final CRC byte is missing, and it still does not count.
    struct Case {
        const char* name;
        std::string bytes;
        float dpi;
    } cases[] = {
        {"metre", png(header, phys(3780, 3780, 1)), 96.012f},
        {"aspect ratio only", png(header, phys(3780, 3780, 0)), 0},
        {"after the first IDAT", kSignature + header + kIdat + phys(3780, 3780, 1) + kIend, 0},
        {"shorter than its fields", png(header, shortPhys.str()), 0},
        {"data ends inside it", kSignature + header + phys(3780, 3780, 1).substr(0, 20), 0},
    };
    for (const Case& c : cases) {
        auto image = Reader::read(c.bytes);
        EXPECT_FLOAT_EQ(image->getXDpi(), c.dpi) << c.name;
        EXPECT_FLOAT_EQ(image->getYDpi(), c.dpi) << c.name;
    }
}

TEST(KVGraphicPNG, TransparencyAndStencilMask) {
    // Two colours, as many as a depth of 1 can index.
    const std::string palette = chunk("PLTE", {0, 0, 0, 255, 255, 255});
    const std::string palettePicture = ihdr(8, 8, 1, 3, 0);
    // A tRNS chunk alone makes a picture transparent, even with both alphas FF. The palette
    // pictures expected to be stencil masks have two alphas that differ; equal alphas, a single
    // entry or no tRNS do not qualify.
    struct Case {
        const char* name;
        std::string bytes;
        bool transparent, stencil;
    } cases[] = {
        {"palette, tRNS 00 FF", png(palettePicture, palette + chunk("tRNS", {0x00, 0xFF})), true, true},
        {"palette, tRNS FF 00", png(palettePicture, palette + chunk("tRNS", {0xFF, 0x00})), true, true},
        {"palette, tRNS FF FF", png(palettePicture, palette + chunk("tRNS", {0xFF, 0xFF})), true, false},
        {"palette, tRNS 00 00", png(palettePicture, palette + chunk("tRNS", {0x00, 0x00})), true, false},
        {"palette, tRNS of one entry", png(palettePicture, palette + chunk("tRNS", {0x00})), true, false},
        {"palette, partial tRNS", png(palettePicture, palette + chunk("tRNS", {0x00, 0x80})), true, true},
        {"grey with tRNS, no PLTE", png(ihdr(8, 8, 8, 0, 0), chunk("tRNS", {0x00, 0x00})), true, false},
        {"palette without tRNS", png(palettePicture, palette), false, false},
    };
    for (const Case& c : cases) {
        auto image = Reader::read(c.bytes);
        EXPECT_EQ(image->hasTransparent(), c.transparent) << c.name;
        EXPECT_EQ(image->isStencilMask(), c.stencil) << c.name;
    }
}

// A length that would wrap a 32-bit position, or that runs past the data, ends the walk; the
// IHDR facts stay.
TEST(KVGraphicPNG, ChunkWalkEndsOnBadLengths) {
    const std::string header = ihdr(7, 5, 8, 2, 0);
    // The bad chunk starts at offset 33, and the next one would start at 33 + 12 + length. In 32
    // bits 0xFFFFFFF4 equals -12, which leads back to 33 and would repeat the same chunk without
    // end; 0xFFFFFFFF leads to 44, inside the chunk itself. The other two lengths simply pass the
    // end of the 98 bytes.
    for (uint32_t length : {0xFFFFFFF4u, 0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
        ByteBuilder bad;
        bad.be32(length).text("zzZz").zeros(4);
        // A valid pHYs follows the bad chunk, so a resolution of 0 shows that the walk stopped
        // there and did not pick up again further on.
        auto image = Reader::read(kSignature + header + bad.str() + phys(3780, 3780, 1) + kIdat + kIend);
        EXPECT_EQ(image->getPixelX(), 7);
        EXPECT_EQ(image->getXDpi(), 0) << length;
    }
}

TEST(KVGraphicPNG, AgreesWithLibpng) {
    // The {0, 0} of the grey picture is no list of alphas: being non-empty, it just asks for a key
    // colour. The resolutions of 3780, 11811 and 2835 per metre come to about 96, 300 and 72 dpi.
    const PngOptions cases[] = {
        {64, 48, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, 3780, {}},
        {33, 17, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, 11811, {0, 0}},
        {5, 1000, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, 0, {0x00, 0xFF}},
        {300, 2, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, 2835, {0x00}},
        {9, 9, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, 0, {}},
    };
    for (const PngOptions& o : cases) {
        const std::string bytes = writeWithLibpng(o);
        const LibpngHeader ref = readWithLibpng(bytes);
        ASSERT_EQ(Reader::check(bytes), KvoGraphic::KVGRAPHIC_PNG);
        auto image = Reader::read(bytes);
        EXPECT_EQ(uint32_t(image->getPixelX()), ref.width);
        EXPECT_EQ(uint32_t(image->getPixelY()), ref.height);
        EXPECT_EQ(image->getBitsPerPixel(), ref.depth);
        EXPECT_EQ(image->hasAlpha(), (ref.colourType & PNG_COLOR_MASK_ALPHA) != 0);
        EXPECT_EQ(image->getInterace() == KvoGraphic::KVINTERLACE_INTERLACED, ref.interlace == PNG_INTERLACE_ADAM7);
        EXPECT_EQ(image->hasTransparent(), ref.trns);
        // A picture without pHYs keeps the unit at -1 and is expected to report 0, the same as one
        // whose unit is not the metre.
        const float dpi = ref.unit == PNG_RESOLUTION_METER ? float(ref.xPerMetre * 0.0254) : 0.0f;
        EXPECT_NEAR(image->getXDpi(), dpi, 1e-3) << o.width;
        // Counting the alphas is enough here because the one palette case with two entries has
        // different ones, 00 and FF; two equal alphas would need a stricter condition.
        EXPECT_EQ(image->isStencilMask(), o.trnsAlpha.size() == 2 && o.colourType == PNG_COLOR_TYPE_PALETTE)
            << o.width;
    }
}

TEST(KVGraphicPNG, CommittedSamples) {
    // The expected values below describe the stored files, so replacing a sample means changing
    // them too.
    auto rgba = Reader::read(kvotest::toString(kvotest::readFile(kvotest::dataPath("pixel/sample.png"))));
    EXPECT_EQ(rgba->getPixelX(), 64);
    EXPECT_EQ(rgba->getPixelY(), 48);
    EXPECT_TRUE(rgba->hasAlpha());
    EXPECT_FLOAT_EQ(rgba->getXDpi(), 96.012f);
    auto stencil = Reader::read(kvotest::toString(kvotest::readFile(kvotest::dataPath("pixel/stencil.png"))));
    EXPECT_TRUE(stencil->isStencilMask());
    EXPECT_EQ(stencil->getBitsPerPixel(), 1);
}

// Through the loader such a header is no picture: the load fails with the unknown-format error.
TEST(KVGraphicPNG, SizeBeyond31BitsFailsToLoad) {
    KvoGraphic::KVGraphicLoader loader;
    const std::string bytes = png(ihdr(0x80000000, 0xFFFFFFFF, 8, 2, 0), "");
    try {
        loader.loadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()),
                              icu::UnicodeString(), nullptr);
        // FAIL returns from the test, so reaching it cannot be mistaken for the expected error in
        // the handler.
        FAIL() << "loaded";
    } catch (const KvoCommon::KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4E06);
    }
}

namespace {

// The alpha bitmap's pixels against libpng's own decoding: alpha as libpng gives it, the colour
// black where alpha is 0 and libpng's colour elsewhere. The number of pixels of each alpha value
// must agree too.
void expectAlphaAsLibpng(HBITMAP bitmap, const std::vector<uint8_t>& png) {
    const std::vector<uint8_t> reference = kvotest::pngBgra(png);
    const KvoWin::PackedDib& dib = *KvoWin::bitmapDib(bitmap);
    // Checked first because the loop steps 4 bytes per pixel. At 32 bits a row is already a
    // multiple of 4 bytes, so no padding enters the offsets: 19 pixels take exactly 76 bytes.
    ASSERT_EQ(dib.header().biBitCount, 32);
    const int width = dib.width();
    const int height = dib.height();
    ASSERT_EQ(reference.size(), size_t(width) * height * 4);
    std::map<int, int> counted;
    std::map<int, int> expected;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* want = &reference[(size_t(y) * width + x) * 4];
            // The bitmap stores its bottom row first and the reference its top row first. With a
            // height of 11, row 0 of the picture is stored row 10 and starts at pixel 190 when the
            // width is 19.
            const uint8_t* got = &dib.bits()[(size_t(height - 1 - y) * width + x) * 4];
            ++expected[want[3]];
            ++counted[got[3]];
            // Colours are compared unscaled, so a half-transparent pixel must keep its full colour
            // and not one multiplied by its alpha.
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(got[c], want[3] == 0 ? 0 : want[c]) << x << "," << y << " channel " << c;
        }
    EXPECT_EQ(counted, expected);
    // Makes sure the picture has fully transparent pixels, without which the rule about black
    // would go untested. It follows the comparison because indexing a map adds a missing key.
    EXPECT_GT(expected[0], 0);
}

using KvoGraphic::KVGraphicLoader;

class PngAlphaBitmap : public ::testing::Test {
protected:
    KvoCommon::KVPtr<KVGraphicLoader> loader{new KVGraphicLoader()};
};

}  // namespace

// With the GDI+ module: RGBA, grey with alpha and palette with tRNS; without it, the graphic
// service serves the pictures with an alpha channel, and a palette with tRNS gets none.
TEST_F(PngAlphaBitmap, AlphaAsLibpngDecodesIt) {
    using kvotest::AlphaPng;
    for (const bool module : {true, false}) {
        for (const AlphaPng kind : {AlphaPng::rgba, AlphaPng::greyAlpha, AlphaPng::paletteTrns}) {
            SCOPED_TRACE(std::string(module ? "GDI+, " : "graphic service, ") + std::to_string(int(kind)));
            // Declared ahead of the image, so the image is released while the module is still
            // there. A new one is made in each round, and in the rounds without it the optional
            // stays empty.
            std::optional<kvotest::GdiplusModule> gdiplus;
            if (module)
                gdiplus.emplace();
            const std::vector<uint8_t> png = kvotest::alphaPng(kind, 19, 11);
            const KVGraphicLoader::ImagePtr image = graphictest::loadBytes(*loader, png);
            ASSERT_TRUE(image);
            // Asks for the picture's own size, so that pixels can be compared one to one with no
            // scaling in between.
            HBITMAP bitmap = image->getBitmapAlpha(19, 11);
            // A null bitmap is the expected result for this pair, and there are no pixels to
            // compare.
            if (!module && kind == AlphaPng::paletteTrns) {
                EXPECT_EQ(bitmap, nullptr);
                continue;
            }
            ASSERT_TRUE(bitmap);
            expectAlphaAsLibpng(bitmap, png);
        }
    }
}

// The same handle for the same size; through GDI+ a new one for another size; none for an opaque
// picture; releaseBitmapAlpha frees it.
TEST_F(PngAlphaBitmap, HandlesPerSize) {
    // Comes first in the test so that it outlives the images, whose bitmaps are made through it.
    kvotest::GdiplusModule gdiplus;
    const KVGraphicLoader::ImagePtr image = graphictest::loadBytes(*loader, kvotest::alphaPng(kvotest::AlphaPng::rgba, 40, 30));
    HBITMAP first = image->getBitmapAlpha(40, 30);
    ASSERT_TRUE(first);
    EXPECT_EQ(image->getBitmapAlpha(40, 30), first);
    HBITMAP smaller = image->getBitmapAlpha(20, 10);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(KvoWin::bitmapDib(smaller)->width(), 20);
    EXPECT_EQ(KvoWin::bitmapDib(smaller)->height(), 10);
    image->releaseBitmapAlpha();
    // Asking again after the release must build the bitmap anew; only its existence is checked,
    // not that the handle differs from `first`.
    EXPECT_TRUE(image->getBitmapAlpha(40, 30));

    const KVGraphicLoader::ImagePtr opaque = graphictest::loadBytes(*loader, kvotest::readFile(kvotest::dataPath("pixel/stencil.png")));
    // Colour type 2 without a tRNS chunk has no transparency of any kind, so this is the picture
    // that gets no bitmap. The load is asserted first, so the null further down cannot stem from a
    // missing image.
    const KVGraphicLoader::ImagePtr rgb = graphictest::loadBytes(*loader, kvotest::toBytes(png(ihdr(2, 2, 8, 2, 0), "")));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->getBitmapAlpha(2, 2), nullptr);
    EXPECT_TRUE(opaque->getBitmapAlpha(64, 48));  // its tRNS makes it transparent
}
