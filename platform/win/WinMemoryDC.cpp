#include "win/WinMemoryDC.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "win/WinDeviceContext.h"
#include "win/WinHandle.h"
#include "win/WinLimits.h"

#include "win/WinWindow.h"

namespace {

using KvoCommon::KVByteView;
using KvoWin::PackedDib;

constexpr uint32_t kWindowColour = 0xFFFFFF;  // white, as 0x00RRGGBB
constexpr uint32_t kMaskBytes = 12;

HWND__ desktop;

// Where a DIB's pixel lies: the byte offset of row `fromBottom` in its rows.
uint64_t rowOffset(const BITMAPINFOHEADER& h, int32_t rows, int32_t fromBottom) {
    const uint64_t stride = (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const int32_t memoryRow = h.biHeight > 0 ? fromBottom : rows - 1 - fromBottom;
    return uint64_t(memoryRow) * stride;
}

// The 8-bit value of the bits of `mask` in `value`.
uint32_t maskedChannel(uint32_t value, uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    return uint32_t((uint64_t((value & mask) >> shift) * 255 + top / 2) / top);
}

// The three colour masks of a 16- or 32-bit DIB: its own with BI_BITFIELDS, else the defaults.
void colourMasks(const PackedDib& dib, uint32_t masks[3]) {
    const BITMAPINFOHEADER h = dib.header();
    if (h.biCompression == BI_BITFIELDS) {
        const KVByteView info(dib.infoBytes());
        for (int i = 0; i < 3; ++i)
            masks[i] = info.le32(40 + 4 * i);
        return;
    }
    const bool sixteen = h.biBitCount == 16;
    masks[0] = sixteen ? 0x7C00 : 0xFF0000;
    masks[1] = sixteen ? 0x3E0 : 0xFF00;
    masks[2] = sixteen ? 0x1F : 0xFF;
}

// The colour (0x00RRGGBB) of the pixel at column x, row `fromBottom`.
uint32_t pixelColour(const PackedDib& dib, int32_t x, int32_t fromBottom) {
    const BITMAPINFOHEADER h = dib.header();
    const KVByteView rows(dib.bits());
    const uint64_t row = rowOffset(h, dib.height(), fromBottom);
    const uint64_t bit = uint64_t(x) * h.biBitCount;
    if (h.biBitCount <= 8) {
        const uint32_t shift = 8 - h.biBitCount - uint32_t(bit % 8);
        const uint32_t index = (rows.u8(row + bit / 8) >> shift) & ((1u << h.biBitCount) - 1);
        const KVByteView table(dib.infoBytes());
        return table.le32(h.biSize + 4 * uint64_t(index)) & 0xFFFFFF;
    }
    if (h.biBitCount == 24)
        return rows.le32(row + bit / 8) & 0xFFFFFF;
    const uint32_t value = h.biBitCount == 16 ? rows.le16(row + bit / 8) : rows.le32(row + bit / 8);
    uint32_t masks[3];
    colourMasks(dib, masks);
    return maskedChannel(value, masks[0]) << 16 | maskedChannel(value, masks[1]) << 8 | maskedChannel(value, masks[2]);
}

void putPixel(std::vector<uint8_t>& rows, const BITMAPINFOHEADER& h, int32_t x, int32_t fromTop, uint32_t colour) {
    const int32_t count = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const uint64_t at = rowOffset(h, count, count - 1 - fromTop) + uint64_t(x) * h.biBitCount / 8;
    if (h.biBitCount == 16) {
        const uint16_t v = uint16_t((colour >> 9 & 0x7C00) | (colour >> 6 & 0x3E0) | (colour >> 3 & 0x1F));
        rows[at] = uint8_t(v);
        rows[at + 1] = uint8_t(v >> 8);
        return;
    }
    for (int i = 0; i < h.biBitCount / 8; ++i)
        rows[at + i] = uint8_t(i < 3 ? colour >> (8 * i) : 0);
}

class MemoryDC final : public HDC__ {
public:
    explicit MemoryDC(const KvoWin::DeviceCaps& caps) : HDC__(caps) {}

    HBITMAP select(HBITMAP bitmap) { return std::exchange(bitmap_, bitmap); }
    HBITMAP selected() const { return bitmap_; }

    // Calls `paint` with the destination pixel (column, row from the top) for every pixel of
    // `rect` inside the selected bitmap; paint gives its colour.
    template <class Paint>
    bool paintRect(const RECT& rect, Paint paint) {
        const PackedDib* dib = KvoWin::bitmapDib(bitmap_);
        if (!dib || dib->header().biBitCount < 16)
            return false;
        const BITMAPINFOHEADER h = dib->header();
        std::vector<uint8_t> rows(dib->bits().begin(), dib->bits().end());
        const LONG right = std::min(rect.right, LONG(dib->width()));
        const LONG bottom = std::min(rect.bottom, LONG(dib->height()));
        for (LONG y = std::max(rect.top, LONG(0)); y < bottom; ++y)
            for (LONG x = std::max(rect.left, LONG(0)); x < right; ++x)
                putPixel(rows, h, x, y, paint(x, y));
        auto updated = PackedDib::fromParts(dib->infoBytes(), rows);
        if (!updated)
            return false;
        KvoWin::setBitmapDib(bitmap_, std::move(*updated));
        return true;
    }

    // Nearest-pixel scaling of the source rectangle (rows counted from the bottom) onto the
    // destination rectangle; mirrored rectangles are not drawn.
    bool stretchDib(const RECT& dest, const RECT& source, const PackedDib& dib) override {
        const int64_t dw = int64_t(dest.right) - dest.left;
        const int64_t dh = int64_t(dest.bottom) - dest.top;
        const int64_t sw = int64_t(source.right) - source.left;
        const int64_t sh = int64_t(source.bottom) - source.top;
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || source.left < 0 || source.top < 0 ||
            source.right > dib.width() || source.bottom > dib.height())
            return false;
        return paintRect(dest, [&](LONG x, LONG y) {
            const int64_t sx = source.left + (x - dest.left) * sw / dw;
            const int64_t sy = source.bottom - 1 - (y - dest.top) * sh / dh;
            return pixelColour(dib, int32_t(sx), int32_t(sy));
        });
    }

private:
    HBITMAP bitmap_ = nullptr;
};

MemoryDC* memoryDC(HDC dc) { return dynamic_cast<MemoryDC*>(dc); }

}  // namespace

