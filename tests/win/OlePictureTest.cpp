// OLE picture loading from data and files, pictures made from handles, saving and drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "KvoGraphic/windows/KVGraphicIconData.h"
#include "WinTestSupport.h"
#include "support/ByteBuilder.h"
#include "support/MetafileBuilder.h"
#include "win/WinDib.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"
#include "win/WinIcon.h"

using namespace wintest;

namespace {

std::vector<uint8_t> sample(const char* name) { return kvotest::readFile(kvotest::dataPath(std::string("pixel/") + name)); }

std::vector<uint8_t> iconFile() {
    return std::vector<uint8_t>(KvoGraphic::kIcon101Data, KvoGraphic::kIcon101Data + KvoGraphic::kIcon101DataSize);
}

std::vector<uint8_t> placeable() {
    // 1440 units per inch make the box 1 by 0.5 inch, which is 2540 by 1270 HIMETRIC whatever the
    // display resolution.
    return kvotest::placeableWmf(0, 0, 1440, 720, 1440, kvotest::wmfMetafile({{0x020C, {720, 1440}}}));
}

struct Format {
    const char* name;
    std::vector<uint8_t> data;
    SHORT type;
    LONG width, height;
};

// At the 96 dots per inch of a machine without a display, a pixel is 2540 / 96 HIMETRIC.
std::vector<Format> readableFormats() {
    // Rounded to the nearest unit: 64 px give 1693.3, so 1693, and 48 px give 1270. An enhanced
    // metafile instead takes its frame as it stands, since that is already in HIMETRIC.
    return {
        {"bitmap", bitmapFile(64, 48), PICTYPE_BITMAP, 1693, 1270},
        {"placeable metafile", placeable(), PICTYPE_METAFILE, 2540, 1270},
        {"enhanced metafile", kvotest::emfFile({0, 0, 21000, 29700}), PICTYPE_ENHMETAFILE, 21000, 29700},
        {"icon", iconFile(), PICTYPE_ICON, 847, 847},
        {"JPEG", sample("sample.jpg"), PICTYPE_BITMAP, 1693, 1270},
        {"GIF", sample("sample.gif"), PICTYPE_BITMAP, 1693, 1270},
    };
}

}  // namespace

TEST(OlePicture, LoadsEachFormatWithItsTypeAndSize) {
    for (const Format& f : readableFormats()) {
        SCOPED_TRACE(f.name);
        // Starts as a failure, so S_OK can only come from the load. The test of refused data
        // starts from S_OK for the same reason.
        HRESULT hr = E_FAIL;
        const PicturePtr picture = loadPicture(f.data, &hr);
        ASSERT_EQ(hr, S_OK);
        const PictureFacts facts = factsOf(picture.get());
        EXPECT_EQ(facts.type, f.type);
        EXPECT_EQ(facts.width, f.width);
        EXPECT_EQ(facts.height, f.height);
        OLE_HANDLE handle = 0;
        EXPECT_EQ(picture->get_Handle(&handle), S_OK);
        EXPECT_NE(handle, 0u);
    }
}

