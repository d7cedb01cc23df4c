#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

namespace kwgs {

// The kind of a decoded picture, that is how its samples are stored. The numbers are those the
// library's callers know. A picture with transparency keeps its alpha in a plane of its own
// beside the samples (GS_RasterImage::hasAlpha).
enum GS_GraphicType : int {
    GS_BILEVEL = 0,  // one byte per pixel: 0 black, 1 white
    GS_GRAY = 1,     // one byte per pixel, 0 black to 255 white
    GS_PALETTE = 3,  // one byte per pixel, an index into the palette
    GS_RGB = 5,      // three bytes per pixel: red, green, blue
    GS_CMYK = 6,     // four bytes per pixel: cyan, magenta, yellow, black; 255 is full ink
};

// Output formats of GS_RasterImage::Write: Windows bitmap files of five depths. Except for
// GS_OUT_BMP_ALPHA, pixels with alpha are put over white.
enum GS_OutputFormat : int {
    GS_OUT_BMP_PALETTE = 13,  // 8 bits per pixel with the picture's palette (GS_PALETTE only)
    GS_OUT_BMP_RGB = 15,      // 24 bits per pixel, from a picture of any kind
    GS_OUT_BMP_ALPHA = 21,    // 32 bits per pixel: blue, green, red, alpha (255 without an alpha plane)
    GS_OUT_BMP_BILEVEL = 18,  // 1 bit per pixel, black and white (GS_BILEVEL only)
    GS_OUT_BMP_GRAY = 22,     // 8 bits per pixel with a grey ramp (GS_GRAY or GS_BILEVEL)
};

struct GS_Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// A decoded pixel picture: its kind, size, resolution, samples row by row from the top, and the
// palette of a GS_PALETTE picture.
class GS_RasterImage {
public:
    // Samples are zero. The caller keeps width times height within kMaxPixels. With
    // `interleavedAlpha` the samples have room for one alpha byte more per pixel, for a decoder
    // that writes them so (then splitInterleavedAlpha).
    GS_RasterImage(GS_GraphicType kind, uint32_t width, uint32_t height, bool interleavedAlpha = false);
    virtual ~GS_RasterImage() = default;
    GS_RasterImage(const GS_RasterImage&) = delete;
    GS_RasterImage& operator=(const GS_RasterImage&) = delete;

    GS_GraphicType Gtype() const { return kind_; }
    uint32_t getWidth() const { return width_; }
    uint32_t getHeight() const { return height_; }
    // Bytes per pixel of the kind.
    int getSamplesPerPixel() const { return samplesPerPixel(kind_); }
    static int samplesPerPixel(GS_GraphicType kind);

    uint8_t* row(uint32_t y) { return samples_.data() + size_t(y) * rowBytes(); }
    const uint8_t* row(uint32_t y) const { return samples_.data() + size_t(y) * rowBytes(); }
    size_t rowBytes() const { return size_t(width_) * getSamplesPerPixel(); }

    // The alpha plane, one byte per pixel row by row (0 transparent, 255 opaque); empty for an
    // opaque picture. addAlpha makes it, all opaque.
    bool hasAlpha() const { return !alpha_.empty(); }
    void addAlpha();
    uint8_t* alphaRow(uint32_t y) { return alpha_.data() + size_t(y) * width_; }
    const uint8_t* alphaRow(uint32_t y) const { return alpha_.data() + size_t(y) * width_; }
    // Moves samples written with an alpha byte after each pixel (rows of width x
    // (samplesPerPixel + 1) bytes from row(0) on) into the samples and the alpha plane.
    void splitInterleavedAlpha();

    // At most kMaxPaletteEntries colours; indexes beyond the palette show black.
    std::vector<GS_Color>& palette() { return palette_; }
    const std::vector<GS_Color>& palette() const { return palette_; }

    // Dots per inch, written into bitmap output.
    void setResolution(float dpi) { resolution_ = dpi; }
    float getResolution() const { return resolution_; }

    // The colour (any kind) of pixel x of row y, for output in true colour; with `overWhite` an alpha plane
    // puts it over white.
    GS_Color colorAt(uint32_t y, uint32_t x, bool overWhite) const;

    // Writes the picture as `format` (GS_OutputFormat) into `out`; `option` is a format-specific
    // option, which the bitmap formats take none of. False when the format is unknown or does not
    // fit the picture's kind (nothing is written then), or when the stream fails.
    virtual bool Write(std::ostream& out, int format, int option) const;

private:
    bool writeBitmap(std::ostream& out, int bitCount) const;

    GS_GraphicType kind_;
    uint32_t width_;
    uint32_t height_;
    float resolution_ = 0.0f;
    std::vector<uint8_t> samples_;
    std::vector<uint8_t> alpha_;
    std::vector<GS_Color> palette_;
};

}  // namespace kwgs