HWND GetDesktopWindow() { return &desktop; }

HDC GetDC(HWND window) {
    if (window && window != &desktop)
        return nullptr;
    return new (std::nothrow) HDC__(KvoWin::referenceDevice());
}

int ReleaseDC(HWND, HDC dc) { return KvoWin::deleteHandle(dc); }

HDC CreateCompatibleDC(HDC dc) { return new (std::nothrow) MemoryDC(dc ? dc->caps : KvoWin::referenceDevice()); }

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    MemoryDC* memory = memoryDC(dc);
    return memory ? memory->select(bitmap) : nullptr;
}

HBITMAP GetCurrentObject(HDC dc, UINT kind) {
    const MemoryDC* memory = memoryDC(dc);
    return memory && kind == OBJ_BITMAP ? memory->selected() : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (bits || planes != 1 || !(bitCount == 16 || bitCount == 24 || bitCount == 32))
        return nullptr;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    const auto layout = KvoWin::dibLayout(h);
    if (!layout || height < 0)
        return nullptr;
    h.biSizeImage = DWORD(layout->imageBytes);
    std::vector<uint8_t> info(sizeof h);
    std::memcpy(info.data(), &h, sizeof h);
    std::vector<uint8_t> rows;
    try {
        rows.resize(layout->imageBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto dib = PackedDib::fromParts(info, rows);
    return dib ? KvoWin::createBitmap(std::move(*dib)) : nullptr;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    MemoryDC* memory = memoryDC(dc);
    if (!memory || !rect || reinterpret_cast<uintptr_t>(brush) != COLOR_WINDOW + 1)
        return 0;
    return memory->paintRect(*rect, [](LONG, LONG) { return kWindowColour; }) ? 1 : 0;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    const PackedDib* dib = KvoWin::bitmapDib(bitmap);
    if (!dc || !dib || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER h = dib->header();
    h.biSizeImage = DWORD(dib->bits().size());
    const bool masks = h.biBitCount == 16 || h.biBitCount == 32;
    if (!bits) {
        info->bmiHeader = h;
        return 1;
    }
    const uint32_t rows = uint32_t(dib->height());
    if (start >= rows)
        return 0;
    lines = std::min(lines, rows - start);
    const uint64_t stride = dib->bits().size() / rows;
    std::memcpy(bits, dib->bits().data() + start * stride, lines * stride);
    if (masks) {
        h.biCompression = BI_BITFIELDS;
        uint32_t values[3];
        colourMasks(*dib, values);
        std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof h, values, kMaskBytes);
    } else {
        const KvoWin::ByteSpan table = dib->infoBytes().subspan(h.biSize);
        std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof h, table.data(), table.size());
    }
    info->bmiHeader = h;
    return int(lines);
}
