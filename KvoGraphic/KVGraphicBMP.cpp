/*
 * Recognises a bitmap by its signature and takes size, bit count and resolution from fixed
 * little-endian offsets. The info header's own size field selects one of two layouts, because
 * offset 20 is the height in one and the upper half of the width in the other. All reads go
 * through the look-ahead buffer shared with the format test.
 */
#include "KvoGraphic/KVGraphicBMP.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/LengthUnitConstants.h"

namespace KvoGraphic {

namespace {

// BITMAPFILEHEADER (14 bytes) followed by BITMAPINFOHEADER (40 bytes).
constexpr uint64_t kHeaderSize = 54;
constexpr uint64_t kInfoSize = 14;
constexpr uint64_t kWidth = 18;
constexpr uint64_t kHeight = 22;
constexpr uint64_t kBitCount = 28;
constexpr uint64_t kXPelsPerMeter = 38;
constexpr uint64_t kYPelsPerMeter = 42;

// The OS/2 1.x BITMAPCOREHEADER of 12 bytes: unsigned 16-bit width, height, planes and bit count,
// and no resolution.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint64_t kCoreWidth = 18;
constexpr uint64_t kCoreHeight = 20;
constexpr uint64_t kCoreBitCount = 24;

}  // namespace

KVGraphicType KVGraphicBMP::checkFormat(KVGraphicCheckBuff& buffer) {
    if (!buffer.fill(kHeaderSize))
        return KVGRAPHIC_NONE;
    return buffer.matches(0, "BM") ? KVGRAPHIC_BMP : KVGRAPHIC_NONE;
}

void KVGraphicBMP::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    buffer.fill(kHeaderSize);
    compression = KVCOMPRESSION_NONE;
    if (buffer.getLE32(kInfoSize) == kCoreHeaderSize) {
        pixelX = buffer.getLE16(kCoreWidth);
        pixelY = buffer.getLE16(kCoreHeight);
        bitsPerPixel = buffer.getLE16(kCoreBitCount);
        return;
    }
    // The casts keep the sign: a top-down bitmap stores its height negative, so FFFFFF9C is read
    // as -100.
    pixelX = static_cast<int32_t>(buffer.getLE32(kWidth));
    pixelY = static_cast<int32_t>(buffer.getLE32(kHeight));
    const uint32_t xPerMeter = buffer.getLE32(kXPelsPerMeter);
    const uint32_t yPerMeter = buffer.getLE32(kYPelsPerMeter);
    // One zero leaves both resolutions as they were; 2835 per metre comes to about 72 dpi.
    if (xPerMeter != 0 && yPerMeter != 0) {
        xDpi = perMetreToDpi(xPerMeter);
        yDpi = perMetreToDpi(yPerMeter);
    }
    bitsPerPixel = buffer.getLE16(kBitCount);
}

}  // namespace KvoGraphic
