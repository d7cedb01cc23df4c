/*
 * Checks bitmap headers, works out how many bytes they imply, and builds, converts and draws
 * bitmaps on that basis. dibLayout is the gate: views, packed bitmaps and aligned headers are made
 * only from a header it accepts, and its two sizes decide where the data is cut. Bitmap files
 * first pass through rowsOffset, which finds the rows, and then are copied, moved in place or
 * handed to expandRle. A finished PackedDib can live behind an HBITMAP, which owns it until
 * DeleteObject. Refused input gives an empty result, null or 0 instead of an exception.
 */
#include "win/WinDib.h"

#include <cstring>
#include <new>

#include "win/WinDeviceContext.h"
#include "win/WinHandle.h"
#include "win/WinLimits.h"

struct HBITMAP__ {
    KvoWin::PackedDib dib;
};

namespace KvoWin {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kMinHeaderBytes = 40;
constexpr uint32_t kMaxHeaderBytes = 124;
constexpr uint32_t kMaskBytes = 12;

bool validBitCount(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Copies the header out, because inside a bitmap file it starts at byte 14 and is not aligned for
// its 32-bit fields. The caller must have checked that 40 bytes are there.
BITMAPINFOHEADER readHeader(ByteSpan info) {
    BITMAPINFOHEADER h{};
    std::memcpy(&h, info.data(), sizeof h);
    return h;
}

}  // namespace

std::optional<DibLayout> dibLayout(const BITMAPINFOHEADER& h) {
    // INT32_MIN is refused because its negation does not fit in 32 bits; the height() methods rely
    // on this when they flip a negative height.
    if (h.biSize < kMinHeaderBytes || h.biSize > kMaxHeaderBytes || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN || h.biPlanes != 1 || !validBitCount(h.biBitCount))
        return std::nullopt;
    const bool masks = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(masks && (h.biBitCount == 16 || h.biBitCount == 32)))
        return std::nullopt;
    const uint64_t width = uint64_t(h.biWidth);
    const uint64_t rows = uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
    if (width > kMaxDibPixels || rows > kMaxDibPixels || width * rows > kMaxDibPixels)
        return std::nullopt;
    // Up to 8 bits, a colour count of 0 means the full table: 4 bits give 16 entries, so 64 bytes
    // behind the header. Above 8 bits a table is optional, and 0 means none.
    const uint64_t tableLimit = h.biBitCount <= 8 ? uint64_t{1} << h.biBitCount : 256;
    if (h.biClrUsed > tableLimit)
        return std::nullopt;
    const uint64_t entries = h.biBitCount <= 8 && h.biClrUsed == 0 ? tableLimit : h.biClrUsed;
    // Only a 40-byte header has the three masks behind it; a longer one is taken to hold them
    // within biSize.
    const uint64_t maskBytes = masks && h.biSize == kMinHeaderBytes ? kMaskBytes : 0;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, rounded up to 96, so 12
    // bytes.
    const uint64_t stride = (width * h.biBitCount + 31) / 32 * 4;
    return DibLayout{h.biSize + maskBytes + entries * 4, stride * rows};
}

