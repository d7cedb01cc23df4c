// Feeds arbitrary bytes to the graphic service. Contract: the data is decoded or not; a decoded
// picture has a size within the decoders' limit and one of the five kinds, writes itself as a
// true-colour bitmap and as a bitmap with alpha, and every bitmap it writes is one that OLE picture loading reads at its
// size (checked for pictures of up to a million pixels, so that a few bytes announcing a large
// canvas keep the run fast); nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/FuzzContract.h"
#include "graphicservice/GS_Graphic.h"
#include "graphicservice/GS_Limits.h"
#include "win/WinDib.h"

using kvofuzz::require;
using namespace kwgs;

constexpr uint64_t kCheckedPixels = uint64_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const GS_Graphic graphic(in, 72.0f);
    require(graphic.Loaded() == (graphic.getRasterImage() != nullptr));
    if (!graphic.Loaded())
        return 0;
    const GS_RasterImage& image = *graphic.getRasterImage();
    require(image.getWidth() > 0 && image.getHeight() > 0);
    require(uint64_t(image.getWidth()) * image.getHeight() <= kMaxPixels);
    const GS_GraphicType kind = image.Gtype();
    require(kind == GS_BILEVEL || kind == GS_GRAY || kind == GS_PALETTE || kind == GS_RGB || kind == GS_CMYK);
    if (uint64_t(image.getWidth()) * image.getHeight() > kCheckedPixels)
        return 0;
    for (const int format : {GS_OUT_BMP_PALETTE, GS_OUT_BMP_RGB, GS_OUT_BMP_BILEVEL, GS_OUT_BMP_GRAY, GS_OUT_BMP_ALPHA}) {
        std::ostringstream out;
        const bool written = image.Write(out, format, 80);
        require(written || (format != GS_OUT_BMP_RGB && format != GS_OUT_BMP_ALPHA));
        if (!written)
            continue;
        const std::string bmp = out.str();
        const auto dib = KvoWin::PackedDib::fromBitmapFile(
            KvoWin::ByteSpan(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size()));
        require(dib && uint32_t(dib->width()) == image.getWidth() && uint32_t(dib->height()) == image.getHeight());
    }
    return 0;
}
