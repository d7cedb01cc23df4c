#include "KvoGraphic/KVGraphicPNG.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/LengthUnitConstants.h"

namespace KvoGraphic {

namespace {

constexpr uint64_t kIhdrOffset = 8;      // length field of the IHDR chunk
constexpr uint64_t kChunkOverhead = 12;  // length, type and CRC around a chunk's data
constexpr uint32_t kIhdrMinLength = 13;
constexpr uint64_t kIhdrFieldsEnd = 29;  // width, height, depth, colour type, ..., interlace
constexpr uint32_t kPhysLength = 9;      // two 32-bit densities and the unit byte
constexpr uint32_t kTrnsPaletteBytes = 2;
constexpr uint64_t kWidthOffset = 16;
constexpr uint64_t kHeightOffset = 20;
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;  // the largest size that a signed 32-bit field holds

constexpr uint32_t chunkType(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

}  // namespace

KVGraphicType KVGraphicPNG::checkFormat(KVGraphicCheckBuff& buf) {
    if (!buf.fill(16) || !buf.matches(0, "\x89PNG\r\n\x1a\n") || !buf.matches(12, "IHDR"))
        return KVGRAPHIC_NONE;
    const uint32_t ihdrLength = buf.getBE32(kIhdrOffset);
    if (ihdrLength < kIhdrMinLength || !buf.fill(uint64_t(ihdrLength) + 20))
        return KVGRAPHIC_NONE;
    // A width or height that does not fit 31 bits is no valid PNG header.
    if (buf.getBE32(kWidthOffset) > kMaxDimension || buf.getBE32(kHeightOffset) > kMaxDimension)
        return KVGRAPHIC_NONE;
    return KVGRAPHIC_PNG;
}

void KVGraphicPNG::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    if (!buf.has(0, kIhdrFieldsEnd))
        return;
    pixelX = int32_t(buf.getBE32(kWidthOffset));
    pixelY = int32_t(buf.getBE32(kHeightOffset));
    bitsPerPixel = buf.getByte(24);
    const uint8_t colourType = buf.getByte(25);
    alpha_ = colourType == 4 || colourType == 6;
    compression = KVCOMPRESSION_DEFLATE;
    switch (buf.getByte(28)) {
    case 0: interlace = KVINTERLACE_NONE; break;
    case 1: interlace = KVINTERLACE_INTERLACED; break;
    default: break;
    }

    // Chunks ahead of the first IDAT. Positions are 64-bit, so every step moves at least 12 bytes
    // forward, and the walk ends where the data does.
    bool physSeen = false;
    bool trnsSeen = false;
    bool plteSeen = false;
    uint8_t trns[2] = {0xFF, 0xFF};
    uint64_t p = kIhdrOffset + buf.getBE32(kIhdrOffset) + kChunkOverhead;
    while (buf.has(p, kChunkOverhead)) {
        const uint32_t length = buf.getBE32(p);
        const uint32_t type = buf.getBE32(p + 4);
        if (type == chunkType("IDAT"))
            break;
        if (type == chunkType("pHYs")) {
            physSeen = true;
            if (length >= kPhysLength && buf.has(p, length + kChunkOverhead) && buf.getByte(p + 16) == 1) {
                xDpi = perMetreToDpi(buf.getBE32(p + 8));
                yDpi = perMetreToDpi(buf.getBE32(p + 12));
            }
        } else if (type == chunkType("tRNS")) {
            trnsSeen = true;
            transparent_ = true;
            if (length == kTrnsPaletteBytes && buf.has(p, length + kChunkOverhead)) {
                trns[0] = buf.getByte(p + 8);
                trns[1] = buf.getByte(p + 9);
            }
        } else if (type == chunkType("PLTE")) {
            plteSeen = true;
        }
        if (physSeen && trnsSeen && plteSeen)
            break;
        p += length + kChunkOverhead;
    }
    // Exactly one of two palette entries fully transparent; a tRNS of another length keeps both
    // bytes at 0xFF and so never makes a stencil mask.
    stencilMask_ = trnsSeen && plteSeen && ((trns[0] == 0) != (trns[1] == 0));
}

}  // namespace KvoGraphic
