/*
 * Decodes the first image of a GIF held in memory with giflib, which pulls its bytes through a
 * callback that advances a shared read position. The walk over the records remembers the
 * transparent index of a graphics control extension and hands it on once an image descriptor comes
 * up. The frame is then laid on a screen-sized palette picture, and the alpha plane is derived
 * last, from the stored indexes.
 */
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "graphicservice/GS_Decoders.h"

namespace kwgs {

namespace {

struct GifSource {
    ByteSpan data;
    size_t position = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    // A request beyond the end gets the bytes that remain, and giflib takes the short count as a
    // failed read. The position never passes the size, so the subtraction cannot wrap.
    const size_t count = std::min(size_t(std::max(wanted, 0)), source->data.size() - source->position);
    std::memcpy(out, source->data.data() + source->position, count);
    source->position += count;
    return int(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Rows of an interlaced image come in four passes: every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
constexpr int kPassStart[] = {0, 4, 2, 1};
constexpr int kPassStep[] = {8, 8, 4, 2};

std::unique_ptr<GS_RasterImage> readFirstImage(GifFileType* gif, int transparent) {
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return nullptr;
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || frame.Width <= 0 || frame.Height <= 0)
        return nullptr;
    // The logical screen, or the frame's own extent when the screen states no size.
    const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
    // Without a screen size, a frame 10 wide at left 5 gives a picture 15 wide, its offset kept as
    // a margin.
    const uint32_t width = screen ? uint32_t(gif->SWidth) : uint32_t(frame.Left) + uint32_t(frame.Width);
    const uint32_t height = screen ? uint32_t(gif->SHeight) : uint32_t(frame.Top) + uint32_t(frame.Height);
    if (!isDecodableSize(width, height) || !isDecodableSize(uint32_t(frame.Width), uint32_t(frame.Height)))
        return nullptr;

    auto image = std::make_unique<GS_RasterImage>(GS_PALETTE, width, height);
    const int entries = std::min(map->ColorCount, kMaxPaletteEntries);
    for (int i = 0; i < entries; ++i) {
        const GifColorType& c = map->Colors[i];
        image->palette().push_back(i == transparent ? GS_Color{255, 255, 255} : GS_Color{c.Red, c.Green, c.Blue});
    }
    // Filling with the transparent index lets markTransparent clear the uncovered margin too;
    // without such an index the margin takes the screen's background index.
    const uint8_t fill = uint8_t(transparent >= 0 ? transparent : gif->SBackGroundColor);
    for (uint32_t y = 0; y < height; ++y)
        std::memset(image->row(y), fill, image->rowBytes());
    if (transparent >= 0)
        image->addAlpha();

    std::vector<GifPixelType> line(size_t(frame.Width));
    const auto store = [&](int frameRow) {
        const uint32_t y = uint32_t(frame.Top) + uint32_t(frameRow);
        // Lines below the screen are dropped here and not skipped in the reading, since the
        // compressed lines can only be read in sequence.
        if (y >= height)
            return;
        for (int x = 0; x < frame.Width; ++x)
            if (uint32_t(frame.Left) + uint32_t(x) < width)
                image->row(y)[frame.Left + x] = line[size_t(x)];
    };
    // Pixels of the transparent colour, and the screen the frame leaves uncovered, are transparent.
    const auto markTransparent = [&]() {
        if (!image->hasAlpha())
            return;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image->alphaRow(y)[x] = image->row(y)[x] == transparent ? 0 : 255;
    };
    const int passes = frame.Interlace ? 4 : 1;
    // In an interlaced frame of ten rows the lines arrive for rows 0 and 8, then 4, then 2 and 6,
    // then 1, 3, 5, 7 and 9.
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kPassStart[pass] : 0;
        const int step = frame.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                return nullptr;
            store(row);
        }
    }
    markTransparent();
    return image;
}

}  // namespace

std::unique_ptr<GS_RasterImage> decodeGif(ByteSpan data) {
    GifSource source{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGif, &error));
    if (!gif)
        return nullptr;
    // Minus one matches no palette index, so a picture without a transparent colour gets no alpha
    // plane.
    int transparent = -1;
    // Every record read consumes input, and reading past the end fails, so the walk ends.
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return readFirstImage(gif.get(), transparent);
        if (type != EXTENSION_RECORD_TYPE)
            return nullptr;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            return nullptr;
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        // The extension's remaining sub-blocks must be read out before the next record type; block
        // becomes null after the last one.
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return nullptr;
    }
}

}  // namespace kwgs
