// Feeds arbitrary bytes to the GDI+ stand-in's decoding. Contract: the data gives no picture or
// one within the decoders' limit, of three or four bytes per pixel with rows for its whole size;
// its bitmap file (for pictures of up to a million pixels) is one that OLE picture loading reads
// at its size, and a 7 x 5 thumbnail has that size; nothing crashes.
#include <cstdint>

#include "fuzz/FuzzContract.h"
#include "gdiplus/GpImage.h"
#include "graphicservice/GS_Limits.h"
#include "win/WinDib.h"

using kvofuzz::require;

constexpr uint64_t kCheckedPixels = uint64_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image = KvoGdiplus::decodeImage(std::span<const uint8_t>(data, size));
    if (!image)
        return 0;
    require(image->width > 0 && image->height > 0 && uint64_t(image->width) * image->height <= kwgs::kMaxPixels);
    require(image->bytesPerPixel == 3 || image->bytesPerPixel == 4);
    require(image->rows.size() == image->stride() * image->height);
    if (uint64_t(image->width) * image->height > kCheckedPixels)
        return 0;
    std::vector<uint8_t> file = KvoGdiplus::bitmapFileHeader(*image);
    file.insert(file.end(), image->rows.begin(), image->rows.end());
    const auto dib = KvoWin::PackedDib::fromBitmapFile(KvoWin::ByteSpan(file));
    require(dib && uint32_t(dib->width()) == image->width && uint32_t(dib->height()) == image->height);
    const auto thumbnail = KvoGdiplus::scaledImage(*image, 7, 5);
    require(thumbnail && thumbnail->width == 7 && thumbnail->height == 5 &&
            thumbnail->rows.size() == thumbnail->stride() * 5);
    return 0;
}