std::optional<DibView> DibView::of(ByteSpan info, ByteSpan bits) {
    if (info.size() < sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    const BITMAPINFOHEADER header = readHeader(info);
    const auto layout = dibLayout(header);
    if (!layout || info.size() < layout->infoBytes || bits.size() < layout->imageBytes)
        return std::nullopt;
    return DibView{header, info.first(layout->infoBytes), bits.first(layout->imageBytes)};
}

// Raw pointers carry no length, so both spans get theirs from the header, and the caller must
// provide that much memory.
std::optional<DibView> DibView::of(const BITMAPINFO* info, const void* bits) {
    const auto layout = info && bits ? dibLayout(info->bmiHeader) : std::nullopt;
    if (!layout)
        return std::nullopt;
    return of(ByteSpan(reinterpret_cast<const uint8_t*>(info), layout->infoBytes),
              ByteSpan(static_cast<const uint8_t*>(bits), layout->imageBytes));
}

std::optional<PackedDib> PackedDib::zeroed(const BITMAPINFOHEADER& header) {
    const auto layout = header.biBitCount >= 16 ? dibLayout(header) : std::nullopt;
    if (!layout)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(layout->infoBytes + layout->imageBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::memcpy(bytes.data(), &header, sizeof header);
    return PackedDib(std::move(bytes), layout->infoBytes);
}

std::optional<PackedDib> PackedDib::fromParts(ByteSpan info, ByteSpan bits) {
    const auto view = DibView::of(info, bits);
    if (!view)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(view->info.size() + view->bits.size());
    bytes.insert(bytes.end(), view->info.begin(), view->info.end());
    bytes.insert(bytes.end(), view->bits.begin(), view->bits.end());
    return PackedDib(std::move(bytes), view->info.size());
}

namespace {

bool isRle(const BITMAPINFOHEADER& h) {
    return (h.biCompression == BI_RLE8 && h.biBitCount == 8) || (h.biCompression == BI_RLE4 && h.biBitCount == 4);
}

// Where the rows of a bitmap file begin: at the file header's offset when that lies behind the
// colour table, else right after it; 0 when the file has no header the stand-ins read.
uint64_t rowsOffset(ByteSpan file) {
    const KVByteView r(file);
    if (r.u8(0) != 'B' || r.u8(1) != 'M' || !r.has(kFileHeaderBytes, sizeof(BITMAPINFOHEADER)))
        return 0;
    // dibLayout refuses run-length encoding, so this local copy is marked uncompressed just to
    // measure the table; the file's own header keeps its value for the callers to test.
    BITMAPINFOHEADER h = readHeader(r.sub(kFileHeaderBytes));
    if (isRle(h))
        h.biCompression = BI_RGB;
    const auto layout = dibLayout(h);
    if (!layout)
        return 0;
    // With 8 bits and a full table this is 14 + 40 + 1024 = 1078, so a stored offset of 54 would
    // point into the table and 1078 is used. The result is never below 54, which leaves 0 free to
    // mean failure.
    const uint64_t tableEnd = kFileHeaderBytes + layout->infoBytes;
    const uint64_t offset = r.le32(10);
    return offset >= tableEnd ? offset : tableEnd;
}

}  // namespace

std::optional<PackedDib> PackedDib::fromBitmapFile(ByteSpan file) {
    const uint64_t rows = rowsOffset(file);
    if (rows == 0)
        return std::nullopt;
    const KVByteView r(file);
    const ByteSpan info = r.sub(kFileHeaderBytes);
    if (isRle(readHeader(info)))
        return expandRle(info, r.sub(rows));
    return fromParts(info, r.sub(rows));
}

std::optional<PackedDib> PackedDib::fromBitmapFile(std::vector<uint8_t>&& file) {
    const uint64_t rows = rowsOffset(file);
    // Encoded rows need a new buffer for their expanded form, so they go through the copying
    // overload, which also turns an offset of 0 into nothing.
    if (rows == 0 || isRle(readHeader(ByteSpan(file).subspan(kFileHeaderBytes))))
        return fromBitmapFile(ByteSpan(file));
    const auto view = DibView::of(ByteSpan(file).subspan(kFileHeaderBytes), KVByteView(file).sub(rows));
    if (!view)
        return std::nullopt;
    // The header and table move to the front, then the rows behind them; the rest is dropped.
    const size_t infoSize = view->info.size();
    const size_t imageSize = view->bits.size();
    // The order matters: the rows start at least 14 bytes behind the end of the header's new
    // place, so this first move cannot overwrite them. Source and target may overlap, hence
    // memmove.
    std::memmove(file.data(), file.data() + kFileHeaderBytes, infoSize);
    std::memmove(file.data() + infoSize, file.data() + rows, imageSize);
    file.resize(infoSize + imageSize);
    return PackedDib(std::move(file), infoSize);
}

BITMAPINFOHEADER PackedDib::header() const { return readHeader(bytes_); }

int32_t PackedDib::height() const {
    const LONG h = header().biHeight;
    return h < 0 ? -h : h;
}

std::vector<uint8_t> PackedDib::toBitmapFile() const {
    std::vector<uint8_t> out{'B', 'M'};
    // The 14-byte file header holds the total size and, at byte 10, the offset of the rows, which
    // rowsOffset reads back. With a 40-byte header and no table that offset is 54.
    putLE32(out, uint32_t(kFileHeaderBytes + bytes_.size()));
    putLE32(out, 0);
    putLE32(out, uint32_t(kFileHeaderBytes + infoSize_));
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
}

bool makeRect(int x, int y, int width, int height, RECT& out) {
    // Summed in 64 bits so that x = 2147483647 with width 1 is refused instead of overflowing.
    // Negative sizes pass, and `out` is untouched on failure.
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    if (right < INT32_MIN || right > INT32_MAX || bottom < INT32_MIN || bottom > INT32_MAX)
        return false;
    out = {x, y, LONG(right), LONG(bottom)};
    return true;
}

// The handle takes over the bitmap; null when memory for it is short.
HBITMAP createBitmap(PackedDib dib) { return new (std::nothrow) HBITMAP__{std::move(dib)}; }

const PackedDib* bitmapDib(HBITMAP bitmap) { return bitmap ? &bitmap->dib : nullptr; }

std::vector<uint32_t> alignedBitmapInfo(ByteSpan file, uint64_t offset) {
    const KVByteView r(file);
    if (!r.has(offset, sizeof(BITMAPINFOHEADER)))
        return {};
    const auto layout = dibLayout(readHeader(r.sub(offset)));
    if (!layout || !r.has(offset, layout->infoBytes))
        return {};
    // Whole 32-bit words give the alignment, with the byte count rounded up: 52 bytes take 13
    // words.
    std::vector<uint32_t> info((layout->infoBytes + 3) / 4);
    std::memcpy(info.data(), file.data() + offset, layout->infoBytes);
    return info;
}

PackedDib* mutableBitmapDib(HBITMAP bitmap) { return bitmap ? &bitmap->dib : nullptr; }

}  // namespace KvoWin

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD) {
    if (!dc || usage != DIB_RGB_COLORS)
        return 0;
    const auto dib = KvoWin::DibView::of(info, bits);
    if (!dib)
        return 0;
    RECT dest;
    RECT source;
    if (!KvoWin::makeRect(xDest, yDest, destWidth, destHeight, dest) ||
        !KvoWin::makeRect(xSrc, ySrc, srcWidth, srcHeight, source))
        return 0;
    // The empty mask means that no pixels are left out.
    return dc->stretchDib(dest, source, *dib, {}) ? destHeight : 0;
}

BOOL DeleteObject(HBITMAP bitmap) { return KvoWin::deleteHandle(bitmap); }
