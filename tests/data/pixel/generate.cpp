// Writes the sample pictures of tests/data/pixel/ (and examples/) with the reference encoders:
// libpng, libjpeg, giflib, libtiff and OpenJPEG. Run by generate.sh; the tests only read the output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include "Jp2Encoding.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A colour gradient, `channels` bytes per pixel.
std::vector<unsigned char> gradient(int channels) {
    // With 64 x 48 pixels this is 9216 bytes for three channels and 12288 for four, rows packed
    // without padding, which is why the writers step through it by kWidth * channels.
    std::vector<unsigned char> px(size_t(kWidth) * kHeight * channels);
    // Sums above 255 wrap in the cast: at x = 63, y = 47, c = 2 the sum is 252 + 94 + 120 = 466,
    // stored as 210. A fourth channel, the alpha of the PNG, depends on x alone and runs from 0 in
    // the left column to 252 in the right one.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c)
                px[(size_t(y) * kWidth + x) * channels + c] =
                    static_cast<unsigned char>(c == 3 ? (x * 4) : (x * 4 + y * 2 + c * 60));
    return px;
}

// Ends the program with status 1 and does not return, so the writers go on after a failed check
// without a return of their own. The signature is the one encodeJp2 takes as its callback.
void fail(const char* what) {
    std::fprintf(stderr, "generate: %s\n", what);
    std::exit(1);
}

// Writes a PNG file: `header` sets IHDR and the ancillary chunks, `rows` writes the image rows.
template <class Header, class Rows>
void writePngFile(const std::string& path, Header header, Rows rows) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("png open");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then yields a non-zero
    // value and the program ends. The jump target has to be set before the calls that write,
    // including those made inside `header` and `rows`.
    if (setjmp(png_jmpbuf(png))) fail("png write");
    png_init_io(png, f);
    header(png, info);
    // Writes the chunks that `header` has just set, so it must stand between the two callbacks: a
    // chunk set later would miss its place before the image data.
    png_write_info(png, info);
    rows(png);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// RGBA, 8 bits per sample, Adam7, 3780 pixels per metre.
void writePng(const std::string& path) {
    writePngFile(
        path,
        [](png_structp png, png_infop info) {
            png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            // 3780 pixels per metre is 3780 * 0.0254 = 96.012 dots per inch.
            png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
        },
        [](png_structp png) {
            std::vector<unsigned char> px = gradient(4);
            std::vector<png_bytep> rows(kHeight);
            // Adam7 goes over the picture in seven passes, so the library is given pointers to all
            // the rows at once instead of one row after another. The pointers lie 256 bytes apart
            // and `px` must outlive the write call.
            for (int y = 0; y < kHeight; ++y) rows[y] = px.data() + size_t(y) * kWidth * 4;
            png_write_image(png, rows.data());
        });
}

// A two-colour palette picture whose first entry is fully transparent: a stencil mask.
void writeStencilPng(const std::string& path) {
    writePngFile(
        path,
        [](png_structp png, png_infop info) {
            png_set_IHDR(png, info, kWidth, kHeight, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_color palette[2] = {{0, 0, 0}, {200, 30, 30}};
            png_set_PLTE(png, info, palette, 2);
            // The alpha entries follow the palette order: index 0 is fully transparent, index 1
            // fully opaque.
            png_byte alpha[2] = {0x00, 0xFF};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        },
        [](png_structp png) {
            // One bit per pixel, rounded up to whole bytes: 64 pixels take 8 bytes.
            std::vector<unsigned char> row((kWidth + 7) / 8);
            for (int y = 0; y < kHeight; ++y) {
                // The leftmost pixel is the high bit. In row 0 byte 0 is 0x0F, four pixels of
                // index 0 and then four of index 1, and byte 1 is 0xF0, the reverse; so pixels 4
                // to 11 are opaque and 12 to 19 transparent. The two bytes change places after 8
                // rows, which gives a chequered pattern.
                for (size_t i = 0; i < row.size(); ++i) row[i] = (y / 8 + i) % 2 ? 0xF0 : 0x0F;
                png_write_row(png, row.data());
            }
        });
}

// Baseline colour JPEG with a JFIF density of 300 by 150 dots per inch.
void writeJpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("jpeg open");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before the compressor is created, as creation can already
    // report errors. The standard handler ends the process on a fatal error, so the calls below
    // need no checks.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so it comes after the input description, and it resets the density, so
    // the density is set after it.
    jpeg_set_defaults(&cinfo);
    // Unit 1 means dots per inch; the two densities differ so that a reader exchanging the axes is
    // noticed.
    cinfo.density_unit = 1;
    cinfo.X_density = 300;
    cinfo.Y_density = 150;
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> px = gradient(3);
    // The library advances next_scanline with the row written, so the loop ends after 48 rows of
    // 192 bytes.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = px.data() + size_t(cinfo.next_scanline) * kWidth * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the remaining data through `f`, which therefore has to stay open until after this
    // call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// GIF89a with a 16-colour global table, a comment block, then a graphic control extension whose
// transparent index is 3.
void writeGif(const std::string& path) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) fail("gif open");
    GifColorType colors[16];
    // Red rises and green falls with the index: entry 3, the transparent one, is (48, 207, 128).
    for (int i = 0; i < 16; ++i)
        colors[i] = GifColorType{static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 16), 128};
    ColorMapObject* map = GifMakeMapObject(16, colors);
    // The version goes out with the screen descriptor, so it must be chosen before that call.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, kWidth, kHeight, 4, 0, map) == GIF_ERROR) fail("gif screen");
    if (EGifPutComment(gif, "sample") == GIF_ERROR) fail("gif comment");
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = 3;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // The extension applies to the image that follows it, hence its place directly before the
    // image descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR) fail("gif gce");
    // No local colour map is given, so the pixels index the global table.
    if (EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_ERROR) fail("gif image");
    std::vector<GifPixelType> line(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        // Cells of 4 x 4 pixels along diagonals; the remainder keeps the index within the 16
        // colours. The transparent index 3 first appears at x = 12 to 15 in the top four rows.
        for (int x = 0; x < kWidth; ++x) line[x] = static_cast<GifPixelType>((x / 4 + y / 4) % 16);
        if (EGifPutLine(gif, line.data(), kWidth) == GIF_ERROR) fail("gif line");
    }
    // The screen descriptor call made its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &err) == GIF_ERROR) fail("gif close");
}

