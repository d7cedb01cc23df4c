#include "support/PictureBuilder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace kvotest {

std::vector<uint8_t> cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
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

}  // namespace kvotest
