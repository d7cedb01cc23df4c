#include <png.h>

#include "graphicservice/GS_Decoders.h"

namespace kwgs {

namespace {

struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
};

}  // namespace

// Through libpng's simplified reader, which reports damage as a failed call. Palette pictures
// without transparency keep their palette, grey pictures without alpha stay grey; pictures with
// transparency become true colour with an alpha plane; the rest true colour.
std::unique_ptr<GS_RasterImage> decodePng(ByteSpan data) {
    PngImage png;
    png_image& image = png.image;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return nullptr;
    if (!isDecodableSize(image.width, image.height))
        return nullptr;
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    GS_GraphicType kind = GS_RGB;
    if (alpha) {
        image.format = PNG_FORMAT_RGBA;
    } else if (image.format & PNG_FORMAT_FLAG_COLORMAP) {
        kind = GS_PALETTE;
        image.format = PNG_FORMAT_RGB_COLORMAP;
    } else if (!(image.format & PNG_FORMAT_FLAG_COLOR)) {
        kind = GS_GRAY;
        image.format = PNG_FORMAT_GRAY;
    } else {
        image.format = PNG_FORMAT_RGB;
    }
    auto out = std::make_unique<GS_RasterImage>(kind, image.width, image.height, alpha);
    std::vector<png_byte> colormap(kind == GS_PALETTE ? PNG_IMAGE_COLORMAP_SIZE(image) : 0);
    if (!png_image_finish_read(&image, nullptr, out->row(0), png_int_32(PNG_IMAGE_ROW_STRIDE(image)),
                               colormap.empty() ? nullptr : colormap.data()))
        return nullptr;
    if (alpha)
        out->splitInterleavedAlpha();
    if (kind == GS_PALETTE) {
        const size_t entries = std::min<size_t>(image.colormap_entries, colormap.size() / 3);
        for (size_t i = 0; i < entries; ++i)
            out->palette().push_back({colormap[i * 3], colormap[i * 3 + 1], colormap[i * 3 + 2]});
    }
    return out;
}

}  // namespace kwgs
