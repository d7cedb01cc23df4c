/*
 * Draws into bitmaps held in memory and converts pixel rows between DIB formats. A drawing call
 * finds the memory context behind an HDC, takes the bitmap selected into it and paints that
 * bitmap's rows directly, clipped to its size. One class reads a pixel as 0x00RRGGBB and another
 * packs that colour into the target format, so scaling and row conversion meet in one colour form.
 * Reading counts rows from the bottom while put() counts from the top, so callers convert between
 * them. The context holds a bare pointer to its bitmap and does not free it.
 */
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


// Has no state; its address is what identifies the desktop window.
HWND__ desktop;

// The three colour masks of a 16- or 32-bit DIB: its own with BI_BITFIELDS, else the defaults.
void colourMasks(const KvoWin::DibView& dib, uint32_t masks[3]) {
    const BITMAPINFOHEADER& h = dib.header;
    if (h.biCompression == BI_BITFIELDS) {
        const KVByteView info(dib.info);
        // The masks are read as three 32-bit values right after the 40-byte header, at offsets 40,
        // 44 and 48, in the order red, green, blue.
        for (int i = 0; i < 3; ++i)
            masks[i] = info.le32(40 + 4 * i);
        return;
    }
    const bool sixteen = h.biBitCount == 16;
    masks[0] = sixteen ? 0x7C00 : 0xFF0000;
    masks[1] = sixteen ? 0x3E0 : 0xFF00;
    masks[2] = sixteen ? 0x1F : 0xFF;
}

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words or
// 16 bytes. The 64-bit product keeps wide rows from overflowing.
uint64_t strideOf(const BITMAPINFOHEADER& h) { return (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4; }

// Reads the colours of a DIB's pixels; rows are counted from the bottom whatever the DIB's order.
class DibReader {
public:
    // Keeps a reference to `dib`, so the view must outlive the reader.
    explicit DibReader(const KvoWin::DibView& dib)
        : dib_(dib), rows_(dib.bits), table_(dib.info), stride_(strideOf(dib.header)), height_(dib.height()) {
        colourMasks(dib, masks_);
        for (int i = 0; i < 3; ++i) {
            // An empty mask gets shift 0, because countr_zero would give 32 and shifting a 32-bit
            // value by that is undefined. For mask 0x3E0 the shift is 5 and the top value 31.
            shift_[i] = masks_[i] ? std::countr_zero(masks_[i]) : 0;
            top_[i] = masks_[i] >> shift_[i];
        }
    }

    uint64_t rowOffset(int32_t fromBottom) const {
        return uint64_t(dib_.header.biHeight > 0 ? fromBottom : height_ - 1 - fromBottom) * stride_;
    }

    // The colour (0x00RRGGBB) of the pixel at column x, row `fromBottom`.
    uint32_t colour(int32_t x, int32_t fromBottom) const {
        const int bits = dib_.header.biBitCount;
        const uint64_t row = rowOffset(fromBottom);
        const uint64_t bit = uint64_t(x) * bits;
        if (bits <= 8) {
            // The leftmost pixel sits in the highest bits of a byte. With 4 bits, x = 2 starts at
            // bit 8 and needs shift 4 (the high half of byte 1), and x = 3 needs shift 0.
            const uint32_t shift = 8 - bits - uint32_t(bit % 8);
            const uint32_t index = (rows_.u8(row + bit / 8) >> shift) & ((1u << bits) - 1);
            // Colour table entries follow the header as blue, green, red and a fourth byte, which
            // the mask drops. An entry past the end of the info reads as 0, which is black.
            return table_.le32(dib_.header.biSize + 4 * uint64_t(index)) & 0xFFFFFF;
        }
        if (bits == 24) {
            const uint64_t at = row + bit / 8;
            return uint32_t(rows_.u8(at + 2)) << 16 | uint32_t(rows_.u8(at + 1)) << 8 | rows_.u8(at);
        }
        const uint32_t value = bits == 16 ? rows_.le16(row + bit / 8) : rows_.le32(row + bit / 8);
        return channel(value, 0) << 16 | channel(value, 1) << 8 | channel(value, 2);
    }

private:
    // The 8-bit value of colour mask i's bits in `value`.
    uint32_t channel(uint32_t value, int i) const {
        if (top_[i] == 0)
            return 0;
        // Scales 0..top to 0..255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. A
        // wide mask times 255 would not fit in 32 bits, hence the 64-bit step.
        return uint32_t((uint64_t((value & masks_[i]) >> shift_[i]) * 255 + top_[i] / 2) / top_[i]);
    }

    const KvoWin::DibView& dib_;
    KVByteView rows_;
    KVByteView table_;
    uint64_t stride_;
    int32_t height_;
    uint32_t masks_[3];
    int shift_[3];
    uint32_t top_[3];
};

// Writes colours into the rows of a 16-, 24- or 32-bit DIB, rows counted from the top.
class DibWriter {
public:
    explicit DibWriter(PackedDib& dib)
        : header_(dib.header()), rows_(dib.mutableBits()), stride_(strideOf(header_)), height_(dib.height()) {}

    // Does no bounds check; callers must pass a column and row inside the bitmap.
    void put(int32_t x, int32_t fromTop, uint32_t colour) {
        const int32_t memoryRow = header_.biHeight > 0 ? height_ - 1 - fromTop : fromTop;
        uint8_t* at = rows_.data() + uint64_t(memoryRow) * stride_ + uint64_t(x) * header_.biBitCount / 8;
        if (header_.biBitCount == 16) {
            // Keeps the top five bits of each channel and drops the rest: 0xFF8000 becomes 0x7C00
            // | 0x200 = 0x7E00.
            const uint16_t v = uint16_t((colour >> 9 & 0x7C00) | (colour >> 6 & 0x3E0) | (colour >> 3 & 0x1F));
            at[0] = uint8_t(v);
            at[1] = uint8_t(v >> 8);
            return;
        }
        // Bytes go out as blue, green, red; the fourth byte of a 32-bit pixel is set to 0.
        for (int i = 0; i < header_.biBitCount / 8; ++i)
            at[i] = uint8_t(i < 3 ? colour >> (8 * i) : 0);
    }
    // Start of a whole row for copying. Unlike put(), it counts from the bottom, so a bottom-up
    // DIB needs no flip here.
    uint8_t* row(int32_t fromBottom) {
        const int32_t memoryRow = header_.biHeight > 0 ? fromBottom : height_ - 1 - fromBottom;
        return rows_.data() + uint64_t(memoryRow) * stride_;
    }
    const BITMAPINFOHEADER& header() const { return header_; }
    uint64_t stride() const { return stride_; }

private:
    // Must stay declared before stride_, which is initialised from it.
    BITMAPINFOHEADER header_;
    std::span<uint8_t> rows_;
    uint64_t stride_;
    int32_t height_;
};

// A set bit of the mask at column x, row `fromBottom`.
bool masked(KVByteView mask, const KvoWin::DibView& dib, int32_t x, int32_t fromBottom) {
    // The mask has one bit per pixel, its own 4-byte row padding and the same row order as the
    // DIB. Column 10 is in byte 1, at shift 7 - 2 = 5.
    const uint64_t stride = (uint64_t(dib.width()) + 31) / 32 * 4;
    const int32_t row = dib.header.biHeight > 0 ? fromBottom : dib.height() - 1 - fromBottom;
    return (mask.u8(uint64_t(row) * stride + uint64_t(x) / 8) >> (7 - x % 8)) & 1;
}

class MemoryDC final : public HDC__ {
public:
    explicit MemoryDC(const KvoWin::DeviceCaps& caps) : HDC__(caps) {}

    // Hands back the bitmap it replaces; ownership of both stays with the caller.
    HBITMAP select(HBITMAP bitmap) { return std::exchange(bitmap_, bitmap); }
    HBITMAP selected() const { return bitmap_; }

    // Calls `paint` with the destination pixel (column, row from the top) for every pixel of
    // `rect` inside the selected bitmap; paint gives its colour, or a negative value to leave the
    // pixel as it is. The bitmap's rows are painted in place.
    template <class Paint>
    bool paintRect(const RECT& rect, Paint paint) {
        PackedDib* dib = KvoWin::mutableBitmapDib(bitmap_);
        if (!dib || dib->header().biBitCount < 16)
            return false;
        DibWriter out(*dib);
        // Clips the loop and not the coordinates: with rect.left = -3 painting starts at x = 0,
        // and a paint function that subtracts rect.left sees 3, so the picture is cut off and not
        // shifted. A rectangle wholly outside paints nothing and still returns true.
        const LONG right = std::min(rect.right, LONG(dib->width()));
        const LONG bottom = std::min(rect.bottom, LONG(dib->height()));
        for (LONG y = std::max(rect.top, LONG(0)); y < bottom; ++y)
            for (LONG x = std::max(rect.left, LONG(0)); x < right; ++x)
                if (const int64_t colour = paint(x, y); colour >= 0)
                    out.put(x, y, uint32_t(colour));
        return true;
    }

    // Nearest-pixel scaling of the source rectangle (rows counted from the bottom) onto the
    // destination rectangle; mirrored rectangles are not drawn.
    bool stretchDib(const RECT& dest, const RECT& source, const KvoWin::DibView& dib, KvoWin::ByteSpan mask) override {
        // Widened before subtracting, since the difference of two extreme LONG values does not fit
        // in 32 bits.
        const int64_t dw = int64_t(dest.right) - dest.left;
        const int64_t dh = int64_t(dest.bottom) - dest.top;
        const int64_t sw = int64_t(source.right) - source.left;
        const int64_t sh = int64_t(source.bottom) - source.top;
        // Requiring the source rectangle to lie inside the DIB keeps every sx and sy computed
        // below in range; the checks for positive sizes also rule out division by zero.
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || source.left < 0 || source.top < 0 ||
            source.right > dib.width() || source.bottom > dib.height())
            return false;
        const DibReader in(dib);
        const KVByteView maskBits(mask);
        return paintRect(dest, [&](LONG x, LONG y) -> int64_t {
            // Division rounds down: 2 source columns over 5 destination columns give 0, 0, 0, 1,
            // 1.
            const auto sx = int32_t(source.left + (x - dest.left) * sw / dw);
            // Destination rows run downwards and source rows upwards, so the first destination row
            // takes source row bottom - 1.
            const auto sy = int32_t(source.bottom - 1 - (y - dest.top) * sh / dh);
            // A set mask bit leaves the destination pixel as it was.
            if (!mask.empty() && masked(maskBits, dib, sx, sy))
                return -1;
            return in.colour(sx, sy);
        });
    }

private:
    HBITMAP bitmap_ = nullptr;
};

