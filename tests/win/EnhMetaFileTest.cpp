// Recording drawing into enhanced metafiles, and metafiles made from bytes.
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "support/ByteBuilder.h"
#include "support/MetafileBuilder.h"
#include "win/WinDib.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"

namespace {

// Asks for the size with no buffer first, then fetches the bytes; both calls must report the same
// count.
std::vector<uint8_t> bitsOf(HENHMETAFILE emf) {
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data()), bytes.size());
    return bytes;
}

ENHMETAHEADER headerOf(HENHMETAFILE emf) {
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof h, &h);
    return h;
}

void drawBitmap(HDC dc, int x, int y, int width, int height) {
    const auto dib = KvoWin::PackedDib::fromBitmapFile(wintest::bitmapFile(4, 3));
    // The expected return value is the destination height, not the 3 rows of the source. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(StretchDIBits(dc, x, y, width, height, 0, 0, 4, 3, dib->bits().data(), dib->info(), DIB_RGB_COLORS,
                            SRCCOPY),
              height);
}

}  // namespace

TEST(EnhMetaFile, RecordingKeepsBoundsFrameAndReferenceDevice) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    drawBitmap(dc, 10, 5, 64, 48);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    const ENHMETAHEADER h = headerOf(emf);
    EXPECT_EQ(h.iType, EMR_HEADER);
    EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
    // The header, the one bitmap record and the end record.
    EXPECT_EQ(h.nRecords, 3u);
    EXPECT_EQ(h.nBytes, bitsOf(emf).size());
    EXPECT_EQ(h.rclBounds.left, 10);
    EXPECT_EQ(h.rclBounds.top, 5);
    // Bounds include their last pixel: 10 + 64 - 1 = 73 across and 5 + 48 - 1 = 52 down.
    EXPECT_EQ(h.rclBounds.right, 73);
    EXPECT_EQ(h.rclBounds.bottom, 52);
    // The frame is the bounds in 0.01 mm of the reference device (1920 px over 508 mm).
    EXPECT_EQ(h.rclFrame.left, 265);
    EXPECT_EQ(h.rclFrame.right, 1931);
    EXPECT_EQ(h.szlDevice.cx, 1920);
    EXPECT_EQ(h.szlMillimeters.cx, 508);
    EXPECT_EQ(h.szlMillimeters.cy, 286);
    // The bytes make the same metafile again.
    const std::vector<uint8_t> bytes = bitsOf(emf);
    HENHMETAFILE copy = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    EXPECT_EQ(bitsOf(copy), bytes);
    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(emf);
}

TEST(EnhMetaFile, AGivenFrameStaysAndAnEmptyRecordingHasNoBounds) {
    const RECT frame{0, 0, 2540, 1270};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const ENHMETAHEADER h = headerOf(emf);
    EXPECT_EQ(h.rclFrame.right, 2540);
    EXPECT_EQ(h.rclFrame.bottom, 1270);
    // As the edges are inclusive, a right edge of -1 stands for no pixel at all. The frame does
    // not follow it, because the caller supplied one.
    EXPECT_EQ(h.rclBounds.right, -1);
    EXPECT_EQ(h.nRecords, 2u);
    DeleteEnhMetaFile(emf);

    // Recording straight to a named file is refused.
    EXPECT_EQ(CreateEnhMetaFileA(nullptr, "out.emf", nullptr, nullptr), nullptr);
    // The resolution is set only while the display context is made, and put back at once so that
    // it does not carry over into later tests.
    setDisplayForTesting(96, 96);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    setDisplayForTesting(0, 0);
    EXPECT_EQ(CloseEnhMetaFile(display), nullptr);  // not a recording
    DeleteDC(display);
}

TEST(EnhMetaFile, BytesMustHoldAHeaderWithSignatureAndTheirTotal) {
    const std::vector<uint8_t> good = kvotest::emfFile({0, 0, 100, 100});
    // Overwrites one 32-bit little-endian field in a copy of the valid file, so each case below is
    // wrong in a single place. Offsets 0, 4, 40 and 48 are the header's record type, size,
    // signature and total byte count.
    const auto patched = [&](size_t offset, uint32_t value) {
        kvotest::ByteBuilder b;
        b.bytes(good);
        return b.patchLE32(offset, value).data();
    };
    const struct {
        const char* name;
        std::vector<uint8_t> data;
    } refused[] = {
        {"record type", patched(0, 2)},
        {"header of 84 bytes", patched(4, 84)},
        {"signature", patched(40, 0x20202020)},
        {"total beyond the data", patched(48, uint32_t(good.size() + 4))},
        {"total inside the header", patched(48, 80)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetEnhMetaFileBits(UINT(c.data.size()), c.data.data()), nullptr);
    }
    std::vector<uint8_t> longer = good;
    // Data beyond the total named in the header is accepted but dropped: the bytes read back equal
    // the file without the 8 added ones.
    longer.resize(good.size() + 8, 0xAB);
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(longer.size()), longer.data());
    EXPECT_EQ(bitsOf(emf), good);
    // An 88-byte header reads with its extensions as 0.
    EXPECT_EQ(GetEnhMetaFileHeader(emf, 0, nullptr), 88u);
    ENHMETAHEADER h{};
    // A marker that the call must overwrite; without it, a 0 left from the initialisation would
    // pass unnoticed. The file's 88-byte header ends before this field.
    h.szlMicrometers.cx = -1;
    EXPECT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
    EXPECT_EQ(h.szlMicrometers.cx, 0);
    EXPECT_EQ(h.rclFrame.right, 100);
    DeleteEnhMetaFile(emf);
}
