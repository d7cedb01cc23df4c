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

BITMAPINFOHEADER readHeader(ByteSpan info) {
    BITMAPINFOHEADER h{};
    std::memcpy(&h, info.data(), sizeof h);
    return h;
}

}  // namespace

std::optional<DibLayout> dibLayout(const BITMAPINFOHEADER& h) {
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
    const uint64_t tableLimit = h.biBitCount <= 8 ? uint64_t{1} << h.biBitCount : 256;
    if (h.biClrUsed > tableLimit)
        return std::nullopt;
    const uint64_t entries = h.biBitCount <= 8 && h.biClrUsed == 0 ? tableLimit : h.biClrUsed;
    const uint64_t maskBytes = masks && h.biSize == kMinHeaderBytes ? kMaskBytes : 0;
    const uint64_t stride = (width * h.biBitCount + 31) / 32 * 4;
    return DibLayout{h.biSize + maskBytes + entries * 4, stride * rows};
}

std::optional<PackedDib> PackedDib::fromParts(ByteSpan info, ByteSpan bits) {
    if (info.size() < sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    const auto layout = dibLayout(readHeader(info));
    if (!layout || info.size() < layout->infoBytes || bits.size() < layout->imageBytes)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(layout->infoBytes + layout->imageBytes);
    bytes.insert(bytes.end(), info.begin(), info.begin() + std::ptrdiff_t(layout->infoBytes));
    bytes.insert(bytes.end(), bits.begin(), bits.begin() + std::ptrdiff_t(layout->imageBytes));
    return PackedDib(std::move(bytes), layout->infoBytes);
}

std::optional<PackedDib> PackedDib::fromBitmapFile(ByteSpan file) {
    const KVByteView r(file);
    if (r.u8(0) != 'B' || r.u8(1) != 'M' || !r.has(kFileHeaderBytes, sizeof(BITMAPINFOHEADER)))
        return std::nullopt;
    const ByteSpan info = r.sub(kFileHeaderBytes);
    const auto layout = dibLayout(readHeader(info));
    if (!layout)
        return std::nullopt;
    const uint64_t tableEnd = kFileHeaderBytes + layout->infoBytes;
    const uint64_t offset = r.le32(10);
    return fromParts(info, r.sub(offset >= tableEnd ? offset : tableEnd));
}

BITMAPINFOHEADER PackedDib::header() const { return readHeader(bytes_); }

int32_t PackedDib::height() const {
    const LONG h = header().biHeight;
    return h < 0 ? -h : h;
}

std::vector<uint8_t> PackedDib::toBitmapFile() const {
    std::vector<uint8_t> out{'B', 'M'};
    putLE32(out, uint32_t(kFileHeaderBytes + bytes_.size()));
    putLE32(out, 0);
    putLE32(out, uint32_t(kFileHeaderBytes + infoSize_));
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
}

bool makeRect(int x, int y, int width, int height, RECT& out) {
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    if (right < INT32_MIN || right > INT32_MAX || bottom < INT32_MIN || bottom > INT32_MAX)
        return false;
    out = {x, y, LONG(right), LONG(bottom)};
    return true;
}

HBITMAP createBitmap(PackedDib dib) { return new (std::nothrow) HBITMAP__{std::move(dib)}; }

const PackedDib* bitmapDib(HBITMAP bitmap) { return bitmap ? &bitmap->dib : nullptr; }

void setBitmapDib(HBITMAP bitmap, PackedDib dib) {
    if (bitmap)
        bitmap->dib = std::move(dib);
}

}  // namespace KvoWin

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD) {
    if (!dc || !bits || !info || usage != DIB_RGB_COLORS)
        return 0;
    const auto layout = KvoWin::dibLayout(info->bmiHeader);
    if (!layout)
        return 0;
    const auto dib = KvoWin::PackedDib::fromParts(
        KvoWin::ByteSpan(reinterpret_cast<const uint8_t*>(info), layout->infoBytes),
        KvoWin::ByteSpan(static_cast<const uint8_t*>(bits), layout->imageBytes));
    if (!dib)
        return 0;
    RECT dest;
    RECT source;
    if (!KvoWin::makeRect(xDest, yDest, destWidth, destHeight, dest) ||
        !KvoWin::makeRect(xSrc, ySrc, srcWidth, srcHeight, source))
        return 0;
    return dc->stretchDib(dest, source, *dib) ? destHeight : 0;
}

BOOL DeleteObject(HBITMAP bitmap) { return KvoWin::deleteHandle(bitmap); }
