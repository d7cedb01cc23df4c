/*
 * Decodes JPEG 2000 data held in memory with OpenJPEG, which pulls the bytes through read, skip
 * and seek callbacks that share one position. The header is read and its size and colour space are
 * checked before the costly decoding starts; the components are checked after it, once their
 * samples exist. Each output pixel is then gathered from components that may differ in size, depth
 * and sign, and put over white where there is alpha. Without OpenJPEG in the build, the function
 * just returns null.
 */
#include "graphicservice/GS_Decoders.h"

#if KVO_HAVE_OPENJP2

#include <algorithm>
#include <cstring>

#include <openjpeg.h>

namespace kwgs {

namespace {

struct Jp2Source {
    ByteSpan data;
    uint64_t position = 0;
};

OPJ_SIZE_T readJp2(void* out, OPJ_SIZE_T wanted, void* user) {
    auto* source = static_cast<Jp2Source*>(user);
    // OpenJPEG takes minus one, not zero, as the end of the data.
    if (source->position >= source->data.size())
        return OPJ_SIZE_T(-1);
    const uint64_t count = std::min<uint64_t>(wanted, source->data.size() - source->position);
    std::memcpy(out, source->data.data() + source->position, count);
    source->position += count;
    return OPJ_SIZE_T(count);
}

OPJ_OFF_T skipJp2(OPJ_OFF_T count, void* user) {
    auto* source = static_cast<Jp2Source*>(user);
    // A skip past the end fails and leaves the position where it was; the inner min keeps the
    // subtraction from wrapping.
    if (count < 0 || uint64_t(count) > source->data.size() - std::min<uint64_t>(source->position, source->data.size()))
        return -1;
    source->position += uint64_t(count);
    return count;
}

OPJ_BOOL seekJp2(OPJ_OFF_T position, void* user) {
    auto* source = static_cast<Jp2Source*>(user);
    // Seeking to exactly the end is allowed; the next read then reports the end of the data.
    if (position < 0 || uint64_t(position) > source->data.size())
        return OPJ_FALSE;
    source->position = uint64_t(position);
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

// Frees whatever was created, so decodeJp2 can return at any step, even when only one of the
// objects exists.
struct Jp2Objects {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    ~Jp2Objects() {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

// A component's sample at (x, y) of the picture, scaled to 8 bits; subsampled components are
// read at the nearest sample.
uint8_t sampleAt(const opj_image_comp_t& c, uint32_t x, uint32_t y) {
    // With dx 2 and w 3, x 0 and 1 read sample 0 and x 4 and 5 read sample 2; the min holds a
    // larger x, such as 6, on the last sample.
    const uint32_t cx = std::min(x / c.dx, c.w - 1);
    const uint32_t cy = std::min(y / c.dy, c.h - 1);
    int64_t v = c.data[size_t(cy) * c.w + cx];
    // Signed samples are moved up by half their range: at 8 bits, -128 to 127 becomes 0 to 255.
    if (c.sgnd)
        v += int64_t{1} << (c.prec - 1);
    const int64_t top = (int64_t{1} << c.prec) - 1;
    v = std::clamp<int64_t>(v, 0, top);
    // A 12-bit sample of 2048 gives 2048 * 255 / 4095, which is 127 after truncation.
    return uint8_t(v * 255 / top);
}

bool usable(const opj_image_comp_t& c) {
    // sampleAt relies on these bounds: it divides by dx and dy, subtracts one from w and h, and
    // shifts by prec - 1. A prec of at least 1 also keeps its divisor, top, from being zero.
    return c.data && c.w > 0 && c.h > 0 && c.dx > 0 && c.dy > 0 && c.prec >= 1 && c.prec <= 31;
}

// The picture is no larger than its components' samples can cover.
bool heldBySamples(const opj_image_t& header, uint64_t pixels) {
    uint64_t samples = 0;
    for (uint32_t i = 0; i < header.numcomps; ++i)
        samples = std::max(samples, uint64_t(header.comps[i].w) * header.comps[i].h);
    // If the largest component is 100 x 100, the limit is 160000 pixels: 400 x 400 passes, 401 x
    // 400 does not.
    return pixels <= samples * kMaxPixelsPerJp2Sample;
}

// The component rows that output row y reads; rows that read the same ones are copies.
bool sameSourceRows(const opj_image_t& image, uint32_t y, uint32_t previous) {
    for (uint32_t i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& c = image.comps[i];
        if (std::min(y / c.dy, c.h - 1) != std::min(previous / c.dy, c.h - 1))
            return false;
    }
    return true;
}

}  // namespace

// Through OpenJPEG over the bytes in memory: one or two components become grey, three or more
// true colour; a further component marked as alpha is composited over white. Colour spaces other
// than grey and sRGB are not decoded.
std::unique_ptr<GS_RasterImage> decodeJp2(ByteSpan data) {
    // A JP2 file opens with a box whose big-endian length is 12, while a bare codestream opens
    // with 0xFF, so four bytes settle which codec to create.
    const bool file = data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 12;
    Jp2Source source{data};
    Jp2Objects o;
    o.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    o.codec = opj_create_decompress(file ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!o.stream || !o.codec)
        return nullptr;
    opj_stream_set_user_data(o.stream, &source, nullptr);
    opj_stream_set_user_data_length(o.stream, data.size());
    opj_stream_set_read_function(o.stream, readJp2);
    opj_stream_set_skip_function(o.stream, skipJp2);
    opj_stream_set_seek_function(o.stream, seekJp2);
    opj_set_info_handler(o.codec, quiet, nullptr);
    opj_set_warning_handler(o.codec, quiet, nullptr);
    opj_set_error_handler(o.codec, quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(o.codec, &parameters) || !opj_read_header(o.stream, o.codec, &o.image))
        return nullptr;
    const opj_image_t& header = *o.image;
    if (header.x1 <= header.x0 || header.y1 <= header.y0 || header.numcomps == 0 ||
        !isDecodableSize(header.x1 - header.x0, header.y1 - header.y0) ||
        !heldBySamples(header, uint64_t(header.x1 - header.x0) * (header.y1 - header.y0)))
        return nullptr;
    if (header.color_space != OPJ_CLRSPC_UNSPECIFIED && header.color_space != OPJ_CLRSPC_UNKNOWN &&
        header.color_space != OPJ_CLRSPC_SRGB && header.color_space != OPJ_CLRSPC_GRAY)
        return nullptr;
    if (!opj_decode(o.codec, o.stream, o.image) || !opj_end_decompress(o.codec, o.stream))
        return nullptr;
    const opj_image_t& decoded = *o.image;
    const uint32_t colours = decoded.numcomps >= 3 ? 3 : 1;
    for (uint32_t i = 0; i < decoded.numcomps; ++i)
        if (!usable(decoded.comps[i]))
            return nullptr;
    // The candidate is the component right after the colours: index 1 for grey, index 3 for true
    // colour. If it is not marked as alpha it is ignored, and the picture counts as opaque.
    const opj_image_comp_t* alpha = decoded.numcomps > colours && decoded.comps[colours].alpha ? &decoded.comps[colours] : nullptr;
    const uint32_t width = decoded.x1 - decoded.x0;
    const uint32_t height = decoded.y1 - decoded.y0;
    auto image = std::make_unique<GS_RasterImage>(colours == 3 ? GS_RGB : GS_GRAY, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = image->row(y);
        // With dy 2 in all components, rows 0 and 1 read the same samples, so row 1 is copied
        // instead of computed. The comparison covers the alpha component too, hence the composited
        // result is also the same.
        if (y > 0 && sameSourceRows(decoded, y, y - 1)) {
            std::memcpy(out, image->row(y - 1), image->rowBytes());
            continue;
        }
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t a = alpha ? sampleAt(*alpha, x, y) : 255;
            for (uint32_t c = 0; c < colours; ++c)
                out[x * colours + c] = overWhite(sampleAt(decoded.comps[c], x, y), a);
        }
    }
    return image;
}

}  // namespace kwgs

#else

namespace kwgs {

// Built without OpenJPEG: JPEG 2000 data is not decoded.
std::unique_ptr<GS_RasterImage> decodeJp2(ByteSpan) { return nullptr; }

}  // namespace kwgs

#endif
