#pragma once
#include <cstdint>

// Named limits of the graphic-service decoders.
namespace kwgs {

// Largest input a GS_Graphic reads; longer data is not decoded.
inline constexpr uint64_t kMaxInputBytes = uint64_t{256} << 20;

// Largest decoded picture, width times height (8192 x 8192); larger pictures are not decoded, so
// that no allocation follows a size field beyond this.
inline constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

// Scans of a JPEG picture: a progressive picture needs a few dozen at most; the decoding of one
// with more stops (each scan costs a pass over the whole picture).
inline constexpr int kMaxJpegScans = 100;

// Largest picture a JPEG 2000 decoding makes per sample its components hold: sub-sampled
// components cover several pixels with one sample, but a picture that far exceeds its data is
// not decoded.
inline constexpr uint64_t kMaxPixelsPerJp2Sample = 16;

// Entries of a colour table.
inline constexpr int kMaxPaletteEntries = 256;

}  // namespace kwgs
