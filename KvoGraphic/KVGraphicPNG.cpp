#include "KvoGraphic/KVGraphicPNG.h"

#include <vector>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/LengthUnitConstants.h"
#include "KvoGraphic/StreamState.h"
#include "KvoGraphic/KVGraphicPictureBridge.h"
#include "common/KVMemStream.h"
#include "graphicservice/GS_Graphic.h"
#include "win/WinGdi.h"
#include "win/WinMemoryDC.h"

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

// The handle value of a failed attempt; never handed out or deleted.
const HBITMAP kFailedBitmap = reinterpret_cast<HBITMAP>(~uintptr_t(0));

constexpr float kGraphicServiceDpi = 72.0f;
constexpr int kGraphicServiceOption = 80;
constexpr uint64_t kFirstPixel = 54;

bool valid(HBITMAP bitmap) { return bitmap && bitmap != kFailedBitmap; }

// The picture through the graphic service's alpha output: a 32-bit bitmap file whose pixels
// with alpha 0 turn black before they fill a new bitmap. Null when any step fails.
HBITMAP graphicServiceBitmap(std::istream& data) {
    const kwgs::GS_Graphic graphic(data, kGraphicServiceDpi);
    if (!graphic.Loaded())
        return nullptr;
    std::vector<uint8_t> file;
    {
        KvoCommon::KVMemStream out(nullptr, kMemStreamBlockSize, false);
        if (!graphic.getRasterImage()->Write(out, kwgs::GS_OUT_BMP_ALPHA, kGraphicServiceOption) || !out.good())
            return nullptr;
        file.resize(size_t(out.length()));
        rewindStream(out);
        out.read(reinterpret_cast<char*>(file.data()), std::streamsize(file.size()));
    }
    const KvoCommon::KVByteView r(file);
    const std::vector<uint32_t> info = KvoWin::alignedBitmapInfo(file, 14);
    const uint64_t imageSize = r.le32(34);
    if (info.empty() || imageSize > file.size() - kFirstPixel)
        return nullptr;
    const BITMAPINFOHEADER* header = &KvoWin::asBitmapInfo(info)->bmiHeader;
    HBITMAP bitmap = CreateBitmap(header->biWidth, header->biHeight, header->biPlanes, header->biBitCount, nullptr);
    if (!bitmap)
        return nullptr;
    for (uint64_t at = kFirstPixel; at + 4 <= kFirstPixel + imageSize; at += 4)
        if (file[at + 3] == 0)
            file[at] = file[at + 1] = file[at + 2] = 0;
    HDC screen = GetDC(nullptr);
    const int rows = SetDIBits(screen, bitmap, 0, UINT(header->biHeight), file.data() + file.size() - imageSize,
                               KvoWin::asBitmapInfo(info),
                               header->biBitCount <= 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows == 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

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

KVGraphicPNG::~KVGraphicPNG() {
    if (valid(alphaBitmap_))
        DeleteObject(alphaBitmap_);
}

HBITMAP KVGraphicPNG::getBitmapAlpha(int width, int height) {
    if (valid(alphaBitmap_) && bitmapWidth_ != 0 && bitmapHeight_ != 0 &&
        (bitmapWidth_ != width || bitmapHeight_ != height))
        releaseBitmapAlpha();
    if (!alphaBitmap_ && (alpha_ || transparent_)) {
        if ((alphaBitmap_ = PictureBridge::bitmapWithAlpha(this, width, height))) {
            bitmapWidth_ = width;
            bitmapHeight_ = height;
        } else if (!alpha_) {
            alphaBitmap_ = kFailedBitmap;
        }
    }
    if (alpha_ && !alphaBitmap_) {
        std::istream* data = getLocalStream();
        alphaBitmap_ = data ? graphicServiceBitmap(*data) : nullptr;
        if (!alphaBitmap_)
            alphaBitmap_ = kFailedBitmap;
        releaseLocalStream();
    }
    return valid(alphaBitmap_) ? alphaBitmap_ : nullptr;
}

void KVGraphicPNG::releaseBitmapAlpha() {
    if (!valid(alphaBitmap_))
        return;
    DeleteObject(alphaBitmap_);
    alphaBitmap_ = nullptr;
    bitmapWidth_ = 0;
    bitmapHeight_ = 0;
}

}  // namespace KvoGraphic
