#pragma once
// Device-independent bitmaps: their headers, bitmap handles over them, and drawing them.
#include <optional>
#include <vector>

#include "win/WinBytes.h"
#include "win/WinTypes.h"

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows run from the top
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // the colour table or the three colour masks, as long as the header says
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Draws the source rectangle of a DIB (pixels; ySrc counts from the bitmap's lower left) into the
// destination rectangle of the device. The number of rows drawn, 0 on failure (a device that
// cannot draw, a DIB that is not one of PackedDib's).
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// Frees a bitmap made by createBitmap.
BOOL DeleteObject(HBITMAP bitmap);


namespace KvoWin {

// The sizes a DIB header implies: the header with its masks and colour table, and the rows.
struct DibLayout {
    uint64_t infoBytes;
    uint64_t imageBytes;
};

// The layout of a header the stand-ins accept: a header of 40 to 124 bytes, width above 0,
// height not 0, one plane, 1, 4, 8, 16, 24 or 32 bits uncompressed (16 and 32 also with colour
// masks), a colour table no longer than the bit count allows and at most kMaxDibPixels pixels.
std::optional<DibLayout> dibLayout(const BITMAPINFOHEADER& header);

// A DIB's header, masks or colour table, and rows, in memory that someone else owns.
struct DibView {
    BITMAPINFOHEADER header;
    ByteSpan info;  // the header with its masks or colour table
    ByteSpan bits;

    // The view of a header the stand-ins accept, with `info` and `bits` cut to what it says;
    // nothing when either is shorter.
    static std::optional<DibView> of(ByteSpan info, ByteSpan bits);
    // The same for a BITMAPINFO and rows that are as long as its header says (the form of the
    // Windows calls); nothing for a null pointer.
    static std::optional<DibView> of(const BITMAPINFO* info, const void* bits);
    int32_t width() const { return header.biWidth; }
    int32_t height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
};

// A device-independent bitmap in one block: header, masks or colour table, rows.
class PackedDib {
public:
    // From a header with its table (`info`) and rows (`bits`), each at least as long as the
    // header says; nothing when the header is not accepted or the data is short.
    static std::optional<PackedDib> fromParts(ByteSpan info, ByteSpan bits);
    // From a Windows bitmap file ("BM", file header, then as fromParts; the rows at the file
    // header's offset when that lies behind the colour table, else right after it). Run-length
    // encoded rows of 8 bits (BI_RLE8) and 4 bits (BI_RLE4) are expanded.
    static std::optional<PackedDib> fromBitmapFile(ByteSpan file);
    // A DIB of a header of 16 to 32 bits (no colour table) whose rows are all 0, made in one
    // allocation; nothing for other headers or when memory is short.
    static std::optional<PackedDib> zeroed(const BITMAPINFOHEADER& header);
    // As fromBitmapFile, reusing the file's own memory for the DIB when its rows are uncompressed.
    static std::optional<PackedDib> fromBitmapFile(std::vector<uint8_t>&& file);

    BITMAPINFOHEADER header() const;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes_.data()); }
    ByteSpan infoBytes() const { return ByteSpan(bytes_).first(infoSize_); }
    ByteSpan bits() const { return ByteSpan(bytes_).subspan(infoSize_); }
    std::span<uint8_t> mutableBits() { return std::span<uint8_t>(bytes_).subspan(infoSize_); }
    DibView view() const { return DibView{header(), infoBytes(), bits()}; }
    int32_t width() const { return header().biWidth; }
    int32_t height() const;  // the number of rows, top-down or not

    // A Windows bitmap file of the DIB.
    std::vector<uint8_t> toBitmapFile() const;

private:
    PackedDib(std::vector<uint8_t> bytes, size_t infoSize) : bytes_(std::move(bytes)), infoSize_(infoSize) {}
    friend std::optional<PackedDib> expandRle(ByteSpan info, ByteSpan data);

    std::vector<uint8_t> bytes_;
    size_t infoSize_;
};

// A copy of the BITMAPINFO (header with masks or colour table, as long as the header says) that
// begins `file` at `offset`, in memory aligned for it: a bitmap file holds it at offset 14, where
// it cannot be read in place. Empty when the file holds no header the stand-ins accept.
std::vector<uint32_t> alignedBitmapInfo(ByteSpan file, uint64_t offset);
inline const BITMAPINFO* asBitmapInfo(const std::vector<uint32_t>& info) {
    return reinterpret_cast<const BITMAPINFO*>(info.data());
}

// The rectangle at (x, y) of that size; false when its far edges do not fit in 32 bits.
bool makeRect(int x, int y, int width, int height, RECT& out);

// The DIB of a run-length encoded header (BI_RLE8 with 8 bits, BI_RLE4 with 4 bits, rows from
// the bottom) and its data, expanded into uncompressed rows; pixels the data leaves out keep
// index 0, drawing past the edges is dropped. Nothing for other headers.
std::optional<PackedDib> expandRle(ByteSpan info, ByteSpan data);

HBITMAP createBitmap(PackedDib dib);
// The DIB of a bitmap made by createBitmap; null for a null handle. A memory device context
// draws into its rows.
const PackedDib* bitmapDib(HBITMAP bitmap);
PackedDib* mutableBitmapDib(HBITMAP bitmap);

}  // namespace KvoWin