// Null for a null handle or a context of another kind, such as the one from GetDC.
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

// A null result can mean a first selection or a context that cannot hold a bitmap; the two look
// the same to the caller.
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
    // A negative height would mean rows from the top down, which is refused here so that new
    // bitmaps are bottom-up.
    if (!layout || height < 0)
        return nullptr;
    h.biSizeImage = DWORD(layout->imageBytes);
    auto dib = PackedDib::zeroed(h);
    return dib ? KvoWin::createBitmap(std::move(*dib)) : nullptr;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    MemoryDC* memory = memoryDC(dc);
    // The brush is compared as a number and never dereferenced: the accepted value is 5 + 1 = 6.
    if (!memory || !rect || reinterpret_cast<uintptr_t>(brush) != COLOR_WINDOW + 1)
        return 0;
    return memory->paintRect(*rect, [](LONG, LONG) { return int64_t(kWindowColour); }) ? 1 : 0;
}

// Meant to be called twice: first with null `bits` to learn the size, then with buffers. On the
// second call `info` needs room after its header for three masks or the bitmap's colour table.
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
    // Also catches a bitmap without rows, before the division by `rows` and the subtraction below.
    if (start >= rows)
        return 0;
    // With 10 rows, start 8 and 5 lines asked for, 2 are copied.
    lines = std::min(lines, rows - start);
    const uint64_t stride = dib->bits().size() / rows;
    std::memcpy(bits, dib->bits().data() + start * stride, lines * stride);
    if (masks) {
        // The masks are written out even when the bitmap relies on the defaults, so the header has
        // to announce them.
        h.biCompression = BI_BITFIELDS;
        uint32_t values[3];
        colourMasks(dib->view(), values);
        std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof h, values, kMaskBytes);
    } else {
        const KvoWin::ByteSpan table = dib->infoBytes().subspan(h.biSize);
        std::memcpy(reinterpret_cast<uint8_t*>(info) + sizeof h, table.data(), table.size());
    }
    // biHeight and biSizeImage describe the whole bitmap, even when fewer rows were copied.
    info->bmiHeader = h;
    return int(lines);
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    PackedDib* target = KvoWin::mutableBitmapDib(bitmap);
    if (!target || usage != DIB_RGB_COLORS)
        return 0;
    const auto source = KvoWin::DibView::of(info, bits);
    if (!source || source->width() != target->width() || start >= uint32_t(target->height()))
        return 0;
    // Limited by the request, the rows left in the target and the rows of the source: 5 asked, 3
    // left and 4 given makes 3.
    lines = std::min({lines, uint32_t(target->height()) - start, uint32_t(source->height())});
    const DibReader in(*source);
    DibWriter out(*target);
    const BITMAPINFOHEADER& to = out.header();
    // Equal width and bit depth make the strides equal, so a row can be copied whole. DIBs with
    // BI_BITFIELDS go pixel by pixel, because their masks may differ.
    const bool same = source->header.biBitCount == to.biBitCount && source->header.biCompression == BI_RGB &&
                      to.biCompression == BI_RGB;
    for (uint32_t y = start; y < start + lines; ++y) {
        if (same) {
            std::memcpy(out.row(int32_t(y)), source->bits.data() + in.rowOffset(int32_t(y - start)), out.stride());
            continue;
        }
        // put() counts from the top, so bottom row 0 of a 10-row target is row 9 there. Source row
        // 0 lands on target row `start`.
        for (int32_t x = 0; x < target->width(); ++x)
            out.put(x, target->height() - 1 - int32_t(y), in.colour(x, int32_t(y - start)));
    }
    return int(lines);
}
