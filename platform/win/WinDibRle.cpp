// Run-length encoded bitmap rows (BI_RLE8, BI_RLE4) expanded into uncompressed ones.
#include <cstring>
#include <new>

#include "win/WinDib.h"

namespace KvoWin {

namespace {

// Escape codes that follow a zero count.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

// Writes pixel indexes into the uncompressed rows; pixels outside the bitmap are dropped.
class RleCanvas {
public:
    RleCanvas(std::span<uint8_t> rows, const BITMAPINFOHEADER& h)
        : rows_(rows), width_(h.biWidth), height_(h.biHeight), bitCount_(h.biBitCount),
          stride_((uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4) {}

    void put(uint8_t index) {
        if (x_ < width_ && y_ < height_) {
            uint8_t& byte = rows_[y_ * stride_ + (bitCount_ == 8 ? x_ : x_ / 2)];
            if (bitCount_ == 8)
                byte = index;
            else
                byte = x_ % 2 ? uint8_t((byte & 0xF0) | (index & 0x0F)) : uint8_t((byte & 0x0F) | index << 4);
        }
        ++x_;
    }
    void nextLine() {
        x_ = 0;
        ++y_;
    }
    void move(uint8_t dx, uint8_t dy) {
        x_ += dx;
        y_ += dy;
    }
    bool done() const { return y_ >= height_; }
    // Stops writing once a run has passed the row's end: the rest of the run falls outside.
    bool pastRow() const { return x_ >= width_; }

private:
    std::span<uint8_t> rows_;
    uint64_t width_;
    uint64_t height_;
    int bitCount_;
    uint64_t stride_;
    uint64_t x_ = 0;
    uint64_t y_ = 0;  // from the bottom, as the rows are stored
};

// Every step reads at least two bytes, so the walk ends with the data at the latest.
void expand(const KVByteView& data, RleCanvas& canvas, bool eightBits) {
    uint64_t at = 0;
    while (data.has(at, 2) && !canvas.done()) {
        const uint8_t count = data.u8(at);
        const uint8_t value = data.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (uint8_t i = 0; i < count && !canvas.pastRow(); ++i)
                canvas.put(eightBits ? value : i % 2 ? value & 0x0F : value >> 4);
        } else if (value == kEndOfLine) {
            canvas.nextLine();
        } else if (value == kEndOfBitmap) {
            return;
        } else if (value == kDelta) {
            canvas.move(data.u8(at), data.u8(at + 1));
            at += 2;
        } else {
            // Absolute run: `value` pixels as they stand, padded to a 16-bit boundary.
            const uint64_t bytes = eightBits ? value : (uint64_t(value) + 1) / 2;
            for (uint8_t i = 0; i < value && !canvas.pastRow(); ++i) {
                const uint8_t b = data.u8(at + (eightBits ? i : i / 2));
                canvas.put(eightBits ? b : i % 2 ? b & 0x0F : b >> 4);
            }
            at += (bytes + 1) / 2 * 2;
        }
    }
}

}  // namespace

std::optional<PackedDib> expandRle(ByteSpan info, ByteSpan data) {
    if (info.size() < sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info.data(), sizeof h);
    const bool eightBits = h.biCompression == BI_RLE8 && h.biBitCount == 8;
    if (!eightBits && !(h.biCompression == BI_RLE4 && h.biBitCount == 4))
        return std::nullopt;
    // Encoded rows always run from the bottom.
    if (h.biHeight <= 0)
        return std::nullopt;
    h.biCompression = BI_RGB;
    const auto layout = dibLayout(h);
    if (!layout || info.size() < layout->infoBytes)
        return std::nullopt;
    h.biSizeImage = DWORD(layout->imageBytes);
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(layout->infoBytes + layout->imageBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::memcpy(bytes.data(), info.data(), layout->infoBytes);
    std::memcpy(bytes.data(), &h, sizeof h);
    RleCanvas canvas(std::span<uint8_t>(bytes).subspan(layout->infoBytes), h);
    expand(KVByteView(data), canvas, eightBits);
    return PackedDib(std::move(bytes), layout->infoBytes);
}

}  // namespace KvoWin
