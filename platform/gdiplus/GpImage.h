#pragma once
// The pictures of the GDI+ stand-in: decoded pixels kept as the rows of a Windows bitmap.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "win/GdiplusFlat.h"

struct Gdiplus::GpImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // Four bytes per pixel (blue, green, red, alpha) for a picture with transparency, else three
    // (blue, green, red).
    int bytesPerPixel = 3;
    // The rows from the bottom, each padded to four bytes.
    std::vector<uint8_t> rows;

    uint64_t stride() const { return (uint64_t(width) * bytesPerPixel + 3) / 4 * 4; }
    const uint8_t* pixel(uint32_t x, uint32_t fromBottom) const {
        return rows.data() + fromBottom * stride() + uint64_t(x) * bytesPerPixel;
    }
};

namespace KvoGdiplus {

// The picture of PNG, JPEG, GIF, TIFF, JPEG 2000 or 24- and 32-bit uncompressed Windows bitmap
// data; null for other or damaged data, or when memory is short.
std::unique_ptr<Gdiplus::GpImage> decodeImage(std::span<const uint8_t> data);
// The picture scaled to exactly width x height by averaging the pixels each new one covers
// (colours weighted by their alpha); null when memory is short.
std::unique_ptr<Gdiplus::GpImage> scaledImage(const Gdiplus::GpImage& image, uint32_t width, uint32_t height);
// The Windows bitmap file of the picture: 32 bits per pixel with alpha, else 24.
std::vector<uint8_t> bitmapFileHeader(const Gdiplus::GpImage& image);

}  // namespace KvoGdiplus
