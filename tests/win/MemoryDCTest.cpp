#include <gtest/gtest.h>

#include "win/WinEnhMetaFile.h"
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

namespace {

// A 32-bit memory bitmap of the window colour, drawn into by `draw`, read back as rows.
template <class Draw>
std::vector<uint8_t> drawnRows(int width, int height, Draw draw) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    SelectObject(memory, bitmap);
    const RECT whole{0, 0, width, height};
    FillRect(memory, &whole, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1)));
    draw(memory);
    std::vector<uint8_t> info(52);
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader.biSize = 40;
    GetDIBits(memory, bitmap, 0, 0, nullptr, header, DIB_RGB_COLORS);
    std::vector<uint8_t> rows(header->bmiHeader.biSizeImage);
    GetDIBits(memory, bitmap, 0, UINT(height), rows.data(), header, DIB_RGB_COLORS);
    SelectObject(memory, nullptr);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return rows;
}

// A 2 x 2 true-colour icon: bottom row red, blue; top row green, black; the mask makes the
// bottom right pixel transparent.
std::vector<uint8_t> twoByTwoIcon() {
    std::vector<uint8_t> file;
    for (uint16_t v : {0, 1, 1})
        KvoWin::putLE16(file, v);
    file.insert(file.end(), {2, 2, 0, 0});
    KvoWin::putLE16(file, 1);
    KvoWin::putLE16(file, 24);
    KvoWin::putLE32(file, 40 + 16 + 8);
    KvoWin::putLE32(file, 22);
    for (uint32_t v : {40u, 2u, 4u})
        KvoWin::putLE32(file, v);
    KvoWin::putLE16(file, 1);
    KvoWin::putLE16(file, 24);
    for (int i = 0; i < 6; ++i)
        KvoWin::putLE32(file, 0);
    file.insert(file.end(), {0, 0, 0xFF, 0xFF, 0, 0, 0, 0});    // red, blue
    file.insert(file.end(), {0, 0xFF, 0, 0, 0, 0, 0, 0});       // green, black
    file.insert(file.end(), {0x40, 0, 0, 0, 0x00, 0, 0, 0});    // mask rows
    return file;
}

// The enhanced metafile `recording` ends as, as a picture that owns it.
wintest::PicturePtr closedMetafilePicture(HDC recording) {
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ENHMETAFILE;
    desc.emf.hemf = CloseEnhMetaFile(recording);
    wintest::PicturePtr metafile;
    if (OleCreatePictureIndirect(&desc, IID_IPicture, TRUE, metafile.putVoid()) != S_OK)
        return {};
    return metafile;
}

}  // namespace

// Icons draw through their mask; an enhanced metafile plays its bitmap records scaled from its
// frame onto the destination.
TEST(MemoryDC, IconsAndEnhancedMetafilesDrawWhatTheyHold) {
    const wintest::PicturePtr icon = wintest::loadPicture(twoByTwoIcon());
    ASSERT_TRUE(icon);
    const wintest::PictureFacts f = wintest::factsOf(icon.get());
    const std::vector<uint8_t> iconRows =
        drawnRows(2, 2, [&](HDC dc) { EXPECT_EQ(icon->Render(dc, 0, 0, 2, 2, 0, f.height, f.width, -f.height, nullptr), S_OK); });
    EXPECT_EQ(pixelAt(iconRows, 2, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(iconRows, 2, 1, 0), 0xFFFFFFu);  // transparent: the window colour stays
    EXPECT_EQ(pixelAt(iconRows, 2, 0, 1), 0x00FF00u);
    EXPECT_EQ(pixelAt(iconRows, 2, 1, 1), 0x000000u);

    std::vector<uint8_t> file = wintest::bitmapFile(4, 2);
    file[54] = 0xAA;
    const wintest::PicturePtr bitmap = wintest::loadPicture(file);
    const wintest::PictureFacts b = wintest::factsOf(bitmap.get());
    const RECT frame{0, 0, b.width, b.height};
    HDC recording = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_EQ(bitmap->Render(recording, 0, 0, 4, 2, 0, b.height, b.width, -b.height, nullptr), S_OK);
    const wintest::PicturePtr metafile = closedMetafilePicture(recording);
    ASSERT_TRUE(metafile);
    const wintest::PictureFacts m = wintest::factsOf(metafile.get());
    const std::vector<uint8_t> rows =
        drawnRows(8, 4, [&](HDC dc) { EXPECT_EQ(metafile->Render(dc, 0, 0, 8, 4, 0, m.height, m.width, -m.height, nullptr), S_OK); });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixelAt(rows, 8, x, y), x < 2 && y < 2 ? 0x3020AAu : 0x302010u) << x << "," << y;
}

