// Integer scaling, device contexts of the display, and the layout of device-independent bitmaps.
#include <gtest/gtest.h>

#include <climits>

#include "WinTestSupport.h"
#include "win/WinDib.h"
#include "win/WinGdi.h"

// The third and fourth rows put the minus sign on either operand: 7.5 in magnitude becomes -8 both
// times. The last row passes only if the product is held wider than 32 bits before the division. A
// result of -1 is also a possible true quotient, so a caller cannot tell failure by the value
// alone.
TEST(WinGdi, MulDivRoundsHalfAwayFromZeroAndFailsAsMinusOne) {
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {1693, 96, 2540, 64}, {5, 3, 2, 8},      {-5, 3, 2, -8},       {5, 3, -2, -8},
        {7, 1, 2, 4},         {1, 1, 0, -1},     {INT_MAX, 2, 1, -1},  {INT_MIN, 1, 1, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

// Needs a start without a display, so each test that sets one must clear it again.
TEST(WinGdi, TheDisplayExistsOnlyWhenATestSetsOne) {
    EXPECT_EQ(CreateDCA("DISPLAY", nullptr, nullptr, nullptr), nullptr);
    setDisplayForTesting(120, 144);
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // Cleared before the first assertion that can leave the test, so a failure cannot leak the
    // display into later tests. The values read below also show that the context keeps the
    // resolution it was made with.
    setDisplayForTesting(0, 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 406);  // 1920 px at 120 dpi, in millimetres
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 191);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    // An index the context has no value for reads as 0.
    EXPECT_EQ(GetDeviceCaps(dc, 1), 0);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(WinDib, LayoutCountsMasksColourTableAndPaddedRows) {
    // Fields not set here stay zero, biSizeImage among them, so the image size has to come from
    // width, height and depth.
    const auto header = [](LONG width, LONG height, WORD bits, DWORD compression, DWORD colours, DWORD size = 40) {
        BITMAPINFOHEADER h{};
        h.biSize = size;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = bits;
        h.biCompression = compression;
        h.biClrUsed = colours;
        return h;
    };
    // infoBytes is header, masks and colour table; imageBytes is the row size, rounded up to 4
    // bytes, times the absolute height. For 33 pixels of 1 bit a row takes 8 bytes, so two rows
    // give 16, and 40 + 2 * 4 gives 48. Three masks add 12 bytes after a 40-byte header but
    // nothing after one of 124, which already contains them.
    const struct {
        const char* name;
        BITMAPINFOHEADER header;
        uint64_t infoBytes, imageBytes;
    } cases[] = {
        {"1 bit, full table", header(33, 2, 1, BI_RGB, 0), 48, 16},
        {"4 bits, 5 colours", header(3, 3, 4, BI_RGB, 5), 60, 12},
        {"8 bits top-down", header(5, -2, 8, BI_RGB, 0), 1064, 16},
        {"16 bits with masks", header(2, 2, 16, BI_BITFIELDS, 0), 52, 8},
        {"32 bits, masks in a large header", header(1, 1, 32, BI_BITFIELDS, 0, 124), 124, 4},
        {"24 bits with an optimal palette", header(3, 1, 24, BI_RGB, 2), 48, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = KvoWin::dibLayout(c.header);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->infoBytes, c.infoBytes);
        EXPECT_EQ(layout->imageBytes, c.imageBytes);
    }
    // Refused are masks at 24 bits, 17 colours where 4 bits can index 16, and 81 million pixels,
    // although at 1 bit those rows would take only 1128 * 9000 = 10,152,000 bytes.
    EXPECT_FALSE(KvoWin::dibLayout(header(2, 2, 24, BI_BITFIELDS, 0)));
    EXPECT_FALSE(KvoWin::dibLayout(header(2, 2, 4, BI_RGB, 17)));
    EXPECT_FALSE(KvoWin::dibLayout(header(9000, 9000, 1, BI_RGB, 0)));
}

TEST(WinDib, BitmapFileRowsFollowTheFileHeadersOffset) {
    std::vector<uint8_t> file = wintest::bitmapFile(1, 1, 0xAABBCC);
    file.insert(file.begin() + 54, {0xEE, 0xEE, 0xEE, 0xEE});  // a gap before the rows
    // Low byte of the little-endian row offset, moved from 54 to 58 to step over the gap. Writing
    // the bitmap out again drops the gap: 54 header bytes plus one padded row of 4 make 58.
    file[10] = 58;
    const auto dib = KvoWin::PackedDib::fromBitmapFile(file);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->bits()[0], 0xAA);
    EXPECT_EQ(dib->toBitmapFile().size(), 58u);
    file[10] = 20;  // inside the headers: the rows are taken right after them
    EXPECT_EQ(KvoWin::PackedDib::fromBitmapFile(file)->bits()[0], 0xEE);
}
