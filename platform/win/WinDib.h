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
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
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

// A device-independent bitmap in one block: header, masks or colour table, rows.
class PackedDib {
public:
    // From a header with its table (`info`) and rows (`bits`), each at least as long as the
    // header says; nothing when the header is not accepted or the data is short.
    static std::optional<PackedDib> fromParts(ByteSpan info, ByteSpan bits);
    // From a Windows bitmap file ("BM", file header, then as fromParts; the rows at the file
    // header's offset when that lies behind the colour table, else right after it).
    static std::optional<PackedDib> fromBitmapFile(ByteSpan file);

    BITMAPINFOHEADER header() const;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes_.data()); }
    ByteSpan infoBytes() const { return ByteSpan(bytes_).first(infoSize_); }
    ByteSpan bits() const { return ByteSpan(bytes_).subspan(infoSize_); }
    int32_t width() const { return header().biWidth; }
    int32_t height() const;  // the number of rows, top-down or not

    // A Windows bitmap file of the DIB.
    std::vector<uint8_t> toBitmapFile() const;

private:
    PackedDib(std::vector<uint8_t> bytes, size_t infoSize) : bytes_(std::move(bytes)), infoSize_(infoSize) {}

    std::vector<uint8_t> bytes_;
    size_t infoSize_;
};

// The rectangle at (x, y) of that size; false when its far edges do not fit in 32 bits.
bool makeRect(int x, int y, int width, int height, RECT& out);

HBITMAP createBitmap(PackedDib dib);
// The DIB of a bitmap made by createBitmap; null for a null handle.
const PackedDib* bitmapDib(HBITMAP bitmap);
// Gives the bitmap new contents (a memory device context draws so into its bitmap).
void setBitmapDib(HBITMAP bitmap, PackedDib dib);

}  // namespace KvoWin
