/*
 * Makes JPEG and PNG pictures in memory and decodes PNG data back to pixels for comparison. The
 * content is computed from the given inks or from each pixel's position, so no picture files are
 * needed. Encoded data ends up in a vector the caller owns, and the libraries' own buffers and
 * state do not leave the functions.
 */
#include "support/PictureBuilder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace kvotest {

std::vector<uint8_t> cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Given a null buffer and size 0, libjpeg allocates the output itself and stores its address
    // and length here; it has to be released with free after the copy.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, which must be set before. For CMYK input they keep
    // four components and turn on the Adobe marker.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 4] = uint8_t(255 - c);
        row[size_t(x) * 4 + 1] = uint8_t(255 - m);
        row[size_t(x) * 4 + 2] = uint8_t(255 - y);
        row[size_t(x) * 4 + 3] = uint8_t(255 - k);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

namespace {

// The remainder 0 to 4 is scaled in integers: pixel (1, 0) gives 7 % 5 = 2, then 2 * 255 / 4 =
// 127.
uint8_t alphaAt(int x, int y) { return uint8_t((x * 7 + y * 13) % 5 * 255 / 4); }

}  // namespace

std::vector<uint8_t> alphaPng(AlphaPng kind, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> colormap;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            switch (kind) {
            case AlphaPng::rgba:
                pixels.insert(pixels.end(), {uint8_t(x * 8), uint8_t(y * 8), 128, alphaAt(x, y)});
                break;
            case AlphaPng::greyAlpha:
                pixels.insert(pixels.end(), {uint8_t((x + y) * 4), alphaAt(x, y)});
                break;
            case AlphaPng::paletteTrns:
                pixels.push_back(uint8_t((x + 2 * y) % 16));
                break;
            }
        }
    if (kind == AlphaPng::paletteTrns) {
        for (int i = 0; i < 16; ++i)
            colormap.insert(colormap.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), 64, alphaAt(i, 0)});
        image.colormap_entries = 16;
    }
    image.format = kind == AlphaPng::rgba ? PNG_FORMAT_RGBA
                   : kind == AlphaPng::greyAlpha ? PNG_FORMAT_GA
                                                 : PNG_FORMAT_RGBA_COLORMAP;
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    // Without a buffer the call only works out the size needed; the second call writes the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map))
        std::abort();
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map))
        std::abort();
    out.resize(size);
    return out;
}

std::vector<uint8_t> pngBgra(const std::vector<uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    // Reading the header has filled in width and height; the output format must be chosen before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

}  // namespace kvotest