// RGB TIFF in the given byte order ("l" or "b"), compressed as asked, at 300 by 150 per centimetre
// or per inch.
void writeTiff(const std::string& path, const char* order, uint16_t compression, uint16_t unit) {
    // In a libtiff mode string "l" and "b" select little-endian and big-endian output; "b" does
    // not mean binary here.
    std::string mode = std::string("w") + order;
    TIFF* tif = TIFFOpen(path.c_str(), mode.c_str());
    if (!tif) fail("tiff open");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // The 48 rows fall into three strips of 16.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0f);
    // The same two numbers mean different sizes by unit: 300 per centimetre is 762 per inch, and
    // 150 is 381.
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, unit);
    std::vector<unsigned char> px = gradient(3);
    for (int y = 0; y < kHeight; ++y)
        if (TIFFWriteScanline(tif, px.data() + size_t(y) * kWidth * 3, y, 0) < 0) fail("tiff line");
    TIFFClose(tif);
}

// JP2 box file of a three-component lossless codestream.
void writeJp2(const std::string& path) {
    opj_image_cmptparm_t parms[3];
    // Zeroing leaves the components unsigned and placed at the origin.
    std::memset(parms, 0, sizeof parms);
    for (auto& p : parms) {
        p.dx = p.dy = 1;
        p.w = kWidth;
        p.h = kHeight;
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
    if (!image) fail("jp2 image");
    // Creating the image does not set its extent on the reference grid; the encoder needs it as
    // well as the component sizes.
    image->x1 = kWidth;
    image->y1 = kHeight;
    std::vector<unsigned char> px = gradient(3);
    // OpenJPEG keeps one plane for a component, so the interleaved gradient is split up here.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < kWidth * kHeight; ++i) image->comps[c].data[i] = px[size_t(i) * 3 + c];
    // Nothing to tune. encodeJp2 also frees the image, so it must not be used afterwards.
    encodeJp2(path, image, [](opj_cparameters_t&) {}, fail);
}

// AutoShape picture: the fixed prefix, a box of (8, 16, 808, 416) eighths of a point, zero padding
// to 128 bytes.
void writeAutoShape(const std::string& path) {
    // The fields below fill the first 32 bytes; the rest stays zero.
    std::vector<unsigned char> b(128, 0);
    auto le16 = [&](size_t o, unsigned v) { b[o] = v & 0xFF; b[o + 1] = (v >> 8) & 0xFF; };
    auto le32 = [&](size_t o, unsigned v) { le16(o, v & 0xFFFF); le16(o + 2, v >> 16); };
    le16(0, 0xFFE0);
    le16(2, 0xF000);
    le32(4, 128);
    le16(8, 0xFFE1);
    le16(10, 0);
    le32(12, 16);
    // Left, top, right and bottom: (808 - 8) / 8 = 100 points wide and (416 - 16) / 8 = 50 points
    // high.
    le32(16, 8);
    le32(20, 16);
    le32(24, 808);
    le32(28, 416);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size()) fail("autoshape write");
    std::fclose(f);
}

}  // namespace

// Takes the output directory, by default the current one, which must already exist. The first
// failure ends the run and leaves the files written before it in place.
int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    writePng(dir + "/sample.png");
    writeStencilPng(dir + "/stencil.png");
    writeJpeg(dir + "/sample.jpg");
    writeGif(dir + "/sample.gif");
    writeTiff(dir + "/sample-lzw-le.tiff", "l", COMPRESSION_LZW, RESUNIT_INCH);
    writeTiff(dir + "/sample-packbits-be.tiff", "b", COMPRESSION_PACKBITS, RESUNIT_CENTIMETER);
    writeJp2(dir + "/sample.jp2");
    writeAutoShape(dir + "/sample.autoshape");
    return 0;
}
