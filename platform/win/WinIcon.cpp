/*
 * Reads icons out of icon files and writes them back. LoadIconA finds a module's resource by
 * number and passes its bytes to createIconFromFile, which lists the usable directory entries,
 * chooses one and splits its data into a colour bitmap and a mask. In the file, the bitmap header
 * counts the rows of both together; in a handle, the image has only its own height. iconToFile
 * therefore doubles the height that createIconFromFile halved.
 */
#include "win/WinIcon.h"

#include <cstring>
#include <new>

#include "win/WinHandle.h"

struct HICON__ {
    KvoWin::PackedDib image;
    std::vector<uint8_t> mask;
};

namespace KvoWin {

namespace {

constexpr uint64_t kDirectoryBytes = 6;
constexpr uint64_t kEntryBytes = 16;
constexpr uint16_t kIconType = 1;

// `data` is a view into the file, so an entry must not outlive the file's bytes.
struct Entry {
    int width;
    int height;
    int bitCount;
    ByteSpan data;
};

// The directory entries whose data lies inside the file.
std::vector<Entry> entries(ByteSpan file) {
    const KVByteView r(file);
    std::vector<Entry> out;
    if (r.le16(0) != 0 || r.le16(2) != kIconType)
        return out;
    const uint16_t count = r.le16(4);
    // A count larger than the directory really present ends the loop at the first entry that does
    // not fit.
    for (uint16_t i = 0; i < count && r.has(kDirectoryBytes + uint64_t(i) * kEntryBytes, kEntryBytes); ++i) {
        const uint64_t at = kDirectoryBytes + uint64_t(i) * kEntryBytes;
        const uint32_t size = r.le32(at + 8);
        const uint32_t offset = r.le32(at + 12);
        if (!r.has(offset, size))
            continue;
        // A width or height of 0 stands for 256.
        out.push_back({r.u8(at) ? r.u8(at) : 256, r.u8(at + 1) ? r.u8(at + 1) : 256, r.le16(at + 6), r.sub(offset, size)});
    }
    return out;
}

// The entry of the system's icon size with the most colours, else the first.
const Entry* chooseEntry(const std::vector<Entry>& all) {
    // Only a strictly higher bit count replaces the choice, so the earlier of two equal entries
    // wins. The result points into `all`, which must stay alive and unchanged.
    const Entry* best = nullptr;
    for (const Entry& e : all)
        if (e.width == kIconSize && e.height == kIconSize && (!best || e.bitCount > best->bitCount))
            best = &e;
    return best ? best : all.empty() ? nullptr : &all.front();
}

// Mask rows have one bit per pixel, padded to 4 bytes: 32 pixels take 4 bytes, 33 take 8.
uint64_t maskStride(int32_t width) { return (uint64_t(width) + 31) / 32 * 4; }

}  // namespace

HICON createIconFromFile(ByteSpan file) {
    const std::vector<Entry> all = entries(file);
    const Entry* entry = chooseEntry(all);
    if (!entry || entry->data.size() < sizeof(BITMAPINFOHEADER))
        return nullptr;
    // The entry's header counts the colour rows and the mask rows together.
    std::vector<uint8_t> info(entry->data.begin(), entry->data.end());
    BITMAPINFOHEADER header;
    std::memcpy(&header, info.data(), sizeof header);
    // An odd height cannot be split into equal colour and mask rows; a height of 64 stands for 32
    // of each.
    if (header.biHeight <= 0 || header.biHeight % 2 != 0)
        return nullptr;
    header.biHeight /= 2;
    // The halved height must be written back before the layout and the image are made, or the mask
    // rows would count as colour rows.
    std::memcpy(info.data(), &header, sizeof header);
    const auto layout = dibLayout(header);
    if (!layout)
        return nullptr;
    const KVByteView r(info);
    auto image = PackedDib::fromParts(info, r.sub(layout->infoBytes));
    const uint64_t maskBytes = maskStride(header.biWidth) * uint64_t(header.biHeight);
    // The mask starts right after the colour rows; a 32 x 32 icon needs 4 x 32 = 128 bytes of it.
    const ByteSpan mask = r.sub(layout->infoBytes + layout->imageBytes, maskBytes);
    if (!image || mask.size() < maskBytes)
        return nullptr;
    return new (std::nothrow) HICON__{std::move(*image), std::vector<uint8_t>(mask.begin(), mask.end())};
}

const PackedDib* iconImage(HICON icon) { return icon ? &icon->image : nullptr; }

const std::vector<uint8_t>* iconMask(HICON icon) { return icon ? &icon->mask : nullptr; }

std::vector<uint8_t> iconToFile(HICON icon) {
    std::vector<uint8_t> out;
    if (!icon)
        return out;
    BITMAPINFOHEADER header = icon->image.header();
    const ByteSpan info = icon->image.infoBytes();
    const ByteSpan bits = icon->image.bits();
    const auto imageBytes = uint32_t(info.size() + bits.size() + icon->mask.size());
    putLE16(out, 0);
    putLE16(out, kIconType);
    putLE16(out, 1);
    // The directory has one byte for each dimension, so 256 and above are written as 0, which
    // entries reads as 256.
    out.push_back(uint8_t(header.biWidth < 256 ? header.biWidth : 0));
    out.push_back(uint8_t(icon->image.height() < 256 ? icon->image.height() : 0));
    // The number of colours, 16 for 4 bits; from 8 bits on it does not fit in the byte and is 0.
    out.push_back(uint8_t(header.biBitCount < 8 ? 1u << header.biBitCount : 0));
    out.push_back(0);
    putLE16(out, 1);
    putLE16(out, header.biBitCount);
    putLE32(out, imageBytes);
    putLE32(out, uint32_t(kDirectoryBytes + kEntryBytes));
    const size_t headerAt = out.size();
    out.insert(out.end(), info.begin(), info.end());
    // The info was copied with the image's own height, so the header is written over it with the
    // mask rows included: 32 becomes 64.
    header.biHeight = icon->image.height() * 2;
    std::memcpy(out.data() + headerAt, &header, sizeof header);
    out.insert(out.end(), bits.begin(), bits.end());
    out.insert(out.end(), icon->mask.begin(), icon->mask.end());
    return out;
}

}  // namespace KvoWin

HICON LoadIconA(HINSTANCE module, LPCSTR name) {
    const auto number = reinterpret_cast<uintptr_t>(name);
    // Only numbers are accepted: a real string pointer lies above 0xFFFF and is refused without
    // being read.
    if (!module || number > 0xFFFF)
        return nullptr;
    // Ids are cut to 16 bits as in MAKEINTRESOURCEA, and the first match decides even if its data
    // gives no icon.
    for (const WinIconResource& icon : module->icons)
        if (uintptr_t(uint16_t(icon.id)) == number)
            return KvoWin::createIconFromFile(KvoWin::ByteSpan(icon.data, icon.size));
    return nullptr;
}

BOOL DestroyIcon(HICON icon) { return KvoWin::deleteHandle(icon); }
