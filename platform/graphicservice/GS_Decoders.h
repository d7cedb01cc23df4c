#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "graphicservice/GS_Limits.h"
#include "graphicservice/GS_RasterImage.h"

// The pixel decoders of the graphic service, each over one whole file in memory. Each returns
// null for data it cannot decode or for a picture beyond kMaxPixels; none throws.
namespace kwgs {

using ByteSpan = std::span<const uint8_t>;

// Bilevel, grey or palette pictures keep their kind; others become GS_RGB, with an alpha plane
// when the picture has transparency.
std::unique_ptr<GS_RasterImage> decodePng(ByteSpan data);
// Grey, RGB (from YCbCr) or CMYK; a picture of more than kMaxJpegScans scans is not decoded.
std::unique_ptr<GS_RasterImage> decodeJpeg(ByteSpan data);
// The first image on the logical screen, as GS_PALETTE; the transparent colour shows white, and
// an alpha plane marks it transparent.
std::unique_ptr<GS_RasterImage> decodeGif(ByteSpan data);
// The first directory, as GS_RGB.
std::unique_ptr<GS_RasterImage> decodeTiff(ByteSpan data);
// A JP2 file or a bare JPEG 2000 codestream, as GS_GRAY or GS_RGB; a picture larger than
// kMaxPixelsPerJp2Sample pixels per sample of its largest component is not decoded.
std::unique_ptr<GS_RasterImage> decodeJp2(ByteSpan data);

// The decoder that the leading bytes name; null for any other data.
std::unique_ptr<GS_RasterImage> decodeAny(ByteSpan data);

// Composites a sample over white with an 8-bit alpha.
inline uint8_t overWhite(uint8_t value, uint8_t alpha) {
    return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// True when a picture of this size is one the decoders accept (both sides at most kMaxPixels,
// so the product cannot wrap).
inline bool isDecodableSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels && width * height <= kMaxPixels;
}

}  // namespace kwgs
