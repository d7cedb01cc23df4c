// Icons from icon files and module resources.
#include <gtest/gtest.h>

#include "support/ByteBuilder.h"
#include "win/WinIcon.h"

namespace {

// One entry of an icon file: the bitmap header (twice the height), colour table, colour rows of
// index `fill` and an all-clear mask.
struct IconEntry {
    // Width and height in pixels; the directory stores it in one byte, so it must stay below 256.
    int size;
    uint16_t bits;
    // Must be below 16 for a 4-bit entry, because it is packed twice into one byte.
    uint8_t fill = 1;
    // Replaces the bitmap by a PNG signature and 40 zero bytes; size and bits then appear only in
    // the directory.
    bool png = false;
};

std::vector<uint8_t> entryImage(const IconEntry& e) {
    kvotest::ByteBuilder b;
    if (e.png)
        return b.u8(0x89).text("PNG\r\n\x1A\n").zeros(40).data();
    // Colour and mask rows are each padded to 4 bytes: at 32 pixels and 4 bits that is 16 bytes of
    // colour and 4 of mask.
    const size_t stride = (size_t(e.size) * e.bits + 31) / 32 * 4;
    const size_t maskStride = (size_t(e.size) + 31) / 32 * 4;
    b.le32(40).le32(uint32_t(e.size)).le32(uint32_t(2 * e.size)).le16(1).le16(e.bits).le32(0).le32(0);
    b.le32(0).le32(0).le32(0).le32(0);
    // The header's colour count is 0, which means a full table, so all 1 << bits entries must
    // follow. Entry i is the grey with i in each channel.
    for (int i = 0; i < (1 << e.bits); ++i)
        b.le32(uint32_t(i) * 0x010101);
    // Two 4-bit pixels share a byte, so fill 2 becomes 0x22.
    const uint8_t pixel = e.bits == 4 ? uint8_t(e.fill << 4 | e.fill) : e.fill;
    return b.fill(pixel, stride * size_t(e.size)).zeros(maskStride * size_t(e.size)).data();
}

// Builds the 6-byte header, one 16-byte directory entry per image, then the images. The directory
// comes first but needs their sizes, so the images are built and kept while it is written.
std::vector<uint8_t> iconFile(const std::vector<IconEntry>& entries) {
    kvotest::ByteBuilder b;
    b.le16(0).le16(1).le16(uint16_t(entries.size()));
    // Offsets count from the start of the file; with four entries the first image begins at 6 + 64
    // = 70.
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    std::vector<std::vector<uint8_t>> images;
    for (const IconEntry& e : entries) {
        images.push_back(entryImage(e));
        b.u8(uint8_t(e.size)).u8(uint8_t(e.size)).u8(0).u8(0).le16(1).le16(e.bits);
        b.le32(uint32_t(images.back().size())).le32(offset);
        offset += uint32_t(images.back().size());
    }
    // Same order as the directory, or the offsets would point at the wrong images.
    for (const auto& image : images)
        b.bytes(image);
    return b.data();
}

}  // namespace

// Each entry has its own fill, so the first pixel byte tells which one was taken: 3 is the
// 32-pixel entry with 8 bits, preferred to the 4-bit one and to the larger 48.
TEST(WinIcon, TakesTheEntryOfTheSystemSizeWithTheMostColours) {
    const std::vector<uint8_t> file = iconFile({{16, 8, 1}, {32, 4, 2}, {32, 8, 3}, {48, 8, 4}});
    HICON icon = KvoWin::createIconFromFile(file);
    ASSERT_NE(icon, nullptr);
    const KvoWin::PackedDib* image = KvoWin::iconImage(icon);
    EXPECT_EQ(image->width(), 32);
    // The entry's header says 64; the half that belongs to the mask is not counted.
    EXPECT_EQ(image->height(), 32);
    EXPECT_EQ(image->header().biBitCount, 8);
    EXPECT_EQ(image->bits()[0], 3);
    // 32 mask rows of 4 bytes.
    EXPECT_EQ(KvoWin::iconMask(icon)->size(), 128u);
    // Saved as a file of one entry, the icon reads back the same.
    HICON again = KvoWin::createIconFromFile(KvoWin::iconToFile(icon));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(std::ranges::equal(KvoWin::iconImage(again)->bits(), image->bits()));
    DestroyIcon(again);
    // Destroyed last because image was obtained from this icon and is still read in the comparison
    // above.
    DestroyIcon(icon);

    HICON other = KvoWin::createIconFromFile(iconFile({{48, 8, 4}, {16, 8, 1}}));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(KvoWin::iconImage(other)->width(), 48);  // no 32 x 32 entry: the first
    DestroyIcon(other);
}

TEST(WinIcon, RefusesCompressedCutOrMisdeclaredEntries) {
    std::vector<uint8_t> cut = iconFile({{32, 4}});
    cut.resize(cut.size() - 1);  // the entry's data reaches past the file: the entry is skipped
    std::vector<uint8_t> oddHeight = iconFile({{32, 4}});
    // Low byte of the height in the first image's header, after the 6-byte file header and one
    // directory entry. It was 64; 63 cannot be split evenly into colour and mask rows.
    oddHeight[6 + 16 + 8] = 63;
    const struct {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"PNG entry", iconFile({{32, 8, 0, true}})},
        {"cut", cut},
        {"odd height", oddHeight},
        {"cursor file", [] {
             std::vector<uint8_t> d = iconFile({{32, 4}});
             // Byte 2 holds the file type: 1 for icons, 2 for cursors.
             d[2] = 2;
             return d;
         }()},
        {"no entries", iconFile({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KvoWin::createIconFromFile(c.data), nullptr);
    }
}

TEST(WinIcon, LoadsResourcesOfAModuleByNumber) {
    const std::vector<uint8_t> file = iconFile({{32, 4}});
    // The resource points into file, which must therefore outlive the module's use.
    const WinIconResource icons[] = {{7, file.data(), file.size()}};
    HINSTANCE__ module{icons};
    HICON icon = LoadIconA(&module, MAKEINTRESOURCEA(7));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_EQ(LoadIconA(&module, MAKEINTRESOURCEA(8)), nullptr);
    // Only numbers find a resource here; a text name gives null, even one containing the right
    // number.
    EXPECT_EQ(LoadIconA(&module, "ICON7"), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(7)), nullptr);
}
