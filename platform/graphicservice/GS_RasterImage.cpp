/*
 * Stores a decoded picture as samples in the layout of its kind, with alpha in a separate plane,
 * and writes it out as a Windows bitmap. Write first checks that the format suits the kind, then
 * writeBitmap builds the headers and colour table in memory and sends the rows from the bottom up.
 * Bilevel, grey and palette output takes the samples directly, while 24- and 32-bit output goes
 * through colorAt, which turns any kind into red, green and blue.
 */
#include "graphicservice/GS_RasterImage.h"

#include <algorithm>
#include <cmath>

#include "graphicservice/GS_Limits.h"

namespace kwgs {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr double kMetresPerInch = 0.0254;

void putLE16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putLE32(std::vector<uint8_t>& out, uint32_t v) {
    putLE16(out, uint16_t(v));
    putLE16(out, uint16_t(v >> 16));
}

// Bitmap colour table entries run blue, green, red and a reserved zero byte.
void putColor(std::vector<uint8_t>& out, GS_Color c) {
    out.insert(out.end(), {c.blue, c.green, c.red, 0});
}

// Ink and black each take away light in proportion: ink 100 with black 50 gives 155 * 205 / 255,
// which is 124.
uint8_t cmykChannel(uint8_t ink, uint8_t black) { return uint8_t((255 - ink) * (255 - black) / 255); }

// Adding 127 before the division rounds to the nearest value: value 100 with alpha 128 gives
// (12800 + 32385 + 127) / 255, which is 177.
uint8_t whiteBehind(uint8_t value, uint8_t alpha) { return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255); }

}  // namespace

GS_RasterImage::GS_RasterImage(GS_GraphicType kind, uint32_t width, uint32_t height, bool interleavedAlpha)
    : kind_(kind), width_(width), height_(height),
      samples_(size_t(width) * height * (samplesPerPixel(kind) + (interleavedAlpha ? 1 : 0))) {}

int GS_RasterImage::samplesPerPixel(GS_GraphicType kind) {
    switch (kind) {
    case GS_RGB:
        return 3;
    case GS_CMYK:
        return 4;
    default:
        return 1;
    }
}

void GS_RasterImage::addAlpha() { alpha_.assign(size_t(width_) * height_, 255); }

void GS_RasterImage::splitInterleavedAlpha() {
    const size_t pixels = size_t(width_) * height_;
    const int samples = getSamplesPerPixel();
    alpha_.resize(pixels);
    // Moving forward in place: pixel i's samples go to a place no later than where they were read.
    for (size_t i = 0; i < pixels; ++i) {
        // For RGB, pixel 2 moves from bytes 8 to 10 down to bytes 6 to 8. Going upwards matters,
        // because a place is overwritten only after its old content has been read.
        const uint8_t* from = samples_.data() + i * (samples + 1);
        alpha_[i] = from[samples];
        std::copy_n(from, samples, samples_.data() + i * samples);
    }
    samples_.resize(pixels * samples);
}

GS_Color GS_RasterImage::colorAt(uint32_t y, uint32_t x, bool overWhite) const {
    const uint8_t* p = row(y) + size_t(x) * getSamplesPerPixel();
    GS_Color c;
    switch (kind_) {
    case GS_BILEVEL: {
        const uint8_t v = p[0] ? 255 : 0;
        c = {v, v, v};
        break;
    }
    case GS_GRAY:
        c = {p[0], p[0], p[0]};
        break;
    case GS_PALETTE:
        c = p[0] < palette_.size() ? palette_[p[0]] : GS_Color{};
        break;
    case GS_RGB:
        c = {p[0], p[1], p[2]};
        break;
    case GS_CMYK:
        c = {cmykChannel(p[0], p[3]), cmykChannel(p[1], p[3]), cmykChannel(p[2], p[3])};
        break;
    }
    if (overWhite && hasAlpha()) {
        const uint8_t a = alphaRow(y)[x];
        c = {whiteBehind(c.red, a), whiteBehind(c.green, a), whiteBehind(c.blue, a)};
    }
    return c;
}

