// Playing an enhanced metafile back: its bitmap records drawn into a device context.
#include <algorithm>
#include <cmath>

#include "win/WinBytes.h"
#include "win/WinDeviceContext.h"
#include "win/WinDib.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinLimits.h"

namespace {

using KvoCommon::KVByteView;

constexpr uint32_t kRecordHeaderBytes = 8;
constexpr double kHimetricPerInch = 2540.0;
constexpr double kDefaultDpi = 96.0;

// Fields of an EMR_STRETCHDIBITS record.
constexpr uint64_t kDestX = 24;
constexpr uint64_t kDestY = 28;
constexpr uint64_t kSourceX = 32;
constexpr uint64_t kSourceY = 36;
constexpr uint64_t kSourceWidth = 40;
constexpr uint64_t kSourceHeight = 44;
constexpr uint64_t kInfoOffset = 48;
constexpr uint64_t kInfoSize = 52;
constexpr uint64_t kBitsOffset = 56;
constexpr uint64_t kBitsSize = 60;
constexpr uint64_t kUsage = 64;
constexpr uint64_t kRop = 68;
constexpr uint64_t kDestWidth = 72;
constexpr uint64_t kDestHeight = 76;
constexpr uint64_t kStretchDibFixedBytes = 80;

// Maps the metafile's reference-device pixels onto the destination rectangle through the frame.
struct FrameMapping {
    double originX;  // destination pixel of device pixel 0
    double originY;
    double scaleX;  // destination pixels per device pixel
    double scaleY;

    LONG x(int64_t devicePixel) const { return clamp(originX + double(devicePixel) * scaleX); }
    LONG y(int64_t devicePixel) const { return clamp(originY + double(devicePixel) * scaleY); }
    static LONG clamp(double v) { return LONG(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX))); }
};

// 0.01 mm per reference-device pixel, from the header's device size, else at 96 dots per inch.
double himetricPerPixel(LONG pixels, LONG millimetres) {
    return pixels > 0 && millimetres > 0 ? 100.0 * millimetres / pixels : kHimetricPerInch / kDefaultDpi;
}

// The area of the part of `r` that lies inside `within`.
uint64_t areaInside(const RECT& r, const RECT& within) {
    const int64_t w = int64_t(std::min(r.right, within.right)) - std::max(r.left, within.left);
    const int64_t h = int64_t(std::min(r.bottom, within.bottom)) - std::max(r.top, within.top);
    return w > 0 && h > 0 ? uint64_t(w) * uint64_t(h) : 0;
}

// Draws one record within what is left of the budget of painted pixels.
void drawStretchDib(HDC dc, const KVByteView& record, const FrameMapping& map, const RECT& area, uint64_t& budget) {
    if (!record.has(0, kStretchDibFixedBytes) || record.le32(kUsage) != DIB_RGB_COLORS || record.le32(kRop) != SRCCOPY)
        return;
    const uint32_t infoOffset = record.le32(kInfoOffset);
    const uint32_t infoSize = record.le32(kInfoSize);
    const uint32_t bitsOffset = record.le32(kBitsOffset);
    const uint32_t bitsSize = record.le32(kBitsSize);
    if (!record.has(infoOffset, infoSize) || !record.has(bitsOffset, bitsSize))
        return;
    const auto dib = KvoWin::DibView::of(record.sub(infoOffset, infoSize), record.sub(bitsOffset, bitsSize));
    if (!dib)
        return;
    const int64_t destX = record.sle32(kDestX);
    const int64_t destY = record.sle32(kDestY);
    const RECT dest{map.x(destX), map.y(destY), map.x(destX + record.sle32(kDestWidth)),
                    map.y(destY + record.sle32(kDestHeight))};
    RECT source;
    const uint64_t cost = areaInside(dest, area);
    if (cost > budget)
        return;
    budget -= cost;
    if (dest.right <= dest.left || dest.bottom <= dest.top ||
        !KvoWin::makeRect(record.sle32(kSourceX), record.sle32(kSourceY), record.sle32(kSourceWidth),
                          record.sle32(kSourceHeight), source))
        return;
    dc->stretchDib(dest, source, *dib, {});
}

}  // namespace

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
    if (!dc || !metafile || !rect)
        return FALSE;
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(metafile, sizeof h, &h);
    const double frameWidth = double(h.rclFrame.right) - h.rclFrame.left;
    const double frameHeight = double(h.rclFrame.bottom) - h.rclFrame.top;
    if (frameWidth <= 0 || frameHeight <= 0)
        return FALSE;
    const double perPixelX = himetricPerPixel(h.szlDevice.cx, h.szlMillimeters.cx);
    const double perPixelY = himetricPerPixel(h.szlDevice.cy, h.szlMillimeters.cy);
    const double destWidth = double(rect->right) - rect->left;
    const double destHeight = double(rect->bottom) - rect->top;
    const FrameMapping map{rect->left - h.rclFrame.left * destWidth / frameWidth,
                           rect->top - h.rclFrame.top * destHeight / frameHeight, perPixelX * destWidth / frameWidth,
                           perPixelY * destHeight / frameHeight};
    const KVByteView bytes(KvoWin::enhMetaFileData(metafile));
    uint64_t budget = KvoWin::kMaxPlaybackCoverage * areaInside(*rect, *rect);
    // Every record is at least its 8-byte head long, so the walk moves forward and ends.
    for (uint64_t at = bytes.le32(4); bytes.has(at, kRecordHeaderBytes);) {
        const uint32_t type = bytes.le32(at);
        const uint32_t size = bytes.le32(at + 4);
        if (size < kRecordHeaderBytes || !bytes.has(at, size) || type == EMR_EOF)
            break;
        if (type == EMR_STRETCHDIBITS)
            drawStretchDib(dc, bytes.sub(at, size), map, *rect, budget);
        at += size;
    }
    return TRUE;
}