TEST(OlePicture, RefusesOtherAndDamagedData) {
    const std::vector<uint8_t> good = bitmapFile(4, 4);
    // Changes one header field of a valid bitmap. The width matters: planes and bit count are
    // 2-byte fields at 26 and 28, and a 4-byte write at either would also change the field after
    // it.
    const auto patched = [&](size_t offset, uint32_t value, int bytes) {
        kvotest::ByteBuilder b;
        b.bytes(good);
        return (bytes == 2 ? b.patchLE16(offset, uint16_t(value)) : b.patchLE32(offset, value)).data();
    };
    // Compression 1 is not refused as such, because the run-length test further down loads it at 8
    // bits per pixel. It is the combination with this file's other fields that must fail.
    const struct {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"PNG", sample("sample.png")},
        {"TIFF", sample("sample-lzw-le.tiff")},
        {"metafile without placeable header", kvotest::wmfMetafile({})},
        {"placeable metafile of no size", kvotest::placeableWmf(0, 0, 0, 720, 1440, kvotest::wmfMetafile({}))},
        {"empty", {}},
        {"bitmap cut in its rows", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"bitmap width 0", patched(18, 0, 4)},
        {"bitmap of 7 bits", patched(28, 7, 2)},
        {"run-length coded bitmap", patched(30, 1, 4)},
        {"two planes", patched(26, 2, 2)},
        {"colour table beyond 256 entries", patched(46, 257, 4)},
        {"header of 200 bytes", patched(14, 200, 4)},
        {"width beyond the pixel limit", patched(18, 0x7FFFFFFF, 4)},
        {"JPEG of its first marker only", [] {
             std::vector<uint8_t> jpeg = sample("sample.jpg");
             // The four bytes left still begin like a JPEG, so recognising the format is not
             // enough to accept the data.
             jpeg.resize(4);
             return jpeg;
         }()},
        {"enhanced metafile longer than its data", [] {
             std::vector<uint8_t> emf = kvotest::emfFile({0, 0, 10, 10});
             // The header keeps its old total, which is now 4 bytes more than the data holds.
             emf.resize(emf.size() - 4);
             return emf;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        EXPECT_FALSE(loadPicture(c.data, &hr));
        // Unknown formats, damaged files and empty data all end in the same error code.
        EXPECT_EQ(hr, CTL_E_INVALIDPICTURE);
    }
}

TEST(OlePicture, ReadsOnlyTheBytesItIsToldOf) {
    std::vector<uint8_t> both = bitmapFile(2, 2);
    const size_t first = both.size();
    const std::vector<uint8_t> second = bitmapFile(5, 3);
    both.insert(both.end(), second.begin(), second.end());
    // Both bitmaps lie back to back in one stream. The first load is told its exact length and
    // must leave the stream at the start of the second; the load after it passes 0 and takes what
    // follows.
    const KvoWin::ComPtr<IStream> stream = streamOf(both);
    PicturePtr a;
    PicturePtr b;
    ASSERT_EQ(OleLoadPicture(stream.get(), LONG(first), TRUE, IID_IPicture, a.putVoid()), S_OK);
    ASSERT_EQ(OleLoadPicture(stream.get(), 0, TRUE, IID_IPicture, b.putVoid()), S_OK);
    // The widths tell the two apart: 2 px give 53 HIMETRIC and 5 px give 132.
    EXPECT_EQ(factsOf(a.get()).width, MulDiv(2, 2540, 96));
    EXPECT_EQ(factsOf(b.get()).width, MulDiv(5, 2540, 96));
}

TEST(OlePicture, SizesFollowTheDisplayResolution) {
    // Different values across and down, so that swapped axes would show.
    setDisplayForTesting(120, 144);
    // The sizes are copied out while the test resolution is in force; the picture itself is gone
    // at the end of this statement.
    const PictureFacts facts = factsOf(loadPicture(bitmapFile(64, 48)).get());
    setDisplayForTesting(0, 0);
    EXPECT_EQ(facts.width, 1355);   // 64 px at 120 dpi
    EXPECT_EQ(facts.height, 847);   // 48 px at 144 dpi
}

// The memory copy is the data only where the picture decoded it into a bitmap (JPEG, GIF); the
// other handles hold what they were made from, and keep no second copy.
TEST(OlePicture, SavedFileLoadsAsTheSamePictureAndTheMemoryCopyIsTheData) {
    for (const Format& f : readableFormats()) {
        SCOPED_TRACE(f.name);
        const PicturePtr picture = loadPicture(f.data);
        ASSERT_TRUE(picture);
        // FALSE asks for the picture's own saved form, TRUE for the copy in memory.
        const std::vector<uint8_t> own = savedBytes(picture.get(), FALSE);
        const bool decoded = std::string(f.name) == "JPEG" || std::string(f.name) == "GIF";
        EXPECT_EQ(savedBytes(picture.get(), TRUE), decoded ? f.data : own);
        // Loads the saved form again and compares type and size. For JPEG and GIF this also shows
        // that what is saved can be read back as a bitmap picture.
        const PictureFacts again = factsOf(loadPicture(own).get());
        EXPECT_EQ(again.type, f.type);
        EXPECT_EQ(again.width, f.width);
        EXPECT_EQ(again.height, f.height);
    }
}

TEST(OlePicture, PathLoadingReadsLocalFiles) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kvo-ole-path";
    std::filesystem::create_directories(dir);
    // The letter outside ASCII makes the load depend on a correct conversion of the UTF-16 path.
    const std::filesystem::path file = dir / u8"bild-\u00E4.bmp";
    kvotest::writeFile(file.string(), bitmapFile(8, 8));
    std::u16string path = file.u16string();
    PicturePtr picture;
    EXPECT_EQ(OleLoadPicturePath(path.data(), nullptr, 0, 0, IID_IPicture, picture.putVoid()), S_OK);
    EXPECT_EQ(factsOf(picture.get()).type, PICTYPE_BITMAP);
    // Removing the folder turns the path that just worked into a missing file, so the second load
    // differs from the first in nothing else.
    std::filesystem::remove_all(dir);
    PicturePtr missing;
    EXPECT_EQ(OleLoadPicturePath(path.data(), nullptr, 0, 0, IID_IPicture, missing.putVoid()),
              CTL_E_PATHFILEACCESSERROR);
    // A failed load must leave the output pointer empty.
    EXPECT_FALSE(missing);
}

