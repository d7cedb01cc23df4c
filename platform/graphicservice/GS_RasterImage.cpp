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

void putColor(std::vector<uint8_t>& out, GS_Color c) {
    out.insert(out.end(), {c.blue, c.green, c.red, 0});
}

uint8_t cmykChannel(uint8_t ink, uint8_t black) { return uint8_t((255 - ink) * (255 - black) / 255); }

}  // namespace

GS_RasterImage::GS_RasterImage(GS_GraphicType kind, uint32_t width, uint32_t height)
    : kind_(kind), width_(width), height_(height), samples_(size_t(width) * height * samplesPerPixel(kind)) {}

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

GS_Color GS_RasterImage::colorAt(const uint8_t* r, uint32_t x) const {
    const uint8_t* p = r + size_t(x) * getSamplesPerPixel();
    switch (kind_) {
    case GS_BILEVEL: {
        const uint8_t v = p[0] ? 255 : 0;
        return {v, v, v};
    }
    case GS_GRAY:
        return {p[0], p[0], p[0]};
    case GS_PALETTE:
        return p[0] < palette_.size() ? palette_[p[0]] : GS_Color{};
    case GS_RGB:
        return {p[0], p[1], p[2]};
    case GS_CMYK:
        return {cmykChannel(p[0], p[3]), cmykChannel(p[1], p[3]), cmykChannel(p[2], p[3])};
    }
    return {};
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
    default:
        return false;
    }
}

// A bottom-up Windows bitmap file: file header, information header, colour table (1 and 8 bits:
// black and white, the grey ramp or the palette padded with black to 256 entries), then the rows,
// each padded to four bytes.
bool GS_RasterImage::writeBitmap(std::ostream& out, int bitCount) const {
    const uint32_t colors = bitCount == 1 ? 2 : bitCount == 8 ? kMaxPaletteEntries : 0;
    const uint64_t stride = (uint64_t(width_) * bitCount + 31) / 32 * 4;
    const uint64_t imageBytes = stride * height_;
    const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + colors * 4;
    if (offset + imageBytes > UINT32_MAX)
        return false;
    const auto perMetre = uint32_t(std::lround(resolution_ > 0 ? resolution_ / kMetresPerInch : 0.0));

    std::vector<uint8_t> head;
    head.insert(head.end(), {'B', 'M'});
    putLE32(head, uint32_t(offset + imageBytes));
    putLE32(head, 0);
    putLE32(head, offset);
    putLE32(head, kInfoHeaderBytes);
    putLE32(head, width_);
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
    for (uint32_t y = height_; y-- > 0;) {
        std::fill(line.begin(), line.end(), 0);
        const uint8_t* r = row(y);
        for (uint32_t x = 0; x < width_; ++x) {
            if (bitCount == 1) {
                if (r[x])
                    line[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else if (bitCount == 8) {
                line[x] = kind_ == GS_BILEVEL ? (r[x] ? 255 : 0) : r[x];
            } else {
                const GS_Color c = colorAt(r, x);
                line[size_t(x) * 3] = c.blue;
                line[size_t(x) * 3 + 1] = c.green;
                line[size_t(x) * 3 + 2] = c.red;
            }
        }
        out.write(reinterpret_cast<const char*>(line.data()), std::streamsize(line.size()));
    }
    return bool(out);
}

}  // namespace kwgs
