#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "graphicservice/GS_Decoders.h"

namespace kwgs {

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void onMessage(j_common_ptr) {}

// Stops the decoding once it reaches a scan beyond the limit.
void onProgress(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Everything the reading touches after setjmp lives here, on the heap, so that a jump back leaves
// it in a known state.
struct JpegContext {
    jpeg_decompress_struct info{};
    JpegError error{};
    jpeg_progress_mgr progress{};
    std::unique_ptr<GS_RasterImage> image;
    ~JpegContext() { jpeg_destroy_decompress(&info); }
};

bool readJpeg(JpegContext& c, ByteSpan data) {
    c.info.err = jpeg_std_error(&c.error.manager);
    c.error.manager.error_exit = onError;
    c.error.manager.output_message = onMessage;
    if (setjmp(c.error.jump))
        return false;
    jpeg_create_decompress(&c.info);
    c.progress.progress_monitor = onProgress;
    c.info.progress = &c.progress;
    jpeg_mem_src(&c.info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&c.info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!isDecodableSize(c.info.image_width, c.info.image_height))
        return false;
    GS_GraphicType kind = GS_RGB;
    if (c.info.jpeg_color_space == JCS_GRAYSCALE) {
        kind = GS_GRAY;
        c.info.out_color_space = JCS_GRAYSCALE;
    } else if (c.info.jpeg_color_space == JCS_CMYK || c.info.jpeg_color_space == JCS_YCCK) {
        kind = GS_CMYK;
        c.info.out_color_space = JCS_CMYK;
    } else {
        c.info.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&c.info);
    if (c.info.output_components != GS_RasterImage::samplesPerPixel(kind))
        return false;
    c.image = std::make_unique<GS_RasterImage>(kind, c.info.output_width, c.info.output_height);
    // Each call gives one line (libjpeg completes a truncated scan itself), so the loop advances.
    while (c.info.output_scanline < c.info.output_height) {
        JSAMPROW line = c.image->row(c.info.output_scanline);
        if (jpeg_read_scanlines(&c.info, &line, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&c.info);
    // Adobe's CMYK JPEGs store the inks inverted.
    if (kind == GS_CMYK && c.info.saw_Adobe_marker)
        for (uint32_t y = 0; y < c.image->getHeight(); ++y)
            for (size_t i = 0; i < c.image->rowBytes(); ++i)
                c.image->row(y)[i] = uint8_t(255 - c.image->row(y)[i]);
    return true;
}

}  // namespace

std::unique_ptr<GS_RasterImage> decodeJpeg(ByteSpan data) {
    auto context = std::make_unique<JpegContext>();
    if (!readJpeg(*context, data))
        return nullptr;
    return std::move(context->image);
}

}  // namespace kwgs
