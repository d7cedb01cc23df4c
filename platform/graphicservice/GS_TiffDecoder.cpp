/*
 * Decodes a TIFF held in memory into an RGB raster image. decodeTiff hands libtiff a set of
 * callbacks that treat the caller's bytes as a read-only file, with a TiffSource carrying the read
 * position between them. libtiff turns the picture into one packed RGBA word per pixel, and a
 * final loop blends each word over white into three bytes. Every failure on the way gives a null
 * image.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include "graphicservice/GS_Decoders.h"

namespace kwgs {

namespace {

struct TiffSource {
    // The position may lie beyond the end of the data after a seek; readTiff then delivers 0
    // bytes.
    ByteSpan data;
    uint64_t position = 0;
};

tmsize_t readTiff(thandle_t handle, void* out, tmsize_t wanted) {
    auto* source = static_cast<TiffSource*>(handle);
    if (wanted <= 0 || source->position >= source->data.size())
        return 0;
    const uint64_t count = std::min<uint64_t>(uint64_t(wanted), source->data.size() - source->position);
    std::memcpy(out, source->data.data() + source->position, count);
    source->position += count;
    return tmsize_t(count);
}

tmsize_t writeTiff(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekTiff(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = source->position;
    else if (whence == SEEK_END)
        base = source->data.size();
    // Tested before adding, because an unsigned sum would wrap round to a small, valid-looking
    // position.
    if (offset > UINT64_MAX - base)
        return toff_t(-1);
    source->position = base + offset;
    return source->position;
}

int closeTiff(thandle_t) { return 0; }

toff_t sizeTiff(thandle_t handle) { return static_cast<TiffSource*>(handle)->data.size(); }

// Returning 0 says that no mapping exists, so libtiff works through the read and seek callbacks.
int mapTiff(thandle_t, void**, toff_t*) { return 0; }

void unmapTiff(thandle_t, void*, toff_t) {}

// A nonzero result tells libtiff that the message is dealt with, so its global handlers are not
// called.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Premultiplied samples over white.
uint8_t premultipliedOverWhite(uint32_t value, uint32_t alpha) { return uint8_t(std::min<uint32_t>(255, value + 255 - alpha)); }

}  // namespace

// Through libtiff's RGBA reader, which handles every photometric kind libtiff knows; libtiff's
// messages are silenced and its single allocations capped by what the largest picture needs.
std::unique_ptr<GS_RasterImage> decodeTiff(ByteSpan data) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(kMaxPixels * 4));
    // Declared before the TIFF handle, so it is destroyed after it: libtiff holds this address
    // until TIFFClose.
    TiffSource source{data};
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("memory", "rm", &source, readTiff, writeTiff, seekTiff,
                                                             closeTiff, sizeTiff, mapTiff, unmapTiff, options.get()));
    if (!tiff)
        return nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return nullptr;
    char message[1024];
    if (!isDecodableSize(width, height) || !TIFFRGBAImageOK(tiff.get(), message))
        return nullptr;
    // Zero-filled, so a pixel that libtiff leaves unwritten has alpha 0 and comes out white.
    std::vector<uint32_t> pixels(size_t(width) * height);
    // The top-left orientation makes raster row 0 the top row, as the copy below expects; the
    // final 0 lets libtiff carry on after a read error.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, pixels.data(), ORIENTATION_TOPLEFT, 0))
        return nullptr;
    auto image = std::make_unique<GS_RasterImage>(GS_RGB, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = image->row(y);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            const uint32_t a = TIFFGetA(p);
            // A sample of 100 with alpha 128 becomes 100 + 255 - 128 = 227; with alpha 255 it
            // stays 100.
            out[x * 3] = premultipliedOverWhite(TIFFGetR(p), a);
            out[x * 3 + 1] = premultipliedOverWhite(TIFFGetG(p), a);
            out[x * 3 + 2] = premultipliedOverWhite(TIFFGetB(p), a);
        }
    }
    return image;
}

}  // namespace kwgs