TEST(OlePicture, IndirectPicturesCheckTheirDescriptionAndOwnership) {
    auto dib = KvoWin::PackedDib::fromBitmapFile(bitmapFile(3, 3));
    ASSERT_TRUE(dib);
    HBITMAP bitmap = KvoWin::createBitmap(*dib);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    PicturePtr picture;
    // The description is valid here and only the interface is wrong. The next two calls reverse
    // that, each with one changed field in a copy of the description, so each error code belongs
    // to one cause.
    EXPECT_EQ(OleCreatePictureIndirect(&desc, IID_IStream, FALSE, picture.putVoid()), E_NOINTERFACE);
    PICTDESC wrongSize = desc;
    wrongSize.cbSizeofstruct = 20;
    EXPECT_EQ(OleCreatePictureIndirect(&wrongSize, IID_IPicture, FALSE, picture.putVoid()), E_INVALIDARG);
    PICTDESC noHandle = desc;
    noHandle.bmp.hbitmap = nullptr;
    EXPECT_EQ(OleCreatePictureIndirect(&noHandle, IID_IPicture, FALSE, picture.putVoid()), E_INVALIDARG);
    // Not owned: the bitmap outlives the picture, and is freed here.
    ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IPicture, FALSE, picture.putVoid()), S_OK);
    EXPECT_EQ(factsOf(picture.get()).width, MulDiv(3, 2540, 96));
    // Releases the picture. The bitmap must still answer with its width, and DeleteObject must
    // still succeed, which it could not if the picture had freed it.
    picture.reset();
    EXPECT_EQ(KvoWin::bitmapDib(bitmap)->width(), 3);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(OlePicture, RendersBitmapsUprightIntoARecording) {
    const PicturePtr picture = loadPicture(bitmapFile(64, 48));
    const PictureFacts f = factsOf(picture.get());
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    // Source coordinates run upwards in HIMETRIC, so an upright drawing starts at the full height
    // and has a negative source height. The positive one is refused and leaves no record, which is
    // why the bitmap record checked below comes first.
    EXPECT_EQ(picture->Render(dc, 0, 0, 64, 48, 0, f.height, f.width, f.height, nullptr), E_INVALIDARG);
    ASSERT_EQ(picture->Render(dc, 0, 0, 64, 48, 0, f.height, f.width, -f.height, nullptr), S_OK);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(emf);
    // Skips the header record, so the offsets below count from the start of the first drawing
    // record.
    const KvoCommon::KVByteView record(KvoWin::ByteSpan(bytes).subspan(sizeof(ENHMETAHEADER)));
    EXPECT_EQ(record.le32(0), EMR_STRETCHDIBITS);
    EXPECT_EQ(record.sle32(32), 0);   // source x, y, width, height in the bitmap's pixels
    EXPECT_EQ(record.sle32(36), 0);
    // The source was given as 1693 by 1270 HIMETRIC and must be recorded in pixels again: 1693 *
    // 96 / 2540 is 63.99, rounded to 64.
    EXPECT_EQ(record.sle32(40), 64);
    EXPECT_EQ(record.sle32(44), 48);
    EXPECT_EQ(record.sle32(72), 64);  // destination size
    EXPECT_EQ(record.sle32(76), 48);

    // An icon's mask cannot be recorded; metafile records are not drawn.
    const PicturePtr icon = loadPicture(iconFile());
    HDC other = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(icon->Render(other, 0, 0, 32, 32, 0, 847, 847, -847, nullptr), E_FAIL);
    const PicturePtr metafile = loadPicture(placeable());
    EXPECT_EQ(metafile->Render(other, 0, 0, 96, 48, 0, 1270, 2540, -1270, nullptr), E_NOTIMPL);
    // Closing ends the recording even though nothing was drawn, and gives a metafile that has to
    // be deleted.
    DeleteEnhMetaFile(CloseEnhMetaFile(other));
}

namespace {

// A bottom-up 4-bit (8 x 2) or 8-bit (4 x 2) bitmap file whose rows are the run-length encoded
// `data`, with a grey colour table.
std::vector<uint8_t> rleFile(int bits, const std::vector<uint8_t>& data) {
    const uint32_t colours = 1u << bits;
    // 14 bytes of file header, 40 of bitmap header and 4 per colour: 118 for 4 bits, 1078 for 8
    // bits.
    const uint32_t offset = 54 + 4 * colours;
    kvotest::ByteBuilder b;
    b.text("BM").le32(offset + uint32_t(data.size())).le32(0).le32(offset);
    // 8 pixels of 4 bits and 4 pixels of 8 bits both fill exactly 4 bytes, so rows need no
    // padding. The last field is the compression, 2 for RLE4 and 1 for RLE8.
    b.le32(40).le32(bits == 4 ? 8 : 4).le32(2).le16(1).le16(uint16_t(bits)).le32(bits == 4 ? 2 : 1);
    b.le32(uint32_t(data.size())).le32(0).le32(0).le32(0).le32(0);
    for (uint32_t i = 0; i < colours; ++i)
        b.le32(i * 0x010101u);
    b.bytes(data);
    return b.data();
}

// Copies the rows out of the bitmap behind the picture's handle, so the result outlives the
// picture. The picture must be a bitmap, because the handle is cast without a check.
std::vector<uint8_t> rowsOf(IPicture* picture) {
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    const KvoWin::PackedDib* dib = KvoWin::bitmapDib(reinterpret_cast<HBITMAP>(handle));
    return std::vector<uint8_t>(dib->bits().begin(), dib->bits().end());
}

}  // namespace