bool GS_RasterImage::Write(std::ostream& out, int format, int) const {
    switch (format) {
    case GS_OUT_BMP_BILEVEL:
        return kind_ == GS_BILEVEL && writeBitmap(out, 1);
    case GS_OUT_BMP_GRAY:
        return (kind_ == GS_GRAY || kind_ == GS_BILEVEL) && writeBitmap(out, 8);
    case GS_OUT_BMP_PALETTE:
        return kind_ == GS_PALETTE && writeBitmap(out, 8);
    case GS_OUT_BMP_RGB:
        return writeBitmap(out, 24);
    case GS_OUT_BMP_ALPHA:
        return writeBitmap(out, 32);
    default:
        return false;
    }
}

// A bottom-up Windows bitmap file: file header, information header, colour table (1 and 8 bits:
// black and white, the grey ramp or the palette padded with black to 256 entries), then the rows,
// each padded to four bytes. 8-bit output of a picture with alpha leaves the alpha out.
bool GS_RasterImage::writeBitmap(std::ostream& out, int bitCount) const {
    const uint32_t colors = bitCount == 1 ? 2 : bitCount == 8 ? kMaxPaletteEntries : 0;
    // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which take 4
    // units or 16 bytes.
    const uint64_t stride = (uint64_t(width_) * bitCount + 31) / 32 * 4;
    const uint64_t imageBytes = stride * height_;
    const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + colors * 4;
    // The header's size fields hold 32 bits. Testing here, before the first write, means a picture
    // that is too large leaves the stream untouched.
    if (offset + imageBytes > UINT32_MAX)
        return false;
    // 300 dots per inch become 11811 per metre; an unset or negative resolution is written as 0.
    const auto perMetre = uint32_t(std::lround(resolution_ > 0 ? resolution_ / kMetresPerInch : 0.0));

    std::vector<uint8_t> head;
    head.insert(head.end(), {'B', 'M'});
    putLE32(head, uint32_t(offset + imageBytes));
    putLE32(head, 0);
    putLE32(head, offset);
    putLE32(head, kInfoHeaderBytes);
    putLE32(head, width_);
    // A positive height tells readers that the rows start at the bottom, which the row loop below
    // has to match.
    putLE32(head, height_);
    putLE16(head, 1);
    putLE16(head, uint16_t(bitCount));
    putLE32(head, 0);  // no compression
    putLE32(head, uint32_t(imageBytes));
    putLE32(head, perMetre);
    putLE32(head, perMetre);
    putLE32(head, colors);
    putLE32(head, 0);
    for (uint32_t i = 0; i < colors; ++i) {
        if (bitCount == 1)
            putColor(head, i ? GS_Color{255, 255, 255} : GS_Color{});
        else if (kind_ == GS_PALETTE)
            putColor(head, i < palette_.size() ? palette_[i] : GS_Color{});
        else
            putColor(head, {uint8_t(i), uint8_t(i), uint8_t(i)});
    }
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));

    std::vector<uint8_t> line(stride);
    // The test comes before the decrement, so y runs from height_ - 1 down to 0 without the
    // unsigned counter wrapping inside the loop.
    for (uint32_t y = height_; y-- > 0;) {
        // The line buffer is reused, and 1-bit output only sets bits, so the bits of the previous
        // row have to be cleared.
        std::fill(line.begin(), line.end(), 0);
        const uint8_t* r = row(y);
        for (uint32_t x = 0; x < width_; ++x) {
            // The leftmost pixel is the highest bit: pixel 10 sets 0x20 in byte 1.
            if (bitCount == 1) {
                if (r[x])
                    line[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else if (bitCount == 8) {
                // Bilevel samples are 0 or 1, so white is raised to 255, the white end of the grey
                // ramp.
                line[x] = kind_ == GS_BILEVEL ? (r[x] ? 255 : 0) : r[x];
            } else {
                const size_t bytes = size_t(bitCount / 8);
                // At 24 bits alpha is blended into the colour; at 32 bits the colour stays
                // unblended because alpha goes along as the fourth byte.
                const GS_Color c = colorAt(y, x, bitCount == 24);
                line[size_t(x) * bytes] = c.blue;
                line[size_t(x) * bytes + 1] = c.green;
                line[size_t(x) * bytes + 2] = c.red;
                if (bitCount == 32)
                    line[size_t(x) * bytes + 3] = hasAlpha() ? alphaRow(y)[x] : 255;
            }
        }
        out.write(reinterpret_cast<const char*>(line.data()), std::streamsize(line.size()));
    }
    // A failed write leaves the stream in a failed state, so this one test covers the header and
    // all rows.
    return bool(out);
}

}  // namespace kwgs
