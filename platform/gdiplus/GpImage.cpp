/*
 * Turns encoded pictures into GpImage objects, scales them, and builds the header for saving them.
 * Rows are held as a Windows bitmap file stores them, bottom row first with blue, green, red and,
 * for pictures with transparency, alpha. That is why saving needs only the header from
 * bitmapFileHeader followed by the rows as they are. decodeImage picks a decoder by the first
 * bytes, and the pictures made here get their memory from emptyImage. Failures, running out of
 * memory included, come back as null.
 */
#include "gdiplus/GpImage.h"

#include <new>

#include <png.h>

#include "graphicservice/GS_Decoders.h"
#include "win/WinBytes.h"

namespace KvoGdiplus {

using Gdiplus::GpImage;

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

// Both allocations, the object and its rows, report failure as null, so callers need one check.
// The rows start zeroed.
std::unique_ptr<GpImage> emptyImage(uint32_t width, uint32_t height, int bytesPerPixel) {
    auto image = std::unique_ptr<GpImage>(new (std::nothrow) GpImage{width, height, bytesPerPixel, {}});
    if (!image)
        return nullptr;
    try {
        image->rows.resize(image->stride() * height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return image;
}

// A 24- or 32-bit uncompressed Windows bitmap, opaque (the fourth byte of 32-bit pixels is not
// alpha in such a file).
std::unique_ptr<GpImage> decodeBitmap(const KvoCommon::KVByteView& r) {
    const int32_t width = r.sle32(18);
    const int32_t height = r.sle32(22);
    const uint16_t bits = r.le16(28);
    // Needs an info header of at least 40 bytes, one plane and no compression. INT32_MIN is
    // refused before the height is negated, as its negative does not fit in 32 bits.
    if (r.le32(14) < kInfoHeaderBytes || r.le16(26) != 1 || (bits != 24 && bits != 32) || r.le32(30) != 0 ||
        width <= 0 || height == 0 || height == INT32_MIN ||
        !kwgs::isDecodableSize(uint32_t(width), uint32_t(height < 0 ? -height : height)))
        return nullptr;
    const auto rows = uint32_t(height < 0 ? -height : height);
    // File rows are padded to four bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
    const uint64_t stride = (uint64_t(width) * bits / 8 + 3) / 4 * 4;
    const uint64_t offset = r.le32(10);
    // This one check covers each pixel read in the loops below.
    if (!r.has(offset, stride * rows))
        return nullptr;
    auto image = emptyImage(uint32_t(width), rows, 3);
    if (!image)
        return nullptr;
    for (uint32_t y = 0; y < rows; ++y) {
        // A positive height means the file stores the bottom row first, as GpImage does. A
        // negative one means top row first, so the rows are reversed: with 3 rows, y = 0 reads row
        // 2.
        const uint64_t from = offset + (height > 0 ? y : rows - 1 - y) * stride;
        uint8_t* out = image->rows.data() + y * image->stride();
        for (uint32_t x = 0; x < uint32_t(width); ++x)
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = r.u8(from + uint64_t(x) * bits / 8 + c);
    }
    return image;
}

// Sets the version libpng requires before any call, and frees its state on each way out of
// decodePng.
struct PngReader {
    png_image image{};
    PngReader() { image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image); }
};

// A PNG picture read by libpng straight into the bitmap rows, bottom row first, so that the
// pixels are held once.
std::unique_ptr<GpImage> decodePng(std::span<const uint8_t> data) {
    PngReader png;
    png_image& info = png.image;
    if (!png_image_begin_read_from_memory(&info, data.data(), data.size()) ||
        !kwgs::isDecodableSize(info.width, info.height))
        return nullptr;
    // Must be read before the format is overwritten on the next line, which asks libpng to convert
    // to that layout.
    const bool alpha = info.format & PNG_FORMAT_FLAG_ALPHA;
    info.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    auto image = emptyImage(info.width, info.height, alpha ? 4 : 3);
    if (!image)
        return nullptr;
    // A negative stride tells libpng that the buffer begins with the bottom row.
    if (!png_image_finish_read(&info, nullptr, image->rows.data(), -png_int_32(image->stride()), nullptr))
        return nullptr;
    return image;
}

}  // namespace

std::unique_ptr<GpImage> decodeImage(std::span<const uint8_t> data) {
    try {
        const KvoCommon::KVByteView r(data);
        // A file that starts like a bitmap or PNG is decided by its own decoder; if that refuses
        // it, decodeAny is not tried.
        if (r.u8(0) == 'B' && r.u8(1) == 'M')
            return decodeBitmap(r);
        if (r.u8(0) == 0x89 && r.u8(1) == 'P' && r.u8(2) == 'N' && r.u8(3) == 'G')
            return decodePng(data);
        const std::unique_ptr<kwgs::GS_RasterImage> raster = kwgs::decodeAny(data);
        if (!raster)
            return nullptr;
        const bool alpha = raster->hasAlpha();
        auto image = emptyImage(raster->getWidth(), raster->getHeight(), alpha ? 4 : 3);
        if (!image)
            return nullptr;
        for (uint32_t y = 0; y < image->height; ++y) {
            // The raster counts rows from the top, so its row 0 goes to the last row of the
            // buffer.
            uint8_t* out = image->rows.data() + uint64_t(image->height - 1 - y) * image->stride();
            for (uint32_t x = 0; x < image->width; ++x, out += image->bytesPerPixel) {
                const kwgs::GS_Color c = raster->colorAt(y, x, false);
                out[0] = c.blue;
                out[1] = c.green;
                out[2] = c.red;
                if (alpha)
                    out[3] = raster->alphaRow(y)[x];
            }
        }
        return image;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Each new pixel is the average of the source block it covers. Shrinking 10 rows to 3 takes rows
// 0-2, 3-5 and 6-9; enlarging repeats source pixels.
std::unique_ptr<GpImage> scaledImage(const GpImage& image, uint32_t width, uint32_t height) {
    auto scaled = emptyImage(width, height, image.bytesPerPixel);
    // An empty source must stop here, because the loops read at least one source pixel for each
    // new one.
    if (!scaled || image.width == 0 || image.height == 0)
        return nullptr;
    const bool alpha = image.bytesPerPixel == 4;
    for (uint32_t y = 0; y < height; ++y) {
        // The source rows and columns a new pixel covers: at least one of each.
        const uint32_t first = uint32_t(uint64_t(y) * image.height / height);
        const uint32_t last = std::max(first + 1, uint32_t(uint64_t(y + 1) * image.height / height));
        uint8_t* out = scaled->rows.data() + uint64_t(y) * scaled->stride();
        for (uint32_t x = 0; x < width; ++x, out += image.bytesPerPixel) {
            const uint32_t left = uint32_t(uint64_t(x) * image.width / width);
            const uint32_t right = std::max(left + 1, uint32_t(uint64_t(x + 1) * image.width / width));
            uint64_t sum[4] = {};
            uint64_t count = 0;
            for (uint32_t sy = first; sy < last; ++sy)
                for (uint32_t sx = left; sx < right; ++sx, ++count) {
                    const uint8_t* p = image.pixel(sx, sy);
                    // Colours count by their alpha, so transparent pixels do not tint the result.
                    // An opaque pixel with red 255 beside a fully transparent one gives red 255
                    // and alpha (255 + 1) / 2 = 128.
                    const uint64_t weight = alpha ? p[3] : 1;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c] * weight;
                    sum[3] += weight;
                }
            // Avoids dividing by zero when the whole block is transparent; the colours then come
            // out as 0.
            const uint64_t weights = std::max<uint64_t>(sum[3], 1);
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t((sum[c] + weights / 2) / weights);
            if (alpha)
                out[3] = uint8_t((sum[3] + count / 2) / count);
        }
    }
    return scaled;
}

// Gives the 54 bytes that go before the rows. The height is written as positive, which tells
// readers that the bottom row comes first.
std::vector<uint8_t> bitmapFileHeader(const GpImage& image) {
    const auto imageBytes = uint32_t(image.rows.size());
    const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes;
    std::vector<uint8_t> out{'B', 'M'};
    KvoWin::putLE32(out, offset + imageBytes);
    KvoWin::putLE32(out, 0);
    KvoWin::putLE32(out, offset);
    KvoWin::putLE32(out, kInfoHeaderBytes);
    KvoWin::putLE32(out, image.width);
    KvoWin::putLE32(out, image.height);
    KvoWin::putLE16(out, 1);
    KvoWin::putLE16(out, uint16_t(image.bytesPerPixel * 8));
    for (uint32_t v : {0u, imageBytes, 0u, 0u, 0u, 0u})  // no compression, no resolution, no table
        KvoWin::putLE32(out, v);
    return out;
}

}  // namespace KvoGdiplus
