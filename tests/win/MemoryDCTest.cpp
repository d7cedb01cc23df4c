#include <gtest/gtest.h>

#include "win/WinGdi.h"
#include "win/WinMemoryDC.h"
#include "win/WinTestSupport.h"

namespace {

// The colour (0x00RRGGBB) of a 32-bit row pixel; rows count from the bottom.
uint32_t pixelAt(const std::vector<uint8_t>& rows, int width, int x, int fromBottom) {
    return KvoCommon::KVByteView(rows).le32(uint64_t(fromBottom * width + x) * 4) & 0xFFFFFF;
}

}  // namespace

// A bitmap picture drawn upright and scaled into part of a memory bitmap filled with the window
// colour, read back with its masks.
TEST(MemoryDC, DrawsPicturesIntoTheSelectedBitmap) {
    std::vector<uint8_t> file = wintest::bitmapFile(4, 2);
    file[54] = 0xAA;  // the first pixel of the bottom row
    file[55] = 0xBB;
    file[56] = 0xCC;
    const wintest::PicturePtr picture = wintest::loadPicture(file);
    ASSERT_TRUE(picture);
    OLE_XSIZE_HIMETRIC hmW = 0;
    OLE_YSIZE_HIMETRIC hmH = 0;
    picture->get_Width(&hmW);
    picture->get_Height(&hmH);

    HDC screen = GetDC(GetDesktopWindow());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateBitmap(8, 4, 1, 32, nullptr);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(SelectObject(memory, bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), bitmap);
    const RECT whole{0, 0, 8, 4};
    EXPECT_EQ(FillRect(memory, &whole, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1))), 1);
    EXPECT_EQ(picture->Render(memory, 0, 0, 4, 4, 0, hmH, hmW, -hmH, nullptr), S_OK);

    std::vector<uint8_t> info(52);
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader.biSize = 40;
    ASSERT_EQ(GetDIBits(memory, bitmap, 0, 0, nullptr, header, DIB_RGB_COLORS), 1);
    EXPECT_EQ(header->bmiHeader.biBitCount, 32);
    std::vector<uint8_t> rows(header->bmiHeader.biSizeImage);
    ASSERT_EQ(rows.size(), 8u * 4u * 4u);
    EXPECT_EQ(GetDIBits(memory, bitmap, 0, 4, rows.data(), header, DIB_RGB_COLORS), 4);
    EXPECT_EQ(header->bmiHeader.biCompression, BI_BITFIELDS);
    EXPECT_EQ(KvoCommon::KVByteView(info).le32(40), 0xFF0000u);

    EXPECT_EQ(pixelAt(rows, 8, 0, 0), 0xCCBBAAu);
    EXPECT_EQ(pixelAt(rows, 8, 0, 1), 0xCCBBAAu);
    EXPECT_EQ(pixelAt(rows, 8, 1, 0), 0x302010u);
    EXPECT_EQ(pixelAt(rows, 8, 0, 3), 0x302010u);
    EXPECT_EQ(pixelAt(rows, 8, 4, 0), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(rows, 8, 7, 3), 0xFFFFFFu);

    // Brushes other than the window colour, and contexts that are no memory contexts, paint nothing.
    EXPECT_EQ(FillRect(memory, &whole, nullptr), 0);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    EXPECT_EQ(SelectObject(memory, nullptr), bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