// Run-length encoded rows expand to the pixels of the same picture uncompressed: the RLE8 file of
// ImageMagick, and hand-made RLE4 and RLE8 data with deltas, absolute runs, runs past the row's
// end, a delta out of the picture and data that stops short.
TEST(OlePicture, RunLengthEncodedBitmapsExpandToTheirPixels) {
    const PicturePtr encoded = loadPicture(kvotest::readFile(kvotest::dataPath("graphic/rle8-64x48.bmp")));
    const PicturePtr plain = loadPicture(kvotest::readFile(kvotest::dataPath("graphic/plain8-64x48.bmp")));
    ASSERT_TRUE(encoded);
    ASSERT_TRUE(plain);
    EXPECT_EQ(factsOf(encoded.get()).type, PICTYPE_BITMAP);
    // Compares the stored pixel bytes and not just the size, so each decoded run has to land in
    // its place.
    EXPECT_EQ(rowsOf(encoded.get()), rowsOf(plain.get()));

    // In the first case 2, 7 gives two sevens and 0, 3 opens three literal pixels 1, 2, 3 with a
    // padding byte. The row is 4 wide, so the 3 falls off its end. Then 0, 0 ends the row, 1, 9
    // starts the next and 0, 1 ends the picture.
    const struct {
        const char* name;
        int bits;
        // The delta 0, 2, 1, 1 moves one pixel right and one row up, so the two fours land at
        // columns 1 and 2 of the second row. A delta of 200 rows leaves the picture, and the run
        // after it is dropped without failing the load.
        std::vector<uint8_t> data;
        // Pixels that the data never reaches stay 0. In RLE4 a run alternates the two halves of
        // its byte: 3, 0x12 gives 1, 2, 1, and the literals 4, 5, 6 follow in the next half byte,
        // making 0x12, 0x14, 0x56, 0.
        std::vector<uint8_t> rows;  // 4 bytes per row, bottom row first
    } cases[] = {
        {"RLE8 runs and an absolute run", 8, {2, 7, 0, 3, 1, 2, 3, 0, 0, 0, 1, 9, 0, 1}, {7, 7, 1, 2, 9, 0, 0, 0}},
        {"RLE8 run past the row's end", 8, {9, 5, 0, 0, 1, 6}, {5, 5, 5, 5, 6, 0, 0, 0}},
        {"RLE8 delta", 8, {0, 2, 1, 1, 2, 4}, {0, 0, 0, 0, 0, 4, 4, 0}},
        {"RLE8 delta out of the picture", 8, {1, 3, 0, 2, 0, 200, 5, 5}, {3, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 data that stops short", 8, {3, 8, 0, 3, 1}, {8, 8, 8, 1, 0, 0, 0, 0}},
        {"RLE4 runs and an absolute run", 4, {3, 0x12, 0, 3, 0x45, 0x60, 0, 0, 8, 0xAB}, {0x12, 0x14, 0x56, 0, 0xAB, 0xAB, 0xAB, 0xAB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePtr picture = loadPicture(rleFile(c.bits, c.data));
        ASSERT_TRUE(picture);
        EXPECT_EQ(rowsOf(picture.get()), c.rows);
    }
}

// A frame whose extent does not fit in 32 bits gives a picture of no size, which draws nothing.
TEST(OlePicture, FrameBeyondThirtyTwoBitsGivesNoSize) {
    // The width would be 1270 + 2147483648 = 2147484918, above the signed 32-bit maximum of
    // 2147483647. The load itself still succeeds.
    const PicturePtr picture = loadPicture(kvotest::emfFile({INT32_MIN, INT32_MIN, 1270, 1270}));
    ASSERT_TRUE(picture);
    const PictureFacts f = factsOf(picture.get());
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.height, 0);
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    // Destination and source extents are not zero here, so the refusal comes from the picture
    // having no size.
    EXPECT_EQ(picture->Render(dc, 0, 0, 10, 10, 0, 0, 1, -1, nullptr), E_INVALIDARG);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}