// SetDIBits copies rows of the bitmap's own format as they stand (alpha byte included) and
// converts others.
TEST(MemoryDC, SetDIBitsCopiesOrConvertsRows) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {40, 2, 2, 1, 32, BI_RGB, 16, 0, 0, 0, 0};
    const uint8_t rows32[16] = {1, 2, 3, 0x80, 4, 5, 6, 0, 7, 8, 9, 0xFF, 10, 11, 12, 13};
    EXPECT_EQ(SetDIBits(nullptr, bitmap, 0, 2, rows32, &info, DIB_RGB_COLORS), 2);
    EXPECT_TRUE(std::equal(rows32, rows32 + 16, KvoWin::bitmapDib(bitmap)->bits().begin()));

    const auto bmp = KvoWin::PackedDib::fromBitmapFile(wintest::bitmapFile(2, 2, 0xA0B0C0));
    EXPECT_EQ(SetDIBits(nullptr, bitmap, 1, 5, bmp->bits().data(), bmp->info(), DIB_RGB_COLORS), 1);
    const KvoCommon::KVByteView set(KvoWin::bitmapDib(bitmap)->bits());
    EXPECT_EQ(set.le32(0), 0x80030201u);  // row 0 kept
    EXPECT_EQ(set.le32(8) & 0xFFFFFF, 0xC0B0A0u);
    EXPECT_EQ(SetDIBits(nullptr, bitmap, 0, 2, rows32, &info, DIB_PAL_COLORS), 0);
    info.bmiHeader.biWidth = 3;
    EXPECT_EQ(SetDIBits(nullptr, bitmap, 0, 2, rows32, &info, DIB_RGB_COLORS), 0);
    DeleteObject(bitmap);
}

// Playback paints at most kMaxPlaybackCoverage times the area it is played into: of twenty
// records that each cover the whole picture, the seventeenth and later are passed over.
TEST(MemoryDC, PlaybackStopsPaintingBeyondItsCoverage) {
    const RECT frame{0, 0, MulDiv(2, 2540, 96), MulDiv(2, 2540, 96)};
    HDC recording = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    for (uint32_t i = 1; i <= 20; ++i) {
        const wintest::PicturePtr bitmap = wintest::loadPicture(wintest::bitmapFile(2, 2, i));
        const wintest::PictureFacts b = wintest::factsOf(bitmap.get());
        ASSERT_EQ(bitmap->Render(recording, 0, 0, 2, 2, 0, b.height, b.width, -b.height, nullptr), S_OK);
    }
    const wintest::PicturePtr metafile = closedMetafilePicture(recording);
    ASSERT_TRUE(metafile);
    const wintest::PictureFacts m = wintest::factsOf(metafile.get());
    const std::vector<uint8_t> rows =
        drawnRows(2, 2, [&](HDC dc) { metafile->Render(dc, 0, 0, 2, 2, 0, m.height, m.width, -m.height, nullptr); });
    EXPECT_EQ(pixelAt(rows, 2, 1, 1), 16u << 16);  // bitmapFile's blue, green, red of 16: red 16
}
